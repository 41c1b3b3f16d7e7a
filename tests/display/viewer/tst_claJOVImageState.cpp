// The load-state icon (icon by state, mouse and background; hints; the preview click asks for the
// full size, the error click explains) and the information layer over the viewer's picture.

#include "ViewerHost.h"

#include "claJOVImageImages.h"
#include "claJOVImageInfoScreen.h"
#include "claJOVImageState.h"
#include "claTrace.h"

#include <QApplication>

namespace {

// Shows one icon in a small host window. The icon is given pointers to the language and the icon
// images, so both must outlive it. They are declared before FHost: members are destroyed in
// reverse order, so the host deletes its child icon first.
class StateIcon : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadTexts(FLanguage);
        FHost = std::make_unique<QWidget>();
        FHost->resize(200, 100);
        FIcon = new TJOVImageState(FHost.get());
        FIcon->SetIcons(&FIcons);
        FIcon->SetLanguage(&FLanguage);
        FHost->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
    }
    // Sends enter and leave directly to the icon's surface, so the result does not depend on where
    // the real cursor is. Entering needs a true QEnterEvent, because the widget's enter handler
    // takes that type.
    void Hover(bool AOver)
    {
        QEvent e(AOver ? QEvent::Enter : QEvent::Leave);
        if (AOver) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(FIcon->Surface(), &enter);
        } else {
            QApplication::sendEvent(FIcon->Surface(), &e);
        }
    }

    TJOVLanguage FLanguage;
    TJOVImageImages FIcons;
    std::unique_ptr<QWidget> FHost;
    TJOVImageState *FIcon = nullptr; // child of the host
};

} // namespace

TEST_F(StateIcon, IconAndHintFollowStateMouseAndBackground)
{
    struct Case
    {
        TJOVDLImageState state;
        bool over;
        TColor background;
        int icon;
        const char *hint;
    };
    // Icons 0 to 5 belong to the first background and the same six, shifted by 6, to the second:
    // preview 0 becomes 6, error under the mouse 5 becomes 11. An unknown state has no icon, given
    // as -1, and no hint.
    const Case cases[] = {
        {dlImageStateUnknown, false, 15528952, -1, ""},
        {dlImageStateUnknown, true, 11253181, -1, ""},
        {dlImageStatePreview, false, 15528952, 0, "Vorschaubild – ein Klick lädt das Originalbild"},
        {dlImageStatePreview, true, 15528952, 1, "Vorschaubild – ein Klick lädt das Originalbild"},
        {dlImageStateOriginal, true, 15528952, 2, "Originalbild"},
        {dlImageStateLoading, true, 15528952, 3, "Das Originalbild wird geladen"},
        {dlImageStateError, false, 15528952, 4, "Das Bild konnte nicht geladen werden"},
        {dlImageStateError, true, 15528952, 5, "Das Bild konnte nicht geladen werden"},
        {dlImageStatePreview, false, 11253181, 6, "Vorschaubild – ein Klick lädt das Originalbild"},
        {dlImageStateError, true, 11253181, 11, "Das Bild konnte nicht geladen werden"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.state) * 100 + c.icon);
        FIcon->SetBackground(c.background);
        FIcon->SetState(c.state);
        Hover(c.over);
        EXPECT_EQ(FIcon->IconIndex(), c.icon);
        EXPECT_EQ(FIcon->Surface()->Hint(), QString::fromUtf8(c.hint));
        // The expected picture is built from the same image list: background first, then the icon
        // if there is one. Comparing pixels also catches a previous case's icon left standing.
        TBitmap32 expected(24, 24);
        expected.Clear(Color32(c.background));
        if (c.icon >= 0)
            FIcons.StateImages.Draw(expected, 0, 0, c.icon);
        EXPECT_TRUE(FIcon->Surface()->Bitmap().ToImage() == expected.ToImage());
    }
    // The last case left the mouse over the icon and no leave has been sent, so the saved picture
    // shows the hovered error icon.
    FIcon->SetBackground(15528952);
    FIcon->SetState(dlImageStateError);
    testscreens::Save(FIcon, QStringLiteral("viewer_state_error"));
}

TEST_F(StateIcon, PreviewClickAsksForTheFullSizeAndErrorClickExplains)
{
    int clicks = 0;
    FIcon->OnClick = [&](TObject *) { ++clicks; };
    QString shown;
    // The error window is replaced for the whole process by one that records caption and text, so
    // no dialog can block the test.
    TTrace::SetErrorWindow([&](const QString &aMsg, const QString &aCaption, const QString &,
                               const QString &) { shown = aCaption + QStringLiteral("|") + aMsg; });
    FIcon->SetState(dlImageStateOriginal);
    QTest::mouseClick(FIcon->Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicks, 0);
    FIcon->SetState(dlImageStatePreview);
    QTest::mouseClick(FIcon->Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    FIcon->SetState(dlImageStateError);
    QTest::mouseClick(FIcon->Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // A click in the error state shows the message and must not also reach OnClick.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(shown, QStringLiteral(
                         "Bild laden|Beim Laden des Bildes ist ein Fehler aufgetreten.\r\n\r\nDie "
                         "Datei ist beschädigt, nicht lesbar oder nicht mehr vorhanden."));
    // The replacement refers to the local variable shown, so it has to be removed before the test
    // returns. The checks above are EXPECTs, which do not leave early.
    TTrace::SetErrorWindow(nullptr);
}

namespace {

// An information strip across the top of the picture.
class Strip : public TJOVImageInfoScreen
{
public:
    using TJOVImageInfoScreen::TJOVImageInfoScreen;
    // Counts the call before looking for the layer, so a build without one is counted too. Bitmap
    // and location have the same size, the image width by 30, so the strip is not scaled.
    void BuildInfoLayer() override
    {
        ++Builds;
        if (!InfoLayer())
            return;
        InfoLayer()->Bitmap().SetSize(ImageWidth(), 30);
        InfoLayer()->Bitmap().Clear(0xFF2060C0);
        InfoLayer()->SetLocation(TFloatRect{0, 0, double(ImageWidth()), 30});
    }
    int Builds = 0;
};

class InfoScreen : public ViewerHost
{
};

} // namespace

TEST_F(InfoScreen, TheLayerIsDrawnWithEveryPictureAndHidesUnderTheMouse)
{
    JOV_NEED_TESTDATA();
    SizeSurface(500, 400);
    Strip strip(FViewer);
    ASSERT_NE(strip.InfoLayer(), nullptr);
    // No picture is loaded yet: the width is that of the surface.
    EXPECT_EQ(strip.ImageWidth(), 500);
    FViewer->SetInfoScreen(&strip);
    ASSERT_TRUE(Load(TestFile(QStringLiteral("orientation/exif-samples__landscape_3.jpg")), 0));
    // How many builds one load causes is left open; zooming just has to add to the number.
    const int builds = strip.Builds;
    EXPECT_GE(builds, 1);
    FViewer->ZoomIn();
    EXPECT_GT(strip.Builds, builds);
    EXPECT_TRUE(strip.InfoLayer()->Visible());
    testscreens::Save(FViewer, QStringLiteral("viewer_info_layer"));

    // The strip covers the top 30 pixels: y = 10 lies on it and hides it, y = 100 lies below and
    // brings it back.
    QTest::mouseMove(Surface(), QPoint(200, 10));
    EXPECT_FALSE(strip.InfoLayer()->Visible());
    QTest::mouseMove(Surface(), QPoint(200, 100));
    EXPECT_TRUE(strip.InfoLayer()->Visible());
    // Hides the strip again first, so that the leave event has something to undo.
    QTest::mouseMove(Surface(), QPoint(200, 10));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Surface(), &leave);
    EXPECT_TRUE(strip.InfoLayer()->Visible());
    // The strip is a local variable, so the viewer has to let go of it before the test ends.
    FViewer->SetInfoScreen(nullptr);

    // Without a viewer there is no surface and no layer.
    QObject plain;
    Strip orphan(&plain);
    EXPECT_EQ(orphan.InfoLayer(), nullptr);
    EXPECT_EQ(orphan.ImageWidth(), -1);
    EXPECT_EQ(orphan.ImageHeight(), -1);
}
