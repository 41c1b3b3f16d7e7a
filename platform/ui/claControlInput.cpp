/*
 * Turns Qt's mouse, key, focus and wheel events into the On... handlers of TControl, and keeps
 * track of the pointer and the busy cursor for the whole application. A control gets its events
 * either directly or, when it wraps an inner widget, through an event filter on that widget; both
 * ways meet in the same Handle... methods, so handlers see one order of calls and coordinates of
 * the outer control. An application-wide filter remembers the last pointer position and tells
 * registered listeners when the pointer may have moved. THourGlass objects keep a stack of cursors
 * in step with Qt's override cursors.
 */
#include "claControl.h"

#include "claControl_p.h"
#include "claMenus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

#include <vector>

namespace controlparts {

// Only watches: it returns false on each path, so events go on to their receivers. Enter, leave
// and window changes carry no new position here but still notify, since what lies under the
// pointer may differ.
bool MouseTracker::eventFilter(QObject *, QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const QPoint g = static_cast<QMouseEvent *>(e)->globalPosition().toPoint();
        last = TPoint{g.x(), g.y()};
        seen = true;
        Notify();
        break;
    }
    // The pointer crossed into or out of a widget, or a window came to the front or went back.
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        Notify();
        break;
    default:
        break;
    }
    return false;
}

void MouseTracker::Notify()
{
    // Listeners are never removed by hand; entries whose owner is gone are dropped here.
    std::erase_if(listeners, [](const auto &l) { return l.first.isNull(); });
    // A listener may add another while it is told.
    const auto told = listeners;
    for (const auto &[owner, call] : told)
        if (owner)
            call();
}

// Creates the tracker on first use once an application object exists, and returns null before
// that. The application owns the tracker, and the QPointer turns null when it is destroyed, so
// callers must test the result.
MouseTracker *Tracker()
{
    static QPointer<MouseTracker> tracker;
    if (!tracker && QCoreApplication::instance()) {
        tracker = new MouseTracker;
        tracker->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(tracker);
    }
    return tracker;
}

} // namespace controlparts

using controlparts::MouseTracker;
using controlparts::Tracker;

namespace {

TMouseButton ButtonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    // Buttons other than right and middle count as left.
    default:
        return mbLeft;
    }
}

// Mirrors Qt's override cursor stack with TCursor values, so that ScreenCursor can report the
// current one without translating back.
std::vector<TCursor> &CursorStack()
{
    static std::vector<TCursor> stack;
    return stack;
}

} // namespace

// ---------------------------------------------------------------- mouse, keys, focus

bool TControl::MouseCapture() const
{
    // Qt keeps sending moves to the widget where a button went down, so a held button counts as
    // capture even without an explicit grab.
    return QWidget::mouseGrabber() == this || FPressed;
}

void TControl::SetMouseCapture(bool Value)
{
    // Qt lets only visible widgets grab the mouse. Release happens only if this control holds the
    // grab, so another widget's grab is left alone.
    if (Value && isVisible())
        grabMouse();
    else if (!Value && QWidget::mouseGrabber() == this)
        releaseMouse();
}

TPoint TControl::ScreenToClient(const TPoint &P) const
{
    const QPoint q = mapFromGlobal(QPoint(P.X, P.Y));
    return TPoint{q.x(), q.y()};
}

TPoint TControl::ClientToScreen(const TPoint &P) const
{
    const QPoint q = mapToGlobal(QPoint(P.X, P.Y));
    return TPoint{q.x(), q.y()};
}

bool TControl::CanFocus() const
{
    // A control with an inner widget passes whatever its own focus policy, because focus goes on
    // to the inner widget as its proxy.
    return isEnabled() && isVisible() && (focusPolicy() != Qt::NoFocus || FInner);
}

void TControl::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void TControl::SetTabStop(bool Value)
{
    FTabStop = Value;
    // With an inner widget only the flag is stored, as Qt would pass the policy on to the focus
    // proxy. Without one, false takes away focus by clicking as well as by Tab.
    if (!FInner)
        setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus);
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TControl::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// The result tells wheelEvent whether the handler dealt with the turn; with no handler it is false
// and the event goes on to the parent.
bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
}

// Key is passed by reference so that a handler can set it to 0, which marks the key as used up.
void TControl::KeyDown(int &Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TControl::KeyUp(int &Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TControl::KeyPress(QChar &Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

void TControl::HandlePress(QMouseEvent *e, const QPoint &pos, bool doubleClick)
{
    const TMouseButton button = ButtonOf(e->button());
    TShiftState shift = ShiftStateOf(e->modifiers(), e->buttons());
    FPressed = true;
    // A double click does not arm FClicked, so its release brings no second Click. With
    // FDoubleClicks on, the order is MouseDown, Click, MouseUp, DblClick, MouseDown with ssDouble,
    // MouseUp. With it off, the callers pass false and the second press is an ordinary one with
    // its own Click.
    if (doubleClick) {
        DblClick();
        MouseDown(button, shift | ssDouble, pos.x(), pos.y());
        return;
    }
    if (button == mbLeft && FClickEvents)
        FClicked = true;
    MouseDown(button, shift, pos.x(), pos.y());
}

void TControl::HandleRelease(QMouseEvent *e, const QPoint &pos)
{
    const TMouseButton button = ButtonOf(e->button());
    const TShiftState shift = ShiftStateOf(e->modifiers(), e->buttons());
    // On release, buttons() holds those still down. If left goes up while right is held, FPressed
    // stays true until right goes up too.
    if (e->buttons() == Qt::NoButton)
        FPressed = false;
    if (button == mbLeft && FClicked) {
        // Disarmed before the handler runs, so one press gives at most one Click. Letting go
        // outside the control drops the Click, but MouseUp still follows.
        FClicked = false;
        if (rect().contains(pos))
            Click();
    }
    MouseUp(button, shift, pos.x(), pos.y());
}

void TControl::HandleMove(QMouseEvent *e, const QPoint &pos)
{
    MouseMove(ShiftStateOf(e->modifiers(), e->buttons()), pos.x(), pos.y());
}

void TControl::mousePressEvent(QMouseEvent *e)
{
    HandlePress(e, e->position().toPoint(), false);
    e->accept();
}

void TControl::mouseDoubleClickEvent(QMouseEvent *e)
{
    HandlePress(e, e->position().toPoint(), FDoubleClicks);
    e->accept();
}

void TControl::mouseReleaseEvent(QMouseEvent *e)
{
    HandleRelease(e, e->position().toPoint());
    e->accept();
}

void TControl::mouseMoveEvent(QMouseEvent *e)
{
    HandleMove(e, e->position().toPoint());
    e->accept();
}

void TControl::wheelEvent(QWheelEvent *e)
{
    const QPoint angle = e->angleDelta();
    // Vertical turning wins; the horizontal value is used only when the vertical one is 0, so (0,
    // 120) gives 120 and (-120, 0) gives -120.
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    const QPoint p = e->position().toPoint();
    if (DoMouseWheel(ShiftStateOf(e->modifiers(), e->buttons()), delta, TPoint{p.x(), p.y()}))
        e->accept();
    else
        e->ignore();
}

void TControl::enterEvent(QEnterEvent *e)
{
    QWidget::enterEvent(e);
    FMouseInside = true;
    MouseEnter();
}

void TControl::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    FMouseInside = false;
    MouseLeave();
}

// Offers a key first to KeyDown as a key code, then to KeyPress as a character. Returns true when
// a handler used it up, by setting the key to 0 or the character to null; a key stopped in KeyDown
// never reaches KeyPress. Codes that map to 0 skip KeyDown, and text that is not exactly one QChar
// skips KeyPress.
bool TControl::HandleKeyPress(QKeyEvent *e)
{
    int key = VirtualKeyOf(e->key());
    if (key != 0) {
        KeyDown(key, ShiftStateOf(e->modifiers()));
        if (key == 0)
            return true;
    }
    const QString text = e->text();
    if (text.size() == 1) {
        QChar c = text.at(0);
        KeyPress(c);
        if (c.isNull())
            return true;
        if (c != text.at(0) && FInner) {
            // The handler put another character in place of the typed one.
            QKeyEvent replaced(QEvent::KeyPress, Qt::Key_unknown, e->modifiers(), QString(c));
            // The new event passes through eventFilter again before the inner widget gets it. If
            // 'a' became 'A', KeyPress is then offered 'A', and a handler that leaves it alone
            // lets it through. Returning true stops the original 'a'.
            QCoreApplication::sendEvent(FInner, &replaced);
            return true;
        }
    }
    return false;
}

bool TControl::HandleKeyRelease(QKeyEvent *e)
{
    int key = VirtualKeyOf(e->key());
    if (key == 0)
        return false;
    KeyUp(key, ShiftStateOf(e->modifiers()));
    return key == 0;
}

void TControl::keyPressEvent(QKeyEvent *e)
{
    // Keys that the focused child did not take pass through here on their way to the window;
    // only the focused control reports its keys.
    if (QApplication::focusWidget() == this && HandleKeyPress(e))
        e->accept();
    else
        e->ignore();
}

void TControl::keyReleaseEvent(QKeyEvent *e)
{
    if (QApplication::focusWidget() == this && HandleKeyRelease(e))
        e->accept();
    else
        e->ignore();
}

void TControl::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    DoEnter();
}

void TControl::focusOutEvent(QFocusEvent *e)
{
    QWidget::focusOutEvent(e);
    DoExit();
}

void TControl::contextMenuEvent(QContextMenuEvent *e)
{
    if (FPopupMenu) {
        // Set before the menu opens, so the menu already knows which control it belongs to while
        // it is showing.
        FPopupMenu->SetPopupComponent(this);
        FPopupMenu->Popup(e->globalPos().x(), e->globalPos().y());
        e->accept();
        return;
    }
    e->ignore();
}

// ---------------------------------------------------------------- inner widget

void TControl::SetInnerWidget(QWidget *Inner)
{
    FInner = Inner;
    Inner->setParent(this);
    Inner->setGeometry(rect());
    // Without tracking, Qt would send moves only while a button is down, and OnMouseMove would
    // miss the rest.
    Inner->setMouseTracking(true);
    Inner->installEventFilter(this);
    setFocusProxy(Inner);
    // setParent hides a widget, so it has to be shown again once it is in place.
    Inner->setVisible(true);
}

// Runs before the inner widget handles the event. Mouse and focus events are reported and then let
// through; key events are held back when a handler used them up.
bool TControl::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != FInner || !FInner)
        return QWidget::eventFilter(watched, e);
    // Positions arrive relative to the inner widget and are converted, so handlers get the same
    // coordinates as for events sent to the control itself.
    const auto local = [this](QEvent *ev) {
        return FInner->mapTo(this, static_cast<QMouseEvent *>(ev)->position().toPoint());
    };
    switch (e->type()) {
    case QEvent::Resize:
        break;
    case QEvent::MouseButtonPress:
        HandlePress(static_cast<QMouseEvent *>(e), local(e), false);
        break;
    case QEvent::MouseButtonDblClick:
        HandlePress(static_cast<QMouseEvent *>(e), local(e), FDoubleClicks);
        break;
    case QEvent::MouseButtonRelease:
        HandleRelease(static_cast<QMouseEvent *>(e), local(e));
        break;
    case QEvent::MouseMove:
        HandleMove(static_cast<QMouseEvent *>(e), local(e));
        break;
    case QEvent::KeyPress:
        return HandleKeyPress(static_cast<QKeyEvent *>(e));
    case QEvent::KeyRelease:
        return HandleKeyRelease(static_cast<QKeyEvent *>(e));
    case QEvent::FocusIn:
        DoEnter();
        break;
    case QEvent::FocusOut:
        DoExit();
        break;
    default:
        break;
    }
    return false;
}

// ================================================================ TMouse, THourGlass

TPoint TMouse::CursorPos()
{
    // Once a mouse event has been seen, its position is used and the system is no longer asked;
    // QCursor serves only until then.
    if (MouseTracker *t = Tracker(); t && t->seen)
        return t->last;
    const QPoint p = QCursor::pos();
    return TPoint{p.x(), p.y()};
}

void TMouse::SetCursorPos(const TPoint &P)
{
    QCursor::setPos(P.X, P.Y);
    if (MouseTracker *t = Tracker()) {
        // Recorded at once, so CursorPos returns P without waiting for a mouse event, and
        // listeners are told right away.
        t->last = P;
        t->seen = true;
        t->Notify();
    }
}

// There is no call to unregister: an entry lasts as long as AOwner. A null owner, an empty
// function or a call before the application exists is ignored.
void TMouse::OnMayHaveMoved(QObject *AOwner, std::function<void()> ACall)
{
    if (MouseTracker *t = Tracker(); t && AOwner && ACall)
        t->listeners.emplace_back(AOwner, std::move(ACall));
}

// Null when nothing grabs the mouse or the grabber is not a TControl. A held button alone does not
// count, unlike in TControl::MouseCapture.
TControl *TMouse::Capture()
{
    return dynamic_cast<TControl *>(QWidget::mouseGrabber());
}

THourGlass::THourGlass(TCursor Cursor)
{
    CursorStack().push_back(Cursor);
    QApplication::setOverrideCursor(QCursor(QtCursorOf(Cursor)));
}

// Removes the top entry, not its own by search, so objects must be destroyed in the reverse order
// of creation, as nested scopes do.
THourGlass::~THourGlass()
{
    CursorStack().pop_back();
    QApplication::restoreOverrideCursor();
}

TCursor THourGlass::ScreenCursor()
{
    return CursorStack().empty() ? crDefault : CursorStack().back();
}
