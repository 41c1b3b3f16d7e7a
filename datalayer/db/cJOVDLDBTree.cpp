/*
 * Loads the children of a tree node from the database, one level per call. Each Select method
 * pairs a statement with the item type its rows become and hands both to AddTreeSubItems, which
 * turns every row into a child item. The root selects are fixed texts, while the sub-item selects
 * use the id stored in the node, so a level can be loaded only under a node that got its id from
 * the level above.
 */
#include "cJOVDLDBTree.h"

#include "cJOVDLDBReaderHelpers.h"
#include "cJOVDLDBSQL.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLDataTreeList.h"
#include "claTrace.h"
#include "claZQGeneralDB.h"

namespace {

const char *const kModul = "Varnok.bpl";

const TJOVDLDBSQL &S()
{
    return *GlobalDBSQL();
}

TJOVDLSQLStatement Fixed(const QString &AText)
{
    return TJOVDLSQLStatement(AText);
}

// The statement is built before AddTreeSubItems sees the node, so a null node needs a harmless id
// here; the call then returns without running it.
int NodeID(const TJOVDLDataTreeItemDB *ANode)
{
    return ANode ? ANode->ItemID() : -1;
}

} // namespace

TJOVDLDBTree::TJOVDLDBTree(TZQGeneralDB *ACon) : FCon(ACon) {}

void TJOVDLDBTree::AddTreeSubItems(TJOVDLDataTreeItemDB *ANode, TJOVDLDataTreeItemTyp AItemTyp,
                                   const TJOVDLSQLStatement &ASQL)
{
    TTraceScope trace(kModul, "TJOVDLDBTree.AddTreeSubItems", QStringLiteral("-"));
    if (!ANode)
        return;
    // Kept as a lambda so the same loop can run bare, letting exceptions through, or inside the
    // trace's guard.
    auto read = [&] {
        std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(*FCon, ASQL);
        for (; !q->Eof(); q->Next()) {
            // The item is filled completely before Add, since the child list sorts its entries and
            // takes over ownership.
            auto item = std::make_unique<TJOVDLDataTreeItemDB>(ANode, true);
            item->SetCaption(jovdldb::TextOrEmpty(*q, S().FieldCaption()));
            item->SetItemTyp(AItemTyp);
            item->SetItemID(jovdldb::IntOrZero(*q, S().FieldID()));
            ANode->Childs()->Add(std::move(item));
        }
    };
    if (FRaiseErrors)
        read();
    else
        trace.Guard(read);
    trace.SetResult(QStringLiteral("-"));
}

void TJOVDLDBTree::SelectDateTreeRoot(TJOVDLDataTreeItemDB *ANode)
{
    AddTreeSubItems(ANode, tIDBDatumJahr, Fixed(S().SelectTreeDateRoot()));
}

void TJOVDLDBTree::SelectDateMonthTreeSubItems(TJOVDLDataTreeItemDB *ANode)
{
    AddTreeSubItems(ANode, tIDBDatumMonat, S().SelectTreeDateSubItems(NodeID(ANode)));
}

void TJOVDLDBTree::SelectDateDayTreeSubItems(TJOVDLDataTreeItemDB *ANode)
{
    // Days use the same select as months, since both are children in one date table; only the item
    // type differs.
    AddTreeSubItems(ANode, tIDBDatumTag, S().SelectTreeDateSubItems(NodeID(ANode)));
}

void TJOVDLDBTree::SelectAlbumTreeRoot(TJOVDLDataTreeItemDB *ANode)
{
    AddTreeSubItems(ANode, tIDBAlbumItem, Fixed(S().SelectTreeAlbumRoot()));
}

void TJOVDLDBTree::SelectAlbumTreeSubItems(TJOVDLDataTreeItemDB *ANode)
{
    AddTreeSubItems(ANode, tIDBAlbumItem, S().SelectTreeAlbumSubItems(NodeID(ANode)));
}

void TJOVDLDBTree::SelectKeywordKatTreeRoot(TJOVDLDataTreeItemDB *ANode)
{
    AddTreeSubItems(ANode, tIDBKeywordKatItem, Fixed(S().SelectTreeKeywordKatRoot()));
}

void TJOVDLDBTree::SelectKeywordKatTreeSubItems(TJOVDLDataTreeItemDB *ANode)
{
    AddTreeSubItems(ANode, tIDBKeywordKatItem, S().SelectTreeKeywordKatSubItems(NodeID(ANode)));
}

void TJOVDLDBTree::SelectKeywordTreeSubItems(TJOVDLDataTreeItemDB *ANode)
{
    AddTreeSubItems(ANode, tIDBKeywordItem, S().SelectTreeKeywordSubItems(NodeID(ANode)));
}

void TJOVDLDBTree::SelectNoKatKeywords(TJOVDLDataTreeItemDB *ANode)
{
    AddTreeSubItems(ANode, tIDBKeywordItem, Fixed(S().SelectTreeNoKatKeywords()));
}
