/*
 * Keeps the bars' ranges, their visibility and the layout in step with the panel's children and
 * the box's size. CalcAutoRange lets both bars work out their ranges and shows or hides them; when
 * that changes something, ResizeHandling places bars, corner and panel and calculates again. A
 * moved bar comes in through HorzChange or VertChange, which shift the children by the difference.
 * FAutoRangeCount, FRangeDepth and FUpdatingScrollBars keep these paths from running into each
 * other.
 */
#include "claJOVScrollbox.h"

#include "claJOVScrollbarEdgePanel.h"
#include "claJOVScrollboxPanel.h"
#include "claJOVScrollboxScrollbar.h"

#include <utility>

TJOVScrollBox::TJOVScrollBox(QWidget *AOwner) : TCustomControl(AOwner)
{
    SetBounds(Left(), Top(), 185, 41);
    FHorzScrollBar = new TJOVScrollBoxScrollbar(this, sbHorizontal);
    FVertScrollBar = new TJOVScrollBoxScrollbar(this, sbVertical);
    for (TJOVScrollBoxScrollbar *bar : {FHorzScrollBar, FVertScrollBar}) {
        bar->Hide();
        bar->OnNewMaxValue = [this, bar](TObject *, int NewMax) { NewMaxValue(bar, NewMax); };
    }
    FHorzScrollBar->OnChange = [this](TObject *) { HorzChange(); };
    FVertScrollBar->OnChange = [this](TObject *) { VertChange(); };
    FCornerPanel = new TJOVScrollbarEdgePanel(this);
    FCornerPanel->SetBounds(0, 0, FVertScrollBar->Width(), FHorzScrollBar->Height());
    FCornerPanel->Hide();
    ResizeHandling();
}

TJOVScrollBox::~TJOVScrollBox()
{
    // The bars and the corner go first, so that nothing the panel does while it is freed reaches
    // them; the panel itself is its owner's.
    FControlPanel = nullptr;
    // A count above zero makes CalcAutoRange return at once.
    FAutoRangeCount = 1;
    delete std::exchange(FCornerPanel, nullptr);
    delete std::exchange(FHorzScrollBar, nullptr);
    delete std::exchange(FVertScrollBar, nullptr);
}

void TJOVScrollBox::SetAutoScroll(bool Value)
{
    if (Value == FAutoScroll)
        return;
    FAutoScroll = Value;
    // Switching off computes nothing: the bars keep their last ranges, as their own CalcAutoRange
    // returns early while AutoScroll is false.
    if (FAutoScroll)
        CalcAutoRange();
}

void TJOVScrollBox::SetBorderStyle(TFormBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    // The style changes BorderInset, so everything inside moves: a box 185 wide has 181 inside
    // with bsSingle and 185 otherwise.
    ResizeHandling();
    Invalidate();
}

void TJOVScrollBox::SetControlPanel(TJOVScrollBoxPanel *Value)
{
    FControlPanel = Value;
    if (FControlPanel) {
        ResizeHandling();
        UpdateScrollBars();
    }
}

void TJOVScrollBox::UpdateScrollBars()
{
    // A bar whose maximum changes calls this again, so the flag drops requests that arrive while
    // the pages are being set.
    if (FUpdatingScrollBars || !HandleAllocated() || !FVertScrollBar)
        return;
    FUpdatingScrollBars = true;
    FVertScrollBar->Update();
    FHorzScrollBar->Update();
    FUpdatingScrollBars = false;
}

void TJOVScrollBox::RealignControls()
{
    CalcAutoRange();
}

void TJOVScrollBox::CalcAutoRange()
{
    if (FAutoRangeCount > 0 || !FControlPanel || !FVertScrollBar)
        return;
    // The resize that a change of visibility causes realigns the panel, which asks again; one
    // level of that is needed, endless nesting never.
    if (FRangeDepth > 2)
        return;
    // Calls at depths 0, 1 and 2 get this far; one nested deeper returns above. Each increment
    // needs the decrement at the end, or the ranges would stop being computed.
    ++FRangeDepth;
    // Both ranges come first, because NeedsScrollBarVisible compares the page with the new range.
    FHorzScrollBar->CalcAutoRange();
    FVertScrollBar->CalcAutoRange();
    bool changed = false;
    for (TJOVScrollBoxScrollbar *bar : {FHorzScrollBar, FVertScrollBar}) {
        const bool need = bar->NeedsScrollBarVisible();
        if (need != bar->Visible()) {
            bar->SetVisible(need);
            changed = true;
        }
    }
    // The corner's state is settled before the bars are placed, so that they end beside it.
    FCornerPanel->SetVisible(FHorzScrollBar->Visible() && FVertScrollBar->Visible());
    // A bar that appears takes room from the panel and so shrinks the other bar's page, which may
    // make that bar necessary too. ResizeHandling ends with another CalcAutoRange that finds this
    // out.
    if (changed)
        ResizeHandling();
    // The nested pass may have shown or hidden a bar, so the corner is set once more.
    FCornerPanel->SetVisible(FHorzScrollBar->Visible() && FVertScrollBar->Visible());
    --FRangeDepth;
}

void TJOVScrollBox::ResizeHandling()
{
    if (!HandleAllocated() || !FVertScrollBar)
        return;
    const int b = BorderInset();
    const int cw = BoxClientWidth();
    const int ch = BoxClientHeight();
    TJOVScrollBoxScrollbar *h = FHorzScrollBar;
    TJOVScrollBoxScrollbar *v = FVertScrollBar;
    FCornerPanel->SetBounds(b + cw - FCornerPanel->Width(), b + ch - FCornerPanel->Height(),
                            FCornerPanel->Width(), FCornerPanel->Height());
    // With the corner showing, each bar stops one pixel short of it: for cw 181 and a corner 17
    // wide, the horizontal bar is 181 - 17 - 1 = 163 wide.
    if (FCornerPanel->Visible()) {
        h->SetBounds(b, b + ch - h->Height(), cw - FCornerPanel->Width() - 1, h->Height());
        v->SetBounds(b + cw - v->Width(), b, v->Width(), ch - FCornerPanel->Width() - 1);
    } else {
        h->SetBounds(b, b + ch - h->Height(), cw, h->Height());
        v->SetBounds(b + cw - v->Width(), b, v->Width(), ch);
    }
    if (FControlPanel) {
        // The panel reaches up to a visible bar or, without one, to the inner edge of the border.
        // Subtracting b turns the bar's position into a size.
        const int w = v->Visible() ? v->Left() - b : cw;
        const int hh = h->Visible() ? h->Top() - b : ch;
        FControlPanel->SetBounds(b, b, w, hh);
    }
    // The pages follow the panel's new size, so they are set before CalcAutoRange compares them
    // with the ranges.
    UpdateScrollBars();
    CalcAutoRange();
}

void TJOVScrollBox::AlignControls(TRect &Rect)
{
    CalcAutoRange();
    TCustomControl::AlignControls(Rect);
}

void TJOVScrollBox::Resize()
{
    ResizeHandling();
    TCustomControl::Resize();
}

void TJOVScrollBox::Paint()
{
    TCanvas &c = Canvas();
    TRect r = ClientRect();
    // The two nested one-pixel frames fill exactly the 2 pixels that BorderInset reserves.
    if (FBorderStyle == bsSingle) {
        c.Frame3D(r, clBtnShadow, clBtnHighlight, 1);
        c.Frame3D(r, 0x404040, clBtnFace, 1);
    }
    // The free room beside a panel that its owner keeps as small as its rows belongs to the same
    // list: it takes the panel's colour, not the box's.
    c.Brush.Color = FControlPanel ? FControlPanel->Color() : Color();
    c.FillRect(r);
}

void TJOVScrollBox::VisibleChanged()
{
    TCustomControl::VisibleChanged();
    // Calls made before the window handle existed did nothing, so the pages are set again when the
    // box shows.
    if (Visible())
        UpdateScrollBars();
}

void TJOVScrollBox::ScrollPanelBy(int DeltaX, int DeltaY)
{
    if (!FControlPanel)
        return;
    // Controls placed by hand move by the delta; aligned rows follow the new positions when the
    // panel lays them out. Until all stand at their new places the ranges are not computed: a
    // half-moved panel would ask for a wrong maximum.
    ++FAutoRangeCount;
    // Alignment stays off while the children move, so that the loop does not lay out the panel
    // once per child.
    FControlPanel->DisableAlign();
    for (int i = 0; i < FControlPanel->ControlCount(); ++i) {
        TControl *c = FControlPanel->Controls(i);
        // Aligned children are skipped here: the panel's AdjustClientRect already shifts them by
        // the stored positions, and moving them as well would count the scroll twice.
        if (c->Align() == alNone)
            c->SetBounds(c->Left() + DeltaX, c->Top() + DeltaY, c->Width(), c->Height());
    }
    FControlPanel->EnableAlign();
    FControlPanel->Realign();
    --FAutoRangeCount;
    // The Realign above asked for the ranges too, but the raised count turned that away; now one
    // calculation sees the final places.
    CalcAutoRange();
}

void TJOVScrollBox::HorzChange()
{
    // Old minus new, because the content moves against the bar: from 30 to 50 gives -20, and the
    // children go 20 pixels left.
    const int delta = FHorzScrollBarPos - FHorzScrollBar->Position();
    // The stored position must be current before ScrollPanelBy, since the panel reads it when it
    // lays out its aligned children.
    FHorzScrollBarPos = FHorzScrollBar->Position();
    ScrollPanelBy(delta, 0);
}

void TJOVScrollBox::VertChange()
{
    const int delta = FVertScrollBarPos - FVertScrollBar->Position();
    FVertScrollBarPos = FVertScrollBar->Position();
    ScrollPanelBy(0, delta);
}

void TJOVScrollBox::NewMaxValue(TJOVScrollBoxScrollbar *Bar, int NewMax)
{
    // Runs before the bar takes the new maximum and pulls the position back so that the page still
    // ends inside the range. With position 250, page 100 and a new maximum of 300, 300 < 350 holds
    // and the position becomes 200.
    if (NewMax < Bar->Position() + Bar->PageSize())
        Bar->SetPosition(NewMax - Bar->PageSize());
}

void TJOVScrollBox::ScrollInView(TControl *AControl)
{
    if (!AControl || !FControlPanel)
        return;
    const int hm = FHorzScrollBar->Margin();
    const int vm = FVertScrollBar->Margin();
    const int b = BorderInset();
    // The control's rectangle, widened by the margins, in coordinates that start inside the
    // border. mapTo needs the box to be an ancestor of AControl.
    const QPoint tl = AControl->mapTo(this, QPoint(-hm, -vm)) - QPoint(b, b);
    const QPoint br =
        AControl->mapTo(this, QPoint(AControl->Width() + hm, AControl->Height() + vm)) -
        QPoint(b, b);
    TRect r = Rect(tl.x(), tl.y(), br.x(), br.y());
    if (r.Left < 0) {
        FHorzScrollBar->SetPosition(FHorzScrollBar->Position() + r.Left);
    } else if (r.Right > BoxClientWidth()) {
        // A control wider than the view is cut to the view's width, so its left edge wins. With
        // 181 pixels of view and bar, a control from 100 to 400 is cut to 281 and the position
        // grows by 100, which brings its left edge to 0.
        if (r.Right - r.Left > BoxClientWidth())
            r.Right = r.Left + BoxClientWidth();
        FHorzScrollBar->SetPosition(FHorzScrollBar->Position() + r.Right -
                                    FHorzScrollBar->ClientWidth());
    }
    // The same for the height: a top at -30 lowers a position of 100 to 70, and a control taller
    // than the view is cut at its bottom.
    if (r.Top < 0) {
        FVertScrollBar->SetPosition(FVertScrollBar->Position() + r.Top);
    } else if (r.Bottom > BoxClientHeight()) {
        if (r.Bottom - r.Top > BoxClientHeight())
            r.Bottom = r.Top + BoxClientHeight();
        FVertScrollBar->SetPosition(FVertScrollBar->Position() + r.Bottom -
                                    FVertScrollBar->ClientHeight());
    }
}
