/*
 * Keeps owned child nodes sorted so that a binary search can find them. Add takes its slot from
 * Find, and Find relies on the order that Add has kept.
 */
#include "cJOVDLMetaDecisionTreeList.h"

#include "cJOVDLMetaDecisionTreeItem.h"

TJOVDLMetaDecisionTreeList::TJOVDLMetaDecisionTreeList() = default;

TJOVDLMetaDecisionTreeList::~TJOVDLMetaDecisionTreeList() = default;

TJOVDLMetaDecisionTreeItem *
TJOVDLMetaDecisionTreeList::Add(std::unique_ptr<TJOVDLMetaDecisionTreeItem> AItem)
{
    if (!AItem)
        return nullptr;
    int index = 0;
    // The result is ignored: an equal child does not stop the insert, and the new node lands in
    // front of it.
    Find(AItem.get(), index);
    TJOVDLMetaDecisionTreeItem *item = AItem.get();
    FItems.insert(FItems.begin() + index, std::move(AItem));
    return item;
}

void TJOVDLMetaDecisionTreeList::ClearList()
{
    FItems.clear();
}

void TJOVDLMetaDecisionTreeList::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return;
    FItems.erase(FItems.begin() + AIndex);
}

TJOVDLMetaDecisionTreeItem *TJOVDLMetaDecisionTreeList::Get(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    return FItems[size_t(AIndex)].get();
}

bool TJOVDLMetaDecisionTreeList::Find(const TJOVDLMetaDecisionTreeItem *AItem, int &AIndex) const
{
    bool found = false;
    int l = 0;
    int h = Count() - 1;
    if (!AItem) {
        AIndex = 0;
        return false;
    }
    while (l <= h) {
        const int m = (l + h) / 2;
        const int c = AItem->Compare(FItems[size_t(m)].get());
        // Negative means AItem belongs after this child.
        if (c < 0) {
            l = m + 1;
        } else {
            // A match still searches left, so AIndex ends at the first equal child: with matches
            // at 1 and 2 of three, m goes 1, 0 and l ends at 1.
            h = m - 1;
            if (c == 0)
                found = true;
        }
    }
    AIndex = l;
    return found;
}
