// The rating editor over the seeded catalogue with the real write worker: clicking stars on a
// sub-sub-rating makes its parents the means of their children, Save stores the packed rating and
// the shown image takes it only when the task is done; a refused save leaves the stored rating on
// show and says so; the automatic rating of an image seen more often than the known maximum shows
// five stars; folding hides whole subtrees.

#include "EditFixture.h"

#include "cJOVDLDataImageRating.h"
#include "cJOVDLSQLStatement.h"
#include "claButtons.h"
#include "claJOVImageRatingImages.h"
#include "claJOVImageRatingView.h"
#include "claJOVImageRatingViewItem.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataJOV.h"
#include "claJOVOptionenDataJOVImageRating.h"
#include "screens.h"
#include "textink.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

namespace {

using namespace edittest;

// Identifiers of the rows: sub-rating n and its sub-sub-rating m.
constexpr int Sub(int n)
{
    return 2 + 7 * (n - 1);
}
constexpr int SubSub(int n, int m)
{
    return Sub(n) + m;
}

class ImageRatingView : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        TJOVOptionenDataJOVImageRating *names = FJOVOptionen.JOV()->ImageRating();
        names->SetUseSubRatings(true);
        for (int n = 1; n <= 5; ++n)
            for (int m = 0; m <= 6; ++m)
                names->SetSubName(n, m, QString());
        names->SetSubName(1, 0, QStringLiteral("Technik"));
        names->SetSubName(1, 1, QStringLiteral("Schärfe"));
        names->SetSubName(1, 2, QStringLiteral("Belichtung"));
        names->SetSubName(1, 3, QStringLiteral("Rauschen"));
        names->SetSubName(2, 0, QStringLiteral("Motiv"));
        names->SetSubName(3, 1, QStringLiteral("ohne Oberbegriff")); // hidden: no sub-rating 3

        FView = new TJOVImageRatingView(FForm.get());
        FView->SetBounds(0, 0, 520, 320);
        FView->SetQuery(FQuery.get());
        FView->SetWorker(FWorker.get());
        FView->SetLanguage(&FLanguage);
        FView->SetOptionen(&FJOVOptionen);
        FView->OnTaskDoneDBSaveImageRating = [this](TObject *) { ++FDone; };
        FWorker->OnWorkerStatusChange = [this](TObject *) { FView->CheckFinishedTasks(); };
        FForm->Show();
        Show("A");
        FView->UpdateData();
    }

    TJOVImageRatingViewItem *Row(int AIdentifier) const
    {
        return FView->ItemByIdentifier(AIdentifier);
    }
    // Left click on star s (1..5) of a row.
    static void ClickStar(TJOVImageRatingViewItem *ARow, int AStar)
    {
        const int x = ARow->RatingRect().Left + ARow->Offset() + (AStar - 1) * 32 + 16;
        QTest::mouseClick(ARow, Qt::LeftButton, Qt::NoModifier, QPoint(x, ARow->Height() / 2));
    }
    std::int32_t StoredRating()
    {
        std::int32_t rating = -1;
        TJOVDLSQLStatement st(
            QStringLiteral("SELECT RATING FROM JOV_IMAGERATING WHERE IMAGE_ID = :ID:"));
        st.AddInteger(QStringLiteral("ID"), Id("A"));
        JOVDLSelectOneValue(FSeed->Con, st, QStringLiteral("RATING"), rating);
        return rating;
    }

    TJOVOptionen FJOVOptionen;
    TJOVImageRatingView *FView = nullptr; // child of FForm
    int FDone = 0;
};

TEST_P(ImageRatingView, RowsFollowTheNamedCriteriaAndShowTheStoredRating)
{
    // automatic, manual, Technik with three, Motiv; the orphaned sub-sub-rating is not shown.
    ASSERT_EQ(7, FView->ItemCount());
    EXPECT_EQ(nullptr, Row(SubSub(3, 1)));
    EXPECT_EQ(2, Row(SubSub(1, 3))->Level());
    EXPECT_TRUE(Row(Sub(1))->HasChilds());
    EXPECT_FALSE(Row(Sub(2))->HasChilds());
    EXPECT_DOUBLE_EQ(2.25, Row(1)->Value()); // seeded: nine quarter stars
    EXPECT_TRUE(Row(1)->RowEnabled());
    EXPECT_FALSE(FView->AutoRating()->RowEnabled());
    EXPECT_TRUE(FView->DataSaved());
    testscreens::Save(FView, QStringLiteral("TJOVImageRatingView"));
}

TEST_P(ImageRatingView, StarsPropagateAndTheCatalogueHoldsThePackedRatingAfterTheTask)
{
    ClickStar(Row(SubSub(1, 1)), 3);
    ClickStar(Row(SubSub(1, 2)), 4);
    ClickStar(Row(SubSub(1, 3)), 4);
    EXPECT_NEAR(11.0 / 3, Row(Sub(1))->Value(), 1e-9);
    EXPECT_DOUBLE_EQ(0, Row(Sub(2))->Value());
    EXPECT_NEAR((11.0 / 3 + 0) / 2, Row(1)->Value(), 1e-9);
    EXPECT_FALSE(FView->DataSaved());
    testscreens::Save(FView, QStringLiteral("TJOVImageRatingView_edited"));

    // Saving: nothing in memory changes before the task is done.
    const int before = FWorker->WorkerDoneCount();
    QTest::mouseClick(FView->BtnSave(), Qt::LeftButton);
    EXPECT_TRUE(FView->DataSaved());
    EXPECT_DOUBLE_EQ(2.25, FQuery->DataDB()->ImageRating()->Rating());
    ASSERT_TRUE(WaitFor([&] { return FDone == 1; }));
    ASSERT_TRUE(WaitWorker(before + 1));
    EXPECT_EQ(0, FWorker->GetTaskDone(before)->Return());
    EXPECT_NEAR(11.0 / 6, FQuery->DataDB()->ImageRating()->Rating(), 1e-9);
    EXPECT_EQ(7, StoredRating()); // 1.8333 stars in quarter stars, to the nearest
    EXPECT_TRUE(FView->StatusText().isEmpty());

    // Read back through the catalogue: whole stars below, quarter stars above.
    Show("C");
    Show("A");
    FView->UpdateData();
    EXPECT_DOUBLE_EQ(3, Row(SubSub(1, 1))->Value());
    EXPECT_DOUBLE_EQ(4, Row(SubSub(1, 3))->Value());
    EXPECT_DOUBLE_EQ(3.75, Row(Sub(1))->Value());
    EXPECT_DOUBLE_EQ(1.75, Row(1)->Value());

    // The overall rating hands its stars to every row below it.
    ClickStar(Row(1), 5);
    for (int id : {Sub(1), SubSub(1, 2), Sub(2)})
        EXPECT_DOUBLE_EQ(5, Row(id)->Value()) << id;
    QTest::mouseClick(FView->BtnAbort(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(1.75, Row(1)->Value());
    EXPECT_TRUE(FView->DataSaved());
}

TEST_P(ImageRatingView, ARefusedSaveLeavesTheStoredRatingOnShowAndSaysSo)
{
    const double stored = FQuery->DataDB()->ImageRating()->Rating();
    const std::int32_t storedPacked = StoredRating();
    FWorker->DisConnectDB(); // the catalogue cannot be reached
    ClickStar(Row(1), 5);
    const int before = FWorker->WorkerDoneCount();
    FView->EditDataSave();
    ASSERT_TRUE(WaitWorker(before + 1));
    EXPECT_NE(0, FWorker->GetTaskDone(before)->Return());
    EXPECT_EQ(0, FDone);
    EXPECT_EQ(0, FView->PendingSaves());
    EXPECT_DOUBLE_EQ(stored, FQuery->DataDB()->ImageRating()->Rating());
    EXPECT_DOUBLE_EQ(stored, Row(1)->Value());
    EXPECT_EQ(QStringLiteral("Fehler bei einer Aufgabe"), FView->StatusText());
    EXPECT_EQ(storedPacked, StoredRating());
    testscreens::Save(FView, QStringLiteral("TJOVImageRatingView_refused"));
}

TEST_P(ImageRatingView, AnImageSeenMoreThanTheKnownMaximumShowsFiveAutomaticStars)
{
    const int seen = FQuery->DataDB()->ViewCount();
    ASSERT_GE(seen, 3); // seeded three times, and once more with every showing
    FOptionen.SetViewCountMax(seen - 1);
    FView->UpdateData();
    EXPECT_DOUBLE_EQ(5, FView->AutoRating()->Value());
    FOptionen.SetViewCountMax(2 * seen);
    FView->UpdateData();
    EXPECT_DOUBLE_EQ(2.5, FView->AutoRating()->Value());
}

TEST_P(ImageRatingView, FoldingHidesTheSubtreeAndUnfoldingShowsOnlyTheChildren)
{
    TJOVImageRatingViewItem *man = Row(1);
    auto clickBox = [](TJOVImageRatingViewItem *ARow) {
        const TRect box = ARow->BtnOpenCloseRect();
        QTest::mouseClick(ARow, Qt::LeftButton, Qt::NoModifier,
                          QPoint(box.Left + ARow->Offset() + 5, box.Top + 5));
    };
    clickBox(man);
    for (int id : {Sub(1), SubSub(1, 1), Sub(2)})
        EXPECT_FALSE(Row(id)->Visible()) << id;
    clickBox(man);
    EXPECT_TRUE(Row(Sub(1))->Visible());
    EXPECT_TRUE(Row(Sub(2))->Visible());
    EXPECT_FALSE(Row(SubSub(1, 1))->Visible());
    EXPECT_EQ(Row(Sub(1))->Top() + Row(Sub(1))->Height(), Row(Sub(2))->Top());
    EXPECT_TRUE(FView->DataSaved()); // folding is no edit
}

INSTANTIATE_TEST_SUITE_P(Systems, ImageRatingView, testing::Values(System::MariaDB), SystemName);

} // namespace

// A criterion's caption wider than its place ends in "…" before the stars, and the mouse over it
// shows it whole as the hint, a '|' in it as it is; a caption that fits shows as it is, without a
// hint.
TEST(ImageRatingRow, ACutCaptionEndsInDotsAndShowsWholeAsItsHint)
{
    const struct
    {
        QString Caption;
        bool Cut;
    } cases[] = {
        {QStringLiteral("Störende Elemente am Bildrand und im Hintergrund des Bildes"), true},
        {QStringLiteral("Bildaufbau | Linien, Flächen und Farben im Vordergrund"), true},
        {QStringLiteral("Schärfe"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Caption.toStdString());
        QWidget host;
        host.resize(420, 40);
        auto *row = new TJOVImageRatingViewItem(&host, JOVImageRatingImages(), 2);
        row->SetBounds(0, 0, 420, row->Height());
        row->SetCaption(c.Caption);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        const QImage picture = testscreens::Grab(row);
        if (c.Cut)
            testscreens::Save(picture, QStringLiteral("TJOVImageRatingViewItem_cut"));
        // The caption's place: from the fold box to the stars.
        const int left = row->BtnOpenCloseRect().Right + row->Offset() + 8;
        const QRect band(QPoint(left, 0),
                         QPoint(row->RatingRect().Left + row->Offset() - 1, row->Height() - 1));
        EXPECT_EQ(bool(textink::EndsInDots(picture, band)), c.Cut);

        const QPoint at(left + 20, row->Height() / 2);
        // Each row lies where the one before lay: the pointer moves within the place first, so
        // that the row sees a move.
        QTest::mouseMove(row, at + QPoint(1, 0));
        QTest::mouseMove(row, at);
        QApplication::processEvents();
        QHelpEvent help(QEvent::ToolTip, at, row->mapToGlobal(at));
        QApplication::sendEvent(row, &help);
        EXPECT_EQ(QToolTip::isVisible(), c.Cut);
        if (c.Cut) {
            EXPECT_EQ(QToolTip::text(), c.Caption);
        }
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
    }
}
