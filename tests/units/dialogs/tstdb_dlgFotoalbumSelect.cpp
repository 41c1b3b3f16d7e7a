// The album picker over the catalogue query of a seeded MariaDB catalogue: the album branch shows
// with its first two levels loaded, OK waits for a chosen row and hands back that album's id; a
// catalogue without albums shows an empty tree and OK stays disabled.

#include "cJOVDLDataTree.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLDataTreeList.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryParams.h"
#include "catalogue_seed.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVTreeView.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "dlgFotoalbumSelect.h"
#include "languagefile.h"
#include "screens.h"
#include "testenv.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// The fixture prepares what the picker reads, so each test calls Open before it makes a dialog.
// Open sets up a catalogue, connects the query object and loads the album tree into it; the
// dialogs then work on that same query. RowOf turns a caption into a row number, and Choose clicks
// that row. The dialogs are locals of the test body and are gone before TearDown disconnects and
// frees the query they point to.
class AlbumPickerTest : public ::testing::Test
{
protected:
    void Open(bool ASeed)
    {
        JOV_MAKE_SEEDED_CATALOGUE(FSeed, testcat::System::MariaDB, 4);
        if (ASeed)
            FSeed.SeedThreeImages();
        FSeed.Configure(FDLOptionen);
        FQuery = std::make_unique<TJOVDLQueryDB>(&FDLOptionen, false);
        ASSERT_EQ(0, FQuery->ConnectDB());
        // Starting from the root node with the init flag, this fills the query's tree before a
        // dialog exists.
        TJOVDLQueryParamsTreeDB init;
        init.SetNode(FQuery->DataTree()->RootNode());
        init.SetInit(true);
        ASSERT_EQ(0, FQuery->DoImageTreeQuery(&init));
        LoadTexts(FLanguage);
    }
    void TearDown() override
    {
        // The query is null when Open ended before creating it.
        if (FQuery)
            FQuery->DisConnectDB();
        FQuery.reset();
    }
    // Answers the first listed row with this caption, or -1. Expanding a node can shift the rows,
    // so look a row up again after Expand.
    int RowOf(TfrmFotoalbumSelect &ADlg, const QString &ACaption) const
    {
        for (int i = 0; i < ADlg.TreeAlbum()->Count(); ++i)
            if (ADlg.TreeAlbum()->GetItem(i)->Item->Caption() == ACaption)
                return i;
        return -1;
    }
    void Choose(TfrmFotoalbumSelect &ADlg, int ARow)
    {
        TJOVTreeView *tree = ADlg.TreeAlbum();
        // The x position moves 16 pixels per level, the y position one item height per row: level
        // 2 in row 3 is clicked at x = 92, y = 3 * kItemHeight + 11.
        tree->ImageMouseUp(mbLeft, tree->GetItem(ARow)->Level * 16 + 60,
                           ARow * TJOVTreeView::kItemHeight + 11);
    }

    testcat::TSeededCatalogue FSeed;
    TJOVDLOptionen FDLOptionen;
    TJOVOptionen FOptionen;
    TJOVLanguage FLanguage;
    // Declared after the options whose address it holds, so it is destroyed before them.
    std::unique_ptr<TJOVDLQueryDB> FQuery;
};

TEST_F(AlbumPickerTest, PicksAnAlbumOfTheCatalogue)
{
    Open(true);
    TfrmFotoalbumSelect dlg(nullptr, &FLanguage, &FOptionen, FQuery.get());
    dlg.Show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.ClientWidth(), 308);
    EXPECT_EQ(dlg.Caption(), QStringLiteral("Fotoalbum wählen"));
    EXPECT_EQ(dlg.SelectedAlbumID(), -1);
    EXPECT_FALSE(dlg.BtnOk()->Enabled());
    // The album under the root is listed; its sub-album was loaded before the tree showed.
    const int row = RowOf(dlg, QStringLiteral("Urlaub'24"));
    ASSERT_GE(row, 0);
    TJOVDLDataTreeItem *album = dlg.TreeAlbum()->GetItem(row)->Item;
    ASSERT_TRUE(album->Childs());
    EXPECT_EQ(album->Childs()->Count(), 1);
    dlg.TreeAlbum()->Expand(row);
    const int sub = RowOf(dlg, QStringLiteral("Sub"));
    ASSERT_GE(sub, 0);

    Choose(dlg, sub);
    EXPECT_TRUE(dlg.BtnOk()->Enabled());
    QApplication::processEvents();
    testscreens::Save(&dlg, QStringLiteral("dlgFotoalbumSelect"));
    dlg.BtnOk()->Click();
    EXPECT_EQ(dlg.ModalResult(), mrOk);
    EXPECT_EQ(dlg.SelectedAlbumID(), FSeed.Seed->Id.at(QStringLiteral("Al2")));

    TfrmFotoalbumSelect abort(nullptr, &FLanguage, &FOptionen, FQuery.get());
    Choose(abort, 0);
    // A row was clicked here too, yet aborting must leave the id at -1.
    abort.BtnAbort()->Click();
    EXPECT_EQ(abort.ModalResult(), mrAbort);
    EXPECT_EQ(abort.SelectedAlbumID(), -1);
}

TEST_F(AlbumPickerTest, ACatalogueWithoutAlbumsShowsAnEmptyTree)
{
    Open(false);
    TfrmFotoalbumSelect dlg(nullptr, &FLanguage, &FOptionen, FQuery.get());
    dlg.Show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.TreeAlbum()->Count(), 0);
    EXPECT_FALSE(dlg.BtnOk()->Enabled());
    testscreens::Save(&dlg, QStringLiteral("dlgFotoalbumSelect_empty"));
}

} // namespace
