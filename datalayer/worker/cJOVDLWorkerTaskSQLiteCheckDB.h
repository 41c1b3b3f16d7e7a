#pragma once

#include "cJOVDLWorkerTask.h"

// Checks and sets up the local SQLite file.
class TJOVDLWorkerTaskSQLiteCheckDB : public TJOVDLWorkerTask
{
public:
    explicit TJOVDLWorkerTaskSQLiteCheckDB(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;

    // In: path of the local database file.
    const QString &DBFile() const { return FDBFile; }
    void SetDBFile(const QString &AValue) { FDBFile = AValue; }

private:
    QString FDBFile;
};
