#pragma once

#include "claZQGeneralDBParameter.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// A statement with its values taken out: SQL holds one back-end placeholder at every parameter
// position, Values the parameter whose value belongs there, in text order (not owned).
struct TZQGeneralDBBoundCommand
{
    QString SQL;
    std::vector<const TZQGeneralDBParameter *> Values;
};

// The ":NAME:" parameters of one SQL text, one entry per occurrence, in text order (owning).
//
// Values never become SQL text on their way to a database: BuildBoundCommand cuts them out at the
// parsed positions so the back-end binds them. BuildCommandText writes them as escaped literals at
// the same positions in one pass; it serves the SQL log, Prepare and the web back-end, whose peer
// takes SQL text. A value that itself looks like ":OTHER:" is never substituted again.
// When a name occurs several times, every occurrence takes the value of the first parameter of
// exactly that name (the one ParamByName finds when the names match in case).
// Thread contract: belongs to the thread of its query.
class TZQGeneralDBParameterList
{
public:
    TZQGeneralDBParameterList();
    ~TZQGeneralDBParameterList();
    TZQGeneralDBParameterList(const TZQGeneralDBParameterList &) = delete;
    TZQGeneralDBParameterList &operator=(const TZQGeneralDBParameterList &) = delete;

    // Empties the list and finds the parameters of the text (quoted runs are skipped, "::" is no
    // parameter, a name ends before a line break, blank, ")", ",", ";" or the end of the text, and
    // the last character of the scanned run - the closing colon - is not part of the name).
    void ParseSQL(const QString &sql);

    QString BuildCommandText(const QString &sql, TZQSQLDialect dialect = sdStandard) const;
    // placeholder(i) gives the text for the i-th position (0-based); by default "?".
    TZQGeneralDBBoundCommand
    BuildBoundCommand(const QString &sql,
                      const std::function<QString(int index)> &placeholder = {}) const;

    int Count() const { return int(FItems.size()); }
    // nullptr outside 0 .. Count()-1.
    TZQGeneralDBParameter *ParamByIndex(int index) const;
    // The first parameter whose name equals name without regard to case; nullptr when absent.
    TZQGeneralDBParameter *ParamByName(const QString &name) const;
    void Clear();

    // One parsed occurrence: where its placeholder starts in the text and how long it is.
    struct Occurrence
    {
        QString Name;
        int Start = 0;
        int Length = 0;
    };
    // The scanner itself, for texts other than the parsed one.
    static std::vector<Occurrence> Scan(const QString &sql);

private:
    const TZQGeneralDBParameter *ValueSource(const QString &name) const;
    template <typename Emit> QString Substitute(const QString &sql, Emit writeValue) const;

    std::vector<std::unique_ptr<TZQGeneralDBParameter>> FItems;
    QString FParsedSQL;
    std::vector<Occurrence> FOccurrences;
};
