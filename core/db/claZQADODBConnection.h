#pragma once

#include "claADOConnection.h"
#include "claZQGeneralDBConnection.h"

#include <memory>

class TZQGeneralDBQuery;

// The ADO back-end's connection: the platform's ADO-like connection (Con) with an ODBC connection
// string; a Firebird driver name in it goes to the Firebird client instead of ODBC.
// Errors of the connection (refused string, failed connect, SQL errors) pass through unchanged as
// EDatabaseError; their messages never hold the connection string or the password.
// Thread contract: belongs to the thread that made it, with its queries.
class TZQADODBConnection : public TZQGeneralDBConnection
{
public:
    TZQADODBConnection();
    ~TZQADODBConnection() override;

    bool GetLoginPrompt() const override;
    QString GetConnectionString() const override;
    bool GetConnected() const override;
    void SetLoginPrompt(bool value) override;
    // Also chooses how the SQL log writes literals (MySQL/MariaDB drivers escape the backslash).
    void SetConnectionString(const QString &value) override;
    void SetConnected(bool value) override;
    void BeginTrans() override;
    void CommitTrans() override;
    void RollbackTrans() override;
    void Abort() override;
    qint64 WaitingMs() const override;
    std::unique_ptr<TZQGeneralDBQuery> CreateQuery() override;

    // Binds the ADO query to this connection's ADO connection (nothing for none).
    void ConnectWithQuery(TADOQuery *query);
    TADOConnection *Con() const { return FCon.get(); }

private:
    std::unique_ptr<TADOConnection> FCon;
};
