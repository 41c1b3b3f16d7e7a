/*
 * Checks timers against a clock that the tests move by hand, and once against the real event loop.
 * While a TManualTimerClock exists, Step advances the time and fires due timers within the call,
 * so results are exact; the last test leaves it out and waits instead.
 */
#include "claTimer.h"

#include "testenv.h"

#include <gtest/gtest.h>

namespace {

TEST(Timer, ManualClockFiresEachTimerWhenDueInTimeOrder)
{
    TManualTimerClock manual;
    QStringList fired;
    TTimer slow;
    slow.SetInterval(150);
    slow.OnTimer = [&](TObject *sender) {
        EXPECT_EQ(sender, &slow);
        fired << QStringLiteral("slow@%1").arg(TTimerClock::TickCount());
    };
    TTimer fast;
    fast.SetInterval(100);
    fast.OnTimer = [&](TObject *) {
        fired << QStringLiteral("fast@%1").arg(TTimerClock::TickCount());
    };
    // Expected times are built relative to this reading, so the clock need not start at 0.
    const auto start = TTimerClock::TickCount();
    const auto at = [start](const char *name, int ms) {
        return QStringLiteral("%1@%2").arg(QLatin1String(name)).arg(start + ms);
    };

    TTimerClock::Step(99);
    EXPECT_TRUE(fired.isEmpty());
    // One step reaches 300, yet each handler reads its own due time from TickCount, because the
    // clock halts at 100, 150 and 200 on the way.
    TTimerClock::Step(201);
    // At 300 both fall due: the older timer first.
    EXPECT_EQ(fired, (QStringList{at("fast", 100), at("slow", 150), at("fast", 200),
                                  at("slow", 300), at("fast", 300)}));
    EXPECT_EQ(TTimerClock::TickCount(), start + 300);

    // Switching off stops it; switching on counts anew from now.
    fired.clear();
    fast.SetEnabled(false);
    TTimerClock::Step(150);
    EXPECT_EQ(fired, (QStringList{at("slow", 450)}));
    fired.clear();
    fast.SetEnabled(true);
    TTimerClock::Step(100);
    EXPECT_EQ(fired, (QStringList{at("fast", 550)}));

    // A handler that stops its own timer ends the stepping of that timer.
    fired.clear();
    slow.OnTimer = [&](TObject *) {
        fired << QStringLiteral("slow-stop");
        slow.SetEnabled(false);
    };
    fast.SetInterval(0); // no interval: never fires
    // Goes from 550 to 1550. The slow timer would be due at 600, 750 and so on, but its handler
    // switches it off at 600.
    TTimerClock::Step(1000);
    EXPECT_EQ(fired, (QStringList{"slow-stop"}));
}

TEST(Timer, TickFiresOnlyARunningTimer)
{
    TManualTimerClock manual;
    TTimer timer;
    int ticks = 0;
    timer.OnTimer = [&](TObject *) { ++ticks; };
    EXPECT_TRUE(timer.Tick());
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Tick());
    EXPECT_EQ(ticks, 1);
    timer.SetTag(-3);
    EXPECT_EQ(timer.Tag(), -3);
}

TEST(Timer, RunsFromTheEventLoopWithoutTheManualClock)
{
    TTimer timer;
    timer.SetInterval(5);
    int ticks = 0;
    timer.OnTimer = [&](TObject *) { ++ticks; };
    // Waiting for two ticks shows that the timer repeats.
    EXPECT_TRUE(testenv::WaitUntil([&] { return ticks >= 2; }, 5000));
}

} // namespace
