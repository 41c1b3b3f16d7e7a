// libFuzzer entry for the EXIF reader: any bytes as a JPEG file in memory. Every value is read so
// that the sanitizers see the derived values too. The thumbnail is only cut out, not decoded:
// decoding belongs to the JPEG library, not to this parser.

#include "claZQExif.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TZQExif reused; // a reused reader must start clean for each input
    TZQExif fresh;
    for (TZQExif *x : {&reused, &fresh}) {
        x->LoadExifDataFromBuffer(reinterpret_cast<const char *>(data), qint64(size));
        volatile double sink =
            x->ExposureTime() + x->FNumber() + x->FocalLength() + x->IsoSpeed() +
            x->SubjectDistance() + x->Flash() + x->ExifImageWidth() + x->ExifImageHeight() +
            int(x->Orientation()) + int(x->ExposureProgramm()) + x->GPSLatitude() +
            x->GPSLongitude() + x->GPSAltitude() + x->GPSTimeStamp() + x->GPSSpeed() +
            x->GPSTrack() + x->GPSImgDirection() + x->GPSDestLatitude() + x->GPSDestLongitude() +
            x->GPSDestBearing() + x->GPSDestDistance() + x->GPSVersionID() + x->GPSDOP() +
            x->GPSHPositioningError() + x->GPSStatus().unicode() + x->Manufacturer().size() +
            x->Modell().size() + x->GPSDateStamp().size() + x->ThumbnailData().size() +
            (x->ShootingDate().isValid() ? 1 : 0);
        (void)sink;
    }
    return 0;
}
