#pragma once

// A test plan: name, author, description and the task list, its file (XML) and its run.
//
// ProjectChanged: true after any change of name, author or description, an added task or saved
// task parameters (MarkChanged); false for a new or cleared plan, which holds nothing to lose, and
// after the plan was saved or read from its file.
//
// Plan file: UTF-8 XML, root "JOVTestProject" with "header" (name, author, description) and
// "tasks" (empty "taskinit" and "taskdone", then one element per task). A file whose tasks hold a
// connection password is written readable by its owner only (0600), never world-readable.

#include "claJOVTestProjectTasks.h"

#include <QString>

class TJOVTestOptionen;
class TJOVTestRunReport;

class TJOVTestProject
{
public:
    TJOVTestProject();

    const QString &ProjectName() const { return FProjectName; }
    void SetProjectName(const QString &aValue);
    const QString &ProjectAutor() const { return FProjectAutor; }
    void SetProjectAutor(const QString &aValue);
    const QString &ProjectDescription() const { return FProjectDescription; }
    void SetProjectDescription(const QString &aValue);
    bool ProjectChanged() const { return FProjectChanged; }
    void MarkChanged() { FProjectChanged = true; }

    TJOVTestOptionen *Optionen() const { return FTasks.Optionen(); }
    void SetOptionen(TJOVTestOptionen *aValue) { FTasks.SetOptionen(aValue); } // not owned
    TJOVTestProjectTasks *Tasks() { return &FTasks; }

    void Clear();
    // Writes the plan (replacing the file); raises EInOutError when it cannot be written.
    void SaveToXML(const QString &aFileName);
    // Reads a plan file into the plan (which the caller empties first). Raises EInOutError for a
    // file that cannot be read or parsed, and for a plan with a header but no task element.
    void LoadFromXML(const QString &aFileName);
    // Start entry, the task list's run, end entry with the counts; nothing without a report.
    void Run(TJOVTestRunReport *aRunView);

private:
    QString FProjectName;
    QString FProjectAutor;
    QString FProjectDescription;
    bool FProjectChanged = false;
    TJOVTestProjectTasks FTasks;
};
