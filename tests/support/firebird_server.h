/*
 * Builds a private server inside one constructor and tears it down in the destructor. The
 * constructor goes strictly in order: check the installation, fill the folder, choose a port,
 * write the configuration, create the user database with the command-line tool, start the server,
 * then poll the port until it accepts. A step whose check fails sets the error text and returns,
 * so the object still exists and callers must look at Running() before using it. Folder and port
 * are the shared state: the configuration, the environment of both processes, the poll and the
 * attach names derive from them.
 */
#pragma once

// A Firebird server of the test's own: the installed server program run as this user from a
// folder of its own (configuration, user database, lock files), listening on a free port of
// 127.0.0.1 only, with one database made through it. The server goes when the object goes, also
// when it was left stopped. Nothing of the system's own Firebird set-up is used or changed.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsrv {

class TFirebirdServer
{
public:
    static constexpr const char *kServerProgram = "/usr/sbin/firebird";
    static constexpr const char *kToolProgram = "/usr/bin/isql-fb";
    static constexpr const char *kInstallRoot = "/usr/lib/x86_64-linux-gnu/firebird/3.0";

    // Starts the server in folder; Error() says why when Running() is false.
    explicit TFirebirdServer(const QString &folder) : FRoot(QDir(folder).absolutePath())
    {
        // Checked before anything is created. On this return no process was started, so the
        // destructor has nothing to stop.
        if (!QFile::exists(QLatin1String(kServerProgram)) ||
            !QFile::exists(QLatin1String(kToolProgram)) ||
            !QFile::exists(QLatin1String(kInstallRoot))) {
            FError = QStringLiteral("the Firebird server program is not installed");
            return;
        }
        // Creates the server folder too, as the parent of lock; the links and configuration files
        // below need it to exist.
        QDir().mkpath(FRoot + QStringLiteral("/lock"));
        // FIREBIRD points at FRoot, so these installed parts have to be reachable under that
        // folder.
        for (const char *part : {"plugins", "intl", "UDF", "firebird.msg", "plugins.conf"})
            QFile::link(QLatin1String(kInstallRoot) + QLatin1Char('/') + QLatin1String(part),
                        FRoot + QLatin1Char('/') + QLatin1String(part));
        // Must come before firebird.conf is written, because the port goes into that file.
        FPort = FreePort();
        const QString security = FRoot + QStringLiteral("/security3.fdb");
        // %1 occurs twice and the first arg() fills both: port 40123 gives RemoteServicePort =
        // 40123 and IpcName = jovtest40123, so the IPC name differs along with the port.
        WriteFile(QStringLiteral("firebird.conf"),
                  QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                                 "SecurityDatabase = %2\nAuthServer = Srp\nUserManager = Srp\n"
                                 "ServerMode = Super\nIpcName = jovtest%1\n")
                      .arg(FPort)
                      .arg(security));
        WriteFile(QStringLiteral("databases.conf"),
                  QStringLiteral("security.db = %1\n").arg(security));
        // The user database, made with the embedded engine of the tool in the server's folder.
        QProcess tool;
        tool.setProcessEnvironment(Environment());
        tool.start(QLatin1String(kToolProgram),
                   {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
        tool.write(QStringLiteral("create database '%1'; create user SYSDBA password '%2' using "
                                  "plugin Srp; commit; quit;\n")
                       .arg(security, Password())
                       .toUtf8());
        // End of input lets the tool finish even if it never acts on the quit.
        tool.closeWriteChannel();
        // Success is judged by the database file existing, not by the tool's exit code.
        if (!tool.waitForFinished(30000) || !QFile::exists(security)) {
            FError = QStringLiteral("the user database could not be made: ") +
                     QString::fromUtf8(tool.readAllStandardError());
            tool.kill();
            tool.waitForFinished(5000);
            return;
        }
        FServer.setProcessEnvironment(Environment());
        FServer.setProcessChannelMode(QProcess::MergedChannels);
        FServer.start(QLatin1String(kServerProgram), {});
        // This only tells that the process was launched; the port may open later, hence the
        // polling below, every 50 ms for at most 15 seconds.
        if (!FServer.waitForStarted(10000)) {
            FError = QStringLiteral("the server did not start");
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!Accepts() && std::chrono::steady_clock::now() < deadline &&
               FServer.state() == QProcess::Running)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!Accepts()) {
            FError = QStringLiteral("the server does not listen: ") +
                     QString::fromUtf8(FServer.readAll());
            return;
        }
        FRunning = true;
    }

    ~TFirebirdServer()
    {
        if (FServer.state() == QProcess::NotRunning)
            return;
        // A stopped process keeps SIGTERM pending until it is continued. Without SIGCONT first,
        // terminate() would have no effect and the full 10 seconds would pass before the kill.
        const pid_t pid = pid_t(FServer.processId());
        ::kill(pid, SIGCONT);
        FServer.terminate();
        if (!FServer.waitForFinished(10000)) {
            FServer.kill();
            FServer.waitForFinished(5000);
        }
    }
    TFirebirdServer(const TFirebirdServer &) = delete;
    TFirebirdServer &operator=(const TFirebirdServer &) = delete;

    // Set once, at the end of a successful start; it doesn't follow the process afterwards.
    bool Running() const { return FRunning; }
    QString Error() const { return FError; }
    pid_t Pid() const { return pid_t(FServer.processId()); }
    int Port() const { return FPort; }
    static QString Password() { return QStringLiteral("jov-test-fb"); }
    // The attach name of a database file in the server's folder, through the network.
    QString DatabaseName(const QString &file) const
    {
        // FRoot is absolute, so port 40123, folder /tmp/fb and file a.fdb give
        // localhost/40123:/tmp/fb/a.fdb.
        return QStringLiteral("localhost/%1:%2/%3").arg(FPort).arg(FRoot, file);
    }

private:
    // Used for the tool and the server alike, so both work with the same configuration and lock
    // folder.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD"), FRoot);
        env.insert(QStringLiteral("FIREBIRD_LOCK"), FRoot + QStringLiteral("/lock"));
        return env;
    }

    void WriteFile(const QString &name, const QString &text) const
    {
        QFile file(FRoot + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
    }

    // Binding with port 0 makes the kernel pick a free port, which getsockname() reads back. The
    // socket is closed so that the server can bind the port itself. Returns 0 when a step fails.
    static int FreePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        int port = 0;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
        if (fd >= 0)
            ::close(fd);
        return port;
    }

    // Tries one TCP connection and closes it at once; no Firebird protocol is spoken, so true
    // means only that something listens on the port.
    bool Accepts() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(quint16(FPort));
        const bool ok =
            fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
        if (fd >= 0)
            ::close(fd);
        return ok;
    }

    QString FRoot;
    int FPort = 0;
    bool FRunning = false;
    QString FError;
    QProcess FServer;
};

} // namespace testsrv
