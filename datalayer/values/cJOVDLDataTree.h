#pragma once

#include "cJOVDLDataTreeItem.h"
#include "cJOVDLQueryOwner.h"

#include <functional>
#include <memory>
#include <vector>

// A query's navigation tree: an invisible root whose children are the fixed top nodes, and the
// active node. Making a node active asks the owning query for that node's image list.
//
// Thread contract: main thread only.
class TJOVDLDataTree : public TObject
{
public:
    // AOwner: the query that owns the tree (not owned; none for a tree without requests).
    // ACatalogue: the catalogue query's tree (catalogue nodes) rather than the folder query's.
    TJOVDLDataTree(TJOVDLQueryOwner *AOwner, bool ACatalogue);
    ~TJOVDLDataTree() override;
    TJOVDLDataTree(const TJOVDLDataTree &) = delete;
    TJOVDLDataTree &operator=(const TJOVDLDataTree &) = delete;

    TJOVDLQueryOwner *Owner() const { return FOwner; }
    // Unsorted child list, kind tIFileNone, empty caption, no parent.
    TJOVDLDataTreeItem *RootNode() const { return FRootNode.get(); }

    // The active node, none at first and again once the active node has been freed.
    TJOVDLDataTreeItem *AktItem() const { return FAktItem; }
    // None is ignored. Otherwise the node becomes active and, when QueryImageListOnActiveChange is
    // on and there is an owner, its image-list request (200 pixels) goes to the owner.
    void SetAktItem(TJOVDLDataTreeItem *Value);
    // No node is active any more; nothing is asked of the owner.
    void ClearAktItem() { FAktItem = nullptr; }

    // Told of every node of this tree that is being freed (its children follow it), so that views
    // and pending loads drop what points at it. A listener that returns false is dropped. Not
    // called while the tree itself goes.
    using TItemFreedListener = std::function<bool(const TJOVDLDataTreeItem *AItem)>;
    void AddItemFreedListener(TItemFreedListener AListener);

    bool QueryImageListOnActiveChange() const { return FQueryImageListOnActiveChange; }
    void SetQueryImageListOnActiveChange(bool v) { FQueryImageListOnActiveChange = v; }

private:
    friend class TJOVDLDataTreeItem;
    // A node of this tree is being freed.
    void ItemFreed(const TJOVDLDataTreeItem *AItem);

    TJOVDLQueryOwner *FOwner;               // not owned
    TJOVDLDataTreeItem *FAktItem = nullptr; // not owned: points into the tree
    std::vector<TItemFreedListener> FListeners;
    bool FDestroying = false;
    bool FQueryImageListOnActiveChange = true;
    std::unique_ptr<TJOVDLDataTreeItem> FRootNode;
};
