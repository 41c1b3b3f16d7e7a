#pragma once

#include "claADOQuery.h"
#include "claZQGeneralDBQuery.h"

#include <memory>
#include <vector>

// The ADO back-end's query over the platform's ADO-like query (client-side cursor: RecordCount is
// exact, fields are found by name without regard to case; a forward-only query reads its rows as
// Next reaches them). Every value, blobs included, is bound
// to the statement; the SQL log shows the statement with escaped literals of the connection's
// dialect. Errors of the ADO query (SQL errors, unknown field names) pass through unchanged.
// Thread contract: belongs to the thread of its connection.
class TZQADODBQuery : public TZQGeneralDBQuery
{
public:
    TZQADODBQuery();
    ~TZQADODBQuery() override;

    void SetConnection(TZQGeneralDBConnection *value) override;

    bool GetEof() const override;
    // The affected rows.
    int ExecSQL() override;
    QString FieldAsString(const QString &fieldName) override;
    QString FieldAsString(int fieldIndex) override;
    double FieldAsFloat(const QString &fieldName) override;
    double FieldAsFloat(int fieldIndex) override;
    int FieldAsInteger(const QString &fieldName) override;
    int FieldAsInteger(int fieldIndex) override;
    // A new read-only stream over the field's bytes at position 0 (empty for NULL).
    std::unique_ptr<QIODevice> FieldAsStream(const QString &fieldName) override;
    std::unique_ptr<QIODevice> FieldAsStream(int fieldIndex) override;
    bool FieldExists(const QString &fieldName) override;
    bool FieldIsNull(const QString &fieldName) override;
    bool FieldIsNull(int fieldIndex) override;
    void Next() override;
    void Open() override;
    int RecordCount() override;

    TADOQuery *Query() const { return FQuery.get(); }

private:
    void PrepareBound(const QString &function);
    // The field of that name (EDatabaseError when there is none). Readers ask for the same
    // few names on every row: the index found for a name, as spelt, is kept for the open result,
    // so a row costs an exact comparison of a few short texts instead of a search that ignores
    // case.
    TADOField &Field(const QString &fieldName);
    // The index of the field of that name in the open result, -1 when it has none.
    int FieldIndex(const QString &fieldName);

    struct TFieldCacheEntry
    {
        QString Name; // own copy, as asked for
        int Index;
    };
    static constexpr size_t cFieldCacheSize = 64;

    std::unique_ptr<TADOQuery> FQuery;
    std::vector<TFieldCacheEntry> FFieldCache; // of the current result
};
