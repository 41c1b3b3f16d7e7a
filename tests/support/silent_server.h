#pragma once

// A server that takes connections and never says a word: a TCP listener on a free loopback port
// that accepts every connection on a thread of its own and keeps it open, unanswered, until the
// object goes. It stands for a database server that hangs after its kernel accepted the
// connection. Accepted() tells a test that a client's connect has reached it.

#include <atomic>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsrv {

class TSilentServer
{
public:
    TSilentServer()
    {
        FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
            ::listen(FListen, 16) != 0 ||
            ::getsockname(FListen, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
            Close();
            return;
        }
        FPort = ntohs(addr.sin_port);
        FThread = std::thread([this] { Run(); });
    }
    ~TSilentServer()
    {
        FStop.store(true);
        if (FThread.joinable())
            FThread.join();
        for (int fd : FClients)
            ::close(fd);
        Close();
    }
    TSilentServer(const TSilentServer &) = delete;
    TSilentServer &operator=(const TSilentServer &) = delete;

    // 0 when no port could be had.
    int Port() const { return FPort; }
    int Accepted() const { return FAccepted.load(); }

private:
    void Run()
    {
        while (!FStop.load()) {
            pollfd p{FListen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            FClients.push_back(fd); // the thread's own until it ends
            FAccepted.fetch_add(1);
        }
    }
    void Close()
    {
        if (FListen >= 0)
            ::close(FListen);
        FListen = -1;
    }

    int FListen = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<int> FAccepted{0};
    std::vector<int> FClients;
    std::thread FThread;
};

} // namespace testsrv
