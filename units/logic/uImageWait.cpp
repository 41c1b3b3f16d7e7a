#include "uImageWait.h"

#include "claTickClock.h"

#include <QTimer>

TJOVImageWait::TJOVImageWait(TTickClock *AClock)
    : FClock(AClock ? AClock : &TTickClock::Steady()), FTimer(std::make_unique<QTimer>())
{
    QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] { Poll(); });
}

TJOVImageWait::~TJOVImageWait()
{
    // The wait may go from inside its own continuation, while its timer delivers: the timer then
    // goes once that delivery is over.
    FTimer->stop();
    QObject::disconnect(FTimer.get(), nullptr, nullptr, nullptr);
    FTimer.release()->deleteLater();
}

void TJOVImageWait::SetClock(TTickClock *AClock)
{
    FClock = AClock ? AClock : &TTickClock::Steady();
}

void TJOVImageWait::Start(std::function<bool()> AReady, std::function<void()> AThen, int ATimeoutMs,
                          std::function<bool()> AAbort)
{
    Cancel();
    if (!AReady)
        return;
    FReady = std::move(AReady);
    FThen = std::move(AThen);
    FAbort = std::move(AAbort);
    FTimeoutMs = ATimeoutMs;
    FStart = FClock->NowMs();
    FPending = true;
    FArmed = false;
    // The first look once the events pending now are handled, the next ones every 10 ms.
    FTimer->start(0);
}

void TJOVImageWait::Cancel()
{
    FTimer->stop();
    FPending = false;
    FReady = nullptr;
    FThen = nullptr;
    FAbort = nullptr;
}

bool TJOVImageWait::Poll()
{
    if (!FPending)
        return false;
    bool ready = false;
    bool abort = false;
    try {
        ready = FReady();
        abort = !ready && FAbort && FAbort();
    } catch (...) {
        // A look that fails ends the wait; the failure goes on to whoever logs it.
        Cancel();
        throw;
    }
    if (ready) {
        std::function<void()> then = std::move(FThen);
        Cancel();
        // The continuation may show a modal window or free the wait's owner: nothing of the wait
        // is touched after it.
        if (then)
            then();
        return false;
    }
    if (abort || FClock->NowMs() - FStart >= FTimeoutMs) {
        Cancel();
        return false;
    }
    FArmed = true;
    if (FTimer->interval() != kPollMs)
        FTimer->start(kPollMs);
    return true;
}
