#pragma once

// JOVTest's main window: the plan editor on the left, the run view on the right, and the seven
// commands (new, open, save plan, settings, run, cancel the run, close) in the menu bar and the
// tool bar. While a plan runs, the commands that change or run the plan are disabled.
//
// A plan runs on a thread of its own (TJOVTestProjectRun): the window keeps answering while a task
// connects to a catalogue server or runs a statement, shows each finding as it comes, and says in
// its status line what the run does (that it connects, above all). Cancelling the run or closing
// the window gives a connect or a statement that waits for the server up at once.

#include "claForm.h"
#include "uJOVTestTypes.h"

#include <functional>
#include <memory>

class TAction;
class TActionMainMenuBar;
class TImageList;
class TJOVShapePanel;
class TOpenDialog;
class TPanel;
class TSaveDialog;
class TSplitter;
class TToolBar;
class TJOVTestConfig;
class TJOVTestOptionen;
class TJOVTestProject;
class TJOVTestProjectRun;
class TJOVTestProjectRunView;
class TLabel;
class TJOVTestProjectView;

class TfrmMain : public TForm
{
public:
    explicit TfrmMain(QWidget *aOwner = nullptr);
    ~TfrmMain() override;

    TJOVTestOptionen *Optionen() const { return FOptionen.get(); }
    TJOVTestProject *TestProject() const { return FTestProject.get(); }
    TJOVTestConfig *TestConfig() const { return FTestConfig.get(); }
    TJOVTestProjectView *ProjectView() const { return FProjectView; }
    TJOVTestProjectRunView *RunView() const { return FRunView; }
    bool Running() const { return FRunning; }
    // The status line: what the run does, or how it ended.
    QString StatusText() const;

    TAction *AcMainClose, *AcNewTest, *AcOpenTest, *AcSaveTest, *AcOptionen, *AcTestRun,
        *AcTestCancel;
    TActionMainMenuBar *MainMenu() const { return FMenu; }
    TToolBar *ToolBar() const { return FToolBar; }

    // New, open and closing the window first ask whether to save edits made since the plan was
    // made, opened or saved (none for a new plan left as it is); "Abbrechen", or "Ja" and then
    // no file chosen, ends the command and keeps the plan.
    void NewTest();
    void OpenTest();
    // False when no file was chosen.
    bool SaveTest();
    void ShowOptionen();
    // Starts the plan's run and returns; nothing while a run lasts.
    void TestRun();
    // Gives the run up; the commands come back once its thread has let go of the plan.
    void TestCancel();

private:
    // The parts of the window, made by the constructor in this order.
    void MakeActions();
    void MakeMenuAndToolBar();
    void MakePanels();
    // False when the command must not go on: the user cancelled, or chose to save and did not.
    bool AskToSave();
    void SetRunning(bool aValue);
    void SetStatus(const QString &aText);
    void RunTask(TJOVTestProjectTasksItemTyp aTyp, const QString &aName);
    void RunFinished(bool aCancelled, const QString &aError);
    // Runs a command; its failure is shown in a message and the program goes on.
    void Guarded(const std::function<void()> &aCommand);

    std::unique_ptr<TJOVTestOptionen> FOptionen;
    std::unique_ptr<TJOVTestProject> FTestProject;
    std::unique_ptr<TJOVTestConfig> FTestConfig;
    bool FRunning = false;
    std::unique_ptr<TJOVTestProjectRun> FRun;
    std::unique_ptr<TImageList> FImages;
    TActionMainMenuBar *FMenu;
    TPanel *FToolPanel;
    TLabel *FStatus;
    TToolBar *FToolBar;
    TSplitter *FSplitter;
    TOpenDialog *FOpenDialog;
    TSaveDialog *FSaveDialog;
    TJOVShapePanel *FLeft;
    TJOVShapePanel *FRight;
    TJOVTestProjectView *FProjectView;
    TJOVTestProjectRunView *FRunView;
};
