// The slide show on the manual timer clock: it steps once a second, stops after the step at the
// last image, and the input that stops it is a key, a button release or double click, or the
// wheel, never a button press.

#include "claJOVLanguage.h"
#include "claTimer.h"
#include "languagefile.h"
#include "uSlideShow.h"

#include <gtest/gtest.h>

namespace {

class SlideShowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TTimerClock::SetManual(true);
        FShow.IsLastImage = [this] { return FActive + 1 == FCount; };
        FShow.NextImage = [this] {
            ++FNextRuns;
            if (FActive + 1 < FCount)
                ++FActive;
        };
        FShow.OnStateChange = [this](bool ARunning) { FStates.push_back(ARunning); };
    }
    void TearDown() override { TTimerClock::SetManual(false); }

    int FCount = 4;
    int FActive = 0;
    int FNextRuns = 0;
    std::vector<bool> FStates;
    TJOVSlideShow FShow;
};

TEST_F(SlideShowTest, StepsOncePerSecondAndStopsAtTheLastImage)
{
    FShow.Toggle();
    EXPECT_TRUE(FShow.Running());
    TTimerClock::Step(999);
    EXPECT_EQ(FActive, 0);
    TTimerClock::Step(1);
    EXPECT_EQ(FActive, 1);
    TTimerClock::Step(2000);
    EXPECT_EQ(FActive, 3); // the last image
    EXPECT_TRUE(FShow.Running());
    // The next tick stops the show; the next-image command still runs and the list stays.
    TTimerClock::Step(1000);
    EXPECT_FALSE(FShow.Running());
    EXPECT_EQ(FNextRuns, 4);
    EXPECT_EQ(FActive, 3);
    TTimerClock::Step(5000);
    EXPECT_EQ(FNextRuns, 4);
    EXPECT_EQ(FStates, (std::vector<bool>{true, false}));
}

TEST_F(SlideShowTest, TheCommandTogglesAndInputStopsIt)
{
    struct Case
    {
        QEvent::Type Type;
        bool Stops;
    } cases[] = {
        {QEvent::KeyPress, true},
        {QEvent::MouseButtonRelease, true},
        {QEvent::MouseButtonDblClick, true},
        {QEvent::Wheel, true},
        {QEvent::MouseButtonPress, false},
        {QEvent::MouseMove, false},
        {QEvent::KeyRelease, false},
    };
    for (const Case &c : cases) {
        FShow.Toggle();
        ASSERT_TRUE(FShow.Running());
        EXPECT_EQ(FShow.HandleInput(c.Type), c.Stops) << int(c.Type);
        EXPECT_EQ(FShow.Running(), !c.Stops) << int(c.Type);
        FShow.Stop();
        // A stopped show is not touched by input.
        EXPECT_FALSE(FShow.HandleInput(c.Type));
    }
    FShow.Toggle();
    FShow.Toggle();
    EXPECT_FALSE(FShow.Running());
    TTimerClock::Step(3000);
    EXPECT_EQ(FNextRuns, 0);
}

TEST_F(SlideShowTest, HintFollowsTheState)
{
    TJOVLanguage language;
    LoadTexts(language);
    EXPECT_EQ(TJOVSlideShow::Hint(false, &language), QStringLiteral("Diashow starten"));
    EXPECT_EQ(TJOVSlideShow::Hint(true, &language), QStringLiteral("Diashow beenden"));
    EXPECT_TRUE(TJOVSlideShow::Hint(true, nullptr).isEmpty());
}

} // namespace
