// Mouse input goes through the window, as the window system delivers it (implicit grab, enter and
// leave, double clicks made from two presses).
#define QTEST_QPA_MOUSE_HANDLING

#include "claControl.h"

#include "claPanel.h"
#include "screens.h"

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTextDocument>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Comparing rectangles as text makes a failed check print all four edges. Right and bottom are
// edges, not sizes: Rect(0, 85, 200, 100) is 15 high.
QString Describe(const TRect &r)
{
    return QStringLiteral("(%1,%2,%3,%4)").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

// A plain container without bevels, so that children share the whole client area.
TPanel *MakeContainer(QWidget *parent, int w, int h)
{
    auto *panel = new TPanel(parent);
    // A bevel would narrow the area shared by aligned children and shift the expected numbers in
    // the layout tests.
    panel->SetBevelOuter(bvNone);
    panel->SetBounds(0, 0, w, h);
    return panel;
}

// A top-level window for input tests, shown and exposed at a fixed place on the offscreen screen.
std::unique_ptr<TPanel> ShowWindow(int w, int h)
{
    // The window has no parent, so the returned pointer owns it, and its child controls go with
    // it.
    auto window = std::make_unique<TPanel>();
    window->SetBevelOuter(bvNone);
    window->SetBounds(100, 100, w, h);
    window->show();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

// ---------------------------------------------------------------- size and layout

TEST(ControlBounds, SetBoundsFiresResizeAtOnceAlsoWhileHidden)
{
    TPanel parent; // never shown
    auto *child = new TPanel(&parent);
    int resizes = 0;
    TSize seen;
    // Reads the size from inside the event, which proves that the new bounds are already in place
    // when OnResize runs.
    child->OnResize = [&](TObject *sender) {
        EXPECT_EQ(sender, child);
        ++resizes;
        seen = TSize{child->Width(), child->Height()};
    };
    child->SetBounds(5, 6, 70, 30);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(seen, (TSize{70, 30}));
    EXPECT_FALSE(child->Showing());

    child->SetBounds(9, 9, 70, 30); // moved, same size
    EXPECT_EQ(resizes, 1);
    child->SetHeight(31);
    EXPECT_EQ(resizes, 2);

    // Showing the window later delivers Qt's pending resize; it is not a second change.
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    EXPECT_EQ(resizes, 2);
    EXPECT_TRUE(child->Showing());
}

TEST(ControlAlign, AlignedChildrenInCreationOrderThenAnchors)
{
    TPanel owner;
    TPanel *box = MakeContainer(&owner, 200, 100);
    // The size is set before the alignment, which then overrides one or both dimensions. A top
    // child of 10 x 10 keeps its height and becomes 200 wide; a left child keeps its width.
    const auto make = [box](TAlign align, int w, int h) {
        auto *c = new TPanel(box);
        c->SetBounds(0, 0, w, h);
        c->SetAlign(align);
        return c;
    };
    TPanel *top1 = make(alTop, 10, 10);
    TPanel *left = make(alLeft, 20, 10);
    TPanel *bottom = make(alBottom, 10, 15);
    TPanel *top2 = make(alTop, 10, 5);
    TPanel *client = make(alClient, 1, 1);
    TPanel *right = make(alRight, 30, 10);
    auto *anchored = new TPanel(box);
    anchored->SetBounds(150, 60, 30, 20);
    // In the 200 x 100 box this control ends 20 before the right edge and 20 before the bottom.
    // Those two distances have to survive a resize, while its size stays.
    anchored->SetAnchors(akRight | akBottom);
    auto *stretched = new TPanel(box);
    stretched->SetBounds(10, 70, 50, 10);
    // Anchored left and right, it keeps 10 on the left and 200 - 60 = 140 on the right, so its
    // width follows the parent.
    stretched->SetAnchors(akLeft | akRight | akTop);

    struct Case
    {
        const char *name;
        TPanel *control;
        TRect expected;
    };
    const auto check = [](const std::vector<Case> &cases) {
        for (const Case &c : cases)
            EXPECT_EQ(Describe(c.control->BoundsRect()), Describe(c.expected)) << c.name;
    };
    // Top, bottom, left, right, client; each kind in creation order.
    check({{"top1", top1, Rect(0, 0, 200, 10)},
           {"top2", top2, Rect(0, 10, 200, 15)},
           {"bottom", bottom, Rect(0, 85, 200, 100)},
           {"left", left, Rect(0, 15, 20, 85)},
           {"right", right, Rect(170, 15, 200, 85)},
           {"client", client, Rect(20, 15, 170, 85)},
           {"anchored", anchored, Rect(150, 60, 180, 80)},
           {"stretched", stretched, Rect(10, 70, 60, 80)}});

    // A hidden child takes no room; the others move up at once.
    top1->Hide();
    // With the 10 pixels of top1 gone, top2 starts at 0 and the client area begins at 5 instead of
    // 15.
    check({{"top2", top2, Rect(0, 0, 200, 5)}, {"client", client, Rect(20, 5, 170, 85)}});
    top1->Show();

    // The parent grows: aligned children follow, anchored ones keep their distances.
    box->SetBounds(0, 0, 300, 150);
    // In the 300 x 150 box, right starts at 300 - 30 = 270, anchored at 300 - 20 - 30 = 250 and
    // 150 - 20 - 20 = 110, and stretched now ends at 300 - 140 = 160.
    check({{"bottom", bottom, Rect(0, 135, 300, 150)},
           {"right", right, Rect(270, 15, 300, 135)},
           {"client", client, Rect(20, 15, 270, 135)},
           {"anchored", anchored, Rect(250, 110, 280, 130)},
           {"stretched", stretched, Rect(10, 70, 160, 80)}});

    // An aligned child that changes its own size makes the parent lay out again.
    top1->SetHeight(20);
    check({{"top2", top2, Rect(0, 20, 300, 25)}, {"left", left, Rect(0, 25, 20, 135)}});

    // Creation order, not stacking order.
    top1->raise();
    // QWidget's raise and lower reorder the parent's child list. A layout that walked that list
    // would now place top2 above top1, so creation order has to be kept separately.
    top2->lower();
    // One pixel more in height forces a new layout; the same bounds again might change nothing and
    // hide a wrong order.
    box->SetBounds(0, 0, 300, 151);
    check({{"top1", top1, Rect(0, 0, 300, 20)}, {"top2", top2, Rect(0, 20, 300, 25)}});
    EXPECT_EQ(box->ControlCount(), 8);
    EXPECT_EQ(box->Controls(0), top1);
    EXPECT_EQ(box->Controls(7), stretched);
}

TEST(ControlAlign, ScrollByMovesChildrenWithoutANewLayout)
{
    TPanel owner;
    TPanel *box = MakeContainer(&owner, 100, 60);
    auto *row = new TPanel(box);
    row->SetBounds(0, 0, 100, 25);
    row->SetAlign(alTop);
    auto *free = new TPanel(box);
    free->SetBounds(10, 40, 20, 10);
    // Attached after the row got its bounds and alignment, so the count covers the scroll alone.
    int resizes = 0;
    row->OnResize = [&](TObject *) { ++resizes; };
    // Both children move up by 15, the aligned one too. A new layout would snap the row back to 0,
    // which would make scrolling aligned rows impossible.
    box->ScrollBy(0, -15);
    EXPECT_EQ(Describe(row->BoundsRect()), Describe(Rect(0, -15, 100, 10)));
    EXPECT_EQ(Describe(free->BoundsRect()), Describe(Rect(10, 25, 30, 35)));
    EXPECT_EQ(resizes, 0);
}

TEST(ControlAlign, PanelBordersNarrowTheSharedArea)
{
    TPanel owner;
    auto *panel = new TPanel(&owner);
    panel->SetBounds(0, 0, 100, 50);
    panel->SetBorderWidth(2); // raised bevel of 1 plus 2
    auto *client = new TPanel(panel);
    client->SetAlign(alClient);
    // The inset of 3 applies on all four sides: 100 - 3 = 97 and 50 - 3 = 47.
    EXPECT_EQ(Describe(client->BoundsRect()), Describe(Rect(3, 3, 97, 47)));
}

TEST(ControlVisible, VisibleIsTheControlsOwnFlag)
{
    TPanel window;
    window.SetBounds(0, 0, 100, 100);
    auto *child = new TPanel(&window);
    // Visible is what was asked for, Showing is what is on screen. Before the window is shown the
    // two differ.
    EXPECT_TRUE(child->Visible());
    EXPECT_FALSE(child->Showing());

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(child->Showing());

    child->Hide();
    EXPECT_FALSE(child->Visible());
    window.hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(child->Showing()) << "a hidden child stays hidden when its window shows again";

    // Moving to another parent keeps the flag.
    TPanel other;
    other.SetBounds(0, 0, 50, 50);
    child->Show();
    // Qt hides a widget when its parent changes, so the control has to carry its own flag over and
    // show again together with the new parent.
    child->SetParent(&other);
    EXPECT_TRUE(child->Visible());
    EXPECT_EQ(child->Parent(), &other);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    EXPECT_TRUE(child->Showing());

    // A control without a parent never opens a window of its own.
    TPanel loose;
    loose.SetVisible(false);
    // Going from false to true makes this a real change. A plain parentless QWidget would open as
    // a window here; ShowWindow gets its window through show() instead.
    loose.SetVisible(true);
    EXPECT_TRUE(loose.Visible());
    EXPECT_FALSE(loose.isWindow() && loose.isVisible());
}

TEST(ControlAppearance, ColorFontAndHintRules)
{
    TPanel parent;
    parent.SetColor(15528952);
    auto *child = new TPanel(&parent);
    child->SetParentColor(true);
    EXPECT_EQ(child->Color(), 15528952) << "ParentColor shows the parent's colour";
    child->SetColor(clWhite);
    // Setting a colour of its own ends the link to the parent's colour.
    EXPECT_FALSE(child->ParentColor());
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0);

    TFont32 bold = DefaultFont();
    bold.Bold = true;
    parent.SetFont(bold);
    EXPECT_TRUE(child->Font().Bold) << "ParentFont follows the parent";
    // QFontInfo reports the font really in use, so a silent fallback to another family is caught.
    // The size is 8 * 96 / 72 = 10.67, rounded to 11 pixels.
    EXPECT_EQ(QFontInfo(child->font()).family(), "DejaVu Sans");
    EXPECT_EQ(child->font().pixelSize(), 11) << "8 points at 96 dpi";

    // Data in a hint shows exactly as typed: never rich text, never a format.
    child->SetHint(QStringLiteral("<b>x</b> %s %n|long part"));
    EXPECT_EQ(child->Hint(), "<b>x</b> %s %n|long part");
    // Reads the tooltip the way Qt decides between rich and plain text, so the check holds whether
    // the hint was escaped or left plain. The part after the bar stays in Hint() but out of the
    // tooltip.
    QTextDocument shown;
    if (Qt::mightBeRichText(child->toolTip()))
        shown.setHtml(child->toolTip());
    else
        shown.setPlainText(child->toolTip());
    EXPECT_EQ(shown.toPlainText(), "<b>x</b> %s %n");

    child->SetCursor(crHandPoint);
    EXPECT_EQ(child->cursor().shape(), Qt::PointingHandCursor);
    child->SetEnabled(false);
    EXPECT_FALSE(child->Enabled());
    child->SetTag(42);
    EXPECT_EQ(child->Tag(), 42);
}

TEST(ControlAppearance, HourGlassWhileLongWorkRuns)
{
    EXPECT_EQ(THourGlass::ScreenCursor(), crDefault);
    {
        THourGlass wait;
        // Has to stop the test on failure, because the next line dereferences this pointer.
        ASSERT_TRUE(QApplication::overrideCursor());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_EQ(THourGlass::ScreenCursor(), crHourGlass);
        {
            // The end of the inner scope must not bring the normal cursor back while the outer
            // wait still runs.
            THourGlass nested;
            EXPECT_EQ(THourGlass::ScreenCursor(), crHourGlass);
        }
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_EQ(THourGlass::ScreenCursor(), crDefault);
}

// ---------------------------------------------------------------- mouse

// Records the mouse events of a control as text.
struct Recorder
{
    QStringList events;

    // Lists the set flags in a fixed order, whatever was pressed first: ssShift | ssLeft gives
    // "[Shift,Left]" and no flags give "[]".
    static QString ShiftText(TShiftState s)
    {
        QStringList parts;
        const std::pair<int, const char *> names[] = {
            {ssShift, "Shift"}, {ssAlt, "Alt"},       {ssCtrl, "Ctrl"},    {ssLeft, "Left"},
            {ssRight, "Right"}, {ssMiddle, "Middle"}, {ssDouble, "Double"}};
        for (const auto &[bit, name] : names)
            if (s & bit)
                parts << QString::fromLatin1(name);
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    static const char *ButtonText(TMouseButton b)
    {
        return b == mbLeft ? "L" : b == mbRight ? "R" : "M";
    }

    // Replaces the control's mouse handlers with ones that append to this recorder. Several
    // controls may share it, and their events then stand in the order of arrival. The handlers
    // hold its address, so it must not be moved afterwards.
    void Attach(TControl *c, const QString &name)
    {
        c->OnMouseDown = [this, name](TObject *, TMouseButton b, TShiftState s, int x, int y) {
            events << QStringLiteral("%1 down %2 %3 %4,%5")
                          .arg(name, ButtonText(b), ShiftText(s))
                          .arg(x)
                          .arg(y);
        };
        c->OnMouseUp = [this, name](TObject *, TMouseButton b, TShiftState s, int x, int y) {
            events << QStringLiteral("%1 up %2 %3 %4,%5")
                          .arg(name, ButtonText(b), ShiftText(s))
                          .arg(x)
                          .arg(y);
        };
        c->OnMouseMove = [this, name](TObject *, TShiftState s, int x, int y) {
            events << QStringLiteral("%1 move %2 %3,%4").arg(name, ShiftText(s)).arg(x).arg(y);
        };
        c->OnClick = [this, name](TObject *) { events << name + QStringLiteral(" click"); };
        c->OnDblClick = [this, name](TObject *) { events << name + QStringLiteral(" dblclick"); };
        c->OnMouseEnter = [this, name](TObject *) { events << name + QStringLiteral(" enter"); };
        c->OnMouseLeave = [this, name](TObject *) { events << name + QStringLiteral(" leave"); };
    }
    // Returns the events and leaves the list empty. The tests also call it just to drop what
    // moving the pointer into place has recorded.
    QStringList Take()
    {
        QStringList out;
        out.swap(events);
        return out;
    }
};

TEST(ControlMouse, ButtonsShiftStateClickAndDoubleClick)
{
    auto window = ShowWindow(200, 100);
    auto *a = new TPanel(window.get());
    a->SetBounds(10, 10, 80, 60);
    Recorder rec;
    rec.Attach(a, QStringLiteral("a"));
    // A known start outside the control, which begins at 10,10.
    QTest::mouseMove(window.get(), QPoint(5, 5));
    rec.Take();

    QTest::mouseMove(a, QPoint(12, 13));
    rec.Take();
    QTest::mousePress(a, Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 13));
    QTest::mouseMove(a, QPoint(14, 15));
    QTest::mouseRelease(a, Qt::LeftButton, Qt::ShiftModifier, QPoint(14, 15));
    // The pressed button counts in its own down event but no longer in its up event. The move
    // lacks Shift because QTest::mouseMove sends no modifiers. The click comes before the up
    // event.
    QStringList expected = {"a down L [Shift,Left] 12,13", "a move [Left] 14,15", "a click",
                            "a up L [Shift] 14,15"};
    EXPECT_EQ(rec.Take(), expected);

    // Qt splits a press at a new place into a move and a press, so the pointer goes there first
    // and that move is dropped.
    QTest::mouseMove(a, QPoint(20, 20));
    rec.Take();
    QTest::mouseClick(a, Qt::RightButton, Qt::ControlModifier, QPoint(20, 20));
    expected = {"a down R [Ctrl,Right] 20,20", "a up R [Ctrl] 20,20"};
    EXPECT_EQ(rec.Take(), expected) << "no click for the right button";

    QTest::mouseMove(a, QPoint(30, 30));
    rec.Take();
    QTest::mouseDClick(a, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    // A double click is two full presses. The second one brings dblclick, then a down marked
    // Double, and its release makes no further click.
    expected = {"a down L [Left] 30,30",        "a click",        "a up L [] 30,30", "a dblclick",
                "a down L [Left,Double] 30,30", "a up L [] 30,30"};
    EXPECT_EQ(rec.Take(), expected);

    // A press that is released outside is no click.
    QTest::mouseMove(a, QPoint(5, 5));
    rec.Take();
    QTest::mousePress(a, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseMove(window.get(), QPoint(150, 50));
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 50));
    // The window point 150,50 is 140,40 for a control placed at 10,10. The held button keeps the
    // events on it, so leave comes after the release.
    expected = {"a down L [Left] 5,5", "a move [Left] 140,40", "a up L [] 140,40", "a leave"};
    EXPECT_EQ(rec.Take(), expected);
}

TEST(ControlMouse, CaptureKeepsMovesOnThePressedControl)
{
    auto window = ShowWindow(200, 100);
    auto *a = new TPanel(window.get());
    a->SetBounds(0, 0, 100, 100);
    auto *b = new TPanel(window.get());
    b->SetBounds(100, 0, 100, 100);
    Recorder rec;
    rec.Attach(a, QStringLiteral("a"));
    rec.Attach(b, QStringLiteral("b"));
    QTest::mouseMove(window.get(), QPoint(50, 50));
    rec.Take();

    // A held button captures the mouse: moves over b still reach a, in a's coordinates.
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_TRUE(a->MouseCapture());
    QTest::mouseMove(window.get(), QPoint(150, 60));
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 60));
    EXPECT_FALSE(a->MouseCapture());
    QStringList expected = {"a down L [Left] 50,50", "a move [Left] 150,60", "a up L [] 150,60"};
    QStringList seen = rec.Take();
    // Whether enter and leave turn up during the drag is not what this test pins down, so both are
    // taken out before comparing.
    seen.removeAll("a leave");
    seen.removeAll("b enter");
    EXPECT_EQ(seen, expected);

    // Captured without a button: the moves over b go to a until it lets go.
    QTest::mouseMove(window.get(), QPoint(50, 50));
    rec.Take();
    a->SetMouseCapture(true);
    EXPECT_TRUE(a->MouseCapture());
    EXPECT_EQ(TMouse::Capture(), a);
    QTest::mouseMove(window.get(), QPoint(160, 70));
    a->SetMouseCapture(false);
    QTest::mouseMove(window.get(), QPoint(170, 80));
    seen = rec.Take().filter(QStringLiteral("move"));
    // While a holds the capture it gets 160,70 although the pointer is over b. Once released, b
    // gets the next move in its own coordinates: 170 - 100 = 70.
    expected = {"a move [] 160,70", "b move [] 70,80"};
    EXPECT_EQ(seen, expected);
    const QPoint global = window->mapToGlobal(QPoint(170, 80));
    EXPECT_EQ(TMouse::CursorPos(), (TPoint{global.x(), global.y()}));
}

TEST(ControlMouse, WheelGoesToTheParentUntilHandled)
{
    auto window = ShowWindow(200, 100);
    auto *outer = new TPanel(window.get());
    outer->SetBounds(0, 0, 200, 100);
    auto *inner = new TPanel(outer);
    inner->SetBounds(10, 10, 50, 50);
    QStringList seen;
    bool innerHandles = false;
    inner->OnMouseWheel = [&](TObject *, TShiftState s, int delta, TPoint p, bool &handled) {
        // The position is expected in the inner control's own coordinates, not on the screen, and
        // the modifiers arrive as shift flags.
        seen << QStringLiteral("inner %1 %2 %3,%4").arg(s).arg(delta).arg(p.X).arg(p.Y);
        // The answer goes back through the reference: false passes the event on to the parent,
        // true ends it here.
        handled = innerHandles;
    };
    outer->OnMouseWheel = [&](TObject *, TShiftState, int delta, TPoint, bool &handled) {
        seen << QStringLiteral("outer %1").arg(delta);
        handled = true;
    };
    // One notch is 120 units, so turn(-1) sends -120 and turn(2) sends 240.
    const auto turn = [&](int notches) {
        const QPoint local(20, 30);
        QWheelEvent wheel(local, inner->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel); // as from the window system: it may travel up
        // Calls notify directly because sendEvent would clear the spontaneous flag set just
        // before, and the event would then stay with the inner control.
        qApp->notify(inner, &wheel);
    };
    turn(-1);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("inner %1 -120 20,30").arg(ssCtrl), "outer -120"}));
    seen.clear();
    innerHandles = true;
    turn(2);
    // The outer handler adds no entry this time, since the inner one has taken the event.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("inner %1 240 20,30").arg(ssCtrl)}));
}

} // namespace
