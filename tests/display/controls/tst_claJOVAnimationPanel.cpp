// The animated page container in a window on the manual timer clock: a left side panel opens
// under the mouse in steps, shuts when the mouse leaves, stays open while pinned; tabs, hidden
// tabs and page positions; paging with Ctrl+Tab, the focus frame on the active tab, the header's
// highlight while the focus is inside a page, and the line along the inner edge.

#include "claButtons.h"
#include "claException.h"
#include "claJOVAnimationPanel.h"
#include "claStdCtrls.h"
#include "claTimer.h"
#include "screens.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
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

TEST_F(AnimationPanelTest, TheStateTimerSleepsWhileThePointerRestsInTheWindow)
{
    // Resting in the window, the pointer's next move comes with an event: nothing to look at.
    CursorTo(500, 200);
    Ticks(1);
    EXPECT_FALSE(FPanel->TimerState()->Enabled());
    EXPECT_FALSE(FPanel->Open());

    // A move wakes the timer, which opens the panel and sleeps again.
    CursorTo(10, 200);
    EXPECT_TRUE(FPanel->TimerState()->Enabled());
    Ticks(16);
    EXPECT_EQ(FPanel->Width(), 325);
    EXPECT_FALSE(FPanel->TimerState()->Enabled());

    // Outside the window no event tells of the pointer's moves: the timer keeps looking.
    CursorTo(700, 200);
    Ticks(1);
    EXPECT_FALSE(FPanel->Open());
    EXPECT_TRUE(FPanel->TimerState()->Enabled());
    Ticks(16);
    EXPECT_EQ(FPanel->Width(), 27);
    EXPECT_TRUE(FPanel->TimerState()->Enabled());

    // The focus inside a page opens the panel without a move of the pointer.
    CursorTo(500, 200);
    Ticks(1);
    ASSERT_FALSE(FPanel->TimerState()->Enabled());
    auto *edit = new TEdit(FPanel->GetPage(0));
    edit->SetBounds(2, 10, 20, 22);
    edit->Show();
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_TRUE(FPanel->TimerState()->Enabled());
    Ticks(1);
    EXPECT_TRUE(FPanel->Open());
}

// A child that moves the pointer as it goes, as a page does that shows a box while it is freed
// (the information view saving its layout on a full disk at the window's end). The panel's own
// destructor has run by then; under the undefined-behaviour check a call into it fails the test.
TEST_F(AnimationPanelTest, ChildrenThatGoAfterThePanelReachNoPartOfIt)
{
    class TMovesThePointerAsItGoes : public QWidget
    {
    public:
        using QWidget::QWidget;
        ~TMovesThePointerAsItGoes() override { TMouse::SetCursorPos(TPoint{5, 5}); }
    };
    new TMovesThePointerAsItGoes(FPanel->GetPage(0));
    new TMovesThePointerAsItGoes(FPanel);
    CursorTo(700, 200); // outside: the panel's state timer waits for a move
    delete FPanel;
    FPanel = nullptr;
    // The host's other listeners are still told.
    int told = 0;
    {
        QObject owner;
        TMouse::OnMayHaveMoved(&owner, [&told] { ++told; });
        CursorTo(10, 10);
    }
    EXPECT_EQ(1, told);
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

namespace {

// Whether the focus is on the widget or inside it (an edit focuses its inner line).
bool FocusIn(QWidget *AWidget)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == AWidget || AWidget->isAncestorOf(focus));
}

// Dots of the focus frame in a picture of the tab strip.
int FocusDots(const QImage &APicture)
{
    int n = 0;
    for (int y = 0; y < APicture.height(); ++y)
        for (int x = 0; x < APicture.width(); ++x)
            n += testscreens::ColorAt(APicture, x, y) == 0x3F3F3F ? 1 : 0;
    return n;
}

} // namespace

TEST_F(AnimationPanelTest, CtrlTabPagesThroughTheTabsWhileTheFocusIsInThePanel)
{
    FPanel->SetFixed(true);
    auto *edit = new TEdit(FPanel->GetPage(0));
    edit->SetBounds(10, 10, 100, 22);
    auto *outside = new TEdit(FHost.get());
    outside->SetBounds(400, 10, 100, 22);
    outside->Show();

    struct Step
    {
        const char *what;
        QWidget *focus; // nullptr: the panel itself
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    };
    const Step steps[] = {
        {"forward from the panel", nullptr, Qt::Key_Tab, Qt::ControlModifier, 1},
        {"forward again", nullptr, Qt::Key_Tab, Qt::ControlModifier, 2},
        {"forward past the last", nullptr, Qt::Key_Tab, Qt::ControlModifier, 0},
        {"back past the first", nullptr, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
         2},
        {"back", nullptr, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {"outside the panel", outside, Qt::Key_Tab, Qt::ControlModifier, 1},
        {"back to the first", nullptr, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {"from a control in a page", edit, Qt::Key_Tab, Qt::ControlModifier, 1},
    };
    for (const Step &s : steps) {
        QWidget *target = s.focus ? s.focus : FPanel;
        target->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return FocusIn(target); }, 5000)) << s.what;
        QTest::keyClick(QApplication::focusWidget(), s.key, s.modifiers);
        EXPECT_EQ(FPanel->ActivePage(), FPanel->GetPage(s.page)) << s.what;
    }
    // the focus left the hidden page for the panel
    EXPECT_EQ(QApplication::focusWidget(), FPanel);
}

TEST_F(AnimationPanelTest, TheFocusedPanelFramesItsActiveTab)
{
    FPanel->SetFixed(true);
    auto *outside = new TEdit(FHost.get());
    outside->SetBounds(400, 10, 100, 22);
    outside->Show();
    TJOVAnimationPanelCaption *strip = FPanel->TabStrip();

    FPanel->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FPanel->hasFocus(); }, 5000));
    const QImage focused = testscreens::Grab(strip);
    testscreens::Save(FHost.get(), QStringLiteral("TJOVAnimationPanel_focus"));
    EXPECT_GT(FocusDots(focused), 20);
    // the frame lies inside the active (first) tab, two pixels in from its edges
    const int tabEnd = int(std::nearbyint(5 + (strip->Height() - 5) / 3.0)) - 1;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (testscreens::ColorAt(focused, x, y) == 0x3F3F3F) {
                ASSERT_GE(x, 4);
                ASSERT_LE(x, strip->Width() - 3);
                ASSERT_GE(y, 4 + 2);
                ASSERT_LE(y, tabEnd - 3);
            }

    outside->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FocusIn(outside); }, 5000));
    EXPECT_EQ(FocusDots(testscreens::Grab(strip)), 0);
}

// The header highlights while the focus is inside a page, also where no timer runs: a pinned
// side panel and a client panel.
TEST(AnimationPanelFocus, TheHeaderHighlightsWithoutTheStateTimer)
{
    struct Case
    {
        const char *what;
        TJOVAnimationPanelTyp typ;
        bool pinned;
    };
    const Case cases[] = {
        {"pinned left panel", apLeft, true},
        {"pinned right panel", apRight, true},
        {"client panel", apClient, false},
    };
    TManualTimerClock clock; // no tick happens in this test
    for (const Case &c : cases) {
        QWidget host;
        host.resize(500, 300);
        auto *panel = new TJOVAnimationPanel(&host);
        panel->SetTyp(c.typ);
        panel->SetBounds(0, 0, 300, 300);
        panel->SetHeaderCaption(QString::fromUtf8(c.what));
        auto *page = new TJOVAnimationPanelTabsheet(panel);
        page->SetAnimationPanel(panel);
        page->SetCaption(QStringLiteral("Seite"));
        auto *inside = new TEdit(page);
        inside->SetBounds(10, 10, 100, 22);
        auto *outside = new TEdit(&host);
        outside->SetBounds(380, 10, 100, 22);
        if (c.pinned)
            panel->SetFixed(true);
        panel->Loaded();
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

        inside->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return FocusIn(inside); }, 5000)) << c.what;
        EXPECT_EQ(panel->Header()->Color(), TJOVAnimationPanel::kHeaderFocusColor) << c.what;
        const QImage picture = testscreens::Save(
            &host, QStringLiteral("TJOVAnimationPanel_header_") + QString::number(int(c.typ)));
        const QPoint headerMiddle =
            panel->Header()->mapTo(&host, QPoint(panel->Header()->Width() / 2, 1));
        EXPECT_EQ(testscreens::ColorAt(picture, headerMiddle.x(), headerMiddle.y()),
                  int(TJOVAnimationPanel::kHeaderFocusColor))
            << c.what;

        outside->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return FocusIn(outside); }, 5000)) << c.what;
        EXPECT_EQ(panel->Header()->Color(), TJOVAnimationPanel::kHeaderColor) << c.what;
    }
}

// The one-pixel line along the inner edge, by side (a client panel has none in view).
TEST(AnimationPanelBevel, LiesAlongTheInnerEdge)
{
    struct Case
    {
        TJOVAnimationPanelTyp typ;
        TRect bevel; // left, top, right, bottom of a 300 x 200 panel's line
    };
    const Case cases[] = {
        {apLeft, Rect(299, 0, 300, 201)},   {apRight, Rect(0, 0, 1, 201)},
        {apTop, Rect(0, 199, 301, 200)},    {apBottom, Rect(0, 0, 301, 1)},
        {apClient, Rect(0, 201, 301, 202)},
    };
    for (const Case &c : cases) {
        QWidget host;
        host.resize(300, 200);
        auto *panel = new TJOVAnimationPanel(&host);
        panel->SetTyp(c.typ);
        panel->SetAlign(alNone);
        panel->SetBounds(0, 0, 300, 200);
        const TRect r = panel->Bevel()->BoundsRect();
        EXPECT_EQ(r.Left, c.bevel.Left) << int(c.typ);
        EXPECT_EQ(r.Top, c.bevel.Top) << int(c.typ);
        EXPECT_EQ(r.Right, c.bevel.Right) << int(c.typ);
        EXPECT_EQ(r.Bottom, c.bevel.Bottom) << int(c.typ);
        if (c.typ == apLeft) {
            host.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
            const QImage picture = testscreens::Grab(&host);
            EXPECT_EQ(testscreens::ColorAt(picture, 299, 100), 0xA0A0A0);
            EXPECT_NE(testscreens::ColorAt(picture, 298, 100), 0xA0A0A0);
        }
    }
}
