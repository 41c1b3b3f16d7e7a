#pragma once

#include "claObject.h"
#include "uJOVDLTypes.h"

#include <QString>

// Result codes of every worker task. A task's OnTaskDone runs only for wtrDone; every other code
// reaches the user through the worker's list of finished tasks.
enum TJOVDLWorkerTaskResult : int {
    wtrDone = 0,
    wtrException = 1,     // an exception; a database task's transaction was rolled back
    wtrCheckFailed = 2,   // the task's own CheckTask failed
    wtrNotConnected = 3,  // the worker's database connection is not open
    wtrExists = 4,        // import: same fingerprint stored; export: target file exists
    wtrTargetExists = 5,  // move or copy: a file of that name is in the destination folder
    wtrCopyFailed = 6,    // copy: the operating system's copy failed
    wtrMoveFailed = 7,    // move: the operating system's move failed
    wtrKeywordExists = 8, // keyword add: already attached to the image
    wtrNoFileName = 9,    // local database check: no file name given
    wtrReadOnly = 10,     // the database is set read-only
};

// Base of every write task. The queuing code creates a task on the main thread, fills its
// in-properties, sets OnTaskDone and hands it to TJOVDLWorker::AddTask; from then on the worker
// owns it. The worker thread runs it once (its executor writes the out-properties), OnTaskDone is
// called on the main thread with the task as sender only when the result is 0, and the worker frees
// the task afterwards.
//
// Thread contract: filled on the main thread before AddTask; afterwards read and written by the
// worker thread while it runs, and read on the main thread only inside OnTaskDone or through
// TJOVDLWorker::GetTask during the same main-thread turn.
class TJOVDLWorkerTask : public TObject
{
public:
    // AImageIdentifier: item identifier of the image concerned, or "-" when there is none.
    explicit TJOVDLWorkerTask(const QString &AImageIdentifier = QStringLiteral("-"));
    ~TJOVDLWorkerTask() override;
    TJOVDLWorkerTask(const TJOVDLWorkerTask &) = delete;
    TJOVDLWorkerTask &operator=(const TJOVDLWorkerTask &) = delete;

    const QString &Identifier() const { return FIdentifier; }

    // The class's name literal: the key by which the worker status display shows a task.
    virtual QString GetTaskName() const;
    // The text shown beside the name in the list of finished tasks.
    virtual QString GetTaskParameter() const;
    // The task's own check, run by its executor before anything is touched.
    virtual bool CheckTask() const;

    TNotifyEvent OnTaskDone;

private:
    QString FIdentifier;
};
