// The keyword modify popup over the seeded catalogue: a name of blanks is refused with its
// message; merging a keyword into itself in another letter case is refused before it reaches the
// catalogue; a confirmed merge, queued as the owner does, leaves both images with the kept
// keyword; the sound-alike lookup fills the cloud, and a result for a keyword the popup no longer
// shows is dropped.

#include "EditFixture.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBKeywords.h"
#include "cJOVDLDataLoadThreadDB.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLWorkerTaskDBKeywordMerge.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVKeywordEdit.h"
#include "claJOVTagCloud.h"
#include "claStdCtrls.h"
#include "dlgJOVPopupModifyKeyword.h"

#include <QLineEdit>
#include <QTest>

namespace {

using namespace edittest;

// Answers every message box and error window with the given button and keeps their texts.
struct Messages
{
    explicit Messages(int AAnswer)
    {
        TDialogs::SetPresenter(
            [this, AAnswer](const TDialogRequest &r, const std::function<int()> &) {
                texts << r.Caption + QLatin1Char('|') + r.Text;
                return AAnswer;
            });
    }
    ~Messages() { TDialogs::SetPresenter(nullptr); }
    bool Shown(const QString &AText) const
    {
        for (const QString &t : texts)
            if (t.contains(AText))
                return true;
        return false;
    }
    QStringList texts;
};

class PopupModifyKeyword : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        FPopup = new TfrmJOVPopupModifyKeyword(FForm.get());
        FPopup->SetLanguage(&FLanguage);
        FPopup->SetQuery(FQuery.get());
        FPopup->OnChangeKeyword = [this](TObject *) { FRenamed << FPopup->NewKeyword(); };
        FPopup->OnMergeKeywords = [this](TObject *, const QString &ADelete,
                                         const QString &AInsert) {
            FMerged << ADelete + QStringLiteral("->") + AInsert;
            auto task = std::make_unique<TJOVDLWorkerTaskDBKeywordMerge>();
            task->SetKeywordToDelete(ADelete);
            task->SetKeywordToInsert(AInsert);
            FWorker->AddTask(std::move(task));
        };
        FForm->Show();
    }
    bool LookupsIdle() const { return FQuery->LookupThread()->TaskCount() == 0; }

    TfrmJOVPopupModifyKeyword *FPopup = nullptr; // window owned by FForm
    QStringList FRenamed;
    QStringList FMerged;
};

TEST_P(PopupModifyKeyword, ABlankNameIsRefusedAndAnEditShowsSaveAndAbort)
{
    FPopup->SetKeyword(QStringLiteral("Haus"));
    FPopup->Popup(50, 50);
    EXPECT_FALSE(FPopup->BtnSave()->Visible());
    FPopup->EdtName()->Editor()->setText(QStringLiteral("   "));
    EXPECT_TRUE(FPopup->BtnSave()->Visible());
    testscreens::Save(FPopup, QStringLiteral("TfrmJOVPopupModifyKeyword"));
    {
        Messages box(mrOk);
        FPopup->SaveClick();
        EXPECT_TRUE(box.Shown(QStringLiteral("Bitte einen Namen für das Stichwort eingeben.")))
            << box.texts.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(FRenamed.isEmpty());
    FPopup->AbortClick();
    EXPECT_EQ(QStringLiteral("Haus"), FPopup->EdtName()->Text());
    EXPECT_FALSE(FPopup->BtnAbort()->Visible());

    FPopup->EdtName()->Editor()->setText(QStringLiteral("  Häuser'n  "));
    FPopup->SaveClick();
    EXPECT_EQ(QStringList{QStringLiteral("Häuser'n")}, FRenamed);
}

TEST_P(PopupModifyKeyword, MergingIntoItselfIsRefusedAndARealMergeKeepsOneKeyword)
{
    FPopup->SetKeyword(QStringLiteral("haus"));
    FPopup->Popup(50, 50);
    {
        Messages box(mrYes);
        FPopup->EdtKeyword()->SetText(QStringLiteral("haus"));
        FPopup->MergeClick();
        EXPECT_TRUE(box.Shown(
            QStringLiteral("Ein Stichwort kann nicht mit sich selbst zusammengeführt werden.")));
    }
    {
        // Another letter case is another catalogue keyword: the user is asked (and says No).
        Messages box(mrNo);
        FPopup->EdtKeyword()->SetText(QStringLiteral("Haus"));
        FPopup->MergeClick();
        EXPECT_FALSE(box.Shown(
            QStringLiteral("Ein Stichwort kann nicht mit sich selbst zusammengeführt werden.")));
        EXPECT_TRUE(box.Shown(QStringLiteral("„haus“ in „Haus“")));
    }
    {
        Messages box(mrOk);
        FPopup->EdtKeyword()->SetText(QString());
        FPopup->MergeClick();
        EXPECT_TRUE(box.Shown(
            QStringLiteral("Bitte das Stichwort wählen, in das zusammengeführt werden soll.")));
    }
    EXPECT_TRUE(FMerged.isEmpty());

    // haus (image B) into 50% (image A): both carry 50% afterwards, and haus is gone.
    const int before = FWorker->WorkerDoneCount();
    {
        Messages box(mrYes);
        FPopup->EdtKeyword()->SetText(QStringLiteral("50%"));
        FPopup->MergeClick();
        EXPECT_TRUE(box.Shown(QStringLiteral("„haus“ in „50%“")));
    }
    ASSERT_EQ(QStringList{QStringLiteral("haus->50%")}, FMerged);
    ASSERT_TRUE(WaitWorker(before + 1));
    EXPECT_EQ(0, FWorker->GetTaskDone(before)->Return());
    TJOVDLKeywordList carried;
    ASSERT_TRUE(
        FQuery->DB()->Keywords()->SelectKeywords4ImageList(QList<int>{Id("A"), Id("B")}, &carried));
    const TJOVDLKeywordListItem *kept = carried.Find(QStringLiteral("50%"));
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(2, kept->UseCount());
    for (int i = 0; i < carried.Count(); ++i)
        EXPECT_NE(QStringLiteral("haus"), carried.Get(i)->Keyword()); // Haus (A) stays
}

TEST_P(PopupModifyKeyword, SoundAlikesFillTheCloudAndALateResultIsDropped)
{
    FPopup->SetKeyword(QStringLiteral("Hause"));
    FPopup->Popup(50, 50);
    ASSERT_TRUE(WaitFor([&] { return FPopup->SimilarResults() == 1 && LookupsIdle(); }));
    EXPECT_GT(FPopup->TagCloudSimilar()->ItemCount(), 0);

    // Asked for Haus, but the popup shows Käse before the answer is in.
    FPopup->SetKeyword(QStringLiteral("Haus"));
    FPopup->Popup(50, 50);
    FPopup->SetKeyword(QStringLiteral("Käse"));
    // The lookup thread lets a task go only after its result was handed over.
    ASSERT_TRUE(WaitFor([&] { return LookupsIdle(); }));
    EXPECT_EQ(1, FPopup->SimilarResults());
    EXPECT_EQ(0, FPopup->TagCloudSimilar()->ItemCount());
}

TEST_P(PopupModifyKeyword, EscapeClosesThePopup)
{
    FPopup->SetKeyword(QStringLiteral("Haus"));
    FPopup->Popup(50, 50);
    ASSERT_TRUE(FPopup->Visible());
    FPopup->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FPopup));
    FPopup->EdtName()->SetFocus();
    ASSERT_NE(nullptr, QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(FPopup->Visible());
}

INSTANTIATE_TEST_SUITE_P(Systems, PopupModifyKeyword, testing::Values(System::MariaDB), SystemName);

} // namespace
