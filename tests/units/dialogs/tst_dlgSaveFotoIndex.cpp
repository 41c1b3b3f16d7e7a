// The photo-index save dialog offscreen with the delivered texts: size ranges from the thumbnail
// size, the sizes of the last run, the further options opened and closed, a JPEG chosen in the
// list, and what OK accepts and refuses (a size still being typed in its range); the looks at its
// folders off the window (a folder that does not answer holds only its look).

#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVGauge.h"
#include "claJOVLanguage.h"
#include "claJOVShapePanel.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "dlgSaveFotoIndex.h"
#include "languagefile.h"
#include "screens.h"
#include "stoppedmount.h"
#include "testenv.h"
#include "uFiles.h"
#include "uFolderCheck.h"
#include "uFolderList.h"
#include "waitbound.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <deque>

#include <gtest/gtest.h>

namespace {

class SaveFotoIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadTexts(FLanguage);
        FFolder = testenv::TempFolder() + QStringLiteral("fotos/");
        QDir().mkpath(FFolder + QStringLiteral("Unterordner"));
        for (const char *f : {"index alt.jpg", "B.JPEG", "notiz.txt"}) {
            QFile file(FFolder + QLatin1String(f));
            file.open(QIODevice::WriteOnly);
        }
    }
    void TearDown() override { testenv::ScriptAnswers({}); }

    TJOVLanguage FLanguage;
    QString FFolder;
};

TEST_F(SaveFotoIndexTest, RangesFollowTheThumbnailSize)
{
    struct Case
    {
        int Thumb;
        int CellMin, CellMax, CellStart;
        int Stored[3];
        int Shown[3];
    } cases[] = {
        // The stored sizes of the last run are shown when they fit.
        {200, 100, 200, 150, {1800, 120, 190}, {1800, 120, 190}},
        // Out of range: the start values stay.
        {200, 100, 200, 150, {2200, 90, 0}, {1000, 150, 150}},
        {205, 102, 205, 152, {0, 0, 0}, {1025, 152, 152}},
    };
    for (const Case &c : cases) {
        TfrmSaveFotoIndex dlg(nullptr, &FLanguage, c.Thumb, c.Stored[0], c.Stored[1], c.Stored[2],
                              FFolder);
        EXPECT_EQ(dlg.EdtWidth()->Min(), c.Thumb);
        EXPECT_EQ(dlg.EdtWidth()->Max(), 10 * c.Thumb);
        EXPECT_EQ(dlg.EdtThumbWidth()->Min(), c.CellMin);
        EXPECT_EQ(dlg.EdtThumbHeight()->Max(), c.CellMax);
        EXPECT_EQ(dlg.EdtWidth()->Value(), c.Shown[0]) << c.Thumb;
        EXPECT_EQ(dlg.EdtThumbWidth()->Value(), c.Shown[1]) << c.Thumb;
        EXPECT_EQ(dlg.EdtThumbHeight()->Value(), c.Shown[2]) << c.Thumb;
    }
}

TEST_F(SaveFotoIndexTest, FurtherOptionsOpenAndClose)
{
    TfrmSaveFotoIndex dlg(nullptr, &FLanguage, 200, 0, 0, 0, FFolder);
    dlg.Show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.ClientWidth(), 550);
    EXPECT_EQ(dlg.Caption(), QStringLiteral("Fotoindex speichern"));
    EXPECT_EQ(dlg.EdtName()->Text(), QStringLiteral("fotoindex.jpg"));
    // Collapsed at first: the form is 41 lower, the buttons 41 higher, the sizes hidden.
    EXPECT_FALSE(dlg.Expanded());
    EXPECT_EQ(dlg.ClientHeight(), 408 - 41);
    EXPECT_EQ(dlg.BtnOK()->Top(), 375 - 41);
    EXPECT_FALSE(dlg.EdtWidth()->isVisible());
    // The list shows the folder's subfolder and JPEG files, not the text file.
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return dlg.ListView()->model()->rowCount(dlg.ListView()->rootIndex()) >= 3; }));
    QApplication::processEvents();
    testscreens::Save(&dlg, QStringLiteral("dlgSaveFotoIndex"));

    dlg.Image1Click();
    QApplication::processEvents();
    EXPECT_TRUE(dlg.Expanded());
    EXPECT_EQ(dlg.ClientHeight(), 408);
    EXPECT_EQ(dlg.BtnOK()->Top(), 375);
    EXPECT_TRUE(dlg.EdtWidth()->isVisible());
    testscreens::Save(&dlg, QStringLiteral("dlgSaveFotoIndex_expanded"));

    // A JPEG chosen in the list gives its name; a folder opened is shown.
    dlg.ListChoose(FFolder + QStringLiteral("index alt.jpg"), false);
    EXPECT_EQ(dlg.EdtName()->Text(), QStringLiteral("index alt.jpg"));
    dlg.ListChoose(FFolder + QStringLiteral("Unterordner"), true);
    EXPECT_EQ(dlg.Folder(), FFolder + QStringLiteral("Unterordner"));
}

// The list offers the way up first, then the folders, then the pictures, each by name with case
// ignored, in that order from the first row that shows; every row has its picture, and a double
// click on ".." goes up a folder.
TEST_F(SaveFotoIndexTest, ListsTheWayUpThenFoldersThenPicturesEachByName)
{
    QDir().mkpath(FFolder + QStringLiteral("alpha"));
    TfrmSaveFotoIndex dlg(nullptr, &FLanguage, 200, 0, 0, 0, FFolder);
    dlg.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QListView *list = dlg.ListView();
    auto rows = [list] {
        QStringList names;
        for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r)
            names << list->model()->index(r, 0, list->rootIndex()).data().toString();
        return names;
    };
    const QStringList expected{QStringLiteral(".."), QStringLiteral("alpha"),
                               QStringLiteral("Unterordner"), QStringLiteral("B.JPEG"),
                               QStringLiteral("index alt.jpg")};
    // Whatever has arrived is in order at every moment.
    QStringList unordered;
    ASSERT_TRUE(testenv::WaitUntil([&] {
        const QStringList now = rows();
        QStringList inOrder;
        for (const QString &name : expected)
            if (now.contains(name))
                inOrder << name;
        if (now != inOrder)
            unordered = now;
        return now == expected;
    })) << rows().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(unordered.isEmpty()) << unordered.join(QLatin1Char(' ')).toStdString();
    for (int r = 0; r < expected.size(); ++r) {
        const QIcon icon =
            list->model()->index(r, 0, list->rootIndex()).data(Qt::DecorationRole).value<QIcon>();
        EXPECT_FALSE(icon.isNull()) << expected[r].toStdString();
    }
    QApplication::processEvents();
    testscreens::Save(&dlg, QStringLiteral("dlgSaveFotoIndex_list"));

    const QModelIndex up = list->model()->index(0, 0, list->rootIndex());
    const QPoint where = list->visualRect(up).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, where);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, where);
    EXPECT_EQ(dlg.Folder(), QDir::cleanPath(testenv::TempFolder()));
    EXPECT_TRUE(testenv::WaitUntil([&] { return rows().contains(QStringLiteral("fotos")); }))
        << rows().join(QLatin1Char(' ')).toStdString();
}

// Return (or Enter) after a folder typed into the folder field lists the typed folder when it
// exists and leaves the dialog open: the index is never saved from that field under the name it
// happens to show. On the folder the dialog put there itself, Return is the dialog's: it saves.
TEST_F(SaveFotoIndexTest, ReturnInTheFolderFieldOpensATypedFolderAndNeverSavesIt)
{
    struct Case
    {
        Qt::Key Key;
        const char *Typed; // relative to the pictures folder; nullptr: nothing typed
        const char *Listed;
        int Result;
    } cases[] = {
        {Qt::Key_Return, "Unterordner", "Unterordner", mrNone},
        {Qt::Key_Enter, "Unterordner", "Unterordner", mrNone},
        // A folder that does not exist: the field keeps the text, the list stays where it was.
        {Qt::Key_Return, "gibt es nicht", "", mrNone},
        // The folder the dialog shows: saved there.
        {Qt::Key_Return, nullptr, "", mrOk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed ? c.Typed : "nothing typed");
        TfrmSaveFotoIndex dlg(nullptr, &FLanguage, 200, 0, 0, 0, FFolder);
        dlg.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        const int boxes = int(testenv::Dialogs().size());
        QLineEdit *field = dlg.EdtFolder()->Editor();
        field->setFocus();
        if (c.Typed) {
            field->selectAll();
            QTest::keyClicks(field, FFolder + QLatin1String(c.Typed));
        }
        QTest::keyClick(field, c.Key);
        ASSERT_TRUE(testenv::WaitUntil(
            [&] { return !dlg.FolderChecks()->Waiting(TFolderChecks::TCommand::Accept); }));
        QApplication::processEvents();
        EXPECT_EQ(dlg.ModalResult(), c.Result);
        EXPECT_EQ(int(testenv::Dialogs().size()), boxes) << "no box over the dialog";
        if (c.Result == mrOk) {
            EXPECT_EQ(dlg.FIName(), FFolder + QStringLiteral("fotoindex.jpg"));
            continue;
        }
        EXPECT_EQ(dlg.FIName(), QString());
        EXPECT_TRUE(dlg.isVisible());
        const QString listed = QDir::cleanPath(FFolder + QLatin1String(c.Listed));
        const auto *model = static_cast<const TFolderListModel *>(dlg.ListView()->model());
        EXPECT_EQ(model->FilePath(dlg.ListView()->rootIndex()), listed);
        // The field shows the folder listed, or what was typed when there is no such folder.
        EXPECT_EQ(dlg.Folder(), *c.Listed ? listed : FFolder + QLatin1String(c.Typed));
    }
}

// The dialog opens on a folder that keeps silent beyond the bound: the box that tells it comes
// once. The user answers it with Return, whose press closes the box; its release and the presses
// of a held key then reach the folder field and act on nothing. Return pressed while the folder
// still keeps silent is told once more (one box for the command); once it has answered, Return
// saves. A folder the user typed opens on the press of Return, once.
TEST_F(SaveFotoIndexTest, AKeyThatAnsweredABoxActsOnNothingAndReturnThenSaves)
{
    TfrmSaveFotoIndex dlg(nullptr, &FLanguage, 200, 0, 0, 0, QString());
    dlg.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    TFolderChecks *checks = dlg.FolderChecks();
    checks->Looks().SetMode(TFileLooks::TMode::Stepped);
    checks->SetAnswerBoundMs(50);
    const size_t before = testenv::Dialogs().size();
    const QString folder = ExcludeTrailingPathDelimiter(FFolder);
    dlg.SetFolder(folder);
    ASSERT_TRUE(testenv::WaitUntil([&] { return testenv::Dialogs().size() > before; }));
    ASSERT_EQ(testenv::Dialogs().size(), before + 1);
    EXPECT_TRUE(testenv::Dialogs().back().Text.contains(
        QStringLiteral("„%1“ antwortet nicht").arg(folder)));

    QLineEdit *field = dlg.EdtFolder()->Editor();
    field->setFocus();
    const auto send = [field](QEvent::Type AType, bool ARepeated) {
        QKeyEvent key(AType, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), ARepeated);
        QApplication::sendEvent(field, &key);
        QApplication::processEvents();
    };
    // The rest of the key that answered the box.
    send(QEvent::KeyRelease, false);
    send(QEvent::KeyPress, true);
    send(QEvent::KeyRelease, true);
    EXPECT_EQ(testenv::Dialogs().size(), before + 1) << "the box came again";
    EXPECT_EQ(checks->Looks().Waiting(), 1) << "a look besides the first";
    EXPECT_EQ(dlg.ModalResult(), mrNone);

    // Return while the folder still keeps silent: told at once, once.
    send(QEvent::KeyPress, false);
    send(QEvent::KeyRelease, false);
    EXPECT_EQ(testenv::Dialogs().size(), before + 2);
    EXPECT_EQ(dlg.ModalResult(), mrNone);

    // The folder answers: Return saves there.
    EXPECT_EQ(checks->Looks().RunCycle(), 1);
    send(QEvent::KeyPress, false);
    EXPECT_EQ(checks->Looks().RunCycle(), 1);
    EXPECT_EQ(dlg.ModalResult(), mrOk);
    EXPECT_EQ(dlg.FIName(), FFolder + QStringLiteral("fotoindex.jpg"));
    EXPECT_EQ(testenv::Dialogs().size(), before + 2);

    // A typed folder opens on the press, once; the release and a held key add nothing.
    TfrmSaveFotoIndex typed(nullptr, &FLanguage, 200, 0, 0, 0, FFolder);
    typed.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&typed));
    TFileLooks &looks = typed.FolderChecks()->Looks();
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return !typed.FolderChecks()->Waiting(TFolderChecks::TCommand::Open); }));
    looks.SetMode(TFileLooks::TMode::Stepped);
    QLineEdit *typedField = typed.EdtFolder()->Editor();
    typedField->setFocus();
    typedField->selectAll();
    QTest::keyClicks(typedField, FFolder + QStringLiteral("Unterordner"));
    for (const bool repeated : {false, true, true}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                      repeated);
        QApplication::sendEvent(typedField, &key);
    }
    QTest::keyRelease(typedField, Qt::Key_Return);
    EXPECT_EQ(looks.RunCycle(), 1);
    const auto *model = static_cast<const TFolderListModel *>(typed.ListView()->model());
    EXPECT_EQ(model->FilePath(typed.ListView()->rootIndex()),
              FFolder + QStringLiteral("Unterordner"));
    EXPECT_EQ(typed.ModalResult(), mrNone);
    EXPECT_EQ(testenv::Dialogs().size(), before + 2);
}

TEST_F(SaveFotoIndexTest, OkChecksFolderAndName)
{
    constexpr const char *kBadName =
        "Der Dateiname ist leer oder enthält eines der Zeichen \" * / : < > ? \\ |.";
    struct Case
    {
        const char *Folder; // relative to the scratch folder
        const char *Name;
        const char *Error; // nullptr: accepted
    } cases[] = {
        {"fotos", "fotoindex.jpg", nullptr},
        {"fotos", "a:b.jpg", kBadName},
        {"fotos", "was?.jpg", kBadName},
        {"fotos", "", kBadName},
        {"fehlt", "x.jpg", "Bitte einen vorhandenen Ordner wählen."},
        {"fotos", "../x.jpg", kBadName},
    };
    for (const Case &c : cases) {
        TfrmSaveFotoIndex dlg(nullptr, &FLanguage, 200, 1800, 120, 190, FFolder);
        dlg.Show();
        dlg.SetFolder(testenv::TempFolder() + QLatin1String(c.Folder));
        dlg.EdtName()->SetText(QString::fromUtf8(c.Name));
        const size_t before = testenv::Dialogs().size();
        dlg.BtnOK()->Click();
        if (!c.Error) {
            EXPECT_EQ(dlg.ModalResult(), mrOk);
            EXPECT_EQ(dlg.FIName(), FFolder + QLatin1String(c.Name));
            EXPECT_EQ(dlg.FIWidth(), 1800);
            EXPECT_EQ(dlg.FIThumbWidth(), 120);
            EXPECT_EQ(dlg.FIThumbHeight(), 190);
        } else {
            EXPECT_EQ(dlg.ModalResult(), mrNone) << c.Name;
            ASSERT_EQ(testenv::Dialogs().size(), before + 1) << c.Name;
            EXPECT_EQ(testenv::Dialogs().back().Text, QString::fromUtf8(c.Error)) << c.Name;
            EXPECT_TRUE(dlg.FIName().isEmpty());
        }
    }
}

// A size still being typed when the index is saved from its field (the button pressed or Return,
// the field never left) is used brought into its range (200 to 2000 for the width, 100 to 200 for
// a cell), and the field shows what is used.
TEST_F(SaveFotoIndexTest, ASizeBeingTypedIsUsedInItsRange)
{
    struct Case
    {
        TJOVSlideCombo *(TfrmSaveFotoIndex::*Combo)() const;
        const char *Typed;
        Qt::Key Key; // pressed in the field; Qt::Key_unknown: the button is clicked
        int Width, CellWidth, CellHeight;
        const char *Shown;
    } cases[] = {
        {&TfrmSaveFotoIndex::EdtWidth, "1234", Qt::Key_Return, 1234, 120, 190, "1234 px"},
        {&TfrmSaveFotoIndex::EdtWidth, "6", Qt::Key_unknown, 200, 120, 190, "200 px"},
        {&TfrmSaveFotoIndex::EdtWidth, "25000", Qt::Key_unknown, 2000, 120, 190, "2000 px"},
        {&TfrmSaveFotoIndex::EdtThumbWidth, "16", Qt::Key_unknown, 1800, 100, 190, "100 px"},
        {&TfrmSaveFotoIndex::EdtThumbHeight, "175", Qt::Key_Enter, 1800, 120, 175, "175 px"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed);
        TfrmSaveFotoIndex dlg(nullptr, &FLanguage, 200, 1800, 120, 190, FFolder);
        dlg.Show();
        dlg.Image1Click();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        TJOVSlideCombo *combo = (dlg.*c.Combo)();
        QLineEdit *edit = combo->Combobox()->Editor()->lineEdit();
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(c.Typed));
        ASSERT_EQ(combo->Combobox()->Text(), QString::fromUtf8(c.Typed));
        if (c.Key == Qt::Key_unknown)
            dlg.BtnOK()->Click();
        else
            QTest::keyClick(edit, c.Key);
        EXPECT_EQ(dlg.ModalResult(), mrOk);
        EXPECT_EQ(dlg.FIWidth(), c.Width);
        EXPECT_EQ(dlg.FIThumbWidth(), c.CellWidth);
        EXPECT_EQ(dlg.FIThumbHeight(), c.CellHeight);
        EXPECT_EQ(combo->Combobox()->Text(), QString::fromUtf8(c.Shown));
    }
}

TEST_F(SaveFotoIndexTest, AnExistingFileIsReplacedOnlyAfterYes)
{
    TfrmSaveFotoIndex dlg(nullptr, &FLanguage, 200, 0, 0, 0, FFolder);
    dlg.Show();
    dlg.EdtName()->SetText(QStringLiteral("index alt.jpg"));
    testenv::ScriptAnswers({mrNo, mrYes});
    dlg.BtnOK()->Click();
    EXPECT_EQ(dlg.ModalResult(), mrNone);
    EXPECT_TRUE(dlg.FIName().isEmpty());
    dlg.BtnOK()->Click();
    EXPECT_EQ(dlg.ModalResult(), mrOk);
    EXPECT_EQ(dlg.FIName(), FFolder + QStringLiteral("index alt.jpg"));

    TfrmSaveFotoIndex abort(nullptr, &FLanguage, 200, 0, 0, 0, FFolder);
    abort.BtnAbort()->Click();
    EXPECT_EQ(abort.ModalResult(), mrAbort);
}

// OK looks at the folder and the file off the window: the dialog stays open meanwhile and, when
// the answer comes, answers once with the name and sizes as they stood at the press; the question
// before an existing file is replaced comes with the answer. A press on another folder replaces
// the look on its way.
TEST_F(SaveFotoIndexTest, OkActsOnceOnWhatItWasGivenWhenTheFolderAnswers)
{
    struct Case
    {
        const char *Name;
        std::deque<int> Answers; // to the question before a file is replaced
        int Result;
    } cases[] = {
        {"neu.jpg", {}, mrOk},
        {"index alt.jpg", {mrYes}, mrOk},
        {"index alt.jpg", {mrNo}, mrNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmSaveFotoIndex dlg(nullptr, &FLanguage, 200, 1800, 120, 190, FFolder);
        dlg.Show();
        TFileLooks &looks = dlg.FolderChecks()->Looks();
        looks.SetMode(TFileLooks::TMode::Stepped);
        testenv::ScriptAnswers(c.Answers);
        const size_t before = testenv::Dialogs().size();
        dlg.EdtName()->SetText(QString::fromUtf8(c.Name));
        dlg.BtnOK()->Click();
        dlg.BtnOK()->Click();
        EXPECT_EQ(looks.Waiting(), 1);
        EXPECT_EQ(dlg.ModalResult(), mrNone);
        EXPECT_EQ(testenv::Dialogs().size(), before);
        dlg.EdtName()->SetText(QStringLiteral("anders.jpg"));
        dlg.EdtWidth()->SetValue(1000);
        EXPECT_EQ(looks.RunCycle(), 1);
        EXPECT_EQ(testenv::Dialogs().size(), before + c.Answers.size());
        EXPECT_EQ(dlg.ModalResult(), c.Result);
        if (c.Result == mrOk) {
            EXPECT_EQ(dlg.FIName(), FFolder + QString::fromUtf8(c.Name));
            EXPECT_EQ(dlg.FIWidth(), 1800);
        } else {
            EXPECT_TRUE(dlg.FIName().isEmpty());
        }
    }

    TfrmSaveFotoIndex dlg(nullptr, &FLanguage, 200, 0, 0, 0, FFolder);
    dlg.Show();
    TFileLooks &looks = dlg.FolderChecks()->Looks();
    looks.SetMode(TFileLooks::TMode::Stepped);
    dlg.SetFolder(testenv::TempFolder() + QStringLiteral("fehlt"));
    dlg.BtnOK()->Click();
    dlg.SetFolder(FFolder);
    dlg.BtnOK()->Click();
    const size_t before = testenv::Dialogs().size();
    // The first OK's look waited behind the look at the same folder and was replaced before it
    // ran; the second OK's waited behind its folder's look in turn.
    EXPECT_EQ(looks.RunCycle(), 3);
    EXPECT_EQ(dlg.ModalResult(), mrOk);
    EXPECT_EQ(dlg.FIName(), FFolder + QStringLiteral("fotoindex.jpg"));
    // The replaced look's answer (no such folder) was dropped: no refusal.
    EXPECT_EQ(testenv::Dialogs().size(), before);
}

// The folder field and the list: Return, a folder opened in the list, or the folder given at the
// start fill the list once the folder has answered; meanwhile the dialog is live. A folder that
// keeps silent beyond the bound is told once by name, and the dialog stays open.
TEST_F(SaveFotoIndexTest, TheListFollowsAFolderOnceItAnswers)
{
    TfrmSaveFotoIndex dlg(nullptr, &FLanguage, 200, 0, 0, 0, FFolder);
    dlg.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    TFolderChecks *checks = dlg.FolderChecks();
    checks->Looks().SetMode(TFileLooks::TMode::Stepped);
    checks->SetAnswerBoundMs(50);
    QListView *list = dlg.ListView();
    auto *model = dynamic_cast<TFolderListModel *>(list->model());
    ASSERT_NE(model, nullptr);
    const QString below = FFolder + QStringLiteral("Unterordner");
    QLineEdit *field = dlg.EdtFolder()->Editor();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, below);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(model->FilePath(list->rootIndex()), ExcludeTrailingPathDelimiter(FFolder));
    QTest::keyClicks(field, QStringLiteral("/tiefer"));
    EXPECT_EQ(checks->Looks().RunCycle(), 1);
    EXPECT_EQ(model->FilePath(list->rootIndex()), below);
    EXPECT_EQ(dlg.Folder(), below);

    const size_t before = testenv::Dialogs().size();
    dlg.ListChoose(ExcludeTrailingPathDelimiter(FFolder), true);
    ASSERT_TRUE(testenv::WaitUntil([&] { return testenv::Dialogs().size() > before; }));
    QApplication::processEvents();
    ASSERT_EQ(testenv::Dialogs().size(), before + 1);
    EXPECT_EQ(testenv::Dialogs().back().Text,
              QStringLiteral("Der Ordner „%1“ antwortet nicht: Das Laufwerk oder die Freigabe, "
                             "auf der er liegt, reagiert nicht. Bitte später noch einmal "
                             "versuchen.")
                  .arg(ExcludeTrailingPathDelimiter(FFolder)));
    EXPECT_EQ(dlg.ModalResult(), mrNone);
    // Its late answer alone changes nothing; asked again, it is shown.
    EXPECT_EQ(checks->Looks().RunCycle(), 1);
    EXPECT_EQ(model->FilePath(list->rootIndex()), below);
    dlg.ListChoose(ExcludeTrailingPathDelimiter(FFolder), true);
    EXPECT_EQ(checks->Looks().RunCycle(), 1);
    EXPECT_EQ(model->FilePath(list->rootIndex()), ExcludeTrailingPathDelimiter(FFolder));
    testscreens::Save(&dlg, QStringLiteral("dlgSaveFotoIndex_answered"));
}

// An answer that comes after the dialog was closed does nothing: no question, no refusal, no name.
TEST_F(SaveFotoIndexTest, AnAnswerAfterTheDialogClosedIsDropped)
{
    for (const char *name : {"index alt.jpg", "neu.jpg"}) {
        SCOPED_TRACE(name);
        TfrmSaveFotoIndex dlg(nullptr, &FLanguage, 200, 0, 0, 0, FFolder);
        dlg.Show();
        TFileLooks &looks = dlg.FolderChecks()->Looks();
        looks.SetMode(TFileLooks::TMode::Stepped);
        const size_t before = testenv::Dialogs().size();
        dlg.EdtName()->SetText(QString::fromUtf8(name));
        dlg.BtnOK()->Click();
        dlg.SetFolder(FFolder + QStringLiteral("Unterordner"));
        dlg.BtnAbort()->Click();
        EXPECT_EQ(looks.RunCycle(), 2);
        EXPECT_EQ(dlg.ModalResult(), mrAbort);
        EXPECT_TRUE(dlg.FIName().isEmpty());
        EXPECT_EQ(testenv::Dialogs().size(), before);
    }
}

// Opened on a folder of a FUSE mount whose program was stopped (the folder a list showed when its
// share went away), the dialog comes and stays live: the field shows the folder, OK waits for it
// without holding the dialog, the user closes it; the mount's late answer finds nobody.
TEST_F(SaveFotoIndexTest, AStoppedMountHoldsOnlyItsLook)
{
    if (const QString why = TStoppedMount::Usable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString mount = testenv::TempFolder() + QStringLiteral("netz");
    TStoppedMount share;
    ASSERT_TRUE(share.Mount(testenv::TempFolder() + QStringLiteral("quelle"), mount,
                            {QStringLiteral("da"), QStringLiteral("fotos")}));
    const QString folder = mount + QStringLiteral("/fotos");
    ASSERT_TRUE(share.Stop());
    const TWaitBound bound;
    const size_t before = testenv::Dialogs().size();
    {
        TfrmSaveFotoIndex dlg(nullptr, &FLanguage, 200, 0, 0, 0, folder);
        dlg.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        EXPECT_EQ(dlg.Folder(), folder);
        EXPECT_TRUE(dlg.FolderChecks()->Waiting(TFolderChecks::TCommand::Open));
        dlg.BtnOK()->Click();
        EXPECT_EQ(dlg.ModalResult(), mrNone);
        EXPECT_TRUE(dlg.FolderChecks()->Waiting(TFolderChecks::TCommand::Accept));
        testscreens::Save(&dlg, QStringLiteral("dlgSaveFotoIndex_waiting"));
        dlg.BtnAbort()->Click();
        EXPECT_EQ(dlg.ModalResult(), mrAbort);
    }
    ASSERT_TRUE(share.Continue());
    bool answered = false;
    TFileLooks looks;
    TLookOptions late;
    late.LateAnswer = true; // told at once while theirs has not come back, it looks after them
    looks.Look<bool>(
        folder, [folder](TLookAt &) { return DirectoryExists(folder); },
        [&answered](bool &AExists) { answered = AExists; }, {}, late);
    ASSERT_TRUE(testenv::WaitUntil([&] { return answered; }, 10000));
    QApplication::processEvents();
    EXPECT_EQ(testenv::Dialogs().size(), before);
}

// The list's model reads folders on a thread of its own, and its end waits for that thread. A
// dialog listing the folder that holds a stopped FUSE mount (the listing waits on the mount) still
// closes at once: its model outlives it until the listing comes back, and then goes. A dialog whose
// listings came back leaves nothing behind.
TEST_F(SaveFotoIndexTest, AListingHeldByAStoppedMountNeverHoldsTheClose)
{
    if (const QString why = TStoppedMount::Usable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const int outliving = TFolderListModel::OutlivingCount();
    {
        TfrmSaveFotoIndex dlg(nullptr, &FLanguage, 200, 0, 0, 0, FFolder);
        dlg.Show();
        QListView *list = dlg.ListView();
        ASSERT_TRUE(
            testenv::WaitUntil([&] { return list->model()->rowCount(list->rootIndex()) >= 4; }));
        dlg.BtnAbort()->Click();
    }
    EXPECT_EQ(TFolderListModel::OutlivingCount(), outliving);

    const QString above = testenv::TempFolder() + QStringLiteral("oben");
    TStoppedMount share;
    ASSERT_TRUE(share.Mount(above + QStringLiteral("/../quelle"), above + QStringLiteral("/netz"),
                            {QStringLiteral("da")}));
    ASSERT_TRUE(share.Stop());
    {
        TfrmSaveFotoIndex dlg(nullptr, &FLanguage, 200, 0, 0, 0, above);
        dlg.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        EXPECT_EQ(dlg.Folder(), above);
        dlg.BtnAbort()->Click();
    }
    EXPECT_EQ(TFolderListModel::OutlivingCount(), outliving + 1);
    ASSERT_TRUE(share.Continue());
    EXPECT_TRUE(testenv::WaitUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return TFolderListModel::OutlivingCount() == outliving;
        },
        10000));
}

} // namespace
