#pragma once

#include "claObject.h"

#include <QString>

#include <memory>

class TZQGeneralDB;

// The local SQLite file of a user: creates it, connects to it and makes sure it holds the version
// table jov_version with its one row (1, 1, 0). No other table is ever created in it.
//
// Thread contract: one thread at a time (the worker thread during the start-up check); the
// connection belongs to that thread.
class TJOVDLSQLiteCreate : public TObject
{
public:
    TJOVDLSQLiteCreate();
    ~TJOVDLSQLiteCreate() override;

    const QString &DBFilename() const { return FDBFilename; }
    void SetDBFilename(const QString &AValue) { FDBFilename = AValue; }

    // Creates an empty database file (the SQLite library makes one when there is none); 0, or 1
    // for an empty name or when the file cannot be made.
    int CreateDatabase();
    // Connects the facade to DBFilename; answers whether it is connected.
    bool Connect();
    // Whether the connected file is an SQLite database at all: a file of other bytes opens, but
    // fails at its first read.
    bool IsDatabase();
    // 1 when "SELECT * FROM JOV_VERSION" runs, 0 when it raises (the table is missing).
    int GetDBVersion();
    // Creates jov_version with its row; 1 when both statements run, 0 on an exception.
    int CreateDBVersion1();

private:
    std::unique_ptr<TZQGeneralDB> FDB; // owned
    QString FDBFilename;
};
