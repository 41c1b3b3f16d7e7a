// The drop-down buttons in a window with real mouse input: the two parts and their events, the
// toggle of a grouped button, the states under the mouse, and a disabled tool button.

#include "claImageList.h"
#include "claJOVDropDownButton.h"
#include "screens.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DropDownButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FHost = std::make_unique<QWidget>();
        FHost->resize(300, 90);
        FButton = new TJOVDropDownButton(FHost.get());
        FButton->SetBounds(10, 10, 120, 25);
        FButton->SetCaption(QStringLiteral("Filter"));
        FButton->SetDropDownImages(&FArrows);
        FButton->OnClick = [this](TObject *) { ++FClicks; };
        FButton->OnDropDown = [this](TObject *) { ++FDropDowns; };
        FTool = new TJOVDropDownToolButton(FHost.get());
        FTool->SetBounds(150, 10, 50, 28);
        FTool->SetImages(&FPictures);
        FTool->SetButtonHint(QStringLiteral("Favoriten"));
        FTool->SetDropDownHint(QStringLiteral("Liste"));
        FTool->OnClick = [this](TObject *) { ++FToolClicks; };
        FTool->OnDropDown = [this](TObject *) { ++FToolDropDowns; };
        for (int i = 0; i < 5; ++i) {
            TBitmap32 b;
            b.SetSize(17, 17);
            b.Clear(Color32(40 * i, 80, 160));
            FPictures.Add(b);
            FArrows.Add(b);
        }
        FHost->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
    }
    void Click(QWidget *w, int x)
    {
        QTest::mouseMove(w, QPoint(x, 8));
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(x, 8));
    }

    std::unique_ptr<QWidget> FHost;
    TImageList FPictures{17, 17};
    TImageList FArrows{17, 17};
    TJOVDropDownButton *FButton = nullptr;
    TJOVDropDownToolButton *FTool = nullptr;
    int FClicks = 0, FDropDowns = 0, FToolClicks = 0, FToolDropDowns = 0;
};

} // namespace

TEST_F(DropDownButtonTest, TheTwoPartsRaiseTheirOwnEvents)
{
    // x = W - 20 still belongs to the button part, W - 19 to the drop-down part
    Click(FButton, 100);
    EXPECT_EQ(FClicks, 1);
    EXPECT_EQ(FDropDowns, 0);
    Click(FButton, 101);
    EXPECT_EQ(FClicks, 1);
    EXPECT_EQ(FDropDowns, 1);
    EXPECT_FALSE(FButton->Down()); // group 0: no toggle
    EXPECT_EQ(FButton->BtnState(), bsActive);

    FButton->SetShowDropDown(false);
    Click(FButton, 115);
    EXPECT_EQ(FClicks, 2);
    EXPECT_EQ(FDropDowns, 1);
}

TEST_F(DropDownButtonTest, AGroupedButtonTogglesAndShowsItsState)
{
    FButton->SetGroupIndex(1);
    Click(FButton, 30);
    EXPECT_TRUE(FButton->Down());
    EXPECT_EQ(FButton->BtnState(), bsActiveDown);
    EXPECT_EQ(FClicks, 1);
    // the arrow part leaves Down alone
    Click(FButton, 110);
    EXPECT_TRUE(FButton->Down());
    EXPECT_EQ(FDropDowns, 1);

    QTest::mouseMove(FHost.get(), QPoint(280, 80));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(FButton, &leave);
    EXPECT_EQ(FButton->BtnState(), bsDown);
    const QImage picture = testscreens::Save(FHost.get(), QStringLiteral("TJOVDropDownButton"));
    EXPECT_EQ(testscreens::ColorAt(picture, 10 + 50, 10 + 22), 11451850); // the held-down fill

    Click(FButton, 30);
    EXPECT_FALSE(FButton->Down());
    EXPECT_EQ(FClicks, 2);
    // Down set while the mouse is over the button shows pressed-and-active at once
    FButton->SetDown(true);
    EXPECT_EQ(FButton->BtnState(), bsActiveDown);
}

TEST_F(DropDownButtonTest, ADisabledToolButtonStillDropsDown)
{
    Click(FTool, 20);
    EXPECT_EQ(FToolClicks, 1);
    QTest::mouseMove(FTool, QPoint(40, 8));
    EXPECT_EQ(FTool->Hint(), QStringLiteral("Liste"));
    QTest::mouseMove(FTool, QPoint(10, 8));
    EXPECT_EQ(FTool->Hint(), QStringLiteral("Favoriten"));

    FTool->SetButtonEnabled(false);
    Click(FTool, 20);
    EXPECT_EQ(FToolClicks, 1);
    Click(FTool, 40);
    EXPECT_EQ(FToolDropDowns, 1);
    const QImage picture = testscreens::Save(FHost.get(), QStringLiteral("TJOVDropDownToolButton"));
    // the disabled picture (image 3) sits left of the drop-down part
    EXPECT_EQ(testscreens::ColorAt(picture, 150 + 6 + 8, 10 + 5 + 8),
              WinColor(Color32(120, 80, 160)));
}

// Each state has its own interior: released, under the mouse, held down, and held down under the
// mouse, which stays pressed (an open panel's button must not look released under the mouse).
TEST_F(DropDownButtonTest, EveryStateHasItsOwnLook)
{
    FButton->SetGroupIndex(1);
    struct Case
    {
        const char *what;
        bool down;
        bool mouseOver;
        TJOVDropDownButtonState state;
        int fill;
    };
    const Case cases[] = {
        {"released", false, false, bsNormal, 14344679},
        {"under the mouse", false, true, bsActive, 15528952},
        {"held down", true, false, bsDown, 11451850},
        {"held down under the mouse", true, true, bsActiveDown, 12832473},
    };
    for (const Case &c : cases) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(FButton, &leave);
        FButton->SetDown(c.down);
        if (c.mouseOver) {
            QEnterEvent enter(QPointF(30, 8), QPointF(30, 8), QPointF(30, 8));
            QApplication::sendEvent(FButton, &enter);
        }
        ASSERT_EQ(FButton->BtnState(), c.state) << c.what;
        const QImage picture = testscreens::Grab(FButton);
        EXPECT_EQ(testscreens::ColorAt(picture, 50, 20), c.fill) << c.what;
        if (c.state == bsActiveDown)
            testscreens::Save(FHost.get(), QStringLiteral("TJOVDropDownButton_down_hover"));
    }
}
