// The animated page container in a window on the manual timer clock: a left side panel opens
// under the mouse in steps, shuts when the mouse leaves, stays open while pinned; tabs, hidden
// tabs and page positions.

#include "claButtons.h"
#include "claException.h"
#include "claJOVAnimationPanel.h"
#include "claTimer.h"
#include "screens.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class AnimationPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FHost = std::make_unique<QWidget>();
        FHost->resize(600, 400);
        FPanel = new TJOVAnimationPanel(FHost.get());
        FPanel->SetTyp(apLeft);
        FPanel->SetBounds(0, 0, 325, 400); // the designed, open width
        FPanel->SetHeaderCaption(QStringLiteral("Katalog"));
        const char *captions[] = {"Katalog", "Ordner", "Favoriten"};
        for (const char *c : captions) {
            auto *page = new TJOVAnimationPanelTabsheet(FPanel);
            page->SetAnimationPanel(FPanel);
            page->SetCaption(QString::fromUtf8(c));
            page->SetTabHint(QStringLiteral("Seite ") + QString::fromUtf8(c));
        }
        FPanel->OnAnimate = [this](TObject *) { ++FSteps; };
        FPanel->OnStateChange = [this](TObject *) { ++FStates; };
        FPanel->OnChange = [this](TObject *) { ++FChanges; };
        FPanel->OnFixedChange = [this](TObject *) { ++FFixedChanges; };
        FPanel->Loaded();
        FHost->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
        FHost->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FHost.get()));
    }
    void CursorTo(int x, int y)
    {
        TMouse::SetCursorPos(
            TPoint{FHost->mapToGlobal(QPoint(x, y)).x(), FHost->mapToGlobal(QPoint(x, y)).y()});
    }
    void Ticks(int n) { TTimerClock::Step(25 * n); }

    TManualTimerClock FClock;
    std::unique_ptr<QWidget> FHost;
    TJOVAnimationPanel *FPanel = nullptr;
    int FSteps = 0, FStates = 0, FChanges = 0, FFixedChanges = 0;
};

} // namespace

TEST_F(AnimationPanelTest, OpensUnderTheMouseAndShutsWhenItLeaves)
{
    EXPECT_EQ(FPanel->Width(), 27);
    EXPECT_EQ(FPanel->GetMaxWidth(), 296);
    EXPECT_EQ(FPanel->ActivePage(), FPanel->GetPage(0));

    CursorTo(10, 200);
    Ticks(1); // the state timer decides
    EXPECT_TRUE(FPanel->Open());
    EXPECT_EQ(FPanel->Width(), 27);
    Ticks(14);
    EXPECT_EQ(FPanel->Width(), 27 + 14 * 20);
    EXPECT_EQ(FStates, 0);
    Ticks(1); // the last step is capped at the designed width
    EXPECT_EQ(FPanel->Width(), 325);
    EXPECT_EQ(FSteps, 15);
    EXPECT_EQ(FStates, 1);
    testscreens::Save(FHost.get(), QStringLiteral("TJOVAnimationPanel"));

    CursorTo(500, 200);
    Ticks(1);
    EXPECT_FALSE(FPanel->Open());
    Ticks(15);
    EXPECT_EQ(FPanel->Width(), 27);
    EXPECT_EQ(FStates, 2);
    Ticks(10);
    EXPECT_EQ(FPanel->Width(), 27);
    testscreens::Save(FHost.get(), QStringLiteral("TJOVAnimationPanel_shut"));
}

TEST_F(AnimationPanelTest, APinnedPanelStaysOpen)
{
    CursorTo(10, 200);
    Ticks(16);
    ASSERT_EQ(FPanel->Width(), 325);
    TSpeedButton *pin = FPanel->PinButton();
    ASSERT_TRUE(pin->Showing());
    QTest::mouseClick(pin, Qt::LeftButton, {}, QPoint(pin->width() / 2, pin->height() / 2));
    EXPECT_TRUE(FPanel->Fixed());
    EXPECT_EQ(FFixedChanges, 1);
    EXPECT_FALSE(FPanel->TimerState()->Enabled());

    CursorTo(500, 200);
    Ticks(40);
    EXPECT_EQ(FPanel->Width(), 325);

    QTest::mouseClick(pin, Qt::LeftButton, {}, QPoint(pin->width() / 2, pin->height() / 2));
    EXPECT_FALSE(FPanel->Fixed());
    EXPECT_EQ(FFixedChanges, 2);
    CursorTo(500, 200); // the click put the cursor on the pin
    Ticks(17);
    EXPECT_EQ(FPanel->Width(), 27);

    // pinning from the shut state opens at once
    FPanel->SetFixed(true);
    EXPECT_EQ(FPanel->Width(), 325);
    EXPECT_TRUE(FPanel->Open());
}

TEST_F(AnimationPanelTest, HiddenTabsAndPagePositions)
{
    FPanel->SetFixed(true);
    TJOVAnimationPanelTabsheet *first = FPanel->GetPage(0);
    TJOVAnimationPanelTabsheet *second = FPanel->GetPage(1);
    TJOVAnimationPanelTabsheet *third = FPanel->GetPage(2);
    second->SetTabVisible(false);
    EXPECT_EQ(FPanel->PageCountVisible(), 2);
    EXPECT_EQ(FPanel->GetIndexOfVisiblePage(1), 2);

    // the strip shows two tabs of equal length; the second slot is the third page
    TJOVAnimationPanelCaption *strip = FPanel->TabStrip();
    const int length = strip->Height();
    const int y = 5 + (length - 5) * 3 / 4;
    QTest::mouseMove(strip, QPoint(12, y));
    EXPECT_EQ(strip->Hint(), QStringLiteral("Seite Favoriten"));
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(12, y));
    EXPECT_EQ(FPanel->ActivePage(), third);
    EXPECT_TRUE(third->Visible());
    EXPECT_FALSE(first->Visible());
    testscreens::Save(FHost.get(), QStringLiteral("TJOVAnimationPanel_tabs"));

    // hiding the active tab moves on to the next visible one; hiding the last leaves none
    third->SetTabVisible(false);
    EXPECT_EQ(FPanel->ActivePage(), first);
    first->SetTabVisible(false);
    EXPECT_EQ(FPanel->ActivePage(), nullptr);
    first->SetTabVisible(true);
    EXPECT_EQ(FPanel->ActivePage(), first);

    EXPECT_THROW(first->SetPageIndex(FPanel->PageCount()), EListError);
    EXPECT_THROW(first->SetPageIndex(-1), EListError);
    EXPECT_EQ(first->PageIndex(), 0);
    first->SetPageIndex(2);
    EXPECT_EQ(FPanel->GetPage(2), first);
    EXPECT_EQ(first->SavePageIndex(), 2);

    // a page that goes away leaves the list
    delete second;
    EXPECT_EQ(FPanel->PageCount(), 2);
}
