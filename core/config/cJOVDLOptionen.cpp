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

} // namespace

QString TJOVDLOptionen::FormatODBC() const
{
    const QStringList placeholders = {QStringLiteral("::SERVER::"), QStringLiteral("::DATABASE::"),
                                      QStringLiteral("::USER::"), QStringLiteral("::PASSWORD::")};
    const QStringList values = {FDBHostName, FDBDatabase, FDBUser, FDBPassword};
    // ":file" would name neither a server nor a file.
    QString templ = FDBODBC;
    if (FDBHostName.isEmpty())
        templ.replace(QStringLiteral("::SERVER:::::DATABASE::"), QStringLiteral("::DATABASE::"));
    const QList<TPlaceholderHit> hits = FindPlaceholders(templ, placeholders, values);
    if (hits.isEmpty())
        return templ;

    // Placeholders hold neither ";" nor braces, so each lies inside one attribute. A placeholder in
    // an attribute's name is left as it stands: names come from the template only.
    QString result;
    int begin = 0;
    for (int end : AttributeEnds(templ)) {
        result += FormatAttribute(templ, begin, end, hits);
        if (end < templ.size())
            result += QLatin1Char(';');
        begin = end + 1;
    }
    return result;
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
