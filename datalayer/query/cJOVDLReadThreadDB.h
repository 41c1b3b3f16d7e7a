#pragma once

// The catalogue query's read thread: the reads a window asks for and waits on to go on (levels of
// the catalogue tree, the entries of a list box, the data of an album before its dialog opens).
// They run here, one after the other in the order asked, on the thread's own connection, and
// each one's answer reaches the main thread as a call, so that no window waits for the server.
//
// Thread contract:
// - AddRead and Pending belong to the main thread. The read runs on the thread (with the thread's
//   catalogue object); the done call runs on the main thread afterwards, in the order the reads
//   were asked, and is told whether the read went through. Neither runs once the thread stops.
// - A thread made suspended (tests that step the query's threads) runs each read at once, on the
//   calling thread, inside AddRead.
// - When a read finds the server unreachable (see GuardedRead), the reads asked meanwhile fail at
//   once instead of each waiting as long again; later reads try anew.

#include "cJOVDLDBLoadThread.h"

#include <deque>
#include <functional>
#include <mutex>

class TJOVDLReadThreadDB : public TJOVDLDBLoadThread
{
public:
    // Thread side: reads and raises on failure (it may run twice, see GuardedRead).
    using TRead = std::function<void(TJOVDLDB *ADB)>;
    // Main thread: AOk is false when the read failed or found no connection.
    using TDone = std::function<void(bool AOk)>;

    TJOVDLReadThreadDB(const TJOVDLOptionen *AOptionen, bool CreateSuspended = false);
    ~TJOVDLReadThreadDB() override;

    // False (nothing runs) once the thread is stopping or without a read.
    bool AddRead(TRead ARead, TDone ADone);
    // Reads asked whose done call has not run yet.
    int Pending() const { return FPending; }

    bool RunCycle() override;

private:
    // Hands the done call its answer (main thread, queued).
    void Answer(TDone ADone, bool AOk);

    struct TTask
    {
        TRead Read;
        TDone Done;
    };

    mutable std::mutex FLock; // guards FTasks
    std::deque<TTask> FTasks;
    int FPending = 0; // main thread
};
