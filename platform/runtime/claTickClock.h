#pragma once

// Monotonic time for code that keeps a time budget or pauses between attempts. Such code reads the
// clock it was given instead of the system's, so that a test can hand it a clock it sets itself
// and check exact results without waiting.

#include <QtGlobal>

class TTickClock
{
public:
    virtual ~TTickClock() = default;

    // Milliseconds since an arbitrary fixed point; never goes back.
    virtual qint64 NowMs() = 0;
    // Pauses the calling thread for ms milliseconds (0 or less: returns at once).
    virtual void SleepMs(int ms) = 0;

    // The machine's steady clock (shared, never destroyed).
    static TTickClock &Steady();
};
