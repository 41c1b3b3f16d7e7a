#pragma once

#include "cJOVDLWorkerThreadDBBase.h"
#include "claObject.h"
#include "claThread.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class TJOVDLOptionen;
class TJOVDLWorkerTask;
class TJOVDLWorkerTaskList;
class TJOVDLWorkerTaskDoneList;
class TJOVDLWorkerThreadFile;

// A task has ended (main thread): the sender is the worker thread, aTaskCount the tasks still
// queued.
using TOnTaskDone = std::function<void(TObject *Sender, int aTaskCount)>;

// The write worker's thread: runs the queued tasks one at a time in arrival order. For each task
// it dispatches by the task's exact class to the file executor, the database executor or the local
// database check, then, on the main thread, calls the task's OnTaskDone (result 0 only), takes the
// task out of the queue, frees it, appends the done record and calls OnTaskDone of the worker.
//
// Stopping: Stop lets the running task finish with both of its notifications and then ends the
// loop without taking another task. The thread keeps its own stop flag rather than TThread's
// Terminate, because a terminated TThread drops its synchronised calls and the running task's
// notifications would be lost. The owner calls Stop and WaitFor on the main thread; WaitFor serves
// the pending notifications while it waits, so this never deadlocks.
//
// Thread contract: the constructor, Stop, Pause, Resume, ConnectDB, DisConnectDB, SetDBWriteable
// and the destructor on the main thread; Execute and the executors on the thread. ConnectDB,
// DisConnectDB and SetDBWriteable wait (serving synchronised calls) until no task runs, so the
// connection is never changed under a running statement; StopAndWait waits the same way for the
// running task. The running task finishes with its notifications however long it takes, as long
// as the database server answers; only a task that has waited for one answer beyond the
// connection's read bound (the executor's Stalled) has that wait ended (AbortConnection; the task
// fails). A task that fails while the owner waits for it is reported through OnTaskGivenUp, so
// the user learns which work was not saved. Pause holds the thread before it takes its next task,
// never while it holds a list lock or runs a task.
class TJOVDLWorkerThread : public TThread, public TObject
{
public:
    // ADBExecutor: the database executor; nullptr takes the registered one (or the stand-in).
    TJOVDLWorkerThread(bool ACreateSuspended, TJOVDLOptionen *AOptionen,
                       std::unique_ptr<TJOVDLWorkerThreadDBBase> ADBExecutor = nullptr);
    ~TJOVDLWorkerThread() override;

    TJOVDLOptionen *Optionen() const { return FOptionen; }
    TJOVDLWorkerTaskList *Tasks() const { return FTasks; }
    void SetTasks(TJOVDLWorkerTaskList *AValue) { FTasks = AValue; }
    TJOVDLWorkerTaskDoneList *Dones() const { return FDones; }
    void SetDones(TJOVDLWorkerTaskDoneList *AValue) { FDones = AValue; }
    TOnTaskDone OnTaskDone;
    // Main thread, after the task's done record: a task failed while the owner waited for it to
    // end (see the class comment); its name literal, parameter text and plain reason.
    std::function<void(const QString &AName, const QString &AParameter, const QString &AReason)>
        OnTaskGivenUp;

    // Main thread, after the task's done record, in place of OnTaskGivenUp: the task was given
    // up after its commit had been sent and its answer lost, before the catalogue could be looked
    // at, so nobody knows whether its work is stored. Same arguments.
    std::function<void(const QString &AName, const QString &AParameter, const QString &AReason)>
        OnTaskOutcomeUnknown;

    // Main thread, after the task's done record: the task failed because the catalogue's tables
    // (or its database) are not there any more.
    std::function<void()> OnCatalogueGone;
    // Main thread: the running task's wait for the server began or ended (WaitingForServer).
    std::function<void()> OnWaitingChange;
    // Any thread: the running task waits for the database server to answer again.
    bool WaitingForServer() const;
    // Any thread: that wait comes before the running task wrote anything (a lost connection
    // opened anew), not after its commit.
    bool WaitingBeforeTask() const;

    bool DBWriteable() const;
    void SetDBWriteable(bool AValue);
    bool ConnectDB();
    void DisConnectDB();

    void Stop();
    // Stop, for an owner that waits for the thread in a window of its own: a task that fails
    // from now on is reported as given up (OnTaskGivenUp), as while StopAndWait waits.
    void StopWaited();
    // Main thread, while the owner waits for the thread to end without serving in WaitServing
    // (e.g. in a window of its own): ends the running task's wait once the server has not
    // answered for longer than the read bound; true when it did so now.
    bool CutIfStalled();
    // Main thread: ends the running task's wait for the server at once (the task fails and is
    // reported as given up).
    void GiveUpRunningTask();
    // Any thread: how long the running task has waited for the server's current answer (ms).
    qint64 ServerWaitMs() const;
    // Any thread: the longest such wait before the owner ends it (ms; 0 without bound).
    qint64 StallBoundMs() const;
    // Stop, then wait for the thread to end: the running task finishes first, unless the server
    // stopped answering (see the class comment). The destructor does the same.
    void StopAndWait();
    bool StopRequested() const { return FStop.load(); }
    void Pause();
    void Resume();
    // True while the thread sits in Pause's hold.
    bool Holding() const;

    // The database executor (owned by the thread), for tests that watch its steps.
    TJOVDLWorkerThreadDBBase *DBExecutor() const { return FDB.get(); }

    // The executor's operation for the task's exact class; raises for a class without executor.
    int RunTask(TJOVDLWorkerTask *ATask);

protected:
    void Execute() override;

private:
    // Waits while paused; false when asked to stop.
    bool WaitWhilePaused();
    void RunOneTask(TJOVDLWorkerTask *ATask);
    // Takes the run lock on the main thread, serving synchronised calls while a task runs.
    std::unique_lock<std::mutex> LockRun();
    // Main thread: serves synchronised calls until ADone; ends the running task's wait for a
    // server that stopped answering.
    void WaitServing(const std::function<bool()> &ADone);

    TJOVDLOptionen *FOptionen;              // not owned
    TJOVDLWorkerTaskList *FTasks = nullptr; // not owned
    TJOVDLWorkerTask *FTask = nullptr;      // not owned; the running task, in FTasks
    int FTaskCount = 0;
    TJOVDLWorkerTaskDoneList *FDones = nullptr; // not owned
    QString FTaskName;
    QString FTaskParameter;
    int FTaskResult = 0;
    QString FTaskReason;                           // plain reason of a task that ended on an error
    std::unique_ptr<TJOVDLWorkerThreadFile> FFile; // owned
    std::unique_ptr<TJOVDLWorkerThreadDBBase> FDB; // owned

    std::atomic<bool> FStop{false};
    std::atomic<bool> FOwnerWaiting{false}; // the main thread waits for the running task
    std::atomic<bool> FCut{false};          // the owner ended the running task's wait
    mutable std::mutex FPauseLock;
    std::condition_variable FPauseCond;
    bool FPaused = false;
    bool FHolding = false;
    // Held by the thread while an executor runs; connection changes take it too.
    std::mutex FRunLock;
};
