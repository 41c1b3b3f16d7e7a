// The EXIF reader over truncated and corrupted files: every prefix of a few real files and seeded
// random damage inside their EXIF blocks. Nothing may crash or read outside its buffers; CI builds
// this program a second time with the address and undefined-behaviour sanitizers.

#include "ExifFixtures.h"
#include "claZQExif.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLoggingCategory>

#include <random>

namespace {

// Reads every value, as a caller would, so that the sanitizers see every derived value too.
double TouchEverything(TZQExif &x, bool decodeThumbnail)
{
    double sum = x.ExposureTime() + x.FocalLength() + x.IsoSpeed() + x.FNumber() +
                 x.SubjectDistance() + x.Flash() + x.ExifImageWidth() + x.ExifImageHeight() +
                 int(x.Orientation()) + int(x.ExposureProgramm()) + x.Manufacturer().size() +
                 x.Modell().size();
    sum += x.ShootingDate().isValid() ? 1 : 0;
    sum += x.GPSVersionID() + x.GPSLatitude() + x.GPSLongitude() + x.GPSAltitude() +
           x.GPSTimeStamp() + x.GPSDOP() + x.GPSSpeed() + x.GPSTrack() + x.GPSImgDirection() +
           x.GPSDestLatitude() + x.GPSDestLongitude() + x.GPSDestBearing() + x.GPSDestDistance() +
           x.GPSDifferential() + x.GPSHPositioningError();
    sum += x.GPSStatus().unicode() + x.GPSMeasuremode().unicode() + x.GPSSpeedRef().unicode() +
           x.GPSTrackRef().unicode() + x.GPSImgDirectionRef().unicode() +
           x.GPSDestBearingRef().unicode() + x.GPSDestDistanceRef().unicode();
    sum += x.GPSSatellites().size() + x.GPSMapDatum().size() + x.GPSProcessingMethod().size() +
           x.GPSAreaInformation().size() + x.GPSDateStamp().size() + x.GPSLatitudeRef().size() +
           x.GPSLongitudeRef().size() + x.GPSDestLatitudeRef().size() +
           x.GPSDestLongitudeRef().size();
    sum += x.ThumbnailData().size();
    if (decodeThumbnail && x.Thumbnail())
        sum += x.Thumbnail()->width();
    EXPECT_LE(x.ExifSize(), 65537);
    EXPECT_EQ(x.ExifSize(), x.ExifData().size());
    return sum;
}

// A few real files: big-endian with GPS, little-endian with maker notes and a thumbnail, one with
// loops in its directories, plus the hand-made block.
QList<QByteArray> Samples()
{
    QList<QByteArray> samples;
    for (const char *name :
         {"gps/npm-exif__test2.jpg", "camera/mei__Olympus_C2040Z.jpg",
          "broken/mei__Kodak_ProBack.jpg", "broken/deb-goexif__huge_tag_exif.jpg"}) {
        QFile f(testenv::TestDataFile(QStringLiteral("jpeg/") + QLatin1String(name)));
        if (f.open(QIODevice::ReadOnly))
            samples << f.read(70 * 1024); // the reader never needs more than the head
    }
    exiffix::TTiff t(true);
    const int gps = t.AddIfd();
    t.SubIfd(0, 34853, gps);
    t.Ascii(0, 271, "Maker");
    t.Rational(gps, 2, {{48, 1}, {30, 1}, {15, 1}});
    t.Ascii(gps, 27, "ASCII\0\0\0GPS");
    samples << exiffix::Jpeg({exiffix::ExifSegment(t.Build())});
    return samples;
}

// Where the EXIF block of a sample ends (the interesting prefixes end before it).
int BlockEnd(const QByteArray &file)
{
    TZQExif x;
    x.LoadExifDataFromBuffer(file);
    const int at = file.indexOf(x.ExifData());
    return x.HasExif() && at >= 0 ? at + x.ExifSize() : int(file.size());
}

} // namespace

TEST(ZQExifRobust, EveryPrefixOfRealFiles)
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg=false"));
    const QList<QByteArray> samples = Samples();
    ASSERT_GE(samples.size(), 4);
    TZQExif x;
    for (const QByteArray &file : samples) {
        const int end = std::min<int>(int(file.size()), BlockEnd(file) + 16);
        for (int len = 0; len <= end; ++len) {
            x.LoadExifDataFromBuffer(file.constData(), len);
            TouchEverything(x, len == end);
        }
        // The whole block present gives values again: the reused reader recovers.
        x.LoadExifDataFromBuffer(file);
        EXPECT_EQ(x.HasExif(), !x.ExifData().isEmpty());
    }
}

// Truncated copies read through the file path, where the reader fetches what lies beyond its
// first read on demand.
TEST(ZQExifRobust, TruncatedFiles)
{
    const QByteArray file = Samples().value(0);
    ASSERT_FALSE(file.isEmpty());
    const QString name = testenv::TempFolder() + QStringLiteral("cut.jpg");
    TZQExif x;
    const int end = BlockEnd(file);
    for (int len = 0; len <= end; len += std::max(1, end / 200)) {
        QFile out(name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(file.left(len));
        out.close();
        x.LoadExifData(name);
        TouchEverything(x, false);
    }
}

// Seeded damage inside the EXIF block: random bytes, and words set to values that make offsets
// and counts point anywhere.
TEST(ZQExifRobust, SeededRandomDamage)
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg=false"));
    const QList<QByteArray> samples = Samples();
    TZQExif x;
    const uint32_t extremes[] = {0,       1,          8,          0x7FFF,    0xFFFF,
                                 0x10000, 0x7FFFFFFF, 0xFFFFFFFF, 0xFFFFFFF0};
    for (int s = 0; s < samples.size(); ++s) {
        std::mt19937 rng(20261214u + uint32_t(s));
        const QByteArray &original = samples[s];
        const int end = std::max(8, BlockEnd(original));
        for (int round = 0; round < 3000; ++round) {
            QByteArray file = original;
            const int damage = 1 + int(rng() % 8);
            for (int d = 0; d < damage; ++d) {
                const int at = 2 + int(rng() % uint32_t(end - 2));
                if (rng() % 2 == 0) {
                    file[at] = char(rng());
                } else {
                    const uint32_t v = extremes[rng() % std::size(extremes)];
                    for (int k = 0; k < 4 && at + k < file.size(); ++k)
                        file[at + k] = char(v >> (8 * k));
                }
            }
            x.LoadExifDataFromBuffer(file);
            TouchEverything(x, round % 64 == 0);
        }
    }
}
