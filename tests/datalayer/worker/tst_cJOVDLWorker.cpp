// The write worker over its real thread: order of tasks, events on the main thread, the done list,
// pause and resume, shut-down with queued tasks, and the stand-in for the missing database
// executor.

#include "cJOVDLOptionen.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDone.h"
#include "cJOVDLWorkerTasks.h"
#include "cJOVDLWorkerThread.h"
#include "cJOVDLWorkerThreadDBBase.h"
#include "claException.h"
#include "claThread.h"
#include "testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Holds a task on the worker thread until the test opens it.
struct Gate
{
    // Guards open, and is the mutex cond waits with, so a change of open cannot slip in between
    // the waiter's test and its sleep.
    std::mutex lock;
    std::condition_variable cond;
    bool open = false;
    // Atomic because the test polls it from the main thread without taking the lock.
    std::atomic<bool> entered{false};

    // Reports the arrival first and waits second, so a test that sees entered knows the task is on
    // the worker thread. If the gate is already open, the predicate lets the task through without
    // sleeping.
    void Pass()
    {
        entered = true;
        std::unique_lock<std::mutex> l(lock);
        // The bound keeps a test that ends before Open from blocking the join of the worker thread
        // for good: after 20 seconds the task goes on by itself.
        cond.wait_for(l, std::chrono::seconds(20), [&] { return open; });
    }
    // The gate stays open afterwards, so a later Pass does not stop.
    void Open()
    {
        {
            std::lock_guard<std::mutex> l(lock);
            open = true;
        }
        cond.notify_all();
    }
};

// A connected catalogue executor with scripted results, at the seam the worker names.
class FakeDBExecutor : public TJOVDLWorkerThreadDBMissing
{
public:
    // The gate is borrowed, not owned, and must outlive the worker that holds this executor.
    // Without one, DoDBDummy returns at once.
    explicit FakeDBExecutor(Gate *gate = nullptr) : FGate(gate) {}
    bool ConnectDB() override
    {
        // Once set, the flag stays set: a single connect that overlaps a running task remains
        // visible to the test, even if later connects do not overlap.
        connectedWhileRunning = connectedWhileRunning || running;
        ++connects;
        return Writable();
    }
    bool Connected() const override { return true; }
    int DoDBDummy(TJOVDLWorkerTaskDBDummy *) override
    {
        // running covers the whole stay at the gate, which is the span in which ConnectDB must not
        // be entered.
        running = true;
        if (FGate)
            FGate->Pass();
        running = false;
        return 0;
    }

    std::atomic<bool> running{false};
    std::atomic<bool> connectedWhileRunning{false};
    std::atomic<int> connects{0};
    int DoDBAlbumAdd(TJOVDLWorkerTaskDBAlbumAdd *ATask) override
    {
        // The ID is written into the task itself, so the task's done handler can read 77 back from
        // its sender.
        ATask->SetID(77);
        return 0;
    }
    // A result other than 0 counts as a failure: the done list shows the 8, and the task's
    // OnTaskDone is not called.
    int DoDBKeyWordAdd(TJOVDLWorkerTaskDBKeywordAdd *) override { return 8; }
    int DoDBSaveIPTC(TJOVDLWorkerTaskDBSaveIPTC *) override
    {
        // Stands for an executor that throws in the middle of a task. The worker has to turn this
        // into a result, 1 in the done list, and go on with the task after it.
        throw EInOutError(QStringLiteral("scripted failure"));
    }

private:
    Gate *FGate;
};

// A class the dispatch table does not know (the dispatch is by exact class).
class UnknownTask : public TJOVDLWorkerTaskFileDummy
{
public:
    // The counter is optional, and it is atomic so that the count holds whichever thread destroys
    // the task. It must outlive every task that was given it.
    explicit UnknownTask(std::atomic<int> *freed = nullptr) : FFreed(freed) {}
    ~UnknownTask() override
    {
        if (FFreed)
            ++*FFreed;
    }

private:
    std::atomic<int> *FFreed;
};

// Returns the full path. The content is no real image, which is enough for a task that copies the
// file without decoding it.
QString MakeFile(const QString &name)
{
    const QString path = testenv::TempFolder() + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("jpeg bytes");
    return path;
}

// Writes status events and done events into one log, so a test can compare their order relative to
// each other. The log has no lock: the handlers expect to run on the main thread, where the test
// reads it as well.
struct Recorder
{
    QStringList log;
    std::vector<TJOVDLWorkerStatus> statusAtThreadEvents;

    // The handler holds this recorder and the worker by reference, so no event may arrive after
    // either of them is gone.
    void Bind(TJOVDLWorker &worker)
    {
        worker.OnWorkerStatusChange = [this, &worker](TObject *sender) {
            EXPECT_TRUE(IsMainThread());
            // The sender tells the two sources apart: AddTask reports with the worker itself as
            // sender, the end of a task with another object. The log calls them add and end,
            // followed by the number of tasks still to do.
            const bool fromWorker = sender == &worker;
            log << QStringLiteral("status:%1:%2")
                       .arg(fromWorker ? QStringLiteral("add") : QStringLiteral("end"))
                       .arg(worker.WorkerTodoCount());
            if (!fromWorker)
                statusAtThreadEvents.push_back(worker.WorkerStatus());
        };
    }
    TNotifyEvent Done(const QString &label)
    {
        // The label is captured by value because the returned handler lives longer than this call.
        return [this, label](TObject *) {
            EXPECT_TRUE(IsMainThread());
            log << QStringLiteral("done:") + label;
        };
    }
};

// Seven tasks cover the ways a task can end: success, a result other than 0, an exception and a
// class without dispatch. Each has to leave the queue and appear in the done list without holding
// up the next one.
TEST(Worker, RunsTasksInOrderAndReportsEachOnTheMainThread)
{
    TJOVDLOptionen options;
    TJOVDLWorker worker(&options, std::make_unique<FakeDBExecutor>());
    Recorder rec;
    rec.Bind(worker);
    const QString dest = testenv::TempFolder() + QStringLiteral("dest/");
    ASSERT_TRUE(QDir().mkpath(dest));

    auto copy = std::make_unique<TJOVDLWorkerTaskFileCopyImage>();
    copy->SetFileName(MakeFile(QStringLiteral("a.jpg")));
    copy->SetDestination(dest);
    copy->OnTaskDone = rec.Done(QStringLiteral("copy"));
    auto keyword = std::make_unique<TJOVDLWorkerTaskDBKeywordAdd>();
    keyword->SetKeyword(QStringLiteral("Hund"));
    keyword->OnTaskDone = rec.Done(QStringLiteral("keyword"));
    auto album = std::make_unique<TJOVDLWorkerTaskDBAlbumAdd>();
    album->SetName(QStringLiteral("Urlaub"));
    int albumIdSeen = 0;
    album->OnTaskDone = [&](TObject *sender) {
        // The cast is valid because this handler is attached to the album task alone, and
        // OnTaskDone passes the finished task as sender.
        albumIdSeen = static_cast<TJOVDLWorkerTaskDBAlbumAdd *>(sender)->ID();
        rec.log << QStringLiteral("done:album");
    };
    auto sqlite = std::make_unique<TJOVDLWorkerTaskSQLiteCheckDB>();
    sqlite->SetDBFile(testenv::TempFolder() + QStringLiteral("LocalDB/JOV.db"));
    sqlite->OnTaskDone = rec.Done(QStringLiteral("sqlite"));
    auto move = std::make_unique<TJOVDLWorkerTaskFileMoveImage>();
    // This file is never created, so the move has to fail with a result of its own, 2.
    move->SetFileName(testenv::TempFolder() + QStringLiteral("missing.jpg"));
    move->OnTaskDone = rec.Done(QStringLiteral("move"));
    auto iptc = std::make_unique<TJOVDLWorkerTaskDBSaveIPTC>();
    iptc->SetImageID(3);
    iptc->OnTaskDone = rec.Done(QStringLiteral("iptc"));
    auto unknown = std::make_unique<UnknownTask>();
    unknown->OnTaskDone = rec.Done(QStringLiteral("unknown"));

    EXPECT_EQ(worker.WorkerStatus(), wsIdle);
    // The status turns to wsRun inside AddTask, before the thread has reported anything. The main
    // thread serves no events between these calls, so all seven adds are logged ahead of the first
    // end, however fast the thread works.
    worker.AddTask(std::move(copy));
    EXPECT_EQ(worker.WorkerStatus(), wsRun);
    worker.AddTask(std::move(keyword));
    worker.AddTask(std::move(album));
    worker.AddTask(std::move(sqlite));
    worker.AddTask(std::move(move));
    worker.AddTask(std::move(iptc));
    worker.AddTask(std::move(unknown));
    ASSERT_TRUE(testenv::WaitUntil([&] { return worker.WorkerDoneCount() == 7; }, 20000));

    // A done entry comes before the status entry of the same task, and only for result 0. The
    // keyword task returned 8, so its end shows as status:end:5 alone, while the album task gives
    // done:album and then status:end:4.
    const QStringList expected = {"status:add:1", "status:add:2", "status:add:3", "status:add:4",
                                  "status:add:5", "status:add:6", "status:add:7", "done:copy",
                                  "status:end:6", "status:end:5", "done:album",   "status:end:4",
                                  "done:sqlite",  "status:end:3", "status:end:2", "status:end:1",
                                  "status:end:0"};
    EXPECT_EQ(rec.log, expected);
    EXPECT_EQ(albumIdSeen, 77);
    // The seventh event already reads wsIdle: the status is updated before the handler is called,
    // not after it.
    const std::vector<TJOVDLWorkerStatus> statuses = {wsRun, wsRun, wsRun, wsRun,
                                                      wsRun, wsRun, wsIdle};
    EXPECT_EQ(rec.statusAtThreadEvents, statuses);

    struct Expected
    {
        const char *name;
        const char *parameter;
        int result;
    };
    // In the order of the queue. The last row carries the name of the dummy class, since
    // UnknownTask overrides neither name nor parameter text, and its result 1 is that of a task
    // without dispatch.
    const Expected records[] = {
        {"WORKERTASKFILECOPYIMAGE", "Datei: a.jpg", 0},
        {"WORKERTASKDBKEYWORDADD", "Schlagwort: Hund", 8},
        {"WORKERTASKDBALBUMADD", "Name: Urlaub Elternalbum: -1", 0},
        {"WORKERTASKSQLITECHECKDB", "keine Parameter", 0},
        {"WORKERTASKFILEMOVEIMAGE", "Datei: missing.jpg", 2},
        {"WORKERTASKDBSAVEIPTC", "ImageID: 3", 1},
        {"WORKERTASKFILEDUMMY", "keine Parameter", 1},
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        TJOVDLWorkerTaskDone *done = worker.GetTaskDone(i);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->Name(), QString::fromLatin1(records[i].name));
        EXPECT_EQ(done->Parameter(), QString::fromUtf8(records[i].parameter));
        EXPECT_EQ(done->Return(), records[i].result);
    }
    // One past the last entry gives null instead of reading outside the list.
    EXPECT_EQ(worker.GetTaskDone(7), nullptr);
    EXPECT_EQ(worker.WorkerTodoCount(), 0);
    EXPECT_EQ(worker.WorkerStatus(), wsIdle);
    EXPECT_TRUE(QFile::exists(dest + QStringLiteral("a.jpg")));
}

// The shut-down as the destructor runs it, and ahead of it (Shutdown) while the owner still
// listens: afterwards a new task is freed at once and the destructor reports nothing more.
TEST(Worker, ShutDownLetsTheRunningTaskFinishAndDropsTheQueuedOnes)
{
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "Shutdown" : "destructor");
        TJOVDLOptionen options;
        // Declared before the worker, so the gate is still there if the worker is destroyed early
        // by a failed assertion.
        Gate gate;
        auto worker =
            std::make_unique<TJOVDLWorker>(&options, std::make_unique<FakeDBExecutor>(&gate));
        Recorder rec;
        rec.Bind(*worker);
        // -1 means that no event came, which differs from every count the worker can report.
        int doneSeenAtLastEvent = -1;
        int todoSeenAtLastEvent = -1;
        // The handler runs inside the destructor, when the unique_ptr already reads null.
        TJOVDLWorker *raw = worker.get();
        // Replaces the handler set by Bind and ignores the events of AddTask, so the log holds
        // just what happens from the shut-down on.
        worker->OnWorkerStatusChange = [&, raw](TObject *sender) {
            if (sender != raw) {
                doneSeenAtLastEvent = raw->WorkerDoneCount();
                todoSeenAtLastEvent = raw->WorkerTodoCount();
                rec.log << QStringLiteral("status:end");
            }
        };

        auto running = std::make_unique<TJOVDLWorkerTaskDBDummy>();
        // Kept to compare identity after ownership has moved into the worker.
        TJOVDLWorkerTask *runningPtr = running.get();
        running->OnTaskDone = rec.Done(QStringLiteral("running"));
        worker->AddTask(std::move(running));
        std::atomic<int> freed{0};
        for (int i = 0; i < 4; ++i) {
            auto queued = std::make_unique<UnknownTask>(&freed);
            queued->OnTaskDone = rec.Done(QStringLiteral("queued"));
            worker->AddTask(std::move(queued));
        }
        ASSERT_TRUE(testenv::WaitUntil([&] { return gate.entered.load(); }));
        EXPECT_EQ(worker->GetTask(0), runningPtr);
        EXPECT_EQ(worker->GetTask(-1), nullptr);
        EXPECT_EQ(worker->GetTask(worker->WorkerTodoCount()), nullptr);
        EXPECT_EQ(worker->WorkerTodoCount(), 5);

        // The running task is let go only once the shut-down has begun.
        TJOVDLWorkerThread *thread = worker->WorkerThread();
        // Needs a thread of its own, because the main thread is inside Shutdown or the destructor
        // until the running task ends. The thread object can still be read here, as its task is
        // held at the gate until Open.
        std::thread opener([&] {
            testenv::SpinUntil([&] { return thread->StopRequested(); }, 10000);
            gate.Open();
        });
        if (early) {
            worker->Shutdown();
            // The four queued tasks are freed by now, so the late one brings the count to 5.
            EXPECT_EQ(worker->WorkerTodoCount(), 0);
            EXPECT_EQ(worker->WorkerStatus(), wsIdle);
            auto late = std::make_unique<UnknownTask>(&freed);
            late->OnTaskDone = rec.Done(QStringLiteral("late"));
            worker->AddTask(std::move(late));
            EXPECT_EQ(freed.load(), 5) << "a task after the shut-down is freed at once";
        }
        worker.reset();
        // Joined after the reset, since the opener's work is what lets the reset return. A
        // std::thread destroyed while still joinable would end the process.
        opener.join();

        EXPECT_EQ(rec.log, QStringList({"done:running", "status:end"}));
        EXPECT_EQ(doneSeenAtLastEvent, 1);
        EXPECT_EQ(todoSeenAtLastEvent, 4);
        EXPECT_EQ(freed.load(), early ? 5 : 4);
    }
}

TEST(Worker, ConnectWaitsForTheRunningTaskWithoutBlockingItsNotifications)
{
    TJOVDLOptionen options;
    Gate gate;
    auto executor = std::make_unique<FakeDBExecutor>(&gate);
    // The worker takes ownership in the next line. The raw pointer stays valid as long as the
    // worker lives.
    FakeDBExecutor *fake = executor.get();
    TJOVDLWorker worker(&options, std::move(executor));
    auto running = std::make_unique<TJOVDLWorkerTaskDBDummy>();
    bool doneRan = false;
    running->OnTaskDone = [&](TObject *) { doneRan = true; };
    worker.AddTask(std::move(running));
    ASSERT_TRUE(testenv::WaitUntil([&] { return gate.entered.load(); }));

    // The main thread serves synchronised calls only while ConnectDB waits for the running task,
    // so this call arriving proves the wait; only then is the task let go.
    std::atomic<bool> servedWhileWaiting{false};
    std::thread opener([&] {
        SynchronizeCall([&] { servedWhileWaiting = true; });
        gate.Open();
    });
    EXPECT_TRUE(worker.ConnectDB());
    // Joined before the flag is checked, so the opener is finished with the locals it refers to.
    opener.join();
    EXPECT_TRUE(servedWhileWaiting.load());
    EXPECT_EQ(fake->connects.load(), 1);
    EXPECT_FALSE(fake->connectedWhileRunning.load());
    // ConnectDB may return before the end of the task has been reported, so the done list is
    // waited for separately.
    ASSERT_TRUE(testenv::WaitUntil([&] { return worker.WorkerDoneCount() == 1; }));
    EXPECT_TRUE(doneRan);
}

TEST(Worker, PauseHoldsTheThreadBeforeItsNextTask)
{
    TJOVDLOptionen options;
    TJOVDLWorker worker(&options, std::make_unique<FakeDBExecutor>());
    // Paused before the task is added: the other way round, the thread could take the album before
    // the pause reaches it.
    worker.Pause();
    auto album = std::make_unique<TJOVDLWorkerTaskDBAlbumAdd>();
    worker.AddTask(std::move(album));
    ASSERT_TRUE(testenv::WaitUntil([&] { return worker.WorkerThread()->Holding(); }));
    // While the status dialog holds the worker it reads both lists.
    EXPECT_EQ(worker.WorkerTodoCount(), 1);
    EXPECT_NE(worker.GetTask(0), nullptr);
    EXPECT_EQ(worker.WorkerDoneCount(), 0);
    worker.Resume();
    ASSERT_TRUE(testenv::WaitUntil([&] { return worker.WorkerDoneCount() == 1; }));
    EXPECT_EQ(worker.WorkerStatus(), wsIdle);
}

TEST(Worker, ShutDownWhilePausedDoesNotHang)
{
    TJOVDLOptionen options;
    auto worker = std::make_unique<TJOVDLWorker>(&options, std::make_unique<FakeDBExecutor>());
    worker->Pause();
    std::atomic<int> freed{0};
    worker->AddTask(std::make_unique<UnknownTask>(&freed));
    // Makes sure the thread is really held when the destructor starts, so the stop has to wake it
    // from the pause. The task is then freed without being run.
    ASSERT_TRUE(testenv::WaitUntil([&] { return worker->WorkerThread()->Holding(); }));
    worker.reset();
    EXPECT_EQ(freed.load(), 1);
}

TEST(Worker, WithoutCatalogueExecutorDatabaseTasksFailClearly)
{
    TJOVDLOptionen options;
    TJOVDLWorker worker(&options);
    EXPECT_FALSE(worker.ConnectDB());
    bool called = false;
    auto album = std::make_unique<TJOVDLWorkerTaskDBAlbumAdd>();
    album->OnTaskDone = [&](TObject *) { called = true; };
    worker.AddTask(std::move(album));
    ASSERT_TRUE(testenv::WaitUntil([&] { return worker.WorkerDoneCount() == 1; }));
    EXPECT_EQ(worker.GetTaskDone(0)->Return(), 3);

    // With writing switched off the result changes from 3 to 10. The keyword is filled in because
    // an empty one fails the task's own check. Neither failure calls OnTaskDone, so called stays
    // false.
    worker.SetDBWritable(false);
    EXPECT_FALSE(worker.DBWritable());
    auto keyword = std::make_unique<TJOVDLWorkerTaskDBKeywordAdd>();
    keyword->SetKeyword(QStringLiteral("Hund"));
    keyword->OnTaskDone = [&](TObject *) { called = true; };
    worker.AddTask(std::move(keyword));
    ASSERT_TRUE(testenv::WaitUntil([&] { return worker.WorkerDoneCount() == 2; }));
    EXPECT_EQ(worker.GetTaskDone(1)->Return(), 10);
    EXPECT_FALSE(called);
}

// Both handlers throw at each call. Nothing may reach the caller of AddTask or end the thread, and
// the result of a task stays 0 although its handler failed.
TEST(Worker, AFailingDoneHandlerDoesNotStopTheWorker)
{
    TJOVDLOptionen options;
    TJOVDLWorker worker(&options, std::make_unique<FakeDBExecutor>());
    int statusEvents = 0;
    worker.OnWorkerStatusChange = [&](TObject *) {
        ++statusEvents;
        throw EInOutError(QStringLiteral("handler fails"));
    };
    for (int i = 0; i < 2; ++i) {
        auto album = std::make_unique<TJOVDLWorkerTaskDBAlbumAdd>();
        album->OnTaskDone = [](TObject *) { throw EInOutError(QStringLiteral("done fails")); };
        worker.AddTask(std::move(album));
    }
    ASSERT_TRUE(testenv::WaitUntil([&] { return worker.WorkerDoneCount() == 2; }));
    EXPECT_EQ(worker.GetTaskDone(1)->Return(), 0);
    // 2 tasks with one event for the add and one for the end make 4, so an exception in the done
    // handler does not suppress the status event after it.
    EXPECT_EQ(statusEvents, 4);
    EXPECT_EQ(worker.WorkerStatus(), wsIdle);
}

TEST(Worker, AddTaskIgnoresNothing)
{
    TJOVDLOptionen options;
    TJOVDLWorker worker(&options, std::make_unique<FakeDBExecutor>());
    int statusEvents = 0;
    worker.OnWorkerStatusChange = [&](TObject *) { ++statusEvents; };
    // A null task is dropped before it is queued, so it raises no event and does not turn the
    // status to wsRun.
    worker.AddTask(static_cast<TJOVDLWorkerTask *>(nullptr));
    EXPECT_EQ(statusEvents, 0);
    EXPECT_EQ(worker.WorkerTodoCount(), 0);
    EXPECT_EQ(worker.WorkerStatus(), wsIdle);
}

} // namespace
