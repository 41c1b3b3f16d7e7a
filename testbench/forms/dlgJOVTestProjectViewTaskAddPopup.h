#pragma once

// The plan editor's add-task popup: a category and a task of the catalogue are chosen and
// "&Anlegen" hands both texts to OnAddTask; losing the focus closes it.

#include "claForm.h"

#include <functional>

class TButton;
class TComboBox;
class TJOVShapePanel;
class TJOVTestConfig;
class TLabel;

using TOnJOVTestAddTask =
    std::function<void(TObject *Sender, const QString &aCategory, const QString &aTask)>;

class TfrmJOVTestProjectViewTaskAddPopup : public TForm
{
public:
    explicit TfrmJOVTestProjectViewTaskAddPopup(QWidget *aOwner = nullptr);

    TJOVTestConfig *Config() const { return FConfig; }
    void SetConfig(TJOVTestConfig *aValue) { FConfig = aValue; } // not owned
    // Fills the category list and empties the task list; nothing chosen.
    void Prepare();
    // "&Anlegen": refuses without category or task (message), else closes and raises OnAddTask.
    void Create();

    TComboBox *Category() const { return FCategory; }
    TComboBox *Task() const { return FTask; }
    TOnJOVTestAddTask OnAddTask;

private:
    TJOVTestConfig *FConfig = nullptr; // not owned
    TJOVShapePanel *FPanel;
    TComboBox *FCategory;
    TComboBox *FTask;
    TButton *FCreate;
    TButton *FAbort;
};
