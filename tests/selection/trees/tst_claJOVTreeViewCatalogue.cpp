// The navigation tree over the catalogue query of seeded catalogues (MariaDB server, embedded
// Firebird): opening rows loads the next levels, selecting dates, albums and keywords lists their
// images, a catalogue favourite opens its node again through the levels, and the toolbar removes
// the view limitation in force.

#include "claJOVTreeView.h"

#include "cJOVDLDataListItem.h"
#include "cJOVDLImageListLoadThreadDB.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLViewLimatationXMLDeskription.h"
#include "catalogue_seed.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataFavoritList.h"
#include "claJOVTreeViewToolbar.h"
#include "claStringList.h"
#include "languagefile.h"
#include "screens.h"
#include "testenv.h"
#include "uJOVDLXMLDocument.h"

#include <QStringList>

#include <gtest/gtest.h>

using testcat::System;
using testcat::TSeededCatalogue;

namespace {

// Puts the texts in one fixed order and joins them, so a test can compare image lists without
// depending on the order in which they were loaded. Titles() goes through it as well, so both
// sides of a comparison are ordered alike.
QString Sorted(QStringList AParts)
{
    AParts.sort();
    return AParts.join(QLatin1Char('|'));
}

class CatalogueTree : public testcat::TSharedSeededSuite<TSeededCatalogue>
{
protected:
    void SetUp() override
    {
        // Gives FSeed its catalogue for the current system; it is nullptr until then, and the next
        // line already uses it.
        JOV_SHARED_SEEDED_CATALOGUE(FSeed, 4);
        FSeed->Configure(FDLOptionen);
        // The tests find the date root by this caption, so it has to match the text they pass to
        // Open and Click.
        FDLOptionen.SetLangAufnahmeDatum(QStringLiteral("Aufnahmedatum"));
        // With false the query runs no threads of its own. The image list then fills only while
        // Pump steps the list thread.
        FQuery = std::make_unique<TJOVDLQueryDB>(&FDLOptionen, false);
        ASSERT_EQ(0, FQuery->ConnectDB());
        // Reads the first level under the root, so the tree already has its top rows when MakeView
        // hands it to the view.
        TJOVDLQueryParamsTreeDB init;
        init.SetNode(FQuery->DataTree()->RootNode());
        init.SetInit(true);
        ASSERT_EQ(0, FQuery->DoImageTreeQuery(&init));
        LoadTexts(FLanguage);
        for (int i = 0; i < 60; ++i)
            FLanguage.Errors()->Add(QStringLiteral("Fehler %1").arg(i));
        FView = MakeView();
    }

    // Builds a view over the tree of FQuery. SetTree comes last, when the query, the options and
    // the handler that loads further levels are in place. Several views can be built in turn over
    // the same query.
    std::unique_ptr<TJOVTreeView> MakeView()
    {
        auto view = std::make_unique<TJOVTreeView>();
        view->SetBounds(0, 0, 280, 330);
        view->SetLanguage(&FLanguage);
        view->SetOptionen(&FOptionen);
        view->SetQuery(FQuery.get());
        view->SetOptEnableDB(true);
        // The next level of each child of an opened row, as the main window loads it.
        view->OnExtendTree = [this](TObject *, TJOVDLDataTreeItem *node) {
            TJOVDLQueryParamsTreeDB level;
            level.SetNode(node);
            level.SetInit(false);
            // The test that reads a level again leaves this call out, and there the old child
            // nodes are freed and replaced.
            level.SetRefreshData(false);
            FQuery->DoImageTreeQuery(&level);
        };
        view->SetTree(FQuery->DataTree());
        return view;
    }

    void Pump()
    {
        // Steps the list thread until a cycle reports nothing more to do. The limit of 1000 cycles
        // keeps a test from hanging if that never happens.
        for (int guard = 0; guard < 1000 && FQuery->ListThread()->RunCycle(); ++guard) {
        }
    }

    QString Titles() const
    {
        QStringList titles;
        for (int i = 0; i < FQuery->DataList()->Count(); ++i)
            titles.append(FQuery->DataList()->GetRaw(i)->Titel());
        return Sorted(titles);
    }

    // Looks only at the rows now shown, so an entry below a closed row gives -1. If a caption
    // occurs twice, the upper row wins.
    int RowOf(const QString &caption) const
    {
        for (int i = 0; i < FView->Count(); ++i)
            if (FView->GetItem(i)->Item->Caption() == caption)
                return i;
        return -1;
    }

    void Click(const QString &caption)
    {
        const int row = RowOf(caption);
        ASSERT_GE(row, 0) << caption.toStdString();
        // The x position moves right with the level to land on the row's own text: level 2 gives 2
        // * 16 + 60 = 92. The y position is 11 below the row's top edge.
        FView->ImageMouseUp(mbLeft, FView->GetItem(row)->Level * 16 + 60,
                            row * TJOVTreeView::kItemHeight + 11);
        Pump();
    }

    void Open(const QString &caption)
    {
        const int row = RowOf(caption);
        ASSERT_GE(row, 0) << caption.toStdString();
        FView->Expand(row);
    }

    TSeededCatalogue *FSeed = nullptr;
    TJOVDLOptionen FDLOptionen;
    TJOVOptionen FOptionen;
    TJOVLanguage FLanguage;
    std::unique_ptr<TJOVDLQueryDB> FQuery;
    // Members are destroyed in reverse order, so the view goes before the query, options and
    // language whose addresses it was given.
    std::unique_ptr<TJOVTreeView> FView;
};

} // namespace

TEST_P(CatalogueTree, DatesAlbumsAndKeywordsListTheirImages)
{
    ASSERT_EQ(FView->Count(), 5);
    Open("Aufnahmedatum");
    Open("2024");
    Open("05.2024");
    // The day row exists in the view only after the year and month above it were opened.
    Click("17.05.2024");
    EXPECT_EQ(Titles(), Sorted({QStringLiteral("Käse"), TSeededCatalogue::kMueller,
                                TSeededCatalogue::kTitleA}));
    // The year lists two images while the day below it lists three, so a node's list is not simply
    // the sum of the lists below it.
    Click("2024");
    EXPECT_EQ(Titles(), Sorted({TSeededCatalogue::kMueller, TSeededCatalogue::kTitleA}));

    EXPECT_EQ(RowOf("Urlaub'24"), -1); // not yet shown: its root row is closed
    // The roots are counted from the end because the opened date rows above them shift their index
    // from the top.
    FView->Expand(FView->Count() - 3); // the album root
    Click("Urlaub'24");
    EXPECT_EQ(Titles(), TSeededCatalogue::kTitleA);

    FView->Expand(FView->Count() - 1); // the keyword categories
    Open("Orte'n");
    Click("Haus");
    EXPECT_EQ(Titles(), Sorted({QStringLiteral("Käse"), TSeededCatalogue::kTitleA}));
    EXPECT_EQ(FView->GetItem(FView->AktivItem())->Item->ItemTyp(), tIDBKeywordItem);

    FView->show();
    testscreens::Save(FView.get(), "TJOVTreeViewCatalogue");
}

TEST_P(CatalogueTree, AFavouriteOpensItsKeywordAgain)
{
    FView->Expand(FView->Count() - 1);
    Open("Orte'n");
    Click("Haus");
    // Answers the dialog raised while saving with its default button, so no user is needed. The
    // presenter is static and must be taken out again, or later dialogs would still reach it.
    TDialogs::SetPresenter([](const TDialogRequest &r, const std::function<int()> &) {
        return TDialogs::DefaultAnswer(r.Buttons);
    });
    FView->DoOnSaveFavorit(nullptr);
    TDialogs::SetPresenter(nullptr);
    ASSERT_EQ(FOptionen.Favorits()->Count(), 1);
    const TJOVOptionenDataFavorit *favorit = FOptionen.Favorits()->Get(0);
    EXPECT_EQ(favorit->Typ(), odfDB);
    // Only the start of the path is compared: the type of the root, a backslash, then the type of
    // the category.
    EXPECT_TRUE(favorit->TreeItem().startsWith("DBKeywordKatRoot\\DBKeywordKatItem:"));

    // A fresh view over the tree opens the levels and lists the keyword's images again.
    Click("Aufnahmedatum");
    // The new view is complete before the assignment destroys the old one, and it starts without
    // the opened rows.
    FView = MakeView();
    FView->SelectItem(favorit->Typ(), favorit->TreeItem());
    Pump();
    ASSERT_GE(FView->AktivItem(), 0);
    EXPECT_EQ(FView->GetItem(FView->AktivItem())->Item->Caption(), "Haus");
    EXPECT_EQ(Titles(), Sorted({QStringLiteral("Käse"), TSeededCatalogue::kTitleA}));
}

TEST_P(CatalogueTree, ALevelReadAgainTakesTheRowsOfItsOldNodesAlong)
{
    FView->Expand(FView->Count() - 1);
    Open("Orte'n");
    Click("Haus");
    const int rows = FView->Count();
    // The category node itself survives the reading below; only its children are replaced. That is
    // why this pointer may still be compared with the new node's parent at the end.
    TJOVDLDataTreeItem *category = FView->GetItem(RowOf("Orte'n"))->Item;

    // Read anew (as the keyword configuration does): the old keyword nodes are freed at once,
    // their rows with them; the open row shows the new nodes once the filing is over.
    TJOVDLQueryParamsTreeDB level;
    level.SetNode(category);
    ASSERT_EQ(0, FQuery->DoImageTreeQuery(&level));
    EXPECT_LT(FView->Count(), rows);
    EXPECT_EQ(FView->AktivItem(), -1) << "the active row's node is gone";
    FView->Repaint(); // nothing left that points at a freed node
    // The new rows do not come within the query call, so the test waits until the old row count is
    // reached again.
    ASSERT_TRUE(testenv::WaitUntil([&] { return FView->Count() == rows; }, 5000));
    const int haus = RowOf("Haus");
    ASSERT_GE(haus, 0);
    EXPECT_EQ(FView->GetItem(haus)->Item->Parent(), category);
    EXPECT_TRUE(FView->GetItem(RowOf("Orte'n"))->Open);
}

TEST_P(CatalogueTree, TheToolbarRemovesTheViewLimitation)
{
    TJOVTreeViewToolbar *toolbar = FView->Toolbar();
    EXPECT_TRUE(toolbar->ViewLimitDefine()->Visible());
    EXPECT_TRUE(toolbar->ViewLimitRemove()->Visible());
    Open("Aufnahmedatum");
    Open("2024");
    Open("05.2024");
    Click("17.05.2024");

    // Supplies the element and attribute names, so the document is built in the form the query
    // reads: one owner criterion, joined by "and".
    const TJOVDLViewLimatationXMLDeskription v;
    TJOVDLXMLElement root(v.Root());
    root.SetAttribute(v.ConnectMode(), v.ConnectModeAnd());
    TJOVDLXMLElement *e = root.AddChild(v.Elemente())->AddChild(v.Element());
    e->SetAttribute(v.Typ(), QStringLiteral("owner"));
    e->SetAttribute(v.FilterTyp(), v.FilterTypEqual());
    e->AddChild(v.ItemOwner(), TSeededCatalogue::kMueller);
    // Setting the limitation makes the query load the current day's list again, and Pump completes
    // it. Of the three images one is left, whose owner and title are the same constant.
    FQuery->SetViewLimitation(JOVDLWriteXMLText(root));
    Pump();
    EXPECT_EQ(Titles(), TSeededCatalogue::kMueller);
    // Brings the button states up to date before they are read.
    FView->EnableDisableToolbarButtons();
    EXPECT_TRUE(toolbar->ViewLimitRemove()->Enabled());

    toolbar->RemoveViewLimitation();
    Pump();
    EXPECT_TRUE(FQuery->ViewLimitation().isEmpty());
    EXPECT_EQ(Titles(), Sorted({QStringLiteral("Käse"), TSeededCatalogue::kMueller,
                                TSeededCatalogue::kTitleA}));
    FView->EnableDisableToolbarButtons();
    EXPECT_FALSE(toolbar->ViewLimitRemove()->Enabled());
}

// Runs every test of the fixture once per database system. The system's name becomes part of the
// test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Systems, CatalogueTree, testing::Values(System::MariaDB, System::Firebird),
                         [](const testing::TestParamInfo<System> &info) {
                             return std::string(testcat::SystemName(info.param));
                         });
