#pragma once

// Loads levels of the catalogue tree: the five fixed top nodes, or the children of one node. The
// fixed nodes are built on the main thread at once (they need no reading); a level is read on the
// catalogue query's read thread into a free-standing node and filed into the tree on the main
// thread when it arrives, so that no window waits for the server.
//
// Thread contract: BuildRootNodes and FileLevel on the main thread; ReadLevel on the thread that
// owns the catalogue object it is given.

#include "claObject.h"
#include "uJOVDLTypes.h"

#include <memory>

class TJOVDLDB;
class TJOVDLDataTreeItem;
class TJOVDLDataTreeItemDB;
class TJOVDLOptionen;

class TJOVDLTreeLoadDB : public TObject
{
public:
    TJOVDLTreeLoadDB() = default;

    // Replaces the node's children by the five fixed nodes (captions from the options, the
    // built-in texts without them), each still empty.
    void BuildRootNodes(TJOVDLDataTreeItem *ANode);
    // Whether nodes of that kind have children to read (a fixed top node reloads the level it was
    // first filled with).
    static bool HasLevel(TJOVDLDataTreeItemTyp ATyp);
    // The children of a node of that kind and row id, read into a free-standing node whose list
    // sorts as the node's own does. Raises what the reader raises.
    static std::unique_ptr<TJOVDLDataTreeItemDB>
    ReadLevel(TJOVDLDB *ADB, TJOVDLDataTreeItemTyp ATyp, int AID, bool ASorted);
    // The node's children are replaced by the level's.
    static void FileLevel(TJOVDLDataTreeItem *ANode, TJOVDLDataTreeItemDB &ALevel);

    const TJOVDLOptionen *Optionen() const { return FOptionen; }
    void SetOptionen(const TJOVDLOptionen *v) { FOptionen = v; } // not owned

private:
    const TJOVDLOptionen *FOptionen = nullptr; // not owned
};
