#pragma once

// The parts of the EXIF reader (internal to core/image, never included by its users): finding the
// EXIF segment in the JPEG file (claZQExifSegment.cpp), walking the TIFF directories and reading
// their values (claZQExifIfd.cpp), and what each tag means (claZQExifTags.cpp). claZQExif.cpp holds
// the reader's own state and the values it hands out.

#include "claZQExif.h"

#include <QString>

#include <cstdint>

namespace exifreader {

// The TIFF header sits behind the marker, the length and "Exif\0\0".
constexpr uint32_t kTiffStart = 10;
// IFD0 -> Exif IFD -> interoperability IFD is the deepest legal nesting; allow some slack.
constexpr int kMaxDepth = 4;
constexpr int kMaxDirectories = 16;

enum : uint16_t {
    typeByte = 1,
    typeAscii = 2,
    typeShort = 3,
    typeLong = 4,
    typeRational = 5,
    typeSByte = 6,
    typeUndefined = 7,
    typeSShort = 8,
    typeSLong = 9,
    typeSRational = 10,
    typeFloat = 11,
    typeDouble = 12,
    typeIfd = 13,
};

// The bytes of one value of a TIFF type; 0 for an unknown type.
int TypeSize(uint16_t type);

} // namespace exifreader

// Walks the TIFF structure of one EXIF block and fills the reader's fields. Every read is checked
// against the block; offsets are 64-bit sums so that huge counts and offsets cannot wrap.
class TZQExifParser
{
public:
    explicit TZQExifParser(TZQExif &exif)
        : FExif(exif), FData(reinterpret_cast<const uint8_t *>(exif.FExifData.constData())),
          FSize(uint32_t(exif.FExifSize)), FMotorola(exif.FByteOrder == 0x4D4D)
    {}

    void Run();

private:
    enum TDirectoryKind { dkIfd0, dkIfd1, dkExif, dkInterop, dkGps };

    struct TEntry
    {
        uint32_t index; // block index of the entry
        uint16_t tag;
        uint16_t type;
        uint32_t count;
    };

    // --- The block's structure and values (claZQExifIfd.cpp) ---
    bool Inside(uint64_t index, uint64_t len) const
    {
        return index <= FSize && len <= FSize - index;
    }
    uint16_t U16(uint32_t i) const
    {
        return FMotorola ? uint16_t(FData[i] << 8 | FData[i + 1])
                         : uint16_t(FData[i + 1] << 8 | FData[i]);
    }
    uint32_t U32(uint32_t i) const
    {
        if (FMotorola)
            return uint32_t(FData[i]) << 24 | uint32_t(FData[i + 1]) << 16 |
                   uint32_t(FData[i + 2]) << 8 | FData[i + 3];
        return uint32_t(FData[i + 3]) << 24 | uint32_t(FData[i + 2]) << 16 |
               uint32_t(FData[i + 1]) << 8 | FData[i];
    }
    // Block index of the value's bytes, or false when the value does not lie inside the block.
    bool ValueIndex(const TEntry &e, uint32_t &index) const;
    // The first value of an integer tag, whatever integer type the writer chose.
    bool Integer(const TEntry &e, int64_t &value) const;
    // Value number n of a rational tag; a zero denominator gives 0.
    bool Rational(const TEntry &e, uint32_t n, double &value) const;
    // degrees + minutes / 60 + seconds / 3600 from up to three rationals.
    bool Sexagesimal(const TEntry &e, double &value) const;
    bool Text(const TEntry &e, QString &text) const;
    bool SubDirectory(const TEntry &e, uint32_t &offset) const;
    bool Visit(uint32_t offset);
    // A directory and the directories linked behind it. IFD0's link leads to IFD1 (the
    // thumbnail's directory); a sub-directory's link continues with the picture's values.
    void WalkChain(uint32_t offset, TDirectoryKind kind, int depth);

    // --- What the tags mean (claZQExifTags.cpp) ---
    // A tag of IFD0, the Exif directory or the interoperability directory, or of IFD1.
    void MainTag(const TEntry &e, TDirectoryKind kind, int depth);
    // Maker, model, orientation, shooting date and the pixel size the camera wrote. False for any
    // other tag.
    bool CameraTag(const TEntry &e);
    // The exposure values. False for any other tag.
    bool ExposureTag(const TEntry &e);
    // Where the embedded thumbnail lies and how long it is. False for any other tag.
    bool ThumbnailTag(const TEntry &e);
    // The links to the Exif, interoperability and GPS directories; other tags are passed over.
    void SubDirectoryTag(const TEntry &e, int depth);
    // "yyyy:mm:dd hh:mm:ss" by position; the separators are not examined.
    void ShootingDate(const TEntry &e);
    // A tag of the GPS directory: a text, a number, or one of the few read otherwise.
    void GpsTag(const TEntry &e);
    struct TGpsText
    {
        uint16_t Tag;
        QString TZQExif::*Field;
        bool Upper;
    };
    struct TGpsNumber
    {
        uint16_t Tag;
        double TZQExif::*Field;
        bool Sexagesimal; // degrees, minutes and seconds (or hours, minutes and seconds)
    };
    static const TGpsText kGpsTexts[16];
    static const TGpsNumber kGpsNumbers[13];

    TZQExif &FExif;
    const uint8_t *FData;
    uint32_t FSize;
    bool FMotorola;
    uint32_t FVisited[exifreader::kMaxDirectories] = {};
    int FVisitedCount = 0;
};
