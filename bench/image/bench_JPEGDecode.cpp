// JPEG decoding speed of the platform's decoder beside libjpeg-turbo's djpeg at the same scale, the
// speed of the system's CRC-32 over decoded pixels (the fingerprint's work) and of scaling a
// decoded picture to a preview and a thumbnail.
//
//   bench_JPEGDecode [folder] [passes]
//
// The folder (default: the test data's jpeg/large folder; for real figures a folder of 12-24 MP
// camera files made by the test data's make-bulk) is searched for *.jpg and *.jpeg. Our decoder
// reads from memory (the bytes are loaded before timing); djpeg is timed per file as a process that
// writes its picture to /dev/null, with the page cache warm. Figures are the best of the passes,
// single-threaded, both by the wall clock and by CPU time (ours: this process; djpeg: its child
// processes), since on a shared machine the wall clock mostly measures the neighbours. Megapixels
// are those of the full-size picture in both rows, so the 1/8 row says how fast a folder of camera
// files turns into thumbnails.

#include "uJPEGCodec.h"
#include "uZQCRC32.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <vector>

#include <sys/resource.h>

namespace {

struct TFile
{
    QString Name;
    QByteArray Data;
    double Megapixels = 0;
};

std::vector<TFile> LoadFiles(const QString &folder)
{
    std::vector<TFile> files;
    QDirIterator it(folder, {"*.jpg", "*.jpeg", "*.JPG", "*.JPEG"}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList names;
    while (it.hasNext())
        names << it.next();
    names.sort();
    for (const QString &name : names) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        TFile file{name, f.readAll(), 0};
        try {
            const TJPEGInfo info =
                ReadJPEGHeader(reinterpret_cast<const std::uint8_t *>(file.Data.constData()),
                               std::size_t(file.Data.size()));
            file.Megapixels = double(info.Width) * info.Height / 1e6;
            files.push_back(std::move(file));
        } catch (const EJPEG &) {
        }
    }
    return files;
}

struct TTimes
{
    double Wall = 0;
    double Cpu = 0;
};

double ProcessCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double ChildrenCpu()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Decoding every file once at the scale; the files that fail are skipped.
TTimes TimeOurs(const std::vector<TFile> &files, TJPEGScale scale, double &megapixels)
{
    megapixels = 0;
    QElapsedTimer timer;
    timer.start();
    const double cpu = ProcessCpu();
    for (const TFile &f : files) {
        TBitmap32 bitmap; // a fresh picture per file, as the loaders and the import make them
        try {
            DecodeJPEG(f.Data, scale, bitmap);
            megapixels += f.Megapixels;
        } catch (const EJPEG &) {
        }
    }
    return TTimes{timer.nsecsElapsed() / 1e9, ProcessCpu() - cpu};
}

TTimes TimeDjpeg(const QString &djpeg, const std::vector<TFile> &files, int denominator)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = ChildrenCpu();
    for (const TFile &f : files) {
        QProcess p;
        p.start(djpeg, {"-dct", "int", "-scale", QStringLiteral("1/%1").arg(denominator), "-pnm",
                        "-outfile", "/dev/null", f.Name});
        p.waitForFinished(-1);
    }
    return TTimes{timer.nsecsElapsed() / 1e9, ChildrenCpu() - cpu};
}

template <typename Fn> TTimes Best(int passes, Fn fn)
{
    TTimes best{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    for (int i = 0; i < passes; ++i) {
        const TTimes t = fn();
        best.Wall = std::min(best.Wall, t.Wall);
        best.Cpu = std::min(best.Cpu, t.Cpu);
    }
    return best;
}

double BestSeconds(int passes, const std::function<double()> &fn)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < passes; ++i)
        best = std::min(best, fn());
    return best;
}

void DecodeRow(const char *label, const std::vector<TFile> &files, TJPEGScale scale, int passes,
               const QString &djpeg)
{
    double mp = 0;
    const TTimes ours = Best(passes, [&] { return TimeOurs(files, scale, mp); });
    std::printf("%-9s ours  %7.1f MP/s by CPU time, %7.1f MP/s by wall clock  (%.0f MP)\n", label,
                mp / ours.Cpu, mp / ours.Wall, mp);
    if (djpeg.isEmpty()) {
        std::printf("%-9s djpeg not installed (libjpeg-turbo-progs)\n", label);
        return;
    }
    const TTimes theirs =
        Best(passes, [&] { return TimeDjpeg(djpeg, files, JPEGScaleDenominator(scale)); });
    std::printf("%-9s djpeg %7.1f MP/s by CPU time, %7.1f MP/s by wall clock\n", label,
                mp / theirs.Cpu, mp / theirs.Wall);
    std::printf("%-9s ratio ours/djpeg %.2f by CPU time, %.2f by wall clock\n", label,
                theirs.Cpu / ours.Cpu, theirs.Wall / ours.Wall);
}

void CrcRows(const std::vector<TFile> &files, int passes)
{
    // A few decoded camera pictures, hashed whole and row by row as the fingerprint does.
    std::vector<TBitmap32> pictures;
    for (const TFile &f : files) {
        if (pictures.size() == 3)
            break;
        TBitmap32 b;
        try {
            DecodeJPEG(f.Data, jsFullSize, b);
            pictures.push_back(std::move(b));
        } catch (const EJPEG &) {
        }
    }
    if (pictures.empty())
        return;
    double bytes = 0;
    for (const TBitmap32 &b : pictures)
        bytes += double(b.Width()) * b.Height() * 4;
    std::uint32_t sink = 0;
    const double whole = BestSeconds(passes * 3, [&] {
        QElapsedTimer t;
        t.start();
        for (const TBitmap32 &b : pictures)
            sink ^= CalcCRC32(b.Bits(), std::size_t(b.Width()) * b.Height() * 4);
        return t.nsecsElapsed() / 1e9;
    });
    const double rows = BestSeconds(passes * 3, [&] {
        QElapsedTimer t;
        t.start();
        for (const TBitmap32 &b : pictures) {
            QByteArray hex;
            hex.reserve(b.Height() * 8);
            for (int y = 0; y < b.Height(); ++y)
                hex += CRC32ToHex(CalcCRC32(b.ScanLine(y), std::size_t(b.Width()) * 4)).toLatin1();
            sink ^= CalcCRC32(hex);
        }
        return t.nsecsElapsed() / 1e9;
    });
    std::printf("CRC-32     %8.0f MB/s over %.0f MB of decoded pixels (whole buffers)\n",
                bytes / whole / 1e6, bytes / 1e6);
    std::printf(
        "fingerprint %7.0f MB/s (row by row with hex texts), %.1f ms per %.1f MP picture  [%08X]\n",
        bytes / rows / 1e6, rows / double(pictures.size()) * 1e3,
        bytes / 4 / 1e6 / double(pictures.size()), sink);
}

// Scaling a decoded camera picture the way previews (height 800, linear) and thumbnails (height
// 200, nearest after a 1/8 decode; linear from the full picture) are made.
void ScaleRows(const std::vector<TFile> &files, int passes)
{
    TBitmap32 full;
    for (const TFile &f : files) {
        try {
            DecodeJPEG(f.Data, jsFullSize, full);
            break;
        } catch (const EJPEG &) {
        }
    }
    if (full.Empty())
        return;
    struct Case
    {
        const char *name;
        const char *resampler;
        int height;
    };
    for (const Case c : {Case{"preview 800, linear", "TLinearResampler", 800},
                         Case{"thumbnail 200, linear", "TLinearResampler", 200},
                         Case{"thumbnail 200, nearest", "TNearestResampler", 200}}) {
        full.SetResamplerClassName(c.resampler);
        const int width = int(full.Width() / (double(full.Height()) / c.height));
        TBitmap32 target;
        const double s = BestSeconds(passes, [&] {
            QElapsedTimer t;
            t.start();
            target.StretchFrom(full, width, c.height);
            return t.nsecsElapsed() / 1e9;
        });
        std::printf("scale %dx%d to %s: %.1f ms\n", full.Width(), full.Height(), c.name, s * 1e3);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString folder =
        args.size() > 1 ? args[1] : QStringLiteral(JOV_TESTDATA_DIR "/jpeg/large");
    const int passes = args.size() > 2 ? std::max(1, args[2].toInt()) : 2;
    const std::vector<TFile> files = LoadFiles(folder);
    if (files.empty()) {
        std::fprintf(stderr, "no JPEG files in %s\n", qPrintable(folder));
        return 1;
    }
    double mp = 0;
    for (const TFile &f : files)
        mp += f.Megapixels;
    std::printf("%zu files, %.0f MP, %.1f MP per file, %d passes, best pass shown\n", files.size(),
                mp, mp / double(files.size()), passes);
    const QString djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
    DecodeRow("full size", files, jsFullSize, passes, djpeg);
    DecodeRow("1/8", files, jsEighth, passes, djpeg);
    CrcRows(files, passes);
    ScaleRows(files, passes);
    return 0;
}
