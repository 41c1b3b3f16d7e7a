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
{
}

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
    // The cycle that holds the lock may be waiting in Synchronize for this very thread. The
    // connection is to go: a cycle that still waits for the server after the grace fails now.
    const auto deadline = std::chrono::steady_clock::now() + kStallGrace;
    bool aborted = false;
    while (!lock.try_lock()) {
        CheckSynchronize(1);
        if (!aborted && std::chrono::steady_clock::now() >= deadline) {
            FDB->Con()->Abort();
            aborted = true;
        }
    }
    // What the cycle queued while it held the connection reaches the main thread before the
    // connection changes.
    CheckSynchronize(0);
    return lock;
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
