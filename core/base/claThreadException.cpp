/*
 * Post stores a report under the lock and wakes the loop in Execute, which takes a copy, clears
 * the flag and passes the copy to the main thread for display.
 */
#include "claThreadException.h"

#include "claTrace.h"

TThreadException::TThreadException() = default;

TThreadException::~TThreadException()
{
    // The thread must have ended before this destructor returns: the lock and the texts it uses
    // are destroyed before the base class's destructor runs.
    Terminate();
    WaitFor();
}

void TThreadException::Post(const QString &modul, const QString &funcname, const QString &className,
                            const QString &message)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FModul = modul;
        FFuncname = funcname;
        FClassname = className;
        FMessage = message;
        FNewException = true;
    }
    Wake();
}

bool TThreadException::TraceNew() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FNewException;
}

void TThreadException::Execute()
{
    // The flag is not cleared at start: a report posted before this thread first ran would be lost.
    while (!Terminated()) {
        WaitForWork(cUntilWoken); // every report wakes the thread
        QString modul, funcname, className, message;
        {
            std::lock_guard<std::mutex> lock(FLock);
            if (!FNewException)
                continue;
            // Cleared before the window is shown, so that a report posted meanwhile sets the flag
            // again and gets its own round.
            FNewException = false;
            modul = FModul;
            funcname = FFuncname;
            className = FClassname;
            message = FMessage;
        }
        Synchronize([=, this] { ShowPendingException(modul, funcname, className, message); });
    }
}

void TThreadException::ShowPendingException(const QString &modul, const QString &funcname,
                                            const QString &className, const QString &message)
{
    TTrace::ShowExceptionWindow(TTrace::ExceptionWindowText(modul, funcname, className, message));
}
