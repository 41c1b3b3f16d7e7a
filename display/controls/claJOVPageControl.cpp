/*
 * Draws a row of tabs and shows one child page at a time below it. FPages holds the pages in tab
 * order and FActive the index of the one shown, -1 while there is none. A click is turned into an
 * index by IndexOfTabAt and passed to SetActivePageIndex, which lays out the pages, repaints and
 * then fires OnChange. Tab positions are not stored: painting and hit-testing both get them from
 * TabRect, so they follow the captions.
 */
#include "claJOVPageControl.h"

#include <algorithm>

namespace {
constexpr TColor kFaceColor = 15528952;
constexpr TColor kTabColor = 14740468;
constexpr TColor kActiveTabColor = 15528952;
constexpr TColor kFrameColor = 10132122;
} // namespace

TJOVTabSheet::TJOVTabSheet(TJOVPageControl *APageControl)
    : TCustomControl(APageControl), FPageControl(APageControl)
{
    SetParentColor(false);
    SetColor(kFaceColor);
}

// The tab's width comes from the caption at paint time, so repainting the control is enough to
// move the tabs behind it.
void TJOVTabSheet::SetCaption(const QString &Value)
{
    FCaption = Value;
    if (FPageControl)
        FPageControl->update();
}

// Gives -1 while the page is not yet in the list, as during its own construction in AddPage. The
// page control must not be null here.
int TJOVTabSheet::PageIndex() const
{
    const auto &pages = FPageControl->FPages;
    const auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : int(it - pages.begin());
}

void TJOVTabSheet::Paint()
{
    Canvas().Brush.Color = Color();
    Canvas().FillRect(ClientRect());
}

TJOVPageControl::TJOVPageControl(QWidget *AOwner) : TCustomControl(AOwner)
{
    SetParentColor(false);
    SetColor(kFaceColor);
    SetBounds(0, 0, 289, 193);
}

// FActive is set before the layout, so that the first page is made visible by it. Adding a page
// does not fire OnChange, not even for the first one.
TJOVTabSheet *TJOVPageControl::AddPage(const QString &ACaption)
{
    auto *page = new TJOVTabSheet(this);
    page->SetCaption(ACaption);
    FPages.push_back(page);
    if (FActive < 0)
        FActive = 0;
    LayoutPages();
    return page;
}

// ActivePage relies on the null result: without pages FActive is -1.
TJOVTabSheet *TJOVPageControl::Pages(int AIndex) const
{
    if (AIndex < 0 || AIndex >= int(FPages.size()))
        return nullptr;
    return FPages[size_t(AIndex)];
}

TJOVTabSheet *TJOVPageControl::ActivePage() const
{
    return Pages(FActive);
}

// A null page or a page of another control is ignored.
void TJOVPageControl::SetActivePage(TJOVTabSheet *APage)
{
    if (APage && APage->PageControl() == this)
        SetActivePageIndex(APage->PageIndex());
}

// The index and the layout are updated before OnChange, so a listener already finds the new page
// active. Choosing the active page again fires nothing.
void TJOVPageControl::SetActivePageIndex(int AIndex)
{
    if (AIndex < 0 || AIndex >= int(FPages.size()) || AIndex == FActive)
        return;
    FActive = AIndex;
    LayoutPages();
    update();
    if (OnChange)
        OnChange(this);
}

// Adds up the widths of the tabs before this one, each its text plus 20 pixels, with 1 pixel
// between tabs. Text widths of 30 and 40 give 2 to 52 for the first tab and 53 to 113 for the
// second. An index without a tab gives a rectangle of -1 values.
TRect TJOVPageControl::TabRect(int AIndex) const
{
    int x = 2;
    for (int i = 0; i < int(FPages.size()); ++i) {
        const int w =
            const_cast<TJOVPageControl *>(this)->Canvas().TextWidth(FPages[size_t(i)]->Caption()) +
            20;
        if (i == AIndex)
            return Rect(x, 2, x + w, kTabHeight);
        x += w + 1;
    }
    return Rect(-1, -1, -1, -1);
}

int TJOVPageControl::IndexOfTabAt(int X, int Y) const
{
    for (int i = 0; i < int(FPages.size()); ++i)
        if (TabRect(i).Contains(Point(X, Y)))
            return i;
    return -1;
}

// Hidden pages are sized too, so they fit when they are shown later. The lower bound of 0 covers a
// control smaller than its tab row and borders.
void TJOVPageControl::LayoutPages()
{
    for (int i = 0; i < int(FPages.size()); ++i) {
        TJOVTabSheet *page = FPages[size_t(i)];
        page->SetBounds(2, kTabHeight + 2, std::max(0, Width() - 4),
                        std::max(0, Height() - kTabHeight - 4));
        page->SetVisible(i == FActive);
    }
}

void TJOVPageControl::Resize()
{
    LayoutPages();
    TCustomControl::Resize();
}

// The frame goes first and the tabs over it. The active tab starts 2 pixels higher and reaches 1
// pixel further down than the others, over the frame's top line.
void TJOVPageControl::Paint()
{
    TCanvas &c = Canvas();
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
    c.Pen.Color = kFrameColor;
    c.Brush.Style = TCanvas::bsClear;
    c.Rectangle(Rect(0, kTabHeight, Width(), Height()));
    for (int i = 0; i < int(FPages.size()); ++i) {
        TRect r = TabRect(i);
        if (i == FActive)
            r.Top -= 2;
        c.Brush.Style = TCanvas::bsSolid;
        c.Brush.Color = i == FActive ? kActiveTabColor : kTabColor;
        c.Rectangle(Rect(r.Left, r.Top, r.Right, r.Bottom + (i == FActive ? 1 : 0)));
        c.Brush.Style = TCanvas::bsClear;
        const QString text = FPages[size_t(i)]->Caption();
        c.TextOut(r.Left + 10, r.Top + (r.Height() - c.TextHeight(text)) / 2, text);
    }
}

// The page changes before the inherited handling of the click runs.
void TJOVPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        const int tab = IndexOfTabAt(X, Y);
        if (tab >= 0)
            SetActivePageIndex(tab);
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

// The control's own hint is replaced on each move by that of the page under the mouse, or emptied
// beside the tabs, so a hint set on the control itself does not last.
void TJOVPageControl::MouseMove(TShiftState Shift, int X, int Y)
{
    const int tab = IndexOfTabAt(X, Y);
    SetHint(tab >= 0 ? FPages[size_t(tab)]->Hint() : QString());
    TCustomControl::MouseMove(Shift, X, Y);
}

void TJOVPageControl::MouseLeave()
{
    SetHint(QString());
    TCustomControl::MouseLeave(); // raises OnMouseLeave
}
