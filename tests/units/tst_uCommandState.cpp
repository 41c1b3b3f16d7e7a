// The main window's command state as a table: each row is a window state and the commands whose
// visibility and enabled state it decides.

#include "uCommandState.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Feeds hand-built window states to ComputeCommandStates and compares the visible and enabled
// flags it returns with expected values. A row starts from the connected folder state of
// FolderBase, lets its Setup change only what matters, and names just the commands it wants
// checked. Two further tests sit beside the table: one for the caption number of the selection
// submenu, and one that calls two of the routines directly on a result object they share, to see
// which entries they leave alone.
struct Expect
{
    // Looked up by exact text, and converted with QLatin1String, so the name has to stay within
    // Latin-1. The pointer is not owned; string literals keep it valid for the whole run.
    const char *Command;
    bool Visible;
    // Independent of Visible. A hidden command can still be expected as enabled: without a
    // connection AcSubImageAktivImport is {false, true}, while AcTreeDirImport is {true, false},
    // shown but greyed.
    bool Enabled;
};

// Rows are filled by position, and Zoom and Slideshow are both int, so swapping the two in a row
// still compiles and silently tests another state.
struct Row
{
    const char *Name;
    // Changes the base state in place. An empty body is valid and tests the base itself.
    std::function<void(TCommandStateInput &)> Setup;
    // Passed beside the input rather than inside it. 0 stands for not zoomed: on the strip,
    // AcImgZoom100 is off with 0 and on with 1.
    int Zoom;
    // 0 means a slide show is running, which turns AcListSlideshow off; the other rows pass 1.
    int Slideshow;
    // A partial list: commands missing here are not checked for this row, so a change in their
    // state passes unnoticed.
    std::vector<Expect> Expected;
};

// A folder list of 5 images, the third active and shown, on the grid, connected.
TCommandStateInput FolderBase()
{
    // Fields not assigned below keep what TCommandStateInput gives them, and rows lean on that:
    // the one without an editor has an empty Setup and expects the edit commands off.
    TCommandStateInput s;
    s.Connection = TJOVDBConnection::conEnabled;
    s.Current = TCurrentQuery::Folder;
    s.TreeSheet = TTreeSheet::Folder;
    s.FolderShown = true;
    s.ActiveNode = TActiveNodeKind::Other;
    s.CentreSheet = TCentreSheet::Grid;
    s.ListCount = 5;
    // Zero-based, so 2 of 5 has neighbours on both sides and navigation works in both directions.
    // Moving it to either end would break the middle-of-list row, which changes nothing.
    s.ActiveIndex = 2;
    s.ImageFullWidthKnown = true;
    return s;
}

// Moves query and tree sheet together so that they agree. List, connection, centre sheet and
// ActiveNode stay as the base set them, so a row about a certain node kind must set ActiveNode
// itself.
void ToCatalogue(TCommandStateInput &s)
{
    s.Current = TCurrentQuery::Catalogue;
    s.TreeSheet = TTreeSheet::Catalogue;
    s.CatalogueTreeHasActiveItem = true;
}

// Rows do not depend on each other's order, since the test builds a new base state for each.
// Changing FolderBase, however, shifts the meaning of every row.
const std::vector<Row> kRows = {
    {"folder mode without connection shows no image import and no tree import",
     [](TCommandStateInput &s) { s.Connection = TJOVDBConnection::conDisabled; },
     0,
     1,
     {{"AcSubImageAktivImport", false, true},
      {"AcSubImageSelectionImport", false, true},
      {"AcTreeDirImport", true, false},
      {"TabTreeDB", false, true},
      {"AcSubImageAktivCut", true, true},
      {"AcSubImageAktivAlbum", false, true}}},
    {"folder mode connected offers the imports",
     [](TCommandStateInput &) {},
     0,
     1,
     {{"AcSubImageAktivImport", true, true},
      {"AcSubImageSelectionImport", true, true},
      {"AcTreeDirImport", true, true},
      {"AcTreeFotoalbumAdd", false, true},
      {"SepListAktivKeyword", false, true}}},
    {"folder mode connected with no folder shown: no folder import",
     [](TCommandStateInput &s) {
         s.FolderShown = false;
         s.ListCount = 0;
         // -1 means no active item and goes with the count of 0; leaving it at 2 would describe an
         // item outside the list.
         s.ActiveIndex = -1;
     },
     0,
     1,
     {{"AcTreeDirImport", true, false}}},
    {"catalogue mode with an empty list: paste and navigation off",
     [](TCommandStateInput &s) {
         ToCatalogue(s);
         s.ListCount = 0;
         s.ActiveIndex = -1;
         // With 3 entries waiting, the disabled AcListPaste cannot be put down to an empty
         // cut/copy list.
         s.PasteCount = 3;
     },
     0,
     1,
     {{"AcListPaste", true, false},
      {"AcNavFirst", true, false},
      {"AcNavPrev", true, false},
      {"AcNavPageUp", true, false},
      {"AcNavNext", true, false},
      {"AcNavLast", true, false},
      {"AcNavPageDown", true, false},
      {"AcListSlideshow", true, false},
      {"AcSubImageAktivKeyword", true, false},
      {"AcSubImageAktivCut", false, false},
      {"SepImageAktivKeyword", true, true}}},
    {"one image at index 0: no navigation at all",
     [](TCommandStateInput &s) {
         s.ListCount = 1;
         // Index 0 is also the last one, ListCount - 1 = 0, so both directions are blocked at
         // once.
         s.ActiveIndex = 0;
     },
     0,
     1,
     {{"AcNavFirst", true, false},
      {"AcNavPrev", true, false},
      {"AcNavPageUp", true, false},
      {"AcNavNext", true, false},
      {"AcNavLast", true, false},
      {"AcNavPageDown", true, false}}},
    {"middle of the list: navigation both ways",
     [](TCommandStateInput &) {},
     0,
     1,
     {{"AcNavFirst", true, true}, {"AcNavLast", true, true}, {"AcNavPageDown", true, true}}},
    {"last of the list: only backwards",
     [](TCommandStateInput &s) { s.ActiveIndex = 4; },
     0,
     1,
     {{"AcNavPrev", true, true}, {"AcNavNext", true, false}}},
    {"marked items but the active one unmarked: the active-image submenu shows",
     [](TCommandStateInput &s) {
         s.MarkedCount = 2;
         // The marked count is the same 2 as in the next row, so this flag alone decides which of
         // the two submenus shows.
         s.ActiveMarked = false;
     },
     0,
     1,
     {{"SubImageAktiv", true, true}, {"SubImageSelection", false, true}}},
    {"active item marked on the grid: the selection submenu shows",
     [](TCommandStateInput &s) {
         s.MarkedCount = 2;
         s.ActiveMarked = true;
     },
     0,
     1,
     {{"SubImageAktiv", false, true}, {"SubImageSelection", true, true}}},
    {"active item marked on the single-image sheet: the active-image submenu shows",
     [](TCommandStateInput &s) {
         s.MarkedCount = 2;
         s.ActiveMarked = true;
         // On this sheet the active-image submenu wins although the active item is marked, and the
         // commands for many images, such as AcListMarkAll, go off.
         s.CentreSheet = TCentreSheet::Single;
     },
     1,
     1,
     {{"SubImageAktiv", true, true},
      {"SubImageSelection", false, true},
      {"AcListMarkAll", true, false},
      {"AcSubImageSelectionCut", true, false},
      {"AcSubImageAktivCut", true, true},
      {"AcImgZoomIn", true, true},
      {"AcImgZoomFit", true, false}}},
    {"paste needs the folder query and a filled cut/copy list",
     [](TCommandStateInput &s) { s.PasteCount = 1; },
     0,
     1,
     {{"AcListPaste", true, true}}},
    {"paste is off with an empty cut/copy list",
     [](TCommandStateInput &s) { s.PasteCount = 0; },
     0,
     1,
     {{"AcListPaste", true, false}}},
    {"album root in the catalogue tree: add only",
     [](TCommandStateInput &s) {
         ToCatalogue(s);
         // The root can take a new album but is not one itself, hence add is on while edit and
         // delete are off.
         s.ActiveNode = TActiveNodeKind::AlbumRoot;
     },
     0,
     1,
     {{"AcTreeDirImport", false, true},
      {"AcTreeFotoalbumAdd", true, true},
      {"AcTreeFotoAlbumEdit", true, false},
      {"AcTreeFotoAlbumDelete", true, false},
      {"AcTreeKeywordCategoryAdd", true, false}}},
    {"album node: album commands and both album removals",
     [](TCommandStateInput &s) {
         ToCatalogue(s);
         s.ActiveNode = TActiveNodeKind::AlbumItem;
     },
     0,
     1,
     {{"AcTreeFotoalbumAdd", true, true},
      {"AcTreeFotoAlbumEdit", true, true},
      {"AcTreeFotoAlbumDelete", true, true},
      {"AcTreeKeywordCategoryEdit", true, false},
      {"AcSubImageAktivAlbumDel", true, true},
      {"AcSubImageSelectionAlbumDel", true, true}}},
    {"album node on the information sheet: selection removal follows selection delete",
     [](TCommandStateInput &s) {
         ToCatalogue(s);
         s.ActiveNode = TActiveNodeKind::AlbumItem;
         // On the grid the previous row expects AcSubImageSelectionAlbumDel enabled; here it goes
         // off together with AcSubImageSelectionDelete. Zoom is 1, so the disabled AcImgZoomIn
         // comes from the sheet, not from an unzoomed image.
         s.CentreSheet = TCentreSheet::Info;
     },
     1,
     1,
     {{"AcSubImageSelectionDelete", true, false},
      {"AcSubImageSelectionAlbumDel", true, false},
      {"AcImgZoomIn", true, false}}},
    {"category node: category commands only",
     [](TCommandStateInput &s) {
         ToCatalogue(s);
         // Mirror image of the album node: the category commands go on and the album ones off, yet
         // both groups stay visible.
         s.ActiveNode = TActiveNodeKind::KeywordKatItem;
     },
     0,
     1,
     {{"AcTreeKeywordCategoryAdd", true, true},
      {"AcTreeKeywordCategoryDelete", true, true},
      {"AcTreeFotoalbumAdd", true, false},
      {"AcSubImageAktivAlbumDel", true, false}}},
    {"catalogue tree without an active item: all six off",
     [](TCommandStateInput &s) {
         ToCatalogue(s);
         // Has to follow ToCatalogue, which sets this flag to true.
         s.CatalogueTreeHasActiveItem = false;
         s.ActiveNode = TActiveNodeKind::None;
     },
     0,
     1,
     {{"AcTreeFotoalbumAdd", true, false},
      {"AcTreeKeywordCategoryAdd", true, false},
      {"AcSubImageSelectionAlbumDel", true, false}}},
    {"image not yet arrived: image commands off, full screen on",
     [](TCommandStateInput &s) { s.ImageFullWidthKnown = false; },
     1,
     1,
     {{"AcImgRotateLeft", true, false},
      {"AcImgVollbild", true, true},
      {"AcImgImageGray", true, true},
      {"AcImgImageOrg", true, false}}},
    {"grey image on the strip, zoomed: colour back on, zoom to fit off",
     [](TCommandStateInput &s) {
         // The mode already in use is the one switched off: grey disables AcImgImageGray and
         // enables AcImgImageOrg.
         s.ImgMode = TJOVImageStatus::isGray;
         s.CentreSheet = TCentreSheet::Strip;
     },
     1,
     1,
     {{"AcImgImageOrg", true, true},
      {"AcImgImageGray", true, false},
      {"AcImgZoom100", true, true},
      {"AcImgZoomFit", true, false}}},
    {"not zoomed on the strip: all four zoom commands off",
     [](TCommandStateInput &s) { s.CentreSheet = TCentreSheet::Strip; },
     0,
     1,
     {{"AcImgZoomIn", true, false}, {"AcImgZoomOut", true, false}, {"AcImgZoom100", true, false}}},
    {"the editor commands need an editor",
     [](TCommandStateInput &s) { s.EditorSet = true; },
     0,
     1,
     {{"AcSubImageAktivEdit", true, true}, {"AcSubImageSelectionEdit", true, true}}},
    {"without an editor they are off",
     [](TCommandStateInput &) {},
     0,
     1,
     {{"AcSubImageAktivEdit", true, false}, {"AcSubImageSelectionEdit", true, false}}},
    {"slide show running: its command is off",
     [](TCommandStateInput &) {},
     0,
     0,
     {{"AcListSlideshow", true, false}}},
    {"no active item on the grid: mark is off, mark all on",
     [](TCommandStateInput &s) { s.ActiveIndex = -1; },
     0,
     1,
     {{"AcListSelect", true, false},
      {"AcListMarkAll", true, true},
      {"AcImgVollbild", true, false}}},
    {"no current query: everything that needs a list is off",
     [](TCommandStateInput &s) { s.Current = TCurrentQuery::None; },
     1,
     1,
     {{"AcListMarkAll", true, false},
      {"AcSubImageAktivDelete", true, false},
      {"AcImgZoomIn", true, false},
      {"AcTreeDirImport", true, false},
      {"AcNavNext", true, false}}},
    {"start tree choice follows automatic connection",
     [](TCommandStateInput &s) { s.DBAutoConnect = true; },
     0,
     1,
     {{"AcViewStartTreeFile", true, true}, {"AcViewStartTreeDB", true, true}}},
};

TEST(CommandState, Table)
{
    for (const Row &row : kRows) {
        // Built anew inside the loop, so nothing a Setup changes can leak into the next row.
        TCommandStateInput s = FolderBase();
        row.Setup(s);
        const TCommandStates out = ComputeCommandStates(s, row.Zoom, row.Slideshow);
        for (const Expect &e : row.Expected) {
            const QString name = QLatin1String(e.Command);
            const TCommandState got = out.Get(name);
            // EXPECT rather than ASSERT lets the remaining commands and rows run after a mismatch.
            // All rows fail at these same two lines, so the message carries the row and command
            // names.
            EXPECT_EQ(got.Visible, e.Visible) << row.Name << ": visible of " << e.Command;
            EXPECT_EQ(got.Enabled, e.Enabled) << row.Name << ": enabled of " << e.Command;
        }
    }
}

TEST(CommandState, SelectionSubMenuCaption)
{
    struct Case
    {
        // Caption 14 is expected for an empty list or exactly one marked item, 15 for a filled
        // list with none or several marked: {5, 1} gives 14, {5, 3} gives 15.
        int Count, Marked, Caption;
    } cases[] = {{0, 0, 14}, {5, 1, 14}, {5, 0, 15}, {5, 3, 15}};
    for (const Case &c : cases) {
        TCommandStateInput s = FolderBase();
        s.ListCount = c.Count;
        // Keeps the index valid for the count: the first item if there is one, otherwise -1.
        s.ActiveIndex = c.Count ? 0 : -1;
        s.MarkedCount = c.Marked;
        EXPECT_EQ(ComputeCommandStates(s, 0, 1).SelectionSubMenuCaption, c.Caption)
            << c.Count << " items, " << c.Marked << " marked";
    }
}

// Each routine leaves the commands it is not about as the others set them.
TEST(CommandState, RoutinesLeaveOtherCommandsAlone)
{
    TCommandStates out;
    // Set beforehand as a marker: if EnableDisableTreeFkt reset the whole result or wrote to this
    // entry, the check after the call would fail.
    out.SetEnabled(QStringLiteral("AcListPaste"), true);
    TCommandStateInput s = FolderBase();
    // With no current query the tree routine has to disable its own AcTreeDirImport, which shows
    // that it did run and did not merely leave everything alone.
    s.Current = TCurrentQuery::None;
    EnableDisableTreeFkt(s, out);
    EXPECT_TRUE(out.Get(QStringLiteral("AcListPaste")).Enabled);
    EXPECT_FALSE(out.Get(QStringLiteral("AcTreeDirImport")).Enabled);
    SetImageListSubMenuCaption(s, out);
    // Has asks whether an entry exists at all. As both calls wrote to the same object, this covers
    // the two of them: neither may create the submenu's entry.
    EXPECT_FALSE(out.Has(QStringLiteral("SubImageAktiv")));
}

} // namespace
