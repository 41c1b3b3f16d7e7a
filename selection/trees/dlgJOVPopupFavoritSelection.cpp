/*
 * Shows the favourites of one kind as a stack of rows in a scroll box, and carries out the choice
 * or deletion a row reports. FRows holds the rows in display order, and both their positions and
 * the window height are computed from it. LoadFavorits has to run before ShowInside, since it
 * fills the rows and sets the height used for placing the window.
 */
#include "dlgJOVPopupFavoritSelection.h"

#include "claJOVOptionen.h"
#include "claJOVOptionenDataFavoritList.h"
#include "claJOVScrollbox.h"
#include "claJOVScrollboxPanel.h"
#include "claJOVTreeView.h"
#include "claJOVTreeViewFavoritSelection.h"
#include "uFreeUtilities.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

TfrmJOVPopupFavoritSelection::TfrmJOVPopupFavoritSelection(QWidget *AOwner) : TForm(AOwner)
{
    // A borderless tool window: a click elsewhere leaves it open, choosing a favourite closes it.
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetClientWidth(309);
    SetClientHeight(364);
    FFavorits = new TJOVScrollBox(this);
    FPanel = new TJOVScrollBoxPanel(FFavorits);
    FFavorits->SetControlPanel(FPanel);
    Resize();
}

TfrmJOVPopupFavoritSelection::~TfrmJOVPopupFavoritSelection() = default;

void TfrmJOVPopupFavoritSelection::LoadFavorits(TJOVOptionenDataFavoritTyp ATyp)
{
    if (!FOptionen)
        return;
    // Rows are deleted at once here, so this must not be called from within a row's own click
    // handler.
    for (TJOVTreeViewFavoritSelection *row : FRows) {
        CancelPostFree(row);
        delete row;
    }
    FRows.clear();
    TJOVOptionenDataFavoritList *list = FOptionen->Favorits();
    for (int i = 0; i < list->Count(); ++i) {
        TJOVOptionenDataFavorit *favorit = list->Get(i);
        if (!favorit || favorit->Typ() != ATyp)
            continue;
        auto *row = new TJOVTreeViewFavoritSelection(FPanel, favorit->Caption(),
                                                     favorit->GetIdentifier());
        // The row is not in FRows yet, so the current size is its slot: the third row starts at 2
        // * kRowHeight.
        row->SetBounds(0, kRowHeight * int(FRows.size()), FFavorits->BoxClientWidth(),
                       row->Height());
        row->SetBackgroundColor(i % 2 == 1 ? 15069433 : 14740468);
        row->OnSelectItem = [this](TObject *Sender, const QString &AKey) {
            DoOnSelectItem(Sender, AKey);
        };
        row->OnDeleteItem = [this](TObject *Sender, const QString &AKey) {
            DoOnDeleteItem(Sender, AKey);
        };
        row->SetVisible(true);
        FRows.push_back(row);
    }
    // The window grows with its rows up to kMaxHeight; beyond that the scroll box takes over.
    SetClientHeight(std::min(kMaxHeight, kRowHeight * int(FRows.size())));
    Resize();
}

void TfrmJOVPopupFavoritSelection::DoOnSelectItem(TObject *, const QString &AKey)
{
    auto *tree = dynamic_cast<TJOVTreeView *>(FTree);
    if (tree && FOptionen) {
        // The favourite is looked up by key at click time; if it is no longer in the list nothing
        // is selected, but the popup still closes.
        if (TJOVOptionenDataFavorit *favorit = FOptionen->Favorits()->Find(AKey))
            tree->SelectItem(favorit->Typ(), favorit->TreeItem());
    }
    Close();
}

void TfrmJOVPopupFavoritSelection::DoOnDeleteItem(TObject *Sender, const QString &AKey)
{
    // AKey refers to the row's own string, so the row has to outlive this call.
    if (FOptionen)
        FOptionen->Favorits()->Delete(AKey);
    auto it = std::find(FRows.begin(), FRows.end(), Sender);
    if (it != FRows.end()) {
        TJOVTreeViewFavoritSelection *row = *it;
        FRows.erase(it);
        row->SetVisible(false);
        // The row's own click is still running: free it once control is back in the event loop.
        PostFree(row);
    }
    // Closes the gap: with the first of three rows gone, the others move to 0 and kRowHeight.
    Stack();
    SetClientHeight(std::min(kMaxHeight, kRowHeight * int(FRows.size())));
    Resize();
}

void TfrmJOVPopupFavoritSelection::ShowInside(int X, int Y)
{
    const QRect desktop = QGuiApplication::primaryScreen()
                              ? QGuiApplication::primaryScreen()->virtualGeometry()
                              : QRect(0, 0, 1920, 1080);
    // On a 1920 wide desktop a 309 wide popup asked for at 1700 would end at 2009, past 1910, so
    // it moves to 1601.
    if (X + Width() > desktop.width() - 10)
        X = desktop.width() - Width() - 10;
    if (Y + Height() > desktop.height() - 10)
        Y = desktop.height() - Height() - 10;
    Resize();
    ShowAt(X, Y);
}

void TfrmJOVPopupFavoritSelection::Stack()
{
    for (std::size_t i = 0; i < FRows.size(); ++i)
        FRows[i]->SetTop(kRowHeight * int(i));
}

void TfrmJOVPopupFavoritSelection::Resize()
{
    TForm::Resize();
    if (!FFavorits)
        return;
    FFavorits->SetBounds(0, 0, ClientWidth(), ClientHeight());
    // Row widths follow the box's client width, so the box gets its bounds first.
    for (TJOVTreeViewFavoritSelection *row : FRows)
        row->SetWidth(FFavorits->BoxClientWidth());
    FFavorits->UpdateScrollBars();
}
