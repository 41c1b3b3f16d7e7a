/*
 * Serves steady-clock milliseconds and thread sleeps through one shared, stateless object.
 */
#include "claTickClock.h"

#include <chrono>
#include <thread>

namespace {

class TSteadyTickClock final : public TTickClock
{
public:
    qint64 NowMs() override
    {
        // The cast truncates: 1999 microseconds read as 1 ms.
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void SleepMs(int ms) override
    {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

} // namespace

TTickClock &TTickClock::Steady()
{
    // Built once, on first use, even when threads race here.
    static TSteadyTickClock clock;
    return clock;
}
