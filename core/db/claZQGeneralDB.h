#pragma once

#include "claObject.h"
#include "claZQGeneralDBConnection.h"
#include "claZQGeneralDBException.h"
#include "claZQGeneralDBQuery.h"
#include "uZQGeneralDBDriver.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class TStringList;

// The driver-neutral database facade: chooses the back-end by Driver, owns its connection while
// connected, makes queries for it and offers one-call reads and writes.
//
// Back-ends: gdSQLite (TZQSQLiteDBConnection), gdWebDB (TZQWebDBConnection) and gdADO
// (TZQADODBConnection) are built in; RegisterConnectionFactory can put another in place of any. A
// driver without back-end raises "Kein Datenbanktreiber gewählt.". The facade catches nothing:
// every back-end exception reaches the caller. Thread contract: a facade, its connection and its
// queries belong to one thread (Abort excepted); every thread that talks to a database has a facade
// of its own. RegisterConnectionFactory is for program start, before any thread connects.
class TZQGeneralDB : public TObject
{
public:
    using ConnectionFactory = std::function<std::unique_ptr<TZQGeneralDBConnection>()>;

    TZQGeneralDB();
    ~TZQGeneralDB() override;
    TZQGeneralDB(const TZQGeneralDB &) = delete;
    TZQGeneralDB &operator=(const TZQGeneralDB &) = delete;

    // Connected and the connection not lost (a session the server dropped or Abort ended).
    bool Connected() const { return FConnected && FConnection && FConnection->GetConnected(); }
    TZQGeneralDBDriver Driver() const { return FDriver; }
    // Raises "Treiber kann bei bestehender DB-Verbindung nicht geändert werden." while connected;
    // a lost connection is released instead.
    void SetDriver(TZQGeneralDBDriver value);
    TZQGeneralDBConnection *Connection() const
    {
        return FConnection.get();
    } // owned; null if not connected

    void Connect(const QString &connectionString);
    // Also releases a lost connection.
    void DisConnect();
    // The one call of another thread: ends a statement the owning thread waits in at once and
    // leaves the connection lost (see TZQGeneralDBConnection::Abort); a connect under way is ended
    // too, where the back-end can (it raises in the owning thread).
    void Abort();
    // Any thread, as Abort: how long the owning thread has been waiting so far for the server's
    // answer in its current call (ms; 0 while it waits for none).
    qint64 WaitingMs();

    std::unique_ptr<TZQGeneralDBQuery> CreateQuery();
    void OpenQuery(TZQGeneralDBQuery *query);
    void DestroyQuery(std::unique_ptr<TZQGeneralDBQuery> &query);

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    bool SelectList(TStringList *data, const QString &sql, const QString &fieldName);
    bool SelectOneValue(int &value, const QString &sql, const QString &fieldName);
    bool SelectOneValue(QString &value, const QString &sql, const QString &fieldName);
    int ExecSQL(const QString &sql);

    // Replaces the back-end of a driver for the whole process (nullptr restores the built-in one).
    static void RegisterConnectionFactory(TZQGeneralDBDriver driver, ConnectionFactory factory);
    // The connection object the driver's back-end makes; raises without back-end.
    static std::unique_ptr<TZQGeneralDBConnection> NewConnection(TZQGeneralDBDriver driver);

private:
    TZQGeneralDBConnection *CheckedConnection() const;

    TZQGeneralDBDriver FDriver = gdNone;
    bool FConnected = false;
    std::unique_ptr<TZQGeneralDBConnection> FConnection;
    // Guards FConnection's handing over and FConnecting against Abort from another thread.
    std::mutex FAbortLock;
    TZQGeneralDBConnection *FConnecting = nullptr; // the connection being opened; not owned
};
