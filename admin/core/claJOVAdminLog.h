#pragma once

#include "claObject.h"

#include <QPointer>
#include <QString>
#include <QTextDocument>
#include <QVariantList>

#include <functional>

class TJOVLanguage;

enum TJOVAdminLogStyle { lsMessage, lsError, lsWarning };

// Writes the lines of JOVAdmin's log pane: each line is a language text (a position in Strings)
// formatted with the caller's arguments, after a time stamp; the newest line goes on top, errors in
// bold and warnings in italics. LogTo is the pane's document (the rich edit of the main window
// shows it); a text with line breaks becomes several lines of the pane, all in the line's style.
//
// A language text that does not take the arguments it was given (too few directives, or a %d for a
// text) is still written: missing arguments count as empty, and a text that cannot be formatted
// at all is written as it stands with the arguments after it, so no step of a run is ever lost.
//
// After every line pending events are processed, so that the window repaints during long runs.
// Thread contract: main thread.
class TJOVAdminLog : public TObject
{
public:
    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *value) { FLanguage = value; }
    QTextDocument *LogTo() const { return FLogTo; }
    void SetLogTo(QTextDocument *value) { FLogTo = value; }

    void LogMessage(int index, const QVariantList &args = {});
    void LogError(int index, const QVariantList &args = {});
    void LogWarning(int index, const QVariantList &args = {});

    // The line as it is written (time stamp, separator, the error or warning word, the text);
    // empty without language.
    QString FormatLine(TJOVAdminLogStyle style, int index, const QVariantList &args) const;
    // The language text of index formatted with args as described above.
    QString FormatText(int index, const QVariantList &args) const;

    // Called after each written line (the tests and the window's status read it); optional.
    std::function<void(TJOVAdminLogStyle style, const QString &line)> OnLine;
    // Whether pending events are processed after each line (on by default).
    bool ProcessEvents() const { return FProcessEvents; }
    void SetProcessEvents(bool value) { FProcessEvents = value; }

private:
    void Write(TJOVAdminLogStyle style, int index, const QVariantList &args);

    TJOVLanguage *FLanguage = nullptr; // not owned
    QPointer<QTextDocument> FLogTo;    // not owned
    bool FProcessEvents = true;
};
