// The workbench's part of the end-to-end run, started by tst_e2e as a program of its own (the
// workbench is a separate program with its own main window): a plan of four tasks is built in the
// main window's editor against the catalogue named in the environment (JOV_E2E_ODBC,
// JOV_E2E_DATABASE, JOV_E2E_SYSTEM for the picture's name) and run; every task must report success.
// The plan stores one generated test picture in the catalogue and leaves it there, so the caller
// can count it.

#include "../testbench/scripted_dialogs.h"
#include "claExtCtrls.h"
#include "claJOVTestOptionen.h"
#include "claJOVTestProject.h"
#include "claJOVTestProjectRunView.h"
#include "claJOVTestProjectRunViewItem.h"
#include "claJOVTestProjectView.h"
#include "claJOVTestViewTaskParams.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "dlgMain.h"
#include "screens.h"
#include "testenv.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <iostream>

namespace {

TEST(WorkbenchOnTheCatalogue, PlanStoresATestPictureAndEveryTaskSucceeds)
{
    const QString odbc = qEnvironmentVariable("JOV_E2E_ODBC");
    const QString database = qEnvironmentVariable("JOV_E2E_DATABASE");
    const QString system = qEnvironmentVariable("JOV_E2E_SYSTEM");
    if (odbc.isEmpty())
        GTEST_SKIP() << "started by tst_e2e only";

    TScriptedDialogs dialogs;
    TfrmMain main;
    main.Optionen()->SetWorkDir(testenv::TempFolder());
    main.resize(1100, 760);
    main.show();
    TJOVTestProjectViewTasks *view = main.ProjectView()->TaskView();
    const QString db = QStringLiteral("Allgemeine Datenbankfunktionen");
    view->AddTask(db, QStringLiteral("Datenbankverbindung herstellen"));
    view->AddTask(QStringLiteral("Hilfsfunktionen"), QStringLiteral("Testbild erzeugen"));
    view->AddTask(QStringLiteral("Worker-Tasks"), QStringLiteral("Bild in Datenbank speichern"));
    view->AddTask(db, QStringLiteral("Datenbankverbindung trennen"));

    TJOVTestProjectViewTasksItem *row = view->Row(1);
    row->ClickParams();
    auto *connect = static_cast<TJOVTestViewTaskParamsDBConnect *>(row->Editor());
    connect->NameEdit()->SetText(QStringLiteral("Katalog"));
    connect->ODBC->SetText(odbc);
    connect->Host->SetText(QStringLiteral("localhost"));
    connect->Database->SetText(database);
    connect->User->SetText(QStringLiteral("jovtest"));
    connect->Password->SetText(QStringLiteral("nicht benutzt"));
    row->ClickSave();

    row = view->Row(2);
    row->ClickParams();
    auto *image = static_cast<TJOVTestViewTaskParamsHelpImageCreate *>(row->Editor());
    image->NameEdit()->SetText(QStringLiteral("Bild"));
    image->Width->SetValue(320);
    image->Height->SetValue(240);
    row->ClickSave();

    row = view->Row(3);
    row->ClickParams();
    auto *store = static_cast<TJOVTestViewTaskParamsWorker *>(row->Editor());
    store->NameEdit()->SetText(QStringLiteral("Speichern"));
    store->Connection->SetItemIndex(store->Connection->IndexOf(QStringLiteral("Katalog")));
    store->Image->SetItemIndex(0);
    store->Expected->SetItemIndex(store->Expected->IndexOf(QStringLiteral("cTRSucsess")));
    row->ClickSave();

    row = view->Row(4);
    row->ClickParams();
    static_cast<TJOVTestViewTaskParamsDBDisconnect *>(row->Editor())
        ->Connection->SetText(QStringLiteral("Katalog"));
    row->ClickSave();
    for (int i = 1; i <= 4; ++i)
        ASSERT_FALSE(view->Row(i)->MarkShown()) << "row " << i + 1 << " is incomplete";
    main.ProjectView()->NameEdit()->SetText(QStringLiteral("Durchgang"));

    main.AcTestRun->Execute();
    // The plan runs behind the window; its findings come as the window's loop gets to them.
    ASSERT_TRUE(testenv::WaitUntil([&] { return !main.Running(); }, 120000));
    TJOVTestProjectRunView *run = main.RunView();
    ASSERT_EQ(run->ItemCount(), 6) << "start, four task results, end";
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(run->Item(i)->Details(),
                  QStringList({QStringLiteral("Testausführung erfolgreich")}))
            << run->Item(i)->CaptionText().toStdString();
    EXPECT_EQ(run->Item(5)->Details().value(1), QStringLiteral("4 Prüfungen ohne Fehler"));
    for (int i = 0; i < run->ItemCount(); ++i)
        run->Item(i)->SetOpen(true);
    QApplication::processEvents();
    testscreens::Save(&main, QStringLiteral("e2e_JOVTest_") + system);
}

} // namespace
