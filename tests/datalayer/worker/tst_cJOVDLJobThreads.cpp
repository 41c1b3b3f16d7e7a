// The threads that run the import's jobs: jobs that wait for one another each get a thread, a
// thread that is done serves the jobs after it, results and exceptions reach the caller, and the
// owner's end joins every thread.

#include "cJOVDLJobThreads.h"
#include "testenv.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Long enough for any machine; the jobs never take it unless a job waits for a thread.
constexpr auto kBound = std::chrono::seconds(60);

} // namespace

TEST(JobThreads, JobsWaitingForEachOtherEachGetAThread)
{
    // Each job waits for the one started after it, as the stages of the import's pipeline wait for
    // the rows of the stage before: with fewer threads than jobs the first would never end.
    TJOVDLJobThreads threads;
    constexpr int kJobs = 6;
    std::vector<std::promise<void>> started(kJobs);
    std::vector<std::future<void>> done;
    done.reserve(kJobs);
    for (int i = 0; i < kJobs; ++i)
        done.push_back(threads.Run([&started, i] {
            if (i + 1 < kJobs && started[std::size_t(i) + 1].get_future().wait_for(kBound) !=
                                     std::future_status::ready)
                throw std::runtime_error("the next job never ran");
        }));
    for (int i = 0; i < kJobs; ++i)
        started[std::size_t(i)].set_value();
    for (std::future<void> &f : done) {
        ASSERT_EQ(f.wait_for(kBound), std::future_status::ready);
        EXPECT_NO_THROW(f.get());
    }
    EXPECT_EQ(threads.ThreadCount(), kJobs);
}

TEST(JobThreads, JobsOneAfterTheOtherKeepTheirThread)
{
    // A job handed over once the thread of the one before is waiting again runs on that thread: a
    // run of photos does not make threads photo by photo.
    TJOVDLJobThreads threads;
    std::set<std::thread::id> ran;
    for (int i = 0; i < 20; ++i) {
        ran.insert(threads.Run([] { return std::this_thread::get_id(); }).get());
        ASSERT_TRUE(testenv::WaitUntil([&] { return threads.WaitingCount() == 1; }));
    }
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_EQ(threads.ThreadCount(), 1);
}

TEST(JobThreads, ResultsAndExceptionsReachTheCaller)
{
    TJOVDLJobThreads threads;
    std::future<int> value = threads.Run([] { return 42; });
    std::future<void> failed = threads.Run([] { throw std::runtime_error("decode failed"); });
    EXPECT_EQ(value.get(), 42);
    EXPECT_THROW(failed.get(), std::runtime_error);
    // The thread that ended with the exception serves the next job as usual.
    EXPECT_EQ(threads.Run([] { return 7; }).get(), 7);
}

TEST(JobThreads, TheOwnersEndJoinsEveryThread)
{
    std::atomic<int> ended{0};
    {
        TJOVDLJobThreads threads;
        std::vector<std::future<void>> done;
        done.reserve(4);
        for (int i = 0; i < 4; ++i)
            done.push_back(threads.Run([&ended] { ++ended; }));
        for (std::future<void> &f : done)
            f.get();
    }
    EXPECT_EQ(ended.load(), 4);
}

// When the system makes no further thread (this user's limit of processes and threads), a job that
// finds no waiting thread runs on the caller before Run returns, and RunOrDefer's job runs on the
// thread that waits for it, after what the caller made meanwhile: nothing stays queued without a
// thread, and no job is lost.
TEST(JobThreadsAsAUser, WithoutFurtherThreadsEveryJobStillRuns)
{
    EXPECT_TRUE(unpriv::ChildTestPasses(
        QStringLiteral("JobThreads.DISABLED_WithoutFurtherThreadsEveryJobStillRuns"), 120000));
}

TEST(JobThreads, DISABLED_WithoutFurtherThreadsEveryJobStillRuns)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    TJOVDLJobThreads threads;
    // One thread made while threads could still be made, waiting for work.
    threads.Run([] {}).get();
    ASSERT_TRUE(testenv::WaitUntil([&] { return threads.WaitingCount() == 1; }));
    ASSERT_TRUE(unpriv::RefuseFurtherThreads());

    // The waiting thread takes the first job, which holds it; the others find no thread.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::future<std::thread::id> held = threads.Run([released] {
        released.wait();
        return std::this_thread::get_id();
    });
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::future<std::thread::id>> more;
    more.reserve(3);
    for (int i = 0; i < 3; ++i)
        more.push_back(threads.Run([] { return std::this_thread::get_id(); }));
    for (std::future<std::thread::id> &f : more) {
        ASSERT_EQ(f.wait_for(std::chrono::seconds(0)), std::future_status::ready)
            << "ran before Run returned";
        EXPECT_EQ(f.get(), caller);
    }
    // A stage that reads what the caller makes after handing it over.
    std::atomic<bool> made{false};
    std::future<bool> stage = threads.RunOrDefer([&made] { return made.load(); });
    made = true;
    EXPECT_TRUE(stage.get());

    release.set_value();
    ASSERT_EQ(held.wait_for(kBound), std::future_status::ready);
    EXPECT_NE(held.get(), caller);
    EXPECT_EQ(threads.ThreadCount(), 1);
}
