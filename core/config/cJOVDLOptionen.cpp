#include "cJOVDLOptionen.h"

#include <QList>
#include <QStringList>
#include <algorithm>

namespace {

struct TPlaceholderHit
{
    int pos;
    int length;
    QString value;
};

// First occurrence of each placeholder in the template, in the order of replacement. An occurrence
// that overlaps one chosen before cannot be the one a replacement would meet, so the search goes on
// behind it.
QList<TPlaceholderHit> FindPlaceholders(const QString &ATemplate, const QStringList &APlaceholders,
                                        const QStringList &AValues)
{
    QList<TPlaceholderHit> hits;
    for (int i = 0; i < APlaceholders.size(); ++i) {
        const QString &ph = APlaceholders[i];
        int from = 0;
        for (;;) {
            const int pos = ATemplate.indexOf(ph, from, Qt::CaseSensitive);
            if (pos < 0)
                break;
            bool overlaps = false;
            for (const TPlaceholderHit &hit : std::as_const(hits))
                overlaps = overlaps || (pos < hit.pos + hit.length && hit.pos < pos + ph.length());
            if (!overlaps) {
                hits.append({pos, int(ph.length()), AValues[i]});
                break;
            }
            from = pos + 1;
        }
    }
    std::sort(hits.begin(), hits.end(),
              [](const TPlaceholderHit &a, const TPlaceholderHit &b) { return a.pos < b.pos; });
    return hits;
}

// Attribute boundaries: ";" outside the template's own braces ("{...}" with "}}" inside).
QList<int> AttributeEnds(const QString &ATemplate)
{
    QList<int> ends;
    bool inBraces = false;
    for (int i = 0; i < ATemplate.size(); ++i) {
        const QChar c = ATemplate[i];
        if (inBraces) {
            if (c == QLatin1Char('}')) {
                if (i + 1 < ATemplate.size() && ATemplate[i + 1] == QLatin1Char('}'))
                    ++i;
                else
                    inBraces = false;
            }
        } else if (c == QLatin1Char('{')) {
            inBraces = true;
        } else if (c == QLatin1Char(';')) {
            ends.append(i);
        }
    }
    ends.append(int(ATemplate.size()));
    return ends;
}

bool NeedsBraces(const QString &AValue)
{
    if (AValue.isEmpty())
        return false;
    if (AValue.front().isSpace() || AValue.back().isSpace())
        return true;
    for (const QChar c : AValue)
        if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            return true;
    return false;
}

QString DoubleClosingBraces(QString AText)
{
    return AText.replace(QLatin1Char('}'), QLatin1String("}}"));
}

// One attribute ("KEY=value", or a bare value) of the template with its placeholders filled in.
QString FormatAttribute(const QString &ATemplate, int ABegin, int AEnd,
                        const QList<TPlaceholderHit> &AHits)
{
    const QString segment = ATemplate.mid(ABegin, AEnd - ABegin);
    const int eq = segment.indexOf(QLatin1Char('='));
    const int valueBegin = ABegin + eq + 1; // eq == -1: the whole segment is the value
    const QString templValue = ATemplate.mid(valueBegin, AEnd - valueBegin);
    const QString trimmedValue = templValue.trimmed();
    const bool braced = trimmedValue.size() >= 2 && trimmedValue.startsWith(QLatin1Char('{')) &&
                        trimmedValue.endsWith(QLatin1Char('}'));

    QString value;
    bool filled = false;
    int at = valueBegin;
    for (const TPlaceholderHit &hit : AHits) {
        if (hit.pos < valueBegin || hit.pos >= AEnd)
            continue;
        value += ATemplate.mid(at, hit.pos - at);
        value += braced ? DoubleClosingBraces(hit.value) : hit.value;
        at = hit.pos + hit.length;
        filled = true;
    }
    value += ATemplate.mid(at, AEnd - at);
    if (filled && !braced && NeedsBraces(value))
        value = QLatin1Char('{') + DoubleClosingBraces(value) + QLatin1Char('}');
    return ATemplate.mid(ABegin, valueBegin - ABegin) + value;
}

// The attribute's name in upper case (empty for a bare value).
QString AttributeName(const QString &ATemplate, int ABegin, int AEnd)
{
    const QString segment = ATemplate.mid(ABegin, AEnd - ABegin);
    const int eq = segment.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : segment.left(eq).trimmed().toUpper();
}

// Whether the attribute is "SERVER=::SERVER::": the host alone, the value a MariaDB driver takes
// without its port.
bool IsServerAttribute(const QString &ATemplate, int ABegin, int AEnd)
{
    if (AttributeName(ATemplate, ABegin, AEnd) != QLatin1String("SERVER"))
        return false;
    const QString segment = ATemplate.mid(ABegin, AEnd - ABegin);
    return segment.mid(segment.indexOf(QLatin1Char('=')) + 1).trimmed() ==
           QLatin1String("::SERVER::");
}

} // namespace

bool TJOVDLOptionen::SplitHostPort(const QString &AServer, QString &AHost, QString &APort)
{
    AHost = AServer;
    APort.clear();
    QString port;
    if (AServer.startsWith(QLatin1Char('['))) {
        // "[address]" or "[address]:port": an IPv6 address with its colons.
        const int close = int(AServer.indexOf(QLatin1Char(']')));
        if (close < 2)
            return false;
        const QString rest = AServer.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(':')))
            return false;
        AHost = AServer.mid(1, close - 1);
        port = rest.mid(1);
        if (rest.isEmpty())
            return true;
    } else {
        // Exactly one colon: "host:port". More of them make an IPv6 address without a port.
        const int colon = int(AServer.indexOf(QLatin1Char(':')));
        if (colon <= 0 || AServer.indexOf(QLatin1Char(':'), colon + 1) >= 0)
            return false;
        AHost = AServer.left(colon);
        port = AServer.mid(colon + 1);
    }
    bool number = !port.isEmpty() && port.size() <= 5;
    for (const QChar c : std::as_const(port))
        number = number && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const int value = number ? port.toInt() : 0;
    if (value < 1 || value > 65535) {
        AHost = AServer;
        return false;
    }
    APort = QString::number(value);
    return true;
}

QString TJOVDLOptionen::FormatODBC() const
{
    const QStringList placeholders = {QStringLiteral("::SERVER::"), QStringLiteral("::DATABASE::"),
                                      QStringLiteral("::USER::"), QStringLiteral("::PASSWORD::")};
    QStringList values = {FDBHostName, FDBDatabase, FDBUser, FDBPassword};
    // ":file" would name neither a server nor a file.
    QString templ = FDBODBC;
    if (FDBHostName.isEmpty())
        templ.replace(QStringLiteral("::SERVER:::::DATABASE::"), QStringLiteral("::DATABASE::"));
    const QList<int> ends = AttributeEnds(templ);
    // A server attribute that holds the host alone takes "host:port" and "[address]:port" as the
    // host and, in an attribute of its own, the port; a port of the template gives way to it.
    QString port;
    int begin = 0;
    for (int end : ends) {
        if (IsServerAttribute(templ, begin, end)) {
            QString host;
            if (SplitHostPort(FDBHostName, host, port))
                values[0] = host;
            break;
        }
        begin = end + 1;
    }
    const QList<TPlaceholderHit> hits = FindPlaceholders(templ, placeholders, values);
    if (hits.isEmpty())
        return templ;

    // Placeholders hold neither ";" nor braces, so each lies inside one attribute. A placeholder in
    // an attribute's name is left as it stands: names come from the template only.
    QStringList attributes;
    begin = 0;
    bool portDone = port.isEmpty();
    for (int end : ends) {
        if (!port.isEmpty() && AttributeName(templ, begin, end) == QLatin1String("PORT")) {
            begin = end + 1;
            continue;
        }
        attributes << FormatAttribute(templ, begin, end, hits);
        if (!portDone && IsServerAttribute(templ, begin, end)) {
            attributes << QStringLiteral("PORT=") + port;
            portDone = true;
        }
        begin = end + 1;
    }
    return attributes.join(QLatin1Char(';'));
}

TZQGeneralDBDriver TJOVDLOptionen::DBDriver() const
{
    static const QStringList serverProtocols = {
        QStringLiteral("mysql-5"),    QStringLiteral("mysql-5-2"),
        QStringLiteral("mysql-5-3"),  QStringLiteral("firebird-2"),
        QStringLiteral("oracle-10g"), QStringLiteral("oracle-10g_client"),
        QStringLiteral("oracle-11g"), QStringLiteral("oracle-11g_client"),
    };
    if (serverProtocols.contains(FDBProtocol, Qt::CaseSensitive))
        return gdADO;
    if (FDBProtocol == QLatin1String("jov-web-db"))
        return gdWebDB;
    return gdNone;
}
