#include "cJOVDLDBLoadThread.h"

#include "cJOVDLDB.h"
#include "claException.h"
#include "claTrace.h"
#include "claZQGeneralDB.h"
#include "uDBConnectionString.h"
#include "uDBDriver.h"

#include <QElapsedTimer>

#include <chrono>
#include <exception>

namespace {
const char *const kModul = "Varnok.bpl";
// How long the owner waits for a running cycle before it ends the cycle's wait for the database
// server, when the connection is to go (connect, disconnect, stop). A query stops its four
// threads one after the other, so a server that stopped answering holds it four times this.
constexpr std::chrono::milliseconds kStallGrace{1000};

// How long a read of this connection may have waited, at the least, when it failed at the
// connection's read bound (the string's own READ_TIMEOUT, else the layer's default); a little
// short of the bound, as the driver's clock and this one do not start together.
qint64 ReadBoundMsOf(const QString &AConnectionString)
{
    bool ok = false;
    const int secs =
        TDBConnectionString::Parse(AConnectionString).Value({"READ_TIMEOUT"}).trimmed().toInt(&ok);
    const qint64 bound = qint64(ok && secs > 0 ? secs : kDBReadTimeoutSecs) * 1000;
    return bound * 9 / 10;
}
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
    // Every request wakes the thread, and the inner loop leaves only when nothing is left: it
    // sleeps without a bound in between.
    while (!Terminated()) {
        WaitForWork(cUntilWoken);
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
    FOwnerWaiting.store(true);
    for (;;) {
        if (lock.try_lock()) {
            if (QueuedPending() == 0) {
                FOwnerWaiting.store(false);
                return lock;
            }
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
    FDriver = ADriver;
    FConnectionString = AConnectionString;
    FReadBoundMs = ReadBoundMsOf(AConnectionString);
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
    FGoneTold.store(false);
    FDBConnected.store(true);
    SetReachable(true);
    return result;
}

void TJOVDLDBLoadThread::DisConnectDB()
{
    std::unique_lock<std::mutex> lock = LockConnectionServing();
    FDBConnected.store(false);
    TraceGuard(kModul, QStringLiteral("TJOVDLDBLoadThread.DisConnectDB"),
               [&] { FDB->DisConnect(); });
}

void TJOVDLDBLoadThread::SetReachable(bool AReachable)
{
    if (FReachable.exchange(AReachable) == AReachable)
        return;
    // Queued, not waited for: the thread goes on with its work; a stopped thread drops the news.
    Queue([this, AReachable] {
        if (OnReachableChange)
            OnReachableChange(this, AReachable);
    });
}

bool TJOVDLDBLoadThread::TellIfCatalogueGone(const char *AFuncname, const std::exception &AError)
{
    if (!CatalogueTablesMissing(AError))
        return false;
    GlobalTrace()->ErrorWriteMessage(kModul, QString::fromLatin1(AFuncname),
                                     QStringLiteral("Exception: (") + ExceptionClassName(AError) +
                                         QLatin1Char(' ') + ExceptionMessage(AError) +
                                         QLatin1Char(')'));
    if (FGoneTold.exchange(true))
        return true;
    // Queued, not waited for, as the news of the server's reach.
    Queue([this] {
        if (OnCatalogueGone)
            OnCatalogueGone(this);
    });
    return true;
}

bool TJOVDLDBLoadThread::EnsureConnection(const char *AFuncname)
{
    if (FDB->Connected())
        return true;
    // The owner closed it, or is about to: nothing to open again.
    if (!FDBConnected.load() || Terminated() || FOwnerWaiting.load())
        return false;
    const QString func = QString::fromLatin1(AFuncname);
    int code = 3;
    try {
        FDB->DisConnect();
        code = FDB->Connect(FDriver, FConnectionString);
    } catch (const std::exception &e) {
        GlobalTrace()->ErrorWriteMessage(kModul, func,
                                         QStringLiteral("Exception: (") + ExceptionClassName(e) +
                                             QLatin1Char(' ') + ExceptionMessage(e) +
                                             QLatin1Char(')'));
    }
    if (code == 0) {
        SetReachable(true);
        return true;
    }
    try {
        FDB->DisConnect();
    } catch (const std::exception &) {
        // A connection that did not come up has nothing left to close.
    }
    SetReachable(false);
    return false;
}

TJOVDLDBLoadThread::TReadResult TJOVDLDBLoadThread::GuardedRead(const char *AFuncname,
                                                                const std::function<void()> &ARead)
{
    const QString func = QString::fromLatin1(AFuncname);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!EnsureConnection(AFuncname))
            return FReachable.load() ? TReadResult::Failed : TReadResult::Unreachable;
        QElapsedTimer waited;
        waited.start();
        try {
            ARead();
            SetReachable(true);
            return TReadResult::Done;
        } catch (const std::exception &e) {
            if (FDB->Connected()) {
                if (!TellIfCatalogueGone(AFuncname, e))
                    GlobalTrace()->OnException(kModul, func, e);
                return TReadResult::Failed;
            }
            // The connection went with the read: the reason belongs in the error log; the user
            // hears of it once, from the owner, should no new connection come up.
            GlobalTrace()->ErrorWriteMessage(kModul, func,
                                             QStringLiteral("Exception: (") +
                                                 ExceptionClassName(e) + QLatin1Char(' ') +
                                                 ExceptionMessage(e) + QLatin1Char(')'));
        } catch (...) {
            if (FDB->Connected()) {
                GlobalTrace()->OnUnknownException(kModul, func);
                return TReadResult::Failed;
            }
        }
        if (Terminated() || FOwnerWaiting.load())
            return TReadResult::Failed;
        // A read that waited for the server up to its bound is given up and the user hears of it
        // now: a new connection and the read once more would keep the user waiting as long
        // again, in silence. The next read opens the connection anew.
        if (waited.elapsed() >= FReadBoundMs)
            break;
    }
    SetReachable(false);
    return TReadResult::Unreachable;
}
