#pragma once

// A login to the catalogue, run on a thread of its own so that the window never waits for the
// server: the connect function runs there, and its result reaches the window's thread as a posted
// call, once the window's event loop gets to it. Exceptions the connect reports on its thread are
// shown in no window: the first one's message comes back as the result's reason, for the window to
// tell the user once.
//
// Cancel gives a pending login up at once: every wait of its thread that can be cut short is ended
// (claCancel.h: the thread runs under a cancellation of the login's own). Each database connection
// the thread has opened or is opening is aborted, as is a request to the web back-end's peer; the
// thread's later opens and requests raise at once. Other waits join the same way (TCancelLink).
// The result is still handed over, marked as cancelled, for the window to release what the login
// left behind. A new login may start right after a cancel: its thread first waits for the one given
// up, which ends within moments.
// Finish cancels and waits for the thread (serving the calls other threads synchronise with the
// main thread meanwhile), for an owner that goes: the data layer the connect uses must outlive it.
//
// Thread contract: every method on the main thread; the connect function runs on the login's
// thread, the done function on the main thread.

#include <QString>

#include <functional>
#include <memory>
#include <thread>

class QObject;

class TCatalogueLogin
{
public:
    struct TResult
    {
        int Code = 3;   // the connect function's answer (0: connected)
        QString Reason; // the first exception's message, empty when none was reported
        bool Cancelled = false;
    };
    using TConnect = std::function<int()>;
    using TDone = std::function<void(const TResult &)>;

    TCatalogueLogin();
    ~TCatalogueLogin();
    TCatalogueLogin(const TCatalogueLogin &) = delete;
    TCatalogueLogin &operator=(const TCatalogueLogin &) = delete;

    // Raises when a login is pending.
    void Start(TConnect AConnect, TDone ADone);
    // Runs the end of the catalogue's sessions (closing connections, telling a peer goodbye) on
    // the login's thread, so that the window does not wait for a server that stopped answering.
    // It is no login: Pending stays false and ADone is called as for a login (not when a newer
    // login started meanwhile). A login started afterwards runs once it has ended; Finish cuts
    // its waits short as a login's. Raises when a login is pending.
    void Release(TConnect AWork, TDone ADone);
    // Started and its result not yet handed over, nor cancelled.
    bool Pending() const { return FPending; }
    void Cancel();
    void Finish();

private:
    struct TRun;
    void Run(TConnect AWork, TDone ADone, bool ALogin);
    void Done(const std::shared_ptr<TRun> &ARun, int ACode, const QString &AReason);

    std::unique_ptr<QObject> FReceiver; // the posted results' target; they go with it
    std::shared_ptr<TRun> FRun;         // the latest login
    std::thread FThread;                // the latest login's thread
    bool FPending = false;
};
