#pragma once

// The wait of a double click on a thumbnail: the full-screen view opens only once the image made
// active by the click has arrived. Meanwhile the message loop keeps running (the image arrives
// through it) and the wait looks again every 10 ms. The wait is bounded: it ends without the
// image after the given time, or at once when the caller reports that the program is closing,
// so a picture that never comes can neither hang the window nor keep the program from ending.
//
// Thread contract: main thread only.

#include <functional>

class TTickClock;

class TJOVImageWait
{
public:
    static constexpr int kPollMs = 10;
    static constexpr int kDefaultTimeoutMs = 10000;

    // AClock: the clock the wait reads and pauses on (nullptr: the machine's); APump: one turn of
    // the message loop (empty: Qt's events and the queue of synchronised calls).
    explicit TJOVImageWait(TTickClock *AClock = nullptr, std::function<void()> APump = {});

    // True when AReady held before the time ran out and before AAbort answered true.
    bool WaitUntilReady(const std::function<bool()> &AReady, int ATimeoutMs = kDefaultTimeoutMs,
                        const std::function<bool()> &AAbort = {});

private:
    TTickClock *FClock; // not owned
    std::function<void()> FPump;
};
