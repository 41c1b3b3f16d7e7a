// What the tags of an EXIF block mean: the camera, exposure, thumbnail and GPS values taken into
// the reader's fields, and the links to the sub-directories.

#include "claZQExif_p.h"

using namespace exifreader;

namespace {

// Tag numbers as they stand in the entries, in the same 16-bit type as TEntry::tag. GPS tags are
// missing on purpose: their numbers have a meaning only inside the GPS directory, where GpsTag
// looks them up.
enum : uint16_t {
    tagJpegInterchangeFormat = 513,
    tagJpegInterchangeFormatLength = 514,
    tagMake = 271,
    tagModel = 272,
    tagOrientation = 274,
    tagExposureTime = 33434,
    tagFNumber = 33437,
    tagExifIfd = 34665,
    tagExposureProgram = 34850,
    tagGpsIfd = 34853,
    tagIsoSpeed = 34855,
    tagDateTimeOriginal = 36867,
    tagSubjectDistance = 37382,
    tagFlash = 37385,
    tagFocalLength = 37386,
    tagExifImageWidth = 40962,
    tagExifImageHeight = 40963,
    tagInteropIfd = 40965,
};

// Reads exactly two bytes, which the caller must have checked to exist. '4' and '7' give 47; a
// blank in either place fails and leaves the value alone.
bool TwoDigits(const uint8_t *p, int &value)
{
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9')
        return false;
    value = (p[0] - '0') * 10 + (p[1] - '0');
    return true;
}

} // namespace

// IFD1 is the thumbnail's directory: its orientation, size and maker tags describe the thumbnail,
// not the picture, so only the thumbnail's place is taken from it.
void TZQExifParser::MainTag(const TEntry &e, TDirectoryKind kind, int depth)
{
    if (kind == dkIfd1) {
        ThumbnailTag(e);
        return;
    }
    // Each helper answers true for a tag it knows even if the value could not be read, so a
    // malformed entry is not offered to the next one. Only tags unknown to all three can be links
    // to sub-directories.
    if (CameraTag(e) || ExposureTag(e) || ThumbnailTag(e))
        return;
    SubDirectoryTag(e, depth);
}

// A value that cannot be read leaves its field as it was. When a tag turns up in several
// directories, the last readable one walked wins.
bool TZQExifParser::CameraTag(const TEntry &e)
{
    TZQExif &x = FExif;
    int64_t v = 0;
    switch (e.tag) {
    case tagMake:
        if (Text(e, x.FManufacturer))
            x.FManufacturer = std::move(x.FManufacturer).toUpper();
        return true;
    case tagModel:
        if (Text(e, x.FModell))
            x.FModell = std::move(x.FModell).toUpper();
        return true;
    case tagOrientation:
        // The range is tested before the cast, so the field holds one of the values 0 to 8 or
        // oUnknown: a stored 9 becomes oUnknown.
        if (Integer(e, v))
            x.FOrientation = v >= 0 && v <= 8 ? TZQExifOrientation(v) : oUnknown;
        return true;
    case tagDateTimeOriginal:
        ShootingDate(e);
        return true;
    case tagExifImageWidth:
        if (Integer(e, v))
            x.FExifImageWidth = int(v);
        return true;
    case tagExifImageHeight:
        if (Integer(e, v))
            x.FExifImageHeight = int(v);
        return true;
    default:
        return false;
    }
}

// The rational values go straight into the fields: 1/125 gives an exposure time of 0.008, and a
// zero denominator stores 0 instead of keeping the old value.
bool TZQExifParser::ExposureTag(const TEntry &e)
{
    TZQExif &x = FExif;
    int64_t v = 0;
    switch (e.tag) {
    case tagExposureProgram:
        if (Integer(e, v))
            x.FExposureProgramm = v >= 0 && v <= 8 ? TZQEXIFExposureProgramm(v) : eUnknown;
        return true;
    case tagExposureTime:
        Rational(e, 0, x.FExposureTime);
        return true;
    case tagFNumber:
        Rational(e, 0, x.FFNumber);
        return true;
    case tagFocalLength:
        Rational(e, 0, x.FFocalLength);
        return true;
    case tagSubjectDistance:
        Rational(e, 0, x.FSubjectDistance);
        return true;
    case tagIsoSpeed:
        if (Integer(e, v))
            x.FIsoSpeed = int(v);
        return true;
    case tagFlash:
        if (Integer(e, v))
            x.FFlash = int(v);
        return true;
    default:
        return false;
    }
}

// Serves IFD1 and the picture's own directories alike. The offset is stored as written, counted
// from the TIFF header, so kTiffStart is not yet added to it. Either field can be set without the
// other.
bool TZQExifParser::ThumbnailTag(const TEntry &e)
{
    int64_t v = 0;
    switch (e.tag) {
    case tagJpegInterchangeFormat:
        if (Integer(e, v))
            FExif.FJpgOffset = uint32_t(v);
        return true;
    case tagJpegInterchangeFormatLength:
        if (Integer(e, v))
            FExif.FJpgByteCount = uint32_t(v);
        return true;
    default:
        return false;
    }
}

// Recurses into WalkChain before the remaining entries of the current directory are handled. The
// depth grows by one per nesting level and, together with Visit, bounds the recursion; a link to a
// directory already walked does nothing.
void TZQExifParser::SubDirectoryTag(const TEntry &e, int depth)
{
    uint32_t sub = 0;
    switch (e.tag) {
    case tagExifIfd:
    case tagInteropIfd:
        if (SubDirectory(e, sub))
            WalkChain(sub, e.tag == tagExifIfd ? dkExif : dkInterop, depth + 1);
        break;
    case tagGpsIfd:
        if (SubDirectory(e, sub))
            WalkChain(sub, dkGps, depth + 1);
        break;
    default:
        break;
    }
}

void TZQExifParser::ShootingDate(const TEntry &e)
{
    uint32_t i = 0;
    // 19 is the length of "yyyy:mm:dd hh:mm:ss" without its zero byte, so a text lacking the
    // terminator is still accepted.
    if (e.type != typeAscii || e.count < 19 || !ValueIndex(e, i))
        return;
    const uint8_t *p = FData + i;
    uint32_t len = e.count;
    while (len > 0 && p[0] <= 0x20 && p[0] != 0) { // leading blanks do not shift the fields
        ++p;
        --len;
    }
    int y1 = 0, y2 = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // The length is tested again because skipped blanks have shortened it; the last pair read is
    // at p + 17 and p + 18. "2024:05:17 13:45:09" gives y1 = 20 and y2 = 24, joined below to 2024.
    if (len < 19 || !TwoDigits(p, y1) || !TwoDigits(p + 2, y2) || !TwoDigits(p + 5, mo) ||
        !TwoDigits(p + 8, d) || !TwoDigits(p + 11, h) || !TwoDigits(p + 14, mi) ||
        !TwoDigits(p + 17, s))
        return;
    const QDate date(y1 * 100 + y2, mo, d);
    const QTime time(h, mi, s);
    // Date and time are stored together or not at all. The placeholder "0000:00:00 00:00:00" has
    // no valid month or day and changes nothing.
    if (date.isValid() && time.isValid()) {
        FExif.FShootingDay = date;
        FExif.FShootingTime = time;
    }
}

// How each tag of the GPS directory is read, by its number. References and other texts are kept as
// written, but for the latitude and longitude references, which compare in upper case.
const TZQExifParser::TGpsText TZQExifParser::kGpsTexts[] = {
    {1, &TZQExif::FGPSLatitudeRef, true},        {3, &TZQExif::FGPSLongitudeRef, true},
    {8, &TZQExif::FGPSSatellites, false},        {9, &TZQExif::FGPSStatus, false},
    {10, &TZQExif::FGPSMeasuremode, false},      {12, &TZQExif::FGPSSpeedRef, false},
    {14, &TZQExif::FGPSTrackRef, false},         {16, &TZQExif::FGPSImgDirectionRef, false},
    {18, &TZQExif::FGPSMapDatum, false},         {19, &TZQExif::FGPSDestLatitudeRef, false},
    {21, &TZQExif::FGPSDestLongitudeRef, false}, {23, &TZQExif::FGPSDestBearingRef, false},
    {25, &TZQExif::FGPSDestDistanceRef, false},  {27, &TZQExif::FGPSProcessingMethod, false},
    {28, &TZQExif::FGPSAreaInformation, false},  {29, &TZQExif::FGPSDateStamp, false},
};

// A tag belongs in one table only, as GpsTag stops at the first match and searches the texts
// first. The number of rows must agree with the array bound declared in the class. The time stamp
// is flagged like an angle: 10, 30, 0 becomes 10.5 hours.
const TZQExifParser::TGpsNumber TZQExifParser::kGpsNumbers[] = {
    {2, &TZQExif::FGPSLatitude, true},
    {4, &TZQExif::FGPSLongitude, true},
    {6, &TZQExif::FGPSAltitude, false},
    {7, &TZQExif::FGPSTimeStamp, true},
    {11, &TZQExif::FGPSDOP, false},
    {13, &TZQExif::FGPSSpeed, false},
    {15, &TZQExif::FGPSTrack, false},
    {17, &TZQExif::FGPSImgDirection, false},
    {20, &TZQExif::FGPSDestLatitude, true},
    {22, &TZQExif::FGPSDestLongitude, true},
    {24, &TZQExif::FGPSDestBearing, false},
    {26, &TZQExif::FGPSDestDistance, false},
    {31, &TZQExif::FGPSHPositioningError, false},
};

// The tables are searched first, through member pointers into the reader; what they do not list
// falls to the switch at the end. Unreadable values leave the fields unchanged.
void TZQExifParser::GpsTag(const TEntry &e)
{
    TZQExif &x = FExif;
    for (const TGpsText &t : kGpsTexts)
        if (t.Tag == e.tag) {
            QString &field = x.*t.Field;
            if (Text(e, field) && t.Upper)
                field = std::move(field).toUpper();
            return;
        }
    for (const TGpsNumber &n : kGpsNumbers)
        if (n.Tag == e.tag) {
            double &field = x.*n.Field;
            if (n.Sexagesimal)
                Sexagesimal(e, field);
            else
                Rational(e, 0, field);
            return;
        }
    int64_t v = 0;
    uint32_t i = 0;
    switch (e.tag) {
    case 0: // the version: four bytes
        // The bytes are joined in the order they are stored, whatever the block's byte order: 2,
        // 3, 0, 0 gives 0x02030000. Requiring a one-byte type and a count of at least 4 makes
        // FData[i + 3] part of the checked value.
        if (e.count >= 4 && TypeSize(e.type) == 1 && ValueIndex(e, i))
            x.FGPSVersionID = int(uint32_t(FData[i]) << 24 | uint32_t(FData[i + 1]) << 16 |
                                  uint32_t(FData[i + 2]) << 8 | FData[i + 3]);
        break;
    case 5:
        if (Integer(e, v))
            x.FGPSAltitudeRef = uint8_t(v);
        break;
    case 30:
        if (Integer(e, v))
            x.FGPSDifferential = int(v);
        break;
    default:
        break;
    }
}
