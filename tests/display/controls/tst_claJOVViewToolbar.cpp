// The viewer toolbar: buttons show by group switch and bound action, separators between shown
// groups, the bar centred; narrow panels drop whole groups from the right and get them back.

#include "claButtons.h"
#include "claImageList.h"
#include "claJOVViewToolbar.h"
#include "claMenus.h"
#include "screens.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a toolbar 900 pixels wide in a shown window, with coloured pictures and one recording
// action per button id, and lets the tests vary bindings, group switches, width and enabled state.
// Nothing is bound at the start; a test binds single actions or calls BindAll, then counts visible
// buttons and separators. Clicks reach FRan through the actions, so a test can tell which button
// ran. The expected widths are worked out from 37 pixels a button and 8 a separator.
class ViewToolbarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 15; ++i) {
            TBitmap32 b;
            b.SetSize(30, 30);
            // The colours run from (20, 90, 200) to (230, 90, 60). Green stays at 90, so no
            // picture can be mistaken for the grey (128, 128, 128) that the disabled look uses.
            b.Clear(Color32(20 + 15 * i, 90, 200 - 10 * i));
            FImages.Add(b);
        }
        FHost = std::make_unique<QWidget>();
        FHost->resize(900, 60);
        FBar = new TJOVViewToolbar(FHost.get());
        FBar->SetBounds(0, 0, 900, 55);
        FBar->SetImageList(&FImages);
        for (int b = 0; b < TJOVViewToolbar::btCount; ++b) {
            FActions[size_t(b)] = new TAction(FHost.get());
            // b is captured by value, so each action records its own id instead of sharing the
            // loop variable.
            FActions[size_t(b)]->OnExecute = [this, b](TObject *) { FRan.push_back(b); };
        }
        FHost->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
    }
    int ShownButtons() const
    {
        int n = 0;
        for (int b = 0; b < TJOVViewToolbar::btCount; ++b)
            n += FBar->Button(TJOVViewToolbar::TButtonId(b))->Visible() ? 1 : 0;
        return n;
    }
    int ShownSeparators() const
    {
        int n = 0;
        for (int s = 0; s < 6; ++s)
            n += FBar->SeparatorShown(s) ? 1 : 0;
        return n;
    }
    // Binds every id first and lays the bar out once afterwards, so that the counts and widths
    // read next reflect the full set.
    void BindAll()
    {
        for (int b = 0; b < TJOVViewToolbar::btCount; ++b)
            FBar->SetAction(TJOVViewToolbar::TButtonId(b), FActions[size_t(b)]);
        FBar->SetToolbarPositions();
    }

    // Declared before FHost so that it is destroyed after it: the bar, a child of the host, is
    // given this list's address.
    TImageList FImages{30, 30};
    std::unique_ptr<QWidget> FHost;
    TJOVViewToolbar *FBar = nullptr;
    std::array<TAction *, TJOVViewToolbar::btCount> FActions{};
    std::vector<int> FRan;
};

} // namespace

TEST_F(ViewToolbarTest, ButtonsNeedTheirGroupAndAnAction)
{
    FBar->SetToolbarPositions();
    EXPECT_EQ(ShownButtons(), 0);
    EXPECT_EQ(ShownSeparators(), 0);
    // An empty bar has width 0, so its centred left edge is the middle of the panel: 900 / 2 =
    // 450.
    EXPECT_EQ(FBar->ToolbarLeft(), 450);

    FBar->SetAcNavFirst(FActions[0]);
    FBar->SetAcNavPrev(FActions[1]);
    FBar->SetAcNavNext(FActions[2]);
    FBar->SetAcNavLast(FActions[3]);
    FBar->SetAcUser1(FActions[TJOVViewToolbar::btUser1]);
    FBar->SetToolbarPositions();
    EXPECT_EQ(ShownButtons(), 5);
    EXPECT_EQ(ShownSeparators(), 1);
    EXPECT_TRUE(FBar->SeparatorShown(0));
    EXPECT_EQ(FBar->ToolbarWidth(), 5 * 37 + 8);
    // Five buttons and one separator make 5 * 37 + 8 = 193 pixels; (900 - 193) / 2 is 353 in
    // integer division.
    EXPECT_EQ(FBar->ToolbarLeft(), (900 - (5 * 37 + 8)) / 2);

    // a click on a shown button runs its action
    TSpeedButton *next = FBar->Button(TJOVViewToolbar::btNavNext);
    QTest::mouseClick(next, Qt::LeftButton, {}, QPoint(18, 18));
    ASSERT_EQ(FRan.size(), 1u);
    EXPECT_EQ(FRan[0], int(TJOVViewToolbar::btNavNext));

    FBar->SetOptShowUserBtn(false);
    EXPECT_EQ(ShownButtons(), 4);
    // The separator depends on the group switches, not on visible buttons: the groups still
    // switched on have no actions, yet they keep it shown.
    EXPECT_EQ(ShownSeparators(), 1); // other groups to the right are still on
    FBar->SetOptShowRotateBtn(false);
    FBar->SetOptShowZoomBtn(false);
    FBar->SetOptShowImageBtn(false);
    FBar->SetOptShowVollbildBtn(false);
    FBar->SetOptShowSlideBtn(false);
    EXPECT_EQ(ShownSeparators(), 0); // nothing switched on to its right
}

TEST_F(ViewToolbarTest, NarrowPanelsDropGroupsFromTheRight)
{
    BindAll();
    EXPECT_EQ(ShownButtons(), 19);
    EXPECT_EQ(ShownSeparators(), 6);
    testscreens::Save(FHost.get(), QStringLiteral("TJOVViewToolbar"));
    const int full = FBar->ToolbarWidth();
    // 19 * 37 + 6 * 8 = 751 pixels, the width from which the narrowing steps below are measured.
    EXPECT_EQ(full, 19 * 37 + 6 * 8);

    // At 741 pixels the bar is only 10 short, less than one button, but a group goes as a whole.
    // No layout call follows, because setting the width lays the bar out again.
    FBar->SetWidth(full - 10); // the user buttons go
    EXPECT_FALSE(FBar->Button(TJOVViewToolbar::btUser1)->Visible());
    EXPECT_TRUE(FBar->Button(TJOVViewToolbar::btSlideShow)->Visible());
    FBar->SetWidth(full - 6 * 37); // then the slide show and full screen
    EXPECT_FALSE(FBar->Button(TJOVViewToolbar::btSlideShow)->Visible());
    EXPECT_FALSE(FBar->Button(TJOVViewToolbar::btVollBild)->Visible());
    EXPECT_TRUE(FBar->Button(TJOVViewToolbar::btZoomIn)->Visible());
    FBar->SetWidth(200); // only navigation stays
    EXPECT_TRUE(FBar->Button(TJOVViewToolbar::btNavFirst)->Visible());
    EXPECT_FALSE(FBar->Button(TJOVViewToolbar::btZoomIn)->Visible());
    EXPECT_FALSE(FBar->Button(TJOVViewToolbar::btRotateLeft)->Visible());

    // the image mode's third button is not part of the narrowing and stays
    EXPECT_TRUE(FBar->Button(TJOVViewToolbar::btImgOpt)->Visible());
    // Four navigation buttons and btImgOpt remain, 185 pixels in all, with no separator counted
    // between them.
    EXPECT_EQ(FBar->ToolbarWidth(), 5 * 37);

    // The 185 pixels that stay, four zoom buttons (148) and a separator (8) need 341; the panel is
    // 361 wide, and the 20 left over are too few for another button.
    FBar->SetWidth(5 * 37 + 4 * 37 + 8 + 20); // room for zoom: it comes back first
    EXPECT_TRUE(FBar->Button(TJOVViewToolbar::btZoomIn)->Visible());
    EXPECT_FALSE(FBar->Button(TJOVViewToolbar::btRotateLeft)->Visible());
    FBar->SetWidth(900);
    EXPECT_TRUE(FBar->Button(TJOVViewToolbar::btUser1)->Visible());
}

TEST_F(ViewToolbarTest, DisabledButtonsShowTheDisabledPictures)
{
    // the disabled pictures: one flat grey per index, far from every normal picture
    TImageList disabled(30, 30);
    for (int i = 0; i < 15; ++i) {
        TBitmap32 b;
        b.SetSize(30, 30);
        b.Clear(Color32(128, 128, 128));
        disabled.Add(b);
    }
    BindAll();
    FBar->SetDisableImageList(&disabled);
    FActions[TJOVViewToolbar::btZoomIn]->SetEnabled(false);

    struct Case
    {
        TJOVViewToolbar::TButtonId button;
        bool disabledLook;
    };
    // Only the first action is disabled. The other two, one of them a zoom button as well, show
    // that the grey picture is chosen per button and not for the whole bar or group.
    const Case cases[] = {
        {TJOVViewToolbar::btZoomIn, true},
        {TJOVViewToolbar::btZoomOut, false},
        {TJOVViewToolbar::btNavFirst, false},
    };
    const QImage bar = testscreens::Save(FHost.get(), QStringLiteral("TJOVViewToolbar_disabled"));
    for (const Case &c : cases) {
        TSpeedButton *button = FBar->Button(c.button);
        ASSERT_TRUE(button->Visible());
        // The picture shows the whole host, so the button's centre is mapped into host coordinates
        // before its pixel is read.
        const QPoint centre =
            button->mapTo(FHost.get(), QPoint(button->Width() / 2, button->Height() / 2));
        const bool grey = testscreens::ColorAt(bar, centre.x(), centre.y()) == 0x808080;
        EXPECT_EQ(grey, c.disabledLook) << "button " << int(c.button);
    }

    // enabling the action again brings back the normal picture
    FActions[TJOVViewToolbar::btZoomIn]->SetEnabled(true);
    TSpeedButton *zoomIn = FBar->Button(TJOVViewToolbar::btZoomIn);
    // This grab holds the button alone, so the centre is taken in the button's own coordinates,
    // without mapping.
    const QImage again = testscreens::Grab(zoomIn);
    EXPECT_NE(testscreens::ColorAt(again, zoomIn->Width() / 2, zoomIn->Height() / 2), 0x808080);
}
