// The three overlays at work on real photos: dragging the navigation rectangle pans the viewer to
// the matching place and its slider zooms it; the loupe shows the pixels under the mouse
// magnified, from the picture's first row and column on; the histogram of a picture of known
// colours has its peaks in the right bins, and switching images never shows the previous image's
// histogram.

#include "ViewerHost.h"

#include "claButtons.h"
#include "claJOVHistogramm.h"
#include "claJOVImageOverlayPanelHistogramm.h"
#include "claJOVImageOverlayPanelLupe.h"
#include "claJOVImageOverlayPanelNavigation.h"
#include "claJOVScrollbar.h"
#include "claJOVZoomScrollbar.h"
#include "claStdCtrls.h"
#include "claThread.h"
#include "claZQRastol.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <cmath>

namespace {

const QString kLandscape = QStringLiteral("orientation/exif-samples__landscape_3.jpg"); // 600x450

void SendMove(QWidget *AWidget, QPoint APos, Qt::MouseButtons AButtons)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(APos), AWidget->mapToGlobal(QPointF(APos)),
                  Qt::NoButton, AButtons, Qt::NoModifier);
    QApplication::sendEvent(AWidget, &e);
}

void Drag(QWidget *AWidget, QPoint AFrom, QPoint ATo)
{
    QTest::mousePress(AWidget, Qt::LeftButton, Qt::NoModifier, AFrom);
    SendMove(AWidget, ATo, Qt::LeftButton);
    QTest::mouseRelease(AWidget, Qt::LeftButton, Qt::NoModifier, ATo);
}

// Pumps the main thread's queue (the histogram thread's results) until the condition holds, for
// at most five seconds.
bool WaitFor(const std::function<bool()> &ACondition)
{
    QElapsedTimer t;
    t.start();
    while (!ACondition()) {
        if (t.elapsed() > 5000)
            return false;
        CheckSynchronize(20);
        QApplication::processEvents();
    }
    return true;
}

class OverlayKinds : public ViewerHost
{
protected:
    TJOVImageOverlayPanelNavigation *Nav() const
    {
        return dynamic_cast<TJOVImageOverlayPanelNavigation *>(FViewer->OverlayNavigation());
    }
    TJOVImageOverlayPanelLupe *Lupe() const
    {
        return dynamic_cast<TJOVImageOverlayPanelLupe *>(FViewer->OverlayLupe());
    }
    TJOVImageOverlayPanelHistogramm *Histo() const
    {
        return dynamic_cast<TJOVImageOverlayPanelHistogramm *>(FViewer->OverlayHistogramm());
    }

    // A picture of known colours as the query's shown image (preview only).
    void ShowPicture(const QString &AIdentifier, const std::function<void(TBitmap32 &)> &APaint,
                     int AWidth = 200, int AHeight = 100)
    {
        TJOVDLData *data = Data();
        data->Cleardata();
        data->SetIdentifier(AIdentifier);
        data->SetImageState(dlImageStatePreview);
        data->BitmapPreview()->SetSize(AWidth, AHeight);
        APaint(*data->BitmapPreview());
        data->SetBitmapOriginalWidth(AWidth);
        data->SetBitmapOriginalHeight(AHeight);
        FViewer->UpdateData();
    }
};

} // namespace

TEST_F(OverlayKinds, DraggingTheNavigationRectanglePansTheViewerToTheMatchingPlace)
{
    JOV_NEED_TESTDATA();
    SizeSurface(400, 300);
    ASSERT_TRUE(Load(TestFile(kLandscape), 0));
    FViewer->SetParamStrOverlayNavigation(QStringLiteral("VISIBLE|40000|1000|45000|40000"));
    TJOVImageOverlayPanelNavigation *nav = Nav();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->Caption(), FLanguage.Strings()->Strings(447));
    EXPECT_TRUE(nav->ZoomBar()->Enabled());
    const TRect t = nav->ThumbImgRect();
    ASSERT_FALSE(t.IsEmpty());
    // Fitted: the rectangle covers the whole small picture.
    EXPECT_EQ(nav->ViewImgRect(), t);

    FViewer->ZoomOrginalSize();
    EXPECT_DOUBLE_EQ(nav->Zoom(), 1.0);
    const TRect v = nav->ViewImgRect();
    EXPECT_LT(v.Width(), t.Width());
    EXPECT_NEAR(v.Left - t.Left, t.Width() * FViewer->ViewPos().X / 600.0, 1.0);
    testscreens::Save(FViewer, QStringLiteral("viewer_navigation"));

    // Drag the rectangle to the small picture's top-left corner, then 10 pixels right.
    Drag(nav->Picture(), QPoint(v.Left + 3, v.Top + 3), QPoint(v.Left + 3 - 500, v.Top + 3 - 500));
    EXPECT_EQ(nav->ViewImgRect().Left, t.Left);
    EXPECT_EQ(FViewer->ViewPos().X, 0);
    EXPECT_EQ(FViewer->ViewPos().Y, 0);
    const TRect corner = nav->ViewImgRect();
    Drag(nav->Picture(), QPoint(corner.Left + 3, corner.Top + 3),
         QPoint(corner.Left + 13, corner.Top + 8));
    const double ax = 10.0 / t.Width();
    const double ay = 5.0 / t.Height();
    EXPECT_EQ(FViewer->ViewPos().X, int(std::lround(600 * ax)));
    EXPECT_EQ(FViewer->ViewPos().Y, int(std::lround(450 * ay)));
    EXPECT_EQ(FViewer->HScrollbar()->Position(), FViewer->ViewPos().X);
    // To the far right: the viewer's last position.
    const TRect now = nav->ViewImgRect();
    Drag(nav->Picture(), QPoint(now.Left + 3, now.Top + 3), QPoint(now.Left + 900, now.Top + 3));
    EXPECT_EQ(nav->ViewImgRect().Right, t.Right);
    EXPECT_EQ(FViewer->ViewPos().X, FViewer->HScrollbar()->LastPosition());
    // The drag over, the picture is smoothed again.
    EXPECT_EQ(Data()->BitmapOriginal()->ResamplerClassName(), "TLinearResampler");
}

TEST_F(OverlayKinds, TheZoomSliderAndButtonsZoomTheViewer)
{
    JOV_NEED_TESTDATA();
    SizeSurface(700, 500);
    ASSERT_TRUE(Load(TestFile(kLandscape), 0));
    FViewer->SetParamStrOverlayNavigation(QStringLiteral("VISIBLE|1000|1000|40000|35000"));
    TJOVImageOverlayPanelNavigation *nav = Nav();
    ASSERT_NE(nav, nullptr);
    TJOVZoomScrollbar *bar = nav->ZoomBar();
    int zooms = 0;
    FViewer->OnZoomChanged = [&](TObject *) { ++zooms; };

    struct Case
    {
        double from;
        bool in;
        double to;
    };
    for (const Case &c : {Case{0.95, true, 1.0}, Case{0.95, false, 0.9}, Case{8.0, true, 8.0},
                          Case{0.012, false, 0.01}}) {
        FViewer->Zoom(c.from);
        EXPECT_DOUBLE_EQ(bar->Zoom(), c.from);
        QTest::mouseClick(c.in ? nav->ZoomInButton() : nav->ZoomOutButton(), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(bar->Zoom(), c.to) << c.from;
        EXPECT_DOUBLE_EQ(FViewer->ZoomFaktor(), c.to) << c.from;
    }

    // A drag to the far right gives exactly 8.0, and the viewer hears of it on release only.
    FViewer->Zoom(1.0);
    zooms = 0;
    const int left = bar->ThumbLeft();
    QTest::mousePress(bar->Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(left + 30, 10));
    SendMove(bar->Surface(), QPoint(left + 2000, 10), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(bar->Zoom(), 8.0);
    EXPECT_EQ(zooms, 0);
    QTest::mouseRelease(bar->Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(left + 2000, 10));
    EXPECT_EQ(zooms, 1);
    EXPECT_DOUBLE_EQ(FViewer->ZoomFaktor(), 8.0);
    testscreens::Save(nav, QStringLiteral("viewer_navigation_zoomed"));

    // A slider no wider than its thumb has no track: it draws and ignores drags.
    TJOVZoomScrollbar narrow(FHost.get());
    narrow.SetBounds(0, 0, 50, 25);
    narrow.SetZoom(3.0);
    EXPECT_EQ(narrow.ThumbLeft(), 0);
    QTest::mousePress(narrow.Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    SendMove(narrow.Surface(), QPoint(40, 10), Qt::LeftButton);
    QTest::mouseRelease(narrow.Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
    EXPECT_DOUBLE_EQ(narrow.Zoom(), 3.0);
}

TEST_F(OverlayKinds, TheLoupeShowsThePixelsUnderTheMouseMagnified)
{
    JOV_NEED_TESTDATA();
    SizeSurface(700, 500);
    ASSERT_TRUE(Load(TestFile(kLandscape), 0));
    Data()->BitmapOriginal()->SetResamplerClassName(QStringLiteral("TNearestResampler"));
    FViewer->ZoomOrginalSize();
    FViewer->SetParamStrOverlayLupe(QStringLiteral("VISIBLE|70000|1000|25000|25000"));
    TJOVImageOverlayPanelLupe *lupe = Lupe();
    ASSERT_NE(lupe, nullptr);
    EXPECT_DOUBLE_EQ(lupe->Faktor(), 2.0);
    lupe->FaktorList()->SetItemIndex(7);
    lupe->FaktorList()->OnChange(lupe->FaktorList());
    EXPECT_DOUBLE_EQ(lupe->Faktor(), 3.0);

    // The picture is centred (600 x 450 in 700 x 500): surface point minus its corner.
    const TPoint b = FViewer->BasePos();
    const TBitmap32 *full = Data()->BitmapOriginal();
    struct Case
    {
        int x, y;
    };
    for (const Case &c : {Case{300, 200}, Case{0, 0}, Case{599, 449}, Case{17, 400}}) {
        SendMove(Surface(), QPoint(b.X + c.x, b.Y + c.y), Qt::NoButton);
        ASSERT_EQ(lupe->Position().X, c.x);
        ASSERT_EQ(lupe->Position().Y, c.y);
        EXPECT_DOUBLE_EQ(lupe->ZoomValue(), 1.0);
        // Beside the crosshair lies the next source pixel, three picture pixels wide.
        const TBitmap32 &shown = lupe->Picture()->Bitmap();
        const TPoint cross = lupe->Crosshair();
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx) {
                const int sx = std::clamp(c.x + 1 + dx, 0, 599);
                const int sy = std::clamp(c.y + 1 + dy, 0, 449);
                found = shown.Pixel(cross.X + 4, cross.Y + 4) == full->Pixel(sx, sy);
            }
        EXPECT_TRUE(found) << c.x << "," << c.y;
        EXPECT_NE(shown.Pixel(2, 2), Color32(15528952)) << "the first row and column show too";
    }
    testscreens::Save(FViewer, QStringLiteral("viewer_loupe"));

    // Off the picture (left of it) and off the viewer: no image part.
    SendMove(Surface(), QPoint(b.X - 5, b.Y + 10), Qt::NoButton);
    EXPECT_EQ(lupe->Position().X, -1);
    SendMove(FViewer->InfoPanel(), QPoint(5, 5), Qt::NoButton);
    EXPECT_EQ(lupe->Position().X, -1);
    EXPECT_EQ(lupe->Picture()->Bitmap().Pixel(2, 2), Color32(15528952));
    // The same position again draws nothing.
    const int builds = lupe->BuildCount();
    lupe->UpdateData(-1, -1, 1.0);
    EXPECT_EQ(lupe->BuildCount(), builds);

    // Closed, the mouse is no longer followed; opened again, it is followed afresh.
    FViewer->SetParamStrOverlayLupe(QStringLiteral("INVISIBLE|"));
    SendMove(Surface(), QPoint(b.X + 10, b.Y + 10), Qt::NoButton);
    FViewer->SetParamStrOverlayLupe(QStringLiteral("VISIBLE|70000|1000|25000|25000"));
    ASSERT_NE(Lupe(), nullptr);
    EXPECT_EQ(Lupe()->Position().X, -1);
    SendMove(Surface(), QPoint(b.X + 10, b.Y + 20), Qt::NoButton);
    EXPECT_EQ(Lupe()->Position().X, 10);
    EXPECT_EQ(Lupe()->Position().Y, 20);
}

TEST_F(OverlayKinds, TheHistogramOfKnownColoursPeaksInTheRightBins)
{
    SizeSurface(700, 500);
    FViewer->SetParamStrOverlayHistogramm(QStringLiteral("VISIBLE|1000|1000|45000|35000"));
    TJOVImageOverlayPanelHistogramm *histo = Histo();
    ASSERT_NE(histo, nullptr);
    // Half pure red, a quarter green 128, a quarter blue 64: 20000 pixels.
    ShowPicture(QStringLiteral("known"), [](TBitmap32 &b) {
        b.FillRect(0, 0, 100, 100, Color32(255, 0, 0));
        b.FillRect(100, 0, 150, 100, Color32(0, 128, 0));
        b.FillRect(150, 0, 200, 100, Color32(0, 0, 64));
    });
    ASSERT_TRUE(WaitFor([&] { return histo->Results() >= 1; }));
    const TJOVDLHistogram &h = histo->Histogramm()->Shown();
    EXPECT_EQ(h.Histogram(255).Red, 10000u);
    EXPECT_EQ(h.Histogram(0).Red, 10000u);
    EXPECT_EQ(h.Histogram(128).Green, 5000u);
    EXPECT_EQ(h.Histogram(0).Green, 15000u);
    EXPECT_EQ(h.Histogram(64).Blue, 5000u);
    EXPECT_EQ(h.MaxRed(), 10000u);
    EXPECT_EQ(Data()->Histogram()->Histogram(128).Green, 5000u);

    // The bars: red at level 255 two thirds of the common maximum (15000, green at 0) high.
    histo->ColorButton()->Click();
    ASSERT_EQ(histo->Histogramm()->Modus(), hmColor);
    const TBitmap32 &red = histo->Histogramm()->Layer(0)->Bitmap();
    const int w = red.Width();
    const int hh = red.Height();
    const int col = w - 1; // level 255 ends at the right edge
    const int bar = int(std::lround(10000.0 / 15000 * hh));
    EXPECT_EQ(red.Pixel(col, hh - 1), Color32(TColor(255)));
    EXPECT_EQ(red.Pixel(col, hh - bar), Color32(TColor(255)));
    EXPECT_EQ(red.Pixel(col, hh - bar - 2), clWhite32);
    EXPECT_EQ(red.Pixel(w / 2, hh - 1), clWhite32);
    testscreens::Save(histo, QStringLiteral("viewer_histogram_colour"));

    // Hovering the legend: red alone, the gap: all three, green alone.
    TImage32 *surface = histo->Histogramm()->Surface();
    const TRect r = histo->Histogramm()->LegendRect(0);
    const TRect g = histo->Histogramm()->LegendRect(1);
    auto shown = [&] {
        return QString("%1%2%3")
            .arg(int(histo->Histogramm()->Layer(0)->Visible()))
            .arg(int(histo->Histogramm()->Layer(1)->Visible()))
            .arg(int(histo->Histogramm()->Layer(2)->Visible()));
    };
    SendMove(surface, QPoint(r.Left + 5, 10), Qt::NoButton);
    EXPECT_EQ(shown(), "100");
    SendMove(surface, QPoint(r.Right + 2, 10), Qt::NoButton);
    EXPECT_EQ(shown(), "111");
    SendMove(surface, QPoint(g.Left + 5, 10), Qt::NoButton);
    EXPECT_EQ(shown(), "010");
    SendMove(surface, QPoint(g.Left + 5, 60), Qt::NoButton);
    EXPECT_EQ(shown(), "111");
    histo->GrayButton()->Click();
    EXPECT_TRUE(histo->Histogramm()->Layer(3)->Visible());
    EXPECT_FALSE(histo->Histogramm()->Layer(0)->Visible());
    testscreens::Save(histo, QStringLiteral("viewer_histogram_grey"));
}

TEST_F(OverlayKinds, SwitchingImagesQuicklyNeverShowsThePreviousHistogram)
{
    SizeSurface(600, 400);
    FViewer->SetParamStrOverlayHistogramm(QStringLiteral("VISIBLE|1000|1000|45000|35000"));
    TJOVImageOverlayPanelHistogramm *histo = Histo();
    ASSERT_NE(histo, nullptr);
    auto black = [](TBitmap32 &b) { b.Clear(0xFF000000); };
    auto white = [](TBitmap32 &b) { b.Clear(0xFFFFFFFF); };
    for (int round = 0; round < 20; ++round) {
        const QString a = QStringLiteral("dark-%1").arg(round);
        const QString b = QStringLiteral("light-%1").arg(round);
        ShowPicture(a, black, 400, 300);
        ShowPicture(b, white, 300, 200);
        // Until the light picture's result is there, nothing of the dark one shows.
        EXPECT_EQ(histo->Histogramm()->Shown().Histogram(0).Red, 0u);
        ASSERT_TRUE(
            WaitFor([&] { return histo->Histogramm()->Shown().Histogram(255).Red == 60000u; }));
        EXPECT_EQ(histo->ShownIdentifier(), b);
        EXPECT_EQ(histo->Histogramm()->Shown().Histogram(0).Red, 0u);
        EXPECT_EQ(Data()->Histogram()->Histogram(0).Red, 0u) << "stored on the wrong image";
    }
    // Closed while its result is on the way: the result goes to the data object only.
    ShowPicture(QStringLiteral("last"), black, 100, 100);
    FViewer->SetParamStrOverlayHistogramm(QStringLiteral("INVISIBLE|"));
    EXPECT_TRUE(WaitFor([&] { return Data()->Histogram()->Histogram(0).Red == 10000u; }));
}

TEST_F(OverlayKinds, TinyOverlaysAndStripsDrawWithoutFailing)
{
    JOV_NEED_TESTDATA();
    SizeSurface(400, 300);
    ASSERT_TRUE(Load(TestFile(kLandscape), 0));
    // Panels hardly larger than their header: the pictures, bars and plots have no room left.
    const QString tiny = QStringLiteral("VISIBLE|0|0|1|1");
    FViewer->SetParamStrOverlayNavigation(tiny);
    FViewer->SetParamStrOverlayLupe(tiny);
    FViewer->SetParamStrOverlayHistogramm(tiny);
    ASSERT_NE(Nav(), nullptr);
    ASSERT_NE(Lupe(), nullptr);
    ASSERT_NE(Histo(), nullptr);
    FViewer->ZoomIn();
    SendMove(Surface(), QPoint(100, 100), Qt::NoButton);
    Nav()->ZoomBar()->FindNextZoomStep();
    EXPECT_GT(FViewer->ZoomFaktor(), 0.0);

    // A histogram with no room under its legend keeps one-pixel layers.
    TJOVHistogramm small(FHost.get());
    small.SetLanguage(&FLanguage);
    small.SetBounds(0, 0, 30, 20);
    TJOVDLHistogram h;
    TZQHistogramArray values{};
    values[10].Red = 5;
    h.CopyFrom(values);
    small.UpdateData(&h);
    small.SetModus(hmColor);
    EXPECT_GE(small.Layer(0)->Bitmap().Height(), 1);
    EXPECT_GE(small.Layer(3)->Bitmap().Width(), 1);
}

// With the image functions loaded, the small picture outside the viewed part is a grey, flattened
// copy; the viewed part keeps its colours.
TEST_F(OverlayKinds, TheNavigationPalesThePartOutsideTheView)
{
    TZQRastol rastol;
    ASSERT_TRUE(rastol.Loaded());
    FViewer->SetRastol(&rastol);
    SizeSurface(400, 300);
    FViewer->SetParamStrOverlayNavigation(QStringLiteral("VISIBLE|40000|1000|45000|40000"));
    TJOVImageOverlayPanelNavigation *nav = Nav();
    ASSERT_NE(nav, nullptr);
    ShowPicture(
        QStringLiteral("red"), [](TBitmap32 &b) { b.Clear(Color32(clRed)); }, 800, 600);
    Data()->BitmapThumb()->SetSize(160, 120); // the overlay's small picture
    Data()->BitmapThumb()->Clear(Color32(clRed));
    FViewer->UpdateData();
    FViewer->ZoomOrginalSize();
    const TRect t = nav->ThumbImgRect();
    const TRect v = nav->ViewImgRect();
    ASSERT_FALSE(t.IsEmpty());
    ASSERT_LT(v.Width(), t.Width());
    const TBitmap32 &shown = nav->Picture()->Bitmap();
    const TColor32 outside = shown.Pixel(t.Right - 3, t.Bottom - 3);
    EXPECT_EQ(RedComponent(outside), GreenComponent(outside));
    EXPECT_EQ(GreenComponent(outside), BlueComponent(outside));
    EXPECT_GE(RedComponent(outside), 100);
    EXPECT_LE(RedComponent(outside), 128);
    EXPECT_EQ(shown.Pixel((v.Left + v.Right) / 2, (v.Top + v.Bottom) / 2), Color32(clRed));
    testscreens::Save(nav, QStringLiteral("viewer_navigation_paled"));
    FViewer->SetRastol(nullptr);
}
