#pragma once

// Test JPEG files for the folder query tests: generated pictures with an EXIF block (orientation,
// embedded thumbnail) written by hand, and copies of the real camera files.

#include "claBitmap32.h"
#include "uJPEGCodec.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace foldertest {

// A picture whose left half is black and right half white, so a turn can be told from its pixels.
inline TBitmap32 HalfPicture(int w, int h)
{
    TBitmap32 b(w, h);
    b.Clear(0xFF000000);
    b.FillRect(w / 2, 0, w, h, 0xFFFFFFFF);
    return b;
}

inline void Put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

inline void Put32(QByteArray &b, quint32 v)
{
    Put16(b, quint16(v & 0xFFFF));
    Put16(b, quint16(v >> 16));
}

// An APP1 "Exif" segment (little-endian TIFF) with the orientation tag in IFD0 and, when given, an
// embedded JPEG thumbnail in IFD1.
inline QByteArray ExifSegment(int orientation, const QByteArray &thumbnail = QByteArray())
{
    QByteArray tiff("II");
    Put16(tiff, 42);
    Put32(tiff, 8);
    Put16(tiff, 1);      // IFD0: one entry
    Put16(tiff, 0x0112); // Orientation
    Put16(tiff, 3);      // SHORT
    Put32(tiff, 1);
    Put16(tiff, quint16(orientation));
    Put16(tiff, 0);
    Put32(tiff, thumbnail.isEmpty() ? 0 : 26); // IFD1 follows IFD0
    if (!thumbnail.isEmpty()) {
        Put16(tiff, 2);
        Put16(tiff, 0x0201);
        Put16(tiff, 4);
        Put32(tiff, 1);
        Put32(tiff, 56); // the thumbnail's bytes right after IFD1
        Put16(tiff, 0x0202);
        Put16(tiff, 4);
        Put32(tiff, 1);
        Put32(tiff, quint32(thumbnail.size()));
        Put32(tiff, 0);
        tiff.append(thumbnail);
    }
    QByteArray segment("\xFF\xE1", 2);
    const int length = 2 + 6 + int(tiff.size());
    segment.append(char(length >> 8));
    segment.append(char(length & 0xFF));
    segment.append("Exif\0\0", 6);
    segment.append(tiff);
    return segment;
}

// A JPEG file of w x h with an EXIF block right after its start marker.
inline QByteArray JpegWithExif(int w, int h, int orientation, const QByteArray &thumbnail = {})
{
    const QByteArray plain = EncodeJPEG(HalfPicture(w, h), 85);
    return plain.left(2) + ExifSegment(orientation, thumbnail) + plain.mid(2);
}

inline QByteArray SmallThumbnail(int w = 160, int h = 120)
{
    return EncodeJPEG(HalfPicture(w, h), 75);
}

inline bool WriteFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline bool CopyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace foldertest
