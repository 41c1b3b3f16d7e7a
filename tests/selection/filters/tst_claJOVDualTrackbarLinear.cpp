// The linear range selector: where values put the thumbs, the setters' rules, a drag of a thumb,
// and an empty range, which must neither divide by zero nor move a value. What it shows: the
// shared thumb pictures on their two layers, and the swatches on a third layer below the band,
// one between the thumbs when they touch.

#include "claImage32.h"
#include "claJOVDualTrackbar.h"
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
    // The screen picture of a part of the image, in 0x00RRGGBB.
    QImage Shown(const QRect &AArea) const { return testscreens::Grab(FBar->Image()).copy(AArea); }
    static QRgb Rgb(TColor32 AColor) { return QRgb(AColor) & 0x00FFFFFFu; }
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

TEST_F(LinearTrackbar, TheThumbsAreTheSharedPicturesOnTheirLayers)
{
    TLayerCollection &layers = FBar->Image()->Layers();
    ASSERT_EQ(3, layers.Count());
    EXPECT_EQ(FBar->LayerTrackLeft(), layers.Items(0));
    EXPECT_EQ(FBar->LayerTrackRight(), layers.Items(1));
    EXPECT_EQ(FBar->LayerValues(), layers.Items(2));
    struct Case
    {
        TBitmapLayer *Layer;
        TJOVDualTrackbarSliderKind Kind;
        int Left;
    };
    const Case cases[] = {{FBar->LayerTrackLeft(), dtskLeft, 49},
                          {FBar->LayerTrackRight(), dtskRight, 152}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.Kind));
        TFloatRect expected;
        expected.Left = c.Left;
        expected.Right = c.Left + TJOVDualTrackbar::kThumbWidth;
        expected.Bottom = TJOVDualTrackbar::kThumbHeight;
        EXPECT_EQ(expected, c.Layer->Location());
        // What shows there is the helper's picture of that thumb.
        TImage32 scratch;
        TBitmapLayer helper(&scratch.Layers());
        JOVDualTrackbarHelper()->BuildSlider(&helper, c.Kind);
        const TBitmap32 &picture = helper.Bitmap();
        const QImage shown = Shown(QRect(c.Left, 0, picture.Width(), picture.Height()));
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                ASSERT_EQ(Rgb(picture.Pixel(x, y)), shown.pixel(x, y) & 0x00FFFFFFu)
                    << x << "," << y;
    }
    // The two thumbs' pictures differ (each has its lower edge towards the range).
    EXPECT_NE(Shown(QRect(49, 0, 6, 35)), Shown(QRect(152, 0, 6, 35)));
}

TEST_F(LinearTrackbar, ADraggedThumbMovesItsLayerAndTouchingThumbsShareOneSwatch)
{
    TImage32 *image = FBar->Image();
    TBitmap32 &values = FBar->LayerValues()->Bitmap();
    ASSERT_EQ(FBar->Width(), values.Width());
    ASSERT_EQ(13, values.Height());
    EXPECT_EQ(36, FBar->LayerValues()->Location().Top);
    const TColor32 face = Color32(TColor(15528952));
    // Two swatches, each centred under its thumb.
    EXPECT_NE(face, values.Pixel(49 + 3, 6));
    EXPECT_NE(face, values.Pixel(152 + 3, 6));
    EXPECT_EQ(face, values.Pixel(100, 6));

    // While held, the thumb's layer follows the mouse and nothing is reported.
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(51, 10));
    QTest::mouseMove(image, QPoint(71, 10));
    EXPECT_EQ(69.0, FBar->LayerTrackLeft()->Location().Left);
    EXPECT_EQ(0, FChanges);
    EXPECT_NE(face, values.Pixel(69 + 3, 6)); // its swatch came along
    EXPECT_EQ(face, values.Pixel(49 + 3, 6));
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(71, 10));
    EXPECT_EQ(1, FChanges);
    EXPECT_EQ(FBar->PositionToValue(69), FBar->LeftValue());
    EXPECT_EQ(double(FBar->ValueToPosition(FBar->LeftValue())),
              FBar->LayerTrackLeft()->Location().Left);

    // Thumbs that touch share one swatch between them, in the colour there.
    FBar->SetRightValue(150);
    FBar->SetLeftValue(150);
    const int between = FBar->ValueToPosition(150) + TJOVDualTrackbar::kThumbWidth;
    const TColor32 colour = values.Pixel(between, 6);
    EXPECT_NE(face, colour);
    EXPECT_EQ(colour, values.Pixel(between - 5, 6));
    EXPECT_EQ(colour, values.Pixel(between + 4, 6));
    EXPECT_EQ(colour ^ 0x00FFFFFFu, values.Pixel(between + 5, 6)); // its frame
    EXPECT_EQ(face, values.Pixel(between - 9, 6));
    EXPECT_EQ(face, values.Pixel(between + 9, 6));
    testscreens::Save(FBar.get(), QStringLiteral("TJOVDualTrackbar_touching"));
}

} // namespace
