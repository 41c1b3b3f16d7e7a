// Import of a folder of large camera JPEGs into a fresh MariaDB catalogue through the write worker
// (its registered catalogue executor), one task at a time, with the main thread serving the
// worker's synchronised calls as the event loop would. Per image it prints the import's time, the
// time of one full-size decode of the same file by libjpeg-turbo alone (from memory, into a fresh
// 32-bit picture; the median of three, timed before and after the imports and the two averaged)
// and their ratio; then images per second, the median and worst ratio and the ratio of the summed
// times; then the same folder once more, where every image is a duplicate (result 4).
//
//     bench_import [folder] [preview height] [thumbnail height]
//
// Default folder /work/bulk-jpeg (made by testdata/make-bulk). Needs the private MariaDB server
// (scripts/services start; source its services.env), JOV_SOURCE_DIR pointing at the source tree
// (the catalogue scripts) and the build's libRastol.so beside the program (bin/).

#include "cJOVDLOptionen.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBAddImage.h"
#include "cJOVDLWorkerTaskDone.h"
#include "cJOVDLWorkerThreadDB.h"
#include "catalogue_fixture.h"
#include "claThread.h"
#include "uFiles.h"
#include "uJPEGCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

double OneDecodeMs(const QByteArray &ABytes, double *AMegaPixels)
{
    QElapsedTimer timer;
    timer.start();
    TBitmap32 picture;
    DecodeJPEG(ABytes, jsFullSize, picture);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (AMegaPixels)
        *AMegaPixels = double(picture.Width()) * picture.Height() / 1e6;
    return ms;
}

double Median(std::vector<double> AValues);

// One full decode of the file from memory into a fresh 32-bit picture; on this shared machine a
// single timing is at the mercy of the neighbours, so the median of three is taken.
double DecodeMs(const QString &AFile, double *AMegaPixels = nullptr)
{
    QFile f(AFile);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.readAll();
    std::vector<double> times;
    for (int i = 0; i < 3; ++i)
        times.push_back(OneDecodeMs(bytes, AMegaPixels));
    return Median(times);
}

// Runs one import through the worker; its time in ms, the task's result in AResult.
double ImportMs(TJOVDLWorker &AWorker, const QString &AFile, int &AResult)
{
    const int before = AWorker.WorkerDoneCount();
    auto task = new TJOVDLWorkerTaskDBAddImage();
    task->SetFileName(AFile);
    QElapsedTimer timer;
    timer.start();
    AWorker.AddTask(task);
    while (AWorker.WorkerDoneCount() == before) {
        if (timer.elapsed() > 120000)
            return -1;
        CheckSynchronize(1);
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    AResult = AWorker.GetTaskDone(before)->Return();
    return ms;
}

double Median(std::vector<double> AValues)
{
    if (AValues.empty())
        return 0;
    std::sort(AValues.begin(), AValues.end());
    return AValues[AValues.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/work/bulk-jpeg");
    const int previewLimit = argc > 2 ? atoi(argv[2]) : 1200;
    const int thumbLimit = argc > 3 ? atoi(argv[3]) : 200;
    QStringList files;
    for (const QString &name :
         QDir(folder).entryList({"*.jpg", "*.JPG", "*.jpeg"}, QDir::Files, QDir::Name))
        files << folder + QLatin1Char('/') + name;
    if (files.isEmpty()) {
        std::fprintf(stderr, "no JPEG files in %s\n", qPrintable(folder));
        return 1;
    }
    QString error;
    auto cat = testcat::TTestCatalogue::Create(testcat::System::MariaDB, 4, &error);
    if (!cat) {
        std::fprintf(stderr, "no catalogue: %s\n", qPrintable(error));
        return 1;
    }
    TJOVDLOptionen options;
    options.SetDBProtocol(cat->Protocol());
    options.SetDBODBC(cat->ConnectionString());
    options.SetDBUser(QStringLiteral("bench"));
    options.SetLoadImageSize(previewLimit);
    options.SetCompressionImage(80);
    options.SetLoadThumbSize(thumbLimit);
    options.SetCompressionThumbnail(70);
    options.SetMetaHistogramCutMin(0.002);
    options.SetMetaHistogramCutMax(0.002);
    RegisterWorkerThreadDB();
    TJOVDLWorker worker(&options);
    if (!worker.ConnectDB()) {
        std::fprintf(stderr, "worker not connected\n");
        return 1;
    }
    // The decodes are timed in a pass of their own before the imports and again after them, and
    // the mean of the two taken: a decode between two imports (80-100 MB of fresh picture memory
    // for the larger files, given back at once) measurably slows the import after it. The first
    // pass also brings the files into the page cache, so that neither side pays for the disk.
    std::vector<double> decodes(std::size_t(files.size()), 0);
    std::vector<double> megaPixels(std::size_t(files.size()), 0);
    const auto timeDecodes = [&] {
        for (std::size_t i = 0; i < decodes.size(); ++i)
            decodes[i] += DecodeMs(files[int(i)], &megaPixels[i]) / 2;
    };
    timeDecodes();

    std::vector<double> imports[2];
    std::vector<int> results[2];
    for (int pass = 0; pass < 2; ++pass)
        for (const QString &f : files) {
            int result = -1;
            imports[pass].push_back(ImportMs(worker, f, result));
            results[pass].push_back(result);
        }
    timeDecodes();

    std::printf("%d files, preview %d, thumbnail %d, %u cores\n", int(files.size()), previewLimit,
                thumbLimit, std::thread::hardware_concurrency());
    std::printf("%-12s %10s %8s %10s %7s %4s\n", "file", "size", "MP", "import ms", "decode",
                "ratio");
    std::vector<double> ratios;
    std::vector<double> dupRatios;
    double total = 0;
    double dupTotal = 0;
    double decodeTotal = 0;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            std::printf("-- the same files again (duplicates)\n");
        for (std::size_t i = 0; i < decodes.size(); ++i) {
            const double import = imports[pass][i];
            const double decode = decodes[i];
            const double ratio = decode > 0 ? import / decode : 0;
            std::printf("%-12s %10lld %8.1f %10.1f %7.1f %5.2f%s\n",
                        qPrintable(ExtractFileName(files[int(i)])), QFile(files[int(i)]).size(),
                        megaPixels[i], import, decode, ratio,
                        results[pass][i] == (pass == 0 ? 0 : 4) ? "" : "  UNEXPECTED RESULT");
            (pass == 0 ? ratios : dupRatios).push_back(ratio);
            (pass == 0 ? total : dupTotal) += import;
            if (pass == 0)
                decodeTotal += decode;
        }
    }
    std::printf("import: %.2f images/s, median ratio %.2f, worst %.2f, all imports / all decodes "
                "%.2f\n",
                files.size() / (total / 1000.0), Median(ratios),
                *std::max_element(ratios.begin(), ratios.end()), total / decodeTotal);
    std::printf("duplicates: %.2f images/s, median ratio %.2f, worst %.2f, all imports / all "
                "decodes %.2f\n",
                files.size() / (dupTotal / 1000.0), Median(dupRatios),
                *std::max_element(dupRatios.begin(), dupRatios.end()), dupTotal / decodeTotal);
    worker.DisConnectDB();
    return 0;
}
