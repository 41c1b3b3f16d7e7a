#pragma once

// A folder mounted through bindfs whose program the test stops and lets go on: while it is stopped,
// every call on a name below the mount that the kernel has not kept waits, as on a share whose
// server went away. Root only (the mount); Usable says why not otherwise. The mount is let go on,
// unmounted and its program ended when the object goes.
//
// The programs (bindfs, fusermount) are started with posix_spawn, not QProcess: Qt starts a child
// with a clone that shares this process's memory until it runs the program, and ThreadSanitizer
// takes that clone for a fork. The child's side of it then marks this process as forked and this
// thread as one whose locks are no longer followed, so that every hand-over under a lock between
// the main thread and a loader thread afterwards is reported as a race (and a thread started
// afterwards ends the process).

#include "testenv.h"
#include "uFiles.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

class TStoppedMount
{
public:
    // Why a test cannot make such a mount here; empty when it can.
    static QString Usable()
    {
        if (::geteuid() != 0)
            return QStringLiteral("a FUSE mount needs root to make here");
        if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty())
            return QStringLiteral("bindfs is missing (scripts/setup installs it)");
        return QString();
    }

    // Mounts ASource (made with AFolders below it) on AMount; false when the mount did not come.
    // The first of AFolders is looked at to see the mount come: the kernel answers it from its
    // cache for a while, so a test looks at the others. With ACached false the kernel keeps no
    // answer of the mount: after Stop every look below it waits, also at what was looked at just
    // before.
    bool Mount(const QString &ASource, const QString &AMount, const QStringList &AFolders,
               bool ACached = true)
    {
        for (const QString &folder : AFolders)
            if (!QDir().mkpath(ASource + QLatin1Char('/') + folder))
                return false;
        if (!QDir().mkpath(AMount))
            return false;
        FFolder = AMount;
        QStringList arguments{QStringLiteral("bindfs"), QStringLiteral("-f")};
        if (!ACached)
            arguments << QStringLiteral("-o") << QStringLiteral("attr_timeout=0,entry_timeout=0");
        FProgram = Spawn(arguments << ASource << AMount);
        if (FProgram == 0)
            return false;
        const QString seen = AMount + QLatin1Char('/') + AFolders.value(0);
        return testenv::WaitUntil([&] { return DirectoryExists(seen); }, 10000);
    }
    bool Stop() { return Signal(SIGSTOP); }
    bool Continue() { return Signal(SIGCONT); }

    TStoppedMount() = default;
    TStoppedMount(const TStoppedMount &) = delete;
    TStoppedMount &operator=(const TStoppedMount &) = delete;
    ~TStoppedMount()
    {
        if (FProgram == 0)
            return;
        Continue();
        if (const pid_t unmount =
                Spawn({QStringLiteral("fusermount"), QStringLiteral("-u"), FFolder}))
            Reap(unmount, 10000);
        ::kill(FProgram, SIGTERM);
        if (!Reap(FProgram, 5000)) {
            ::kill(FProgram, SIGKILL);
            Reap(FProgram, 5000);
        }
    }

private:
    // Starts the program (looked for on the path) with its arguments; its process id, 0 when it
    // did not start.
    static pid_t Spawn(const QStringList &AArguments)
    {
        std::vector<QByteArray> bytes;
        bytes.reserve(size_t(AArguments.size()));
        for (const QString &argument : AArguments)
            bytes.push_back(QFile::encodeName(argument));
        std::vector<char *> argv;
        argv.reserve(bytes.size() + 1);
        for (QByteArray &argument : bytes)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        return ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
    }
    // Waits up to AMs for the program to end; whether it did.
    static bool Reap(pid_t APid, int AMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (::waitpid(APid, nullptr, WNOHANG) == 0) {
            if (waited.elapsed() > AMs)
                return false;
            ::usleep(10000);
        }
        return true;
    }
    bool Signal(int ASignal) { return FProgram > 0 && ::kill(FProgram, ASignal) == 0; }

    pid_t FProgram = 0;
    QString FFolder;
};

// Lets a stopped mount go on when the test has not come back within the bound: whatever waits on
// the mount (a dialog, a look) then comes back after all, and the test fails instead of hanging.
class TMountGuard
{
public:
    TMountGuard(TStoppedMount &AMount, int ABoundMs)
        : FThread([this, &AMount, ABoundMs] {
              std::unique_lock<std::mutex> lock(FMutex);
              if (!FReleased.wait_for(lock, std::chrono::milliseconds(ABoundMs),
                                      [this] { return FDone; })) {
                  FFired = true;
                  AMount.Continue();
              }
          })
    {}
    ~TMountGuard() { Release(); }
    TMountGuard(const TMountGuard &) = delete;
    TMountGuard &operator=(const TMountGuard &) = delete;
    // Ends the guard; true when it had to let the mount go on.
    bool Release()
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FDone = true;
        }
        FReleased.notify_all();
        if (FThread.joinable())
            FThread.join();
        return FFired;
    }

private:
    std::mutex FMutex;
    std::condition_variable FReleased;
    bool FDone = false;  // guarded by FMutex
    bool FFired = false; // written by the guard's thread before it ends
    std::thread FThread; // last: it starts once the members above are there
};

// The threads of this process now: what looks waiting on a stopped mount would pile up.
inline int ThreadsOfTheProcess()
{
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}
