#include "claJOVScrollboxScrollbar.h"

#include "claJOVScrollbox.h"
#include "claJOVScrollboxPanel.h"

#include <algorithm>

TJOVScrollBoxScrollbar::TJOVScrollBoxScrollbar(TJOVScrollBox *AControl, TScrollBarKind AKind)
    : TJOVScrollbar(AControl), FControl(AControl)
{
    SetKind(AKind);
    SetMin(0);
    SetLargeChange(80);
    SetSmallChange(8);
}

void TJOVScrollBoxScrollbar::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    FActive = Value;
    if (FActive)
        CalcAutoRange();
    else
        Hide();
}

void TJOVScrollBoxScrollbar::CalcAutoRange()
{
    if (!FControl->AutoScroll())
        return;
    if (!FControl->AutoScrollEnabled()) {
        SetNewMax(0);
        return;
    }
    TJOVScrollBoxPanel *panel = FControl->ControlPanel();
    if (!panel)
        return;
    const bool horz = Kind() == sbHorizontal;
    const TAlign nearAlign = horz ? alLeft : alTop;
    const TAlign farAlign = horz ? alRight : alBottom;
    const int nearAnchor = horz ? akLeft : akTop;
    const int farAnchor = horz ? akRight : akBottom;
    int extent = 0;
    int aligned = 0;
    // Rows aligned to the start edge stack from the start of the content, so their end is the sum
    // of their sizes, whether or not the panel has laid them out at the current position yet.
    int stacked = 0;
    for (int i = 0; i < panel->ControlCount(); ++i) {
        const TControl *c = panel->Controls(i);
        if (!c->Visible())
            continue;
        const TAnchors anchors = c->Anchors();
        if (c->Align() == nearAlign) {
            stacked += horz ? c->Width() : c->Height();
            extent = std::max(extent, stacked);
        } else if (c->Align() == alNone && (anchors & nearAnchor) && !(anchors & farAnchor)) {
            const int end = horz ? c->Left() + c->Width() : c->Top() + c->Height();
            extent = std::max(extent, Position() + end);
        } else if (c->Align() == farAlign) {
            aligned += horz ? c->Width() : c->Height();
        }
    }
    SetNewMax(extent + aligned + FMargin);
}

bool TJOVScrollBoxScrollbar::NeedsScrollBarVisible() const
{
    return FActive && !FNoContent && PageSize() < Range();
}

void TJOVScrollBoxScrollbar::Update()
{
    if (TJOVScrollBoxPanel *panel = FControl->ControlPanel())
        SetPageSize(Kind() == sbVertical ? panel->ClientHeight() + 2 : panel->ClientWidth() + 2);
}

void TJOVScrollBoxScrollbar::SetNewMax(int Value)
{
    // Without anything to scroll the bar keeps its last maximum (it takes no 0), the view goes
    // back to the start and the bar is not needed.
    FNoContent = Value <= 0;
    if (Value == Max())
        return;
    if (OnNewMaxValue)
        OnNewMaxValue(this, Value);
    SetMax(Value);
    FControl->UpdateScrollBars();
}
