/*
 * Two process-wide flags keep apart that a thread was refused and that the user has been told. A
 * refusal sets the first for good; whichever of TellThreadLimit and ThreadLimitEndsStart first
 * swaps the second to true shows the one message box. Between the two start calls a refusal is
 * only recorded, and the end of the start reports it.
 */
#include "uThreadLimit.h"

#include "claDialogs.h"
#include "claThread.h"

#include <atomic>

#include <sys/resource.h>

namespace {
std::atomic<bool> gThreadLimitReached{false};
std::atomic<bool> gThreadLimitTold{false};
bool gThreadLimitQuiet = false; // main thread only
} // namespace

QString ThreadLimitText()
{
    QString limit;
    rlimit lim{};
    // With no limit set, or when the query fails, limit stays empty and the sentence simply lacks
    // its bracketed part.
    if (::getrlimit(RLIMIT_NPROC, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY)
        limit = QStringLiteral(" (höchstens %1 Prozesse und Threads, ulimit -u)")
                    .arg(qulonglong(lim.rlim_cur));
    return QStringLiteral("Das System erlaubt diesem Benutzer keine weiteren Threads%1. Bitte "
                          "beenden Sie andere Programme dieses Benutzers oder lassen Sie die "
                          "Grenze erhöhen.")
        .arg(limit);
}

bool ThreadLimitReached()
{
    return gThreadLimitReached.load();
}

void TellThreadLimit()
{
    gThreadLimitReached = true;
    // The exchange must stay last: a call from another thread or during the start then does not
    // use up the single message. The thread test comes first because the quiet flag is not atomic.
    if (!IsMainThread() || gThreadLimitQuiet || gThreadLimitTold.exchange(true))
        return;
    TDialogs::MessageDlg(ThreadLimitText(), TMsgDlgType::mtError, mbOK);
}

void ThreadLimitStartBegins()
{
    gThreadLimitQuiet = true;
}

bool ThreadLimitEndsStart(const QString &AProgram)
{
    gThreadLimitQuiet = false;
    if (!ThreadLimitReached())
        return false;
    if (!gThreadLimitTold.exchange(true))
        TDialogs::MessageDlg(ThreadLimitText() + QStringLiteral(" %1 kann so nicht arbeiten und "
                                                                "wird beendet.")
                                                     .arg(AProgram),
                             TMsgDlgType::mtError, mbOK);
    return true;
}

namespace threadlimit {
void Raise(const std::system_error &AError)
{
    // The only way the system refuses a thread on a working machine; anything else is not a limit.
    if (AError.code() != std::errc::resource_unavailable_try_again)
        throw AError;
    // Set before the throw, so ThreadLimitEndsStart sees the refusal even when a caller catches
    // the exception.
    gThreadLimitReached = true;
    throw EThreadLimit(ThreadLimitText());
}
} // namespace threadlimit
