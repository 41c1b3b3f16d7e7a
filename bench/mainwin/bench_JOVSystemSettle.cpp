// Whether JOVSystem goes quiet after it is started on a large folder of camera photos: the real
// program on an X screen of its own (Xvfb, with openbox when it is installed), started again and
// again on the folder's first photo, each time with a fresh home (settings and data folder). For
// each start: how long until the process has used less than a few milliseconds of processor time
// over a window of seconds ("quiet"), and then, over a window of seconds, the processor time and
// wake-ups of every thread (nanoseconds on a processor and times put on one, from
// /proc/<pid>/task/*/schedstat). A start that is not quiet within the bound is listed with its
// busiest threads. The thumbnails of the shown cells are all made long before the bound; a thread
// that still works then works on nothing the user sees.
//
//   bench_JOVSystemSettle [starts, default 10] [bound in seconds, default 120]
//
// The folder is JOV_BENCH_FOLDER, or else 300 photos made by the test data's make-bulk into a
// temporary folder (JOV_TESTDATA_DIR at build time; needs convert and exiftool; a few minutes).
// JOV_BENCH_CPUS (as taskset takes them: "0", "2,3", "0-1") pins every start to those cores.

#include "ProgramScreen.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace {

// Processor time of the whole process over this window, at most, to count as quiet.
constexpr int kQuietWindowMs = 5000;
constexpr double kQuietCpuMs = 20.0;
constexpr int kSampleMs = 250;
constexpr int kPhotos = 300;

// The cores of a list as taskset takes it ("0", "2,3", "0-1"); empty when none is given or valid.
std::vector<int> ParseCpus(const QString &AList)
{
    std::vector<int> cpus;
    for (const QString &part : AList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList range = part.trimmed().split(QLatin1Char('-'));
        bool okFirst = false;
        bool okLast = false;
        const int first = range.front().toInt(&okFirst);
        const int last = range.size() > 1 ? range.back().toInt(&okLast) : first;
        if (!okFirst || (range.size() > 1 && !okLast) || first < 0 || last < first ||
            last >= CPU_SETSIZE)
            return {};
        for (int c = first; c <= last; ++c)
            cpus.push_back(c);
    }
    return cpus;
}

// The folder to start on: the one named, or one made by make-bulk (kept in ATemp).
QString PhotoFolder(const QTemporaryDir &ATemp)
{
    QString folder = qEnvironmentVariable("JOV_BENCH_FOLDER");
    if (!folder.isEmpty())
        return folder;
    QString makeBulk;
#ifdef JOV_TESTDATA_DIR
    makeBulk = QStringLiteral(JOV_TESTDATA_DIR "/make-bulk");
#endif
    if (makeBulk.isEmpty() || !QFile::exists(makeBulk))
        return QString();
    folder = ATemp.filePath(QStringLiteral("bulk"));
    std::printf("making %d photos with make-bulk in %s ...\n", kPhotos, qPrintable(folder));
    std::fflush(stdout);
    QProcess make;
    make.setStandardInputFile(QProcess::nullDevice());
    make.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    make.start(QStringLiteral("bash"), {makeBulk, folder, QString::number(kPhotos)});
    if (!make.waitForFinished(30 * 60 * 1000) || make.exitCode() != 0)
        return QString();
    return folder;
}

struct TStart
{
    bool Started = false;
    bool Quiet = false;
    double QuietAfterS = 0; // since the start
    double CpuBeforeMs = 0; // until quiet (or the bound)
    double CpuAfterMs = 0;  // over the measured window once quiet
    long long WakeupsAfter = 0;
    std::map<int, programscreen::TThreadCost> Threads; // the measured window, or the last
};

double CpuMs(const std::map<int, programscreen::TThreadCost> &AThreads)
{
    double ms = 0;
    for (const auto &[tid, cost] : AThreads)
        ms += double(cost.RunNs) / 1e6;
    return ms;
}

// One start: waits until the process is quiet (or the bound passes), then measures ASeconds.
TStart RunOnce(const programscreen::TScreen &AScreen, const QString &AProgram,
               const QString &APhoto, const std::vector<int> &ACpus, int ABoundS, int ASeconds)
{
    TStart result;
    QTemporaryDir home;
    QProcess program;
    if (!ACpus.empty())
        program.setChildProcessModifier([cpus = ACpus] {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (const int c : cpus)
                CPU_SET(c, &set);
            sched_setaffinity(0, sizeof set, &set);
        });
    if (!programscreen::StartQuiet(program, AProgram, {APhoto}, AScreen.Environment(home)))
        return result;
    result.Started = true;
    const qint64 pid = program.processId();
    QElapsedTimer clock;
    clock.start();
    // The readings of the last window, oldest first.
    std::deque<std::pair<qint64, std::map<int, programscreen::TThreadCost>>> window;
    const auto first = programscreen::ReadThreads(pid);
    while (program.state() == QProcess::Running && clock.elapsed() < ABoundS * 1000LL) {
        QThread::msleep(kSampleMs);
        window.emplace_back(clock.elapsed(), programscreen::ReadThreads(pid));
        while (window.size() > 1 && window.back().first - window[1].first >= kQuietWindowMs)
            window.pop_front();
        if (window.back().first - window.front().first < kQuietWindowMs)
            continue;
        const auto spent = programscreen::ThreadsSince(window.front().second, window.back().second);
        result.Threads = spent;
        if (CpuMs(spent) < kQuietCpuMs) {
            result.Quiet = true;
            result.QuietAfterS = double(window.back().first) / 1000.0;
            break;
        }
    }
    if (!window.empty())
        result.CpuBeforeMs = CpuMs(programscreen::ThreadsSince(first, window.back().second));
    if (result.Quiet) {
        const auto before = programscreen::ReadThreads(pid);
        QThread::sleep(ASeconds);
        result.Threads = programscreen::ThreadsSince(before, programscreen::ReadThreads(pid));
        result.CpuAfterMs = CpuMs(result.Threads);
        for (const auto &[tid, cost] : result.Threads)
            result.WakeupsAfter += cost.Wakeups;
    }
    programscreen::End(program);
    return result;
}

void PrintThreads(const std::map<int, programscreen::TThreadCost> &AThreads, bool AOnlyWoken)
{
    std::vector<std::pair<int, programscreen::TThreadCost>> sorted(AThreads.begin(),
                                                                   AThreads.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const auto &a, const auto &b) { return a.second.RunNs > b.second.RunNs; });
    int shown = 0;
    for (const auto &[tid, cost] : sorted) {
        if ((AOnlyWoken && cost.Wakeups == 0) || (!AOnlyWoken && shown == 5))
            continue;
        ++shown;
        std::printf("      thread %-7d %-16s %7lld wake-ups %9.2f ms\n", tid, cost.Name.c_str(),
                    cost.Wakeups, double(cost.RunNs) / 1e6);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int starts = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10;
    const int bound = argc > 2 ? std::max(10, QByteArray(argv[2]).toInt()) : 120;
    constexpr int kMeasureS = 10;
    const QString cpuList = qEnvironmentVariable("JOV_BENCH_CPUS");
    const std::vector<int> cpus = ParseCpus(cpuList);
    if (!cpuList.isEmpty() && cpus.empty()) {
        std::fprintf(stderr, "JOV_BENCH_CPUS=%s names no cores\n", qPrintable(cpuList));
        return 1;
    }

    QTemporaryDir temp;
    const QString folder = PhotoFolder(temp);
    const QStringList photos = folder.isEmpty() ? QStringList()
                                                : QDir(folder).entryList({QStringLiteral("*.jpg")},
                                                                         QDir::Files, QDir::Name);
    if (photos.isEmpty()) {
        std::fprintf(stderr, "no photos: name a folder in JOV_BENCH_FOLDER (make-bulk needs "
                             "convert and exiftool)\n");
        return 1;
    }

    programscreen::TScreen screen;
    if (!screen.Start(1920, 1080)) {
        std::fprintf(stderr, "no X screen (Xvfb missing or failed)\n");
        return 1;
    }
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("JOVSystem"));
    const QString photo = QDir(folder).filePath(photos.front());
    std::printf("%d starts of JOVSystem on %s (%lld photos)%s; quiet: under %.0f ms of processor "
                "time in %d s, within %d s of the start; then measured for %d s\n",
                starts, qPrintable(photo), static_cast<long long>(photos.size()),
                cpus.empty() ? "" : qPrintable(QStringLiteral(", on cores ") + cpuList),
                kQuietCpuMs, kQuietWindowMs / 1000, bound, kMeasureS);
    std::fflush(stdout);

    int quiet = 0;
    for (int i = 1; i <= starts; ++i) {
        const TStart s = RunOnce(screen, program, photo, cpus, bound, kMeasureS);
        if (!s.Started) {
            std::printf("start %2d: the program did not start\n", i);
        } else if (s.Quiet) {
            ++quiet;
            std::printf("start %2d: quiet after %5.1f s (%8.1f ms processor time until then); "
                        "then %6.1f ms and %lld wake-ups in %d s\n",
                        i, s.QuietAfterS, s.CpuBeforeMs, s.CpuAfterMs, s.WakeupsAfter, kMeasureS);
            PrintThreads(s.Threads, true);
        } else {
            std::printf("start %2d: NOT quiet within %d s (%8.1f ms processor time); the busiest "
                        "threads of the last %d s:\n",
                        i, bound, s.CpuBeforeMs, kQuietWindowMs / 1000);
            PrintThreads(s.Threads, false);
        }
        std::fflush(stdout);
    }
    std::printf("%d of %d starts went quiet; load average at the end: %s\n", quiet, starts,
                qPrintable(programscreen::LoadAverage()));
    return quiet == starts ? 0 : 1;
}
