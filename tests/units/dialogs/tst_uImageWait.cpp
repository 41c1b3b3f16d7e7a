// The bounded wait of a thumbnail's double click, on a clock the test sets: it never turns the
// event loop itself but looks from it, runs its continuation as soon as the image is there, and
// gives up after its time, when the caller aborts or when it is cancelled, instead of waiting
// forever.

#include "manualclock.h"
#include "testenv.h"
#include "uImageWait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

TEST(ImageWait, EndsWhenTheImageArrivesOrTheTimeIsUp)
{
    struct Case
    {
        int ArrivesAtLook; // -1: never
        int AbortAtLook;   // -1: never
        int CancelAtLook;  // -1: never
        bool Continued;    // the continuation ran
        int Looks;         // looks until the wait ended
        const char *What;
    } cases[] = {
        {1, -1, -1, true, 1, "already there at the first look"},
        {4, -1, -1, true, 4, "arrives while the event loop turns"},
        {-1, -1, -1, false, 101, "never arrives: ends after 1000 ms"},
        {-1, 5, -1, false, 5, "the window closes meanwhile"},
        {-1, -1, 3, false, 3, "the user does something else"},
    };
    for (const Case &c : cases) {
        testenv::TManualClock clock;
        TJOVImageWait wait(&clock);
        int looks = 0;
        int continued = 0;
        wait.Start([&] { return c.ArrivesAtLook >= 0 && looks >= c.ArrivesAtLook; },
                   [&] { ++continued; }, 1000,
                   [&] { return c.AbortAtLook >= 0 && looks >= c.AbortAtLook; });
        EXPECT_TRUE(wait.Pending()) << c.What;
        EXPECT_FALSE(wait.Armed()) << c.What << ": the starting event is not a new act";
        while (wait.Pending() && looks < 1000) {
            ++looks;
            if (looks == c.CancelAtLook) {
                wait.Cancel();
                break;
            }
            if (!wait.Poll())
                break;
            EXPECT_TRUE(wait.Armed()) << c.What;
            clock.Advance(TJOVImageWait::kPollMs);
        }
        EXPECT_FALSE(wait.Pending()) << c.What;
        EXPECT_FALSE(wait.Armed()) << c.What;
        EXPECT_EQ(continued, c.Continued ? 1 : 0) << c.What;
        EXPECT_EQ(looks, c.Looks) << c.What;
        EXPECT_FALSE(wait.Poll()) << c.What << ": an ended wait looks no more";
        EXPECT_EQ(continued, c.Continued ? 1 : 0) << c.What;
    }
}

// A look that fails ends the wait without its continuation and passes the failure on (to the
// application's handler, which logs it).
TEST(ImageWait, ALookThatFailsEndsTheWait)
{
    TJOVImageWait wait;
    int continued = 0;
    wait.Start([]() -> bool { throw std::runtime_error("kaputt"); }, [&] { ++continued; });
    EXPECT_THROW(wait.Poll(), std::runtime_error);
    EXPECT_FALSE(wait.Pending());
    EXPECT_FALSE(wait.Poll());
    EXPECT_EQ(continued, 0);
}

// Through the real event loop: nothing runs inside Start, the continuation comes from the loop,
// and the continuation may free the wait it came from.
TEST(ImageWait, TheContinuationComesFromTheEventLoop)
{
    bool ready = false;
    int continued = 0;
    auto wait = std::make_unique<TJOVImageWait>();
    wait->Start([&] { return ready; }, [&] { ++continued; });
    ready = true;
    EXPECT_EQ(continued, 0) << "Start never runs the continuation itself";
    ASSERT_TRUE(testenv::WaitUntil([&] { return continued == 1; }, 5000));
    EXPECT_FALSE(wait->Pending());

    wait->Start([] { return true; },
                [&] {
                    ++continued;
                    wait.reset();
                });
    ASSERT_TRUE(testenv::WaitUntil([&] { return continued == 2; }, 5000));
    EXPECT_EQ(wait, nullptr);
    // The timer of the freed wait goes afterwards, without another look.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(continued, 2);
}

} // namespace
