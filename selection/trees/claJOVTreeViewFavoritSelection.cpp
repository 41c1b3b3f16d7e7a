/*
 * Builds a favourites row from a caption label and a flat delete button, and reports clicks
 * through two callbacks that carry the favourite's key. Clicks on the label are passed to the
 * row's own Click, so both routes end in OnSelectItem. The pointer entering or leaving swaps the
 * row's colour.
 */
#include "claJOVTreeViewFavoritSelection.h"

#include "claButtons.h"
#include "claImageList.h"
#include "claJOVBasicKomponentsImages.h"
#include "claStdCtrls.h"
#include "uFreeUtilities.h"

TJOVTreeViewFavoritSelection::TJOVTreeViewFavoritSelection(QWidget *AOwner,
                                                           const QString &ACaption,
                                                           const QString &AFavoritGUID)
    : TJOVShapePanel(AOwner), FCaption(ACaption), FFavoridGUID(AFavoritGUID)
{
    SetHeight(29);
    FLabel = new TLabel(this);
    FLabel->SetAutoSize(false);
    FLabel->SetCaption(ACaption);
    FLabel->OnClick = [this](TObject *) { Click(); };
    FDeleteButton = new TSpeedButton(this);
    FDeleteButton->SetFlat(true);
    FDeleteButton->OnClick = [this](TObject *) {
        if (OnDeleteItem)
            OnDeleteItem(this, FFavoridGUID);
    };
    Resize();
}

TJOVTreeViewFavoritSelection::~TJOVTreeViewFavoritSelection()
{
    CancelPostFree(this);
}

void TJOVTreeViewFavoritSelection::SetBackgroundColor(TColor Value)
{
    // Kept apart from the shown colour because MouseLeave restores it after the highlight.
    FBackgroundColor = Value;
    SetColor(Value);
    TBitmap32 glyph;
    JOVBasicKomponentsImages()->DeleteButtons.GetBitmap(1, glyph);
    FDeleteButton->SetGlyph(glyph);
}

void TJOVTreeViewFavoritSelection::Resize()
{
    TJOVShapePanel::Resize();
    // FDeleteButton is created after FLabel, so once it is set both children exist.
    if (!FDeleteButton)
        return;
    FDeleteButton->SetBounds(Width() - Height() + 3, 3, Height() - 4, Height() - 4);
    // At width 309 and height 29 the button starts at 283 and the label ends at 281.
    FLabel->SetBounds(2, (Height() - FLabel->Height()) / 2, std::max(0, FDeleteButton->Left() - 4),
                      FLabel->Height());
}

void TJOVTreeViewFavoritSelection::Click()
{
    TJOVShapePanel::Click();
    if (OnSelectItem)
        OnSelectItem(this, FFavoridGUID);
}

void TJOVTreeViewFavoritSelection::MouseEnter()
{
    TJOVShapePanel::MouseEnter();
    SetColor(kHighLightColor);
}

void TJOVTreeViewFavoritSelection::MouseLeave()
{
    TJOVShapePanel::MouseLeave();
    SetColor(FBackgroundColor);
}
