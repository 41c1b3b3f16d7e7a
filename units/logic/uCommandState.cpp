/*
 * Turns a snapshot of the window's state into visible and enabled flags filed under command names.
 * The routines write into one shared TCommandStates, where a later write to the same flag replaces
 * the earlier one, and a few lines read back flags set just before, so the order of calls and of
 * lines counts. The tree, image and list routines deal first with the case of no current query,
 * switching commands off and returning before any visibility is touched. ComputeCommandStates
 * starts from an empty set and runs the whole chain.
 */
#include "uCommandState.h"

#include <initializer_list>

namespace {

using Names = std::initializer_list<const char *>;

void SetEnabled(TCommandStates &out, Names names, bool on)
{
    for (const char *n : names)
        out.SetEnabled(QLatin1String(n), on);
}

void SetVisible(TCommandStates &out, Names names, bool on)
{
    for (const char *n : names)
        out.SetVisible(QLatin1String(n), on);
}

// The spelling is uneven ("Fotoalbum" beside "FotoAlbum") and the lookup is case-sensitive. A name
// spelled differently raises no error: it gets an entry of its own, and the intended command keeps
// its old state.
const Names kAlbumCommands = {"AcTreeFotoalbumAdd", "AcTreeFotoAlbumEdit", "AcTreeFotoAlbumDelete"};
const Names kCategoryCommands = {"AcTreeKeywordCategoryAdd", "AcTreeKeywordCategoryEdit",
                                 "AcTreeKeywordCategoryDelete"};
const Names kNavBack = {"AcNavFirst", "AcNavPrev", "AcNavPageUp"};
const Names kNavForward = {"AcNavNext", "AcNavLast", "AcNavPageDown"};

// Joins prefix and suffix into the full command name: Sel("Delete") gives
// "AcSubImageSelectionDelete", and Akt("Delete") gives "AcSubImageAktivDelete".
QString Sel(const char *what)
{
    return QStringLiteral("AcSubImageSelection") + QLatin1String(what);
}
QString Akt(const char *what)
{
    return QStringLiteral("AcSubImageAktiv") + QLatin1String(what);
}

const Names kNine = {"Import", "Album", "AlbumDel", "Delete", "Cut",
                     "Copy",   "Edit",  "Keyword",  "Export"};

} // namespace

// A name that was not set yet comes back as visible and enabled, the defaults of TCommandState.
// Looking it up adds no entry, so Has and All are unaffected.
TCommandState TCommandStates::Get(const QString &name) const
{
    const auto it = FStates.find(name);
    return it == FStates.end() ? TCommandState{} : it->second;
}

// With a connection AcTreeDirImport is left alone, because it also needs a folder shown;
// EnableDisableTreeFkt decides that afterwards.
void EnableDisableDBFunctions(const TCommandStateInput &s, TCommandStates &out)
{
    if (s.Connected()) {
        out.SetVisible(QStringLiteral("TabTreeDB"), true);
        out.SetEnabled(QStringLiteral("TreeOptEnableDB"), true);
    } else {
        out.SetEnabled(QStringLiteral("AcTreeDirImport"), false);
        out.SetVisible(QStringLiteral("TabTreeDB"), false);
        out.SetEnabled(QStringLiteral("TreeOptEnableDB"), false);
    }
    SetEnabled(out, {"AcViewStartTreeFile", "AcViewStartTreeDB"}, s.DBAutoConnect);
}

void EnableDisableTreeFkt(const TCommandStateInput &s, TCommandStates &out)
{
    if (s.Current == TCurrentQuery::None) {
        out.SetEnabled(QStringLiteral("AcTreeDirImport"), false);
        SetEnabled(out, kAlbumCommands, false);
        SetEnabled(out, kCategoryCommands, false);
        return;
    }
    // On the folder sheet the album and category commands are only hidden; their enabled flags
    // stay as they were, and are worked out again once the catalogue sheet is in front.
    if (s.TreeSheet == TTreeSheet::Folder) {
        out.SetVisible(QStringLiteral("AcTreeDirImport"), true);
        SetVisible(out, kAlbumCommands, false);
        SetVisible(out, kCategoryCommands, false);
        // The folder import takes the photos the list shows: it needs a folder shown, not a
        // marked tree row.
        out.SetEnabled(QStringLiteral("AcTreeDirImport"), s.FolderShown && s.Connected());
        return;
    }
    out.SetVisible(QStringLiteral("AcTreeDirImport"), false);
    SetVisible(out, kAlbumCommands, true);
    SetVisible(out, kCategoryCommands, true);
    if (!s.CatalogueTreeHasActiveItem) {
        SetEnabled(out, kAlbumCommands, false);
        SetEnabled(out, kCategoryCommands, false);
        return;
    }
    // A root node allows adding only, an item also editing and deleting. With AlbumItem active all
    // three album commands are on and all three category commands off; with KeywordKatRoot only
    // AcTreeKeywordCategoryAdd is on.
    const bool albumRoot = s.ActiveNode == TActiveNodeKind::AlbumRoot;
    const bool albumItem = s.ActiveNode == TActiveNodeKind::AlbumItem;
    out.SetEnabled(QStringLiteral("AcTreeFotoalbumAdd"), albumRoot || albumItem);
    SetEnabled(out, {"AcTreeFotoAlbumEdit", "AcTreeFotoAlbumDelete"}, albumItem);
    const bool katRoot = s.ActiveNode == TActiveNodeKind::KeywordKatRoot;
    const bool katItem = s.ActiveNode == TActiveNodeKind::KeywordKatItem;
    out.SetEnabled(QStringLiteral("AcTreeKeywordCategoryAdd"), katRoot || katItem);
    SetEnabled(out, {"AcTreeKeywordCategoryEdit", "AcTreeKeywordCategoryDelete"}, katItem);
}

void EnableDisableImageFkt(const TCommandStateInput &s, int zoom, TCommandStates &out)
{
    const Names zoomCommands = {"AcImgZoomIn", "AcImgZoomOut", "AcImgZoomFit", "AcImgZoom100"};
    if (s.Current == TCurrentQuery::None) {
        for (const char *n : kNine)
            if (QLatin1String(n) != QLatin1String("AlbumDel"))
                out.SetEnabled(Akt(n), false);
        out.SetEnabled(Akt("AlbumDel"), false);
        SetEnabled(out,
                   {"AcImgRotateLeft", "AcImgRotateRight", "AcImgImageOrg", "AcImgImageGray",
                    "AcImgVollbild"},
                   false);
        SetEnabled(out, zoomCommands, false);
        return;
    }
    const bool catalogue = s.Current == TCurrentQuery::Catalogue;
    out.SetVisible(Akt("Import"), !catalogue && s.Connected());
    for (const char *n : {"Album", "AlbumDel", "Keyword", "Export"})
        out.SetVisible(Akt(n), catalogue);
    for (const char *n : {"Cut", "Copy"})
        out.SetVisible(Akt(n), !catalogue);
    // Reads back the flag written by the loop above, so it has to stay below it; otherwise the
    // separator would follow an outdated state.
    out.SetVisible(QStringLiteral("SepImageAktivKeyword"), out.Get(Akt("Keyword")).Visible);

    const bool shown = s.ImageShown();
    for (const char *n : {"Import", "Delete", "Album", "Cut", "Copy", "Export", "Keyword"})
        out.SetEnabled(Akt(n), shown);
    out.SetEnabled(Akt("Edit"), shown && s.EditorSet);
    out.SetEnabled(Akt("AlbumDel"), shown && s.ActiveNode == TActiveNodeKind::AlbumItem);

    SetEnabled(out, {"AcImgRotateLeft", "AcImgRotateRight"}, shown);

    // Zooming is offered on the Strip and Single sheets only, and only when the caller passes zoom
    // as 1. AcImgZoomFit is switched off on each path through this routine.
    if (shown && s.CentreSheet != TCentreSheet::Grid && s.CentreSheet != TCentreSheet::Info) {
        SetEnabled(out, {"AcImgZoomIn", "AcImgZoomOut", "AcImgZoom100"}, zoom == 1);
        out.SetEnabled(QStringLiteral("AcImgZoomFit"), false);
    } else {
        SetEnabled(out, zoomCommands, false);
    }

    // Asks for an active item only, not for its arrived image, so these three work earlier than
    // rotating does. Of colour and grey, the one enabled is the mode not in force.
    if (!s.HasActiveItem()) {
        SetEnabled(out, {"AcImgImageOrg", "AcImgImageGray", "AcImgVollbild"}, false);
    } else {
        out.SetEnabled(QStringLiteral("AcImgVollbild"), true);
        const bool gray = s.ImgMode == TJOVImageStatus::isGray;
        out.SetEnabled(QStringLiteral("AcImgImageOrg"), gray);
        out.SetEnabled(QStringLiteral("AcImgImageGray"), !gray);
    }
}

void EnableDisableImageListFkt(const TCommandStateInput &s, int slideshow, TCommandStates &out)
{
    const Names listCommands = {"AcListSelect",    "AcListMarkAll",   "AcListMarkNone",
                                "AcListSlideshow", "AcListFotoIndex", "AcListPaste"};
    if (s.Current == TCurrentQuery::None) {
        SetEnabled(out, listCommands, false);
        for (const char *n : {"Import", "Delete", "Album", "Cut", "Copy", "Export"}) {
            out.SetEnabled(Sel(n), false);
            out.SetEnabled(Akt(n), false);
        }
        SetEnabled(out, kNavBack, false);
        SetEnabled(out, kNavForward, false);
        return;
    }
    const bool catalogue = s.Current == TCurrentQuery::Catalogue;
    for (auto part : {Sel, Akt}) {
        for (const char *n : {"Album", "AlbumDel", "Keyword", "Export"})
            out.SetVisible(part(n), catalogue);
        out.SetVisible(part("Import"), !catalogue && s.Connected());
        for (const char *n : {"Cut", "Copy"})
            out.SetVisible(part(n), !catalogue);
    }
    out.SetVisible(QStringLiteral("SepListSelectionKeyword"), out.Get(Sel("Keyword")).Visible);
    out.SetVisible(QStringLiteral("SepListAktivKeyword"), out.Get(Akt("Keyword")).Visible);

    if (s.ListCount <= 0) {
        SetEnabled(out, listCommands, false);
        for (const char *n : kNine) {
            out.SetEnabled(Sel(n), false);
            out.SetEnabled(Akt(n), false);
        }
    } else {
        // These two sheets offer no work on a selection, so its commands go off although the list
        // has entries; those for the active image stay on.
        if (s.CentreSheet == TCentreSheet::Info || s.CentreSheet == TCentreSheet::Single) {
            SetEnabled(out, {"AcListSelect", "AcListMarkAll", "AcListMarkNone"}, false);
            for (const char *n :
                 {"Import", "Album", "Delete", "Cut", "Copy", "Edit", "Keyword", "Export"})
                out.SetEnabled(Sel(n), false);
        } else {
            out.SetEnabled(QStringLiteral("AcListSelect"), s.HasActiveItem());
            SetEnabled(out, {"AcListMarkAll", "AcListMarkNone"}, true);
            for (const char *n : {"Import", "Album", "Delete", "Cut", "Copy", "Export", "Keyword"})
                out.SetEnabled(Sel(n), true);
            out.SetEnabled(Sel("Edit"), s.EditorSet);
        }
        SetEnabled(out, {"AcListSlideshow", "AcListFotoIndex"}, true);
        for (const char *n : {"Import", "Delete", "Album", "Cut", "Copy", "Export", "Keyword"})
            out.SetEnabled(Akt(n), true);
        out.SetEnabled(Akt("Edit"), s.EditorSet);
        if (s.ActiveNode == TActiveNodeKind::None) {
            out.SetEnabled(Sel("AlbumDel"), false);
            out.SetEnabled(Akt("AlbumDel"), false);
        } else if (s.ActiveNode == TActiveNodeKind::AlbumItem) {
            // Follows the Delete entry set above: off on the Info and Single sheets, on elsewhere.
            // The Delete flag must therefore be written first.
            out.SetEnabled(Sel("AlbumDel"), out.Get(Sel("Delete")).Enabled);
            out.SetEnabled(Akt("AlbumDel"), true);
        } else {
            out.SetEnabled(Sel("AlbumDel"), false);
            out.SetEnabled(Akt("AlbumDel"), false);
        }
    }

    // Replaces the value set for an empty list, since pasting into an empty folder is allowed:
    // ListCount 0 and PasteCount 3 in a folder query enable it.
    out.SetEnabled(QStringLiteral("AcListPaste"),
                   s.Current == TCurrentQuery::Folder && s.PasteCount > 0);

    // With five entries, index 0 allows only forward, index 4 only back, index 2 both. Without an
    // active item (-1) both groups are off.
    SetEnabled(out, kNavBack, s.ActiveIndex > 0);
    SetEnabled(out, kNavForward, s.ActiveIndex >= 0 && s.ActiveIndex < s.ListCount - 1);

    // Has the last word over the value set in the branches above: entries alone are not enough,
    // slideshow must be 1 too.
    out.SetEnabled(QStringLiteral("AcListSlideshow"), s.ListCount > 0 && slideshow == 1);
}

void SetImageListSubMenuCaption(const TCommandStateInput &s, TCommandStates &out)
{
    if (s.Current == TCurrentQuery::None)
        return;
    // Exactly one of the two submenus is shown. The selection one needs the active item to be
    // among the marked ones: with three others marked and the active one unmarked, the
    // active-image submenu appears.
    const bool selection = s.MarkedCount > 0 && s.HasActiveItem() && s.ActiveMarked &&
                           s.CentreSheet != TCentreSheet::Single &&
                           s.CentreSheet != TCentreSheet::Info;
    out.SetVisible(QStringLiteral("SubImageSelection"), selection);
    out.SetVisible(QStringLiteral("SubImageAktiv"), !selection);
    // One marked item or an empty list gives text 14; anything else gives 15, including a filled
    // list with nothing marked.
    out.SelectionSubMenuCaption = (s.ListCount <= 0 || s.MarkedCount == 1) ? 14 : 15;
}

TCommandStates ComputeCommandStates(const TCommandStateInput &s, int zoom, int slideshow)
{
    TCommandStates out;
    EnableDisableDBFunctions(s, out);
    EnableDisableTreeFkt(s, out);
    // Must run before EnableDisableImageFkt. This routine enables the active-image commands as
    // soon as the list has entries, and the next one narrows them to an image that is really
    // shown: with five entries and the active image not yet arrived, AcSubImageAktivDelete goes on
    // here and off again there. Swapped, it would stay on.
    EnableDisableImageListFkt(s, slideshow, out);
    EnableDisableImageFkt(s, zoom, out);
    SetImageListSubMenuCaption(s, out);
    return out;
}
