#pragma once

// A real program measured on an X screen of its own: an Xvfb server with openbox (when it is
// installed), a fresh home for the programs started on it, the processor time of a process read
// from /proc, and the load average. Shared by the benchmarks that start the real
// programs; header only.

#include "XvfbStart.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <map>
#include <memory>
#include <string>

namespace programscreen {

// The user and system time of a process or thread, in clock ticks, from the text of its stat
// file; -1 when it cannot be read. The fields after the name (which may hold blanks) start after
// its closing parenthesis; utime and stime are the 14th and 15th fields of the line.
inline long long TicksOfStat(const QString &AStatFile)
{
    QFile stat(AStatFile);
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

// One thread of a process: its name (the program names its threads after their classes), its time
// on a processor and the times it was put on one (read from /proc/<pid>/task/<tid>/schedstat:
// nanoseconds, where the stat file counts only whole clock ticks).
struct TThreadCost
{
    std::string Name;
    long long RunNs = 0;   // time on a processor, in nanoseconds
    long long Wakeups = 0; // times put on a processor
};

// Every thread of the process, by its id.
inline std::map<int, TThreadCost> ReadThreads(qint64 APid)
{
    std::map<int, TThreadCost> threads;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(APid));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        TThreadCost cost;
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            cost.Name = comm.readAll().trimmed().toStdString();
        QFile sched(tasks.filePath(tid + QStringLiteral("/schedstat")));
        if (!sched.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> s = sched.readAll().trimmed().split(' ');
        if (s.size() > 2) {
            cost.RunNs = s[0].toLongLong();
            cost.Wakeups = s[2].toLongLong();
        }
        threads[tid.toInt()] = cost;
    }
    return threads;
}

// What each thread cost between two readings (threads that began meanwhile count whole).
inline std::map<int, TThreadCost> ThreadsSince(const std::map<int, TThreadCost> &ABefore,
                                               const std::map<int, TThreadCost> &AAfter)
{
    std::map<int, TThreadCost> diff;
    for (const auto &[tid, cost] : AAfter) {
        TThreadCost d = cost;
        if (const auto it = ABefore.find(tid); it != ABefore.end()) {
            d.RunNs -= it->second.RunNs;
            d.Wakeups -= it->second.Wakeups;
        }
        diff[tid] = d;
    }
    return diff;
}

// The processor time of the whole process (every thread, ended ones included), in clock ticks.
inline long long ProcessTicks(qint64 APid)
{
    return TicksOfStat(QStringLiteral("/proc/%1/stat").arg(APid));
}

inline double MsPerTick()
{
    return 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The three load averages, as the kernel writes them ("1.02 0.98 0.77").
inline QString LoadAverage()
{
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (!loadavg.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(loadavg.readAll().split(' ').mid(0, 3).join(' '));
}

// Starts a program quietly (no input, its output thrown away); false when it did not start.
inline bool StartQuiet(QProcess &AProgram, const QString &APath, const QStringList &AArgs,
                       const QProcessEnvironment &AEnv)
{
    AProgram.setProgram(APath);
    AProgram.setArguments(AArgs);
    AProgram.setProcessEnvironment(AEnv);
    AProgram.setStandardInputFile(QProcess::nullDevice());
    AProgram.setStandardOutputFile(QProcess::nullDevice());
    AProgram.setStandardErrorFile(QProcess::nullDevice());
    AProgram.start();
    return AProgram.waitForStarted(10000);
}

// Asks the program to end, and ends it when it does not within 20 s.
inline void End(QProcess &AProgram)
{
    AProgram.terminate();
    if (!AProgram.waitForFinished(20000)) {
        AProgram.kill();
        AProgram.waitForFinished(5000);
    }
}

// An X screen of its own with a window manager, and the environment of a program started on it:
// a fresh home (settings, data, cache and runtime folders inside it), no off-screen platform.
class TScreen
{
public:
    TScreen() = default;
    TScreen(const TScreen &) = delete;
    TScreen &operator=(const TScreen &) = delete;

    ~TScreen()
    {
        if (FManager) {
            FManager->terminate();
            FManager->waitForFinished(5000);
        }
        if (FServer.state() != QProcess::NotRunning) {
            FServer.terminate();
            FServer.waitForFinished(5000);
        }
    }

    // Starts the server (AWidth x AHeight) and openbox when it is installed; false when the server
    // did not come up.
    bool Start(int AWidth, int AHeight)
    {
        FServer.setProgram(QStandardPaths::findExecutable(QStringLiteral("Xvfb")));
        FServer.setStandardInputFile(QProcess::nullDevice());
        FServer.setStandardErrorFile(QProcess::nullDevice());
        FDisplay = xvfbstart::Start(FServer, AWidth, AHeight);
        if (FDisplay.isEmpty())
            return false;
        FEnv = Environment(FHome);
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (!openbox.isEmpty()) {
            FManager = std::make_unique<QProcess>();
            FManager->setProgram(openbox);
            FManager->setProcessEnvironment(FEnv);
            FManager->setStandardOutputFile(QProcess::nullDevice());
            FManager->setStandardErrorFile(QProcess::nullDevice());
            FManager->start();
            FManager->waitForStarted(5000);
            QThread::sleep(1);
        }
        return true;
    }

    const QString &Display() const { return FDisplay; }
    bool HasWindowManager() const { return FManager != nullptr; }
    // The environment of a program on this screen with the screen's own home.
    const QProcessEnvironment &Env() const { return FEnv; }
    // The environment of a program on this screen with another fresh home (programs that must not
    // see each other's settings).
    QProcessEnvironment Environment(const QTemporaryDir &AHome) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), FDisplay);
        env.insert(QStringLiteral("HOME"), AHome.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), AHome.filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), AHome.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), AHome.filePath(QStringLiteral(".cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), AHome.filePath(QStringLiteral("run")));
        QDir().mkpath(AHome.filePath(QStringLiteral("run")));
        QFile::setPermissions(AHome.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return env;
    }

private:
    QProcess FServer;
    QString FDisplay;
    QTemporaryDir FHome;
    QProcessEnvironment FEnv;
    std::unique_ptr<QProcess> FManager;
};

} // namespace programscreen
