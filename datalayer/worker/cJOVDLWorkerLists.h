#pragma once

#include "cJOVDLWorkerTask.h"
#include "cJOVDLWorkerTaskDone.h"

#include <memory>
#include <mutex>
#include <vector>

// The worker's two lists, each with its own lock. Every operation takes the list's lock for its
// own duration only, so no caller ever holds both locks at once.
//
// Thread contract: any thread. Pointers handed out stay valid as long as the object is in the
// list; the worker frees a finished task on the main thread only after it has left the task list,
// so a main-thread reader of GetTask can use the pointer until it returns to the event loop.

// The queued tasks in arrival order; index 0 runs or runs next. Owns its tasks.
class TJOVDLWorkerTaskList
{
public:
    void Add(std::unique_ptr<TJOVDLWorkerTask> ATask);
    int Count() const;
    // nullptr for an index outside the list.
    TJOVDLWorkerTask *Get(int AIndex) const;
    // The first task (nullptr when empty) and the count, read under one lock.
    TJOVDLWorkerTask *First(int &ACount) const;
    // Takes ATask out of the list when it is first; ARemaining is the count afterwards.
    std::unique_ptr<TJOVDLWorkerTask> TakeFirst(const TJOVDLWorkerTask *ATask, int &ARemaining);
    // Empties the list; the tasks are freed after the lock is released.
    void Clear();

private:
    mutable std::mutex FLock;
    std::vector<std::unique_ptr<TJOVDLWorkerTask>> FItems;
};

// The records of the finished tasks in the order they ended. Owns its records.
class TJOVDLWorkerTaskDoneList
{
public:
    void Add(std::unique_ptr<TJOVDLWorkerTaskDone> ADone);
    int Count() const;
    TJOVDLWorkerTaskDone *Get(int AIndex) const;
    void Clear();

private:
    mutable std::mutex FLock;
    std::vector<std::unique_ptr<TJOVDLWorkerTaskDone>> FItems;
};
