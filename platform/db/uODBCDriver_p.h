#pragma once

// The parts of the ODBC driver (internal to platform/db, never included above it): the connection
// (uODBCDriver.cpp), the cancel of a running statement (uODBCCancel.cpp), the statement and its
// parameters (uODBCStatement.cpp) and the reading of its rows (uODBCFetch.cpp).
//
// Thread contract: a connection and its statements are used by the thread that owns them; only
// TODBCConnection::Abort may be called from another thread while that thread waits in a statement.

#include "claADOException.h"
#include "uDBDriver.h"

#include <QString>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <sys/types.h>

#include <memory>
#include <set>
#include <vector>

namespace odbcdriver {

inline const SQLWCHAR *W(const QString &s)
{
    return reinterpret_cast<const SQLWCHAR *>(s.utf16());
}

// An integer attribute value: ODBC hands it over in the pointer argument.
inline SQLPOINTER IntegerAttribute(SQLULEN value)
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the API's convention, not an address
    return reinterpret_cast<SQLPOINTER>(value);
}

// Before the first call into the manager: the program's own registry of driver names.
void PrepareDriverManager();

// The diagnostic records of a handle as one message (password text removed), with the first state.
EDatabaseError Diagnostics(SQLSMALLINT type, SQLHANDLE handle, const QString &fallback,
                           const QString &secret = QString());

// A MariaDB session as the server knows it.
struct TServerSession
{
    QString ConnectionString; // checked, with the login
    qint64 Id = 0;            // CONNECTION_ID()
    qint64 ServerStart = 0;
};

// The inodes of the process's sockets that reach a server over a local socket file.
std::set<ino_t> LocalSocketInodes();

// Asks the session's server for its id and start (session), and finds the session's socket in the
// process, duplicated; -1 when it cannot be told for sure (sockets: the local ones before the
// connect). For MariaDB servers only.
int FindSessionSocket(SQLHDBC dbc, const std::set<ino_t> &sockets, TServerSession &session);

// Tells the session's server to end its running statement, on a thread of its own (never waits).
void KillSessionQuery(const TServerSession &session);

class TODBCConnection : public TDBDriverConnection
{
public:
    explicit TODBCConnection(QString connectionString)
        : FConnectionString(std::move(connectionString))
    {}
    ~TODBCConnection() override { Disconnect(); }

    void Connect() override;
    void Disconnect() override;
    bool Connected() const override { return FConnected && !Lost(); }
    void Abort() override;

    // What SQLGetData may read besides the columns after the last bound one (SQL_GD_... bits).
    SQLUINTEGER GetDataExtensions() const { return FGetDataExtensions; }
    // Whether bound texts may be read as 8-bit data: the driver hands them over in UTF-8.
    bool Utf8Texts() const { return FUtf8Texts; }

    void BeginTrans() override;
    void CommitTrans() override { EndTrans(SQL_COMMIT); }
    void RollbackTrans() override { EndTrans(SQL_ROLLBACK); }
    bool InTransaction() const override { return FInTransaction; }

    std::unique_ptr<TDBStatement> Prepare(const QString &sql) override;
    qint64 SessionLastInsertId() override;

    void Check(SQLRETURN rc);

private:
    bool ProbeUtf8Texts();
    bool IsMariaDB() const;
    void EndTrans(SQLSMALLINT how);
    static void CheckDriverRegistered(const QString &driver);
    void FreeHandles();

    QString FConnectionString;
    QString FDBMS;
    SQLHENV FEnv = SQL_NULL_HENV;
    SQLHDBC FDbc = SQL_NULL_HDBC;
    bool FConnected = false;
    bool FInTransaction = false;
    bool FUtf8Texts = false;
    int FAbortSocket = -1;   // owned duplicate of the session's socket
    TServerSession FSession; // for KILL QUERY (MariaDB only)
    SQLUINTEGER FGetDataExtensions = 0;
};

class TODBCStatement : public TDBStatement
{
public:
    TODBCStatement(TODBCConnection *owner, SQLHSTMT stmt);
    ~TODBCStatement() override { TODBCStatement::Release(); }
    qint64 Execute(const std::vector<const TADOParameter *> &values, TDBResult *result) override;
    void OpenRows(const std::vector<const TADOParameter *> &values,
                  std::vector<TDBColumn> &columns) override;
    bool FetchRow(std::vector<QVariant> &row) override;
    void CloseRows() override;

protected:
    void Release() override
    {
        FRowsOpen = false;
        if (FStmt != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, FStmt);
        FStmt = SQL_NULL_HSTMT;
    }

private:
    // How one result column is read: into a buffer bound once per execution (fixed-size values and
    // texts of a bounded length), or value by value with SQLGetData (long texts and binaries).
    struct TColumnPlan
    {
        SQLSMALLINT SqlType = 0;
        SQLSMALLINT Scale = 0;
        SQLSMALLINT CType = 0; // 0: not bound
        size_t Offset = 0;     // of the bound buffer in the row buffer
        SQLLEN Length = 0;     // of the bound buffer in bytes
    };

    TODBCConnection *Connection() const { return static_cast<TODBCConnection *>(FOwner); }
    void Check(SQLRETURN rc, const char *what);
    void Bind(const std::vector<const TADOParameter *> &values);
    // Binds one value (parameter number no); buf and ind are the value's, kept until the execution
    // ends.
    SQLRETURN BindValue(SQLUSMALLINT no, const TADOParameter &p, QByteArray &buf, SQLLEN &ind);
    // Binds the values and executes; raises (with the statement closed) when it fails.
    void Run(const std::vector<const TADOParameter *> &values);
    void Fetch(TDBResult &result);
    // The executed statement's columns (to columns) and the plan of how each is read (to FPlans),
    // bound where they can be; the bindings last until the statement is closed.
    void BeginRows(std::vector<TDBColumn> &columns);
    // Fetches the next row by FPlans; false after the last.
    bool ReadRow(std::vector<QVariant> &row);
    // Unbinds the result columns and closes the statement's result.
    void CloseResult();
    // The result's columns, and how each is to be read.
    std::vector<TColumnPlan> DescribeColumns(SQLSMALLINT cols, std::vector<TDBColumn> &columns);
    // Binds what can be bound; the plan of every column.
    std::vector<TColumnPlan> BindColumns(const std::vector<TColumnPlan> &described);
    QVariant BoundValue(SQLUSMALLINT col, const TColumnPlan &plan);
    QVariant GetValue(SQLUSMALLINT col, SQLSMALLINT sqlType, SQLSMALLINT scale);
    QVariant GetBinary(SQLUSMALLINT col);
    QVariant GetText(SQLUSMALLINT col, SQLSMALLINT sqlType, SQLSMALLINT scale);

    SQLHSTMT FStmt;
    // Bound buffers live until the execution ends.
    std::vector<QByteArray> FBuffers;
    std::vector<SQLLEN> FIndicators;
    // The bound result columns of the running fetch (one row), and how every column is read.
    std::vector<char> FRow;
    std::vector<SQLLEN> FRowIndicators;
    std::vector<TColumnPlan> FPlans;
};

} // namespace odbcdriver
