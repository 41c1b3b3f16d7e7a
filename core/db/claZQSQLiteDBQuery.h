#pragma once

#include "claZQGeneralDBQuery.h"
#include "claZQSQLite3.h"

#include <memory>

// The SQLite back-end's query. Every value is bound to the statement (texts as UTF-8 text,
// integers, doubles, blobs as bytes, ptNone as NULL); a NaN double raises EConvertError (the
// library would store NULL). The SQL log shows the statement with escaped literals.
// Thread contract: belongs to the thread of its connection.
class TZQSQLiteDBQuery : public TZQGeneralDBQuery
{
public:
    TZQSQLiteDBQuery();
    ~TZQSQLiteDBQuery() override;

    void SetConnection(TZQGeneralDBConnection *value) override;
    void ConnectWithQuery(const std::shared_ptr<TZQSQLite3DB> &db) { FDB = db; }

    bool GetEof() const override;
    // 1 when the statement ran, 0 without database or text; a failing statement raises.
    int ExecSQL() override;
    QString FieldAsString(const QString &fieldName) override;
    QString FieldAsString(int fieldIndex) override;
    // The number stored, or the number a text spells out (NULL reads as 0). A text that is no
    // number raises EConvertError.
    double FieldAsFloat(const QString &fieldName) override;
    double FieldAsFloat(int fieldIndex) override;
    // As FieldAsFloat, a real rounded half to even; a value outside the 32-bit range raises
    // EConvertError.
    int FieldAsInteger(const QString &fieldName) override;
    int FieldAsInteger(int fieldIndex) override;
    std::unique_ptr<QIODevice> FieldAsStream(const QString &fieldName) override;
    std::unique_ptr<QIODevice> FieldAsStream(int fieldIndex) override;
    bool FieldExists(const QString &fieldName) override;
    bool FieldIsNull(const QString &fieldName) override;
    bool FieldIsNull(int fieldIndex) override;
    void Next() override;
    void Open() override;
    // Always raises: SQLite knows the count only after a full scan.
    int RecordCount() override;

private:
    std::shared_ptr<TZQSQLite3DB> LockedDB() const;
    std::unique_ptr<TZQSQLite3Stmt> PrepareBound(TZQSQLite3DB &db, const QString &function);
    TZQSQLite3Stmt &ActiveStmt() const;
    int ColumnIndex(const QString &fieldName) const;
    int CheckedColumn(int fieldIndex) const;

    std::weak_ptr<TZQSQLite3DB> FDB;
    std::unique_ptr<TZQSQLite3Stmt> FStmt;
    bool FEof = true;
};
