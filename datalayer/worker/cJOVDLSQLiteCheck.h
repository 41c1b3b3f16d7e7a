#pragma once

#include "claObject.h"

#include <memory>

class TJOVDLSQLiteCreate;
class TJOVDLWorkerTaskSQLiteCheckDB;

// The start-up check of the local SQLite file, run by the worker thread for a
// TJOVDLWorkerTaskSQLiteCheckDB: creates missing folders and the file, and the version table when
// the file lacks it. Results: 0 the file is a usable database, 9 no file name, 1 the file could
// not be created, connected or read as a database, or an exception.
//
// Thread contract: made, used and freed on the worker thread for one task.
class TJOVDLSQLiteCheck : public TObject
{
public:
    TJOVDLSQLiteCheck();
    ~TJOVDLSQLiteCheck() override;

    int CheckSQLiteDB(TJOVDLWorkerTaskSQLiteCheckDB *ATask);
    // The outcome of the version-table steps of the last check (1 present or created).
    int DBVersion() const { return FDBVersion; }

private:
    std::unique_ptr<TJOVDLSQLiteCreate> FDB; // owned
    int FDBVersion = 0;
};
