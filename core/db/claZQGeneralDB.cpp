/*
 * Gives callers one set of database calls whatever the back-end: the driver selects a connection
 * class, Connect opens an object of it, and queries and transactions then go through that object.
 * SetDriver has to come before Connect, and Connect before anything that needs a query or a
 * transaction. The owning thread alone replaces FConnection, but Abort and WaitingMs may read it
 * from another thread, so the pointers change hands under FAbortLock. The slow calls, opening and
 * closing, run outside that lock.
 */
#include "claZQGeneralDB.h"

#include "claStringList.h"
#include "claZQSQLiteDBConnection.h"
#include "claZQWebDBConnection.h"

#include "claZQADODBConnection.h"

#include <map>
#include <mutex>

namespace {

std::mutex gFactoryLock;

std::map<TZQGeneralDBDriver, TZQGeneralDB::ConnectionFactory> &Factories()
{
    // Built at first use, so a registration made during static initialisation of another unit
    // finds the map ready.
    static std::map<TZQGeneralDBDriver, TZQGeneralDB::ConnectionFactory> factories;
    return factories;
}

[[noreturn]] void RaiseNoDriver()
{
    throw EZQGeneralDBException(QStringLiteral("Kein Datenbanktreiber gewählt."));
}

} // namespace

TZQGeneralDB::TZQGeneralDB() = default;

TZQGeneralDB::~TZQGeneralDB()
{
    // A destructor is noexcept by default; an exception leaving it would end the program.
    try {
        DisConnect();
    } catch (...) {
        // A back-end that fails to close leaves nothing the caller could still act on.
    }
}

void TZQGeneralDB::SetDriver(TZQGeneralDBDriver value)
{
    if (FConnected && !Connected())
        DisConnect(); // a lost connection holds nothing that the change could break
    if (FConnected)
        throw EZQGeneralDBException(
            QStringLiteral("Treiber kann bei bestehender DB-Verbindung nicht geändert werden."));
    FDriver = value;
}

void TZQGeneralDB::RegisterConnectionFactory(TZQGeneralDBDriver driver, ConnectionFactory factory)
{
    std::lock_guard<std::mutex> lock(gFactoryLock);
    if (factory)
        Factories()[driver] = std::move(factory);
    else
        Factories().erase(driver);
}

std::unique_ptr<TZQGeneralDBConnection> TZQGeneralDB::NewConnection(TZQGeneralDBDriver driver)
{
    {
        std::lock_guard<std::mutex> lock(gFactoryLock);
        auto it = Factories().find(driver);
        // The factory runs while gFactoryLock is held, and the mutex is not recursive: a factory
        // must not call NewConnection or RegisterConnectionFactory itself. Connect uses the result
        // without a null test, so it must return an object.
        if (it != Factories().end())
            return it->second();
    }
    switch (driver) {
    case gdSQLite:
        return std::make_unique<TZQSQLiteDBConnection>();
    case gdWebDB:
        return std::make_unique<TZQWebDBConnection>();
    case gdADO:
        return std::make_unique<TZQADODBConnection>();
    case gdNone:
        break;
    }
    RaiseNoDriver();
}

void TZQGeneralDB::Connect(const QString &connectionString)
{
    // Checked before DisConnect, so a call without a driver raises and leaves the state untouched.
    if (FDriver == gdNone)
        RaiseNoDriver();
    DisConnect();
    std::unique_ptr<TZQGeneralDBConnection> connection = NewConnection(FDriver);
    connection->SetLoginPrompt(false);
    connection->SetConnectionString(connectionString);
    {
        std::lock_guard<std::mutex> lock(FAbortLock);
        // Publishes the half-open connection so that Abort can reach it. The lock is released
        // again before SetConnected, since Abort would otherwise have to wait for the very call it
        // should end.
        FConnecting = connection.get();
    }
    try {
        connection->SetConnected(true);
    } catch (...) {
        std::lock_guard<std::mutex> lock(FAbortLock);
        // Must be reset before the exception leaves, because the local connection is freed on the
        // way out and Abort would find a dangling pointer.
        FConnecting = nullptr;
        throw;
    }
    std::lock_guard<std::mutex> lock(FAbortLock);
    FConnecting = nullptr;
    // A back-end that neither raises nor connects ends here without an exception: the new
    // connection is freed and the caller learns of it through Connected().
    if (!connection->GetConnected())
        return;
    FConnection = std::move(connection);
    FConnected = true;
}

void TZQGeneralDB::DisConnect()
{
    if (!FConnection)
        return;
    std::unique_ptr<TZQGeneralDBConnection> connection;
    {
        std::lock_guard<std::mutex> lock(FAbortLock);
        // Taken out under the lock, so Abort can no longer reach the object while it is being
        // closed and freed.
        connection = std::move(FConnection);
    }
    // Set before the close, which may raise: the facade then already counts as disconnected, and
    // the local pointer still frees the connection.
    FConnected = false;
    connection->SetConnected(false);
}

void TZQGeneralDB::Abort()
{
    std::lock_guard<std::mutex> lock(FAbortLock);
    // The lock is held during the call so that the owning thread cannot free the connection
    // meanwhile. Connect drops the old connection before it sets FConnecting, so an old one never
    // hides the one being opened.
    if (TZQGeneralDBConnection *connection = FConnection ? FConnection.get() : FConnecting)
        connection->Abort();
}

qint64 TZQGeneralDB::WaitingMs()
{
    std::lock_guard<std::mutex> lock(FAbortLock);
    // FConnecting is not asked: during a connect the answer is 0.
    return FConnection ? FConnection->WaitingMs() : 0;
}

TZQGeneralDBConnection *TZQGeneralDB::CheckedConnection() const
{
    if (FDriver == gdNone)
        RaiseNoDriver();
    // Tests whether a connection is held, not whether it is still alive; on a lost one the error
    // comes from the back-end's own call.
    if (!FConnected || !FConnection)
        throw EZQGeneralDBException(QStringLiteral("Keine Datenbankverbindung hergestellt."));
    return FConnection.get();
}

std::unique_ptr<TZQGeneralDBQuery> TZQGeneralDB::CreateQuery()
{
    return CheckedConnection()->CreateQuery();
}

void TZQGeneralDB::OpenQuery(TZQGeneralDBQuery *query)
{
    if (query)
        query->Open();
}

void TZQGeneralDB::DestroyQuery(std::unique_ptr<TZQGeneralDBQuery> &query)
{
    query.reset();
}

void TZQGeneralDB::BeginTrans()
{
    CheckedConnection()->BeginTrans();
}

void TZQGeneralDB::CommitTrans()
{
    CheckedConnection()->CommitTrans();
}

void TZQGeneralDB::RollbackTrans()
{
    CheckedConnection()->RollbackTrans();
}

bool TZQGeneralDB::SelectList(TStringList *data, const QString &sql, const QString &fieldName)
{
    if (!data)
        return false;
    // Emptied before the query is made, so old entries are gone even if it raises; an error while
    // reading leaves the rows read so far. A result without rows gives an empty list and true.
    data->Clear();
    std::unique_ptr<TZQGeneralDBQuery> query = CreateQuery();
    query->SQL().Add(sql);
    query->Open();
    while (!query->Eof()) {
        data->Add(query->FieldAsString(fieldName));
        query->Next();
    }
    return true;
}

bool TZQGeneralDB::SelectOneValue(int &value, const QString &sql, const QString &fieldName)
{
    // Stays -1 if there is no row or the query raises. A stored -1 looks the same, so the return
    // value has to tell them apart. Rows after the first are ignored.
    value = -1;
    std::unique_ptr<TZQGeneralDBQuery> query = CreateQuery();
    query->SQL().Add(sql);
    query->Open();
    if (query->Eof())
        return false;
    value = query->FieldAsInteger(fieldName);
    return true;
}

bool TZQGeneralDB::SelectOneValue(QString &value, const QString &sql, const QString &fieldName)
{
    value.clear();
    std::unique_ptr<TZQGeneralDBQuery> query = CreateQuery();
    query->SQL().Add(sql);
    query->Open();
    if (query->Eof())
        return false;
    value = query->FieldAsString(fieldName);
    return true;
}

int TZQGeneralDB::ExecSQL(const QString &sql)
{
    std::unique_ptr<TZQGeneralDBQuery> query = CreateQuery();
    query->SQL().Add(sql);
    return query->ExecSQL();
}
