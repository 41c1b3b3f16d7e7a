// How many files per second the EXIF reader gets through when the folder list reads the values a
// catalogue stores, beside exiv2 asking for the same tags (when exiv2 is installed).
//
//   bench_claZQExif [folder] [passes]
//
// The folder (default: the test data's jpeg/ folder) is searched for *.jpg and *.jpeg; every file
// is read once before timing so both tools see a warm page cache. Figures are the best of the
// passes.

#include "claZQExif.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// A key added or removed here changes the exiv2 figures but not those of TZQExif, whose work is
// set by ReadCatalogueValues.
const QStringList kExiv2Keys = {"Exif.Image.Make",
                                "Exif.Image.Model",
                                "Exif.Photo.DateTimeOriginal",
                                "Exif.Photo.ExposureTime",
                                "Exif.Photo.FNumber",
                                "Exif.Photo.ISOSpeedRatings",
                                "Exif.Photo.FocalLength",
                                "Exif.Photo.Flash",
                                "Exif.Image.Orientation",
                                "Exif.Photo.PixelXDimension",
                                "Exif.Photo.PixelYDimension",
                                "Exif.GPSInfo.GPSLatitudeRef",
                                "Exif.GPSInfo.GPSLatitude",
                                "Exif.GPSInfo.GPSLongitudeRef",
                                "Exif.GPSInfo.GPSLongitude",
                                "Exif.GPSInfo.GPSAltitudeRef",
                                "Exif.GPSInfo.GPSAltitude"};

// A folder is listed in no guaranteed order. Sorting keeps the passes the same from run to run,
// and also the choice of the first 40 files for the slowest comparison in main.
QStringList JpegFiles(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, {"*.jpg", "*.jpeg", "*.JPG", "*.JPEG"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

qint64 WarmUp(const QStringList &files)
{
    qint64 bytes = 0;
    for (const QString &name : files) {
        QFile f(name);
        // The contents are read in pieces of 1 MiB and dropped; only the reading matters. The
        // total returned comes from the file sizes and serves the headline alone.
        if (f.open(QIODevice::ReadOnly))
            while (!f.read(1 << 20).isEmpty())
                bytes += 0;
        bytes += f.size();
    }
    return bytes;
}

// What the folder list and the import copy into the catalogue's EXIF record.
double ReadCatalogueValues(TZQExif &x)
{
    // The sum has no meaning of its own. It calls each getter once and gives the caller one number
    // to keep, so that none of the calls is without effect.
    double sum = x.ExposureTime() + x.FNumber() + x.FocalLength() + x.IsoSpeed() + x.Flash() +
                 int(x.Orientation()) + x.ExifImageWidth() + x.ExifImageHeight() + x.GPSLatitude() +
                 x.GPSLongitude() + x.GPSAltitude() + x.SubjectDistance() +
                 int(x.ExposureProgramm());
    sum += x.Manufacturer().size() + x.Modell().size() + (x.ShootingDate().isValid() ? 1 : 0);
    return sum;
}

// Returns the shortest pass in seconds, since other load on the machine can only lengthen one. It
// needs at least one pass: with none, the result would be the largest double.
template <class F> double BestSeconds(int passes, F &&run)
{
    double best = std::numeric_limits<double>::max();
    for (int p = 0; p < passes; ++p) {
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, double(t.nsecsElapsed()) / 1e9);
    }
    return best;
}

// Divides by both numbers, so neither may be 0; main stops early when no file is found. 200 files
// in 0.5 s give 400 files/s and 2500.0 us/file.
void Report(const char *what, int files, double seconds)
{
    std::printf("%-46s %8.0f files/s  %8.1f us/file\n", what, files / seconds,
                seconds / files * 1e6);
}

// Runs one exiv2 process over all the given files and waits up to ten minutes for it. The result
// is false when it cannot start, takes too long or crashes; an exit code other than 0 still counts
// as true.
bool RunExiv2(const QString &exiv2, const QStringList &files)
{
    QStringList args = {"-q", "-Pkv"};
    // Each key needs its own -K, so the 17 keys become 34 arguments ahead of the file names.
    for (const QString &k : kExiv2Keys)
        args << "-K" << k;
    args << files;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exiv2, args);
    if (!p.waitForFinished(600000))
        return false;
    p.readAll();
    return p.exitStatus() == QProcess::NormalExit;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg=false")); // broken samples
    const QStringList args = app.arguments();
    const QString folder = args.size() > 1 ? args[1] : QStringLiteral(JOV_TESTDATA_DIR "/jpeg");
    // Text that is not a number converts to 0 and is raised to 1, as BestSeconds needs a pass.
    const int passes = args.size() > 2 ? std::max(1, args[2].toInt()) : 5;
    const QStringList files = JpegFiles(folder);
    if (files.isEmpty()) {
        std::fprintf(stderr, "no JPEG files in %s\n", qPrintable(folder));
        return 1;
    }
    const qint64 bytes = WarmUp(files);
    std::printf("%lld files, %.1f MB in %s, best of %d passes\n",
                static_cast<long long>(files.size()), double(bytes) / 1e6, qPrintable(folder),
                passes);

    // Writes to a volatile must be carried out, so the compiler cannot drop the reads whose
    // results end up here.
    volatile double sink = 0;
    int withExif = 0;
    const double oneReader = BestSeconds(passes, [&] {
        TZQExif x;
        // Reset in each pass, so the count printed later is that of one pass: 30 files with EXIF
        // data stay 30 after 5 passes, not 150.
        withExif = 0;
        for (const QString &name : files) {
            x.LoadExifData(name);
            withExif += x.HasExif() ? 1 : 0;
            sink = sink + ReadCatalogueValues(x);
        }
    });
    Report("TZQExif, one reader for all files", int(files.size()), oneReader);
    // Here making and destroying a reader for each file is timed too; the gap to the figure before
    // is the cost of that.
    const double perFile = BestSeconds(passes, [&] {
        for (const QString &name : files) {
            TZQExif x;
            x.LoadExifData(name);
            sink = sink + ReadCatalogueValues(x);
        }
    });
    Report("TZQExif, a new reader per file", int(files.size()), perFile);
    // One reader again, so the difference from the first figure is what asking for the thumbnail
    // adds.
    const double withThumb = BestSeconds(passes, [&] {
        TZQExif x;
        for (const QString &name : files) {
            x.LoadExifData(name);
            sink = sink + ReadCatalogueValues(x) + (x.Thumbnail() ? 1 : 0);
        }
    });
    Report("TZQExif, values and decoded thumbnail", int(files.size()), withThumb);
    std::printf("(%d of the files have EXIF data)\n", withExif);

    const QString exiv2 = QStandardPaths::findExecutable(QStringLiteral("exiv2"));
    // The comparison is optional, so a missing exiv2 still ends the program with success.
    if (exiv2.isEmpty()) {
        std::printf("exiv2 not installed: no comparison\n");
        return 0;
    }
    const double batch = BestSeconds(passes, [&] {
        // Batches bound the length of the command line: 1,200 files make three processes with 500,
        // 500 and 200 files, and up to 500 files need just one.
        for (qsizetype i = 0; i < files.size(); i += 500)
            RunExiv2(exiv2, files.mid(i, 500));
    });
    Report("exiv2 -q -Pkv, one process for all files", int(files.size()), batch);
    // Starting a process for each file is slow, so at most 40 files and two passes are used; the
    // rate is worked out from this smaller number.
    const QStringList some = files.mid(0, 40);
    const double single = BestSeconds(std::min(passes, 2), [&] {
        for (const QString &name : some)
            RunExiv2(exiv2, {name});
    });
    Report("exiv2 -q -Pkv, one process per file", int(some.size()), single);
    // Both times cover the same files, so their quotient is the speed ratio: 2.0 s against 0.1 s
    // prints 20.0. The exiv2 time includes starting the process and passing its output back.
    std::printf("TZQExif (one reader) is %.1f times as fast as exiv2 in one process\n",
                batch / oneReader);
    return 0;
}
