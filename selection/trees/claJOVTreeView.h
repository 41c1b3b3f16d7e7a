#pragma once

// The navigation tree: an owner-drawn, indented list of the visible nodes of a query's tree
// (folders or catalogue sections). The control does not own the tree; it keeps one row object per
// visible node, in pre-order, and opens further levels through OnExtendTree, which the owner
// answers by loading that node's children. Making a row active sets the tree's active node (so the
// query loads its image list) and raises OnChange. A toolbar along the top edge saves and opens
// favourites and, over the catalogue tree, edits the view limitation.
//
// The catalogue query reads tree levels on a thread and files them when they arrive. The view
// never waits for them: while levels are on their way it shows the busy cursor, repaints when they
// have arrived, and whatever needs them (opening a row that has no children yet, a favourite, the
// rows open before a reload, the row active before it) runs as a step once they are there, in the
// order asked. Rows of nodes the tree frees go with them.
//
// Thread contract: main thread only.

#include "cJOVDLDataTreeItem.h"
#include "claBitmap32.h"
#include "claJOVOptionenDataFavorit.h"
#include "claJOVShapePanel.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TAction;
class TImage32;
class TImageList;
class TJOVDLDataTree;
class TJOVDLQuery;
class TJOVLanguage;
class TJOVOptionen;
class TJOVScrollbar;
class TJOVTreeViewToolbar;
class TPopupMenu;

using TOnBeforeChange = std::function<void(TObject *Sender, bool &Proceed)>;
using TOnExtendTree = std::function<void(TObject *Sender, TJOVDLDataTreeItem *Item)>;

// One visible row.
class TJOVTreeViewItem : public TObject
{
public:
    TJOVTreeViewItem(TJOVDLDataTreeItem *AItem, int ALevel) : Item(AItem), Level(ALevel) {}
    TJOVDLDataTreeItem *Item; // not owned
    int Level;
    bool Open = false;
    bool Cut = false; // the caption was too wide for its row when last drawn
};

class TJOVTreeView : public TJOVShapePanel
{
public:
    static constexpr int kItemHeight = 18;

    explicit TJOVTreeView(QWidget *AOwner = nullptr);
    ~TJOVTreeView() override;

    TJOVDLDataTree *Tree() const { return FTree; }
    void SetTree(TJOVDLDataTree *Value);
    TJOVDLDataTreeItem *RootNode() const { return FRootNode; }
    void SetRootNode(TJOVDLDataTreeItem *Value);
    TJOVDLQuery *Query() const { return FQuery; }
    void SetQuery(TJOVDLQuery *Value);
    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *Value);
    TJOVOptionen *Optionen() const { return FOptionen; }
    void SetOptionen(TJOVOptionen *Value);
    TImageList *Imagelist() const { return FImagelist; }
    void SetImagelist(TImageList *Value);
    void SetToolbarImageList(TImageList *Value);
    bool OptEnableDB() const { return FOptEnableDB; }
    void SetOptEnableDB(bool Value) { FOptEnableDB = Value; }
    bool OptShowKeywords() const { return FOptShowKeywords; }
    void SetOptShowKeywords(bool Value) { FOptShowKeywords = Value; }
    bool ChangeAktivTreeItem() const { return FChangeAktivTreeItem; }
    void SetChangeAktivTreeItem(bool Value) { FChangeAktivTreeItem = Value; }
    bool UseToolbar() const { return FUseToolbar; }
    void SetUseToolbar(bool Value);

    TAction *AcRefresh = nullptr;
    TAction *AcImportDir = nullptr;
    TAction *AcFotoalbumAdd = nullptr;
    TAction *AcFotoalbumEdit = nullptr;
    TAction *AcFotoalbumDelete = nullptr;
    TAction *AcKeywordCategoryAdd = nullptr;
    TAction *AcKeywordCategoryEdit = nullptr;
    TAction *AcKeywordCategoryDelete = nullptr;

    int AktivItem() const { return FAktivItem; }
    int Count() const { return int(FList.size()); }
    int Position() const { return FPosition; }
    TJOVTreeViewItem *GetItem(int AIndex) const;

    void Expand(int AIndex);
    void Collape(int AIndex);
    void ExpandTreeItem(TJOVDLDataTreeItem *AItem);
    void Prev();
    void Next();
    void SetAktivItem(TJOVDLDataTreeItem *AItem);
    void SearchAktivItem(TJOVDLDataTreeItem *AItem);
    void RefreshAktivItem();
    void RefreshTreeItem(TJOVDLDataTreeItem *AParent, TJOVDLDataTreeItem *ANew);
    void RemoveTreeItem(TJOVDLDataTreeItem *AItem);
    // Appends a copy of every open row's node, in display order.
    void GetOpenList(std::vector<std::unique_ptr<TJOVDLDataTreeItem>> &AList) const;
    void SetOpenList(const std::vector<std::unique_ptr<TJOVDLDataTreeItem>> &AList);
    void GetCopyFromAktivItem(TJOVDLDataTreeItem *AItem) const;
    // Opens a favourite: a folder path or a catalogue favourite path.
    void SelectItem(TJOVOptionenDataFavoritTyp ATyp, const QString &APath);
    // Opens the folder tree down to the folder APath and marks it (its node becomes the tree's
    // active node, which asks for its list). A level that does not list the next folder on the
    // way is read once more, so that a folder made after its parent level was read is found too;
    // the rows open before stay open. Once the walk has ended (after the levels it asked for have
    // arrived) ADone learns whether the folder was found and marked; when it was not, the mark is
    // left as it was. AListed: the caller has asked the query for the folder's list already, so
    // marking it asks for nothing while the list still names that folder.
    void SelectFolder(const QString &APath, std::function<void(bool AFound)> ADone = {},
                      bool AListed = false);
    // No row is marked any more and the tree has no active node (nothing is asked for).
    void ClearAktivItem();
    // "DBDatumRoot\DBDatumJahr:12\DBDatumMonat:40\" for a month node; empty for none.
    QString GenerateDBFavItemString(const TJOVDLDataTreeItem *AItem) const;
    bool IsFavorit(int AIndex) const;
    void DoOnSaveFavorit(TObject *Sender);
    void EnableDisableToolbarButtons();
    void Repaint() override;

    // Levels asked for have not arrived yet, or steps wait for them.
    bool Loading() const;
    // Runs AStep once every level asked for so far has arrived and the steps queued before it have
    // run; at once when nothing is pending. Writing Tree or RootNode drops waiting steps.
    void WhenLoaded(std::function<void()> AStep);

    // Hit test in image coordinates: the row index (-1 none) and the area (1 caption, 2 open box,
    // 3 closed box, -1 elsewhere).
    void GetSelectedItemArea(int X, int Y, int &AIndex, int &AArea) const;
    // A mouse release at (X, Y) of the image. The left button acts on the row hit (a click on the
    // marked row's caption raises OnAktivItemClick); the right button marks the row hit (as a
    // left click on its caption would, so on the marked row it raises OnAktivItemClick) and opens
    // its context menu, whose entries act on that marked row. A tree without any menu entries is
    // left as it is.
    void ImageMouseUp(TMouseButton Button, int X, int Y);
    void ImageDblClick(int X, int Y);

    TJOVTreeViewToolbar *Toolbar() const { return FToolbar; }
    TJOVScrollbar *Scrollbar() const { return FScrollbar; }
    TImage32 *Image() const { return FImage; }
    // The tree's picture as it shows (drawn first when it is due).
    const TBitmap32 &Picture()
    {
        BuildStalePicture();
        return FBitmap;
    }
    TPopupMenu *PopupMenu() const { return FPopupMenu; }
    // The context menu is open.
    bool PopUpMenuOpen() const;
    // Opens the context menu once more where it was opened last, with the same entries, once the
    // events queued now have run, while its row is still the marked one and the tree shows (a box
    // that told something about that row took the menu's place).
    void ReopenPopUpMenu();

    TOnBeforeChange OnBeforeChange;
    TNotifyEvent OnChange;
    TOnExtendTree OnExtendTree;
    // A left click on the caption of the row that is marked already, or a right-click on that row
    // before its menu opens: the mark and the tree's
    // active node stay as they are, and the owner may look at that row's content again.
    TNotifyEvent OnAktivItemClick;

protected:
    void Resize() override;
    void KeyDown(int &Key, TShiftState Shift) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void DoEnter() override;
    void DoExit() override;

private:
    void Init();
    void ExpandItem(int AIndex);
    void CollapeItem(int AIndex);
    void SelectItemIntern(int AIndex);
    void TreeChanceAktivItem(int AIndex);
    void UpdateScrollbar();
    // A row marked from outside that lies outside the shown part, or so near its lower edge that
    // fewer than kRowsShownBelow rows after it show, is brought to the middle of it, so that the
    // rows around it (its neighbours, its sub-folders) show too.
    void ScrollToAktivItem();
    static constexpr int kRowsShownBelow = 2;
    void DoOnScrollbarChange(TObject *Sender);
    void BuildBitmap();
    void PaintBitmap();
    void Rebuild();
    // Draws the picture that waits for the first paint into the image.
    void BuildStalePicture();
    bool CountsAsChild(const TJOVDLDataTreeItem *AItem) const;
    int VisibleChildCount(const TJOVDLDataTreeItem *AItem) const;
    int IconIndex(const TJOVDLDataTreeItem *AItem) const;
    void ShowPopUpMenu(int X, int Y, int AIndex);
    // The menu was opened on ANode's row, that row is still the marked one and the tree shows.
    bool MenuRowMarked(const TJOVDLDataTreeItem *ANode) const;
    // Closes the open menu when its row is no longer the marked one.
    void CloseMenuOfAnotherRow();
    // One pass of SelectFolder from the root over the levels present: the walk holds the folder,
    // the levels read (or read once more) on the way so far, and the answer to give.
    struct TFolderWalk;
    void SelectFolderPass(const std::shared_ptr<TFolderWalk> &AWalk);
    // A walk that stopped at a level that did not answer goes on (a level came late), while the
    // tree's active node is still the one it left.
    void ResumeParkedWalk();
    // Reads the node's level once more: the rows open before stay open, and the marked row keeps
    // its mark (and the tree its active node, without asking for its list) while its folder is
    // still there.
    void ReadLevelAgain(TJOVDLDataTreeItem *ANode);
    void SelectDBItem(const QString &APath);
    void SelectDBItemPart(const QString &APart, bool ALast);
    bool Valid(int AIndex) const { return AIndex >= 0 && AIndex < Count(); }
    // The query that loads the shown tree's levels (the tree's owner, else Query); none.
    TJOVDLQuery *LevelSource() const;
    bool LevelsPending() const;
    void RunSteps();
    // Shows the busy cursor while loading and asks to hear when the levels have arrived.
    void WatchLoading();
    // A node of the tree is being freed: its rows and the rows below them go.
    void DoOnItemFreed(const TJOVDLDataTreeItem *AItem);
    // A level that did not answer in time has come: a row opened meanwhile opens, and a walk to
    // a folder that stopped there goes on.
    void DoOnLateLevel(TJOVDLDataTreeItem *ANode);
    // The node, asked to open, has no children because its folder does not answer: it opens
    // when they come.
    void WantOpenWhenItAnswers(TJOVDLDataTreeItem *ANode);
    // After nodes went: an open row whose node got new children shows them again, one whose node
    // has none left is closed; then a repaint.
    void AfterItemsFreed();

    std::vector<std::unique_ptr<TJOVTreeViewItem>> FList;
    int FAktivItem = -1;
    int FPosition = 0;
    TJOVDLDataTree *FTree = nullptr;         // not owned
    TJOVDLDataTreeItem *FRootNode = nullptr; // not owned
    TJOVDLQuery *FQuery = nullptr;           // not owned
    TJOVLanguage *FLanguage = nullptr;       // not owned
    TJOVOptionen *FOptionen = nullptr;       // not owned
    TImageList *FImagelist = nullptr;        // not owned
    bool FOptEnableDB = false;
    bool FOptShowKeywords = true;
    bool FChangeAktivTreeItem = true;
    bool FUseToolbar = true;
    TJOVTreeViewToolbar *FToolbar = nullptr; // child control
    TJOVScrollbar *FScrollbar = nullptr;     // child control
    TImage32 *FImage = nullptr;              // child control
    TBitmap32 FBitmap;
    bool FPictureStale = false;       // sized while hidden: the picture waits for the first paint
    TPopupMenu *FPopupMenu = nullptr; // Qt child
    TPoint FMenuAt;                   // where the menu was opened last, on the screen
    // The node of the row the menu was last opened on (not owned; cleared when it is freed).
    const TJOVDLDataTreeItem *FMenuNode = nullptr;
    std::deque<std::function<void()>> FSteps;
    bool FRunningSteps = false;
    bool FWatching = false;
    bool FFreedPending = false;
    TJOVDLDataTree *FListenedTree = nullptr; // not owned: the tree whose freed nodes are heard
    std::vector<const TJOVDLDataTreeItem *> FWantOpen; // not owned: rows to open when they answer
    // A walk to a folder that stopped at a level that did not answer, and the tree's active node
    // then (not owned): it goes on when a late level comes while that node is still active.
    std::shared_ptr<TFolderWalk> FParkedWalk;
    const TJOVDLDataTreeItem *FParkedMark = nullptr;
};

// True when AFolder names APath itself or one of its ancestor folders, compared by whole path
// components without regard to case ("/home/a/" lies on the way to "/home/a/b/", not to
// "/home/ab/"). Empty components (a doubled "/") do not count.
bool JOVPathOnTheWay(const QString &AFolder, const QString &APath);
