// The title, author and description editor over the seeded catalogue with the real write worker:
// texts with quote, backslash, percent sign, colon names and umlauts are stored and read back
// exactly as typed; a pasted title counts as an edit; the shown image takes the texts only when
// the task is done; an empty author keeps the stored one on show; a refused save leaves the
// stored texts on show and says so; without a worker a saved new author still joins the list, in
// its sorted place and once.

#include "EditFixture.h"

#include "cJOVDLQueryFile.h"
#include "claButtons.h"
#include "claImage32.h"
#include "claJOVIPTCView.h"
#include "claJOVTableView.h"
#include "claStdCtrls.h"
#include "claTrace.h"
#include "dlgJOVWorkThreadStatus.h"
#include "uControlTypes.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace {

using namespace edittest;

const QString kTricky = QStringLiteral("O'Brien\\ 50% :AUTOR: Müller");

class IPTCView : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        FView = new TJOVIPTCView(FForm.get());
        FView->SetBounds(0, 0, 520, 320);
        FView->SetLanguage(&FLanguage);
        FView->SetWorker(FWorker.get());
        FView->OnTaskDoneDBSaveIPTC = [this](TObject *) { ++FDone; };
        FWorker->OnWorkerStatusChange = [this](TObject *) { FView->CheckFinishedTasks(); };
        FForm->Show();
        Show("A");
        FView->SetQuery(FQuery.get());
    }

    // Shows another image and this one again: the texts come fresh from the catalogue.
    void Reload()
    {
        Show("C");
        Show("A");
        FView->UpdateData();
    }
    QLineEdit *TitleEditor() const { return FView->EdtTitel()->Editor(); }

    TJOVIPTCView *FView = nullptr; // child of FForm
    int FDone = 0;
};

TEST_P(IPTCView, TextsAreStoredAndReadBackExactlyAsTyped)
{
    ASSERT_TRUE(FView->CbxAutor()->Visible());
    const int authors = FView->CbxAutor()->ItemCount(); // the catalogue's authors
    EXPECT_EQ(FQuery->Data()->Titel(), FView->EdtTitel()->Text());
    EXPECT_TRUE(FView->DataSaved());
    const QString oldTitle = FQuery->Data()->Titel();

    TitleEditor()->selectAll();
    // Typed as keys up to the umlaut, which the test keyboard lacks: the rest is inserted.
    QTest::keyClicks(TitleEditor(), kTricky.left(kTricky.size() - 5));
    TitleEditor()->insert(kTricky.right(5));
    ASSERT_EQ(kTricky, FView->EdtTitel()->Text());
    EXPECT_FALSE(FView->DataSaved());
    FView->CbxAutor()->Editor()->setEditText(kTricky + QStringLiteral(" (Autor)"));
    FView->MemAbstract()->SetText(kTricky + QStringLiteral("\nzweite Zeile"));
    testscreens::Save(FView, QStringLiteral("TJOVIPTCView_edited"));

    const int before = FWorker->WorkerDoneCount();
    QTest::mouseClick(FView->BtnSave(), Qt::LeftButton);
    EXPECT_TRUE(FView->DataSaved());
    EXPECT_EQ(oldTitle, FQuery->Data()->Titel()); // not before the task is done
    ASSERT_TRUE(WaitFor([&] { return FDone == 1; }));
    ASSERT_TRUE(WaitWorker(before + 1));
    EXPECT_EQ(kTricky, FQuery->Data()->Titel());
    EXPECT_GE(FView->CbxAutor()->IndexOf(kTricky + QStringLiteral(" (Autor)")), 0);
    EXPECT_EQ(authors + 1, FView->CbxAutor()->ItemCount());

    Reload();
    EXPECT_EQ(kTricky, FQuery->Data()->Titel());
    EXPECT_EQ(kTricky + QStringLiteral(" (Autor)"), FQuery->Data()->Autor());
    EXPECT_EQ(kTricky + QStringLiteral("\nzweite Zeile"), FQuery->Data()->Description());
    EXPECT_EQ(kTricky, FView->EdtTitel()->Text());
    EXPECT_EQ(kTricky + QStringLiteral(" (Autor)"), FView->CbxAutor()->Text());
    EXPECT_TRUE(FView->DataSaved());
    testscreens::Save(FView, QStringLiteral("TJOVIPTCView"));
}

TEST_P(IPTCView, APastedTitleIsAnEditAndAbortPutsTheShownTextsBack)
{
    const QString title = FQuery->Data()->Titel();
    QApplication::clipboard()->setText(QStringLiteral(" eingefügt"));
    TitleEditor()->end(false);
    TitleEditor()->paste();
    EXPECT_EQ(title + QStringLiteral(" eingefügt"), FView->EdtTitel()->Text());
    EXPECT_FALSE(FView->DataSaved());
    QTest::mouseClick(FView->BtnAbort(), Qt::LeftButton);
    EXPECT_TRUE(FView->DataSaved());
    EXPECT_EQ(title, FView->EdtTitel()->Text());

    // Typing the shown text back is still an edit once made; filling from the image is none.
    FView->UpdateData();
    EXPECT_TRUE(FView->DataSaved());
}

TEST_P(IPTCView, AnEmptyAuthorKeepsTheStoredAuthorOnShow)
{
    const QString author = FQuery->Data()->Autor();
    ASSERT_FALSE(author.isEmpty());
    FView->CbxAutor()->Editor()->setEditText(QString());
    TitleEditor()->setText(QStringLiteral("ohne Autor"));
    const int before = FWorker->WorkerDoneCount();
    FView->EditDataSave();
    ASSERT_TRUE(WaitFor([&] { return FDone == 1; }));
    ASSERT_TRUE(WaitWorker(before + 1));
    EXPECT_EQ(author, FQuery->Data()->Autor());
    EXPECT_EQ(author, FView->CbxAutor()->Text());
    Reload();
    EXPECT_EQ(author, FQuery->Data()->Autor());
    EXPECT_EQ(QStringLiteral("ohne Autor"), FQuery->Data()->Titel());
}

TEST_P(IPTCView, ARefusedSaveLeavesTheStoredTextsOnShowAndSaysSo)
{
    const QString title = FQuery->Data()->Titel();
    FWorker->DisConnectDB(); // the catalogue cannot be reached
    TitleEditor()->setText(QStringLiteral("nie gespeichert"));
    const int before = FWorker->WorkerDoneCount();
    FView->EditDataSave();
    ASSERT_TRUE(WaitWorker(before + 1));
    EXPECT_NE(0, FWorker->GetTaskDone(before)->Return());
    EXPECT_EQ(0, FDone);
    EXPECT_EQ(title, FQuery->Data()->Titel());
    EXPECT_EQ(title, FView->EdtTitel()->Text());
    EXPECT_EQ(QStringLiteral("Fehler bei einer Aufgabe"), FView->StatusText());
    testscreens::Save(FView, QStringLiteral("TJOVIPTCView_refused"));
    Reload();
    EXPECT_EQ(title, FQuery->Data()->Titel());
}

// The server refuses the change with a reason of its own (a rule on the image table, as an
// administrator may set one): the editor says that the task failed and why, in the server's own
// words without the driver's tags, and keeps the stored title on show; the list of finished tasks
// shows the whole reason over its row; the error log keeps the driver's tags.
TEST_P(IPTCView, ASaveTheServerRefusesTellsTheServersReason)
{
    const QString errorLog = testenv::TempFolder() + QStringLiteral("refused-error.log");
    GlobalTrace()->ErrorInitialize(errorLog);
    struct TErrorLogOff
    {
        ~TErrorLogOff() { GlobalTrace()->ErrorFree(); }
    } errorLogOff;
    const QString reason = QStringLiteral(
        "Bilder dieses Katalogs sind bis zum Ende der Inventur schreibgeschützt (für "
        "Änderungen gesperrt)");
    FSeed->Con.ExecSQL(QStringLiteral("CREATE TRIGGER JOV_TEST_REFUSE BEFORE UPDATE ON JOV_IMAGE "
                                      "FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = '") +
                       reason + QLatin1Char('\''));
    struct TDropTrigger
    {
        TZQGeneralDB &Con;
        ~TDropTrigger() { Con.ExecSQL(QStringLiteral("DROP TRIGGER IF EXISTS JOV_TEST_REFUSE")); }
    } drop{FSeed->Con};
    const QString title = FQuery->Data()->Titel();
    TitleEditor()->setText(QStringLiteral("abgelehnt"));
    const int before = FWorker->WorkerDoneCount();
    QTest::mouseClick(FView->BtnSave(), Qt::LeftButton);
    ASSERT_TRUE(WaitWorker(before + 1));
    ASSERT_TRUE(WaitFor([&] { return !FView->StatusText().isEmpty(); }));
    const QString refused = QStringLiteral("Die Datenbank hat die Änderung abgelehnt: ") + reason;
    EXPECT_EQ(FView->StatusText(), QStringLiteral("Fehler bei einer Aufgabe: ") + refused);
    EXPECT_EQ(title, FView->EdtTitel()->Text());
    EXPECT_EQ(title, FQuery->Data()->Titel());
    // The note is drawn whole: it is as tall as the lines its text takes at its width, and the
    // last of them shows.
    TLabel *note = nullptr;
    for (QWidget *child : FView->findChildren<QWidget *>())
        if (auto *label = dynamic_cast<TLabel *>(child);
            label && label->isVisible() && label->Caption() == FView->StatusText())
            note = label;
    ASSERT_NE(note, nullptr);
    QApplication::processEvents();
    const QImage picture = testscreens::Save(FView, QStringLiteral("TJOVIPTCView_refused_reason"));
    const QRect place(note->mapTo(FView, QPoint(0, 0)), note->size());
    ASSERT_TRUE(picture.rect().contains(place));
    const QFontMetrics metrics(QFontOf(note->Font()));
    const QRect need =
        metrics.boundingRect(QRect(0, 0, note->width(), 1 << 20),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, note->Caption());
    EXPECT_GE(need.height(), 3 * metrics.lineSpacing()) << "the reason is meant to take lines";
    EXPECT_GE(note->height(), need.height()) << "the note is cut";
    int lastLineInk = 0;
    for (int y = place.top() + need.height() - metrics.lineSpacing();
         y < std::min(place.top() + need.height(), place.bottom() + 1); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            lastLineInk += qGray(picture.pixel(x, y)) < 110 ? 1 : 0;
    EXPECT_GT(lastLineInk, 0) << "the last line of the note is not drawn";

    // The list of finished tasks as it opens: the reason shows cut in its column and whole as
    // the hint over its row, wherever the mouse is on the row.
    FWorker->Pause();
    struct TResume
    {
        TJOVDLWorker &Worker;
        ~TResume() { Worker.Resume(); }
    } resume{*FWorker};
    TfrmJOVWorkThreadStatus dialog;
    dialog.SetLanguage(&FLanguage);
    dialog.SetWorker(FWorker.get());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    TJOVTableView *done = dialog.TvDone();
    const int row = before;
    QString name;
    done->OnGetCellText(done, 1, row, name);
    ASSERT_FALSE(name.isEmpty());
    done->SetScrollPosition(row);
    QApplication::processEvents();
    testscreens::Save(&dialog, QStringLiteral("TfrmJOVWorkThreadStatus_refused"));
    const int y = done->HeightHeader() + (row - done->ScrollPosition()) * done->HeightRow() +
                  done->HeightRow() / 2;
    ASSERT_EQ(done->RowAt(y), row) << "the refused task's row is not in view";
    int left = 0;
    for (int c = 0; c < done->ColumnCount(); ++c) {
        SCOPED_TRACE(c);
        const int width = c + 1 < done->ColumnCount() ? done->Column(c)->Width()
                                                      : done->Surface()->width() - left;
        QTest::mouseMove(done->Surface(), QPoint(left + width / 2, y));
        QApplication::processEvents();
        EXPECT_EQ(done->Surface()->toolTip().split(QLatin1Char('\n')).last(), refused);
        left += width;
    }
    EXPECT_NE(done->CutCellText(left - 5, y), QString()) << "the reason fits its cell";

    // The error log has the server's text as the driver gave it, tags first.
    QFile log(errorLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\[ma-[^\\]]*\\](\\[[^\\]]*\\])?") +
                                   QRegularExpression::escape(reason))
                    .match(logged)
                    .hasMatch())
        << logged.toStdString();
}

TEST_P(IPTCView, WithoutAWorkerASavedNewAuthorJoinsTheListOnce)
{
    FView->SetWorker(nullptr);
    ASSERT_TRUE(WaitFor([&] { return FView->CbxAutor()->ItemCount() > 0; }));
    struct Case
    {
        QString Autor;
        bool New;
    };
    const Case cases[] = {
        {QStringLiteral("Zacharias Neu"), true},
        {QStringLiteral("aaron neu"), true},
        {QStringLiteral("Zacharias Neu"), false}, // saved before: no second entry
        {QString(), false},                       // an empty author is no name
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Autor.toStdString());
        const QStringList before = FView->CbxAutor()->Items();
        TitleEditor()->setText(QStringLiteral("Titel ") + c.Autor);
        FView->CbxAutor()->Editor()->setEditText(c.Autor);
        ASSERT_FALSE(FView->DataSaved());
        FView->EditDataSave();
        EXPECT_TRUE(FView->DataSaved());
        EXPECT_EQ(QStringLiteral("Titel ") + c.Autor, FQuery->Data()->Titel());
        const QStringList after = FView->CbxAutor()->Items();
        EXPECT_EQ(before.size() + (c.New ? 1 : 0), after.size());
        if (c.Autor.isEmpty())
            continue;
        EXPECT_EQ(1, after.count(c.Autor));
        // In its sorted place: the list is what it was with the name in between.
        QStringList expected = before;
        if (c.New) {
            const auto at = std::find_if(before.begin(), before.end(), [&](const QString &AName) {
                return QString::localeAwareCompare(AName.toLower(), c.Autor.toLower()) > 0;
            });
            expected.insert(int(at - before.begin()), c.Autor);
        }
        EXPECT_EQ(expected, after);
        EXPECT_EQ(c.Autor, FView->CbxAutor()->Text());
    }
}

TEST_P(IPTCView, AFolderQueryShowsThePlainAuthorFieldAndCannotEdit)
{
    TJOVDLOptionen options;
    TJOVDLQueryFile folder(&options);
    FView->SetQuery(&folder);
    EXPECT_FALSE(FView->CbxAutor()->Visible());
    EXPECT_TRUE(FView->EdtAutor()->Visible());
    EXPECT_FALSE(FView->EditEnabled());
    FView->SetQuery(FQuery.get());
    EXPECT_TRUE(FView->CbxAutor()->Visible());
    EXPECT_TRUE(FView->EditEnabled());
    FView->SetQuery(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Systems, IPTCView, testing::Values(System::MariaDB), SystemName);

} // namespace
