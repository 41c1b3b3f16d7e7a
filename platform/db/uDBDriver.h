#pragma once

// The seam between the ADO-like classes and the two client libraries (not for use above platform/).

#include "claADOParameter.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <set>
#include <vector>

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
    // result (read completely) or are dropped when result is null. Returns the affected rows (-1 when
    // unknown).
    virtual qint64 Execute(const std::vector<const TADOParameter *> &values, TDBResult *result) = 0;
    bool Alive() const { return FOwner != nullptr; }

protected:
    friend class TDBDriverConnection;
    virtual void Release() = 0; // frees the client library's handles
    TDBDriverConnection *FOwner;
};

class TDBDriverConnection
{
public:
    virtual ~TDBDriverConnection();
    virtual void Connect() = 0;
    // Rolls back an open transaction, releases every statement, disconnects.
    virtual void Disconnect() = 0;
    virtual bool Connected() const = 0;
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
};

// The two drivers; each takes the parsed connection string (checked by the caller).
std::unique_ptr<TDBDriverConnection> NewODBCConnection(const QString &connectionString);
std::unique_ptr<TDBDriverConnection> NewFirebirdConnection(const QString &connectionString);
