// The histogram thread over the build's real libRastol.so: its queue (a waiting task of the same
// kind at the tail is replaced, a task in process never), the done event only for a result and on
// the main thread, and a shut-down while the thread waits to hand a result over.

#include "cJOVDLDataCalcThread.h"
#include "claBitmap32.h"
#include "claThread.h"
#include "claZQRastol.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What happened to the tasks; the log outlives every task. Tasks are freed on the calculation
// thread, so the log takes a lock.
class TaskLog
{
public:
    void NoteFreed(int AName)
    {
        Locked([&] { FFreed.push_back(AName); });
    }
    void NoteDone(int AName)
    {
        Locked([&] {
            FDone.push_back(AName);
            if (!IsMainThread())
                ++FOffMainThread;
        });
    }
    std::vector<int> Freed() const { return Copy(FFreed); }
    std::vector<int> Done() const { return Copy(FDone); }
    int OffMainThread() const
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FOffMainThread;
    }

private:
    void Locked(const std::function<void()> &AChange)
    {
        std::lock_guard<std::mutex> lock(FLock);
        AChange();
    }
    std::vector<int> Copy(const std::vector<int> &AList) const
    {
        std::lock_guard<std::mutex> lock(FLock);
        return AList;
    }

    mutable std::mutex FLock;
    std::vector<int> FFreed;
    std::vector<int> FDone;
    int FOffMainThread = 0;
};

class LoggedHistogramTask : public TJOVDLDataCalcThreadTaskHistogram
{
public:
    LoggedHistogramTask(TaskLog &ALog, int AName, TJOVDLDataCalcThreadTaskTyp AKind)
        : TJOVDLDataCalcThreadTaskHistogram(AKind), FLog(ALog), FName(AName)
    {
        // A 4 x 2 picture of one grey with one black pixel.
        Image()->SetSize(4, 2);
        Image()->Clear(0xFF646464u);
        *Image()->PixelPtr(0, 0) = clBlack32;
        OnTaskDone = [this](TObject *ASender) {
            EXPECT_EQ(ASender, this);
            FLog.NoteDone(FName);
        };
    }
    ~LoggedHistogramTask() override { FLog.NoteFreed(FName); }

private:
    TaskLog &FLog;
    int FName;
};

std::unique_ptr<LoggedHistogramTask> Task(TaskLog &ALog, int AName,
                                          TJOVDLDataCalcThreadTaskTyp AKind = calcHistogram)
{
    return std::make_unique<LoggedHistogramTask>(ALog, AName, AKind);
}

TEST(DataCalcThread, AWaitingTaskOfTheSameKindAtTheTailIsReplaced)
{
    TaskLog log;
    {
        TJOVDLDataCalcThread thread(true); // driven cycle by cycle on this thread
        // A1, B1, A2, A3 leaves A1, B1, A3.
        EXPECT_TRUE(thread.AddTask(Task(log, 11)));
        EXPECT_TRUE(thread.AddTask(Task(log, 21, calcNone)));
        EXPECT_TRUE(thread.AddTask(Task(log, 12)));
        EXPECT_TRUE(thread.AddTask(Task(log, 13)));
        EXPECT_EQ(thread.TaskCount(), 3);
        EXPECT_EQ(log.Freed(), std::vector<int>({12}));

        while (thread.RunCycle()) {
        }
        // The task without a kind has no result.
        EXPECT_EQ(log.Done(), std::vector<int>({11, 13}));
        EXPECT_EQ(log.Freed(), std::vector<int>({12, 11, 21, 13}));
        EXPECT_EQ(thread.TaskCount(), 0);
    }
    EXPECT_EQ(log.Freed().size(), 4u);
}

TEST(DataCalcThread, ATaskInProcessIsNeverReplaced)
{
    TaskLog log;
    TJOVDLDataCalcThread thread(true);
    LoggedHistogramTask *first = Task(log, 1).release();
    std::unique_ptr<LoggedHistogramTask> firstOwned(first);
    first->OnTaskDone = [&](TObject *) {
        // While its result is handed over, the task is in process and still queued.
        EXPECT_TRUE(first->InProcess());
        log.NoteDone(1);
        // Three more while it is busy: it stays, and only the last of the three waits.
        for (int name : {2, 3, 4})
            EXPECT_TRUE(thread.AddTask(Task(log, name)));
        EXPECT_EQ(thread.TaskCount(), 2);
    };
    thread.AddTask(std::move(firstOwned));
    ASSERT_TRUE(thread.RunCycle());
    EXPECT_EQ(log.Freed(), std::vector<int>({2, 3, 1}));
    ASSERT_TRUE(thread.RunCycle());
    EXPECT_EQ(log.Done(), std::vector<int>({1, 4}));
    EXPECT_FALSE(thread.RunCycle());
}

TEST(DataCalcThread, TheHistogramCountsThePicture)
{
    TaskLog log;
    TJOVDLDataCalcThread thread(true);
    auto task = Task(log, 1);
    LoggedHistogramTask *raw = task.get();
    TZQHistogram grey{}, black{};
    bool empty = true;
    raw->OnTaskDone = [&](TObject *) {
        empty = raw->Histogram()->Empty();
        grey = raw->Histogram()->Histogram(100);
        black = raw->Histogram()->Histogram(0);
    };
    thread.AddTask(std::move(task));
    ASSERT_TRUE(thread.RunCycle());
    EXPECT_FALSE(empty);
    EXPECT_EQ(grey.Red, 7u);
    EXPECT_EQ(grey.Green, 7u);
    EXPECT_EQ(grey.Blue, 7u);
    EXPECT_EQ(black.Red, 1u);
}

TEST(DataCalcThread, AFailedCalculationHasNoDoneEvent)
{
    TaskLog log;
    TJOVDLDataCalcThread thread(true);
    auto empty = Task(log, 1);
    empty->Image()->SetSize(0, 0);
    thread.AddTask(std::move(empty));
    // Another class of task with the histogram kind has nothing to calculate either.
    auto plain = std::make_unique<TJOVDLDataCalcThreadTask>(calcHistogram);
    bool plainDone = false;
    plain->OnTaskDone = [&](TObject *) { plainDone = true; };
    thread.AddTask(std::move(plain));
    EXPECT_EQ(thread.TaskCount(), 1) << "the plain task replaced the waiting one";
    ASSERT_TRUE(thread.RunCycle());
    EXPECT_FALSE(plainDone);
    EXPECT_TRUE(log.Done().empty());
    EXPECT_EQ(log.Freed(), std::vector<int>({1}));
}

TEST(DataCalcThread, AStoppingThreadRefusesAndFreesNewTasks)
{
    TaskLog log;
    TJOVDLDataCalcThread thread(true);
    thread.Terminate();
    EXPECT_FALSE(thread.AddTask(Task(log, 1)));
    EXPECT_FALSE(thread.AddTask(nullptr));
    EXPECT_EQ(log.Freed(), std::vector<int>({1}));
    EXPECT_EQ(thread.TaskCount(), 0);
}

TEST(DataCalcThreadRunning, DoneEventsArriveOnTheMainThread)
{
    TaskLog log;
    TJOVDLDataCalcThread thread(false);
    for (int i = 0; i < 5; ++i) {
        thread.AddTask(Task(log, i));
        thread.AddTask(Task(log, 100 + i, calcNone));
    }
    ASSERT_TRUE(testenv::WaitUntil([&] { return log.Freed().size() == 10; }, 20000));
    EXPECT_EQ(log.OffMainThread(), 0);
    EXPECT_EQ(log.Done().size(), 5u); // none replaced: a task of the other kind always followed
}

TEST(DataCalcThreadRunning, StoppedWhileItWaitsToHandAResultOver)
{
    // Without a result the first task would be freed at once and could not be watched.
    ASSERT_TRUE(TZQRastol().Loaded());
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        TaskLog log;
        auto thread = std::make_unique<TJOVDLDataCalcThread>(false);
        auto task = Task(log, 1);
        LoggedHistogramTask *first = task.get();
        thread->AddTask(std::move(task));
        thread->AddTask(Task(log, 2, calcNone));
        thread->AddTask(Task(log, 3));
        // Nobody serves the done event, so the first task cannot be freed before the stop.
        ASSERT_TRUE(testenv::SpinUntil([&] { return first->InProcess(); }, 20000));
        thread.reset();
        EXPECT_TRUE(log.Done().empty());
        EXPECT_EQ(log.Freed().size(), 3u);
        CheckSynchronize(0);
        EXPECT_TRUE(log.Done().empty());
    }
}

} // namespace
