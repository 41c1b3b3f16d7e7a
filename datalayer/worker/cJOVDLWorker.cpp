/*
 * Joins the main thread's side of the background writer to its thread: it owns the queue and the
 * done list, lends both to the thread, and passes the thread's events on to its own handlers. A
 * task goes in through AddTask, which queues it, tells the listener and wakes the thread; its end
 * comes back through OnTaskDone, which settles the status by the queue's length. Shut-down closes
 * the entrance first, then stops the thread, and only then empties the queue.
 */
#include "cJOVDLWorker.h"

#include "cJOVDLWorkerLists.h"
#include "cJOVDLWorkerThread.h"
#include "cJOVDLWorkerThreadDBBase.h"
#include "cJOVDLWorkerTrace.h"
#include "claTrace.h"

namespace {

const QString kModul = QStringLiteral("Varnok.bpl");

QString Func(const char *name)
{
    return QStringLiteral("TJOVDLWorker.") + QLatin1String(name);
}

} // namespace

TJOVDLWorker::TJOVDLWorker(TJOVDLOptionen *AOptionen,
                           std::unique_ptr<TJOVDLWorkerThreadDBBase> ADBExecutor)
    : FTodoList(std::make_unique<TJOVDLWorkerTaskList>()),
      FDoneList(std::make_unique<TJOVDLWorkerTaskDoneList>()), FOptionen(AOptionen)
{
    TTraceScope trace(kModul, Func("Create"), QStringLiteral("-"));
    FWorkerThread = std::make_unique<TJOVDLWorkerThread>(true, AOptionen, std::move(ADBExecutor));
    // Handlers and lists are all in place before Start, since the running thread may use them
    // straight away.
    FWorkerThread->OnTaskDone = [this](TObject *Sender, int aTaskCount) {
        OnTaskDone(Sender, aTaskCount);
    };
    FWorkerThread->OnTaskGivenUp = [this](const QString &AName, const QString &AParameter,
                                          const QString &AReason) {
        // Looked up when the event comes, so the owner may set or change its handler after
        // construction.
        if (OnTaskGivenUp)
            WorkerGuard(kModul, Func("OnTaskGivenUp"),
                        [&] { OnTaskGivenUp(AName, AParameter, AReason); });
    };
    FWorkerThread->OnTaskOutcomeUnknown = [this](const QString &AName, const QString &AParameter,
                                                 const QString &AReason) {
        if (OnTaskOutcomeUnknown)
            WorkerGuard(kModul, Func("OnTaskOutcomeUnknown"),
                        [&] { OnTaskOutcomeUnknown(AName, AParameter, AReason); });
    };
    FWorkerThread->OnWaitingChange = [this] { FireStatusChange(this); };
    FWorkerThread->OnCatalogueGone = [this] {
        if (OnCatalogueGone)
            WorkerGuard(kModul, Func("OnCatalogueGone"), [&] { OnCatalogueGone(); });
    };
    FWorkerThread->SetTasks(FTodoList.get());
    FWorkerThread->SetDones(FDoneList.get());
    FWorkerThread->Start();
    FWorkerStatus = wsIdle;
    trace.SetResult(QStringLiteral("-"));
}

TJOVDLWorker::~TJOVDLWorker()
{
    TTraceScope trace(kModul, Func("Destroy"), QStringLiteral("-"));
    if (FWorkerThread) {
        // The thread holds plain pointers to both lists, so it has to end before they are cleared.
        // The explicit reset matters as well: FWorkerThread is declared first and would otherwise
        // be destroyed last, after the lists it points to.
        FWorkerThread->StopAndWait();
        FWorkerThread.reset();
    }
    FTodoList->Clear();
    FDoneList->Clear();
    trace.SetResult(QStringLiteral("-"));
}

// The pointer is owned from here on, so a task that is refused is freed too; the caller must not
// use it after the call.
void TJOVDLWorker::AddTask(TJOVDLWorkerTask *ATask)
{
    AddTask(std::unique_ptr<TJOVDLWorkerTask>(ATask));
}

void TJOVDLWorker::AddTask(std::unique_ptr<TJOVDLWorkerTask> ATask)
{
    // On this return ATask still owns the task and frees it, with no notification and no record.
    if (!ATask || !FTodoList || FShutDown)
        return;
    // If queuing raises, neither the listener nor the thread hears of it.
    if (!WorkerGuard(kModul, Func("AddTask"), [&] {
            FTodoList->Add(std::move(ATask));
            FWorkerStatus = wsRun;
        }))
        return;
    // Told before the thread wakes, so that a listener sees the worker running before the task
    // can do anything (and so hears of what the task does as the worker's work).
    FireStatusChange(this);
    FWorkerThread->Wake();
}

// The guard keeps an exception in the listener from reaching the caller, so AddTask still wakes
// the thread afterwards.
void TJOVDLWorker::FireStatusChange(TObject *Sender)
{
    if (OnWorkerStatusChange)
        WorkerGuard(kModul, Func("OnWorkerStatusChange"), [&] { OnWorkerStatusChange(Sender); });
}

// For example, the thread reports 0 left, but a task was added meanwhile: the live count is 1 and
// the status stays wsRun. The listener is told either way.
void TJOVDLWorker::OnTaskDone(TObject *Sender, int)
{
    // The thread counted the queue before this notice reached the main thread; a task added in
    // between is queued (or already the next to run). Idle is decided here, by the live queue: the
    // finished task has left it, and no other task can start while the thread waits for this call.
    if (WorkerTodoCount() == 0)
        FWorkerStatus = wsIdle;
    FireStatusChange(Sender);
}

bool TJOVDLWorker::ConnectDB()
{
    TTraceScope trace(kModul, Func("ConnectDB"), QStringLiteral("-"));
    // Remains false if the call raises.
    bool connected = false;
    trace.Guard([&] { connected = FWorkerThread->ConnectDB(); });
    trace.SetResult(connected ? QStringLiteral("True") : QStringLiteral("False"));
    return connected;
}

void TJOVDLWorker::DisConnectDB()
{
    WorkerGuard(kModul, Func("DisConnectDB"), [&] { FWorkerThread->DisConnectDB(); });
}

void TJOVDLWorker::SetDBWritable(bool AValue)
{
    // Stored before the thread is told, so DBWritable gives the requested value even when that
    // call raises.
    FDBWritable = AValue;
    WorkerGuard(kModul, Func("SetDBWritable"), [&] { FWorkerThread->SetDBWriteable(AValue); });
}

TJOVDLWorkerTask *TJOVDLWorker::GetTask(int AIndex) const
{
    return FTodoList ? FTodoList->Get(AIndex) : nullptr;
}

TJOVDLWorkerTaskDone *TJOVDLWorker::GetTaskDone(int AIndex) const
{
    return FDoneList ? FDoneList->Get(AIndex) : nullptr;
}

// Counts the running task too, as it leaves the queue only when finished; 0 therefore means that
// nothing runs or waits.
int TJOVDLWorker::WorkerTodoCount() const
{
    return FTodoList ? FTodoList->Count() : -1;
}

bool TJOVDLWorker::WaitingForServer() const
{
    return FWorkerThread && FWorkerThread->WaitingForServer();
}

bool TJOVDLWorker::WaitingBeforeTask() const
{
    return FWorkerThread && FWorkerThread->WaitingBeforeTask();
}

int TJOVDLWorker::WorkerDoneCount() const
{
    return FDoneList ? FDoneList->Count() : -1;
}

void TJOVDLWorker::Shutdown()
{
    TTraceScope trace(kModul, Func("Shutdown"), QStringLiteral("-"));
    // Set before the wait, so a handler that adds a task while the running one ends cannot fill
    // the queue again. The done list is kept, and its records stay readable until the destructor.
    FShutDown = true;
    if (FWorkerThread)
        FWorkerThread->StopAndWait();
    FTodoList->Clear();
    FWorkerStatus = wsIdle;
    trace.SetResult(QStringLiteral("-"));
}

// Returns without waiting and leaves the queued tasks in the list, where Shutdown frees them.
void TJOVDLWorker::BeginShutdown()
{
    FShutDown = true;
    if (FWorkerThread)
        FWorkerThread->StopWaited();
}

bool TJOVDLWorker::ShutdownWaitDone() const
{
    // A thread that is absent or was never started counts as ended, so an owner looping on this
    // answer does not wait for an end that cannot come.
    return !FWorkerThread || !FWorkerThread->Started() || FWorkerThread->Finished();
}

void TJOVDLWorker::ServeShutdown()
{
    // Has to be called repeatedly during the wait: each call makes one check for a stall.
    WorkerGuard(kModul, Func("ServeShutdown"), [&] { FWorkerThread->CutIfStalled(); });
}

void TJOVDLWorker::EndNow()
{
    // Unlike ServeShutdown, does not wait for the bound to pass.
    WorkerGuard(kModul, Func("EndNow"), [&] { FWorkerThread->GiveUpRunningTask(); });
}

qint64 TJOVDLWorker::ServerWaitMs() const
{
    return FWorkerThread ? FWorkerThread->ServerWaitMs() : 0;
}

qint64 TJOVDLWorker::ServerWaitBoundMs() const
{
    return FWorkerThread ? FWorkerThread->StallBoundMs() : 0;
}

void TJOVDLWorker::Pause()
{
    WorkerGuard(kModul, Func("Pause"), [&] { FWorkerThread->Pause(); });
}

void TJOVDLWorker::Resume()
{
    WorkerGuard(kModul, Func("Resume"), [&] { FWorkerThread->Resume(); });
}
