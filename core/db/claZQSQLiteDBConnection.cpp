/*
 * Ties the general connection interface to one TZQSQLite3DB, which is made with the connection and
 * opened and closed through SetConnected. The file path has to be set first; CreateQuery returns a
 * query that is already attached.
 */
#include "claZQSQLiteDBConnection.h"

#include "claZQSQLiteDBQuery.h"

#include <QFileInfo>

TZQSQLiteDBConnection::TZQSQLiteDBConnection() : FDB(std::make_shared<TZQSQLite3DB>()) {}

TZQSQLiteDBConnection::~TZQSQLiteDBConnection()
{
    FDB->Close();
}

void TZQSQLiteDBConnection::SetConnectionString(const QString &value)
{
    if (!QFileInfo(value).isFile())
        throw EZQGeneralDBException(QStringLiteral("Datenbankdatei nicht gefunden!"));
    FDBFilename = value;
}

void TZQSQLiteDBConnection::SetConnected(bool value)
{
    if (value) {
        // A missing file is no error here: FConnected stays false, which GetConnected shows.
        if (FConnected || !QFileInfo(FDBFilename).isFile())
            return;
        FDB->Open(FDBFilename);
        // Reached only when Open did not throw.
        FConnected = true;
    } else if (FConnected) {
        FDB->Close();
        FConnected = false;
    }
}

void TZQSQLiteDBConnection::BeginTrans()
{
    FDB->BeginTransaction();
}

void TZQSQLiteDBConnection::CommitTrans()
{
    FDB->Commit();
}

void TZQSQLiteDBConnection::RollbackTrans()
{
    FDB->Rollback();
}

void TZQSQLiteDBConnection::ConnectWithQuery(TZQSQLiteDBQuery *query)
{
    if (query)
        query->ConnectWithQuery(FDB);
}

std::unique_ptr<TZQGeneralDBQuery> TZQSQLiteDBConnection::CreateQuery()
{
    auto query = std::make_unique<TZQSQLiteDBQuery>();
    query->SetConnection(this);
    return query;
}
