/*
 * Draws a zoom slider into an off-screen bitmap and turns mouse input on its child image into zoom
 * values. The zoom is the only stored position: the thumb's place is computed from it for drawing
 * and for hit tests. A drag runs through press, move and release; moves only redraw, and the
 * release notifies the listener. The step operations set a zoom and notify at once.
 */
#include "claJOVZoomScrollbar.h"

#include "claImage32.h"
#include "uFormat.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr TColor kBackground = 15528952;
constexpr TColor kTrack = 14344679;
constexpr TColor kTrackDisabled = 15263976;
constexpr TColor kTrackFrame = 12237498;
constexpr TColor kThumbHover = 13360621;
constexpr TColor kThumb = 7970239;
constexpr TColor kThumbFrame = 9474192;
} // namespace

TJOVZoomScrollbar::TJOVZoomScrollbar(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    SetBorder(0);
    FImage = new TImage32(this);
    FImage->OnMouseDown = [this](TObject *, TMouseButton B, TShiftState, int X, int Y,
                                 TCustomLayer *) {
        if (B == mbLeft)
            ImageMouseDown(X, Y);
    };
    FImage->OnMouseMove = [this](TObject *, TShiftState, int X, int, TCustomLayer *) {
        ImageMouseMove(X);
    };
    FImage->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int, int, TCustomLayer *) {
        ImageMouseUp();
    };
    FImage->OnMouseEnter = [this](TObject *) {
        FMouseEnter = true;
        Draw();
    };
    FImage->OnMouseLeave = [this](TObject *) {
        FMouseEnter = false;
        Draw();
    };
    Resize();
}

void TJOVZoomScrollbar::SetZoom(double Value)
{
    // Stored as given, without clamping: a value outside the range would put the thumb beyond the
    // track.
    FZoom = Value;
    Draw();
}

int TJOVZoomScrollbar::ThumbLeft() const
{
    const int track = Width() - kThumbWidth;
    // Also keeps the division below from a zero range.
    if (track <= 0 || FMaxZoom <= FMinZoom)
        return 0;
    // At width 260 the track is 200, so zoom 1.0 gives 0.99 / 7.99 * 200 = 24.78, and the thumb
    // starts at 25.
    return int(Round((FZoom - FMinZoom) / (FMaxZoom - FMinZoom) * track));
}

void TJOVZoomScrollbar::Resize()
{
    TJOVShapePanel::Resize();
    // The image does not exist yet if a resize comes before the constructor has created it.
    if (!FImage)
        return;
    FImage->SetBounds(0, 0, Width(), Height());
    // At least one pixel each way, so a collapsed control still has a bitmap to draw on.
    FShowBitmap.SetSize(std::max(1, Width()), std::max(1, Height()));
    Draw();
}

void TJOVZoomScrollbar::FrameRounded(const TRect &R, TColor AColor)
{
    // An outline whose corners are cut by one pixel.
    const TColor32 c = Color32(AColor);
    const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
    // Right and bottom are exclusive, hence the - 1 and - 2; the last point repeats the first to
    // close the outline.
    const TPoint pts[] = {{L + 1, T + 1},  {L + 1, T},      {Rt - 2, T},     {Rt - 2, T + 1},
                          {Rt - 1, T + 1}, {Rt - 1, B - 2}, {Rt - 2, B - 2}, {Rt - 2, B - 1},
                          {L + 1, B - 1},  {L + 1, B - 2},  {L, B - 2},      {L, T + 1},
                          {L + 1, T + 1}};
    for (std::size_t i = 0; i + 1 < std::size(pts); ++i)
        FShowBitmap.LineS(pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y, c);
}

void TJOVZoomScrollbar::Draw()
{
    if (!FImage || FShowBitmap.Empty())
        return;
    const int w = FShowBitmap.Width();
    const int h = FShowBitmap.Height();
    FShowBitmap.Clear(Color32(kBackground));
    FShowBitmap.FillRectS(1, 1, w - 1, h - 1, Color32(Enabled() ? kTrack : kTrackDisabled));
    FrameRounded(Rect(0, 0, w, h), kTrackFrame);
    if (Enabled()) {
        const int left = ThumbLeft();
        const int right = left + kThumbWidth;
        FShowBitmap.FillRectS(left + 1, 1, right - 1, h - 1,
                              Color32(FMouseEnter ? kThumbHover : kThumb));
        FrameRounded(Rect(left, 0, right, h), kThumbFrame);
        const QString text = Format(QStringLiteral("%.2f%%"), {FZoom * 100});
        FShowBitmap.Font().Color = clBlack;
        FShowBitmap.Textout(left + (kThumbWidth - FShowBitmap.TextWidth(text)) / 2,
                            (h - FShowBitmap.TextHeight(text)) / 2, text);
    }
    // The image receives the picture only once it is complete.
    FImage->Bitmap().Assign(FShowBitmap);
    FImage->Changed();
}

void TJOVZoomScrollbar::Changed()
{
    if (OnZoomChanged)
        OnZoomChanged(this);
}

void TJOVZoomScrollbar::FindNextZoomStep()
{
    if (FZoom >= 8.0)
        return;
    // Takes the first larger step, so both 1.0 and 1.1 go to 1.25. The tolerance keeps a zoom a
    // rounding error below a step from landing on that same step.
    for (double step : kSteps)
        if (step > FZoom + 1e-9) {
            SetZoom(step);
            Changed();
            return;
        }
}

void TJOVZoomScrollbar::FindPrevZoomStep()
{
    if (FZoom <= 0.01)
        return;
    // Searched from the largest down: 1.1 goes to 1.0, and 1.0 to 0.9.
    for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it)
        if (*it < FZoom - 1e-9) {
            SetZoom(*it);
            Changed();
            return;
        }
}

void TJOVZoomScrollbar::ImageMouseDown(int X, int)
{
    const int left = ThumbLeft();
    if (!Enabled() || Width() - kThumbWidth <= 0 || X < left || X > left + kThumbWidth)
        return;
    FMouseDown = true;
    FMouseX = X;
    // Holds the thumb's left edge in pixels at the press, not a zoom.
    FMouseZoomStart = left;
}

void TJOVZoomScrollbar::ImageMouseMove(int X)
{
    if (!FMouseDown)
        return;
    const int track = Width() - kThumbWidth;
    if (track <= 0)
        return;
    // The thumb stays on the track, as if the pointer were held on it.
    const int grab = FMouseX - FMouseZoomStart;
    // With the thumb at 25 and a press at 40, grab is 15 and X stays within 15 to 215 on a track
    // of 200. X = 115 then means offset 100, half the range: zoom 4.005.
    X = std::clamp(X, grab, track + grab);
    const double zoom =
        FMinZoom + double(X + FMouseZoomStart - FMouseX) / track * (FMaxZoom - FMinZoom);
    SetZoom(std::clamp(zoom, 0.01, 8.0));
}

void TJOVZoomScrollbar::ImageMouseUp()
{
    // A release without a grabbed thumb raises nothing; a grab without movement still notifies.
    if (FMouseDown) {
        FMouseDown = false;
        FMouseX = -1;
        FMouseZoomStart = -1;
        Changed();
    }
}
