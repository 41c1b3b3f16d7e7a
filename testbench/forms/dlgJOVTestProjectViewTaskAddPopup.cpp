/*
 * Lets the user pick a catalogue category and then one of its tasks, and passes both texts on
 * through OnAddTask. Showing the popup runs Prepare, which reloads the categories; choosing a
 * category makes the OnSelect handler set in the constructor fill the task list; the create button
 * runs Create. The catalogue is borrowed and may be unset, in which case both lists stay empty and
 * Create refuses.
 */
#include "dlgJOVTestProjectViewTaskAddPopup.h"

#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVShapePanel.h"
#include "claJOVTestConfig.h"
#include "claStdCtrls.h"

TfrmJOVTestProjectViewTaskAddPopup::TfrmJOVTestProjectViewTaskAddPopup(QWidget *aOwner)
    : TForm(aOwner)
{
    SetPopup(true);
    SetBounds(0, 0, 445, 95);
    FPanel = new TJOVShapePanel(this);
    FPanel->SetBorder(1);
    FPanel->SetColor(15528952);
    FPanel->SetBorderColor(10132122);
    FPanel->SetBounds(0, 0, 445, 95);
    auto label = [this](const QString &aText, int aRight, int aTop) {
        auto *l = new TLabel(FPanel);
        l->SetTransparent(true);
        l->SetCaption(aText);
        // The caption must be set first, because the left edge is derived from the label's width:
        // a label 60 wide that ends at 74 starts at 14.
        l->SetLeft(aRight - l->Width());
        l->SetTop(aTop);
    };
    FCategory = new TComboBox(FPanel);
    FCategory->SetStyle(csDropDownList);
    FCategory->SetBounds(79, 7, 354, 22);
    FTask = new TComboBox(FPanel);
    FTask->SetStyle(csDropDownList);
    FTask->SetBounds(79, 38, 354, 22);
    label(QStringLiteral("Kategorie :"), 74, 10);
    label(QStringLiteral("Aufgabe :"), 74, 41);
    FCreate = new TButton(FPanel);
    FCreate->SetCaption(QStringLiteral("&Anlegen"));
    FCreate->SetDefault(true);
    FCreate->SetBounds(265, 65, 81, 25);
    FCreate->OnClick = [this](TObject *) { Create(); };
    FAbort = new TButton(FPanel);
    FAbort->SetCaption(QStringLiteral("A&bbrechen"));
    FAbort->SetBounds(352, 65, 81, 25);
    FAbort->OnClick = [this](TObject *) { Close(); };
    FCategory->OnSelect = [this](TObject *) {
        QStringList tasks;
        if (FConfig)
            FConfig->GetTaskList(FCategory->Text(), tasks);
        FTask->SetItems(tasks);
        // No task is preselected, so after a change of category Create refuses until a task is
        // chosen again.
        FTask->SetItemIndex(-1);
    };
    OnShow = [this](TObject *) { Prepare(); };
}

void TfrmJOVTestProjectViewTaskAddPopup::Prepare()
{
    QStringList categories;
    if (FConfig)
        FConfig->GetCategoryList(categories);
    FCategory->SetItems(categories);
    FCategory->SetItemIndex(-1);
    FTask->ClearItems();
    FTask->SetItemIndex(-1);
}

void TfrmJOVTestProjectViewTaskAddPopup::Create()
{
    if (FCategory->ItemIndex() < 0) {
        TDialogs::ShowMessage(QStringLiteral("Es wurde keine Kategorie ausgewählt."));
        return;
    }
    if (FTask->ItemIndex() < 0) {
        TDialogs::ShowMessage(QStringLiteral("Es wurde keine Aufgabe ausgewählt."));
        return;
    }
    // Both texts are copied before the popup closes, so what the handler receives does not depend
    // on lists that the next Prepare empties.
    const QString category = FCategory->Text();
    const QString task = FTask->Text();
    Close();
    if (OnAddTask)
        OnAddTask(this, category, task);
}
