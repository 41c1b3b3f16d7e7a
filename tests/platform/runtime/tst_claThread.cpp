#include "claThread.h"

#include "testenv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// A thread whose Execute is given as a function, so each test writes only its body.
class LambdaThread : public TThread
{
public:
    explicit LambdaThread(std::function<void(LambdaThread &)> body) : FBody(std::move(body)) {}
    ~LambdaThread() override
    {
        Terminate();
        WaitFor();
    }
    using TThread::WaitForWork;

protected:
    void Execute() override { FBody(*this); }

private:
    std::function<void(LambdaThread &)> FBody;
};

struct Payload
{
    explicit Payload(std::atomic<int> &freed) : FFreed(freed) {}
    ~Payload() { ++FFreed; }
    std::atomic<int> &FFreed;
};

} // namespace

TEST(TThread, SynchronizeRunsOnTheMainThreadForManyThreads)
{
    constexpr int kThreads = 8;
    constexpr int kCalls = 50;
    std::atomic<int> offMain{0};
    int counter = 0; // touched only on the main thread
    std::vector<std::unique_ptr<LambdaThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.push_back(std::make_unique<LambdaThread>([&](LambdaThread &self) {
            for (int i = 0; i < kCalls; ++i)
                self.Synchronize([&] {
                    if (!IsMainThread())
                        ++offMain;
                    ++counter;
                });
        }));
        threads.back()->Start();
    }
    ASSERT_TRUE(testenv::WaitUntil([&] { return counter == kThreads * kCalls; }, 20000));
    EXPECT_EQ(offMain.load(), 0);
}

TEST(TThread, ExceptionInSynchronizedCallReachesTheCallingThread)
{
    std::atomic<bool> caught{false};
    std::atomic<bool> done{false};
    LambdaThread thread([&](LambdaThread &self) {
        try {
            self.Synchronize([] { throw std::runtime_error("im Hauptthread"); });
        } catch (const std::runtime_error &e) {
            caught = std::string(e.what()) == "im Hauptthread";
        }
        done = true;
    });
    thread.Start();
    ASSERT_TRUE(testenv::WaitUntil([&] { return done.load(); }));
    EXPECT_TRUE(caught.load());
}

TEST(TThread, WaitForServesAThreadBlockedInSynchronize)
{
    // The thread sits in Synchronize when the owner waits for it: WaitFor runs the call, so no
    // deadlock.
    std::atomic<bool> ran{false};
    LambdaThread thread([&](LambdaThread &self) { self.Synchronize([&] { ran = true; }); });
    thread.Start();
    thread.WaitFor();
    EXPECT_TRUE(ran.load());
    EXPECT_TRUE(thread.Finished());
}

TEST(TThread, TerminateDropsPendingCallsAndFreesTheirPayloadOnTheThread)
{
    std::atomic<int> freed{0};
    std::atomic<bool> inSync{false};
    std::atomic<int> results{-1};
    LambdaThread thread([&](LambdaThread &self) {
        auto payload = std::make_shared<Payload>(freed);
        inSync = true;
        const bool ran =
            self.Synchronize([p = std::move(payload)] { FAIL() << "dropped call ran"; });
        results = ran ? 1 : 0;
        // A call after Terminate is dropped at once.
        results = results + (self.Synchronize([] {}) ? 10 : 0);
    });
    thread.Start();
    // Do not pump: the call must still be queued when Terminate comes.
    while (!inSync)
        std::this_thread::yield();
    // Give the thread no chance to be served: terminate straight away, then wait.
    thread.Terminate();
    thread.WaitFor();
    EXPECT_EQ(results.load(), 0);
    EXPECT_EQ(freed.load(), 1);
}

TEST(TThread, SynchronizeFromTheMainThreadRunsInline)
{
    LambdaThread thread([](LambdaThread &) {});
    bool ran = false;
    EXPECT_TRUE(thread.Synchronize([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST(TThread, WaitForWorkWakesOnTerminate)
{
    std::atomic<int> cycles{0};
    LambdaThread thread([&](LambdaThread &self) {
        while (self.WaitForWork(60000))
            ++cycles;
    });
    thread.Start();
    thread.Wake();
    ASSERT_TRUE(testenv::WaitUntil([&] { return cycles.load() >= 1; }));
    thread.Terminate();
    thread.WaitFor(); // would take a minute if Terminate did not wake the thread
    EXPECT_TRUE(thread.Finished());
}

TEST(TThread, ExceptionLeavingExecuteIsKept)
{
    LambdaThread thread([](LambdaThread &) { throw std::logic_error("kaputt"); });
    thread.Start();
    thread.WaitFor();
    ASSERT_TRUE(thread.FatalException() != nullptr);
    EXPECT_THROW(std::rethrow_exception(thread.FatalException()), std::logic_error);
}

using testenv::SpinUntil;

// A thread held in a call that does not come back (a stand-in for a file system that does not
// answer) is waited for within the bound only; once left to the process, it ends on its own when
// the call comes back, and its synchronised call after the leave is dropped, never run.
TEST(TThread, ABoundedWaitLeavesAThreadThatDoesNotEnd)
{
    std::mutex lock;
    std::condition_variable released;
    bool release = false;
    std::atomic<bool> inside{false};
    std::atomic<bool> done{false};
    std::atomic<bool> synchronized{false};
    auto thread = std::make_unique<LambdaThread>([&](LambdaThread &self) {
        std::unique_lock<std::mutex> guard(lock);
        inside = true;
        released.wait(guard, [&] { return release; });
        guard.unlock();
        self.Synchronize([&] { synchronized = true; });
        done = true;
    });
    thread->Start();
    ASSERT_TRUE(testenv::WaitUntil([&] { return inside.load(); }));
    thread->Terminate();
    EXPECT_FALSE(thread->WaitFor(50));
    EXPECT_FALSE(thread->Finished());
    LeaveToProcess(std::move(thread));
    {
        std::lock_guard<std::mutex> guard(lock);
        release = true;
    }
    released.notify_all();
    EXPECT_TRUE(testenv::WaitUntil([&] { return done.load(); }));
    EXPECT_FALSE(synchronized.load());

    // A thread that ends within the bound is joined.
    LambdaThread quick([](LambdaThread &) {});
    quick.Start();
    EXPECT_TRUE(quick.WaitFor(10000));
    EXPECT_TRUE(quick.Finished());
}

TEST(TThreadQueue, QueuedCallsReturnAtOnceAndRunInOrderWithSynchronizedOnes)
{
    std::vector<int> order; // main thread only
    std::atomic<int> offMain{0};
    std::atomic<bool> queuedAll{false};
    LambdaThread thread([&](LambdaThread &self) {
        for (int i = 0; i < 5; ++i)
            self.Queue([&order, &offMain, i] {
                offMain += IsMainThread() ? 0 : 1;
                order.push_back(i);
            });
        // Nothing was served yet: the calls above did not wait for the main thread.
        queuedAll = true;
        self.Synchronize([&] { order.push_back(100); });
        self.Queue([&] { throw std::runtime_error("niemand wartet"); });
        self.Queue([&] { order.push_back(6); });
    });
    thread.Start();
    ASSERT_TRUE(SpinUntil([&] { return queuedAll.load(); }));
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(testenv::WaitUntil([&] { return order.size() == 7; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 100, 6}));
    EXPECT_EQ(offMain.load(), 0);
    EXPECT_EQ(thread.QueuedPending(), 0);
}

TEST(TThreadQueue, QueueFromTheMainThreadRunsInline)
{
    LambdaThread thread([](LambdaThread &) {});
    bool ran = false;
    EXPECT_TRUE(thread.Queue([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST(TThreadQueue, PendingCallsNeverRunAfterTerminateOrDestruction)
{
    // Table: how the thread object is stopped while its queued calls are still pending.
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "terminated");
        std::atomic<int> freed{0};
        std::atomic<bool> ran{false};
        std::atomic<int> lateResult{-1};
        std::atomic<bool> queued{false};
        std::atomic<bool> stop{false};
        auto thread = std::make_unique<LambdaThread>([&](LambdaThread &self) {
            for (int i = 0; i < 3; ++i)
                self.Queue([p = std::make_shared<Payload>(freed), &ran] { ran = true; });
            queued = true;
            while (!self.Terminated() && !stop)
                self.WaitForWork(60000);
            lateResult = self.Queue([p = std::make_shared<Payload>(freed), &ran] { ran = true; });
        });
        thread->Start();
        ASSERT_TRUE(SpinUntil([&] { return queued.load(); }));
        EXPECT_EQ(thread->QueuedPending(), 3);
        if (destroy) {
            // The thread ends on its own; its object goes with the calls still queued.
            stop = true;
            thread->Wake();
            ASSERT_TRUE(SpinUntil([&] { return thread->Finished(); }));
            EXPECT_EQ(lateResult.load(), 1); // not terminated: this one was queued too
            thread.reset();
        } else {
            thread->Terminate();
            thread->WaitFor();
            EXPECT_EQ(lateResult.load(), 0);
            EXPECT_EQ(thread->QueuedPending(), 0);
        }
        EXPECT_EQ(freed.load(), 4); // every payload freed, none leaked
        CheckSynchronize(0);
        EXPECT_FALSE(ran.load());
    }
}

TEST(TThreadQueue, AProducerWaitsWhileTooManyOfItsCallsArePending)
{
    constexpr int kCalls = 10;
    constexpr int kMax = 2;
    std::atomic<int> returned{0};
    std::vector<int> order;
    LambdaThread thread([&](LambdaThread &self) {
        for (int i = 0; i < kCalls; ++i) {
            self.Queue([&order, i] { order.push_back(i); }, kMax);
            ++returned;
        }
    });
    thread.Start();
    // Without the main thread serving, the producer gets exactly kMax calls in and then waits.
    ASSERT_TRUE(SpinUntil([&] { return thread.QueuedPending() == kMax; }));
    ASSERT_TRUE(SpinUntil([&] { return returned.load() == kMax; }));
    EXPECT_FALSE(thread.Finished());
    EXPECT_EQ(thread.QueuedPending(), kMax);
    ASSERT_TRUE(testenv::WaitUntil([&] { return int(order.size()) == kCalls; }));
    std::vector<int> expected(kCalls);
    for (int i = 0; i < kCalls; ++i)
        expected[size_t(i)] = i;
    EXPECT_EQ(order, expected);
}

TEST(TThreadQueue, TerminateReleasesAProducerWaitingForRoom)
{
    std::atomic<int> results{0};
    std::atomic<bool> firstIn{false};
    LambdaThread thread([&](LambdaThread &self) {
        self.Queue([] {}, 1);
        firstIn = true;
        results = self.Queue([] {}, 1) ? 1 : 2; // waits for room until Terminate
    });
    thread.Start();
    ASSERT_TRUE(SpinUntil([&] { return firstIn.load(); }));
    thread.Terminate();
    thread.WaitFor();
    EXPECT_EQ(results.load(), 2);
}

TEST(TCriticalSection, IsReentrant)
{
    TCriticalSection cs;
    cs.Enter();
    EXPECT_TRUE(cs.TryEnter());
    cs.Leave();
    cs.Leave();
}
