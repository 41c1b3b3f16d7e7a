#pragma once

// The borderless list of the favourites of one tree kind, opened by the favourites button's
// drop-down part. A chosen row opens its favourite in the tree view and closes the list; a deleted
// row leaves the options' list and the popup.
//
// Thread contract: main thread only.

#include "claForm.h"
#include "claJOVOptionenDataFavorit.h"

#include <vector>

class TJOVLanguage;
class TJOVOptionen;
class TJOVScrollBox;
class TJOVScrollBoxPanel;
class TJOVTreeViewFavoritSelection;

class TfrmJOVPopupFavoritSelection : public TForm
{
public:
    static constexpr int kRowHeight = 30;
    static constexpr int kMaxHeight = 300;

    explicit TfrmJOVPopupFavoritSelection(QWidget *AOwner = nullptr);
    ~TfrmJOVPopupFavoritSelection() override;

    void SetLanguage(TJOVLanguage *Value) { FLanguage = Value; }
    void SetOptionen(TJOVOptionen *Value) { FOptionen = Value; }
    // The tree view that opens a chosen favourite (not owned).
    QWidget *Tree() const { return FTree; }
    void SetTree(QWidget *Value) { FTree = Value; }

    void LoadFavorits(TJOVOptionenDataFavoritTyp ATyp);
    void DoOnSelectItem(TObject *Sender, const QString &AKey);
    void DoOnDeleteItem(TObject *Sender, const QString &AKey);
    // Places the popup at the screen point, kept 10 pixels inside the desktop, and shows it.
    void ShowInside(int X, int Y);

    const std::vector<TJOVTreeViewFavoritSelection *> &Rows() const { return FRows; }

protected:
    void Resize() override;

private:
    void Stack();

    TJOVScrollBox *FFavorits = nullptr;      // child control
    TJOVScrollBoxPanel *FPanel = nullptr;    // child control
    std::vector<TJOVTreeViewFavoritSelection *> FRows; // children of the panel
    TJOVLanguage *FLanguage = nullptr;       // not owned
    TJOVOptionen *FOptionen = nullptr;       // not owned
    QWidget *FTree = nullptr;                // not owned
};
