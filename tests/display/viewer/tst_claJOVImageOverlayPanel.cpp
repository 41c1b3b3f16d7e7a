// The viewer's overlays: opened and closed by their menu, by their close button and by layout
// texts; placed by their layout relative to the image rectangle, dragged inside it, and restored
// by a new viewer from the texts the old one gave. The overlay button's menu opens right-aligned.

#include "ViewerHost.h"

#include "claButtons.h"
#include "claJOVImageOverlayConfig.h"
#include "claJOVImageOverlayPanel.h"
#include "claJOVPopupActionBar.h"
#include "claJOVScrollbar.h"
#include "claMenus.h"
#include "claStdCtrls.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Fixture for the overlay tests. SizeImageRect fixes the image rectangle to round numbers, so that
// positions and sizes given as parts of 100000 can be worked out by hand. An ASSERT failing inside
// it returns from the helper alone, and the test that called it goes on.
class Overlays : public ViewerHost
{
protected:
    // A viewer whose image rectangle is AWidth x AHeight (scroll bars hidden).
    void SizeImageRect(int AWidth, int AHeight)
    {
        // The image rectangle comes out one scroll bar plus one pixel smaller than the surface on
        // both axes, even with the bars hidden. That difference is added here so that the
        // rectangle gets exactly the size asked for.
        const int bar = FViewer->HScrollbar()->Height();
        SizeSurface(AWidth + bar + 1, AHeight + bar + 1);
        ASSERT_EQ(FViewer->ImageRect().Width(), AWidth);
        ASSERT_EQ(FViewer->ImageRect().Height(), AHeight);
    }
};

// Sends a move with the left button held. The button field is NoButton because a move is not
// caused by a button; the held one belongs in the buttons field. APos is relative to the widget
// where it stands now, so the global point is worked out before the panel moves.
void SendMove(QWidget *AWidget, QPoint APos)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(APos), AWidget->mapToGlobal(QPointF(APos)),
                  Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(AWidget, &e);
}

} // namespace

TEST_F(Overlays, LayoutTextsComeBackAsWrittenAndRestoreAViewer)
{
    SizeImageRect(1000, 700);
    EXPECT_EQ(FViewer->ParamStrOverlayNavigation(), "INVISIBLE|");

    FViewer->SetParamStrOverlayNavigation(QStringLiteral("VISIBLE|2000|3000|25000|20000"));
    // The viewer creates and deletes its panels, so a pointer taken here holds just until the
    // overlay is closed. After that the accessor returns null.
    TJOVImageOverlayPanel *nav = FViewer->OverlayNavigation();
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(nav->Visible());
    const TRect r = FViewer->ImageRect();
    // Layout fields are parts of 100000 of the rectangle: left is 2000 of 1000 pixels = 20, top is
    // 3000 of the height 700 = 21.
    EXPECT_EQ(nav->Left(), r.Left + 20);
    EXPECT_EQ(nav->Top(), r.Top + 21);
    // Sizes are both taken from the width and have the rectangle's left edge added: 25000 of 1000
    // is 250, 20000 of 1000 is 200.
    EXPECT_EQ(nav->Width(), r.Left + 250);
    EXPECT_EQ(nav->Height(), r.Left + 200); // measured against the width
    EXPECT_EQ(FViewer->ParamStrOverlayNavigation(), "VISIBLE|2000|3000|25000|20000");
    EXPECT_TRUE(FViewer->InfoOverlayConfig()->OverlayChecked(TJOVImageOverlayConfig::kNavigation));

    // Written closed while open: moved to that layout, closed, the layout kept.
    FViewer->SetParamStrOverlayNavigation(QStringLiteral("INVISIBLE|1000|1000|20000|15000"));
    EXPECT_EQ(FViewer->OverlayNavigation(), nullptr);
    EXPECT_EQ(FViewer->ParamStrOverlayNavigation(), "INVISIBLE|1000|1000|20000|15000");
    EXPECT_FALSE(FViewer->InfoOverlayConfig()->OverlayChecked(TJOVImageOverlayConfig::kNavigation));

    // What one viewer gives back, the next one (a restart) opens the same way.
    FViewer->SetParamStrOverlayLupe(QStringLiteral("VISIBLE|5000|40000|30000|22000"));
    const QString lupe = FViewer->ParamStrOverlayLupe();
    const TRect lupeBounds = FViewer->OverlayLupe()->BoundsRect();
    auto *second = new TJOVImage(FHost.get());
    // The second viewer needs the same bounds as the first. The texts hold relative values, so
    // another size would give another BoundsRect for the same text.
    second->SetBounds(0, 0, FViewer->Width(), FViewer->Height());
    second->SetParamStrOverlayLupe(lupe);
    second->SetParamStrOverlayNavigation(FViewer->ParamStrOverlayNavigation());
    ASSERT_NE(second->OverlayLupe(), nullptr);
    EXPECT_EQ(second->OverlayLupe()->BoundsRect(), lupeBounds);
    EXPECT_EQ(second->ParamStrOverlayLupe(), lupe);
    EXPECT_EQ(second->OverlayNavigation(), nullptr);
    EXPECT_EQ(second->ParamStrOverlayNavigation(), "INVISIBLE|1000|1000|20000|15000");
    testscreens::Save(FHost.get(), QStringLiteral("viewer_overlay_open"));
    // The second viewer is a child of the host and would otherwise live on over the first one for
    // the rest of the test.
    delete second;

    // Texts without "|" and odd fields.
    struct Case
    {
        QString written;
        QString read;
    };
    // With the panel closed, a layout is stored as written and not parsed, which is why "x" and
    // "nonsense" come back unchanged. The first case opens a panel, so what is read back are the
    // panel's own numbers.
    const Case cases[] = {
        // Opens with the whole text as its layout, which holds no number: the default place.
        {QStringLiteral("VISIBLE"), QStringLiteral("INVISIBLE|1000|1000|20000|15000")},
        {QStringLiteral("INVISIBLE|3000|x|20000|15000"),
         QStringLiteral("INVISIBLE|3000|x|20000|15000")},
        {QStringLiteral("nonsense"), QStringLiteral("INVISIBLE|nonsense")},
    };
    for (const Case &c : cases) {
        FViewer->SetParamStrOverlayHistogramm(c.written);
        if (c.written == QStringLiteral("VISIBLE")) {
            ASSERT_NE(FViewer->OverlayHistogramm(), nullptr);
            // Closes the panel again with a layout that holds no number either. The panel keeps
            // its default fields, and these become the stored layout:
            // INVISIBLE|1000|1000|20000|15000.
            FViewer->SetParamStrOverlayHistogramm(QStringLiteral("INVISIBLE|VISIBLE"));
        }
        EXPECT_EQ(FViewer->OverlayHistogramm(), nullptr) << c.written.toStdString();
        EXPECT_EQ(FViewer->ParamStrOverlayHistogramm(), c.read) << c.written.toStdString();
    }
}

TEST_F(Overlays, FieldsThatAreNoNumbersKeepTheirValueAndMissingOnesRepeatTheLast)
{
    SizeImageRect(1000, 700);
    FViewer->SetOverlayVisible(TJOVImageOverlayConfig::kHistogramm, true);
    TJOVImageOverlayPanel *p = FViewer->OverlayHistogramm();
    ASSERT_NE(p, nullptr);
    // The second field is no number, so the top stays at its default 1000 while the fields around
    // it are taken over.
    p->SetParamStr(QStringLiteral("4000|x|30000|10000"));
    EXPECT_EQ(p->RelLeft(), 4000);
    EXPECT_EQ(p->RelTop(), 1000);
    EXPECT_EQ(p->RelWidth(), 30000);
    // Two fields for four values: left becomes 5000, top 6000, and width and height repeat the
    // last field, 6000.
    p->SetParamStr(QStringLiteral("5000|6000"));
    EXPECT_EQ(p->RelTop(), 6000);
    EXPECT_EQ(p->RelWidth(), 6000);
    EXPECT_EQ(p->RelHeight(), 6000);
    // An empty text has no number to take over or to repeat, so the values of the previous call
    // remain.
    p->SetParamStr(QString());
    EXPECT_EQ(p->RelLeft(), 5000);
    EXPECT_EQ(p->RelHeight(), 6000);
}

TEST_F(Overlays, DefaultSizeFollowsTheWidthAndAShrunkViewerMovesThePanelUp)
{
    // Default layout: 161 x 121 at a rectangle 800 wide, 321 x 241 at 1600, whatever the height.
    struct Case
    {
        int width, height, panelW, panelH;
    };
    // The heights 500 and 300 are unrelated to the widths, to show that the panel's height ignores
    // them. For 800: 20000 parts are 160 and 15000 parts are 120, each plus the rectangle's left
    // edge of 1, giving 161 x 121.
    for (const Case &c : {Case{800, 500, 161, 121}, Case{1600, 300, 321, 241}}) {
        SizeImageRect(c.width, c.height);
        FViewer->SetParamStrOverlayLupe(QStringLiteral("VISIBLE|1000|1000|20000|15000"));
        ASSERT_NE(FViewer->OverlayLupe(), nullptr);
        EXPECT_EQ(FViewer->OverlayLupe()->Width(), c.panelW);
        EXPECT_EQ(FViewer->OverlayLupe()->Height(), c.panelH);
        // 1000 of 100000 is one hundredth of the width: 8 pixels at 800, 16 at 1600.
        EXPECT_EQ(FViewer->OverlayLupe()->Left(), FViewer->ImageRect().Left + c.width / 100);
        FViewer->SetParamStrOverlayLupe(QStringLiteral("INVISIBLE|"));
    }

    SizeImageRect(800, 600);
    FViewer->SetParamStrOverlayLupe(QStringLiteral("VISIBLE|1000|70000|20000|15000"));
    TJOVImageOverlayPanel *p = FViewer->OverlayLupe();
    const int top = p->Top();
    // At height 600 the panel starts 420 below the rectangle's top and ends at 541, so it fits. At
    // 400 it would start at 280 and end at 401, one pixel too low, so it is pushed up.
    SizeImageRect(800, 400); // its bottom would lie below the rectangle
    EXPECT_EQ(p->Top() + p->Height(), FViewer->ImageRect().Bottom);
    // The push changes the pixel position but not the stored relative one. That is what lets the
    // panel return to its old place when the viewer grows again.
    EXPECT_EQ(p->RelTop(), 70000);
    SizeImageRect(800, 600);
    EXPECT_EQ(p->Top(), top);
}

TEST_F(Overlays, DraggingTheHeaderMovesThePanelInsideTheImageRectangle)
{
    SizeImageRect(800, 600);
    FViewer->SetParamStrOverlayNavigation(QStringLiteral("VISIBLE|1000|1000|20000|15000"));
    TJOVImageOverlayPanel *p = FViewer->OverlayNavigation();
    ASSERT_NE(p, nullptr);
    const TPoint start = Point(p->Left(), p->Top());
    // The caption lies on the header and receives the mouse itself, so both have to work as a
    // grip.
    for (TControl *grip :
         {static_cast<TControl *>(p->Header()), static_cast<TControl *>(p->HeaderCaption())}) {
        const TPoint before = Point(p->Left(), p->Top());
        QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        SendMove(grip, QPoint(105, 65));
        // By now the grip has moved along with the panel, so this local point lies a further 100
        // pixels right on the screen. The release must not count as another move: the panel has
        // shifted by 105 - 5 = 100 and 65 - 5 = 60.
        QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, QPoint(105, 65));
        EXPECT_EQ(p->Left(), before.X + 100);
        EXPECT_EQ(p->Top(), before.Y + 60);
    }
    EXPECT_EQ(p->Left(), start.X + 200);
    // Far out: it stops at the rectangle's right and bottom edges.
    QTest::mousePress(p->Header(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    SendMove(p->Header(), QPoint(3000, 3000));
    QTest::mouseRelease(p->Header(), Qt::LeftButton, Qt::NoModifier, QPoint(3000, 3000));
    const TRect r = FViewer->ImageRect();
    EXPECT_EQ(p->Left() + p->Width(), r.Right);
    EXPECT_EQ(p->Top() + p->Height(), r.Bottom);
    // A drag rewrites the relative left and top but leaves the size fields alone. The expected
    // text uses the panel's own numbers, as they depend on how the pixel position is converted
    // back.
    EXPECT_EQ(FViewer->ParamStrOverlayNavigation(),
              QStringLiteral("VISIBLE|") + QString::number(p->RelLeft()) + QStringLiteral("|") +
                  QString::number(p->RelTop()) + QStringLiteral("|20000|15000"));
}

TEST_F(Overlays, ClosedOrFreedPanelsAreNeverUsedAgain)
{
    SizeImageRect(800, 600);
    FViewer->SetParamStrOverlayHistogramm(QStringLiteral("VISIBLE|3000|3000|20000|15000"));
    TJOVImageOverlayPanel *p = FViewer->OverlayHistogramm();
    ASSERT_NE(p, nullptr);
    // The close button: gone once its click has returned, its layout kept.
    QTest::mouseClick(p->CloseButton(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // The panel goes away after the click, so events have to run before the viewer is asked. From
    // here on p must not be used.
    QApplication::processEvents();
    EXPECT_EQ(FViewer->OverlayHistogramm(), nullptr);
    // The layout 3000|3000 differs from the default 1000|1000, so a close that reset the layout
    // would show up here.
    EXPECT_EQ(FViewer->ParamStrOverlayHistogramm(), "INVISIBLE|3000|3000|20000|15000");
    EXPECT_FALSE(FViewer->InfoOverlayConfig()->OverlayChecked(TJOVImageOverlayConfig::kHistogramm));

    // A panel freed behind the viewer's back is forgotten, not touched.
    FViewer->SetParamStrOverlayLupe(QStringLiteral("VISIBLE|1000|1000|20000|15000"));
    delete FViewer->OverlayLupe();
    EXPECT_EQ(FViewer->OverlayLupe(), nullptr);
    // Resizing places the open panels anew, which would reach the deleted one if the viewer still
    // held its pointer.
    SizeImageRect(700, 500);
    EXPECT_EQ(FViewer->ParamStrOverlayLupe(), "INVISIBLE|1000|1000|20000|15000");
    FViewer->SetParamStrOverlayLupe(QStringLiteral("VISIBLE|1000|1000|20000|15000"));
    EXPECT_NE(FViewer->OverlayLupe(), nullptr);

    // The menu's initial view closes all and forgets their layouts.
    FViewer->SetParamStrOverlayNavigation(QStringLiteral("VISIBLE|1000|1000|20000|15000"));
    FViewer->InfoOverlayConfig()->LoadInitItem()->Click();
    EXPECT_EQ(FViewer->OverlayLupe(), nullptr);
    EXPECT_EQ(FViewer->OverlayNavigation(), nullptr);
    EXPECT_EQ(FViewer->ParamStrOverlayLupe(), "INVISIBLE|");
    // This panel was already closed with a layout of its own; the initial view drops that layout
    // too.
    EXPECT_EQ(FViewer->ParamStrOverlayHistogramm(), "INVISIBLE|");
}

TEST_F(Overlays, TheOverlayMenuOpensRightAlignedAndTogglesTheOverlays)
{
    SizeImageRect(800, 600);
    TJOVImageOverlayConfig *button = FViewer->InfoOverlayConfig();
    TJOVPopupActionBar *menu = button->Popup();
    ASSERT_NE(button->Item(TJOVImageOverlayConfig::kLupe), nullptr);
    EXPECT_EQ(button->Item(TJOVImageOverlayConfig::kNavigation)->Caption(), "Navigation");
    EXPECT_EQ(button->Item(TJOVImageOverlayConfig::kLupe)->Caption(), "Lupe");

    QTest::mouseClick(button->Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(menu->MenuActive());
    // The corner is the button's lower right in screen coordinates: the menu's right edge is
    // aligned to it, and the menu opens downwards from it.
    const TPoint corner = button->ClientToScreen(Point(button->Width(), button->Height()));
    const QRect g = menu->Menu()->geometry();
    EXPECT_EQ(g.right(), corner.X);
    EXPECT_EQ(g.top(), corner.Y);
    // A second popup while open does nothing.
    menu->Popup(10, 10);
    EXPECT_EQ(menu->Menu()->geometry(), g);
    menu->ClosePopup();

    // Click on the item works without the menu being open. The same item opens the overlay and
    // closes it again, and its check mark follows.
    button->Item(TJOVImageOverlayConfig::kLupe)->Click();
    EXPECT_NE(FViewer->OverlayLupe(), nullptr);
    EXPECT_TRUE(button->OverlayChecked(TJOVImageOverlayConfig::kLupe));
    button->Item(TJOVImageOverlayConfig::kLupe)->Click();
    EXPECT_EQ(FViewer->OverlayLupe(), nullptr);

    // Without a language there is no menu to open; an empty menu opens nothing.
    TJOVImageOverlayConfig bare(FHost.get());
    QTest::mouseClick(bare.Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(bare.Popup()->MenuActive());
    TJOVPopupActionBar empty;
    empty.Popup(400, 30);
    EXPECT_FALSE(empty.MenuActive());
}

TEST(PopupActionBar, ARootMenuEndsAtThePointAskedFor)
{
    TJOVPopupActionBar bar;
    bar.Items()->Add(QStringLiteral("Ein Eintrag mit etwas Text"));
    bar.Items()->Add(QStringLiteral("Noch einer"));
    bar.Popup(400, 30);
    ASSERT_TRUE(bar.MenuActive());
    const QRect g = bar.Menu()->geometry();
    // QRect::right() is left + width - 1, so the menu's last pixel column lies on the x asked for.
    // A menu 150 wide would run from 251 to 400.
    EXPECT_EQ(g.left(), 400 - g.width() + 1);
    EXPECT_EQ(g.right(), 400);
    EXPECT_EQ(g.top(), 30);
    bar.ClosePopup();
    EXPECT_FALSE(bar.MenuActive());
}
