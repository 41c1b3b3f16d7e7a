#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Background threads and the main thread's queue of synchronised calls.
//
// Thread contract:
// - Start, Terminate, WaitFor and the destructor are called by the owner (usually the main thread).
// - Execute runs on the new thread only. It should poll Terminated() and sleep with WaitForWork().
// - Synchronize may be called from any thread. From a background thread it queues the call for the
//   main thread, wakes the main loop and blocks until the call has run; from the main thread it
//   runs the call inline. An exception thrown by the call is rethrown in the calling thread.
// - The queue is drained by the Qt event loop (every modal loop included), by CheckSynchronize and
// by
//   WaitFor while it waits, so stopping a thread that sits in Synchronize never deadlocks.
// - After Terminate, the thread's pending and later Synchronize calls are dropped: Synchronize
// returns
//   false without running the call, and the call object (with whatever it captured) is destroyed on
//   the calling thread.
// - Queue may be called from any thread. From a background thread it appends the call to the same
//   queue and returns at once; the main thread runs queued and synchronised calls together in the
//   order they were made. From the main thread it runs the call inline. An exception thrown by a
//   queued call is swallowed (nobody waits for it). Terminate and the destructor remove the
//   thread's queued calls that have not run yet, so no call ever runs on a stopped or freed
//   thread; their call objects are destroyed by whoever called Terminate (or the destructor).
//   WaitFor and the destructor, called off the main thread, also wait for a queued call of the
//   thread that the main thread is running at that moment. A queued call must not destroy its own
//   thread.
// - A derived class must stop its thread (Terminate + WaitFor) in its own destructor: by the time
// the
//   base destructor runs, Execute's object is already gone.
class TThread
{
public:
    TThread();
    virtual ~TThread();

    TThread(const TThread &) = delete;
    TThread &operator=(const TThread &) = delete;

    void Start();
    void Terminate();
    bool Terminated() const { return FTerminated.load(std::memory_order_acquire); }
    // Blocks until Execute has returned; on the main thread it serves synchronised calls meanwhile.
    void WaitFor();
    // As WaitFor, for at most ATimeoutMs: whether Execute has returned (the thread is then joined).
    // A thread that has not may sit in a call that does not come back (a file system that does
    // not answer); see LeaveToProcess.
    bool WaitFor(int ATimeoutMs);
    bool Started() const { return FStarted; }
    bool Finished() const { return FFinished.load(std::memory_order_acquire); }
    // The exception that ended Execute, if one did.
    std::exception_ptr FatalException() const;

    // Wakes a thread that sleeps in WaitForWork.
    void Wake();

    bool Synchronize(std::function<void()> call);
    // Appends the call for the main thread and returns without waiting for it; false (call not
    // queued, its object destroyed on the calling thread) once the thread is terminated. With
    // maxPending above 0 the calling thread first waits while that many of its queued calls are
    // still pending, which bounds what a fast producer piles up for a busy main thread.
    bool Queue(std::function<void()> call, int maxPending = 0);
    // How many of this thread's queued calls have not run yet (any thread; a snapshot).
    int QueuedPending() const;

protected:
    virtual void Execute() = 0;
    // Sleeps up to timeoutMs or until Wake/Terminate; returns false when terminated. With
    // cUntilWoken the sleep has no bound: for a thread whose every source of work wakes it, so
    // that it costs nothing while the program is idle.
    static constexpr int cUntilWoken = -1;
    bool WaitForWork(int timeoutMs);

private:
    friend void LeaveToProcess(std::unique_ptr<TThread> AThread);
    void Run();
    // Removes this thread's queued calls that have not run yet and waits until none of them is
    // running on the main thread (unless called from there).
    void RemoveQueuedCalls();

    std::thread FThread;
    bool FStarted = false;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    std::exception_ptr FFatal;
    mutable std::mutex FWakeMutex;
    std::condition_variable FWakeCond;
    bool FWakeFlag = false;
};

// Takes a terminated thread that did not end within its owner's bound (it hangs in a call that
// does not come back): the object is never freed (freeing it would wait for the thread), and the
// thread, detached, ends on its own or with the process. Its synchronised and queued calls are
// dropped as after any Terminate, so it reaches nothing of its former owner but what it holds
// itself.
void LeaveToProcess(std::unique_ptr<TThread> AThread);

// Threads left to the process (LeaveToProcess) that have not ended yet, and those a caller left
// by NoteLeftThread. Whatever such a thread may still reach (the logger) is kept while it runs.
int LeftThreadsRunning();
// A thread that is not a TThread, left to the process by its owner: AEnded tells (any thread)
// whether it has ended; it is asked until it has.
void NoteLeftThread(std::function<bool()> AEnded);
// The end of a program's main, after its own files were written and closed: while a thread left
// to the process still runs (it waits on a share that stopped answering), the process ends here
// with AExitCode and its output flushed. Its static destructors would free what that thread may
// still reach, and a leak checker's stop of every thread would wait for it without end.
void EndProcessWithThreadsLeft(int AExitCode);

// Runs the call on the main thread (inline when already there) and waits for it; for code that is
// not itself a TThread. Never dropped.
void SynchronizeCall(std::function<void()> call);

// Appends the call for the main thread and returns at once (inline when already there); for code
// that is not itself a TThread and must never wait for the main thread. Never dropped: the call
// itself checks whether whoever it is meant for is still there. An exception it throws is
// swallowed.
void QueueCall(std::function<void()> call);

// The main thread is the thread that started the process, unless fixed otherwise before any thread
// starts (SetMainThread).
void SetMainThread();
bool IsMainThread();

// Main thread only: runs every queued call; waits up to timeoutMs for a first one when none is
// queued. Returns whether at least one call ran.
bool CheckSynchronize(int timeoutMs = 0);

// A re-entrant lock, as the design's critical section.
class TCriticalSection
{
public:
    void Enter() { FMutex.lock(); }
    bool TryEnter() { return FMutex.try_lock(); }
    void Leave() { FMutex.unlock(); }
    // For std::lock_guard / std::unique_lock.
    void lock() { FMutex.lock(); }
    void unlock() { FMutex.unlock(); }

private:
    std::recursive_mutex FMutex;
};
