#pragma once

#include "claObject.h"

#include <QPointer>
#include <QString>
#include <QTextDocument>
#include <QVariantList>

#include <functional>
#include <memory>

class QObject;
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
// A line written on the log's own thread (the one that made it: the window's) goes into the pane at
// once. A line written on any other thread (a run working beside the window) is formatted there,
// with the time it was written, and reaches the pane through the window's event loop, in the order
// the lines were written; so the window stays free to repaint and answer while a run goes on, and
// no event loop is ever turned from inside a write. After queues a call behind every line written
// so far.
//
// Thread contract: made, set up and destroyed on the window's thread; the Log... calls and After
// from any thread, one writing thread at a time besides the window's. Lines and calls still on
// their way when the log goes are dropped.
class TJOVAdminLog : public TObject
{
public:
    TJOVAdminLog();
    ~TJOVAdminLog() override;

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

    // Called on the log's thread after each line went into the pane (the tests and the window's
    // status read it); optional.
    std::function<void(TJOVAdminLogStyle style, const QString &line)> OnLine;

    // Runs ACall on the log's thread after every line written before it has reached the pane: at
    // once when called there, else through the event loop.
    void After(std::function<void()> ACall);

private:
    void Write(TJOVAdminLogStyle style, int index, const QVariantList &args);
    void Insert(TJOVAdminLogStyle style, const QString &line);

    TJOVLanguage *FLanguage = nullptr; // not owned
    QPointer<QTextDocument> FLogTo;    // not owned
    // Lives on the log's thread; the lines and calls of other threads are queued to it.
    std::unique_ptr<QObject> FHome;
};
