// The workbench's windows under the offscreen platform: the plan editor's rows, add popup and
// parameter editors, the run view's panels, the main window's commands and the settings dialog.
// Each test saves the picture it drew under build/screens.

#include "claButtons.h"
#include "claJOVTestConfig.h"
#include "claJOVTestOptionen.h"
#include "claJOVTestProject.h"
#include "claJOVTestProjectRunView.h"
#include "claJOVTestProjectRunViewItem.h"
#include "claJOVTestProjectView.h"
#include "claJOVTestViewTaskParams.h"
#include "claStdCtrls.h"
#include "dlgJOVTestProjectViewTaskAddPopup.h"
#include "dlgMain.h"
#include "dlgOptionen.h"
#include "screens.h"
#include "scripted_dialogs.h"
#include "testenv.h"

#include "claExtCtrls.h"
#include "claMenus.h"
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace {

class ProjectEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        FProject.SetOptionen(&FOptionen);
        FView.SetBounds(0, 0, 392, 640);
        FView.SetConfig(&FConfig);
        FView.SetProject(&FProject);
        FView.show();
    }

    TJOVTestProjectViewTasks *Tasks() { return FView.TaskView(); }

    TJOVTestOptionen FOptionen;
    TJOVTestConfig FConfig;
    TJOVTestProject FProject;
    TJOVTestProjectView FView;
};

TEST_F(ProjectEditor, NewPlanShowsTheFrameRowsAndAddedTasks)
{
    ASSERT_EQ(Tasks()->RowCount(), 2);
    // The rows made before the editor was shown are as wide as the list, their texts whole.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FView));
    QApplication::processEvents();
    for (int i = 0; i < 2; ++i) {
        EXPECT_GT(Tasks()->Row(i)->Width(), 300) << "row " << i + 1;
        EXPECT_EQ(Tasks()->Row(i)->Width(), Tasks()->Row(i)->parentWidget()->width());
    }
    EXPECT_EQ(Tasks()->Row(0)->NumberText(), QStringLiteral("0001"));
    EXPECT_EQ(Tasks()->Row(0)->CaptionText(), QStringLiteral("Initialisierung"));
    EXPECT_EQ(Tasks()->Row(0)->CategoryText(), QStringLiteral("System"));
    EXPECT_EQ(Tasks()->Row(1)->CaptionText(), QStringLiteral("Cleanup"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(Tasks()->Row(i)->MarkShown());
        EXPECT_FALSE(Tasks()->Row(i)->ParamButtonShown());
    }

    // Through the popup, as the user picks category and task.
    TfrmJOVTestProjectViewTaskAddPopup *popup = Tasks()->Popup();
    popup->Prepare();
    popup->Category()->SetItemIndex(1);
    emit popup->Category()->Editor()->activated(1);
    popup->Create();
    ASSERT_FALSE(testenv::Dialogs().empty());
    EXPECT_EQ(testenv::Dialogs().back().Text, QStringLiteral("Es wurde keine Aufgabe ausgewählt."));
    EXPECT_EQ(FProject.Tasks()->GetTaskCount(), 0);
    popup->Task()->SetItemIndex(0);
    popup->Create();
    ASSERT_EQ(FProject.Tasks()->GetTaskCount(), 1);
    ASSERT_EQ(Tasks()->RowCount(), 3);
    EXPECT_EQ(Tasks()->Row(1)->CaptionText(), QStringLiteral("Datenbankverbindung herstellen"));
    EXPECT_TRUE(Tasks()->Row(1)->MarkShown()) << "its parameters are empty";
    EXPECT_EQ(Tasks()->Row(2)->NumberText(), QStringLiteral("0003"));
    EXPECT_EQ(Tasks()->Row(2)->CaptionText(), QStringLiteral("Cleanup"));

    Tasks()->AddTask(QStringLiteral("Hilfsfunktionen"), QStringLiteral("Testbild erzeugen"));
    Tasks()->AddTask(QStringLiteral("Worker-Tasks"), QStringLiteral("Bild in Datenbank speichern"));
    Tasks()->AddTask(QStringLiteral("Hilfsfunktionen"), QStringLiteral("Testbild laden"));
    EXPECT_TRUE(Tasks()->Row(4)->ParamButtonShown());
    EXPECT_FALSE(Tasks()->Row(4)->MarkShown());
    Tasks()->Row(4)->ClickParams();
    EXPECT_FALSE(Tasks()->Row(4)->Open()) << "the kind has no editor";
    testscreens::Save(&FView, QStringLiteral("jovtest_plan_editor"));

    // Reading a plan with fewer tasks frees the surplus rows.
    FProject.Tasks()->Clear();
    FView.RefreshData();
    EXPECT_EQ(Tasks()->RowCount(), 2);
}

TEST_F(ProjectEditor, ParameterEditorsLoadSaveAndRefuseTakenNames)
{
    Tasks()->AddTask(QStringLiteral("Allgemeine Datenbankfunktionen"),
                     QStringLiteral("Datenbankverbindung herstellen"));
    Tasks()->AddTask(QStringLiteral("Allgemeine Datenbankfunktionen"),
                     QStringLiteral("Datenbankverbindung herstellen"));
    Tasks()->AddTask(QStringLiteral("Hilfsfunktionen"), QStringLiteral("Testbild erzeugen"));
    Tasks()->AddTask(QStringLiteral("Worker-Tasks"), QStringLiteral("Bild in Datenbank speichern"));
    EXPECT_TRUE(FProject.ProjectChanged());

    // A new test image opens with both sizes at the lower limit and "True" chosen.
    TJOVTestProjectViewTasksItem *image = Tasks()->Row(3);
    image->ClickParams();
    ASSERT_TRUE(image->Open());
    auto *imageEditor = static_cast<TJOVTestViewTaskParamsHelpImageCreate *>(image->Editor());
    EXPECT_EQ(imageEditor->Width->Value(), 100);
    EXPECT_EQ(imageEditor->Expected->Text(), QStringLiteral("True"));
    EXPECT_EQ(image->Height(), 142 + 67);
    image->ClickSave();
    EXPECT_FALSE(image->Open());
    auto *imageTask = static_cast<TJOVTestProjectTasksItemHelpImageCreate *>(image->Task());
    EXPECT_EQ(imageTask->ParamWidth, 100);
    EXPECT_EQ(imageTask->ParamHeight, 100);
    EXPECT_FALSE(image->MarkShown());

    // Renaming the second connection to the first one's name is refused; the row stays open.
    TJOVTestProjectViewTasksItem *second = Tasks()->Row(2);
    second->ClickParams();
    auto *connect = static_cast<TJOVTestViewTaskParamsDBConnect *>(second->Editor());
    EXPECT_EQ(connect->ODBC->ItemCount(), 6);
    connect->NameEdit()->SetText(QStringLiteral("Task2"));
    second->ClickSave();
    EXPECT_TRUE(second->Open());
    EXPECT_EQ(testenv::Dialogs().back().Text,
              QStringLiteral("Die Parameter konnten nicht gespeichert werden, da der Task-Name "
                             "bereits vergeben ist."));
    connect->NameEdit()->SetText(QStringLiteral("DB"));
    connect->ODBC->SetText(QStringLiteral("DRIVER={MariaDB Unicode};SERVER=::SERVER::"));
    connect->Host->SetText(QStringLiteral("localhost"));
    connect->Database->SetText(QStringLiteral("jov"));
    connect->User->SetText(QStringLiteral("ich"));
    connect->Password->SetText(QStringLiteral("pw"));
    EXPECT_EQ(connect->Password->Editor()->echoMode(), QLineEdit::Password)
        << "masked as in the login dialogs";
    testscreens::Save(&FView, QStringLiteral("jovtest_plan_editor_params"));

    // The templates' list shows each one whole, under what it is for.
    QComboBox *combo = connect->ODBC->Editor();
    combo->showPopup();
    QApplication::processEvents();
    QAbstractItemView *list = combo->view();
    EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
    const QStringList templates = TJOVTestViewTaskParamsDBConnect::Templates();
    int longest = 0;
    for (const QString &t : templates)
        longest = std::max(longest, list->fontMetrics().horizontalAdvance(t));
    EXPECT_GE(list->viewport()->width(), longest) << "no template is cut";
    for (int i = 0; i < combo->count(); ++i) {
        EXPECT_EQ(combo->itemText(i), templates.value(i)) << "the edit takes the template itself";
        EXPECT_FALSE(combo->itemData(i, Qt::UserRole + 1).toString().isEmpty());
    }
    testscreens::Save(list->window(), QStringLiteral("jovtest_connect_templates"));
    combo->hidePopup();
    second->ClickSave();
    EXPECT_FALSE(second->Open());
    EXPECT_EQ(second->Task()->Name(), QStringLiteral("DB"));
    EXPECT_FALSE(second->MarkShown());

    // The store editor lists the connections and test images once each, and no expected result
    // is chosen for an empty one.
    TJOVTestProjectViewTasksItem *store = Tasks()->Row(4);
    store->ClickParams();
    store->ClickAbort();
    store->ClickParams();
    auto *worker = static_cast<TJOVTestViewTaskParamsWorker *>(store->Editor());
    EXPECT_EQ(worker->Connection->ItemCount(), 2);
    EXPECT_EQ(worker->Image->Items(), QStringList({QStringLiteral("Task4")}));
    EXPECT_EQ(worker->Expected->ItemIndex(), -1);
}

TEST(RunView, PanelsStackOpenAndCount)
{
    TJOVTestConfig config;
    TJOVTestProjectRunView view;
    view.SetBounds(0, 0, 600, 500);
    view.show();
    view.Clear();
    EXPECT_EQ(view.ItemCount(), 0);
    view.AddStartMessage(QStringLiteral("Plan"), QStringLiteral("Ich"), QStringLiteral("Text"));
    view.AddTaskDone(ttDBConnect, true);
    view.AddTaskDone(ttDBConnect, false);
    EXPECT_EQ(view.Item(1)->CaptionText().section(QStringLiteral(" : "), 1),
              QStringLiteral("Testergebnis: <unbekannt>"))
        << "without a catalogue";
    view.SetConfig(&config);
    view.AddExceptionMessage(
        ttWorkerAddImage,
        TError{QStringLiteral("Varnok.bpl"), QStringLiteral("F"), QStringLiteral("<b>kaputt</b>")});
    TJOVTestProjectResults results;
    results.CountSuccess = 3;
    results.CountProgErrors = 1;
    view.AddEndMessage(results);
    ASSERT_EQ(view.ItemCount(), 5);
    EXPECT_TRUE(view.Item(3)->Open()) << "exception panels start open";
    EXPECT_EQ(view.Item(3)->Height(), 75);
    EXPECT_EQ(view.Item(3)->Details().back(), QStringLiteral("Fehler: <b>kaputt</b>"));
    EXPECT_EQ(view.Item(4)->Details(),
              QStringList({QStringLiteral("Zusammenfassung der Testergebnisse:"),
                           QStringLiteral("3 Prüfungen ohne Fehler"),
                           QStringLiteral("Keine Prüfungen mit Parameter-Fehler"),
                           QStringLiteral("1 Prüfung mit Programm-Fehler"),
                           QStringLiteral("Keine Prüfungen mit unerwarteten Rückgabewerten")}));
    const int before = view.Item(1)->y();
    view.Item(0)->SetOpen(true);
    EXPECT_EQ(view.Item(1)->y() - before, 48);
    view.Item(4)->SetOpen(true);
    const QImage picture = testscreens::Save(&view, QStringLiteral("jovtest_run_view"));
    // below the last entry the list goes on in the entries' panel colour
    EXPECT_EQ(testscreens::ColorAt(picture, 300, 490), 15528952);
}

TEST(MainWindow, NewOpenSaveAskAndRun)
{
    TScriptedDialogs dialogs;
    TfrmMain main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QApplication::processEvents();
    // The first rows, made before the window showed, are as wide as the plan's list.
    for (int i = 0; i < 2; ++i) {
        TJOVTestProjectViewTasksItem *row = main.ProjectView()->TaskView()->Row(i);
        EXPECT_GT(row->Width(), 300) << "row " << i + 1;
        EXPECT_EQ(row->Width(), row->parentWidget()->width()) << "row " << i + 1;
    }
    testscreens::Save(&main, QStringLiteral("jovtest_main_new"));
    // The new plan, left as it is, holds nothing to lose: "New" and "Open" ask nothing about it.
    EXPECT_FALSE(main.TestProject()->ProjectChanged());
    main.AcNewTest->Execute();
    main.AcOpenTest->Execute();
    ASSERT_EQ(dialogs.Seen.size(), 1u);
    EXPECT_EQ(dialogs.Seen.back().Kind, QStringLiteral("TOpenDialog")) << "no question first";
    dialogs.Seen.clear();
    main.ProjectView()->TaskView()->AddTask(QStringLiteral("Hilfsfunktionen"),
                                            QStringLiteral("Testbild erzeugen"));
    main.ProjectView()->NameEdit()->SetText(QStringLiteral("Mein Plan"));
    EXPECT_EQ(main.TestProject()->ProjectName(), QStringLiteral("Mein Plan"));

    // Cancel ends the command and keeps the plan, as "Ja" does when no file is chosen.
    for (int answer : {int(mrCancel), int(mrYes)}) {
        dialogs.Answers = {answer};
        main.AcNewTest->Execute();
        EXPECT_EQ(dialogs.Seen.front().Text,
                  QStringLiteral("Sollen die Änderungen am aktuellen Projekt \"Mein Plan\" "
                                 "gespeichert werden?"));
        EXPECT_EQ(main.TestProject()->Tasks()->GetTaskCount(), 1) << answer;
        EXPECT_EQ(main.TestProject()->ProjectName(), QStringLiteral("Mein Plan")) << answer;
        dialogs.Seen.clear();
    }
    // Yes saves first, through the save dialog, which adds the extension.
    const QString file = testenv::TempFolder() + QStringLiteral("plan");
    dialogs.Answers = {mrYes};
    dialogs.Paths = {file};
    main.AcNewTest->Execute();
    EXPECT_EQ(dialogs.Seen.back().Kind, QStringLiteral("TSaveDialog"));
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".xml")));
    EXPECT_EQ(main.TestProject()->Tasks()->GetTaskCount(), 0);

    // Opening replaces the plan by the file's (the new plan, untouched, is not asked about).
    dialogs.Seen.clear();
    dialogs.Paths = {file + QStringLiteral(".xml")};
    main.AcOpenTest->Execute();
    EXPECT_EQ(dialogs.Seen.front().Kind, QStringLiteral("TOpenDialog"));
    EXPECT_EQ(main.TestProject()->ProjectName(), QStringLiteral("Mein Plan"));
    EXPECT_EQ(main.TestProject()->Tasks()->GetTaskCount(), 1);
    EXPECT_EQ(main.ProjectView()->NameEdit()->Text(), QStringLiteral("Mein Plan"));
    EXPECT_EQ(main.ProjectView()->TaskView()->RowCount(), 3);
    EXPECT_FALSE(main.TestProject()->ProjectChanged());

    // A broken file is reported and the program goes on.
    QFile broken(testenv::TempFolder() + QStringLiteral("broken.xml"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<JOVTestProject><header/></JOVTestProject>");
    broken.close();
    dialogs.Paths = {broken.fileName()};
    main.AcOpenTest->Execute();
    EXPECT_TRUE(dialogs.LastText().contains(QLatin1String("\"tasks\"")));

    // F9 runs the plan into the emptied run view.
    main.TestProject()->Tasks()->Clear();
    main.ProjectView()->RefreshData();
    main.RunView()->AddTaskDone(ttInit, true);
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main, 2000));
    QTest::keyClick(&main, Qt::Key_F9);
    // The menu's command runs from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.RunView()->ItemCount() == 2; }, 2000));
    EXPECT_FALSE(main.Running());
    testscreens::Save(&main, QStringLiteral("jovtest_main_window"));
}

// Closing the window asks about edits made since the plan was made, opened or saved, as "New" and
// "Open" do: "Abbrechen", or "Ja" without a file chosen, keeps the window and the plan; "Ja" with
// a file saves it first; "Nein" closes. A plan left as it was made or read asks nothing.
TEST(MainWindow, ClosingAsksOnlyWhenEditsWouldBeLost)
{
    const QString plan = testenv::TempFolder() + QStringLiteral("gelesen.xml");
    {
        TJOVTestProject written;
        written.SetProjectName(QStringLiteral("Gelesen"));
        written.Tasks()->AddItem(ttImageCreate);
        written.SaveToXML(plan);
    }
    enum Start { NewPlan, NewPlanEdited, ReadPlan, ReadPlanEdited, SavedAfterEdit };
    struct Case
    {
        const char *Name;
        Start From;
        std::deque<int> Answers;
        std::deque<QString> Paths;
        bool Asked;
        bool Closed;
        const char *Saved; // file written by the question's "Ja", or null
    } cases[] = {
        {"new plan as made", NewPlan, {}, {}, false, true, nullptr},
        {"plan as read", ReadPlan, {}, {}, false, true, nullptr},
        {"plan saved after its edit", SavedAfterEdit, {}, {}, false, true, nullptr},
        {"edited, Abbrechen", NewPlanEdited, {mrCancel}, {}, true, false, nullptr},
        {"edited, Ja without a file", NewPlanEdited, {mrYes}, {}, true, false, nullptr},
        {"edited, Ja with a file", NewPlanEdited, {mrYes}, {"neu"}, true, true, "neu.xml"},
        {"edited, Nein", NewPlanEdited, {mrNo}, {}, true, true, nullptr},
        {"read and edited, Nein", ReadPlanEdited, {mrNo}, {}, true, true, nullptr},
    };
    for (const Case &c : cases) {
        TScriptedDialogs dialogs;
        TfrmMain main;
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main)) << c.Name;
        if (c.From == ReadPlan || c.From == ReadPlanEdited) {
            dialogs.Paths = {plan};
            main.AcOpenTest->Execute();
            ASSERT_EQ(main.TestProject()->ProjectName(), QStringLiteral("Gelesen")) << c.Name;
        }
        if (c.From != NewPlan && c.From != ReadPlan) {
            // Typed into the plan's name field, as a user does.
            QLineEdit *name = main.ProjectView()->NameEdit()->Editor();
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("Neuer Plan"));
            ASSERT_TRUE(main.TestProject()->ProjectChanged()) << c.Name;
        }
        if (c.From == SavedAfterEdit) {
            dialogs.Paths = {testenv::TempFolder() + QStringLiteral("gespeichert")};
            main.AcSaveTest->Execute();
        }
        dialogs.Seen.clear();
        dialogs.Answers = c.Answers;
        for (const QString &path : c.Paths)
            dialogs.Paths.push_back(testenv::TempFolder() + path);
        const QString saved = c.Saved ? testenv::TempFolder() + QLatin1String(c.Saved) : QString();
        // The window's close button (the window manager's close), as the user ends the program.
        main.close();
        const bool asked =
            !dialogs.Seen.empty() && dialogs.Seen.front().Kind != QStringLiteral("TSaveDialog");
        EXPECT_EQ(asked, c.Asked) << c.Name;
        if (asked) {
            EXPECT_TRUE(dialogs.Seen.front().Text.startsWith(
                QStringLiteral("Sollen die Änderungen am aktuellen Projekt \"")))
                << c.Name;
        }
        EXPECT_EQ(!main.isVisible(), c.Closed) << c.Name;
        if (!c.Closed) {
            EXPECT_TRUE(main.TestProject()->ProjectChanged()) << c.Name << ": the edits stay";
            EXPECT_EQ(main.ProjectView()->NameEdit()->Text(), QStringLiteral("Neuer Plan"));
        }
        if (!saved.isEmpty()) {
            TJOVTestProject back;
            back.LoadFromXML(saved);
            EXPECT_EQ(back.ProjectName(), QStringLiteral("Neuer Plan")) << c.Name;
        }
        // The close command asks as the close button does.
        if (!c.Closed) {
            dialogs.Seen.clear();
            dialogs.Answers = {mrNo};
            main.AcMainClose->Execute();
            EXPECT_EQ(dialogs.Seen.size(), 1u) << c.Name;
            EXPECT_FALSE(main.isVisible()) << c.Name;
        }
    }
}

TEST(SettingsDialog, RefusesMissingFoldersAndStoresValidOnes)
{
    TScriptedDialogs dialogs;
    TJOVTestOptionen options;
    TfrmOptionen dialog;
    dialog.SetOptionen(&options);
    dialog.show();
    EXPECT_EQ(dialog.FolderEdit()->Text(), options.WorkDir());
    const QString missing = testenv::TempFolder() + QStringLiteral("fehlt");
    dialog.FolderEdit()->SetText(missing);
    dialog.ClickOk();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Ungültiges Arbeitsverzeichnis ausgewählt"));
    EXPECT_EQ(dialog.FolderEdit()->Text(), missing + QLatin1Char('/'));
    EXPECT_NE(options.WorkDir(), missing + QLatin1Char('/'));
    const QString folder = testenv::TempFolder() + QStringLiteral("arbeit");
    ASSERT_TRUE(QDir().mkpath(folder));
    dialogs.Paths = {folder};
    dialog.ClickBrowse();
    EXPECT_EQ(dialogs.Seen.back().Kind, QStringLiteral("TFolderDialog"));
    testscreens::Save(&dialog, QStringLiteral("jovtest_settings"));
    dialog.ClickOk();
    EXPECT_EQ(options.WorkDir(), folder + QLatin1Char('/'));
    TJOVTestOptionen reread;
    EXPECT_EQ(reread.WorkDir(), folder + QLatin1Char('/'));
}

} // namespace
