#pragma once

// TControl: the base of every control of the programs, a thin layer over QWidget that keeps the
// rules the window code was written against:
// - Visible is the control's own flag. A child that is Visible shows as soon as its parent shows;
//   Showing() tells whether it is on the screen. A control without a parent is never shown (forms
//   and popups are windows of their own and show when asked).
// - SetBounds (and every setter of position and size) fires the resize handling at once, also
//   while the control or its window is hidden: children are aligned first, then Resize() runs,
//   which raises OnResize. Each change of size fires once, whoever made it.
// - Align and Anchors: a parent lays out its aligned children in the order top, bottom, left,
//   right, client, each kind in creation order, inside its client rectangle (AdjustClientRect);
//   invisible children take no room. A child with Align alNone keeps its distances to the edges
//   named in Anchors when the parent changes size (left and top by default; left and right both
//   stretch it).
// - Children are kept in creation order (Controls), whatever their stacking order.
// - Color is a colour number (0x00BBGGRR or a system colour); a control with ParentColor (the
//   default) shows its parent's colour. Font is a bitmap font (DejaVu Sans 8 pt by default),
//   inherited from the parent until set.
// - Hint is shown as a tooltip, always as plain text. A hint set with SetHint is the control's own
//   text and shows its part before a '|'; one set with SetDataHint (a file name, a title, any text
//   the user or a file brought) shows exactly as given, every '|' included.
// - Mouse events carry the button and the shift state; a left press and release inside the
//   control raise OnClick; a double click raises OnDblClick and then OnMouseDown with ssDouble.
//   Mouse moves are reported also without a button held. A pressed button captures the mouse
//   until its release; SetMouseCapture captures it without one.
// - Key events carry virtual key codes; a handler that sets Key to 0 swallows the key. Only the
//   control that has the focus sees its keys.
// - Events are public std::function members, called with the control as sender first; the
//   protected virtual methods (Click, MouseDown, ...) raise them and are what descendants override.
//
// Ownership: a control is a Qt child of its parent, which frees it; a control without a parent is
// owned by whoever made it.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claObject.h"
#include "uControlTypes.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TPopupMenu;

using TMouseEvent =
    std::function<void(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject *Sender, TShiftState Shift, int X, int Y)>;
// WheelDelta is 120 per notch, positive away from the user; MousePos in client coordinates.
using TMouseWheelEvent = std::function<void(TObject *Sender, TShiftState Shift, int WheelDelta,
                                            TPoint MousePos, bool &Handled)>;
using TKeyEvent = std::function<void(TObject *Sender, int &Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject *Sender, QChar &Key)>;

class TControl : public QWidget, public TObject
{
public:
    explicit TControl(QWidget *AParent = nullptr);
    ~TControl() override;

    // ---- parent and children
    // The parent as a control (nullptr when the parent is a plain widget or there is none).
    TControl *Parent() const;
    // Moves the control to another parent (nullptr: none); Visible is kept.
    void SetParent(QWidget *AParent);
    // The child controls in creation order.
    int ControlCount() const;
    TControl *Controls(int Index) const;
    QString Name() const { return objectName(); }
    void SetName(const QString &AName) { setObjectName(AName); }

    // ---- visibility
    bool Visible() const { return FVisible; }
    void SetVisible(bool AVisible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Stacking order among the siblings (the layout keeps creation order).
    void BringToFront() { raise(); }
    void SendToBack() { lower(); }
    // Visible and actually on the screen (every parent showing).
    bool Showing() const { return isVisible(); }
    // For code that does something "once the window exists": true when the control sits in a
    // window (it has a parent) or has been shown as a window.
    bool HandleAllocated() const;

    // ---- position and size (in the parent's client coordinates)
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    TRect BoundsRect() const { return Bounds(x(), y(), width(), height()); }
    TRect ClientRect() const { return Rect(0, 0, width(), height()); }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    void SetBoundsRect(const TRect &R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    void SetLeft(int Value) { SetBounds(Value, Top(), Width(), Height()); }
    void SetTop(int Value) { SetBounds(Left(), Value, Width(), Height()); }
    void SetWidth(int Value) { SetBounds(Left(), Top(), Value, Height()); }
    void SetHeight(int Value) { SetBounds(Left(), Top(), Width(), Value); }
    void SetClientWidth(int Value) { SetWidth(Value); }
    void SetClientHeight(int Value) { SetHeight(Value); }

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value);
    // Lays out the aligned and anchored children now (a no-op inside a running layout, which then
    // runs once more at its end).
    void Realign();
    // Moves every child control by (DeltaX, DeltaY) and repaints, without a new layout (a scrolled
    // view of rows); the children keep their new places as their own.
    void ScrollBy(int DeltaX, int DeltaY);
    // Suspends layout until the matching EnableAlign, which lays out once when something asked.
    void DisableAlign() { ++FAlignDisabled; }
    void EnableAlign();

    // ---- appearance
    TColor Color() const;
    virtual void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TFont32 Font() const;
    void SetFont(const TFont32 &Value);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    QString Hint() const { return FHint; }
    // The control's own hint: the tooltip shows the part before the first '|'.
    void SetHint(const QString &Value);
    // A hint that shows data (a file name, a title, a reason that quotes one): the tooltip shows
    // it exactly as given.
    void SetDataHint(const QString &Value);
    // Whether the hint is shown whole (set by SetDataHint).
    bool HintIsData() const { return FHintIsData; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    // The control's own flag (a control inside a disabled parent is Enabled but takes no input).
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void SetEnabled(bool Value);
    std::intptr_t Tag() const { return FTag; }
    void SetTag(std::intptr_t Value) { FTag = Value; }
    // Shown at the cursor on a right click; not owned.
    TPopupMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu *Value) { FPopupMenu = Value; }

    // Whether a double click is reported as such (default); without, the second press of a double
    // click is an ordinary press.
    bool DoubleClicks() const { return FDoubleClicks; }
    void SetDoubleClicks(bool Value) { FDoubleClicks = Value; }

    // ---- painting
    void Invalidate() { update(); }
    void InvalidateRect(const TRect &R) { update(QRectOf(R)); }
    // Paints now (when showing).
    virtual void Repaint();

    // ---- mouse and focus
    bool MouseCapture() const;
    void SetMouseCapture(bool Value);
    // Whether the mouse is over the control (between its enter and leave).
    bool MouseInClient() const { return FMouseInside; }
    TPoint ScreenToClient(const TPoint &P) const;
    TPoint ClientToScreen(const TPoint &P) const;
    bool CanFocus() const;
    bool Focused() const { return hasFocus(); }
    void SetFocus();
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);

    // ---- events
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TMouseWheelEvent OnMouseWheel;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter; // the control got the focus
    TNotifyEvent OnExit;  // the control lost the focus

    // Runs the click as a left press and release would (buttons, check boxes and menu items run
    // their action through it).
    virtual void Click();

protected:
    // ---- what descendants override (each raises its event)
    virtual void Resize();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseEnter();
    virtual void MouseLeave();
    // Answers whether the wheel was handled; unhandled turns go to the parent.
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
    virtual void KeyDown(int &Key, TShiftState Shift);
    virtual void KeyUp(int &Key, TShiftState Shift);
    virtual void KeyPress(QChar &Key);
    virtual void DoEnter();
    virtual void DoExit();
    // Called after Visible, Enabled or Color changed.
    virtual void VisibleChanged() {}
    virtual void EnabledChanged() {}
    virtual void ColorChanged() { update(); }
    virtual void FontChanged() { update(); }

    // The rectangle the aligned children share (the client rectangle less frames).
    virtual void AdjustClientRect(TRect &Rect) {}
    // Lays out the children inside Rect; descendants may prepare before calling the base.
    virtual void AlignControls(TRect &Rect);

    // A Qt widget that does the work of this control (an edit field, a combo box): it fills the
    // control, takes its focus, and its mouse and key events reach this control's handlers first.
    void SetInnerWidget(QWidget *Inner);
    QWidget *InnerWidget() const { return FInner; }

    // ---- Qt side
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    // show(), hide() and close() change Visible too.
    void setVisible(bool visible) override;

    // Applies FVisible to the widget (a window shows only when it manages itself: forms).
    virtual void ApplyVisible();
    // Whether this control is a window of its own that shows when Visible (forms and popups).
    virtual bool IsOwnWindow() const { return false; }
    // Sets the flag alone (a form starts hidden).
    void SetVisibleFlag(bool Value) { FVisible = Value; }
    // Leaves mouse clicks to the inner widget (a check box clicks through its own signal).
    void SetClickEvents(bool Value) { FClickEvents = Value; }

private:
    void SizeChanged();
    void ChildBoundsChanged(TControl *Child);
    void RememberAnchorOrigin();
    void ApplyColor();
    void ApplyHint();
    void PropagateParentColor();
    void PropagateParentFont();
    void HandlePress(QMouseEvent *e, const QPoint &pos, bool doubleClick);
    void HandleRelease(QMouseEvent *e, const QPoint &pos);
    void HandleMove(QMouseEvent *e, const QPoint &pos);
    bool HandleKeyPress(QKeyEvent *e);
    bool HandleKeyRelease(QKeyEvent *e);
    const std::vector<TControl *> &ControlList() const;

    bool FVisible = true;
    TAlign FAlign = alNone;
    TAnchors FAnchors = kDefaultAnchors;
    TColor FColor = clBtnFace;
    bool FParentColor = true;
    TFont32 FFont;
    bool FParentFont = true;
    QString FHint;
    bool FHintIsData = false;
    bool FShowHint = true;
    TCursor FCursor = crDefault;
    std::intptr_t FTag = 0;
    TPopupMenu *FPopupMenu = nullptr; // not owned
    bool FDoubleClicks = true;
    bool FTabStop = false;
    bool FMouseInside = false;
    bool FClicked = false;
    bool FPressed = false;
    bool FClickEvents = true;
    bool FReparenting = false;
    QSize FLastSize{0, 0};
    std::vector<QPointer<QWidget>> FChildren;      // creation order
    mutable std::vector<TControl *> FControlCache; // the controls among them, not owned
    mutable bool FCacheDirty = true;

    // Layout state.
    int FAligning = 0;
    bool FAlignPending = false;
    int FAlignDisabled = 0;
    bool FPlacedByParent = false;
    TRect FAnchorOrigin;
    QSize FAnchorParentSize{0, 0};

    QWidget *FInner = nullptr; // a Qt child
};

// A control that draws itself: Paint() covers every pixel of the client area through Canvas()
// (or copies an off-screen bitmap onto it); the background is never erased first. The default
// Paint fills the client area with Color.
class TCanvas;

class TCustomControl : public TControl
{
public:
    explicit TCustomControl(QWidget *AParent = nullptr);
    ~TCustomControl() override;

    // Valid for drawing only inside Paint; outside it measures text and draws nothing.
    TCanvas &Canvas() { return *FCanvas; }

protected:
    virtual void Paint();
    void paintEvent(QPaintEvent *e) override;
    void FontChanged() override;

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// The same for controls that only paint (labels, speed buttons): no children, no focus.
class TGraphicControl : public TCustomControl
{
public:
    explicit TGraphicControl(QWidget *AParent = nullptr);
};

// The pen and brush surface of a control during Paint, in colour numbers: rectangles exclude their
// right and bottom edge, LineTo leaves out the end point.
class TCanvas
{
public:
    enum TBrushStyle { bsSolid, bsClear };
    struct TBrush
    {
        TColor Color = clWhite;
        TBrushStyle Style = bsSolid; // bsClear: text leaves its background alone
    };
    struct TPen
    {
        TColor Color = clBlack;
        int Width = 1;
    };

    TCanvas();
    ~TCanvas();

    TBrush Brush;
    TPen Pen;
    TFont32 Font;

    bool Drawing() const { return FPainter != nullptr; }
    // The painter while drawing (nullptr otherwise).
    QPainter *Painter() const { return FPainter; }
    // The part of the control that is being painted.
    TRect ClipRect() const { return FClipRect; }

    void FillRect(const TRect &R);
    // One-pixel frame in the brush colour.
    void FrameRect(const TRect &R);
    // Outline in the pen colour, filled with the brush colour.
    void Rectangle(const TRect &R);
    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);
    void Pixel(int X, int Y, TColor Color);
    // Text with its cell's top-left corner at (X, Y); a solid brush fills the cell first.
    void TextOut(int X, int Y, const QString &Text);
    // Text clipped to R, with its cell's top-left corner at (X, Y); the brush fills R first.
    void TextRect(const TRect &R, int X, int Y, const QString &Text);
    // Text in R by the DT_ flags of the bitmap's text (left, centre, right; top, middle, bottom;
    // word wrap; end ellipsis); '&' underlines the next character unless DT_NOPREFIX.
    void DrawText(const TRect &R, unsigned Flags, const QString &Text);
    int TextWidth(const QString &Text) const;
    int TextHeight(const QString &Text) const;
    // A bitmap copied unscaled with its top-left at (X, Y); its alpha is ignored.
    void Draw(int X, int Y, const TBitmap32 &Bitmap);
    void Draw(int X, int Y, const TBitmap32 &Bitmap, const TRect &SrcRect);
    // A picture with alpha (an icon) blended at (X, Y).
    void DrawImage(int X, int Y, const QImage &Image);
    // Width nested one-pixel frames, top and left in TopColor, bottom and right in BottomColor;
    // R shrinks by Width on every side.
    void Frame3D(TRect &R, TColor TopColor, TColor BottomColor, int Width);

private:
    friend class TCustomControl;
    void Begin(QPainter *Painter, const TRect &Clip);
    void End();

    QPainter *FPainter = nullptr; // not owned
    TRect FClipRect;
    TPoint FPenPos;
};

// The mouse pointer as the programs see it: its last position on the screen (from the last mouse
// event any window received, so that synthetic input in tests moves it as well).
class TMouse
{
public:
    static TPoint CursorPos();
    static void SetCursorPos(const TPoint &P);
    // Calls ACall (on the main thread) whenever the pointer may have moved as the program sees
    // it: a mouse event, a crossing into or out of any widget, a window's activation, or
    // SetCursorPos. Within a window of the program every move across a widget's edge comes with
    // such an event; outside it, none does. Calls end when AOwner goes.
    static void OnMayHaveMoved(QObject *AOwner, std::function<void()> ACall);
    // The control the mouse is captured by (nullptr when none).
    static TControl *Capture();
};

// The hourglass for long work on the main thread: while an object lives, every window shows the
// wait cursor. Nested objects are allowed.
class THourGlass
{
public:
    explicit THourGlass(TCursor Cursor = crHourGlass);
    ~THourGlass();
    THourGlass(const THourGlass &) = delete;
    THourGlass &operator=(const THourGlass &) = delete;

    // The cursor all windows show now (crDefault without an hourglass).
    static TCursor ScreenCursor();
};
