#include "cJOVDLDecodeHelpers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>
#include <utility>

TJOVDLDecodeHelpers::TJOVDLDecodeHelpers(int AHelpers) : FHelpers(std::max(0, AHelpers)) {}

TJOVDLDecodeHelpers::~TJOVDLDecodeHelpers()
{
    Stop();
}

void TJOVDLDecodeHelpers::Stop()
{
    std::deque<std::function<void()>> urgent;
    std::deque<std::function<void()>> later;
    {
        std::lock_guard<std::mutex> lock(FLock);
        FStopping = true;
        urgent.swap(FUrgent);
        later.swap(FLater);
    }
    FWork.notify_all();
    for (std::thread &t : FThreads)
        t.join();
    FThreads.clear();
    // The dropped jobs' objects go here, on the owner's thread, after every helper has ended.
}

void TJOVDLDecodeHelpers::EnsureStarted()
{
    if (!FThreads.empty() || FHelpers == 0 || FStopping)
        return;
    FThreads.reserve(std::size_t(FHelpers));
    // The system may refuse threads (this user's limit of processes and threads): the helpers
    // made so far serve, and without any the owner's thread does the work (Post, RunAll).
    try {
        for (int i = 0; i < FHelpers; ++i)
            FThreads.emplace_back([this] { HelperLoop(); });
    } catch (const std::system_error &) {
    }
}

bool TJOVDLDecodeHelpers::CanBegin() const
{
    return !FUrgent.empty() || (!FLater.empty() && FRunningUrgent == 0);
}

std::function<void()> TJOVDLDecodeHelpers::TakeJob(bool &ALater)
{
    std::deque<std::function<void()>> &queue = FUrgent.empty() ? FLater : FUrgent;
    ALater = &queue == &FLater;
    std::function<void()> job = std::move(queue.front());
    queue.pop_front();
    ++(ALater ? FRunningLater : FRunningUrgent);
    return job;
}

void TJOVDLDecodeHelpers::Finish(bool ALater)
{
    --(ALater ? FRunningLater : FRunningUrgent);
    FDone.notify_all();
    // The end of the last urgent job lets the later ones begin.
    if (!ALater && FRunningUrgent == 0 && !FLater.empty())
        FWork.notify_all();
}

void TJOVDLDecodeHelpers::HelperLoop()
{
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
        FWork.wait(lock, [this] { return FStopping || CanBegin(); });
        if (FStopping)
            return;
        bool later = false;
        std::function<void()> job = TakeJob(later);
        lock.unlock();
        job();
        job = nullptr; // what the job holds goes before the owner hears that it ended
        lock.lock();
        Finish(later);
    }
}

void TJOVDLDecodeHelpers::Post(std::function<void()> AJob, bool ALater)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        EnsureStarted();
        if (!FThreads.empty() || (FHelpers == 0 && !FStopping)) {
            (ALater ? FLater : FUrgent).push_back(std::move(AJob));
            AJob = nullptr;
        }
    }
    if (!AJob) {
        FWork.notify_one();
        return;
    }
    // No helper could be made: the job is done here, before the caller goes on.
    AJob();
}

bool TJOVDLDecodeHelpers::RunOne()
{
    std::function<void()> job;
    bool later = false;
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (FUrgent.empty() && FLater.empty())
            return false;
        job = TakeJob(later);
    }
    job();
    job = nullptr;
    std::lock_guard<std::mutex> lock(FLock);
    Finish(later);
    return true;
}

int TJOVDLDecodeHelpers::DropQueued()
{
    std::deque<std::function<void()>> urgent;
    std::deque<std::function<void()>> later;
    std::lock_guard<std::mutex> lock(FLock);
    urgent.swap(FUrgent);
    later.swap(FLater);
    return int(urgent.size() + later.size());
}

int TJOVDLDecodeHelpers::Outstanding() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return int(FUrgent.size() + FLater.size()) + FRunningUrgent + FRunningLater;
}

void TJOVDLDecodeHelpers::WaitForOne(int ATimeoutMs)
{
    std::unique_lock<std::mutex> lock(FLock);
    if (FUrgent.empty() && FLater.empty() && FRunningUrgent + FRunningLater == 0)
        return;
    FDone.wait_for(lock, std::chrono::milliseconds(ATimeoutMs));
}

void TJOVDLDecodeHelpers::RunAll(int ACount, int AHelpers, const std::function<void(int)> &AWork)
{
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < ACount; i = next++)
            AWork(i);
    };
    const int helpers = std::clamp(std::min(AHelpers, ACount - 1), 0, FHelpers);
    // The helpers' share ends with a count under the lock, so that the wait below cannot miss it.
    int unfinished = helpers;
    for (int h = 0; h < helpers; ++h)
        Post([&] {
            work();
            std::lock_guard<std::mutex> lock(FLock);
            --unfinished;
        });
    work();
    // A share that no helper has begun yet is run here: it finds nothing left to do.
    while (RunOne()) {
    }
    std::unique_lock<std::mutex> lock(FLock);
    FDone.wait(lock, [&] { return unfinished == 0; });
}
