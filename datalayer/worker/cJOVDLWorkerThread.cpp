#include "cJOVDLWorkerThread.h"

#include "cJOVDLSQLiteCheck.h"
#include "cJOVDLWorkerLists.h"
#include "cJOVDLWorkerTasks.h"
#include "cJOVDLWorkerThreadDBBase.h"
#include "cJOVDLWorkerThreadFile.h"
#include "cJOVDLWorkerTrace.h"
#include "claException.h"
#include "claTrace.h"

#include <chrono>
#include <typeinfo>

namespace {

const QString kModul = QStringLiteral("Varnok.bpl");
constexpr int kIdlePollMs = 100;

QString Func(const char *name)
{
    return QStringLiteral("TJOVDLWorkerThread.") + QLatin1String(name);
}

} // namespace

TJOVDLWorkerThread::TJOVDLWorkerThread(bool ACreateSuspended, TJOVDLOptionen *AOptionen,
                                       std::unique_ptr<TJOVDLWorkerThreadDBBase> ADBExecutor)
    : FOptionen(AOptionen), FFile(std::make_unique<TJOVDLWorkerThreadFile>(AOptionen)),
      FDB(ADBExecutor ? std::move(ADBExecutor) : CreateWorkerDBExecutor(AOptionen))
{
    // Only this thread takes tasks out of the queue, and only the first: the task behind the
    // running one stays in place while the running one asks for it.
    FDB->NextImportFile = [this] {
        const TJOVDLWorkerTask *next = FTasks && !FStop.load() ? FTasks->Get(1) : nullptr;
        if (!next || typeid(*next) != typeid(TJOVDLWorkerTaskDBAddImage))
            return QString();
        return static_cast<const TJOVDLWorkerTaskDBAddImage *>(next)->FileName();
    };
    FDB->OwnerWaits = [this] { return FOwnerWaiting.load() || FStop.load(); };
    FDB->OnWaitingChange = [this] {
        Synchronize([this] {
            if (OnWaitingChange)
                WorkerGuard(kModul, Func("OnWaitingChange"), [&] { OnWaitingChange(); });
        });
    };
    if (!ACreateSuspended)
        Start();
}

bool TJOVDLWorkerThread::WaitingForServer() const
{
    return FDB->WaitingForServer();
}

bool TJOVDLWorkerThread::WaitingBeforeTask() const
{
    return FDB->WaitingBeforeTask();
}

TJOVDLWorkerThread::~TJOVDLWorkerThread()
{
    StopAndWait();
}

void TJOVDLWorkerThread::StopAndWait()
{
    Stop();
    if (Started() && IsMainThread())
        WaitServing([this] { return Finished(); });
    WaitFor();
}

void TJOVDLWorkerThread::WaitServing(const std::function<bool()> &ADone)
{
    // A task that fails while the owner waits for it is told as given up (see OnTaskGivenUp).
    FOwnerWaiting.store(true);
    FDB->OwnerWaitsNow();
    while (!ADone()) {
        CheckSynchronize(10);
        // The running task keeps its time as long as the server answers; only a wait for one
        // answer beyond the read bound is ended (the task fails).
        CutIfStalled();
    }
    FOwnerWaiting.store(false);
}

void TJOVDLWorkerThread::StopWaited()
{
    FOwnerWaiting.store(true);
    Stop();
}

bool TJOVDLWorkerThread::CutIfStalled()
{
    if (FCut.load() || !FDB->Stalled())
        return false;
    GiveUpRunningTask();
    return true;
}

void TJOVDLWorkerThread::GiveUpRunningTask()
{
    FCut.store(true);
    FDB->AbortConnection();
}

qint64 TJOVDLWorkerThread::ServerWaitMs() const
{
    return FDB->ServerWaitMs();
}

qint64 TJOVDLWorkerThread::StallBoundMs() const
{
    return FDB->StallBoundMs();
}

void TJOVDLWorkerThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(FPauseLock);
        FStop.store(true);
    }
    FPauseCond.notify_all();
    Wake();
    FDB->OwnerWaitsNow();
}

void TJOVDLWorkerThread::Pause()
{
    std::lock_guard<std::mutex> lock(FPauseLock);
    FPaused = true;
}

void TJOVDLWorkerThread::Resume()
{
    {
        std::lock_guard<std::mutex> lock(FPauseLock);
        FPaused = false;
    }
    FPauseCond.notify_all();
}

bool TJOVDLWorkerThread::Holding() const
{
    std::lock_guard<std::mutex> lock(FPauseLock);
    return FHolding;
}

bool TJOVDLWorkerThread::WaitWhilePaused()
{
    std::unique_lock<std::mutex> lock(FPauseLock);
    if (FPaused && !FStop.load()) {
        FHolding = true;
        FPauseCond.wait(lock, [&] { return !FPaused || FStop.load(); });
        FHolding = false;
    }
    return !FStop.load();
}

std::unique_lock<std::mutex> TJOVDLWorkerThread::LockRun()
{
    std::unique_lock<std::mutex> lock(FRunLock, std::defer_lock);
    if (!IsMainThread()) {
        lock.lock();
        return lock;
    }
    // The running task may be waiting for the main thread in a synchronised call of its own.
    WaitServing([&] { return lock.try_lock(); });
    return lock;
}

bool TJOVDLWorkerThread::DBWriteable() const
{
    return FDB->Writable();
}

void TJOVDLWorkerThread::SetDBWriteable(bool AValue)
{
    auto lock = LockRun();
    FDB->SetWritable(AValue);
}

bool TJOVDLWorkerThread::ConnectDB()
{
    auto lock = LockRun();
    return FDB->ConnectDB();
}

void TJOVDLWorkerThread::DisConnectDB()
{
    auto lock = LockRun();
    FDB->DisConnectDB();
}

void TJOVDLWorkerThread::Execute()
{
    while (!FStop.load() && !Terminated()) {
        if (!WaitWhilePaused())
            break;
        if (!FTasks) {
            WaitForWork(kIdlePollMs);
            continue;
        }
        int count = 0;
        TJOVDLWorkerTask *task = FTasks->First(count);
        FTaskCount = count;
        FTask = task;
        if (count <= 0 || !task) {
            // Every added task wakes the thread.
            WaitForWork(cUntilWoken);
            continue;
        }
        RunOneTask(task);
        FTask = nullptr;
    }
    FDB->EndLookAhead();
}

void TJOVDLWorkerThread::RunOneTask(TJOVDLWorkerTask *ATask)
{
    FTaskResult = wtrException;
    ClearWorkerFailure();
    bool ownerWaited = false;
    {
        std::lock_guard<std::mutex> lock(FRunLock);
        WorkerGuard(kModul, Func("Execute"), [&] { FTaskResult = RunTask(ATask); });
        // Read while the owner cannot have taken the run lock yet.
        ownerWaited = FOwnerWaiting.load();
    }
    FTaskName = ATask->GetTaskName();
    FTaskParameter = ATask->GetTaskParameter();
    // An executor may name the cause of any result; an error tells it through its exception.
    FTaskReason = WorkerTaskReason(FTaskResult);
    // Ended by the owner because the server stopped answering, or failed while the owner waited
    // for it (closing, connecting anew, going read-only): the user learns that it was given up.
    const bool gone = FTaskResult == wtrException && LastWorkerFailureCatalogueGone();
    const bool cut = FCut.exchange(false);
    const bool givenUp = FTaskResult == wtrException && (cut || ownerWaited);
    // A commit whose answer was lost may have stored the work: that is told as it is.
    const bool unknown = FTaskResult == wtrException && WorkerOutcomeUnknown();
    if (cut && FTaskResult == wtrException && !unknown)
        FTaskReason = QStringLiteral("Der Datenbankserver hat nicht mehr geantwortet.");

    if (FTaskResult == wtrDone && ATask->OnTaskDone) {
        Synchronize(
            [ATask] { WorkerGuard(kModul, Func("TaskDone"), [&] { ATask->OnTaskDone(ATask); }); });
    }

    int remaining = 0;
    // Out of the list first, so GetTask can no longer hand it out; it is freed on the main thread,
    // where a caller of GetTask may still be using it until its handler returns.
    auto owned =
        std::make_shared<std::unique_ptr<TJOVDLWorkerTask>>(FTasks->TakeFirst(ATask, remaining));
    FTaskCount = remaining;

    auto record = std::make_shared<std::unique_ptr<TJOVDLWorkerTaskDone>>(
        std::make_unique<TJOVDLWorkerTaskDone>());
    (*record)->SetName(FTaskName);
    (*record)->SetParameter(FTaskParameter);
    (*record)->SetReturn(FTaskResult);
    (*record)->SetReason(FTaskReason);
    (*record)->SetOutcomeUnknown(unknown);
    const int count = FTaskCount;
    const QString name = FTaskName;
    const QString parameter = FTaskParameter;
    const QString reason = FTaskReason;
    Synchronize([this, owned, record, count, givenUp, unknown, gone, name, parameter, reason] {
        owned->reset();
        if (FDones)
            FDones->Add(std::move(*record));
        if (OnTaskDone)
            WorkerGuard(kModul, Func("OnTaskDone"), [&] { OnTaskDone(this, count); });
        if (givenUp && unknown && OnTaskOutcomeUnknown)
            WorkerGuard(kModul, Func("OnTaskOutcomeUnknown"),
                        [&] { OnTaskOutcomeUnknown(name, parameter, reason); });
        else if (givenUp && !unknown && OnTaskGivenUp)
            WorkerGuard(kModul, Func("OnTaskGivenUp"),
                        [&] { OnTaskGivenUp(name, parameter, reason); });
        if (gone && OnCatalogueGone)
            WorkerGuard(kModul, Func("OnCatalogueGone"), [&] { OnCatalogueGone(); });
    });
}

#define JOV_DISPATCH(Executor, Class, Operation)                                                   \
    if (typeid(*ATask) == typeid(Class))                                                           \
        return Executor->Operation(static_cast<Class *>(ATask));

int TJOVDLWorkerThread::RunTask(TJOVDLWorkerTask *ATask)
{
    if (!ATask)
        throw EInvalidOperation(QStringLiteral("Keine Aufgabe"));
    JOV_DISPATCH(FFile, TJOVDLWorkerTaskFileDummy, DoFileDummy)
    JOV_DISPATCH(FFile, TJOVDLWorkerTaskFileMoveImage, DoFileMoveImage)
    JOV_DISPATCH(FFile, TJOVDLWorkerTaskFileCopyImage, DoFileCopyImage)
    JOV_DISPATCH(FFile, TJOVDLWorkerTaskFileDelImage, DoFileDeleteImage)
    JOV_DISPATCH(FFile, TJOVDLWorkerTaskFileImageIndex, DoFileImageIndex)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBDummy, DoDBDummy)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBMetaInit, DoDBMetaInit)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBAddImage, DoDBAddImage)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBDelImage, DoDBDelImage)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBModOrientation, DoDBModOrientation)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBImageIndex, DoDBImageIndex)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBExport, DoDBExport)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBAlbumAdd, DoDBAlbumAdd)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBAlbumEdit, DoDBAlbumEdit)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBAlbumDelete, DoDBAlbumDelete)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBImageAlbumConnect, DoDBConnectImageAlbum)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBImageAlbumDisConnect, DoDBDisConnectImageAlbum)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBSaveImageRating, DoDBSaveImageRating)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBSaveIPTC, DoDBSaveIPTC)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBKeywordAdd, DoDBKeyWordAdd)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBKeywordRemove, DoDBKeyWordRemove)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBKeywordDelete, DoDBKeywordDelete)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBKeywordEdit, DoDBKeywordEdit)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBKeywordMerge, DoDBKeywordMerge)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBKeywordCategoryAdd, DoDBKeyWordCategoryAdd)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBKeywordCategoryEdit, DoDBKeyWordCategoryEdit)
    JOV_DISPATCH(FDB, TJOVDLWorkerTaskDBKeywordCategoryDelete, DoDBKeyWordCategoryDelete)
    if (typeid(*ATask) == typeid(TJOVDLWorkerTaskSQLiteCheckDB)) {
        TJOVDLSQLiteCheck check;
        return check.CheckSQLiteDB(static_cast<TJOVDLWorkerTaskSQLiteCheckDB *>(ATask));
    }
    throw EInvalidOperation(QStringLiteral("Keine Ausführung für ") + ATask->GetTaskName());
}

#undef JOV_DISPATCH
