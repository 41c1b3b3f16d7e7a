/*
 * Shows the fitted thumbnail with the viewer's visible part marked, and turns drags of that mark
 * into positions for the viewer. The thumbnail passes through three bitmaps: fitted in colour, a
 * paled copy, and the composition of both that goes to the image control. They must be built in
 * that order, since each step reads the one before. FThumbImgRect, the thumbnail's place in the
 * control, is the common reference for view rectangles coming in and fractions going out; it is
 * empty while there is no thumbnail.
 */
#include "claJOVImageOverlayPanelNavigation.h"

#include "cJOVDLData.h"
#include "cJOVDLQuery.h"
#include "claButtons.h"
#include "claImage32.h"
#include "claJOVImageImages.h"
#include "claJOVShapePanel.h"
#include "claJOVZoomScrollbar.h"
#include "claTrace.h"
#include "claZQRastol.h"
#include "uFormat.h"
#include "uJOVViewerTexts.h"

#include <algorithm>
#include <cmath>

namespace {
const char *const kModul = "Mureth.bpl";
constexpr TColor kBackground = 15528952;
} // namespace

TJOVImageOverlayPanelNavigation::TJOVImageOverlayPanelNavigation(QWidget *AOwner,
                                                                 TJOVImageImages *AIcons)
    : TJOVImageOverlayPanel(AOwner, AIcons)
{
    FZoomOut = new TSpeedButton(Client());
    FZoomOut->SetFlat(true);
    FZoomIn = new TSpeedButton(Client());
    FZoomIn->SetFlat(true);
    if (AIcons) {
        FZoomIn->SetGlyph(TJOVImageImages::GlyphHalf(AIcons->NavigationImages, 0, false));
        FZoomOut->SetGlyph(TJOVImageImages::GlyphHalf(AIcons->NavigationImages, 1, false));
    }
    FZoomBar = new TJOVZoomScrollbar(Client());
    FZoomBar->OnZoomChanged = [this](TObject *) {
        if (OnZoomChanged)
            OnZoomChanged(this, FZoomBar->Zoom());
    };
    // The buttons touch only the slider, so a zoom they cause reaches the viewer through the
    // slider's handler above.
    FZoomIn->OnClick = [this](TObject *) { FZoomBar->FindNextZoomStep(); };
    FZoomOut->OnClick = [this](TObject *) { FZoomBar->FindPrevZoomStep(); };
    FImgFrame = new TJOVShapePanel(Client());
    FImgFrame->SetBorder(1);
    FImage = new TImage32(FImgFrame);
    FImage->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int X, int Y,
                                 TCustomLayer *) { ImageMouseDown(X, Y); };
    FImage->OnMouseMove = [this](TObject *, TShiftState, int X, int Y, TCustomLayer *) {
        ImageMouseMove(X, Y);
    };
    FImage->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int, int, TCustomLayer *) {
        ImageMouseUp();
    };
    // Disabled until UpdateData finds a thumbnail.
    FZoomIn->SetEnabled(false);
    FZoomOut->SetEnabled(false);
    FZoomBar->SetEnabled(false);
    SetBounds(20, 50, Width(), Height());
    Resize();
}

// Asked anew at each use and never kept, as the query's data object can change; null without a
// query or data.
TJOVDLData *TJOVImageOverlayPanelNavigation::CurrentData() const
{
    return Query() ? Query()->Data() : nullptr;
}

double TJOVImageOverlayPanelNavigation::Zoom() const
{
    return FZoomBar->Zoom();
}

void TJOVImageOverlayPanelNavigation::SetZoom(double Value)
{
    // A zoom that began at the slider comes back from the viewer as the same value and ends here,
    // unless the viewer limited it.
    if (Value != FZoomBar->Zoom())
        FZoomBar->SetZoom(Value);
}

void TJOVImageOverlayPanelNavigation::SetLanguage(TJOVLanguage *Value)
{
    TJOVImageOverlayPanel::SetLanguage(Value);
    SetCaption(JOVViewerString(Value, 447));
    FZoomIn->SetHint(JOVViewerString(Value, 112));
    FZoomOut->SetHint(JOVViewerString(Value, 113));
}

void TJOVImageOverlayPanelNavigation::Resize()
{
    TJOVImageOverlayPanel::Resize();
    // The image is the last control the constructor creates, so a non-null one means all the
    // others exist.
    if (!FImage)
        return;
    const int cw = Client()->Width();
    const int ch = Client()->Height();
    FZoomOut->SetBounds(3, ch - 30, 27, 27);
    FZoomIn->SetBounds(cw - 30, ch - 30, 27, 27);
    const int barLeft = FZoomOut->Left() + FZoomOut->Width() + 2;
    // The slider fills the space between the buttons with gaps of 2: at a client width of 200 the
    // buttons start at 3 and 170, and the slider runs from 32 with a width of 136.
    FZoomBar->SetBounds(barLeft, ch - 29, std::max(1, FZoomIn->Left() - 2 - barLeft), 25);
    FImgFrame->SetBounds(4, 4, std::max(1, cw - 8), std::max(1, FZoomOut->Top() - 8));
    FImage->SetBounds(2, 2, std::max(1, FImgFrame->Width() - 4),
                      std::max(1, FImgFrame->Height() - 4));
    // New sizes come before the builds, which fit the thumbnail to these dimensions. The paled
    // bitmap needs no sizing, as it is assigned from FThumbnail.
    FThumbnail.SetSize(FImage->Width(), FImage->Height());
    FShowBitmap.SetSize(FImage->Width(), FImage->Height());
    BuildFitThumbnail();
    BuildFitThumbnailInactive();
    BuildShowBitmap();
    PaintShowBitmap();
}

void TJOVImageOverlayPanelNavigation::UpdateData()
{
    TraceGuard(kModul, QStringLiteral("TJOVImageOverlayPanelNavigation.UpdateData"), [&] {
        TJOVDLData *data = CurrentData();
        bool enable = false;
        // Without data the picture is left as it is and only the controls are disabled.
        if (data) {
            BuildFitThumbnail();
            BuildFitThumbnailInactive();
            BuildShowBitmap();
            PaintShowBitmap();
            const TBitmap32 *thumb = data->BitmapThumb();
            enable = thumb && thumb->Width() > 0 && thumb->Height() > 0;
        }
        FZoomIn->SetEnabled(enable);
        FZoomOut->SetEnabled(enable);
        FZoomBar->SetEnabled(enable);
    });
}

void TJOVImageOverlayPanelNavigation::BuildFitThumbnail()
{
    FThumbnail.Clear(Color32(kBackground));
    // Reset first, so an early return leaves the rectangle empty, which paling and dragging take
    // as no picture.
    FThumbImgRect = TRect{0, 0, 0, 0};
    TJOVDLData *data = CurrentData();
    const TBitmap32 *thumb = data ? data->BitmapThumb() : nullptr;
    if (!thumb || thumb->Empty())
        return;
    const double w = thumb->Width();
    const double h = thumb->Height();
    const int W = FThumbnail.Width();
    const int H = FThumbnail.Height();
    TRect r;
    // A landscape thumbnail fills the width unless it would then be too high. In a 200 x 150
    // window, 160 x 80 becomes 200 x 100 at top 25, while 160 x 140 would need a height of 175 and
    // so becomes 171 x 150 at left 14. Small thumbnails are enlarged the same way.
    if (h < w) {
        const int h2 = int(std::trunc(W / w * h));
        if (h2 < H) {
            r = Bounds(0, (H - h2) / 2, W, h2);
        } else {
            const int w2 = int(std::trunc(H / h * w));
            r = Bounds((W - w2) / 2, 0, w2, H);
        }
    } else {
        // Portrait and square thumbnails try the full height first.
        const int w2 = int(std::trunc(H / h * w));
        if (w2 < W) {
            r = Bounds((W - w2) / 2, 0, w2, H);
        } else {
            const int h2 = int(std::trunc(W / w * h));
            r = Bounds(0, (H - h2) / 2, W, h2);
        }
    }
    thumb->DrawTo(FThumbnail, r);
    FThumbImgRect = r;
}

void TJOVImageOverlayPanelNavigation::BuildFitThumbnailInactive()
{
    FThumbnailInactiv.Assign(FThumbnail);
    // Without a raster object the copy keeps its full colours, and only the white frame marks the
    // visible part.
    if (!FRastol || FThumbImgRect.IsEmpty())
        return;
    // Limited to the thumbnail's rectangle so that the background around it keeps its colour.
    FRastol->SaturationRect(&FThumbnailInactiv, FThumbImgRect, 100);
    FRastol->ContrastRect(&FThumbnailInactiv, FThumbImgRect, 30);
}

void TJOVImageOverlayPanelNavigation::BuildShowBitmap()
{
    TJOVDLData *data = CurrentData();
    if (!data || data->BitmapOriginalWidth() < 1 || data->BitmapOriginalHeight() < 1) {
        FShowBitmap.Clear(Color32(kBackground));
        return;
    }
    FThumbnailInactiv.DrawTo(FShowBitmap, 0, 0);
    // Both bitmaps have the control's size, so one rectangle serves as source and target; it is
    // cut to the bitmap first.
    const TRect v = IntersectRect(FViewImgRect, FThumbnail.BoundsRect());
    if (!v.IsEmpty())
        FThumbnail.DrawTo(FShowBitmap, v, v);
    const TColor32 white = clWhite32;
    const TRect &r = FViewImgRect;
    // The frame runs on Right and Bottom themselves, one pixel beyond the coloured part, whose
    // rectangle excludes them.
    FShowBitmap.LineS(r.Left, r.Top, r.Left, r.Bottom, white);
    FShowBitmap.LineS(r.Left, r.Bottom, r.Right, r.Bottom, white);
    FShowBitmap.LineS(r.Right, r.Bottom, r.Right, r.Top, white);
    FShowBitmap.LineS(r.Right, r.Top, r.Left, r.Top, white);
}

void TJOVImageOverlayPanelNavigation::PaintShowBitmap()
{
    FImage->Bitmap().Assign(FShowBitmap);
    FImage->Changed();
}

// Scales the view from the caller's unit to the thumbnail's place. With the thumbnail at 0 to 200
// across and a maximum width of 1000, a view from 250 to 750 becomes 50 to 150.
void TJOVImageOverlayPanelNavigation::SetViewRect(int ALeft, int ATop, int ARight, int ABottom,
                                                  int AMaxWidth, int AMaxHeight)
{
    TJOVDLData *data = CurrentData();
    TRect v;
    if (!data || data->BitmapOriginalWidth() <= 0 || data->BitmapOriginalHeight() <= 0 ||
        AMaxWidth <= 0 || AMaxHeight <= 0) {
        // With no usable extent the whole thumbnail counts as visible.
        v = FThumbImgRect;
    } else {
        const TRect &t = FThumbImgRect;
        v.Left = t.Left + int(Round(double(t.Width()) / AMaxWidth * ALeft));
        v.Top = t.Top + int(Round(double(t.Height()) / AMaxHeight * ATop));
        v.Right = t.Left + int(Round(double(t.Width()) / AMaxWidth * ARight));
        v.Bottom = t.Top + int(Round(double(t.Height()) / AMaxHeight * ABottom));
    }
    // An unchanged rectangle costs no redraw; a new image is drawn by UpdateData instead.
    if (v == FViewImgRect)
        return;
    FViewImgRect = v;
    BuildShowBitmap();
    PaintShowBitmap();
}

void TJOVImageOverlayPanelNavigation::ImageMouseDown(int X, int Y)
{
    const TRect &v = FViewImgRect;
    // The edges count as inside, so the frame lines themselves can be grabbed.
    if (X < v.Left || X > v.Right || Y < v.Top || Y > v.Bottom || FThumbImgRect.IsEmpty())
        return;
    FMouseDown = true;
    FMouseX = X;
    FMouseY = Y;
    // Each move is measured from this starting rectangle, not from the previous move, so a pointer
    // that went too far and returns finds the rectangle under the same spot again.
    FMouseStartRect = v;
    if (OnPosChangeStart)
        OnPosChangeStart(this);
}

void TJOVImageOverlayPanelNavigation::ImageMouseMove(int X, int Y)
{
    if (!FMouseDown)
        return;
    TraceGuard(kModul, QStringLiteral("TJOVImageOverlayPanelNavigation.ImageMouseMove"), [&] {
        const TRect &t = FThumbImgRect;
        // With the thumbnail at 0 to 200 and a start at 50 to 150, dx is limited to -50 to 50, so
        // a pointer 80 to the right gives 100 to 200. The limits are in order only while the view
        // is no larger than the thumbnail, which std::clamp requires; SetViewRect must therefore
        // be given a view within the whole.
        const TRect &s = FMouseStartRect;
        // The rectangle stays on the small picture, as if the pointer were held there.
        const int dx = std::clamp(X - FMouseX, t.Left - s.Left, t.Right - s.Right);
        const int dy = std::clamp(Y - FMouseY, t.Top - s.Top, t.Bottom - s.Bottom);
        FViewImgRect = TRect{s.Left + dx, s.Top + dy, s.Right + dx, s.Bottom + dy};
        BuildShowBitmap();
        PaintShowBitmap();
        const TRect &v = FViewImgRect;
        // Normally the left edge as a fraction, 0.25 for left 50 of 200. Touching the right edge
        // reports 1.0 instead, which makes the viewer go to its last scroll position, so rounding
        // on the small picture cannot leave it short of the end. The vertical direction works
        // alike.
        const double x =
            v.Right == t.Right ? 1.0 : double(v.Left - t.Left) / std::max(1, t.Width());
        const double y =
            v.Bottom == t.Bottom ? 1.0 : double(v.Top - t.Top) / std::max(1, t.Height());
        if (OnPosChanged)
            OnPosChanged(this, x, y);
    });
}

void TJOVImageOverlayPanelNavigation::ImageMouseUp()
{
    if (FMouseDown) {
        const TRect &t = FThumbImgRect;
        const TRect &v = FViewImgRect;
        // Cleared before the handler runs, so a mouse move arriving during it is no longer taken
        // for a drag.
        FMouseDown = false;
        if (OnPosChangeEnd)
            OnPosChangeEnd(this, double(v.Left - t.Left) / std::max(1, t.Width()),
                           double(v.Top - t.Top) / std::max(1, t.Height()));
    }
    // Also reached by a release that ended no drag, which raises no event.
    FMouseDown = false;
    FMouseX = -1;
    FMouseY = -1;
    FMouseStartRect = TRect{-1, -1, -1, -1};
}
