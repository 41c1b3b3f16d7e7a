#pragma once

// The locked task queue of a thread that runs tasks one at a time, oldest first (the calc thread
// and the catalogue query's keyword-lookup thread).
//
// - Add takes the task. Tasks of the same kind that still wait at the end of the queue leave it
//   and are freed: only the newest request of a kind is worth running. The task being run is
//   never replaced, and a task of another kind in between stops the replacing.
// - Take marks the first task as being run and hands it out; it stays in the queue (and in Count)
//   until Done removes and frees it. One thread takes.
// - Clear frees every task; the owner calls it once its thread has stopped.
// Every task that entered the queue is freed exactly once: by Done, when replaced, or by Clear (or
// the destructor).
//
// TTask offers Task() (its kind, compared with ==) and InProcess() / SetInProcess(bool).
//
// Thread contract: any thread may call any member. Tasks are freed on the calling thread, after the
// lock is left, so a task's destructor may take locks of its own.

#include <deque>
#include <memory>
#include <mutex>

template <typename TTask> class TJOVDLTaskQueue
{
public:
    TJOVDLTaskQueue() = default;
    TJOVDLTaskQueue(const TJOVDLTaskQueue &) = delete;
    TJOVDLTaskQueue &operator=(const TJOVDLTaskQueue &) = delete;
    ~TJOVDLTaskQueue() { Clear(); }

    // False (nothing queued) for none.
    bool Add(std::unique_ptr<TTask> ATask)
    {
        if (!ATask)
            return false;
        std::deque<std::unique_ptr<TTask>> replaced;
        {
            std::lock_guard<std::mutex> lock(FLock);
            while (!FTasks.empty() && FTasks.back()->Task() == ATask->Task() &&
                   !FTasks.back()->InProcess()) {
                replaced.push_back(std::move(FTasks.back()));
                FTasks.pop_back();
            }
            FTasks.push_back(std::move(ATask));
        }
        return true;
    }

    // The first task, now marked as being run (the queue still owns it); none when empty.
    TTask *Take()
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (FTasks.empty())
            return nullptr;
        TTask *task = FTasks.front().get();
        task->SetInProcess(true);
        return task;
    }

    // Removes and frees the task that Take handed out. It is still first: Add never moves or
    // replaces a task being run.
    void Done(TTask *ATask)
    {
        std::unique_ptr<TTask> done; // declared before the lock: freed after it is left
        std::lock_guard<std::mutex> lock(FLock);
        if (!FTasks.empty() && FTasks.front().get() == ATask) {
            done = std::move(FTasks.front());
            FTasks.pop_front();
        }
    }

    // Queued tasks, the one being run included.
    int Count() const
    {
        std::lock_guard<std::mutex> lock(FLock);
        return int(FTasks.size());
    }

    void Clear()
    {
        std::deque<std::unique_ptr<TTask>> gone;
        {
            std::lock_guard<std::mutex> lock(FLock);
            gone.swap(FTasks);
        }
    }

private:
    mutable std::mutex FLock; // guards FTasks
    std::deque<std::unique_ptr<TTask>> FTasks;
};
