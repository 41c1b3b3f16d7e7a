#pragma once

// Broken and odd JPEG files made from a good one: the faults cameras, transfers and hostile senders
// leave in real files, each put at a place found by walking the file's segments, so that a test
// meets exactly the fault it names. Each helper answers an empty array when the file has no place
// for its fault (no such segment, no scan).

#include <QByteArray>

namespace damagedjpeg {

// Offset of the first segment with marker AMarker (0xDB, 0xC4, 0xDA, ...) before the first scan
// begins, at its 0xFF; -1 when there is none.
inline qsizetype SegmentAt(const QByteArray &AFile, unsigned char AMarker)
{
    qsizetype at = 2; // behind the start of image
    while (at + 4 <= AFile.size()) {
        if (static_cast<unsigned char>(AFile[at]) != 0xFF)
            return -1;
        const auto marker = static_cast<unsigned char>(AFile[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == AMarker)
            return at;
        if (marker == 0xDA || marker == 0xD9)
            return -1;
        const int length = (static_cast<unsigned char>(AFile[at + 2]) << 8) |
                           static_cast<unsigned char>(AFile[at + 3]);
        at += 2 + length;
    }
    return -1;
}

// Offset of the first byte of the first scan's coded data; -1 when there is no scan.
inline qsizetype ScanDataAt(const QByteArray &AFile)
{
    const qsizetype sos = SegmentAt(AFile, 0xDA);
    if (sos < 0)
        return -1;
    const int length = (static_cast<unsigned char>(AFile[sos + 2]) << 8) |
                       static_cast<unsigned char>(AFile[sos + 3]);
    return sos + 2 + length < AFile.size() ? sos + 2 + length : -1;
}

// ACount bytes that are no marker put in front of the first segment AMarker, as a faulty writer
// leaves them ("extraneous bytes before marker").
inline QByteArray WithStrayBytesBefore(const QByteArray &AFile, unsigned char AMarker, int ACount)
{
    const qsizetype at = SegmentAt(AFile, AMarker);
    if (at < 0)
        return {};
    return QByteArray(AFile).insert(at, QByteArray(ACount, '\x55'));
}

// The middle of the first scan overwritten with stuffed 0xFF bytes: all ones, a code the standard
// Huffman tables of camera files do not hold ("bad Huffman code"); the scan goes on behind it.
inline QByteArray WithBadHuffmanCode(const QByteArray &AFile)
{
    const qsizetype scan = ScanDataAt(AFile);
    if (scan < 0 || AFile.size() - scan < 400)
        return {};
    QByteArray out = AFile;
    const qsizetype middle = scan + (AFile.size() - scan) / 2;
    for (int i = 0; i < 32; ++i)
        out[middle + i] = char(i % 2 == 0 ? 0xFF : 0x00);
    return out;
}

// The first Huffman table's class and number byte set to AValue (an index no decoder has).
inline QByteArray WithHuffmanTableIndex(const QByteArray &AFile, unsigned char AValue)
{
    const qsizetype dht = SegmentAt(AFile, 0xC4);
    if (dht < 0)
        return {};
    QByteArray out = AFile;
    out[dht + 4] = char(AValue);
    return out;
}

// The first segment AMarker given the length ALength (below 2 it cannot hold even itself).
inline QByteArray WithSegmentLength(const QByteArray &AFile, unsigned char AMarker, int ALength)
{
    const qsizetype at = SegmentAt(AFile, AMarker);
    if (at < 0)
        return {};
    QByteArray out = AFile;
    out[at + 2] = char((ALength >> 8) & 0xFF);
    out[at + 3] = char(ALength & 0xFF);
    return out;
}

// The file cut right before its first scan: tables and frame, no picture data.
inline QByteArray CutBeforeScan(const QByteArray &AFile)
{
    const qsizetype sos = SegmentAt(AFile, 0xDA);
    return sos < 0 ? QByteArray() : AFile.left(sos);
}

// The file with its start-of-image marker's second byte lost: 0xFF 0x00, no JPEG file.
inline QByteArray WithoutStartOfImage(const QByteArray &AFile)
{
    if (AFile.size() < 2)
        return {};
    QByteArray out = AFile;
    out[1] = 0;
    return out;
}

} // namespace damagedjpeg
