/*
 * Runs queued calculation tasks one at a time on a worker thread. Execute sleeps until AddTask
 * wakes it, then repeats RunCycle until no task is left to take. RunCycle has RunTask compute the
 * result, passes it to the done handler through Synchronize and releases the task. FTasks is
 * shared by the adding and the calculating side.
 */
#include "cJOVDLDataCalcThread.h"

#include "claBitmap32.h"
#include "claTrace.h"
#include "claZQRastol.h"

namespace {

const char *const kModul = "Varnok.bpl";

} // namespace

TJOVDLDataCalcThreadTask::TJOVDLDataCalcThreadTask(TJOVDLDataCalcThreadTaskTyp ATask) : FTask(ATask)
{}

TJOVDLDataCalcThreadTask::~TJOVDLDataCalcThreadTask() = default;

TJOVDLDataCalcThreadTaskHistogram::TJOVDLDataCalcThreadTaskHistogram(
    TJOVDLDataCalcThreadTaskTyp ATask)
    : TJOVDLDataCalcThreadTask(ATask), FImage(std::make_unique<TBitmap32>()),
      FHistogram(std::make_unique<TJOVDLHistogram>())
{}

TJOVDLDataCalcThreadTaskHistogram::~TJOVDLDataCalcThreadTaskHistogram() = default;

TJOVDLDataCalcThread::TJOVDLDataCalcThread(bool CreateSuspended)
    : FRastol(std::make_unique<TZQRastol>())
{
    if (!CreateSuspended)
        Start();
}

TJOVDLDataCalcThread::~TJOVDLDataCalcThread()
{
    Terminate();
    WaitFor();
    // Only after WaitFor: until then RunCycle may still hold a bare pointer to a queued task.
    FTasks.Clear();
}

bool TJOVDLDataCalcThread::AddTask(std::unique_ptr<TJOVDLDataCalcThreadTask> aTask)
{
    if (!aTask || Terminated())
        return false; // aTask goes with this frame
    // Queued before the wake, so that the woken thread finds it.
    FTasks.Add(std::move(aTask));
    Wake();
    return true;
}

int TJOVDLDataCalcThread::TaskCount() const
{
    return FTasks.Count();
}

void TJOVDLDataCalcThread::Execute()
{
    // Every added task wakes the thread; the inner loop leaves only when the queue is empty.
    while (!Terminated()) {
        WaitForWork(cUntilWoken);
        if (Terminated())
            break;
        // Everything queued meanwhile, before the next sleep.
        while (!Terminated() && RunCycle()) {
        }
    }
}

bool TJOVDLDataCalcThread::RunCycle()
{
    TJOVDLDataCalcThreadTask *task = FTasks.Take(); // the queue owns it until Done
    if (!task)
        return false;
    TraceGuard(kModul, QStringLiteral("TJOVDLDataCalcThread.Execute"), [&] {
        if (RunTask(task))
            Synchronize([task] {
                if (task->OnTaskDone)
                    task->OnTaskDone(task);
            });
    });
    // Comes after Synchronize because the handler reads the result out of the task.
    FTasks.Done(task);
    // True even without a result, so one failed task doesn't keep Execute from the next.
    return true;
}

bool TJOVDLDataCalcThread::RunTask(TJOVDLDataCalcThreadTask *ATask)
{
    if (ATask->Task() != calcHistogram)
        return false;
    // SetTask can give any task this kind, so the kind alone doesn't prove the class.
    auto *histogramTask = dynamic_cast<TJOVDLDataCalcThreadTaskHistogram *>(ATask);
    if (!histogramTask)
        return false;
    TZQHistogramArray histogram{};
    if (!FRastol->CalcHistogram(histogramTask->Image(), histogram))
        return false;
    histogramTask->Histogram()->CopyFrom(histogram);
    return true;
}
