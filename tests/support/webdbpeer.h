#pragma once

// The HTTP peer of the web database back-end (webdb_peer.py beside this file), run by python3 on
// 127.0.0.1 with a port of its own. Header-only: tests that use it link jov_platform_http.

#include "claHttpClient.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>
#include <QUrlQuery>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class TWebDBPeer
{
public:
    // dbFile: the SQLite file the peer runs the statements on; empty for an in-memory database.
    explicit TWebDBPeer(const QString &dbFile = QString())
    {
        const QString script =
            qEnvironmentVariable("JOV_SOURCE_DIR") + QStringLiteral("/tests/support/webdb_peer.py");
        QStringList args{script};
        if (!dbFile.isEmpty())
            args << dbFile;
        FProcess.setProcessChannelMode(QProcess::SeparateChannels);
        // The system's interpreter starts fastest (version shims add seconds) and has all we need.
        const QString python = QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable()
                                   ? QStringLiteral("/usr/bin/python3")
                                   : QStringLiteral("python3");
        FProcess.start(python, args);
        if (!FProcess.waitForStarted(10000))
            return;
        while (!FProcess.canReadLine() && FProcess.waitForReadyRead(10000)) {
        }
        FPort = FProcess.readLine().trimmed().toInt();
    }

    ~TWebDBPeer()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }

    bool Running() const { return FPort > 0; }
    QString Root() const { return QStringLiteral("http://127.0.0.1:%1/").arg(FPort); }
    // The base address of the scripts, as a connection string's host names it.
    QString Base() const { return Root() + QStringLiteral("jov/"); }

    // From now on the script answers with this status and body (after delayMs).
    void SetReply(const QString &script, const QByteArray &body, int status = 200, int delayMs = 0,
                  const QString &header = QString())
    {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("script"), script);
        q.addQueryItem(QStringLiteral("status"), QString::number(status));
        q.addQueryItem(QStringLiteral("delay_ms"), QString::number(delayMs));
        if (!header.isEmpty())
            q.addQueryItem(QStringLiteral("header"), header);
        FControl.PostFormBytes(
            Root() + QStringLiteral("_control/reply?") + q.toString(QUrl::FullyEncoded),
            QStringLiteral("data"), body, QStringLiteral("text/plain; charset=utf-8"));
    }

    // Every request since the last reset, oldest first.
    QJsonArray Log()
    {
        return QJsonDocument::fromJson(FControl.GetBytes(Root() + QStringLiteral("_control/log")))
            .array();
    }

    void Reset() { FControl.GetBytes(Root() + QStringLiteral("_control/reset")); }

    // A port on which nothing listens.
    static int RefusedPort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof(addr);
        ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }

private:
    QProcess FProcess;
    int FPort = 0;
    THttpClient FControl;
};
