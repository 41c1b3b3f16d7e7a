#pragma once

// Looks at the file system (a folder listed, a file or folder asked about) on threads of their
// own, so that a mount that does not answer (a share whose server went away, a stopped FUSE
// program) holds only the look at it, never the window.
//
// A look cannot be broken off: a thread in a call on such a mount waits until the mount answers
// (or the process ends). So nobody waits for a look: its answer is handed to the main thread
// when it comes, and dropped when its owner has gone meanwhile. The thread of a look that never
// comes back ends with the process.
//
// Thread contract: Start, the destructor and every answer run on the main thread; a look runs on
// its own thread and must touch nothing but what it was given (no owner, no logger).

#include "claThread.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// Appends the call for the main thread and returns at once (inline when already there); for code
// that is not itself a TThread and must never wait for the main thread. Never dropped: the call
// itself checks whether whoever it is meant for is still there. An exception it throws is
// swallowed. (The main thread's queue of claThread.h.)
void QueueCall(std::function<void()> call);

class TFileLooks
{
public:
    // How the looks run: each on a thread of its own; at once on the calling thread (for tests
    // that want each answer before Start returns); or waiting until RunCycle runs them (for tests
    // that step them).
    enum class TMode { Threads, Inline, Stepped };
    // How long a command waits for the answer before it goes on and takes the answer when it
    // comes: a file or folder that answers acts at once, as if it had been looked at on the spot;
    // one that does not answer holds the window no longer than this.
    static constexpr int kQuickAnswerMs = 500;
    // How long a look may keep silent before the user is told that its file or folder does not
    // answer.
    static constexpr int kAnswerBoundMs = 10000;
    explicit TFileLooks(TMode AMode = TMode::Threads) : FMode(AMode) {}
    void SetMode(TMode AMode) { FMode = AMode; }
    // Answers still on their way are dropped; looks that hang are left to themselves.
    ~TFileLooks() { *FAlive = false; }
    TFileLooks(const TFileLooks &) = delete;
    TFileLooks &operator=(const TFileLooks &) = delete;

    // Runs ALook on a thread of its own; ADone gets its answer on the main thread, unless this
    // object went first. With AWaitMs above 0 the caller waits up to that long for the answer
    // (a folder that answers is told at once, as if it had been looked at here) and ADone runs
    // before Start returns; otherwise Start returns at once and ADone runs when the answer comes.
    // When the system makes no further thread, the look runs here (the same answer, the wait the
    // thread would have spared).
    template <typename TResult>
    void Start(std::function<TResult()> ALook, std::function<void(TResult &)> ADone,
               int AWaitMs = 0)
    {
        struct TState
        {
            std::mutex Mutex;
            std::condition_variable Answered;
            bool Ready = false;
            bool Taken = false; // main thread only: ADone ran, or will never run
            std::unique_ptr<TResult> Answer;
            std::function<void(TResult &)> Done;
        };
        auto state = std::make_shared<TState>();
        state->Done = std::move(ADone);
        std::shared_ptr<bool> alive = FAlive;
        auto job = std::make_shared<std::function<void()>>([state, alive, look = std::move(ALook)] {
            auto answer = std::make_unique<TResult>(look());
            {
                std::lock_guard<std::mutex> lock(state->Mutex);
                state->Answer = std::move(answer);
                state->Ready = true;
            }
            state->Answered.notify_all();
            QueueCall([state, alive] { Deliver(*state, *alive); });
        });
        if (FMode == TMode::Stepped) {
            FWaiting.push_back(std::move(job));
            return;
        }
        if (FMode == TMode::Inline) {
            (*job)();
            return;
        }
        try {
            std::thread([job] { (*job)(); }).detach();
        } catch (const std::system_error &) {
            (*job)();
            return;
        }
        if (AWaitMs <= 0)
            return;
        std::unique_lock<std::mutex> lock(state->Mutex);
        if (state->Answered.wait_for(lock, std::chrono::milliseconds(AWaitMs),
                                     [&] { return state->Ready; })) {
            lock.unlock();
            Deliver(*state, *alive);
        }
    }

    // Stepped: runs the looks that wait (at most AMost of them, the oldest first; all for -1),
    // each with its answer, on the calling thread (the main thread); how many ran.
    int RunCycle(int AMost = -1)
    {
        int ran = 0;
        while (!FWaiting.empty() && (AMost < 0 || ran < AMost)) {
            std::shared_ptr<std::function<void()>> job = std::move(FWaiting.front());
            FWaiting.erase(FWaiting.begin());
            (*job)();
            ++ran;
        }
        return ran;
    }
    // Stepped: how many looks wait for RunCycle.
    int Waiting() const { return int(FWaiting.size()); }

private:
    // Main thread: hands the answer to its receiver once (the queued hand-over after an answer
    // that was taken at once does nothing).
    template <typename TState> static void Deliver(TState &AState, bool AAlive)
    {
        if (std::exchange(AState.Taken, true))
            return;
        std::function<void(decltype(*AState.Answer) &)> done = std::move(AState.Done);
        if (AAlive && done)
            done(*AState.Answer);
    }

    TMode FMode;
    std::vector<std::shared_ptr<std::function<void()>>> FWaiting;
    // Read and written on the main thread only; the looks carry it to their answers.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
