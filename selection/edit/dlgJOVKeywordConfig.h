#pragma once

// The modal dialog in which the user assigns catalogue keywords to keyword categories: the
// categories of the catalogue query's tree on the left, every catalogue keyword as a cloud on the
// right with the selected category's keywords active. Clicking words moves them in or out of the
// category; Save writes the category's membership as one write-worker task. The keywords of a
// category arrive from the lookup thread; an answer for a category the user has left meanwhile is
// dropped, so it never shows as the new category's keywords. Leaving a category with unsaved
// changes asks whether to save them (Yes saves and stays, No leaves, Cancel stays).
//
// The window: a menu bar with the close command, a tool bar with close and save, the category
// tree with its caption on the left, a splitter, the keyword cloud with its caption on the right,
// and a status bar of three fields along the bottom. Close and save are actions, so menu entry and
// tool buttons show one enabled state.
//
// Thread contract: main thread only.

#include "claForm.h"

#include <cstdint>
#include <memory>

class TJOVDLQuery;
class TJOVDLWorker;
class TJOVDLKeywordList;
class TJOVLanguage;
class TJOVTreeView;
class TJOVTagCloud;
class TJOVShapePanel;
class TAction;
class TActionList;
class TActionMainMenuBar;
class TToolBar;
class TToolButton;
class TPanel;
class TSplitter;
class TStatusBar;
class TLabel;
class TImageList;

class TfrmKeywordConfig : public TForm
{
public:
    TfrmKeywordConfig(QWidget *AOwner, TJOVLanguage *ALanguage, TJOVDLQuery *AQuery,
                      TJOVDLWorker *AWorker);
    ~TfrmKeywordConfig() override;

    // Selects a category as a click on its row does (with the question about unsaved changes).
    void SelectCategory(int ARow);
    void Save();
    bool SaveEnabled() const;
    int CatItemId() const { return FCatItemId; }
    const QString &CatCaption() const { return FCatCaption; }
    TJOVDLKeywordList *KeywordList() const { return FKeywordList.get(); }
    TJOVDLKeywordList *Keywords() const { return FKeywords.get(); }
    TJOVTreeView *TreeView() const { return FTreeView; }
    TJOVTagCloud *KeywordCloud() const { return FKeywordCloud; }
    TActionMainMenuBar *MenuBar() const { return FMenuBar; }
    TToolBar *ToolBar() const { return FToolBar; }
    TStatusBar *StatusBar() const { return FStatusBar; }
    TAction *AcDlgClose() const { return FAcDlgClose; }
    TAction *AcDlgSave() const { return FAcDlgSave; }
    TPanel *PanLeft() const { return FPanLeft; }
    // The icons of the tree's rows (16 x 16, by kind of node as the tree view asks for them);
    // the window's own until the caller hands its own list (not owned).
    TImageList *TreeImages() const;
    void SetTreeImages(TImageList *AValue);
    // Lookup answers taken (for tests).
    int AllKeywordsTaken() const { return FAllTaken; }
    int CategoryKeywordsTaken() const { return FCategoryTaken; }

    void ToggleKeyword(const QString &AKeyword, bool AActive);

private:
    // The close and save commands, shared by menu and tool bar.
    void CreateCommands();
    void CreateControls();
    // The category tree: its first levels are loaded, and a change of category with unsaved
    // keywords asks first.
    void ConnectTree();
    // All keywords of the catalogue come from the read thread into the cloud.
    void ReadAllKeywords();
    void LayoutLeft();
    void LayoutClient();
    void TreeChange();
    void LoadCategoryKeywords();

    TJOVLanguage *FLanguage; // not owned
    TJOVDLQuery *FQuery;     // not owned
    TJOVDLWorker *FWorker;   // not owned
    std::unique_ptr<TJOVDLKeywordList> FKeywordList;
    std::unique_ptr<TJOVDLKeywordList> FKeywords;
    std::unique_ptr<TImageList> FMainMenuImageList;
    std::unique_ptr<TImageList> FMainMenuDisableImageList;
    std::unique_ptr<TImageList> FTreeImages;
    int FCatItemId = -1;
    QString FCatCaption;
    std::uint64_t FGeneration = 0; // of the newest category lookup
    int FAllTaken = 0;
    int FCategoryTaken = 0;
    TActionList *FACM = nullptr;
    TAction *FAcDlgClose = nullptr;
    TAction *FAcDlgSave = nullptr;
    TActionMainMenuBar *FMenuBar = nullptr;
    TPanel *FPanel4 = nullptr;
    TJOVShapePanel *FPanTools = nullptr;
    TToolBar *FToolBar = nullptr;
    TPanel *FPanLeft = nullptr;
    TPanel *FPanTreeCaption = nullptr;
    TJOVShapePanel *FPanTree = nullptr;
    TSplitter *FSplitter = nullptr;
    TPanel *FPanClient = nullptr;
    TPanel *FPanKeywordCloudCaption = nullptr;
    TStatusBar *FStatusBar = nullptr;
    TLabel *FLblTreeCaption = nullptr;
    TLabel *FLblKeywordCaption = nullptr;
    TJOVTreeView *FTreeView = nullptr;
    TJOVTagCloud *FKeywordCloud = nullptr;
};
