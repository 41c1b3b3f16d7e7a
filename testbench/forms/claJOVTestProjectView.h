#pragma once

// The plan editor: name, author and description of the plan above the task rows. Row 1 is the
// fixed initialisation step, then the plan's tasks, and the clean-up step last; the add button
// opens the add-task popup. A row shows its number, category and caption, a mark while the task's
// parameters are incomplete, and a button that unfolds the task's parameter editor with
// "Speichern" and "Abbrechen".

#include "claJOVShapePanel.h"
#include "claPanel.h"
#include "uJOVTestTypes.h"

#include <memory>
#include <vector>

class QScrollArea;
class TButton;
class TEdit;
class TJOVTestConfig;
class TJOVTestGlyph;
class TJOVTestImages;
class TJOVTestProject;
class TJOVTestProjectTasks;
class TJOVTestProjectTasksItem;
class TJOVTestViewTaskParamsVirtual;
class TLabel;
class TMemo;
class TSpeedButton;
class TfrmJOVTestProjectViewTaskAddPopup;

class TJOVTestProjectViewTasksItem : public TJOVShapePanel
{
public:
    TJOVTestProjectViewTasksItem(QWidget *aParent, TJOVTestImages *aImages); // not owned

    TJOVTestConfig *Config() const { return FConfig; }
    void SetConfig(TJOVTestConfig *aValue) { FConfig = aValue; }
    TJOVTestProjectTasksItem *Task() const { return FTask; }
    // Shows the task (caption, category, mark and button) and makes the kind's editor anew.
    void SetTask(TJOVTestProjectTasksItem *aValue); // not owned
    int TaskNummer() const { return FTaskNummer; }
    void SetTaskNummer(int aValue);
    bool Valid() const { return FValid; }
    void SetValid(bool aValue);
    bool Open() const { return FOpen; }
    void SetOpen(bool aValue);
    TJOVTestViewTaskParamsVirtual *Editor() const { return FEditor; }

    QString NumberText() const;
    QString CaptionText() const;
    QString CategoryText() const;
    bool MarkShown() const;
    bool ParamButtonShown() const;
    TSpeedButton *ParamButton() const { return FParamButton; }
    // The row's buttons, as a click on them.
    void ClickParams();
    void ClickSave();
    void ClickAbort();

    TNotifyEvent OnHeightChanged;
    // Called after parameters were saved (the plan marks itself changed).
    TNotifyEvent OnSaved;

protected:
    void Resize() override;

private:
    TJOVTestConfig *FConfig = nullptr;         // not owned
    TJOVTestProjectTasksItem *FTask = nullptr; // not owned
    TJOVTestImages *FImages;                   // not owned
    int FTaskNummer = 0;
    bool FValid = true;
    bool FOpen = false;
    TJOVShapePanel *FNumberPanel;
    TLabel *FNumber;
    TJOVShapePanel *FCaptionPanel;
    TJOVTestGlyph *FMark;
    TLabel *FCategory;
    TLabel *FCaption;
    TSpeedButton *FParamButton;
    TJOVShapePanel *FParamPanel;
    TJOVTestViewTaskParamsVirtual *FEditor = nullptr; // child of FParamPanel
    TButton *FSave;
    TButton *FAbort;
};

class TJOVTestProjectViewTasks : public TJOVShapePanel
{
public:
    explicit TJOVTestProjectViewTasks(QWidget *aParent);
    ~TJOVTestProjectViewTasks() override;

    TJOVTestConfig *Config() const { return FConfig; }
    void SetConfig(TJOVTestConfig *aValue);
    TJOVTestProjectTasks *Tasks() const { return FTasks; }
    void SetTasks(TJOVTestProjectTasks *aValue);
    void RefreshData();

    int RowCount() const { return int(FRows.size()); }
    TJOVTestProjectViewTasksItem *Row(int aIndex) const { return FRows.at(std::size_t(aIndex)); }
    TfrmJOVTestProjectViewTaskAddPopup *Popup() const { return FPopup.get(); }
    TSpeedButton *AddButton() const { return FAddButton; }
    // Adds a task of the chosen (category, caption) pair, as the popup does.
    void AddTask(const QString &aCategory, const QString &aTask);

    TNotifyEvent OnChanged;

protected:
    void Resize() override;
    // The rows follow the width the scroll area's viewport really has, also when it gets it only
    // once the window is shown.
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void ShowTask(int aRow, TJOVTestProjectTasksItem *aTask);
    void Restack();

    TJOVTestConfig *FConfig = nullptr;      // not owned
    TJOVTestProjectTasks *FTasks = nullptr; // not owned
    std::unique_ptr<TJOVTestImages> FImages;
    TJOVShapePanel *FHeader;
    TSpeedButton *FAddButton;
    QScrollArea *FScroll;
    QWidget *FContent;
    std::vector<TJOVTestProjectViewTasksItem *> FRows; // children of FContent
    std::unique_ptr<TfrmJOVTestProjectViewTaskAddPopup> FPopup;
};

class TJOVTestProjectView : public TCustomPanel
{
public:
    explicit TJOVTestProjectView(QWidget *aParent = nullptr);

    TJOVTestConfig *Config() const { return FConfig; }
    void SetConfig(TJOVTestConfig *aValue);
    TJOVTestProject *Project() const { return FProject; }
    void SetProject(TJOVTestProject *aValue);
    void RefreshData();

    TEdit *NameEdit() const { return FName; }
    TEdit *AutorEdit() const { return FAutor; }
    TMemo *DescriptionMemo() const { return FDescription; }
    TJOVTestProjectViewTasks *TaskView() const { return FTasks; }

protected:
    void Resize() override;

private:
    TJOVTestConfig *FConfig = nullptr;   // not owned
    TJOVTestProject *FProject = nullptr; // not owned
    bool FRefreshing = false;
    TJOVShapePanel *FHeader;
    TEdit *FName;
    TEdit *FAutor;
    TMemo *FDescription;
    TJOVTestProjectViewTasks *FTasks;
};
