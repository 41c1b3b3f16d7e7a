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
// connection is never changed under a running statement. When the connection is to go (connect,
// disconnect, read-only) or the thread is destroyed, a task that still runs after two seconds has
// its wait for the database server ended (the executor's AbortConnection; the task fails), so a
// server that stopped answering never holds the program for longer. Pause holds the thread
// before it takes its next task, never while it holds a list lock or runs a task.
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

    bool DBWriteable() const;
    void SetDBWriteable(bool AValue);
    bool ConnectDB();
    void DisConnectDB();

    void Stop();
    // Stop, then wait for the thread to end; a task still running after two seconds has its wait
    // for the database server ended (the destructor does the same).
    void StopAndWait();
    bool StopRequested() const { return FStop.load(); }
    void Pause();
    void Resume();
    // True while the thread sits in Pause's hold.
    bool Holding() const;

    // The executor's operation for the task's exact class; raises for a class without executor.
    int RunTask(TJOVDLWorkerTask *ATask);

protected:
    void Execute() override;

private:
    // Waits while paused; false when asked to stop.
    bool WaitWhilePaused();
    void RunOneTask(TJOVDLWorkerTask *ATask);
    // Takes the run lock on the main thread, serving synchronised calls while a task runs. With
    // AEndStall, a task still running after a short grace has its database wait ended (it fails).
    std::unique_lock<std::mutex> LockRun(bool AEndStall);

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
    mutable std::mutex FPauseLock;
    std::condition_variable FPauseCond;
    bool FPaused = false;
    bool FHolding = false;
    // Held by the thread while an executor runs; connection changes take it too.
    std::mutex FRunLock;
};
