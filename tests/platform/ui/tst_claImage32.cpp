/*
 * Checks the painting of an image control with its layers and of image lists pixel by pixel, and
 * which layer mouse events report. The fixture shows a control larger than its bitmap, the tests
 * add layers to it, and a grabbed picture is compared with the expected colours after alpha is
 * dropped. The image list tests draw into a bitmap and read its pixels directly, with no window
 * needed. The macro has to stand before the QTest include, because it makes the QTest mouse calls
 * go through the window instead of straight to the widget.
 */
#define QTEST_QPA_MOUSE_HANDLING

#include "claImage32.h"

#include "claImageList.h"
#include "screens.h"

#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr TColor32 kRedNoAlpha = 0x00FF0000u; // red with alpha 0: shown red all the same
constexpr TColor32 kBlue = 0xFF0000FFu;
constexpr TColor32 kHalfGreen = 0x8000FF00u;

// The colour number of a TColor32 (alpha dropped), as the grabbed picture shows it.
int Shown(TColor32 c)
{
    return WinColor(c);
}

// Records the rectangles the image is asked to paint.
class PaintSpy : public QObject
{
public:
    QRegion painted;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(e)->region();
        // Returning false passes the event on, so the watched widget still paints itself.
        return false;
    }
};

struct ImageFixture : ::testing::Test
{
    // The control is 60 x 40 and the bitmap 40 x 30, so columns from 40 and rows from 30 show the
    // control's white. If the window is not exposed, the fatal failure keeps the test body from
    // running.
    void SetUp() override
    {
        image = std::make_unique<TImage32>();
        image->SetBounds(100, 100, 60, 40);
        image->SetColor(clWhite);
        image->Bitmap().SetSize(40, 30);
        image->Bitmap().Clear(kRedNoAlpha);
        image->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(image.get()));
    }
    // Adds a layer on top of those already there. Right and bottom are exclusive: a layer at 2
    // with width 6 ends at 8, and its last pixel is 7. The layer belongs to the image's
    // collection, so callers may drop the pointer.
    TBitmapLayer *AddLayer(int l, int t, int w, int h, TColor32 fill)
    {
        auto *layer = new TBitmapLayer(&image->Layers());
        layer->Bitmap().SetSize(w, h);
        layer->Bitmap().Clear(fill);
        layer->SetLocation(TFloatRect{double(l), double(t), double(l + w), double(t + h)});
        return layer;
    }
    std::unique_ptr<TImage32> image;
};

TEST_F(ImageFixture, BitmapOpaqueAndLayersOpaqueBlendedAndCustom)
{
    // Opaque: the pixels as they are. Blend: by the pixel's alpha weighted by the master alpha.
    // Custom: the combine function of the layer bitmap, given the master alpha.
    AddLayer(2, 2, 6, 6, kBlue); // opaque
    TBitmapLayer *blend = AddLayer(10, 2, 6, 6, kHalfGreen);
    blend->Bitmap().SetDrawMode(dmBlend);
    // Alpha 128 weighted by 200 of 255 gives about 100, so over the red bitmap the pixel shows
    // about 100 green and 155 red.
    blend->Bitmap().SetMasterAlpha(200);
    TBitmapLayer *custom = AddLayer(20, 2, 6, 6, 0xFF808080u);
    custom->Bitmap().SetDrawMode(dmCustom);
    custom->Bitmap().SetMasterAlpha(77);
    // Starts at a value other than 77, so the last check shows that painting really called the
    // combine function with the master alpha.
    std::uint8_t seenMaster = 0;
    custom->Bitmap().OnPixelCombine = [&](TColor32 F, TColor32 &B, TColor32 M) {
        seenMaster = std::uint8_t(M);
        B = BlendColor32(MultiplyColor32(F, B), B, std::uint8_t(M));
    };
    // Covers columns 35 to 44 and rows 20 to 29, while the bitmap ends at column 39; the pixel 44,
    // 29 is the layer's last one.
    TBitmapLayer *outside =
        AddLayer(35, 20, 10, 10, kBlue); // reaches past the bitmap, inside the control
    (void)outside;

    const QImage picture = testscreens::Save(image.get(), QStringLiteral("image32-layers"));
    struct Case
    {
        const char *name;
        int x, y;
        TColor32 expected;
    };
    const Case cases[] = {
        {"bitmap ignores alpha", 30, 25, 0xFFFF0000u},
        {"outside the bitmap: Color", 50, 35, clWhite32},
        {"opaque layer", 2, 2, kBlue},
        {"opaque layer last pixel", 7, 7, kBlue},
        {"next to it", 8, 8, 0xFFFF0000u},
        {"blended layer", 12, 4, BlendColor32(kHalfGreen, 0x00FF0000u, 200)},
        {"custom layer", 22, 4,
         BlendColor32(MultiplyColor32(0xFF808080u, 0x00FF0000u), 0x00FF0000u, 77)},
        {"layer past the bitmap", 44, 29, kBlue},
    };
    // The expected blends take 0x00FF0000 as background, because the bitmap pixel below keeps its
    // alpha of 0.
    for (const Case &c : cases)
        EXPECT_EQ(testscreens::ColorAt(picture, c.x, c.y), Shown(c.expected)) << c.name;
    EXPECT_EQ(seenMaster, 77);
}

// A bitmap of the image's own size shows pixel for pixel (alpha ignored), whether it goes to the
// screen straight or is composed with a layer or a paint stage first; the same after a resize
// made it smaller than the image again.
TEST_F(ImageFixture, ABitmapOfTheImagesSizeShowsAsItIsHoweverThePaintIsComposed)
{
    image->Bitmap().SetSize(60, 40);
    // Gives each pixel its own colour, so a picture shifted by even one pixel is noticed. The
    // largest values, 59 * 4 = 236 and 39 * 6 = 234, still fit in a byte and do not run into the
    // next channel. Even rows lose their alpha and odd rows keep it; both must look the same.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            image->Bitmap().SetPixel(x, y,
                                     Color32(TColor(x * 4 | (y * 6) << 8 | 0x40 << 16)) &
                                         (y % 2 ? 0xFFFFFFFFu : 0x00FFFFFFu));
    enum TExtra { exNone, exHiddenLayer, exStage };
    const struct
    {
        const char *Name;
        TExtra Extra;
    } cases[] = {{"straight to the screen", exNone},
                 {"under a hidden layer", exHiddenLayer},
                 {"through a paint stage", exStage}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each pass starts without the layer or handler of the pass before, or the cases would
        // mix.
        image->Layers().Clear();
        image->OnPaintStage = nullptr;
        int stages = 0;
        // The layer is hidden, so no blue may show, but the image now has a layer to deal with
        // when it paints.
        if (c.Extra == exHiddenLayer)
            AddLayer(5, 5, 10, 10, kBlue)->SetVisible(false);
        // The stage only counts and draws nothing, so the picture has to stay the same.
        if (c.Extra == exStage)
            image->OnPaintStage = [&](TObject *, TBitmap32 &) { ++stages; };
        const QImage picture = testscreens::Grab(image.get());
        int wrong = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                wrong += testscreens::ColorAt(picture, x, y) != Shown(image->Bitmap().Pixel(x, y));
        // Mismatches are counted and checked once, instead of up to 2400 separate failures for one
        // fault.
        EXPECT_EQ(wrong, 0);
        // Painting may run the stage more than once, so only zero or not zero matters: the handler
        // runs in its own case and in no other.
        EXPECT_EQ(stages > 0, c.Extra == exStage);
        // The handler counts into this pass's own variable: it must not outlive it.
        image->OnPaintStage = nullptr;
    }
    // Wider than its bitmap now: the rest shows the image's colour.
    image->SetBounds(100, 100, 70, 40);
    const QImage wider = testscreens::Grab(image.get());
    // Column 65 lies past the bitmap's 60 columns; column 30 still shows the bitmap unscaled.
    EXPECT_EQ(testscreens::ColorAt(wider, 65, 20), Shown(clWhite32));
    EXPECT_EQ(testscreens::ColorAt(wider, 30, 21), Shown(image->Bitmap().Pixel(30, 21)));
}

TEST_F(ImageFixture, LayerOrderVisibilityAndScaledLocation)
{
    // The two layers overlap from 5 to 9 in both directions, so the pixel 6, 6 shows whichever
    // visible layer is on top.
    TBitmapLayer *below = AddLayer(0, 0, 10, 10, kBlue);
    TBitmapLayer *above = AddLayer(5, 5, 10, 10, 0xFF00FF00u);
    QImage picture = testscreens::Grab(image.get());
    EXPECT_EQ(testscreens::ColorAt(picture, 6, 6), Shown(0xFF00FF00u));
    above->SendToBack();
    // Sending the other layer to the back moves this one from index 0 to 1: the higher index lies
    // on top.
    EXPECT_EQ(below->Index(), 1);
    picture = testscreens::Grab(image.get());
    EXPECT_EQ(testscreens::ColorAt(picture, 6, 6), Shown(kBlue));
    below->SetVisible(false);
    picture = testscreens::Grab(image.get());
    EXPECT_EQ(testscreens::ColorAt(picture, 6, 6), Shown(0xFF00FF00u));

    // A scaled layer sits in bitmap coordinates: it moves with the centred bitmap.
    image->SetBitmapAlign(baCenter); // 40 x 30 in 60 x 40: offset (10, 5)
    above->SetScaled(true);
    picture = testscreens::Grab(image.get());
    // The layer stays at 5, 5 in bitmap coordinates, which the offset turns into 15, 10 on the
    // control. One column to the left the red bitmap shows, and 5, 5 on the control is now outside
    // the bitmap.
    EXPECT_EQ(testscreens::ColorAt(picture, 15, 10), Shown(0xFF00FF00u));
    EXPECT_EQ(testscreens::ColorAt(picture, 14, 10), Shown(0xFFFF0000u));
    EXPECT_EQ(testscreens::ColorAt(picture, 5, 5), Shown(clWhite32));
    // The way back takes the offset off again: 15 - 10 = 5 and 10 - 5 = 5.
    EXPECT_EQ(image->ControlToBitmap(TPoint{15, 10}), (TPoint{5, 5}));

    // Deleting a layer also takes it out of the image's collection. The one left is hidden, so the
    // bitmap shows again.
    delete above;
    EXPECT_EQ(image->Layers().Count(), 1);
    picture = testscreens::Grab(image.get());
    EXPECT_EQ(testscreens::ColorAt(picture, 15, 10), Shown(0xFFFF0000u));
}

TEST_F(ImageFixture, AMovedLayerRepaintsOnlyWhereItWasAndIs)
{
    TBitmapLayer *layer = AddLayer(2, 2, 5, 5, kBlue);
    // Lets the paint caused by adding the layer happen before the spy listens; otherwise it would
    // be counted with the move.
    QCoreApplication::processEvents();
    PaintSpy spy;
    image->installEventFilter(&spy);
    layer->SetLocation(TFloatRect{20, 10, 25, 15});
    QCoreApplication::processEvents();
    // The old place covers 2 to 6 in both directions, the new one columns 20 to 24 and rows 10 to
    // 14. Together they span 25 - 2 = 23 by 15 - 2 = 13 pixels, far less than the whole control.
    EXPECT_EQ(spy.painted.boundingRect(), QRect(2, 2, 23, 13));
    EXPECT_LT(spy.painted.boundingRect().width() * spy.painted.boundingRect().height(), 60 * 40);
    const QImage picture = testscreens::Grab(image.get());
    EXPECT_EQ(testscreens::ColorAt(picture, 2, 2), Shown(0xFFFF0000u));
    EXPECT_EQ(testscreens::ColorAt(picture, 20, 10), Shown(kBlue));
    image->removeEventFilter(&spy);
}

TEST_F(ImageFixture, MouseEventsCarryTheLayerUnderTheMouse)
{
    TBitmapLayer *layer = AddLayer(10, 10, 10, 10, kBlue);
    layer->SetMouseEvents(true);
    // Covers columns 30 to 39 and rows 10 to 19, so the click at 35, 15 hits it but must be
    // reported with no layer.
    TBitmapLayer *deaf = AddLayer(30, 10, 10, 10, kBlue); // no mouse events
    (void)deaf;
    QStringList seen;
    // A layer other than the expected one is noted as "?", which keeps it apart from no layer at
    // all.
    image->OnMouseDown = [&](TObject *sender, TMouseButton, TShiftState, int x, int y,
                             TCustomLayer *l) {
        EXPECT_EQ(sender, image.get());
        seen << QStringLiteral("down %1,%2 %3")
                    .arg(x)
                    .arg(y)
                    .arg(l == layer ? "layer"
                         : l        ? "?"
                                    : "none");
    };
    image->OnMouseUp = [&](TObject *, TMouseButton, TShiftState, int x, int y, TCustomLayer *l) {
        seen << QStringLiteral("up %1,%2 %3")
                    .arg(x)
                    .arg(y)
                    .arg(l == layer ? "layer"
                         : l        ? "?"
                                    : "none");
    };
    int layerDowns = 0;
    layer->OnMouseDown = [&](TObject *sender, TMouseButton, TShiftState, int, int) {
        EXPECT_EQ(sender, layer);
        ++layerDowns;
    };
    QTest::mouseMove(image.get(), QPoint(15, 15));
    QTest::mousePress(image.get(), Qt::LeftButton, Qt::NoModifier, QPoint(15, 15));
    QTest::mouseMove(image.get(), QPoint(50, 35));
    // The release is far from the layer, yet has to name it: the layer that took the press keeps
    // the mouse until the button is up.
    QTest::mouseRelease(image.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 35));
    QTest::mouseMove(image.get(), QPoint(35, 15));
    QTest::mouseClick(image.get(), Qt::LeftButton, Qt::NoModifier, QPoint(35, 15));
    EXPECT_EQ(seen, (QStringList{"down 15,15 layer", "up 50,35 layer", "down 35,15 none",
                                 "up 35,15 none"}));
    // The layer's own handler runs along with the image's, but only for the press that hit the
    // layer.
    EXPECT_EQ(layerDowns, 1);
}

TEST(ImageList, GreyedAndEnabledDrawingExactPixels)
{
    TImageList list(4, 4);
    TBitmap32 strip(12, 4); // three pictures side by side
    strip.Clear(0xFFFF0000u);
    strip.FillRectS(4, 0, 8, 4, 0x80336699u);
    strip.FillRectS(8, 0, 12, 4, 0x00000000u);
    // A strip is cut into pictures of the list's width, 12 / 4 = 3, and Add returns the index of
    // the first.
    EXPECT_EQ(list.Add(strip), 0);
    ASSERT_EQ(list.Count(), 3);

    TBitmap32 target(20, 6);
    target.Clear(clWhite32);
    // The last two arguments are the picture's index and whether it is drawn enabled; false draws
    // it greyed.
    list.Draw(target, 0, 0, 0, true);
    list.Draw(target, 5, 0, 0, false);
    list.Draw(target, 10, 0, 1, false);
    list.Draw(target, 15, 0, 2, true); // fully transparent: nothing changes
    // At 18, 4 only 2 columns and 2 rows of the picture fit into the 20 x 6 target; the rest must
    // be dropped.
    list.Draw(target, 18, 4, 0, true); // cut at the edge
    // Drawn last and over the first picture, so anything painted for a wrong index would spoil the
    // pixel 3, 3 checked below.
    list.Draw(target, 0, 0, 7, true);  // no such image

    // Opaque red turns into grey 77 with alpha 127. Over white that gives about 38 + 128 = 166.
    EXPECT_EQ(GreyedColor32(0xFFFF0000u), Gray32(77, 127));
    struct Case
    {
        const char *name;
        int x, y;
        TColor32 expected;
    };
    const Case cases[] = {
        {"enabled red", 3, 3, 0xFFFF0000u},
        {"greyed red", 5, 0, BlendColor32(Gray32(77, 127), clWhite32)},
        {"greyed half blue", 13, 2, BlendColor32(GreyedColor32(0x80336699u), clWhite32)},
        {"transparent picture", 16, 1, clWhite32},
        {"cut picture", 19, 5, 0xFFFF0000u},
        {"beside", 4, 4, clWhite32},
    };
    for (const Case &c : cases)
        EXPECT_EQ(target.Pixel(c.x, c.y), c.expected) << c.name;

    // The picture of the greyed and enabled forms for the screen.
    TImage32 view;
    view.SetBounds(0, 0, 100, 30);
    // Enlarges the 20 x 6 target five times, to 100 x 30. This part only saves a picture and
    // checks nothing.
    view.Bitmap().StretchFrom(target, 100, 30);
    testscreens::Save(&view, QStringLiteral("imagelist-greyed"));
}

TEST(ImageList, OtherSizesAreScaledAndIconsHaveADisabledForm)
{
    TImageList list(16, 16);
    TBitmap32 big(32, 32);
    big.Clear(0xFF00FF00u);
    // A bitmap twice the list's size in both directions has to come out as 16 x 16 at index 0.
    EXPECT_EQ(list.Add(big), 0);
    EXPECT_EQ(list.Bitmap(0).Width(), 16);
    EXPECT_EQ(list.Bitmap(0).Pixel(8, 8), 0xFF00FF00u);
    // An index past the end gives an empty bitmap.
    EXPECT_TRUE(list.Bitmap(5).Empty());
    const QIcon icon = list.ToIcon(0);
    EXPECT_FALSE(icon.isNull());
    const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled).toImage();
    // The disabled icon is greyed like a disabled drawing, so its opaque pixels come out with
    // alpha 127.
    EXPECT_EQ(qAlpha(disabled.pixel(8, 8)), 127);
}

} // namespace
