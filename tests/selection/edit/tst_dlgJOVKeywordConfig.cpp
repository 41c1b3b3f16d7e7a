// The keyword configuration dialog over the seeded catalogue: choosing a category loads its
// keywords as the cloud's active words, clicking words changes the membership, Save stores it
// through the write worker, and leaving a category with unsaved changes asks first (Cancel stays).

#include "EditFixture.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBKeywords.h"
#include "cJOVDLDataKeywordCategory.h"
#include "cJOVDLDataLoadThreadDB.h"
#include "cJOVDLDataTree.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "claDialogs.h"
#include "claJOVTagCloud.h"
#include "claJOVTreeView.h"
#include "dlgJOVKeywordConfig.h"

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
        TJOVDLDataTreeItem *root =
            FQuery->DataTree()->RootNode()->FindChild(tIDBKeywordKatRoot, QString());
        ASSERT_NE(nullptr, root);
    }
    bool Idle() const { return FQuery->LookupThread()->TaskCount() == 0; }
};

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
