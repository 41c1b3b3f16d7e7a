/*
 * Builds EXIF test data in memory. A TTiff collects directories and their entries, and Build turns
 * them into one block whose offsets count from its first byte; ExifSegment and Jpeg then wrap that
 * block into a file. References between directories are kept as indexes and become offsets only in
 * Build, so directories may be linked in any order or even in a loop. Raw values, raw links and a
 * wrong thumbnail length allow blocks that contradict themselves.
 */
#pragma once

// Small hand-made EXIF blocks and JPEG files for the EXIF reader's tests: a TIFF structure is laid
// out from a list of directories, in either byte order, and wrapped in JPEG markers.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

namespace exiffix {

enum : uint16_t {
    tByte = 1,
    tAscii = 2,
    tShort = 3,
    tLong = 4,
    tRational = 5,
    tUndefined = 7,
    tSRational = 10
};

// If several value sources are set, Build takes rawValue first, then subIfd, then thumbOffset, and
// the payload last. The count is in values and not in bytes: one rational has count 1 and 8
// payload bytes.
struct TEntry
{
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    QByteArray payload;       // the value in file byte order (filled by the builder)
    int subIfd = -1;          // >= 0: the value is the offset of that directory
    bool thumbOffset = false; // the value is the offset of the thumbnail bytes
    // 64 bits wide, so that -1 can mean "not set" while each 32-bit value, 0xFFFFFFFF included,
    // stays usable.
    int64_t rawValue = -1;    // >= 0: this exact 32-bit value field, payload ignored
};

struct TIfd
{
    std::vector<TEntry> entries;
    // An index into the builder's directories; -1 writes a link of 0, which ends the chain.
    int next = -1;        // directory linked behind this one
    int64_t rawNext = -1; // >= 0: this exact link value
};

class TTiff
{
public:
    // Directory 0 exists from the start, as the header points to it.
    explicit TTiff(bool motorola) : FMM(motorola) { FIfds.resize(1); }

    // The new directory is written in any case, but nothing refers to it until a next link or a
    // SubIfd entry does.
    int AddIfd()
    {
        FIfds.emplace_back();
        return int(FIfds.size()) - 1;
    }
    // The reference is good only until the next AddIfd, which may move the vector's elements.
    TIfd &Ifd(int i) { return FIfds[size_t(i)]; }

    // Values take 2 bytes for tShort and 4 for any other type. Two shorts fill the 4-byte value
    // field; three make 6 bytes and are stored behind the directory.
    void Short(int ifd, uint16_t tag, std::vector<uint32_t> values, uint16_t type = tShort)
    {
        TEntry e{tag, type, uint32_t(values.size()), {}};
        for (uint32_t v : values)
            type == tShort ? Put16(e.payload, uint16_t(v)) : Put32(e.payload, v);
        Add(ifd, e);
    }
    void Long(int ifd, uint16_t tag, uint32_t value) { Short(ifd, tag, {value}, tLong); }
    void Bytes(int ifd, uint16_t tag, QByteArray bytes, uint16_t type = tByte)
    {
        Add(ifd, TEntry{tag, type, uint32_t(bytes.size()), bytes});
    }
    // The terminator is part of the count: "abc" has count 4, or 3 with terminate off.
    void Ascii(int ifd, uint16_t tag, const QByteArray &text, bool terminate = true)
    {
        QByteArray b = text;
        if (terminate)
            b.append('\0');
        Add(ifd, TEntry{tag, tAscii, uint32_t(b.size()), b});
    }
    void Rational(int ifd, uint16_t tag, std::vector<std::pair<uint32_t, uint32_t>> values)
    {
        TEntry e{tag, tRational, uint32_t(values.size()), {}};
        for (auto [n, d] : values) {
            Put32(e.payload, n);
            Put32(e.payload, d);
        }
        Add(ifd, e);
    }
    void SubIfd(int ifd, uint16_t tag, int target)
    {
        TEntry e{tag, tLong, 1, {}};
        e.subIfd = target;
        Add(ifd, e);
    }
    // An entry whose value field is exactly this (for offsets that point anywhere).
    void Raw(int ifd, uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
    {
        TEntry e{tag, type, count, {}};
        e.rawValue = value;
        Add(ifd, e);
    }
    // There is room for one thumbnail, so a second call replaces the bytes. lengthDelta alters
    // only the declared length: 100 bytes with a delta of 50 are announced as 150.
    void Thumbnail(int ifd, const QByteArray &jpeg, int lengthDelta = 0)
    {
        FThumb = jpeg;
        TEntry off{513, tLong, 1, {}};
        off.thumbOffset = true;
        Add(ifd, off);
        Long(ifd, 514, uint32_t(jpeg.size() + lengthDelta));
    }

    // Works in two passes: the first finds where each directory starts, the second writes. Both
    // must treat sizes alike or the offsets go wrong. A directory with one inline entry at 8 takes
    // 2 + 12 + 4 = 18 bytes, so the next starts at 26; a 5-byte payload adds 6, rounded up to
    // even.
    QByteArray Build() const
    {
        std::vector<uint32_t> offsets;
        uint32_t at = 8;
        for (const TIfd &d : FIfds) {
            offsets.push_back(at);
            at += uint32_t(2 + 12 * d.entries.size() + 4);
            for (const TEntry &e : d.entries)
                if (e.rawValue < 0 && e.payload.size() > 4)
                    at += uint32_t((e.payload.size() + 1) & ~1);
        }
        const uint32_t thumbAt = at;
        QByteArray out = FMM ? QByteArray("MM", 2) : QByteArray("II", 2);
        Put16(out, 42);
        Put32(out, 8);
        for (size_t k = 0; k < FIfds.size(); ++k) {
            const TIfd &d = FIfds[k];
            // First byte behind this directory's entries and link, where its long payloads are
            // collected in tail.
            uint32_t data = offsets[k] + uint32_t(2 + 12 * d.entries.size() + 4);
            QByteArray tail;
            Put16(out, uint16_t(d.entries.size()));
            for (const TEntry &e : d.entries) {
                Put16(out, e.tag);
                Put16(out, e.type);
                Put32(out, e.count);
                if (e.rawValue >= 0)
                    Put32(out, uint32_t(e.rawValue));
                else if (e.subIfd >= 0)
                    Put32(out, offsets[size_t(e.subIfd)]);
                else if (e.thumbOffset)
                    Put32(out, thumbAt);
                else if (e.payload.size() <= 4)
                    out.append(e.payload.leftJustified(4, '\0'));
                else {
                    Put32(out, data);
                    QByteArray p = e.payload;
                    if (p.size() & 1)
                        p.append('\0');
                    tail.append(p);
                    data += uint32_t(p.size());
                }
            }
            if (d.rawNext >= 0)
                Put32(out, uint32_t(d.rawNext));
            else
                Put32(out, d.next >= 0 ? offsets[size_t(d.next)] : 0);
            out.append(tail);
        }
        out.append(FThumb);
        return out;
    }

    // 0x1234 becomes 12 34 in Motorola order and 34 12 otherwise.
    void Put16(QByteArray &b, uint16_t v) const
    {
        if (FMM) {
            b.append(char(v >> 8));
            b.append(char(v));
        } else {
            b.append(char(v));
            b.append(char(v >> 8));
        }
    }
    void Put32(QByteArray &b, uint32_t v) const
    {
        if (FMM) {
            Put16(b, uint16_t(v >> 16));
            Put16(b, uint16_t(v));
        } else {
            Put16(b, uint16_t(v));
            Put16(b, uint16_t(v >> 16));
        }
    }

private:
    void Add(int ifd, TEntry e) { FIfds[size_t(ifd)].entries.push_back(std::move(e)); }

    bool FMM;
    std::vector<TIfd> FIfds;
    QByteArray FThumb;
};

// The length is big-endian whatever the TIFF order, and counts its own two bytes but not the
// marker: a 10-byte body gives 00 0C. It has 16 bits, so a body may hold at most 65533 bytes.
inline QByteArray Segment(uint8_t marker, const QByteArray &body)
{
    QByteArray s;
    s.append(char(0xFF));
    s.append(char(marker));
    const int len = int(body.size()) + 2;
    s.append(char(len >> 8));
    s.append(char(len & 0xFF));
    s.append(body);
    return s;
}

inline QByteArray ExifSegment(const QByteArray &tiff)
{
    // The explicit size keeps the two NULs, at which a plain C string would end.
    return Segment(0xE1, QByteArray("Exif\0\0", 6) + tiff);
}

// SOI, the given segments, then a start of scan with a little entropy data and EOI.
inline QByteArray Jpeg(const QList<QByteArray> &segments)
{
    QByteArray f("\xFF\xD8", 2);
    for (const QByteArray &s : segments)
        f.append(s);
    f.append(Segment(0xDA, QByteArray(10, '\x11')));
    // Filler without any 0xFF, so no marker appears before the closing one.
    f.append(QByteArray(32, '\x55'));
    f.append("\xFF\xD9", 2);
    return f;
}

} // namespace exiffix
