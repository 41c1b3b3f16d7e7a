/*
 * Lets the facade's generic connection calls run on a TADOConnection that is made in the
 * constructor and kept for the object's life, so the forwarding methods need no null check.
 * Queries made here share that ADO connection and so run in the transaction that BeginTrans opens
 * on it.
 */
#include "claZQADODBConnection.h"

#include "claADOQuery.h"
#include "claZQADODBQuery.h"
#include "uDBConnectionString.h"

TZQADODBConnection::TZQADODBConnection() : FCon(std::make_unique<TADOConnection>()) {}

TZQADODBConnection::~TZQADODBConnection() = default;

bool TZQADODBConnection::GetLoginPrompt() const
{
    return FCon->LoginPrompt();
}

QString TZQADODBConnection::GetConnectionString() const
{
    return FCon->ConnectionString();
}

bool TZQADODBConnection::GetConnected() const
{
    return FCon->Connected();
}

void TZQADODBConnection::SetLoginPrompt(bool value)
{
    FCon->SetLoginPrompt(value);
}

void TZQADODBConnection::SetConnectionString(const QString &value)
{
    FCon->SetConnectionString(value);
    // Runs after the ADO connection has taken the string: if that raises, the dialect stays as it
    // was. A driver name that contains "mariadb" in any case gives sdMySQL, a Firebird one gives
    // sdStandard.
    const QString driver = TDBConnectionString::Parse(value).Value({"DRIVER"});
    const bool mysql = driver.contains(QLatin1String("MySQL"), Qt::CaseInsensitive) ||
                       driver.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive);
    SetSQLDialect(mysql ? sdMySQL : sdStandard);
}

void TZQADODBConnection::SetConnected(bool value)
{
    FCon->SetConnected(value);
}

void TZQADODBConnection::BeginTrans()
{
    FCon->BeginTrans();
}

void TZQADODBConnection::CommitTrans()
{
    FCon->CommitTrans();
}

void TZQADODBConnection::RollbackTrans()
{
    FCon->RollbackTrans();
}

void TZQADODBConnection::Abort()
{
    FCon->Abort();
}

qint64 TZQADODBConnection::WaitingMs() const
{
    return FCon->WaitingMs();
}

std::unique_ptr<TZQGeneralDBQuery> TZQADODBConnection::CreateQuery()
{
    auto query = std::make_unique<TZQADODBQuery>();
    // Registers the query with this object and, through ConnectWithQuery, binds its inner ADO
    // query to FCon.
    query->SetConnection(this);
    return query;
}

void TZQADODBConnection::ConnectWithQuery(TADOQuery *query)
{
    if (query)
        query->SetConnection(FCon.get());
}
