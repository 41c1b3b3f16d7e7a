#pragma once

// TCustomPanel and TPanel: the container with bevels, border and an optional centred caption.
//
// Painting: the outer bevel (BevelWidth rings, raised: button highlight top-left and shadow
// bottom-right, lowered the other way round), BorderWidth rings in Color, the inner bevel, then
// Color over the rest and the caption centred in it. The aligned children share the area inside
// the bevels and the border. A new panel is 185 x 41, raised, in the button face colour.
//
// Thread contract: main thread only.

#include "claControl.h"

class TCustomPanel : public TCustomControl
{
public:
    explicit TCustomPanel(QWidget *AParent = nullptr);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);
    // Shown centred, plain text ('&' as typed).
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

    // Kept for code that sets them; painting is always double-buffered and opaque.
    bool ParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool Value) { FParentBackground = Value; }
    bool FullRepaint() const { return FFullRepaint; }
    void SetFullRepaint(bool Value) { FFullRepaint = Value; }
    bool DoubleBuffered() const { return true; }
    void SetDoubleBuffered(bool) {}

protected:
    void Paint() override;
    void AdjustClientRect(TRect &Rect) override;

private:
    void BordersChanged();

    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    QString FCaption;
    TAlignment FAlignment = taCenter;
    bool FParentBackground = true;
    bool FFullRepaint = true;
};

class TPanel : public TCustomPanel
{
public:
    using TCustomPanel::TCustomPanel;
};

// A container of controls that a window embeds (a login frame in several dialogs): no frame, the
// parent's colour.
class TFrame : public TCustomControl
{
public:
    explicit TFrame(QWidget *AParent = nullptr);
};
