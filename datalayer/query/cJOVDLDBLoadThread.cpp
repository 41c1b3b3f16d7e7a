#include "cJOVDLDBLoadThread.h"

#include "cJOVDLDB.h"
#include "claTrace.h"

#include <exception>

namespace {
const char *const kModul = "Varnok.bpl";
}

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
    if (Started())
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
    // The cycle that holds the lock may be waiting for this very thread (a full queue of runs).
    // What a cycle queued while it held the connection reaches the main thread before the
    // connection changes. The queue is served only while the lock is free: a handler run from it
    // may connect or disconnect in turn (this lock again, or another thread's), and the main thread
    // must never wait for a lock it holds itself.
    for (;;) {
        if (lock.try_lock()) {
            if (QueuedPending() == 0)
                return lock;
            lock.unlock();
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
