// The image viewer on real photos: fit, zoom steps and 1:1 give their sizes and scroll ranges, the
// surface shows the right part of the picture, the mouse and the scroll bars pan it, portrait
// photos stand upright, and the host hears of every change.

#include "ViewerHost.h"
#include "unprivileged.h"

#include "claImage32.h"
#include "claJOVImageOverlayConfig.h"
#include "claJOVImageRatingImages.h"
#include "claJOVImageRatingStarImage.h"
#include "claJOVScrollbar.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "claZQRastol.h"
#include "dlgJOVPopupEditRating.h"
#include "dlgJOVPopupEditTitel.h"
#include "uControlTypes.h"
#include "uFormat.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

const QString kSony = QStringLiteral("large/npm-exif__sony-alpha-6000.jpg"); // 6000 x 4000

void SendMove(QWidget *AWidget, QPoint APos, Qt::MouseButtons AButtons)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(APos), AWidget->mapToGlobal(QPointF(APos)),
                  Qt::NoButton, AButtons, Qt::NoModifier);
    QApplication::sendEvent(AWidget, &e);
}

void SendWheel(QWidget *AWidget, QPoint APos, int ADelta, Qt::KeyboardModifiers AMods)
{
    QWheelEvent e(QPointF(APos), AWidget->mapToGlobal(QPointF(APos)), QPoint(), QPoint(0, ADelta),
                  Qt::NoButton, AMods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(AWidget, &e);
}

// Largest difference of the colour channels of two pixels.
int Distance(TColor32 A, TColor32 B)
{
    return std::max({std::abs(int(RedComponent(A)) - int(RedComponent(B))),
                     std::abs(int(GreenComponent(A)) - int(GreenComponent(B))),
                     std::abs(int(BlueComponent(A)) - int(BlueComponent(B)))});
}

class Viewer : public ViewerHost
{
protected:
    // At a zoom of 1 on the full-size bitmap, surface pixel (x, y) is picture pixel
    // (ViewPos + (x, y)); checked on a grid over the whole surface.
    void ExpectShowsViewAtOneToOne()
    {
        const TBitmap32 *full = Data()->BitmapOriginal();
        ASSERT_FALSE(full->Empty());
        const TPoint v = FViewer->ViewPos();
        const int w = Surface()->Width();
        const int h = Surface()->Height();
        int worst = 0;
        for (int y = 0; y < h; y += 37)
            for (int x = 0; x < w; x += 41)
                worst =
                    std::max(worst, Distance(Shown().Pixel(x, y), full->Pixel(v.X + x, v.Y + y)));
        EXPECT_LE(worst, 2) << "view at " << v.X << "," << v.Y;
    }
};

} // namespace

TEST_F(Viewer, FitsTheFirstPictureAndShowsTheFullSizeWhenZoomedPastThePreview)
{
    JOV_NEED_TESTDATA();
    SizeSurface(810, 610);
    int headers = 0, zooms = 0, beforeLoad = 0;
    FViewer->OnChangeHeader = [&](TObject *) { ++headers; };
    FViewer->OnZoomChanged = [&](TObject *) { ++zooms; };
    FViewer->OnBeforeLoadOriginalImage = [&](TObject *) { ++beforeLoad; };

    ASSERT_TRUE(Load(TestFile(kSony), 800));
    ASSERT_EQ(Data()->BitmapPreview()->Width(), 1500); // a quarter of 6000 x 4000
    EXPECT_EQ(FViewer->ImageMode(), imFitToWindow);
    EXPECT_DOUBLE_EQ(FViewer->ZoomFaktor(), 800.0 / 6000);
    EXPECT_EQ(FViewer->DataBitmap(), Data()->BitmapPreview());
    // 800 x 533 pixels centred in 810 x 610.
    EXPECT_EQ(FViewer->BasePos().X, 5);
    EXPECT_EQ(FViewer->BasePos().Y, 38);
    EXPECT_EQ(Shown().Pixel(4, 300), Color32(TJOVImage::kBackground));
    EXPECT_NE(Shown().Pixel(5, 300), Color32(TJOVImage::kBackground));
    EXPECT_EQ(Shown().Pixel(400, 37), Color32(TJOVImage::kBackground));
    EXPECT_FALSE(FViewer->HScrollbar()->Visible());
    EXPECT_FALSE(FViewer->VScrollbar()->Visible());
    EXPECT_EQ(FViewer->HeaderImageState(), dlImageStatePreview);
    EXPECT_GE(headers, 1);
    EXPECT_EQ(zooms, 0);
    testscreens::Save(FViewer, QStringLiteral("viewer_fit"));
    // Fitted, the picture is smoothed (each shown pixel averages the preview's pixels under it),
    // not picked pixel by pixel, which would alias.
    const TRect fitted{5, 38, 805, 571};
    const double smooth =
        MeanDistanceTo(Shown(), fitted, *Data()->BitmapPreview(), "TLinearResampler");
    const double picked =
        MeanDistanceTo(Shown(), fitted, *Data()->BitmapPreview(), "TNearestResampler");
    EXPECT_LE(smooth, 1.0);
    EXPECT_GT(picked, smooth + 1.0) << "smoothed " << smooth << ", picked " << picked;

    // Zoom steps keep to the preview while it is fine enough.
    FViewer->ZoomIn();
    EXPECT_DOUBLE_EQ(FViewer->ZoomFaktor(), 800.0 / 6000 / 0.95);
    EXPECT_EQ(FViewer->ImageMode(), imFreeScale);
    EXPECT_EQ(FViewer->ImageTool(), itMove);
    FViewer->ZoomOut();
    EXPECT_NEAR(FViewer->ZoomFaktor(), 800.0 / 6000, 1e-12);
    EXPECT_EQ(zooms, 2);
    EXPECT_EQ(beforeLoad, 0);

    // 1:1 needs the full size: asked once, loaded, and shown at the same zoom and place.
    FViewer->ZoomOrginalSize();
    EXPECT_EQ(zooms, 3);
    EXPECT_EQ(beforeLoad, 1);
    EXPECT_EQ(FViewer->HeaderImageState(), dlImageStateLoading);
    const TPoint viewBefore = FViewer->ViewPos();
    ASSERT_TRUE(RunLoader());
    EXPECT_EQ(FViewer->HeaderImageState(), dlImageStateOriginal);
    EXPECT_EQ(FViewer->DataBitmap(), Data()->BitmapOriginal());
    EXPECT_DOUBLE_EQ(FViewer->ZoomFaktor(), 1.0);
    EXPECT_EQ(FViewer->ViewPos().X, viewBefore.X);
    EXPECT_EQ(FViewer->ViewPos().Y, viewBefore.Y);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^npm-exif__sony-alpha-6000\\.jpg \\[100[.,]00%\\]$"))
            .match(FViewer->HeaderCaption())
            .hasMatch())
        << FViewer->HeaderCaption().toStdString();

    // Both bars show; positions run from 0 to the picture's size less the visible size.
    TJOVScrollbar *h = FViewer->HScrollbar();
    TJOVScrollbar *v = FViewer->VScrollbar();
    ASSERT_TRUE(h->Visible());
    ASSERT_TRUE(v->Visible());
    EXPECT_EQ(Surface()->Width(), 810 - v->Width());
    EXPECT_EQ(Surface()->Height(), 610 - h->Height());
    EXPECT_EQ(h->Min(), 0);
    EXPECT_EQ(h->Max(), 5999);
    EXPECT_EQ(h->PageSize(), Surface()->Width());
    EXPECT_EQ(h->LastPosition(), 6000 - Surface()->Width());
    EXPECT_EQ(v->Max(), 3999);
    EXPECT_EQ(v->PageSize(), Surface()->Height());
    // Centred on the same point of the picture as the fitted view: the middle.
    EXPECT_NEAR(FViewer->ViewPos().X + 810 / 2, 3000, 2);
    EXPECT_NEAR(FViewer->ViewPos().Y + 610 / 2, 2000, 2);
    ExpectShowsViewAtOneToOne();
    testscreens::Save(FViewer, QStringLiteral("viewer_one_to_one"));

    // Back to fit: no scroll bars, no zoom event.
    FViewer->ZoomOptimalSize();
    EXPECT_EQ(FViewer->ImageMode(), imFitToWindow);
    EXPECT_FALSE(h->Visible());
    EXPECT_EQ(FViewer->ViewPos().X, 0);
    EXPECT_EQ(zooms, 3);
}

TEST_F(Viewer, PansByMouseScrollBarsAndWheelAndAlwaysShowsTheRightPart)
{
    JOV_NEED_TESTDATA();
    SizeSurface(810, 610);
    ASSERT_TRUE(Load(TestFile(kSony), 0));
    ASSERT_EQ(Data()->ImageState(), dlImageStateOriginal);
    FViewer->ZoomOrginalSize();
    const TPoint start = FViewer->ViewPos();

    // The mouse drags the picture: the view moves by the mouse's distance, the other way.
    EXPECT_EQ(Data()->BitmapOriginal()->ResamplerClassName(), "TLinearResampler");
    QTest::mousePress(Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    EXPECT_EQ(Data()->BitmapOriginal()->ResamplerClassName(), "TNearestResampler");
    SendMove(Surface(), QPoint(330, 260), Qt::LeftButton);
    EXPECT_EQ(FViewer->ViewPos().X, start.X + 70);
    EXPECT_EQ(FViewer->ViewPos().Y, start.Y + 40);
    ExpectShowsViewAtOneToOne();
    SendMove(Surface(), QPoint(350, 300), Qt::LeftButton);
    EXPECT_EQ(FViewer->ViewPos().X, start.X + 50);
    EXPECT_EQ(FViewer->ViewPos().Y, start.Y);
    QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(350, 300));
    EXPECT_EQ(Data()->BitmapOriginal()->ResamplerClassName(), "TLinearResampler") // its own
        << "the smoothing resampler the bitmap had before the drag comes back";
    EXPECT_EQ(FViewer->HScrollbar()->Position(), FViewer->ViewPos().X);

    // The scroll bars pan; their last position shows the picture's last column and row.
    TJOVScrollbar *h = FViewer->HScrollbar();
    TJOVScrollbar *v = FViewer->VScrollbar();
    h->SetPosition(h->LastPosition());
    v->SetPosition(0);
    EXPECT_EQ(FViewer->ViewPos().X, 6000 - Surface()->Width());
    EXPECT_EQ(FViewer->ViewPos().Y, 0);
    ExpectShowsViewAtOneToOne();
    v->SetPosition(v->LastPosition() + 50);
    EXPECT_EQ(FViewer->ViewPos().Y, 4000 - Surface()->Height());
    ExpectShowsViewAtOneToOne();

    // A drag past the end stops there.
    QTest::mousePress(Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    SendMove(Surface(), QPoint(10, 5), Qt::LeftButton);
    QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    EXPECT_EQ(FViewer->ViewPos().X, 6000 - Surface()->Width());
    EXPECT_EQ(FViewer->ViewPos().Y, 4000 - Surface()->Height());

    // The wheel scrolls by the large change, Ctrl sideways, and stops at both ends.
    const int large = v->LargeChange();
    SendWheel(Surface(), QPoint(50, 50), 120, Qt::NoModifier);
    EXPECT_EQ(FViewer->ViewPos().Y, v->LastPosition() - large);
    SendWheel(Surface(), QPoint(50, 50), -120, Qt::NoModifier);
    SendWheel(Surface(), QPoint(50, 50), -120, Qt::NoModifier);
    EXPECT_EQ(FViewer->ViewPos().Y, v->LastPosition());
    v->SetPosition(1);
    SendWheel(Surface(), QPoint(50, 50), 120, Qt::NoModifier);
    EXPECT_EQ(FViewer->ViewPos().Y, 0);
    SendWheel(Surface(), QPoint(50, 50), 120, Qt::ControlModifier);
    EXPECT_EQ(FViewer->ViewPos().X, h->LastPosition() - h->LargeChange());
    ExpectShowsViewAtOneToOne();
}

TEST_F(Viewer, AtHighZoomThePicturePansPixelByPixel)
{
    JOV_NEED_TESTDATA();
    SizeSurface(400, 300);
    ASSERT_TRUE(Load(TestFile(QStringLiteral("orientation/exif-samples__landscape_3.jpg")), 0));
    FViewer->Zoom(4.0);
    ASSERT_DOUBLE_EQ(FViewer->ZoomFaktor(), 4.0);
    const TBitmap32 *full = Data()->BitmapOriginal();
    FViewer->HScrollbar()->SetPosition(401);
    FViewer->VScrollbar()->SetPosition(203);
    // Surface pixel (x, y) lies in picture pixel ((ViewPos + (x, y)) / 4).
    const TPoint v = FViewer->ViewPos();
    ASSERT_EQ(v.X, 401);
    ASSERT_EQ(v.Y, 203);
    Data()->BitmapOriginal()->SetResamplerClassName(QStringLiteral("TNearestResampler"));
    FViewer->RefreshData();
    for (int y = 0; y < Surface()->Height(); y += 13)
        for (int x = 0; x < Surface()->Width(); x += 17)
            ASSERT_EQ(Shown().Pixel(x, y), full->Pixel((v.X + x) / 4, (v.Y + y) / 4))
                << x << "," << y;
}

namespace {

const QString kLandscape = QStringLiteral("camera/mei__HP_PhotoSmart_735.jpg"); // 640 x 480
const QString kPortrait = QStringLiteral("gps/mei__FLIR_iPhone_device.jpg");    // 480 x 640

// The viewer's zoom modes: fit, 100 %, a free factor below and above 1, and a zoom step (a zoomed
// size between whole pixels).
struct ZoomMode
{
    const char *What;
    std::function<void(TJOVImage *)> Apply;
};
const ZoomMode kZoomModes[] = {
    {"fit", [](TJOVImage *v) { v->ZoomOptimalSize(); }},
    {"100 %", [](TJOVImage *v) { v->ZoomOrginalSize(); }},
    {"50 %", [](TJOVImage *v) { v->Zoom(0.5); }},
    {"200 %", [](TJOVImage *v) { v->Zoom(2.0); }},
    {"step in",
     [](TJOVImage *v) {
         v->Zoom(1.0);
         v->ZoomIn();
     }},
};

class ViewerBars : public ViewerHost
{
protected:
    int Bar() const { return FViewer->VScrollbar()->Width(); }
    // The zoomed picture's size in screen pixels.
    double ZoomedWidth() const
    {
        return FViewer->DataBitmap()->Width() * FViewer->GetDataBitmapZoom();
    }
    double ZoomedHeight() const
    {
        return FViewer->DataBitmap()->Height() * FViewer->GetDataBitmapZoom();
    }
    // The bars are settled: each shows exactly where the picture does not fit the surface the
    // other one leaves, none shows where the picture fits the view without bars, and their pages
    // are the surface.
    void ExpectBarsSettled(const std::string &AWhere)
    {
        SCOPED_TRACE(AWhere);
        const TJOVScrollbar *h = FViewer->HScrollbar();
        const TJOVScrollbar *v = FViewer->VScrollbar();
        const int viewW = FViewer->Width();
        const int viewH = FViewer->Height() - TJOVImage::kHeaderHeight + 1;
        ASSERT_EQ(Surface()->Width(), viewW - (v->Visible() ? v->Width() : 0));
        ASSERT_EQ(Surface()->Height(), viewH - (h->Visible() ? h->Height() : 0));
        if (FViewer->ImageMode() == imFitToWindow) {
            ASSERT_FALSE(h->Visible());
            ASSERT_FALSE(v->Visible());
            return;
        }
        const double w = ZoomedWidth();
        const double ht = ZoomedHeight();
        ASSERT_EQ(h->Visible(), w >= Surface()->Width());
        ASSERT_EQ(v->Visible(), ht >= Surface()->Height());
        if (w < viewW && ht < viewH) {
            ASSERT_FALSE(h->Visible() || v->Visible());
        }
        if (h->Visible()) {
            ASSERT_EQ(h->PageSize(), Surface()->Width());
        }
        if (v->Visible()) {
            ASSERT_EQ(v->PageSize(), Surface()->Height());
        }
    }
};

} // namespace

// The reported case: at 100 % a picture shown with one bar, then a view in which each bar is
// needed only while the other shows: the picture fits without bars and gets none.
TEST_F(ViewerBars, AViewThatFitsOnlyWithoutBothBarsShowsNone)
{
    JOV_NEED_TESTDATA();
    FViewer->SetBounds(0, 0, 630, 580);
    ASSERT_TRUE(Load(TestFile(kLandscape), 0));
    FViewer->ZoomOrginalSize();
    ASSERT_TRUE(FViewer->HScrollbar()->Visible());
    ASSERT_FALSE(FViewer->VScrollbar()->Visible());
    FViewer->SetBounds(0, 0, 651, 523);
    EXPECT_FALSE(FViewer->HScrollbar()->Visible());
    EXPECT_FALSE(FViewer->VScrollbar()->Visible());
    ExpectBarsSettled("651 x 523");
}

// Views at and around the zoomed picture's size and one bar's width more, reached from views
// that showed no bar, both bars or either one, for a landscape and a portrait picture at several
// zooms.
TEST_F(ViewerBars, BothBarsSettleTogetherAroundOneBarWidth)
{
    JOV_NEED_TESTDATA();
    struct Case
    {
        int Dw, Dh;       // the view without bars less the zoomed picture, in pixels ...
        int BarsW, BarsH; // ... plus that many bar widths
        bool H, V;        // the bars that show
    } cases[] = {
        {1, 1, 0, 0, false, false},   {0, 1, 0, 0, true, true},   {1, 0, 0, 0, true, true},
        {-1, -1, 0, 0, true, true},   {0, 1, 0, 1, true, false},  {0, 0, 0, 1, true, true},
        {1, 0, 1, 0, false, true},    {0, 0, 1, 0, true, true},   {0, 0, 1, 1, false, false},
        {-1, -1, 1, 1, false, false}, {1, 1, 1, 1, false, false}, {-1, 1, 0, 1, true, false},
        {1, -1, 1, 0, false, true},   {1, 0, 0, 1, false, false}, {0, 1, 1, 0, false, false},
    };
    // Views to come from: no bar, both bars, the horizontal or the vertical one only.
    const int kFrom[][2] = {{200, 200}, {-200, -200}, {-200, 200}, {200, -200}};
    const ZoomMode *zooms[] = {&kZoomModes[1], &kZoomModes[2], &kZoomModes[3]};
    for (const QString &file : {kLandscape, kPortrait}) {
        SizeSurface(900, 900);
        ASSERT_TRUE(Load(TestFile(file), 0));
        for (const ZoomMode *zoom : zooms) {
            zoom->Apply(FViewer);
            const int w = int(ZoomedWidth());
            const int h = int(ZoomedHeight());
            ASSERT_EQ(w, ZoomedWidth()) << "a whole-pixel size";
            for (const Case &c : cases)
                for (const auto &from : kFrom) {
                    const std::string where =
                        file.toStdString() + " at " + zoom->What + ", view " +
                        std::to_string(c.Dw) + "+" + std::to_string(c.BarsW) + " bars, " +
                        std::to_string(c.Dh) + "+" + std::to_string(c.BarsH) + " bars, from " +
                        std::to_string(from[0]) + "," + std::to_string(from[1]);
                    SizeSurface(w + from[0], h + from[1]);
                    SizeSurface(w + c.Dw + c.BarsW * Bar(), h + c.Dh + c.BarsH * Bar());
                    EXPECT_EQ(FViewer->HScrollbar()->Visible(), c.H) << where;
                    EXPECT_EQ(FViewer->VScrollbar()->Visible(), c.V) << where;
                    ExpectBarsSettled(where);
                    if (HasFatalFailure())
                        return;
                }
        }
    }
}

// The viewer resized through every size from the zoomed picture's less two pixels to one bar
// width and two pixels more, row by row, at every zoom (a small picture keeps the frames cheap).
TEST_F(ViewerBars, ResizesThroughEverySizeAtEveryZoom)
{
    JOV_NEED_TESTDATA();
    SizeSurface(900, 900);
    ASSERT_TRUE(Load(TestFile(QStringLiteral("orientation/deb-imaging__orientation_0.jpg")),
                     0)); // 50 x 70
    const int low = -2;
    const int high = Bar() + 2;
    for (const ZoomMode &zoom : kZoomModes) {
        SizeSurface(900, 900);
        zoom.Apply(FViewer);
        // Around the zoomed size; in fit mode around the picture's own.
        const bool fit = FViewer->ImageMode() == imFitToWindow;
        const int w = fit ? Data()->BitmapOriginalWidth() : int(ZoomedWidth());
        const int h = fit ? Data()->BitmapOriginalHeight() : int(ZoomedHeight());
        for (int dh = low; dh <= high; ++dh)
            for (int i = 0; i <= high - low; ++i) {
                // Forth on one row, back on the next: every step changes one size by one pixel.
                const int dw = (dh - low) % 2 == 0 ? low + i : high - i;
                SizeSurface(w + dw, h + dh);
                ExpectBarsSettled(std::string(zoom.What) + ", view " + std::to_string(w + dw) +
                                  " x " + std::to_string(h + dh));
                if (HasFatalFailure())
                    return;
            }
    }
}

TEST_F(Viewer, PortraitPhotosStandUpright)
{
    JOV_NEED_TESTDATA();
    SizeSurface(600, 400);
    // Stored 600 x 450, orientation 6: shown 450 wide and 600 high, fitted by its height.
    ASSERT_TRUE(Load(TestFile(QStringLiteral("orientation/exif-samples__portrait_6.jpg")), 0));
    EXPECT_EQ(Data()->BitmapOriginalWidth(), 450);
    EXPECT_EQ(Data()->BitmapOriginalHeight(), 600);
    EXPECT_DOUBLE_EQ(FViewer->ZoomFaktor(), 390.0 / 600);
    const int w = int(450 * 390.0 / 600);
    EXPECT_EQ(FViewer->BasePos().X, (600 - w) / 2);
    EXPECT_EQ(FViewer->BasePos().Y, 5);
    // The picture's corners land where the upright bitmap's corners are.
    Data()->BitmapOriginal()->SetResamplerClassName(QStringLiteral("TNearestResampler"));
    FViewer->RefreshData();
    const TPoint b = FViewer->BasePos();
    const TBitmap32 *full = Data()->BitmapOriginal();
    EXPECT_EQ(Shown().Pixel(b.X, b.Y), full->Pixel(0, 0));
    EXPECT_EQ(Shown().Pixel(b.X + w - 1, b.Y + 389), full->Pixel(449, 599));
    EXPECT_EQ(Shown().Pixel(b.X - 1, 200), Color32(TJOVImage::kBackground));
    testscreens::Save(FViewer, QStringLiteral("viewer_portrait"));
}

TEST_F(Viewer, ZoomStaysWithinItsBoundsAndNeverLosesThePicture)
{
    JOV_NEED_TESTDATA();
    SizeSurface(400, 300);
    // Nothing to zoom yet: the mode changes, the factor stays unknown.
    FViewer->Zoom(2.0);
    EXPECT_EQ(FViewer->ImageMode(), imFreeScale);
    EXPECT_EQ(FViewer->ZoomFaktor(), 0.0);

    ASSERT_TRUE(Load(TestFile(QStringLiteral("orientation/exif-samples__landscape_3.jpg")), 0));
    struct Case
    {
        double from;
        void (TJOVImage::*op)();
        double expected;
    };
    const Case cases[] = {
        {7.9, &TJOVImage::ZoomIn, 8.0},
        {8.0, &TJOVImage::ZoomIn, 8.0},
        {0.01, &TJOVImage::ZoomOut, 0.0095},
        {1.5, &TJOVImage::ZoomOut, 1.425},
    };
    // Through a local pointer: GCC 12's dynamic type check, compiled around a call through a
    // member function pointer whose object is a member, loses the fixture after the call.
    TJOVImage *viewer = FViewer;
    for (const Case &c : cases) {
        viewer->Zoom(c.from);
        (viewer->*c.op)();
        EXPECT_NEAR(FViewer->ZoomFaktor(), c.expected, 1e-12) << c.from;
    }
    // A factor of 0, below 0 or not a number is ignored.
    FViewer->Zoom(1.0);
    for (double bad : {0.0, -1.0, std::nan("")}) {
        FViewer->Zoom(bad);
        EXPECT_DOUBLE_EQ(FViewer->ZoomFaktor(), 1.0) << bad;
    }
    // Zooming out without end keeps one pixel of picture at least (450 rows).
    for (int i = 0; i < 400; ++i)
        FViewer->ZoomOut();
    EXPECT_GE(FViewer->ZoomFaktor() * 450, 1.0 - 1e-9);
    const TPoint b = FViewer->BasePos();
    EXPECT_NE(Shown().Pixel(b.X, b.Y), Color32(TJOVImage::kBackground));
}

TEST_F(Viewer, RaisesTheHostsEventsForKeysMouseAndWheel)
{
    JOV_NEED_TESTDATA();
    SizeSurface(600, 400);
    ASSERT_TRUE(Load(TestFile(QStringLiteral("orientation/exif-samples__landscape_3.jpg")), 0));
    std::vector<QString> ran;
    TAction actions[6];
    const char *names[] = {"first", "prev", "next", "last", "pageup", "pagedown"};
    for (int i = 0; i < 6; ++i) {
        actions[i].SetEnabled(false); // the viewer runs the handler whatever the state
        actions[i].OnExecute = [&ran, name = names[i]](TObject *) {
            ran.push_back(QString::fromLatin1(name));
        };
    }
    FViewer->AcNavFirst = &actions[0];
    FViewer->AcNavPrev = &actions[1];
    FViewer->AcNavNext = &actions[2];
    FViewer->AcNavLast = &actions[3];
    FViewer->AcNavPageUp = &actions[4];
    FViewer->AcNavPageDown = &actions[5];
    TObject *dblSender = nullptr;
    int dbl = 0, clicks = 0;
    FViewer->OnDblClick = [&](TObject *S) {
        ++dbl;
        dblSender = S;
    };
    FViewer->OnClick = [&](TObject *) { ++clicks; };
    TPoint popupAt{-1, -1};
    FViewer->OnPopUpMenu = [&](TObject *, int X, int Y) { popupAt = Point(X, Y); };

    QTest::mouseClick(Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(FViewer->Focused());
    FViewer->ZoomIn(); // keys also work in free-scale mode
    for (Qt::Key k :
         {Qt::Key_Home, Qt::Key_Left, Qt::Key_Right, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown})
        QTest::keyClick(FViewer, k);
    EXPECT_EQ(ran, (std::vector<QString>{"first", "prev", "next", "last", "pageup", "pagedown"}));
    QTest::keyClick(FViewer, Qt::Key_Return);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(dblSender, FViewer);

    QTest::mouseClick(Surface(), Qt::RightButton, Qt::NoModifier, QPoint(120, 80));
    const QPoint screen = Surface()->mapToGlobal(QPoint(120, 80));
    EXPECT_EQ(popupAt.X, screen.x());
    EXPECT_EQ(popupAt.Y, screen.y());

    // Shift and the wheel zoom; without Shift the host's handler alone hears the wheel.
    const double z = FViewer->ZoomFaktor();
    SendWheel(Surface(), QPoint(50, 50), 120, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(FViewer->ZoomFaktor(), z / 0.95);
    SendWheel(Surface(), QPoint(50, 50), -120, Qt::ShiftModifier);
    EXPECT_NEAR(FViewer->ZoomFaktor(), z, 1e-12);
    int wheels = 0;
    FViewer->OnMouseWheel = [&](TObject *, TShiftState, int, TPoint, bool &) { ++wheels; };
    const TPoint view = FViewer->ViewPos();
    SendWheel(Surface(), QPoint(50, 50), -120, Qt::NoModifier);
    EXPECT_EQ(wheels, 1);
    EXPECT_EQ(FViewer->ViewPos().Y, view.Y);
}

TEST_F(Viewer, HiddenHeaderGivesThePictureItsRows)
{
    SizeSurface(500, 300);
    const TRect withHeader = FViewer->ImageRect();
    FViewer->SetShowHeader(false);
    EXPECT_EQ(Surface()->Top(), 0);
    EXPECT_EQ(FViewer->ImageRect().Height(), withHeader.Height() + 32);
    EXPECT_FALSE(FViewer->InfoPanel()->Visible());
    // Without an image only the background shows, and nothing fails.
    FViewer->ClearImage();
    FViewer->ZoomIn();
    EXPECT_EQ(Shown().Pixel(250, 150), Color32(TJOVImage::kBackground));
    EXPECT_EQ(FViewer->HeaderCaption(), QString());
}

TEST_F(Viewer, GreyViewTurnsOnlyThePictureGrey)
{
    JOV_NEED_TESTDATA();
    TZQRastol rastol;
    ASSERT_TRUE(rastol.Loaded());
    SizeSurface(600, 400);
    FViewer->SetRastol(&rastol);
    ASSERT_TRUE(Load(TestFile(QStringLiteral("orientation/exif-samples__landscape_3.jpg")), 0));
    const TPoint b = FViewer->BasePos();
    auto colourful = [&] {
        int n = 0;
        for (int y = b.Y; y < 400 - b.Y; y += 11)
            for (int x = b.X; x < 600 - b.X; x += 13) {
                const TColor32 p = Shown().Pixel(x, y);
                n += RedComponent(p) != GreenComponent(p) || GreenComponent(p) != BlueComponent(p);
            }
        return n;
    };
    EXPECT_GT(colourful(), 100);
    FViewer->SetShowGrayImage(true);
    EXPECT_EQ(colourful(), 0);
    EXPECT_EQ(Shown().Pixel(b.X - 1, 200), Color32(TJOVImage::kBackground));
    FViewer->ZoomIn(); // also in free scale
    EXPECT_EQ(colourful(), 0);
    testscreens::Save(FViewer, QStringLiteral("viewer_grey"));
    FViewer->SetRastol(nullptr);
}

TEST_F(Viewer, AFolderImageHasNoTitleOrRatingPopupAndShowsNoStars)
{
    JOV_NEED_TESTDATA();
    SizeSurface(600, 400);
    std::unique_ptr<TImageList> stars = JOVCreateViewStarList();
    FViewer->SetImageRatings(stars.get());
    FViewer->SetOptShowRating(conRatingManuell);
    ASSERT_TRUE(Load(TestFile(QStringLiteral("orientation/exif-samples__landscape_3.jpg")), 0));
    TJOVImageRatingStarImage painter;
    painter.SetImages(stars.get());
    painter.SetBGColor(TJOVImage::kBackground);
    painter.SetRatingMode(conRatingManuell);
    auto expected = [&](double AHover) {
        TBitmap32 b(100, 20);
        painter.PaintStarImage(&b, Rect(0, 0, 100, 20), 0, AHover);
        return b.ToImage();
    };
    EXPECT_TRUE(FViewer->InfoImageRating()->Bitmap().ToImage() == expected(0));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(FViewer->InfoImageRating(), &enter);
    EXPECT_TRUE(FViewer->InfoImageRating()->Bitmap().ToImage() == expected(5));
    QTest::mouseClick(FViewer->InfoImageRating(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    QTest::mouseClick(FViewer->InfoLabel(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(FViewer->PopupEditRating()->Visible());
    EXPECT_FALSE(FViewer->PopupEditTitel()->Visible());
    // The title with its zoom stays while zoomed; the hint names the file.
    FViewer->ZoomIn();
    EXPECT_TRUE(
        FViewer->HeaderCaption().startsWith(QStringLiteral("exif-samples__landscape_3.jpg [")));
    EXPECT_EQ(FViewer->Hint(), Data()->GetHintString());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(FViewer->InfoImageRating(), &leave);
    testscreens::Save(FViewer->InfoPanel(), QStringLiteral("viewer_header"));
}

TEST_F(Viewer, TurningStepsTheOrientationCodeAndLeavesTheShownPictureAsDelivered)
{
    JOV_NEED_TESTDATA();
    SizeSurface(400, 300);
    ASSERT_TRUE(Load(TestFile(QStringLiteral("orientation/exif-samples__landscape_3.jpg")), 0));
    const QImage before = Shown().ToImage();
    FViewer->SetOrientation(dlOrientation0);
    const TJOVDLOrientation left[] = {dlOrientation270, dlOrientation180, dlOrientation90,
                                      dlOrientation0};
    for (TJOVDLOrientation o : left) {
        EXPECT_EQ(FViewer->RotateLeft(), 0);
        EXPECT_EQ(FViewer->Orientation(), o);
    }
    const TJOVDLOrientation right[] = {dlOrientation90, dlOrientation180, dlOrientation270,
                                       dlOrientation0};
    for (TJOVDLOrientation o : right) {
        EXPECT_EQ(FViewer->RotateRight(), 0);
        EXPECT_EQ(FViewer->Orientation(), o);
    }
    FViewer->SetOrientation(dlOrientationUnknown);
    EXPECT_EQ(FViewer->RotateLeft(), 0);
    EXPECT_EQ(FViewer->Orientation(), dlOrientationUnknown);
    EXPECT_TRUE(Shown().ToImage() == before);
    EXPECT_TRUE(FViewer->WorkBitmap().Empty()) << "no copy of the picture is kept for turning";
}

// In a narrow viewer a long title runs on where no stars are shown; with stars shown they keep
// their place at the right.
TEST_F(Viewer, ATitleRunsOnWhereNoStarsAreShown)
{
    JOV_NEED_TESTDATA();
    SizeSurface(300, 200);
    std::unique_ptr<TImageList> stars = JOVCreateViewStarList();
    FViewer->SetImageRatings(stars.get());
    ASSERT_TRUE(Load(TestFile(QStringLiteral("orientation/exif-samples__landscape_3.jpg")), 0));
    struct Case
    {
        TConfigRating mode;
        bool starsShown;
    };
    for (const Case &c :
         {Case{conRatingNone, false}, Case{conRatingManuell, true}, Case{conRatingAuto, true}}) {
        FViewer->SetOptShowRating(c.mode);
        EXPECT_EQ(FViewer->InfoImageRating()->Visible(), c.starsShown) << int(c.mode);
        const TRect stars = FViewer->InfoImageRating()->BoundsRect();
        TLabel *title = FViewer->InfoLabel();
        const QImage header = testscreens::Grab(FViewer->InfoPanel());
        // the title's dark letters: in the stars' place only where no stars are shown, and never
        // under the separator and the overlay button
        const auto letters = [&](int AFrom, int ATo) {
            int n = 0;
            for (int y = title->Top(); y < title->Top() + title->Height(); ++y)
                for (int x = AFrom; x < ATo; ++x)
                    n += testscreens::ColorAt(header, x, y) == 0 ? 1 : 0;
            return n;
        };
        EXPECT_EQ(letters(stars.Left + 2, stars.Right) > 0, !c.starsShown) << int(c.mode);
        EXPECT_EQ(letters(stars.Right + 2, header.width()), 0) << int(c.mode);
        // the whole text is still the header's caption
        EXPECT_TRUE(FViewer->HeaderCaption().endsWith(QStringLiteral("%]"))) << int(c.mode);
        if (c.mode == conRatingNone)
            testscreens::Save(header, QStringLiteral("viewer_header_narrow"));
    }
}

// The header shows the title on one line: a file name too long for the room left of the stars
// loses letters in its middle, its beginning, its extension and the zoom figure stay, and a name
// that fits is shown whole with its zoom. A line break in a file name (a file manager makes such
// names) shows as a blank, as under the film strip's pictures.
TEST_F(Viewer, ALongFileNameLosesItsMiddleAndKeepsItsEndAndTheZoom)
{
    JOV_NEED_TESTDATA();
    struct TCase
    {
        const char *What;
        QString Name;  // the file's name
        QString Start; // what the shown title starts with
        bool Whole;    // the name is shown whole at every width of the table
    };
    const QString longName =
        QStringLiteral("Urlaub_2024_Sommer_an_der_Ostsee_mit_der_ganzen_Familie_und_dem_Hund_"
                       "am_Strand_von_Binz_beim_Sonnenuntergang_0815.jpg");
    const TCase cases[] = {
        {"a long name", longName, QStringLiteral("Urlaub_20"), false},
        {"a short name with a line break", QStringLiteral("Neue\nZeile.jpg"),
         QStringLiteral("Neue Zeile.jpg"), true},
        {"a long name with a line break", QStringLiteral("Neue\n") + longName,
         QStringLiteral("Neue Ur"), false},
    };
    std::unique_ptr<TImageList> stars = JOVCreateViewStarList();
    FViewer->SetImageRatings(stars.get());
    for (const TCase &c : cases) {
        const QString file = testenv::TempFolder() + c.Name;
        ASSERT_TRUE(QFile::copy(
            TestFile(QStringLiteral("orientation/exif-samples__landscape_3.jpg")), file));
        for (const int width : {400, 700, 1100}) {
            SizeSurface(width, 300);
            ASSERT_TRUE(Load(file, 0));
            for (const TConfigRating mode : {conRatingNone, conRatingManuell}) {
                FViewer->SetOptShowRating(mode);
                TLabel *title = FViewer->InfoLabel();
                const QString shown = title->Caption();
                const int right = mode == conRatingNone ? FViewer->InfoOverlayConfig()->Left() - 10
                                                        : FViewer->InfoImageRating()->Left() - 4;
                const QFontMetrics metrics(QFontOf(title->Font()));
                const QString zoom = QStringLiteral(" [") +
                                     Format(QStringLiteral("%2f"), {FViewer->ZoomFaktor() * 100}) +
                                     QStringLiteral("%]");
                SCOPED_TRACE(QStringLiteral("%1, %2 pixels, stars %3: \"%4\"")
                                 .arg(QLatin1String(c.What))
                                 .arg(width)
                                 .arg(int(mode))
                                 .arg(shown)
                                 .toStdString());
                // One line, within the room, and the label as wide as its text: nothing of it is
                // cut at the label's edge.
                EXPECT_FALSE(shown.contains(QLatin1Char('\n')));
                EXPECT_EQ(title->Height(), metrics.height());
                EXPECT_LE(title->Left() + metrics.horizontalAdvance(shown), right);
                EXPECT_LE(title->Left() + title->Width(), right);
                EXPECT_GE(title->Width(), metrics.horizontalAdvance(shown));
                EXPECT_TRUE(shown.startsWith(c.Start));
                EXPECT_TRUE(shown.endsWith(QStringLiteral(".jpg") + zoom));
                if (c.Whole) {
                    EXPECT_EQ(shown,
                              QString(c.Name).replace(QLatin1Char('\n'), QLatin1Char(' ')) + zoom);
                }
                EXPECT_EQ(FViewer->HeaderCaption().startsWith(c.Name), true) << "the whole title";
            }
            if (width == 400 && &c == &cases[0])
                testscreens::Save(FViewer->InfoPanel(), QStringLiteral("viewer_header_long_name"));
            if (width == 700 && &c == &cases[1])
                testscreens::Save(FViewer->InfoPanel(),
                                  QStringLiteral("viewer_header_name_with_line_break"));
        }
    }
}

// The mouse resting on the picture shows the file's name as it is, a '|' in it too.
TEST_F(Viewer, TheHintShowsAFileNameWithABarExactly)
{
    JOV_NEED_TESTDATA();
    SizeSurface(600, 400);
    const QString name = QStringLiteral("Hafen|Nord am Abend.jpg");
    const QString file = testenv::TempFolder() + name;
    ASSERT_TRUE(
        QFile::copy(TestFile(QStringLiteral("orientation/exif-samples__landscape_3.jpg")), file));
    ASSERT_TRUE(Load(file, 0));
    QApplication::processEvents();
    TImage32 *surface = Surface();
    const QPoint at(surface->width() / 2, surface->height() / 2);
    QTest::mouseMove(surface, at);
    QApplication::processEvents();
    QHelpEvent help(QEvent::ToolTip, at, surface->mapToGlobal(at));
    QApplication::sendEvent(surface, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), name);
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
}

// Without a picture the viewer shows its background at whatever size it came to last, whether the
// picture is asked for before anything painted, the viewer was painted between two sizes, or it
// was sized while hidden and shown later; a photo loaded afterwards is fitted to that last size.
TEST_F(Viewer, WithoutAPictureTheBackgroundShowsAtTheLastSizeHoweverItCameThere)
{
    enum TWay { wayAskedFirst, wayPaintedBetween, wayShownLater };
    struct TCase
    {
        const char *Name;
        TWay Way;
    };
    const TCase cases[] = {
        {"the picture asked for before any paint", wayAskedFirst},
        {"painted at each size", wayPaintedBetween},
        {"sized while hidden, shown later", wayShownLater},
    };
    const TColor32 back = Color32(TJOVImage::kBackground);
    const int backRgb = int(TJOVImage::kBackground);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Way == wayShownLater)
            FViewer->Hide();
        for (const QSize size : {QSize(300, 200), QSize(1200, 820), QSize(810, 610)}) {
            SizeSurface(size.width(), size.height());
            if (c.Way == wayPaintedBetween)
                testscreens::Grab(FViewer);
        }
        if (c.Way == wayAskedFirst) {
            const TBitmap32 &picture = FViewer->ShowBitmap();
            EXPECT_EQ(picture.Width(), 810);
            EXPECT_EQ(picture.Height(), 610);
            EXPECT_EQ(picture.Pixel(809, 609), back);
        }
        if (c.Way == wayShownLater)
            FViewer->Show();
        const QImage screen = testscreens::Grab(FViewer);
        const int top = TJOVImage::kHeaderHeight;
        for (const QPoint p : {QPoint(1, top), QPoint(405, top + 300), QPoint(808, top + 607)})
            EXPECT_EQ(testscreens::ColorAt(screen, p.x(), p.y()), backRgb)
                << "at " << p.x() << "," << p.y();
        EXPECT_EQ(Shown().Width(), 810);
        EXPECT_EQ(Shown().Height(), 610);
        EXPECT_EQ(Shown().Pixel(809, 609), back);
        testscreens::Save(screen, QStringLiteral("viewer_empty_%1").arg(int(c.Way)));
    }
    // A photo after all those sizes: fitted to the last one, 800 x 533 centred in 810 x 610.
    JOV_NEED_TESTDATA();
    ASSERT_TRUE(Load(TestFile(kSony), 800));
    EXPECT_DOUBLE_EQ(FViewer->ZoomFaktor(), 800.0 / 6000);
    EXPECT_EQ(FViewer->BasePos().X, 5);
    EXPECT_EQ(FViewer->BasePos().Y, 38);
    EXPECT_NE(Shown().Pixel(405, 305), back);
    EXPECT_EQ(Shown().Pixel(4, 300), back);
}

namespace {

// Pixels of two pictures that differ, and the largest difference of a channel among them.
struct TPictureDiff
{
    int Pixels = 0;
    int Worst = 0;
};

TPictureDiff Compare(const TBitmap32 &A, const TBitmap32 &B)
{
    TPictureDiff d;
    if (A.Width() != B.Width() || A.Height() != B.Height())
        return {-1, -1};
    for (int y = 0; y < A.Height(); ++y)
        for (int x = 0; x < A.Width(); ++x)
            if (A.Pixel(x, y) != B.Pixel(x, y)) {
                ++d.Pixels;
                d.Worst = std::max({d.Worst, Distance(A.Pixel(x, y), B.Pixel(x, y)),
                                    std::abs(int(AlphaComponent(A.Pixel(x, y))) -
                                             int(AlphaComponent(B.Pixel(x, y))))});
            }
    return d;
}

} // namespace

// The picture is scaled in bands side by side and its background drawn only around it; every
// pixel is the one the whole picture drawn in one piece over the whole background gives, at fit,
// 1:1, half and double size, after zoom steps and while and after a drag to the picture's edge, on
// a landscape and an upright photo.
TEST_F(Viewer, PictureInBandsIsThePictureInOnePiece)
{
    JOV_NEED_TESTDATA();
    struct Step
    {
        const char *name;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"fit", [] {}},
        {"100 %", [this] { FViewer->ZoomOrginalSize(); }},
        {"50 %", [this] { FViewer->Zoom(0.5); }},
        {"zoom step out from 50 %", [this] { FViewer->ZoomOut(); }},
        {"200 %", [this] { FViewer->Zoom(2.0); }},
        {"zoom step in from 200 %", [this] { FViewer->ZoomIn(); }},
        {"dragging to the bottom right edge",
         [this] {
             QTest::mousePress(Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(790, 590));
             SendMove(Surface(), QPoint(0, 0), Qt::LeftButton);
         }},
        {"dragging on to the edge", [this] { SendMove(Surface(), QPoint(0, 0), Qt::LeftButton); }},
        {"dropped at the edge",
         [this] { QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 0)); }},
        {"zoom step in at the edge", [this] { FViewer->ZoomIn(); }},
        {"73 %", [this] { FViewer->Zoom(0.73); }},
        {"fit again", [this] { FViewer->ZoomOptimalSize(); }},
    };
    const QString photos[] = {kSony, QStringLiteral("large/mei__Leica_T_(Typ_701).jpg")};
    SizeSurface(800, 600);
    for (const QString &photo : photos) {
        ASSERT_TRUE(Load(TestFile(photo), 0)) << photo.toStdString();
        for (const Step &step : steps) {
            SCOPED_TRACE(photo.toStdString() + ": " + step.name);
            step.run();
            const TBitmap32 banded = FViewer->ShowBitmap();
            const TBitmap32 shown = Shown();
            // The same view built again the one-piece way (the grey-view switch rebuilds).
            FViewer->SetBuildInOnePiece(true);
            FViewer->SetShowGrayImage(false);
            const TBitmap32 whole = FViewer->ShowBitmap();
            FViewer->SetBuildInOnePiece(false);
            FViewer->SetShowGrayImage(false);
            ASSERT_EQ(whole.Width(), Surface()->Width());
            const TPictureDiff d = Compare(banded, whole);
            EXPECT_EQ(d.Pixels, 0) << "largest difference " << d.Worst;
            const TPictureDiff s = Compare(shown, whole);
            EXPECT_EQ(s.Pixels, 0) << "on the surface, largest difference " << s.Worst;
        }
    }
}

// When the system makes no further thread (this user's limit of processes and threads), the bands
// of the zoomed picture are scaled on the viewer's own thread: the picture is whole at every step,
// and the user sees no error.
TEST(ViewerAsAUser, WithoutFurtherThreadsThePictureIsWholeAtEveryZoom)
{
    JOV_NEED_TESTDATA();
    EXPECT_TRUE(unpriv::ChildTestPasses(
        QStringLiteral("Viewer.DISABLED_WithoutFurtherThreadsThePictureIsWholeAtEveryZoom"),
        180000));
}

TEST_F(Viewer, DISABLED_WithoutFurtherThreadsThePictureIsWholeAtEveryZoom)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    JOV_NEED_TESTDATA();
    SizeSurface(400, 300);
    ASSERT_TRUE(Load(TestFile(QStringLiteral("orientation/exif-samples__landscape_3.jpg")), 0));
    ASSERT_TRUE(unpriv::RefuseFurtherThreads());
    const TBitmap32 *full = Data()->BitmapOriginal();
    Data()->BitmapOriginal()->SetResamplerClassName(QStringLiteral("TNearestResampler"));
    for (const int zoom : {4, 2, 3}) {
        FViewer->Zoom(double(zoom));
        ASSERT_DOUBLE_EQ(FViewer->ZoomFaktor(), double(zoom));
        FViewer->HScrollbar()->SetPosition(101 * zoom);
        FViewer->VScrollbar()->SetPosition(53 * zoom);
        FViewer->RefreshData();
        // Surface pixel (x, y) lies in picture pixel ((ViewPos + (x, y)) / zoom), every row.
        const TPoint v = FViewer->ViewPos();
        for (int y = 0; y < Surface()->Height(); ++y)
            for (int x = 0; x < Surface()->Width(); x += 17)
                ASSERT_EQ(Shown().Pixel(x, y), full->Pixel((v.X + x) / zoom, (v.Y + y) / zoom))
                    << "zoom " << zoom << " at " << x << "," << y;
    }
    EXPECT_TRUE(testenv::Dialogs().empty()) << testenv::Dialogs().front().Text.toStdString();
}
