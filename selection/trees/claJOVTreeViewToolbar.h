#pragma once

// The strip along the top of a tree view: the favourites button (its button part saves the active
// node, its drop-down part lists the favourites of the tree's kind) and, over the catalogue tree,
// the two buttons that open the view-limitation popup and remove the limitation in force.
//
// Thread contract: main thread only.

#include "claJOVShapePanel.h"

class TImageList;
class TJOVDLDataTreeItem;
class TJOVDLQuery;
class TJOVDropDownToolButton;
class TJOVLanguage;
class TJOVOptionen;
class TSpeedButton;
class TfrmJOVPopupFavoritSelection;
class TfrmJOVPopupViewLimitation;

class TJOVTreeViewToolbar : public TJOVShapePanel
{
public:
    explicit TJOVTreeViewToolbar(QWidget *AOwner = nullptr);
    ~TJOVTreeViewToolbar() override;

    void SetLanguage(TJOVLanguage *Value);
    void SetOptionen(TJOVOptionen *Value);
    TJOVOptionen *Optionen() const { return FOptionen; }
    void SetQuery(TJOVDLQuery *Value);
    void SetToolbarImages(TImageList *Value);

    // Over the catalogue tree: define enabled, remove enabled while a limitation is in force.
    void EnableDisableButtons();
    // Enables the favourites button for nodes that can be favourites and shows whether the node
    // already is one.
    void EnableDisableFavoritButton(TJOVDLDataTreeItem *AItem);

    TJOVDropDownToolButton *Favorits() const { return FFavorits; }
    TSpeedButton *ViewLimitDefine() const { return FViewLimitDefine; }
    TSpeedButton *ViewLimitRemove() const { return FViewLimitRemove; }
    TfrmJOVPopupFavoritSelection *FavoritsPopup() const { return FFavoritsPopup; }
    TfrmJOVPopupViewLimitation *ViewLimitPopup() const { return FViewLimitPopup; }

    // The drop-down part and the two view-limitation buttons, as a click on them.
    void DropDownFavorits();
    void DefineViewLimitation();
    void RemoveViewLimitation();

    TNotifyEvent OnSaveFavorit;

protected:
    void Resize() override;

private:
    TJOVDropDownToolButton *FFavorits = nullptr;        // child control
    TSpeedButton *FViewLimitDefine = nullptr;            // child control
    TSpeedButton *FViewLimitRemove = nullptr;            // child control
    TfrmJOVPopupFavoritSelection *FFavoritsPopup = nullptr; // owned (Qt child)
    TfrmJOVPopupViewLimitation *FViewLimitPopup = nullptr;  // owned (Qt child)
    TJOVLanguage *FLanguage = nullptr;                   // not owned
    TJOVOptionen *FOptionen = nullptr;                   // not owned
    TJOVDLQuery *FQuery = nullptr;                       // not owned
};
