#pragma once

// Timing helpers shared by the catalogue benchmarks.

#include "claThread.h"

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace benchtiming {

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

// The runs of one step, in milliseconds.
struct Samples
{
    std::vector<double> Ms;
    void Add(double AMs) { Ms.push_back(AMs); }
    double Best() const { return Ms.empty() ? 0 : *std::min_element(Ms.begin(), Ms.end()); }
    double Median() const
    {
        if (Ms.empty())
            return 0;
        std::vector<double> s = Ms;
        std::sort(s.begin(), s.end());
        return s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
    }
};

} // namespace benchtiming
