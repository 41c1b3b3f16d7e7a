/*
 * Provides the separate steps of loading a photo: a watched read of its bytes, the choice of a
 * reduced decoding scale, the copying of EXIF values and the scaling of a decoded picture. The
 * chosen scale only brings the picture near the wanted height; JOVDLScaleToHeight computes the
 * final size. The connection class stands apart from these steps: its mutex keeps connecting,
 * disconnecting and state queries from overlapping.
 */
#include "cJOVDLFileLoadHelpers.h"

#include "cJOVDLExifData.h"
#include "claBitmap32.h"
#include "claZQExif.h"
#include "uFilePath.h"
#include "uFormat.h"
#include "uGeometry.h"
#include "uJPEGFile.h"

#include <algorithm>
#include <cstdint>
#include <utility>

// Stepping by ++scale relies on the enumerators from jsFullSize to jsEighth being consecutive. For
// 4000 high and 600 wanted, 600 < 2000 and 600 < 1000 hold but 600 < 500 does not, so the result
// is two steps down, 1000 high. A wanted height of exactly half stays at full size, so the later
// scaling shrinks rather than enlarges.
TJPEGScale JOVDLChooseScale(int AFullHeight, int AWantedHeight)
{
    if (AWantedHeight <= 0)
        return jsFullSize;
    int scale = jsFullSize;
    int height = AFullHeight;
    while (scale < jsEighth && AWantedHeight < height / 2) {
        ++scale;
        height /= 2;
    }
    return TJPEGScale(scale);
}

void JOVDLCopyExifValues(const TZQExif &AExif, TJOVDLExifData &ARecord, bool AWithGPS)
{
    ARecord.Cleardata();
    ARecord.SetExposureProgramm(AExif.ExposureProgramm());
    ARecord.SetExposureTime(AExif.ExposureTime());
    ARecord.SetFocalLength(AExif.FocalLength());
    ARecord.SetIsoSpeed(AExif.IsoSpeed());
    ARecord.SetFNumber(AExif.FNumber());
    ARecord.SetManufacturer(AExif.Manufacturer());
    ARecord.SetModell(AExif.Modell());
    ARecord.SetSubjectDistance(AExif.SubjectDistance());
    // Without the flag the GPS fields stay as Cleardata left them, so nothing of a previously held
    // photo remains.
    if (AWithGPS) {
        ARecord.SetGPSVersionID(AExif.GPSVersionID());
        ARecord.SetGPSLatitude(AExif.GPSLatitude());
        ARecord.SetGPSLongitude(AExif.GPSLongitude());
        ARecord.SetGPSAltitude(AExif.GPSAltitude());
        ARecord.SetGPSTimeStamp(AExif.GPSTimeStamp());
        ARecord.SetGPSStatus(AExif.GPSStatus());
        ARecord.SetGPSMeasuremode(AExif.GPSMeasuremode());
        ARecord.SetGPSDOP(AExif.GPSDOP());
        ARecord.SetGPSSpeedRef(AExif.GPSSpeedRef());
        ARecord.SetGPSSpeed(AExif.GPSSpeed());
        ARecord.SetGPSTrackRef(AExif.GPSTrackRef());
        ARecord.SetGPSTrack(AExif.GPSTrack());
        ARecord.SetGPSImgDirectionRef(AExif.GPSImgDirectionRef());
        ARecord.SetGPSImgDirection(AExif.GPSImgDirection());
        ARecord.SetGPSDestLatitude(AExif.GPSDestLatitude());
        ARecord.SetGPSDestLongitude(AExif.GPSDestLongitude());
        ARecord.SetGPSDestBearingRef(AExif.GPSDestBearingRef());
        ARecord.SetGPSDestBearing(AExif.GPSDestBearing());
        ARecord.SetGPSDestDistanceRef(AExif.GPSDestDistanceRef());
        ARecord.SetGPSDestDistance(AExif.GPSDestDistance());
        ARecord.SetGPSDateStamp(AExif.GPSDateStamp());
        ARecord.SetGPSDifferential(AExif.GPSDifferential());
        ARecord.SetGPSHPositioningError(AExif.GPSHPositioningError());
    }
    // Last: the date's event re-files a list item in its date order.
    ARecord.SetShootingDate(QDateTimeToTDateTime(AExif.ShootingDate()));
}

void JOVDLTakeExifValues(const TJOVDLExifData &ASource, TJOVDLExifData &ARecord)
{
    ARecord.CopyFrom(&ASource);
    // Set again after the copy, so that a handler of the date's event finds the other values
    // already in place.
    ARecord.SetShootingDate(ASource.ShootingDate());
}

int JOVDLMaxScaledWidth(int AHeight)
{
    // The product is formed in 64 bits, as a large height times the aspect limit could overflow an
    // int. A height of 200 gives 1600; from 2048 upwards the side limit of 16384 applies.
    return int(std::min<std::int64_t>(std::int64_t(AHeight) * kJOVDLMaxAspect, kJOVDLMaxSide));
}

void JOVDLScaleToHeight(const TBitmap32 &ASource, TBitmap32 &ADest, int AHeight)
{
    // Without a usable source or height the destination is emptied, so the caller never keeps an
    // older picture by mistake.
    if (ASource.Empty() || AHeight <= 0) {
        ADest.Delete();
        return;
    }
    // A 6000 x 1000 source at height 200 becomes 1200 wide, within the limit of 1600. At 20000 x
    // 1000 it would need 4000, so the width limit decides and the height drops.
    const TSize size =
        HeightScaledSize(ASource.Width(), ASource.Height(), AHeight, JOVDLMaxScaledWidth(AHeight));
    ADest.StretchFrom(ASource, size.cx, size.cy);
}

TJOVDLFileLoaderConnection::TJOVDLFileLoaderConnection() : FDB(std::make_unique<TZQGeneralDB>())
{
    FDB->SetDriver(gdSQLite);
}

TJOVDLFileLoaderConnection::~TJOVDLFileLoaderConnection() = default;

bool TJOVDLFileLoaderConnection::ConnectDB(const QString &AConnectionString)
{
    std::lock_guard<std::mutex> lock(FLock);
    // An open connection is closed first, so a failed connect leaves the object disconnected
    // rather than on the previous file.
    if (FDB->Connected())
        FDB->DisConnect();
    FDB->Connect(AConnectionString);
    return FDB->Connected();
}

void TJOVDLFileLoaderConnection::DisConnectDB()
{
    std::lock_guard<std::mutex> lock(FLock);
    if (FDB->Connected())
        FDB->DisConnect();
}

bool TJOVDLFileLoaderConnection::Connected() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FDB->Connected();
}

TCallEnd JOVDLReadPhotoWatched(const QString &AFileName, const std::function<bool()> &AGiveUp,
                               int ABoundMs, QByteArray &ABytes, int &AErr, QString &AWhy,
                               TJPEGFileStamp *AStamp)
{
    // The read fills a result of its own and the lambda captures only its own copy of the name, so
    // the read depends on nothing in this stack frame when the wait is given up.
    struct TRead
    {
        QByteArray Bytes;
        int Err = 0;
        QString Why;
        TJPEGFileStamp Stamp;
    };
    TRead read;
    const TCallEnd end = CallWatched<TRead>(
        ExtractFilePath(AFileName),
        [file = OwnCopy(AFileName)](TLookAt &) {
            TRead result;
            result.Err = ReadJPEGFile(file, result.Bytes, &result.Why, &result.Stamp);
            return result;
        },
        read, AGiveUp, ABoundMs);
    // With any other end the output parameters keep what the caller put in, so the return value
    // must be checked before AErr is. A failed read is also Answered, with AErr set.
    if (end == TCallEnd::Answered) {
        ABytes = std::move(read.Bytes);
        AErr = read.Err;
        AWhy = std::move(read.Why);
        if (AStamp)
            *AStamp = read.Stamp;
    }
    return end;
}
