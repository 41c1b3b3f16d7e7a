/*
 * Two owning lists, each behind its own lock: tasks yet to finish, and records of finished ones.
 * The thread looks at the front task with First, leaves it queued while it runs, and removes it
 * with TakeFirst. Lookups hand out plain pointers, which the lock no longer protects once the call
 * returns.
 */
#include "cJOVDLWorkerLists.h"

void TJOVDLWorkerTaskList::Add(std::unique_ptr<TJOVDLWorkerTask> ATask)
{
    if (!ATask)
        return;
    std::lock_guard<std::mutex> lock(FLock);
    FItems.push_back(std::move(ATask));
}

int TJOVDLWorkerTaskList::Count() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return int(FItems.size());
}

TJOVDLWorkerTask *TJOVDLWorkerTaskList::Get(int AIndex) const
{
    std::lock_guard<std::mutex> lock(FLock);
    if (AIndex < 0 || AIndex >= int(FItems.size()))
        return nullptr;
    // Points at the task itself, so later additions that move the vector's storage do not
    // invalidate it; removing the task from the list can.
    return FItems[std::size_t(AIndex)].get();
}

TJOVDLWorkerTask *TJOVDLWorkerTaskList::First(int &ACount) const
{
    std::lock_guard<std::mutex> lock(FLock);
    // Count and front are read under one lock, so they describe the same moment.
    ACount = int(FItems.size());
    return FItems.empty() ? nullptr : FItems.front().get();
}

std::unique_ptr<TJOVDLWorkerTask> TJOVDLWorkerTaskList::TakeFirst(const TJOVDLWorkerTask *ATask,
                                                                  int &ARemaining)
{
    std::lock_guard<std::mutex> lock(FLock);
    std::unique_ptr<TJOVDLWorkerTask> taken;
    // Takes the front only if it is the task the caller means. With three queued, a match leaves 2
    // in ARemaining; a mismatch returns null and leaves 3.
    if (!FItems.empty() && FItems.front().get() == ATask) {
        taken = std::move(FItems.front());
        FItems.erase(FItems.begin());
    }
    ARemaining = int(FItems.size());
    return taken;
}

void TJOVDLWorkerTaskList::Clear()
{
    // Declared outside the locked block, so the tasks are destroyed after the lock is released: a
    // slow destructor, or one that calls this list, blocks nobody.
    std::vector<std::unique_ptr<TJOVDLWorkerTask>> dropped;
    {
        std::lock_guard<std::mutex> lock(FLock);
        dropped.swap(FItems);
    }
}

void TJOVDLWorkerTaskDoneList::Add(std::unique_ptr<TJOVDLWorkerTaskDone> ADone)
{
    if (!ADone)
        return;
    std::lock_guard<std::mutex> lock(FLock);
    FItems.push_back(std::move(ADone));
}

int TJOVDLWorkerTaskDoneList::Count() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return int(FItems.size());
}

TJOVDLWorkerTaskDone *TJOVDLWorkerTaskDoneList::Get(int AIndex) const
{
    std::lock_guard<std::mutex> lock(FLock);
    if (AIndex < 0 || AIndex >= int(FItems.size()))
        return nullptr;
    return FItems[std::size_t(AIndex)].get();
}

void TJOVDLWorkerTaskDoneList::Clear()
{
    // Swapped out and freed outside the lock, as in the task list.
    std::vector<std::unique_ptr<TJOVDLWorkerTaskDone>> dropped;
    {
        std::lock_guard<std::mutex> lock(FLock);
        dropped.swap(FItems);
    }
}
