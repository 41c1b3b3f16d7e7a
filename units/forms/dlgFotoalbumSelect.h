#pragma once

// The album picker: the album branch of the catalogue query's navigation tree, from which the
// user picks one album (to put the shown or the marked images into it). The first two album
// levels are loaded before the tree shows; deeper levels load when a row is opened. OK is enabled
// once a row has been chosen and answers mrOk with SelectedAlbumID (-1 until then); the abort
// button answers mrAbort.
//
// Thread contract: main thread only.

#include "claForm.h"

#include "claImageList.h"

#include <memory>

class TButton;
class TJOVDLDataTreeItem;
class TJOVDLQuery;
class TJOVLanguage;
class TJOVOptionen;
class TJOVShapePanel;
class TJOVTreeView;
class TLabel;

class TfrmFotoalbumSelect : public TForm
{
public:
    // The query's tree holds the album nodes; the picker loads into it and shows it (the same
    // nodes the main window's catalogue tree shows). None of the arguments is owned; the image
    // list (the tree icons) may be nullptr.
    TfrmFotoalbumSelect(QWidget *AOwner, TJOVLanguage *ALanguage, TJOVOptionen *AOptionen,
                        TJOVDLQuery *AQuery, TImageList *ATreeImages = nullptr);
    ~TfrmFotoalbumSelect() override;

    int SelectedAlbumID() const { return FSelectedAlbumID; }
    void SetSelectedAlbumID(int Value) { FSelectedAlbumID = Value; }

    TJOVTreeView *TreeAlbum() const { return FTreeAlbum; }
    TButton *BtnOk() const { return btnOk; }
    TButton *BtnAbort() const { return btnAbort; }
    TLabel *LblInfo() const { return lblInfo; }

    void btnOkClick();

private:
    void InitLanguage();
    void LoadChildren(TJOVDLDataTreeItem *AItem);
    TImageList *OwnAlbumIcons();

    TJOVLanguage *FLanguage; // not owned
    TJOVDLQuery *FQuery;     // not owned
    int FSelectedAlbumID = -1;
    std::unique_ptr<TImageList> FOwnIcons; // owned; only without the caller's icons
    TJOVShapePanel *FPanFrame, *FPanTree;
    TLabel *lblInfo;
    TJOVTreeView *FTreeAlbum;
    TButton *btnOk, *btnAbort;
};
