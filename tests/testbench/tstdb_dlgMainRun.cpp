// JOVTest end to end on real MariaDB and Firebird catalogues: a plan is built in the editor from
// the task catalogue, each task's parameters set in its editor, saved, read back, and run from the
// main window; every task's result is read in the run view.

#include "catalogue_fixture.h"
#include "claADOConnection.h"
#include "claADOQuery.h"
#include "claJOVTestOptionen.h"
#include "claJOVTestProject.h"
#include "claJOVTestProjectRunView.h"
#include "claJOVTestProjectRunViewItem.h"
#include "claJOVTestProjectView.h"
#include "claJOVTestViewTaskParams.h"
#include "claStdCtrls.h"
#include "dlgMain.h"
#include "screens.h"
#include "scripted_dialogs.h"
#include "testenv.h"

#include "claExtCtrls.h"
#include "claMenus.h"
#include <QAction>

#include <gtest/gtest.h>

using testcat::System;

namespace {

// Drives one plan through the main window for the system given as test parameter, with the
// catalogue shared through the fixture. Tasks refer to each other by the names typed into their
// editors, so the connect must be named before the store, delete and disconnect tasks can pick it.
// After the run, the results are read by position, which ties the expected entries to the order in
// which the tasks were added. Row counts taken before and after the run show whether the plan left
// anything behind in the database.
class MainRunDB : public testcat::TSharedCatalogueSuite
{
protected:
    void SetUp() override { JOV_SHARED_CATALOGUE(FCat, 4); }

    // Opens its own connection for each count, so the number comes from the database and not from
    // the plan's connection. COUNT(*) yields one row even for an empty table, so the field is read
    // without an end check.
    int ImageRows()
    {
        auto con = FCat->Connect();
        TADOQuery q(con.get());
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM JOV_IMAGE"));
        q.Open();
        return q.Fields(0).AsInteger();
    }

    testcat::TTestCatalogue *FCat = nullptr;
};

TEST_P(MainRunDB, PlanBuiltInTheEditorSavedReopenedAndRun)
{
    // The catalogue is shared and may already hold images, so the test compares against this count
    // instead of zero.
    const int before = ImageRows();
    // Declared before the window so that it is destroyed after it.
    TScriptedDialogs dialogs;
    TfrmMain main;
    main.Optionen()->SetWorkDir(testenv::TempFolder());
    main.show();
    TJOVTestProjectViewTasks *view = main.ProjectView()->TaskView();
    const QString db = QStringLiteral("Allgemeine Datenbankfunktionen");
    const QString help = QStringLiteral("Hilfsfunktionen");
    const QString worker = QStringLiteral("Worker-Tasks");
    // The order of these calls fixes the row numbers used below: connect is Row(1), disconnect
    // Row(6).
    view->AddTask(db, QStringLiteral("Datenbankverbindung herstellen"));
    view->AddTask(help, QStringLiteral("Testbild erzeugen"));
    view->AddTask(worker, QStringLiteral("Bild in Datenbank speichern"));
    view->AddTask(worker, QStringLiteral("Bild in Datenbank speichern"));
    view->AddTask(worker, QStringLiteral("Bild aus der Datenbank löschen"));
    view->AddTask(db, QStringLiteral("Datenbankverbindung trennen"));

    // Rows 2 to 7 hold the tasks; each is opened, filled and saved as the user would.
    TJOVTestProjectViewTasksItem *row = view->Row(1);
    row->ClickParams();
    // The cast is unchecked: the editor type must match the task added at this row, so reordering
    // the AddTask calls means changing the casts too.
    auto *connect = static_cast<TJOVTestViewTaskParamsDBConnect *>(row->Editor());
    connect->NameEdit()->SetText(QStringLiteral("Katalog"));
    connect->ODBC->SetText(FCat->ConnectionString());
    connect->Host->SetText(QStringLiteral("localhost"));
    connect->Database->SetText(FCat->DatabaseName());
    connect->User->SetText(QStringLiteral("jovtest"));
    connect->Password->SetText(QStringLiteral("nicht benutzt"));
    row->ClickSave();
    ASSERT_FALSE(row->Open());

    row = view->Row(2);
    row->ClickParams();
    auto *image = static_cast<TJOVTestViewTaskParamsHelpImageCreate *>(row->Editor());
    image->NameEdit()->SetText(QStringLiteral("Bild"));
    image->Width->SetValue(640);
    image->Height->SetValue(480);
    row->ClickSave();

    // Both stores use the same image, so the second is expected to be turned away as a duplicate.
    // The strings are looked up in the editor's list and must keep its spelling.
    const char *expected[] = {"cTRSucsess", "cTRDuplicate"};
    for (int i = 0; i < 2; ++i) {
        row = view->Row(3 + i);
        row->ClickParams();
        auto *store = static_cast<TJOVTestViewTaskParamsWorker *>(row->Editor());
        // Only the first store gets a name, because the delete task refers to it as "Speichern".
        if (i == 0)
            store->NameEdit()->SetText(QStringLiteral("Speichern"));
        store->Connection->SetItemIndex(store->Connection->IndexOf(QStringLiteral("Katalog")));
        store->Image->SetItemIndex(0);
        store->Expected->SetItemIndex(store->Expected->IndexOf(QLatin1String(expected[i])));
        row->ClickSave();
    }
    row = view->Row(5);
    row->ClickParams();
    auto *del = static_cast<TJOVTestViewTaskParamsWorker *>(row->Editor());
    del->Connection->SetText(QStringLiteral("Katalog"));
    // Setting the text alone would not show that the list offers the entry, so that is checked
    // first.
    ASSERT_TRUE(del->Image->Items().contains(QStringLiteral("Speichern")));
    del->Image->SetText(QStringLiteral("Speichern"));
    del->Expected->SetItemIndex(0);
    row->ClickSave();
    row = view->Row(6);
    row->ClickParams();
    static_cast<TJOVTestViewTaskParamsDBDisconnect *>(row->Editor())
        ->Connection->SetText(QStringLiteral("Katalog"));
    row->ClickSave();
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(view->Row(i)->MarkShown()) << "row " << i + 1;
    main.ProjectView()->NameEdit()->SetText(QStringLiteral("Katalogtest"));

    // Saved, a new plan started, and the file opened again.
    const QString file = testenv::TempFolder() + QStringLiteral("katalog.xml");
    dialogs.Paths = {file};
    main.AcSaveTest->Execute();
    dialogs.Answers = {mrNo};
    main.AcNewTest->Execute();
    // An empty plan here proves that the six tasks counted next come from the file.
    ASSERT_EQ(main.TestProject()->Tasks()->GetTaskCount(), 0);
    dialogs.Paths = {file};
    main.AcOpenTest->Execute();
    ASSERT_EQ(main.TestProject()->Tasks()->GetTaskCount(), 6);
    EXPECT_EQ(main.ProjectView()->NameEdit()->Text(), QStringLiteral("Katalogtest"));

    main.AcTestRun->Execute();
    // The plan runs behind the window; its findings come as the window's loop gets to them.
    ASSERT_TRUE(testenv::WaitUntil([&] { return !main.Running(); }, 120000));
    TJOVTestProjectRunView *run = main.RunView();
    // Stops the test on a wrong count, since the items below are read by fixed index.
    ASSERT_EQ(run->ItemCount(), 8) << "start, six task results, end";
    // Item(4) is the duplicate store: it also reports success, because its outcome matches the
    // expected one.
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(run->Item(i)->Details(),
                  QStringList({QStringLiteral("Testausführung erfolgreich")}))
            << run->Item(i)->CaptionText().toStdString();
    }
    EXPECT_TRUE(
        run->Item(3)->CaptionText().endsWith(QStringLiteral("Bild in Datenbank speichern")));
    // value(1) gives an empty string if the end entry has fewer than two details, so the check
    // fails instead of reading out of range.
    EXPECT_EQ(run->Item(7)->Details().value(1), QStringLiteral("6 Prüfungen ohne Fehler"));
    // One image stored, the duplicate not added, one deleted: before + 1 + 0 - 1.
    EXPECT_EQ(ImageRows(), before) << "the stored image was deleted again";
    for (int i = 0; i < run->ItemCount(); ++i)
        run->Item(i)->SetOpen(true);
    // Saved for one system only, as both runs would use the same picture name.
    if (GetParam() == System::MariaDB)
        testscreens::Save(&main, QStringLiteral("jovtest_main_window_run"));
}

INSTANTIATE_TEST_SUITE_P(Systems, MainRunDB, testing::Values(System::MariaDB, System::Firebird),
                         [](const auto &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
