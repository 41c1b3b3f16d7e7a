#pragma once

// TJOVDLJobThreads: threads kept for the life of their owner that run the jobs handed to them, so
// that work started again and again (the import's decodes and picture stages, several for every
// photo) does not make and end a thread each time: a thread's stack, its memory arena and the
// pages they hold stay warm from one photo to the next. Every job gets a thread at once, an idle
// one when there is one, else a new one that stays for later jobs; so no job waits for a free
// thread, and jobs may wait for one another as they would on threads of their own.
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
    // future (whose destructor, unlike std::async's, does not wait for the job).
    template <typename TJob> auto Run(TJob AJob) -> std::future<std::invoke_result_t<TJob &>>
    {
        using TResult = std::invoke_result_t<TJob &>;
        auto task = std::make_shared<std::packaged_task<TResult()>>(std::move(AJob));
        std::future<TResult> result = task->get_future();
        Post([task] { (*task)(); });
        return result;
    }

    // The threads made so far, and those of them that wait for a job.
    int ThreadCount() const;
    int WaitingCount() const;

private:
    void Post(std::function<void()> AJob);
    void Loop();

    mutable std::mutex FLock;
    std::condition_variable FWake;
    std::deque<std::function<void()>> FQueue;
    int FWaiting = 0; // threads waiting for a job (made ones that have not started count later)
    bool FStop = false;
    std::vector<std::thread> FThreads;
};
