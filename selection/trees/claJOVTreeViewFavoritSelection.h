#pragma once

// One row of the favourites popup: the favourite's caption and a delete button. A click on the
// row or its caption opens the favourite, the button deletes it; both name the favourite by its
// list key.
//
// Thread contract: main thread only.

#include "claJOVShapePanel.h"


#include <functional>

class TLabel;
class TSpeedButton;

using TFavoritEvent = std::function<void(TObject *Sender, const QString &AFavoritGUID)>;

class TJOVTreeViewFavoritSelection : public TJOVShapePanel
{
public:
    static constexpr TColor kHighLightColor = 11451850;

    TJOVTreeViewFavoritSelection(QWidget *AOwner, const QString &ACaption,
                                 const QString &AFavoritGUID);
    // Withdraws a deferred freeing that is still waiting, so that a row freed with its popup is
    // never freed twice.
    ~TJOVTreeViewFavoritSelection() override;

    QString Caption() const { return FCaption; }
    QString FavoritGUID() const { return FFavoridGUID; }
    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor Value);
    TLabel *Label() const { return FLabel; }
    TSpeedButton *DeleteButton() const { return FDeleteButton; }

    TFavoritEvent OnSelectItem;
    TFavoritEvent OnDeleteItem;

protected:
    void Resize() override;
    void Click() override;
    void MouseEnter() override;
    void MouseLeave() override;

private:
    QString FCaption;
    QString FFavoridGUID;
    TColor FBackgroundColor = kDefaultColor;
    TLabel *FLabel = nullptr;              // child control
    TSpeedButton *FDeleteButton = nullptr; // child control
};
