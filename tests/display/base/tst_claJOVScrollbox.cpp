#include "claImage32.h"
#include "claJOVScrollbarEdgePanel.h"
#include "claJOVScrollbox.h"
#include "claJOVScrollboxPanel.h"
#include "claJOVScrollboxScrollbar.h"
#include "claStdCtrls.h"
#include "screens.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRow = 30;

// A box of 300 x 200 (client 296 x 196 inside its border) with the horizontal bar off, as the
// row lists use it.
class ScrollBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FHost = std::make_unique<QWidget>();
        FHost->resize(320, 220);
        FBox = new TJOVScrollBox(FHost.get());
        FBox->SetBounds(10, 10, 300, 200);
        FBox->HorzScrollBar()->SetActive(false);
        FPanel = new TJOVScrollBoxPanel(FBox);
        FBox->SetControlPanel(FPanel);
        FHost->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
    }

    TJOVShapePanel *AddRow(int height = kRow)
    {
        auto *row = new TJOVShapePanel(FPanel);
        row->SetHeight(height);
        row->SetAlign(alTop);
        row->SetBorder(1);
        row->SetColor(FRows.size() % 2 ? 15069433 : 14740468);
        auto *label = new TLabel(row);
        label->SetBounds(8, 8, 200, 16);
        label->SetCaption(QStringLiteral("Zeile %1").arg(FRows.size() + 1));
        FRows.push_back(row);
        return row;
    }

    TJOVScrollBoxScrollbar *V() const { return FBox->VertScrollBar(); }
    TJOVScrollBoxScrollbar *H() const { return FBox->HorzScrollBar(); }

    std::unique_ptr<QWidget> FHost;
    TJOVScrollBox *FBox = nullptr;
    TJOVScrollBoxPanel *FPanel = nullptr;
    std::vector<TJOVShapePanel *> FRows;
};

} // namespace

TEST_F(ScrollBoxTest, TwoHundredRowsStackInCreationOrderAndScroll)
{
    for (int i = 0; i < 200; ++i)
        AddRow();
    EXPECT_TRUE(V()->Visible());
    EXPECT_FALSE(H()->Visible());
    EXPECT_FALSE(FBox->CornerPanel()->Visible());
    EXPECT_EQ(V()->Max(), 200 * kRow);
    EXPECT_EQ(V()->PageSize(), FPanel->ClientHeight() + 2);
    // the panel takes the room the bar leaves; the bar spans the client height
    EXPECT_EQ(FPanel->Width(), 296 - 20);
    EXPECT_EQ(FPanel->Height(), 196);
    EXPECT_EQ(V()->Height(), 196);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(FPanel->Controls(i), FRows[i]);
        ASSERT_EQ(FRows[i]->Top(), i * kRow) << i;
        ASSERT_EQ(FRows[i]->Width(), FPanel->ClientWidth());
    }
    V()->SetPosition(300);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(FRows[i]->Top(), i * kRow - 300) << i;
    // to the end: the last row's bottom is near the panel's bottom
    V()->SetPosition(V()->LastPosition());
    EXPECT_EQ(FRows[199]->Top() + kRow - FPanel->Height(), 1);
    testscreens::Save(FHost.get(), QStringLiteral("scrollbox"));
}

TEST_F(ScrollBoxTest, TheBarAppearsWhenTheContentExceedsThePanelByMoreThanOnePixel)
{
    const int client = FPanel->ClientHeight();
    ASSERT_EQ(client, 196);
    TJOVShapePanel *row = AddRow(client + 1);
    EXPECT_FALSE(V()->Visible());
    row->SetHeight(client + 2);
    EXPECT_TRUE(V()->Visible());
    EXPECT_EQ(FPanel->Width(), 276);
    row->SetHeight(client - 50);
    EXPECT_FALSE(V()->Visible());
    EXPECT_EQ(FPanel->Width(), 296);
}

TEST_F(ScrollBoxTest, ShrinkingTheContentMovesTheViewBackFirst)
{
    for (int i = 0; i < 40; ++i)
        AddRow();
    V()->SetPosition(V()->LastPosition());
    const int before = V()->Position();
    ASSERT_GT(before, 600);
    for (int i = 0; i < 30; ++i)
        delete FRows[39 - i];
    FRows.resize(10);
    // the remaining ten rows (300 pixels) are shown from the top of the view downwards as far
    // as the view allows, and nothing hangs above the first row when all fit
    EXPECT_LE(V()->Position() + V()->PageSize(), V()->Max() + 1);
    EXPECT_EQ(FRows[0]->Top(), -V()->Position());
    EXPECT_EQ(V()->Position(), 300 - V()->PageSize());
    // with every row gone there is nothing to scroll: the bar goes and the view is at the start
    for (TJOVShapePanel *r : FRows)
        delete r;
    FRows.clear();
    EXPECT_FALSE(V()->Visible());
    EXPECT_EQ(V()->Position(), 0);
    EXPECT_EQ(FBox->VertScrollBarPos(), 0);
}

TEST_F(ScrollBoxTest, ScrollInViewShowsARowJustEnough)
{
    for (int i = 0; i < 50; ++i)
        AddRow();
    FBox->ScrollInView(nullptr);
    EXPECT_EQ(V()->Position(), 0);
    // a row below the view: its bottom comes to the bottom edge
    FBox->ScrollInView(FRows[20]);
    EXPECT_EQ(FRows[20]->Top() + kRow, V()->ClientHeight());
    // a row above: its top comes to the top edge
    FBox->ScrollInView(FRows[3]);
    EXPECT_EQ(FRows[3]->Top(), 0);
    // with a margin the row keeps that much room
    V()->SetMargin(10);
    FBox->ScrollInView(FRows[30]);
    EXPECT_EQ(FRows[30]->Top() + kRow + 10, V()->ClientHeight());
}

TEST_F(ScrollBoxTest, ClicksOnTheBarScrollTheRows)
{
    for (int i = 0; i < 50; ++i)
        AddRow();
    const TRect max = V()->MaxButtonRect();
    QTest::mouseClick(V()->Surface(), Qt::LeftButton, {}, QPoint(10, max.Top + 5));
    EXPECT_EQ(V()->Position(), 8);
    EXPECT_EQ(FRows[0]->Top(), -8);
    EXPECT_EQ(FRows[1]->Top(), kRow - 8);
}

TEST_F(ScrollBoxTest, BothBarsShowTheCornerAndEndBesideIt)
{
    H()->SetActive(true);
    auto *wide = new TJOVShapePanel(FPanel);
    wide->SetBounds(0, 0, 800, 600);
    EXPECT_TRUE(H()->Visible());
    EXPECT_TRUE(V()->Visible());
    TJOVScrollbarEdgePanel *corner = FBox->CornerPanel();
    EXPECT_TRUE(corner->Visible());
    EXPECT_EQ(corner->BoundsRect(), Rect(2 + 296 - 20, 2 + 196 - 20, 2 + 296, 2 + 196));
    EXPECT_EQ(H()->Width(), 296 - 20 - 1);
    EXPECT_EQ(V()->Height(), 196 - 20 - 1);
    EXPECT_EQ(FPanel->Width(), 276);
    EXPECT_EQ(FPanel->Height(), 176);
    // moving the horizontal bar moves the hand-placed control
    H()->SetPosition(100);
    EXPECT_EQ(wide->Left(), -100);
    H()->SetPosition(40);
    EXPECT_EQ(wide->Left(), -40);
    testscreens::Save(FHost.get(), QStringLiteral("scrollbox_both_bars"));
    // switching the horizontal bar off hides it and the corner
    H()->SetActive(false);
    FBox->SetBounds(10, 10, 300, 201);
    EXPECT_FALSE(H()->Visible());
    EXPECT_FALSE(corner->Visible());
}

// An owner that keeps the panel as small as its rows: the room below them shows the panel's
// colour, whatever the colour of the box's parent.
TEST_F(ScrollBoxTest, TheRoomBelowAShortPanelTakesThePanelsColour)
{
    FHost->setPalette(QPalette(QColor(0x40, 0x80, 0xC0)));
    FBox->SetColor(clBtnFace);
    FPanel->SetColor(15528952);
    AddRow();
    AddRow();
    FPanel->SetBounds(FPanel->Left(), FPanel->Top(), FPanel->Width(), 2 * kRow);
    const QImage picture = testscreens::Save(FHost.get(), QStringLiteral("TJOVScrollBox_short"));
    struct Point
    {
        int x, y, color;
    };
    const Point points[] = {
        {100, 10 + 2 + 15, 14740468},            // the first row
        {100, 10 + 2 + 2 * kRow + 20, 15528952}, // below the rows
        {290, 10 + 190, 15528952},               // the far corner inside the border
    };
    for (const Point &p : points)
        EXPECT_EQ(testscreens::ColorAt(picture, p.x, p.y), p.color) << p.x << "," << p.y;
}
