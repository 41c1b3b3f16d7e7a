#pragma once

// The task list of a plan: the fixed initialisation and clean-up steps, the plan's tasks in order
// between them, and the plan's test area.

#include "claJOVTestArea.h"
#include "claJOVTestProjectTasksItem.h"
#include "uJOVTestTypes.h"

#include <functional>
#include <memory>
#include <vector>

class QDomElement;
class TJOVTestOptionen;

class TJOVTestProjectTasks
{
public:
    TJOVTestProjectTasks();
    ~TJOVTestProjectTasks();
    TJOVTestProjectTasks(const TJOVTestProjectTasks &) = delete;
    TJOVTestProjectTasks &operator=(const TJOVTestProjectTasks &) = delete;

    TJOVTestProjectTasksItemAreaInit *Init() const { return FInit.get(); }
    TJOVTestProjectTasksItemAreaDone *Done() const { return FDone.get(); }
    TJOVTestArea *Testarea() { return &FTestarea; }
    TJOVTestOptionen *Optionen() const { return FTestarea.Optionen(); }
    void SetOptionen(TJOVTestOptionen *aValue) { FTestarea.SetOptionen(aValue); } // not owned

    // Appends a new task of the kind, with index count + 2 and the name "Task" + that index.
    TJOVTestProjectTasksItem *AddItem(TJOVTestProjectTasksItemTyp aTyp);
    int GetTaskCount() const { return int(FTasks.size()); }
    // nullptr outside 0 .. count-1.
    TJOVTestProjectTasksItem *GetTask(int aIndex) const;
    // Frees every task, last first (their test objects go with them); Init and Done stay.
    void Clear();

    void SaveToXML(QDomElement &aNode) const;
    // Adds a task per recognised child element, in document order; other elements are skipped.
    void LoadFromXML(const QDomElement &aNode);

    // Runs Init, every task and Done on the calling thread, without running the event loop in
    // between (the report shows each finding as it is added); the counts of the tasks' results.
    TJOVTestProjectResults Run(TJOVTestRunReport *aRunView);

    // Called whenever a task is added (the plan marks itself changed).
    std::function<void()> OnChanged;
    // Asked on the running thread before each task of the plan (not Init and Done): false ends
    // the run there; the tasks left are skipped and not counted, Done still runs.
    std::function<bool(const TJOVTestProjectTasksItem &)> OnTaskStart;

private:
    TJOVTestArea FTestarea; // declared first: the tasks file their objects in it
    std::unique_ptr<TJOVTestProjectTasksItemAreaInit> FInit;
    std::unique_ptr<TJOVTestProjectTasksItemAreaDone> FDone;
    std::vector<std::unique_ptr<TJOVTestProjectTasksItem>> FTasks;
};
