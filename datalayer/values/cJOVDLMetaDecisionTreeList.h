#pragma once

// The children of a decision-tree node: an owning list kept in the order of the nodes' Compare.
//
// Thread contract: belongs to the tree's owner thread.

#include "claObject.h"

#include <memory>
#include <vector>

class TJOVDLMetaDecisionTreeItem;

class TJOVDLMetaDecisionTreeList : public TObject
{
public:
    TJOVDLMetaDecisionTreeList();
    ~TJOVDLMetaDecisionTreeList() override;
    TJOVDLMetaDecisionTreeList(const TJOVDLMetaDecisionTreeList &) = delete;
    TJOVDLMetaDecisionTreeList &operator=(const TJOVDLMetaDecisionTreeList &) = delete;

    // Inserts at the position Find gives and takes ownership; returns the node (nullptr for none).
    TJOVDLMetaDecisionTreeItem *Add(std::unique_ptr<TJOVDLMetaDecisionTreeItem> AItem);
    void ClearList();
    int Count() const { return int(FItems.size()); }
    // Frees the node and its subtree; an index out of range is ignored.
    void Delete(int AIndex);
    // nullptr out of range.
    TJOVDLMetaDecisionTreeItem *Get(int AIndex) const;
    // Binary search with AItem->Compare(child): true when a child stands for the same criterion;
    // AIndex is that child's index, or else where AItem belongs. False for a missing candidate.
    bool Find(const TJOVDLMetaDecisionTreeItem *AItem, int &AIndex) const;

private:
    std::vector<std::unique_ptr<TJOVDLMetaDecisionTreeItem>> FItems; // owned
};
