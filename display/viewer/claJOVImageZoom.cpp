// The viewer's picture: fit and free zoom, building the shown picture from the visible part of
// the data bitmap, the scroll bars, panning by mouse, wheel and navigation overlay.

#include "claJOVImage.h"

#include "cJOVDLData.h"
#include "cJOVDLJobThreads.h"
#include "cJOVDLQuery.h"
#include "claImage32.h"
#include "claJOVImageInfoScreen.h"
#include "claJOVImageOverlayPanelLupe.h"
#include "claJOVImageOverlayPanelNavigation.h"
#include "claJOVScrollbar.h"
#include "claTrace.h"
#include "claZQRastol.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <future>
#include <thread>
#include <utility>
#include <vector>

namespace {
const char *const kModul = "Mureth.bpl";
const QString kNearest = QStringLiteral("TNearestResampler");

QString Fn(const char *AName)
{
    return QStringLiteral("TJOVImage.") + QString::fromLatin1(AName);
}

// The viewers' picture is scaled in bands side by side on threads kept for the process: made at
// the first picture, waiting without work between pictures. The calling thread takes a band too
// and returns when every band is done.
TJOVDLJobThreads &ViewerThreads()
{
    static TJOVDLJobThreads threads;
    return threads;
}

int ViewerBands()
{
    static const int bands = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    return bands;
}

// A band for which the system makes no thread (this user's limit of processes and threads) is
// scaled on the calling thread: the picture is whole, only made more slowly. Whatever happens, the
// call returns only once no band runs any more: they write into the caller's data.
void RunSideBySide(const std::vector<std::function<void()>> &AJobs)
{
    if (AJobs.empty())
        return;
    std::vector<std::future<void>> others;
    std::exception_ptr error;
    try {
        others.reserve(AJobs.size() - 1);
        for (std::size_t i = 1; i < AJobs.size(); ++i)
            others.push_back(ViewerThreads().Run(AJobs[i]));
        AJobs[0]();
    } catch (...) {
        error = std::current_exception();
    }
    for (std::future<void> &other : others) {
        try {
            other.get();
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    }
    if (error)
        std::rethrow_exception(error);
}

// One direction of the free-scale picture: where the data bitmap's columns (or rows) land on the
// surface. A zoomed image narrower than the surface is centred; otherwise the view starts at the
// zoomed pixel AViewPos exactly (not at a whole source pixel, so that panning at a high zoom moves
// the picture pixel by pixel): the source runs from the source pixel under the surface's first
// pixel to the one under its last, and the target starts left of the surface by the part of the
// first source pixel that is scrolled away. The target may reach past the surface; drawing clips.
struct TSpan
{
    int DstFrom, DstTo, SrcFrom, SrcTo;
};

TSpan FreeSpan(int ASurface, int AData, double AScale, int AViewPos)
{
    const double zoomed = AData * AScale;
    if (ASurface > zoomed) {
        const int from = int(std::trunc((ASurface - zoomed) / 2));
        return {from, int(std::trunc(zoomed + from)), 0, AData};
    }
    const int srcFrom = std::clamp(int(std::floor(AViewPos / AScale)), 0, AData - 1);
    const int srcTo =
        std::clamp(int(std::ceil((AViewPos + ASurface) / AScale)), srcFrom + 1, AData);
    const int dstFrom = int(std::lround(srcFrom * AScale - AViewPos));
    const int dstTo = int(std::lround(srcTo * AScale - AViewPos));
    return {dstFrom, std::max(dstTo, dstFrom + 1), srcFrom, srcTo};
}
} // namespace

double TJOVImage::GetDataBitmapZoom() const
{
    if (!FDataBitmap || FDataBitmap->Width() <= 0 || !FQuery || !FQuery->Data())
        return 0;
    const int ow = FQuery->Data()->BitmapOriginalWidth();
    if (FDataBitmap->Width() == ow)
        return FZoomFaktor;
    return double(ow) / FDataBitmap->Width() * FZoomFaktor;
}

void TJOVImage::BuildShowImage()
{
    TraceGuard(kModul, Fn("BuildShowImage"), [&] {
        // Where no picture is drawn only the background shows (with the fit mode's focus frame):
        // it is drawn when the surface paints or the picture is asked for, not at every size the
        // control passes through while its window is made. Zoom, caption and layers change now.
        FShowStale = true;
        if (!FQuery || !FQuery->Data() || !FDataBitmap)
            return;
        if (FInfoScreen)
            FInfoScreen->BuildInfoLayer();
        TRect dst;
        TRect src;
        const bool placed =
            FImageMode == imFitToWindow ? PlaceFittedPicture(dst, src) : PlaceFreePicture(dst, src);
        if (!placed)
            return;
        FShowStale = false;
        FBasePos = Point(dst.Left, dst.Top);
        // An opaque picture from inside the data bitmap sets every pixel of its rectangle: the
        // background goes only around it.
        const bool covers = FDataBitmap->DrawMode() == dmOpaque &&
                            IntersectRect(src, FDataBitmap->BoundsRect()) == src;
        if (FBuildInOnePiece || !covers) {
            DrawBackground();
            FDataBitmap->DrawTo(FShowBitmap, dst, src);
        } else {
            TakeOwnShowPixels();
            DrawBackground(&dst);
            FDataBitmap->DrawTo(FShowBitmap, dst, src, ViewerBands(), RunSideBySide);
        }
        if (FShowGrayImage && FRastol)
            FRastol->GrayScaleRect(&FShowBitmap, IntersectRect(dst, FShowBitmap.BoundsRect()));
    });
}

bool TJOVImage::PlaceFittedPicture(TRect &ADst, TRect &ASrc)
{
    TJOVDLData *data = FQuery->Data();
    const int ow = data->BitmapOriginalWidth();
    const int oh = data->BitmapOriginalHeight();
    if (ow <= 0 || oh <= 0) {
        FZoomFaktor = 0;
        SetImageCaption();
        return false;
    }
    const int surfaceW = FImage32->Width();
    const int surfaceH = FImage32->Height();
    double zoom;
    if (ow > oh) {
        zoom = double(surfaceW - 10) / ow;
        if (surfaceH < oh * zoom)
            zoom = double(surfaceH - 10) / oh;
    } else {
        zoom = double(surfaceH - 10) / oh;
        if (surfaceW < ow * zoom)
            zoom = double(surfaceW - 10) / ow;
    }
    zoom = std::clamp(zoom, kMinFitZoom, kMaxZoom);
    FZoomFaktor = zoom;
    if (auto *nav = dynamic_cast<TJOVImageOverlayPanelNavigation *>(OverlayNavigation()))
        nav->SetZoom(zoom);
    OverlayNavigationChangeViewRect();
    FDataBitmap = data->GetBitmap(zoom);
    const double s = GetDataBitmapZoom();
    const int w = int(std::trunc(FDataBitmap->Width() * s));
    const int h = int(std::trunc(FDataBitmap->Height() * s));
    SetImageCaption();
    if (w <= 0 || h <= 0)
        return false; // a picture of no pixels draws nothing
    ADst = Bounds((surfaceW - w) / 2, (surfaceH - h) / 2, w, h);
    ASrc = FDataBitmap->BoundsRect();
    FPictureOrigin = Point(ADst.Left, ADst.Top);
    return true;
}

bool TJOVImage::PlaceFreePicture(TRect &ADst, TRect &ASrc)
{
    const int sw = FShowBitmap.Width();
    const int sh = FShowBitmap.Height();
    const double s = GetDataBitmapZoom();
    SetImageCaption();
    if (FDataBitmap->Empty() || s <= 0)
        return false;
    const TSpan x = FreeSpan(sw, FDataBitmap->Width(), s, FViewPos.X);
    const TSpan y = FreeSpan(sh, FDataBitmap->Height(), s, FViewPos.Y);
    ADst = Rect(x.DstFrom, y.DstFrom, x.DstTo, y.DstTo);
    ASrc = Rect(x.SrcFrom, y.SrcFrom, x.SrcTo, y.SrcTo);
    // Where zoomed pixel (0, 0) lies on the surface: the centred edge, or left of and above the
    // surface by the view position.
    const bool centredX = sw > FDataBitmap->Width() * s;
    const bool centredY = sh > FDataBitmap->Height() * s;
    FPictureOrigin = Point(centredX ? x.DstFrom : -FViewPos.X, centredY ? y.DstFrom : -FViewPos.Y);
    return true;
}

void TJOVImage::DrawBackground(const TRect *APicture)
{
    if (!APicture) {
        FShowBitmap.Clear(Color32(kBackground));
    } else {
        const TRect all = FShowBitmap.BoundsRect();
        const TRect p = IntersectRect(*APicture, all);
        const TColor32 c = Color32(kBackground);
        if (p.IsEmpty()) {
            FShowBitmap.Clear(c);
        } else {
            FShowBitmap.FillRectS(all.Left, all.Top, all.Right, p.Top, c);
            FShowBitmap.FillRectS(all.Left, p.Bottom, all.Right, all.Bottom, c);
            FShowBitmap.FillRectS(all.Left, p.Top, p.Left, p.Bottom, c);
            FShowBitmap.FillRectS(p.Right, p.Top, all.Right, p.Bottom, c);
        }
    }
    if (!FocusFrameDue())
        return;
    const int sw = FShowBitmap.Width();
    const int sh = FShowBitmap.Height();
    FShowBitmap.SetStipple({0xFF7F7F7F, 0x00000000});
    FShowBitmap.SetStippleStep(1.0);
    FShowBitmap.ResetStippleCounter();
    FShowBitmap.LineTSP(0, 0, sw - 1, 0);
    FShowBitmap.LineTSP(sw - 1, 0, sw - 1, sh - 1);
    FShowBitmap.LineTSP(sw - 1, sh - 1, 0, sh - 1);
    FShowBitmap.LineTSP(0, sh - 1, 0, 0);
}

void TJOVImage::PaintShowImage()
{
    // A background not drawn yet reaches the surface when it paints.
    if (!FShowStale)
        CopyShowImage();
    FImage32->Changed();
}

bool TJOVImage::FocusFrameDue() const
{
    // The focus frame belongs to the fit mode of a viewer that has something to show.
    return FImageMode == imFitToWindow && FQuery && FQuery->Data() && FDataBitmap && Focused() &&
           FShowFocus;
}

void TJOVImage::SurfaceBeforePaint()
{
    if (!FShowStale)
        return;
    // With the background alone due, the surface paints its own colour where it has no bitmap;
    // the show bitmap is drawn when it is asked for.
    if (!FocusFrameDue() && FImage32->Color() == kBackground) {
        if (!FImage32->Bitmap().Empty())
            FImage32->Bitmap().Delete();
        return;
    }
    DrawStaleShowImage();
}

void TJOVImage::DrawStaleShowImage()
{
    if (!FShowStale)
        return;
    FShowStale = false;
    if (FShowBitmap.Width() != FImage32->Width() || FShowBitmap.Height() != FImage32->Height())
        FShowBitmap.SetSize(std::max(1, FImage32->Width()), std::max(1, FImage32->Height()));
    DrawBackground();
    CopyShowImage();
}

void TJOVImage::CopyShowImage()
{
    TBitmap32 &surface = FImage32->Bitmap();
    // The surface shares the show bitmap's pixels instead of copying them; its own pixels wait for
    // the show bitmap's next picture, so no new picture is made per frame either.
    if (surface.Width() != FShowBitmap.Width() || surface.Height() != FShowBitmap.Height())
        FSpareShowBitmap = TBitmap32(); // of a size gone by
    else if (surface.Image().constBits() != FShowBitmap.Image().constBits())
        FSpareShowBitmap = surface;
    surface.Assign(FShowBitmap);
}

void TJOVImage::TakeOwnShowPixels()
{
    QImage &show = FShowBitmap.Image();
    if (show.isNull() || show.isDetached())
        return;
    QImage &spare = FSpareShowBitmap.Image();
    if (spare.isDetached() && spare.size() == show.size() && spare.format() == show.format()) {
        std::swap(show, spare);
        FSpareShowBitmap = TBitmap32();
        return;
    }
    // Fresh pixels rather than a copy of those every pixel of the next picture replaces.
    FShowBitmap.SetSize(show.width(), show.height());
}

void TJOVImage::FitImage()
{
    FShowBitmap.SetSize(std::max(1, FImage32->Width()), std::max(1, FImage32->Height()));
    BuildShowImage();
    PaintShowImage();
}

void TJOVImage::SetScrollbarValues()
{
    if (!FQuery || !FQuery->Data() || !FDataBitmap || FDataBitmap->Empty())
        return;
    // A bar that shows or hides lays the viewer out again, and the layout comes back in here: the
    // bars' events stay ignored until the outermost call ends.
    const bool honoured = FScrollbarChange;
    // Each bar draws once, when all its values and its place are settled.
    FHScrollbar->BeginChanges();
    FVScrollbar->BeginChanges();
    TraceGuard(kModul, Fn("SetScrollbarValues"), [&] {
        FScrollbarChange = false;
        const double s = GetDataBitmapZoom();
        const double zoomedW = FDataBitmap->Width() * s;
        const double zoomedH = FDataBitmap->Height() * s;
        // Both bars are settled together from the viewer's own size, which no layout changes: a
        // bar is needed where the picture does not fit into the view that the other bar leaves.
        // Bars are only ever added here, so two rounds settle them; a picture that fits the view
        // without bars gets none, even where each bar would be needed once the other showed.
        const TSize free = SurfaceWithoutBars();
        bool needH = false;
        bool needV = false;
        if (s > 0)
            for (int round = 0; round < 2; ++round) {
                needH = zoomedW >= free.cx - (needV ? FVScrollbar->Width() : 0);
                needV = zoomedH >= free.cy - (needH ? FHScrollbar->Height() : 0);
            }
        auto one = [&](TJOVScrollbar *bar, bool needed, int surface, int data, int &viewPos) {
            if (!needed) {
                bar->SetPageSize(1);
                viewPos = 0;
                bar->Hide();
                return;
            }
            // Positions run from 0 to the zoomed size less the page: the bar's range is the zoomed
            // size and its page the visible size.
            const int scaled = int(std::trunc(data * s));
            viewPos = std::clamp(viewPos, 0, std::max(0, scaled - surface));
            bar->SetPageSize(1);
            bar->SetParams(viewPos, 0, std::max(1, scaled - 1));
            bar->SetPageSize(std::max(1, surface));
            const int r = bar->Max() - bar->Min();
            const int page = bar->PageSize();
            bar->SetLargeChange(r > 0 ? std::max(1, (r - page) / 10) : 1);
            bar->SetSmallChange(r > 0 ? std::max(1, (r - page) / 20) : 1);
            bar->Repaint();
            bar->Show();
        };
        const bool layout = needH != FHScrollbar->Visible() || needV != FVScrollbar->Visible();
        one(FHScrollbar, needH, FShowBitmap.Width(), FDataBitmap->Width(), FViewPos.X);
        one(FVScrollbar, needV, FShowBitmap.Height(), FDataBitmap->Height(), FViewPos.Y);
        // The layout gives the surface its new size and comes back here once to fit the bars'
        // pages to it; the bars it finds are the ones just settled, so it lays out no further.
        if (layout && !FSettlingBars) {
            FSettlingBars = true;
            Resize();
            FSettlingBars = false;
        }
    });
    FHScrollbar->EndChanges();
    FVScrollbar->EndChanges();
    FScrollbarChange = honoured;
}

TSize TJOVImage::SurfaceWithoutBars() const
{
    const int header = FShowHeader ? kHeaderHeight : 1;
    return TSize{Width(), Height() - header + 1};
}

void TJOVImage::ClampZoomRange(double &AZoom) const
{
    AZoom = std::min(AZoom, kMaxZoom);
    // At least one pixel of picture in each direction.
    const TJOVDLData *data = FQuery->Data();
    const int shorter = std::min(data->BitmapOriginalWidth(), data->BitmapOriginalHeight());
    if (shorter > 0)
        AZoom = std::max(AZoom, 1.0 / shorter);
}

void TJOVImage::Zoom(double AZoom)
{
    TraceGuard(kModul, Fn("Zoom"), [&] {
        const bool wasFree = FImageMode == imFreeScale;
        FImageMode = imFreeScale;
        FImageTool = itMove;
        if (FZoomFaktor <= 0 || !(AZoom > 0) || !std::isfinite(AZoom) || !FQuery || !FQuery->Data())
            return;
        ClampZoomRange(AZoom);
        TJOVDLData *data = FQuery->Data();
        const int ow = data->BitmapOriginalWidth();
        const int oh = data->BitmapOriginalHeight();
        const double sw = FShowBitmap.Width();
        const double sh = FShowBitmap.Height();
        const double z0 = FZoomFaktor;
        const double z1 = AZoom;
        auto visible = [](double surface, double zoom, int full) {
            return full > surface / zoom ? std::trunc(surface / zoom) : double(full);
        };
        const double dx = visible(sw, z0, ow) - visible(sw, z1, ow);
        const double dy = visible(sh, z0, oh) - visible(sh, z1, oh);
        FZoomFaktor = z1;
        FDataBitmap = data->GetBitmap(z1);
        const TPoint from = wasFree ? FViewPos : Point(0, 0);
        FViewPos.X = std::max(0, int(std::trunc(from.X / (z0 / z1)) + std::trunc(dx / 2 * z1)));
        FViewPos.Y = std::max(0, int(std::trunc(from.Y / (z0 / z1)) + std::trunc(dy / 2 * z1)));
        SetImageCaption();
        SetScrollbarValues();
        OverlayNavigationChangeViewRect();
        BuildShowImage();
        PaintShowImage();
        if (auto *nav = dynamic_cast<TJOVImageOverlayPanelNavigation *>(OverlayNavigation()))
            nav->SetZoom(z1);
        if (data->ImageState() == dlImageStatePreview && FDataBitmap->Width() < z1 * ow)
            RechargeOrgImage();
        if (OnZoomChanged)
            OnZoomChanged(this);
    });
}

void TJOVImage::ZoomIn()
{
    Zoom(FZoomFaktor / kZoomStep);
}

void TJOVImage::ZoomOut()
{
    Zoom(FZoomFaktor * kZoomStep);
}

void TJOVImage::ZoomOrginalSize()
{
    Zoom(1.0);
}

void TJOVImage::ZoomOptimalSize()
{
    TraceGuard(kModul, Fn("ZoomOptimalSize"), [&] {
        SetFitMode();
        SetImageCaption();
        FitImage();
    });
}

void TJOVImage::ViewPosFromScrollbars()
{
    const double s = GetDataBitmapZoom();
    auto one = [&](TJOVScrollbar *bar, int surface, int data) {
        if (!bar->Visible())
            return 0;
        if (bar->Position() + surface >= data * s)
            return bar->LastPosition();
        return bar->Position();
    };
    FViewPos.X = one(FHScrollbar, FShowBitmap.Width(), FDataBitmap->Width());
    FViewPos.Y = one(FVScrollbar, FShowBitmap.Height(), FDataBitmap->Height());
}

void TJOVImage::ScrollbarChanged()
{
    if (!FScrollbarChange || !FDataBitmap || FDataBitmap->Empty())
        return;
    TraceGuard(kModul, Fn("ScrollbarChanged"), [&] {
        ViewPosFromScrollbars();
        OverlayNavigationChangeViewRect();
        BuildShowImage();
        PaintShowImage();
    });
}

void TJOVImage::HScrollbarChange()
{
    ScrollbarChanged();
}

void TJOVImage::VScrollbarChange()
{
    ScrollbarChanged();
}

void TJOVImage::MoveImageOnMouseDown(int X, int Y)
{
    if (!FDataBitmap || FDataBitmap->Empty())
        return;
    FImageMouseDown = true;
    FImageMousePos = Point(X, Y);
    FImageResamplerClassName = FDataBitmap->ResamplerClassName();
    FDataBitmap->SetResamplerClassName(kNearest);
    FImage32->SetCursor(crHandPoint);
}

void TJOVImage::MoveImageOnMouseMove(int X, int Y)
{
    if (!FImageMouseDown || FImageMousePos.X < 0 || !FQuery || !FQuery->Data() || !FDataBitmap ||
        FDataBitmap->Empty())
        return;
    TraceGuard(kModul, Fn("MoveImageOnMouseMove"), [&] {
        // The pointer counts as held inside the surface while it drags.
        X = std::clamp(X, 0, std::max(0, FImage32->Width() - 1));
        Y = std::clamp(Y, 0, std::max(0, FImage32->Height() - 1));
        FImage32->SetCursor(crHandPoint);
        FScrollbarChange = false;
        if (FHScrollbar->Visible())
            FHScrollbar->SetPosition(FHScrollbar->Position() + FImageMousePos.X - X);
        if (FVScrollbar->Visible())
            FVScrollbar->SetPosition(FVScrollbar->Position() + FImageMousePos.Y - Y);
        ViewPosFromScrollbars();
        FImageMousePos = Point(X, Y);
        OverlayNavigationChangeViewRect();
        BuildShowImage();
        PaintShowImage();
    });
    FScrollbarChange = true;
}

void TJOVImage::MoveImageOnMouseUp()
{
    FImage32->SetCursor(crDefault);
    FImageMouseDown = false;
    FImageMousePos = Point(-1, -1);
    if (!FDataBitmap || FDataBitmap->Empty())
        return;
    if (!FImageResamplerClassName.isEmpty())
        FDataBitmap->SetResamplerClassName(FImageResamplerClassName);
    OverlayNavigationChangeViewRect();
    BuildShowImage();
    PaintShowImage();
}

void TJOVImage::WheelScroll(TShiftState Shift, int WheelDelta)
{
    TJOVScrollbar *bar = (Shift & ssCtrl) ? FHScrollbar : FVScrollbar;
    if (!bar->Visible())
        return;
    if (WheelDelta >= 1) {
        const int p = bar->Position() - bar->LargeChange();
        bar->SetPosition(p > 0 ? p : 0);
    } else {
        const int p = bar->Position() + bar->LargeChange();
        bar->SetPosition(std::min(p, bar->LastPosition()));
    }
}

void TJOVImage::OverlayNavigationChangeViewRect()
{
    auto *nav = dynamic_cast<TJOVImageOverlayPanelNavigation *>(OverlayNavigation());
    if (!nav || !FQuery || !FQuery->Data())
        return;
    const int ow = FQuery->Data()->BitmapOriginalWidth();
    const int oh = FQuery->Data()->BitmapOriginalHeight();
    if (FImageMode == imFitToWindow) {
        nav->SetViewRect(0, 0, ow, oh, ow, oh);
        return;
    }
    if (FZoomFaktor <= 0)
        return;
    // In zoomed-image pixels: the visible part and the whole zoomed image (the bar's range).
    auto one = [](TJOVScrollbar *bar, int viewPos, int full, int &from, int &to, int &max) {
        if (bar->Visible()) {
            from = viewPos;
            to = viewPos + bar->PageSize();
            max = bar->Max() + 1;
        } else {
            from = 0;
            to = full;
            max = full;
        }
    };
    int l, r, mw, t, b, mh;
    one(FHScrollbar, FViewPos.X, ow, l, r, mw);
    one(FVScrollbar, FViewPos.Y, oh, t, b, mh);
    nav->SetViewRect(l, t, r, b, mw, mh);
}

void TJOVImage::OverlayLupeChangeMousePosition(int X, int Y)
{
    auto *lupe = dynamic_cast<TJOVImageOverlayPanelLupe *>(OverlayLupe());
    if (!lupe)
        return;
    TraceGuard(kModul, Fn("OverlayLupeChangeMousePosition"), [&] {
        if (X < 0 || Y < 0 || !FDataBitmap || FDataBitmap->Empty() || !FQuery || !FQuery->Data()) {
            lupe->UpdateData(-1, -1, 1.0);
            return;
        }
        const TJOVDLData *data = FQuery->Data();
        const TBitmap32 *source = data->BitmapOriginal();
        double factor = FZoomFaktor;
        if (source->Empty()) {
            source = data->BitmapPreview();
            factor = data->BitmapPreview()->Width() > 0
                         ? double(data->BitmapOriginalWidth()) / data->BitmapPreview()->Width() *
                               FZoomFaktor
                         : 0;
        }
        if (factor <= 0 || source->Empty()) {
            lupe->UpdateData(-1, -1, 1.0);
            return;
        }
        // The pointer's place on the zoomed image, then in source pixels (left of and above the
        // picture negative: no position).
        const int ax = int(std::floor((X - FPictureOrigin.X) / factor));
        const int ay = int(std::floor((Y - FPictureOrigin.Y) / factor));
        if (ax < 0 || ay < 0 || ax >= source->Width() || ay >= source->Height())
            lupe->UpdateData(-1, -1, 1.0);
        else
            lupe->UpdateData(ax, ay, factor);
    });
}

void TJOVImage::DoOnOverlayNavigationZoomChanged(double AZoom)
{
    Zoom(AZoom);
}

void TJOVImage::DoOnOverlayNavigationPosChanged(double AX, double AY)
{
    if (!FDataBitmap || FDataBitmap->Empty())
        return;
    TraceGuard(kModul, Fn("DoOnOverlayNavigationPosChanged"), [&] {
        const double s = GetDataBitmapZoom();
        const int sw = FShowBitmap.Width();
        const int sh = FShowBitmap.Height();
        FViewPos.X = int(std::lround(FDataBitmap->Width() * s * AX));
        FViewPos.Y = int(std::lround(s * FDataBitmap->Height() * AY));
        if (FViewPos.X + sw > s * FDataBitmap->Width())
            FViewPos.X = FHScrollbar->Visible() ? FHScrollbar->LastPosition() : 0;
        if (FViewPos.Y + sh > s * FDataBitmap->Height())
            FViewPos.Y = FVScrollbar->Visible() ? FVScrollbar->LastPosition() : 0;
        FViewPos.X = std::max(0, FViewPos.X);
        FViewPos.Y = std::max(0, FViewPos.Y);
        FScrollbarChange = false;
        if (FHScrollbar->Visible())
            FHScrollbar->SetPosition(FViewPos.X);
        if (FVScrollbar->Visible())
            FVScrollbar->SetPosition(FViewPos.Y);
        FScrollbarChange = true;
        BuildShowImage();
        PaintShowImage();
    });
    FScrollbarChange = true;
}

void TJOVImage::DoOnOverlayNavigationPosChangeStart()
{
    if (!FDataBitmap || FDataBitmap->Empty())
        return;
    FImageResamplerClassName = FDataBitmap->ResamplerClassName();
    FDataBitmap->SetResamplerClassName(kNearest);
}

void TJOVImage::DoOnOverlayNavigationPosChangeEnd()
{
    if (!FDataBitmap || FDataBitmap->Empty())
        return;
    if (!FImageResamplerClassName.isEmpty())
        FDataBitmap->SetResamplerClassName(FImageResamplerClassName);
    BuildShowImage();
    PaintShowImage();
}
