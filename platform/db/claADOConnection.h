#pragma once

#include "claADOException.h"
#include "claCancel.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class TDBDriverConnection;
class TADOQuery;

enum TADODriverKind { dkNone, dkODBC, dkFirebird };

// An ADO-like connection. The connection string chooses the driver: a DRIVER that names a Firebird
// or InterBase driver goes to the Firebird client library (DbName, Uid/User, Pwd/Password, Role,
// CharSet; a plain file path opens the file with the embedded engine), anything else to the ODBC
// driver manager.
//
// Safety of ODBC connection strings (they come from settings and plan files): DRIVER must name a
// driver registered with the manager (never a library path); FILEDSN, SAVEFILE, the manager's
// DM...Attr keys and the MariaDB driver's PLUGIN_DIR, TRACE and debug OPTION bit are refused, as
// they load code by path or write files. Before the first ODBC call the layer points ODBCSYSINI at
// the program folder when it holds an odbcinst.ini and ODBCSYSINI is not set.
//
// A failed connect raises EDatabaseError with the driver's message, never with the connection
// string or the password. There is no login dialog: LoginPrompt is kept for the callers that set
// it.
//
// Transactions: without BeginTrans every statement commits by itself (Firebird: its own READ
// COMMITTED transaction, DDL included). BeginTrans starts one transaction (no nesting); CommitTrans
// and RollbackTrans end it. Closing the connection with a transaction open rolls it back.
// A server that stops answering: every wait for the network is bounded (see uDBDriver.h; MariaDB
// strings and DSNs may set CONN_TIMEOUT, READ_TIMEOUT and WRITE_TIMEOUT themselves, Firebird
// strings CONN_TIMEOUT and READ_TIMEOUT). A MariaDB password with blanks at an end is refused: the
// driver would cut them. A session that the server dropped, the network lost or Abort ended counts
// as lost: Connected() turns false, every further statement raises at once, and Close only releases
// it, so that a new Open starts afresh.
//
// Thread contract: a connection and its queries belong to one thread at a time; only Abort may be
// called from another thread.
class TADOConnection
{
public:
    TADOConnection();
    ~TADOConnection();
    TADOConnection(const TADOConnection &) = delete;
    TADOConnection &operator=(const TADOConnection &) = delete;

    const QString &ConnectionString() const { return FConnectionString; }
    // Raises while connected.
    void SetConnectionString(const QString &value);
    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool value) { FLoginPrompt = value; }

    bool Connected() const;
    // Opening runs the driver's connect on a thread of its own and waits for it; Abort ends that
    // wait at once (EDatabaseError, SQLSTATE 08S01), and the connect left behind ends in the
    // background, closing whatever session it still got. So a server that accepts but does not
    // answer holds an aborted connect no longer than the abort takes.
    void SetConnected(bool value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }
    TADODriverKind DriverKind() const;

    // Returns the nesting level (always 1); raises when a transaction is already open.
    // RollbackTrans of a lost session does nothing: its transaction went with it.
    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const;

    // Runs one statement without parameters and result; the affected rows.
    int Execute(const QString &sql);

    // The id of the row this connection inserted last: when the connection's last statement run
    // through ExecSQL returned a row ("INSERT ... RETURNING ID"), its first value; otherwise
    // MariaDB/MySQL's LAST_INSERT_ID() of this session. Firebird has no session-wide value: there
    // the insert must use RETURNING, else this raises. Never a global generator value (GEN_ID(g, 0)
    // sees other sessions' inserts), so ids stay right while other connections insert.
    qint64 LastInsertId();

    // Any thread: ends a statement that waits for the server on the owning thread at once (it
    // raises) and marks the session lost; a connect under way raises at once as well (see
    // SetConnected); nothing while closed. For shutting down without waiting for a server that
    // stopped answering.
    void Abort();
    // Open, but the session was lost (see above).
    bool Lost() const;
    // Any thread: how long the owning thread has been waiting so far in its current call to the
    // server (a statement, a fetch, a transaction's begin or end), in milliseconds; 0 while it
    // waits for none. Lets an owner tell a server that stopped answering from a long task.
    qint64 WaitingMs() const;

    // Masked connection string for messages and logs (passwords as "***").
    QString SafeConnectionString() const;

    // The driver connection (nullptr while disconnected); for queries of this layer.
    TDBDriverConnection *Driver() const { return FDriver.get(); }

private:
    friend class TADOQuery;
    void AttachQuery(TADOQuery *query);
    void DetachQuery(TADOQuery *query);
    TDBDriverConnection &CheckedDriver() const;
    // Runs a call into the driver; a lost-connection error marks the session lost.
    template <typename F> auto Noting(TDBDriverConnection &driver, F call) -> decltype(call());
    // Marks the owning thread as waiting for the server while it lives (see WaitingMs).
    class TWaitMark
    {
    public:
        explicit TWaitMark(TADOConnection &AConnection);
        ~TWaitMark();
        TWaitMark(const TWaitMark &) = delete;
        TWaitMark &operator=(const TWaitMark &) = delete;

    private:
        std::atomic<qint64> &FSince;
        const bool FOuter;
    };

    QString FConnectionString;
    bool FLoginPrompt = true;
    // Set and reset by the owning thread under FDriverLock, so that Abort from another thread
    // never meets a driver that is being released.
    mutable std::mutex FDriverLock;
    std::unique_ptr<TDBDriverConnection> FDriver;
    // The connect under way (under FDriverLock), for Abort; not an owner: it is reset before
    // SetConnected lets go of its own reference.
    struct TADOPendingConnect *FConnecting = nullptr;
    std::vector<TADOQuery *> FQueries; // not owned
    // When the owning thread's current call to the server began (steady clock, ms; 0: none).
    std::atomic<qint64> FWaitingSince{0};
    // Joins the cancellation this connection is opened under (see TADOConnectCancel); last, so
    // that it leaves before anything an abort reaches goes.
    TCancelLink FCancelLink{[this] { Abort(); }};
};

// Gives up, from any thread, whatever one thread does with the connections it opens (see
// claCancel.h): while a scope of it lives on a thread, every connection that thread opens joins it;
// Cancel aborts each of them (a connect under way raises at once, a statement that waits for the
// server ends: see TADOConnection::Abort) and makes every later open on that thread raise at once.
// So a login run on a thread of its own can be given up without waiting for a server that accepted
// the connection and never answers. Once the scope has ended, Cancel leaves the connections alone.
// The same cancellation cuts short the thread's other waits that join it (HTTP requests).
using TADOConnectCancel = TCancellation;
using TADOCancelScope = TCancelScope;

// How many connects run on their own threads right now (see TADOConnection::SetConnected), those
// left behind by Abort included: such a connect ends by itself at its bound. A program that ends
// while one is under way must not wait for it, nor run the destructors of the process-wide state
// the connect may still use (the drivers' own, the watchdogs): EndProcess ends it so.
int ADOConnectsUnderWay();
// Ends the process with the exit code: at once, without the static destructors, when a connect is
// still under way (the standard streams are flushed first); otherwise returns and the caller
// returns the code from main as ever.
void EndProcessWithConnectsUnderWay(int AExitCode);

// One driver of the ODBC driver manager's list (its odbcinst.ini): the name a connection string's
// DRIVER gives, and the driver's description (empty when it has none).
struct TODBCDriverInfo
{
    QString Name;
    QString Description;
};

// The drivers the ODBC driver manager lists as installed, in its order, with the same preparation
// of the manager as a connect (see above). Empty when the manager lists none.
std::vector<TODBCDriverInfo> ODBCInstalledDrivers();
