// The EXIF reader's own state: cleared before each load, the found block checked for a TIFF
// header, and the values handed out as the catalogue reads them. claZQExif_p.h names the parts
// that find and parse the block.

#include "claZQExif_p.h"

#include "uJPEGCodec.h"

using exifreader::kTiffStart;

namespace {

// ZQExifNoValue has to pass unchanged: negated, it would no longer equal the marker, and callers
// would take it for a real coordinate.
double MaybeNegated(double value, bool negate)
{
    if (value == ZQExifNoValue)
        return value;
    return negate ? -value : value;
}

// Accepts text of exactly one character that occurs in allowed, with case significant. Empty or
// longer text gives QChar(0), which the value getters below test with isNull().
QChar OneOf(const QString &text, const char *allowed)
{
    if (text.size() != 1)
        return QChar(0);
    const char16_t c = text.at(0).unicode();
    for (const char *a = allowed; *a; ++a)
        if (c == char16_t(*a))
            return QChar(c);
    return QChar(0);
}

} // namespace

TZQExif::TZQExif() = default;

TZQExif::~TZQExif() = default;

// Every value the parser may leave unset has to be reset here, or a file without that tag would
// show the value of the file before. FHead is not touched, being only a read buffer.
void TZQExif::Cleardata()
{
    FExifData.resize(0); // keeps the capacity for the next file
    FExifSize = 0;
    FHasExif = false;
    FByteOrder = 0;
    FJpgOffset = 0;
    FJpgByteCount = 0;
    // Pointers handed out by Thumbnail() dangle from here on. Clearing FThumbnailTried along with
    // it lets the next file's thumbnail be decoded.
    FThumbnail.reset();
    FThumbnailTried = false;

    FExposureProgramm = eUnknown;
    FExposureTime = 0;
    FFocalLength = 0;
    FIsoSpeed = 0;
    FFNumber = 0;
    FManufacturer.clear();
    FModell.clear();
    FOrientation = oUnknown;
    FShootingDay = QDate();
    FShootingTime = QTime();
    FSubjectDistance = 0;
    FFlash = 0;
    FExifImageWidth = 0;
    FExifImageHeight = 0;

    FGPSVersionID = 0;
    FGPSLatitudeRef.clear();
    // Zero would be a real latitude, the equator, so absence needs a marker of its own.
    FGPSLatitude = ZQExifNoValue;
    FGPSLongitudeRef.clear();
    FGPSLongitude = ZQExifNoValue;
    FGPSAltitudeRef = 0;
    FGPSAltitude = ZQExifNoValue;
    FGPSTimeStamp = 0;
    FGPSSatellites.clear();
    FGPSStatus.clear();
    FGPSMeasuremode.clear();
    FGPSDOP = 0;
    FGPSSpeedRef.clear();
    FGPSSpeed = ZQExifNoValue;
    FGPSTrackRef.clear();
    FGPSTrack = ZQExifNoValue;
    FGPSImgDirectionRef.clear();
    FGPSImgDirection = ZQExifNoValue;
    FGPSMapDatum.clear();
    FGPSDestLatitudeRef.clear();
    FGPSDestLatitude = ZQExifNoValue;
    FGPSDestLongitudeRef.clear();
    FGPSDestLongitude = ZQExifNoValue;
    FGPSDestBearingRef.clear();
    FGPSDestBearing = ZQExifNoValue;
    FGPSDestDistanceRef.clear();
    FGPSDestDistance = ZQExifNoValue;
    FGPSProcessingMethod.clear();
    FGPSAreaInformation.clear();
    FGPSDateStamp.clear();
    FGPSDifferential = 0;
    FGPSHPositioningError = 0;
}
// Expects FExifData and FExifSize to be filled and the other fields cleared. Settles the byte
// order first, then lets TZQExifParser fill in the values.
void TZQExif::ParseBlock()
{
    const auto *d = reinterpret_cast<const uint8_t *>(FExifData.constData());
    // The size is tested before the bytes are touched, so a short block is never read past its
    // end. Bytes 10 and 11 follow the marker (2), the segment length (2) and "Exif\0\0" (6); a
    // TIFF header of 8 bytes starts there.
    if (FExifSize >= int(kTiffStart) + 8 && d[10] == 'I' && d[11] == 'I')
        FByteOrder = 0x4949;
    else if (FExifSize >= int(kTiffStart) + 8 && d[10] == 'M' && d[11] == 'M')
        FByteOrder = 0x4D4D;
    else {
        // Too short, or not a TIFF structure: nothing in it can be trusted.
        FExifData.resize(0);
        FExifSize = 0;
        return;
    }
    FHasExif = true;
    TZQExifParser(*this).Run();
}

bool TZQExif::HasThumbnail() const
{
    // Offset and length come from the file, so the sum is formed in 64 bits. In 32 bits an offset
    // of 4294967000 with a length of 1000 would wrap to 704 and pass as lying inside the block.
    return FHasExif && FJpgOffset != 0 && FJpgByteCount != 0 &&
           uint64_t(FJpgOffset) + kTiffStart + FJpgByteCount <= uint64_t(FExifSize);
}

QByteArray TZQExif::ThumbnailData() const
{
    if (!HasThumbnail())
        return QByteArray();
    // The offset counts from the TIFF header, not from the segment's marker, hence kTiffStart.
    // HasThumbnail has already shown that the range fits. The result is a copy and outlives the
    // next load.
    return FExifData.mid(qsizetype(FJpgOffset + kTiffStart), qsizetype(FJpgByteCount));
}

const QImage *TZQExif::Thumbnail()
{
    if (!FThumbnailTried) {
        // Set before decoding, so a thumbnail that fails is not decoded again on each call; the
        // pointer then stays null.
        FThumbnailTried = true;
        if (HasThumbnail()) {
            // Through the system's own decoder, with its limits against hostile sizes.
            const auto *p = reinterpret_cast<const std::uint8_t *>(FExifData.constData()) +
                            FJpgOffset + kTiffStart;
            try {
                TBitmap32 bitmap;
                DecodeJPEG(p, std::size_t(FJpgByteCount), jsFullSize, bitmap,
                           kJPEGEmbeddedMaxPixels);
                if (!bitmap.Empty())
                    FThumbnail = std::make_unique<QImage>(bitmap.ToImage());
            } catch (const std::exception &) {
                // a thumbnail that does not decode is no thumbnail
            }
        }
    }
    return FThumbnail.get();
}

QDateTime TZQExif::ShootingDate() const
{
    // The day alone decides whether there is a date.
    if (!FShootingDay.isValid())
        return QDateTime();
    // The camera wrote its clock's reading, with no zone. Read as local time, a reading in the hour
    // that summer time skips would not exist at all; UTC has no such hour, so the date and the time
    // come back exactly as written.
    return QDateTime(FShootingDay, FShootingTime, Qt::UTC);
}

double TZQExif::GPSLatitude() const
{
    if (FGPSLatitudeRef == QLatin1String("N"))
        return FGPSLatitude;
    // With "S", 33.5 becomes -33.5, while an absent latitude stays ZQExifNoValue.
    if (FGPSLatitudeRef == QLatin1String("S"))
        return MaybeNegated(FGPSLatitude, true);
    return ZQExifNoValue;
}

double TZQExif::GPSLongitude() const
{
    if (FGPSLongitudeRef == QLatin1String("E"))
        return FGPSLongitude;
    if (FGPSLongitudeRef == QLatin1String("W"))
        return MaybeNegated(FGPSLongitude, true);
    return ZQExifNoValue;
}

double TZQExif::GPSAltitude() const
{
    // 0 is also the cleared state, so an altitude without a reference counts as positive; without
    // an altitude the field still holds ZQExifNoValue.
    if (FGPSAltitudeRef == 0)
        return FGPSAltitude;
    if (FGPSAltitudeRef == 1)
        return MaybeNegated(FGPSAltitude, true);
    return ZQExifNoValue;
}

QChar TZQExif::GPSStatus() const
{
    return OneOf(FGPSStatus, "AV");
}
QChar TZQExif::GPSMeasuremode() const
{
    return OneOf(FGPSMeasuremode, "23");
}
QChar TZQExif::GPSSpeedRef() const
{
    return OneOf(FGPSSpeedRef, "KMN");
}
// Asks the checked getter, not the raw field, so a speed is handed out only when its unit is
// known. Track, image direction, destination bearing and destination distance follow the same
// pattern.
double TZQExif::GPSSpeed() const
{
    return GPSSpeedRef().isNull() ? ZQExifNoValue : FGPSSpeed;
}
QChar TZQExif::GPSTrackRef() const
{
    return OneOf(FGPSTrackRef, "TM");
}
double TZQExif::GPSTrack() const
{
    return GPSTrackRef().isNull() ? ZQExifNoValue : FGPSTrack;
}
QChar TZQExif::GPSImgDirectionRef() const
{
    return OneOf(FGPSImgDirectionRef, "TM");
}
double TZQExif::GPSImgDirection() const
{
    return GPSImgDirectionRef().isNull() ? ZQExifNoValue : FGPSImgDirection;
}

// Works like GPSLatitude, but its reference is kept as written, so only an exact capital "N" or
// "S" yields a value.
double TZQExif::GPSDestLatitude() const
{
    if (FGPSDestLatitudeRef == QLatin1String("N"))
        return FGPSDestLatitude;
    if (FGPSDestLatitudeRef == QLatin1String("S"))
        return MaybeNegated(FGPSDestLatitude, true);
    return ZQExifNoValue;
}

double TZQExif::GPSDestLongitude() const
{
    if (FGPSDestLongitudeRef == QLatin1String("E"))
        return FGPSDestLongitude;
    if (FGPSDestLongitudeRef == QLatin1String("W"))
        return MaybeNegated(FGPSDestLongitude, true);
    return ZQExifNoValue;
}

QChar TZQExif::GPSDestBearingRef() const
{
    return OneOf(FGPSDestBearingRef, "TM");
}
double TZQExif::GPSDestBearing() const
{
    return GPSDestBearingRef().isNull() ? ZQExifNoValue : FGPSDestBearing;
}
QChar TZQExif::GPSDestDistanceRef() const
{
    return OneOf(FGPSDestDistanceRef, "KMN");
}
double TZQExif::GPSDestDistance() const
{
    return GPSDestDistanceRef().isNull() ? ZQExifNoValue : FGPSDestDistance;
}
