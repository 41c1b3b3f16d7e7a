/*
 * Turns mouse, key and action events into the look and the click of the push button and the tool
 * button. Setters store a value and ask for a repaint; Paint later draws from the stored fields.
 * Presses change a pressed look, and a completed one ends in Click, which runs OnClick or, without
 * it, the linked action. Both classes listen to their action's Changed signal: the push button
 * copies the state again each time, while the tool button compares it with a remembered snapshot
 * and takes over what differs.
 */
#include "claButtons.h"

#include "claForm.h"
#include "claImageList.h"
#include "claMenus.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

TForm *FormOf(QWidget *w)
{
    // Null when the top-level window is not a TForm; Click then has no form to hand a modal result
    // to.
    return dynamic_cast<TForm *>(w->window());
}

// The caption as drawn: "&&" is one '&', a single '&' marks the next character.
QString ShownCaption(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "A&&B" becomes "A&B" and "&Open" becomes "Open"; an '&' at the very end has no next
        // character and is kept.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

} // namespace

// ================================================================ TButton

TButton::TButton(QWidget *AParent) : TCustomControl(AParent)
{
    SetTabStop(true);
    SetBounds(Left(), Top(), 75, 25);
}

TButton::~TButton() = default;

QString TButton::Caption() const
{
    // The action's caption stands in while the button's own is empty, so setting an empty caption
    // brings it back.
    return FAction && FCaption.isEmpty() ? FAction->Caption() : FCaption;
}

void TButton::SetCaption(const QString &Value)
{
    FCaption = Value;
    update();
}

void TButton::SetDefault(bool Value)
{
    FDefault = Value;
    update();
}

void TButton::SetAction(TAction *Value)
{
    // Without this the old action would go on changing the button, and setting the same action
    // twice would connect it twice.
    if (FAction)
        QObject::disconnect(FAction, nullptr, this, nullptr);
    FAction = Value;
    if (Value)
        QObject::connect(Value, &TAction::Changed, this, [this] { ActionChanged(); });
    ActionChanged();
}

void TButton::ActionChanged()
{
    if (!FAction)
        return;
    // These overwrite what was set on the button itself, at every change of the action. The
    // caption is not copied, because Caption reads it when asked.
    SetEnabled(FAction->Enabled());
    SetVisible(FAction->Visible());
    SetHint(FAction->Hint());
    update();
}

void TButton::Click()
{
    // The guard turns null if the button is destroyed while the form takes the result; no member
    // may be touched after that.
    QPointer<TButton> self(this);
    if (FModalResult != 0)
        if (TForm *form = FormOf(this))
            form->SetModalResult(FModalResult);
    if (!self)
        return;
    if (OnClick)
        OnClick(this);
    else if (FAction)
        FAction->Execute();
}

void TButton::Paint()
{
    QPainter *p = Canvas().Painter();
    p->fillRect(rect(), QColorOf(Color()));
    QStyleOptionButton opt;
    // Takes the widget's enabled state, focus, palette and rectangle; the lines below add what Qt
    // cannot know from the widget.
    opt.initFrom(this);
    opt.text = Caption();
    opt.state |= FPressedLook ? QStyle::State_Sunken : QStyle::State_Raised;
    if (FDefault)
        opt.features |= QStyleOptionButton::DefaultButton;
    if (MouseInClient())
        opt.state |= QStyle::State_MouseOver;
    p->setFont(font());
    style()->drawControl(QStyle::CE_PushButton, &opt, p, this);
}

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        FPressedLook = true;
        update();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        FPressedLook = false;
        update();
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TButton::MouseEnter()
{
    update();
    TCustomControl::MouseEnter();
}

void TButton::MouseLeave()
{
    update();
    TCustomControl::MouseLeave();
}

void TButton::KeyDown(int &Key, TShiftState Shift)
{
    // Key is a reference, so if the base call sets it to 0, neither branch below matches and the
    // key does nothing here.
    TCustomControl::KeyDown(Key, Shift);
    if (Key == VK_SPACE) {
        // Space only arms the button; the click comes with the release in KeyUp. Enter clicks at
        // once.
        FSpaceDown = true;
        FPressedLook = true;
        update();
        Key = 0;
    } else if (Key == VK_RETURN) {
        Key = 0;
        Click();
    }
}

void TButton::KeyUp(int &Key, TShiftState Shift)
{
    TCustomControl::KeyUp(Key, Shift);
    // A release counts only if the press was seen here, so a Space pressed in another control does
    // not click this one.
    if (Key == VK_SPACE && FSpaceDown) {
        FSpaceDown = false;
        FPressedLook = false;
        update();
        Key = 0;
        Click();
    }
}

// ================================================================ TSpeedButton

TSpeedButton::TSpeedButton(QWidget *AParent) : TGraphicControl(AParent)
{
    // The button raises its click itself, after the group state changed.
    SetClickEvents(false);
    SetBounds(Left(), Top(), 23, 22);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetCaption(const QString &Value)
{
    FCaption = Value;
    update();
}

void TSpeedButton::SetGlyph(const TBitmap32 &Value)
{
    FGlyph = Value;
    update();
}

void TSpeedButton::SetImages(TImageList *Value)
{
    FImages = Value;
    update();
}

void TSpeedButton::SetImageIndex(int Value)
{
    FImageIndex = Value;
    update();
}

void TSpeedButton::SetFlat(bool Value)
{
    FFlat = Value;
    update();
}

void TSpeedButton::SetLayout(TButtonLayout Value)
{
    FLayout = Value;
    update();
}

void TSpeedButton::SetSpacing(int Value)
{
    FSpacing = Value;
    update();
}

void TSpeedButton::SetDown(bool Value)
{
    // A button without a group cannot be put down this way, so GroupIndex has to be set before
    // Down.
    if (FGroupIndex == 0)
        Value = false;
    if (Value == FDown)
        return;
    FDown = Value;
    // Only going down affects the others. SetDown(false) may leave a group with no button down;
    // AllowAllUp is checked in MouseUp, not here.
    if (Value)
        ReleaseGroup();
    update();
}

void TSpeedButton::ReleaseGroup()
{
    TControl *parent = Parent();
    if (!parent || FGroupIndex == 0)
        return;
    // The group is whatever the parent holds with the same index, so equal indexes under different
    // parents do not affect each other.
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto *other = dynamic_cast<TSpeedButton *>(parent->Controls(i));
            other && other != this && other->FGroupIndex == FGroupIndex && other->FDown) {
            other->FDown = false;
            other->update();
        }
}

void TSpeedButton::SetDisabledImages(TImageList *Value)
{
    FDisabledImages = Value;
    update();
}

void TSpeedButton::SetAction(TAction *Value)
{
    if (FAction)
        QObject::disconnect(FAction, nullptr, this, nullptr);
    FAction = Value;
    // The empty snapshot is not valid, which makes ActionChanged take over every value of the new
    // action instead of just the differences.
    FLinked = TLinked();
    if (Value)
        QObject::connect(Value, &TAction::Changed, this, [this] { ActionChanged(); });
    ActionChanged();
}

TSpeedButton::TLinked TSpeedButton::ActionState() const
{
    // Needs a non-null FAction. The values are matched by position, so their order must stay that
    // of the fields of TLinked.
    return {true,
            FAction->Enabled(),
            FAction->Visible(),
            FAction->Checked(),
            FAction->ImageIndex(),
            FAction->Hint(),
            FAction->Images()};
}

void TSpeedButton::ActionChanged()
{
    if (!FAction)
        return;
    // Showing a state can make someone change the action again (a handler of the button's own
    // change, another thread): that change is taken over once this one is done, never lost.
    if (FTakingOver) {
        FChangedMeanwhile = true;
        return;
    }
    FTakingOver = true;
    // The limit of eight rounds stops two handlers that keep changing the action from looping for
    // ever. FAction is tested again because a handler may have cleared it.
    for (int round = 0; round < 8 && FAction; ++round) {
        FChangedMeanwhile = false;
        const TLinked now = ActionState();
        const TLinked before = FLinked;
        const bool all = !before.Valid;
        // Stored before the setters run: a handler that calls SetAction resets FLinked, and the
        // next round must find that reset to take the new action over completely.
        FLinked = now;
        if (all || now.Enabled != before.Enabled)
            SetEnabled(now.Enabled);
        if (all || now.Visible != before.Visible)
            SetVisible(now.Visible);
        if (all || now.Hint != before.Hint)
            SetHint(now.Hint);
        // An action without an image list leaves the button's list in place.
        if ((all || now.Images != before.Images) && now.Images)
            FImages = now.Images;
        // If the owner set index 5 while the action stays at 2, the comparison finds 2 and 2 and
        // the 5 remains.
        if (all || now.ImageIndex != before.ImageIndex)
            FImageIndex = now.ImageIndex;
        if ((all || now.Checked != before.Checked) && (FGroupIndex != 0 || now.Checked))
            FDown = now.Checked;
        if (!FChangedMeanwhile && (!FAction || ActionState() == now))
            break;
    }
    FTakingOver = false;
    update();
}

void TSpeedButton::Click()
{
    if (OnClick)
        OnClick(this);
    else if (FAction)
        FAction->Execute();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && Enabled()) {
        FPressedLook = true;
        update();
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    bool click = false;
    if (Button == mbLeft && FPressedLook) {
        FPressedLook = false;
        // Releasing outside the button cancels the click but still ends the pressed look.
        click = ClientRect().Contains(X, Y);
        // The group state changes before Click, so OnClick reads the new Down. A button already
        // down without AllowAllUp stays down and still clicks.
        if (click && FGroupIndex != 0) {
            if (!FDown)
                SetDown(true);
            else if (FAllowAllUp)
                SetDown(false);
        }
        update();
    }
    // The click handler may destroy the button; the base call is made only if it still exists.
    QPointer<TSpeedButton> self(this);
    if (click)
        Click();
    if (self)
        TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::MouseEnter()
{
    update();
    TGraphicControl::MouseEnter();
}

void TSpeedButton::MouseLeave()
{
    update();
    TGraphicControl::MouseLeave();
}

void TSpeedButton::EnabledChanged()
{
    // Also drops a press under way: MouseUp needs this flag to produce a click.
    FPressedLook = false;
    update();
}

void TSpeedButton::Paint()
{
    TCanvas &c = Canvas();
    TRect r = ClientRect();
    c.Brush.Color = Color();
    c.FillRect(r);
    const bool sunken = FDown || FPressedLook;
    // A disabled button gets no frame, whether flat or not.
    if (Enabled() && (!FFlat || Hot() || sunken)) {
        TRect frame = r;
        if (sunken)
            c.Frame3D(frame, clBtnShadow, clBtnHighlight, 1);
        else
            c.Frame3D(frame, clBtnHighlight, clBtnShadow, 1);
    }

    // Glyph and caption placed together in the middle.
    QImage glyph;
    // An index outside the disabled list falls through to Images, drawn greyed; without a usable
    // list picture the button's own glyph is taken.
    if (!Enabled() && FDisabledImages && FImageIndex >= 0 && FImageIndex < FDisabledImages->Count())
        glyph = FDisabledImages->ToImage(FImageIndex, true);
    else if (FImages && FImageIndex >= 0)
        glyph = FImages->ToImage(FImageIndex, Enabled());
    else if (!FGlyph.Empty()) {
        // Greying works on a copy, so the stored glyph keeps its colours for when the button is
        // enabled again.
        TBitmap32 g(FGlyph);
        if (!Enabled())
            MakeGreyed(g);
        glyph = g.ToImage();
    }
    c.Font = Font();
    if (!Enabled())
        c.Font.Color = clGrayText;
    // Measured without the '&' marks, which take no room; the drawing below gets the caption with
    // them.
    const QString shown = ShownCaption(FCaption);
    const int tw = shown.isEmpty() ? 0 : c.TextWidth(shown);
    const int th = shown.isEmpty() ? 0 : c.TextHeight(shown);
    const int gw = glyph.width(), gh = glyph.height();
    const int gap = (gw > 0 && tw > 0) ? FSpacing : 0;
    const bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    const int totalW = horizontal ? gw + gap + tw : std::max(gw, tw);
    const int totalH = horizontal ? std::max(gh, th) : gh + gap + th;
    const int shift = sunken ? 1 : 0;
    // A 16 x 16 glyph left of a 30 x 13 caption with spacing 4 makes a block of 50 x 16. In an 80
    // x 22 button it starts at 15, 3, and the caption at 35, 4. A sunken button moves both by one
    // pixel.
    const int x0 = (Width() - totalW) / 2 + shift;
    const int y0 = (Height() - totalH) / 2 + shift;
    int gx = x0, gy = y0, tx = x0, ty = y0;
    switch (FLayout) {
    case blGlyphLeft:
        gy = y0 + (totalH - gh) / 2;
        tx = x0 + gw + gap;
        ty = y0 + (totalH - th) / 2;
        break;
    case blGlyphRight:
        gx = x0 + tw + gap;
        gy = y0 + (totalH - gh) / 2;
        ty = y0 + (totalH - th) / 2;
        break;
    case blGlyphTop:
        gx = x0 + (totalW - gw) / 2;
        tx = x0 + (totalW - tw) / 2;
        ty = y0 + gh + gap;
        break;
    case blGlyphBottom:
        gx = x0 + (totalW - gw) / 2;
        gy = y0 + th + gap;
        tx = x0 + (totalW - tw) / 2;
        break;
    }
    if (!glyph.isNull())
        c.DrawImage(gx, gy, glyph);
    if (!FCaption.isEmpty())
        c.DrawText(Bounds(tx, ty, tw + 1, th), DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP,
                   FCaption);
}
