// What JOVSystem costs while nothing happens: the real program on an X screen of its own (Xvfb,
// with openbox when it is installed), a folder of photos open, left alone; over a window of
// seconds, the processor time and the wake-ups of every thread of the process, read from
// /proc/<pid>/task/*/stat (user and system time) and /proc/<pid>/task/*/schedstat (times the
// thread was put on a processor). The anchor in the same run is a bare Qt window (this program
// started again as a child), which sleeps until an event comes.
//
//   bench_JOVSystemIdle [seconds measured, default 10] [seconds to settle first, default 20]
//
// The folder is the camera photos of the test data beside the checkout (JOV_TESTDATA_DIR at build
// time, or JOV_BENCH_FOLDER naming another folder). Each thread with a wake-up is listed by its
// name (the program names its threads after their classes).

#include "ProgramScreen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

using programscreen::ReadThreads;
using programscreen::TThreadCost;

int BareChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.showMaximized();
    return app.exec();
}

struct TIdle
{
    double CpuMs = 0;
    long long Wakeups = 0;
    std::map<int, TThreadCost> PerThread; // the differences
};

// Starts the program, lets it settle, measures for ASeconds and ends it again.
bool MeasureIdle(const QString &AProgram, const QStringList &AArgs, const QProcessEnvironment &AEnv,
                 int ASettle, int ASeconds, TIdle &AOut)
{
    QProcess program;
    if (!programscreen::StartQuiet(program, AProgram, AArgs, AEnv))
        return false;
    QThread::sleep(ASettle);
    const auto before = ReadThreads(program.processId());
    QThread::sleep(ASeconds);
    const auto after = ReadThreads(program.processId());
    const bool alive = program.state() == QProcess::Running;
    programscreen::End(program);
    if (!alive)
        return false;
    const double msPerTick = programscreen::MsPerTick();
    for (const auto &[tid, cost] : after) {
        const auto it = before.find(tid);
        TThreadCost d = cost;
        if (it != before.end()) {
            d.Ticks -= it->second.Ticks;
            d.Wakeups -= it->second.Wakeups;
        }
        AOut.CpuMs += double(d.Ticks) * msPerTick;
        AOut.Wakeups += d.Wakeups;
        if (d.Wakeups > 0)
            AOut.PerThread[tid] = d;
    }
    return true;
}

void Print(const char *ATitle, const TIdle &AIdle, int ASeconds)
{
    std::printf("%-36s %8.1f ms processor time, %6lld wake-ups (%.1f a second)\n", ATitle,
                AIdle.CpuMs, AIdle.Wakeups, double(AIdle.Wakeups) / ASeconds);
    for (const auto &[tid, cost] : AIdle.PerThread)
        std::printf("    thread %-7d %-16s %6lld wake-ups\n", tid, cost.Name.c_str(), cost.Wakeups);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return BareChild(argc, argv);
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10;
    const int settle = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 20;

    QString folder = qEnvironmentVariable("JOV_BENCH_FOLDER");
#ifdef JOV_TESTDATA_DIR
    if (folder.isEmpty())
        folder = QStringLiteral(JOV_TESTDATA_DIR "/jpeg/camera");
#endif
    const QStringList photos =
        QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (photos.isEmpty()) {
        std::fprintf(stderr, "no photos in %s\n", qPrintable(folder));
        return 1;
    }

    programscreen::TScreen screen;
    if (!screen.Start(1920, 1080)) {
        std::fprintf(stderr, "no X screen (Xvfb missing or failed)\n");
        return 1;
    }
    const QProcessEnvironment &env = screen.Env();
    const QString &display = screen.Display();

    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("JOVSystem"));
    TIdle bare, folderIdle;
    const bool bareOk = MeasureIdle(QCoreApplication::applicationFilePath(),
                                    {QStringLiteral("--bare")}, env, 3, seconds, bare);
    const bool folderOk = MeasureIdle(program, {QDir(folder).filePath(photos.front())}, env, settle,
                                      seconds, folderIdle);
    std::printf("idle for %d s on an X screen (%s), load average at the end:", seconds,
                qPrintable(display));
    std::printf(" %s", qPrintable(programscreen::LoadAverage()));
    std::printf("\n");
    if (bareOk)
        Print("a bare Qt window", bare, seconds);
    if (folderOk)
        Print("JOVSystem, a folder of photos open", folderIdle, seconds);
    else
        std::printf("JOVSystem did not run through the measurement\n");
    if (bareOk && folderOk)
        std::printf("JOVSystem against the bare window: %.1f ms more processor time, %lld more "
                    "wake-ups (aims: under 10 ms and 200 wake-ups in 10 s)\n",
                    folderIdle.CpuMs - bare.CpuMs, folderIdle.Wakeups - bare.Wakeups);
    return bareOk && folderOk ? 0 : 1;
}
