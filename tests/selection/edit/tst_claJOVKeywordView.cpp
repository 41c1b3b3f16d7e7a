// The keyword view over the seeded catalogue with the real write worker: a keyword typed into the
// keyword edit is attached when the task is done (cloud and statistics patched then, not before)
// and a click on the active word detaches it again; copy keeps one entry per distinct set, the
// paste button lists the kept sets and a click on one attaches only its missing keywords; blank
// keywords are never queued; a refused task leaves the cloud as stored and says so.

#include "EditFixture.h"

#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryFile.h"
#include "claButtons.h"
#include "claImage32.h"
#include "claJOVKeywordEdit.h"
#include "claJOVKeywordView.h"
#include "claJOVOptionen.h"
#include "claStdCtrls.h"
#include "dlgJOVPopupPasteKeywords.h"
#include "testenv.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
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
    // Runs the tasks queued so far to their end, and the statistics' patches after them (they
    // read the keyword's id on the read thread first).
    bool Settle(int ADoneBefore, int AQueued)
    {
        return WaitWorker(ADoneBefore + AQueued) &&
               testenv::WaitUntil([&] { return FQuery->ManualPending() == 0; }, 20000);
    }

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
    QTest::mouseClick(FView->BtnCopy(), Qt::LeftButton); // another set: a second row
    ASSERT_EQ(2, FView->BufferCount());

    // The paste button opens the kept sets below itself.
    TfrmJOVPopupPasteKeywords *popup = FView->PasteDlg();
    QTest::mouseClick(FView->BtnPaste(), Qt::LeftButton);
    ASSERT_TRUE(popup->Visible());
    const QPoint below = FView->BtnPaste()->mapToGlobal(QPoint(0, FView->BtnPaste()->Height()));
    EXPECT_EQ(below, popup->geometry().topLeft());
    EXPECT_EQ(QStringLiteral("Gemerkte Stichwörter"), popup->LblCaption()->Caption());
    TJOVTableView *table = popup->DataTable();
    ASSERT_EQ(2, table->RowCount());
    ASSERT_EQ(2, table->ColumnCount());
    EXPECT_EQ(QStringLiteral("Stichwörter"), table->Column(1)->Titel());
    EXPECT_EQ(QStringLiteral("1"), popup->CellText(0, 0));
    EXPECT_EQ(FView->Buffer(0)->Values(), popup->CellText(1, 0));
    EXPECT_EQ(QStringLiteral("2"), popup->CellText(0, 1));
    EXPECT_EQ(QStringLiteral("Haus"), popup->CellText(1, 1));
    QStringList words = FView->Buffer(0)->Values().split(QLatin1Char(' '));
    words.sort();
    EXPECT_EQ(QStringLiteral("50%|Haus|Müller"), words.join(QLatin1Char('|')));
    testscreens::Save(popup, QStringLiteral("TfrmJOVPopupPasteKeywords"));

    // A click on the first row closes the popup and queues the two missing keywords; the image
    // shows them only once the catalogue holds them.
    const int before = FWorker->WorkerDoneCount();
    QTest::mouseClick(table->Surface(), Qt::LeftButton, {},
                      QPoint(100, table->HeightHeader() + table->HeightRow() / 2));
    EXPECT_FALSE(popup->Visible());
    EXPECT_EQ(QStringLiteral("Haus"), Shown());
    ASSERT_TRUE(Settle(before, 2));
    for (int i = before; i < before + 2; ++i)
        EXPECT_EQ(0, FWorker->GetTaskDone(i)->Return());
    EXPECT_EQ(QStringLiteral("50%|Haus|Müller"), Shown());
    EXPECT_EQ(2, Used(QStringLiteral("Müller")));
    EXPECT_EQ(2, Used(QStringLiteral("50%")));
    QTest::mouseClick(FView->BtnCopy(), Qt::LeftButton);
    EXPECT_EQ(2, FView->BufferCount()); // the same set as the first row

    // Pasting the set that the image now carries completely queues nothing.
    EXPECT_EQ(0, FView->PasteKeywords(0));
    EXPECT_EQ(0, FWorker->WorkerTodoCount());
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
    EXPECT_EQ(QStringLiteral("Fehler bei einer Aufgabe"), FView->StatusText());
    testscreens::Save(FView, QStringLiteral("TJOVKeywordView_refused"));
}

TEST_P(KeywordView, AFolderImageHasNoKeywordsAndPastingQueuesNothing)
{
    QTest::mouseClick(FView->BtnCopy(), Qt::LeftButton);
    ASSERT_EQ(1, FView->BufferCount());
    TJOVDLOptionen options;
    TJOVDLQueryFile files(&options, true);
    TJOVDLQueryParamsImageFile params;
    params.SetFilename(testenv::TestDataFolder() + "jpeg/camera/mei__Olympus_C2040Z.jpg");
    params.SetPreviewSize(400);
    params.SetThumbSize(120);
    ASSERT_EQ(0, files.DoImageQuery(&params));
    ASSERT_TRUE(files.ImageThread()->RunCycle());
    FView->SetQuery(&files);
    FView->BuildTagCloud();
    EXPECT_FALSE(FView->EditEnabled());
    EXPECT_FALSE(FView->BtnAddKeyword()->Enabled());
    EXPECT_TRUE(FView->BtnPaste()->Enabled());
    EXPECT_EQ(0, FView->Cloud()->ItemCount());
    const int before = FWorker->WorkerDoneCount();
    EXPECT_EQ(0, FView->PasteKeywords(0));
    EXPECT_FALSE(FView->AttachKeyword(QStringLiteral("Meer")));
    EXPECT_EQ(0, FWorker->WorkerTodoCount());
    EXPECT_EQ(before, FWorker->WorkerDoneCount());
    FView->SetQuery(FQuery.get());
}

// The popup alone: kept 10 pixels inside the desktop, its two columns made once however often a
// language is written, closed when another window becomes active.
TEST(PastePopup, StaysInsideTheDesktopKeepsTwoColumnsAndClosesWhenLeft)
{
    TJOVLanguage language;
    LoadTexts(language);
    TJOVKeywordBuffer buffer;
    buffer.push_back(std::make_unique<TJOVDLKeywordList>());
    auto item = std::make_unique<TJOVDLKeywordListItem>();
    item->SetKeyword(QStringLiteral("Meer'%"));
    buffer.back()->Add(std::move(item));
    TForm other;
    other.SetBounds(0, 0, 200, 100);
    other.Show();
    TfrmJOVPopupPasteKeywords popup;
    popup.SetBuffer(&buffer);
    popup.SetLanguage(&language);
    popup.SetLanguage(&language);
    EXPECT_EQ(2, popup.DataTable()->ColumnCount());
    popup.UpdateBuffer();
    EXPECT_EQ(1, popup.DataTable()->RowCount());
    EXPECT_EQ(QStringLiteral("Meer'%"), popup.CellText(1, 0));
    EXPECT_EQ(QString(), popup.CellText(1, 1));

    const QRect desk = QGuiApplication::primaryScreen()->geometry();
    popup.Popup(desk.width() - 5, desk.height() - 5);
    ASSERT_TRUE(popup.Visible());
    EXPECT_EQ(QPoint(desk.width() - popup.Width() - 10, desk.height() - popup.Height() - 10),
              popup.geometry().topLeft());
    int rows = 0;
    popup.OnAddKeywords = [&](TObject *, int) { ++rows; };
    popup.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&popup));
    other.activateWindow();
    EXPECT_TRUE(WaitFor([&] { return !popup.Visible(); }));
    EXPECT_EQ(0, rows);
}

INSTANTIATE_TEST_SUITE_P(Systems, KeywordView, testing::Values(System::MariaDB), SystemName);

} // namespace
