// The linear range selector: where values put the thumbs, the setters' rules, a drag of a thumb,
// and an empty range, which must neither divide by zero nor move a value.

#include "claImage32.h"
#include "claJOVDualTrackbarLinear.h"
#include "screens.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class LinearTrackbar : public testing::Test
{
protected:
    void SetUp() override
    {
        FBar = std::make_unique<TJOVDualTrackbar>();
        FBar->SetBounds(0, 0, 206, TJOVDualTrackbar::kHeight);
        FBar->SetBackgroudColor1(0x000000);
        FBar->SetBackgroudColor2(0xFFFFFF);
        FBar->OnChange = [this](TObject *) { ++FChanges; };
        FBar->show();
        FChanges = 0;
    }
    void Drag(int AFromX, int AToX)
    {
        TImage32 *image = FBar->Image();
        QTest::mousePress(image, Qt::LeftButton, {}, QPoint(AFromX, 10));
        QTest::mouseMove(image, QPoint(AToX, 10));
        QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(AToX, 10));
    }

    std::unique_ptr<TJOVDualTrackbar> FBar;
    int FChanges = 0;
};

TEST_F(LinearTrackbar, ValuesPlaceTheThumbsOnTheScale)
{
    EXPECT_EQ(49, FBar->LeftThumbX()); // round(194 / 255 * 64)
    EXPECT_EQ(152, FBar->RightThumbX());
    EXPECT_EQ(64, FBar->PositionToValue(49));
    testscreens::Save(FBar.get(), QStringLiteral("TJOVDualTrackbar"));
}

TEST_F(LinearTrackbar, SettersKeepTheOrderAndRefuseValuesOutsideTheRange)
{
    FBar->SetLeftValue(200);
    EXPECT_EQ(200, FBar->RightValue());
    EXPECT_EQ(1, FChanges);
    FBar->SetLeftValue(300);
    EXPECT_EQ(200, FBar->LeftValue());
    EXPECT_EQ(1, FChanges);
    FBar->SetRightValue(10);
    EXPECT_EQ(10, FBar->LeftValue());
    EXPECT_EQ(2, FChanges);
}

TEST_F(LinearTrackbar, DraggingTheLeftThumbToTheFarLeftGivesTheMinimumOnce)
{
    Drag(FBar->LeftThumbX() + 2, -50);
    EXPECT_EQ(0, FBar->LeftValue());
    EXPECT_EQ(1, FChanges);
    Drag(100, 120); // beside both thumbs
    EXPECT_EQ(1, FChanges);
    EXPECT_EQ(192, FBar->RightValue());
}

TEST_F(LinearTrackbar, AnEmptyRangeMapsEverythingToItsOneValue)
{
    FBar->SetMinValue(7);
    FBar->SetMaxValue(7);
    FBar->SetLeftValue(7);
    FBar->SetRightValue(7);
    EXPECT_EQ(0, FBar->ValueToPosition(7));
    EXPECT_EQ(0, FBar->LeftThumbX());
    Drag(FBar->RightThumbX() + 2, 150);
    EXPECT_EQ(7, FBar->RightValue());
    EXPECT_EQ(7, FBar->LeftValue());
    // A control too narrow for its thumbs has no scale either.
    FBar->SetMaxValue(255);
    FBar->SetWidth(10);
    EXPECT_EQ(7, FBar->PositionToValue(3));
}

} // namespace
