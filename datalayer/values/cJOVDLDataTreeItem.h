#pragma once

#include "cJOVDLDataTreeList.h"
#include "cJOVDLQueryParams.h"
#include "uJOVDLTypes.h"

#include <QString>

#include <cstdint>
#include <memory>

class TJOVDLDataTree;

// A node of a navigation tree: a folder-tree node (TJOVDLDataTreeItemFile) or a catalogue-tree node
// (TJOVDLDataTreeItemDB). Every node owns its child list.
//
// A node knows the tree it hangs in (through its parent once it is added to a child list), so that
// freeing a node that is the tree's active node clears the active node instead of leaving it
// dangling.
//
// Thread contract: a node that hangs in a tree belongs to the main thread (the tree loaders file
// their levels and the catalogue query's manual operations run there). A free-standing node with
// its children (no tree) may be built on a loader thread and handed over whole.
class TJOVDLDataTreeItem : public TObject
{
public:
    // AParent: the node this item will hang under (not owned; none for a root or a free-standing
    // copy target). ASortList: whether the item keeps its children sorted.
    TJOVDLDataTreeItem(TJOVDLDataTreeItem *AParent, bool ASortList);
    ~TJOVDLDataTreeItem() override;
    TJOVDLDataTreeItem(const TJOVDLDataTreeItem &) = delete;
    TJOVDLDataTreeItem &operator=(const TJOVDLDataTreeItem &) = delete;

    // Copies this item's kind and caption INTO AItem; nothing for none.
    void CopyItem(TJOVDLDataTreeItem *AItem) const;
    // Same kind and exactly the same caption; false for none.
    bool IsEqual(const TJOVDLDataTreeItem *AItem) const;
    // The checked image-list request of this node, or none; the caller owns the result.
    virtual std::unique_ptr<TJOVDLQueryParams> BuildQueryImageListParams(int ASize) const;

    // The first direct child of that kind: for the section roots (date, album, keyword category)
    // the kind alone decides; for every other kind the caption must match ignoring case (locale).
    TJOVDLDataTreeItem *FindChild(TJOVDLDataTreeItemTyp AItemTyp,
                                  const QString &AItemCaption) const;
    // Removes AItem from this node's subtree and frees it with its own subtree; false when it is
    // not in the subtree (nothing freed). Works on both kinds of tree.
    bool DeleteItem(const TJOVDLDataTreeItem *AItem);
    // The kind's name without its prefix, e.g. "FileRootOwn" or "DBAlbumItem".
    QString ItemTypToString() const;
    static QString ItemTypToString(TJOVDLDataTreeItemTyp AItemTyp);

    TJOVDLDataTreeItem *Parent() const { return FParent; }
    TJOVDLDataTreeList *Childs() const { return FChilds.get(); }
    TJOVDLDataTreeItemTyp ItemTyp() const { return FItemTyp; }
    void SetItemTyp(TJOVDLDataTreeItemTyp v) { FItemTyp = v; }
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &v) { FCaption = v; }
    // The tree this node hangs in; none while it is free-standing.
    TJOVDLDataTree *Tree() const { return FTree; }

private:
    friend class TJOVDLDataTree;
    friend class TJOVDLDataTreeList;
    void AttachTo(TJOVDLDataTreeItem *AParent);
    void SetTreeDeep(TJOVDLDataTree *ATree);

    TJOVDLDataTreeItem *FParent; // not owned
    TJOVDLDataTree *FTree;       // not owned
    std::unique_ptr<TJOVDLDataTreeList> FChilds;
    TJOVDLDataTreeItemTyp FItemTyp = tIFileNone;
    QString FCaption;
};

// A node of the folder tree: a special folder, drive, folder or network resource.
class TJOVDLDataTreeItemFile : public TJOVDLDataTreeItem
{
public:
    // TJOVDLDataTreeItemFile(nullptr, false) makes a free-standing copy target.
    TJOVDLDataTreeItemFile(TJOVDLDataTreeItem *AParent, bool ASortList);

    using TJOVDLDataTreeItem::CopyItem;
    using TJOVDLDataTreeItem::IsEqual;
    // Kind, caption, path and the eight network fields into AItem; nothing for none.
    void CopyItem(TJOVDLDataTreeItemFile *AItem) const;
    // Same kind, caption, path and network fields.
    bool IsEqual(const TJOVDLDataTreeItemFile *AItem) const;
    // A folder-list request for ItemPath.
    std::unique_ptr<TJOVDLQueryParams> BuildQueryImageListParams(int ASize) const override;

    // A folder with trailing separator, a drive's root, or "NET" for an enumerated network
    // container.
    const QString &ItemPath() const { return FItemPath; }
    void SetItemPath(const QString &v) { FItemPath = v; }
    std::uint32_t ItemNetScope() const { return FItemNetScope; }
    void SetItemNetScope(std::uint32_t v) { FItemNetScope = v; }
    std::uint32_t ItemNetType() const { return FItemNetType; }
    void SetItemNetType(std::uint32_t v) { FItemNetType = v; }
    std::uint32_t ItemNetDisplayType() const { return FItemNetDisplayType; }
    void SetItemNetDisplayType(std::uint32_t v) { FItemNetDisplayType = v; }
    std::uint32_t ItemNetUsage() const { return FItemNetUsage; }
    void SetItemNetUsage(std::uint32_t v) { FItemNetUsage = v; }
    const QString &ItemNetLocalName() const { return FItemNetLocalName; }
    void SetItemNetLocalName(const QString &v) { FItemNetLocalName = v; }
    const QString &ItemNetRemoteName() const { return FItemNetRemoteName; }
    void SetItemNetRemoteName(const QString &v) { FItemNetRemoteName = v; }
    const QString &ItemNetComment() const { return FItemNetComment; }
    void SetItemNetComment(const QString &v) { FItemNetComment = v; }
    const QString &ItemNetProvider() const { return FItemNetProvider; }
    void SetItemNetProvider(const QString &v) { FItemNetProvider = v; }

private:
    QString FItemPath;
    std::uint32_t FItemNetScope = 0;
    std::uint32_t FItemNetType = 0;
    std::uint32_t FItemNetDisplayType = 0;
    std::uint32_t FItemNetUsage = 0;
    QString FItemNetLocalName;
    QString FItemNetRemoteName;
    QString FItemNetComment;
    QString FItemNetProvider;
};

// A node of the catalogue tree: a fixed section node (ItemID -1), a date node, album, keyword
// category or keyword.
class TJOVDLDataTreeItemDB : public TJOVDLDataTreeItem
{
public:
    TJOVDLDataTreeItemDB(TJOVDLDataTreeItem *AParent, bool ASortList);

    using TJOVDLDataTreeItem::CopyItem;
    using TJOVDLDataTreeItem::IsEqual;
    // Kind, caption and ItemID into AItem; nothing for none.
    void CopyItem(TJOVDLDataTreeItemDB *AItem) const;
    // Same kind, caption and ItemID.
    bool IsEqual(const TJOVDLDataTreeItemDB *AItem) const;
    // A catalogue-list request for this node's kind and row id.
    std::unique_ptr<TJOVDLQueryParams> BuildQueryImageListParams(int ASize) const override;
    // The node with that row id: first the direct children (last to first), then each child's
    // subtree (last to first, depth first); only the id is compared. None when absent.
    TJOVDLDataTreeItem *DBFindItem(std::int32_t AID) const;

    std::int32_t ItemID() const { return FItemID; }
    void SetItemID(std::int32_t v) { FItemID = v; }

private:
    std::int32_t FItemID = -1;
};
