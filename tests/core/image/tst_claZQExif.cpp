// The EXIF reader against the camera files of the test data (values read by exiftool), and against
// hand-made blocks for the cases the camera files do not show.

#include "ExifFixtures.h"
#include "claException.h"
#include "claZQExif.h"
#include "localzone.h"
#include "testenv.h"
#include "uFormat.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTextStream>

#include <cmath>
#include <unistd.h>

using namespace exiffix;

namespace {

// Where this reader and exiftool disagree for good reason ("*": every column of the file). Every
// other difference fails the test, and an exception that no longer differs fails it too, so the
// table stays true.
struct TKnownDifference
{
    // Path below the jpeg folder, spelled exactly as in the first column of reference.tsv, because
    // it is compared as text.
    const char *file;
    // Column name as Compare() uses it for its keys.
    const char *column;
    // For the reader of the table; the tests use file and column alone.
    const char *reason;
};

// An entry works in both directions: it allows a difference and at the same time demands it. A
// misspelled file or column therefore fails twice, once as an unexpected difference and once as a
// stale entry.
const std::vector<TKnownDifference> kKnownDifferences = {
    // EXIF-only prefixes whose APP1 length runs past the end of the file: exiftool gives up on
    // the JPEG, the reader takes what the block holds (the dates match the file names).
    {"broken/deb-goexif__2006-12-17-07-09-14-sep-2006-12-17-07-09-14a.jpg", "*",
     "APP1 cut short, values intact"},
    {"broken/deb-goexif__2099-08-12-19-59-29-sep-2099-08-12-19-59-29a.jpg", "*",
     "APP1 cut short, values intact"},
    {"broken/deb-goexif__2216-11-15-11-46-51-sep-2216-11-15-11-46-51a.jpg", "*",
     "APP1 cut short, values intact"},
    {"broken/deb-goexif__FailedHash-NoDate-sep-remembory.jpg", "*",
     "APP1 cut short, values intact"},
    {"broken/deb-goexif__huge_tag_exif.jpg", "*",
     "APP1 cut short; the entry with count 4278124286 is skipped, the other values are read"},
    {"color/deb-libjxl__1x1_exif_xmp.jpg", "GPSAltitude",
     "altitude 0/100 without a reference: 0 m above sea level; exiftool's composite needs the "
     "reference"},
    {"progressive/mei__Issue_600_(2).jpg", "GPSAltitude",
     "altitude 0/100 without a reference: 0 m above sea level; exiftool's composite needs the "
     "reference"},
    {"large/mei__Leica_T_(Typ_701).jpg", "GPSAltitude",
     "altitude 0/0 reads as 0 (zero denominator), exiftool: undef"},
    {"gps/mei__Nikon_D5000.jpg", "GPSLatitude",
     "seconds 0/0 read as 0, exiftool drops the whole position"},
    {"gps/mei__Nikon_D5000.jpg", "GPSLongitude",
     "seconds 0/0 read as 0, exiftool drops the whole position"},
    {"gps/deb-goexif__geodegrees_as_string.jpg", "GPSLatitude",
     "coordinates written as text, not rationals: skipped"},
    {"gps/deb-goexif__geodegrees_as_string.jpg", "GPSLongitude",
     "coordinates written as text, not rationals: skipped"},
    {"gps/deb-goexif__geodegrees_as_string.jpg", "Model",
     "the model is only in the Exif IFD (IFD0 has none); the reference asks IFD0 only"},
};

// The closing slash is needed, since callers append the file name directly.
QString JpegFolder()
{
    return testenv::TestDataFolder() + QStringLiteral("jpeg/");
}

// One line of the reference table, its cells keyed by column name. Asking for a column that does
// not exist gives an empty string, the same as an empty cell.
struct TRow
{
    QString file;
    QHash<QString, QString> cells;
};

// Gives an empty list if the table cannot be opened. Both users check for more than 70 rows, so a
// missing table fails instead of passing with nothing compared. The first column must be the file
// name; the others are found by their header and may stand in any order.
std::vector<TRow> ReadReference()
{
    std::vector<TRow> rows;
    QFile f(testenv::TestDataFolder() + QStringLiteral("reference.tsv"));
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    const QStringList header = QString::fromUtf8(f.readLine()).trimmed().split(QLatin1Char('\t'));
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine());
        // Removes just the line end. Trimming the line would also take tabs and spaces at its end
        // that belong to the last cells. A last line without a line end loses nothing.
        line.chop(line.endsWith(QLatin1Char('\n')) ? 1 : 0);
        const QStringList cells = line.split(QLatin1Char('\t'));
        TRow row;
        row.file = cells.value(0);
        // A row with fewer cells than the header gets empty strings for the rest, which count as
        // "no reference value".
        for (int i = 1; i < header.size(); ++i)
            row.cells.insert(header[i], cells.value(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Text that is not a number, the empty string included, equals nothing. The tolerance is relative
// above 1 and absolute below: a reference of 4000 allows 0.004, one of 0.004 allows 0.000001.
bool SameNumber(double ours, const QString &ref)
{
    bool ok = false;
    const double r = ref.toDouble(&ok);
    if (!ok)
        return false;
    return std::fabs(ours - r) <= 1e-6 * std::max(1.0, std::fabs(r));
}

// Twelve significant digits show a difference that the tolerance rejects, without the rounding
// noise of a full double.
QString Num(double v)
{
    return QString::number(v, 'g', 12);
}

// Compares one file's values; returns "column: ours <> reference" lines.
QMap<QString, QString> Compare(TZQExif &x, const TRow &row)
{
    // Keyed by column, so a caller can look up single columns in the table of known differences;
    // an empty map means full agreement.
    QMap<QString, QString> diff;
    auto text = [&](const char *col, const QString &ours, const QString &ref) {
        if (ours != ref)
            diff.insert(QLatin1String(col), ours + QStringLiteral(" <> ") + ref);
    };
    // Many getters answer "not there" with an ordinary number, so the caller says through
    // oursPresent whether the value counts. Absent on both sides agrees, a value without a
    // reference differs, and a reference is compared by number even if oursPresent is false: 0
    // against "0" still agrees.
    auto number = [&](const char *col, double ours, bool oursPresent) {
        const QString ref = row.cells.value(QLatin1String(col));
        if (ref.isEmpty() && !oursPresent)
            return;
        if (ref.isEmpty() || !SameNumber(ours, ref))
            diff.insert(QLatin1String(col), (oursPresent ? Num(ours) : QStringLiteral("(none)")) +
                                                QStringLiteral(" <> ") + ref);
    };
    const auto &c = row.cells;
    // The reader returns maker and model trimmed and in upper case, so the reference is brought
    // into the same form first.
    text("Make", x.Manufacturer(), c.value(QStringLiteral("Make")).trimmed().toUpper());
    text("Model", x.Modell(), c.value(QStringLiteral("Model")).trimmed().toUpper());
    const QString refDate = c.value(QStringLiteral("DateTimeOriginal"));
    // 19 characters are the length of the date pattern; fractions of a second or a zone behind
    // them are cut off. A reference date that does not parse becomes empty below and so agrees
    // with a reader that found no valid date.
    const QDateTime refDt =
        QDateTime::fromString(refDate.left(19), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    text("DateTimeOriginal",
         x.ShootingDate().isValid()
             ? x.ShootingDate().toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"))
             : QString(),
         refDt.isValid() ? refDt.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")) : QString());
    number("ExposureTime", x.ExposureTime(), x.ExposureTime() != 0);
    number("FNumber", x.FNumber(), x.FNumber() != 0);
    number("ISO", x.IsoSpeed(), x.IsoSpeed() != 0);
    number("FocalLength", x.FocalLength(), x.FocalLength() != 0);
    // Flash 0 is a real value, so 0 alone cannot tell "tag missing" from "did not fire". If the
    // reference has a value, ours counts as present and the two numbers are compared.
    number("Flash", x.Flash(), x.Flash() != 0 || !c.value(QStringLiteral("Flash")).isEmpty());
    number("Orientation", x.Orientation(), x.Orientation() != oUnknown);
    number("ExifImageWidth", x.ExifImageWidth(), x.ExifImageWidth() != 0);
    number("ExifImageHeight", x.ExifImageHeight(), x.ExifImageHeight() != 0);
    // 0 is a real coordinate and a real altitude, so the position values use ZQExifNoValue as
    // their mark for "missing".
    number("GPSLatitude", x.GPSLatitude(), x.GPSLatitude() != ZQExifNoValue);
    number("GPSLongitude", x.GPSLongitude(), x.GPSLongitude() != ZQExifNoValue);
    number("GPSAltitude", x.GPSAltitude(), x.GPSAltitude() != ZQExifNoValue);
    text("GPSLatitudeRef", x.GPSLatitudeRef(), c.value(QStringLiteral("GPSLatitudeRef")).toUpper());
    text("GPSLongitudeRef", x.GPSLongitudeRef(),
         c.value(QStringLiteral("GPSLongitudeRef")).toUpper());
    // The same problem as with the flash: 0 is a real reference and also what is returned without
    // the tag.
    number("GPSAltitudeRef", x.GPSAltitudeRef(),
           x.GPSAltitudeRef() != 0 || !c.value(QStringLiteral("GPSAltitudeRef")).isEmpty());
    // The two marks are the letters "II" and "MM" as 16-bit numbers. Anything else becomes an
    // empty text, which agrees with an empty reference cell.
    const QString order = x.ByteOrder() == 0x4949   ? QStringLiteral("II")
                          : x.ByteOrder() == 0x4D4D ? QStringLiteral("MM")
                                                    : QString();
    text("ExifByteOrder", order, c.value(QStringLiteral("ExifByteOrder")));
    number("ThumbnailLength", x.JpgByteCount(), x.JpgByteCount() != 0);
    return diff;
}

} // namespace

// Every file of the test data, read like the folder list reads it, gives exiftool's values except
// where the known-differences table says why not.
TEST(ZQExifReference, AllCameraFilesMatchTheReference)
{
    testenv::TestDataFile(QStringLiteral("reference.tsv"));
    const std::vector<TRow> rows = ReadReference();
    ASSERT_GT(rows.size(), 70u) << "reference.tsv holds fewer rows than expected";
    // Entries are joined as "file|column", the same form the loop below builds for each difference
    // it finds.
    QSet<QString> allowed;
    for (const auto &k : kKnownDifferences)
        allowed.insert(QString::fromUtf8(k.file) + QLatin1Char('|') + QLatin1String(k.column));
    QSet<QString> seen;
    QStringList unexpected;
    TZQExif x; // one reader for all files: each load must start clean
    for (const TRow &row : rows) {
        x.LoadExifData(JpegFolder() + row.file);
        const auto diff = Compare(x, row);
        for (auto it = diff.cbegin(); it != diff.cend(); ++it) {
            const QString key = row.file + QLatin1Char('|') + it.key();
            const QString wholeFile = row.file + QStringLiteral("|*");
            // A file excused as a whole is noted under its "|*" key, so one difference in any
            // column is enough to keep that entry from being stale.
            seen.insert(allowed.contains(wholeFile) ? wholeFile : key);
            if (!allowed.contains(key) && !allowed.contains(wholeFile))
                unexpected << key + QStringLiteral(": ") + it.value();
        }
        // Camera thumbnails decode; the broken files may hold anything.
        if (x.HasThumbnail() && !row.file.startsWith(QLatin1String("broken/"))) {
            EXPECT_NE(x.Thumbnail(), nullptr) << qPrintable(row.file);
        }
    }
    // Differences are collected over all files and reported together, so one run shows the whole
    // extent of a change in the reader.
    EXPECT_TRUE(unexpected.isEmpty()) << qPrintable(unexpected.join(QLatin1Char('\n')));
    QStringList stale;
    // An entry that was never met describes a difference that is gone; it has to be removed from
    // the table.
    for (const QString &key : allowed)
        if (!seen.contains(key))
            stale << key;
    EXPECT_TRUE(stale.isEmpty()) << "known differences that no longer differ:\n"
                                 << qPrintable(stale.join(QLatin1Char('\n')));
}

// The whole file in memory gives the same values as the file itself.
TEST(ZQExifReference, MemoryAndFileAgree)
{
    testenv::TestDataFile(QStringLiteral("reference.tsv"));
    // Two separate readers, so a value left from one way of loading cannot hide a fault in the
    // other.
    TZQExif fromFile;
    TZQExif fromMemory;
    int compared = 0;
    for (const TRow &row : ReadReference()) {
        QFile f(JpegFolder() + row.file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(row.file);
        fromMemory.LoadExifDataFromBuffer(f.readAll());
        fromFile.LoadExifData(f.fileName());
        ASSERT_EQ(fromFile.HasExif(), fromMemory.HasExif()) << qPrintable(row.file);
        EXPECT_EQ(fromFile.ExifData(), fromMemory.ExifData()) << qPrintable(row.file);
        // The two difference maps are compared with each other, not with an empty map: a known
        // difference to the reference must show up in both ways of loading.
        EXPECT_EQ(Compare(fromFile, row), Compare(fromMemory, row)) << qPrintable(row.file);
        ++compared;
    }
    // Without rows the loop would do nothing and the test would pass, so the number of compared
    // files is checked as well.
    EXPECT_GT(compared, 70);
}

// --- Hand-made blocks ---------------------------------------------------------------------------

namespace {

// Makes a real, decodable JPEG in memory to serve as a thumbnail. With its few plain pixels it
// stays small enough for the whole EXIF block to fit into one JPEG segment.
QByteArray SmallJpeg(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // A new QImage has undefined pixels; filling it makes the encoded bytes the same on each run.
    img.fill(qRgb(200, 40, 90));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", 80);
    return bytes;
}

// IFD0 (maker, model, orientation) -> Exif IFD (exposure values, date) and GPS IFD; IFD1 with a
// thumbnail placed last in the block.
TTiff CameraTiff(bool motorola)
{
    TTiff t(motorola);
    // AddIfd() returns the number by which later calls address the directory. Number 0, IFD0, is
    // there from the start.
    const int exif = t.AddIfd();
    const int gps = t.AddIfd();
    const int ifd1 = t.AddIfd();
    // Spaces around the name, mixed case and the tab after the model check that the getters trim
    // and convert to upper case: "CANON" and "EOS 5D" are expected.
    t.Ascii(0, 271, "  Canon ");
    t.Ascii(0, 272, "EOS 5D\t");
    t.Short(0, 274, {6});
    t.SubIfd(0, 34665, exif);
    t.SubIfd(0, 34853, gps);
    // IFD1 hangs on the chain behind IFD0, while the Exif and GPS directories are reached through
    // pointer tags.
    t.Ifd(0).next = ifd1;
    t.Rational(exif, 33434, {{1, 250}});
    t.Rational(exif, 33437, {{28, 10}});
    t.Short(exif, 34850, {3});
    t.Short(exif, 34855, {100});
    t.Ascii(exif, 36867, "2016:01:28 14:05:09");
    t.Rational(exif, 37382, {{35, 10}});
    t.Short(exif, 37385, {16});
    t.Rational(exif, 37386, {{50, 1}});
    // Width is stored as SHORT and height as LONG. Both types are allowed for these tags, so the
    // reader has to accept either.
    t.Short(exif, 40962, {4000});
    t.Long(exif, 40963, 3000);
    // The length is given explicitly because the array contains zero bytes, at which a plain
    // string would end. The four bytes read as 0x02030000 in both byte orders.
    t.Bytes(gps, 0, QByteArray("\x02\x03\x00\x00", 4));
    // Written in lower case: the getter gives "S" and makes the latitude negative, 48 + 30/60 =
    // 48.5 becoming -48.5.
    t.Ascii(gps, 1, "s");
    t.Rational(gps, 2, {{48, 1}, {30, 1}, {0, 1}});
    t.Ascii(gps, 3, "E");
    // 11 + 15/60 + 36/3600 = 11.26 degrees; "E" keeps it positive.
    t.Rational(gps, 4, {{11, 1}, {15, 1}, {36, 1}});
    // Reference 1 means below sea level, so 125/10 is expected as -12.5.
    t.Bytes(gps, 5, QByteArray("\x01", 1));
    t.Rational(gps, 6, {{125, 10}});
    // The time of day is returned in hours: 14 + 30/60 = 14.5.
    t.Rational(gps, 7, {{14, 1}, {30, 1}, {0, 1}});
    t.Ascii(gps, 9, "A");
    t.Ascii(gps, 10, "3");
    // "Q" is no valid speed unit. The speed of 20 that follows must then come back as
    // ZQExifNoValue, because a number without its unit says nothing.
    t.Ascii(gps, 12, "Q");
    t.Rational(gps, 13, {{20, 1}});
    t.Ascii(gps, 14, "T");
    t.Rational(gps, 15, {{90, 1}});
    t.Ascii(gps, 29, "2016:01:28");
    t.Short(gps, 30, {1});
    t.Thumbnail(ifd1, SmallJpeg(16, 12));
    return t;
}

QByteArray CameraJpeg(bool motorola)
{
    return Jpeg({ExifSegment(CameraTiff(motorola).Build())});
}

} // namespace

// Runs the same checks on one block built in both byte orders; the parameter is true for Motorola
// order.
class ZQExifByteOrder : public ::testing::TestWithParam<bool>
{
};

// Both byte orders give the same values; the getters derive signs and reference checks.
TEST_P(ZQExifByteOrder, ReadsEveryValue)
{
    TZQExif x;
    x.LoadExifDataFromBuffer(CameraJpeg(GetParam()));
    ASSERT_TRUE(x.HasExif());
    EXPECT_EQ(x.ByteOrder(), GetParam() ? 0x4D4D : 0x4949);
    EXPECT_EQ(x.Manufacturer(), QStringLiteral("CANON"));
    EXPECT_EQ(x.Modell(), QStringLiteral("EOS 5D"));
    EXPECT_EQ(x.Orientation(), oRightTop);
    EXPECT_EQ(x.IsoSpeed(), 100);
    EXPECT_DOUBLE_EQ(x.ExposureTime(), 0.004);
    EXPECT_DOUBLE_EQ(x.FNumber(), 2.8);
    EXPECT_DOUBLE_EQ(x.FocalLength(), 50.0);
    EXPECT_DOUBLE_EQ(x.SubjectDistance(), 3.5);
    EXPECT_EQ(x.ExposureProgramm(), eAperture);
    EXPECT_EQ(x.Flash(), 16);
    EXPECT_EQ(x.ExifImageWidth(), 4000);
    EXPECT_EQ(x.ExifImageHeight(), 3000);
    // The expected value is given in UTC because QDateTime compares points in time. A date built
    // in local time would match just where the local zone equals UTC.
    EXPECT_EQ(x.ShootingDate(), QDateTime(QDate(2016, 1, 28), QTime(14, 5, 9), Qt::UTC));
    EXPECT_EQ(x.GPSVersionID(), 0x02030000);
    EXPECT_EQ(x.GPSLatitudeRef(), QStringLiteral("S"));
    EXPECT_DOUBLE_EQ(x.GPSLatitude(), -48.5);
    EXPECT_DOUBLE_EQ(x.GPSLongitude(), 11.26);
    EXPECT_DOUBLE_EQ(x.GPSAltitude(), -12.5);
    EXPECT_DOUBLE_EQ(x.GPSTimeStamp(), 14.5);
    EXPECT_EQ(x.GPSStatus(), QChar('A'));
    EXPECT_EQ(x.GPSMeasuremode(), QChar('3'));
    // The unknown reference is reported as no character, and the speed stored beside it is
    // withheld.
    EXPECT_EQ(x.GPSSpeedRef(), QChar(0));
    EXPECT_EQ(x.GPSSpeed(), ZQExifNoValue);
    EXPECT_EQ(x.GPSTrackRef(), QChar('T'));
    EXPECT_DOUBLE_EQ(x.GPSTrack(), 90.0);
    EXPECT_EQ(x.GPSImgDirection(), ZQExifNoValue);
    EXPECT_EQ(x.GPSDateStamp(), QStringLiteral("2016:01:28"));
    EXPECT_EQ(x.GPSDifferential(), 1);
    // The thumbnail is the block's last bytes: it must be decoded whole.
    ASSERT_TRUE(x.HasThumbnail());
    // The sum shows that the thumbnail ends exactly at the end of the block, so a bounds check
    // that is strict by one byte would lose it. The 64-bit conversion keeps the addition from
    // wrapping.
    EXPECT_EQ(uint64_t(x.JpgOffset()) + 10 + x.JpgByteCount(), uint64_t(x.ExifSize()));
    ASSERT_NE(x.Thumbnail(), nullptr);
    EXPECT_EQ(x.Thumbnail()->size(), QSize(16, 12));
}

INSTANTIATE_TEST_SUITE_P(IntelAndMotorola, ZQExifByteOrder, ::testing::Values(false, true));

// Values of single tags, each in a fresh block: derivations and their "no value" answers.
TEST(ZQExifValues, DerivedValues)
{
    struct TCase
    {
        const char *what;
        // Writes the tags of the case into IFD0 or into the GPS directory whose number it
        // receives; check then asks the loaded reader for the result.
        std::function<void(TTiff &, int gps)> fill;
        std::function<void(TZQExif &)> check;
    };
    const std::vector<TCase> cases = {
        {"latitude with an unknown reference",
         [](TTiff &t, int g) {
             // The coordinate itself is complete. Without a valid hemisphere its sign is open, so
             // no value is given rather than a positive guess.
             t.Ascii(g, 1, "X");
             t.Rational(g, 2, {{48, 1}, {30, 1}, {0, 1}});
         },
         [](TZQExif &x) { EXPECT_EQ(x.GPSLatitude(), ZQExifNoValue); }},
        {"south without a latitude stays unknown", [](TTiff &t, int g) { t.Ascii(g, 1, "S"); },
         [](TZQExif &x) { EXPECT_EQ(x.GPSLatitude(), ZQExifNoValue); }},
        {"west longitude",
         [](TTiff &t, int g) {
             t.Ascii(g, 3, "W");
             // 2 + 21/60 = 2.35 degrees, negative because of "W".
             t.Rational(g, 4, {{2, 1}, {21, 1}, {0, 1}});
         },
         [](TZQExif &x) { EXPECT_DOUBLE_EQ(x.GPSLongitude(), -2.35); }},
        {"altitude reference 2",
         [](TTiff &t, int g) {
             // Only 0 and 1 are defined for this reference. Any other value leaves the sign
             // unknown, unlike a missing reference, which counts as above sea level in the next
             // case.
             t.Bytes(g, 5, QByteArray("\x02", 1));
             t.Rational(g, 6, {{5, 1}});
         },
         [](TZQExif &x) { EXPECT_EQ(x.GPSAltitude(), ZQExifNoValue); }},
        {"altitude without reference is above sea level",
         [](TTiff &t, int g) {
             t.Rational(g, 6, {{5, 1}});
         },
         [](TZQExif &x) { EXPECT_DOUBLE_EQ(x.GPSAltitude(), 5.0); }},
        {"zero denominator gives 0",
         [](TTiff &t, int) {
             // The division is avoided and the result is 0, the same answer as for a missing tag,
             // instead of infinity.
             t.Rational(0, 33437, {{28, 0}});
         },
         [](TZQExif &x) { EXPECT_EQ(x.FNumber(), 0.0); }},
        {"all-zero date gives 0", [](TTiff &t, int) { t.Ascii(0, 36867, "0000:00:00 00:00:00"); },
         [](TZQExif &x) { EXPECT_FALSE(x.ShootingDate().isValid()); }},
        {"blank date gives 0", [](TTiff &t, int) { t.Ascii(0, 36867, "                   "); },
         [](TZQExif &x) { EXPECT_FALSE(x.ShootingDate().isValid()); }},
        {"impossible date gives 0", [](TTiff &t, int) { t.Ascii(0, 36867, "2015:02:29 10:00:00"); },
         [](TZQExif &x) { EXPECT_FALSE(x.ShootingDate().isValid()); }},
        {"date with other separators",
         [](TTiff &t, int) { t.Ascii(0, 36867, "2015-02-28T23:59:59"); },
         [](TZQExif &x) {
             EXPECT_EQ(x.ShootingDate(), QDateTime(QDate(2015, 2, 28), QTime(23, 59, 59), Qt::UTC));
         }},
        {"orientation 9 is unknown", [](TTiff &t, int) { t.Short(0, 274, {9}); },
         [](TZQExif &x) { EXPECT_EQ(x.Orientation(), oUnknown); }},
        {"exposure program 200 is unknown", [](TTiff &t, int) { t.Short(0, 34850, {200}); },
         [](TZQExif &x) { EXPECT_EQ(x.ExposureProgramm(), eUnknown); }},
        {"ISO written as LONG", [](TTiff &t, int) { t.Long(0, 34855, 6400); },
         [](TZQExif &x) { EXPECT_EQ(x.IsoSpeed(), 6400); }},
        {"maker text of four bytes lies in the entry",
         [](TTiff &t, int) { t.Ascii(0, 271, "Ab", true); },
         [](TZQExif &x) { EXPECT_EQ(x.Manufacturer(), QStringLiteral("AB")); }},
        {"maker text without closing zero keeps its last letter",
         [](TTiff &t, int) { t.Ascii(0, 271, "NIKON CORP", false); },
         [](TZQExif &x) { EXPECT_EQ(x.Manufacturer(), QStringLiteral("NIKON CORP")); }},
        {"maker text stops at the first zero",
         [](TTiff &t, int) { t.Ascii(0, 271, QByteArray("SONY\0\x01garbage", 13)); },
         [](TZQExif &x) { EXPECT_EQ(x.Manufacturer(), QStringLiteral("SONY")); }},
        {"speed with reference K",
         [](TTiff &t, int g) {
             // The counterpart to the "Q" of the camera block: with a valid unit the speed is
             // given.
             t.Ascii(g, 12, "K");
             t.Rational(g, 13, {{20, 1}});
         },
         [](TZQExif &x) {
             EXPECT_EQ(x.GPSSpeedRef(), QChar('K'));
             EXPECT_DOUBLE_EQ(x.GPSSpeed(), 20.0);
         }},
        {"status of two letters is none", [](TTiff &t, int g) { t.Ascii(g, 9, "AV"); },
         [](TZQExif &x) { EXPECT_EQ(x.GPSStatus(), QChar(0)); }},
        {"destination latitude reference is not upper-cased",
         [](TTiff &t, int g) {
             // Other than with the position's own latitude, the lower-case letter is returned as
             // written and is not accepted as a hemisphere, so the coordinate stays without a
             // value.
             t.Ascii(g, 19, "s");
             t.Rational(g, 20, {{10, 1}});
         },
         [](TZQExif &x) {
             EXPECT_EQ(x.GPSDestLatitude(), ZQExifNoValue);
             EXPECT_EQ(x.GPSDestLatitudeRef(), QStringLiteral("s"));
         }},
        {"destination bearing with reference M",
         [](TTiff &t, int g) {
             t.Ascii(g, 23, "M");
             t.Rational(g, 24, {{45, 2}});
         },
         [](TZQExif &x) { EXPECT_DOUBLE_EQ(x.GPSDestBearing(), 22.5); }},
        {"processing method without its character code",
         [](TTiff &t, int g) { t.Bytes(g, 27, QByteArray("ASCII\0\0\0GPS", 11), tUndefined); },
         [](TZQExif &x) { EXPECT_EQ(x.GPSProcessingMethod(), QStringLiteral("GPS")); }},
        {"latitude as text is skipped",
         [](TTiff &t, int g) {
             // The reference is valid, so the missing value can come from the wrong type of the
             // coordinate alone. Text is not converted to a number.
             t.Ascii(g, 1, "N");
             t.Ascii(g, 2, "48.5");
         },
         [](TZQExif &x) { EXPECT_EQ(x.GPSLatitude(), ZQExifNoValue); }},
        {"rational outside the block is skipped",
         [](TTiff &t, int) { t.Raw(0, 33434, tRational, 1, 0xFFFFFFF0u); },
         [](TZQExif &x) { EXPECT_EQ(x.ExposureTime(), 0.0); }},
        {"huge count is skipped", [](TTiff &t, int) { t.Raw(0, 271, tAscii, 4278124286u, 8); },
         [](TZQExif &x) { EXPECT_TRUE(x.Manufacturer().isEmpty()); }},
        {"pixel size with two values each: the first counts",
         [](TTiff &t, int) {
             // Two SHORTs fill the four value bytes of the entry. Read as one LONG in this byte
             // order, 100 and 0 would give 6553600 instead of 100.
             t.Short(0, 40962, {100, 0});
             t.Short(0, 40963, {78, 0});
         },
         [](TZQExif &x) {
             EXPECT_EQ(x.ExifImageWidth(), 100);
             EXPECT_EQ(x.ExifImageHeight(), 78);
         }},
        {"exif pointer stored as text is not followed",
         [](TTiff &t, int) { t.Raw(0, 34665, tAscii, 4, 0x00000008); },
         [](TZQExif &x) { EXPECT_TRUE(x.HasExif()); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases use Motorola order; the camera block covers both orders.
        TTiff t(true);
        const int gps = t.AddIfd();
        // The GPS directory is linked before the case fills it, so in cases without GPS tags the
        // reader meets an empty directory.
        t.SubIfd(0, 34853, gps);
        c.fill(t, gps);
        TZQExif x;
        x.LoadExifDataFromBuffer(Jpeg({ExifSegment(t.Build())}));
        // Many cases expect "no value". Without this check they would also pass if the block had
        // not been found at all.
        ASSERT_TRUE(x.HasExif());
        c.check(x);
    }
}

// Every GPS tag that the camera block leaves out lands in its own value, none in a neighbour's.
TEST(ZQExifValues, EachGpsTagFillsItsOwnValue)
{
    // The numbers written below differ from one another, so a value stored in the wrong field
    // shows up as a mismatch in at least one getter.
    TTiff t(false);
    const int g = t.AddIfd();
    t.SubIfd(0, 34853, g);
    t.Ascii(g, 8, "07");
    // 3/2, expected as 1.5. Fractions that are exact in binary are used throughout this block.
    t.Rational(g, 11, {{3, 2}});
    t.Ascii(g, 16, "M");
    t.Rational(g, 17, {{181, 1}});
    t.Ascii(g, 18, "WGS-84");
    t.Ascii(g, 19, "N");
    t.Rational(g, 20, {{10, 1}, {30, 1}, {0, 1}});
    t.Ascii(g, 21, "W");
    // 3 + 15/60 = 3.25 degrees, negative because of "W" in the tag before.
    t.Rational(g, 22, {{3, 1}, {15, 1}, {0, 1}});
    t.Ascii(g, 25, "N");
    t.Rational(g, 26, {{7, 4}});
    // The first eight bytes name the character set and are not part of the text, so "Harz" is
    // expected. The length 12 is explicit because of the zeros inside.
    t.Bytes(g, 28, QByteArray("ASCII\0\0\0Harz", 12), tUndefined);
    t.Rational(g, 31, {{5, 4}});
    TZQExif x;
    x.LoadExifDataFromBuffer(Jpeg({ExifSegment(t.Build())}));
    ASSERT_TRUE(x.HasExif());
    EXPECT_EQ(x.GPSSatellites(), QStringLiteral("07"));
    EXPECT_DOUBLE_EQ(x.GPSDOP(), 1.5);
    EXPECT_EQ(x.GPSImgDirectionRef(), QChar('M'));
    EXPECT_DOUBLE_EQ(x.GPSImgDirection(), 181.0);
    EXPECT_EQ(x.GPSMapDatum(), QStringLiteral("WGS-84"));
    EXPECT_DOUBLE_EQ(x.GPSDestLatitude(), 10.5);
    EXPECT_DOUBLE_EQ(x.GPSDestLongitude(), -3.25);
    EXPECT_EQ(x.GPSDestDistanceRef(), QChar('N'));
    EXPECT_DOUBLE_EQ(x.GPSDestDistance(), 1.75);
    EXPECT_EQ(x.GPSAreaInformation(), QStringLiteral("Harz"));
    EXPECT_DOUBLE_EQ(x.GPSHPositioningError(), 1.25);
    // Tags the block does not give keep their cleared values.
    EXPECT_EQ(x.GPSLatitude(), ZQExifNoValue);
    // The bearing to the destination lies between the tags that were written, so it would be the
    // first to show a shift by one field.
    EXPECT_EQ(x.GPSDestBearing(), ZQExifNoValue);
    EXPECT_TRUE(x.GPSProcessingMethod().isEmpty());
}

// The shooting date is the camera's clock reading. Under a zone with summer time, the readings
// of the hour that spring skips and of the hour that autumn repeats come back as written, also as
// the catalogue's day number.
TEST(ZQExifValues, ShootingDateIsTheWrittenClockReading)
{
    using namespace testzone;
    TLocalZone zone(kSummerTimeZone);
    // In a zone that does not skip an hour the cases below would prove nothing, so the test stops
    // here.
    ASSERT_TRUE(TLocalZone::SkipsSpringHour());
    struct TCase
    {
        const char *text;
        QDate date;
        QTime time;
    };
    // 02:30 on the spring day does not exist as local time, and 02:30 on the autumn day occurs
    // twice. A reader that goes through local time would shift the first or make it invalid; both
    // must come back as written.
    const TCase cases[] = {
        {"2014:03:30 01:59:59", kSpringDay, QTime(1, 59, 59)},
        {"2014:03:30 02:00:00", kSpringDay, QTime(2, 0, 0)},
        {"2014:03:30 02:30:00", kSpringDay, QTime(2, 30, 0)},
        {"2014:03:30 02:59:59", kSpringDay, QTime(2, 59, 59)},
        {"2014:03:30 03:00:00", kSpringDay, QTime(3, 0, 0)},
        {"2014:10:26 02:00:00", kAutumnDay, QTime(2, 0, 0)},
        {"2014:10:26 02:30:00", kAutumnDay, QTime(2, 30, 0)},
        {"2014:10:26 03:00:00", kAutumnDay, QTime(3, 0, 0)},
        {"2014:07:01 12:00:00", QDate(2014, 7, 1), QTime(12, 0, 0)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.text);
        TTiff t(false);
        t.Ascii(0, 36867, c.text);
        TZQExif x;
        x.LoadExifDataFromBuffer(Jpeg({ExifSegment(t.Build())}));
        const QDateTime shot = x.ShootingDate();
        ASSERT_TRUE(shot.isValid());
        // Date and time are compared separately, as the readings on the clock. Comparing two
        // QDateTime values would compare points in time and bring the zone back in.
        EXPECT_EQ(shot.date(), c.date);
        EXPECT_EQ(shot.time(), c.time);
        const TDateTime day = QDateTimeToTDateTime(shot);
        // The day number is the whole day plus the elapsed part of it: 02:30 is 9000000 of
        // 86400000 milliseconds, about 0.104. An hour lost to summer time would show as a
        // difference of about 0.042.
        EXPECT_DOUBLE_EQ(day, EncodeDate(c.date.year(), c.date.month(), c.date.day()) +
                                  c.time.msecsSinceStartOfDay() / 86400000.0);
    }
}

// Where the EXIF block sits among the other segments, and what is not an EXIF block.
TEST(ZQExifSegments, FindsTheBlockUpToTheStartOfScan)
{
    const QByteArray exif = ExifSegment(CameraTiff(false).Build());
    const QByteArray app0 = Segment(0xE0, QByteArray("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
    // The payload is larger than the other segments, so the reader has to follow the length field
    // to find the next marker.
    const QByteArray icc = Segment(0xE2, QByteArray("ICC_PROFILE\0", 12) + QByteArray(3000, 'p'));
    // XMP uses the same APP1 marker as EXIF. The marker alone does not identify the block; the
    // signature at the start of its payload has to be checked too.
    const QByteArray xmp =
        Segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41));
    const QByteArray dqt = Segment(0xDB, QByteArray(65, '\x01'));
    // The segment is marked as EXIF correctly, but the block inside begins with "XX" instead of a
    // byte order.
    const QByteArray notTiff = ExifSegment(QByteArray("XX\0\x2A\0\0\0\x08", 8));
    struct TCase
    {
        const char *what;
        QByteArray file;
        bool hasExif;
    };
    // The stray bytes case puts three bytes that belong to no segment and two 0xFF fill bytes in
    // front of the marker; the reader has to search on for it. Behind the start of scan comes
    // image data, where the search must have ended.
    const std::vector<TCase> cases = {
        {"right after the start of image", Jpeg({exif}), true},
        {"behind a JFIF segment", Jpeg({app0, exif}), true},
        // Two segments in front of it used to hide the block: every marker up to the scan counts.
        {"behind two segments", Jpeg({app0, icc, exif}), true},
        {"behind a quantisation table", Jpeg({app0, dqt, exif}), true},
        {"behind an XMP segment", Jpeg({xmp, exif}), true},
        {"behind fill bytes and stray bytes",
         Jpeg({app0, QByteArray("\x00\x13\x37\xFF\xFF", 5) + exif}), true},
        {"XMP only", Jpeg({xmp}), false},
        {"byte order neither II nor MM", Jpeg({notTiff}), false},
        {"behind the start of scan",
         QByteArray("\xFF\xD8", 2) + Segment(0xDA, QByteArray(8, 0)) + exif, false},
        {"not a JPEG", QByteArray("\x89PNG\r\n\x1a\n", 8) + exif, false},
        {"empty", QByteArray(), false},
    };
    // One reader for the whole table: the cases without EXIF come after those with it, so a maker
    // name left from an earlier load would be noticed.
    TZQExif x;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        x.LoadExifDataFromBuffer(c.file);
        EXPECT_EQ(x.HasExif(), c.hasExif);
        EXPECT_EQ(x.Manufacturer(), c.hasExif ? QStringLiteral("CANON") : QString());
    }
}

// Directory links that point backwards, at themselves or far away end the walk, not the program;
// IFD1's own orientation is the thumbnail's, not the picture's.
TEST(ZQExifDirectories, LoopsAndForeignLinks)
{
    {
        TTiff t(false);
        const int exif = t.AddIfd();
        t.Short(0, 274, {3});
        t.SubIfd(0, 34665, exif);
        t.Short(exif, 34855, {200});
        // Three loops in one block: a pointer back to the parent, a directory linked to itself,
        // and the same for IFD0. A walk that did not remember or limit its visits would not end
        // here.
        t.SubIfd(exif, 40965, 0); // interoperability pointer back at IFD0
        t.Ifd(exif).next = exif;  // and a link onto itself
        t.Ifd(0).next = 0;        // IFD0 linked to itself
        TZQExif x;
        x.LoadExifDataFromBuffer(Jpeg({ExifSegment(t.Build())}));
        // The values read before the walk met a loop are kept; a bad link does not make the block
        // invalid.
        EXPECT_EQ(x.Orientation(), oBottomRight);
        EXPECT_EQ(x.IsoSpeed(), 200);
    }
    {
        TTiff t(true);
        const int ifd1 = t.AddIfd();
        t.Short(0, 274, {8});
        t.Ifd(0).next = ifd1;
        t.Short(ifd1, 274, {1});
        t.Ascii(ifd1, 271, "Thumb maker");
        TZQExif x;
        x.LoadExifDataFromBuffer(Jpeg({ExifSegment(t.Build())}));
        // Orientation 8 from IFD0 must win over the 1 in IFD1, which is read later.
        EXPECT_EQ(x.Orientation(), oLeftBottom);
        // The maker name in IFD1 is not used as a substitute either, although IFD0 has none.
        EXPECT_TRUE(x.Manufacturer().isEmpty());
    }
    {
        TTiff t(true);
        t.Short(0, 274, {6});
        t.Ifd(0).rawNext = 0x00010010; // beyond the block (its low 16 bits would point inside)
        TZQExif x;
        x.LoadExifDataFromBuffer(Jpeg({ExifSegment(t.Build())}));
        // The bad link ends the chain, and what IFD0 held remains valid.
        EXPECT_EQ(x.Orientation(), oRightTop);
    }
}

// A thumbnail one byte longer than the block is no thumbnail; one that does not decode is none.
TEST(ZQExifThumbnail, OutsideOrUndecodable)
{
    {
        TTiff t(false);
        const int ifd1 = t.AddIfd();
        t.Ifd(0).next = ifd1;
        // The last argument makes the stated length one byte longer than the data, so the
        // thumbnail would end one byte behind the block.
        t.Thumbnail(ifd1, SmallJpeg(8, 8), 1);
        TZQExif x;
        x.LoadExifDataFromBuffer(Jpeg({ExifSegment(t.Build())}));
        EXPECT_FALSE(x.HasThumbnail());
        EXPECT_EQ(x.Thumbnail(), nullptr);
        EXPECT_TRUE(x.ThumbnailData().isEmpty());
    }
    {
        TTiff t(false);
        const int ifd1 = t.AddIfd();
        t.Ifd(0).next = ifd1;
        // These bytes lie fully inside the block but are no JPEG.
        t.Thumbnail(ifd1, QByteArray(200, '\x42'));
        TZQExif x;
        x.LoadExifDataFromBuffer(Jpeg({ExifSegment(t.Build())}));
        // HasThumbnail() says just that the stated range fits into the block. Whether it is an
        // image shows in Thumbnail(), so callers need to test its result for null even after a
        // positive answer here.
        EXPECT_TRUE(x.HasThumbnail());
        EXPECT_EQ(x.Thumbnail(), nullptr);
    }
}

// One reader serves many files: nothing of the previous file survives a load.
TEST(ZQExifReuse, EachLoadStartsClean)
{
    TZQExif x;
    x.LoadExifDataFromBuffer(CameraJpeg(true));
    ASSERT_TRUE(x.HasExif());
    // Asking for the image makes sure that a decoded thumbnail exists, which the next load has to
    // drop.
    ASSERT_NE(x.Thumbnail(), nullptr);

    // The second block contains the model and nothing else, so any further value found after the
    // load must come from the first file.
    TTiff other(false);
    other.Ascii(0, 272, "Other");
    x.LoadExifDataFromBuffer(Jpeg({ExifSegment(other.Build())}));
    EXPECT_TRUE(x.HasExif());
    EXPECT_EQ(x.Modell(), QStringLiteral("OTHER"));
    EXPECT_TRUE(x.Manufacturer().isEmpty());
    EXPECT_EQ(x.IsoSpeed(), 0);
    EXPECT_FALSE(x.ShootingDate().isValid());
    EXPECT_EQ(x.GPSLatitude(), ZQExifNoValue);
    EXPECT_EQ(x.GPSAltitude(), ZQExifNoValue);
    // The cleared value differs by getter: the time stamp goes back to 0, while latitude and
    // altitude go back to ZQExifNoValue.
    EXPECT_EQ(x.GPSTimeStamp(), 0.0);
    EXPECT_FALSE(x.HasThumbnail());
    EXPECT_EQ(x.Thumbnail(), nullptr);

    // A missing file is no error for the reader: it does not throw, but still clears what the last
    // load had set.
    x.LoadExifData(testenv::TempFolder() + QStringLiteral("no-such-file.jpg"));
    EXPECT_FALSE(x.HasExif());
    EXPECT_EQ(x.ExifSize(), 0);
    EXPECT_TRUE(x.Modell().isEmpty());
}

// Reading from a file: only the head is needed, a folder or a missing file give no EXIF, and a
// file that cannot be opened is an error for the caller.
TEST(ZQExifFile, HeadOnlyAndErrors)
{
    const QString name = testenv::TempFolder() + QStringLiteral("big.jpg");
    {
        // The scan is inserted before the last two bytes, where a JPEG has its end marker. The
        // filler contains no 0xFF and so cannot be taken for a marker.
        QByteArray f = CameraJpeg(false);
        f.insert(f.size() - 2, QByteArray(4 * 1024 * 1024, '\x33')); // a long scan behind the block
        QFile out(name);
        // The file object lives in an inner block, so its destructor has closed and flushed the
        // file before the reader opens it.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f);
    }
    TZQExif x;
    x.LoadExifData(name);
    EXPECT_TRUE(x.HasExif());
    EXPECT_EQ(x.Manufacturer(), QStringLiteral("CANON"));

    // Two big segments push the block past the reader's first read of the head.
    const QString late = testenv::TempFolder() + QStringLiteral("late.jpg");
    {
        // 65000 bytes are close to the most a segment can hold, as its length field has 16 bits.
        // Two of them put the EXIF block about 130000 bytes into the file.
        const QByteArray icc = Segment(0xE2, QByteArray(65000, 'i'));
        const QByteArray app13 = Segment(0xED, QByteArray(65000, 'p'));
        QFile out(late);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(Jpeg({icc, app13, ExifSegment(CameraTiff(true).Build())}));
    }
    x.LoadExifData(late);
    EXPECT_TRUE(x.HasExif());
    EXPECT_EQ(x.IsoSpeed(), 100);
    // The thumbnail is the last part of the block, so decoding it shows that the reader fetched
    // the block to its end and not just its beginning.
    ASSERT_NE(x.Thumbnail(), nullptr);

    // A folder is treated like a file without EXIF and does not throw.
    x.LoadExifData(testenv::TempFolder());
    EXPECT_FALSE(x.HasExif());

    if (::geteuid() != 0) { // root opens anything
        QFile::setPermissions(name, QFileDevice::Permissions());
        // The file exists but has no permissions left. This differs from a missing file: the
        // caller gets an exception, because EXIF may be there but could not be read.
        EXPECT_THROW(x.LoadExifData(name), EInOutError);
        EXPECT_FALSE(x.HasExif());
    }
}
