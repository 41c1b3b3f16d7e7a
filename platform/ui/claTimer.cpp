/*
 * Runs timers on one of two time sources, Qt's event loop or a manual clock moved by hand. Timers
 * register in gTimers for their lifetime, so that switching the source can re-arm them all.
 * Restart arms a timer for the current source, as a running QTimer or as a due time in FDue, and
 * both sources end in Tick.
 */
#include "claTimer.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

bool gManual = false;
std::int64_t gManualNow = 0;
std::uint64_t gNextSerial = 0;
std::vector<TTimer *> gTimers; // every timer alive, not owned

QElapsedTimer &Clock()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock;
}

} // namespace

TTimer::TTimer(QObject *AOwner) : QObject(AOwner), FTimer(new QTimer(this)), FSerial(gNextSerial++)
{
    Clock();
    FTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(FTimer, &QTimer::timeout, this, [this] { Tick(); });
    gTimers.push_back(this);
    Restart();
}

TTimer::~TTimer()
{
    gTimers.erase(std::remove(gTimers.begin(), gTimers.end(), this), gTimers.end());
}

void TTimer::SetInterval(int Value)
{
    if (Value == FInterval)
        return;
    FInterval = std::max(0, Value);
    Restart();
}

void TTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    Restart();
}

void TTimer::Restart()
{
    FTimer->stop();
    if (!Running())
        return;
    if (gManual)
        FDue = gManualNow + FInterval;
    else
        FTimer->start(FInterval);
}

bool TTimer::Tick()
{
    if (!Running())
        return false;
    if (OnTimer)
        OnTimer(this);
    return true;
}

std::int64_t TTimerClock::TickCount()
{
    return gManual ? gManualNow : Clock().elapsed();
}

bool TTimerClock::Manual()
{
    return gManual;
}

void TTimerClock::SetManual(bool Value)
{
    if (Value == gManual)
        return;
    gManual = Value;
    // Set before the restarts below, which compute their due times from it.
    if (Value)
        gManualNow = Clock().elapsed();
    for (TTimer *t : gTimers)
        t->Restart();
}

void TTimerClock::Step(int Milliseconds)
{
    if (!gManual)
        return;
    const std::int64_t end = gManualNow + std::max(0, Milliseconds);
    // Searches anew after each firing, since a handler may create, free or restart timers. With an
    // interval of 30 started at 0, Step(100) fires at 30, 60 and 90 and leaves FDue at 120.
    for (;;) {
        TTimer *next = nullptr;
        for (TTimer *t : gTimers)
            if (t->Running() && t->FDue <= end &&
                (!next || t->FDue < next->FDue ||
                 (t->FDue == next->FDue && t->FSerial < next->FSerial)))
                next = t;
        if (!next)
            break;
        gManualNow = next->FDue;
        // Moved on before Tick, because the timer may be gone afterwards.
        next->FDue += next->FInterval;
        next->Tick(); // may free or restart the timer
    }
    gManualNow = end;
}
