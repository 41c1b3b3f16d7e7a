#pragma once

// One catalogue statement in the form the database sees it: the SQL text with ":NAME:" placeholders
// and the values that belong to them. Values never become part of the text here; the facade binds
// them (ADO, SQLite) or writes them as escaped literals of the connection's dialect (web back-end).
// Integers the catalogue computes or receives as int stay in the text as decimal numbers, since
// they cannot change a statement's structure.
//
// Also here: the LIKE patterns of prefix and title searches. Every search escapes its value with
// "!" (ESCAPE '!'): a backslash would need "'\\'" on MariaDB but "'\'" on Firebird and Oracle,
// while "!" means the same to all three and to the web back-end's server.
//
// Thread contract: plain values and functions; any thread. The runners belong to the thread of
// the facade they are given.

#include "claException.h"
#include "claZQGeneralDBParameter.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class TStringList;
class TZQGeneralDB;
class TZQGeneralDBQuery;

JOV_DECLARE_EXCEPTION(EJOVDLSQLError, Exception);

// One value of a statement: the placeholder's name (without colons), its type and value.
struct TJOVDLSQLValue
{
    QString Name;
    TZQGeneralDBParameterTyp Typ = ptNone; // ptString, ptInteger, ptDouble, ptBlob; ptNone is NULL
    QVariant Value;
};

class TJOVDLSQLStatement
{
public:
    TJOVDLSQLStatement() = default;
    explicit TJOVDLSQLStatement(QString AText) : Text(std::move(AText)) {}

    QString Text;
    std::vector<TJOVDLSQLValue> Values; // in the order they were added

    bool IsEmpty() const { return Text.isEmpty(); }

    TJOVDLSQLStatement &AddString(const QString &AName, const QString &AValue);
    TJOVDLSQLStatement &AddInteger(const QString &AName, qint64 AValue);
    TJOVDLSQLStatement &AddDouble(const QString &AName, double AValue);
    TJOVDLSQLStatement &AddBlob(const QString &AName, const QByteArray &AValue);
    TJOVDLSQLStatement &AddNull(const QString &AName);
    // Binds each of AValues under APrefix0, APrefix1, ... and returns their placeholders joined by
    // commas, for an IN list.
    QString AddIntegerList(const QString &APrefix, const std::vector<int> &AValues);
    // The value of a name, nullptr when the statement has none of that name (case-insensitive,
    // as the facade finds its parameters).
    const TJOVDLSQLValue *Value(const QString &AName) const;

    // Appends AJoin and the other statement's text and takes over its values; raises
    // EJOVDLSQLError when a name is used by both.
    void Append(const QString &AJoin, const TJOVDLSQLStatement &AOther);

    // Sets the query's text and every parameter through the typed setters. Raises EJOVDLSQLError
    // when a placeholder of the text has no value or a value has no placeholder, so a statement
    // never runs with a value missing or misplaced.
    void AssignTo(TZQGeneralDBQuery &AQuery) const;

    // The statement with its values as escaped literals of the dialect: for logs, messages and
    // text-level tests, never for running.
    QString LiteralText(TZQSQLDialect ADialect = sdStandard) const;
};

// Runners over the facade; they raise what the facade raises. A forward-only query reads its rows
// as Next reaches them (see TZQGeneralDBQuery::SetForwardOnly).
std::unique_ptr<TZQGeneralDBQuery>
JOVDLOpenSQL(TZQGeneralDB &ADB, const TJOVDLSQLStatement &AStatement, bool AForwardOnly = false);
int JOVDLExecSQL(TZQGeneralDB &ADB, const TJOVDLSQLStatement &AStatement);
// False and -1 / empty when the statement returns no row.
bool JOVDLSelectOneValue(TZQGeneralDB &ADB, const TJOVDLSQLStatement &AStatement,
                         const QString &AFieldName, int &AValue);
bool JOVDLSelectOneValue(TZQGeneralDB &ADB, const TJOVDLSQLStatement &AStatement,
                         const QString &AFieldName, QString &AValue);
// Clears AData and adds the field of every row; false for no list.
bool JOVDLSelectList(TZQGeneralDB &ADB, TStringList *AData, const TJOVDLSQLStatement &AStatement,
                     const QString &AFieldName);

// The escape character of every LIKE the catalogue writes, and the clause that names it.
inline constexpr QChar JOVDLLikeEscapeChar = QLatin1Char('!');
QString JOVDLLikeEscapeClause(); // " ESCAPE '!'"
// The text with "%", "_" and the escape character escaped, so that it matches only itself.
QString JOVDLLikeLiteral(const QString &AText);
// A prefix pattern: the escaped text followed by "%".
QString JOVDLLikePrefix(const QString &AText);
// A title pattern: "*" becomes "%", "?" becomes "_", everything else matches only itself.
QString JOVDLLikeWildcard(const QString &APattern);
// The letters a to z turned into A to Z, every other character unchanged.
QString JOVDLUpperAZ(const QString &AText);

// The integers of an id list such as "3, 17,4" (blanks around the commas allowed). Raises
// EConvertError for anything that is not a decimal integer; empty text gives an empty list.
QList<int> JOVDLParseIDList(const QString &AText);
// "3, 17, 4"; "NULL" for an empty list, so that "IN (NULL)" stays valid SQL and matches nothing.
QString JOVDLIDListText(const QList<int> &AIDs);
