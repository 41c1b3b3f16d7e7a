#pragma once

// Kills the private MariaDB server of the tests (SIGKILL: no clean shut-down, as a crash or a
// power cut does) and starts it again with the very settings scripts/services gives it: the
// script itself starts it, on the same folder, socket and port. Only the server that
// scripts/services started for this checkout is touched (see mariadb_pause.h for how it is told).
//
// Whatever way a test ends, the server runs again when the object goes: the destructor starts it
// when it is not running. Tests that use it run alone (RUN_SERIAL).

#include "mariadb_pause.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <csignal>
#include <mutex>
#include <sys/types.h>
#include <thread>

namespace testsrv {

class TServerCrash
{
public:
    TServerCrash() = default;
    ~TServerCrash()
    {
        WaitForRestart();
        if (!Running())
            Restart();
    }
    TServerCrash(const TServerCrash &) = delete;
    TServerCrash &operator=(const TServerCrash &) = delete;

    // SIGKILL of the private server; waits (bounded) until the process is gone. False when the
    // server is not the private one or did not go.
    bool Kill()
    {
        std::lock_guard<std::mutex> lock(FLock);
        const pid_t pid = PrivateMariaDBPid();
        if (pid <= 0)
            return false;
        // The server's own environment, for its restart: the test's (its temporary folder
        // above all, which goes with the test) is not the server's.
        QFile environFile(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environFile.open(QIODevice::ReadOnly)) {
            FServerEnv.clear();
            for (const QByteArray &entry : environFile.readAll().split('\0')) {
                const qsizetype eq = entry.indexOf('=');
                if (eq > 0)
                    FServerEnv.insert(QString::fromLocal8Bit(entry.left(eq)),
                                      QString::fromLocal8Bit(entry.mid(eq + 1)));
            }
        }
        ::kill(pid, SIGCONT); // a paused server dies as well
        ::kill(pid, SIGKILL);
        // Not our child: gone once /proc no longer lists it as running. A zombie counts as gone
        // only when its last thread has ended too: the main thread turns zombie first, while
        // the others may still hold the server's files and its port.
        const QString stat = QStringLiteral("/proc/%1/stat").arg(pid);
        const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
        for (int i = 0; i < 5000; ++i) {
            QFile f(stat);
            if (!f.open(QIODevice::ReadOnly))
                return true;
            const QByteArray line = f.readAll();
            const qsizetype close = line.lastIndexOf(')');
            if (close >= 0 && close + 2 < line.size() && line.at(close + 2) == 'Z' &&
                QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() <= 1)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Starts the server again through scripts/services (which waits until it answers); true when
    // it runs afterwards.
    bool Restart()
    {
        std::lock_guard<std::mutex> lock(FLock);
        const QString socket = qEnvironmentVariable("JOV_MARIADB_SOCKET");
        const QString source = qEnvironmentVariable("JOV_SOURCE_DIR");
        if (socket.isEmpty() || source.isEmpty())
            return false;
        // The socket lies in <services folder>/mariadb/.
        const QString services = QFileInfo(QFileInfo(socket).absolutePath()).absolutePath();
        // The environment the server had (a restart without a kill: the test's, less what
        // belongs to the test alone).
        QProcessEnvironment env = FServerEnv;
        if (env.isEmpty()) {
            env = QProcessEnvironment::systemEnvironment();
            for (const char *own : {"TMPDIR", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
                env.remove(QLatin1String(own));
        }
        env.insert(QStringLiteral("SVC_DIR"), services);
        env.insert(QStringLiteral("MARIADB_PORT"), qEnvironmentVariable("JOV_MARIADB_PORT"));
        QProcess script;
        script.setProcessEnvironment(env);
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"), {source + QStringLiteral("/scripts/services"),
                                              QStringLiteral("start"), QStringLiteral("mariadb")});
        if (!script.waitForFinished(90000)) {
            script.kill();
            script.waitForFinished(5000);
            return false;
        }
        FLastOutput = QString::fromLocal8Bit(script.readAll());
        return script.exitCode() == 0 && PrivateMariaDBPid() > 0;
    }

    // Restart on a thread of its own, so that the test goes on while the server starts.
    void RestartInBackground()
    {
        WaitForRestart();
        FRestarter = std::thread([this] { Restart(); });
    }
    // Waits until a restart in the background has ended (the script waits, bounded, for the
    // server to answer).
    void WaitForRestart()
    {
        if (FRestarter.joinable())
            FRestarter.join();
    }

    static bool Running() { return PrivateMariaDBPid() > 0; }
    QString LastOutput() const { return FLastOutput; }

private:
    std::mutex FLock;
    QString FLastOutput;
    QProcessEnvironment FServerEnv;
    std::thread FRestarter;
};

} // namespace testsrv
