#pragma once

#include "claObject.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

class QIODevice;

enum TZQGeneralDBParameterTyp { ptNone, ptAnsiString, ptString, ptInteger, ptDouble, ptBlob };

// How a text value is written as an SQL literal where a statement has to travel as text (the web
// back-end's peer, the SQL log): sdStandard doubles the apostrophe only; sdMySQL also doubles the
// backslash, which MySQL reads as an escape character inside literals.
enum TZQSQLDialect { sdStandard, sdMySQL };

// Quotes a text as a literal of the dialect: "'" + escaped text + "'".
QString ZQQuoteSQLLiteral(const QString &text, TZQSQLDialect dialect);

// One ":NAME:" value of a statement.
//
// The typed setters set value and type together, so a value never goes out under the type of an
// earlier one. The type decides how the back-ends bind the value: texts as text, integers as 64-bit
// integers, doubles as doubles, blobs as bytes, ptNone as NULL.
// Thread contract: belongs to the thread of its query.
class TZQGeneralDBParameter : public TObject
{
public:
    explicit TZQGeneralDBParameter(QString name);

    const QString &ParamName() const { return FName; }
    TZQGeneralDBParameterTyp ParamTyp() const { return FTyp; }
    const QVariant &ParamValue() const { return FValue; }

    // Sets the type from the value's kind: integers (also 64-bit) give ptInteger, double ptDouble,
    // QString ptString, QByteArray ptBlob; a null or invalid variant gives ptNone. Any other kind
    // (Boolean, date, float, ...) raises EZQGeneralDBException "Nicht unterstützter Parametertyp:
    // <n>" and leaves the parameter cleared (ptNone), so no stale value is sent.
    void SetParamValue(const QVariant &value);

    void SetString(const QString &value);
    // 8-bit text (Latin-1); the single character 0 stands for the empty text.
    void SetAnsiString(const QString &value);
    void SetInteger(qint64 value);
    void SetDouble(double value);
    void SetBlob(const QByteArray &value);
    void SetNull();
    // The whole stream from its start becomes the blob value.
    void LoadFromStream(QIODevice &stream);

    // The value for binding.
    QString AsText() const;
    qint64 AsInteger() const;
    double AsDouble() const;
    QByteArray AsBlob() const;

    // The value as the SQL log shows it (sdStandard literals); see Literal.
    QString ValueString() const;
    // Texts as quoted, escaped literals; integers in decimal; doubles in the shortest form that
    // reads back as the same value, with "." whatever the locale ("inf" and "nan" for values that
    // are no number); blobs as ":" + name; ptNone as NULL.
    QString Literal(TZQSQLDialect dialect) const;

private:
    QString FName;
    TZQGeneralDBParameterTyp FTyp = ptNone;
    QVariant FValue;
};
