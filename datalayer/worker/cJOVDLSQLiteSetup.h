#pragma once

#include "claObject.h"
#include "uJOVDLTypes.h"

class TJOVDLOptionen;
class TJOVDLWorker;

// Queues the start-up check of the local SQLite file on the write worker. The main window sets the
// options and the worker and passes its done handler, which connects the folder query to the file.
//
// Thread contract: main thread only.
class TJOVDLSQLiteSetup : public TObject
{
public:
    TJOVDLSQLiteSetup() = default;

    TJOVDLOptionen *Optionen() const { return FOptionen; }
    void SetOptionen(TJOVDLOptionen *AValue) { FOptionen = AValue; }
    TJOVDLWorker *Worker() const { return FWorker; }
    void SetWorker(TJOVDLWorker *AValue) { FWorker = AValue; }

    // Queues a TJOVDLWorkerTaskSQLiteCheckDB for the options' SQLiteDBFile with ATaskDone as its
    // done handler; nothing without options or worker.
    void GenerateCheckSQLiteWorkerTask(const TNotifyEvent &ATaskDone);

private:
    TJOVDLOptionen *FOptionen = nullptr; // not owned
    TJOVDLWorker *FWorker = nullptr;     // not owned
};
