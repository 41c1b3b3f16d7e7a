/*
 * Carries a SQL text and its named values to the database, and builds the LIKE patterns and id
 * lists such statements use. The Add methods collect values, and Append merges two statements.
 * AssignTo and LiteralText both go through FillParams, which checks placeholders against values
 * before anything is run or printed. The runners at namespace level each take a fresh query from
 * the facade, fill it through AssignTo and then open or execute it. The text helpers at the end
 * work on strings alone and touch neither statement nor database.
 */
#include "cJOVDLSQLStatement.h"

#include "claStringList.h"
#include "claZQGeneralDB.h"
#include "claZQGeneralDBParameterList.h"
#include "claZQGeneralDBQuery.h"

#include <QSet>
#include <QStringList>

namespace {

// The value's Typ, not the type held in its QVariant, chooses the setter; the QVariant is
// converted to match. ptNone ignores the content and sets NULL.
void SetParameter(TZQGeneralDBParameter &AParam, const TJOVDLSQLValue &AValue)
{
    switch (AValue.Typ) {
    case ptString:
    case ptAnsiString:
        AParam.SetString(AValue.Value.toString());
        break;
    case ptInteger:
        AParam.SetInteger(AValue.Value.toLongLong());
        break;
    case ptDouble:
        AParam.SetDouble(AValue.Value.toDouble());
        break;
    case ptBlob:
        AParam.SetBlob(AValue.Value.toByteArray());
        break;
    case ptNone:
        AParam.SetNull();
        break;
    }
}

// Fills a parsed parameter list with the statement's values; raises for a gap or a stray value.
void FillParams(const TJOVDLSQLStatement &AStatement, TZQGeneralDBParameterList &AParams)
{
    // Names are collected in upper case because Value() ignores case: a value added as "id" serves
    // a placeholder :ID: and must not count as stray in the second loop.
    QSet<QString> used;
    for (int i = 0; i < AParams.Count(); ++i) {
        TZQGeneralDBParameter *param = AParams.ParamByIndex(i);
        const TJOVDLSQLValue *value = AStatement.Value(param->ParamName());
        if (!value)
            throw EJOVDLSQLError(QStringLiteral("Kein Wert für den Parameter :%1: der Anweisung.")
                                     .arg(param->ParamName()));
        SetParameter(*param, *value);
        used.insert(value->Name.toUpper());
    }
    for (const TJOVDLSQLValue &value : AStatement.Values)
        if (!used.contains(value.Name.toUpper()))
            throw EJOVDLSQLError(
                QStringLiteral("Der Wert %1 hat keinen Platz in der Anweisung.").arg(value.Name));
}

} // namespace

TJOVDLSQLStatement &TJOVDLSQLStatement::AddString(const QString &AName, const QString &AValue)
{
    Values.push_back({AName, ptString, AValue});
    return *this;
}

TJOVDLSQLStatement &TJOVDLSQLStatement::AddInteger(const QString &AName, qint64 AValue)
{
    Values.push_back({AName, ptInteger, AValue});
    return *this;
}

// With the prefix "N" and the values 7 and 9 this adds N0 = 7 and N1 = 9 and returns ":N0:,:N1:".
// An empty vector adds nothing and returns an empty text.
QString TJOVDLSQLStatement::AddIntegerList(const QString &APrefix, const std::vector<int> &AValues)
{
    QStringList names;
    for (size_t i = 0; i < AValues.size(); ++i) {
        const QString name = APrefix + QString::number(i);
        names << QLatin1Char(':') + name + QLatin1Char(':');
        AddInteger(name, AValues[i]);
    }
    return names.join(QLatin1Char(','));
}

TJOVDLSQLStatement &TJOVDLSQLStatement::AddDouble(const QString &AName, double AValue)
{
    Values.push_back({AName, ptDouble, AValue});
    return *this;
}

TJOVDLSQLStatement &TJOVDLSQLStatement::AddBlob(const QString &AName, const QByteArray &AValue)
{
    Values.push_back({AName, ptBlob, AValue});
    return *this;
}

TJOVDLSQLStatement &TJOVDLSQLStatement::AddNull(const QString &AName)
{
    Values.push_back({AName, ptNone, QVariant()});
    return *this;
}

// The pointer leads into Values, so adding a value or appending a statement can invalidate it.
const TJOVDLSQLValue *TJOVDLSQLStatement::Value(const QString &AName) const
{
    for (const TJOVDLSQLValue &value : Values)
        if (value.Name.compare(AName, Qt::CaseInsensitive) == 0)
            return &value;
    return nullptr;
}

void TJOVDLSQLStatement::Append(const QString &AJoin, const TJOVDLSQLStatement &AOther)
{
    // All names are checked before anything is changed, so a clash leaves this statement as it
    // was.
    for (const TJOVDLSQLValue &value : AOther.Values)
        if (Value(value.Name))
            throw EJOVDLSQLError(
                QStringLiteral("Der Parameter %1 ist doppelt vergeben.").arg(value.Name));
    Text += AJoin + AOther.Text;
    Values.insert(Values.end(), AOther.Values.begin(), AOther.Values.end());
}

void TJOVDLSQLStatement::AssignTo(TZQGeneralDBQuery &AQuery) const
{
    // The text goes first, since the parameters filled next are the ones belonging to it.
    AQuery.SQL().SetText(Text);
    FillParams(*this, AQuery.Params());
}

QString TJOVDLSQLStatement::LiteralText(TZQSQLDialect ADialect) const
{
    // A local parameter list parses the text, so no query or connection is needed; a missing or
    // stray value still raises as in AssignTo.
    TZQGeneralDBParameterList params;
    params.ParseSQL(Text);
    FillParams(*this, params);
    return params.BuildCommandText(Text, ADialect);
}

std::unique_ptr<TZQGeneralDBQuery>
JOVDLOpenSQL(TZQGeneralDB &ADB, const TJOVDLSQLStatement &AStatement, bool AForwardOnly)
{
    std::unique_ptr<TZQGeneralDBQuery> query = ADB.CreateQuery();
    AStatement.AssignTo(*query);
    // The cursor mode has to be set before the query is opened.
    query->SetForwardOnly(AForwardOnly);
    ADB.OpenQuery(query.get());
    return query;
}

int JOVDLExecSQL(TZQGeneralDB &ADB, const TJOVDLSQLStatement &AStatement)
{
    std::unique_ptr<TZQGeneralDBQuery> query = ADB.CreateQuery();
    AStatement.AssignTo(*query);
    return query->ExecSQL();
}

bool JOVDLSelectOneValue(TZQGeneralDB &ADB, const TJOVDLSQLStatement &AStatement,
                         const QString &AFieldName, int &AValue)
{
    // Set before the query runs, so AValue is -1 even when opening raises. A row may itself hold
    // -1; only the return value tells the two apart.
    AValue = -1;
    std::unique_ptr<TZQGeneralDBQuery> query = JOVDLOpenSQL(ADB, AStatement);
    if (query->Eof())
        return false;
    AValue = query->FieldAsInteger(AFieldName);
    return true;
}

bool JOVDLSelectOneValue(TZQGeneralDB &ADB, const TJOVDLSQLStatement &AStatement,
                         const QString &AFieldName, QString &AValue)
{
    AValue.clear();
    std::unique_ptr<TZQGeneralDBQuery> query = JOVDLOpenSQL(ADB, AStatement);
    if (query->Eof())
        return false;
    AValue = query->FieldAsString(AFieldName);
    return true;
}

bool JOVDLSelectList(TZQGeneralDB &ADB, TStringList *AData, const TJOVDLSQLStatement &AStatement,
                     const QString &AFieldName)
{
    if (!AData)
        return false;
    // Cleared before the query is opened, so old entries are gone even if that raises.
    AData->Clear();
    std::unique_ptr<TZQGeneralDBQuery> query = JOVDLOpenSQL(ADB, AStatement);
    while (!query->Eof()) {
        AData->Add(query->FieldAsString(AFieldName));
        query->Next();
    }
    // True also when no row came back; the list is then empty.
    return true;
}

QString JOVDLLikeEscapeClause()
{
    return QStringLiteral(" ESCAPE '!'");
}

QString JOVDLLikeLiteral(const QString &AText)
{
    QString result;
    result.reserve(AText.size() + 4);
    // The escape character is escaped as well, otherwise a "!" in the text would act on the
    // character after it. "50%!" becomes "50!%!!".
    for (QChar c : AText) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == JOVDLLikeEscapeChar)
            result += JOVDLLikeEscapeChar;
        result += c;
    }
    return result;
}

QString JOVDLLikePrefix(const QString &AText)
{
    return JOVDLLikeLiteral(AText) + QLatin1Char('%');
}

QString JOVDLLikeWildcard(const QString &APattern)
{
    QString result;
    result.reserve(APattern.size() + 4);
    // Only "*" and "?" act as wildcards; a "%" or "_" typed by the user stays literal. "*5%?"
    // becomes "%5!%_".
    for (QChar c : APattern) {
        if (c == QLatin1Char('*'))
            result += QLatin1Char('%');
        else if (c == QLatin1Char('?'))
            result += QLatin1Char('_');
        else
            result += JOVDLLikeLiteral(QString(c));
    }
    return result;
}

// Works on the ASCII letters alone, so umlauts stay as they are and the length never changes,
// unlike a full Unicode upper-casing, which turns "ß" into "SS".
QString JOVDLUpperAZ(const QString &AText)
{
    QString result = AText;
    for (QChar &c : result)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return result;
}

QList<int> JOVDLParseIDList(const QString &AText)
{
    QList<int> result;
    if (AText.trimmed().isEmpty())
        return result;
    // Order and duplicates are kept. An empty item raises, so "3,,4" and a trailing comma are
    // rejected, while wholly blank text has already returned an empty list.
    for (const QString &part : AText.split(QLatin1Char(','))) {
        const QString item = part.trimmed();
        bool ok = !item.isEmpty();
        // Lets through digits and a minus in first place only; toInt alone would also take "+5".
        for (int i = 0; ok && i < item.size(); ++i) {
            const QChar c = item.at(i);
            const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
            ok = digit || (c == QLatin1Char('-') && i == 0);
        }
        // toInt sets ok again and catches what the character check passes: a lone "-" and numbers
        // beyond the int range, such as 2147483648.
        const int value = ok ? item.toInt(&ok, 10) : 0;
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' ist keine gültige Bild-ID.").arg(item));
        result.append(value);
    }
    return result;
}

// JOVDLParseIDList can read a non-empty result back, as it trims the blanks, but it raises for the
// "NULL" of an empty list.
QString JOVDLIDListText(const QList<int> &AIDs)
{
    if (AIDs.isEmpty())
        return QStringLiteral("NULL");
    QStringList parts;
    for (int id : AIDs)
        parts.append(QString::number(id));
    return parts.join(QStringLiteral(", "));
}
