#pragma once

// Reads the children of a node of the catalogue tree and adds them under the node (sorted by its
// child list). A failing statement is reported through the trace and ends the operation; the
// children added so far stay. A reader whose caller handles failures itself (the catalogue query's
// read thread: it reconnects, retries and tells the user once) lets them pass instead.
//
// Thread contract: belongs to the thread of its TJOVDLDB; the node it fills is free-standing or
// belongs to that thread.

#include "claObject.h"
#include "uJOVDLTypes.h"

class TJOVDLDataTreeItemDB;
class TJOVDLSQLStatement;
class TZQGeneralDB;

class TJOVDLDBTree : public TObject
{
public:
    explicit TJOVDLDBTree(TZQGeneralDB *ACon); // not owned

    void SelectDateTreeRoot(TJOVDLDataTreeItemDB *ANode);           // years
    void SelectDateMonthTreeSubItems(TJOVDLDataTreeItemDB *ANode);  // months of a year
    void SelectDateDayTreeSubItems(TJOVDLDataTreeItemDB *ANode);    // days of a month
    void SelectAlbumTreeRoot(TJOVDLDataTreeItemDB *ANode);          // top-level albums
    void SelectAlbumTreeSubItems(TJOVDLDataTreeItemDB *ANode);      // sub-albums
    void SelectKeywordKatTreeRoot(TJOVDLDataTreeItemDB *ANode);     // top-level categories
    void SelectKeywordKatTreeSubItems(TJOVDLDataTreeItemDB *ANode); // sub-categories
    void SelectKeywordTreeSubItems(TJOVDLDataTreeItemDB *ANode);    // keywords of a category
    void SelectNoKatKeywords(TJOVDLDataTreeItemDB *ANode);          // keywords without category

    TZQGeneralDB *Con() const { return FCon; }
    bool RaiseErrors() const { return FRaiseErrors; }
    void SetRaiseErrors(bool v) { FRaiseErrors = v; }

private:
    void AddTreeSubItems(TJOVDLDataTreeItemDB *ANode, TJOVDLDataTreeItemTyp AItemTyp,
                         const TJOVDLSQLStatement &ASQL);

    TZQGeneralDB *FCon; // not owned
    bool FRaiseErrors = false;
};
