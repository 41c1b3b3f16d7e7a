#pragma once

// Decode helpers of a thumbnail thread: a few threads beside it that decode pictures for it, so
// that one slow file never holds up the pictures of the others.
//
// Two ways to use them:
// - RunAll: a batch side by side; the calling thread works on it too and returns when every item
//   of the batch is done (the catalogue's thumbnails, read a few per cycle).
// - Post: a job is queued for the next free helper and the caller goes on with its own work (the
//   folder's files that need a whole decode, while the thread hands over the quick pictures of
//   the others). A job is urgent (a cell that shows nothing yet) or later (a better picture for
//   a cell that shows one): a later job is begun only while no urgent one is queued or running,
//   so that on few cores the last first pictures never share them with better ones. RunOne lets
//   the caller take a queued job itself; DropQueued forgets the jobs that nobody has begun.
//
// The helper threads start with the first job and end with Stop or the object.
//
// Thread contract: one owner thread (the loader thread, or the test thread that steps it) calls
// every member but Outstanding, which any thread may read; jobs run on a helper or, through RunAll
// and RunOne, on the owner's thread. The destructor drops the queued jobs and waits for the running
// ones: the owner makes its jobs stop soon (a cancel flag) before it destroys the helpers, and
// keeps alive what they use until then.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TJOVDLDecodeHelpers
{
public:
    explicit TJOVDLDecodeHelpers(int AHelpers);
    ~TJOVDLDecodeHelpers();

    TJOVDLDecodeHelpers(const TJOVDLDecodeHelpers &) = delete;
    TJOVDLDecodeHelpers &operator=(const TJOVDLDecodeHelpers &) = delete;

    int Helpers() const { return FHelpers; }

    // AWork(i) for every i in [0, ACount): the calling thread and up to AHelpers helpers take the
    // items one after the other. Returns when every item has been worked on. AWork must not throw.
    void RunAll(int ACount, int AHelpers, const std::function<void(int)> &AWork);

    // Queues a job for the next free helper. The job must not throw.
    void Post(std::function<void()> AJob, bool ALater = false);
    // Runs the oldest queued urgent job, else the oldest later one, on the calling thread; false
    // when none is queued.
    bool RunOne();
    // Forgets the queued jobs that no helper has begun; how many.
    int DropQueued();
    // Jobs queued or running.
    int Outstanding() const;
    // Waits up to ATimeoutMs until a job ends (at once when none is queued or running).
    void WaitForOne(int ATimeoutMs);
    // Drops the queued jobs and waits until the running ones have ended and every helper thread
    // with them; a job posted afterwards runs on the caller's thread. The owner calls it before
    // it lets go of what the jobs use (the destructor does it too).
    void Stop();

private:
    void HelperLoop();
    // With the lock held: the helper threads are started when there are none yet.
    void EnsureStarted();
    // With the lock held: whether a helper may begin a job now, and which (urgent first).
    bool CanBegin() const;
    std::function<void()> TakeJob(bool &ALater);
    void Finish(bool ALater);

    const int FHelpers;
    mutable std::mutex FLock;
    std::condition_variable FWork; // a job was queued, or the helpers are to end
    std::condition_variable FDone; // a job ended
    std::deque<std::function<void()>> FUrgent;
    std::deque<std::function<void()>> FLater;
    int FRunningUrgent = 0;
    int FRunningLater = 0;
    bool FStopping = false;
    std::vector<std::thread> FThreads;
};
