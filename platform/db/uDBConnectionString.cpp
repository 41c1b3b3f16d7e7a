/*
 * Splits connection strings into key and value pairs and writes them back. Parse walks the text
 * and leaves braced values to ReadBracedValue; the lookups search the resulting Items without
 * regard to case, and Build quotes what Parse would otherwise cut or trim. MaskConnectionString
 * works on the raw text by pattern instead. WithServerTimeouts asks IsMariaDBDriver whether to
 * append its time bounds.
 */
#include "uDBConnectionString.h"

#include "uDBDriver.h"

#include <QRegularExpression>

#include <algorithm>

// Each pass takes one segment and leaves i behind its semicolon, so "A=1;B={x;y}" gives A with "1"
// and B with "x;y".
TDBConnectionString TDBConnectionString::Parse(const QString &text)
{
    TDBConnectionString result;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        int eq = i;
        while (eq < n && text[eq] != QLatin1Char('=') && text[eq] != QLatin1Char(';'))
            ++eq;
        if (eq >= n || text[eq] == QLatin1Char(';')) { // a segment without "=" carries nothing
            i = eq + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed();
        int j = eq + 1;
        // Blanks are skipped here only to see whether a brace follows; a bare value is still cut
        // from behind the equals sign and trimmed.
        while (j < n && text[j] == QLatin1Char(' '))
            ++j;
        QString value;
        if (j < n && text[j] == QLatin1Char('{')) {
            j = ReadBracedValue(text, j, value);
            if (j < 0) // an unclosed brace runs to the end
                j = n;
            while (j < n && text[j] != QLatin1Char(';')) // anything between "}" and ";" is dropped
                ++j;
        } else {
            const int start = eq + 1;
            while (j < n && text[j] != QLatin1Char(';'))
                ++j;
            value = text.mid(start, j - start).trimmed();
        }
        // A pair without a key is dropped only after its value was read, so a semicolon inside its
        // braces cannot start a new pair.
        if (!key.isEmpty())
            result.Items.emplace_back(key, value);
        i = j + 1;
    }
    return result;
}

int ReadBracedValue(const QString &text, int open, QString &value)
{
    value.clear();
    const int n = int(text.size());
    int j = open + 1;
    while (j < n) {
        // For "{a}}b}" with open at 0, the braces at 2 and 3 add one "}", the one at 5 closes, and
        // the result is 6 with value "a}b".
        if (text[j] == QLatin1Char('}')) {
            if (j + 1 < n && text[j + 1] == QLatin1Char('}')) {
                value += QLatin1Char('}');
                j += 2;
                continue;
            }
            return j + 1;
        }
        value += text[j++];
    }
    return -1;
}

QString TDBConnectionString::Value(std::initializer_list<const char *> keys) const
{
    // Items form the outer loop, so text order decides, not the order of keys: "USER=a;UID=b"
    // asked for UID and USER gives "a".
    for (const auto &item : Items)
        for (const char *key : keys)
            if (item.first.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
                return item.second;
    return QString();
}

bool TDBConnectionString::Has(std::initializer_list<const char *> keys) const
{
    // Also true for a key with an empty value, which Value cannot tell from a missing one.
    for (const auto &item : Items)
        for (const char *key : keys)
            if (item.first.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

int TDBConnectionString::CountOf(const char *key) const
{
    int count = 0;
    for (const auto &item : Items)
        if (item.first.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            ++count;
    return count;
}

QString TDBConnectionString::Build() const
{
    // Outer blanks need braces because Parse trims bare values. Inside braces each "}" is doubled,
    // so "a}b;" is written as "{a}}b;}".
    static const QRegularExpression needsBraces(QStringLiteral("[;{}=]|^\\s|\\s$"));
    QString out;
    for (const auto &[key, value] : Items) {
        out += key + QLatin1Char('=');
        if (value.contains(needsBraces))
            out += QLatin1Char('{') +
                   QString(value).replace(QLatin1String("}"), QLatin1String("}}")) +
                   QLatin1Char('}');
        else
            out += value;
        out += QLatin1Char(';');
    }
    return out;
}

QString MaskConnectionString(const QString &text)
{
    // Key names of passwords in the drivers' strings; the value runs to ";" or, in braces, to "}".
    static const QRegularExpression pw(
        QStringLiteral(
            "(^|;)(\\s*(?:PWD|PASSWORD|PASSWD|TLSKEYPWD)\\s*=\\s*)(\\{(?:[^}]|\\}\\})*\\}?|[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    // The pattern tries the braced form first, as the bare one would stop at a semicolon inside
    // the braces: "PWD={a;b};" becomes "PWD=***;". Groups 1 and 2 put separator and key back as
    // written.
    out.replace(pw, QStringLiteral("\\1\\2***"));
    return out;
}

bool IsFirebirdConnectionString(const TDBConnectionString &cs)
{
    const QString driver = cs.Value({"DRIVER"});
    return driver.contains(QLatin1String("firebird"), Qt::CaseInsensitive) ||
           driver.contains(QLatin1String("interbase"), Qt::CaseInsensitive);
}

bool IsMariaDBDriver(const QString &nameOrLibrary)
{
    // A library by its file name: the MariaDB connector's libmaodbc, MySQL's libmyodbc<N><a|w>.
    const QString name = nameOrLibrary.section(QLatin1Char('/'), -1);
    // With a slash only the file name counts, so a directory called mysql makes no match.
    if (nameOrLibrary.contains(QLatin1Char('/')))
        return name.startsWith(QLatin1String("libmaodbc"), Qt::CaseInsensitive) ||
               name.startsWith(QLatin1String("libmyodbc"), Qt::CaseInsensitive);
    return name.contains(QLatin1String("MySQL"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive);
}

TDBConnectionString WithServerTimeouts(TDBConnectionString cs, const TDSNEntry *dsn)
{
    const QString driver = cs.Value({"DRIVER"});
    // The DSN counts only when the string names no driver; with neither, the empty name matches
    // nothing and cs goes back unchanged.
    const bool viaDSN = driver.isEmpty() && dsn;
    const bool mariaDB = viaDSN ? IsMariaDBDriver(dsn->Driver) || IsMariaDBDriver(dsn->Library)
                                : IsMariaDBDriver(driver);
    if (!mariaDB)
        return cs;
    const std::pair<const char *, int> bounds[] = {{"CONN_TIMEOUT", kDBConnectTimeoutSecs},
                                                   {"READ_TIMEOUT", kDBReadTimeoutSecs},
                                                   {"WRITE_TIMEOUT", kDBWriteTimeoutSecs}};
    // "DRIVER=MariaDB;READ_TIMEOUT=5" keeps its 5 and gains CONN_TIMEOUT=15 and WRITE_TIMEOUT=60.
    for (const auto &[key, secs] : bounds) {
        if (cs.Has({key}))
            continue;
        // A value the DSN sets itself stands: the string's own would override it.
        if (viaDSN && std::any_of(dsn->Keys.begin(), dsn->Keys.end(), [key](const QString &k) {
                return k.compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
            }))
            continue;
        cs.Items.emplace_back(QLatin1String(key), QString::number(secs));
    }
    return cs;
}
