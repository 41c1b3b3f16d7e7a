#include "claControl.h"

#include "claMenus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The last position of the mouse on the screen, from every mouse event of the application.
class MouseTracker : public QObject
{
public:
    TPoint last{};
    bool seen = false;

    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            const QPoint g = static_cast<QMouseEvent *>(e)->globalPosition().toPoint();
            last = TPoint{g.x(), g.y()};
            seen = true;
            break;
        }
        default:
            break;
        }
        return false;
    }
};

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

TMouseButton ButtonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

std::vector<TCursor> &CursorStack()
{
    static std::vector<TCursor> stack;
    return stack;
}

} // namespace

// ================================================================ TControl

TControl::TControl(QWidget *AParent) : QWidget(AParent)
{
    Tracker();
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    FLastSize = size();
    // The parent saw the child arrive before it was a control.
    if (TControl *p = Parent())
        p->FCacheDirty = true;
    ApplyVisible();
}

TControl::~TControl()
{
    // The parent lays out again once control returns to the event loop: the parent itself may be
    // on its way out (a destructor freeing its children), when a layout now would reach members
    // that are gone.
    if (TControl *p = Parent()) {
        p->FCacheDirty = true;
        if (FVisible && (FAlign != alNone || FAnchors != kDefaultAnchors))
            QMetaObject::invokeMethod(
                p, [p] { p->Realign(); }, Qt::QueuedConnection);
    }
}

TControl *TControl::Parent() const
{
    // A window (a form) belongs to its owner but is no child control of it.
    return isWindow() ? nullptr : dynamic_cast<TControl *>(parentWidget());
}

void TControl::SetParent(QWidget *AParent)
{
    if (AParent == parentWidget())
        return;
    TControl *oldParent = Parent();
    const bool visible = FVisible;
    FReparenting = true; // Qt hides a widget it moves; that is no change of Visible
    QWidget::setParent(AParent);
    FReparenting = false;
    FVisible = visible;
    setMouseTracking(true);
    ApplyVisible();
    RememberAnchorOrigin();
    if (oldParent)
        oldParent->Realign();
    if (TControl *p = Parent())
        p->Realign();
    if (FParentColor)
        ColorChanged();
    if (FParentFont)
        FontChanged();
}

const std::vector<TControl *> &TControl::ControlList() const
{
    if (FCacheDirty) {
        FControlCache.clear();
        for (const QPointer<QWidget> &w : FChildren)
            if (auto *c = w ? dynamic_cast<TControl *>(w.data()) : nullptr; c && !c->isWindow())
                FControlCache.push_back(c);
        FCacheDirty = false;
    }
    return FControlCache;
}

int TControl::ControlCount() const
{
    return int(ControlList().size());
}

TControl *TControl::Controls(int Index) const
{
    const auto &list = ControlList();
    return Index >= 0 && Index < int(list.size()) ? list[Index] : nullptr;
}

// ---------------------------------------------------------------- visibility

void TControl::SetVisible(bool AVisible)
{
    if (AVisible == FVisible)
        return;
    FVisible = AVisible;
    ApplyVisible();
    VisibleChanged();
    if (TControl *p = Parent())
        p->Realign();
}

void TControl::setVisible(bool visible)
{
    if (FReparenting) {
        QWidget::setVisible(visible);
        return;
    }
    const bool changed = visible != FVisible;
    FVisible = visible;
    QWidget::setVisible(visible);
    if (changed) {
        VisibleChanged();
        if (TControl *p = Parent())
            p->Realign();
    }
}

void TControl::ApplyVisible()
{
    if (parentWidget() || IsOwnWindow())
        QWidget::setVisible(FVisible);
}

bool TControl::HandleAllocated() const
{
    return parentWidget() != nullptr || testAttribute(Qt::WA_WState_Created);
}

// ---------------------------------------------------------------- bounds and layout

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    const QRect r(ALeft, ATop, std::max(0, AWidth), std::max(0, AHeight));
    const bool changed = r != geometry();
    if (changed)
        setGeometry(r);
    if (!FPlacedByParent) {
        RememberAnchorOrigin();
        // Any child's move asks its parent for layout: aligned neighbours make room, and
        // containers that size themselves from their children (scroll boxes) follow.
        if (changed)
            if (TControl *p = Parent())
                p->ChildBoundsChanged(this);
    }
    SizeChanged();
}

void TControl::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    SizeChanged();
}

void TControl::SizeChanged()
{
    if (size() == FLastSize)
        return;
    FLastSize = size();
    if (FInner)
        FInner->setGeometry(rect());
    Realign();
    Resize();
}

void TControl::ChildBoundsChanged(TControl *)
{
    Realign();
}

void TControl::SetAlign(TAlign Value)
{
    if (Value == FAlign)
        return;
    FAlign = Value;
    if (TControl *p = Parent())
        p->Realign();
}

void TControl::SetAnchors(TAnchors Value)
{
    FAnchors = Value;
    RememberAnchorOrigin();
}

void TControl::RememberAnchorOrigin()
{
    FAnchorOrigin = BoundsRect();
    FAnchorParentSize = parentWidget() ? parentWidget()->size() : QSize(0, 0);
}

void TControl::Realign()
{
    if (FAligning || FAlignDisabled) {
        FAlignPending = true;
        return;
    }
    ++FAligning;
    int rounds = 0;
    do {
        FAlignPending = false;
        TRect r = ClientRect();
        AdjustClientRect(r);
        AlignControls(r);
    } while (FAlignPending && ++rounds < 4);
    --FAligning;
}

void TControl::ScrollBy(int DeltaX, int DeltaY)
{
    if (DeltaX == 0 && DeltaY == 0)
        return;
    for (TControl *c : std::vector<TControl *>(ControlList())) {
        c->FPlacedByParent = true;
        c->SetBounds(c->Left() + DeltaX, c->Top() + DeltaY, c->Width(), c->Height());
        c->FPlacedByParent = false;
        c->RememberAnchorOrigin();
    }
    update();
}

void TControl::EnableAlign()
{
    if (FAlignDisabled > 0 && --FAlignDisabled == 0 && FAlignPending) {
        FAlignPending = false;
        Realign();
    }
}

void TControl::AlignControls(TRect &Rect)
{
    // Placing a child must not count as the child's own move (which would make it ask for layout
    // again and forget its anchor distances).
    const auto place = [](TControl *c, int l, int t, int w, int h) {
        c->FPlacedByParent = true;
        c->SetBounds(l, t, w, h);
        c->FPlacedByParent = false;
    };
    // A copy: placing a child may run code that adds or removes children.
    const std::vector<TControl *> children = ControlList();
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl *c : children) {
            if (c->FAlign != kind || !c->FVisible)
                continue;
            switch (kind) {
            // Stacked children run on past the far edge when they do not fit (a scrolled list
            // of rows relies on that); only the sizes handed out never go below zero.
            case alTop:
                place(c, Rect.Left, Rect.Top, std::max(0, Rect.Width()), c->Height());
                Rect.Top += c->Height();
                break;
            case alBottom:
                place(c, Rect.Left, Rect.Bottom - c->Height(), std::max(0, Rect.Width()),
                      c->Height());
                Rect.Bottom -= c->Height();
                break;
            case alLeft:
                place(c, Rect.Left, Rect.Top, c->Width(), std::max(0, Rect.Height()));
                Rect.Left += c->Width();
                break;
            case alRight:
                place(c, Rect.Right - c->Width(), Rect.Top, c->Width(), std::max(0, Rect.Height()));
                Rect.Right -= c->Width();
                break;
            case alClient:
                place(c, Rect.Left, Rect.Top, std::max(0, Rect.Width()),
                      std::max(0, Rect.Height()));
                break;
            default:
                break;
            }
        }
    }

    // Anchored children keep their distances to the anchored edges.
    const int pw = width();
    const int ph = height();
    for (TControl *c : children) {
        if (c->FAlign != alNone || c->FAnchors == kDefaultAnchors)
            continue;
        const TRect o = c->FAnchorOrigin;
        const QSize op = c->FAnchorParentSize;
        const auto axis = [](bool nearEdge, bool farEdge, int pos, int len, int oldParent,
                             int newParent, int &outPos, int &outLen) {
            const int delta = newParent - oldParent;
            outPos = pos;
            outLen = len;
            if (nearEdge && farEdge)
                outLen = std::max(0, len + delta);
            else if (farEdge)
                outPos = pos + delta;
            else if (!nearEdge && oldParent > 0)
                outPos = int(std::lround((pos + len / 2.0) * newParent / oldParent - len / 2.0));
        };
        int l, w, t, h;
        axis(c->FAnchors & akLeft, c->FAnchors & akRight, o.Left, o.Width(), op.width(), pw, l, w);
        axis(c->FAnchors & akTop, c->FAnchors & akBottom, o.Top, o.Height(), op.height(), ph, t, h);
        place(c, l, t, w, h);
    }
}

// ---------------------------------------------------------------- appearance

TColor TControl::Color() const
{
    if (FParentColor)
        if (TControl *p = Parent())
            return p->Color();
    return FColor;
}

void TControl::SetColor(TColor Value)
{
    FColor = Value;
    FParentColor = false;
    ApplyColor();
    ColorChanged();
    PropagateParentColor();
}

void TControl::SetParentColor(bool Value)
{
    if (Value == FParentColor)
        return;
    FParentColor = Value;
    ApplyColor();
    ColorChanged();
    PropagateParentColor();
}

void TControl::ApplyColor()
{
    // Self-painting controls paint their colour themselves.
    if (testAttribute(Qt::WA_OpaquePaintEvent))
        return;
    if (FParentColor) {
        setAutoFillBackground(false);
        return;
    }
    QPalette p = palette();
    p.setColor(QPalette::Window, QColorOf(FColor));
    setPalette(p);
    setAutoFillBackground(true);
}

void TControl::PropagateParentColor()
{
    for (TControl *c : ControlList())
        if (c->FParentColor) {
            c->ColorChanged();
            c->PropagateParentColor();
        }
}

TFont32 TControl::Font() const
{
    if (FParentFont)
        if (TControl *p = Parent())
            return p->Font();
    return FFont;
}

void TControl::SetFont(const TFont32 &Value)
{
    FFont = Value;
    FParentFont = false;
    QWidget::setFont(QFontOf(Value));
    FontChanged();
    PropagateParentFont();
}

void TControl::SetParentFont(bool Value)
{
    if (Value == FParentFont)
        return;
    FParentFont = Value;
    QWidget::setFont(Value ? QFont() : QFontOf(FFont));
    FontChanged();
    PropagateParentFont();
}

void TControl::PropagateParentFont()
{
    for (TControl *c : ControlList())
        if (c->FParentFont) {
            c->FontChanged();
            c->PropagateParentFont();
        }
}

void TControl::SetHint(const QString &Value)
{
    FHint = Value;
    setToolTip(FShowHint ? PlainToolTip(GetShortHint(Value)) : QString());
}

void TControl::SetShowHint(bool Value)
{
    FShowHint = Value;
    SetHint(FHint);
}

void TControl::SetCursor(TCursor Value)
{
    FCursor = Value;
    if (Value == crDefault)
        unsetCursor();
    else
        setCursor(QCursor(QtCursorOf(Value)));
}

void TControl::SetEnabled(bool Value)
{
    if (Value == Enabled())
        return;
    QWidget::setEnabled(Value);
    EnabledChanged();
    update();
}

void TControl::Repaint()
{
    if (isVisible())
        QWidget::repaint();
}

// ---------------------------------------------------------------- mouse, keys, focus

bool TControl::MouseCapture() const
{
    return QWidget::mouseGrabber() == this || FPressed;
}

void TControl::SetMouseCapture(bool Value)
{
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
    return isEnabled() && isVisible() && (focusPolicy() != Qt::NoFocus || FInner);
}

void TControl::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void TControl::SetTabStop(bool Value)
{
    FTabStop = Value;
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

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
}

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
    if (e->buttons() == Qt::NoButton)
        FPressed = false;
    if (button == mbLeft && FClicked) {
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
        FPopupMenu->SetPopupComponent(this);
        FPopupMenu->Popup(e->globalPos().x(), e->globalPos().y());
        e->accept();
        return;
    }
    e->ignore();
}

// ---------------------------------------------------------------- children and inner widget

bool TControl::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::ChildAdded: {
        QObject *child = static_cast<QChildEvent *>(e)->child();
        if (child->isWidgetType())
            FChildren.push_back(QPointer<QWidget>(static_cast<QWidget *>(child)));
        FCacheDirty = true;
        break;
    }
    case QEvent::ChildRemoved: {
        QObject *child = static_cast<QChildEvent *>(e)->child();
        const auto gone = [child](const QPointer<QWidget> &w) {
            return !w || static_cast<QObject *>(w.data()) == child;
        };
        FChildren.erase(std::remove_if(FChildren.begin(), FChildren.end(), gone), FChildren.end());
        FCacheDirty = true;
        if (child == FInner)
            FInner = nullptr;
        // The others close the gap a removed control leaves.
        Realign();
        break;
    }
    default:
        break;
    }
    return QWidget::event(e);
}

void TControl::SetInnerWidget(QWidget *Inner)
{
    FInner = Inner;
    Inner->setParent(this);
    Inner->setGeometry(rect());
    Inner->setMouseTracking(true);
    Inner->installEventFilter(this);
    setFocusProxy(Inner);
    Inner->setVisible(true);
}

bool TControl::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != FInner || !FInner)
        return QWidget::eventFilter(watched, e);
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

// ================================================================ TCustomControl

TCustomControl::TCustomControl(QWidget *AParent)
    : TControl(AParent), FCanvas(std::make_unique<TCanvas>())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    FCanvas->Font = Font();
}

TCustomControl::~TCustomControl() = default;

void TCustomControl::FontChanged()
{
    FCanvas->Font = Font();
    TControl::FontChanged();
}

void TCustomControl::Paint()
{
    Canvas().Brush.Color = Color();
    Canvas().FillRect(ClientRect());
}

void TCustomControl::paintEvent(QPaintEvent *e)
{
    QPainter painter(this);
    struct Scope
    {
        TCanvas &canvas;
        ~Scope() { canvas.End(); }
    } scope{*FCanvas};
    FCanvas->Begin(&painter, TRectOf(e->rect()));
    Paint();
}

TGraphicControl::TGraphicControl(QWidget *AParent) : TCustomControl(AParent)
{
    setFocusPolicy(Qt::NoFocus);
}

// ================================================================ TCanvas

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

void TCanvas::Begin(QPainter *Painter, const TRect &Clip)
{
    FPainter = Painter;
    FClipRect = Clip;
}

void TCanvas::End()
{
    FPainter = nullptr;
    FClipRect = TRect{};
}

void TCanvas::FillRect(const TRect &R)
{
    if (FPainter && !R.IsEmpty())
        FPainter->fillRect(QRectOf(R), QColorOf(Brush.Color));
}

void TCanvas::FrameRect(const TRect &R)
{
    if (!FPainter || R.IsEmpty())
        return;
    const QColor c = QColorOf(Brush.Color);
    FPainter->fillRect(QRect(R.Left, R.Top, R.Width(), 1), c);
    FPainter->fillRect(QRect(R.Left, R.Bottom - 1, R.Width(), 1), c);
    FPainter->fillRect(QRect(R.Left, R.Top, 1, R.Height()), c);
    FPainter->fillRect(QRect(R.Right - 1, R.Top, 1, R.Height()), c);
}

void TCanvas::Rectangle(const TRect &R)
{
    if (!FPainter || R.IsEmpty())
        return;
    if (Brush.Style == bsSolid)
        FillRect(R);
    const TBrush saved = Brush;
    Brush.Color = Pen.Color;
    FrameRect(R);
    Brush = saved;
}

void TCanvas::MoveTo(int X, int Y)
{
    FPenPos = TPoint{X, Y};
}

void TCanvas::LineTo(int X, int Y)
{
    if (FPainter) {
        // Bresenham, leaving out the end point.
        const QColor c = QColorOf(Pen.Color);
        int x = FPenPos.X, y = FPenPos.Y;
        const int dx = std::abs(X - x), dy = -std::abs(Y - y);
        const int sx = x < X ? 1 : -1, sy = y < Y ? 1 : -1;
        int err = dx + dy;
        while (!(x == X && y == Y)) {
            FPainter->fillRect(QRect(x, y, 1, 1), c);
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }
    FPenPos = TPoint{X, Y};
}

void TCanvas::Pixel(int X, int Y, TColor Color)
{
    if (FPainter)
        FPainter->fillRect(QRect(X, Y, 1, 1), QColorOf(Color));
}

void TCanvas::TextOut(int X, int Y, const QString &Text)
{
    if (!FPainter || Text.isEmpty())
        return;
    const QFont font = QFontOf(Font);
    const QFontMetrics fm(font);
    if (Brush.Style == bsSolid)
        FPainter->fillRect(QRect(X, Y, fm.horizontalAdvance(Text), fm.height()),
                           QColorOf(Brush.Color));
    FPainter->setFont(font);
    FPainter->setPen(QColorOf(Font.Color));
    FPainter->drawText(QPoint(X, Y + fm.ascent()), Text);
}

void TCanvas::TextRect(const TRect &R, int X, int Y, const QString &Text)
{
    if (!FPainter)
        return;
    FPainter->save();
    FPainter->setClipRect(QRectOf(R), Qt::IntersectClip);
    if (Brush.Style == bsSolid)
        FillRect(R);
    const QFont font = QFontOf(Font);
    FPainter->setFont(font);
    FPainter->setPen(QColorOf(Font.Color));
    FPainter->drawText(QPoint(X, Y + QFontMetrics(font).ascent()), Text);
    FPainter->restore();
}

void TCanvas::DrawText(const TRect &R, unsigned Flags, const QString &Text)
{
    if (!FPainter || Text.isEmpty())
        return;
    const QFont font = QFontOf(Font);
    QString shown = Text;
    if ((Flags & DT_END_ELLIPSIS) && (Flags & DT_SINGLELINE))
        shown = QFontMetrics(font).elidedText(Text, Qt::ElideRight, std::max(0, R.Width()));
    FPainter->save();
    if (!(Flags & DT_NOCLIP))
        FPainter->setClipRect(QRectOf(R), Qt::IntersectClip);
    FPainter->setFont(font);
    FPainter->setPen(QColorOf(Font.Color));
    FPainter->drawText(QRectOf(R), QtTextFlags(Flags), shown);
    FPainter->restore();
}

int TCanvas::TextWidth(const QString &Text) const
{
    return QFontMetrics(QFontOf(Font)).horizontalAdvance(Text);
}

int TCanvas::TextHeight(const QString &Text) const
{
    return QFontMetrics(QFontOf(Font)).height();
}

void TCanvas::Draw(int X, int Y, const TBitmap32 &Bitmap)
{
    Draw(X, Y, Bitmap, Bitmap.BoundsRect());
}

void TCanvas::Draw(int X, int Y, const TBitmap32 &Bitmap, const TRect &SrcRect)
{
    if (!FPainter || Bitmap.Empty())
        return;
    // A view of the pixels without alpha; nothing is copied.
    const QImage view(reinterpret_cast<const uchar *>(Bitmap.Bits()), Bitmap.Width(),
                      Bitmap.Height(), Bitmap.Width() * 4, QImage::Format_RGB32);
    FPainter->drawImage(QPoint(X, Y), view, QRectOf(SrcRect));
}

void TCanvas::DrawImage(int X, int Y, const QImage &Image)
{
    if (FPainter && !Image.isNull())
        FPainter->drawImage(QPoint(X, Y), Image);
}

void TCanvas::Frame3D(TRect &R, TColor TopColor, TColor BottomColor, int Width)
{
    const QColor top = QColorOf(TopColor);
    const QColor bottom = QColorOf(BottomColor);
    for (int i = 0; i < Width && !R.IsEmpty(); ++i) {
        if (FPainter) {
            const int l = R.Left, t = R.Top, r = R.Right - 1, b = R.Bottom - 1;
            FPainter->fillRect(QRect(l, t, r - l, 1), top);
            FPainter->fillRect(QRect(l, t, 1, b - t), top);
            FPainter->fillRect(QRect(r, t, 1, b - t + 1), bottom);
            FPainter->fillRect(QRect(l, b, r - l + 1, 1), bottom);
        }
        R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    }
}

// ================================================================ TMouse, THourGlass

TPoint TMouse::CursorPos()
{
    if (MouseTracker *t = Tracker(); t && t->seen)
        return t->last;
    const QPoint p = QCursor::pos();
    return TPoint{p.x(), p.y()};
}

void TMouse::SetCursorPos(const TPoint &P)
{
    QCursor::setPos(P.X, P.Y);
    if (MouseTracker *t = Tracker()) {
        t->last = P;
        t->seen = true;
    }
}

TControl *TMouse::Capture()
{
    return dynamic_cast<TControl *>(QWidget::mouseGrabber());
}

THourGlass::THourGlass(TCursor Cursor)
{
    CursorStack().push_back(Cursor);
    QApplication::setOverrideCursor(QCursor(QtCursorOf(Cursor)));
}

THourGlass::~THourGlass()
{
    CursorStack().pop_back();
    QApplication::restoreOverrideCursor();
}

TCursor THourGlass::ScreenCursor()
{
    return CursorStack().empty() ? crDefault : CursorStack().back();
}
