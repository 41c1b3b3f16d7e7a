/*
 * Turns a text position and its arguments into a styled line at the top of a text document. The
 * three Log... calls meet in Write, which builds the finished line on the calling thread and gives
 * it to After. After calls Insert directly on the log's own thread, or queues it to FHome from
 * another one. Without a language or a target document nothing is written.
 */
#include "claJOVAdminLog.h"

#include "claJOVLanguage.h"
#include "uFormat.h"

#include <QDateTime>
#include <QObject>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QThread>

namespace {

const QString kSeparator = QStringLiteral(" : ");
// The words before an error's and a warning's text (positions in Strings).
constexpr int kTextError = 94;
constexpr int kTextWarning = 95;

} // namespace

TJOVAdminLog::TJOVAdminLog() : FHome(std::make_unique<QObject>()) {}

TJOVAdminLog::~TJOVAdminLog() = default;

void TJOVAdminLog::After(std::function<void()> ACall)
{
    if (!ACall)
        return;
    if (QThread::currentThread() == FHome->thread())
        ACall();
    else
        QMetaObject::invokeMethod(FHome.get(), std::move(ACall), Qt::QueuedConnection);
}

void TJOVAdminLog::LogMessage(int index, const QVariantList &args)
{
    Write(lsMessage, index, args);
}

void TJOVAdminLog::LogError(int index, const QVariantList &args)
{
    Write(lsError, index, args);
}

void TJOVAdminLog::LogWarning(int index, const QVariantList &args)
{
    Write(lsWarning, index, args);
}

QString TJOVAdminLog::FormatText(int index, const QVariantList &args) const
{
    const QString text = JOVText(FLanguage, index);
    QStringList parts;
    for (const QVariant &arg : args)
        parts << arg.toString();
    if (text.isEmpty())
        return parts.join(QLatin1Char(' '));
    try {
        return Format(text, args);
    } catch (const std::exception &) {
    }
    // One argument grows to ten here, nine of them empty, so a text with three %s directives gets
    // two blanks. If a directive still does not fit, the last line joins text and arguments
    // unformatted.
    QVariantList padded = args;
    while (padded.size() < 10)
        padded << QString();
    try {
        return Format(text, padded);
    } catch (const std::exception &) {
    }
    return parts.isEmpty() ? text : text + QLatin1Char(' ') + parts.join(QLatin1Char(' '));
}

QString TJOVAdminLog::FormatLine(TJOVAdminLogStyle style, int index, const QVariantList &args) const
{
    if (!FLanguage)
        return QString();
    QString line = DateTimeToStr(QDateTime::currentDateTime()) + kSeparator;
    if (style == lsError)
        line += FLanguage->Text(kTextError) + kSeparator;
    else if (style == lsWarning)
        line += FLanguage->Text(kTextWarning) + kSeparator;
    return line + FormatText(index, args);
}

void TJOVAdminLog::Write(TJOVAdminLogStyle style, int index, const QVariantList &args)
{
    if (!FLogTo || !FLanguage)
        return;
    QString line = FormatLine(style, index, args);
    // CR LF pairs and lone CRs become the document's own line breaks.
    line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The queued call belongs to FHome and goes with it, so the captured pointer to the log is not
    // used after the log is destroyed. The line is captured by value because Write has returned by
    // then.
    After([this, style, line] { Insert(style, line); });
}

void TJOVAdminLog::Insert(TJOVAdminLogStyle style, const QString &line)
{
    // Asked again because the document may have been destroyed while the line waited in the queue;
    // the QPointer is null then.
    if (!FLogTo)
        return;
    QTextCharFormat format;
    format.setFontWeight(style == lsError ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style == lsWarning);
    QTextCursor cursor(FLogTo.data());
    cursor.movePosition(QTextCursor::Start);
    cursor.beginEditBlock();
    const QStringList rows = line.split(QLatin1Char('\n'));
    for (const QString &row : rows) {
        cursor.insertText(row, format);
        // The cursor moves on behind each row, so "a\nb" shows a above b and both above the older
        // lines. The plain formats keep the bold or italic style from running into the next block.
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    cursor.endEditBlock();
    // Whatever is typed or inserted at the start next begins plain.
    QTextCursor start(FLogTo.data());
    start.movePosition(QTextCursor::Start);
    start.setCharFormat(QTextCharFormat());

    if (OnLine)
        OnLine(style, line);
}
