#pragma once

// Flat, self-painted buttons whose right 20 pixels may form a separate drop-down part with an
// event of its own: TJOVDropDownToolButton shows a picture from an image list, TJOVDropDownButton
// a caption and, with a group index, stays down when clicked.
//
// The part under x: with the drop-down part shown, x up to Width - 20 is the button part and the
// rest the drop-down part; without it everything is the button part.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claPanel.h"

#include <QPointer>

class TImageList;

enum TJOVDropDownButtonState {
    bsNormal,     // the mouse elsewhere
    bsActive,     // the mouse over the button
    bsDown,       // held down, the mouse elsewhere
    bsActiveDown, // pressed, or held down with the mouse over it
};

class TJOVCustomDropDownButton : public TCustomPanel
{
public:
    static constexpr int kDropDownWidth = 20;

    explicit TJOVCustomDropDownButton(QWidget *AOwner);

    bool ShowDropDown() const { return FShowDropDown; }
    void SetShowDropDown(bool Value);
    TJOVDropDownButtonState BtnState() const { return FBtnState; }
    bool IsDown() const { return FDown; }
    // Whether x lies in the drop-down part.
    bool OnDropDownPart(int X) const;
    const TBitmap32 &Picture() const { return FShowBitmap; }

    // OnClick (the control's own event) fires for the button part.
    TNotifyEvent OnDropDown;

protected:
    void Paint() override;
    void Resize() override;
    void MouseEnter() override;
    void MouseLeave() override;
    // The picture for the current state.
    virtual void DrawPicture() = 0;
    // The frame, the inner shadow and the divider of both buttons.
    void DrawOutline();
    void Redraw();

    TBitmap32 FShowBitmap;
    bool FShowDropDown = true;
    TJOVDropDownButtonState FBtnState = bsNormal;
    bool FDown = false;
};

class TJOVDropDownToolButton : public TJOVCustomDropDownButton
{
public:
    explicit TJOVDropDownToolButton(QWidget *AOwner = nullptr);

    // The button pictures: 0 normal, 1 active, 2 down, 3 disabled, 4 selected.
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value);
    bool ButtonEnabled() const { return FEnabled; }
    // A disabled button never raises OnClick; its drop-down part still works.
    void SetButtonEnabled(bool Value);
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value);
    QString ButtonHint() const { return FButtonHint; }
    void SetButtonHint(const QString &Value) { FButtonHint = Value; }
    QString DropDownHint() const { return FDropDownHint; }
    void SetDropDownHint(const QString &Value) { FDropDownHint = Value; }

protected:
    void DrawPicture() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;

private:
    QPointer<TImageList> FImages; // not owned
    bool FEnabled = true;
    bool FSelected = false;
    QString FButtonHint;
    QString FDropDownHint;
};

class TJOVDropDownButton : public TJOVCustomDropDownButton
{
public:
    explicit TJOVDropDownButton(QWidget *AOwner = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    // Pictures of the drop-down part: 0 normal, 1 active, 2 down.
    TImageList *DropDownImages() const { return FDropDownImages; }
    void SetDropDownImages(TImageList *Value);
    // Not 0: a click on the button part flips Down (other buttons of the group stay as they are).
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }

protected:
    void DrawPicture() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    QString FCaption = QStringLiteral("Button1");
    QPointer<TImageList> FDropDownImages; // not owned
    int FGroupIndex = 0;
};
