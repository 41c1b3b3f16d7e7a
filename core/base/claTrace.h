#pragma once

// The logger of each program: three text channels (debug trace, SQL log, error log) and the two
// message windows (exception window, error window).
//
// The trace convention, used by every method of the system's own classes:
//
//     int TFoo::Bar(int x)
//     {
//         int result = -1;
//         TTraceScope trace(kModul, "TFoo.Bar", QString::number(x));   // entry line
//         trace.Guard([&] {                                            // any exception goes to
//             ...                                                      // TTrace::OnException and
//             result = 0;                                              // is not raised again
//         });
//         trace.SetResult(QString::number(result));                    // exit lines at scope end
//         return result;
//     }
//
// Module texts per layer: "Quelmi.bpl" for the general library units (claZQ...), "Varnok.bpl" for
// the data layer and the main window, "Mureth.bpl" for display and selection components and for the
// options and language units, "JOVSystem.exe" for the other windows and the main routine.
//
// Thread contract: every operation may be called from any thread. Windows are shown on the main
// thread only: an exception caught elsewhere is handed to the exception-display thread, which shows
// it through a synchronised call.

#include "claThreadException.h"
#include "claTickClock.h"

#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

struct TError
{
    QString Modul;
    QString Funktion;
    QString Message;
};

class TTrace
{
public:
    TTrace();
    ~TTrace();

    void DebugInitialize(const QString &aLogFilename);
    void DebugStartFunction(const QString &aModul, const QString &aFuncname,
                            const QString &aParameter);
    void DebugEndFunction(const QString &aModul, const QString &aFuncname,
                          const QString &aParameter);
    void DebugWriteMessage(const QString &aModul, const QString &aFuncname, const QString &aInfo,
                           const QString &aParameter, const QString &aRueckgabe);
    void DebugFree();
    bool DebugEnabled() const { return FTraceEnabled.load(std::memory_order_acquire); }
    QString TraceFileName() const;

    void ErrorInitialize(const QString &aErrFilename);
    void ErrorWriteMessage(const QString &aModul, const QString &aFuncname, const QString &aMsg);
    void ErrorWriteDBMessage(const QString &aModul, const QString &aFuncname, const QString &aSql,
                             const QString &aParameter, const QString &aMsg);
    void ErrorFree();
    bool ErrorEnabled() const { return FErrorEnabled.load(std::memory_order_acquire); }

    void DBLogInitialize(const QString &aDBLogFilename);
    void DBLogWriteMessage(const QString &aModul, const QString &aFuncName, const QString &aSQL,
                           const QString &aParameter);
    void DBLogFree();
    bool DBLogEnabled() const { return FDBLogEnabled.load(std::memory_order_acquire); }

    // Shows the error window modally (main thread).
    void OnError(const QString &aMsg, const QString &aCaption, const QString &aText,
                 const QString &aOK);
    // Logs and shows a handled exception (any thread).
    void OnException(const QString &aModul, const QString &aFuncname,
                     const std::exception &aException);
    // For exceptions that are not derived from std::exception.
    void OnUnknownException(const QString &aModul, const QString &aFuncname);

    TError GetLastError();
    bool SilentMode() const { return FSilentMode.load(); }
    void SetSilentMode(bool on) { FSilentMode.store(on); }

    // How long and how often the error log is retried when it cannot be opened (tests shorten it).
    void SetErrorLogRetry(int attempts, int pauseMs);
    // The clock the retries pause on (default: the steady clock; nullptr restores it).
    void SetErrorLogClock(TTickClock *clock);

    // Formats the exception window's text: module + " - " + function + ": " + class + " - " +
    // message.
    static QString ExceptionWindowText(const QString &modul, const QString &funcname,
                                       const QString &className, const QString &message);
    // The window-showing hooks, so that core needs no widgets: the programs register the real
    // windows (see forms/), by default nothing is shown.
    using ExceptionWindow = std::function<void(const QString &text)>;
    using ErrorWindow = std::function<void(const QString &aMsg, const QString &aCaption,
                                           const QString &aText, const QString &aOK)>;
    static void SetExceptionWindow(ExceptionWindow show);
    static void SetErrorWindow(ErrorWindow show);
    static void ShowExceptionWindow(const QString &text);

private:
    struct Channel;
    QString BuildLinePrefix(const QString &aModul, const QString &aFuncname) const;
    static QString LabelMessage(const QString &keyword, const QString &label, const QString &value);
    void OpenLogChannel(Channel &channel, const QString &fileName, const QString &alreadyActive,
                        const QString &cannotStart);
    void CloseLogChannel(Channel &channel);
    void WriteChannelLine(Channel &channel, const QString &line);
    bool AppendErrorLines(const QStringList &lines);
    void ReportException(const QString &aModul, const QString &aFuncname, const QString &className,
                         const QString &message);

    std::atomic<bool> FTraceEnabled{false};
    std::atomic<bool> FErrorEnabled{false};
    std::atomic<bool> FDBLogEnabled{false};
    std::unique_ptr<Channel> FTrace;
    std::unique_ptr<Channel> FDBLog;
    QString FErrorFileName;
    std::atomic<bool> FErrorLogFailing{false};
    int FErrorRetryAttempts = 101;
    int FErrorRetryPauseMs = 50;
    std::atomic<TTickClock *> FErrorRetryClock{&TTickClock::Steady()};
    std::unique_ptr<TThreadException> FThread; // owned; started at creation
    std::atomic<bool> FSilentMode{false};
    std::mutex FLastErrorLock;
    TError FLastError;
};

// The process-wide logger: made on first use, freed by FreeGlobalTrace (programs call it last) or
// at process exit; kept instead while a thread left to the process still runs (LeftThreadsRunning).
TTrace *GlobalTrace();
void FreeGlobalTrace();

// Entry line at construction, exit lines at destruction; Guard runs a body and hands any exception
// to OnException without raising it again.
class TTraceScope
{
public:
    TTraceScope(const char *modul, const char *funcname, const QString &parameter = QString());
    TTraceScope(const QString &modul, const QString &funcname,
                const QString &parameter = QString());
    ~TTraceScope();
    TTraceScope(const TTraceScope &) = delete;
    TTraceScope &operator=(const TTraceScope &) = delete;

    // Returns false when the body raised.
    bool Guard(const std::function<void()> &body);
    void SetResult(const QString &result) { FResult = result; }

private:
    // With the trace closed a scope costs no text building: the names stay as the caller's
    // literals until a line is written or an exception is reported.
    void MakeNames();

    const char *FModulLiteral = nullptr;
    const char *FFuncnameLiteral = nullptr;
    bool FStarted = false;
    QString FModul;
    QString FFuncname;
    QString FResult;
};

// While one lives on a thread, the exceptions reported on that thread (OnException,
// OnUnknownException, the guards) are logged as ever but shown in no window: the first one's
// message is kept, for the code that opened the scope to tell the user once, in its own words
// (a login run on a thread of its own, say). Scopes nest; the innermost one takes the reports.
//
// Thread contract: made, read and destroyed on one thread.
class TTraceReportScope
{
public:
    TTraceReportScope();
    ~TTraceReportScope();
    TTraceReportScope(const TTraceReportScope &) = delete;
    TTraceReportScope &operator=(const TTraceReportScope &) = delete;

    // The message of the first exception reported in the scope; empty when none was.
    const QString &FirstMessage() const { return FFirst; }
    int Count() const { return FCount; }

private:
    friend class TTrace;
    static TTraceReportScope *Current();
    void Take(const QString &message);

    TTraceReportScope *FOuter;
    QString FFirst;
    int FCount = 0;
};

// Runs a body under the trace guard without entry and exit lines (for event handlers and threads).
bool TraceGuard(const QString &modul, const QString &funcname, const std::function<void()> &body);
