#include "claThread.h"

#include "testenv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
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
    // The thread sits in Synchronize when the owner waits for it: WaitFor runs the call, so no deadlock.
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
        const bool ran = self.Synchronize([p = std::move(payload)] { FAIL() << "dropped call ran"; });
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

TEST(TCriticalSection, IsReentrant)
{
    TCriticalSection cs;
    cs.Enter();
    EXPECT_TRUE(cs.TryEnter());
    cs.Leave();
    cs.Leave();
}
