#pragma once

// TTimer: raises OnTimer every Interval milliseconds while Enabled (and Interval > 0), from the
// main thread's event loop. Changing Interval or switching Enabled on starts the count anew.
//
// TTimerClock: the millisecond clock the controls read (the tick count) and the switch that puts
// every timer on a manual clock for tests: with Manual on, no timer runs by itself; Step(ms)
// advances the clock and fires every timer that falls due on the way, in time order (timers due at
// the same moment in creation order), each as often as it falls due.
//
// Thread contract: main thread only.

#include "claObject.h"
#include "uControlTypes.h"

#include <QObject>

#include <cstdint>

class QTimer;

class TTimer : public QObject, public TObject
{
public:
    explicit TTimer(QObject *AOwner = nullptr);
    ~TTimer() override;

    int Interval() const { return FInterval; }
    void SetInterval(int Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    std::intptr_t Tag() const { return FTag; }
    void SetTag(std::intptr_t Value) { FTag = Value; }

    TNotifyEvent OnTimer;

    // Raises OnTimer as an expiry would, when the timer runs; true when it did.
    bool Tick();

private:
    friend class TTimerClock;
    void Restart();
    bool Running() const { return FEnabled && FInterval > 0; }

    int FInterval = 1000;
    bool FEnabled = true;
    std::intptr_t FTag = 0;
    QTimer *FTimer;        // Qt child
    std::int64_t FDue = 0; // on the manual clock
    std::uint64_t FSerial;
};

class TTimerClock
{
public:
    // Milliseconds since the program started (on the manual clock: its time).
    static std::int64_t TickCount();
    static bool Manual();
    static void SetManual(bool Value);
    // Manual clock only: advances by Milliseconds, firing what falls due.
    static void Step(int Milliseconds);
};

// Puts the timers on the manual clock for the life of the object.
class TManualTimerClock
{
public:
    TManualTimerClock() { TTimerClock::SetManual(true); }
    ~TManualTimerClock() { TTimerClock::SetManual(false); }
    TManualTimerClock(const TManualTimerClock &) = delete;
    TManualTimerClock &operator=(const TManualTimerClock &) = delete;
};
