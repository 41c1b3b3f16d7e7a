#pragma once

// Which commands of the main window are visible and enabled, computed from a snapshot of the
// window's state. Each routine only sets the commands it is about and leaves the others as they
// are, so the window calls them one after another after every change and then applies the result
// to its actions. Pure functions: no window, no query, no options are read here.
//
// Thread contract: any thread (no shared state).

#include <QString>

#include <map>

enum class TJOVDBConnection { conDisabled, conEnabled };
enum class TJOVImageStatus { isOrg, isGray };

enum class TCurrentQuery { None, Folder, Catalogue };
enum class TTreeSheet { Folder, Catalogue };
// The centre sheets of the main window.
enum class TCentreSheet { Strip, Grid, Single, Info };
// The kind of the current tree's active node, as far as the commands care.
enum class TActiveNodeKind { None, AlbumRoot, AlbumItem, KeywordKatRoot, KeywordKatItem, Other };

struct TCommandStateInput
{
    TJOVDBConnection Connection = TJOVDBConnection::conDisabled;
    bool DBAutoConnect = false;
    TCurrentQuery Current = TCurrentQuery::None;
    TTreeSheet TreeSheet = TTreeSheet::Folder;
    // The folder list shows a folder (whether or not the folder tree could mark it).
    bool FolderShown = false;
    bool CatalogueTreeHasActiveItem = false;
    TActiveNodeKind ActiveNode = TActiveNodeKind::None;
    TCentreSheet CentreSheet = TCentreSheet::Grid;
    int ListCount = 0;
    int ActiveIndex = -1;
    int MarkedCount = 0;
    bool ActiveMarked = false;
    // The active item's image has arrived (its full-size width is known).
    bool ImageFullWidthKnown = false;
    bool EditorSet = false;
    TJOVImageStatus ImgMode = TJOVImageStatus::isOrg;
    // Entries in the folder query's cut/copy list.
    int PasteCount = 0;

    bool Connected() const { return Connection == TJOVDBConnection::conEnabled; }
    bool HasActiveItem() const { return ActiveIndex >= 0 && ActiveIndex < ListCount; }
    bool ImageShown() const { return HasActiveItem() && ImageFullWidthKnown; }
};

struct TCommandState
{
    bool Visible = true;
    bool Enabled = true;
    bool operator==(const TCommandState &) const = default;
};

// Command name -> state. Besides the actions, the results carry a few named menu parts:
// "TabTreeDB" (the catalogue tree's sheet tab), "TreeOptEnableDB" (both tree views),
// "SepImageAktivKeyword" (separator before the keyword entry of the Bild menu's active-image
// submenu), "SepListAktivKeyword" and "SepListSelectionKeyword" (the same in the Bildliste menu's
// two submenus), "SubImageSelection" and "SubImageAktiv" (the Bildliste menu's two submenus).
class TCommandStates
{
public:
    TCommandState &operator[](const QString &name) { return FStates[name]; }
    bool Has(const QString &name) const { return FStates.count(name) != 0; }
    TCommandState Get(const QString &name) const;
    void SetEnabled(const QString &name, bool on) { FStates[name].Enabled = on; }
    void SetVisible(const QString &name, bool on) { FStates[name].Visible = on; }
    const std::map<QString, TCommandState> &All() const { return FStates; }
    // Caption of the selection submenu (the language text index), -1 while unset.
    int SelectionSubMenuCaption = -1;

private:
    std::map<QString, TCommandState> FStates;
};

void EnableDisableDBFunctions(const TCommandStateInput &s, TCommandStates &out);
void EnableDisableTreeFkt(const TCommandStateInput &s, TCommandStates &out);
void EnableDisableImageFkt(const TCommandStateInput &s, int zoom, TCommandStates &out);
void EnableDisableImageListFkt(const TCommandStateInput &s, int slideshow, TCommandStates &out);
void SetImageListSubMenuCaption(const TCommandStateInput &s, TCommandStates &out);

// All five in the order the window runs them after a change of mode.
TCommandStates ComputeCommandStates(const TCommandStateInput &s, int zoom, int slideshow);
