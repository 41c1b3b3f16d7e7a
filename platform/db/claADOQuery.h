#pragma once

#include "claADOParameter.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TADOConnection;
class TADOQuery;
class TDBStatement;
class TDBDriverConnection;
struct TDBColumn;

// One column of an open query, read at the query's current row (a client-side cursor: all rows
// are read when the query opens, so values can be read any number of times and in any order; a
// forward-only query holds its current row only).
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
// case (the first of equal names wins) or by 0-based index.
//
// Forward only (off by default, set while closed): Open reads the first row only and each Next
// the one after it, dropping the one before; nothing else of the result is held as values, so a
// long result costs no more of them than a row, and its rows reach the reader as the driver gives
// them (a driver may still take in the whole result on the client side first, as MariaDB's does).
// First then goes back to nothing (it raises past the first row), RecordCount is -1 as the count is
// not known before the end, and the statement stays busy, with its connection's driver, until the
// last row was read or the query is closed. A failing read ends the rows and raises.
//
// Thread contract: the thread of its connection.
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
    bool ForwardOnly() const { return FForwardOnly; }
    void SetForwardOnly(bool value); // closes the query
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
    bool IsEmpty() const { return FRows.empty() && FRecNo == 0; }
    int RecordCount() const;             // -1 forward only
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
    // The statement prepared for the text (anew when the text or the connection changed), and
    // the values in the order of its markers.
    TDBStatement &PreparedStatement(TDBDriverConnection &driver,
                                    std::vector<const TADOParameter *> &values);
    // Runs a call into the statement: a failure drops the statement (prepared anew next time)
    // and marks a connection the server lost.
    void Talk(TDBDriverConnection &driver, const std::function<void()> &call);
    void SetColumns(const std::vector<TDBColumn> &columns);
    void FetchForward();
    void CheckActive() const;
    const QVariant &Value(int index) const;

    TADOConnection *FConnection = nullptr; // not owned
    QString FSQL;
    bool FParamCheck = true;
    TADOParsedSQL FParsed;
    TADOParameters FParameters;
    std::unique_ptr<TDBStatement> FStatement; // prepared for FStatementSQL on FConnection
    QString FStatementSQL;

    bool FForwardOnly = false;
    bool FActive = false;
    std::vector<std::unique_ptr<TADOField>> FFields;
    // Every row; forward only the current one alone (none at the end).
    std::vector<std::vector<QVariant>> FRows;
    int FRecNo = 0;
};
