#pragma once

// A relay between a program and the tests' private MariaDB server that stops the server exactly at
// the commit of a photo's import, for tests that run the program as a process of its own (where
// no hook of the worker can be set): a TCP listener on a free loopback port that passes each
// connection on to the server and reads the MariaDB protocol's packets the client sends. Once
// armed, the first "COMMIT" on a connection that has inserted into a JOV_IMAGE table stops the
// server (SIGSTOP, every thread stopped) before the commit is passed on: the server takes the
// commit only when it goes on, and answers nothing meanwhile, as a server that hangs right then.
// The server goes on (SIGCONT) with Resume or when the object goes.
//
// The server sees each connection come from the client's own port, as over a direct connection
// (so that a program that finds its session's socket by the port the server reports finds it),
// from the loopback address kSourceAddress, where that port is free: the login must be allowed
// from there.
//
// Tests that use it run alone (RUN_SERIAL), so no other test waits on the stopped server.

#include "mariadb_pause.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testsrv {

class TCommitStopRelay
{
public:
    static constexpr const char *kSourceAddress = "127.0.0.2";

    // The server to pass on to (its pid, address and port).
    TCommitStopRelay(pid_t AServerPid, const QString &AHost, int APort)
        : FServerPid(AServerPid), FHost(AHost), FPort(APort)
    {
        FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
            ::listen(FListen, 16) != 0 ||
            ::getsockname(FListen, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
            CloseListen();
            return;
        }
        FListenPort = ntohs(addr.sin_port);
        FThread = std::thread([this] { Run(); });
    }
    ~TCommitStopRelay()
    {
        // The server reads again, so that a send of the relay to it ends.
        Resume();
        FEnd.store(true);
        if (FThread.joinable())
            FThread.join();
        for (const TLink &link : FLinks) {
            ::close(link.Client);
            ::close(link.Server);
        }
        CloseListen();
    }
    TCommitStopRelay(const TCommitStopRelay &) = delete;
    TCommitStopRelay &operator=(const TCommitStopRelay &) = delete;

    // The relay's port (0 when none could be had).
    int Port() const { return FListenPort; }
    // From now on the next commit of an import stops the server.
    void Arm() { FArmed.store(true); }
    bool Stopped() const { return FStopped.load(); }
    // The server goes on (and takes the commit it was stopped at).
    void Resume()
    {
        std::lock_guard<std::mutex> lock(FPauseLock);
        FPause.reset();
    }

private:
    struct TLink
    {
        int Client = -1;
        int Server = -1;
        QByteArray FromClient; // bytes of a packet not yet whole
        bool Wrote = false;    // the connection inserted into a JOV_IMAGE table
    };

    void Run()
    {
        while (!FEnd.load()) {
            std::vector<pollfd> fds{{FListen, POLLIN, 0}};
            for (const TLink &link : FLinks) {
                fds.push_back({link.Client, POLLIN, 0});
                fds.push_back({link.Server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            const size_t links = FLinks.size();
            for (size_t i = 0; i < links; ++i) {
                const short fromClient = fds[1 + 2 * i].revents;
                const short fromServer = fds[2 + 2 * i].revents;
                bool open = true;
                if (fromClient & (POLLIN | POLLHUP | POLLERR))
                    open = PassClient(FLinks[i]);
                if (open && (fromServer & (POLLIN | POLLHUP | POLLERR)))
                    open = Pass(FLinks[i].Server, FLinks[i].Client);
                if (!open)
                    FLinks[i].Client = FLinks[i].Server = -2; // closed below
            }
            for (auto it = FLinks.begin(); it != FLinks.end();)
                if (it->Client == -2) {
                    it = FLinks.erase(it);
                } else {
                    ++it;
                }
            if (fds[0].revents & POLLIN)
                Accept();
        }
    }

    void Accept()
    {
        const int client = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ::getpeername(client, reinterpret_cast<sockaddr *>(&from), &len);
        ::inet_pton(AF_INET, kSourceAddress, &from.sin_addr);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(quint16(FPort));
        ::inet_pton(AF_INET, FHost.toLatin1().constData(), &addr.sin_addr);
        // The kernel takes the connection even while the server is stopped.
        if (server < 0 || ::bind(server, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0 ||
            ::connect(server, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
            ::close(client);
            if (server >= 0)
                ::close(server);
            return;
        }
        TLink link;
        link.Client = client;
        link.Server = server;
        FLinks.push_back(link);
    }

    // Passes what came from AFrom on to ATo; false when the connection has ended (both ends
    // closed then).
    static bool Pass(int AFrom, int ATo)
    {
        char buffer[65536];
        const ssize_t n = ::recv(AFrom, buffer, sizeof buffer, 0);
        if (n <= 0 || !SendAll(ATo, buffer, size_t(n))) {
            ::close(AFrom);
            ::close(ATo);
            return false;
        }
        return true;
    }

    static bool SendAll(int ATo, const char *AData, size_t ASize)
    {
        while (ASize > 0) {
            const ssize_t sent = ::send(ATo, AData, ASize, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            AData += sent;
            ASize -= size_t(sent);
        }
        return true;
    }

    // What the client sends, passed on packet by packet, each whole packet read first.
    bool PassClient(TLink &ALink)
    {
        char buffer[65536];
        const ssize_t n = ::recv(ALink.Client, buffer, sizeof buffer, 0);
        if (n <= 0) {
            ::close(ALink.Client);
            ::close(ALink.Server);
            return false;
        }
        ALink.FromClient.append(buffer, n);
        for (;;) {
            const QByteArray &b = ALink.FromClient;
            if (b.size() < 4)
                return true;
            const qsizetype length = qsizetype(quint8(b[0])) | (qsizetype(quint8(b[1])) << 8) |
                                     (qsizetype(quint8(b[2])) << 16);
            if (b.size() < 4 + length)
                return true;
            Look(ALink, b.mid(4, length), quint8(b[3]));
            if (!SendAll(ALink.Server, b.constData(), size_t(4 + length))) {
                ::close(ALink.Client);
                ::close(ALink.Server);
                return false;
            }
            ALink.FromClient.remove(0, 4 + length);
        }
    }

    // A packet of the client, before it is passed on. A command is the first packet of its
    // exchange (number 0); a statement's text follows the command byte of a query (3) or of a
    // prepare (22).
    void Look(TLink &ALink, const QByteArray &APayload, quint8 ANumber)
    {
        if (ANumber != 0 || APayload.isEmpty() || (APayload[0] != 3 && APayload[0] != 22))
            return;
        static const QRegularExpression insert(
            QStringLiteral("^\\s*INSERT\\s+INTO\\s+[`\"]?JOV_IMAGE"),
            QRegularExpression::CaseInsensitiveOption);
        const QString text = QString::fromUtf8(APayload.mid(1, 200));
        if (insert.match(text).hasMatch()) {
            ALink.Wrote = true;
            return;
        }
        if (APayload[0] != 3 ||
            text.trimmed().compare(QLatin1String("COMMIT"), Qt::CaseInsensitive))
            return;
        if (FArmed.load() && ALink.Wrote && !FStopped.load()) {
            std::lock_guard<std::mutex> lock(FPauseLock);
            // The server goes on by itself after two minutes, should the test not end the pause.
            FPause = std::make_unique<TServerPause>(FServerPid, std::chrono::seconds(120));
            FStopped.store(true);
        }
        ALink.Wrote = false;
    }

    void CloseListen()
    {
        if (FListen >= 0)
            ::close(FListen);
        FListen = -1;
    }

    const pid_t FServerPid;
    const QString FHost;
    const int FPort;
    int FListen = -1;
    int FListenPort = 0;
    std::atomic<bool> FEnd{false};
    std::atomic<bool> FArmed{false};
    std::atomic<bool> FStopped{false};
    std::vector<TLink> FLinks; // the relay thread's own
    std::mutex FPauseLock;
    std::unique_ptr<TServerPause> FPause; // under FPauseLock
    std::thread FThread;
};

} // namespace testsrv
