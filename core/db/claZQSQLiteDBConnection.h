#pragma once

#include "claZQGeneralDBConnection.h"
#include "claZQSQLite3.h"

#include <memory>

class TZQSQLiteDBQuery;

// The SQLite back-end's connection: the connection string is the full path of an existing
// database file.
// Thread contract: belongs to the thread that made it, with its queries.
class TZQSQLiteDBConnection : public TZQGeneralDBConnection
{
public:
    TZQSQLiteDBConnection();
    ~TZQSQLiteDBConnection() override;

    bool GetLoginPrompt() const override { return false; }
    QString GetConnectionString() const override { return FDBFilename; }
    bool GetConnected() const override { return FConnected; }
    void SetLoginPrompt(bool value) override {}
    // Raises "Datenbankdatei nicht gefunden!" for a file that does not exist.
    void SetConnectionString(const QString &value) override;
    void SetConnected(bool value) override;
    void BeginTrans() override;
    void CommitTrans() override;
    void RollbackTrans() override;
    std::unique_ptr<TZQGeneralDBQuery> CreateQuery() override;

    // Hands the database object to a query.
    void ConnectWithQuery(TZQSQLiteDBQuery *query);
    // The database object, shared with the queries (which hold it weakly).
    const std::shared_ptr<TZQSQLite3DB> &DB() const { return FDB; }

private:
    std::shared_ptr<TZQSQLite3DB> FDB;
    QString FDBFilename;
    bool FConnected = false;
};
