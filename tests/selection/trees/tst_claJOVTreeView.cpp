// The navigation tree over a real folder tree and over catalogue nodes: rows follow expansion,
// selecting a row asks the query for that folder's image list, the hit test, favourites that are
// saved, written, read back and opened again, and the flat path view.

#include "claJOVTreeView.h"

#include "cJOVDLDataTree.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLTreeLoadFile.h"
#include "claDialogs.h"
#include "claImage32.h"
#include "claImageList.h"
#include "claJOVDropDownButton.h"
#include "claJOVFileOptionen.h"
#include "claJOVFlatTreeView.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataFavoritList.h"
#include "claJOVScrollbar.h"
#include "claJOVTreeViewFavoritSelection.h"
#include "claJOVTreeViewToolbar.h"
#include "claMenus.h"
#include "claStringList.h"
#include "dlgJOVPopupFavoritSelection.h"
#include "languagefile.h"
#include "screens.h"
#include "testenv.h"
#include "textink.h"
#include "uFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

struct Messages
{
    Messages()
    {
        TDialogs::SetPresenter([this](const TDialogRequest &r, const std::function<int()> &) {
            texts << r.Text;
            return TDialogs::DefaultAnswer(r.Buttons);
        });
    }
    ~Messages() { TDialogs::SetPresenter(nullptr); }
    QStringList texts;
};

// A home folder with pictures, the folder query over it and a tree view that loads each level
// when its parent row opens, as the main window does.
class FolderTreeView : public testing::Test
{
protected:
    void SetUp() override
    {
        home = testenv::TempFolder() + "home/";
        for (const char *d : {"Bild", "Bilder/2023", "Bilder/2024", "Urlaub"})
            ASSERT_TRUE(QDir().mkpath(home + d));
        qputenv("HOME", QFile::encodeName(ExcludeTrailingPathDelimiter(home)));
        dlOptions.SetLangEigeneDateien("Eigene Dateien");
        dlOptions.SetLangArbeitsplatz("Arbeitsplatz");
        dlOptions.SetLangNetzwerkumgebnung("Netzwerk");
        query = std::make_unique<TJOVDLQueryFile>(&dlOptions, true);
        // The workstation's one volume is the test's own folder, the home in it (a mount table,
        // device flags and labels of its own): the tree reads no folder and no mount of the
        // machine, and a walk to a folder of the home goes through that volume.
        const QString system = testenv::TempFolder() + "system/";
        volume = testenv::TempFolder();
        for (int i = 1; i <= 20; ++i)
            ASSERT_TRUE(QDir().mkpath(volume + QStringLiteral("Ordner %1").arg(i)));
        for (const char *d : {"sys", "by-label"})
            ASSERT_TRUE(QDir().mkpath(system + d));
        QFile table(system + "mountinfo");
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write("22 1 8:1 / " + QFile::encodeName(ExcludeTrailingPathDelimiter(volume)) +
                    " rw - ext4 /dev/sda1 rw\n");
        table.close();
        TJOVDLMountSources sources;
        sources.MountInfoFile = table.fileName();
        sources.SysRoot = system + "sys";
        sources.LabelFolder = system + "by-label";
        query->TreeLoader()->SetMountSources(sources);
        TJOVDLQueryParamsTreeFile init;
        init.SetNode(query->DataTree()->RootNode());
        init.SetInit(true);
        ASSERT_EQ(query->DoImageTreeQuery(&init), 0);
        LoadTexts(language);
        view = std::make_unique<TJOVTreeView>();
        view->SetBounds(0, 0, 300, 260);
        view->SetLanguage(&language);
        view->SetOptionen(&options);
        view->SetQuery(query.get());
        view->OnExtendTree = [this](TObject *, TJOVDLDataTreeItem *node) {
            TJOVDLQueryParamsTreeFile level;
            level.SetNode(node);
            level.SetInit(false);
            query->DoImageTreeQuery(&level);
        };
        query->OnBeforeImageListQuery = [this](TObject *) { ++listRequests; };
        view->SetTree(query->DataTree());
        view->show();
        QApplication::setActiveWindow(view.get());
        view->setFocus(Qt::OtherFocusReason);
    }

    int RowOf(const QString &caption) const
    {
        for (int i = 0; i < view->Count(); ++i)
            if (view->GetItem(i)->Item->Caption() == caption)
                return i;
        return -1;
    }
    // A left click on the row's caption, in image coordinates.
    void ClickCaption(int row)
    {
        const int y = row * TJOVTreeView::kItemHeight - view->Position() + 2 + 9;
        view->ImageMouseUp(mbLeft, view->GetItem(row)->Level * 16 + 60, y);
    }
    QString ActivePath() const
    {
        auto *node = dynamic_cast<TJOVDLDataTreeItemFile *>(query->DataTree()->AktItem());
        return node ? node->ItemPath() : QString();
    }

    QString home;
    QString volume;
    TJOVDLOptionen dlOptions;
    TJOVOptionen options;
    TJOVLanguage language;
    std::unique_ptr<TJOVDLQueryFile> query;
    std::unique_ptr<TJOVTreeView> view;
    int listRequests = 0;
};

} // namespace

TEST_F(FolderTreeView, ExpandingAndSelectingRowsAsksForThatFoldersImages)
{
    ASSERT_EQ(view->Count(), 3); // own files, workstation, network
    EXPECT_EQ(view->AktivItem(), -1);
    view->Expand(0);
    EXPECT_TRUE(view->GetItem(0)->Open);
    ASSERT_GE(RowOf("Bilder"), 1);
    EXPECT_EQ(view->GetItem(RowOf("Bilder"))->Level, 1);
    EXPECT_EQ(view->Count(), 3 + 3);

    const int before = listRequests;
    ClickCaption(RowOf("Bilder"));
    EXPECT_EQ(view->AktivItem(), RowOf("Bilder"));
    EXPECT_EQ(ActivePath(), home + "Bilder/");
    EXPECT_EQ(listRequests, before + 1);

    // Right arrow opens the active row (its level was loaded when the parent opened), down arrow
    // moves into it and asks for that folder's list.
    QTest::keyClick(view.get(), Qt::Key_Right);
    ASSERT_EQ(RowOf("2023"), RowOf("Bilder") + 1);
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(ActivePath(), home + "Bilder/2023/");
    EXPECT_EQ(listRequests, before + 2);
    // Left arrow on a closed row goes back to its parent row and reloads its list.
    QTest::keyClick(view.get(), Qt::Key_Left);
    EXPECT_EQ(ActivePath(), home + "Bilder/");
    // Left arrow on the open row closes it.
    QTest::keyClick(view.get(), Qt::Key_Left);
    EXPECT_EQ(RowOf("2023"), -1);
    EXPECT_FALSE(view->GetItem(RowOf("Bilder"))->Open);

    // A proceed of false keeps the old row.
    view->OnBeforeChange = [](TObject *, bool &proceed) { proceed = false; };
    ClickCaption(RowOf("Urlaub"));
    EXPECT_EQ(ActivePath(), home + "Bilder/");
    view->OnBeforeChange = nullptr;

    view->show();
    testscreens::Save(view.get(), "TJOVTreeView");
}

// A caption wider than its row ends in "…" inside the row, and the mouse over it shows it whole as
// the hint, a '|' in the folder's name as it is; a caption that fits shows as it is, without a
// hint. The open box keeps its own hint.
TEST_F(FolderTreeView, ACutCaptionEndsInDotsAndShowsWholeAsItsHint)
{
    const QString longName =
        QStringLiteral("Sommerurlaub an der Nordsee mit der ganzen Familie und dem Hund 2024");
    const QString barName =
        QStringLiteral("Wattwanderung | Hafen Nord mit der ganzen Familie und dem Hund 2024");
    // A level is read when its grandparent opens: the folder goes two levels below the top.
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("Bilder/2024/") + longName));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("Bilder/2024/") + barName));
    view->Expand(0);
    view->Expand(RowOf(QStringLiteral("Bilder")));
    view->Expand(RowOf(QStringLiteral("2024")));
    view->clearFocus();
    const int cut = RowOf(longName), whole = RowOf(QStringLiteral("Bilder"));
    ASSERT_GE(cut, 0);
    ASSERT_GE(whole, 0);
    TImage32 *image = view->Image();
    const QImage picture = testscreens::Grab(image);
    testscreens::Save(picture, QStringLiteral("TJOVTreeView_cut"));
    // The caption's band: from the text's start to the row's right end.
    const auto band = [&](int ARow) {
        const int level = view->GetItem(ARow)->Level;
        const int top = ARow * TJOVTreeView::kItemHeight - view->Position() + 2;
        return QRect(QPoint(level * 16 + 40, top + 1),
                     QPoint(image->Width() - 3, top + TJOVTreeView::kItemHeight - 1));
    };
    EXPECT_TRUE(textink::EndsInDots(picture, band(cut)));
    EXPECT_FALSE(textink::EndsInDots(picture, band(whole)));
    // The cut caption keeps to its row: nothing drawn in the last pixels before the frame.
    const std::vector<textink::TInkRun> runs = textink::InkRuns(picture, band(cut));
    ASSERT_FALSE(runs.empty());
    EXPECT_LT(runs.back().Right, image->Width() - 3);

    const int middle = 2 + TJOVTreeView::kItemHeight / 2;
    struct Case
    {
        const char *Where;
        QPoint At;
        QString Hint;
    } cases[] = {
        {"cut caption", QPoint(120, cut * TJOVTreeView::kItemHeight + middle), longName},
        {"caption that fits", QPoint(70, whole * TJOVTreeView::kItemHeight + middle), QString()},
        {"open box", QPoint(9, middle), language.Text(186)},
        {"cut caption again", QPoint(200, cut * TJOVTreeView::kItemHeight + middle), longName},
        {"cut caption with a bar", QPoint(120, RowOf(barName) * TJOVTreeView::kItemHeight + middle),
         barName},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Where);
        QTest::mouseMove(image, c.At);
        QApplication::processEvents();
        QHelpEvent help(QEvent::ToolTip, c.At, image->mapToGlobal(c.At));
        QApplication::sendEvent(image, &help);
        EXPECT_EQ(QToolTip::isVisible(), !c.Hint.isEmpty());
        if (!c.Hint.isEmpty()) {
            EXPECT_EQ(QToolTip::text(), c.Hint);
        }
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
    }
}

TEST_F(FolderTreeView, HitTestKeepsToTheRowsAndTheirParts)
{
    view->Expand(0);
    int index = 0;
    int area = 0;
    struct Case
    {
        int x, y, index, area;
    };
    const int m = 2 + 9; // middle of the first row
    const Case cases[] = {
        {60, m, 0, 1},                        // caption of the first row
        {9, m, 0, 2},                         // the open box of the first row
        {16 + 9, 18 + m, 1, 3},               // the box square of a closed level-1 row
        {30, m, 0, -1},                       // icon area
        {60, -30, -1, -1},                    // a release dragged above the control
        {60, -1, -1, -1},                     // one pixel above
        {60, 18 * view->Count() + 3, -1, -1}, // below the last row
    };
    for (const Case &c : cases) {
        view->GetSelectedItemArea(c.x, c.y, index, area);
        EXPECT_EQ(index, c.index) << c.x << "," << c.y;
        EXPECT_EQ(area, c.area) << c.x << "," << c.y;
    }
    // A release above the control selects nothing.
    view->ImageMouseUp(mbLeft, 60, -30);
    EXPECT_EQ(view->AktivItem(), -1);
    EXPECT_EQ(listRequests, 0);
}

TEST_F(FolderTreeView, TheScrollbarShowsOnlyWhileTheRowsDoNotFit)
{
    EXPECT_FALSE(view->Scrollbar()->Visible());
    view->Expand(0);
    view->Expand(RowOf("Arbeitsplatz"));
    view->Expand(RowOf(QFileInfo(ExcludeTrailingPathDelimiter(volume)).fileName()));
    ASSERT_GT(view->Count() * TJOVTreeView::kItemHeight + 2, view->Image()->Height());
    EXPECT_TRUE(view->Scrollbar()->Visible());
    EXPECT_EQ(view->Image()->Width(), view->Scrollbar()->Left() - 1);
    // Scrolled by two rows, the hit test finds the third row at the top.
    view->Scrollbar()->SetPosition(2 * TJOVTreeView::kItemHeight);
    EXPECT_EQ(view->Position(), 2 * TJOVTreeView::kItemHeight);
    int index = -1;
    int area = -1;
    view->GetSelectedItemArea(100, 5, index, area);
    EXPECT_EQ(index, 2);
    testscreens::Save(view.get(), "TJOVTreeViewScrolled");
    // Closed again, the rows fit and the bar goes.
    view->Collape(RowOf("Arbeitsplatz"));
    EXPECT_FALSE(view->Scrollbar()->Visible());
    EXPECT_EQ(view->Position(), 0);
    EXPECT_EQ(view->Image()->Width(), view->Width());
}

TEST(FolderFavoritPath, ComparesWholeComponents)
{
    struct Case
    {
        const char *folder, *path;
        bool onTheWay;
    };
    const Case cases[] = {
        {"/home/a/", "/home/a/b/", true},
        {"/home/a/", "/home/ab/", false},
        {"/home/a/", "/home/a/", true},
        {"/a/", "/home/a/", false},
        {"/HOME/A/", "/home/a/b/", true},
        {"", "/home/", false},
        {"/", "/home/", true},
        {"/home/a/b/", "/home/a/", false},
        {"//home/a/", "/home/a/b/", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JOVPathOnTheWay(c.folder, c.path), c.onTheWay) << c.folder << " " << c.path;
}

TEST_F(FolderTreeView, FolderFavouritesAreSavedWrittenReadAndOpened)
{
    Messages messages;
    view->Expand(0);
    ClickCaption(RowOf("Bilder"));
    view->Expand(RowOf("Bilder"));
    ClickCaption(RowOf("2024"));
    view->DoOnSaveFavorit(nullptr);
    ASSERT_EQ(options.Favorits()->Count(), 1);
    EXPECT_EQ(messages.texts.last(), QStringLiteral("Der Favorit wurde gespeichert."));
    view->DoOnSaveFavorit(nullptr); // the same folder again
    EXPECT_EQ(options.Favorits()->Count(), 1);
    EXPECT_EQ(messages.texts.last(), QStringLiteral("Das ist schon ein Favorit."));
    EXPECT_TRUE(view->Toolbar()->Favorits()->Selected());

    // Written and read again, as at the next start of the program.
    const QString file = testenv::TempFolder() + "favorits.ini";
    TJOVFileOptionen io;
    ASSERT_TRUE(io.WriteFavorits(file, options.Favorits()));
    TJOVOptionen restarted;
    ASSERT_TRUE(io.ReadFavorits(file, restarted.Favorits()));
    ASSERT_EQ(restarted.Favorits()->Count(), 1);
    TJOVOptionenDataFavorit *favorit = restarted.Favorits()->Get(0);
    EXPECT_EQ(favorit->TreeItem(), home + "Bilder/2024/");

    // A fresh tree opens it: the rows on the way open, the folder is selected and listed; the
    // sibling "Bild" is not taken for a step on the way.
    view = nullptr;
    view = std::make_unique<TJOVTreeView>();
    view->SetBounds(0, 0, 300, 260);
    view->SetLanguage(&language);
    view->SetOptionen(&restarted);
    view->SetQuery(query.get());
    view->SetTree(query->DataTree());
    const int before = listRequests;
    view->SelectItem(favorit->Typ(), favorit->TreeItem());
    EXPECT_TRUE(JOVPathOnTheWay(ActivePath(), home + "Bilder/2024/") &&
                JOVPathOnTheWay(home + "Bilder/2024/", ActivePath()))
        << ActivePath().toStdString();
    EXPECT_EQ(listRequests, before + 1);
    ASSERT_GE(view->AktivItem(), 0);
    EXPECT_EQ(view->GetItem(view->AktivItem())->Item->Caption(), "2024");
    EXPECT_FALSE(view->GetItem(RowOf("Bild"))->Open);

    // Deleted from the popup: the list forgets it.
    view->Toolbar()->DropDownFavorits();
    auto *popup = view->Toolbar()->FavoritsPopup();
    ASSERT_EQ(popup->Rows().size(), 1u);
    EXPECT_EQ(popup->Height(), 30);
    testscreens::Save(popup, "TfrmJOVPopupFavoritSelection");
    popup->DoOnDeleteItem(popup->Rows()[0], favorit->GetIdentifier());
    EXPECT_EQ(restarted.Favorits()->Count(), 0);
    EXPECT_EQ(popup->Height(), 0);

    // A favourite whose folder is gone opens the existing ancestors and selects nothing new.
    const QString shown = ActivePath();
    view->SelectItem(odfFile, home + "Bilder/2099/");
    EXPECT_EQ(ActivePath(), shown);
}

// A folder is looked for down the levels the tree has read. One made after its parent's level
// was read (beside the marked folder, or below a folder that is new itself) is found all the same
// and marked; the rows open before stay open. A folder that is not there is not marked: the
// folder marked before keeps its mark and its node, and its list is not asked for again.
TEST_F(FolderTreeView, AFolderMadeAfterItsLevelWasReadIsFoundAndMarked)
{
    // The answer of the walk; none while it has not ended.
    auto select = [&](const QString &folder) {
        int found = -1;
        view->SelectFolder(folder, [&](bool AFound) { found = AFound ? 1 : 0; });
        return found;
    };
    ASSERT_EQ(select(home + "Bilder/2024/"), 1);
    ASSERT_EQ(ActivePath(), home + "Bilder/2024/");
    const struct
    {
        const char *Name;
        const char *Made; // made now, after the levels on the way were read
        const char *Wanted;
        bool Found;
    } cases[] = {
        {"beside the marked folder", "Bilder/2025", "Bilder/2025/", true},
        {"below a new folder", "Neu/Tief", "Neu/Tief/", true},
        {"back to a folder the tree knew", "", "Bilder/2024/", true},
        {"a folder that is not there", "", "Bilder/fehlt/", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        if (*c.Made) {
            ASSERT_TRUE(QDir().mkpath(home + c.Made));
        }
        const QString before = ActivePath();
        const int beforeRow = view->AktivItem();
        const int requests = listRequests;
        ASSERT_EQ(select(home + c.Wanted), c.Found ? 1 : 0);
        EXPECT_FALSE(view->Loading());
        if (c.Found) {
            EXPECT_EQ(ActivePath(), home + c.Wanted);
            EXPECT_EQ(listRequests, requests + 1);
        } else {
            EXPECT_EQ(ActivePath(), before);
            EXPECT_EQ(listRequests, requests);
        }
        // The row marked is the tree's active node, and the rows on the way to it are open.
        ASSERT_GE(view->AktivItem(), 0);
        const TJOVTreeViewItem *row = view->GetItem(view->AktivItem());
        EXPECT_EQ(row->Item, query->DataTree()->AktItem());
        for (int i = view->AktivItem() - 1, level = row->Level; i >= 0 && level > 0; --i)
            if (view->GetItem(i)->Level < level) {
                EXPECT_TRUE(view->GetItem(i)->Open)
                    << view->GetItem(i)->Item->Caption().toStdString();
                level = view->GetItem(i)->Level;
            }
        if (!c.Found) {
            EXPECT_EQ(view->AktivItem(), beforeRow);
        }
    }
    // Nothing to mark: no row and no node are marked any more.
    view->ClearAktivItem();
    EXPECT_EQ(view->AktivItem(), -1);
    EXPECT_EQ(query->DataTree()->AktItem(), nullptr);
    testscreens::Save(view.get(), "TJOVTreeView_new_folder");
}

// Folders that do not answer (a mount whose server went away) hold no step of the tree: a row
// opened meanwhile opens when its folder's level comes, and a walk to a folder below it goes on
// then and marks the folder.
TEST_F(FolderTreeView, LevelsThatComeLateOpenTheirRowAndTheWayToTheFolder)
{
    query->TreeLoader()->SetLooksStepped();
    query->TreeLoader()->SetAnswerBoundMs(0);
    ASSERT_TRUE(QDir().mkpath(home + "Urlaub/Tief/Tiefer"));
    view->Expand(0);
    const int bilder = RowOf("Bilder");
    ASSERT_GE(bilder, 1);
    view->Expand(bilder);
    EXPECT_FALSE(view->Loading()) << "a folder that does not answer held the tree";
    EXPECT_FALSE(view->GetItem(bilder)->Open);
    EXPECT_EQ(RowOf("2023"), -1);

    std::vector<bool> answers;
    view->SelectFolder(home + "Urlaub/Tief/Tiefer/",
                       [&](bool AFound) { answers.push_back(AFound); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(view->Loading());

    // The folders answer, level after level.
    while (query->TreeLoader()->RunCycle() > 0) {
    }
    EXPECT_TRUE(view->GetItem(RowOf("Bilder"))->Open);
    EXPECT_EQ(RowOf("2023"), RowOf("Bilder") + 1);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(ActivePath(), home + "Urlaub/Tief/Tiefer/");
    testscreens::Save(view.get(), "TJOVTreeView_late_levels");
}

namespace {

TJOVDLDataTreeItemDB *AddNode(TJOVDLDataTreeItem *parent, TJOVDLDataTreeItemTyp kind, int id,
                              const QString &caption)
{
    auto node = std::make_unique<TJOVDLDataTreeItemDB>(parent, false);
    node->SetItemTyp(kind);
    node->SetItemID(id);
    node->SetCaption(caption);
    auto *raw = node.get();
    parent->Childs()->Add(std::move(node));
    return raw;
}

} // namespace

TEST(CatalogueTreeView, FavouritePathsOpenTheirNodeAgain)
{
    TJOVDLDataTree tree(nullptr, true);
    auto *dates = AddNode(tree.RootNode(), tIDBDatumRoot, -1, "Datum");
    auto *year = AddNode(dates, tIDBDatumJahr, 12, "2024");
    AddNode(year, tIDBDatumMonat, 39, "Mai");
    auto *month = AddNode(year, tIDBDatumMonat, 40, "Juni");
    AddNode(month, tIDBDatumTag, 7, "01");
    auto *keywords = AddNode(tree.RootNode(), tIDBKeywordKatRoot, -1, "Stichworte");
    auto *category = AddNode(keywords, tIDBKeywordKatItem, 3, "Orte");
    AddNode(category, tIDBKeywordItem, 9, "Berlin");

    TJOVTreeView view;
    view.SetBounds(0, 0, 260, 200);
    view.SetTree(&tree);
    EXPECT_EQ(view.GenerateDBFavItemString(month),
              "DBDatumRoot\\DBDatumJahr:12\\DBDatumMonat:40\\");
    EXPECT_EQ(view.GenerateDBFavItemString(nullptr), "");

    int changes = 0;
    view.OnChange = [&](TObject *) { ++changes; };
    view.SelectItem(odfDB, view.GenerateDBFavItemString(month));
    EXPECT_EQ(tree.AktItem(), month);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(view.GetItem(view.AktivItem())->Item, month);
    EXPECT_TRUE(view.GetItem(view.AktivItem())->Open);

    // Without keywords a category whose only children are keywords has no box and no child rows,
    // while the owner still hears of each keyword child.
    view.SetOptShowKeywords(false);
    view.SetTree(&tree);
    int extended = 0;
    view.OnExtendTree = [&](TObject *, TJOVDLDataTreeItem *) { ++extended; };
    view.Expand(1);
    const int rows = view.Count();
    view.Expand(2);
    EXPECT_EQ(view.Count(), rows);
    EXPECT_EQ(extended, 2);

    // Up on the first row and down on the last change nothing.
    view.SetTree(&tree);
    view.SelectItem(odfDB, "DBDatumRoot\\");
    ASSERT_EQ(view.AktivItem(), 0);
    view.Prev();
    EXPECT_EQ(view.AktivItem(), 0);

    // An unknown kind name or id matches no row.
    view.SelectItem(odfDB, "DBGibtEsNicht:1\\");
    view.SelectItem(odfDB, "DBDatumRoot\\DBDatumJahr:x\\");
    EXPECT_EQ(tree.AktItem(), dates);

    // The flat path view of the day below the root: three boxes after the first, upper first.
    TJOVFlatTreeView flat;
    flat.SetBounds(0, 0, 400, 24);
    flat.SetRootNode(tree.RootNode());
    TJOVDLDataTreeItem *day = month->Childs()->Get(0);
    flat.SetSelNode(day);
    ASSERT_EQ(flat.Items().size(), 4u);
    EXPECT_EQ(flat.Items().back(), dates);
    flat.show();
    testscreens::Save(&flat, "TJOVFlatTreeView");
    // A node outside the root: only the first box.
    flat.SetRootNode(keywords);
    flat.SetSelNode(day);
    EXPECT_TRUE(flat.Items().empty());
}

TEST(CatalogueTreeView, RowsFollowAddedAndRemovedNodesAndTheOpenListComesBack)
{
    TJOVDLDataTree tree(nullptr, true);
    auto *albums = AddNode(tree.RootNode(), tIDBAlbumRoot, -1, "Alben");
    AddNode(albums, tIDBAlbumItem, 1, "Berge");
    auto *sea = AddNode(albums, tIDBAlbumItem, 2, "Meer");
    AddNode(sea, tIDBAlbumItem, 5, "Nordsee");
    AddNode(tree.RootNode(), tIDBKeywordKatRoot, -1, "Stichworte");

    TJOVTreeView view;
    view.SetBounds(0, 0, 260, 200);
    view.SetTree(&tree);
    view.Expand(0);
    view.Expand(2); // Meer
    ASSERT_EQ(view.Count(), 5);
    view.SelectItem(odfDB, "DBKeywordKatRoot\\");
    ASSERT_EQ(view.AktivItem(), 4);

    // A new album between the two: its row goes in caption order, the active row moves down.
    auto *mid = AddNode(albums, tIDBAlbumItem, 3, "Fluss");
    view.RefreshTreeItem(albums, mid);
    ASSERT_EQ(view.Count(), 6);
    EXPECT_EQ(view.GetItem(2)->Item, mid);
    EXPECT_EQ(view.GetItem(2)->Level, 1);
    EXPECT_EQ(view.AktivItem(), 5);
    // Below a closed parent no row is added.
    auto *under = AddNode(mid, tIDBAlbumItem, 4, "Elbe");
    view.RefreshTreeItem(mid, under);
    EXPECT_EQ(view.Count(), 6);

    // The open rows, kept as copies, open again after the rows were rebuilt.
    std::vector<std::unique_ptr<TJOVDLDataTreeItem>> open;
    view.GetOpenList(open);
    ASSERT_EQ(open.size(), 2u);
    view.SetTree(&tree);
    EXPECT_EQ(view.Count(), 2);
    view.SetOpenList(open);
    // Alben, Berge, Meer, Nordsee, Fluss (the tree keeps its children in the order added),
    // Stichworte.
    ASSERT_EQ(view.Count(), 6);
    EXPECT_TRUE(view.GetItem(0)->Open);
    EXPECT_EQ(view.GetItem(2)->Item, sea);
    EXPECT_TRUE(view.GetItem(2)->Open);

    // Removing an open node's rows takes its visible descendants with it.
    view.SelectItem(odfDB, "DBKeywordKatRoot\\");
    const int active = view.AktivItem();
    view.RemoveTreeItem(sea);
    EXPECT_EQ(view.Count(), 4);
    EXPECT_EQ(view.AktivItem(), active - 2);
    EXPECT_EQ(view.GetItem(view.AktivItem())->Item->Caption(), "Stichworte");
}

TEST(CatalogueTreeView, ANodeMarkedFromOutsideIsScrolledIntoView)
{
    // Forty albums under one root: far more rows than the view shows.
    TJOVDLDataTree tree(nullptr, true);
    auto *albums = AddNode(tree.RootNode(), tIDBAlbumRoot, -1, "Alben");
    std::vector<TJOVDLDataTreeItemDB *> album;
    for (int i = 1; i <= 40; ++i)
        album.push_back(AddNode(albums, tIDBAlbumItem, i, QStringLiteral("Album %1").arg(i)));

    TJOVTreeView view;
    view.SetBounds(0, 0, 260, 200);
    view.SetTree(&tree);
    view.Expand(0);
    view.show();
    ASSERT_TRUE(view.Scrollbar()->Visible());
    const int shown = view.Image()->Height();
    // The marked row lies whole inside the shown part of the image.
    auto rowShows = [&] {
        const int top = view.AktivItem() * TJOVTreeView::kItemHeight + 2 - view.Position();
        return top >= 0 && top + TJOVTreeView::kItemHeight <= shown;
    };

    struct Case
    {
        const char *Name;
        int Album; // index into album
        std::function<void(TJOVDLDataTreeItemDB *)> Mark;
    } cases[] = {
        {"SetAktivItem, far down", 35, [&](auto *n) { view.SetAktivItem(n); }},
        {"SetAktivItem, back at the top", 0, [&](auto *n) { view.SetAktivItem(n); }},
        {"SearchAktivItem with a copy (a refresh)", 39,
         [&](auto *n) {
             TJOVDLDataTreeItemDB copy(nullptr, false);
             n->CopyItem(&copy);
             view.SearchAktivItem(&copy);
         }},
        {"a favourite path", 20,
         [&](auto *n) { view.SelectItem(odfDB, view.GenerateDBFavItemString(n)); }},
    };
    for (const Case &c : cases) {
        c.Mark(album[size_t(c.Album)]);
        ASSERT_EQ(view.GetItem(view.AktivItem())->Item, album[size_t(c.Album)]) << c.Name;
        EXPECT_TRUE(rowShows()) << c.Name << ": position " << view.Position();
        EXPECT_EQ(view.Scrollbar()->Position(), view.Position()) << c.Name;
    }
    testscreens::Save(&view, "TJOVTreeViewMarkedFromOutside");

    // A row that shows already does not move the view.
    view.SetAktivItem(album[21]);
    const int before = view.Position();
    view.SetAktivItem(album[20]);
    EXPECT_EQ(view.Position(), before);

    // A row that shows whole at the lower edge, or with one row after it, comes to the middle:
    // the rows after it show too. The first and the last row leave the view where it is.
    const int rowsShown = shown / TJOVTreeView::kItemHeight;
    for (int fromEnd : {1, 2}) {
        view.SetAktivItem(album[0]);
        ASSERT_EQ(view.Position(), 0);
        // The row index of album k is k + 1 (the root above); rows 0 .. rowsShown - 1 show whole.
        const int row = rowsShown - fromEnd;
        view.SetAktivItem(album[size_t(row - 1)]);
        const int top = row * TJOVTreeView::kItemHeight + 2 - view.Position();
        EXPECT_GE(shown - (top + TJOVTreeView::kItemHeight), 2 * TJOVTreeView::kItemHeight)
            << "row " << fromEnd << " from the lower edge: position " << view.Position();
        EXPECT_TRUE(rowShows());
    }
    view.SetAktivItem(album[39]);
    const int atEnd = view.Position();
    view.SetAktivItem(album[39]);
    EXPECT_EQ(view.Position(), atEnd) << "the last row moved the view again";
}

// A tree sized while it is not on the screen draws its picture at its first paint, or when the
// picture is asked for first: either way it shows what a tree sized on the screen shows.
TEST_F(FolderTreeView, ATreeSizedWhileHiddenShowsTheSamePictureOnceShown)
{
    view->Expand(0);
    // Hiding takes the focus away: none of the pictures shows the focus frame.
    view->clearFocus();
    enum TWay { wayOnScreen, wayShownLater, wayAskedWhileHidden };
    const struct
    {
        const char *Name;
        TWay Way;
    } cases[] = {{"sized on the screen", wayOnScreen},
                 {"sized hidden, then shown", wayShownLater},
                 {"sized hidden, picture asked first", wayAskedWhileHidden}};
    QImage reference;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Way != wayOnScreen)
            view->hide();
        for (const QSize size : {QSize(200, 120), QSize(420, 500), QSize(300, 260)})
            view->SetBounds(0, 0, size.width(), size.height());
        if (c.Way == wayAskedWhileHidden) {
            const TBitmap32 &picture = view->Picture();
            ASSERT_EQ(picture.Width(), view->Image()->Width());
            // The first row's frame line at the left edge, as the picture of any tree has it.
            EXPECT_EQ(picture.Pixel(0, 10), Color32(TColor(10132122)));
        }
        view->show();
        const QImage shown = testscreens::Grab(view.get());
        if (c.Way == wayOnScreen)
            reference = shown;
        else
            EXPECT_TRUE(shown == reference);
    }
    testscreens::Save(reference, "TJOVTreeViewSizedWhileHidden");
}

namespace {
// A right-click on a row's caption as the user's, at the row's middle.
void RightClickCaption(TJOVTreeView *AView, int ARow)
{
    QTest::mouseClick(AView->Image(), Qt::RightButton, Qt::NoModifier,
                      QPoint(AView->GetItem(ARow)->Level * 16 + 60,
                             ARow * TJOVTreeView::kItemHeight - AView->Position() + 2 + 9));
}

QStringList EntriesOf(const QMenu *AMenu)
{
    QStringList out;
    if (AMenu)
        for (const QAction *a : AMenu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// A click on the entry of that caption, then the event loop runs the command it queued.
void Choose(QMenu *AMenu, const QString &ACaption)
{
    for (QAction *a : AMenu->actions())
        if (a->text() == ACaption) {
            QTest::mouseClick(AMenu, Qt::LeftButton, Qt::NoModifier,
                              AMenu->actionGeometry(a).center());
            QApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "no entry " << ACaption.toStdString();
}
} // namespace

// A right-click marks the row before its menu opens, as a file manager does: that folder's list is
// asked for, and the entries act on it, the row the user sees marked. An entry chosen after the
// mark has moved on (a second start marked its folder meanwhile) does nothing; a row the owner
// refuses to mark opens no menu; a tree that has no menu entries (as the keyword dialog's) keeps
// its mark.
TEST_F(FolderTreeView, ARightClickMarksItsRowAndItsMenuActsOnIt)
{
    view->Expand(0);
    ClickCaption(RowOf("Bilder"));
    ASSERT_EQ(ActivePath(), home + "Bilder/");
    RightClickCaption(view.get(), RowOf("Urlaub"));
    EXPECT_EQ(ActivePath(), home + "Bilder/") << "no entries, no mark";
    EXPECT_EQ(view->PopupMenu()->Menu(), nullptr);

    TAction refresh;
    TAction import;
    refresh.SetCaption(QStringLiteral("Aktualisieren"));
    import.SetCaption(QStringLiteral("Ordner importieren"));
    QStringList imported; // the folder marked whenever the import ran
    import.OnExecute = [&](TObject *) { imported << ActivePath();
};
view->AcRefresh = &refresh;
view->AcImportDir = &import;
view->SetOptEnableDB(true);

const int requests = listRequests;
RightClickCaption(view.get(), RowOf("Urlaub"));
EXPECT_EQ(view->AktivItem(), RowOf("Urlaub"));
EXPECT_EQ(ActivePath(), home + "Urlaub/");
EXPECT_EQ(listRequests, requests + 1) << "the right-clicked folder's list is asked for";
QMenu *menu = view->PopupMenu()->Menu();
ASSERT_NE(menu, nullptr);
EXPECT_EQ(EntriesOf(menu), (QStringList{QStringLiteral("Aktualisieren"), QStringLiteral("-"),
                                        QStringLiteral("Ordner importieren")}));
testscreens::Save(view.get(), "TJOVTreeViewRightClicked");
Choose(menu, QStringLiteral("Ordner importieren"));
EXPECT_EQ(imported, QStringList{home + "Urlaub/"});

// The mark moves on while the menu is open (a later start marks its folder): the menu closes, and
// its entry reached anyway does nothing.
RightClickCaption(view.get(), RowOf("Bild"));
const QPointer<QMenu> left = view->PopupMenu()->Menu();
ASSERT_NE(left, nullptr);
ASSERT_EQ(ActivePath(), home + "Bild/");
TMenuItem *importEntry = view->PopupMenu()->Items()->Items(2);
ASSERT_EQ(importEntry->Action(), &import);
view->SetAktivItem(view->GetItem(RowOf("Urlaub"))->Item);
EXPECT_TRUE(!left || !left->isVisible()) << "the menu stayed open over the moved mark";
importEntry->Click();
QApplication::processEvents();
EXPECT_EQ(imported, QStringList{home + "Urlaub/"}) << "Urlaub imported once more";
QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
EXPECT_FALSE(view->PopUpMenuOpen());

// A change the owner refuses: the mark stays, no menu.
view->OnBeforeChange = [](TObject *, bool &proceed) { proceed = false; };
RightClickCaption(view.get(), RowOf("Bilder"));
EXPECT_EQ(view->AktivItem(), RowOf("Urlaub"));
EXPECT_EQ(view->PopupMenu()->Menu(), nullptr);
view->OnBeforeChange = nullptr;

// A right-click on the row marked already looks at that row again, as a left click on it does,
// before its menu opens; a right-click on another row marks that row instead.
int looks = 0;
QList<bool> menuOpenWhenLooked;
view->OnAktivItemClick = [&](TObject *) {
    ++looks;
    menuOpenWhenLooked << view->PopUpMenuOpen();
};
RightClickCaption(view.get(), RowOf("Urlaub"));
EXPECT_EQ(looks, 1);
EXPECT_EQ(menuOpenWhenLooked, QList<bool>{false});
EXPECT_EQ(view->AktivItem(), RowOf("Urlaub"));
EXPECT_NE(view->PopupMenu()->Menu(), nullptr);
view->PopupMenu()->ClosePopup();
RightClickCaption(view.get(), RowOf("Bild"));
EXPECT_EQ(looks, 1) << "another row was looked at as the marked one";
EXPECT_EQ(ActivePath(), home + "Bild/");
view->PopupMenu()->ClosePopup();
view->OnAktivItemClick = nullptr;
view->AcRefresh = nullptr;
view->AcImportDir = nullptr;
}

// The tree sits on a sheet of a window, as the main window's trees do. An open menu closes when
// the sheet gives way (a later start turns up the other tree), and an entry reached after its
// tree has left the screen does nothing; shown again, the tree's menu opens and acts as before.
TEST_F(FolderTreeView, AnOpenMenuClosesWithItsSheetAndActsOnlyWhileItsTreeShows)
{
    auto window = std::make_unique<QWidget>();
    window->resize(320, 280);
    auto *sheet = new QWidget(window.get());
    sheet->resize(320, 280);
    view->SetParent(sheet);
    view->SetBounds(0, 0, 300, 260);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    view->Expand(0);
    TAction import;
    import.SetCaption(QStringLiteral("Ordner importieren"));
    QStringList imported;
    import.OnExecute = [&](TObject *) { imported << ActivePath();
};
view->AcImportDir = &import;
view->SetOptEnableDB(true);

const struct
{
    const char *What;
    bool SheetShown; // when the entry is reached
    QStringList Imported;
} cases[] = {
    {"the entry chosen while the tree shows", true, {home + "Urlaub/"}},
    {"the entry reached after the sheet gave way", false, {}},
};
for (const auto &c : cases) {
    SCOPED_TRACE(c.What);
    imported.clear();
    sheet->show();
    view->SetAktivItem(view->GetItem(RowOf("Bild"))->Item);
    RightClickCaption(view.get(), RowOf("Urlaub"));
    const QPointer<QMenu> menu = view->PopupMenu()->Menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(view->PopupMenu()->Items()->Count(), 1);
    TMenuItem *entry = view->PopupMenu()->Items()->Items(0);
    if (!c.SheetShown) {
        sheet->hide();
        EXPECT_TRUE(!menu || !menu->isVisible()) << "the menu stayed open";
        EXPECT_EQ(view->PopupMenu()->Menu(), nullptr);
    }
    entry->Click();
    QApplication::processEvents();
    EXPECT_EQ(imported, c.Imported);
    view->PopupMenu()->ClosePopup();
}
view->AcImportDir = nullptr;
view->SetParent(nullptr);
}
