// Import of a folder of large camera JPEGs into a fresh MariaDB catalogue through the write worker
// (its registered catalogue executor), one task at a time, with the main thread serving the
// worker's synchronised calls as the event loop would. The anchor is `djpeg` (libjpeg-turbo's own
// program) decoding the same file once to /dev/null, measured in the same run: per image it prints
// the import's time and processor time (all threads of this process), djpeg's time and processor
// time (the median of three, timed before and after the imports and the two averaged) and both
// ratios; then the median and worst ratios and the ratio of the sums, for time and for processor
// time. One in-process full decode by libjpeg-turbo alone is timed and printed beside them, and so
// is djpeg's start on a 1x1 file (part of each djpeg figure). Then the same folder once more,
// where every image is a duplicate (result 4).
//
//     bench_import [folder] [preview height] [thumbnail height] [queued|single]
//
// queued (the default) hands the worker every file at once, as the program's import does, so the
// worker may prepare the next photo while it writes one; an image's time and processor time are
// then those from the end of the image before to its own end. single hands it one file at a time
// and waits for each.
//
// Default folder /work/bulk-jpeg (made by tests/data/make-bulk). Needs the private MariaDB server
// (scripts/services start; source its services.env), JOV_SOURCE_DIR pointing at the source tree
// (the catalogue scripts) and djpeg on the PATH. The image functions (libRastol.so) are looked
// up where the programs find them, in the program folder: the build's bin/ (JOV_PROGRAM_FOLDER
// names another); without them the import would skip lightness, histogram and exposure rating,
// so the benchmark refuses to run. Pin it with taskset to measure on fewer cores: djpeg inherits
// the same cores.

#include "cJOVDLOptionen.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBAddImage.h"
#include "cJOVDLWorkerTaskDone.h"
#include "cJOVDLWorkerThreadDB.h"
#include "catalogue_fixture.h"
#include "claThread.h"
#include "claZQRastol.h"
#include "uFiles.h"
#include "uJPEGCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

extern char **environ;

namespace {

// The cores this process may run on (taskset narrows them).
int Cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
}

double Median(std::vector<double> AValues)
{
    if (AValues.empty())
        return 0;
    std::sort(AValues.begin(), AValues.end());
    return AValues[AValues.size() / 2];
}

double CpuMs(const rusage &AUsage)
{
    return (AUsage.ru_utime.tv_sec + AUsage.ru_stime.tv_sec) * 1e3 +
           (AUsage.ru_utime.tv_usec + AUsage.ru_stime.tv_usec) / 1e3;
}

double OwnCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return CpuMs(usage);
}

// A time and the processor time spent in it, in ms.
struct TCost
{
    double Ms = 0;
    double Cpu = 0;
};

// One run of `djpeg -outfile /dev/null AFile`: its time from the start of the process to its end,
// and the processor time of that process alone.
TCost OneDjpeg(const QByteArray &AFile)
{
    const char *args[] = {"djpeg", "-outfile", "/dev/null", AFile.constData(), nullptr};
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, const_cast<char **>(args), environ) != 0)
        return {-1, -1};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {-1, -1};
    return {timer.nsecsElapsed() / 1e6, CpuMs(usage)};
}

// The median of three djpeg runs, time and processor time each.
TCost DjpegCost(const QString &AFile)
{
    const QByteArray file = AFile.toLocal8Bit();
    std::vector<double> ms, cpu;
    for (int i = 0; i < 3; ++i) {
        const TCost one = OneDjpeg(file);
        ms.push_back(one.Ms);
        cpu.push_back(one.Cpu);
    }
    return {Median(ms), Median(cpu)};
}

// One full decode of the file from memory into a fresh 32-bit picture in this process.
double DecodeMs(const QString &AFile, double *AMegaPixels)
{
    QFile f(AFile);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.readAll();
    QElapsedTimer timer;
    timer.start();
    TBitmap32 picture;
    DecodeJPEG(bytes, jsFullSize, picture);
    const double ms = timer.nsecsElapsed() / 1e6;
    *AMegaPixels = double(picture.Width()) * picture.Height() / 1e6;
    return ms;
}

// Runs one import through the worker; its time and this process's processor time meanwhile, the
// task's result in AResult.
TCost ImportCost(TJOVDLWorker &AWorker, const QString &AFile, int &AResult)
{
    const int before = AWorker.WorkerDoneCount();
    auto task = new TJOVDLWorkerTaskDBAddImage();
    task->SetFileName(AFile);
    const double cpu = OwnCpuMs();
    QElapsedTimer timer;
    timer.start();
    AWorker.AddTask(task);
    while (AWorker.WorkerDoneCount() == before) {
        if (timer.elapsed() > 120000)
            return {-1, -1};
        CheckSynchronize(1);
    }
    const TCost cost{timer.nsecsElapsed() / 1e6, OwnCpuMs() - cpu};
    AResult = AWorker.GetTaskDone(before)->Return();
    return cost;
}

// Runs the import of every file through the worker, all queued at once; per image its time and
// processor time since the end of the one before (the first from the queuing), its result in
// AResults.
std::vector<TCost> QueuedCosts(TJOVDLWorker &AWorker, const QStringList &AFiles,
                               std::vector<int> &AResults)
{
    const int before = AWorker.WorkerDoneCount();
    std::vector<TCost> costs;
    QElapsedTimer timer;
    timer.start();
    double lastMs = 0;
    double lastCpu = OwnCpuMs();
    for (const QString &f : AFiles) {
        auto task = new TJOVDLWorkerTaskDBAddImage();
        task->SetFileName(f);
        AWorker.AddTask(task);
    }
    while (int(costs.size()) < AFiles.size()) {
        if (timer.elapsed() > 600000)
            return {};
        CheckSynchronize(1);
        while (AWorker.WorkerDoneCount() - before > int(costs.size())) {
            const double ms = timer.nsecsElapsed() / 1e6;
            const double cpu = OwnCpuMs();
            costs.push_back({ms - lastMs, cpu - lastCpu});
            AResults.push_back(AWorker.GetTaskDone(before + int(costs.size()) - 1)->Return());
            lastMs = ms;
            lastCpu = cpu;
        }
    }
    return costs;
}

// The anchors of every file: djpeg's time and processor time, the in-process decode and its size.
struct TAnchors
{
    std::vector<TCost> Djpeg;
    std::vector<double> Decode, MegaPixels;

    explicit TAnchors(std::size_t ACount) : Djpeg(ACount), Decode(ACount, 0), MegaPixels(ACount, 0)
    {}
    // Adds half of one pass's figures: the anchors are timed before the imports and after them,
    // and the mean of the two taken (a decode between two imports, 80-100 MB of fresh picture
    // memory for the larger files, measurably slows the import after it). The first pass also
    // brings the files into the page cache, so that neither side pays for the disk.
    void AddPass(const QStringList &AFiles)
    {
        for (std::size_t i = 0; i < Decode.size(); ++i) {
            const TCost djpeg = DjpegCost(AFiles[int(i)]);
            Djpeg[i].Ms += djpeg.Ms / 2;
            Djpeg[i].Cpu += djpeg.Cpu / 2;
            Decode[i] += DecodeMs(AFiles[int(i)], &MegaPixels[i]) / 2;
        }
    }
};

struct TPass
{
    std::vector<TCost> Imports;
    std::vector<int> Results;
};

double Ratio(double AValue, double AAnchor)
{
    return AAnchor > 0 ? AValue / AAnchor : 0;
}

// Prints one pass, file by file, and its summary line.
void PrintPass(const char *AName, const QStringList &AFiles, const TPass &APass,
               const TAnchors &AAnchors, int AExpected)
{
    std::vector<double> ratios, cpuRatios;
    TCost total, anchor;
    double decodeTotal = 0;
    for (std::size_t i = 0; i < APass.Imports.size(); ++i) {
        const TCost &import = APass.Imports[i];
        const TCost &djpeg = AAnchors.Djpeg[i];
        ratios.push_back(Ratio(import.Ms, djpeg.Ms));
        cpuRatios.push_back(Ratio(import.Cpu, djpeg.Cpu));
        std::printf("%-12s %9lld %5.1f %9.1f %8.1f %8.1f %8.1f %6.2f %6.2f %8.1f%s\n",
                    qPrintable(ExtractFileName(AFiles[int(i)])), QFile(AFiles[int(i)]).size(),
                    AAnchors.MegaPixels[i], import.Ms, import.Cpu, djpeg.Ms, djpeg.Cpu,
                    ratios.back(), cpuRatios.back(), AAnchors.Decode[i],
                    APass.Results[i] == AExpected ? "" : "  UNEXPECTED RESULT");
        total.Ms += import.Ms;
        total.Cpu += import.Cpu;
        anchor.Ms += djpeg.Ms;
        anchor.Cpu += djpeg.Cpu;
        decodeTotal += AAnchors.Decode[i];
    }
    std::printf("%s: %.2f images/s; time / djpeg's: median %.2f, worst %.2f, all %.2f; "
                "processor time / djpeg's: median %.2f, worst %.2f, all %.2f; "
                "all / in-process decodes %.2f\n",
                AName, AFiles.size() / (total.Ms / 1000.0), Median(ratios),
                *std::max_element(ratios.begin(), ratios.end()), Ratio(total.Ms, anchor.Ms),
                Median(cpuRatios), *std::max_element(cpuRatios.begin(), cpuRatios.end()),
                Ratio(total.Cpu, anchor.Cpu), Ratio(total.Ms, decodeTotal));
}

std::unique_ptr<TJOVDLWorker> ConnectedWorker(TJOVDLOptionen &AOptions,
                                              testcat::TTestCatalogue &ACat, int APreviewLimit,
                                              int AThumbLimit)
{
    AOptions.SetDBProtocol(ACat.Protocol());
    AOptions.SetDBODBC(ACat.ConnectionString());
    AOptions.SetDBUser(QStringLiteral("bench"));
    AOptions.SetLoadImageSize(APreviewLimit);
    AOptions.SetCompressionImage(80);
    AOptions.SetLoadThumbSize(AThumbLimit);
    AOptions.SetCompressionThumbnail(70);
    AOptions.SetMetaHistogramCutMin(0.002);
    AOptions.SetMetaHistogramCutMax(0.002);
    RegisterWorkerThreadDB();
    auto worker = std::make_unique<TJOVDLWorker>(&AOptions);
    if (!worker->ConnectDB())
        return nullptr;
    return worker;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The benchmark lies in bench/, the programs and their image functions in bin/.
    if (qEnvironmentVariableIsEmpty("JOV_PROGRAM_FOLDER"))
        SetProgramFolder(QStringLiteral(JOV_BIN_DIR));
    if (!TZQRastol().Loaded()) {
        std::fprintf(stderr,
                     "the image functions %s cannot be loaded: without them the import skips "
                     "lightness, histogram and exposure rating and measures less than the "
                     "program does (build the Rastol target or set JOV_PROGRAM_FOLDER)\n",
                     qPrintable(TZQRastol::LibraryFileName()));
        return 1;
    }
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/work/bulk-jpeg");
    const int previewLimit = argc > 2 ? atoi(argv[2]) : 1200;
    const int thumbLimit = argc > 3 ? atoi(argv[3]) : 200;
    const bool queued = argc <= 4 || qstrcmp(argv[4], "single") != 0;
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
    auto worker = ConnectedWorker(options, *cat, previewLimit, thumbLimit);
    if (!worker) {
        std::fprintf(stderr, "worker not connected\n");
        return 1;
    }
    TAnchors anchors(std::size_t(files.size()));
    anchors.AddPass(files);
    TPass passes[2];
    for (TPass &pass : passes) {
        if (queued) {
            pass.Imports = QueuedCosts(*worker, files, pass.Results);
            if (pass.Imports.size() != std::size_t(files.size())) {
                std::fprintf(stderr, "the queued imports did not end\n");
                return 1;
            }
            continue;
        }
        for (const QString &f : files) {
            int result = -1;
            pass.Imports.push_back(ImportCost(*worker, f, result));
            pass.Results.push_back(result);
        }
    }
    anchors.AddPass(files);

    // djpeg's own start, part of each of its figures: a 1x1 picture.
    const QString tiny = QDir::temp().filePath(QStringLiteral("bench_import_1x1.jpg"));
    TBitmap32 dot;
    dot.SetSize(1, 1);
    QFile tinyFile(tiny);
    if (tinyFile.open(QIODevice::WriteOnly))
        tinyFile.write(EncodeJPEG(dot, 90));
    tinyFile.close();
    const TCost start = DjpegCost(tiny);
    QFile::remove(tiny);

    std::printf("%d files %s, preview %d, thumbnail %d, %d cores; djpeg on a 1x1 file %.1f ms, "
                "processor %.1f ms\n",
                int(files.size()), queued ? "queued at once" : "one at a time", previewLimit,
                thumbLimit, Cores(), start.Ms, start.Cpu);
    std::printf("%-12s %9s %5s %9s %8s %8s %8s %6s %6s %8s\n", "file", "size", "MP", "import ms",
                "cpu ms", "djpeg ms", "cpu ms", "ratio", "cpu", "decode");
    PrintPass("import", files, passes[0], anchors, 0);
    std::printf("-- the same files again (duplicates)\n");
    PrintPass("duplicates", files, passes[1], anchors, 4);
    worker->DisConnectDB();
    return 0;
}
