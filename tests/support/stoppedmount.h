#pragma once

// A folder mounted through bindfs whose program the test stops and lets go on: while it is stopped,
// every call on a name below the mount that the kernel has not kept waits, as on a share whose
// server went away. Root only (the mount); Usable says why not otherwise. The mount is let go on,
// unmounted and its program ended when the object goes.

#include "testenv.h"
#include "uFiles.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <csignal>

#include <unistd.h>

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
        QStringList arguments{QStringLiteral("-f")};
        if (!ACached)
            arguments << QStringLiteral("-o") << QStringLiteral("attr_timeout=0,entry_timeout=0");
        FProgram.start(QStringLiteral("bindfs"), arguments << ASource << AMount);
        if (!FProgram.waitForStarted())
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
        if (FProgram.state() == QProcess::NotRunning)
            return;
        Continue();
        QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), FFolder});
        FProgram.terminate();
        if (!FProgram.waitForFinished(5000))
            FProgram.kill();
        FProgram.waitForFinished(5000);
    }

private:
    bool Signal(int ASignal)
    {
        return FProgram.processId() > 0 && ::kill(pid_t(FProgram.processId()), ASignal) == 0;
    }

    QProcess FProgram;
    QString FFolder;
};
