#include "claThread.h"

#include "uThreadLimit.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <typeinfo>
#include <vector>

#include <pthread.h>

namespace {

struct SyncRequest
{
    std::function<void()> call;
    const TThread *owner = nullptr; // not owned; null for SynchronizeCall
    bool queued = false;            // nobody waits for it (Queue)
    bool done = false;
    bool dropped = false;
    std::exception_ptr error;
};

struct MainQueue
{
    std::mutex mutex;
    std::condition_variable changed; // a request arrived, a request finished, or a thread ended
    std::deque<std::shared_ptr<SyncRequest>> pending;
    const TThread *running = nullptr; // the owner of the call the main thread is running
    bool wakePosted = false;
};

MainQueue &TheQueue()
{
    // Never destroyed: threads stopped from static destructors (the logger's) still use it.
    static MainQueue *queue = new MainQueue;
    return *queue;
}

// Names the running thread after its class (as the system's process tools show it, at most 15
// characters), so that a look at the process tells its threads apart.
void NameThisThread(const char *mangled)
{
    // A class name in the ABI's form starts with its length; what follows is the name.
    while (*mangled >= '0' && *mangled <= '9')
        ++mangled;
    char name[16] = {};
    std::strncpy(name, mangled, sizeof name - 1);
    pthread_setname_np(pthread_self(), name);
}

std::atomic<std::thread::id> gMainThread{std::this_thread::get_id()};

// Asks the Qt event loop, when there is one, to drain the queue soon.
void PostWake(std::unique_lock<std::mutex> &lock)
{
    MainQueue &q = TheQueue();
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
                std::lock_guard<std::mutex> guard(TheQueue().mutex);
                TheQueue().wakePosted = false;
            }
            CheckSynchronize(0);
        },
        Qt::QueuedConnection);
    lock.lock();
}

int CountQueued(const MainQueue &q, const TThread *owner)
{
    int n = 0;
    for (const auto &request : q.pending)
        n += request->queued && request->owner == owner ? 1 : 0;
    return n;
}

// Takes the owner's requests off the queue: synchronised ones are marked dropped (their callers
// wake), queued ones are handed back so that their call objects die outside the queue lock.
std::vector<std::shared_ptr<SyncRequest>> TakeRequestsOf(MainQueue &q, const TThread *owner)
{
    std::vector<std::shared_ptr<SyncRequest>> taken;
    for (auto it = q.pending.begin(); it != q.pending.end();) {
        if ((*it)->owner == owner) {
            (*it)->dropped = true;
            taken.push_back(std::move(*it));
            it = q.pending.erase(it);
        } else {
            ++it;
        }
    }
    q.changed.notify_all();
    return taken;
}

// Queues the request and blocks until it ran or was dropped.
void RunOnMainThread(const std::shared_ptr<SyncRequest> &request)
{
    MainQueue &q = TheQueue();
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
    MainQueue &q = TheQueue();
    bool ranAny = false;
    std::unique_lock<std::mutex> lock(q.mutex);
    if (q.pending.empty() && timeoutMs > 0)
        q.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return !q.pending.empty(); });
    while (!q.pending.empty()) {
        std::shared_ptr<SyncRequest> request = q.pending.front();
        q.pending.pop_front();
        q.running = request->owner;
        lock.unlock();
        std::exception_ptr error;
        try {
            request->call();
        } catch (...) {
            error = std::current_exception();
        }
        if (request->queued) {
            error = nullptr;         // nobody waits for it
            request->call = nullptr; // what it captured goes here, before its owner may go
        }
        ranAny = true;
        lock.lock();
        q.running = nullptr;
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

void QueueCall(std::function<void()> call)
{
    if (IsMainThread()) {
        try {
            call();
        } catch (...) {
        }
        return;
    }
    auto request = std::make_shared<SyncRequest>();
    request->call = std::move(call);
    request->queued = true;
    MainQueue &q = TheQueue();
    std::unique_lock<std::mutex> lock(q.mutex);
    q.pending.push_back(std::move(request));
    q.changed.notify_all();
    PostWake(lock);
}

TThread::TThread() = default;

TThread::~TThread()
{
    if (FStarted && FThread.joinable()) {
        Terminate();
        WaitFor();
    }
    RemoveQueuedCalls();
}

void TThread::RemoveQueuedCalls()
{
    MainQueue &q = TheQueue();
    std::vector<std::shared_ptr<SyncRequest>> taken;
    {
        std::unique_lock<std::mutex> lock(q.mutex);
        taken = TakeRequestsOf(q, this);
        // A call of this thread that the main thread is running right now ends first; on the main
        // thread itself that can only be the call that is destroying its own thread.
        if (!IsMainThread())
            q.changed.wait(lock, [&] { return q.running != this; });
    }
    taken.clear(); // call objects destroyed outside the queue lock
}

void TThread::Start()
{
    // EThreadLimit, and not started, when the system makes no further thread.
    if (FStarted)
        return;
    FThread = MakeThread([this] { Run(); });
    FStarted = true;
}

void TThread::Run()
{
    NameThisThread(typeid(*this).name());
    try {
        Execute();
    } catch (...) {
        FFatal = std::current_exception();
    }
    MainQueue &q = TheQueue();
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
    std::vector<std::shared_ptr<SyncRequest>> taken;
    {
        MainQueue &q = TheQueue();
        std::lock_guard<std::mutex> lock(q.mutex);
        // Also wakes a Queue call that waits for room.
        taken = TakeRequestsOf(q, this);
    }
    // Synchronised calls are freed by their waiting callers; queued ones here.
    for (auto &request : taken)
        if (request->queued)
            request->call = nullptr;
    taken.clear();
    Wake();
}

void TThread::WaitFor()
{
    if (!FStarted || !FThread.joinable())
        return;
    if (IsMainThread()) {
        MainQueue &q = TheQueue();
        while (!Finished()) {
            CheckSynchronize(0);
            std::unique_lock<std::mutex> lock(q.mutex);
            q.changed.wait_for(lock, std::chrono::milliseconds(50),
                               [&] { return Finished() || !q.pending.empty(); });
        }
    }
    FThread.join();
    if (!IsMainThread()) {
        // An owner other than the main thread: a queued call of this thread that the main thread
        // is still running ends before the owner goes on to free what it uses.
        MainQueue &q = TheQueue();
        std::unique_lock<std::mutex> lock(q.mutex);
        q.changed.wait(lock, [&] { return q.running != this; });
    }
}

bool TThread::WaitFor(int ATimeoutMs)
{
    if (!FStarted || !FThread.joinable())
        return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeoutMs);
    MainQueue &q = TheQueue();
    const bool main = IsMainThread();
    while (!Finished()) {
        if (main)
            CheckSynchronize(0);
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        std::unique_lock<std::mutex> lock(q.mutex);
        q.changed.wait_for(lock,
                           std::min<std::chrono::steady_clock::duration>(
                               deadline - now, std::chrono::milliseconds(50)),
                           [&] { return Finished() || (main && !q.pending.empty()); });
    }
    WaitFor();
    return true;
}

namespace {
// The threads left to the process, each with the question whether it has ended. Never freed: a
// left thread may end after the static destructors ran. Kept where the leak checker sees them.
struct TLeftThreads
{
    std::mutex Lock;
    std::vector<std::unique_ptr<TThread>> Threads;
    std::vector<std::function<bool()>> Others;
};

TLeftThreads &LeftThreads()
{
    static auto *const left = new TLeftThreads;
    return *left;
}
} // namespace

void LeaveToProcess(std::unique_ptr<TThread> AThread)
{
    if (!AThread)
        return;
    AThread->Terminate();
    // Nobody joins it: it ends on its own (the mount answers) or with the process.
    if (AThread->FThread.joinable())
        AThread->FThread.detach();
    TLeftThreads &left = LeftThreads();
    std::lock_guard<std::mutex> guard(left.Lock);
    left.Threads.push_back(std::move(AThread));
}

void NoteLeftThread(std::function<bool()> AEnded)
{
    if (!AEnded)
        return;
    TLeftThreads &left = LeftThreads();
    std::lock_guard<std::mutex> guard(left.Lock);
    left.Others.push_back(std::move(AEnded));
}

int LeftThreadsRunning()
{
    TLeftThreads &left = LeftThreads();
    std::lock_guard<std::mutex> guard(left.Lock);
    int running = 0;
    for (const auto &thread : left.Threads)
        running += thread->Finished() ? 0 : 1;
    std::erase_if(left.Others, [](const std::function<bool()> &AEnded) { return AEnded(); });
    return running + int(left.Others.size());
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
    const auto woken = [&] { return FWakeFlag || Terminated(); };
    if (timeoutMs < 0)
        FWakeCond.wait(lock, woken);
    else
        FWakeCond.wait_for(lock, std::chrono::milliseconds(timeoutMs), woken);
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
        // Checked under the queue lock, so that Terminate either sees this request or we see its
        // flag.
        MainQueue &q = TheQueue();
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

bool TThread::Queue(std::function<void()> call, int maxPending)
{
    if (IsMainThread()) {
        call();
        return true;
    }
    auto request = std::make_shared<SyncRequest>();
    request->call = std::move(call);
    request->owner = this;
    request->queued = true;
    MainQueue &q = TheQueue();
    std::unique_lock<std::mutex> lock(q.mutex);
    if (maxPending > 0)
        q.changed.wait(lock, [&] { return Terminated() || CountQueued(q, this) < maxPending; });
    // Checked under the queue lock, so that Terminate either removes this request or we see its
    // flag.
    if (Terminated()) {
        lock.unlock();
        request->call = nullptr;
        return false;
    }
    q.pending.push_back(std::move(request));
    q.changed.notify_all();
    PostWake(lock);
    return true;
}

int TThread::QueuedPending() const
{
    MainQueue &q = TheQueue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return CountQueued(q, this);
}

void EndProcessWithThreadsLeft(int AExitCode)
{
    if (LeftThreadsRunning() == 0)
        return;
    std::fflush(nullptr);
    std::_Exit(AExitCode);
}
