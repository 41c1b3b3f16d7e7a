/*
 * Finds the ":NAME:" placeholders of a statement, keeps a parameter for each, and rewrites the
 * statement with literals or with markers and bound values. ParseSQL comes first, the caller then
 * fills the parameters, and both Build methods work through Substitute. FItems and FOccurrences
 * have the same order and length after a parse. Parameters belong to the list, so pointers to them
 * end with the next ParseSQL or Clear.
 */
#include "claZQGeneralDBParameterList.h"

namespace {

bool IsQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`');
}

bool EndsName(QChar c)
{
    // No other character ends an unquoted name, so a placeholder must be followed by one of these
    // or by the end of the text. In ":A:+1" the "+1" would be taken into the name.
    switch (c.unicode()) {
    case '\n':
    case '\r':
    case ' ':
    case ')':
    case ',':
    case ';':
        return true;
    default:
        return false;
    }
}

} // namespace

TZQGeneralDBParameterList::TZQGeneralDBParameterList() = default;
TZQGeneralDBParameterList::~TZQGeneralDBParameterList() = default;

std::vector<TZQGeneralDBParameterList::Occurrence>
TZQGeneralDBParameterList::Scan(const QString &sql)
{
    std::vector<Occurrence> found;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (IsQuote(c)) {
            // Quoted text is skipped whole, so a colon in '12:30' starts no placeholder. A doubled
            // apostrophe works without a special case: 'it''s' is skipped as two neighbouring
            // literals. An unclosed quote skips the rest.
            const int close = int(sql.indexOf(c, i + 1));
            i = close < 0 ? n : close + 1;
            continue;
        }
        if (c != QLatin1Char(':')) {
            ++i;
            continue;
        }
        // A double colon, as in the cast x::int, is plain text; both characters are passed so that
        // the second cannot start a name.
        if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
            i += 2;
            continue;
        }
        const int start = i;
        int k = i + 1;
        int end = n;
        bool quoted = false;
        // Quotes let a name contain blanks: :"MY NAME:" gives MY NAME, and its length of 11
        // includes the colon and both quotes.
        if (k < n && IsQuote(sql.at(k))) {
            quoted = true;
            const QChar mark = sql.at(k);
            ++k;
            const int close = int(sql.indexOf(mark, k));
            end = close < 0 ? n : close;
        } else {
            end = k;
            while (end < n && !EndsName(sql.at(end)))
                ++end;
        }
        const int runLength = end - k;
        Occurrence occurrence;
        // The run still holds the closing colon, so its last character is dropped. In "ID=:ID: "
        // the run is "ID:", the name "ID", Start 3 and Length 4. A run of at most one character
        // gives an empty name, which Substitute leaves as text.
        occurrence.Name = runLength > 1 ? sql.mid(k, runLength - 1) : QString();
        const int tokenEnd = (quoted && end < n) ? end + 1 : end;
        occurrence.Start = start;
        occurrence.Length = tokenEnd - start;
        found.push_back(occurrence);
        i = tokenEnd;
    }
    return found;
}

void TZQGeneralDBParameterList::ParseSQL(const QString &sql)
{
    Clear();
    FParsedSQL = sql;
    FOccurrences = Scan(sql);
    // A name that occurs twice gets two parameters, and one with an empty name is made for a lone
    // colon, so an index counts occurrences, not distinct names.
    for (const Occurrence &o : FOccurrences)
        FItems.push_back(std::make_unique<TZQGeneralDBParameter>(o.Name));
}

void TZQGeneralDBParameterList::Clear()
{
    FItems.clear();
    FOccurrences.clear();
    FParsedSQL.clear();
}

TZQGeneralDBParameter *TZQGeneralDBParameterList::ParamByIndex(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[size_t(index)].get();
}

TZQGeneralDBParameter *TZQGeneralDBParameterList::ParamByName(const QString &name) const
{
    for (const auto &p : FItems)
        if (p->ParamName().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

const TZQGeneralDBParameter *TZQGeneralDBParameterList::ValueSource(const QString &name) const
{
    // The first parameter of a name supplies the value for all its occurrences; a value set on a
    // later duplicate through ParamByIndex is not used.
    for (const auto &p : FItems)
        if (p->ParamName() == name)
            return p.get();
    return nullptr;
}

// Walks the placeholders of sql once, copying the text between them and letting writeValue write
// each placeholder's replacement; nothing that it writes is looked at again.
template <typename Emit>
QString TZQGeneralDBParameterList::Substitute(const QString &sql, Emit writeValue) const
{
    // Positions kept by ParseSQL fit that exact text alone; any other text is scanned afresh but
    // still takes its values from the parsed parameters.
    const std::vector<Occurrence> scanned =
        sql == FParsedSQL ? std::vector<Occurrence>() : Scan(sql);
    const std::vector<Occurrence> &occurrences = sql == FParsedSQL ? FOccurrences : scanned;
    QString out;
    out.reserve(sql.size() + 16);
    int pos = 0;
    for (const Occurrence &o : occurrences) {
        // pos stays where it is, so the next copy takes the skipped characters along.
        if (o.Name.isEmpty())
            continue; // a lone colon is text, not a place for a value
        out += QStringView(sql).mid(pos, o.Start - pos);
        const TZQGeneralDBParameter *source = ValueSource(o.Name);
        if (source)
            writeValue(out, *source);
        else
            out += QStringView(sql).mid(o.Start, o.Length);
        pos = o.Start + o.Length;
    }
    out += QStringView(sql).mid(pos);
    return out;
}

QString TZQGeneralDBParameterList::BuildCommandText(const QString &sql, TZQSQLDialect dialect) const
{
    return Substitute(sql, [dialect](QString &out, const TZQGeneralDBParameter &p) {
        out += p.Literal(dialect);
    });
}

TZQGeneralDBBoundCommand TZQGeneralDBParameterList::BuildBoundCommand(
    const QString &sql, const std::function<QString(int index)> &placeholder) const
{
    TZQGeneralDBBoundCommand command;
    command.SQL = Substitute(sql, [&](QString &out, const TZQGeneralDBParameter &p) {
        // Read before the push, so indexes start at 0. "(:A:, :B:, :A:)" gives "(?, ?, ?)" with
        // the values A, B, A, the first and last being the same parameter. A name without a
        // parameter stays in the text and adds no value, so markers and values keep in step.
        const int index = int(command.Values.size());
        out += placeholder ? placeholder(index) : QStringLiteral("?");
        command.Values.push_back(&p);
    });
    return command;
}
