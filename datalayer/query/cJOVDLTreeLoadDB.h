#pragma once

// Loads levels of the catalogue tree on the main thread over the catalogue query's own connection:
// the five fixed top nodes, or the children of one node.
//
// Thread contract: main thread only.

#include "claObject.h"

class TJOVDLDB;
class TJOVDLOptionen;
class TJOVDLQueryParamsTreeDB;

class TJOVDLTreeLoadDB : public TObject
{
public:
    explicit TJOVDLTreeLoadDB(TJOVDLDB *ADB) : FDB(ADB) {} // not owned

    // With Init the node's children are replaced by the five fixed nodes; otherwise the node gets
    // the children of its kind (a fixed top node the level it was first filled with). Only when
    // RefreshData is set or the node has no children yet.
    void ExpandTree(const TJOVDLQueryParamsTreeDB *AFilter);

    const TJOVDLOptionen *Optionen() const { return FOptionen; }
    void SetOptionen(const TJOVDLOptionen *v) { FOptionen = v; } // not owned

private:
    void BuildRootNodes(class TJOVDLDataTreeItem *ANode);

    TJOVDLDB *FDB;                             // not owned
    const TJOVDLOptionen *FOptionen = nullptr; // not owned
};
