/*
 * Holds one statement value together with its type and turns it into what a back-end needs: a
 * typed value for binding or an SQL literal for text. The setters replace type and value in one
 * go, and Literal and the back-ends choose the matching As... method by the type. Those methods
 * convert whatever is stored without checking the type, so callers look at ParamTyp first.
 */
#include "claZQGeneralDBParameter.h"

#include "claZQGeneralDBException.h"

#include <QIODevice>
#include <QLocale>

QString ZQQuoteSQLLiteral(const QString &text, TZQSQLDialect dialect)
{
    QString escaped = text;
    // Without this a text ending in a backslash, such as C:\, would become 'C:\' and MySQL would
    // read the last apostrophe as part of the text. With it the literal is 'C:\\'.
    if (dialect == sdMySQL)
        escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    // O'Neil becomes 'O''Neil'. Neither replacement adds the character the other looks for, so
    // their order does not matter.
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

TZQGeneralDBParameter::TZQGeneralDBParameter(QString name) : FName(std::move(name)) {}

void TZQGeneralDBParameter::SetParamValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        SetNull();
        return;
    }
    switch (value.typeId()) {
    // Unsigned 64-bit kinds (ULong, ULongLong) are not among these cases: even a small value of
    // such a kind ends in the default branch and raises.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        SetInteger(value.toLongLong());
        return;
    case QMetaType::Double:
        SetDouble(value.toDouble());
        return;
    case QMetaType::QString:
        SetString(value.toString());
        return;
    case QMetaType::QByteArray:
        SetBlob(value.toByteArray());
        return;
    default:
        break;
    }
    // An unsupported kind must not leave the previous value to go out under its old type.
    SetNull();
    throw EZQGeneralDBException(
        QStringLiteral("Nicht unterstützter Parametertyp: %1").arg(value.typeId()));
}

void TZQGeneralDBParameter::SetString(const QString &value)
{
    // A null or empty QString remains a text: Literal writes '' for it, while NULL takes SetNull.
    FTyp = ptString;
    FValue = value;
}

void TZQGeneralDBParameter::SetAnsiString(const QString &value)
{
    FTyp = ptAnsiString;
    FValue = value;
}

void TZQGeneralDBParameter::SetInteger(qint64 value)
{
    FTyp = ptInteger;
    FValue = value;
}

void TZQGeneralDBParameter::SetDouble(double value)
{
    FTyp = ptDouble;
    FValue = value;
}

void TZQGeneralDBParameter::SetBlob(const QByteArray &value)
{
    FTyp = ptBlob;
    FValue = value;
}

void TZQGeneralDBParameter::SetNull()
{
    FTyp = ptNone;
    FValue = QVariant();
}

void TZQGeneralDBParameter::LoadFromStream(QIODevice &stream)
{
    QByteArray bytes;
    // An empty stream gives an empty blob, not NULL. Otherwise reading starts at 0 wherever the
    // stream stood, and the old position is not restored.
    if (stream.size() > 0) {
        stream.seek(0);
        bytes = stream.readAll();
    }
    SetBlob(bytes);
}

QString TZQGeneralDBParameter::AsText() const
{
    QString text = FValue.toString();
    // Applies to ptAnsiString alone; a ptString holding the single character 0 keeps it.
    if (FTyp == ptAnsiString && text.size() == 1 && text.at(0) == QChar(0))
        return QString();
    return text;
}

qint64 TZQGeneralDBParameter::AsInteger() const
{
    return FValue.toLongLong();
}

double TZQGeneralDBParameter::AsDouble() const
{
    return FValue.toDouble();
}

QByteArray TZQGeneralDBParameter::AsBlob() const
{
    return FValue.toByteArray();
}

QString TZQGeneralDBParameter::ValueString() const
{
    return Literal(sdStandard);
}

QString TZQGeneralDBParameter::Literal(TZQSQLDialect dialect) const
{
    switch (FTyp) {
    case ptAnsiString:
    case ptString:
        return ZQQuoteSQLLiteral(AsText(), dialect);
    case ptInteger:
        return QString::number(AsInteger());
    case ptDouble:
        // The shortest text that reads back as the very same double.
        return QLocale::c().toString(AsDouble(), 'g', QLocale::FloatingPointShortest);
    case ptBlob:
        // Stands for the bytes, which are not written out: a blob named DATA appears as :DATA.
        return QLatin1Char(':') + FName;
    case ptNone:
        break;
    }
    return QStringLiteral("NULL");
}
