// The keyword configuration dialog opened from the main window while the catalogue tree shows an
// open keyword category, against real catalogues (MariaDB server, embedded Firebird). The dialog
// shares the catalogue query's tree with the main window: the category levels it loads must leave
// the nodes the main tree's rows point at where they are. The same test also runs under
// AddressSanitizer, which reports any row that points at a freed node.

#include "cJOVDLDataTreeItem.h"
#include "cJOVDLDataTreeList.h"
#include "claDialogs.h"
#include "claJOVTreeView.h"
#include "dlgJOVKeywordConfig.h"
#include "dlgMain.h"
#include "mainwin_fixture.h"
#include "screens.h"
#include "testenv.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

class MainKeywordConfig : public testmain::TMainWindowCatalogue
{
protected:
    static int RowOfTyp(TJOVTreeView *ATree, TJOVDLDataTreeItemTyp ATyp)
    {
        for (int i = 0; i < ATree->Count(); ++i)
            if (ATree->GetItem(i)->Item->ItemTyp() == ATyp)
                return i;
        return -1;
    }
    static bool Open(TJOVTreeView *ATree, int ARow)
    {
        const int before = ATree->Count();
        ATree->Expand(ARow);
        return testenv::WaitUntil([&] { return ATree->Count() > before; }, 10000);
    }
};

TEST_P(MainKeywordConfig, TheDialogLeavesTheNodesTheMainTreeShows)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    main->ShowTreeSheet(true);
    TJOVTreeView *tree = main->DBTree();
    const int section = RowOfTyp(tree, tIDBKeywordKatRoot);
    ASSERT_GE(section, 0);
    ASSERT_TRUE(Open(tree, section));
    const int row = RowOf(tree, QStringLiteral("Orte'n"));
    ASSERT_GE(row, 0);
    ASSERT_TRUE(Open(tree, row));
    // The open category's rows: its sub-category and its keywords.
    TJOVDLDataTreeItem *category = tree->GetItem(row)->Item;
    std::vector<TJOVDLDataTreeItem *> shown;
    QStringList captions;
    for (int i = row + 1; i < tree->Count() && tree->GetItem(i)->Level > tree->GetItem(row)->Level;
         ++i) {
        shown.push_back(tree->GetItem(i)->Item);
        captions << tree->GetItem(i)->Item->Caption();
    }
    ASSERT_GE(shown.size(), 3u) << captions.join(QLatin1Char('|')).toStdString();

    bool opened = false;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        if (auto *config = dynamic_cast<TfrmKeywordConfig *>(r.Window)) {
            opened = true;
            EXPECT_TRUE(testenv::WaitUntil([&] { return config->AllKeywordsTaken() > 0; }, 20000));
        }
        return int(mrCancel);
    });
    main->JOVInfoKeywordConfigClick();
    TDialogs::SetPresenter(nullptr);
    ASSERT_TRUE(opened);

    // Every row still points at a child of its category and reads as before.
    QStringList after;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        after << tree->GetItem(row + 1 + int(i))->Item->Caption();
        EXPECT_GE(category->Childs()->IndexOf(shown[i]), 0) << captions.value(int(i)).toStdString();
    }
    EXPECT_EQ(captions, after);
    tree->Repaint();
    QApplication::processEvents();
    testscreens::Save(testscreens::Grab(tree), QStringLiteral("dlgMain_tree_after_keywordconfig_") +
                                                   QLatin1String(testcat::SystemName(GetParam())));
}

JOV_MAINWIN_SYSTEMS(MainKeywordConfig);

} // namespace
