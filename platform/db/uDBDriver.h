#pragma once

// The seam between the ADO-like classes and the two client libraries (not for use above platform/).

#include "claADOParameter.h"
#include "uDBConnectionString.h"

#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// How long a connection waits for a database server that stopped answering. Connection strings
// may set their own values with the MariaDB driver's keys CONN_TIMEOUT, READ_TIMEOUT and
// WRITE_TIMEOUT (seconds), also in the entry of their DSN; these are the defaults where they do
// not. The read and write bounds limit each wait for the network, not a whole statement: a blob of
// any size goes through as long as the server keeps taking or sending data, and a statement the
// server works on silently may take up to the read bound before its first answer. A Firebird
// server (a DbName with a host) takes CONN_TIMEOUT for its connect and is held to READ_TIMEOUT the
// same way by a watchdog, as the client
// library has no bound of its own: past it the statement is cancelled, and a server that does not
// answer that either loses the connection; closing waits 2 s at most before it drops the session.
constexpr int kDBConnectTimeoutSecs = 15;
// The start of the error of a login the server took but did not answer within the connect bound.
inline const QString kLoginUnanswered =
    QStringLiteral("Der Datenbankserver hat auf die Anmeldung nicht geantwortet.");
// The start of the error of a catalogue file that another program holds open.
inline const QString kDBFileInUse =
    QStringLiteral("Die Katalogdatei ist von einem anderen Programm geöffnet.");
// The start of the error of a catalogue file that can only be read (a read-only medium, a file
// without the write right): the engine opens a catalogue only for writing.
inline const QString kDBFileReadOnly =
    QStringLiteral("Die Katalogdatei kann nur gelesen werden; Firebird öffnet einen Katalog nur "
                   "zum Schreiben.");
constexpr int kDBReadTimeoutSecs = 60;
constexpr int kDBWriteTimeoutSecs = 60;

struct TDBColumn
{
    QString Name;
    TFieldType DataType = ftUnknown;
};

// What a statement gave back: its columns and every row, read completely.
struct TDBResult
{
    std::vector<TDBColumn> Columns;
    std::vector<std::vector<QVariant>> Rows;
};

class TDBDriverConnection;

// A statement prepared once on a connection and run any number of times with new values.
// When its connection closes first, the statement is released and raises on further use.
class TDBStatement
{
public:
    explicit TDBStatement(TDBDriverConnection *owner);
    virtual ~TDBStatement();
    TDBStatement(const TDBStatement &) = delete;
    TDBStatement &operator=(const TDBStatement &) = delete;

    // Runs with the values (one per "?" in text order). Rows, when the statement gives any, go to
    // result (read completely) or are dropped when result is null. Returns the affected rows (-1
    // when unknown).
    virtual qint64 Execute(const std::vector<const TADOParameter *> &values, TDBResult *result) = 0;
    bool Alive() const { return FOwner != nullptr; }

    // Runs with the values and leaves its rows to be read one at a time, forward only: the result's
    // columns go to columns (none for a statement without rows), and nothing of a row is kept by
    // the statement once the next one is read, so a long result costs no memory of its own. Until
    // the rows are closed the statement runs nothing else; a Firebird statement outside the
    // caller's transaction keeps one of its own open for them.
    virtual void OpenRows(const std::vector<const TADOParameter *> &values,
                          std::vector<TDBColumn> &columns) = 0;
    // The next row's values into row (one per column); false after the last row, which closes the
    // rows. A failing read closes them and raises.
    virtual bool FetchRow(std::vector<QVariant> &row) = 0;
    // Drops the rows not read yet; nothing when none are open. Never raises.
    virtual void CloseRows() = 0;
    bool RowsOpen() const { return FRowsOpen; }

protected:
    friend class TDBDriverConnection;
    virtual void Release() = 0; // frees the client library's handles (open rows are dropped)
    TDBDriverConnection *FOwner;
    bool FRowsOpen = false;
};

class TDBDriverConnection
{
public:
    virtual ~TDBDriverConnection();
    virtual void Connect() = 0;
    // Rolls back an open transaction, releases every statement, disconnects. A lost connection is
    // only released: nothing more is sent to its server.
    virtual void Disconnect() = 0;
    // Open and not lost.
    virtual bool Connected() const = 0;

    // The server dropped the session, the network failed or Abort was called: every further
    // statement fails at once; only Disconnect is left to do.
    bool Lost() const { return FLost.load(std::memory_order_acquire); }
    void MarkLost() { FLost.store(true, std::memory_order_release); }
    // From any thread, while the owning thread may be waiting in a statement on this connection:
    // ends that wait at once with an error and marks the connection lost. The caller keeps the
    // connection alive meanwhile (see TADOConnection::Abort).
    virtual void Abort() { MarkLost(); }
    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void RollbackTrans() = 0;
    virtual bool InTransaction() const = 0;
    virtual std::unique_ptr<TDBStatement> Prepare(const QString &sql) = 0;
    virtual qint64 SessionLastInsertId() = 0;

    // The first value of the row returned by the last ExecSQL (invalid when it returned none).
    QVariant FReturned;

protected:
    friend class TDBStatement;
    void ReleaseStatements();

private:
    std::set<TDBStatement *> FStatements;
    std::atomic<bool> FLost{false};
};

// The SQLSTATE class "08" (connection exception) marks an error after which the session is gone;
// both drivers raise lost sessions with "08S01".
bool IsConnectionLostError(const QString &sqlState);

// The ODBC manager's registry entry of an installed DSN (the user's and the system's odbc.ini);
// none when the DSN is not installed.
std::optional<TDSNEntry> FindODBCDataSource(const QString &dsn);

// The two drivers; each takes the parsed connection string (checked by the caller).
std::unique_ptr<TDBDriverConnection> NewODBCConnection(const QString &connectionString);
std::unique_ptr<TDBDriverConnection> NewFirebirdConnection(const QString &connectionString);
