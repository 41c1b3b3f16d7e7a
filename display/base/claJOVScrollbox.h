#pragma once

// A scrolling container with the flat scrollbars. The scrolled controls are children of a client
// panel (TJOVScrollBoxPanel) that the user creates with the box as parent and hands over as
// ControlPanel. The box lays the panel over the area the visible bars leave free, computes each
// bar's range from the panel's children and scrolls by moving them. A corner square fills the gap
// when both bars show. Rows stacked top-aligned on the panel stay in creation order and follow the
// vertical position. Where the panel leaves room (an owner may keep it as small as its rows), the
// box shows the panel's colour.
//
// Thread contract: main thread only.

#include "claControl.h"
#include "claForm.h"
#include "claJOVScrollbar.h"

class TJOVScrollBoxScrollbar;
class TJOVScrollBoxPanel;
class TJOVScrollbarEdgePanel;

class TJOVScrollBox : public TCustomControl
{
public:
    explicit TJOVScrollBox(QWidget *AOwner = nullptr);
    ~TJOVScrollBox() override;

    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool Value);
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    // The panel that holds the scrolled controls; not owned (nullptr allowed).
    TJOVScrollBoxPanel *ControlPanel() const { return FControlPanel; }
    void SetControlPanel(TJOVScrollBoxPanel *Value);
    TJOVScrollBoxScrollbar *HorzScrollBar() const { return FHorzScrollBar; }
    TJOVScrollBoxScrollbar *VertScrollBar() const { return FVertScrollBar; }
    TJOVScrollbarEdgePanel *CornerPanel() const { return FCornerPanel; }

    bool AutoScrollEnabled() const { return true; }
    void UpdateScrollBars();
    // The control panel calls it before it aligns its children.
    void RealignControls();
    // Scrolls just far enough that AControl (a control on the panel) shows, plus the bars'
    // margins; nullptr does nothing.
    void ScrollInView(TControl *AControl);

    // The client area inside the border.
    int BoxClientWidth() const { return Width() - 2 * BorderInset(); }
    int BoxClientHeight() const { return Height() - 2 * BorderInset(); }
    // The scroll offsets applied to the panel's children.
    int HorzScrollBarPos() const { return FHorzScrollBarPos; }
    int VertScrollBarPos() const { return FVertScrollBarPos; }

protected:
    void AlignControls(TRect &Rect) override;
    void Resize() override;
    void Paint() override;
    void VisibleChanged() override;

private:
    friend class TJOVScrollBoxScrollbar;
    int BorderInset() const { return FBorderStyle == bsSingle ? 2 : 0; }
    void CalcAutoRange();
    void ResizeHandling();
    void ScrollPanelBy(int DeltaX, int DeltaY);
    void HorzChange();
    void VertChange();
    void NewMaxValue(TJOVScrollBoxScrollbar *Bar, int NewMax);

    int FAutoRangeCount = 0;
    int FRangeDepth = 0; // nesting of the range calculation through the resize it may cause
    bool FAutoScroll = true;
    TFormBorderStyle FBorderStyle = bsSingle;
    TJOVScrollBoxPanel *FControlPanel = nullptr;      // not owned
    TJOVScrollbarEdgePanel *FCornerPanel = nullptr;   // child control
    TJOVScrollBoxScrollbar *FHorzScrollBar = nullptr; // child control
    int FHorzScrollBarPos = 0;
    bool FUpdatingScrollBars = false;
    TJOVScrollBoxScrollbar *FVertScrollBar = nullptr; // child control
    int FVertScrollBarPos = 0;
};
