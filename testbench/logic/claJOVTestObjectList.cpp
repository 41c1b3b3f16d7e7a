/*
 * Files test objects in a map from GUID text to plain pointer and finds them by position, by GUID
 * or by owning task. Removing an entry only drops the pointer, so the owner must take its object
 * out before deleting it.
 */
#include "claJOVTestObjectList.h"

#include "claJOVTestObjectListItem.h"
#include "claJOVTestProjectTasksItem.h"
#include "uFiles.h"

TJOVTestObjectListItem *TJOVTestObjectList::GetItem(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        return nullptr;
    // Steps through the map entry by entry. A position holds only until the next insertion or
    // removal.
    return std::next(FItems.begin(), aIndex)->second;
}

TJOVTestObjectListItem *TJOVTestObjectList::GetItem(const QString &aGuid) const
{
    const auto it = FItems.find(aGuid);
    return it == FItems.end() ? nullptr : it->second;
}

TJOVTestObjectListItem *TJOVTestObjectList::GetItem(const QString &aName,
                                                    TJOVTestProjectTasksItemTyp aTyp) const
{
    for (const auto &[guid, item] : FItems) {
        const TJOVTestProjectTasksItem *owner = item->Owner();
        if (owner && owner->Name() == aName && owner->Typ() == aTyp)
            return item;
    }
    return nullptr;
}

QString TJOVTestObjectList::InsertObject(TJOVTestObjectListItem *aItem)
{
    QString guid;
    // Repeats until the GUID is free, because emplace leaves an existing entry in place and the
    // returned GUID would then name another object.
    do {
        guid = NewGUIDString().toUpper();
    } while (FItems.count(guid));
    FItems.emplace(guid, aItem);
    return guid;
}

QString TJOVTestObjectList::InsertObject(const QString &aGuid, TJOVTestObjectListItem *aItem)
{
    if (FItems.count(aGuid))
        return QString();
    FItems.emplace(aGuid, aItem);
    return aGuid;
}

void TJOVTestObjectList::RemoveObject(const QString &aGuid)
{
    FItems.erase(aGuid);
}
