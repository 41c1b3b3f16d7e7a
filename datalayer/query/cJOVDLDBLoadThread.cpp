#include "cJOVDLDBLoadThread.h"

#include "cJOVDLDB.h"
#include "claTrace.h"
#include "claZQGeneralDB.h"

#include <chrono>
#include <exception>

namespace {
const char *const kModul = "Varnok.bpl";
// How long the owner waits for a running cycle before it ends the cycle's wait for the database
// server, when the connection is to go (connect, disconnect, stop). A query stops its four
// threads one after the other, so a server that stopped answering holds it four times this.
constexpr std::chrono::milliseconds kStallGrace{1000};
} // namespace

TJOVDLDBLoadThread::TJOVDLDBLoadThread(const TJOVDLOptionen *AOptionen)
    : FOptionen(AOptionen), FDB(std::make_unique<TJOVDLDB>(AOptionen))
{}

TJOVDLDBLoadThread::~TJOVDLDBLoadThread()
{
    Stop();
}

void TJOVDLDBLoadThread::Stop()
{
    Terminate();
    if (!Started())
        return;
    // A cycle that still waits for a server that stopped answering is ended, not waited out.
    if (IsMainThread()) {
        const auto deadline = std::chrono::steady_clock::now() + kStallGrace;
        while (!Finished() && std::chrono::steady_clock::now() < deadline)
            CheckSynchronize(1);
        if (!Finished())
            FDB->Con()->Abort();
    }
    WaitFor();
}

void TJOVDLDBLoadThread::Execute()
{
    while (!Terminated()) {
        WaitForWork(cPollMs);
        // Work that arrived meanwhile (a newer list request, queued lookups) goes on at once.
        while (!Terminated() && RunCycle()) {
        }
    }
}

std::unique_lock<std::mutex> TJOVDLDBLoadThread::LockConnectionServing()
{
    std::unique_lock<std::mutex> lock(FConLock, std::defer_lock);
    if (!IsMainThread()) {
        lock.lock();
        return lock;
    }
    // The cycle that holds the lock may be waiting for this very thread (in Synchronize, or on a
    // full queue of runs). What a cycle queued while it held the connection reaches the main thread
    // before the connection changes. The queue is served only while the lock is free: a handler run
    // from it may connect or disconnect in turn (this lock again, or another thread's), and the
    // main thread must never wait for a lock it holds itself. The connection is to go: a cycle that
    // still waits for the server after the grace fails now.
    const auto deadline = std::chrono::steady_clock::now() + kStallGrace;
    bool aborted = false;
    for (;;) {
        if (lock.try_lock()) {
            if (QueuedPending() == 0)
                return lock;
            lock.unlock();
        } else if (!aborted && std::chrono::steady_clock::now() >= deadline) {
            FDB->Con()->Abort();
            aborted = true;
        }
        CheckSynchronize(1);
    }
}

int TJOVDLDBLoadThread::ConnectDB(TZQGeneralDBDriver ADriver, const QString &AConnectionString)
{
    int result = 3;
    std::unique_lock<std::mutex> lock = LockConnectionServing();
    FDBConnected.store(false);
    TraceGuard(kModul, QStringLiteral("TJOVDLDBLoadThread.ConnectDB"), [&] {
        if (FDB->Connected())
            FDB->DisConnect();
        result = FDB->Connect(ADriver, AConnectionString);
    });
    if (result != 0) {
        // A half-usable catalogue (no version table, other version) is no connection for a loader.
        try {
            FDB->DisConnect();
        } catch (const std::exception &e) {
            GlobalTrace()->OnException(kModul, QStringLiteral("TJOVDLDBLoadThread.ConnectDB"), e);
        }
        return result;
    }
    FDBConnected.store(true);
    return result;
}

void TJOVDLDBLoadThread::DisConnectDB()
{
    std::unique_lock<std::mutex> lock = LockConnectionServing();
    FDBConnected.store(false);
    TraceGuard(kModul, QStringLiteral("TJOVDLDBLoadThread.DisConnectDB"),
               [&] { FDB->DisConnect(); });
}
