/*
 * Turns two limits and two values into a gradient band with movable thumbs, and turns mouse drags
 * back into values. The band is prepared in FShowBitmap; painting copies it to the image, places
 * the thumbs from the values and then derives the swatches from the thumb layers and the band, so
 * the steps depend on that order. During a drag FMouseDown names the held thumb and only layers
 * move; the release converts the position and goes through the same setters that callers use.
 */
#include "claJOVDualTrackbarLinear.h"

#include "claImage32.h"
#include "claTrace.h"
#include "uFormat.h"

#include <algorithm>
#include <cmath>

namespace {
const QString kModul = QStringLiteral("Mureth.bpl");
constexpr TColor kBackground = 15528952;
constexpr int kBandTop = 3;
constexpr int kBandBottom = 28;
constexpr int kSwatchTop = 36;
constexpr int kSwatchHeight = 13;
constexpr int kSwatchHalf = 6;

TFloatRect FloatRect(double ALeft, double ATop, double ARight, double ABottom)
{
    TFloatRect r;
    r.Left = ALeft;
    r.Top = ATop;
    r.Right = ARight;
    r.Bottom = ABottom;
    return r;
}

// Mixes each colour channel on its own: t = 0 gives a, t = 1 gives b. A channel going from 255 to
// 0 at t = 200/255 ends at 55.
TColor32 Interpolate(TColor32 a, TColor32 b, double t)
{
    auto mix = [t](int x, int y) { return std::uint8_t(std::lround(x + (y - x) * t)); };
    return Color32(mix(RedComponent(a), RedComponent(b)), mix(GreenComponent(a), GreenComponent(b)),
                   mix(BlueComponent(a), BlueComponent(b)));
}
} // namespace

TJOVDualTrackbar::TJOVDualTrackbar(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    FImage = new TImage32(this);
    FImage->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int X, int Y,
                                 TCustomLayer *) { ImageMouseDown(X, Y); };
    FImage->OnMouseMove = [this](TObject *, TShiftState, int X, int, TCustomLayer *) {
        ImageMouseMove(X);
    };
    FImage->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int, int, TCustomLayer *) {
        ImageMouseUp();
    };
    FLayerTrackLeft = new TBitmapLayer(&FImage->Layers());
    FLayerTrackRight = new TBitmapLayer(&FImage->Layers());
    FLayerValues = new TBitmapLayer(&FImage->Layers());
    // Sized last, so that a Resize brought on by it finds all three layers in place.
    SetBounds(0, 0, 206, kHeight);
}

TJOVDualTrackbar::~TJOVDualTrackbar() = default;

int TJOVDualTrackbar::ValueToPosition(int AValue) const
{
    const int range = FMaxValue - FMinValue;
    // An empty range has one place only: the left end.
    if (range == 0)
        return 0;
    // With a span of 102 and limits 0 to 255, value 64 lands at 25.6, rounded to 26;
    // PositionToValue(26) then gives 65. A scale with fewer pixels than values cannot return every
    // value exactly.
    return int(Round(double(Span()) / range * (AValue - FMinValue)));
}

int TJOVDualTrackbar::PositionToValue(int APosition) const
{
    // A control no wider than its two thumbs has no room for a scale, and the division below needs
    // a span above zero.
    const int span = Span();
    if (span <= 0)
        return FMinValue;
    return FMinValue + int(Round(double(APosition) * (FMaxValue - FMinValue) / span));
}

void TJOVDualTrackbar::SetMinValue(int Value)
{
    FMinValue = Value;
    BuildShowImage();
    PaintShowImage();
}

void TJOVDualTrackbar::SetMaxValue(int Value)
{
    FMaxValue = Value;
    BuildShowImage();
    PaintShowImage();
}

void TJOVDualTrackbar::SetLeftValue(int Value)
{
    // The test uses the limits in force now, so set the limits before the values.
    if (Value < FMinValue || Value > FMaxValue)
        return;
    FLeftValue = Value;
    // With the values at 64 and 192, setting the left one to 200 makes both 200, which keeps left
    // <= right.
    if (FRightValue < Value)
        FRightValue = Value;
    // The handler already reads the new values, while the thumbs are still drawn at their old
    // places.
    if (OnChange)
        OnChange(this);
    BuildShowImage();
    PaintShowImage();
}

void TJOVDualTrackbar::SetRightValue(int Value)
{
    if (Value < FMinValue || Value > FMaxValue)
        return;
    FRightValue = Value;
    if (Value < FLeftValue)
        FLeftValue = Value;
    if (OnChange)
        OnChange(this);
    BuildShowImage();
    PaintShowImage();
}

void TJOVDualTrackbar::SetBackgroudColor1(TColor Value)
{
    FBackGroundColor1 = Value;
    BuildShowImage();
    PaintShowImage();
}

void TJOVDualTrackbar::SetBackgroudColor2(TColor Value)
{
    FBackGroundColor2 = Value;
    BuildShowImage();
    PaintShowImage();
}

void TJOVDualTrackbar::Resize()
{
    TJOVShapePanel::Resize();
    // FLayerValues is created last, so once it is set the image and both thumb layers exist too.
    if (!FLayerValues)
        return;
    TraceGuard(kModul, QStringLiteral("TJOVDualTrackbar.Resize"), [&] {
        // At the default height of 54 the image is 50 pixels high, just enough for the swatches,
        // which end at 49.
        FImage->SetBounds(0, 2, Width(), std::max(0, Height() - 4));
        FShowBitmap.SetSize(FImage->Width(), FImage->Height());
        BuildShowImage();
        FLayerValues->Bitmap().SetSize(std::max(0, Width()), kSwatchHeight);
        FLayerValues->SetLocation(FloatRect(0, kSwatchTop, Width(), kSwatchTop + kSwatchHeight));
        JOVDualTrackbarHelper()->BuildSlider(FLayerTrackLeft, dtskLeft);
        JOVDualTrackbarHelper()->BuildSlider(FLayerTrackRight, dtskRight);
        PaintShowImage();
    });
}

void TJOVDualTrackbar::BuildShowImage()
{
    TraceGuard(kModul, QStringLiteral("TJOVDualTrackbar.BuildShowImage"), [&] {
        const int w = FShowBitmap.Width();
        // A bitmap that cannot hold the whole band is left as it is.
        if (w <= 0 || FShowBitmap.Height() <= kBandBottom)
            return;
        FShowBitmap.FillRect(0, 0, w, FShowBitmap.Height(), Color32(kBackground));
        FShowBitmap.FillRect(0, kBandTop, w, kBandBottom, clWhite32);
        const TColor32 from = Color32(FBackGroundColor1);
        const TColor32 to = Color32(FBackGroundColor2);
        for (int x = 0; x < w; ++x) {
            // Alpha 200 over the white band, as the gradient is drawn.
            const TColor32 c = Interpolate(from, to, w > 1 ? double(x) / (w - 1) : 0.0);
            const TColor32 blended = Interpolate(clWhite32, c, 200.0 / 255.0);
            FShowBitmap.VertLine(x, kBandTop, kBandBottom - 1, blended);
        }
        // Drawn after the gradient, because the frame replaces the band's outermost rows and
        // columns.
        const TColor32 frame = 0xFF7F7F7Fu;
        FShowBitmap.HorzLine(0, kBandTop, w - 1, frame);
        FShowBitmap.HorzLine(0, kBandBottom - 1, w - 1, frame);
        FShowBitmap.VertLine(0, kBandTop, kBandBottom - 1, frame);
        FShowBitmap.VertLine(w - 1, kBandTop, kBandBottom - 1, frame);
    });
}

void TJOVDualTrackbar::PlaceThumbs()
{
    // A held thumb follows the mouse, not its value.
    if (FMouseDown != dtskLeft) {
        FLeftX = ValueToPosition(FLeftValue);
        FLayerTrackLeft->SetLocation(FloatRect(FLeftX, 0, FLeftX + kThumbWidth, kThumbHeight));
    }
    if (FMouseDown != dtskRight) {
        // The extra thumb width lets equal values stand side by side. At MaxValue the left edge is
        // Span() + kThumbWidth, so the thumb ends exactly at the control's right edge.
        FRightX = ValueToPosition(FRightValue) + kThumbWidth;
        FLayerTrackRight->SetLocation(FloatRect(FRightX, 0, FRightX + kThumbWidth, kThumbHeight));
    }
}

void TJOVDualTrackbar::PaintShowImage()
{
    TraceGuard(kModul, QStringLiteral("TJOVDualTrackbar.PaintShowImage"), [&] {
        if (!FLayerValues || FShowBitmap.Width() <= 0)
            return;
        FImage->BeginUpdate();
        FImage->Bitmap().Assign(FShowBitmap);
        // Must come before PaintValues, which reads the thumbs' places from their layers.
        PlaceThumbs();
        PaintValues();
        FImage->Changed();
        FImage->EndUpdate();
    });
}

void TJOVDualTrackbar::PaintValues()
{
    TBitmap32 &b = FLayerValues->Bitmap();
    // The swatches take their colour from row 15 of the band, so the bitmap must be higher than
    // that.
    if (b.Empty() || b.Height() <= 0 || FShowBitmap.Empty() || FShowBitmap.Height() <= 15)
        return;
    b.Clear(Color32(kBackground));
    // Between the left thumb's right edge and the right thumb's left edge, where they stand now.
    const double l = FLayerTrackLeft->Location().Right;
    const double r = FLayerTrackRight->Location().Left;
    auto swatch = [&](double ACentre, double AColumn) {
        const int column = std::clamp(int(std::trunc(AColumn)), 0, FShowBitmap.Width() - 1);
        const TColor32 c = FShowBitmap.Pixel(column, 15);
        // A swatch is 12 pixels wide before it is cut at the borders: a centre of 50 covers 44 up
        // to 56.
        const int x1 = std::max(0, int(std::trunc(ACentre - kSwatchHalf)));
        const int x2 = std::min(b.Width(), int(std::trunc(ACentre + kSwatchHalf)));
        if (x2 <= x1)
            return;
        b.FillRectS(x1, 0, x2, b.Height(), c);
        // Flipping the colour bits but not the alpha gives an opaque frame that differs from the
        // fill.
        b.FrameRectS(x1, 0, x2, b.Height(), c ^ 0x00FFFFFFu);
    };
    // One swatch between the thumbs when they (nearly) touch, else one below each.
    if (r - l <= 6) {
        swatch((l + r) / 2, (l + r) / 2);
    } else {
        // The swatch is centred below its thumb, but its colour comes from the thumb's inner edge.
        swatch(l - kThumbWidth / 2.0, l);
        swatch(r + kThumbWidth / 2.0, r);
    }
    FLayerValues->Changed();
}

void TJOVDualTrackbar::ImageMouseDown(int X, int Y)
{
    FMouseDown = JOVDualTrackbarHelper()->CheckMouse(X, Y, FLayerTrackLeft, FLayerTrackRight);
    if (FMouseDown == dtskNone) {
        FMouseX = -1;
        FMouseXLayerLocation = TFloatRect{};
        return;
    }
    // The start point and the thumb's place at that moment are kept, so a move is measured from
    // the start and rounding does not add up.
    FMouseX = X;
    FMouseXLayerLocation =
        (FMouseDown == dtskLeft ? FLayerTrackLeft : FLayerTrackRight)->Location();
}

void TJOVDualTrackbar::ImageMouseMove(int X)
{
    if (FMouseDown == dtskNone || FMouseX < 0)
        return;
    // The thumb stays inside the control and on its own side of the other thumb (in place of
    // confining the cursor).
    const int x = int(std::lround(FMouseXLayerLocation.Left)) + (X - FMouseX);
    TBitmapLayer *layer;
    if (FMouseDown == dtskLeft) {
        // Grabbed at X = 50 with its left edge at 43, the thumb goes to 53 when the mouse reaches
        // 60. The inner max keeps the upper bound from falling below the lower one, as std::clamp
        // requires.
        FLeftX = std::clamp(x, 0, std::max(0, FRightX - kThumbWidth));
        layer = FLayerTrackLeft;
    } else {
        FRightX = std::clamp(x, FLeftX + kThumbWidth,
                             std::max(FLeftX + kThumbWidth, Width() - kThumbWidth));
        layer = FLayerTrackRight;
    }
    const int left = FMouseDown == dtskLeft ? FLeftX : FRightX;
    FImage->BeginUpdate();
    layer->SetLocation(
        FloatRect(left, FMouseXLayerLocation.Top, left + kThumbWidth, FMouseXLayerLocation.Bottom));
    // The swatches follow the drag, but the values stay unchanged and OnChange does not fire until
    // the release.
    PaintValues();
    FImage->EndUpdate();
}

void TJOVDualTrackbar::ImageMouseUp()
{
    const TJOVDualTrackbarSliderKind held = FMouseDown;
    // Cleared before the setters run, because PlaceThumbs skips a held thumb and would not move it
    // to its value.
    FMouseDown = dtskNone;
    FMouseX = -1;
    FMouseXLayerLocation = TFloatRect{};
    // The right thumb's extra width is taken off before converting. Clamping keeps the result
    // within the limits, since the setters ignore anything outside them.
    if (held == dtskLeft)
        SetLeftValue(std::clamp(PositionToValue(FLeftX), FMinValue, FMaxValue));
    else if (held == dtskRight)
        SetRightValue(std::clamp(PositionToValue(FRightX - kThumbWidth), FMinValue, FMaxValue));
    // The thumbs snap to their values.
    PaintShowImage();
}
