/*
 * Draws two kinds of flat button into an off-screen bitmap and turns mouse releases into a click
 * or a drop-down event. Mouse handlers and setters change FBtnState or a property and call Redraw,
 * which has the subclass's DrawPicture fill FShowBitmap and then requests a repaint; Paint merely
 * copies the bitmap. FDown is the lasting held-down flag, while FBtnState also carries hover and
 * press and chooses colours, pictures and the one-pixel shift.
 */
#include "claJOVDropDownButton.h"

#include "claImageList.h"
#include "claJOVBasicKomponentsImages.h"
#include "uJOVGR32Tools.h"

namespace {
constexpr TColor kFaceColor = 15528952;
constexpr TColor kDownColor = 11451850;
// A button held down with the mouse over it: still pressed, a little lighter, so that an open
// panel's button does not look released while the mouse passes over it.
constexpr TColor kActiveDownColor = 12832473;
constexpr TColor kNormalButtonColor = 14344679;
constexpr TColor kFrameColor = 10132122;
constexpr TColor kShadowColor = 12237498;

bool Pressed(TJOVDropDownButtonState s)
{
    return s == bsDown || s == bsActiveDown;
}
} // namespace

TJOVCustomDropDownButton::TJOVCustomDropDownButton(QWidget *AOwner) : TCustomPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetParentBackground(false);
    SetFullRepaint(false);
    // The button part's click is raised by the release handling below, once.
    SetClickEvents(false);
}

bool TJOVCustomDropDownButton::OnDropDownPart(int X) const
{
    // With a width of 100, x = 80 still belongs to the button and x = 81 to the drop-down part.
    return FShowDropDown && X > Width() - kDropDownWidth;
}

void TJOVCustomDropDownButton::SetShowDropDown(bool Value)
{
    FShowDropDown = Value;
    Redraw();
}

void TJOVCustomDropDownButton::Redraw()
{
    // Without a bitmap there is nothing to draw on. Setters may run this early, because the first
    // Resize with a real size draws the state they left.
    if (FShowBitmap.Empty())
        return;
    DrawPicture();
    update();
}

void TJOVCustomDropDownButton::Paint()
{
    if (FShowBitmap.Empty())
        return;
    Canvas().Draw(0, 0, FShowBitmap);
}

void TJOVCustomDropDownButton::Resize()
{
    TCustomPanel::Resize();
    // A width or height of zero keeps the previous bitmap instead of making an empty one.
    if (Width() > 0 && Height() > 0) {
        FShowBitmap.SetSize(Width(), Height());
        Redraw();
    }
}

void TJOVCustomDropDownButton::MouseEnter()
{
    TCustomPanel::MouseEnter();
    // The state is derived anew from FDown, so a press that did not set FDown leaves no trace once
    // the mouse leaves or enters.
    FBtnState = FDown ? bsActiveDown : bsActive;
    Redraw();
}

void TJOVCustomDropDownButton::MouseLeave()
{
    FBtnState = FDown ? bsDown : bsNormal;
    Redraw();
    TCustomPanel::MouseLeave();
}

void TJOVCustomDropDownButton::DrawOutline()
{
    const int W = FShowBitmap.Width();
    const int H = FShowBitmap.Height();
    DrawRoundedFrame(&FShowBitmap, Rect(0, 0, W, H), Color32(kFrameColor));
    const TColor32 shadow = Color32(kShadowColor);
    // The pressed look: a shadow just inside the left and top edges, joined by short strokes that
    // step around the rounded corner.
    if (Pressed(FBtnState)) {
        FShowBitmap.LineS(1, H - 3, 1, 2, shadow);
        FShowBitmap.LineS(1, 2, 2, 2, shadow);
        FShowBitmap.LineS(2, 2, 2, 1, shadow);
        FShowBitmap.LineS(2, 1, W - 2, 1, shadow);
    }
    if (FShowDropDown) {
        // The divider stands at W - 20, so at x = 30 on a button 50 wide. A pressed button repeats
        // the shadow to the right of it, which makes both parts look sunken.
        FShowBitmap.LineS(W - kDropDownWidth, 0, W - kDropDownWidth, H, Color32(kFrameColor));
        if (Pressed(FBtnState))
            FShowBitmap.LineS(W - kDropDownWidth + 1, 1, W - kDropDownWidth + 1, H - 1, shadow);
    }
}

// ---- tool button

TJOVDropDownToolButton::TJOVDropDownToolButton(QWidget *AOwner) : TJOVCustomDropDownButton(AOwner)
{
    // The size is set here and not in the base constructor, where a Redraw would meet a
    // DrawPicture that is still pure virtual.
    SetBounds(Left(), Top(), 50, 28);
}

void TJOVDropDownToolButton::SetImages(TImageList *Value)
{
    FImages = Value;
    Redraw();
}

void TJOVDropDownToolButton::SetButtonEnabled(bool Value)
{
    FEnabled = Value;
    Redraw();
}

void TJOVDropDownToolButton::SetSelected(bool Value)
{
    FSelected = Value;
    Redraw();
}

void TJOVDropDownToolButton::DrawPicture()
{
    const int W = FShowBitmap.Width();
    const int H = FShowBitmap.Height();
    FShowBitmap.ResetClipRect();
    // bsActive has no fill of its own below and keeps this face colour, so hovering shows in the
    // pictures rather than in the background.
    FShowBitmap.Clear(Color32(kFaceColor));
    if (FBtnState == bsNormal)
        FShowBitmap.FillRectS(1, 1, W - 1, H - 1, Color32(kFaceColor));
    else if (FBtnState == bsDown)
        FShowBitmap.FillRectS(1, 1, W - 1, H - 1, Color32(kDownColor));
    else if (FBtnState == bsActiveDown)
        FShowBitmap.FillRectS(1, 1, W - 1, H - 1, Color32(kActiveDownColor));
    const int shift = Pressed(FBtnState) ? 1 : 0;
    if (FShowDropDown) {
        const TImageList &arrows = JOVBasicKomponentsImages()->DropDownButtonImages;
        int index = 1;
        switch (FBtnState) {
        case bsNormal:
            // Selection shows only while the mouse is elsewhere; hover and press override it here
            // and in the button picture below.
            index = FSelected ? 3 : 4;
            break;
        case bsActive:
        case bsActiveDown:
            index = 1;
            break;
        case bsDown:
            index = 2;
            break;
        }
        // Centres the arrow in the right strip. With W = 50 and an arrow 10 wide, x is 5 + 30 =
        // 35, or 36 when pressed.
        arrows.Draw(FShowBitmap, (kDropDownWidth - arrows.Width()) / 2 + W - kDropDownWidth + shift,
                    (H - arrows.Height()) / 2 + shift, index);
    }
    if (FImages) {
        // Picture 3, the disabled one, stands unless FEnabled lets the state choose another.
        int index = 3;
        if (FEnabled) {
            switch (FBtnState) {
            case bsNormal:
                index = FSelected ? 4 : 0;
                break;
            case bsActive:
            case bsActiveDown:
                index = 1;
                break;
            case bsDown:
                index = 2;
                break;
            }
        }
        // A press on the drop-down part of a disabled button moves the arrow but not the disabled
        // picture.
        const int s = FEnabled ? shift : 0;
        FImages->Draw(FShowBitmap, (W - FImages->Width() - kDropDownWidth) / 2 + s,
                      (H - FImages->Height()) / 2 + s, index);
    }
    // The outline comes last so that the fills and pictures cannot cover it.
    DrawOutline();
}

void TJOVDropDownToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TJOVCustomDropDownButton::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    // A disabled button still reacts to a press on its drop-down part, but not to one on the
    // button part.
    if (FEnabled || OnDropDownPart(X))
        FBtnState = bsActiveDown;
    Redraw();
}

void TJOVDropDownToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TJOVCustomDropDownButton::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    // The position at release decides which event is raised, wherever the press began.
    const bool dropDown = OnDropDownPart(X);
    if (dropDown)
        FBtnState = FDown ? bsActiveDown : bsActive;
    else if (FEnabled)
        FBtnState = bsActive;
    Redraw();
    // State and picture are settled before the handler runs, and this method touches nothing of
    // the button afterwards.
    if (dropDown) {
        if (OnDropDown)
            OnDropDown(this);
    } else if (FEnabled && OnClick) {
        OnClick(this);
    }
}

void TJOVDropDownToolButton::MouseMove(TShiftState Shift, int X, int Y)
{
    // Both parts share one control and so one hint; it is exchanged as the mouse crosses the
    // divider.
    SetHint(OnDropDownPart(X) ? FDropDownHint : FButtonHint);
    TJOVCustomDropDownButton::MouseMove(Shift, X, Y);
}

// ---- caption button

TJOVDropDownButton::TJOVDropDownButton(QWidget *AOwner) : TJOVCustomDropDownButton(AOwner)
{
    SetBounds(Left(), Top(), 100, 25);
}

void TJOVDropDownButton::SetCaption(const QString &Value)
{
    FCaption = Value;
    Redraw();
}

void TJOVDropDownButton::SetDropDownImages(TImageList *Value)
{
    FDropDownImages = Value;
    Redraw();
}

void TJOVDropDownButton::SetDown(bool Value)
{
    FDown = Value;
    // Switches between the held and released state but keeps the hover half: bsNormal pairs with
    // bsDown, bsActive with bsActiveDown. A state already on the right side stays, and no event is
    // raised.
    if (Value) {
        if (FBtnState == bsNormal)
            FBtnState = bsDown;
        else if (FBtnState == bsActive)
            FBtnState = bsActiveDown;
    } else {
        if (FBtnState == bsDown)
            FBtnState = bsNormal;
        else if (FBtnState == bsActiveDown)
            FBtnState = bsActive;
    }
    Redraw();
}

void TJOVDropDownButton::DrawPicture()
{
    const int W = FShowBitmap.Width();
    const int H = FShowBitmap.Height();
    FShowBitmap.ResetClipRect();
    FShowBitmap.Clear(Color32(kFaceColor));
    // bsActive is not listed and keeps the face colour from Clear, so here hovering does change
    // the background.
    if (FBtnState == bsNormal)
        FShowBitmap.FillRectS(1, 1, W - 1, H - 1, Color32(kNormalButtonColor));
    else if (FBtnState == bsDown)
        FShowBitmap.FillRectS(1, 1, W - 1, H - 1, Color32(kDownColor));
    else if (FBtnState == bsActiveDown)
        FShowBitmap.FillRectS(1, 1, W - 1, H - 1, Color32(kActiveDownColor));
    const int shift = Pressed(FBtnState) ? 1 : 0;
    if (FShowDropDown && FDropDownImages) {
        // Index 1 serves both hover states, so a held button under the mouse shows the active
        // picture, shifted by one pixel.
        int index = 1;
        if (FBtnState == bsNormal)
            index = 0;
        else if (FBtnState == bsDown)
            index = 2;
        FDropDownImages->Draw(FShowBitmap,
                              (kDropDownWidth - FDropDownImages->Width()) / 2 + W - kDropDownWidth +
                                  shift,
                              (H - FDropDownImages->Height()) / 2 + shift, index);
    }
    DrawOutline();
    if (!FCaption.isEmpty()) {
        // The font must be set before measuring, since the centring uses the text's width and
        // height in that font.
        FShowBitmap.SetFont(Font());
        const int tw = FShowBitmap.TextWidth(FCaption);
        const int th = FShowBitmap.TextHeight(FCaption);
        // The caption is centred in the space left of the drop-down part: with W = 100 and a text
        // 40 wide, x is 20, or 30 when that part is hidden.
        const int x = FShowDropDown ? (W - kDropDownWidth - tw) / 2 : (W - tw) / 2;
        FShowBitmap.Textout(x, (H - th) / 2, FCaption);
    }
}

void TJOVDropDownButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TJOVCustomDropDownButton::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FBtnState = bsActiveDown;
    Redraw();
}

void TJOVDropDownButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TJOVCustomDropDownButton::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    const bool dropDown = OnDropDownPart(X);
    if (dropDown) {
        FBtnState = FDown ? bsActiveDown : bsActive;
    } else if (FGroupIndex != 0) {
        // Down flips before OnClick is raised, so the handler reads the new value. A click on the
        // drop-down part leaves it alone.
        FDown = !FDown;
        FBtnState = FDown ? bsActiveDown : bsActive;
    } else {
        FBtnState = bsActive;
    }
    Redraw();
    if (dropDown) {
        if (OnDropDown)
            OnDropDown(this);
    } else if (OnClick) {
        OnClick(this);
    }
}
