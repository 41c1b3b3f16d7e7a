#pragma once

// Stops the private MariaDB server of the tests (SIGSTOP) for the life of the object and lets it
// go on again (SIGCONT) when the object goes, whatever way the test ends: the server stays up but
// answers nothing, as a server that hangs does. Only the server that scripts/services started for
// this checkout is touched: its pid comes from the pid file beside its socket
// (JOV_MARIADB_SOCKET) and must belong to a mariadbd that runs on that very socket.
//
// Tests that use it run alone (RUN_SERIAL), so no other test waits on the stopped server.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <sys/types.h>
#include <thread>

namespace testsrv {

// The pid of the tests' own MariaDB server; 0 when it cannot be told for sure.
inline pid_t PrivateMariaDBPid()
{
    const QString socket = qEnvironmentVariable("JOV_MARIADB_SOCKET");
    if (socket.isEmpty())
        return 0;
    QFile pidFile(QFileInfo(socket).absolutePath() + QStringLiteral("/mariadbd.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toLongLong(&ok));
    if (!ok || pid <= 1)
        return 0;
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> args = cmdline.readAll().split('\0');
    if (args.isEmpty() || !args.front().endsWith("mariadbd"))
        return 0;
    const QByteArray socketArg = "--socket=" + QFile::encodeName(socket);
    for (const QByteArray &arg : args)
        if (arg == socketArg)
            return pid;
    return 0;
}

// With a fail-safe, the server goes on by itself once that time is up, so that a test whose
// waits are unbounded by design (no read bound) fails instead of hanging; FailSafeFired() says so.
class TServerPause
{
public:
    explicit TServerPause(pid_t pid, std::chrono::seconds failSafe = std::chrono::seconds(0))
        : FPid(pid)
    {
        if (FPid <= 0)
            return;
        ::kill(FPid, SIGSTOP);
        // The signal only asks for the stop: a thread of the server that is running meanwhile may
        // still answer a statement. The pause starts once every thread shows as stopped.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!AllThreadsStopped() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (failSafe.count() > 0)
            FWatch = std::thread([this, failSafe] {
                std::unique_lock<std::mutex> lock(FLock);
                if (!FCond.wait_for(lock, failSafe, [this] { return FResumed; })) {
                    FFired = true;
                    ::kill(FPid, SIGCONT);
                }
            });
    }
    ~TServerPause() { Resume(); }
    TServerPause(const TServerPause &) = delete;
    TServerPause &operator=(const TServerPause &) = delete;

    void Resume()
    {
        {
            std::lock_guard<std::mutex> lock(FLock);
            if (FPid > 0 && !FResumed)
                ::kill(FPid, SIGCONT);
            FResumed = true;
        }
        FCond.notify_all();
        if (FWatch.joinable())
            FWatch.join();
    }

    bool FailSafeFired() const
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FFired;
    }

private:
    // Every thread's state in /proc is "t" (stopped by job control) or "T".
    bool AllThreadsStopped() const
    {
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(FPid));
        const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (ids.isEmpty())
            return false;
        for (const QString &id : ids) {
            QFile stat(tasks.filePath(id + QStringLiteral("/stat")));
            if (!stat.open(QIODevice::ReadOnly))
                continue; // the thread has ended
            const QByteArray line = stat.readAll();
            const qsizetype close = line.lastIndexOf(')'); // the name may hold blanks
            if (close < 0 || close + 2 >= line.size())
                return false;
            const char state = line.at(close + 2);
            if (state != 't' && state != 'T')
                return false;
        }
        return true;
    }

    const pid_t FPid;
    mutable std::mutex FLock;
    std::condition_variable FCond;
    bool FResumed = false;
    bool FFired = false;
    std::thread FWatch;
};

} // namespace testsrv

// Takes the private server's pid into a variable of that name, or ends the test: a server that
// scripts/services did not start for this checkout is never stopped.
#define JOV_REQUIRE_PRIVATE_MARIADB_PID(pid)                                                       \
    const pid_t pid = testsrv::PrivateMariaDBPid();                                                \
    if (pid == 0)                                                                                  \
        GTEST_SKIP() << "the MariaDB server is not the private one of scripts/services";
