// Import of a folder of large camera JPEGs into a fresh catalogue through the write worker (its
// registered catalogue executor), one task at a time, with the main thread serving the
// worker's synchronised calls as the event loop would. The anchor is `djpeg` (libjpeg-turbo's own
// program) decoding the same file once to /dev/null, measured in the same run: per image it prints
// the import's time and processor time (all threads of this process), djpeg's time and processor
// time (the median of three, timed before and after the imports and the two averaged) and both
// ratios; then the median and worst ratios and the ratio of the sums, for time and for processor
// time. One in-process full decode by libjpeg-turbo alone is timed and printed beside them, and so
// is djpeg's start on a 1x1 file (part of each djpeg figure). Then the same folder once more,
// where every image is a duplicate (result 4).
//
//     bench_import [folder] [preview height] [thumbnail height] [queued|single] [own]
//
// queued (the default) hands the worker every file at once, as the program's import does, so the
// worker may prepare the next photo while it writes one; an image's time and processor time are
// then those from the end of the image before to its own end. single hands it one file at a time
// and waits for each.
//
// The catalogue is a scratch database of the private MariaDB server, or with own the program's own
// catalogue: the embedded Firebird file JOVSystem makes on its first start (the same code makes
// it, in the data folder of a fresh home; JOV_BENCH_DATA names the folder that home lies in, for
// example a mount of a slow medium), logged into with the options the program hands the data
// layer. own also prints this process's write calls and the bytes handed to them per imported
// photo (nearly all are the catalogue file's, each waiting for the disk) and the file's size.
//
// Default folder /work/bulk-jpeg (made by tests/data/make-bulk). Needs the private MariaDB server
// unless own (scripts/services start; source its services.env), JOV_SOURCE_DIR pointing at the
// source tree (the catalogue scripts) and djpeg on the PATH. The image functions (libRastol.so) are
// looked up where the programs find them, in the program folder: the build's bin/
// (JOV_PROGRAM_FOLDER names another); without them the import would skip lightness, histogram and
// exposure rating, so the benchmark refuses to run. Pin it with taskset to measure on fewer cores:
// djpeg inherits the same cores.

#include "cJOVDLOptionen.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBAddImage.h"
#include "cJOVDLWorkerTaskDone.h"
#include "cJOVDLWorkerThreadDB.h"
#include "catalogue_fixture.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claThread.h"
#include "claZQRastol.h"
#include "uDefaultCatalogue.h"
#include "uFiles.h"
#include "uJPEGCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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

// This process's write calls so far and the bytes handed to them (/proc/self/io: syscw, wchar),
// its threads included and its children (djpeg) not; zeros when the kernel does not say. With the
// own catalogue nearly all of them are the embedded engine's writes of the catalogue file, each of
// which waits for the disk (forced writes).
struct TWrites
{
    qint64 Calls = 0;
    qint64 Bytes = 0;
};

TWrites Writes()
{
    TWrites writes;
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return writes;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("syscw:"))
            writes.Calls = line.mid(6).trimmed().toLongLong();
        else if (line.startsWith("wchar:"))
            writes.Bytes = line.mid(6).trimmed().toLongLong();
    }
    return writes;
}

// The picture settings of every run, then the worker, connected with what AOptions name.
std::unique_ptr<TJOVDLWorker> ConnectedWorker(TJOVDLOptionen &AOptions, int APreviewLimit,
                                              int AThumbLimit)
{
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

// The program's own catalogue as its first start makes it, in the data folder of a fresh home
// under AHome, and the data layer's options as the main window hands them over. The home's
// variables are set before anything reads them.
struct TOwnCatalogue
{
    TJOVOptionen Options;
    TJOVLanguage Language;
    QString File;

    bool Make(const QString &AHome, QString &AError)
    {
        qputenv("HOME", QFile::encodeName(AHome));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(AHome + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(AHome + QStringLiteral("/.local/share")));
        SetProgramName(QStringLiteral("JOVSystem"));
        Language.SetJOVOptionen(&Options);
        if (!Options.ReadConfig() || !Language.Init()) {
            AError = QStringLiteral("the program's settings or texts cannot be read");
            return false;
        }
        const TDefaultCatalogueResult made = TDefaultCatalogue(&Options).Prepare();
        if (made.State != TDefaultCatalogueState::dcCreated) {
            AError = QStringLiteral("the own catalogue was not made: ") + made.Error;
            return false;
        }
        File = made.FileName;
        return true;
    }
};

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
    // Words choose the modes wherever they stand; the rest are folder, preview and thumbnail.
    bool queued = true;
    bool own = false;
    QStringList positional;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("single"))
            queued = false;
        else if (arg == QLatin1String("queued"))
            queued = true;
        else if (arg == QLatin1String("own"))
            own = true;
        else
            positional << arg;
    }
    const QString folder = positional.value(0, QStringLiteral("/work/bulk-jpeg"));
    const int previewLimit = positional.size() > 1 ? positional[1].toInt() : 1200;
    const int thumbLimit = positional.size() > 2 ? positional[2].toInt() : 200;
    QStringList files;
    for (const QString &name :
         QDir(folder).entryList({"*.jpg", "*.JPG", "*.jpeg"}, QDir::Files, QDir::Name))
        files << folder + QLatin1Char('/') + name;
    if (files.isEmpty()) {
        std::fprintf(stderr, "no JPEG files in %s\n", qPrintable(folder));
        return 1;
    }
    QString error;
    TJOVDLOptionen options;
    std::unique_ptr<testcat::TTestCatalogue> cat;
    std::unique_ptr<TOwnCatalogue> ownCat;
    const QString base = qEnvironmentVariable("JOV_BENCH_DATA");
    std::unique_ptr<QTemporaryDir> home =
        base.isEmpty()
            ? std::make_unique<QTemporaryDir>()
            : std::make_unique<QTemporaryDir>(base + QStringLiteral("/bench_import-XXXXXX"));
    if (own) {
        ownCat = std::make_unique<TOwnCatalogue>();
        if (!home->isValid() || !ownCat->Make(home->path(), error)) {
            std::fprintf(stderr, "no own catalogue: %s\n", qPrintable(error));
            return 1;
        }
        ownCat->Options.SetDLOptionen(&options, &ownCat->Language);
    } else {
        cat = testcat::TTestCatalogue::Create(testcat::System::MariaDB, 4, &error);
        if (!cat) {
            std::fprintf(stderr, "no catalogue: %s\n", qPrintable(error));
            return 1;
        }
        options.SetDBProtocol(cat->Protocol());
        options.SetDBODBC(cat->ConnectionString());
        options.SetDBUser(QStringLiteral("bench"));
    }
    auto worker = ConnectedWorker(options, previewLimit, thumbLimit);
    if (!worker) {
        std::fprintf(stderr, "worker not connected\n");
        return 1;
    }
    TAnchors anchors(std::size_t(files.size()));
    anchors.AddPass(files);
    TPass passes[2];
    TWrites written[2];
    for (int p = 0; p < 2; ++p) {
        TPass &pass = passes[p];
        const TWrites before = Writes();
        if (queued) {
            pass.Imports = QueuedCosts(*worker, files, pass.Results);
            if (pass.Imports.size() != std::size_t(files.size())) {
                std::fprintf(stderr, "the queued imports did not end\n");
                return 1;
            }
        } else {
            for (const QString &f : files) {
                int result = -1;
                pass.Imports.push_back(ImportCost(*worker, f, result));
                pass.Results.push_back(result);
            }
        }
        const TWrites after = Writes();
        written[p] = {after.Calls - before.Calls, after.Bytes - before.Bytes};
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

    std::printf("%d files %s into %s, preview %d, thumbnail %d, %d cores; djpeg on a 1x1 file "
                "%.1f ms, processor %.1f ms\n",
                int(files.size()), queued ? "queued at once" : "one at a time",
                own ? qPrintable(QStringLiteral("the own catalogue ") + ownCat->File)
                    : "a MariaDB catalogue",
                previewLimit, thumbLimit, Cores(), start.Ms, start.Cpu);
    std::printf("%-12s %9s %5s %9s %8s %8s %8s %6s %6s %8s\n", "file", "size", "MP", "import ms",
                "cpu ms", "djpeg ms", "cpu ms", "ratio", "cpu", "decode");
    PrintPass("import", files, passes[0], anchors, 0);
    std::printf("-- the same files again (duplicates)\n");
    PrintPass("duplicates", files, passes[1], anchors, 4);
    // The server's writes are not this process's: only the own catalogue's are counted here.
    if (own) {
        qint64 sourceBytes = 0;
        for (const QString &f : files)
            sourceBytes += QFileInfo(f).size();
        const double count = double(files.size());
        std::printf("write calls of this process: %.0f and %.2f MB per imported photo (its file "
                    "%.2f MB), %.0f and %.2f MB per duplicate\n",
                    written[0].Calls / count, written[0].Bytes / 1e6 / count,
                    sourceBytes / 1e6 / count, written[1].Calls / count,
                    written[1].Bytes / 1e6 / count);
    }
    worker->DisConnectDB();
    if (own)
        std::printf("the own catalogue's file: %.1f MB\n", QFileInfo(ownCat->File).size() / 1e6);
    return 0;
}
