/*
 * Answers questions about a plan's tasks by walking the object list instead of the task list. A
 * task is therefore seen here only through an object filed in FObjects whose owner is set.
 */
#include "claJOVTestArea.h"

#include "claJOVTestObjectListItem.h"
#include "claJOVTestProjectTasksItem.h"

void TJOVTestArea::GetFilterObjectList(TJOVTestProjectTasksItemTyp aTyp, int,
                                       QStringList &aValues) const
{
    for (int i = 0; i < FObjects.Count(); ++i) {
        TJOVTestObjectListItem *item = FObjects.GetItem(i);
        bool match = false;
        switch (aTyp) {
        case ttDBConnect:
            match = dynamic_cast<TJOVTestObjectListItemDBConnection *>(item) != nullptr;
            break;
        case ttImageCreate:
            match = dynamic_cast<TJOVTestObjectListItemImage *>(item) != nullptr;
            break;
        case ttWorkerAddImage:
            match = dynamic_cast<TJOVTestObjectListItemImageID *>(item) != nullptr;
            break;
        default:
            break;
        }
        if (match && item->Owner())
            aValues.append(item->Owner()->Name());
    }
}

bool TJOVTestArea::CheckTaskName(const QString &aName, const QString &aOldName) const
{
    for (int i = 0; i < FObjects.Count(); ++i) {
        const TJOVTestProjectTasksItem *owner = FObjects.GetItem(i)->Owner();
        // A name equal to aOldName never counts as taken, so a task can keep its name: with both
        // arguments "A", no owner can meet both comparisons.
        if (owner && owner->Name() == aName && owner->Name() != aOldName)
            return false;
    }
    return true;
}
