#pragma once

// Where a plan run writes its findings: the run view of the main window, or a TJOVTestRunLog that
// keeps them as data. Entries name a task by its kind (the view shows the kind's caption).

#include "claTrace.h"
#include "uJOVTestTypes.h"

#include <QString>

#include <vector>

class TJOVTestRunReport
{
public:
    virtual ~TJOVTestRunReport() = default;
    virtual void AddStartMessage(const QString &aName, const QString &aAutor,
                                 const QString &aDeskription) = 0;
    virtual void AddEndMessage(const TJOVTestProjectResults &aTestResults) = 0;
    virtual void AddExceptionMessage(TJOVTestProjectTasksItemTyp aTaskTyp,
                                     const TError &aError) = 0;
    virtual void AddTaskDone(TJOVTestProjectTasksItemTyp aTaskTyp, bool aReturn) = 0;
};

// The findings of a run as a list, in the order they were reported.
class TJOVTestRunLog : public TJOVTestRunReport
{
public:
    enum TKind { rkStart, rkEnd, rkException, rkTaskDone };
    struct TEntry
    {
        TKind Kind = rkStart;
        TJOVTestProjectTasksItemTyp Typ = ttNone;
        bool Return = false;
        TError Error;
        QString Name, Autor, Deskription;
        TJOVTestProjectResults Results;
    };

    void AddStartMessage(const QString &aName, const QString &aAutor,
                         const QString &aDeskription) override
    {
        TEntry e;
        e.Kind = rkStart;
        e.Name = aName;
        e.Autor = aAutor;
        e.Deskription = aDeskription;
        FEntries.push_back(e);
    }
    void AddEndMessage(const TJOVTestProjectResults &aTestResults) override
    {
        TEntry e;
        e.Kind = rkEnd;
        e.Results = aTestResults;
        FEntries.push_back(e);
    }
    void AddExceptionMessage(TJOVTestProjectTasksItemTyp aTaskTyp, const TError &aError) override
    {
        TEntry e;
        e.Kind = rkException;
        e.Typ = aTaskTyp;
        e.Error = aError;
        FEntries.push_back(e);
    }
    void AddTaskDone(TJOVTestProjectTasksItemTyp aTaskTyp, bool aReturn) override
    {
        TEntry e;
        e.Kind = rkTaskDone;
        e.Typ = aTaskTyp;
        e.Return = aReturn;
        FEntries.push_back(e);
    }

    const std::vector<TEntry> &Entries() const { return FEntries; }
    void Clear() { FEntries.clear(); }

private:
    std::vector<TEntry> FEntries;
};
