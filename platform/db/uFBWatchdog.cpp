// The watchdog of the Firebird driver: it bounds every wait for a remote server (see
// uFBDriver_p.h).

#include "uFBDriver_p.h"

#include "uThreadLimit.h"

#include <algorithm>

namespace fbdriver {

namespace {

// How long closing a connection waits for the server's answer before it drops the attachment.
constexpr qint64 kCloseBoundMs = 2000;

} // namespace

TFBWatchdog &TFBWatchdog::Instance()
{
    static TFBWatchdog watchdog;
    return watchdog;
}

TFBWatchdog::~TFBWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FStop = true;
    }
    FWake.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TFBWatchdog::Add(TFBConnection *connection)
{
    std::lock_guard<std::mutex> lock(FLock);
    // The thread first: a connection the watchdog cannot watch is never kept in its set, where it
    // would stay after its end (its owner removes only a watched one). Without the watchdog a call
    // could wait for ever, so such a connection fails (EThreadLimit).
    if (!FThread.joinable())
        FThread = MakeThread([this] { Run(); });
    FConnections.insert(connection);
    FWake.notify_all();
}

void TFBWatchdog::Remove(TFBConnection *connection)
{
    std::unique_lock<std::mutex> lock(FLock);
    FWake.wait(lock, [connection] { return !connection->FCancelling; });
    FConnections.erase(connection);
}

void TFBWatchdog::BeginWait(TFBConnection *connection, bool closing)
{
    std::unique_lock<std::mutex> lock(FLock);
    FWake.wait(lock, [connection] { return !connection->FCancelling; });
    connection->FCallBoundMs.store(closing ? qMin<qint64>(connection->FBoundMs, kCloseBoundMs)
                                           : connection->FBoundMs);
    connection->FStage.store(closing ? 1 : 0);
    connection->FCloseCall = closing;
    connection->FBusySince.store(NowMs());
    // A watchdog that slept while every connection was idle looks again from now on.
    FWake.notify_all();
}

void TFBWatchdog::EndWait(TFBConnection *connection)
{
    std::unique_lock<std::mutex> lock(FLock);
    FWake.wait(lock, [connection] { return !connection->FCancelling; });
    connection->FBusySince.store(0);
}

void TFBWatchdog::Run()
{
    constexpr qint64 kTickMs = 250;
    std::unique_lock<std::mutex> lock(FLock);
    while (!FStop) {
        // Nothing to watch while no call waits for a server: the watchdog sleeps until one does.
        if (std::none_of(FConnections.begin(), FConnections.end(),
                         [](const TFBConnection *c) { return c->FBusySince.load() != 0; })) {
            FWake.wait(lock);
            continue;
        }
        FWake.wait_for(lock, std::chrono::milliseconds(kTickMs));
        const qint64 now = NowMs();
        for (TFBConnection *c : FConnections) {
            const qint64 since = c->FBusySince.load();
            if (since == 0 || c->FCancelling)
                continue;
            const qint64 waited = now - since;
            // A live server needs a moment to end a cancelled statement; no longer than the bound.
            const qint64 bound = c->FCallBoundMs.load();
            const qint64 grace = c->FCloseCall ? 0 : qMin<qint64>(bound, 5000);
            ISC_USHORT option = 0;
            if (c->FStage.load() == 0 && waited >= bound) {
                c->FStage.store(1);
                option = fb_cancel_raise;
            } else if (c->FStage.load() == 1 && waited >= bound + grace) {
                c->FStage.store(2);
                c->MarkLost();
                option = fb_cancel_abort;
            }
            if (option == 0)
                continue;
            // The cancel goes to the network: never under the lock the owners need to go on.
            c->FCancelling = true;
            isc_db_handle db = c->FWatchedDb;
            lock.unlock();
            ISC_STATUS_ARRAY status;
            fb_cancel_operation(status, &db, option);
            lock.lock();
            c->FCancelling = false;
            FWake.notify_all();
            break; // the set may have changed meanwhile: look again at the next tick
        }
    }
}

} // namespace fbdriver
