#pragma once

// Buttons.
//
// TButton: a push button (75 x 25) that takes the focus. A click (mouse, Space, or Enter while it
// has the focus) first hands its ModalResult to its form, then runs OnClick, else its action.
// Default: Enter in the form clicks it; Cancel: Escape in the form clicks it.
//
// TSpeedButton: a tool button (23 x 22) that never takes the focus, with a glyph from an image
// list (Images and ImageIndex, greyed while disabled) or its own Glyph, and an optional caption.
// Flat buttons show a frame only under the mouse or while down. With a GroupIndex other than 0
// the button stays down when clicked and releases the other buttons of its group on the same
// parent; AllowAllUp lets a click release it again. A click runs OnClick, else its action.
//
// Captions are plain text; '&' underlines the next character.
//
// Thread contract: main thread only.

#include "claControl.h"
#include "claImageList.h"
#include "claMenus.h"

#include <QPointer>

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TButton : public TCustomControl
{
public:
    explicit TButton(QWidget *AParent = nullptr);
    ~TButton() override;

    QString Caption() const;
    void SetCaption(const QString &Value);
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }
    TAction *Action() const { return FAction; }
    void SetAction(TAction *Value);

    void Click() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void KeyDown(int &Key, TShiftState Shift) override;
    void KeyUp(int &Key, TShiftState Shift) override;

private:
    void ActionChanged();

    QString FCaption;
    bool FDefault = false;
    bool FCancel = false;
    int FModalResult = 0;
    bool FPressedLook = false;
    bool FSpaceDown = false;
    QPointer<TAction> FAction; // not owned
};

class TSpeedButton : public TGraphicControl
{
public:
    explicit TSpeedButton(QWidget *AParent = nullptr);
    ~TSpeedButton() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    // The glyph as a picture of its own (used when no image list is set).
    const TBitmap32 &Glyph() const { return FGlyph; }
    void SetGlyph(const TBitmap32 &Value);
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value);
    // Pictures drawn while the button is disabled (same indexes); without them the image of
    // Images is greyed.
    TImageList *DisabledImages() const { return FDisabledImages; }
    void SetDisabledImages(TImageList *Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    // Distance of glyph and caption (default 4).
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    TAction *Action() const { return FAction; }
    // Binds the action: the button takes its enabled and visible state, hint, picture and checked
    // state now; later each of them follows only when it changes on the action, so what the
    // button's owner set on the button itself (its own picture, a hidden button) stays.
    void SetAction(TAction *Value);

    // Whether the mouse is over it (shown "hot" when flat).
    bool Hot() const { return MouseInClient(); }
    void Click() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void EnabledChanged() override;

private:
    void ActionChanged();
    void ReleaseGroup();

    QString FCaption;
    TBitmap32 FGlyph;
    QPointer<TImageList> FImages;         // not owned
    QPointer<TImageList> FDisabledImages; // not owned
    int FImageIndex = -1;
    bool FFlat = false;
    bool FDown = false;
    bool FPressedLook = false;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = 4;
    QPointer<TAction> FAction; // not owned
    // The action's values as last taken over (valid after the first): those the button shows,
    // each read once.
    struct TLinked
    {
        bool Valid = false;
        bool Enabled = true;
        bool Visible = true;
        bool Checked = false;
        int ImageIndex = -1;
        QString Hint;
        TImageList *Images = nullptr;
        bool operator==(const TLinked &) const = default;
    } FLinked;
    TLinked ActionState() const;
    // Taking the action's state over; a change meanwhile is taken over after it.
    bool FTakingOver = false;
    bool FChangedMeanwhile = false;
};
