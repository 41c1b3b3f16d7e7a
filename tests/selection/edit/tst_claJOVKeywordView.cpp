// The keyword view over the seeded catalogue with the real write worker: a keyword typed into the
// keyword edit is attached when the task is done (cloud and statistics patched then, not before)
// and a click on the active word detaches it again; copy keeps one entry per distinct set and
// pasting attaches only the missing keywords; blank keywords are never queued; a refused task
// leaves the cloud as stored and says so.

#include "EditFixture.h"

#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "claButtons.h"
#include "claJOVKeywordEdit.h"
#include "claJOVKeywordView.h"
#include "claJOVOptionen.h"
#include "claStdCtrls.h"

#include <QLineEdit>
#include <QTest>

namespace {

using namespace edittest;

class KeywordView : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        FView = new TJOVKeywordView(FForm.get());
        FView->SetBounds(0, 0, 520, 320);
        FView->SetLanguage(&FLanguage);
        FView->SetOptionen(&FJOVOptionen);
        FView->SetWorker(FWorker.get());
        FWorker->OnWorkerStatusChange = [this](TObject *) { FView->CheckFinishedTasks(); };
        FForm->Show();
        Show("A");
        FView->SetQuery(FQuery.get());
        FView->BuildTagCloud();
    }

    QString Shown() const
    {
        QStringList c;
        const TJOVDLKeywordList *list = FQuery->Data()->KeywordList();
        for (int i = 0; i < list->Count(); ++i)
            c << list->Get(i)->Keyword();
        c.sort();
        return c.join(QLatin1Char('|'));
    }
    int Used(const QString &AKeyword) const
    {
        const TJOVDLKeywordListItem *item = FQuery->DataList()->Keywords()->Find(AKeyword);
        return item ? item->UseCount() : 0;
    }
    bool InCloud(const QString &AKeyword) const
    {
        for (int i = 0; i < FView->Cloud()->ItemCount(); ++i)
            if (FView->Cloud()->Item(i)->Caption == AKeyword)
                return true;
        return false;
    }
    // Runs the tasks queued so far to their end.
    bool Settle(int ADoneBefore, int AQueued) { return WaitWorker(ADoneBefore + AQueued); }

    TJOVOptionen FJOVOptionen;
    TJOVKeywordView *FView = nullptr; // child of FForm
};

TEST_P(KeywordView, ATypedKeywordIsAttachedWhenItsTaskIsDoneAndAClickDetachesIt)
{
    ASSERT_EQ(QStringLiteral("50%|Haus|Müller"), Shown());
    EXPECT_TRUE(InCloud(QStringLiteral("Haus")));
    const QString word = QStringLiteral("Neu'50%\\:NAME:");
    FView->EdtNewKeyword()->SetText(word);
    int before = FWorker->WorkerDoneCount();
    QTest::mouseClick(FView->BtnAddKeyword(), Qt::LeftButton);
    EXPECT_EQ(QString(), FView->EdtNewKeyword()->Text());
    EXPECT_FALSE(InCloud(word)); // not before the catalogue holds it
    ASSERT_TRUE(Settle(before, 1));
    EXPECT_EQ(0, FWorker->GetTaskDone(before)->Return());
    EXPECT_EQ(QStringLiteral("50%|Haus|Müller|") + word, Shown());
    EXPECT_EQ(1, Used(word));
    EXPECT_TRUE(InCloud(word));
    testscreens::Save(FView, QStringLiteral("TJOVKeywordView"));

    // Read back from the catalogue.
    Show("C");
    Show("A");
    EXPECT_EQ(QStringLiteral("50%|Haus|Müller|") + word, Shown());

    before = FWorker->WorkerDoneCount();
    ASSERT_TRUE(FView->DetachKeyword(word)); // as a click on the active word
    ASSERT_TRUE(Settle(before, 1));
    EXPECT_EQ(QStringLiteral("50%|Haus|Müller"), Shown());
    EXPECT_EQ(0, Used(word));
    EXPECT_FALSE(InCloud(word));
    EXPECT_TRUE(FView->StatusText().isEmpty());
}

TEST_P(KeywordView, BlankKeywordsAreNeverQueued)
{
    const int before = FWorker->WorkerDoneCount();
    for (const QString &blank : {QString(), QStringLiteral("   ")}) {
        FView->EdtNewKeyword()->SetText(blank);
        QTest::mouseClick(FView->BtnAddKeyword(), Qt::LeftButton);
        EXPECT_FALSE(FView->AttachKeyword(blank));
    }
    EXPECT_EQ(0, FWorker->WorkerTodoCount());
    EXPECT_EQ(before, FWorker->WorkerDoneCount());
}

TEST_P(KeywordView, CopyKeepsOneEntryPerSetAndPasteAttachesOnlyTheMissingKeywords)
{
    QTest::mouseClick(FView->BtnCopy(), Qt::LeftButton);
    QTest::mouseClick(FView->BtnCopy(), Qt::LeftButton);
    ASSERT_EQ(1, FView->BufferCount());
    EXPECT_EQ(0, FView->PasteKeywords(0)); // image A carries the whole set
    EXPECT_EQ(0, FView->PasteKeywords(5));

    Show("C"); // carries Haus only
    FView->UpdateData();
    const int before = FWorker->WorkerDoneCount();
    EXPECT_EQ(2, FView->PasteKeywords(0));
    ASSERT_TRUE(Settle(before, 2));
    EXPECT_EQ(QStringLiteral("50%|Haus|Müller"), Shown());
    QTest::mouseClick(FView->BtnCopy(), Qt::LeftButton);
    EXPECT_EQ(1, FView->BufferCount()); // the same set again
}

TEST_P(KeywordView, ARefusedTaskLeavesTheCloudAsStoredAndSaysSo)
{
    const QString shown = Shown();
    FWorker->DisConnectDB(); // the catalogue cannot be reached
    const int before = FWorker->WorkerDoneCount();
    ASSERT_TRUE(FView->AttachKeyword(QStringLiteral("nie")));
    ASSERT_TRUE(Settle(before, 1));
    EXPECT_NE(0, FWorker->GetTaskDone(before)->Return());
    EXPECT_EQ(shown, Shown());
    EXPECT_FALSE(InCloud(QStringLiteral("nie")));
    EXPECT_EQ(FLanguage.Strings()->Strings(202), FView->StatusText());
    testscreens::Save(FView, QStringLiteral("TJOVKeywordView_refused"));
}

INSTANTIATE_TEST_SUITE_P(Systems, KeywordView, testing::Values(System::MariaDB), SystemName);

} // namespace
