#pragma once

#include "claObject.h"

#include <memory>
#include <vector>

class TJOVDLDataTreeItem;

// The child list of a navigation-tree node. It owns its items: removing one frees it together with
// its whole subtree. A sorted list keeps its items in caption order (keyword categories before
// keywords); an unsorted one keeps the order of arrival.
//
// Thread contract: the list of a node in a tree belongs to the main thread; a free-standing node
// and its lists may be built on another thread and handed over whole.
class TJOVDLDataTreeList : public TObject
{
public:
    // AOwnerItem: the node whose children this list holds (not owned); an added item gets it as
    // parent. None for a free-standing list.
    explicit TJOVDLDataTreeList(bool ASortList, TJOVDLDataTreeItem *AOwnerItem = nullptr);
    ~TJOVDLDataTreeList() override;
    TJOVDLDataTreeList(const TJOVDLDataTreeList &) = delete;
    TJOVDLDataTreeList &operator=(const TJOVDLDataTreeList &) = delete;

    bool SortList() const { return FSortList; }

    // Takes the item; a sorted list inserts it where Find says (before its equals), an unsorted one
    // appends. None is ignored (-1). Returns the item's index.
    int Add(std::unique_ptr<TJOVDLDataTreeItem> AItem);
    // Removes and frees every item, the last first.
    void ClearList();
    int Count() const { return int(FItems.size()); }
    // Removes and frees the item at the index with its subtree; an index outside does nothing.
    void Delete(int AIndex);
    // Removes the item at the index with its subtree and hands it over, not freed (none outside):
    // a level read apart from the tree moves into it this way.
    std::unique_ptr<TJOVDLDataTreeItem> Extract(int AIndex);
    // The item at the index, none outside.
    TJOVDLDataTreeItem *Get(int AIndex) const;
    // Binary search in the list's order: AIndex receives the insertion position (before the first
    // item that does not sort below AItem); the result tells whether an equal item was met. False,
    // with AIndex untouched, for none.
    bool Find(const TJOVDLDataTreeItem *AItem, int &AIndex) const;
    // The index of exactly this item, -1 when it is not in the list.
    int IndexOf(const TJOVDLDataTreeItem *AItem) const;

    // The order of a sorted child list: negative when A sorts before B. Not a tree item sorts
    // after; a keyword category before a keyword; otherwise the captions, locale-aware and
    // case-sensitive.
    static int CompareItems(const TJOVDLDataTreeItem *A, const TJOVDLDataTreeItem *B);

private:
    bool FSortList;
    TJOVDLDataTreeItem *FOwnerItem; // not owned
    std::vector<std::unique_ptr<TJOVDLDataTreeItem>> FItems;
};
