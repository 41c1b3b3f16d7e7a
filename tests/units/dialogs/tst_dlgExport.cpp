// The export settings dialog offscreen with the delivered texts: the start values, the controls
// that follow the size choice, the ranges from the thumbnail size, and what OK hands back (a size
// still being typed in its range; a folder that does not exist is refused and the dialog stays
// open), and the looks at its folders off the window (a folder that does not answer holds only its
// look: the dialog acts once on the folder the command was given for, tells a silent one once, and
// drops an answer that comes after it closed).

#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVGauge.h"
#include "claJOVLanguage.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "dlgExport.h"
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
#include <QIcon>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace {

class ExportDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadTexts(FLanguage);
        FRoot = testenv::TempFolder() + QStringLiteral("bilder/");
        for (const char *d : {"Urlaub 2026", "Familie", "Export"})
            QDir().mkpath(FRoot + QLatin1String(d));
    }

    TJOVLanguage FLanguage;
    QString FRoot;
};

TEST_F(ExportDialogTest, StartsWithTheUnchangedSizeAndItsLayout)
{
    TfrmExport dlg(nullptr, &FLanguage, 200, FRoot);
    dlg.Show();
    dlg.SelectFolder(FRoot + QStringLiteral("Export"));
    QApplication::processEvents();
    // The options panel keeps the path panel's margin on its right: 483 + 208 + 4.
    EXPECT_EQ(dlg.ClientWidth(), 695);
    EXPECT_EQ(dlg.Caption(), QStringLiteral(" Bilder exportieren"));
    EXPECT_EQ(dlg.BtnOK()->Caption(), QStringLiteral("Exportieren"));
    EXPECT_EQ(dlg.EdtPath()->Text(), FRoot + QStringLiteral("Export/"));
    EXPECT_TRUE(dlg.RbOrgImage()->Checked());
    EXPECT_TRUE(dlg.RbInterpolation()->Checked());
    // With the unchanged size nothing of the resizing can be chosen.
    EXPECT_FALSE(dlg.LblResizeMode()->Enabled());
    EXPECT_FALSE(dlg.RbNearest()->Enabled());
    EXPECT_FALSE(dlg.ScFixLong()->ComboEnabled());
    EXPECT_EQ(dlg.Path(), QString());
    EXPECT_EQ(dlg.ValueFixLong(), -1);
    testscreens::Save(&dlg, QStringLiteral("dlgExport"));

    dlg.RbFixShort()->SetChecked(true);
    QApplication::processEvents();
    EXPECT_TRUE(dlg.ScFixShort()->ComboEnabled());
    EXPECT_FALSE(dlg.ScFixLong()->ComboEnabled());
    EXPECT_TRUE(dlg.RbNearest()->Enabled());
    testscreens::Save(&dlg, QStringLiteral("dlgExport_fixshort"));
}

TEST_F(ExportDialogTest, RangesFollowTheThumbnailSize)
{
    TfrmExport dlg(nullptr, &FLanguage, 200, FRoot);
    EXPECT_EQ(dlg.ScFixLong()->Min(), 200);
    EXPECT_EQ(dlg.ScFixLong()->Max(), 10000);
    EXPECT_EQ(dlg.ScFixLong()->Value(), 1500);
    dlg.ScFixLong()->SetValue(5000);
    EXPECT_EQ(dlg.ScFixLong()->Value(), 5000);
    dlg.ScFixLong()->SetValue(10001);
    EXPECT_EQ(dlg.ScFixLong()->Value(), 5000);
    EXPECT_EQ(dlg.ScPercent()->Min(), 10);
    EXPECT_EQ(dlg.ScPercent()->Max(), 250);
    EXPECT_EQ(dlg.ScPercent()->Value(), 100);
}

TEST_F(ExportDialogTest, OkHandsBackTheChosenSettings)
{
    struct Case
    {
        TRadioButton *(TfrmExport::*Radio)() const;
        bool Nearest;
        TJOVExportSizeMode Mode;
        int Long, Short, Percent;
    } cases[] = {
        {&TfrmExport::RbOrgImage, false, esmNormal, -1, -1, -1},
        {&TfrmExport::RbFixLong, true, esmFixLong, 2500, -1, -1},
        {&TfrmExport::RbFixShort, false, esmFixShort, -1, 2500, -1},
        {&TfrmExport::RbPercent, true, esmPercent, -1, -1, 40},
    };
    for (const Case &c : cases) {
        TfrmExport dlg(nullptr, &FLanguage, 200, FRoot);
        dlg.Show();
        (dlg.*c.Radio)()->SetChecked(true);
        if (c.Nearest)
            dlg.RbNearest()->SetChecked(true);
        dlg.ScFixLong()->SetValue(2500);
        dlg.ScFixShort()->SetValue(2500);
        dlg.ScPercent()->SetValue(40);
        // Typed without the closing separator: handed back with one.
        dlg.EdtPath()->SetText(FRoot + QStringLiteral("Urlaub 2026"));
        dlg.BtnOK()->Click();
        EXPECT_EQ(dlg.ModalResult(), mrOk);
        EXPECT_EQ(dlg.Path(), FRoot + QStringLiteral("Urlaub 2026/"));
        EXPECT_EQ(dlg.SizeMode(), c.Mode);
        EXPECT_EQ(dlg.ResizeMode(), c.Nearest ? ermNearest : ermInterpolation);
        EXPECT_EQ(dlg.ValueFixLong(), c.Long);
        EXPECT_EQ(dlg.ValueFixShort(), c.Short);
        EXPECT_EQ(dlg.ValuePercent(), c.Percent);
    }
}

// A size still being typed when the export starts from its field (the button pressed or Return,
// the field never left) is used brought into its range, and the field shows what is used.
TEST_F(ExportDialogTest, ASizeBeingTypedIsUsedInItsRange)
{
    struct Case
    {
        TRadioButton *(TfrmExport::*Radio)() const;
        TJOVSlideCombo *(TfrmExport::*Combo)() const;
        const char *Typed;
        Qt::Key Key; // pressed in the field; Qt::Key_unknown: the button is clicked
        int Long, Short, Percent;
        const char *Shown;
    } cases[] = {
        {&TfrmExport::RbFixLong, &TfrmExport::ScFixLong, "600", Qt::Key_unknown, 600, -1, -1,
         "600 px"},
        {&TfrmExport::RbFixLong, &TfrmExport::ScFixLong, "600", Qt::Key_Return, 600, -1, -1,
         "600 px"},
        {&TfrmExport::RbFixLong, &TfrmExport::ScFixLong, "60", Qt::Key_unknown, 200, -1, -1,
         "200 px"},
        {&TfrmExport::RbFixLong, &TfrmExport::ScFixLong, "12000", Qt::Key_Enter, 10000, -1, -1,
         "10000 px"},
        {&TfrmExport::RbFixShort, &TfrmExport::ScFixShort, "6", Qt::Key_unknown, -1, 200, -1,
         "200 px"},
        {&TfrmExport::RbPercent, &TfrmExport::ScPercent, "5", Qt::Key_Return, -1, -1, 10, "10 %"},
        {&TfrmExport::RbPercent, &TfrmExport::ScPercent, "300", Qt::Key_unknown, -1, -1, 250,
         "250 %"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Typed);
        TfrmExport dlg(nullptr, &FLanguage, 200, FRoot);
        dlg.Show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        (dlg.*c.Radio)()->SetChecked(true);
        dlg.EdtPath()->SetText(FRoot + QStringLiteral("Export"));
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
        EXPECT_EQ(dlg.ValueFixLong(), c.Long);
        EXPECT_EQ(dlg.ValueFixShort(), c.Short);
        EXPECT_EQ(dlg.ValuePercent(), c.Percent);
        EXPECT_EQ(combo->Combobox()->Text(), QString::fromUtf8(c.Shown));
    }
}

// Opened on the whole file system, the tree and the field start at the user's pictures folder
// (or home), never at whatever folder the tree lists first; after an export the next dialog starts
// at its target.
TEST_F(ExportDialogTest, StartsAtThePicturesFolderAndThenAtTheLastTarget)
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString expected =
        IncludeTrailingPathDelimiter(DirectoryExists(pictures) ? pictures : QDir::homePath());
    {
        TfrmExport dlg(nullptr, &FLanguage, 200);
        dlg.Show();
        QApplication::processEvents();
        EXPECT_EQ(dlg.EdtPath()->Text(), expected);
        EXPECT_NE(dlg.EdtPath()->Text(), QStringLiteral("/etc/"));
        dlg.EdtPath()->SetText(FRoot + QStringLiteral("Familie"));
        dlg.BtnOK()->Click();
        ASSERT_EQ(dlg.ModalResult(), mrOk);
    }
    TfrmExport again(nullptr, &FLanguage, 200);
    again.Show();
    QApplication::processEvents();
    EXPECT_EQ(again.EdtPath()->Text(), FRoot + QStringLiteral("Familie/"));
    testscreens::Save(&again, QStringLiteral("dlgExport_start"));
}

// Opened on the whole file system, the tree shows the folder it starts at: that folder is the
// tree's current row, open, every folder above it open, and its row lies in the tree's visible
// area, not the file system's top with every folder closed (where one careless click chose "/lib").
TEST_F(ExportDialogTest, TheTreeOpensAtItsStartFolderAndShowsIt)
{
    {
        TfrmExport dlg(nullptr, &FLanguage, 200);
        dlg.EdtPath()->SetText(FRoot);
        dlg.BtnOK()->Click();
        ASSERT_EQ(dlg.ModalResult(), mrOk);
    }
    TfrmExport dlg(nullptr, &FLanguage, 200);
    dlg.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QTreeView *tree = dlg.TreePath();
    const auto *model = dynamic_cast<const TFolderListModel *>(tree->model());
    ASSERT_NE(model, nullptr);
    QString problem;
    auto shown = [&] {
        const QModelIndex current = tree->currentIndex();
        if (!current.isValid() || model->FilePath(current) != ExcludeTrailingPathDelimiter(FRoot)) {
            problem = QStringLiteral("current row: ") + model->FilePath(current);
            return false;
        }
        for (QModelIndex i = current; i.isValid() && i != tree->rootIndex(); i = i.parent())
            if (!tree->isExpanded(i)) {
                problem = QStringLiteral("closed: ") + model->FilePath(i);
                return false;
            }
        const QRect row = tree->visualRect(current);
        if (row.isEmpty() || !tree->viewport()->rect().contains(row)) {
            problem = QStringLiteral("row outside the visible area");
            return false;
        }
        return true;
    };
    // The folders are read in the background: the tree gets there once they are listed.
    EXPECT_TRUE(testenv::WaitUntil(shown, 10000)) << problem.toStdString();
    EXPECT_EQ(dlg.EdtPath()->Text(), FRoot);
    testscreens::Save(&dlg, QStringLiteral("dlgExport_tree"));
}

// The folders stand by name from the first one that shows, not only after the tree's delayed sort.
TEST_F(ExportDialogTest, TheTreeListsItsFoldersByNameFromTheStart)
{
    TfrmExport dlg(nullptr, &FLanguage, 200, FRoot);
    dlg.Show();
    QTreeView *tree = dlg.TreePath();
    auto rows = [tree] {
        QStringList names;
        for (int r = 0; r < tree->model()->rowCount(tree->rootIndex()); ++r)
            names << tree->model()->index(r, 0, tree->rootIndex()).data().toString();
        return names;
    };
    const QStringList expected{QStringLiteral("Export"), QStringLiteral("Familie"),
                               QStringLiteral("Urlaub 2026")};
    QStringList unordered;
    ASSERT_TRUE(testenv::WaitUntil([&] {
        const QStringList now = rows();
        QStringList sorted = now;
        std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        if (now != sorted)
            unordered = now;
        return now == expected;
    })) << rows().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(unordered.isEmpty()) << unordered.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(tree->model()
                     ->index(0, 0, tree->rootIndex())
                     .data(Qt::DecorationRole)
                     .value<QIcon>()
                     .isNull());
}

// Return in the folder field shows the typed folder in the tree and leaves the dialog open: no
// export starts from a folder typed there. On the folder the tree shows, Return is the dialog's:
// the export starts there.
TEST_F(ExportDialogTest, ReturnInTheFolderFieldNeverExportsToATypedFolder)
{
    TfrmExport dlg(nullptr, &FLanguage, 200, FRoot);
    dlg.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QLineEdit *field = dlg.EdtPath()->Editor();
    field->setFocus();
    const struct
    {
        Qt::Key Key;
        const char *Typed;
    } cases[] = {{Qt::Key_Return, "Urlaub 2026"}, {Qt::Key_Enter, "Familie"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed);
        field->selectAll();
        QTest::keyClicks(field, FRoot + QLatin1String(c.Typed));
        QTest::keyClick(field, c.Key);
        QApplication::processEvents();
        EXPECT_EQ(dlg.ModalResult(), mrNone);
        EXPECT_EQ(dlg.Path(), QString());
        // The tree shows the typed folder (and the field takes it from the tree).
        EXPECT_EQ(dlg.EdtPath()->Text(), FRoot + QLatin1String(c.Typed) + QLatin1Char('/'));
    }
    EXPECT_TRUE(dlg.isVisible());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(testenv::WaitUntil([&] { return dlg.ModalResult() != mrNone; }));
    EXPECT_EQ(dlg.ModalResult(), mrOk);
    EXPECT_EQ(dlg.Path(), FRoot + QStringLiteral("Familie/"));
}

TEST_F(ExportDialogTest, AMissingFolderIsRefused)
{
    for (const QString &typed : {QString(), FRoot + QStringLiteral("gibt es nicht")}) {
        TfrmExport dlg(nullptr, &FLanguage, 200, FRoot);
        dlg.Show();
        dlg.EdtPath()->SetText(typed);
        const size_t before = testenv::Dialogs().size();
        dlg.BtnOK()->Click();
        EXPECT_EQ(dlg.ModalResult(), mrNone);
        ASSERT_EQ(testenv::Dialogs().size(), before + 1);
        EXPECT_EQ(testenv::Dialogs().back().Text,
                  QStringLiteral("Der Zielordner existiert nicht."));
        EXPECT_EQ(dlg.Path(), QString());
    }
    TfrmExport dlg(nullptr, &FLanguage, 200, FRoot);
    dlg.BtnAbort()->Click();
    EXPECT_EQ(dlg.ModalResult(), mrAbort);
}

// The text a folder that keeps silent beyond the bound is told with.
QString NotAnswering(const QString &AFolder)
{
    return QStringLiteral("Der Ordner „%1“ antwortet nicht: Das Laufwerk oder die Freigabe, auf "
                          "der er liegt, reagiert nicht. Bitte später noch einmal versuchen.")
        .arg(AFolder);
}

// OK looks at the target off the window: the dialog stays open and live meanwhile, a second press
// on the same folder starts no second look, and when the answer comes the dialog answers once with
// the folder and sizes as they stood at the press, whatever the user did meanwhile. A press on
// another folder replaces the look on its way.
TEST_F(ExportDialogTest, OkActsOnceOnWhatItWasGivenWhenTheFolderAnswers)
{
    TfrmExport dlg(nullptr, &FLanguage, 200, FRoot);
    dlg.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    TFileLooks &looks = dlg.FolderChecks()->Looks();
    looks.SetMode(TFileLooks::TMode::Stepped);
    const size_t before = testenv::Dialogs().size();
    dlg.RbFixLong()->SetChecked(true);
    dlg.ScFixLong()->SetValue(2500);
    dlg.EdtPath()->SetText(FRoot + QStringLiteral("Urlaub 2026"));
    dlg.BtnOK()->Click();
    dlg.BtnOK()->Click();
    EXPECT_EQ(looks.Waiting(), 1);
    EXPECT_EQ(dlg.ModalResult(), mrNone);
    EXPECT_TRUE(dlg.isVisible());
    testscreens::Save(&dlg, QStringLiteral("dlgExport_waiting"));
    dlg.EdtPath()->SetText(FRoot + QStringLiteral("Familie"));
    dlg.ScFixLong()->SetValue(1000);
    dlg.RbPercent()->SetChecked(true);
    EXPECT_EQ(looks.RunCycle(), 1);
    EXPECT_EQ(dlg.ModalResult(), mrOk);
    EXPECT_EQ(dlg.Path(), FRoot + QStringLiteral("Urlaub 2026/"));
    EXPECT_EQ(dlg.SizeMode(), esmFixLong);
    EXPECT_EQ(dlg.ValueFixLong(), 2500);
    EXPECT_EQ(testenv::Dialogs().size(), before);

    TfrmExport replaced(nullptr, &FLanguage, 200, FRoot);
    replaced.Show();
    replaced.FolderChecks()->Looks().SetMode(TFileLooks::TMode::Stepped);
    replaced.EdtPath()->SetText(FRoot + QStringLiteral("gibt es nicht"));
    replaced.BtnOK()->Click();
    replaced.EdtPath()->SetText(FRoot + QStringLiteral("Familie"));
    replaced.BtnOK()->Click();
    EXPECT_EQ(replaced.FolderChecks()->Looks().RunCycle(), 2);
    EXPECT_EQ(replaced.ModalResult(), mrOk);
    EXPECT_EQ(replaced.Path(), FRoot + QStringLiteral("Familie/"));
    // The replaced look's answer (no such folder) was dropped: no refusal.
    EXPECT_EQ(testenv::Dialogs().size(), before);
}

// A folder that keeps silent beyond the bound is told once by name, and the dialog stays open; a
// further press on it while it still hangs is told at once, without a second look beside the
// first; its late answer does nothing by itself. Once it has answered, it is looked at again.
TEST_F(ExportDialogTest, AFolderThatKeepsSilentIsToldOnceAndTheDialogStaysOpen)
{
    TfrmExport dlg(nullptr, &FLanguage, 200, FRoot);
    dlg.Show();
    TFolderChecks *checks = dlg.FolderChecks();
    checks->Looks().SetMode(TFileLooks::TMode::Stepped);
    checks->SetAnswerBoundMs(50);
    const QString target = FRoot + QStringLiteral("Export");
    const size_t before = testenv::Dialogs().size();
    dlg.EdtPath()->SetText(target);
    dlg.BtnOK()->Click();
    ASSERT_TRUE(testenv::WaitUntil([&] { return testenv::Dialogs().size() > before; }));
    QApplication::processEvents();
    ASSERT_EQ(testenv::Dialogs().size(), before + 1);
    EXPECT_EQ(testenv::Dialogs().back().Text, NotAnswering(target));
    EXPECT_EQ(dlg.ModalResult(), mrNone);
    EXPECT_FALSE(checks->Waiting(TFolderChecks::TCommand::Accept));

    // (The box took the focus away; the tree, focused after it, made its first row current.)
    dlg.EdtPath()->SetText(target + QLatin1Char('/'));
    dlg.BtnOK()->Click();
    EXPECT_EQ(checks->Looks().Waiting(), 1);
    ASSERT_EQ(testenv::Dialogs().size(), before + 2);
    EXPECT_EQ(testenv::Dialogs().back().Text, NotAnswering(target));

    EXPECT_EQ(checks->Looks().RunCycle(), 1);
    EXPECT_EQ(dlg.ModalResult(), mrNone);
    EXPECT_EQ(testenv::Dialogs().size(), before + 2);
    dlg.EdtPath()->SetText(target);
    dlg.BtnOK()->Click();
    EXPECT_EQ(checks->Looks().RunCycle(), 1);
    EXPECT_EQ(dlg.ModalResult(), mrOk);
    EXPECT_EQ(dlg.Path(), target + QLatin1Char('/'));
    EXPECT_EQ(testenv::Dialogs().size(), before + 2);
}

// An answer that comes after the dialog was closed does nothing: no refusal, no result, no start
// folder for the next dialog.
TEST_F(ExportDialogTest, AnAnswerAfterTheDialogClosedIsDropped)
{
    for (const QString &typed :
         {FRoot + QStringLiteral("Urlaub 2026"), FRoot + QStringLiteral("gibt es nicht")}) {
        SCOPED_TRACE(typed.toStdString());
        TfrmExport dlg(nullptr, &FLanguage, 200, FRoot);
        dlg.Show();
        TFileLooks &looks = dlg.FolderChecks()->Looks();
        looks.SetMode(TFileLooks::TMode::Stepped);
        const size_t before = testenv::Dialogs().size();
        dlg.EdtPath()->SetText(typed);
        dlg.BtnOK()->Click();
        QLineEdit *field = dlg.EdtPath()->Editor();
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        dlg.BtnAbort()->Click();
        EXPECT_EQ(looks.RunCycle(), 2);
        EXPECT_EQ(dlg.ModalResult(), mrAbort);
        EXPECT_EQ(dlg.Path(), QString());
        EXPECT_EQ(testenv::Dialogs().size(), before);
    }
    TfrmExport next(nullptr, &FLanguage, 200);
    EXPECT_NE(next.EdtPath()->Text(), FRoot + QStringLiteral("Urlaub 2026/"));
}

// Return in the folder field shows the folder typed when it was pressed, once it has answered;
// what the user types meanwhile stays his. A folder that is not there shows nothing.
TEST_F(ExportDialogTest, ReturnShowsTheFolderTypedOnceItAnswers)
{
    TfrmExport dlg(nullptr, &FLanguage, 200, FRoot);
    dlg.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    TFileLooks &looks = dlg.FolderChecks()->Looks();
    looks.SetMode(TFileLooks::TMode::Stepped);
    QLineEdit *field = dlg.EdtPath()->Editor();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, FRoot + QStringLiteral("gibt es nicht"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(looks.RunCycle(), 1);
    EXPECT_EQ(dlg.EdtPath()->Text(), FRoot + QStringLiteral("gibt es nicht"));

    field->selectAll();
    QTest::keyClicks(field, FRoot + QStringLiteral("Familie"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(looks.Waiting(), 1);
    field->selectAll();
    QTest::keyClicks(field, FRoot + QStringLiteral("Urlaub"));
    EXPECT_EQ(dlg.EdtPath()->Text(), FRoot + QStringLiteral("Urlaub"));
    EXPECT_EQ(looks.RunCycle(), 1);
    // The tree shows the folder, and the field takes it from the tree.
    EXPECT_EQ(dlg.EdtPath()->Text(), FRoot + QStringLiteral("Familie/"));
    EXPECT_EQ(dlg.ModalResult(), mrNone);
}

// A folder on a FUSE mount whose program was stopped (as a share whose server went away): the
// dialog stays live while OK waits for it, tells it once when the bound has passed, and is closed
// and gone before the mount answers again; the late answer then finds nobody.
TEST_F(ExportDialogTest, AStoppedMountHoldsOnlyItsLook)
{
    if (const QString why = TStoppedMount::Usable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString mount = testenv::TempFolder() + QStringLiteral("netz");
    TStoppedMount share;
    ASSERT_TRUE(share.Mount(testenv::TempFolder() + QStringLiteral("quelle"), mount,
                            {QStringLiteral("da"), QStringLiteral("ziel")}));
    const QString target = mount + QStringLiteral("/ziel");
    ASSERT_TRUE(share.Stop());
    const TWaitBound bound;
    {
        TfrmExport dlg(nullptr, &FLanguage, 200, FRoot);
        dlg.Show();
        dlg.FolderChecks()->SetAnswerBoundMs(300);
        const size_t before = testenv::Dialogs().size();
        dlg.EdtPath()->SetText(target);
        dlg.BtnOK()->Click();
        EXPECT_EQ(dlg.ModalResult(), mrNone);
        EXPECT_TRUE(dlg.FolderChecks()->Waiting(TFolderChecks::TCommand::Accept));
        ASSERT_TRUE(testenv::WaitUntil([&] { return testenv::Dialogs().size() > before; }));
        EXPECT_EQ(testenv::Dialogs().back().Text, NotAnswering(target));
        // The dialog goes on with other folders meanwhile.
        dlg.EdtPath()->SetText(FRoot + QStringLiteral("Export"));
        dlg.BtnOK()->Click();
        EXPECT_EQ(dlg.ModalResult(), mrOk);
        EXPECT_EQ(dlg.Path(), FRoot + QStringLiteral("Export/"));
        EXPECT_EQ(testenv::Dialogs().size(), before + 1);
    }
    // The mount answers again after the dialog is gone: a look of the test's own, started after
    // the dialog's, tells when the mount has answered.
    const size_t before = testenv::Dialogs().size();
    ASSERT_TRUE(share.Continue());
    bool answered = false;
    TFileLooks looks;
    TLookOptions late;
    late.LateAnswer = true; // told at once while theirs has not come back, it looks after them
    looks.Look<bool>(
        target, [target](TLookAt &) { return DirectoryExists(target); },
        [&answered](bool &AExists) { answered = AExists; }, {}, late);
    ASSERT_TRUE(testenv::WaitUntil([&] { return answered; }, 10000));
    QApplication::processEvents();
    EXPECT_EQ(testenv::Dialogs().size(), before);
}

// The export dialog whose last target lies on a share whose program was stopped, and the photo
// index dialog given a folder there, each opened a hundred times: the look at the folder that
// hangs is the only one there (the record of what hangs is the process's, not the dialog's), a
// later opening waits a moment at most or is told at once, and the threads of the process stay
// within a handful.
TEST_F(ExportDialogTest, AHundredOpeningsOnAStoppedShareHoldAHandfulOfThreads)
{
    if (const QString why = TStoppedMount::Usable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // The kernel keeps no answer of the mount: once stopped, every look at it waits.
    const QString mount = testenv::TempFolder() + QStringLiteral("netz100");
    TStoppedMount share;
    ASSERT_TRUE(share.Mount(testenv::TempFolder() + QStringLiteral("quelle100"), mount,
                            {QStringLiteral("da"), QStringLiteral("ziel"), QStringLiteral("index")},
                            false));
    // An export into the share while it answers: its target is where the next dialogs start.
    {
        TfrmExport dlg(nullptr, &FLanguage, 200, QDir::rootPath());
        dlg.EdtPath()->SetText(mount + QStringLiteral("/ziel"));
        dlg.BtnOK()->Click();
        ASSERT_TRUE(testenv::WaitUntil([&] { return dlg.ModalResult() == mrOk; }, 10000));
    }
    ASSERT_TRUE(share.Stop());
    const TWaitBound bound;
    const int before = ThreadsOfTheProcess();
    for (int i = 0; i < 100; ++i) {
        TfrmExport exportDialog(nullptr, &FLanguage, 200, QDir::rootPath());
        TfrmSaveFotoIndex indexDialog(nullptr, &FLanguage, 200, 0, 0, 0,
                                      mount + QStringLiteral("/index"));
        QApplication::processEvents();
    }
    const int after = ThreadsOfTheProcess();
    std::cout << "[ measured ] threads before 200 dialogs on the stopped share: " << before
              << ", after: " << after << std::endl;
    EXPECT_LE(after - before, 6) << "the dialogs piled up threads on the stopped share";
}

} // namespace
