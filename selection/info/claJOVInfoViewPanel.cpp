// The base of the information panels: building a panel, showing and hiding it in the layout of
// its root, and swapping two panels. claJOVInfoViewPanel_p.h names the other parts.

#include "claJOVInfoViewPanel.h"
#include "claJOVInfoViewPanel_p.h"

#include "claButtons.h"
#include "claImageList.h"
#include "claStdCtrls.h"
#include "claTrace.h"
#include "dlgJOVInfoViewPanelDebug.h"

#include <algorithm>

using infopanel::BottomOf;
using infopanel::kModul;
using infopanel::RightOf;

// Builds an information panel and fits it into the tiling of its root when it is shown, hidden or
// swapped with another. Show reuses the rectangle the panel kept through ResizeShow, or takes a
// share of the biggest visible panel through ResizeInit when there is no rectangle or it no longer
// fits. Hide gives the space to the neighbours of one side. Steps that move edges between panels
// end by realigning the root, because the next Show or Hide decides from the neighbour lists. A
// panel whose parent is not a TJOVInfoViewPanelRoot has no root: Hide then does nothing and
// ResizeInit throws.
TJOVInfoViewPanelVirtual::TJOVInfoViewPanelVirtual(QWidget *AParent, TJOVInfoViewPanelList *AList,
                                                   TJOVInfoImages *AImages)
    : TJOVShapePanel(AParent)
{
    SetColor(kColor);
    FInfoViewRoot = dynamic_cast<TJOVInfoViewPanelRoot *>(AParent);
    if (FInfoViewRoot)
        FInfoViewRoot->FPanels.push_back(this);
    FInfoPanelList = AList;
    FInfoImages = AImages;
    SetVisible(false);

    CreateCaptionBar();

    FPanClient = new TJOVShapePanel(this);
    FPanClient->SetBorder(1);

    if (AParent && FInfoPanelList) {
        FInfoPanelListItem = FInfoPanelList->AddPanel(this);
        // Runs on a click, long after construction, so overrides of Show and Hide in derived
        // panels are reached.
        FInfoPanelListItem->OnClick = [this](TObject *Sender) {
            auto *b = dynamic_cast<TJOVInfoViewButton *>(Sender);
            if (!b)
                return;
            if (b->Down())
                Show();
            else
                Hide();
        };
    }

    FNeighbourLeft = std::make_unique<TJOVInfoViewPanelNeighbourList>(this, ntLeft);
    FNeighbourTop = std::make_unique<TJOVInfoViewPanelNeighbourList>(this, ntTop);
    FNeighbourRight = std::make_unique<TJOVInfoViewPanelNeighbourList>(this, ntRight);
    FNeighbourBottom = std::make_unique<TJOVInfoViewPanelNeighbourList>(this, ntBottom);

    FDragDropCenter = new TJOVInfoDragDropArea(this);
    FDragDropCenter->raise();
    FDragDropCenter->SetVisible(false);
    FDragDropCenter->OnDropPanel = [this](TObject *s, TObject *src, int x, int y) {
        DoOnDragDropCenterDropPanel(s, src, x, y);
    };
    if (FInfoImages)
        FDragDropCenter->SetImages(FInfoImages->DragDropCenter());

    // A child of the parent, not of this panel, so the line is not clipped to the panel's own
    // area. It must let mouse events through, or it would take them from the panel below it.
    FResizeLine = new TJOVShapePanel(AParent);
    FResizeLine->SetColor(0x00505050);
    FResizeLine->SetVisible(false);
    FResizeLine->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The caption bar: the icon button, the caption and the close button; a press on the bar or the
// caption starts a drag of the panel.
void TJOVInfoViewPanelVirtual::CreateCaptionBar()
{
    FPanCaption = new TJOVShapePanel(this);
    FPanCaption->SetColor(11253181);
    FPanCaption->SetBorder(1);
    FPanCaption->SetBorderColor(10132122);
    FPanCaption->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
        CaptionDown(s, b, sh, x, y);
    };
    FPanCaption->OnMouseMove = [this](TObject *s, TShiftState sh, int x, int y) {
        CaptionMove(s, sh, x, y);
    };
    FPanCaption->OnMouseUp = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
        CaptionUp(s, b, sh, x, y);
    };
    FBtnIcon = new TSpeedButton(FPanCaption);
    FBtnIcon->SetBounds(2, 3, 20, 20);
    FBtnIcon->SetFlat(true);
    FBtnIcon->OnClick = [this](TObject *) { DoOnBtnIconClick(); };
    FBtnClose = new TSpeedButton(FPanCaption);
    FBtnClose->SetBounds(0, 3, 20, 20);
    FBtnClose->SetFlat(true);
    FBtnClose->OnClick = [this](TObject *) { Hide(); };
    FLblCaption = new TLabel(FPanCaption);
    FLblCaption->SetBounds(26, 6, 200, 16);
    FLblCaption->SetTransparent(true);
    // Taken over from the bar, so the bar's handlers have to be set before this point.
    FLblCaption->OnMouseDown = FPanCaption->OnMouseDown;
    FLblCaption->OnMouseMove = FPanCaption->OnMouseMove;
    FLblCaption->OnMouseUp = FPanCaption->OnMouseUp;
    if (FInfoImages) {
        TBitmap32 g;
        FInfoImages->ListClose()->GetBitmap(0, g);
        FBtnClose->SetGlyph(g);
        FInfoImages->ListClose()->GetBitmap(1, g);
        FBtnIcon->SetGlyph(g);
    }
}

// The root's list holds plain pointers, so the panel takes itself out before it is gone.
TJOVInfoViewPanelVirtual::~TJOVInfoViewPanelVirtual()
{
    if (FInfoViewRoot) {
        auto &v = FInfoViewRoot->FPanels;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

QString TJOVInfoViewPanelVirtual::Caption() const
{
    return FLblCaption->Caption();
}

// Keeps the caption bar and the toggle button in step; a panel built without a panel list has no
// button.
void TJOVInfoViewPanelVirtual::SetCaptionText(const QString &AText)
{
    FLblCaption->SetCaption(AText);
    if (FInfoPanelListItem)
        FInfoPanelListItem->SetCaption(AText);
}

// Any value other than left, top or right gives the bottom list, ntNone included.
TJOVInfoViewPanelNeighbourList &
TJOVInfoViewPanelVirtual::Neighbours(TJOVInfoViewPanelNeighbourListTyp ATyp)
{
    switch (ATyp) {
    case ntLeft:
        return *FNeighbourLeft;
    case ntTop:
        return *FNeighbourTop;
    case ntRight:
        return *FNeighbourRight;
    default:
        return *FNeighbourBottom;
    }
}

void TJOVInfoViewPanelVirtual::Changed()
{
    if (OnChanged)
        OnChanged(this);
}

// Raises OnChanged on every call, even when the visibility stays the same. Show calls this after
// the rectangles are set, Hide before the neighbours grow.
void TJOVInfoViewPanelVirtual::SetPanelVisible(bool Value)
{
    SetVisible(Value);
    if (FInfoPanelListItem)
        FInfoPanelListItem->SetDown(Value);
    Changed();
}

void TJOVInfoViewPanelVirtual::Resize()
{
    TJOVShapePanel::Resize();
    if (!FPanCaption || !FPanClient)
        return;
    FDragDropCenter->SetBounds((ClientWidth() - FDragDropCenter->Width()) / 2,
                               (ClientHeight() - FDragDropCenter->Height()) / 2,
                               FDragDropCenter->Width(), FDragDropCenter->Height());
    // Only edges inside the root get a gap; edges on the root's border get none. A panel at left
    // 0, 400 wide in a root of 800, has ml 0 and mr 2, so its caption bar is 398 wide.
    int ml = 0, mt = 0, mr = 0, mb = 0;
    if (FInfoViewRoot) {
        ml = Left() != 0 ? kGap : 0;
        mt = Top() != 0 ? kGap : 0;
        mr = Left() + Width() != FInfoViewRoot->Width() ? kGap : 0;
        mb = Top() + Height() != FInfoViewRoot->Height() ? kGap : 0;
    }
    FPanCaption->SetBounds(ml, mt, Width() - ml - mr, kCaptionHeight);
    // Mirrors the icon button's left margin: with a bar of 398 the close button stands at 398 - 20
    // - 2 = 376.
    FBtnClose->SetLeft(FPanCaption->Width() - FBtnClose->Width() - FBtnIcon->Left());
    FLblCaption->SetWidth(std::max(0, FBtnClose->Left() - FLblCaption->Left() - 2));
    // The client area starts one pixel inside the caption bar so that their one-pixel borders
    // coincide. With height 300, mt 0 and mb 2 it starts at 25 and is 273 high, ending at 298.
    FPanClient->SetBounds(ml, mt + kCaptionHeight - 1, Width() - ml - mr,
                          Height() - mt - mb - (kCaptionHeight - 1));
}

// The zero rectangle makes the next Show treat the panel as never placed and go to ResizeInit.
void TJOVInfoViewPanelVirtual::Init()
{
    SetPanelVisible(false);
    SetBounds(0, 0, 0, 0);
}

bool TJOVInfoViewPanelVirtual::ReAlignPanelNeighbourhood()
{
    TJOVInfoViewPanelNeighbourList *lists[] = {FNeighbourLeft.get(), FNeighbourTop.get(),
                                               FNeighbourRight.get(), FNeighbourBottom.get()};
    bool had[4];
    for (int i = 0; i < 4; ++i) {
        had[i] = lists[i]->HasNeighbours();
        lists[i]->ClearNeighbours();
    }
    bool flipped = false;
    for (int i = 0; i < 4; ++i) {
        lists[i]->AlignNeighbours(parentWidget());
        // Only a side that changes between no neighbours and some counts; a mere change of which
        // panels are in the list does not lead to a Resize.
        flipped = flipped || had[i] != lists[i]->HasNeighbours();
    }
    if (flipped)
        Resize();
    return true;
}

void TJOVInfoViewPanelVirtual::ShowDragDropAreas(bool ACenter)
{
    FDragDropCenter->SetVisible(ACenter);
    if (ACenter)
        FDragDropCenter->raise();
}

// The comparisons are strict, so panels that merely touch do not collide: one ending at 400 and
// one starting at 400 fail 400 < 400. Visibility is not tested here.
bool TJOVInfoViewPanelVirtual::IsCollision(const TJOVInfoViewPanelVirtual *B) const
{
    return B && B->x() < RightOf(this) && x() < RightOf(B) && B->y() < BottomOf(this) &&
           y() < BottomOf(B);
}

void TJOVInfoViewPanelVirtual::Show()
{
    TraceGuard(kModul, QStringLiteral("TJOVInfoViewPanelVirtual.Show"), [&] {
        if (Left() != 0 || Top() != 0 || Width() != 0 || Height() != 0)
            ResizeShow();
        else
            ResizeInit();
        // Comes after the layout, so that a newly opened panel is not itself counted as visible or
        // picked as the biggest one in ResizeInit.
        SetPanelVisible(true);
    });
}

void TJOVInfoViewPanelVirtual::ResizeInit()
{
    auto *root = FInfoViewRoot;
    if (!root)
        throw std::runtime_error("panel without root");
    if (root->PanelVisible() == 0) {
        SetBounds(0, 0, root->Width(), root->Height());
        return;
    }
    auto *B = root->GetBiggestPanelVisible();
    if (!B)
        return;
    // Splits side by side only if this panel prefers width and B is wider than high. With both
    // preferences at their default of -1 the test fails, and the panel goes on top of B instead.
    if (OptHeight() < OptWidth() && B->Width() > B->Height()) {
        int w = OptWidth() > 0      ? OptWidth()
                : B->OptWidth() > 0 ? B->Width() - B->OptWidth()
                                    : B->Width() / 2;
        // If B would keep less than 100 pixels, both get half. With B 800 wide, a wish of 300
        // leaves B 500; a wish of 750 would leave 50, so w becomes 400.
        if (B->Width() - w < 100)
            w = B->Width() / 2;
        // This panel is placed first, from B's old rectangle; B's new left edge is then read from
        // this panel's right edge.
        SetBounds(B->Left(), B->Top(), w, B->Height());
        B->SetBounds(RightOf(this), B->Top(), B->Width() - w, B->Height());
    } else {
        int h = OptHeight() > 0      ? OptHeight()
                : B->OptHeight() > 0 ? B->Height() - B->OptHeight()
                                     : B->Height() / 2;
        if (B->Height() - h < 100)
            h = B->Height() / 2;
        SetBounds(B->Left(), B->Top(), B->Width(), h);
        B->SetBounds(B->Left(), BottomOf(this), B->Width(), B->Height() - h);
    }
    root->ReAlignPanelNeighbourhood();
}

void TJOVInfoViewPanelVirtual::ResizeShow()
{
    auto *root = FInfoViewRoot;
    std::vector<TJOVInfoViewPanelVirtual *> colliding;
    // i counts reasons to give up the old rectangle, j the visible panels lying over it. Without a
    // root i starts at 1, which leads to ResizeInit before root is dereferenced below.
    int i = root ? 0 : 1, j = 0;
    if (root)
        for (int k = 0; k < root->GetPanelCount(); ++k) {
            auto *p = root->GetPanelByIndex(k);
            if (p == this || !IsCollision(p))
                continue;
            // Hidden panels are collected too, so their kept rectangles are also cut back below.
            colliding.push_back(p);
            if (p->Visible())
                ++j;
            // p runs past this panel on both ends and shares neither side edge, so trimming one
            // edge of p could not free the place. Example: p at 0,0 of 800 x 600 over this panel
            // at 200,100 of 200 x 200.
            const bool crossV = p->Top() < Top() && BottomOf(p) > BottomOf(this) &&
                                p->Left() != Left() && RightOf(p) != RightOf(this);
            const bool crossH = p->Left() < Left() && RightOf(p) > RightOf(this) &&
                                p->Top() != Top() && BottomOf(p) != BottomOf(this);
            if (crossV || crossH)
                ++i;
        }
    if (Height() <= 0 || Width() <= 0 || i > 0 || j > 1) {
        ResizeInit();
        return;
    }
    // right
    if (!FNeighbourRight->HasNeighbours() && RightOf(this) != root->Width()) {
        bool any = false;
        for (auto *p : colliding)
            if (p->Left() == Left()) {
                p->SetBounds(RightOf(this), p->Top(), p->Width() - Width(), p->Height());
                any = true;
            }
        if (!any)
            SetWidth(root->Width() - Left());
    }
    if (!FNeighbourBottom->HasNeighbours() && BottomOf(this) != root->Height()) {
        bool any = false;
        for (auto *p : colliding)
            if (p->Top() == Top()) {
                p->SetBounds(p->Left(), BottomOf(this), p->Width(), p->Height() - Height());
                any = true;
            }
        if (!any)
            SetHeight(root->Height() - Top());
    }
    // Here p only loses width, as its left edge stays: p 0 to 800 and this panel 500 to 800 leave
    // p 500 wide.
    if (!FNeighbourLeft->HasNeighbours() && Left() != 0) {
        bool any = false;
        for (auto *p : colliding)
            if (RightOf(p) == RightOf(this)) {
                p->SetWidth(p->Width() - Width());
                any = true;
            }
        if (!any)
            SetBounds(0, Top(), Width() + Left(), Height());
    }
    if (!FNeighbourTop->HasNeighbours() && Top() != 0) {
        bool any = false;
        for (auto *p : colliding)
            if (BottomOf(p) == BottomOf(this)) {
                p->SetHeight(Top() - p->Top());
                any = true;
            }
        if (!any)
            SetBounds(Left(), 0, Width(), Height() + Top());
    }
    root->ReAlignPanelNeighbourhood();
}

// The first side that fits wins, in the order left, top, right, bottom. With ivdNone Hide resizes
// no neighbour.
TJOVInfoViewDirection TJOVInfoViewPanelVirtual::FindCloseResizeDirection() const
{
    if (FNeighbourLeft->CheckCloseResizeDirection(Left(), Top(), Width(), Height()))
        return ivdLeft;
    if (FNeighbourTop->CheckCloseResizeDirection(Left(), Top(), Width(), Height()))
        return ivdTop;
    if (FNeighbourRight->CheckCloseResizeDirection(Left(), Top(), Width(), Height()))
        return ivdRight;
    if (FNeighbourBottom->CheckCloseResizeDirection(Left(), Top(), Width(), Height()))
        return ivdBottom;
    return ivdNone;
}

void TJOVInfoViewPanelVirtual::Hide()
{
    TraceGuard(kModul, QStringLiteral("TJOVInfoViewPanelVirtual.Hide"), [&] {
        if (!FInfoViewRoot || parentWidget() != FInfoViewRoot)
            return;
        SetPanelVisible(false);
        const auto dir = FindCloseResizeDirection();
        auto grow = [&](TJOVInfoViewPanelNeighbourList &list, auto fn) {
            for (int k = list.Count() - 1; k >= 0; --k)
                if (auto *p = list.GetNeighbour(k))
                    fn(p);
        };
        // Left and top neighbours only get longer, while right and bottom ones must also move
        // their origin back. With this panel 0 to 300 and a right neighbour 300 to 800, the
        // neighbour becomes 0 to 800. This panel's own rectangle is left alone, so ResizeShow can
        // undo the step.
        switch (dir) {
        case ivdLeft:
            grow(*FNeighbourLeft, [&](auto *p) { p->SetWidth(p->Width() + Width()); });
            break;
        case ivdTop:
            grow(*FNeighbourTop, [&](auto *p) { p->SetHeight(p->Height() + Height()); });
            break;
        case ivdRight:
            grow(*FNeighbourRight, [&](auto *p) {
                p->SetBounds(p->Left() - Width(), p->Top(), p->Width() + Width(), p->Height());
            });
            break;
        case ivdBottom:
            grow(*FNeighbourBottom, [&](auto *p) {
                p->SetBounds(p->Left(), p->Top() - Height(), p->Width(), p->Height() + Height());
            });
            break;
        default:
            break;
        }
        FInfoViewRoot->ReAlignPanelNeighbourhood();
    });
}

void TJOVInfoViewPanelVirtual::DoOnBtnIconClick()
{
    TraceGuard(kModul, QStringLiteral("TJOVInfoViewPanelVirtual.DoOnBtnIconClick"), [&] {
        TfrmJOVInfoViewPanelDebug window(this);
        window.SetRoot(dynamic_cast<TJOVInfoViewPanelRoot *>(parentWidget()));
        window.SetPanel(this);
        window.ShowModal();
    });
}

void TJOVInfoViewPanelVirtual::DoOnDragDropCenterDropPanel(TObject *, TObject *Source, int, int)
{
    auto *src = dynamic_cast<TJOVInfoViewPanelVirtual *>(Source);
    if (!src || src == this)
        return;
    // Both rectangles are read before either panel moves; otherwise src would get back the place
    // it already has.
    const QRect mine = geometry();
    const QRect theirs = src->geometry();
    SetBounds(theirs.x(), theirs.y(), theirs.width(), theirs.height());
    src->SetBounds(mine.x(), mine.y(), mine.width(), mine.height());
    if (FInfoViewRoot)
        FInfoViewRoot->ReAlignPanelNeighbourhood();
    // A swap is a change of the layout like an open or close: it must be kept.
    Changed();
}
