/*
 * Loads the catalogue tree one level at a time, with the reading kept apart from the filing.
 * ReadLevel picks the reader by node kind and fills a parentless node, so the displayed tree is
 * not touched while the database is read. FileLevel then moves those children under the real node.
 * BuildRootNodes supplies the top nodes from which the deeper levels are asked for.
 */
#include "cJOVDLTreeLoadDB.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBTree.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLOptionen.h"
#include "claTrace.h"

namespace {
const char *const kModul = "Varnok.bpl";
}

bool TJOVDLTreeLoadDB::HasLevel(TJOVDLDataTreeItemTyp ATyp)
{
    // These kinds must match the cases in ReadLevel: one listed only here would be read as an
    // empty level. tIDBNoAlbum is a top node but has no level.
    switch (ATyp) {
    case tIDBDatumRoot:
    case tIDBAlbumRoot:
    case tIDBNoKeywordKat:
    case tIDBKeywordKatRoot:
    case tIDBDatumJahr:
    case tIDBDatumMonat:
    case tIDBAlbumItem:
    case tIDBKeywordKatItem:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<TJOVDLDataTreeItemDB>
TJOVDLTreeLoadDB::ReadLevel(TJOVDLDB *ADB, TJOVDLDataTreeItemTyp ATyp, int AID, bool ASorted)
{
    TTraceScope trace(kModul, "TJOVDLTreeLoadDB.ReadLevel",
                      TJOVDLDataTreeItem::ItemTypToString(ATyp) + QLatin1Char(':') +
                          QString::number(AID));
    // The readers receive only this node, so its kind and row id are set before they are called.
    auto level = std::make_unique<TJOVDLDataTreeItemDB>(nullptr, ASorted);
    level->SetItemTyp(ATyp);
    level->SetItemID(AID);
    TJOVDLDBTree *tree = ADB->Tree();
    TJOVDLDataTreeItemDB *node = level.get();
    switch (ATyp) {
    case tIDBDatumRoot:
        tree->SelectDateTreeRoot(node);
        break;
    case tIDBAlbumRoot:
        tree->SelectAlbumTreeRoot(node);
        break;
    case tIDBNoKeywordKat:
        tree->SelectNoKatKeywords(node);
        break;
    case tIDBKeywordKatRoot:
        tree->SelectKeywordKatTreeRoot(node);
        break;
    case tIDBDatumJahr:
        tree->SelectDateMonthTreeSubItems(node);
        break;
    case tIDBDatumMonat:
        tree->SelectDateDayTreeSubItems(node);
        break;
    case tIDBAlbumItem:
        tree->SelectAlbumTreeSubItems(node);
        break;
    case tIDBKeywordKatItem:
        // Both readers fill the same node. If the second raises, the level is freed with whatever
        // the first had read.
        tree->SelectKeywordKatTreeSubItems(node);
        tree->SelectKeywordTreeSubItems(node);
        break;
    default:
        break;
    }
    trace.SetResult(QString::number(level->Childs()->Count()));
    return level;
}

void TJOVDLTreeLoadDB::FileLevel(TJOVDLDataTreeItem *ANode, TJOVDLDataTreeItemDB &ALevel)
{
    if (!ANode)
        return;
    ANode->Childs()->ClearList();
    // Extract shortens the list, so index 0 is the next child each time: three children take three
    // passes and keep their order.
    while (ALevel.Childs()->Count() > 0)
        ANode->Childs()->Add(ALevel.Childs()->Extract(0));
}

void TJOVDLTreeLoadDB::BuildRootNodes(TJOVDLDataTreeItem *ANode)
{
    struct Fixed
    {
        TJOVDLDataTreeItemTyp Typ;
        // A pointer to the getter lets the table be built without options; it is called only when
        // FOptionen is set.
        QString (TJOVDLOptionen::*Caption)() const;
        const char *Literal;
    };
    const Fixed fixed[] = {
        {tIDBDatumRoot, &TJOVDLOptionen::LangAufnahmeDatum, "Aufnahmedatum"},
        {tIDBNoAlbum, &TJOVDLOptionen::LangNoFotoAlbum, "Fotos ohne Album"},
        {tIDBAlbumRoot, &TJOVDLOptionen::LangFotoAlbum, "Fotoalben"},
        {tIDBNoKeywordKat, &TJOVDLOptionen::LangNoFotoKeywordKat, "Schlagworte ohne Kategorie"},
        {tIDBKeywordKatRoot, &TJOVDLOptionen::LangKeywordKategorie, "Schlagwort-Kategorien"},
    };
    if (!ANode)
        return;
    ANode->Childs()->ClearList();
    for (const Fixed &f : fixed) {
        // Unsorted, so that the children keep the reader's order; the years are read in caption
        // order and stay in it when an import adds one.
        auto item = std::make_unique<TJOVDLDataTreeItemDB>(ANode, f.Typ == tIDBDatumRoot);
        item->SetItemTyp(f.Typ);
        // All five share the id -1, so only the kind tells them apart.
        item->SetItemID(-1);
        item->SetCaption(FOptionen ? (FOptionen->*f.Caption)() : QString::fromUtf8(f.Literal));
        ANode->Childs()->Add(std::move(item));
    }
}
