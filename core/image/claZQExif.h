#pragma once

// The EXIF reader: camera maker and model, exposure values, shooting date, orientation, the GPS
// block and the embedded JPEG thumbnail of a JPEG file.
//
// The reader looks at the head of the file only: it walks the JPEG markers from the start of image
// to the start of scan and takes the first APP1 segment that begins with "Exif\0\0". Everything
// inside the block is bounds-checked; broken blocks give fewer values, never a crash and never an
// exception. Each load starts from the cleared state, so one reader may serve many files.
//
// Thread contract: a reader object is used by one thread at a time (the loader threads each make
// their own); separate readers may run in parallel. Nothing here touches global state.

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The EXIF orientation values 0 to 8 in this order; any other value reads as oUnknown.
enum TZQExifOrientation {
    oUnknown,
    oTopLeft,
    oTopRight,
    oBottomRight,
    oBottomLeft,
    oLeftTop,
    oRightTop,
    oRightBottom,
    oLeftBottom
};

// The EXIF exposure programs 0 to 8 in this order; any other value reads as eUnknown.
enum TZQEXIFExposureProgramm {
    eUnknown,
    eManual,
    eNormal,
    eAperture,
    eShutter,
    eCreative,
    eAction,
    ePortrait,
    eLandscape
};

// The APP1 segment's bytes, from its marker on.
using TZQExifData = QByteArray;

// Marks a GPS double that the file does not give (2^31 - 1).
inline constexpr double ZQExifNoValue = 2147483647.0;

class TZQExif
{
public:
    TZQExif();
    ~TZQExif();
    TZQExif(const TZQExif &) = delete;
    TZQExif &operator=(const TZQExif &) = delete;

    // Reads the EXIF data of a JPEG file into the values, after clearing them. A missing file
    // leaves the cleared state. An existing file that cannot be opened or read raises EInOutError.
    void LoadExifData(const QString &AFileName);
    // The same from a JPEG file's bytes in memory (the whole file, or at least its head up to the
    // EXIF block). Never raises.
    void LoadExifDataFromBuffer(const QByteArray &AData);
    void LoadExifDataFromBuffer(const char *AData, qint64 ASize);
    // The cleared state: no EXIF, every value 0 or empty, the ten GPS position, speed, track,
    // direction, bearing and distance doubles ZQExifNoValue.
    void Cleardata();

    // --- The block itself ---
    const TZQExifData &ExifData() const { return FExifData; }
    int ExifSize() const { return FExifSize; }
    bool HasExif() const { return FHasExif; }
    // 0x4D4D ("MM", big-endian) or 0x4949 ("II", little-endian); 0 without EXIF.
    uint16_t ByteOrder() const { return FByteOrder; }
    // Offset (relative to the TIFF header) and length of the embedded JPEG thumbnail (tags 513,
    // 514).
    uint32_t JpgOffset() const { return FJpgOffset; }
    uint32_t JpgByteCount() const { return FJpgByteCount; }

    // --- The embedded thumbnail ---
    // True when both thumbnail tags were read and their bytes lie inside the block.
    bool HasThumbnail() const;
    // The embedded JPEG's bytes; empty without a thumbnail.
    QByteArray ThumbnailData() const;
    // The embedded thumbnail, decoded on the first call after a load (catalogue listings that never
    // show it do not pay for decoding); nullptr when there is none or it does not decode. The
    // picture is owned by the reader and lives until the next load.
    const QImage *Thumbnail();

    // --- Camera and exposure ---
    TZQEXIFExposureProgramm ExposureProgramm() const { return FExposureProgramm; }
    double ExposureTime() const { return FExposureTime; } // seconds
    double FocalLength() const { return FFocalLength; }   // millimetres
    int IsoSpeed() const { return FIsoSpeed; }
    double FNumber() const { return FFNumber; }
    QString Manufacturer() const { return FManufacturer; } // trimmed, upper case
    QString Modell() const { return FModell; }             // trimmed, upper case
    TZQExifOrientation Orientation() const { return FOrientation; }
    // The original shooting date (tag 36867) as the camera's wall-clock reading: date() and time()
    // are the written values, the time spec is UTC so that no summer-time rule shifts or drops
    // them. Null when absent or not a valid date and time.
    QDateTime ShootingDate() const;
    double SubjectDistance() const { return FSubjectDistance; } // metres
    // Flash (37385) and the pixel size the camera wrote (40962, 40963): not part of the catalogue
    // record, but read with it so the folder view and the reference checks need no second parse.
    int Flash() const { return FFlash; }
    int ExifImageWidth() const { return FExifImageWidth; }
    int ExifImageHeight() const { return FExifImageHeight; }

    // --- GPS block ---
    // The four version bytes in file order packed as b0*2^24 + b1*2^16 + b2*2^8 + b3.
    int GPSVersionID() const { return FGPSVersionID; }
    QString GPSLatitudeRef() const { return FGPSLatitudeRef; } // upper case
    // Degrees + minutes / 60 + seconds / 3600; positive for "N", negative for "S", ZQExifNoValue
    // for any other reference or when the file gives no latitude.
    double GPSLatitude() const;
    QString GPSLongitudeRef() const { return FGPSLongitudeRef; } // upper case
    // As the latitude, "E" positive and "W" negative.
    double GPSLongitude() const;
    uint8_t GPSAltitudeRef() const { return FGPSAltitudeRef; }
    // Metres; positive for reference 0, negative for 1, ZQExifNoValue otherwise or when absent.
    double GPSAltitude() const;
    // Hours + minutes / 60 + seconds / 3600 (UTC).
    double GPSTimeStamp() const { return FGPSTimeStamp; }
    QString GPSSatellites() const { return FGPSSatellites; }
    QChar GPSStatus() const;      // 'A' or 'V', else QChar(0)
    QChar GPSMeasuremode() const; // '2' or '3', else QChar(0)
    double GPSDOP() const { return FGPSDOP; }
    QChar GPSSpeedRef() const; // 'K', 'M' or 'N', else QChar(0)
    double GPSSpeed() const;   // only with a valid reference, else ZQExifNoValue
    QChar GPSTrackRef() const; // 'T' or 'M', else QChar(0)
    double GPSTrack() const;   // only with a valid reference, else ZQExifNoValue
    QChar GPSImgDirectionRef() const;
    double GPSImgDirection() const;
    QString GPSMapDatum() const { return FGPSMapDatum; }
    QString GPSDestLatitudeRef() const { return FGPSDestLatitudeRef; } // as written
    double GPSDestLatitude() const;
    QString GPSDestLongitudeRef() const { return FGPSDestLongitudeRef; } // as written
    double GPSDestLongitude() const;
    QChar GPSDestBearingRef() const;
    double GPSDestBearing() const;
    QChar GPSDestDistanceRef() const;
    double GPSDestDistance() const;
    QString GPSProcessingMethod() const { return FGPSProcessingMethod; }
    QString GPSAreaInformation() const { return FGPSAreaInformation; }
    QString GPSDateStamp() const { return FGPSDateStamp; }
    int GPSDifferential() const { return FGPSDifferential; }
    // The spelling the test workbench reads.
    int GPSDifferntial() const { return FGPSDifferential; }
    double GPSHPositioningError() const { return FGPSHPositioningError; }

private:
    friend class TZQExifParser; // the block parser of claZQExif.cpp fills the fields

    template <class TSource> bool FindExifSegment(TSource &source);
    void ParseBlock();

    TZQExifData FExifData;
    int FExifSize = 0;
    bool FHasExif = false;
    uint16_t FByteOrder = 0;
    uint32_t FJpgOffset = 0;
    uint32_t FJpgByteCount = 0;
    std::unique_ptr<QImage> FThumbnail; // owned; made on the first Thumbnail() call
    bool FThumbnailTried = false;
    std::vector<uint8_t> FHead; // reused read buffer for the file's head

    TZQEXIFExposureProgramm FExposureProgramm = eUnknown;
    double FExposureTime = 0;
    double FFocalLength = 0;
    int FIsoSpeed = 0;
    double FFNumber = 0;
    QString FManufacturer;
    QString FModell;
    TZQExifOrientation FOrientation = oUnknown;
    QDate FShootingDay;
    QTime FShootingTime;
    double FSubjectDistance = 0;
    int FFlash = 0;
    int FExifImageWidth = 0;
    int FExifImageHeight = 0;

    int FGPSVersionID = 0;
    QString FGPSLatitudeRef;
    double FGPSLatitude = ZQExifNoValue;
    QString FGPSLongitudeRef;
    double FGPSLongitude = ZQExifNoValue;
    uint8_t FGPSAltitudeRef = 0;
    double FGPSAltitude = ZQExifNoValue;
    double FGPSTimeStamp = 0;
    QString FGPSSatellites;
    QString FGPSStatus;
    QString FGPSMeasuremode;
    double FGPSDOP = 0;
    QString FGPSSpeedRef;
    double FGPSSpeed = ZQExifNoValue;
    QString FGPSTrackRef;
    double FGPSTrack = ZQExifNoValue;
    QString FGPSImgDirectionRef;
    double FGPSImgDirection = ZQExifNoValue;
    QString FGPSMapDatum;
    QString FGPSDestLatitudeRef;
    double FGPSDestLatitude = ZQExifNoValue;
    QString FGPSDestLongitudeRef;
    double FGPSDestLongitude = ZQExifNoValue;
    QString FGPSDestBearingRef;
    double FGPSDestBearing = ZQExifNoValue;
    QString FGPSDestDistanceRef;
    double FGPSDestDistance = ZQExifNoValue;
    QString FGPSProcessingMethod;
    QString FGPSAreaInformation;
    QString FGPSDateStamp;
    int FGPSDifferential = 0;
    double FGPSHPositioningError = 0;
};
