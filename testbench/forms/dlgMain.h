#pragma once

// JOVTest's main window: the plan editor on the left, the run view on the right, and the six
// commands (new, open, save plan, settings, run, close) in the menu bar and the tool bar. While a
// plan runs, the commands that change or run the plan are disabled.

#include "claForm.h"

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
class TJOVTestProjectRunView;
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

    TAction *AcMainClose, *AcNewTest, *AcOpenTest, *AcSaveTest, *AcOptionen, *AcTestRun;
    TActionMainMenuBar *MainMenu() const { return FMenu; }
    TToolBar *ToolBar() const { return FToolBar; }

    void NewTest();
    void OpenTest();
    void SaveTest();
    void ShowOptionen();
    void TestRun();

private:
    // False when the user cancelled.
    bool AskToSave();
    void SetRunning(bool aValue);
    // Runs a command; its failure is shown in a message and the program goes on.
    void Guarded(const std::function<void()> &aCommand);

    std::unique_ptr<TJOVTestOptionen> FOptionen;
    std::unique_ptr<TJOVTestProject> FTestProject;
    std::unique_ptr<TJOVTestConfig> FTestConfig;
    bool FRunning = false;
    std::unique_ptr<TImageList> FImages;
    TActionMainMenuBar *FMenu;
    TPanel *FToolPanel;
    TToolBar *FToolBar;
    TSplitter *FSplitter;
    TOpenDialog *FOpenDialog;
    TSaveDialog *FSaveDialog;
    TJOVShapePanel *FLeft;
    TJOVShapePanel *FRight;
    TJOVTestProjectView *FProjectView;
    TJOVTestProjectRunView *FRunView;
};
