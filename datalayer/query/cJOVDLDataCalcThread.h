#pragma once

// The calculation thread of a query: runs calculation tasks on pictures (so far only the histogram
// of the viewer's histogram overlay) away from the main thread and hands each result back in the
// task's done event on the main thread.
//
// Thread contract:
// - AddTask, construction and destruction belong to the owner's thread (the main thread). From
//   AddTask on the thread owns the task, also when AddTask refuses it (then it is freed at once).
// - A task's OnTaskDone runs on the main thread, only when the task produced a result; the task is
//   freed on the calculation thread right afterwards, in every case.
// - A task that is waiting at the end of the queue is replaced by a newer task of the same kind;
//   a task in process is never replaced.
// - RunCycle runs on the thread (Execute); tests call it on the main thread, where the done event
//   runs inline.

#include "cJOVDLHistogram.h"
#include "cJOVDLTaskQueue.h"
#include "claObject.h"
#include "claThread.h"
#include "uJOVDLTypes.h"

#include <atomic>
#include <memory>

class TBitmap32;
class TZQRastol;

class TJOVDLDataCalcThreadTask : public TObject
{
public:
    explicit TJOVDLDataCalcThreadTask(TJOVDLDataCalcThreadTaskTyp ATask = calcNone);
    ~TJOVDLDataCalcThreadTask() override;
    TJOVDLDataCalcThreadTask(const TJOVDLDataCalcThreadTask &) = delete;
    TJOVDLDataCalcThreadTask &operator=(const TJOVDLDataCalcThreadTask &) = delete;

    TJOVDLDataCalcThreadTaskTyp Task() const { return FTask; }
    void SetTask(TJOVDLDataCalcThreadTaskTyp ATask) { FTask = ATask; }
    // True once the thread has taken the task.
    bool InProcess() const { return FInProcess.load(); }
    void SetInProcess(bool AValue) { FInProcess.store(AValue); }

    // Sender: the task itself; main thread.
    TNotifyEvent OnTaskDone;

private:
    TJOVDLDataCalcThreadTaskTyp FTask;
    std::atomic<bool> FInProcess{false};
};

class TJOVDLDataCalcThreadTaskHistogram : public TJOVDLDataCalcThreadTask
{
public:
    explicit TJOVDLDataCalcThreadTaskHistogram(TJOVDLDataCalcThreadTaskTyp ATask = calcHistogram);
    ~TJOVDLDataCalcThreadTaskHistogram() override;

    // The picture to measure; the creator copies it in (owned by the task).
    TBitmap32 *Image() const { return FImage.get(); }
    // The result, read in OnTaskDone (owned by the task).
    TJOVDLHistogram *Histogram() const { return FHistogram.get(); }

private:
    std::unique_ptr<TBitmap32> FImage;
    std::unique_ptr<TJOVDLHistogram> FHistogram;
};

class TJOVDLDataCalcThread : public TThread, public TObject
{
public:
    // The query creates it running.
    explicit TJOVDLDataCalcThread(bool CreateSuspended = false);
    // Stops the thread (the task in work ends first, its done event is dropped), then frees the
    // queued tasks and the library binding.
    ~TJOVDLDataCalcThread() override;

    // Queues the task (see the thread contract); false, with the task freed, once the thread is
    // stopping or when none is given.
    bool AddTask(std::unique_ptr<TJOVDLDataCalcThreadTask> aTask);
    // Number of queued tasks, the one in work included.
    int TaskCount() const;

    // One cycle: the first queued task is taken, run, its done event fired when it has a result,
    // and then freed. Returns whether a task was taken.
    bool RunCycle();

protected:
    void Execute() override;

private:
    static constexpr int cPollMs = 10;

    // Whether the task produced a result.
    bool RunTask(TJOVDLDataCalcThreadTask *ATask);

    TJOVDLTaskQueue<TJOVDLDataCalcThreadTask> FTasks;
    std::unique_ptr<TZQRastol> FRastol;
};
