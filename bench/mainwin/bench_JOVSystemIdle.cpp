// What JOVSystem costs while nothing happens: the real program on an X screen of its own (Xvfb,
// with openbox when it is installed), a folder of photos open, left alone; over a window of
// seconds, the processor time and the wake-ups of every thread of the process, read from
// /proc/<pid>/task/*/schedstat (nanoseconds on a processor, and times the thread was put on one;
// /proc/<pid>/task/*/stat counts only whole clock ticks of 10 ms). The anchor in the same run is a
// bare Qt window (this program started again as a child), which sleeps until an event comes. A
// third run has the program's own catalogue open (an embedded Firebird file, made at the first
// start; the login is given by keys through xdotool as a user gives it: Programm › Mit Katalog
// verbinden …, Return), with the same folder of photos shown; it needs xdotool and is left out
// without it.
//
//   bench_JOVSystemIdle [seconds measured, default 10] [seconds to settle first, default 20]
//
// The folder is the camera photos of the test data in the checkout (tests/data, JOV_TESTDATA_DIR
// at build time, or JOV_BENCH_FOLDER naming another folder). Each thread with a wake-up is listed
// by its name (the program names its threads after their classes).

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

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

int BareChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.showMaximized();
    return app.exec();
}

using programscreen::TThreadCost;

struct TIdle
{
    double CpuMs = 0;
    long long Wakeups = 0;
    std::map<int, TThreadCost> PerThread; // the differences
};

// Runs a tool with the program's environment and waits for its end; its standard output.
QString RunTool(const QString &ATool, const QStringList &AArgs, const QProcessEnvironment &AEnv)
{
    QProcess tool;
    tool.setProcessEnvironment(AEnv);
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(ATool, AArgs);
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        tool.waitForFinished(2000);
        return QString();
    }
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// Polls ACondition every 200 ms for up to ATimeoutMs.
bool WaitFor(const std::function<bool()> &ACondition, int ATimeoutMs)
{
    for (int waited = 0; waited <= ATimeoutMs; waited += 200) {
        if (ACondition())
            return true;
        QThread::msleep(200);
    }
    return false;
}

// The shown windows of a process, by xdotool.
QStringList WindowsOf(const QString &AXdotool, qint64 APid, const QProcessEnvironment &AEnv)
{
    return RunTool(AXdotool,
                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(APid)},
                   AEnv)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Logs the started program in to its own catalogue as a user does: waits until the first start
// has made it and named it in the settings, opens Programm › Mit Katalog verbinden … by its keys
// and confirms the login dialog (filled in from the settings) with Return.
bool ConnectOwnCatalogue(const QString &AXdotool, const QString &ASettings, qint64 APid,
                         const QProcessEnvironment &AEnv)
{
    const auto named = [&] {
        QFile f(ASettings);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("\nDATENBANK=/");
    };
    QStringList windows;
    if (!WaitFor([&] { return !(windows = WindowsOf(AXdotool, APid, AEnv)).isEmpty(); }, 60000)) {
        std::printf("login: no window of the program\n");
        return false;
    }
    if (!WaitFor(named, 180000)) {
        std::printf("login: the own catalogue was not named in %s\n", qPrintable(ASettings));
        return false;
    }
    const QString window = windows.front();
    // Let the program take in the settings it just wrote before the login is asked.
    QThread::sleep(2);
    RunTool(AXdotool, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}, AEnv);
    RunTool(AXdotool, {QStringLiteral("key"), QStringLiteral("alt+p")}, AEnv);
    QThread::sleep(1);
    RunTool(AXdotool, {QStringLiteral("key"), QStringLiteral("Return")}, AEnv);
    if (!WaitFor([&] { return WindowsOf(AXdotool, APid, AEnv).size() > 1; }, 20000)) {
        std::printf("login: no login dialog\n");
        return false;
    }
    QThread::sleep(1);
    RunTool(AXdotool, {QStringLiteral("key"), QStringLiteral("Return")}, AEnv);
    if (!WaitFor([&] { return WindowsOf(AXdotool, APid, AEnv).size() == 1; }, 30000)) {
        std::printf("login: the dialog or a box stayed open\n");
        return false;
    }
    return true;
}

// Starts the program, lets it settle, measures for ASeconds and ends it again. APrepare, when
// given, runs after the start and before the settling (false: the run does not count).
bool MeasureIdle(const QString &AProgram, const QStringList &AArgs, const QProcessEnvironment &AEnv,
                 int ASettle, int ASeconds, TIdle &AOut,
                 const std::function<bool(qint64)> &APrepare = {})
{
    QProcess program;
    if (!programscreen::StartQuiet(program, AProgram, AArgs, AEnv))
        return false;
    if (APrepare && !APrepare(program.processId())) {
        program.kill();
        program.waitForFinished(5000);
        return false;
    }
    QThread::sleep(ASettle);
    const auto before = programscreen::ReadThreads(program.processId());
    QThread::sleep(ASeconds);
    const auto after = programscreen::ReadThreads(program.processId());
    const bool alive = program.state() == QProcess::Running;
    programscreen::End(program);
    if (!alive)
        return false;
    for (const auto &[tid, d] : programscreen::ThreadsSince(before, after)) {
        AOut.CpuMs += double(d.RunNs) / 1e6;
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
        std::printf("    thread %-7d %-16s %6lld wake-ups %8.2f ms\n", tid, cost.Name.c_str(),
                    cost.Wakeups, double(cost.RunNs) / 1e6);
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

    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("JOVSystem"));
    TIdle bare, folderIdle, catalogueIdle;
    const bool bareOk = MeasureIdle(QCoreApplication::applicationFilePath(),
                                    {QStringLiteral("--bare")}, env, 3, seconds, bare);
    const bool folderOk = MeasureIdle(program, {QDir(folder).filePath(photos.front())}, env, settle,
                                      seconds, folderIdle);
    // The folder run was the first start in this home: its own catalogue was begun there; the
    // catalogue run waits until it is named in the settings and logs in.
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const QString settings =
        env.value(QStringLiteral("XDG_DATA_HOME")) + QStringLiteral("/JOVSystem/JOVSystem.ini");
    bool catalogueOk = false;
    if (!xdotool.isEmpty())
        catalogueOk = MeasureIdle(
            program, {QDir(folder).filePath(photos.front())}, env, settle, seconds, catalogueIdle,
            [&](qint64 pid) { return ConnectOwnCatalogue(xdotool, settings, pid, env); });
    std::printf("idle for %d s on an X screen (%s), load average at the end: %s\n", seconds,
                qPrintable(screen.Display()), qPrintable(programscreen::LoadAverage()));
    if (bareOk)
        Print("a bare Qt window", bare, seconds);
    if (folderOk)
        Print("JOVSystem, a folder of photos open", folderIdle, seconds);
    else
        std::printf("JOVSystem did not run through the measurement\n");
    if (catalogueOk)
        Print("JOVSystem, its own catalogue open", catalogueIdle, seconds);
    else if (xdotool.isEmpty())
        std::printf("JOVSystem with its catalogue: left out (no xdotool)\n");
    else
        std::printf("JOVSystem with its catalogue: the login did not go through\n");
    if (bareOk && folderOk)
        std::printf("JOVSystem against the bare window: %.1f ms more processor time, %lld more "
                    "wake-ups (aims: under 10 ms and 200 wake-ups in 10 s)\n",
                    folderIdle.CpuMs - bare.CpuMs, folderIdle.Wakeups - bare.Wakeups);
    if (bareOk && catalogueOk)
        std::printf("JOVSystem with its catalogue against the bare window: %.1f ms more processor "
                    "time, %lld more wake-ups\n",
                    catalogueIdle.CpuMs - bare.CpuMs, catalogueIdle.Wakeups - bare.Wakeups);
    return bareOk && folderOk && (catalogueOk || xdotool.isEmpty()) ? 0 : 1;
}
