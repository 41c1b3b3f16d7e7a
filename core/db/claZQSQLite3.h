#pragma once

#include "claZQGeneralDBException.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <set>

struct sqlite3;
struct sqlite3_stmt;

// Errors of the sqlite3 library: "SQLite3 error: " + the library's message.
JOV_DECLARE_EXCEPTION(ESQLite3Exception, EZQGeneralDBException);

class TZQSQLite3Stmt;

// The thin wrapper between the SQLite back-end and the sqlite3 library: one database handle.
// Closing rolls back an open transaction and finalizes the statements still open (their objects
// stay valid and report the database as closed).
// Thread contract: belongs to the thread of its connection.
class TZQSQLite3DB
{
public:
    TZQSQLite3DB();
    ~TZQSQLite3DB();
    TZQSQLite3DB(const TZQSQLite3DB &) = delete;
    TZQSQLite3DB &operator=(const TZQSQLite3DB &) = delete;

    // Opens an existing file (never creates one).
    void Open(const QString &fileName);
    void Close();
    bool IsOpen() const { return FHandle != nullptr; }

    void Exec(const QString &sql);
    void BeginTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    std::unique_ptr<TZQSQLite3Stmt> Prepare(const QString &sql);

    sqlite3 *Handle() const { return FHandle; }
    [[noreturn]] void RaiseError() const;
    void CheckOpen() const;

private:
    friend class TZQSQLite3Stmt;
    sqlite3 *FHandle = nullptr;
    std::set<TZQSQLite3Stmt *> FStatements; // not owned
};

// One prepared statement of a TZQSQLite3DB.
class TZQSQLite3Stmt
{
public:
    ~TZQSQLite3Stmt();
    TZQSQLite3Stmt(const TZQSQLite3Stmt &) = delete;
    TZQSQLite3Stmt &operator=(const TZQSQLite3Stmt &) = delete;

    // Parameter positions count from 1.
    void BindNull(int index);
    void BindText(int index, const QString &value);
    void BindInt64(int index, qint64 value);
    void BindDouble(int index, double value);
    void BindBlob(int index, const QByteArray &value);
    int BindParameterIndex(const QString &name) const;

    // True for a row, false at the end; any other result of the library raises.
    bool Step();

    int ColumnCount() const;
    QString ColumnName(int index) const;
    int ColumnType(int index) const;
    QString ColumnText(int index) const;
    double ColumnDouble(int index) const;
    int ColumnInt(int index) const;
    qint64 ColumnInt64(int index) const;
    QByteArray ColumnBlob(int index) const;

    bool IsValid() const { return FHandle != nullptr; }

private:
    friend class TZQSQLite3DB;
    TZQSQLite3Stmt(TZQSQLite3DB *db, sqlite3_stmt *handle);
    void CheckBind(int rc) const;
    void CheckValid() const;
    void Release();

    TZQSQLite3DB *FDB;     // not owned; null once the database closed
    sqlite3_stmt *FHandle; // owned
};
