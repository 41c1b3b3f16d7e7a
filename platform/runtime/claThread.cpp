#include "claThread.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <chrono>
#include <deque>
#include <memory>

namespace {

struct SyncRequest
{
    std::function<void()> call;
    const TThread *owner = nullptr; // not owned; null for SynchronizeCall
    bool done = false;
    bool dropped = false;
    std::exception_ptr error;
};

struct MainQueue
{
    std::mutex mutex;
    std::condition_variable changed; // a request arrived, a request finished, or a thread ended
    std::deque<std::shared_ptr<SyncRequest>> pending;
    bool wakePosted = false;
};

MainQueue &Queue()
{
    // Never destroyed: threads stopped from static destructors (the logger's) still use it.
    static MainQueue *queue = new MainQueue;
    return *queue;
}

std::atomic<std::thread::id> gMainThread{std::this_thread::get_id()};

// Asks the Qt event loop, when there is one, to drain the queue soon.
void PostWake(std::unique_lock<std::mutex> &lock)
{
    MainQueue &q = Queue();
    if (q.wakePosted)
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    q.wakePosted = true;
    lock.unlock();
    QMetaObject::invokeMethod(
        app,
        [] {
            {
                std::lock_guard<std::mutex> guard(Queue().mutex);
                Queue().wakePosted = false;
            }
            CheckSynchronize(0);
        },
        Qt::QueuedConnection);
    lock.lock();
}

// Queues the request and blocks until it ran or was dropped.
void RunOnMainThread(const std::shared_ptr<SyncRequest> &request)
{
    MainQueue &q = Queue();
    std::unique_lock<std::mutex> lock(q.mutex);
    q.pending.push_back(request);
    q.changed.notify_all();
    PostWake(lock);
    q.changed.wait(lock, [&] { return request->done || request->dropped; });
}

} // namespace

void SetMainThread()
{
    gMainThread = std::this_thread::get_id();
}

bool IsMainThread()
{
    return std::this_thread::get_id() == gMainThread.load();
}

bool CheckSynchronize(int timeoutMs)
{
    MainQueue &q = Queue();
    bool ranAny = false;
    std::unique_lock<std::mutex> lock(q.mutex);
    if (q.pending.empty() && timeoutMs > 0)
        q.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !q.pending.empty(); });
    while (!q.pending.empty()) {
        std::shared_ptr<SyncRequest> request = q.pending.front();
        q.pending.pop_front();
        lock.unlock();
        std::exception_ptr error;
        try {
            request->call();
        } catch (...) {
            error = std::current_exception();
        }
        ranAny = true;
        lock.lock();
        request->error = error;
        request->done = true;
        q.changed.notify_all();
    }
    return ranAny;
}

void SynchronizeCall(std::function<void()> call)
{
    if (IsMainThread()) {
        call();
        return;
    }
    auto request = std::make_shared<SyncRequest>();
    request->call = std::move(call);
    RunOnMainThread(request);
    request->call = nullptr;
    if (request->error)
        std::rethrow_exception(request->error);
}

TThread::TThread() = default;

TThread::~TThread()
{
    if (FStarted && FThread.joinable()) {
        Terminate();
        WaitFor();
    }
}

void TThread::Start()
{
    if (FStarted)
        return;
    FStarted = true;
    FThread = std::thread([this] { Run(); });
}

void TThread::Run()
{
    try {
        Execute();
    } catch (...) {
        FFatal = std::current_exception();
    }
    MainQueue &q = Queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    FFinished.store(true, std::memory_order_release);
    q.changed.notify_all();
}

std::exception_ptr TThread::FatalException() const
{
    return Finished() ? FFatal : nullptr;
}

void TThread::Terminate()
{
    FTerminated.store(true, std::memory_order_release);
    {
        MainQueue &q = Queue();
        std::lock_guard<std::mutex> lock(q.mutex);
        bool droppedAny = false;
        for (auto it = q.pending.begin(); it != q.pending.end();) {
            if ((*it)->owner == this) {
                (*it)->dropped = true;
                it = q.pending.erase(it);
                droppedAny = true;
            } else {
                ++it;
            }
        }
        if (droppedAny)
            q.changed.notify_all();
    }
    Wake();
}

void TThread::WaitFor()
{
    if (!FStarted || !FThread.joinable())
        return;
    if (IsMainThread()) {
        MainQueue &q = Queue();
        while (!Finished()) {
            CheckSynchronize(0);
            std::unique_lock<std::mutex> lock(q.mutex);
            q.changed.wait_for(lock, std::chrono::milliseconds(50),
                               [&] { return Finished() || !q.pending.empty(); });
        }
    }
    FThread.join();
}

void TThread::Wake()
{
    std::lock_guard<std::mutex> lock(FWakeMutex);
    FWakeFlag = true;
    FWakeCond.notify_all();
}

bool TThread::WaitForWork(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(FWakeMutex);
    FWakeCond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return FWakeFlag || Terminated(); });
    FWakeFlag = false;
    return !Terminated();
}

bool TThread::Synchronize(std::function<void()> call)
{
    if (IsMainThread()) {
        call();
        return true;
    }
    auto request = std::make_shared<SyncRequest>();
    request->call = std::move(call);
    request->owner = this;
    {
        // Checked under the queue lock, so that Terminate either sees this request or we see its flag.
        MainQueue &q = Queue();
        std::unique_lock<std::mutex> lock(q.mutex);
        if (Terminated()) {
            lock.unlock();
            request->call = nullptr;
            return false;
        }
        q.pending.push_back(request);
        q.changed.notify_all();
        PostWake(lock);
        q.changed.wait(lock, [&] { return request->done || request->dropped; });
    }
    const bool ran = request->done;
    request->call = nullptr; // whatever the call captured is freed here, on the calling thread
    if (request->error)
        std::rethrow_exception(request->error);
    return ran;
}
