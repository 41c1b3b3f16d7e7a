#pragma once

#include "claObject.h"
#include "claZQGeneralDBParameterList.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TZQGeneralDBConnection;

// The SQL text of a query as a list of lines; every change calls OnChange (the query re-parses).
class TZQGeneralDBSQLText
{
public:
    void Add(const QString &line);
    void Clear();
    // Replaces all lines by the lines of text (LF, CR LF or CR).
    void SetText(const QString &text);
    // The lines joined by line feeds.
    QString Text() const { return FLines.join(QLatin1Char('\n')); }
    int Count() const { return int(FLines.size()); }
    QString Strings(int index) const { return FLines.value(index); }
    bool IsEmpty() const { return FLines.isEmpty(); }

    std::function<void()> OnChange;

private:
    void Changed();
    QStringList FLines;
};

// The query of one back-end (abstract): SQL text with ":NAME:" parameters, open/next over a result,
// fields by name or 0-based index.
//
// Every change of the SQL text re-parses the parameters and drops earlier values, so values are set
// after the text is complete. Values are set with the parameters' typed setters
// (Params().ParamByName("ID")->SetInteger(5)). Back-ends bind every value (see
// TZQGeneralDBParameterList::BuildBoundCommand) or, where the peer takes SQL text only, write it as
// an escaped literal of the connection's dialect.
//
// Back-end contract: SetConnection overrides call the base first and accept nullptr (the
// connection detaches its queries when it is freed); operations on a query without connection raise
// EZQGeneralDBException "Keine Datenbankverbindung hergestellt.".
// Thread contract: belongs to the thread of its connection.
class TZQGeneralDBQuery : public TObject
{
public:
    TZQGeneralDBQuery();
    ~TZQGeneralDBQuery() override;
    TZQGeneralDBQuery(const TZQGeneralDBQuery &) = delete;
    TZQGeneralDBQuery &operator=(const TZQGeneralDBQuery &) = delete;

    TZQGeneralDBConnection *Connection() const { return FConnection; } // not owned
    virtual void SetConnection(TZQGeneralDBConnection *value);

    TZQGeneralDBSQLText &SQL() { return FSQL; }
    const TZQGeneralDBSQLText &SQL() const { return FSQL; }
    TZQGeneralDBParameterList &Params() { return FParams; }
    const TZQGeneralDBParameterList &Params() const { return FParams; }

    bool Eof() const { return GetEof(); }

    // Forward only, for the next Open (off by default): the back-end reads the rows as Next reaches
    // them and keeps the current one only, so a long result costs no memory; RecordCount is then
    // unknown (-1) and the query cannot go back. Back-ends that read row by row anyway ignore it.
    bool ForwardOnly() const { return FForwardOnly; }
    void SetForwardOnly(bool value) { FForwardOnly = value; }

    virtual void DoOnQueryChanged(TZQGeneralDBQuery *sender);
    virtual bool GetEof() const = 0;
    // Runs a statement without a result set.
    virtual int ExecSQL() = 0;
    virtual QString FieldAsString(const QString &fieldName) = 0;
    virtual QString FieldAsString(int fieldIndex) = 0;
    virtual double FieldAsFloat(const QString &fieldName) = 0;
    virtual double FieldAsFloat(int fieldIndex) = 0;
    virtual int FieldAsInteger(const QString &fieldName) = 0;
    virtual int FieldAsInteger(int fieldIndex) = 0;
    // A new stream with the field's bytes, owned by the caller (nullptr where the back-end has
    // none for a NULL field). Its position is the back-end's; rewind before reading.
    virtual std::unique_ptr<QIODevice> FieldAsStream(const QString &fieldName) = 0;
    virtual std::unique_ptr<QIODevice> FieldAsStream(int fieldIndex) = 0;
    virtual bool FieldExists(const QString &fieldName) = 0;
    virtual bool FieldIsNull(const QString &fieldName) = 0;
    virtual bool FieldIsNull(int fieldIndex) = 0;
    virtual void Next() = 0;
    // Runs a statement with a result set and stands on its first row.
    virtual void Open() = 0;
    virtual int RecordCount() = 0;

    // All bytes of a field, read through FieldAsStream from its start (empty for no stream).
    QByteArray FieldAsBytes(const QString &fieldName);
    QByteArray FieldAsBytes(int fieldIndex);

    // The statement as the SQL log shows it: values as escaped literals of the connection's
    // dialect, blobs as ":" + name.
    QString Prepare() const;

protected:
    // The literal form of the current text (for the SQL log and text-only peers).
    QString BuildCommandText(TZQSQLDialect dialect) const;
    // The current text with "?" (or placeholder(i)) at each value position.
    TZQGeneralDBBoundCommand
    BuildBoundCommand(const std::function<QString(int index)> &placeholder = {}) const;
    // Raises "Keine Datenbankverbindung hergestellt." without connection.
    TZQGeneralDBConnection *CheckedConnection() const;

private:
    TZQGeneralDBConnection *FConnection = nullptr; // not owned
    TZQGeneralDBSQLText FSQL;
    TZQGeneralDBParameterList FParams;
    bool FForwardOnly = false;
};
