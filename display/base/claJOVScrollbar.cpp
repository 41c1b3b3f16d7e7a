/*
 * Keeps a position within a range, lays out buttons, track and slider from it, and draws them into
 * a bitmap that an image child shows. The setters bring the values into range, then run CalcRects
 * and Repaint, so the rectangles always precede the drawing and the hit testing that read them.
 * The image passes its mouse events back: a press on a button or the track starts a timer that
 * steps the position, and a press on the slider starts a drag. Repaint may put the drawing off,
 * while changes are bracketed or the bar is not on the screen; the layout is still computed at
 * once.
 */
#include "claJOVScrollbar.h"

#include "claImage32.h"
#include "claJOVBasicKomponentsImages.h"
#include "uFormat.h"
#include "uJOVGR32Tools.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// The place of both buttons when there is no room for them. No point with coordinates from 0 up
// lies in it, and DrawTrack compares with it to leave out icons and frames.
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
    // A picture put off by Repaint is drawn here, just before the image needs it.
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
    // The timer's handler works on the bar, so no tick may come once its destruction has begun.
    FScrollTimer.stop();
}

// ---------------------------------------------------------------- model

int TJOVScrollbar::Range() const
{
    // Either way the last position equals Min + Range - PageSize. With Max 100 and page 10, Min 0
    // gives 0 + 101 - 10 = 91 and Min 1 gives 1 + 99 - 10 = 90.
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
    // The kind changes before the bounds, so that a layout run by the resize already uses the new
    // direction.
    FKind = Value;
    SetBounds(Left(), Top(), Height(), Width());
    Repaint();
}

void TJOVScrollbar::SetMin(int Value)
{
    if (Value < 0)
        return;
    FMin = Value;
    // Min pushes Max ahead of it: Min 150 with Max 100 gives Max 151 and page 1, which leaves 150
    // as the only position.
    if (FMin >= FMax) {
        FMax = FMin + 1;
        FPageSize = 1;
    }
    // The page must fit before the position is checked, because the last position depends on the
    // page size.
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
        // Max is at least 1 here, so Min cannot become negative: Max 3 with Min 5 gives Min 2.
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
        // A page as long as the range makes the last position equal to Min, so no other position
        // is left.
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
    // The comparison comes before the clamping. With a last position of 91, a request for 200
    // while the bar stands at 91 still goes on and raises OnChange.
    if (Value == FPosition)
        return;
    if (Value <= FMin)
        Value = FMin;
    else if (Value >= LastPosition())
        Value = LastPosition();
    FPosition = Value;
    CalcRects();
    Repaint();
    // Raised last, so that a handler finds the new position and its layout in place.
    DoChange();
}

void TJOVScrollbar::SetParams(int APosition, int AMin, int AMax)
{
    if (!(AMin >= 0 && AMax > 0 && AMin < AMax))
        return;
    // All three are stored before any check, so the position is measured against the new range
    // only. The page size stays unless the range is now shorter, and OnChange is raised only if
    // the position had to move.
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
// Colours do not affect the layout, so these setters skip CalcRects. Setting the same colour again
// costs no drawing, since DrawPicture finds an equal look.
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
    // On a track of 143 pixels with page 10, a range of 101 gives a slider of 14 pixels, which
    // stays as it is; a range of 1001 gives 1, which is raised to the minimum. Tracks of up to 20
    // pixels keep the proportional length.
    const int l = TrackLength();
    return l > 2 * kMinSliderLength && Range() > 0 &&
           Round(double(l * FPageSize) / Range()) < kMinSliderLength;
}

double TJOVScrollbar::PixelsPerPosition() const
{
    // This has to match the offsets in CalcRects, or the slider would not keep up with the mouse.
    // For a track of 143, Max 1000 and page 10 it is (143 - 10) / 991, about 0.13 pixels per
    // position.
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
        // The buttons are squares as wide as the bar is thick, with one pixel between the parts,
        // and show only if more than 20 pixels of track remain. For 185 x 20 the track runs from 0
        // to 143, the Min button from 144 to 164 and the Max button from 165 to 185.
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
    // With track 143, range 101 and page 10 the slider is 14 long. Position 50 puts it at 71, and
    // the last position, 91, at 129, so that it ends exactly at 143.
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
    // The slider lies within the track, so it must be tested first; otherwise a press on it would
    // count as one on the track.
    if (Inside(FSlideRect, X, Y))
        return spSlider;
    if (Inside(FBarRect, X, Y))
        return spBar;
    return spNone;
}

void TJOVScrollbar::Resize()
{
    TCustomPanel::Resize();
    // Until the constructor has made the image there is nothing to size or draw.
    if (!FImage)
        return;
    FImage->SetBounds(0, 0, ClientWidth(), ClientHeight());
    FShowBitmap.SetSize(FImage->Width(), FImage->Height());
    FDrawn = false; // the size's new pixels hold no picture yet
    CalcRects();
    Repaint();
}

// ---------------------------------------------------------------- painting

TJOVScrollbar::TLook TJOVScrollbar::Look() const
{
    // Everything the drawing depends on has to be in here. A new input that is missing would leave
    // the old picture standing, because DrawPicture skips the work when two looks are equal.
    TLook look;
    look.Width = FShowBitmap.Width();
    look.Height = FShowBitmap.Height();
    look.Kind = FKind;
    look.MinButton = FMinButtonRect;
    look.MaxButton = FMaxButtonRect;
    look.Bar = FBarRect;
    look.Slide = FSlideRect;
    const TColor colors[6] = {FColorForeground1, FColorForeground2, FColorForeground3,
                              FColorBackground,  FColorBorder,      FColorBorderSlider};
    std::copy(std::begin(colors), std::end(colors), std::begin(look.Colors));
    look.Over = FMouseOver;
    look.Down = FMouseDown;
    return look;
}

TJOVScrollbar::TLook TJOVScrollbar::TrackLook(TLook ALook)
{
    // Blanks what only the slider's drawing uses, so that scrolling, or the mouse over slider or
    // track, leaves the look equal and the kept track valid. DrawTrack may therefore not read the
    // slider's rectangle.
    ALook.Slide = TRect{};
    auto button = [](TJOVScrollbarPart p) {
        return p == spMinButton || p == spMaxButton ? p : spNone;
    };
    ALook.Over = button(ALook.Over);
    ALook.Down = button(ALook.Down);
    return ALook;
}

void TJOVScrollbar::DrawTrack(TBitmap32 &b) const
{
    b.BeginUpdate();
    b.Clear(Color32(FColorBackground));
    for (auto [rect, part] :
         {std::pair{FMinButtonRect, spMinButton}, std::pair{FMaxButtonRect, spMaxButton}}) {
        TColor c = FColorForeground3;
        // The pressed colour shows only while the mouse is over the pressed button.
        if (FMouseOver == part)
            c = FMouseDown == part ? FColorForeground1 : FColorForeground2;
        b.FillRectS(rect, Color32(c));
    }
    if (!(FMinButtonRect == kHidden)) {
        // Icons 0 and 1 are the Min and Max arrows of a vertical bar, 2 and 3 those of a
        // horizontal one.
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
    b.EndUpdate();
}

void TJOVScrollbar::DrawSlider(TBitmap32 &b) const
{
    b.BeginUpdate();
    const TColor first = FMouseOver == spSlider ? FColorForeground3 : FColorForeground2;
    const TRect &s = FSlideRect;
    const TRect inner = Rect(s.Left + 1, s.Top + 1, s.Right - 1, s.Bottom - 1);
    if (FKind == sbHorizontal)
        DrawGradientVertical(&b, first, FColorForeground1, inner, 255);
    else
        DrawGradient(&b, first, FColorForeground1, inner, 255);
    DrawRoundedFrame(&b, s, Color32(FColorBorderSlider));
    b.EndUpdate();
}

bool TJOVScrollbar::DrawPicture()
{
    TBitmap32 &b = FShowBitmap;
    if (b.Empty())
        return false;
    // The slider is drawn last over the rest, which changes far less often (its size, colours or
    // a button under the mouse): that rest is kept and the slider drawn over a copy of it.
    const TLook look = Look();
    if (FDrawn && look == FDrawnLook)
        return false;
    const TLook track = TrackLook(look);
    if (!FTrackDrawn || !(track == FTrackLook)) {
        FTrack.SetSize(b.Width(), b.Height());
        DrawTrack(FTrack);
        FTrackLook = track;
        FTrackDrawn = true;
    }
    b.BeginUpdate();
    // Pixels that no other image shares can be overwritten in place, which saves an allocation.
    // The sizes agree because width and height are part of the track's look.
    if (b.Image().isDetached())
        std::memcpy(b.Bits(), FTrack.Bits(), std::size_t(b.Width()) * std::size_t(b.Height()) * 4);
    else
        b.Assign(FTrack); // shared with the shown picture: the slider's drawing copies it
    DrawSlider(b);
    b.EndUpdate();
    FDrawnLook = look;
    FDrawn = true;
    return true;
}

// Sharing the pixels also lets Repaint compare the two pixel pointers to tell whether the image
// already shows this picture.
void TJOVScrollbar::ShowPicture()
{
    if (!FImage)
        return;
    FImage->BeginUpdate();
    FImage->Bitmap().Assign(FShowBitmap); // shares the pixels until the next drawing
    FImage->Changed();
    FImage->EndUpdate();
}

void TJOVScrollbar::EndChanges()
{
    // Blocks may be nested: only the end of the outermost one draws, and only if a Repaint came in
    // between. A surplus call does nothing.
    if (FChanges > 0 && --FChanges == 0 && FChangesRepaint) {
        FChangesRepaint = false;
        Repaint();
    }
}

void TJOVScrollbar::Repaint()
{
    if (FChanges > 0) {
        FChangesRepaint = true;
        return;
    }
    // A hidden bar draws when it shows again (a scroll box changes its bars many times while
    // rows are added); a bar whose window is not on the screen yet draws at its first paint.
    if (!Visible())
        return;
    if (!isVisible()) {
        FPictureStale = true;
        return;
    }
    FPictureStale = false;
    // The image shows the bar's picture already when nothing in it changed.
    if (DrawPicture() ||
        (FImage && FImage->Bitmap().Image().constBits() != FShowBitmap.Image().constBits()))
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
    // Changes made while the bar was hidden drew nothing, so the picture is brought up to date
    // here.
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
    // No step is made yet: the first comes with the first tick after 150 ms, or from ImageMouseUp
    // if the button is released sooner.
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
    // The mouse may rest while the slider moves under it, so the cursor is read at each tick. Once
    // the slider reaches it, the part is no longer the pressed track and the stepping ends.
    const TPoint p = FImage->ScreenToClient(TMouse::CursorPos());
    if (HitTest(p.X, p.Y) != FMouseDown) {
        FScrollTimer.stop();
        return;
    }
    // The last step is cut short: from 88 with a step of 5 and a last position of 91 the bar goes
    // to 91, and the next tick stops the timer.
    int pos = FPosition + FScrollStep;
    if (pos > LastPosition())
        pos = LastPosition();
    if (pos < FMin)
        pos = FMin;
    FPosition = pos;
    CalcRects();
    Repaint();
    DoChange();
}

void TJOVScrollbar::ImageMouseDown(int X, int Y)
{
    const TJOVScrollbarPart part = HitTest(X, Y);
    // A further press on the part already held must not restart its stepping or move the start of
    // a drag.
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
        // The drag is reckoned from these two starting values, not from the previous move, so
        // rounding errors do not add up.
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
        // With about 1.42 pixels per position, a drag that began at position 10 and went 20 pixels
        // on gives 10 + 14.1, so 24. Results outside the range are clamped by SetPosition.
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
    // A press shorter than the interval has had no tick yet and gets its one step here. This must
    // come before FMouseDown is cleared, because the handler compares the part under the mouse
    // with it.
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
    // Only the hover state and the repetition end here; FMouseDown stays until the button is
    // released, so a drag can go on.
    FMouseOver = spNone;
    FScrollTimer.stop();
    Repaint();
}
