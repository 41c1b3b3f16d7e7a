#pragma once

#include "claADOParameter.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class TADOConnection;
class TADOQuery;
class TDBStatement;

// One column of an open query, read at the query's current row (a client-side cursor: all rows
// are read when the query opens, so values can be read any number of times and in any order).
// NULL reads as 0, 0.0, "" or empty bytes; IsNull tells it apart.
class TADOField
{
public:
    TADOField(TADOQuery *query, int index, QString name, TFieldType dataType);

    const QString &FieldName() const { return FName; }
    int Index() const { return FIndex; }
    TFieldType DataType() const { return FDataType; }

    bool IsNull() const;
    QVariant AsVariant() const; // invalid for NULL
    QString AsString() const;   // bytes as 8-bit text; numbers with "."; date-times ISO
    // Integers; floats rounded half to even; texts parsed (EConvertError when they hold none).
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;       // date-times as day numbers counted from 1899-12-30
    QDateTime AsDateTime() const; // invalid for NULL and values that hold no date-time
    QByteArray AsBytes() const;   // texts as UTF-8
    // A new read-only stream over a copy of the bytes, positioned at 0; owned by the caller.
    std::unique_ptr<QIODevice> CreateBlobStream() const;

private:
    const QVariant &Current() const;

    TADOQuery *FQuery; // not owned; the query owns its fields
    int FIndex;
    QString FName;
    TFieldType FDataType;
};

// An ADO-like query with a client-side cursor.
//
// SQL text with ":NAME" parameters (ParamCheck on, the default): the markers become bound
// parameters, set through Parameters().ParamByName(...). With ParamCheck off the text reaches the
// server unchanged (colons too) and parameters made with Parameters().AddParameter() bind to its
// "?" markers in list order. Changing the text or ParamCheck drops the parameters. Open reads every
// row at once: RecordCount is exact, First goes back, fields are found by name without regard to
// case (the first of equal names wins) or by 0-based index. Thread contract: the thread of its
// connection.
class TADOQuery
{
public:
    explicit TADOQuery(TADOConnection *connection = nullptr);
    ~TADOQuery();
    TADOQuery(const TADOQuery &) = delete;
    TADOQuery &operator=(const TADOQuery &) = delete;

    TADOConnection *Connection() const { return FConnection; } // not owned
    void SetConnection(TADOConnection *value);

    const QString &SQL() const { return FSQL; }
    void SetSQL(const QString &text);
    void SetSQL(const QStringList &lines) { SetSQL(lines.join(QLatin1Char('\n'))); }
    bool ParamCheck() const { return FParamCheck; }
    void SetParamCheck(bool value);
    TADOParameters &Parameters() { return FParameters; }

    // Runs a statement without result set; the affected rows (-1 where the driver cannot tell).
    int ExecSQL();
    // Runs a statement with a result set (also "INSERT ... RETURNING") and stands on its first row.
    void Open();
    void Close();
    bool Active() const { return FActive; }

    void First();
    void Next();
    bool Eof() const;
    bool Bof() const { return FRecNo == 0; }
    bool IsEmpty() const { return FRows.empty(); }
    int RecordCount() const;
    int RecNo() const { return FRecNo; } // 0-based current row

    int FieldCount() const { return int(FFields.size()); }
    TADOField &Fields(int index); // raises outside 0 .. FieldCount()-1
    // Raises EDatabaseError "Feld '<name>' nicht gefunden." when the result has no such field.
    TADOField &FieldByName(const QString &name);
    TADOField *FindField(const QString &name);
    QStringList FieldNames() const;

private:
    friend class TADOField;
    friend class TADOConnection;
    void ConnectionGone();
    void Reparse();
    void Run(bool wantRows, qint64 *affected);
    void CheckActive() const;
    const QVariant &Value(int index) const;

    TADOConnection *FConnection = nullptr; // not owned
    QString FSQL;
    bool FParamCheck = true;
    TADOParsedSQL FParsed;
    TADOParameters FParameters;
    std::unique_ptr<TDBStatement> FStatement; // prepared for FStatementSQL on FConnection
    QString FStatementSQL;

    bool FActive = false;
    std::vector<std::unique_ptr<TADOField>> FFields;
    std::vector<std::vector<QVariant>> FRows;
    int FRecNo = 0;
};
