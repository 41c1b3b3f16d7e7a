// The bounded wait of a thumbnail's double click, on a clock the test sets: it keeps the message
// loop turning every 10 ms, ends as soon as the image is there, and gives up after its time or
// when the program closes instead of waiting forever.

#include "manualclock.h"
#include "uImageWait.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageWait, EndsWhenTheImageArrivesOrTheTimeIsUp)
{
    struct Case
    {
        int ArrivesAfterPumps; // -1: never
        int AbortAfterPumps;   // -1: never
        bool Ready;
        int Pumps;
        const char *What;
    } cases[] = {
        {0, -1, true, 0, "already there: no wait"},
        {3, -1, true, 3, "arrives through the message loop"},
        {-1, -1, false, 100, "never arrives: ends after 1000 ms"},
        {-1, 5, false, 5, "the program closes meanwhile"},
    };
    for (const Case &c : cases) {
        testenv::TManualClock clock;
        int pumps = 0;
        TJOVImageWait wait(&clock, [&] { ++pumps; });
        const bool ready = wait.WaitUntilReady(
            [&] { return c.ArrivesAfterPumps >= 0 && pumps >= c.ArrivesAfterPumps; }, 1000,
            [&] { return c.AbortAfterPumps >= 0 && pumps >= c.AbortAfterPumps; });
        EXPECT_EQ(ready, c.Ready) << c.What;
        EXPECT_EQ(pumps, c.Pumps) << c.What;
        for (int pause : clock.Pauses())
            EXPECT_EQ(pause, TJOVImageWait::kPollMs) << c.What;
    }
}

} // namespace
