// The layout engine of the information panels on a real root: opening panels into the biggest
// one, closing them into their neighbours and back, neighbour lists and their texts, the swap by
// dragging a caption onto another panel's drop target with real mouse input, and the edge drag.

#include "claJOVDropDownButton.h"
#include "claJOVInfoViewPanel.h"
#include "screens.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TestPanel : public TJOVInfoViewPanelVirtual
{
public:
    TestPanel(TJOVInfoViewPanelRoot *root, TJOVInfoViewPanelList *list, TJOVInfoImages *images,
              const QString &ident, int optW = -1, int optH = -1)
        : TJOVInfoViewPanelVirtual(root, list, images)
    {
        FIdent = ident;
        FOptWidth = optW;
        FOptHeight = optH;
        SetCaptionText(ident);
        Init();
    }
};

QRect R(QWidget *w)
{
    return w->geometry();
}

class InfoPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FHost = std::make_unique<QWidget>();
        FHost->resize(800, 640);
        FList = new TJOVInfoViewPanelList(FHost.get());
        FList->SetBounds(0, 0, 800, 36);
        FRoot = new TJOVInfoViewPanelRoot(FHost.get());
        FRoot->SetBounds(0, 40, 800, 600);
    }
    TestPanel *Add(const QString &ident, int optW = -1, int optH = -1)
    {
        auto *p = new TestPanel(FRoot, FList, &FImages, ident, optW, optH);
        p->OnChanged = [this](TObject *) { ++FChanges; };
        return p;
    }
    // Four panels: A over B on the left, C over D on the right, the border between them at 400.
    void FourPanels()
    {
        FA = Add("A");
        FB = Add("B");
        FC = Add("C");
        FD = Add("D");
        FA->SetBounds(0, 0, 400, 300);
        FB->SetBounds(0, 300, 400, 300);
        FC->SetBounds(400, 0, 400, 200);
        FD->SetBounds(400, 200, 400, 400);
        for (auto *p : {FA, FB, FC, FD})
            p->SetPanelVisible(true);
        FRoot->ReAlignPanelNeighbourhood();
        FChanges = 0;
    }

    TJOVInfoImages FImages;
    std::unique_ptr<QWidget> FHost;
    TJOVInfoViewPanelList *FList = nullptr;
    TJOVInfoViewPanelRoot *FRoot = nullptr;
    TestPanel *FA = nullptr, *FB = nullptr, *FC = nullptr, *FD = nullptr;
    int FChanges = 0;
};

TEST_F(InfoPanelTest, OpeningSplitsTheBiggestPanelByPreferredSizes)
{
    auto *first = Add("IMAGE");
    first->Show();
    EXPECT_EQ(R(first), QRect(0, 0, 800, 600));
    EXPECT_TRUE(first->PanelListItem()->Down());

    // Preferred width 250 beside a wide panel: the new one opens at its left.
    auto *nav = Add("NAVIGATION", 250, 100);
    nav->Show();
    EXPECT_EQ(R(nav), QRect(0, 0, 250, 600));
    EXPECT_EQ(R(first), QRect(250, 0, 550, 600));

    // No preferred size into a tall panel: split one above the other at half.
    auto *gps = Add("GPS");
    first->SetBounds(250, 0, 550, 600); // the biggest is the image panel (550 x 600)
    gps->Show();
    EXPECT_EQ(R(gps), QRect(250, 0, 550, 300));
    EXPECT_EQ(R(first), QRect(250, 300, 550, 300));
    EXPECT_EQ(nav->NeighbourRight().GetNeighboursAsString(), "IMAGE|GPS"); // panel order
    EXPECT_EQ(first->NeighbourTop().GetNeighboursAsString(), "GPS");
    EXPECT_EQ(FRoot->PanelVisible(), 3);
}

TEST_F(InfoPanelTest, SplitThatWouldLeaveTooLittleHalvesInstead)
{
    auto *big = Add("BIG");
    big->Show();
    big->SetBounds(0, 0, 300, 200);
    auto *p = Add("P", 250, 100);
    p->Show();
    EXPECT_EQ(R(p), QRect(0, 0, 150, 200));
    EXPECT_EQ(R(big), QRect(150, 0, 150, 200));
}

TEST_F(InfoPanelTest, FourPanelsLayOutWithGapsAndNeighbours)
{
    FourPanels();
    EXPECT_EQ(FA->NeighbourRight().GetNeighboursAsString(), "C|D");
    EXPECT_EQ(FB->NeighbourRight().GetNeighboursAsString(), "D");
    EXPECT_EQ(FD->NeighbourLeft().GetNeighboursAsString(), "A|B");
    EXPECT_EQ(FC->NeighbourBottom().GetNeighboursAsString(), "D");
    EXPECT_FALSE(FA->NeighbourLeft().HasNeighbours());
    // Inner edges keep a 2-pixel gap, the root's border none.
    EXPECT_EQ(FA->CaptionBar()->geometry(), QRect(0, 0, 398, 26));
    EXPECT_EQ(FA->ClientArea()->geometry(), QRect(0, 25, 398, 273));
    EXPECT_EQ(FD->CaptionBar()->geometry(), QRect(2, 2, 398, 26));
    EXPECT_EQ(FD->ClientArea()->geometry(), QRect(2, 27, 398, 373));
    FHost->show();
    testscreens::Save(testscreens::Grab(FHost.get()), "InfoViewPanelRoot");
}

TEST_F(InfoPanelTest, ClosingHandsTheSpaceToOneSideAndOpeningTakesItBack)
{
    FourPanels();
    // B's left and bottom sides have no neighbours; its right neighbour D does not reach its top;
    // its top neighbour A has exactly its left and right edges: A grows down.
    FB->Hide();
    EXPECT_FALSE(FB->Visible());
    EXPECT_FALSE(FB->PanelListItem()->Down());
    EXPECT_EQ(R(FA), QRect(0, 0, 400, 600));
    EXPECT_EQ(R(FB), QRect(0, 300, 400, 300)); // a hidden panel keeps its rectangle
    FB->Show();
    EXPECT_EQ(R(FA), QRect(0, 0, 400, 300));
    EXPECT_EQ(R(FB), QRect(0, 300, 400, 300));
    EXPECT_EQ(FChanges, 2);

    // Closing the toggle button of C hides it: D grows up over it.
    FHost->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
    QTest::mouseClick(FC->PanelListItem()->Button(), Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_FALSE(FC->Visible());
    EXPECT_EQ(R(FD), QRect(400, 0, 400, 600));
}

TEST_F(InfoPanelTest, NeighbourTextsRoundTripAndSkipUnknownNames)
{
    FourPanels();
    auto &list = FA->NeighbourRight();
    list.LoadNeighboursFromString("D|NOPE|C", FRoot);
    EXPECT_EQ(list.GetNeighboursAsString(), "D|C");
    list.LoadNeighboursFromString("", FRoot);
    EXPECT_FALSE(list.HasNeighbours());
    list.LoadNeighboursFromString("B|", FRoot);
    EXPECT_EQ(list.GetNeighboursAsString(), "B");
    // Panels that touch only at a corner are no neighbours.
    EXPECT_EQ(FB->NeighbourTop().GetNeighboursAsString(), "A");
}

TEST_F(InfoPanelTest, DraggingACaptionOntoAnotherPanelSwapsThem)
{
    FourPanels();
    FHost->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
    int ended = 0;
    FA->OnCaptionMouseDown = [&](TObject *, TMouseButton, TShiftState, int, int) {
        for (auto *p : {FB, FC, FD})
            p->ShowDragDropAreas(true);
        TJOVInfoDragTracker::Instance().BeginDrag(FA);
    };
    FA->OnEndDrag = [&](TObject *) {
        ++ended;
        for (auto *p : {FB, FC, FD})
            p->ShowDragDropAreas(false);
    };
    auto *caption = FA->CaptionBar();
    auto *target = FD->DragDropCenter();
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_TRUE(target->isVisible());
    const QPoint over = caption->mapFromGlobal(target->mapToGlobal(QPoint(15, 15)));
    QMouseEvent move(QEvent::MouseMove, QPointF(over), QPointF(caption->mapToGlobal(over)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(caption, &move);
    EXPECT_TRUE(target->DragOver());
    testscreens::Save(testscreens::Grab(FHost.get()), "InfoViewPanelDrag");
    QTest::mouseRelease(caption, Qt::LeftButton, {}, over);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(target->isVisible());
    EXPECT_EQ(R(FA), QRect(400, 200, 400, 400));
    EXPECT_EQ(R(FD), QRect(0, 0, 400, 300));
    EXPECT_EQ(FA->NeighbourTop().GetNeighboursAsString(), "C");
    EXPECT_GE(FChanges, 1) << "a swap is a change that must be saved";

    // Dropping elsewhere changes nothing.
    QTest::mousePress(FA->CaptionBar(), Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseRelease(FA->CaptionBar(), Qt::LeftButton, {}, QPoint(120, 12));
    EXPECT_EQ(R(FA), QRect(400, 200, 400, 400));
    EXPECT_EQ(ended, 2);
}

TEST_F(InfoPanelTest, EdgeDragMovesTheWholeBorder)
{
    FourPanels();
    FHost->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
    // C's left gap (x 0..2 in C): the border at 400 spans A|B against C|D: the full height.
    QTest::mousePress(FC, Qt::LeftButton, {}, QPoint(1, 100));
    ASSERT_NE(FC->ResizeLine(), nullptr);
    EXPECT_TRUE(FC->ResizeLine()->isVisible());
    EXPECT_EQ(FC->ResizeLine()->geometry(), QRect(399, 0, 4, 600));
    QTest::mouseRelease(FC, Qt::LeftButton, {}, QPoint(-29, 100));
    EXPECT_FALSE(FC->ResizeLine()->isVisible());
    EXPECT_EQ(R(FA), QRect(0, 0, 370, 300));
    EXPECT_EQ(R(FB), QRect(0, 300, 370, 300));
    EXPECT_EQ(R(FC), QRect(370, 0, 430, 200));
    EXPECT_EQ(R(FD), QRect(370, 200, 430, 400));
    EXPECT_EQ(FChanges, 1) << "an edge drag is a change that must be saved";

    // The border between C and D (y 200) is only on the right: its line spans C and D alone, and
    // A and B stay.
    QTest::mousePress(FD, Qt::LeftButton, {}, QPoint(100, 1));
    ASSERT_NE(FD->ResizeLine(), nullptr);
    EXPECT_EQ(FD->ResizeLine()->geometry(), QRect(370, 199, 430, 4));
    QTest::mouseRelease(FD, Qt::LeftButton, {}, QPoint(100, 1));
    EXPECT_EQ(R(FD), QRect(370, 200, 430, 400));
    FD->ResizePanelManual(100, 1, 100, 51, rdTop);
    EXPECT_EQ(R(FC), QRect(370, 0, 430, 250));
    EXPECT_EQ(R(FD), QRect(370, 250, 430, 350));
    EXPECT_EQ(R(FA), QRect(0, 0, 370, 300));

    // A press in a corner zone moves nothing.
    FD->ResizePanelManual(1, 1, 50, 50, FD->CalcResizeDirection(1, 1));
    EXPECT_EQ(R(FD), QRect(370, 250, 430, 350));
}

TEST_F(InfoPanelTest, EdgeDragStopsAtTheMinimumSize)
{
    FourPanels();
    // Dragging A|C border 500 pixels to the right would leave C and D negative.
    FA->ResizePanelManual(398, 100, 898, 100, rdRight);
    EXPECT_EQ(FC->Width(), TJOVInfoViewPanelVirtual::kMinPanelSize);
    EXPECT_EQ(FD->Width(), TJOVInfoViewPanelVirtual::kMinPanelSize);
    EXPECT_EQ(FA->Width() + FC->Width(), 800);
    EXPECT_EQ(FB->Width(), FA->Width());
    // And the other way.
    FC->ResizePanelManual(1, 100, -900, 100, rdLeft);
    EXPECT_EQ(FA->Width(), TJOVInfoViewPanelVirtual::kMinPanelSize);
    EXPECT_EQ(FC->Left(), TJOVInfoViewPanelVirtual::kMinPanelSize);
}

TEST_F(InfoPanelTest, RootLookupsAndBiggestPanel)
{
    FourPanels();
    EXPECT_EQ(FRoot->GetPanelCount(), 4);
    EXPECT_EQ(FRoot->GetPanelByIdent("C"), FC);
    EXPECT_EQ(FRoot->GetPanelByIdent("c"), nullptr);
    EXPECT_EQ(FRoot->GetPanelByIndex(4), nullptr);
    EXPECT_EQ(FRoot->GetBiggestPanelVisible(), FD);
    FD->SetBounds(400, 200, 400, 300); // equal to A's area: the earlier wins
    FA->SetBounds(0, 0, 400, 300);
    EXPECT_EQ(FRoot->GetBiggestPanelVisible(), FA);
    EXPECT_EQ(FList->ButtonCount(), 4);
    EXPECT_EQ(FList->Button(3)->geometry(), QRect(320, 5, 100, 25));
}

} // namespace
