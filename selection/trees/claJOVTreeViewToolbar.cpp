/*
 * Lays out the favourites button and the two view-limitation buttons, and keeps their state in
 * step with the tree's active node and query. Language, options and query are handed on to the
 * popups as they are set. The kind of query decides which controls show and which favourites are
 * listed, while the tree itself is reached through the parent widget.
 */
#include "claJOVTreeViewToolbar.h"

#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryFile.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVDropDownButton.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataFavoritList.h"
#include "claJOVTreeView.h"
#include "claJOVViewLimitationImages.h"
#include "claJOVViewLimitationView.h"
#include "claStringList.h"
#include "dlgJOVPopupFavoritSelection.h"
#include "dlgJOVPopupViewLimitation.h"
#include "uJOVGlyphs.h"

namespace {

constexpr int kTextSaveFavorite = 505;
constexpr int kTextShowFavorites = 506;
constexpr int kTextLimitView = 507;
constexpr int kTextRemoveLimit = 508;
constexpr int kErrNoFavorites = 49;

// The normal (left) half of a two-state toolbar picture.
TBitmap32 NormalHalf(int AIndex)
{
    // The picture holds both states side by side, so a 60 pixel wide one yields its left 30
    // pixels.
    TBitmap32 both;
    JOVViewLimitationImages()->ToolbarButtons.GetBitmap(AIndex, both);
    TBitmap32 half;
    half.Assign(both.ToImage().copy(0, 0, both.Width() / 2, both.Height()));
    return half;
}

} // namespace

TJOVTreeViewToolbar::TJOVTreeViewToolbar(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    SetBorder(1);
    SetHeight(36);
    FFavorits = new TJOVDropDownToolButton(this);
    FFavorits->SetShowHint(true);
    FFavorits->SetLeft(4);
    FFavorits->SetTop(4);
    FFavorits->OnClick = [this](TObject *) {
        // OnSaveFavorit is looked up at click time, so it can be assigned after the toolbar is
        // built.
        if (OnSaveFavorit)
            OnSaveFavorit(this);
    };
    FFavorits->OnDropDown = [this](TObject *) { DropDownFavorits(); };
    FFavoritsPopup = new TfrmJOVPopupFavoritSelection(this);
    // With an owner that is not a tree view the popup gets null, and choosing a favourite then
    // only closes it.
    FFavoritsPopup->SetTree(dynamic_cast<TJOVTreeView *>(AOwner));
    FViewLimitDefine = new TSpeedButton(this);
    FViewLimitDefine->SetShowHint(true);
    FViewLimitDefine->SetGlyph(NormalHalf(0));
    FViewLimitDefine->OnClick = [this](TObject *) { DefineViewLimitation(); };
    FViewLimitRemove = new TSpeedButton(this);
    FViewLimitRemove->SetShowHint(true);
    FViewLimitRemove->SetGlyph(NormalHalf(1));
    FViewLimitRemove->SetEnabled(false);
    FViewLimitPopup = new TfrmJOVPopupViewLimitation(this);
    FViewLimitRemove->OnClick = [this](TObject *) { RemoveViewLimitation(); };
    // Both stay hidden until SetQuery receives a catalogue query.
    FViewLimitDefine->SetVisible(false);
    FViewLimitRemove->SetVisible(false);
    Resize();
}

TJOVTreeViewToolbar::~TJOVTreeViewToolbar() = default;

void TJOVTreeViewToolbar::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    FFavoritsPopup->SetLanguage(Value);
    FViewLimitPopup->SetLanguage(Value);
    // Clearing the language still reaches the popups, but the hints keep their last texts.
    if (!Value)
        return;
    FFavorits->SetButtonHint(Value->Text(kTextSaveFavorite));
    FFavorits->SetDropDownHint(Value->Text(kTextShowFavorites));
    FViewLimitDefine->SetHint(Value->Text(kTextLimitView));
    FViewLimitRemove->SetHint(Value->Text(kTextRemoveLimit));
}

void TJOVTreeViewToolbar::SetOptionen(TJOVOptionen *Value)
{
    FOptionen = Value;
    FFavoritsPopup->SetOptionen(Value);
    FViewLimitPopup->SetOptionen(Value);
}

void TJOVTreeViewToolbar::SetQuery(TJOVDLQuery *Value)
{
    FQuery = Value;
    FViewLimitPopup->SetQuery(Value);
    // The cast also yields null for a null query, so clearing the query hides both buttons.
    const bool catalogue = dynamic_cast<TJOVDLQueryDB *>(Value) != nullptr;
    FViewLimitDefine->SetVisible(catalogue);
    FViewLimitRemove->SetVisible(catalogue);
}

void TJOVTreeViewToolbar::SetToolbarImages(TImageList *Value)
{
    FFavorits->SetImages(Value);
}

void TJOVTreeViewToolbar::EnableDisableButtons()
{
    auto *query = dynamic_cast<TJOVDLQueryDB *>(FQuery);
    if (!query)
        return;
    FViewLimitDefine->SetEnabled(true);
    FViewLimitRemove->SetEnabled(!query->ViewLimitation().isEmpty());
}

void TJOVTreeViewToolbar::EnableDisableFavoritButton(TJOVDLDataTreeItem *AItem)
{
    if (!AItem) {
        FFavorits->SetButtonEnabled(false);
        return;
    }
    TJOVOptionenDataFavoritList *list = FOptionen ? FOptionen->Favorits() : nullptr;
    switch (AItem->ItemTyp()) {
    case tIFileDir: {
        FFavorits->SetButtonEnabled(true);
        const auto *file = dynamic_cast<const TJOVDLDataTreeItemFile *>(AItem);
        // The selected look means "already a favourite"; without options there is no list and the
        // button shows unselected.
        FFavorits->SetSelected(list && file && list->FindFileItem(file->ItemPath()));
        break;
    }
    case tIDBDatumJahr:
    case tIDBDatumMonat:
    case tIDBDatumTag:
    case tIDBAlbumItem:
    case tIDBKeywordKatItem:
    case tIDBKeywordItem: {
        FFavorits->SetButtonEnabled(true);
        auto *tree = dynamic_cast<TJOVTreeView *>(parentWidget());
        // The lookup uses the same string that DoOnSaveFavorit stores, built from the node's chain
        // of kinds and ids. A change to that format would keep saved favourites from being
        // recognised here.
        FFavorits->SetSelected(list && tree &&
                               list->FindDBItem(tree->GenerateDBFavItemString(AItem)));
        break;
    }
    default:
        FFavorits->SetButtonEnabled(false);
        FFavorits->SetSelected(false);
        break;
    }
}

void TJOVTreeViewToolbar::DropDownFavorits()
{
    if (!FOptionen || !FLanguage)
        return;
    if (FOptionen->Favorits()->Count() == 0) {
        TDialogs::MessageDlg(FLanguage->ErrorText(kErrNoFavorites), TMsgDlgType::mtConfirmation,
                             mbOK);
        return;
    }
    // The popup is a window of its own, so the position below the button is converted to screen
    // coordinates.
    const TPoint at =
        ClientToScreen(TPoint{FFavorits->Left() + 30, FFavorits->Top() + FFavorits->Height()});
    // Loading comes before showing because it sets the popup's height, which ShowInside needs to
    // keep the window on the desktop. Any query other than a file query lists the catalogue
    // favourites.
    FFavoritsPopup->LoadFavorits(dynamic_cast<TJOVDLQueryFile *>(FQuery) ? odfFile : odfDB);
    FFavoritsPopup->ShowInside(at.X, at.Y);
}

void TJOVTreeViewToolbar::DefineViewLimitation()
{
    const TPoint at = ClientToScreen(
        TPoint{FViewLimitDefine->Left(), FViewLimitDefine->Top() + FViewLimitDefine->Height()});
    FViewLimitPopup->PopupAt(at.X, at.Y);
}

void TJOVTreeViewToolbar::RemoveViewLimitation()
{
    if (auto *query = dynamic_cast<TJOVDLQueryDB *>(FQuery)) {
        // An empty string stands for no limitation, which is also how EnableDisableButtons tests
        // for one.
        query->SetViewLimitation(QString());
        FViewLimitPopup->ViewLimitationView()->ClearData();
    }
}

void TJOVTreeViewToolbar::Resize()
{
    TJOVShapePanel::Resize();
    // The remove button is the last of the three to be created, so this one check covers them all.
    if (!FViewLimitRemove)
        return;
    FFavorits->SetBounds(4, 4, FFavorits->Width(), FFavorits->Height());
    const int size = Height() - 6;
    // Placed from the right edge: at height 36 each button is 30 wide, remove starts at Width - 33
    // and define at Width - 69, which leaves 6 pixels between them.
    FViewLimitRemove->SetBounds(Width() - Height() + 3, 3, size, size);
    FViewLimitDefine->SetBounds(FViewLimitRemove->Left() - size - 6, 3, size, size);
}
