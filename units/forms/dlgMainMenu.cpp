// The main window's menu bar and tool bar, built from the typed command groups.

#include "dlgMain.h"

#include "claActnMenus.h"
#include "claComCtrls.h"
#include "claImageList.h"
#include "claJOVShapePanel.h"
#include "claMenus.h"
#include "dlgMainConst.h"

#include <QMenuBar>

namespace {
// Appends to whatever AMenu already holds, so callers can alternate it with submenus they add by
// hand. The list {Debug, DBLog, nullptr, Info} gives two items, a separator and one more item. An
// action pointer that is still null would silently become a separator, so the action groups must
// be filled before the menus are built.
void AddEntries(TMenuItem *AMenu, std::initializer_list<TAction *> AEntries)
{
    // nullptr stands for a separator.
    for (TAction *action : AEntries) {
        if (action)
            AMenu->Add()->SetAction(action);
        else
            AMenu->AddSeparator();
    }
}
} // namespace

// The order of the calls is the order of the categories on the bar, with help last. Categories and
// submenus get an empty caption here and are kept in members, through which they can be reached
// later.
void TfrmMain::CreateMenu()
{
    FMenuBar = new TActionMainMenuBar(this);
    FMenuBar->SetImages(FMainImages.get());
    CreateProgramMenu();
    CreateViewMenu();
    CreateTreeMenu();
    CreateImageMenu();
    CreateListMenu();
    FMenuHelp = FMenuBar->AddCategory(QString());
    AddEntries(FMenuHelp, {FAcHelp.Debug, FAcHelp.DBLog, nullptr, FAcHelp.Info});
    FMenuBar->SetAlign(alTop);
    FMenuBar->MenuBar()->setMinimumHeight(mainwindow::kMenuBarHeight);
    FMenuBar->SetHeight(mainwindow::kMenuBarHeight);
    FMenuBar->SendToBack();
    // The menu bar stands above the tool bar area.
    FPanMainToolbar->SetParent(nullptr);
    // Leaving the window and entering it again makes the panel join after the menu bar, which was
    // created later than the panel.
    FPanMainToolbar->SetParent(this);
    // Comes last, because alignment, height and parent have all changed by now.
    Realign();
}

void TfrmMain::CreateProgramMenu()
{
    const TMainProgramActions &p = FAcProgram;
    FMenuProgram = FMenuBar->AddCategory(QString());
    AddEntries(FMenuProgram, {p.DBConnect, p.DBDisconnect, nullptr, p.MetaConnectAktiv,
                              p.MetaConnectDeaktiv, nullptr, p.Close});
}

void TfrmMain::CreateViewMenu()
{
    const TMainViewActions &v = FAcView;
    FMenuView = FMenuBar->AddCategory(QString());
    FSubStartTree = FMenuView->Add(QString());
    AddEntries(FSubStartTree, {v.StartTreeFile, v.StartTreeDB});
    FSubStartView = FMenuView->Add(QString());
    AddEntries(FSubStartView, {v.StartView[0], v.StartView[1], v.StartView[2], v.StartView[3]});
    // Added by hand rather than as a nullptr entry: AddEntries drops the pointer of a separator it
    // makes, and this one is kept.
    FSepRating = FMenuView->AddSeparator();
    FSubRatingImage = FMenuView->Add(QString());
    AddEntries(FSubRatingImage, {v.RatingImage[0], v.RatingImage[1], v.RatingImage[2]});
    FSubRatingThumb = FMenuView->Add(QString());
    AddEntries(FSubRatingThumb, {v.RatingThumb[0], v.RatingThumb[1], v.RatingThumb[2]});
}

void TfrmMain::CreateTreeMenu()
{
    const TMainTreeActions &t = FAcTree;
    FMenuTree = FMenuBar->AddCategory(QString());
    AddEntries(FMenuTree,
               {t.Refresh, nullptr, t.DirImport, t.FotoalbumAdd, t.FotoAlbumEdit, t.FotoAlbumDelete,
                nullptr, t.KeywordCategoryAdd, t.KeywordCategoryEdit, t.KeywordCategoryDelete});
}

// Builds the same submenu for whichever action group is passed and hands back two results: the
// submenu as return value and the separator before the keyword entry through ASepKeyword. Each
// call makes its own items, so the image and list menus can both show FAcAktiv and still hold
// separate pointers.
TMenuItem *TfrmMain::CreateImageSubMenu(TMenuItem *AParent, const TMainImageSubActions &AGroup,
                                        TMenuItem *&ASepKeyword)
{
    TMenuItem *sub = AParent->Add(QString());
    AddEntries(sub, {AGroup.Import, AGroup.Album, AGroup.AlbumDel});
    // Splits the entries into two AddEntries calls, since the caller needs this separator's
    // pointer.
    ASepKeyword = sub->AddSeparator();
    AddEntries(sub, {AGroup.Keyword, nullptr, AGroup.Cut, AGroup.Copy, AGroup.Delete, nullptr,
                     AGroup.Edit, AGroup.Export});
    return sub;
}

void TfrmMain::CreateImageMenu()
{
    const TMainImageActions &i = FAcImage;
    FMenuImage = FMenuBar->AddCategory(QString());
    FSubImageAktiv = CreateImageSubMenu(FMenuImage, FAcAktiv, FSepImageAktivKeyword);
    AddEntries(FMenuImage,
               {nullptr, i.RotateLeft, i.RotateRight, nullptr, i.ZoomIn, i.ZoomOut, i.Zoom100,
                i.ZoomFit, nullptr, i.ImageOrg, i.ImageGray, nullptr, i.Vollbild});
}

void TfrmMain::CreateListMenu()
{
    const TMainListActions &l = FAcList;
    FMenuList = FMenuBar->AddCategory(QString());
    FSubListAktiv = CreateImageSubMenu(FMenuList, FAcAktiv, FSepListAktivKeyword);
    FSubListSelection = CreateImageSubMenu(FMenuList, FAcSelection, FSepListSelectionKeyword);
    // Starts hidden, so at first the list menu shows just the submenu of FAcAktiv.
    FSubListSelection->SetVisible(false);
    AddEntries(FMenuList, {nullptr, l.Select, nullptr, l.MarkAll, l.MarkNone, nullptr, l.Paste});
    FMenuList->AddSeparator();
    FSubNavigation = FMenuList->Add(QString());
    AddEntries(FSubNavigation, {FAcNav.First, FAcNav.Prev, FAcNav.Next, FAcNav.Last});
    FSubSort = FMenuList->Add(QString());
    // The position in Sort decides the grouping: 0 and 1, 2 and 3, 4 and 5 form pairs between
    // separators. Reordering the array changes this menu and the tool bar alike.
    AddEntries(FSubSort, {l.Sort[0], l.Sort[1], nullptr, l.Sort[2], l.Sort[3], nullptr, l.Sort[4],
                          l.Sort[5]});
    AddEntries(FMenuList, {nullptr, l.Slideshow, nullptr, l.FotoIndex});
}

// Follows the null convention of AddEntries, but fills the tool bar; the closing nullptr sets the
// sort buttons apart.
void TfrmMain::CreateToolButtons()
{
    const TMainProgramActions &p = FAcProgram;
    // nullptr stands for a separator.
    for (TAction *action :
         std::initializer_list<TAction *>{p.Close, nullptr, p.DBConnect, p.DBDisconnect, nullptr,
                                          p.MetaConnectAktiv, p.MetaConnectDeaktiv, nullptr}) {
        if (action)
            FToolBar->AddButton(action);
        else
            FToolBar->AddSeparator();
    }
    for (TAction *sort : FAcList.Sort)
        FToolBar->AddButton(sort);
    FToolBar->AddSeparator();
    for (int i = 0; i < 2; ++i)
        FToolBar->AddButton(FAcHelp.Test)->SetVisible(false);
}
