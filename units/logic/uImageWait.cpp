#include "uImageWait.h"

#include "claThread.h"
#include "claTickClock.h"

#include <QCoreApplication>

TJOVImageWait::TJOVImageWait(TTickClock *AClock, std::function<void()> APump)
    : FClock(AClock ? AClock : &TTickClock::Steady()), FPump(std::move(APump))
{
    if (!FPump)
        FPump = [] {
            QCoreApplication::processEvents();
            CheckSynchronize(0);
        };
}

bool TJOVImageWait::WaitUntilReady(const std::function<bool()> &AReady, int ATimeoutMs,
                                   const std::function<bool()> &AAbort)
{
    if (!AReady)
        return false;
    const qint64 start = FClock->NowMs();
    while (!AReady()) {
        if (AAbort && AAbort())
            return false;
        if (FClock->NowMs() - start >= ATimeoutMs)
            return false;
        FPump();
        FClock->SleepMs(kPollMs);
    }
    return true;
}
