/*
 * Keeps a visibility flag and a child list of its own on top of the Qt widget, and drives layout,
 * colour, font and hint from them. A change of size, from SetBounds or a Qt resize event, ends in
 * SizeChanged, which compares with FLastSize and then runs Realign and Resize. Realign passes the
 * client rectangle through AdjustClientRect to AlignControls, which places children by SetBounds
 * with FPlacedByParent set. In the other direction, a child that moves, hides or changes its Align
 * calls its parent's Realign. Requests made during a running or suspended layout are kept in
 * FAlignPending.
 */
#include "claControl.h"

#include "claControl_p.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

using controlparts::Tracker;

// ================================================================ TControl

TControl::TControl(QWidget *AParent) : QWidget(AParent)
{
    Tracker();
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    // Recorded after the zero geometry, so the first real size counts as a change and fires
    // Resize.
    FLastSize = size();
    // The parent saw the child arrive before it was a control.
    if (TControl *p = Parent())
        p->FCacheDirty = true;
    // During construction this virtual call runs TControl's own version, so a control without a
    // parent stays unshown here even if its class is a window.
    ApplyVisible();
}

TControl::~TControl()
{
    // The parent lays out again once control returns to the event loop: the parent itself may be
    // on its way out (a destructor freeing its children), when a layout now would reach members
    // that are gone.
    if (TControl *p = Parent()) {
        p->FCacheDirty = true;
        // A child with alNone and default anchors takes no part in AlignControls, so its going
        // needs no layout. The parent is the context object of the queued call, so Qt drops the
        // call if the parent dies first.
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
    // Anchor distances must be measured against the new parent. With the old origin the next
    // layout would shift or stretch the control by the difference between the two parents' sizes.
    RememberAnchorOrigin();
    if (oldParent)
        oldParent->Realign();
    if (TControl *p = Parent())
        p->Realign();
    // The inherited colour or font may differ under the new parent although no setter ran.
    if (FParentColor)
        ColorChanged();
    if (FParentFont)
        FontChanged();
}

const std::vector<TControl *> &TControl::ControlList() const
{
    // The result is a reference to the cache itself, which a later rebuild changes. Loops that may
    // run code adding or removing children therefore copy it first, as ScrollBy and AlignControls
    // do.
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
    // ApplyVisible calls QWidget::setVisible by its qualified name, past the override below, so
    // VisibleChanged and the parent's layout run once, from here.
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
    // Passed on even when the flag already agrees: a control without a parent can be Visible by
    // its flag while Qt still has it hidden.
    QWidget::setVisible(visible);
    if (changed) {
        VisibleChanged();
        if (TControl *p = Parent())
            p->Realign();
    }
}

void TControl::ApplyVisible()
{
    // Qt would open a parentless widget as a window, so such a control keeps just its flag until
    // SetParent calls here again.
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
    // A placement by the parent leaves the origin alone. Anchors thus refer to the last bounds set
    // outside a layout, and rounding does not add up over repeated resizes.
    if (!FPlacedByParent) {
        RememberAnchorOrigin();
        // Any child's move asks its parent for layout: aligned neighbours make room, and
        // containers that size themselves from their children (scroll boxes) follow.
        if (changed)
            if (TControl *p = Parent())
                p->ChildBoundsChanged(this);
    }
    // Qt holds back the resize event of a hidden widget until it shows, so the handling is started
    // here. For a shown widget resizeEvent has already done it, and FLastSize stops a second run.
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
    // Stored before any handler runs: a Resize that sets the same size again stops at the test
    // above, while another size gets its own nested pass.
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
    // Bounds and parent size belong together, since AlignControls works from the difference
    // between this size and the current one.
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
        // Cleared before the round, so a request made during it starts another, with a fresh
        // rectangle because AlignControls uses the old one up. At most four rounds run, which ends
        // a layout whose children keep triggering each other.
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
        // Keeps the move from asking for a layout, which would put aligned rows back where they
        // were. The origin is then renewed by hand, or the next layout would return anchored
        // children to their unscrolled places.
        c->FPlacedByParent = true;
        c->SetBounds(c->Left() + DeltaX, c->Top() + DeltaY, c->Width(), c->Height());
        c->FPlacedByParent = false;
        c->RememberAnchorOrigin();
    }
    update();
}

void TControl::EnableAlign()
{
    // After two DisableAlign calls the first EnableAlign only takes the counter from 2 to 1; the
    // second reaches 0 and lays out if something asked. An unmatched call does nothing.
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
    // Rect is the space still free. In 200 x 100, a top child 20 high gets the full width, a left
    // child 50 wide then gets height 80, and a client child gets 150 x 80 at (50, 20).
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl *c : children) {
            if (c->FAlign != kind || !c->FVisible)
                continue;
            switch (kind) {
            // Stacked children run on past the far edge when they do not fit (a scrolled list
            // of rows relies on that); only the sizes handed out never go below zero.
            case alTop:
                place(c, Rect.Left, Rect.Top, std::max(0, Rect.Width()), c->Height());
                // The height is read after placing, as the child's Resize may have changed it; the
                // next child starts below the actual edge.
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
                // Rect is not reduced here, so several client children lie on top of each other in
                // the same space.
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
        // Left and top anchors alone mean a fixed place at any parent size. Unlike aligned
        // children, hidden anchored ones are placed too, so they are right when shown.
        if (c->FAlign != alNone || c->FAnchors == kDefaultAnchors)
            continue;
        const TRect o = c->FAnchorOrigin;
        const QSize op = c->FAnchorParentSize;
        const auto axis = [](bool nearEdge, bool farEdge, int pos, int len, int oldParent,
                             int newParent, int &outPos, int &outLen) {
            // Take a child at 10, 50 long, while the parent grows from 100 to 140. Both edges give
            // length 90; the far edge alone gives position 50; neither edge keeps the centre in
            // proportion, 35 * 1.4 - 25 = 24. The near edge alone changes nothing.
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
    // Climbs until it meets a control with a colour of its own, or one whose parent is no control,
    // which answers with its own FColor.
    if (FParentColor)
        if (TControl *p = Parent())
            return p->Color();
    return FColor;
}

void TControl::SetColor(TColor Value)
{
    FColor = Value;
    // Cleared before the calls below, since ApplyColor and Color() read it. Setting an equal
    // colour is not skipped, because it still ends the inheritance.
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
    // Stops at a child with its own colour, as everything below that child inherits from it and is
    // unaffected.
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
    // A default QFont has no attribute set, so Qt resolves the widget's font from its parent
    // again.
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
    FHintIsData = false;
    ApplyHint();
}

void TControl::SetDataHint(const QString &Value)
{
    FHint = Value;
    FHintIsData = true;
    ApplyHint();
}

void TControl::ApplyHint()
{
    // An empty tooltip turns it off in Qt, while FHint keeps the text for a later
    // SetShowHint(true).
    if (!FShowHint)
        setToolTip(QString());
    else
        setToolTip(PlainToolTip(FHintIsData ? FHint : GetShortHint(FHint)));
}

void TControl::SetShowHint(bool Value)
{
    FShowHint = Value;
    ApplyHint();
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
    // Compares the control's own flag. Inside a disabled parent isEnabled() is already false, and
    // a test on it would lose the change.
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

// ---------------------------------------------------------------- children

bool TControl::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::ChildAdded: {
        QObject *child = static_cast<QChildEvent *>(e)->child();
        // A child made with this parent arrives while only its QWidget part is built, so a cast to
        // TControl would fail now. It is stored as a widget and sorted out in ControlList.
        if (child->isWidgetType())
            FChildren.push_back(QPointer<QWidget>(static_cast<QWidget *>(child)));
        FCacheDirty = true;
        break;
    }
    case QEvent::ChildRemoved: {
        QObject *child = static_cast<QChildEvent *>(e)->child();
        const auto gone = [child](const QPointer<QWidget> &w) {
            // A child being destroyed may have cleared its QPointer already, so empty entries go
            // too. Only addresses are compared; the child itself is not used.
            return !w || static_cast<QObject *>(w.data()) == child;
        };
        FChildren.erase(std::remove_if(FChildren.begin(), FChildren.end(), gone), FChildren.end());
        FCacheDirty = true;
        // Otherwise SizeChanged would resize a widget that has left or been freed.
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
