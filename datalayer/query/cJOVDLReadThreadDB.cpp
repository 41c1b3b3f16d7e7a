#include "cJOVDLReadThreadDB.h"

#include "cJOVDLDB.h"

#include <memory>

TJOVDLReadThreadDB::TJOVDLReadThreadDB(const TJOVDLOptionen *AOptionen, bool CreateSuspended)
    : TJOVDLDBLoadThread(AOptionen)
{
    if (!CreateSuspended)
        Start();
}

TJOVDLReadThreadDB::~TJOVDLReadThreadDB()
{
    Stop();
    std::lock_guard<std::mutex> lock(FLock);
    FTasks.clear();
}

bool TJOVDLReadThreadDB::AddRead(TRead ARead, TDone ADone)
{
    if (!ARead || Terminated())
        return false;
    ++FPending;
    {
        std::lock_guard<std::mutex> lock(FLock);
        FTasks.push_back(TTask{std::move(ARead), std::move(ADone)});
    }
    if (!Started())
        RunCycle();
    else
        Wake();
    return true;
}

bool TJOVDLReadThreadDB::RunCycle()
{
    TTask task;
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (FTasks.empty())
            return false;
        task = std::move(FTasks.front());
        FTasks.pop_front();
    }
    TReadResult result = TReadResult::Failed;
    if (DBConnected()) {
        auto lock = LockConnection();
        result = GuardedRead("TJOVDLReadThreadDB.Execute", [&] { task.Read(DB()); });
    }
    Answer(std::move(task.Done), result == TReadResult::Done);
    task = TTask();
    if (result == TReadResult::Unreachable) {
        // What was asked while this read waited for the server fails at once, without a connect
        // of its own: each would wait for the server as long again. Reads asked from now on try
        // anew.
        std::deque<TTask> waiting;
        {
            std::lock_guard<std::mutex> lock(FLock);
            waiting.swap(FTasks);
        }
        for (TTask &t : waiting)
            Answer(std::move(t.Done), false);
    }
    return true;
}

void TJOVDLReadThreadDB::Answer(TDone ADone, bool AOk)
{
    // The done call owns what the read produced; a stopped thread frees it unseen.
    auto done = std::make_shared<TDone>(std::move(ADone));
    Queue([this, done, AOk] {
        --FPending;
        if (*done)
            (*done)(AOk);
    });
}
