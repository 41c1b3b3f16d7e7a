#pragma once

// Where a node sits in a navigation tree, as one line of boxes: a first box with the glyph, then
// one box per node on the way from the root (not shown itself) down to the selected node, each with
// its caption and the glyph. Read-only; the nodes belong to their tree.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claPanel.h"

#include <vector>

class TImage32;
class TImageList;
class TJOVDLDataTreeItem;

class TJOVFlatTreeView : public TCustomPanel
{
public:
    explicit TJOVFlatTreeView(QWidget *AOwner = nullptr);
    ~TJOVFlatTreeView() override;

    TJOVDLDataTreeItem *RootNode() const { return FRootNode; }
    // Stores the node only; the path follows with the next SelNode.
    void SetRootNode(TJOVDLDataTreeItem *Value) { FRootNode = Value; }
    TJOVDLDataTreeItem *SelNode() const { return FSelNode; }
    void SetSelNode(TJOVDLDataTreeItem *Value);
    TImageList *ImageList() const { return FImageList; }
    void SetImageList(TImageList *Value) { FImageList = Value; }

    // The path from SelNode upwards, RootNode left out; empty when SelNode is not below RootNode.
    const std::vector<TJOVDLDataTreeItem *> &Items() const { return FItems; }
    const TBitmap32 &Picture() const { return FBitmap; }

protected:
    void Resize() override;

private:
    void BuildPath();
    void PaintBitmap();

    TJOVDLDataTreeItem *FRootNode = nullptr; // not owned
    TJOVDLDataTreeItem *FSelNode = nullptr;  // not owned
    TImageList *FImageList = nullptr;        // not owned
    TImage32 *FImage = nullptr;              // child control
    TBitmap32 FBitmap;
    std::vector<TJOVDLDataTreeItem *> FItems; // not owned
};
