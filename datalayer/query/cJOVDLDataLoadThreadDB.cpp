/*
 * Runs queued keyword lookups one at a time on a database connection and hands the results back to
 * the main thread. AddTask queues a task and wakes the thread; each RunCycle takes one, lets
 * RunTask choose the reader by task kind, reports a produced result through OnTaskDone and then
 * releases the task.
 */
#include "cJOVDLDataLoadThreadDB.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBKeywords.h"
#include "cJOVDLKeywordList.h"
#include "claTrace.h"

namespace {
const char *const kModul = "Varnok.bpl";
}

TJOVDLDataLoadThreadDB::TJOVDLDataLoadThreadDB(const TJOVDLOptionen *AOptionen,
                                               bool CreateSuspended)
    : TJOVDLDBLoadThread(AOptionen)
{
    if (!CreateSuspended)
        Start();
}

TJOVDLDataLoadThreadDB::~TJOVDLDataLoadThreadDB()
{
    // Has to happen here: RunCycle uses FTasks, which is gone by the time the base destructor
    // runs.
    Stop();
    FTasks.Clear();
}

bool TJOVDLDataLoadThreadDB::AddTask(std::unique_ptr<TJOVDLDataloadThreadTask> aTask)
{
    if (!aTask || Terminated())
        return false; // aTask goes with this frame
    // Queued before the wake, so that the woken thread finds it.
    FTasks.Add(std::move(aTask));
    Wake();
    return true;
}

int TJOVDLDataLoadThreadDB::TaskCount() const
{
    return FTasks.Count();
}

bool TJOVDLDataLoadThreadDB::RunCycle()
{
    TJOVDLDataloadThreadTask *task = FTasks.Take(); // the queue owns it until Done
    if (!task)
        return false;
    // Stays false when the lookup raises, which skips OnTaskDone. The connection lock ends with
    // the block below: held during Synchronize, it could deadlock with a done handler waiting for
    // it.
    bool result = false;
    {
        auto lock = LockConnection();
        // A failing lookup is logged; the task is dropped and the thread goes on. A lookup only
        // reads (into a result list it empties first), so it may run once more on a new
        // connection.
        GuardedRead("TJOVDLDataLoadThreadDB.Execute", [&] { result = RunTask(task); });
    }
    if (result)
        TraceGuard(kModul, QStringLiteral("TJOVDLDataLoadThreadDB.TaskDone"), [&] {
            Synchronize([task] {
                if (task->OnTaskDone)
                    task->OnTaskDone(task);
            });
        });
    FTasks.Done(task);
    // True means a task was taken, even if its lookup failed.
    return true;
}

bool TJOVDLDataLoadThreadDB::RunTask(TJOVDLDataloadThreadTask *ATask)
{
    TJOVDLDBKeywords *keywords = DB()->Keywords();
    switch (ATask->Task()) {
    case dataKeywordAlphabet:
        // SetTask can change the kind independently of the class, so a mismatch ends without a
        // result.
        if (auto *t = dynamic_cast<TJOVDLDataloadThreadTaskKeywordsString *>(ATask)) {
            t->ResultList()->Clear();
            return keywords->SelectKeywordsByPartName(t->Value(), t->ResultList());
        }
        return false;
    case dataKeywordLikeliness:
        if (auto *t = dynamic_cast<TJOVDLDataloadThreadTaskKeywordsKeywords *>(ATask)) {
            t->ResultList()->Clear();
            // Results accumulate: three keywords mean three lookups into one list. With no
            // keywords the list stays empty, yet OnTaskDone still runs.
            for (int i = 0; i < t->KeywordList()->Count(); ++i)
                keywords->SelectKeywordsByLikeliness(t->Value(), t->KeywordList()->Get(i)->ID(),
                                                     t->ResultList());
            return true;
        }
        return false;
    case dataKeywordCategory:
        if (auto *t = dynamic_cast<TJOVDLDataloadThreadTaskKeywordCategoryKeywords *>(ATask)) {
            t->ResultList()->Clear();
            return keywords->SelectKeywordsByCategory(t->Category(), t->ResultList());
        }
        return false;
    case dataKeywordSoundEx:
        if (auto *t = dynamic_cast<TJOVDLDataloadThreadTaskKeywordsString *>(ATask);
            t && Optionen()) {
            t->ResultList()->Clear();
            return keywords->SelectKeywordsBySoundEx(t->Value(), t->ResultList());
        }
        return false;
    default:
        return false;
    }
}
