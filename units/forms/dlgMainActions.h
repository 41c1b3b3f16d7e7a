#pragma once

// The main window's commands by group, as typed members. Each group is filled where its commands
// are made (dlgMainActions.cpp); after the window's construction no member is null. The commands
// themselves belong to the window's action list: every pointer here is not owned.
//
// Thread contract: main thread only.

#include <array>

class TAction;

// The program menu.
struct TMainProgramActions
{
    TAction *Close = nullptr;
    TAction *DBConnect = nullptr;
    TAction *DBDisconnect = nullptr;
    TAction *MetaConnectAktiv = nullptr;
    TAction *MetaConnectDeaktiv = nullptr;
};

// The view menu's start settings and rating displays.
struct TMainViewActions
{
    TAction *StartTreeFile = nullptr;
    TAction *StartTreeDB = nullptr;
    // Grid, strip, single image, information.
    std::array<TAction *, 4> StartView{};
    // None, manual, automatic.
    std::array<TAction *, 3> RatingImage{};
    std::array<TAction *, 3> RatingThumb{};
};

// The tree menu.
struct TMainTreeActions
{
    TAction *Refresh = nullptr;
    TAction *DirImport = nullptr;
    TAction *FotoalbumAdd = nullptr;
    TAction *FotoAlbumEdit = nullptr;
    TAction *FotoAlbumDelete = nullptr;
    TAction *KeywordCategoryAdd = nullptr;
    TAction *KeywordCategoryEdit = nullptr;
    TAction *KeywordCategoryDelete = nullptr;
};

// The image menu: rotation, zoom, colour mode and full screen.
struct TMainImageActions
{
    TAction *RotateLeft = nullptr;
    TAction *RotateRight = nullptr;
    TAction *ZoomIn = nullptr;
    TAction *ZoomOut = nullptr;
    TAction *Zoom100 = nullptr;
    TAction *ZoomFit = nullptr;
    TAction *ImageOrg = nullptr;
    TAction *ImageGray = nullptr;
    TAction *Vollbild = nullptr;
};

// The image list menu, its sort orders (name, date, filter; each ascending and descending) and the
// rating keys (0 to 5 stars).
struct TMainListActions
{
    TAction *Select = nullptr;
    TAction *MarkAll = nullptr;
    TAction *MarkNone = nullptr;
    TAction *Slideshow = nullptr;
    TAction *FotoIndex = nullptr;
    TAction *Paste = nullptr;
    std::array<TAction *, 6> Sort{};
    std::array<TAction *, 6> Rating{};
};

// Navigation in the current list.
struct TMainNavActions
{
    TAction *First = nullptr;
    TAction *Prev = nullptr;
    TAction *Next = nullptr;
    TAction *Last = nullptr;
    TAction *PageUp = nullptr;
    TAction *PageDown = nullptr;
};

// One image submenu: the same commands for the active image and for the marked images.
struct TMainImageSubActions
{
    TAction *Import = nullptr;
    TAction *Cut = nullptr;
    TAction *Copy = nullptr;
    TAction *Delete = nullptr;
    TAction *Album = nullptr;
    TAction *AlbumDel = nullptr;
    TAction *Edit = nullptr;
    TAction *Export = nullptr;
    TAction *Keyword = nullptr;
};

// The help menu and the test button.
struct TMainHelpActions
{
    TAction *Debug = nullptr;
    TAction *DBLog = nullptr;
    TAction *Info = nullptr;
    TAction *Help = nullptr;
    TAction *Test = nullptr;
};
