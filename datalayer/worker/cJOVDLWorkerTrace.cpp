/*
 * Turns exceptions on a worker thread into a false result, log entries and a plain reason for the
 * user. WorkerGuard catches, lets WorkerFailureReason choose the German sentence and keeps it in a
 * thread-local variable; WorkerTaskReason later decides between that sentence and a reason the
 * executor set itself. The variables belong to the thread and not to a task, so ClearWorkerFailure
 * has to run before a new task, and the reason has to be read on the thread that ran the guard.
 */
#include "cJOVDLWorkerTrace.h"

#include "cJOVDLDB.h"
#include "claADOException.h"
#include "claException.h"
#include "claTrace.h"
#include "uFileSave.h"
#include "uFiles.h"
#include "uJPEGCodec.h"

#include <QRegularExpression>
#include <QStringList>

#include <exception>
#include <new>

namespace {

// A later failure overwrites the reason, but a guard that succeeds leaves it standing, so a filled
// value alone does not mean that the task failed.
thread_local QString tLastFailure;
thread_local QString tResultReason;
thread_local bool tLastFailureCatalogueGone = false;
thread_local bool tOutcomeUnknown = false;

struct TPlainText
{
    const char *Technical; // how the text of the library begins
    const char *Plain;
};

// libjpeg's texts of the faults that real files show, and the decoder's own refusals.
const TPlainText kJPEGTexts[] = {
    {"Not a JPEG file", "Die Datei ist kein JPEG-Bild."},
    {"Premature end of JPEG file", "Die JPEG-Datei ist unvollständig (sie endet vorzeitig)."},
    {"JPEG datastream contains no image", "Die JPEG-Datei enthält kein Bild."},
    {"Corrupt JPEG data", "Die JPEG-Datei ist beschädigt."},
    {"Invalid JPEG file structure", "Die JPEG-Datei ist beschädigt."},
    {"Bogus", "Die JPEG-Datei ist beschädigt."},
    {"Unsupported", "Dieses JPEG-Format wird nicht unterstützt."},
    {"Too many progressive scans", "Die JPEG-Datei ist beschädigt (zu viele Durchgänge)."},
    {"JPEG data is empty", "Die Datei ist leer."},
    {"JPEG image too large", "Das Bild ist zu groß."},
    {"Not enough memory", "Für dieses Bild reicht der Speicher nicht."},
};

const QString kJPEGLead = QStringLiteral("JPEG error: ");
const QString kImportLead = QStringLiteral("JPEG-Datei fehlerhaft: ");

// The plain text of a decoder's text; empty when it is not known.
QString PlainJPEGText(QString AText)
{
    // "JPEG error: Not a JPEG file: starts with 0x89 0x50" loses its lead here and then matches
    // the first entry. Only the beginnings are compared, because libjpeg adds details to some
    // texts.
    if (AText.startsWith(kJPEGLead))
        AText.remove(0, kJPEGLead.size());
    for (const TPlainText &t : kJPEGTexts)
        if (AText.startsWith(QLatin1String(t.Technical)))
            return QString::fromUtf8(t.Plain);
    return QString();
}

// A driver's text on one line: the database engines give a text of several lines (what failed,
// then why), which a one-line display would run together ("…fileNo space left on device").
QString OneLine(const QString &AText)
{
    // "Write failed\r\n\r\n No space" becomes "Write failed: No space"; empty pieces are dropped
    // so that no colon stands alone.
    QStringList parts;
    for (const QString &line : AText.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
        const QString part = line.trimmed();
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(": "));
}

// The system's words for a full disk, whose reason the engines give in English.
bool DiskFull(const QString &AText)
{
    return AText.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive) ||
           AText.contains(QLatin1String("Disk full"), Qt::CaseInsensitive);
}

} // namespace

bool WorkerConnectionLost(const EDatabaseError &AError)
{
    const int native = AError.NativeError();
    // Either sign is enough: an SQLSTATE of the connection class 08, whatever its other three
    // characters, or one of the two native numbers.
    return AError.SQLState().startsWith(QLatin1String("08")) || native == 2006 || native == 2013;
}

QString WorkerExceptionText(const std::exception &AException)
{
    return QStringLiteral("Exception (") + ExceptionClassName(AException) + QLatin1Char(' ') +
           ExceptionMessage(AException) + QLatin1Char(')');
}

QString WorkerFailureReason(const std::exception &AException)
{
    // The first match below wins, so the order of the tests is part of the result: the special
    // types come before the general Exception, which shows its message nearly as it stands. A
    // branch without a fitting text, such as EInOutError with another beginning, falls through to
    // the later tests.
    const QString message = ExceptionMessage(AException);
    if (dynamic_cast<const EJPEG *>(&AException)) {
        const QString plain = PlainJPEGText(message);
        return plain.isEmpty() ? QStringLiteral("Die JPEG-Datei ist nicht lesbar (") + message +
                                     QLatin1Char(')')
                               : plain;
    }
    // Goes by the text and not by the type. In "JPEG-Datei fehlerhaft: JPEG error: Bogus ..." this
    // branch takes off the first lead and PlainJPEGText the second; with an unknown rest the full
    // message goes on to the tests below.
    if (message.startsWith(kImportLead)) {
        const QString plain = PlainJPEGText(message.mid(kImportLead.size()));
        if (!plain.isEmpty())
            return plain;
    }
    if (const auto *db = dynamic_cast<const EDatabaseError *>(&AException)) {
        // Tested before the other database cases, so that a lost connection is not reported as a
        // refused change.
        if (WorkerConnectionLost(*db))
            return QStringLiteral("Die Verbindung zur Datenbank ist unterbrochen.");
        // The user reads the server's own words; the driver's tags stay in the error log.
        const QString words = OneLine(db->ServerText());
        if (CatalogueTablesMissing(*db))
            return QStringLiteral(
                       "Der Katalog ist nicht mehr vorhanden (seine Tabellen fehlen): ") +
                   words;
        if (DiskFull(message))
            return QStringLiteral("Die Datenbank kann nicht schreiben: Auf dem Datenträger ist "
                                  "kein Platz mehr frei (") +
                   words + QLatin1Char(')');
        return QStringLiteral("Die Datenbank hat die Änderung abgelehnt: ") + words;
    }
    if (const auto *write = dynamic_cast<const EFileWriteError *>(&AException))
        return QStringLiteral("Die Datei lässt sich nicht schreiben: ") + write->Reason();
    if (const auto *read = dynamic_cast<const EFileReadError *>(&AException))
        return QStringLiteral("Die Datei lässt sich nicht lesen: ") + read->Reason();
    if (dynamic_cast<const EInOutError *>(&AException)) {
        if (message.startsWith(QLatin1String("Cannot open")))
            return QStringLiteral("Die Datei lässt sich nicht öffnen.");
        if (message.startsWith(QLatin1String("Cannot read")))
            return QStringLiteral("Die Datei lässt sich nicht lesen.");
        if (message.startsWith(QLatin1String("Cannot create")) ||
            message.startsWith(QLatin1String("Cannot write")))
            return QStringLiteral("Die Datei lässt sich nicht schreiben.");
    }
    // Without the second test a failed allocation by new would reach the last line and be called
    // an unexpected error.
    if (dynamic_cast<const EOutOfResources *>(&AException) ||
        dynamic_cast<const std::bad_alloc *>(&AException))
        return QStringLiteral("Für dieses Bild reicht der Speicher nicht.");
    // The system's own texts are German already.
    if (dynamic_cast<const Exception *>(&AException))
        return OneLine(message);
    return QStringLiteral("Unerwarteter Fehler (") + OneLine(message) + QLatin1Char(')');
}

void ClearWorkerFailure()
{
    tLastFailure.clear();
    tResultReason.clear();
    tLastFailureCatalogueGone = false;
    tOutcomeUnknown = false;
}

void SetWorkerOutcomeUnknown(bool AValue)
{
    tOutcomeUnknown = AValue;
}

bool WorkerOutcomeUnknown()
{
    return tOutcomeUnknown;
}

void SetWorkerResultReason(const QString &AReason)
{
    tResultReason = AReason;
}

QString WorkerTaskReason(int AResult)
{
    if (AResult == 0)
        return QString();
    // Result 1 without an executor's reason falls back on the exception caught last. Another
    // non-zero result without one gives an empty text, so a failure that an inner guard swallowed
    // is not passed off as its cause.
    return tResultReason.isEmpty() && AResult == 1 ? tLastFailure : tResultReason;
}

bool LastWorkerFailureCatalogueGone()
{
    return tLastFailureCatalogueGone;
}

QString LastWorkerFailure()
{
    return tLastFailure;
}

bool WorkerGuard(const QString &AModul, const QString &AFuncname,
                 const std::function<void()> &ABody)
{
    // Filled in the handlers and written after them, so both kinds of exception share the same two
    // log entries.
    QString text;
    try {
        ABody();
        return true;
    } catch (const std::exception &e) {
        text = WorkerExceptionText(e);
        tLastFailure = WorkerFailureReason(e);
        tLastFailureCatalogueGone = CatalogueTablesMissing(e);
    } catch (...) {
        // A thrown object outside std::exception has no message that could be read here, so the
        // words are fixed.
        text = QStringLiteral("Exception (unbekannt)");
        tLastFailure = QStringLiteral("Unerwarteter Fehler");
    }
    GlobalTrace()->DebugWriteMessage(AModul, AFuncname, text, QStringLiteral("-"),
                                     QStringLiteral("-"));
    GlobalTrace()->ErrorWriteMessage(AModul, AFuncname, text);
    return false;
}
