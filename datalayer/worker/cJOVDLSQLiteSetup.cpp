/*
 * Builds the start-up check task from the options and hands it to the worker, which runs it later.
 */
#include "cJOVDLSQLiteSetup.h"

#include "cJOVDLOptionen.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskSQLiteCheckDB.h"
#include "claTrace.h"

void TJOVDLSQLiteSetup::GenerateCheckSQLiteWorkerTask(const TNotifyEvent &ATaskDone)
{
    TTraceScope trace("Varnok.bpl", "TJOVDLSQLiteSetup.GenerateCheckSQLiteWorkerTask",
                      QStringLiteral("-"));
    trace.Guard([&] {
        if (!FOptionen || !FWorker)
            return;
        auto task = std::make_unique<TJOVDLWorkerTaskSQLiteCheckDB>(QStringLiteral("-"));
        // Path and handler are set before AddTask, which takes the task away and may let it start
        // at once.
        task->SetDBFile(FOptionen->SQLiteDBFile());
        task->OnTaskDone = ATaskDone;
        FWorker->AddTask(std::move(task));
    });
    trace.SetResult(QStringLiteral("-"));
}
