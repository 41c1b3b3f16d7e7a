#pragma once

// TJOVDLJobThreads: threads kept for the life of their owner that run the jobs handed to them, so
// that work started again and again (the import's decodes and picture stages, several for every
// photo) does not make and end a thread each time: a thread's stack, its memory arena and the
// pages they hold stay warm from one photo to the next. Every job gets a thread at once, an idle
// one when there is one, else a new one that stays for later jobs; so no job waits for a free
// thread, and jobs may wait for one another as they would on threads of their own.
//
// When the system makes no further thread (this user's limit of processes and threads), a job
// that finds no waiting thread never stays in the queue, where nothing would take it and its
// captures would outlive the data they point at: Run runs it on the calling thread before it
// returns, RunOrDefer on the thread that waits for its future. The work is the same, only slower.
//
// Thread contract: Run from any thread. The destructor runs on the owner's thread once every job
// handed over has ended (their callers wait for the futures before the data the jobs use goes);
// it ends and joins the idle threads.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

class TJOVDLJobThreads
{
public:
    TJOVDLJobThreads() = default;
    ~TJOVDLJobThreads();
    TJOVDLJobThreads(const TJOVDLJobThreads &) = delete;
    TJOVDLJobThreads &operator=(const TJOVDLJobThreads &) = delete;

    // Runs AJob on a thread of its own; its result, or the exception it raised, comes through the
    // future (whose destructor, unlike std::async's, does not wait for the job). Without a thread
    // for it, AJob has run on the calling thread when Run returns: for jobs that wait for nothing
    // the caller does after handing them over.
    template <typename TJob> auto Run(TJob AJob) -> std::future<std::invoke_result_t<TJob &>>
    {
        using TResult = std::invoke_result_t<TJob &>;
        auto task = std::make_shared<std::packaged_task<TResult()>>(std::move(AJob));
        std::future<TResult> result = task->get_future();
        if (!Post([task] { (*task)(); }))
            (*task)();
        return result;
    }

    // As Run; without a thread for it, AJob runs when its future is first waited for, on the
    // waiting thread: for a job that reads what the caller makes after handing it over (a stage of
    // a pipeline). A future that is never waited for leaves such a job undone.
    template <typename TJob> auto RunOrDefer(TJob AJob) -> std::future<std::invoke_result_t<TJob &>>
    {
        using TResult = std::invoke_result_t<TJob &>;
        auto task = std::make_shared<std::packaged_task<TResult()>>(std::move(AJob));
        std::future<TResult> result = task->get_future();
        if (Post([task] { (*task)(); }))
            return result;
        return std::async(std::launch::deferred, [task, ran = std::move(result)]() mutable {
            (*task)();
            return ran.get();
        });
    }

    // The threads made so far, and those of them that wait for a job.
    int ThreadCount() const;
    int WaitingCount() const;

private:
    // Queues AJob for a waiting or a new thread; false, with nothing queued, when a thread was
    // needed and the system made none.
    bool Post(std::function<void()> AJob);
    void Loop();

    mutable std::mutex FLock;
    std::condition_variable FWake;
    std::deque<std::function<void()>> FQueue;
    int FWaiting = 0; // threads waiting for a job (made ones that have not started count later)
    bool FStop = false;
    std::vector<std::thread> FThreads;
};
