#pragma once

// The catalogue query's keyword-lookup thread: runs the keyword suggestions of the keyword editors
// (by prefix, by co-occurrence, by category, by sound) on its own connection.
//
// Thread contract:
// - AddTask belongs to the main thread. From AddTask on the thread owns the task, also when AddTask
//   refuses it (then it is freed at once).
// - A waiting task at the end of the queue is replaced (and freed) by a newer task of the same
//   kind; a task in process is never replaced.
// - A task's OnTaskDone runs on the main thread when its lookup produced a result; the task is
//   freed on the thread afterwards in every case.

#include "cJOVDLDBLoadThread.h"
#include "cJOVDLDataLoadThreadTask.h"
#include "cJOVDLTaskQueue.h"

#include <memory>

class TJOVDLDataLoadThreadDB : public TJOVDLDBLoadThread
{
public:
    TJOVDLDataLoadThreadDB(const TJOVDLOptionen *AOptionen, bool CreateSuspended = false);
    ~TJOVDLDataLoadThreadDB() override;

    // False (the task freed) once the thread is stopping or when none is given.
    bool AddTask(std::unique_ptr<TJOVDLDataloadThreadTask> aTask);
    // Queued tasks, the one in work included.
    int TaskCount() const;

    bool RunCycle() override;

private:
    // Whether the lookup produced a result. Raises what the readers raise.
    bool RunTask(TJOVDLDataloadThreadTask *ATask);

    TJOVDLTaskQueue<TJOVDLDataloadThreadTask> FTasks;
};
