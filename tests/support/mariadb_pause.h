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
#include <QStringList>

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
        WaitUntilStopped();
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
    // SIGSTOP takes effect in each of the server's threads on its own; on a loaded machine a thread
    // can still answer a statement sent right after kill() returned. Wait (bounded) until the
    // kernel reports every thread stopped.
    void WaitUntilStopped() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        const QString taskDir = QStringLiteral("/proc/%1/task").arg(FPid);
        while (std::chrono::steady_clock::now() < deadline) {
            bool all = true;
            const QStringList tasks = QDir(taskDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString &task : tasks) {
                QFile stat(taskDir + QLatin1Char('/') + task + QStringLiteral("/stat"));
                if (!stat.open(QIODevice::ReadOnly))
                    continue; // the thread has ended
                const QByteArray line = stat.readAll();
                const qsizetype close = line.lastIndexOf(')');
                const char state = close >= 0 && close + 2 < line.size() ? line.at(close + 2) : '?';
                if (state != 'T' && state != 't') {
                    all = false;
                    break;
                }
            }
            if (all)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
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
