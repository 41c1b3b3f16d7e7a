// Every window of JOVTest offscreen, as the program shows it: the main window with a plan that
// holds each kind of task with its parameter editor open and every kind of a run's findings
// opened, the open and save dialogs, the settings dialog and the popup that adds a task. No caption
// is wider than its control in the font the program draws with; each window's picture goes to
// build/screens.

#include "captionfit.h"
#include "claJOVTestProject.h"
#include "claJOVTestProjectRunView.h"
#include "claJOVTestProjectRunViewItem.h"
#include "claJOVTestProjectView.h"
#include "dlgJOVTestProjectViewTaskAddPopup.h"
#include "dlgMain.h"
#include "dlgOptionen.h"
#include "screens.h"
#include "scripted_dialogs.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(JOVTestCaptions, NoCaptionOfAnyWindowIsWiderThanItsControl)
{
    TScriptedDialogs dialogs;
    std::string all;
    const auto check = [&](QWidget *AWindow, const QString &AName) {
        captionfit::CheckWindow(AWindow, AName, all);
    };

    TfrmMain main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    TJOVTestProjectViewTasks *tasks = main.ProjectView()->TaskView();
    const std::pair<const char *, const char *> kinds[] = {
        {"Allgemeine Datenbankfunktionen", "Datenbankverbindung herstellen"},
        {"Allgemeine Datenbankfunktionen", "Datenbankverbindung trennen"},
        {"Hilfsfunktionen", "Testbild erzeugen"},
        {"Worker-Tasks", "Bild in Datenbank speichern"},
        {"Worker-Tasks", "Bild aus der Datenbank löschen"},
    };
    for (const auto &[category, task] : kinds)
        tasks->AddTask(QString::fromUtf8(category), QString::fromUtf8(task));
    for (int row = 1; row < tasks->RowCount(); ++row)
        tasks->Row(row)->ClickParams();
    // The findings of a run, every kind of them open.
    TJOVTestProjectRunView *run = main.RunView();
    run->AddStartMessage(QStringLiteral("JOVTest"), QStringLiteral("unbekannt"),
                         QStringLiteral("Alle Aufgaben einmal"));
    run->AddTaskDone(ttWorkerDelImage, true);
    run->AddTaskDone(ttWorkerAddImage, false);
    run->AddExceptionMessage(
        ttDBConnect, TError{QStringLiteral("claJOVTestProjectTasksItem"), QStringLiteral("Execute"),
                            QStringLiteral("Die Verbindung wurde abgelehnt.")});
    run->AddEndMessage(TJOVTestProjectResults{3, 1, 1, 1});
    for (int i = 0; i < run->ItemCount(); ++i)
        run->Item(i)->SetOpen(true);
    // Tall enough that every opened parameter editor shows.
    main.resize(main.width(), 1400);
    check(&main, QStringLiteral("jovtest_main"));

    // The open and save dialogs as the commands show them, over a folder with a plan and a
    // subfolder (edits are not saved first).
    const QString folder = testenv::TempFolder() + QStringLiteral("plans/");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("Unterordner")));
    main.TestProject()->SaveToXML(folder + QStringLiteral("Testplan.xml"));
    captionfit::CheckFileDialogs([&] { main.OpenTest(); }, QStringLiteral("jovtest_open"), folder,
                                 2, all);
    captionfit::CheckFileDialogs([&] { main.SaveTest(); }, QStringLiteral("jovtest_save"), folder,
                                 2, all);

    TfrmOptionen options;
    check(&options, QStringLiteral("jovtest_options"));
    TfrmJOVTestProjectViewTaskAddPopup popup;
    popup.Prepare();
    check(&popup, QStringLiteral("jovtest_add_task"));
    EXPECT_TRUE(all.empty()) << "captions wider than their controls:\n" << all;
}
