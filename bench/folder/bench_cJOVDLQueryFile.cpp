// Folder mode, timed the way the user meets it: the folder query with its threads running lists a
// folder of camera JPEGs (items first, then the EXIF pass), then fills every thumbnail: first the
// embedded EXIF thumbnails, then the real 200-pixel ones from a scaled decode. A second visit takes
// the thumbnails from the container. For comparison, per file: exiv2 for the same tags and
// djpeg -scale 1/8 (one process per file, as a shell script would run them); and vipsthumbnail
// with one thread over all files in one call, against the time until every cell had a picture.
//
//   bench_cJOVDLQueryFile [folder] [exiv2/djpeg files (default: all)]
//   BENCH_ROUNDS=n: rounds of a fresh query's first pictures and vipsthumbnail taking turns
//
// Every file is read once before timing, so all of them see a warm page cache.

#include "cJOVDLDataListItem.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryFile.h"
#include "claThread.h"
#include "claZQExif.h"
#include "uJPEGCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QStringList kExiv2Keys = {
    "Exif.Image.Make",         "Exif.Image.Model",           "Exif.Photo.DateTimeOriginal",
    "Exif.Photo.ExposureTime", "Exif.Photo.FNumber",         "Exif.Photo.ISOSpeedRatings",
    "Exif.Photo.FocalLength",  "Exif.Photo.SubjectDistance", "Exif.Photo.ExposureProgram",
    "Exif.Image.Orientation"};

bool Pump(const std::function<bool()> &done, int timeoutMs = 600000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        CheckSynchronize(5);
    }
    return true;
}

void Line(const char *what, int files, qint64 ns)
{
    const double ms = double(ns) / 1e6;
    std::printf("%-44s %5d files %10.1f ms %10.3f ms/file %10.1f files/s\n", what, files, ms,
                files ? ms / files : 0.0, ms > 0 ? files * 1000.0 / ms : 0.0);
}

struct Visit
{
    qint64 listNs = 0, exifNs = 0, firstPictureNs = 0, thumbNs = 0;
    int exifPictures = 0;
};

Visit VisitFolder(TJOVDLQueryFile &query, const QString &folder, int expected)
{
    Visit v;
    int changes = 0, updates = 0;
    query.DataList()->OnChange = [&](TObject *) { ++changes; };
    query.DataList()->OnUpdateData = [&](TObject *, int) { ++updates; };
    TJOVDLQueryParamsImageListFile params;
    params.SetPath(folder);
    QElapsedTimer t;
    t.start();
    query.DoImageListQuery(&params);
    Pump([&] { return changes == 1; });
    v.listNs = t.nsecsElapsed();
    Pump([&] { return updates >= expected; });
    v.exifNs = t.nsecsElapsed() - v.listNs;

    const int n = query.DataList()->Count();
    auto count = [&](bool final) {
        int c = 0;
        for (int i = 0; i < query.DataCache()->Count(); ++i) {
            const TJOVDLImageCacheItem *e = query.DataCache()->Get(i);
            c += final ? e->State() == dlICThumb : e->State() != dlICNone;
        }
        return c;
    };
    QElapsedTimer t2;
    t2.start();
    query.DoDataCacheUpdate(0, n - 1);
    Pump([&] { return count(false) == n; });
    v.firstPictureNs = t2.nsecsElapsed();
    for (int i = 0; i < query.DataCache()->Count(); ++i)
        v.exifPictures += query.DataCache()->Get(i)->State() == dlICExif;
    Pump([&] { return count(true) == n; });
    v.thumbNs = t2.nsecsElapsed();
    query.DataList()->OnChange = nullptr;
    query.DataList()->OnUpdateData = nullptr;
    return v;
}

qint64 RunPerFile(const QString &program, const QStringList &files,
                  const std::function<QStringList(const QString &)> &args)
{
    QElapsedTimer t;
    t.start();
    for (const QString &f : files) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(program, args(f));
        p.waitForFinished(-1);
    }
    return t.nsecsElapsed();
}

qint64 RunVips(const QString &vips, const QStringList &files)
{
    const QString out = QDir::tempPath() + QStringLiteral("/bench-folder-vips/");
    QDir().mkpath(out);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(vips, QStringList{QStringLiteral("-s"), QStringLiteral("x200"), QStringLiteral("-o"),
                              out + QStringLiteral("%s.jpg")} +
                      files);
    p.waitForFinished(-1);
    const qint64 ns = t.nsecsElapsed();
    QDir(out).removeRecursively();
    return ns;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SetMainThread();
    const QString folder =
        QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/work/bulk-jpeg"))
            .absolutePath() +
        QLatin1Char('/');
    QStringList files;
    for (const QString &f : QDir(folder).entryList(QDir::Files, QDir::Name))
        if (TJOVDLImageListLoadThreadFile::MatchesPattern(f))
            files << folder + f;
    if (files.isEmpty()) {
        std::fprintf(stderr, "no JPEG files in %s\n", qPrintable(folder));
        return 1;
    }
    qint64 bytes = 0;
    for (const QString &f : files) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll().size();
    }
    const int n = int(files.size());
    std::printf("folder %s: %d files, %.1f MB (page cache warmed)\n\n", qPrintable(folder), n,
                double(bytes) / 1e6);

    TJOVDLOptionen options;
    TJOVDLQueryFile query(&options);
    const Visit cold = VisitFolder(query, folder, n);
    // Another folder drops the cache entries; coming back takes the thumbnails from the container.
    const QString empty = QDir::tempPath() + QStringLiteral("/bench-folder-empty/");
    QDir().mkpath(empty);
    VisitFolder(query, empty, 0);
    query.DoDataCacheUpdate(0, 0);
    const Visit warm = VisitFolder(query, folder, n);

    Line("cold: list (items handed over)", n, cold.listNs);
    Line("cold: EXIF pass", n, cold.exifNs);
    Line("cold: list + EXIF", n, cold.listNs + cold.exifNs);
    std::printf("cold: %d of %d cells still showed the EXIF thumbnail when all had a picture\n",
                cold.exifPictures, n);
    Line("cold: every cell has a picture (EXIF first)", n, cold.firstPictureNs);
    Line("cold: every 200-px thumbnail made", n, cold.thumbNs);
    Line("warm: list + EXIF", n, warm.listNs + warm.exifNs);
    Line("warm: every thumbnail from the container", n, warm.thumbNs);

    // The two thumbnail paths alone, in process, per file: the embedded EXIF thumbnail (read the
    // head, decode the small JPEG into a bitmap) and one decode of the file at 1/8.
    {
        TZQExif exif;
        TBitmap32 bitmap;
        int withThumb = 0;
        QElapsedTimer t;
        t.start();
        for (const QString &f : files) {
            exif.LoadExifData(f);
            const QByteArray thumb = exif.ThumbnailData();
            if (thumb.isEmpty())
                continue;
            DecodeJPEG(thumb, jsFullSize, bitmap);
            ++withThumb;
        }
        Line("in process: EXIF head + embedded thumbnail", withThumb, t.nsecsElapsed());
        qint64 decodeNs = 0;
        for (const QString &f : files) {
            QFile file(f);
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            QElapsedTimer d;
            d.start();
            DecodeJPEG(bytes, jsEighth, bitmap);
            decodeNs += d.nsecsElapsed();
        }
        Line("in process: DecodeJPEG at 1/8 (file in memory)", n, decodeNs);
    }

    const int compare = argc > 2 ? std::min(n, std::atoi(argv[2])) : n;
    const QStringList some = files.mid(0, compare);
    const QString exiv2 = QStandardPaths::findExecutable(QStringLiteral("exiv2"));
    const QString djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
    std::printf("\n");
    if (!exiv2.isEmpty())
        Line("exiv2 -q -Pkv (same tags, one call per file)", compare,
             RunPerFile(exiv2, some, [](const QString &f) {
                 QStringList a{QStringLiteral("-q"), QStringLiteral("-Pkv")};
                 for (const QString &k : kExiv2Keys)
                     a << QStringLiteral("-K") << k;
                 return a << f;
             }));
    if (!djpeg.isEmpty())
        Line("djpeg -scale 1/8 (one call per file)", compare,
             RunPerFile(djpeg, some, [](const QString &f) {
                 return QStringList{QStringLiteral("-scale"), QStringLiteral("1/8"), f};
             }));
    // vipsthumbnail with one thread, one call for all files, 200 pixels high, set against the
    // time until every cell had a picture (cold): first the visit above, then further rounds of
    // a fresh query (an empty container) and vipsthumbnail taking turns, so that both see the
    // same load on the machine.
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (vips.isEmpty()) {
        std::printf("vipsthumbnail not installed: no comparison for the first pictures\n");
        return 0;
    }
    const int rounds = std::max(1, qEnvironmentVariableIntValue("BENCH_ROUNDS"));
    std::vector<double> ratios;
    qint64 firstNs = cold.firstPictureNs;
    for (int round = 0; round < rounds; ++round) {
        if (round > 0) {
            TJOVDLQueryFile fresh(&options);
            firstNs = VisitFolder(fresh, folder, n).firstPictureNs;
        }
        const qint64 vipsNs = RunVips(vips, files);
        const double ratio = double(vipsNs) / double(std::max<qint64>(1, firstNs));
        ratios.push_back(ratio);
        std::printf("round %d: every cell has a picture %.1f ms, vipsthumbnail -s x200 (one "
                    "thread, one call) %.1f ms: %.1fx\n",
                    round + 1, double(firstNs) / 1e6, double(vipsNs) / 1e6, ratio);
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    std::printf("every cell has a picture (cold) vs vipsthumbnail: median %.1fx faster over %d "
                "round(s), worst %.1fx (aim >= 20x) %s\n",
                median, rounds, ratios.front(), median >= 20 ? "met" : "NOT met");
    return 0;
}
