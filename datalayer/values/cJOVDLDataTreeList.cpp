/*
 * Keeps the children of a tree node in one vector of owning pointers. Add asks Find for the
 * position in a sorted list, and Find orders by CompareItems, so a change to that order must suit
 * items already stored. The list does not re-sort itself when a caption changes later. An item
 * leaves the vector before it is freed or handed over.
 */
#include "cJOVDLDataTreeList.h"

#include "cJOVDLDataTreeItem.h"
#include "claStringList.h"

namespace {

// The platform's locale-aware, case-sensitive comparison; one list per thread because the collator
// behind it belongs to one thread.
int CompareCaptions(const QString &a, const QString &b)
{
    thread_local const TStringList sensitive = [] {
        TStringList list;
        list.SetCaseSensitive(true);
        return list;
    }();
    return sensitive.CompareStrings(a, b);
}

} // namespace

TJOVDLDataTreeList::TJOVDLDataTreeList(bool ASortList, TJOVDLDataTreeItem *AOwnerItem)
    : FSortList(ASortList), FOwnerItem(AOwnerItem)
{}

TJOVDLDataTreeList::~TJOVDLDataTreeList()
{
    ClearList();
}

int TJOVDLDataTreeList::CompareItems(const TJOVDLDataTreeItem *A, const TJOVDLDataTreeItem *B)
{
    if (!A || !B)
        return 1;
    // Type decides just between the two keyword kinds; other differing types fall through to the
    // captions.
    if (A->ItemTyp() != B->ItemTyp()) {
        if (A->ItemTyp() == tIDBKeywordKatItem && B->ItemTyp() == tIDBKeywordItem)
            return -1;
        if (A->ItemTyp() == tIDBKeywordItem && B->ItemTyp() == tIDBKeywordKatItem)
            return 1;
    }
    return CompareCaptions(A->Caption(), B->Caption());
}

bool TJOVDLDataTreeList::Find(const TJOVDLDataTreeItem *AItem, int &AIndex) const
{
    if (!AItem)
        return false;
    int low = 0;
    int high = Count() - 1;
    bool found = false;
    while (high >= low) {
        const int middle = (low + high) / 2;
        const int c = CompareItems(FItems[size_t(middle)].get(), AItem);
        // An equal item moves the search left too, which yields the first of several equals. For
        // captions A, C, C, E and a search for C: middle 1 is equal, high becomes 0; middle 0
        // sorts below, low becomes 1; the result is 1, found.
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (c == 0)
                found = true;
        }
    }
    AIndex = low;
    return found;
}

int TJOVDLDataTreeList::Add(std::unique_ptr<TJOVDLDataTreeItem> AItem)
{
    if (!AItem)
        return -1;
    // The end is the position for an unsorted list; Find overwrites it for a sorted one.
    int index = Count();
    if (FSortList)
        Find(AItem.get(), index);
    if (FOwnerItem)
        AItem->AttachTo(FOwnerItem);
    // The move empties AItem, so searching and attaching have to come before it.
    FItems.insert(FItems.begin() + index, std::move(AItem));
    return index;
}

void TJOVDLDataTreeList::ClearList()
{
    while (!FItems.empty()) {
        // Out of the list first, so that nothing finds a half-freed item while its subtree goes.
        std::unique_ptr<TJOVDLDataTreeItem> item = std::move(FItems.back());
        FItems.pop_back();
        item.reset();
    }
}

void TJOVDLDataTreeList::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return;
    std::unique_ptr<TJOVDLDataTreeItem> item = std::move(FItems[size_t(AIndex)]);
    FItems.erase(FItems.begin() + AIndex);
    item.reset();
}

std::unique_ptr<TJOVDLDataTreeItem> TJOVDLDataTreeList::Extract(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    std::unique_ptr<TJOVDLDataTreeItem> item = std::move(FItems[size_t(AIndex)]);
    FItems.erase(FItems.begin() + AIndex);
    return item;
}

TJOVDLDataTreeItem *TJOVDLDataTreeList::Get(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    return FItems[size_t(AIndex)].get();
}

int TJOVDLDataTreeList::IndexOf(const TJOVDLDataTreeItem *AItem) const
{
    // Compares addresses, so another item with the same caption does not match.
    for (int i = Count() - 1; i >= 0; --i)
        if (FItems[size_t(i)].get() == AItem)
            return i;
    return -1;
}
