// The keyword configuration dialog over the seeded catalogue: choosing a category loads its
// keywords as the cloud's active words, clicking words changes the membership, Save stores it
// through the write worker, and leaving a category with unsaved changes asks first (Cancel stays).
// The window has its menu bar, tool bar and status bar, and icons on the tree's rows; keywords
// that differ only by letter case are told apart.

#include "EditFixture.h"
#include "testenv.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBKeywords.h"
#include "cJOVDLDataKeywordCategory.h"
#include "cJOVDLDataLoadThreadDB.h"
#include "cJOVDLDataTree.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "claActnMenus.h"
#include "claComCtrls.h"
#include "claDialogs.h"
#include "claImageList.h"
#include "claJOVTagCloud.h"
#include "claJOVTreeView.h"
#include "claMenus.h"
#include "dlgJOVKeywordConfig.h"

#include <QMenu>

namespace {

using namespace edittest;

QString Captions(const TJOVDLKeywordList *AList)
{
    QStringList c;
    for (int i = 0; i < AList->Count(); ++i)
        c << AList->Get(i)->Keyword();
    c.sort();
    return c.join(QLatin1Char('|'));
}

class KeywordConfig : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        TJOVDLQueryParamsTreeDB init;
        init.SetNode(FQuery->DataTree()->RootNode());
        init.SetInit(true);
        ASSERT_EQ(0, FQuery->DoImageTreeQuery(&init));
        // The levels come from the query's read thread.
        ASSERT_TRUE(testenv::WaitUntil([&] { return !FQuery->ImageTreeQueryPending(); }, 20000));
        TJOVDLDataTreeItem *root =
            FQuery->DataTree()->RootNode()->FindChild(tIDBKeywordKatRoot, QString());
        ASSERT_NE(nullptr, root);
    }
    bool Idle() const { return FQuery->LookupThread()->TaskCount() == 0; }
    static const TJOVTagCloudItem *Word(TfrmKeywordConfig &ADlg, const QString &ACaption)
    {
        for (int i = 0; i < ADlg.KeywordCloud()->ItemCount(); ++i)
            if (ADlg.KeywordCloud()->Item(i)->Caption == ACaption)
                return ADlg.KeywordCloud()->Item(i);
        return nullptr;
    }
};

TEST_P(KeywordConfig, TheWindowHasItsMenuToolAndStatusBarsAndIconsOnTheTree)
{
    TfrmKeywordConfig dlg(FForm.get(), &FLanguage, FQuery.get(), FWorker.get());
    EXPECT_EQ(QStringLiteral(" Stichwortkategorien einrichten"), dlg.Caption());
    EXPECT_EQ(QSize(940, 641), QSize(dlg.ClientWidth(), dlg.ClientHeight()));
    // The menu: one category with the close command.
    TActionMainMenuBar *menu = dlg.MenuBar();
    ASSERT_EQ(1, menu->CategoryCount());
    EXPECT_EQ(QStringLiteral("Datei"), menu->Categories(0)->Caption());
    ASSERT_NE(nullptr, menu->EntryOf(dlg.AcDlgClose()));
    EXPECT_EQ(1, menu->CategoryMenu(0)->actions().size());
    EXPECT_EQ(QStringLiteral("Schließen"), dlg.AcDlgClose()->Caption());
    EXPECT_EQ(QStringLiteral("Dialog schließen"), dlg.AcDlgClose()->Hint());
    EXPECT_EQ(QStringLiteral("Speichern"), dlg.AcDlgSave()->Caption());
    EXPECT_EQ(QStringLiteral("Stichwörter der Kategorie speichern"), dlg.AcDlgSave()->Hint());
    // The tool bar: close, a separator, save (inactive until a word is moved).
    TToolBar *tools = dlg.ToolBar();
    ASSERT_EQ(3, tools->ButtonCount());
    EXPECT_EQ(tbsButton, tools->Buttons(0)->Style());
    EXPECT_EQ(tbsSeparator, tools->Buttons(1)->Style());
    EXPECT_EQ(tbsButton, tools->Buttons(2)->Style());
    EXPECT_EQ(QSize(37, 36), tools->Buttons(0)->size());
    EXPECT_TRUE(tools->Buttons(0)->Enabled());
    EXPECT_FALSE(tools->Buttons(2)->Enabled());
    EXPECT_EQ(30, tools->Images()->Width());
    // Three empty status fields.
    TStatusBar *status = dlg.StatusBar();
    ASSERT_EQ(3, status->PanelCount());
    const int widths[] = {100, 600, 50};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(widths[i], status->Panels(i)->Width());
        EXPECT_TRUE(status->Panels(i)->Text().isEmpty());
    }
    EXPECT_EQ(dlg.ClientHeight(), status->Top() + status->Height());
    // The tree's rows have icons; the left side is 257 pixels wide.
    ASSERT_NE(nullptr, dlg.TreeImages());
    EXPECT_GE(dlg.TreeImages()->Count(), 16);
    EXPECT_EQ(257, dlg.PanLeft()->Width());

    dlg.Show();
    ASSERT_TRUE(WaitFor([&] { return dlg.AllKeywordsTaken() == 1 && Idle(); }));
    dlg.SelectCategory(0);
    ASSERT_TRUE(WaitFor([&] { return dlg.CategoryKeywordsTaken() == 1 && Idle(); }));
    dlg.ToggleKeyword(QStringLiteral("50%"), false);
    EXPECT_TRUE(tools->Buttons(2)->Enabled());
    testscreens::Save(&dlg, QStringLiteral("TfrmKeywordConfig_window"));
    dlg.AcDlgClose()->Execute();
    EXPECT_FALSE(dlg.Visible());
}

TEST_P(KeywordConfig, AChosenCategorysKeywordsAreEditedAndStoredThroughTheWorker)
{
    TfrmKeywordConfig dlg(FForm.get(), &FLanguage, FQuery.get(), FWorker.get());
    dlg.Show();
    ASSERT_TRUE(WaitFor([&] { return dlg.AllKeywordsTaken() == 1 && Idle(); }));
    EXPECT_FALSE(dlg.SaveEnabled());
    EXPECT_FALSE(dlg.KeywordCloud()->Enabled());
    ASSERT_GE(dlg.TreeView()->Count(), 1);
    dlg.SelectCategory(0); // Orte'n
    EXPECT_EQ(QStringLiteral("Orte'n"), dlg.CatCaption());
    ASSERT_TRUE(WaitFor([&] { return dlg.CategoryKeywordsTaken() == 1 && Idle(); }));
    EXPECT_EQ(QStringLiteral("Haus|Hause"), Captions(dlg.Keywords()));
    EXPECT_TRUE(dlg.KeywordCloud()->Enabled());
    // "haus" is a keyword of its own: not in the category, and a click adds that very word.
    ASSERT_NE(nullptr, Word(dlg, QStringLiteral("haus")));
    EXPECT_TRUE(Word(dlg, QStringLiteral("Haus"))->Active);
    EXPECT_FALSE(Word(dlg, QStringLiteral("haus"))->Active);
    dlg.ToggleKeyword(QStringLiteral("haus"), false);
    EXPECT_EQ(QStringLiteral("Haus|Hause|haus"), Captions(dlg.Keywords()));
    EXPECT_TRUE(Word(dlg, QStringLiteral("haus"))->Active);
    dlg.ToggleKeyword(QStringLiteral("haus"), true);
    EXPECT_EQ(QStringLiteral("Haus|Hause"), Captions(dlg.Keywords()));
    EXPECT_FALSE(Word(dlg, QStringLiteral("haus"))->Active);
    EXPECT_TRUE(Word(dlg, QStringLiteral("Haus"))->Active);

    dlg.ToggleKeyword(QStringLiteral("Hause"), true);
    dlg.ToggleKeyword(QStringLiteral("50%"), false);
    EXPECT_TRUE(dlg.SaveEnabled());
    testscreens::Save(&dlg, QStringLiteral("TfrmKeywordConfig"));
    {
        // Leaving with unsaved changes asks; Cancel stays on the category.
        TDialogs::SetPresenter(
            [](const TDialogRequest &, const std::function<int()> &) { return int(mrCancel); });
        dlg.SelectCategory(0);
        TDialogs::SetPresenter(nullptr);
        EXPECT_TRUE(dlg.SaveEnabled());
    }
    const int before = FWorker->WorkerDoneCount();
    dlg.Save();
    EXPECT_FALSE(dlg.SaveEnabled());
    ASSERT_TRUE(WaitWorker(before + 1));
    EXPECT_EQ(0, FWorker->GetTaskDone(before)->Return());
    TJOVDLDataKeywordCategory stored;
    FQuery->DB()->Keywords()->SelectKeywordCategoryData(Id("Cat1"), &stored);
    EXPECT_EQ(QStringLiteral("50%|Haus"), Captions(stored.Keywords()));
}

INSTANTIATE_TEST_SUITE_P(Systems, KeywordConfig, testing::Values(System::MariaDB), SystemName);

} // namespace
