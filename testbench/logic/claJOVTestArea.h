#pragma once

// The test area of a plan: its object list and the workbench settings.

#include "claJOVTestObjectList.h"
#include "uJOVTestTypes.h"

#include <QStringList>

class TJOVTestOptionen;

class TJOVTestArea
{
public:
    TJOVTestObjectList *Objects() { return &FObjects; }
    const TJOVTestObjectList *Objects() const { return &FObjects; }
    TJOVTestOptionen *Optionen() const { return FOptionen; }
    void SetOptionen(TJOVTestOptionen *aValue) { FOptionen = aValue; } // not owned

    // Appends the names of the owning tasks of every object of the kind's class, in the list's
    // order: connections for ttDBConnect, images for ttImageCreate, image ids for
    // ttWorkerAddImage; nothing for other kinds. aIndex (the asking task's) restricts nothing.
    void GetFilterObjectList(TJOVTestProjectTasksItemTyp aTyp, int aIndex,
                             QStringList &aValues) const;
    // False when another object-owning task already bears aName (its name differs from aOldName).
    bool CheckTaskName(const QString &aName, const QString &aOldName) const;

private:
    TJOVTestObjectList FObjects;
    TJOVTestOptionen *FOptionen = nullptr;
};
