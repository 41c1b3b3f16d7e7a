#pragma once

// A scrollbar bound to a scroll box: its range follows the children of the box's control panel
// and its page is the panel's client size. Main thread.

#include "claJOVScrollbar.h"

#include <functional>

class TJOVScrollBox;

// Fired with the new maximum before it is applied.
using TOnNewMaxValue = std::function<void(TObject *Sender, int NewMax)>;

class TJOVScrollBoxScrollbar : public TJOVScrollbar
{
public:
    // A child of AControl; Min 0, LargeChange 80, SmallChange 8.
    TJOVScrollBoxScrollbar(TJOVScrollBox *AControl, TScrollBarKind AKind);

    // An inactive bar stays hidden and takes no part in scrolling.
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    // Extra range after the last child.
    int Margin() const { return FMargin; }
    void SetMargin(int Value) { FMargin = Value; }

    // The range from the panel's children: the furthest end of the children aligned to the bar's
    // start edge (or anchored to it alone), plus the sizes of those aligned to its far edge, plus
    // Margin.
    void CalcAutoRange();
    // Active and the page smaller than the range, and there is something to scroll.
    bool NeedsScrollBarVisible() const;
    // The page becomes the panel's client size + 2.
    void Update();

    TOnNewMaxValue OnNewMaxValue;

private:
    void SetNewMax(int Value);

    TJOVScrollBox *FControl; // the box that owns the bar, not owned
    int FMargin = 0;
    bool FActive = true;
    bool FNoContent = false; // the last range asked for was 0: nothing to scroll
};
