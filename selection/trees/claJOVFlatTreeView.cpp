/*
 * Draws the way from a root node down to a selected one as a row of framed boxes. Choosing the
 * node walks its parent links into FItems, then paints FBitmap and copies it to the child image; a
 * resize repaints from the stored path. The root has to be set first, because without it the
 * selection is only stored.
 */
#include "claJOVFlatTreeView.h"

#include "claImage32.h"
#include "claImageList.h"
#include "cJOVDLDataTreeItem.h"
#include "uColor32.h"

TJOVFlatTreeView::TJOVFlatTreeView(QWidget *AOwner) : TCustomPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    FImage = new TImage32(this);
    FImage->SetShowHint(true);
    FImage->SetBounds(0, 0, Width(), Height());
    FBitmap.SetSize(FImage->Width(), FImage->Height());
}

TJOVFlatTreeView::~TJOVFlatTreeView() = default;

void TJOVFlatTreeView::SetSelNode(TJOVDLDataTreeItem *Value)
{
    FSelNode = Value;
    if (FRootNode && FSelNode) {
        BuildPath();
        PaintBitmap();
    }
}

void TJOVFlatTreeView::BuildPath()
{
    FItems.clear();
    TJOVDLDataTreeItem *node = FSelNode;
    // Stops at the root with node still set, so selecting the root itself gives an empty path that
    // is valid.
    while (node && node != FRootNode) {
        FItems.push_back(node);
        node = node->Parent();
    }
    if (!node)
        FItems.clear(); // the walk never met the root: the node lies elsewhere
}

void TJOVFlatTreeView::Resize()
{
    TCustomPanel::Resize();
    if (!FImage)
        return;
    FImage->SetBounds(0, 0, Width(), Height());
    FBitmap.SetSize(FImage->Width(), FImage->Height());
    FImage->Bitmap().SetSize(FImage->Width(), FImage->Height());
    PaintBitmap();
}

void TJOVFlatTreeView::PaintBitmap()
{
    if (FBitmap.Width() <= 0 || FBitmap.Height() <= 0)
        return;
    const TColor32 line = Color32(clBtnShadow);
    const int h = FBitmap.Height();
    FBitmap.Clear(Color32(TColor(15528952)));
    FBitmap.FrameRectS(0, 0, 21, h, line);
    if (FImageList && FImageList->Count() > 0)
        FImageList->Draw(FBitmap, 1, 1, 0);
    int x = 22;
    // FItems runs from the selected node upwards, so it is read backwards to put the topmost
    // ancestor leftmost.
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        const QString caption = (*it)->Caption();
        // w is the box's last column: at x = 22 a caption 50 wide gives w = 102, the divider at
        // 82, the glyph at 83 and the next box at 104.
        const int w = x + 30 + FBitmap.TextWidth(caption);
        FBitmap.FrameRectS(x, 0, w + 1, h, line);
        FBitmap.VertLineS(w - 20, 0, h - 1, line);
        if (FImageList && FImageList->Count() > 0)
            FImageList->Draw(FBitmap, w - 19, 1, 0);
        FBitmap.Textout(x + 5, (h - FBitmap.TextHeight(caption)) / 2, caption);
        x = w + 2;
    }
    FImage->BeginUpdate();
    FImage->Bitmap().Assign(FBitmap);
    FImage->Changed();
    FImage->EndUpdate();
}
