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

#include "claObject.h"
#include "claThread.h"
#include "uZQGeneralDBDriver.h"

#include <QString>

#include <atomic>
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

    // The thread's own catalogue object; only the thread (or a test stepping a suspended thread).
    TJOVDLDB *DB() const { return FDB.get(); }
    const TJOVDLOptionen *Optionen() const { return FOptionen; }

protected:
    void Execute() override;
    // The connection lock for a cycle (blocking; the thread's side).
    std::unique_lock<std::mutex> LockConnection() { return std::unique_lock<std::mutex>(FConLock); }

private:
    // The owner's side: waits for the lock while serving the synchronise queue.
    std::unique_lock<std::mutex> LockConnectionServing();

    const TJOVDLOptionen *FOptionen; // not owned
    std::mutex FConLock;             // held by a cycle while it talks to the database
    std::unique_ptr<TJOVDLDB> FDB;
    std::atomic<bool> FDBConnected{false};
};
