/*
 * Bounds-checked access to a vector of owned items; since Add keeps null out, a null from Get
 * means a bad index, and Delete also frees the item.
 */
#include "cJOVDLCopyPasteList.h"

void TJOVDLCopyPasteList::Add(std::unique_ptr<TJOVDLCopyPasteListItem> AElement)
{
    if (AElement)
        FItems.push_back(std::move(AElement));
}

void TJOVDLCopyPasteList::Clear()
{
    while (!FItems.empty())
        FItems.pop_back();
}

void TJOVDLCopyPasteList::Delete(int AIndex)
{
    if (AIndex >= 0 && AIndex < Count())
        FItems.erase(FItems.begin() + AIndex);
}

TJOVDLCopyPasteListItem *TJOVDLCopyPasteList::Get(int AIndex) const
{
    return AIndex >= 0 && AIndex < Count() ? FItems[std::size_t(AIndex)].get() : nullptr;
}
