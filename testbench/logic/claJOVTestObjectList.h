#pragma once

// The test area's list of test objects, sorted by the GUID text each is filed under. The list does
// not own the objects (their tasks do).

#include "uJOVTestTypes.h"

#include <QString>

#include <map>

class TJOVTestObjectListItem;

class TJOVTestObjectList
{
public:
    int Count() const { return int(FItems.size()); }
    // By 0-based position in GUID order; nullptr outside.
    TJOVTestObjectListItem *GetItem(int aIndex) const;
    // By GUID text; nullptr when absent.
    TJOVTestObjectListItem *GetItem(const QString &aGuid) const;
    // The first object, in GUID order, whose owning task bears that name (exact) and kind.
    TJOVTestObjectListItem *GetItem(const QString &aName, TJOVTestProjectTasksItemTyp aTyp) const;
    // Files the object under a new GUID ("{XXXXXXXX-...}", upper case) and returns it.
    QString InsertObject(TJOVTestObjectListItem *aItem);
    // Files the object under aGuid; the empty text when that GUID is taken.
    QString InsertObject(const QString &aGuid, TJOVTestObjectListItem *aItem);
    // Takes the object filed under aGuid out of the list (it stays alive).
    void RemoveObject(const QString &aGuid);

private:
    std::map<QString, TJOVTestObjectListItem *> FItems; // not owned
};
