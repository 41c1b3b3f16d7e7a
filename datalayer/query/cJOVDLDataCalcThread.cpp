#include "cJOVDLDataCalcThread.h"

#include "claBitmap32.h"
#include "claTrace.h"
#include "claZQRastol.h"

namespace {

const char *const kModul = "Varnok.bpl";

} // namespace

TJOVDLDataCalcThreadTask::TJOVDLDataCalcThreadTask(TJOVDLDataCalcThreadTaskTyp ATask)
    : FTask(ATask)
{
}

TJOVDLDataCalcThreadTask::~TJOVDLDataCalcThreadTask() = default;

TJOVDLDataCalcThreadTaskHistogram::TJOVDLDataCalcThreadTaskHistogram(
    TJOVDLDataCalcThreadTaskTyp ATask)
    : TJOVDLDataCalcThreadTask(ATask), FImage(std::make_unique<TBitmap32>()),
      FHistogram(std::make_unique<TJOVDLHistogram>())
{
}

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
    std::lock_guard<std::mutex> lock(FLock);
    FQueue.clear();
}

bool TJOVDLDataCalcThread::AddTask(std::unique_ptr<TJOVDLDataCalcThreadTask> aTask)
{
    if (!aTask)
        return false;
    // Replaced tasks are freed after the lock is left.
    std::deque<std::unique_ptr<TJOVDLDataCalcThreadTask>> replaced;
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (Terminated())
            return false; // aTask goes with this frame
        while (!FQueue.empty() && FQueue.back()->Task() == aTask->Task() &&
               !FQueue.back()->InProcess()) {
            replaced.push_back(std::move(FQueue.back()));
            FQueue.pop_back();
        }
        FQueue.push_back(std::move(aTask));
    }
    Wake();
    return true;
}

int TJOVDLDataCalcThread::TaskCount() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return int(FQueue.size());
}

void TJOVDLDataCalcThread::Execute()
{
    while (!Terminated()) {
        WaitForWork(cPollMs);
        if (Terminated())
            break;
        // Everything queued meanwhile, before the next sleep.
        while (!Terminated() && RunCycle()) {
        }
    }
}

bool TJOVDLDataCalcThread::RunCycle()
{
    TJOVDLDataCalcThreadTask *task = nullptr; // owned by the queue until removed below
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (FQueue.empty())
            return false;
        task = FQueue.front().get();
        task->SetInProcess(true);
    }
    TraceGuard(kModul, QStringLiteral("TJOVDLDataCalcThread.Execute"), [&] {
        if (RunTask(task))
            Synchronize([task] {
                if (task->OnTaskDone)
                    task->OnTaskDone(task);
            });
    });
    std::unique_ptr<TJOVDLDataCalcThreadTask> done;
    {
        std::lock_guard<std::mutex> lock(FLock);
        // The task in process stays first: AddTask never replaces or moves it.
        if (!FQueue.empty() && FQueue.front().get() == task) {
            done = std::move(FQueue.front());
            FQueue.pop_front();
        }
    }
    return true;
}

bool TJOVDLDataCalcThread::RunTask(TJOVDLDataCalcThreadTask *ATask)
{
    if (ATask->Task() != calcHistogram)
        return false;
    auto *histogramTask = dynamic_cast<TJOVDLDataCalcThreadTaskHistogram *>(ATask);
    if (!histogramTask)
        return false;
    TZQHistogramArray histogram{};
    if (!FRastol->CalcHistogram(histogramTask->Image(), histogram))
        return false;
    histogramTask->Histogram()->CopyFrom(histogram);
    return true;
}
