#include "claADOConnection.h"

#include "claADOQuery.h"
#include "uDBConnectionString.h"
#include "uDBDriver.h"

#include <algorithm>

TADOConnection::TADOConnection() = default;

TADOConnection::~TADOConnection()
{
    for (TADOQuery *q : std::vector<TADOQuery *>(FQueries))
        q->ConnectionGone();
    FQueries.clear();
    try {
        SetConnected(false);
    } catch (...) { // a destructor must not raise; the driver has released its handles anyway
    }
}

void TADOConnection::SetConnectionString(const QString &value)
{
    if (Connected())
        throw EDatabaseError(
            QStringLiteral("Die Verbindung ist geöffnet: die Verbindungsdaten können "
                           "nicht geändert werden."));
    FConnectionString = value;
}

bool TADOConnection::Connected() const
{
    return FDriver && FDriver->Connected();
}

TADODriverKind TADOConnection::DriverKind() const
{
    if (!FDriver)
        return dkNone;
    return IsFirebirdConnectionString(TDBConnectionString::Parse(FConnectionString)) ? dkFirebird
                                                                                     : dkODBC;
}

void TADOConnection::SetConnected(bool value)
{
    if (!value) {
        if (!FDriver)
            return;
        for (TADOQuery *q : FQueries)
            q->Close();
        std::unique_ptr<TDBDriverConnection> driver;
        {
            std::lock_guard<std::mutex> lock(FDriverLock);
            driver = std::move(FDriver);
        }
        driver->Disconnect();
        return;
    }
    if (Connected())
        return;
    if (FDriver) // a lost session goes before a new one is opened
        SetConnected(false);
    std::unique_ptr<TDBDriverConnection> driver =
        IsFirebirdConnectionString(TDBConnectionString::Parse(FConnectionString))
            ? NewFirebirdConnection(FConnectionString)
            : NewODBCConnection(FConnectionString);
    driver->Connect();
    std::lock_guard<std::mutex> lock(FDriverLock);
    FDriver = std::move(driver);
}

void TADOConnection::Abort()
{
    std::lock_guard<std::mutex> lock(FDriverLock);
    if (FDriver)
        FDriver->Abort();
}

bool TADOConnection::Lost() const
{
    return FDriver && FDriver->Lost();
}

template <typename F>
auto TADOConnection::Noting(TDBDriverConnection &driver, F call) -> decltype(call())
{
    try {
        return call();
    } catch (const EDatabaseError &e) {
        if (IsConnectionLostError(e.SQLState()))
            driver.MarkLost();
        throw;
    }
}

TDBDriverConnection &TADOConnection::CheckedDriver() const
{
    if (FDriver && FDriver->Lost())
        throw EDatabaseError(QStringLiteral("Die Verbindung zur Datenbank ist unterbrochen."),
                             QStringLiteral("08S01"));
    if (!Connected())
        throw EDatabaseError(QStringLiteral("Keine Datenbankverbindung hergestellt."));
    return *FDriver;
}

int TADOConnection::BeginTrans()
{
    TDBDriverConnection &d = CheckedDriver();
    if (d.InTransaction())
        throw EDatabaseError(QStringLiteral("Es ist bereits eine Transaktion aktiv."));
    Noting(d, [&] { d.BeginTrans(); });
    return 1;
}

void TADOConnection::CommitTrans()
{
    TDBDriverConnection &d = CheckedDriver();
    if (!d.InTransaction())
        throw EDatabaseError(QStringLiteral("Keine Transaktion aktiv."));
    Noting(d, [&] { d.CommitTrans(); });
}

void TADOConnection::RollbackTrans()
{
    if (Lost())
        return; // the server drops a lost session's transaction with the session
    TDBDriverConnection &d = CheckedDriver();
    if (!d.InTransaction())
        throw EDatabaseError(QStringLiteral("Keine Transaktion aktiv."));
    Noting(d, [&] { d.RollbackTrans(); });
}

bool TADOConnection::InTransaction() const
{
    return Connected() && FDriver->InTransaction();
}

int TADOConnection::Execute(const QString &sql)
{
    TADOQuery query(this);
    query.SetParamCheck(false);
    query.SetSQL(sql);
    return query.ExecSQL();
}

qint64 TADOConnection::LastInsertId()
{
    TDBDriverConnection &d = CheckedDriver();
    if (d.FReturned.isValid()) {
        bool ok = false;
        const qint64 id = d.FReturned.toLongLong(&ok);
        if (ok)
            return id;
    }
    return Noting(d, [&] { return d.SessionLastInsertId(); });
}

QString TADOConnection::SafeConnectionString() const
{
    return MaskConnectionString(FConnectionString);
}

void TADOConnection::AttachQuery(TADOQuery *query)
{
    if (std::find(FQueries.begin(), FQueries.end(), query) == FQueries.end())
        FQueries.push_back(query);
}

void TADOConnection::DetachQuery(TADOQuery *query)
{
    FQueries.erase(std::remove(FQueries.begin(), FQueries.end(), query), FQueries.end());
}
