#pragma once

// The common ground of the catalogue query's loader threads: each owns its own TJOVDLDB (its own
// connection with readers), polls every 10 ms and runs one cycle of its work at a time.
//
// Thread contract:
// - Construction, ConnectDB, DisConnectDB, Stop and destruction belong to the owner (the main
//   thread). ConnectDB and DisConnectDB take the connection lock, which a cycle holds while it
//   runs statements, and serve the main thread's synchronise queue while they wait for it, so a
//   connection is never pulled out from under a running statement and a thread that waits in
//   Synchronize never deadlocks its owner. They serve the queue only while they do not hold the
//   lock, so an event handler may call them, also one that runs while another of them waits. A
//   cycle that still runs after a second has its wait for the database server ended (it fails),
//   there and in Stop, so a server that stopped answering never holds the owner for longer.
// - RunCycle runs on the thread (Execute); tests call it on the main thread of a thread that was
//   made suspended, where every synchronised call runs inline.
// - A derived class calls Start() at the end of its constructor (when not suspended) and Stop()
//   in its destructor, before its own members go.
// - A connection the server lost (a stall past the read bound, a dropped session) is opened anew
//   by the thread itself on its next read, with the driver and text of the last ConnectDB, as long
//   as the owner wants it connected. GuardedRead tries a read once more on a new connection when
//   the connection went during it, unless the read had waited up to the read bound: that read is
//   given up and the owner told at once. It never repeats anything that writes.
//   OnReachableChange tells the owner (main thread) when the server stops or starts answering this
//   thread.
// - A read that fails because the catalogue's tables (or its database) are gone, as after the
//   catalogue was deleted, is no fault of the program: it goes to the error log, and
//   OnCatalogueGone tells the owner (main thread), once per connection.

#include "claObject.h"
#include "claThread.h"
#include "uZQGeneralDBDriver.h"

#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class TJOVDLDB;
class TJOVDLOptionen;

class TJOVDLDBLoadThread : public TThread, public TObject
{
public:
    static constexpr int cPollMs = 10;

    explicit TJOVDLDBLoadThread(const TJOVDLOptionen *AOptionen); // not owned
    ~TJOVDLDBLoadThread() override;

    // The code of TJOVDLDB::Connect (0 usable catalogue, 1 no version table, 2 other schema
    // version, 3 no options or not connected); 3 when connecting raised. Anything but 0 leaves the
    // thread's connection closed. An open connection is closed first.
    int ConnectDB(TZQGeneralDBDriver ADriver, const QString &AConnectionString);
    void DisConnectDB();
    // True between a ConnectDB that gave 0 and the next DisConnectDB; any thread.
    bool DBConnected() const { return FDBConnected.load(); }

    // One cycle of the thread's work; whether it found work to do.
    virtual bool RunCycle() = 0;
    // Asks the loop to end and waits for it (a running cycle ends first).
    void Stop();

    // False once a read found the server unreachable (the connection lost and not to be opened
    // again), true again after the next read that went through; any thread.
    bool Reachable() const { return FReachable.load(); }
    // Main thread; sender: the thread.
    std::function<void(TObject *Sender, bool AReachable)> OnReachableChange;
    // Main thread; sender: the thread.
    std::function<void(TObject *Sender)> OnCatalogueGone;

    // The thread's own catalogue object; only the thread (or a test stepping a suspended thread).
    TJOVDLDB *DB() const { return FDB.get(); }
    const TJOVDLOptionen *Optionen() const { return FOptionen; }

protected:
    void Execute() override;
    // The connection lock for a cycle (blocking; the thread's side).
    std::unique_lock<std::mutex> LockConnection() { return std::unique_lock<std::mutex>(FConLock); }

    enum class TReadResult { Done, Failed, Unreachable };
    // Thread side, connection lock held. Runs a read that raises on failure: a connection the
    // server lost is opened anew first; when the connection goes during the read, it is opened
    // anew and the read runs once more. Any other failure goes to the trace's exception handler
    // as before (Failed). A lost connection goes to the error log only, and when no new one
    // comes up the result is Unreachable and the owner hears of it once. ARead must be safe to
    // run twice (reads only; it starts from scratch).
    TReadResult GuardedRead(const char *AFuncname, const std::function<void()> &ARead);
    // Thread side, connection lock held: a connection the owner wants but the server lost is
    // opened anew. True when the connection is usable afterwards.
    bool EnsureConnection(const char *AFuncname);
    // Thread side: when AError says that the catalogue's tables are gone, it is written to the
    // error log and the owner is told (once per connection); true then. Any other error answers
    // false and is left to the caller.
    bool TellIfCatalogueGone(const char *AFuncname, const std::exception &AError);

private:
    // The owner's side: waits for the lock while serving the synchronise queue.
    std::unique_lock<std::mutex> LockConnectionServing();

    // Reports a change of FReachable to the owner.
    void SetReachable(bool AReachable);

    const TJOVDLOptionen *FOptionen; // not owned
    std::mutex FConLock;             // held by a cycle while it talks to the database
    std::unique_ptr<TJOVDLDB> FDB;
    std::atomic<bool> FDBConnected{false};
    std::atomic<bool> FReachable{true};
    // Set once the owner was told that the catalogue's tables are gone; cleared by ConnectDB.
    std::atomic<bool> FGoneTold{false};
    // Set while the owner waits for the connection lock: the connection is about to go, so a
    // failing read is not retried on a new one.
    std::atomic<bool> FOwnerWaiting{false};
    // What the last ConnectDB used (written under the connection lock).
    TZQGeneralDBDriver FDriver{};
    QString FConnectionString;
    // A read that failed after this long reached the connection's read bound.
    qint64 FReadBoundMs = 0;
};
