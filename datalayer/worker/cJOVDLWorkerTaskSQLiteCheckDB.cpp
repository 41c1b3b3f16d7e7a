/*
 * Names the SQLite check task; the worker thread runs it through a TJOVDLSQLiteCheck, not through
 * the database executor.
 */
#include "cJOVDLWorkerTaskSQLiteCheckDB.h"

TJOVDLWorkerTaskSQLiteCheckDB::TJOVDLWorkerTaskSQLiteCheckDB(const QString &AImageIdentifier)
    : TJOVDLWorkerTask(AImageIdentifier)
{}

QString TJOVDLWorkerTaskSQLiteCheckDB::GetTaskName() const
{
    return QStringLiteral("WORKERTASKSQLITECHECKDB");
}
