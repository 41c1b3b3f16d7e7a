/*
 * Decides how protocol names, object names and passwords may enter the text of a DDL script. An
 * unknown protocol or an unsuitable name gets a plain answer (asNone, false) that the caller has
 * to act on, while a password that cannot be written as a literal raises an exception, so no
 * half-quoted text is returned.
 */
#include "uJOVAdminScriptSQL.h"

TJOVAdminDBSystem ScriptDBSystem(const QString &protocol)
{
    static const char *const mysql[] = {"mysql-5", "mysql-5-2", "mysql-5-3"};
    static const char *const oracle[] = {"oracle-10g", "oracle-10g_client", "oracle-11g",
                                         "oracle-11g_client"};
    for (const char *name : mysql)
        if (protocol == QLatin1String(name))
            return asMySQL;
    for (const char *name : oracle)
        if (protocol == QLatin1String(name))
            return asOracle;
    if (protocol == QLatin1String("firebird-2"))
        return asFirebird;
    return asNone;
}

bool IsScriptIdentifier(const QString &name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    // Compared by range rather than with QChar::isLetter, which would also accept letters such as
    // ä.
    auto isLetter = [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    };
    if (!isLetter(name.at(0)))
        return false;
    for (QChar c : name)
        if (!isLetter(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) &&
            c != QLatin1Char('_'))
            return false;
    return true;
}

QString QuoteScriptPassword(TJOVAdminDBSystem system, const QString &password,
                            bool backslashEscapes)
{
    if (password.contains(QChar(0)))
        throw EJOVAdminScriptValue(QStringLiteral("Das Passwort enthält ein Nullzeichen."));
    if (system == asOracle) {
        if (password.contains(QLatin1Char('"')))
            throw EJOVAdminScriptValue(QStringLiteral(
                "Ein Oracle-Passwort darf kein doppeltes Anführungszeichen enthalten."));
        return QLatin1Char('"') + password + QLatin1Char('"');
    }
    QString text = password;
    // Without the doubling a password ending in a backslash would escape the closing quote. With
    // escapes on, a'b\c becomes 'a''b\\c'; with them off it becomes 'a''b\c'.
    if (system == asMySQL && backslashEscapes)
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}
