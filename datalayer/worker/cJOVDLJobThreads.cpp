#include "cJOVDLJobThreads.h"

#include <utility>

TJOVDLJobThreads::~TJOVDLJobThreads()
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FStop = true;
    }
    FWake.notify_all();
    for (std::thread &t : FThreads)
        t.join();
}

int TJOVDLJobThreads::ThreadCount() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return int(FThreads.size());
}

int TJOVDLJobThreads::WaitingCount() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FWaiting;
}

void TJOVDLJobThreads::Post(std::function<void()> AJob)
{
    std::lock_guard<std::mutex> lock(FLock);
    FQueue.push_back(std::move(AJob));
    // Every queued job has a thread of its own to come: a waiting one, or a new one when there are
    // more jobs than waiting threads, so that jobs waiting for each other never wait for a thread.
    // (A thread made for a job that another took meanwhile simply waits for the next.)
    if (int(FQueue.size()) <= FWaiting)
        FWake.notify_one();
    else
        FThreads.emplace_back([this] { Loop(); });
}

void TJOVDLJobThreads::Loop()
{
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
        ++FWaiting;
        FWake.wait(lock, [this] { return FStop || !FQueue.empty(); });
        --FWaiting;
        if (FQueue.empty())
            return; // stopped, and every job is done
        std::function<void()> job = std::move(FQueue.front());
        FQueue.pop_front();
        lock.unlock();
        job();
        // The job's captures go before the thread takes the next one.
        job = nullptr;
        lock.lock();
    }
}
