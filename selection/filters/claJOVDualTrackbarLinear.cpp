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
    SetBounds(0, 0, 206, kHeight);
}

TJOVDualTrackbar::~TJOVDualTrackbar() = default;

int TJOVDualTrackbar::ValueToPosition(int AValue) const
{
    const int range = FMaxValue - FMinValue;
    // An empty range has one place only: the left end.
    if (range == 0)
        return 0;
    return int(Round(double(Span()) / range * (AValue - FMinValue)));
}

int TJOVDualTrackbar::PositionToValue(int APosition) const
{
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
    if (Value < FMinValue || Value > FMaxValue)
        return;
    FLeftValue = Value;
    if (FRightValue < Value)
        FRightValue = Value;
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
    TraceGuard(kModul, QStringLiteral("TJOVDualTrackbar.Resize"), [&] {
        FImage->SetBounds(0, 2, Width(), std::max(0, Height() - 4));
        FShowBitmap.SetSize(FImage->Width(), FImage->Height());
        BuildShowImage();
        PaintShowImage();
    });
}

void TJOVDualTrackbar::BuildShowImage()
{
    TraceGuard(kModul, QStringLiteral("TJOVDualTrackbar.BuildShowImage"), [&] {
        const int w = FShowBitmap.Width();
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
        const TColor32 frame = 0xFF7F7F7Fu;
        FShowBitmap.HorzLine(0, kBandTop, w - 1, frame);
        FShowBitmap.HorzLine(0, kBandBottom - 1, w - 1, frame);
        FShowBitmap.VertLine(0, kBandTop, kBandBottom - 1, frame);
        FShowBitmap.VertLine(w - 1, kBandTop, kBandBottom - 1, frame);
    });
}

void TJOVDualTrackbar::PlaceThumbs()
{
    if (FMouseDown != dtskLeft)
        FLeftX = ValueToPosition(FLeftValue);
    if (FMouseDown != dtskRight)
        FRightX = ValueToPosition(FRightValue) + kThumbWidth;
}

void TJOVDualTrackbar::PaintShowImage()
{
    TraceGuard(kModul, QStringLiteral("TJOVDualTrackbar.PaintShowImage"), [&] {
        if (FShowBitmap.Width() <= 0 || FShowBitmap.Height() <= kSwatchTop + kSwatchHeight)
            return;
        PlaceThumbs();
        TBitmap32 &b = FImage->Bitmap();
        b.Assign(FShowBitmap);
        // Thumbs.
        for (int x : {FLeftX, FRightX}) {
            b.FillRectS(x, 0, x + kThumbWidth, kThumbHeight, Color32(TColor(10132122)));
            b.FillRectS(x + 1, 1, x + kThumbWidth - 1, kThumbHeight - 1, Color32(TColor(15528952)));
        }
        // Swatches: one between the thumbs when they touch, else one below each.
        const int l = FLeftX + kThumbWidth;
        const int r = FRightX;
        auto swatch = [&](int centre, int column) {
            column = std::clamp(column, 0, FShowBitmap.Width() - 1);
            const TColor32 c = FShowBitmap.Pixel(column, 15);
            const int x1 = std::max(0, centre - kSwatchHalf);
            const int x2 = std::min(b.Width(), centre + kSwatchHalf);
            b.FillRectS(x1, kSwatchTop, x2, kSwatchTop + kSwatchHeight, c);
            const TColor32 inv = c ^ 0x00FFFFFFu;
            b.HorzLineS(x1, kSwatchTop, x2 - 1, inv);
            b.HorzLineS(x1, kSwatchTop + kSwatchHeight - 1, x2 - 1, inv);
            b.VertLineS(x1, kSwatchTop, kSwatchTop + kSwatchHeight - 1, inv);
            b.VertLineS(x2 - 1, kSwatchTop, kSwatchTop + kSwatchHeight - 1, inv);
        };
        if (r - l <= 6) {
            swatch((l + r) / 2, (l + r) / 2);
        } else {
            swatch(FLeftX + kThumbWidth / 2, l);
            swatch(FRightX + kThumbWidth / 2, r);
        }
        FImage->Changed();
    });
}

void TJOVDualTrackbar::ImageMouseDown(int X, int Y)
{
    const bool inRight = X >= FRightX && X <= FRightX + kThumbWidth && Y >= 0 && Y <= kThumbHeight;
    const bool inLeft = X >= FLeftX && X <= FLeftX + kThumbWidth && Y >= 0 && Y <= kThumbHeight;
    FMouseDown = inRight ? dtskRight : inLeft ? dtskLeft : dtskNone;
    FMouseX = FMouseDown == dtskNone ? -1 : X;
    FMouseStartX = FMouseDown == dtskLeft ? FLeftX : FRightX;
}

void TJOVDualTrackbar::ImageMouseMove(int X)
{
    if (FMouseDown == dtskNone)
        return;
    // The thumb stays inside the control and on its own side of the other thumb (in place of
    // confining the cursor).
    int x = FMouseStartX + (X - FMouseX);
    if (FMouseDown == dtskLeft)
        FLeftX = std::clamp(x, 0, FRightX - kThumbWidth);
    else
        FRightX = std::clamp(x, FLeftX + kThumbWidth, Width() - kThumbWidth);
    PaintShowImage();
}

void TJOVDualTrackbar::ImageMouseUp()
{
    const TJOVDualTrackbarSliderKind held = FMouseDown;
    FMouseDown = dtskNone;
    FMouseX = -1;
    if (held == dtskLeft)
        SetLeftValue(std::clamp(PositionToValue(FLeftX), FMinValue, FMaxValue));
    else if (held == dtskRight)
        SetRightValue(std::clamp(PositionToValue(FRightX - kThumbWidth), FMinValue, FMaxValue));
    PaintShowImage();
}
