// The edge drag of the panels: the border grabbed in the gap between panels, the line that
// follows the mouse, and the edges moved on release.

#include "claJOVInfoViewPanel.h"
#include "claJOVInfoViewPanel_p.h"

#include "claTrace.h"

#include <QCursor>

#include <algorithm>

using infopanel::BottomOf;
using infopanel::kModul;
using infopanel::RightOf;

// Maps a point in panel coordinates to the side whose kGap band it lies in. Corners, where two
// bands cross, give rdNone because the side would be ambiguous. In a panel of 200 by 100 with a
// gap of, say, 4, the point (3, 50) gives rdLeft, (196, 50) gives rdRight and (3, 2) gives rdNone.
TJOVInfoViewPanelResizeDirection TJOVInfoViewPanelVirtual::CalcResizeDirection(int X, int Y) const
{
    const int W = Width(), H = Height();
    const bool top = Y <= kGap, bottom = Y >= H - kGap;
    if ((X <= kGap && (top || bottom)) || (X >= W - kGap && (top || bottom)))
        return rdNone;
    if (X <= kGap)
        return rdLeft;
    if (X >= W - kGap)
        return rdRight;
    if (top)
        return rdTop;
    if (bottom)
        return rdBottom;
    return rdNone;
}

namespace {

// The position of one side of a panel.
int EdgeOf(const TJOVInfoViewPanelVirtual *p, TJOVInfoViewPanelResizeDirection side)
{
    switch (side) {
    case rdTop:
        return p->Top();
    case rdBottom:
        return BottomOf(p);
    case rdLeft:
        return p->Left();
    case rdRight:
        return RightOf(p);
    default:
        return 0;
    }
}

// True when the two sides are perpendicular, such as top and left; rdNone is perpendicular to
// nothing.
bool Across(TJOVInfoViewPanelResizeDirection edge, TJOVInfoViewPanelResizeDirection d)
{
    if (edge == rdTop || edge == rdBottom)
        return d == rdLeft || d == rdRight;
    if (edge == rdLeft || edge == rdRight)
        return d == rdTop || d == rdBottom;
    return false;
}

} // namespace

// The default branch serves rdRight, and rdNone as well, so a caller has to rule out rdNone first.
const TJOVInfoViewPanelNeighbourList &
TJOVInfoViewPanelVirtual::NeighboursAt(TJOVInfoViewPanelResizeDirection side) const
{
    switch (side) {
    case rdTop:
        return *FNeighbourTop;
    case rdBottom:
        return *FNeighbourBottom;
    case rdLeft:
        return *FNeighbourLeft;
    default:
        return *FNeighbourRight;
    }
}

// Finds where the border on side d ends in the direction of edge. A neighbour across the border
// whose edge is level with this panel's ends it here. Otherwise the search goes on through the
// panels beyond edge that have the same side d. Example for d right and edge top: this top is 150,
// the right neighbour's top is 50, and the panel above has top 50 and the same right side; the
// call on that panel returns 50. Without a match the result is 0.
int TJOVInfoViewPanelVirtual::FindEqualPos(TJOVInfoViewPanelResizeDirection edge,
                                           TJOVInfoViewPanelResizeDirection d) const
{
    if (!Across(edge, d))
        return 0;
    const int own = EdgeOf(this, edge);
    const auto &beside = NeighboursAt(d);
    for (int k = 0; k < beside.Count(); ++k)
        if (EdgeOf(beside.GetNeighbour(k), edge) == own)
            return own;
    int result = 0;
    const auto &along = NeighboursAt(edge);
    for (int k = 0; k < along.Count(); ++k) {
        const TJOVInfoViewPanelVirtual *p = along.GetNeighbour(k);
        // Only a panel whose side d is at the same position continues the same border line.
        if (EdgeOf(p, d) == EdgeOf(this, d))
            result = p->FindEqualPos(edge, d);
    }
    return result;
}

// Moves the left side while the right side stays: left 100 and width 50 moved to 90 give width 50
// + 100 - 90 = 60, so the right side remains at 150. APosStart must be the current left side for
// this sum to hold. The left neighbours follow with their right sides, and they call back into
// this method for their own right neighbours.
void TJOVInfoViewPanelVirtual::ResizePanelManualLeft(int APosStart, int APosEnd)
{
    // Ends the mutual recursion: a panel already moved is met again by its neighbours and returns
    // here.
    if (APosEnd == Left())
        return;
    // The own bounds must change before the neighbours are called, or the check above would not
    // stop their calls back.
    SetBounds(APosEnd, Top(), Width() + APosStart - APosEnd, Height());
    bool topMatch = false, bottomMatch = false;
    for (int k = 0; k < FNeighbourLeft->Count(); ++k) {
        auto *p = FNeighbourLeft->GetNeighbour(k);
        topMatch = topMatch || p->Top() == Top();
        bottomMatch = bottomMatch || BottomOf(p) == BottomOf(this);
        p->ResizePanelManualRight(APosStart, APosEnd);
    }
    // No left neighbour shares this panel's top, so the border runs on upwards and the panels
    // above that start on it must move too. They are recognised by the old position APosStart;
    // those already moved no longer match it.
    if (!topMatch)
        for (int k = 0; k < FNeighbourTop->Count(); ++k)
            if (auto *p = FNeighbourTop->GetNeighbour(k); p->Left() == APosStart)
                p->ResizePanelManualLeft(APosStart, APosEnd);
    if (!bottomMatch)
        for (int k = 0; k < FNeighbourBottom->Count(); ++k)
            if (auto *p = FNeighbourBottom->GetNeighbour(k); p->Left() == APosStart)
                p->ResizePanelManualLeft(APosStart, APosEnd);
}

// Mirror of ResizePanelManualLeft: the left side stays and the width changes. Left 100 with
// APosEnd 160 gives width 60. Right neighbours follow with their left sides, and where none of
// them shares this panel's top or bottom, the move passes on to the panels above or below whose
// right side was at APosStart.
void TJOVInfoViewPanelVirtual::ResizePanelManualRight(int APosStart, int APosEnd)
{
    if (APosEnd - Left() == Width())
        return;
    SetWidth(APosEnd - Left());
    bool topMatch = false, bottomMatch = false;
    for (int k = 0; k < FNeighbourRight->Count(); ++k) {
        auto *p = FNeighbourRight->GetNeighbour(k);
        topMatch = topMatch || p->Top() == Top();
        bottomMatch = bottomMatch || BottomOf(p) == BottomOf(this);
        p->ResizePanelManualLeft(APosStart, APosEnd);
    }
    if (!topMatch)
        for (int k = 0; k < FNeighbourTop->Count(); ++k)
            if (auto *p = FNeighbourTop->GetNeighbour(k); RightOf(p) == APosStart)
                p->ResizePanelManualRight(APosStart, APosEnd);
    if (!bottomMatch)
        for (int k = 0; k < FNeighbourBottom->Count(); ++k)
            if (auto *p = FNeighbourBottom->GetNeighbour(k); RightOf(p) == APosStart)
                p->ResizePanelManualRight(APosStart, APosEnd);
}

// The same scheme turned by ninety degrees: the bottom stays, the panels above follow with their
// bottoms, and the move spreads sideways where no upper neighbour shares the left or right side.
// Top 80 and height 40 moved to 70 give height 40 + 80 - 70 = 50.
void TJOVInfoViewPanelVirtual::ResizePanelManualTop(int APosStart, int APosEnd)
{
    if (APosEnd == Top())
        return;
    SetBounds(Left(), APosEnd, Width(), Height() + APosStart - APosEnd);
    bool leftMatch = false, rightMatch = false;
    for (int k = 0; k < FNeighbourTop->Count(); ++k) {
        auto *p = FNeighbourTop->GetNeighbour(k);
        leftMatch = leftMatch || p->Left() == Left();
        rightMatch = rightMatch || RightOf(p) == RightOf(this);
        p->ResizePanelManualBottom(APosStart, APosEnd);
    }
    if (!leftMatch)
        for (int k = 0; k < FNeighbourLeft->Count(); ++k)
            if (auto *p = FNeighbourLeft->GetNeighbour(k); p->Top() == APosStart)
                p->ResizePanelManualTop(APosStart, APosEnd);
    if (!rightMatch)
        for (int k = 0; k < FNeighbourRight->Count(); ++k)
            if (auto *p = FNeighbourRight->GetNeighbour(k); p->Top() == APosStart)
                p->ResizePanelManualTop(APosStart, APosEnd);
}

// Counterpart of ResizePanelManualTop with the top fixed. The size is set before the recursion, so
// that a call coming back from a lower neighbour finds the height already reached and returns.
void TJOVInfoViewPanelVirtual::ResizePanelManualBottom(int APosStart, int APosEnd)
{
    if (APosEnd - Top() == Height())
        return;
    SetHeight(APosEnd - Top());
    bool leftMatch = false, rightMatch = false;
    for (int k = 0; k < FNeighbourBottom->Count(); ++k) {
        auto *p = FNeighbourBottom->GetNeighbour(k);
        leftMatch = leftMatch || p->Left() == Left();
        rightMatch = rightMatch || RightOf(p) == RightOf(this);
        p->ResizePanelManualTop(APosStart, APosEnd);
    }
    if (!leftMatch)
        for (int k = 0; k < FNeighbourLeft->Count(); ++k)
            if (auto *p = FNeighbourLeft->GetNeighbour(k); BottomOf(p) == APosStart)
                p->ResizePanelManualBottom(APosStart, APosEnd);
    if (!rightMatch)
        for (int k = 0; k < FNeighbourRight->Count(); ++k)
            if (auto *p = FNeighbourRight->GetNeighbour(k); BottomOf(p) == APosStart)
                p->ResizePanelManualBottom(APosStart, APosEnd);
}

// Hidden panels do not count, and a size of exactly kMinPanelSize passes. Without a root there is
// nothing to check and the answer is true.
bool TJOVInfoViewPanelVirtual::AllAboveMinimum() const
{
    if (!FInfoViewRoot)
        return true;
    for (int k = 0; k < FInfoViewRoot->GetPanelCount(); ++k) {
        auto *p = FInfoViewRoot->GetPanelByIndex(k);
        if (p->Visible() && (p->Width() < kMinPanelSize || p->Height() < kMinPanelSize))
            return false;
    }
    return true;
}

// Turns the mouse path into a shift of side d, tries it, and shortens it when a visible panel
// would fall below the minimum. With rdNone no branch moves anything, so a plain click ends
// without a call to Changed.
void TJOVInfoViewPanelVirtual::ResizePanelManual(int AStartX, int AStartY, int AEndX, int AEndY,
                                                 TJOVInfoViewPanelResizeDirection d)
{
    TraceGuard(kModul, QStringLiteral("TJOVInfoViewPanelVirtual.ResizePanelManual"), [&] {
        const int delta = d == rdLeft || d == rdRight ? AEndX - AStartX : AEndY - AStartY;
        // Every rectangle before the drag, to go back to when a step would make a panel too small.
        std::vector<std::pair<TJOVInfoViewPanelVirtual *, QRect>> saved;
        if (FInfoViewRoot)
            for (int k = 0; k < FInfoViewRoot->GetPanelCount(); ++k)
                saved.emplace_back(FInfoViewRoot->GetPanelByIndex(k),
                                   FInfoViewRoot->GetPanelByIndex(k)->geometry());
        // The search below relies on a shift of 0 being acceptable. If a visible panel was too
        // small before the drag, that does not hold and the shift is applied in full.
        const bool wasValid = AllAboveMinimum();
        // Each try first puts the saved rectangles back, so dd counts from the layout before the
        // drag and not from the previous try. Left(), Top() and the other sides below are read
        // after that for the same reason.
        auto apply = [&](int dd) {
            for (auto &[p, r] : saved)
                p->SetBounds(r.x(), r.y(), r.width(), r.height());
            if (dd == 0)
                return;
            switch (d) {
            case rdLeft:
                ResizePanelManualLeft(Left(), Left() + dd);
                break;
            case rdRight:
                ResizePanelManualRight(RightOf(this), RightOf(this) + dd);
                break;
            case rdTop:
                ResizePanelManualTop(Top(), Top() + dd);
                break;
            case rdBottom:
                ResizePanelManualBottom(BottomOf(this), BottomOf(this) + dd);
                break;
            default:
                break;
            }
        };
        apply(delta);
        if (wasValid && delta != 0 && !AllAboveMinimum()) {
            // The largest part of the move that keeps every visible panel at its minimum size.
            int lo = 0, hi = std::abs(delta);
            const int sign = delta < 0 ? -1 : 1;
            while (lo < hi) {
                // Rounding up is needed for the loop to end: with lo 0 and hi 1, rounding down
                // would give 0 again and again. For a shift of 50 of which 30 is possible, mid
                // runs 25, 38, 31, 28, 29, 30 and lo ends at 30.
                const int mid = (lo + hi + 1) / 2;
                apply(sign * mid);
                if (AllAboveMinimum())
                    lo = mid;
                else
                    hi = mid - 1;
            }
            // The last try may have been one that failed, so the accepted shift is applied once
            // more.
            apply(sign * lo);
        }
        // This has to wait for the final layout: the tries above walk the neighbour lists that
        // belong to the saved rectangles.
        if (FInfoViewRoot)
            FInfoViewRoot->ReAlignPanelNeighbourhood();
        // Compares the final rectangles with the saved ones, so a shift shortened to 0 does not
        // count as a change.
        bool moved = false;
        for (auto &[p, r] : saved)
            moved = moved || p->geometry() != r;
        // An edge drag is a change of the layout like an open or close: it must be kept.
        if (moved)
            Changed();
    });
}

// Pos1 and Pos2 are ends in the coordinates of the panels' positions, while the split is relative
// to this panel and needs Left() or Top() added. The line is 4 thick and centred: left 100 and
// split 197 put it at x 295 to 299.
void TJOVInfoViewPanelVirtual::DrawLine(TJOVInfoViewPanelResizeDirection d)
{
    if (d == rdNone || !FResizeLine)
        return;
    if (d == rdLeft || d == rdRight)
        FResizeLine->SetBounds(Left() + FPanelResizeSplit - 2, FPanelResizePos1, 4,
                               FPanelResizePos2 - FPanelResizePos1);
    else
        FResizeLine->SetBounds(FPanelResizePos1, Top() + FPanelResizeSplit - 2,
                               FPanelResizePos2 - FPanelResizePos1, 4);
    FResizeLine->SetVisible(true);
    // Keeps the line above the sibling widgets it crosses.
    FResizeLine->raise();
}

// Records the press and works out how far the line reaches: from top to bottom for a vertical
// border, from left to right for a horizontal one. The fields are set before DrawLine, which reads
// them.
void TJOVInfoViewPanelVirtual::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TJOVShapePanel::MouseDown(Button, Shift, X, Y);
    TraceGuard(kModul, QStringLiteral("TJOVInfoViewPanelVirtual.DoOnMouseDown"), [&] {
        const auto d = CalcResizeDirection(X, Y);
        FPanelResizeStart = TPoint{X, Y};
        if (d == rdLeft || d == rdRight) {
            FPanelResizePos1 = FindEqualPos(rdTop, d);
            FPanelResizePos2 = FindEqualPos(rdBottom, d);
            FPanelResizeSplit = X;
        } else if (d == rdTop || d == rdBottom) {
            FPanelResizePos1 = FindEqualPos(rdLeft, d);
            FPanelResizePos2 = FindEqualPos(rdRight, d);
            FPanelResizeSplit = Y;
        }
        DrawLine(d);
    });
}

void TJOVInfoViewPanelVirtual::MouseMove(TShiftState Shift, int X, int Y)
{
    TJOVShapePanel::MouseMove(Shift, X, Y);
    TraceGuard(kModul, QStringLiteral("TJOVInfoViewPanelVirtual.DoOnMouseMove"), [&] {
        // Both coordinates negative means that no button press is being followed; MouseUp restores
        // this state. The move then just sets the cursor to show what a press here would grab.
        if (FPanelResizeStart.X < 0 && FPanelResizeStart.Y < 0) {
            const auto d = CalcResizeDirection(X, Y);
            setCursor(d == rdLeft || d == rdRight   ? Qt::SizeHorCursor
                      : d == rdTop || d == rdBottom ? Qt::SizeVerCursor
                                                    : Qt::ArrowCursor);
            return;
        }
        // The side comes from the press point, not from the current one, so it stays the same when
        // the mouse leaves the band. The panel keeps its size until release, which is why the
        // result matches the one in MouseDown.
        const auto d = CalcResizeDirection(FPanelResizeStart.X, FPanelResizeStart.Y);
        FPanelResizeSplit = d == rdLeft || d == rdRight ? X : Y;
        DrawLine(d);
    });
}

void TJOVInfoViewPanelVirtual::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TJOVShapePanel::MouseUp(Button, Shift, X, Y);
    if (FPanelResizeStart.X < 0 && FPanelResizeStart.Y < 0)
        return;
    const auto d = CalcResizeDirection(FPanelResizeStart.X, FPanelResizeStart.Y);
    if (FResizeLine)
        FResizeLine->SetVisible(false);
    // The press point is copied and the drag state reset before the layout changes, so whatever
    // Changed sets off finds no drag in progress.
    const TPoint start = FPanelResizeStart;
    FPanelResizeStart = TPoint{-1, -1};
    FPanelResizePos1 = FPanelResizePos2 = -1;
    ResizePanelManual(start.X, start.Y, X, Y, d);
    unsetCursor();
}

// During a drag the resize cursor stays even when the mouse is outside the panel; MouseUp resets
// it.
void TJOVInfoViewPanelVirtual::MouseLeave()
{
    TJOVShapePanel::MouseLeave();
    if (FPanelResizeStart.X < 0 && FPanelResizeStart.Y < 0)
        unsetCursor();
}
