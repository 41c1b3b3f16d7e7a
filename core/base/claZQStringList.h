#pragma once

#include "claStringList.h"

// A string list that owns the objects attached to its entries: Clear, DeleteObject and destruction
// free them. The inherited Delete removes an entry without freeing its object.
// Thread contract: belongs to one thread.
class TZQStringList : public TStringList
{
public:
    TZQStringList() = default;
    ~TZQStringList() override;
    TZQStringList(const TZQStringList &) = delete;
    TZQStringList &operator=(const TZQStringList &) = delete;

    // Frees every attached object in list order, then removes the entries.
    void Clear() override;
    // Frees the entry's object, if any, and deletes the entry.
    void DeleteObject(int AIndex);
    // Unsorted: the text is replaced in place. Sorted: the entry moves to the new text's position
    // with its object; when the new text is an ignored duplicate the entry is gone, and so is its
    // object.
    void Put(int AIndex, const QString &AValue) override;
};
