#include "claJOVScrollbar.h"

#include "claImage32.h"
#include "claJOVBasicKomponentsImages.h"
#include "uFormat.h"
#include "uJOVGR32Tools.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr TRect kHidden{-1, -1, -1, -1};

bool Inside(const TRect &r, int x, int y)
{
    return r.Left <= x && x <= r.Right && r.Top <= y && y <= r.Bottom;
}

} // namespace

TJOVScrollbar::TJOVScrollbar(QWidget *AOwner) : TCustomPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    FImage = new TImage32(this);
    FImage->SetBounds(0, 0, Width(), Height());
    FImage->OnBeforePaint = [this](TObject *) { DrawStalePicture(); };
    FImage->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int X, int Y,
                                 TCustomLayer *) { ImageMouseDown(X, Y); };
    FImage->OnMouseMove = [this](TObject *, TShiftState, int X, int Y, TCustomLayer *) {
        ImageMouseMove(X, Y);
    };
    FImage->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int, int, TCustomLayer *) {
        ImageMouseUp();
    };
    FImage->OnMouseEnter = [this](TObject *) { ImageMouseEnter(); };
    FImage->OnMouseLeave = [this](TObject *) { ImageMouseLeave(); };
    FScrollTimer.setInterval(kRepeatInterval);
    QObject::connect(&FScrollTimer, &QTimer::timeout, [this] { DoOnScrollTimer(); });
    SetHeight(20); // a new bar is horizontal, 185 x 20; the resize lays it out and draws it
    CalcRects();
}

TJOVScrollbar::~TJOVScrollbar()
{
    FScrollTimer.stop();
}

// ---------------------------------------------------------------- model

int TJOVScrollbar::Range() const
{
    return FMin <= 0 ? FMax + 1 : FMax - FMin;
}

int TJOVScrollbar::LastPosition() const
{
    return FMin <= 0 ? FMax - FPageSize + 1 : FMax - FPageSize;
}

void TJOVScrollbar::SetKind(TScrollBarKind Value)
{
    if (Value == FKind)
        return;
    FKind = Value;
    SetBounds(Left(), Top(), Height(), Width());
    Repaint();
}

void TJOVScrollbar::SetMin(int Value)
{
    if (Value < 0)
        return;
    FMin = Value;
    if (FMin >= FMax) {
        FMax = FMin + 1;
        FPageSize = 1;
    }
    FitPageSize();
    CheckPosition();
    CalcRects();
    Repaint();
}

void TJOVScrollbar::SetMax(int Value)
{
    if (Value <= 0)
        return;
    FMax = Value;
    // A maximum equal to the minimum would leave an empty range (and divide by it): the minimum
    // moves below it as it does for a smaller maximum.
    if (FMax <= FMin) {
        FMin = FMax - 1;
        FPageSize = 1;
    }
    FitPageSize();
    CheckPosition();
    CalcRects();
    Repaint();
}

void TJOVScrollbar::SetPageSize(int Value)
{
    if (Value <= 0 || Value == FPageSize)
        return;
    if (Value > Range()) {
        FPageSize = Range();
        FPosition = FMin;
    } else {
        FPageSize = Value;
        CheckPosition();
    }
    CalcRects();
    Repaint();
}

void TJOVScrollbar::SetPosition(int Value)
{
    if (Value == FPosition)
        return;
    if (Value <= FMin)
        Value = FMin;
    else if (Value >= LastPosition())
        Value = LastPosition();
    const TRect slider = FSlideRect;
    FPosition = Value;
    CalcRects();
    RepaintSlider(slider);
    DoChange();
}

void TJOVScrollbar::SetParams(int APosition, int AMin, int AMax)
{
    if (!(AMin >= 0 && AMax > 0 && AMin < AMax))
        return;
    FMin = AMin;
    FMax = AMax;
    FPosition = APosition;
    FitPageSize();
    CheckPosition();
    CalcRects();
    Repaint();
}

void TJOVScrollbar::FitPageSize()
{
    // A page larger than a range that shrank would put the last position below Min (and the
    // position with it): the page shrinks to the range, as when it is set too large.
    if (FPageSize > Range())
        FPageSize = Range();
}

void TJOVScrollbar::CheckPosition()
{
    if (FPosition > LastPosition()) {
        FPosition = LastPosition();
        DoChange();
    } else if (FPosition < FMin) {
        FPosition = FMin;
        DoChange();
    }
}

void TJOVScrollbar::DoChange()
{
    if (OnChange)
        OnChange(this);
}

// ---------------------------------------------------------------- colours

#define JOV_SCROLLBAR_COLOUR(Name)                                                                 \
    void TJOVScrollbar::Set##Name(TColor Value)                                                    \
    {                                                                                              \
        F##Name = Value;                                                                           \
        Repaint();                                                                                 \
    }
JOV_SCROLLBAR_COLOUR(ColorForeground1)
JOV_SCROLLBAR_COLOUR(ColorForeground2)
JOV_SCROLLBAR_COLOUR(ColorForeground3)
JOV_SCROLLBAR_COLOUR(ColorBackground)
JOV_SCROLLBAR_COLOUR(ColorBorder)
JOV_SCROLLBAR_COLOUR(ColorBorderSlider)
#undef JOV_SCROLLBAR_COLOUR

// ---------------------------------------------------------------- layout

int TJOVScrollbar::TrackLength() const
{
    return FKind == sbHorizontal ? FBarRect.Width() : FBarRect.Height();
}

bool TJOVScrollbar::SliderEnlarged() const
{
    const int l = TrackLength();
    return l > 2 * kMinSliderLength && Range() > 0 &&
           Round(double(l * FPageSize) / Range()) < kMinSliderLength;
}

double TJOVScrollbar::PixelsPerPosition() const
{
    const int l = TrackLength();
    if (!SliderEnlarged())
        return double(l) / Range();
    const int span = LastPosition() - FMin;
    return span > 0 ? double(l - kMinSliderLength) / span : 0;
}

void TJOVScrollbar::CalcRects()
{
    const int w = Width();
    const int h = Height();
    if (FKind == sbHorizontal) {
        if (w - 2 * h - 2 > 20) {
            FMaxButtonRect = Rect(w - h, 0, w, h);
            FMinButtonRect = Rect(w - 2 * h - 1, 0, w - h - 1, h);
            FBarRect = Rect(0, 0, w - 2 * h - 2, h);
        } else {
            FMaxButtonRect = FMinButtonRect = kHidden;
            FBarRect = Rect(0, 0, w, h);
        }
    } else {
        if (h - 2 * w - 2 > 20) {
            FMaxButtonRect = Rect(0, h - w, w, h);
            FMinButtonRect = Rect(0, h - 2 * w - 1, w, h - w - 1);
            FBarRect = Rect(0, 0, w, h - 2 * w - 2);
        } else {
            FMaxButtonRect = FMinButtonRect = kHidden;
            FBarRect = Rect(0, 0, w, h);
        }
    }
    const int l = TrackLength();
    const int r = Range();
    int length = int(Round(double(l * FPageSize) / r));
    int offset = int(Round(l * (double(FPosition - FMin) / r)));
    if (SliderEnlarged()) {
        // A page that is a tiny part of a long range would give a slider too thin to take hold
        // of: it keeps a minimum length, and the positions spread over the rest of the track.
        length = kMinSliderLength;
        const int span = LastPosition() - FMin;
        offset = span > 0 ? int(Round((l - length) * (double(FPosition - FMin) / span))) : 0;
    }
    if (FKind == sbHorizontal)
        FSlideRect = Rect(offset, 0, offset + length, h);
    else
        FSlideRect = Rect(0, offset, w, offset + length);
}

TJOVScrollbarPart TJOVScrollbar::HitTest(int X, int Y) const
{
    if (Inside(FMinButtonRect, X, Y))
        return spMinButton;
    if (Inside(FMaxButtonRect, X, Y))
        return spMaxButton;
    if (Inside(FSlideRect, X, Y))
        return spSlider;
    if (Inside(FBarRect, X, Y))
        return spBar;
    return spNone;
}

void TJOVScrollbar::Resize()
{
    TCustomPanel::Resize();
    if (!FImage)
        return;
    FImage->SetBounds(0, 0, ClientWidth(), ClientHeight());
    FShowBitmap.SetSize(FImage->Width(), FImage->Height());
    CalcRects();
    Repaint();
}

// ---------------------------------------------------------------- painting

void TJOVScrollbar::DrawPicture()
{
    DrawPicture(FShowBitmap.BoundsRect());
}

void TJOVScrollbar::DrawPicture(const TRect &AArea)
{
    TBitmap32 &b = FShowBitmap;
    if (b.Empty())
        return;
    b.BeginUpdate();
    // Every step keeps to the area, so that a part is drawn exactly as the whole picture draws it.
    b.SetClipRect(AArea);
    b.FillRectS(b.BoundsRect(), Color32(FColorBackground));
    for (auto [rect, part] :
         {std::pair{FMinButtonRect, spMinButton}, std::pair{FMaxButtonRect, spMaxButton}}) {
        TColor c = FColorForeground3;
        if (FMouseOver == part)
            c = FMouseDown == part ? FColorForeground1 : FColorForeground2;
        b.FillRectS(rect, Color32(c));
    }
    if (!(FMinButtonRect == kHidden)) {
        const int minIcon = FKind == sbHorizontal ? 2 : 0;
        JOVBasicKomponentsImages()->PaintScrollbarButton(&b, FMinButtonRect.Left + 1,
                                                         FMinButtonRect.Top + 1, minIcon);
        JOVBasicKomponentsImages()->PaintScrollbarButton(&b, FMaxButtonRect.Left + 1,
                                                         FMaxButtonRect.Top + 1, minIcon + 1);
        DrawFrame(&b, FMinButtonRect, Color32(FColorBorder));
        DrawFrame(&b, FMaxButtonRect, Color32(FColorBorder));
    }
    const TRect &t = FBarRect;
    if (FKind == sbHorizontal)
        DrawGradientVertical(&b, FColorForeground1, FColorForeground2,
                             Rect(t.Left + 1, t.Top, t.Right - 1, t.Bottom), 255);
    else
        DrawGradient(&b, FColorForeground1, FColorForeground2,
                     Rect(t.Left, t.Top + 1, t.Right, t.Bottom - 1), 255);
    DrawFrame(&b, t, Color32(FColorBorder));
    const TColor first = FMouseOver == spSlider ? FColorForeground3 : FColorForeground2;
    const TRect &s = FSlideRect;
    const TRect inner = Rect(s.Left + 1, s.Top + 1, s.Right - 1, s.Bottom - 1);
    if (FKind == sbHorizontal)
        DrawGradientVertical(&b, first, FColorForeground1, inner, 255);
    else
        DrawGradient(&b, first, FColorForeground1, inner, 255);
    DrawRoundedFrame(&b, s, Color32(FColorBorderSlider));
    b.ResetClipRect();
    b.EndUpdate();
}

void TJOVScrollbar::RepaintSlider(const TRect &AOldSlider)
{
    // Only the slider moved: the track where it was and where it is now is drawn anew, the rest of
    // the picture stays. A picture that is not on the screen, or not of the bar's size, is drawn
    // whole.
    if (!Visible() || !isVisible() || FPictureStale || FShowBitmap.Empty() ||
        FImage->Bitmap().Width() != FShowBitmap.Width() ||
        FImage->Bitmap().Height() != FShowBitmap.Height()) {
        Repaint();
        return;
    }
    const TRect &n = FSlideRect;
    // One pixel more around both: the outlines keep to their rectangles, the margin is for safety.
    TRect area{std::min(AOldSlider.Left, n.Left) - 1, std::min(AOldSlider.Top, n.Top) - 1,
               std::max(AOldSlider.Right, n.Right) + 1, std::max(AOldSlider.Bottom, n.Bottom) + 1};
    area = IntersectRect(area, FShowBitmap.BoundsRect());
    if (area.IsEmpty())
        return;
    DrawPicture(area);
    TBitmap32 &shown = FImage->Bitmap();
    for (int y = area.Top; y < area.Bottom; ++y)
        std::memcpy(shown.ScanLine(y) + area.Left, FShowBitmap.ScanLine(y) + area.Left,
                    std::size_t(area.Width()) * sizeof(TColor32));
    FImage->Changed(area);
}

void TJOVScrollbar::ShowPicture()
{
    if (!FImage)
        return;
    FImage->BeginUpdate();
    FImage->Bitmap().Assign(FShowBitmap); // shares the pixels until the next drawing
    FImage->Changed();
    FImage->EndUpdate();
}

void TJOVScrollbar::Repaint()
{
    // A hidden bar draws when it shows again (a scroll box changes its bars many times while
    // rows are added); a bar whose window is not on the screen yet draws at its first paint.
    if (!Visible())
        return;
    if (!isVisible()) {
        FPictureStale = true;
        return;
    }
    FPictureStale = false;
    DrawPicture();
    ShowPicture();
}

void TJOVScrollbar::DrawStalePicture()
{
    if (!FPictureStale)
        return;
    FPictureStale = false;
    DrawPicture();
    // At the image's paint: it shows the pixels it is given without being told to paint again.
    FImage->Bitmap().Assign(FShowBitmap);
}

void TJOVScrollbar::VisibleChanged()
{
    TCustomPanel::VisibleChanged();
    if (Visible())
        Repaint();
}

void TJOVScrollbar::Paint()
{
    TCustomPanel::Paint();
}

// ---------------------------------------------------------------- mouse and stepping

void TJOVScrollbar::StartStepping(int AStep)
{
    FScrollStep = AStep;
    FPressStepping = true;
    FScrollTimerStart.start();
    FScrollTimer.start();
}

void TJOVScrollbar::DoOnScrollTimer()
{
    if ((FScrollStep < 0 && FPosition <= FMin) ||
        (FScrollStep > 0 && FPosition >= LastPosition())) {
        FScrollTimer.stop();
        return;
    }
    const TPoint p = FImage->ScreenToClient(TMouse::CursorPos());
    if (HitTest(p.X, p.Y) != FMouseDown) {
        FScrollTimer.stop();
        return;
    }
    int pos = FPosition + FScrollStep;
    if (pos > LastPosition())
        pos = LastPosition();
    if (pos < FMin)
        pos = FMin;
    const TRect slider = FSlideRect;
    FPosition = pos;
    CalcRects();
    RepaintSlider(slider);
    DoChange();
}

void TJOVScrollbar::ImageMouseDown(int X, int Y)
{
    const TJOVScrollbarPart part = HitTest(X, Y);
    if (part == FMouseDown)
        return;
    FMouseDown = part;
    FPressStepping = false;
    const int c = Along(X, Y);
    switch (part) {
    case spMinButton:
        if (FPosition > FMin)
            StartStepping(-FSmallChange);
        break;
    case spMaxButton:
        if (FPosition < LastPosition())
            StartStepping(FSmallChange);
        break;
    case spBar: {
        const int start = FKind == sbHorizontal ? FSlideRect.Left : FSlideRect.Top;
        const int end = FKind == sbHorizontal ? FSlideRect.Right : FSlideRect.Bottom;
        if (c < start && FPosition > FMin)
            StartStepping(-FLargeChange);
        else if (c > end && FPosition < LastPosition())
            StartStepping(FLargeChange);
        break;
    }
    case spSlider:
        FSliderMoveMousePos = c;
        FSliderMovePos = FPosition;
        break;
    case spNone:
        break;
    }
    Repaint();
}

void TJOVScrollbar::ImageMouseMove(int X, int Y)
{
    const TJOVScrollbarPart part = HitTest(X, Y);
    if (part == spNone)
        FScrollTimer.stop();
    if (FMouseDown == spSlider && FSliderMoveMousePos >= 0) {
        const double perPixel = TrackLength() > 0 ? PixelsPerPosition() : 0;
        if (perPixel <= 0)
            return; // no track to drag along
        const int pos = int(Round(FSliderMovePos - (FSliderMoveMousePos - Along(X, Y)) / perPixel));
        if (pos != FPosition)
            SetPosition(pos);
    } else if (part != FMouseOver) {
        FMouseOver = part;
        Repaint();
    }
}

void TJOVScrollbar::ImageMouseUp()
{
    if (FMouseDown == spNone)
        return;
    FScrollTimer.stop();
    if (FPressStepping && FScrollTimerStart.isValid() &&
        FScrollTimerStart.elapsed() < kRepeatInterval)
        DoOnScrollTimer();
    FPressStepping = false;
    if (FMouseDown == spSlider) {
        FSliderMoveMousePos = -1;
        FSliderMovePos = -1;
    }
    FMouseDown = spNone;
    Repaint();
}

void TJOVScrollbar::ImageMouseEnter()
{
    Repaint();
}

void TJOVScrollbar::ImageMouseLeave()
{
    if (FMouseOver == spNone)
        return;
    FMouseOver = spNone;
    FScrollTimer.stop();
    Repaint();
}
