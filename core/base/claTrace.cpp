/*
 * Writes the debug trace, the database log and the error log, and brings caught exceptions to the
 * user. The first two are channels with an open file; the error log is only a name, and each
 * message is appended to it. An exception goes from TraceGuard or TTraceScope::Guard to
 * ReportException, which logs it and then chooses one outcome: the thread's report scope, no
 * window, the stored last error, or the exception window. Writes to the log files share one
 * recursive lock, while the window hooks, the last error and the timing stacks have locks of their
 * own. GlobalTrace makes the shared logger on first use.
 */
#include "claTrace.h"

#include "claDialogs.h"
#include "claException.h"
#include "claThread.h"
#include "uFileWrite.h"
#include "uFiles.h"
#include "uFormat.h"
#include "uThreadLimit.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <chrono>
#include <map>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The one lock of every file write of every channel, in every logger of the process.
std::recursive_mutex &WriteLock()
{
    // Recursive, because OpenLogChannel, CloseLogChannel and DebugEndFunction already hold it when
    // they call WriteChannelLine. It is never deleted, so a write during the static destructors
    // still finds it.
    static std::recursive_mutex *lock = new std::recursive_mutex;
    return *lock;
}

Q_LOGGING_CATEGORY(lcDebugOutput, "jov.debugoutput", QtWarningMsg)

// Debugger output: a logging category that is off unless enabled
// (QT_LOGGING_RULES="jov.debugoutput.debug=true").
void DebugOutput(const QString &text)
{
    qCDebug(lcDebugOutput).noquote() << text;
}

const QString kException = QStringLiteral("Exception");
const QString kError = QStringLiteral("Error");
const QString kSQL = QStringLiteral("SQL");
const QString kParams = QStringLiteral("Params");
const QString kInformation = QStringLiteral("Information");

// Nothing that looks like a password ever reaches a log file: connection strings, driver messages
// and parameter texts are scrubbed of PWD=..., PASSWORD=... and the like. A value in braces ends at
// its closing brace; any other value runs to the next ";" (a password may contain blanks) or to the
// end.
QString Scrub(const QString &text)
{
    // "PWD={a;b};Server=x" becomes "PWD=***;Server=x". The braced form has to be tried first: the
    // other one would stop at the semicolon inside the braces and leave "b}" in the log.
    // ISC_PASSWORD needs its own entry because an underscore is a word character, so \b does not
    // match before the PASSWORD in it.
    static const QRegularExpression secret(
        QStringLiteral(
            R"((\b(?:PWD|PASSWORD|PASSWORT|ISC_PASSWORD)\s*=\s*)(\{(?:[^}]|\}\})*\}|[^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    // Every match needs an equals sign, so most lines without one are spared the expression.
    if (!text.contains(QLatin1Char('=')))
        return text;
    QString result = text;
    result.replace(secret, QStringLiteral("\\1***"));
    return result;
}

qint64 NowNs()
{
    // The steady clock keeps durations right when the system time is changed while a function
    // runs.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Guards the two hooks below. They are copied under it and called after it is released.
std::mutex gHookLock;
TTrace::ExceptionWindow gExceptionWindow;
TTrace::ErrorWindow gErrorWindow;

} // namespace

// One log file. A set file pointer means that the channel is open; pointer and name change only
// under WriteLock, the timing stacks only under timeLock.
struct TTrace::Channel
{
    QString fileName;
    std::unique_ptr<QFile> file;
    // Per-thread timing stacks: a thread's exit line always measures against its own entry.
    std::mutex timeLock;
    std::map<std::thread::id, std::vector<qint64>> timeList;
};

TTrace::TTrace() : FTrace(std::make_unique<Channel>()), FDBLog(std::make_unique<Channel>())
{
    // Made outside the try block, so FThread is set even when the start is refused and
    // ReportException can call Post without a check.
    FThread = std::make_unique<TThreadException>();
    // Without its thread the errors of other threads are only written to the logs; the limit
    // that refused it is marked, so that a start ends with one message that says why.
    try {
        FThread->Start();
    } catch (const EThreadLimit &) {
    }
}

TTrace::~TTrace()
{
    FThread->Terminate();
    FThread.reset(); // waits for the thread
    DebugFree();
    DBLogFree();
}

QString TTrace::BuildLinePrefix(const QString &aModul, const QString &aFuncname) const
{
    // The thread number is the kernel's, as system tools show it, and not the std::thread::id that
    // keys the timing stacks.
    return DateTimeToStr(QDateTime::currentDateTime()) + QStringLiteral(" ProcessID: ") +
           QString::number(::getpid()) + QStringLiteral(" ThreadID: ") +
           QString::number(long(::syscall(SYS_gettid))) + QStringLiteral(" Modul: ") + aModul +
           QStringLiteral(" Function: ") + aFuncname;
}

// Avoids a double label: with keyword "Exception" and label "Error", the text "Exception: (E x)"
// stays as it is, while "disk full" becomes "Error: disk full". An empty value gives an empty text
// without a label.
QString TTrace::LabelMessage(const QString &keyword, const QString &label, const QString &value)
{
    if (value.isEmpty())
        return QString();
    if (value.startsWith(keyword))
        return value;
    return label + QStringLiteral(": ") + value;
}

void TTrace::WriteChannelLine(Channel &channel, const QString &line)
{
    // Callers test their enabled flag without this lock, so the channel may have been closed
    // since. Only the pointer, read under the lock, decides.
    std::lock_guard<std::recursive_mutex> lock(WriteLock());
    if (!channel.file)
        return;
    // A failed write loses the line; the channel stays open. Every line is flushed, so that nothing
    // written before a crash is lost.
    channel.file->write(Scrub(line).toUtf8());
    channel.file->write("\n");
    channel.file->flush();
}

void TTrace::OpenLogChannel(Channel &channel, const QString &fileName, const QString &alreadyActive,
                            const QString &cannotStart)
{
    {
        std::lock_guard<std::recursive_mutex> lock(WriteLock());
        if (channel.file) {
            TDialogs::MessageDlg(alreadyActive, TMsgDlgType::mtInformation, mbOK);
            return;
        }
        auto file = std::make_unique<QFile>(fileName);
        // An old log that cannot be removed counts as a failed start, and the file is then not
        // opened at all.
        bool ok = !QFile::exists(fileName) || QFile::remove(fileName);
        ok = ok && file->open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (ok) {
            // The lines carry SQL, parameters and user names, so the file is readable for its
            // owner only.
            file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // Must come before the first line, since WriteChannelLine drops everything while the
            // pointer is unset.
            channel.file = std::move(file);
            channel.fileName = fileName;
            const QString program = GetProgramName();
            const QDateTime now = QDateTime::currentDateTime();
            WriteChannelLine(channel, program + QLatin1Char(' ') + fileName +
                                          QStringLiteral("; Logged: ") + program +
                                          QStringLiteral("; gestartet: ") + DateToStr(now.date()) +
                                          QStringLiteral(", ") + TimeToStr(now.time()) +
                                          QStringLiteral("; User: ") + GetLoginUserName());
            return;
        }
        channel.fileName.clear();
    }
    // The lock is released by now, so other threads can go on logging while this message is open.
    TDialogs::MessageDlg(cannotStart, TMsgDlgType::mtInformation, mbOK);
}

void TTrace::CloseLogChannel(Channel &channel)
{
    std::lock_guard<std::recursive_mutex> lock(WriteLock());
    // Closing twice does no harm, which lets the destructor close logs that the program may have
    // closed already.
    if (!channel.file)
        return;
    const QString program = GetProgramName();
    const QDateTime now = QDateTime::currentDateTime();
    // The closing line needs the open file and its name, so it is written before both are dropped.
    WriteChannelLine(channel, program + QLatin1Char(' ') + channel.fileName +
                                  QStringLiteral("; Logged: ") + program +
                                  QStringLiteral("; beendet: ") + DateToStr(now.date()) +
                                  QStringLiteral(", ") + TimeToStr(now.time()));
    channel.file->close();
    channel.file.reset();
    channel.fileName.clear();
}

void TTrace::DebugInitialize(const QString &aLogFilename)
{
    OpenLogChannel(*FTrace, aLogFilename, QStringLiteral("Die Debug-Funktion ist bereits aktiv."),
                   QStringLiteral("Die Debug-Funktion konnte nicht gestartet werden,\n\r"
                                  "da bereits ein anderer Debug-Process aktiv ist."));
    // Taken from the channel and not from this call's outcome: if a log was already open, the flag
    // stays true and that log goes on.
    FTraceEnabled.store(FTrace->file != nullptr);
}

void TTrace::DebugFree()
{
    // The flag falls first, so that new calls turn back before the file closes. The start times go
    // too, or a later trace could measure against entries of this one.
    FTraceEnabled.store(false);
    CloseLogChannel(*FTrace);
    std::lock_guard<std::mutex> lock(FTrace->timeLock);
    FTrace->timeList.clear();
}

QString TTrace::TraceFileName() const
{
    std::lock_guard<std::recursive_mutex> lock(WriteLock());
    return FTrace->fileName;
}

void TTrace::DebugStartFunction(const QString &aModul, const QString &aFuncname,
                                const QString &aParameter)
{
    if (!DebugEnabled())
        return;
    {
        std::lock_guard<std::mutex> lock(FTrace->timeLock);
        // Nested functions stack up, the innermost last. The time is taken before the entry line
        // is written, so that write counts towards the duration.
        FTrace->timeList[std::this_thread::get_id()].push_back(NowNs());
    }
    QString line = BuildLinePrefix(aModul, aFuncname);
    if (!aParameter.isEmpty())
        line += QLatin1Char(' ') + kParams + QStringLiteral(": ") + aParameter;
    WriteChannelLine(*FTrace, line);
}

void TTrace::DebugEndFunction(const QString &aModul, const QString &aFuncname,
                              const QString &aParameter)
{
    if (!DebugEnabled())
        return;
    // Taken before any lock or output, so that waiting for other writers is not counted.
    const qint64 now = NowNs();
    qint64 start = 0;
    {
        std::lock_guard<std::mutex> lock(FTrace->timeLock);
        auto it = FTrace->timeList.find(std::this_thread::get_id());
        // Without a stored start there is nothing to measure, and neither the result nor the
        // duration is written.
        if (it == FTrace->timeList.end() || it->second.empty())
            return;
        start = it->second.back();
        it->second.pop_back();
        // An empty stack is removed, so that finished threads leave no entries behind in the map.
        if (it->second.empty())
            FTrace->timeList.erase(it);
    }
    const QString prefix = BuildLinePrefix(aModul, aFuncname);
    // Held across both lines, so that no other thread's line comes between the result and its
    // duration.
    std::lock_guard<std::recursive_mutex> lock(WriteLock());
    if (!aParameter.isEmpty())
        WriteChannelLine(*FTrace, prefix + QStringLiteral(" Result(s): ") + aParameter);
    // Nanoseconds become seconds, 1500000 ns being 0.0015, and the log has a comma as the decimal
    // mark.
    QString seconds = Format(QStringLiteral("%8.10f"), {double(now - start) / 1e9});
    seconds.replace(QLatin1Char('.'), QLatin1Char(','));
    WriteChannelLine(*FTrace, prefix + QStringLiteral(" Duration Of Function: ") + seconds);
}

void TTrace::DebugWriteMessage(const QString &aModul, const QString &aFuncname,
                               const QString &aInfo, const QString &aParameter,
                               const QString &aRueckgabe)
{
    if (!DebugEnabled())
        return;
    QString line = BuildLinePrefix(aModul, aFuncname) + QLatin1Char(' ') +
                   LabelMessage(kException, kInformation, aInfo);
    if (!aParameter.isEmpty())
        line += QLatin1Char(' ') + kParams + QStringLiteral(": ") + aParameter;
    if (!aRueckgabe.isEmpty())
        line += QStringLiteral(" Return: ") + aRueckgabe;
    WriteChannelLine(*FTrace, line);
}

void TTrace::ErrorInitialize(const QString &aErrFilename)
{
    std::lock_guard<std::recursive_mutex> lock(WriteLock());
    FErrorFileName = aErrFilename;
    // A new log starts with its full number of attempts, even if the previous one had been
    // failing.
    FErrorLogFailing.store(false);
    FErrorEnabled.store(true);
}

void TTrace::ErrorFree()
{
    // AppendErrorLines tests the flag again under this lock, so it cannot write to the cleared
    // name.
    std::lock_guard<std::recursive_mutex> lock(WriteLock());
    FErrorEnabled.store(false);
    FErrorFileName.clear();
}

void TTrace::SetErrorLogRetry(int attempts, int pauseMs)
{
    // At least one attempt must remain, or the loop in AppendErrorLines would never write; a
    // negative pause becomes none.
    FErrorRetryAttempts = qMax(1, attempts);
    FErrorRetryPauseMs = qMax(0, pauseMs);
}

void TTrace::SetErrorLogClock(TTickClock *clock)
{
    // Null brings the steady clock back. Only the pointer is kept, so the clock passed in must
    // outlive its use here.
    FErrorRetryClock.store(clock ? clock : &TTickClock::Steady());
}

bool TTrace::AppendErrorLines(const QStringList &lines)
{
    // Retries wait without the lock, so other threads keep logging meanwhile; once a message has
    // been lost, later messages try only once until the log can be written again.
    const int attempts = FErrorLogFailing.load() ? 1 : FErrorRetryAttempts;
    TFileWriteResult full; // a full disk: no use trying again
    QString fileName;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        {
            std::lock_guard<std::recursive_mutex> lock(WriteLock());
            // Tested on each attempt, because ErrorFree may have run during the pause.
            if (!FErrorEnabled.load())
                return false;
            QByteArray data;
            for (const QString &line : lines) {
                // Each line is scrubbed by itself. A password value without a semicolon runs to
                // the end of the text, so in the joined text it would swallow the lines after it.
                data.append(Scrub(line).toUtf8());
                data.append('\n');
            }
            // A line that does not fit is cut off again: the log keeps what it had.
            const TFileWriteResult written = AppendFileWhole(FErrorFileName, data);
            if (written.Ok) {
                FErrorLogFailing.store(false);
                return true;
            }
            if (written.DiskFull()) {
                full = written;
                fileName = FErrorFileName;
                break;
            }
        }
        // No pause follows the last attempt: three attempts wait twice.
        if (attempt + 1 < attempts)
            FErrorRetryClock.load()->SleepMs(FErrorRetryPauseMs);
    }
    FErrorLogFailing.store(true);
    // Told outside the lock: the message may be shown at once on this thread, which may log.
    if (!full.Ok)
        NoteFileNotSaved(fileName, QStringLiteral("Das Fehlerprotokoll"), full);
    return false;
}

void TTrace::ErrorWriteMessage(const QString &aModul, const QString &aFuncname, const QString &aMsg)
{
    if (!ErrorEnabled())
        return;
    AppendErrorLines({BuildLinePrefix(aModul, aFuncname) + QLatin1Char(' ') +
                      LabelMessage(kException, kError, aMsg)});
}

void TTrace::ErrorWriteDBMessage(const QString &aModul, const QString &aFuncname,
                                 const QString &aSql, const QString &aParameter,
                                 const QString &aMsg)
{
    if (ErrorEnabled()) {
        const QString prefix = BuildLinePrefix(aModul, aFuncname);
        QString first = prefix;
        if (!aSql.isEmpty())
            first += QLatin1Char(' ') + kSQL + QStringLiteral(": ") + aSql;
        if (!aParameter.isEmpty())
            first += QLatin1Char(' ') + kParams + QStringLiteral(": ") + aParameter;
        const QString second = prefix + QLatin1Char(' ') + LabelMessage(kException, kError, aMsg);
        DebugOutput(Scrub(second));
        AppendErrorLines({first, second});
    }
    // Written even when the error log is off. The leading "Error" keeps LabelMessage from putting
    // "SQL: " in front.
    DBLogWriteMessage(aModul, aFuncname,
                      kError + QStringLiteral(": ") + aMsg + QStringLiteral(" (") + aSql +
                          QLatin1Char(')'),
                      aParameter);
}

void TTrace::DBLogInitialize(const QString &aDBLogFilename)
{
    OpenLogChannel(*FDBLog, aDBLogFilename, QStringLiteral("Die DBLog-Funktion ist bereits aktiv."),
                   QStringLiteral("Die DBLog-Funktion konnte nicht gestartet werden,\n\r"
                                  "da bereits ein anderer DBLog-Process aktiv ist."));
    FDBLogEnabled.store(FDBLog->file != nullptr);
}

void TTrace::DBLogFree()
{
    FDBLogEnabled.store(false);
    CloseLogChannel(*FDBLog);
}

void TTrace::DBLogWriteMessage(const QString &aModul, const QString &aFuncName, const QString &aSQL,
                               const QString &aParameter)
{
    if (!DBLogEnabled())
        return;
    QString line =
        BuildLinePrefix(aModul, aFuncName) + QLatin1Char(' ') + LabelMessage(kError, kSQL, aSQL);
    if (!aParameter.isEmpty())
        line += QLatin1Char(' ') + kParams + QStringLiteral(": ") + aParameter;
    WriteChannelLine(*FDBLog, line);
    // This output does not pass through WriteChannelLine, so it needs its own scrubbing.
    DebugOutput(Scrub(line));
}

void TTrace::OnError(const QString &aMsg, const QString &aCaption, const QString &aText,
                     const QString &aOK)
{
    ErrorWindow show;
    {
        // The hook is copied and then called without the lock: a window can stay open for long,
        // and a hook that sets a new one would deadlock on this mutex.
        std::lock_guard<std::mutex> lock(gHookLock);
        show = gErrorWindow;
    }
    if (show) {
        show(aMsg, aCaption, aText, aOK);
        return;
    }
    TDialogRequest request;
    request.Kind = QStringLiteral("TfrmError");
    request.Caption = aCaption;
    request.Text = aMsg;
    request.Type = TMsgDlgType::mtError;
    TDialogs::ShowModal(request, [] { return int(mrOk); });
}

void TTrace::OnException(const QString &aModul, const QString &aFuncname,
                         const std::exception &aException)
{
    ReportException(aModul, aFuncname, ExceptionClassName(aException),
                    ExceptionMessage(aException));
}

void TTrace::OnUnknownException(const QString &aModul, const QString &aFuncname)
{
    // An exception not derived from std::exception offers no text, so fixed words stand in for its
    // class and message.
    ReportException(aModul, aFuncname, QStringLiteral("UnknownException"),
                    QStringLiteral("unbekannte Ausnahme"));
}

void TTrace::ReportException(const QString &aModul, const QString &aFuncname,
                             const QString &className, const QString &message)
{
    const QString text = kException + QStringLiteral(": (") + className + QLatin1Char(' ') +
                         message + QLatin1Char(')');
    // Both logs are served before the outcome is chosen, so an exception that shows no window can
    // still be read there.
    DebugWriteMessage(aModul, aFuncname, text, QString(), QString());
    ErrorWriteMessage(aModul, aFuncname, text);
    DebugOutput(Scrub(aModul + QLatin1Char('-') + aFuncname + QStringLiteral(": ") + text));
    // The scope comes before all other outcomes: while one is open on this thread, its reports
    // open no window and leave the last error untouched.
    if (TTraceReportScope *scope = TTraceReportScope::Current()) {
        scope->Take(message);
        return;
    }
    // A file of the program's own that was not saved has been told to the user once already.
    if (className == QLatin1String("EFileNotSaved"))
        return;
    // A thread the system would not make is no fault of the program: the user reads the limit
    // and what helps, once.
    if (className == QLatin1String("EThreadLimit")) {
        TellThreadLimit();
        return;
    }
    if (SilentMode()) {
        std::lock_guard<std::mutex> lock(FLastErrorLock);
        // Only the newest error is kept; GetLastError fetches it.
        FLastError = TError{aModul, aFuncname, className + QStringLiteral(": ") + message};
        return;
    }
    // The window belongs to the main thread. Any other thread leaves its texts with FThread and
    // goes on without waiting for the user.
    if (IsMainThread())
        ShowExceptionWindow(ExceptionWindowText(aModul, aFuncname, className, message));
    else
        FThread->Post(aModul, aFuncname, className, message);
}

TError TTrace::GetLastError()
{
    // Reading and clearing happen under one lock, so an error reported by another thread in
    // between is not wiped unread.
    std::lock_guard<std::mutex> lock(FLastErrorLock);
    TError result = FLastError;
    if (!FLastError.Modul.isEmpty())
        FLastError = TError();
    return result;
}

QString TTrace::ExceptionWindowText(const QString &modul, const QString &funcname,
                                    const QString &className, const QString &message)
{
    return modul + QStringLiteral(" - ") + funcname + QStringLiteral(": ") + className +
           QStringLiteral(" - ") + message;
}

void TTrace::SetExceptionWindow(ExceptionWindow show)
{
    // An empty hook brings back the built-in dialog.
    std::lock_guard<std::mutex> lock(gHookLock);
    gExceptionWindow = std::move(show);
}

void TTrace::SetErrorWindow(ErrorWindow show)
{
    std::lock_guard<std::mutex> lock(gHookLock);
    gErrorWindow = std::move(show);
}

// Has to run on the main thread: ReportException calls it there directly, TThreadException through
// its synchronised call.
void TTrace::ShowExceptionWindow(const QString &text)
{
    ExceptionWindow show;
    {
        std::lock_guard<std::mutex> lock(gHookLock);
        show = gExceptionWindow;
    }
    if (show) {
        show(text);
        return;
    }
    TDialogRequest request;
    request.Kind = QStringLiteral("TfrmException");
    request.Caption = QStringLiteral("Schwerer Anwendungsfehler");
    request.Text = text;
    request.Type = TMsgDlgType::mtError;
    TDialogs::ShowModal(request, [] { return int(mrOk); });
}

namespace {

// Never destroyed: a thread left to the process may ask for the logger after the static
// destructors ran.
std::mutex &GlobalLock()
{
    static auto *const lock = new std::mutex;
    return *lock;
}
TTrace *gGlobalTrace = nullptr;

// Frees the logger at process exit if the program has not done so. After an earlier
// FreeGlobalTrace the pointer is null and the delete does nothing.
struct GlobalTraceReaper
{
    ~GlobalTraceReaper() { FreeGlobalTrace(); }
} gReaper;

} // namespace

TTrace *GlobalTrace()
{
    // Held while TTrace is constructed and not recursive, so nothing in that constructor may call
    // GlobalTrace or open a TTraceScope on this thread. A call after FreeGlobalTrace makes a new
    // logger, whose logs must be opened again.
    std::lock_guard<std::mutex> lock(GlobalLock());
    if (!gGlobalTrace)
        gGlobalTrace = new TTrace;
    return gGlobalTrace;
}

void FreeGlobalTrace()
{
    // A thread left to the process (it hangs in a call on a mount that does not answer) may write
    // a line when its call comes back: while one runs, the logger stays (its logs were closed by
    // the program before) and ends with the process.
    if (LeftThreadsRunning() > 0)
        return;
    TTrace *trace = nullptr;
    {
        std::lock_guard<std::mutex> lock(GlobalLock());
        trace = gGlobalTrace;
        gGlobalTrace = nullptr;
    }
    // Deleted outside the lock, because the destructor waits for the exception thread. If that
    // thread asked for the logger meanwhile, it would block on the lock and the wait would never
    // end.
    delete trace;
}

TTraceScope::TTraceScope(const char *modul, const char *funcname, const QString &parameter)
    : FModulLiteral(modul), FFuncnameLiteral(funcname)
{
    // With the trace off, only the two pointers are kept and no name strings are built. The texts
    // must outlive the scope, as literals do.
    TTrace *trace = GlobalTrace();
    if (!trace->DebugEnabled())
        return;
    MakeNames();
    FStarted = true;
    trace->DebugStartFunction(FModul, FFuncname, parameter);
}

TTraceScope::TTraceScope(const QString &modul, const QString &funcname, const QString &parameter)
    : FModul(modul), FFuncname(funcname)
{
    FStarted = GlobalTrace()->DebugEnabled();
    GlobalTrace()->DebugStartFunction(FModul, FFuncname, parameter);
}

TTraceScope::~TTraceScope()
{
    TTrace *trace = GlobalTrace();
    // A trace opened while the scope ran still gets the exit lines it would always have got.
    if (!FStarted && !trace->DebugEnabled())
        return;
    MakeNames();
    trace->DebugEndFunction(FModul, FFuncname, FResult);
}

void TTraceScope::MakeNames()
{
    // A null pointer means the names are already there, either given as strings or made by an
    // earlier call, so repeated calls change nothing.
    if (FModulLiteral) {
        FModul = QString::fromLatin1(FModulLiteral);
        FFuncname = QString::fromLatin1(FFuncnameLiteral);
        FModulLiteral = nullptr;
        FFuncnameLiteral = nullptr;
    }
}

bool TTraceScope::Guard(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (...) {
        MakeNames();
        // The bare throw raises the exception being handled once more, so that TraceGuard can sort
        // it by type. This works only inside the catch block; with no exception in flight it would
        // end the program.
        return TraceGuard(FModul, FFuncname, [] { throw; });
    }
}

// Returns true if the body ran through and false if it threw. The exception is reported and goes
// no further, so the caller learns of it only from the result.
bool TraceGuard(const QString &modul, const QString &funcname, const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (const std::exception &e) {
        GlobalTrace()->OnException(modul, funcname, e);
    } catch (...) {
        GlobalTrace()->OnUnknownException(modul, funcname);
    }
    return false;
}

namespace {
// One pointer per thread: a scope takes reports made on its own thread, not those of workers
// started inside it.
thread_local TTraceReportScope *tReportScope = nullptr;
} // namespace

TTraceReportScope::TTraceReportScope() : FOuter(tReportScope)
{
    // Scopes nest like a stack, the innermost taking the reports. They must therefore end in
    // reverse order and on the thread that made them, or the destructor would restore the wrong
    // one.
    tReportScope = this;
}

TTraceReportScope::~TTraceReportScope()
{
    tReportScope = FOuter;
}

TTraceReportScope *TTraceReportScope::Current()
{
    return tReportScope;
}

void TTraceReportScope::Take(const QString &message)
{
    // After three reports the count is 3, but the text is still that of the first.
    if (FCount++ == 0)
        FFirst = message;
}
