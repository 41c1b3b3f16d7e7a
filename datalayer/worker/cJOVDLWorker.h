#pragma once

#include "cJOVDLWorkerThreadDBBase.h"
#include "claObject.h"
#include "uJOVDLTypes.h"

#include <QString>

#include <functional>
#include <memory>

class TJOVDLOptionen;
class TJOVDLWorkerTask;
class TJOVDLWorkerTaskDone;
class TJOVDLWorkerTaskList;
class TJOVDLWorkerTaskDoneList;
class TJOVDLWorkerThread;

enum TJOVDLWorkerStatus { wsRun, wsIdle, wsError };

// The one background writer: every change to the catalogue or to image files is a task handed to
// AddTask; the worker's thread runs the tasks one at a time in arrival order and reports each on
// the main thread: the task's OnTaskDone (result 0 only), then OnWorkerStatusChange. Every finished
// task leaves a record (name, parameter text, result) in the done list, which only grows while the
// worker lives.
//
// Shut-down (the destructor): the running task finishes with its notifications, the tasks queued
// behind it are freed without running and without any notification or record. The running task
// takes as long as it needs while the database server answers; only a wait for one answer beyond
// the connection's read bound is ended (the task fails), so a server that stopped answering never
// holds the program for longer. A task that fails while the shut-down (or ConnectDB, DisConnectDB,
// SetDBWritable) waits for it is reported through OnTaskGivenUp, or through OnTaskOutcomeUnknown
// when its commit was sent and the answer lost (the wait for that answer, through the look on a new
// connection, is held to the same read bound).
//
// Thread contract: every public operation and every event on the main thread only. The task
// queue and the done list have a lock each; the worker thread takes them only briefly and never
// both at once. A pointer from GetTask is valid until the main thread next returns to its event
// loop (finished tasks are freed on the main thread, after they have left the queue); one from
// GetTaskDone as long as the worker lives.
class TJOVDLWorker : public TObject
{
public:
    // ADBExecutor: the database executor of the worker thread; nullptr takes the registered one
    // (SetWorkerDBExecutorFactory), or the stand-in that refuses every database task.
    explicit TJOVDLWorker(TJOVDLOptionen *AOptionen,
                          std::unique_ptr<TJOVDLWorkerThreadDBBase> ADBExecutor = nullptr);
    ~TJOVDLWorker() override;
    TJOVDLWorker(const TJOVDLWorker &) = delete;
    TJOVDLWorker &operator=(const TJOVDLWorker &) = delete;

    TJOVDLOptionen *Optionen() const { return FOptionen; }
    bool DBWritable() const { return FDBWritable; }
    // False: the executor closes its connection and refuses every further catalogue task with 10.
    void SetDBWritable(bool AValue);
    TJOVDLWorkerStatus WorkerStatus() const { return FWorkerStatus; }
    // Queued tasks (the running one included); -1 without list.
    int WorkerTodoCount() const;
    int WorkerDoneCount() const;
    // The running task waits for the database server to answer again (after the connection was
    // lost as it stored its work, or by an earlier task), bounded by the read bound;
    // OnWorkerStatusChange fires when such a wait begins and ends.
    bool WaitingForServer() const;
    // That wait comes before the running task wrote anything: an earlier task lost the
    // connection, and this one waits for the server to take a new one.
    bool WaitingBeforeTask() const;

    // Takes ownership of the task (nullptr is ignored).
    void AddTask(TJOVDLWorkerTask *ATask);
    void AddTask(std::unique_ptr<TJOVDLWorkerTask> ATask);
    bool ConnectDB();
    void DisConnectDB();
    // 0 is the running task; nullptr outside the list.
    TJOVDLWorkerTask *GetTask(int AIndex) const;
    TJOVDLWorkerTaskDone *GetTaskDone(int AIndex) const;
    // Holds the worker thread before its next task (a running task finishes first); Resume lets
    // it go on.
    void Pause();
    void Resume();
    // Ends the work before the owner goes (as the destructor does, but while the owner can still
    // take the running task's notifications): the running task finishes, the queued ones are freed
    // without running, and tasks added later are freed at once.
    void Shutdown();
    // The same end in steps, for an owner that waits in a window of its own (its event loop
    // serves the thread's notifications): BeginShutdown stops the taking of tasks (the running
    // one goes on; tasks added later are freed at once), ShutdownWaitDone says whether the
    // thread has ended, and ServeShutdown (called now and then meanwhile) ends the running
    // task's wait for a server that has not answered for longer than the read bound. EndNow
    // ends that wait at once. Shutdown afterwards frees the queued tasks.
    void BeginShutdown();
    bool ShutdownWaitDone() const;
    void ServeShutdown();
    void EndNow();
    // How long the running task has waited so far for the server's current answer (ms); after a
    // commit whose answer was lost, since that commit was sent.
    qint64 ServerWaitMs() const;
    // While the owner waits (ServeShutdown), the longest ServerWaitMs before the wait is ended
    // (ms; 0 without bound): the connection's read bound and a short margin.
    qint64 ServerWaitBoundMs() const;

    // Sender: the worker after AddTask, the worker thread after a finished task.
    TNotifyEvent OnWorkerStatusChange;
    // A task that failed while the owner waited for it to end (see above), after its done
    // record: its name literal, parameter text and plain reason; for telling the user.
    std::function<void(const QString &AName, const QString &AParameter, const QString &AReason)>
        OnTaskGivenUp;
    // In place of OnTaskGivenUp for a task given up after its commit was sent and the answer
    // lost, before the catalogue could be looked at: whether its work is stored is not known.
    std::function<void(const QString &AName, const QString &AParameter, const QString &AReason)>
        OnTaskOutcomeUnknown;

    // A task failed because the catalogue's tables (or its database) are not there any more
    // (after the task's done record; once for each such task).
    std::function<void()> OnCatalogueGone;

    // The thread, for the status display and tests.
    TJOVDLWorkerThread *WorkerThread() const { return FWorkerThread.get(); }

private:
    void OnTaskDone(TObject *Sender, int aTaskCount);
    void FireStatusChange(TObject *Sender);

    std::unique_ptr<TJOVDLWorkerThread> FWorkerThread;   // owned
    std::unique_ptr<TJOVDLWorkerTaskList> FTodoList;     // owned, owns its tasks
    std::unique_ptr<TJOVDLWorkerTaskDoneList> FDoneList; // owned, owns its records
    TJOVDLWorkerStatus FWorkerStatus = wsIdle;
    TJOVDLOptionen *FOptionen; // not owned
    bool FDBWritable = true;
    bool FShutDown = false;
};
