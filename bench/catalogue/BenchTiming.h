#pragma once

// Timing helpers shared by the catalogue benchmarks.

#include "BenchSamples.h"
#include "claThread.h"

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace benchtiming {

using benchsamples::Samples;

// Pumps the main thread's queue until the condition holds; milliseconds taken (-1 on time-out).
inline double WaitMs(QElapsedTimer &ATimer, const std::function<bool()> &ADone,
                     int ATimeoutMs = 120000)
{
    while (!ADone()) {
        if (ATimer.elapsed() > ATimeoutMs)
            return -1;
        CheckSynchronize(1);
    }
    return ATimer.nsecsElapsed() / 1e6;
}

inline double TimeMs(const std::function<void()> &ABody)
{
    QElapsedTimer timer;
    timer.start();
    ABody();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace benchtiming
