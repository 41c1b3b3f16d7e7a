#include "cJOVDLJobThreads.h"

#include <system_error>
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

bool TJOVDLJobThreads::Post(std::function<void()> AJob)
{
    std::lock_guard<std::mutex> lock(FLock);
    // Every queued job has a thread of its own to come: a waiting one, or a new one when there are
    // more jobs than waiting threads, so that jobs waiting for each other never wait for a thread.
    // (A thread made for a job that another took meanwhile simply waits for the next.)
    if (int(FQueue.size()) < FWaiting) {
        FQueue.push_back(std::move(AJob));
        FWake.notify_one();
        return true;
    }
    FThreads.reserve(FThreads.size() + 1);
    try {
        FThreads.emplace_back([this] { Loop(); });
    } catch (const std::system_error &) {
        // No thread for it (the user's limit of processes and threads): nothing is queued.
        return false;
    }
    FQueue.push_back(std::move(AJob));
    return true;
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
