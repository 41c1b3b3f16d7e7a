/*
 * Keeps attached objects and their entries in step: each path that drops an entry here also
 * settles who frees its object.
 */
#include "claZQStringList.h"

TZQStringList::~TZQStringList()
{
    TZQStringList::Clear(); // this class's own: a subclass is gone already
}

void TZQStringList::Clear()
{
    for (Item &item : FItems) {
        TObject *object = item.object;
        // Cleared before the delete, so the entry holds no dangling pointer while the destructor
        // runs.
        item.object = nullptr;
        delete object;
    }
    TStringList::Clear();
}

void TZQStringList::DeleteObject(int AIndex)
{
    CheckIndex(AIndex);
    TObject *object = FItems[AIndex].object;
    FItems[AIndex].object = nullptr;
    delete object;
    TStringList::Delete(AIndex);
}

void TZQStringList::Put(int AIndex, const QString &AValue)
{
    if (!Sorted()) {
        TStringList::Put(AIndex, AValue);
        return;
    }
    CheckIndex(AIndex);
    TObject *object = FItems[AIndex].object;
    const QString oldValue = FItems[AIndex].text;
    TStringList::Delete(AIndex);
    const int countBefore = Count();
    int index = 0;
    try {
        index = AddObject(AValue, object);
    } catch (...) {
        AddObject(oldValue, object); // a refused duplicate leaves the entry as it was
        throw;
    }
    // An unchanged count means an ignored duplicate: with entries a and b, Put(0, "b") leaves one
    // entry, and a's object is freed unless b's entry holds the same pointer.
    if (Count() == countBefore && Objects(index) != object)
        delete object;
}
