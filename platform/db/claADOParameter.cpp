/*
 * Holds the values bound to a statement and turns SQL with named markers into the "?" form.
 * ParseADOParameters returns the rewritten text and the marker names in text order; the query
 * builds its parameter list from those names. The setters then store a value and raise an assigned
 * flag, which tells a deliberate NULL from a parameter that was never set. SetValue picks the
 * setter from the variant's type.
 */
#include "claADOParameter.h"

#include "claADOException.h"

#include <QIODevice>

TADOParameter::TADOParameter(QString name) : FName(std::move(name)) {}

void TADOParameter::SetValue(const QVariant &value)
{
    // In Qt 6 isNull does not look into the held value: a variant holding a null QString passes
    // this test and is stored by SetString as an empty text, not as NULL.
    if (!value.isValid() || value.isNull()) {
        SetNull();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        SetInteger(value.toLongLong());
        return;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Anything above 9223372036854775807 would turn negative in the signed conversion below,
        // so it is refused before the parameter changes.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            throw EDatabaseError(QStringLiteral("Wert von Parameter '%1' ist zu groß.").arg(FName));
        SetInteger(value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        SetFloat(value.toDouble());
        return;
    case QMetaType::QString:
        SetString(value.toString());
        return;
    case QMetaType::QByteArray:
        SetBlob(value.toByteArray());
        return;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        SetDateTime(value.toDateTime());
        return;
    default:
        throw EDatabaseError(
            QStringLiteral("Nicht unterstützter Parametertyp: %1").arg(value.typeId()));
    }
}

void TADOParameter::SetString(const QString &value)
{
    FDataType = ftWideString;
    FValue =
        value.isNull() ? QString(QLatin1String("")) : value; // "" stays an empty text, not NULL
    FAssigned = true;
}

void TADOParameter::SetInteger(qint64 value)
{
    FDataType = ftLargeint;
    FValue = QVariant(qlonglong(value));
    FAssigned = true;
}

void TADOParameter::SetFloat(double value)
{
    FDataType = ftFloat;
    FValue = QVariant(value);
    FAssigned = true;
}

void TADOParameter::SetDateTime(const QDateTime &value)
{
    FDataType = ftDateTime;
    // An invalid date-time is stored as NULL but still counts as assigned, so the statement can
    // run.
    FValue = value.isValid() ? QVariant(value) : QVariant();
    FAssigned = true;
}

void TADOParameter::SetBlob(const QByteArray &value)
{
    FDataType = ftBlob;
    FValue = QVariant(value.isNull() ? QByteArray("") : value);
    FAssigned = true;
}

// Leaves FDataType as an earlier setter left it; a parameter that never had a value stays
// ftUnknown.
void TADOParameter::SetNull()
{
    FValue = QVariant();
    FAssigned = true;
}

void TADOParameter::LoadFromStream(QIODevice &stream, TFieldType dataType)
{
    // A sequential device cannot seek, so it is read from where it stands.
    if (!stream.isSequential())
        stream.seek(0);
    const QByteArray bytes = stream.readAll();
    if (dataType == ftWideString)
        SetString(QString::fromUtf8(bytes));
    else
        SetBlob(bytes);
}

TADOParameter &TADOParameters::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EDatabaseError(
            QStringLiteral("Parameterindex außerhalb des gültigen Bereichs (%1).").arg(index));
    return *FItems[size_t(index)];
}

TADOParameter *TADOParameters::FindParam(const QString &name) const
{
    for (const auto &p : FItems)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TADOParameter &TADOParameters::ParamByName(const QString &name) const
{
    if (TADOParameter *p = FindParam(name))
        return *p;
    throw EDatabaseError(QStringLiteral("Parameter '%1' nicht gefunden.").arg(name));
}

TADOParameter &TADOParameters::AddParameter(const QString &name)
{
    // Duplicate names are not checked here. The entries are held by pointer, so references handed
    // out earlier stay valid when the vector grows.
    FItems.push_back(std::make_unique<TADOParameter>(name));
    return *FItems.back();
}

namespace {
bool IsNameChar(QChar c)
{
    // With "$" included, ":RDB$ID" is read as one name.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}
} // namespace

TADOParsedSQL ParseADOParameters(const QString &sql)
{
    TADOParsedSQL out;
    out.SQL.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // A doubled quote needs no special case: 'it''s' is copied as two adjacent runs. An
            // unterminated run extends to the end of the text.
            int end = int(sql.indexOf(c, i + 1));
            end = end < 0 ? n : end + 1;
            out.SQL += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int end = int(sql.indexOf(QLatin1Char('\n'), i));
            end = end < 0 ? n : end;
            out.SQL += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            end = end < 0 ? n : end + 2;
            out.SQL += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
            // Both colons are consumed at once, so "a::b" becomes "a:b" and b is not taken for a
            // marker.
            out.SQL += QLatin1Char(':');
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql[i + 1] == QLatin1Char('"')) {
            int end = int(sql.indexOf(QLatin1Char('"'), i + 2));
            if (end < 0) { // unterminated: leave the text as it is
                out.SQL += QStringView(sql).mid(i);
                break;
            }
            // The name is stored without its quotes: :"My Id" gives My Id.
            out.Names.push_back(sql.mid(i + 2, end - i - 2));
            out.SQL += QLatin1Char('?');
            i = end + 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && IsNameChar(sql[i + 1])) {
            int end = i + 1;
            while (end < n && IsNameChar(sql[end]))
                ++end;
            // Repeats are kept: "X=:ID OR Y=:id" gives "X=? OR Y=?" with the names ID and id, one
            // for each "?".
            out.Names.push_back(sql.mid(i + 1, end - i - 1));
            out.SQL += QLatin1Char('?');
            i = end;
        } else {
            out.SQL += c;
            ++i;
        }
    }
    return out;
}
