#include "cJOVDLTreeLoadDB.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBTree.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryParams.h"
#include "claTrace.h"

#include <memory>

namespace {
const char *const kModul = "Varnok.bpl";
}

void TJOVDLTreeLoadDB::ExpandTree(const TJOVDLQueryParamsTreeDB *AFilter)
{
    TTraceScope trace(kModul, "TJOVDLTreeLoadDB.ExpandTree", QStringLiteral("-"));
    trace.Guard([&] {
        if (!FDB || !AFilter || !AFilter->Node())
            return;
        TJOVDLDataTreeItem *node = AFilter->Node();
        if (!AFilter->RefreshData() && node->Childs()->Count() > 0)
            return;
        node->Childs()->ClearList();
        if (AFilter->Init()) {
            BuildRootNodes(node);
            return;
        }
        auto *dbNode = dynamic_cast<TJOVDLDataTreeItemDB *>(node);
        if (!dbNode)
            return;
        TJOVDLDBTree *tree = FDB->Tree();
        switch (node->ItemTyp()) {
        // A fixed top node reloads the same level it was filled with when it was built, so a
        // refresh of it shows rows added since (and never leaves it empty).
        case tIDBDatumRoot:
            tree->SelectDateTreeRoot(dbNode);
            break;
        case tIDBAlbumRoot:
            tree->SelectAlbumTreeRoot(dbNode);
            break;
        case tIDBNoKeywordKat:
            tree->SelectNoKatKeywords(dbNode);
            break;
        case tIDBKeywordKatRoot:
            tree->SelectKeywordKatTreeRoot(dbNode);
            break;
        case tIDBDatumJahr:
            tree->SelectDateMonthTreeSubItems(dbNode);
            break;
        case tIDBDatumMonat:
            tree->SelectDateDayTreeSubItems(dbNode);
            break;
        case tIDBAlbumItem:
            tree->SelectAlbumTreeSubItems(dbNode);
            break;
        case tIDBKeywordKatItem:
            tree->SelectKeywordKatTreeSubItems(dbNode);
            tree->SelectKeywordTreeSubItems(dbNode);
            break;
        default:
            break;
        }
    });
}

void TJOVDLTreeLoadDB::BuildRootNodes(TJOVDLDataTreeItem *ANode)
{
    struct Fixed
    {
        TJOVDLDataTreeItemTyp Typ;
        QString (TJOVDLOptionen::*Caption)() const;
        const char *Literal;
        void (TJOVDLDBTree::*Fill)(TJOVDLDataTreeItemDB *);
    };
    const Fixed fixed[] = {
        {tIDBDatumRoot, &TJOVDLOptionen::LangAufnahmeDatum, "Aufnahmedatum",
         &TJOVDLDBTree::SelectDateTreeRoot},
        {tIDBNoAlbum, &TJOVDLOptionen::LangNoFotoAlbum, "Fotos ohne Album", nullptr},
        {tIDBAlbumRoot, &TJOVDLOptionen::LangFotoAlbum, "Fotoalben",
         &TJOVDLDBTree::SelectAlbumTreeRoot},
        {tIDBNoKeywordKat, &TJOVDLOptionen::LangNoFotoKeywordKat, "Schlagworte ohne Kategorie",
         &TJOVDLDBTree::SelectNoKatKeywords},
        {tIDBKeywordKatRoot, &TJOVDLOptionen::LangKeywordKategorie, "Schlagwort-Kategorien",
         &TJOVDLDBTree::SelectKeywordKatTreeRoot},
    };
    for (const Fixed &f : fixed) {
        // Unsorted, so that the children keep the reader's order; the years are read in caption
        // order and stay in it when an import adds one.
        auto item = std::make_unique<TJOVDLDataTreeItemDB>(ANode, f.Typ == tIDBDatumRoot);
        item->SetItemTyp(f.Typ);
        item->SetItemID(-1);
        item->SetCaption(FOptionen ? (FOptionen->*f.Caption)() : QString::fromUtf8(f.Literal));
        TJOVDLDataTreeItemDB *added = item.get();
        ANode->Childs()->Add(std::move(item));
        if (f.Fill)
            (FDB->Tree()->*f.Fill)(added);
    }
}
