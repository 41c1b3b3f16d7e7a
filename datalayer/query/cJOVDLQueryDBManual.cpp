// The catalogue query's manual operations: after a successful write task they patch the in-memory
// tree and keyword statistics instead of reloading them.

#include "cJOVDLQueryDB.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBKeywords.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLDataTreeList.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "claTrace.h"

#include <algorithm>
#include <memory>

namespace {
const char *const kModul = "Varnok.bpl";

// Upper-casing of a to z only, as the data layer's keyword searches compare.
QString UpperAZ(const QString &AText)
{
    QString result = AText;
    for (QChar &c : result)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return result;
}

// Matches by kind and caption, and returns the first hit. A null parent yields null, so lookups
// can be chained down several levels without a check between them.
TJOVDLDataTreeItem *ChildByCaption(TJOVDLDataTreeItem *AParent, TJOVDLDataTreeItemTyp ATyp,
                                   const QString &ACaption)
{
    if (!AParent)
        return nullptr;
    const QString wanted = UpperAZ(ACaption);
    for (int i = 0; i < AParent->Childs()->Count(); ++i) {
        TJOVDLDataTreeItem *child = AParent->Childs()->Get(i);
        if (child->ItemTyp() == ATyp && UpperAZ(child->Caption()) == wanted)
            return child;
    }
    return nullptr;
}
} // namespace

// Looks at the direct children of the root only. Callers take null to mean that this part of the
// tree is not there, and then leave the tree alone.
TJOVDLDataTreeItem *TJOVDLQueryDB::FixedNode(TJOVDLDataTreeItemTyp ATyp) const
{
    TJOVDLDataTreeItem *root = DataTree()->RootNode();
    for (int i = 0; i < root->Childs()->Count(); ++i)
        if (root->Childs()->Get(i)->ItemTyp() == ATyp)
            return root->Childs()->Get(i);
    return nullptr;
}

TJOVDLDataTreeItem *TJOVDLQueryDB::FindBelow(TJOVDLDataTreeItemTyp ARoot, int AID) const
{
    // The cast of a null pointer is null again, so a missing fixed node and one that is no
    // catalogue node both end in a null result.
    auto *root = dynamic_cast<TJOVDLDataTreeItemDB *>(FixedNode(ARoot));
    return root ? root->DBFindItem(AID) : nullptr;
}

// Kind, id and caption are set before the node is filed, so the sibling list and the event handler
// only meet a finished node. The result is a borrowed pointer; the parent's child list owns the
// node.
TJOVDLDataTreeItem *TJOVDLQueryDB::AddNode(TJOVDLDataTreeItem *AParent, TJOVDLDataTreeItemTyp ATyp,
                                           int AID, const QString &ACaption)
{
    auto item = std::make_unique<TJOVDLDataTreeItemDB>(AParent, true);
    item->SetItemTyp(ATyp);
    item->SetItemID(AID);
    item->SetCaption(ACaption);
    // Taken before the move below, which leaves the unique_ptr empty.
    TJOVDLDataTreeItem *added = item.get();
    AParent->Childs()->Add(std::move(item));
    if (ManualTreeOnAddItem)
        ManualTreeOnAddItem(this, AParent, added);
    return added;
}

// Accepts null, so the result of FindBelow can be passed in unchecked. A node without a parent is
// left alone, since there is no sibling list to delete it from.
void TJOVDLQueryDB::RemoveNode(TJOVDLDataTreeItem *ANode)
{
    if (!ANode || !ANode->Parent())
        return;
    // Has to come before the delete: the handler gets a node that is still alive and still in its
    // place. Afterwards the pointer is dangling.
    if (ManualTreeOnDelItem)
        ManualTreeOnDelItem(this, ANode);
    TJOVDLDataTreeList *siblings = ANode->Parent()->Childs();
    siblings->Delete(siblings->IndexOf(ANode));
}

void TJOVDLQueryDB::FireUpdateReady()
{
    if (ManualTreeOnUpdateReady)
        ManualTreeOnUpdateReady(this);
}

// Creates just the levels that are missing. With 2023 and its month 05 present and day 17 not, one
// day node is added; with the year missing, all three are. The ids passed in serve new nodes only,
// an existing year or month keeps its own.
void TJOVDLQueryDB::ManualTreeDateAdd(const QString &AYear, const QString &AMonth,
                                      const QString &ADay, int AYearid, int AMonthID, int ADayID)
{
    // The strings are captured by value because the step may run long after the caller has
    // returned, when earlier steps still wait for their reads.
    AddManualStep({}, [=, this](bool) {
        TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.ManualTreeDateAdd"), [&] {
            TJOVDLDataTreeItem *root = FixedNode(tIDBDatumRoot);
            if (!root)
                return;
            // A missing year makes month and day null as well, through the null parent.
            TJOVDLDataTreeItem *year = ChildByCaption(root, tIDBDatumJahr, AYear);
            TJOVDLDataTreeItem *month = ChildByCaption(year, tIDBDatumMonat, AMonth);
            TJOVDLDataTreeItem *day = ChildByCaption(month, tIDBDatumTag, ADay);
            // A day that is there already means nothing changes, so the update event is not raised
            // either.
            if (day)
                return;
            if (!year)
                year = AddNode(root, tIDBDatumJahr, AYearid, AYear);
            if (!month)
                month = AddNode(year, tIDBDatumMonat, AMonthID, AMonth);
            AddNode(month, tIDBDatumTag, ADayID, ADay);
            FireUpdateReady();
        });
    });
}

void TJOVDLQueryDB::ManualTreeDateDel(int AYearid, int AMonthID, int ADayID)
{
    AddManualStep({}, [=, this](bool) {
        TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.ManualTreeDateDel"), [&] {
            if (!FixedNode(tIDBDatumRoot))
                return;
            // An id of -1 leaves that level standing: with -1 for year and month and 57 for the
            // day, only day 57 goes. Going from day to year announces each removed node by itself;
            // the other way round, the year would take its subtree along and the later lookups
            // would find nothing.
            for (const int id : {ADayID, AMonthID, AYearid})
                if (id != -1)
                    RemoveNode(FindBelow(tIDBDatumRoot, id));
            FireUpdateReady();
        });
    });
}

void TJOVDLQueryDB::ManualTreeFotoAlbumAdd(int AID, int AParent, const QString &AName)
{
    AddManualStep({}, [=, this](bool) {
        TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.ManualTreeFotoAlbumAdd"), [&] {
            TJOVDLDataTreeItem *root = FixedNode(tIDBAlbumRoot);
            if (!root)
                return;
            // An AParent of -1 stands for the top level, directly below the fixed node. If a
            // parent with any other id is not in the tree, no node is added.
            TJOVDLDataTreeItem *parent = AParent == -1 ? root : FindBelow(tIDBAlbumRoot, AParent);
            if (parent)
                AddNode(parent, tIDBAlbumItem, AID, AName);
            FireUpdateReady();
        });
    });
}

void TJOVDLQueryDB::ManualTreeFotoAlbumEdit(int AID, int AParent, const QString &AName)
{
    AddManualStep({}, [=, this](bool) {
        TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.ManualTreeFotoAlbumEdit"), [&] {
            if (!FixedNode(tIDBAlbumRoot))
                return;
            if (TJOVDLDataTreeItem *node = FindBelow(tIDBAlbumRoot, AID))
                node->SetCaption(AName); // keeps its place among its siblings
            FireUpdateReady();
        });
    });
}

void TJOVDLQueryDB::ManualTreeFotoAlbumDelete(int AID)
{
    AddManualStep({}, [=, this](bool) {
        TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.ManualTreeFotoAlbumDelete"), [&] {
            if (!FixedNode(tIDBAlbumRoot))
                return;
            RemoveNode(FindBelow(tIDBAlbumRoot, AID));
            FireUpdateReady();
        });
    });
}

// Works in two passes: first children that are no longer listed go and changed captions are
// adopted, then missing keywords are added. Only the second pass needs ids, so after a failed read
// removals and new captions still take effect. An empty list removes every keyword child.
void TJOVDLQueryDB::SyncCategoryKeywords(TJOVDLDataTreeItem *ACategory,
                                         const QStringList &AKeywords, const std::vector<int> &AIDs)
{
    if (!ACategory)
        return;
    // Only the keyword children follow the list; sub-categories stay where they are. A keyword
    // that is still listed, its case changed, keeps its node under the new caption.
    for (int i = ACategory->Childs()->Count() - 1; i >= 0; --i) {
        TJOVDLDataTreeItem *child = ACategory->Childs()->Get(i);
        // This comparison is case-sensitive. A child "dog" with "Dog" in the list therefore gets
        // past it, is matched without regard to case below and takes the caption "Dog".
        if (child->ItemTyp() != tIDBKeywordItem || AKeywords.contains(child->Caption()))
            continue;
        const auto listed = std::find_if(AKeywords.begin(), AKeywords.end(), [&](const QString &k) {
            return k.compare(child->Caption(), Qt::CaseInsensitive) == 0;
        });
        if (listed == AKeywords.end())
            RemoveNode(child);
        else
            child->SetCaption(*listed);
    }
    for (qsizetype i = 0; i < AKeywords.size(); ++i) {
        // Also catches a keyword listed twice: the second time, the node added for the first is
        // found.
        if (ChildByCaption(ACategory, tIDBKeywordItem, AKeywords[i]))
            continue;
        // AIDs can be shorter than AKeywords when the read failed, even part of the way through. A
        // missing id counts as -1 and gets no node.
        const int id = size_t(i) < AIDs.size() ? AIDs[size_t(i)] : -1;
        if (id > 0)
            AddNode(ACategory, tIDBKeywordItem, id, AKeywords[i]);
    }
}

namespace {
// The keywords of a category as texts, and a read of their ids (in the same order; -1 for one
// the catalogue does not know) for the read thread.
struct TCategoryKeywords
{
    QStringList Keywords;
    std::vector<int> IDs;
};

// Copies the texts at once, as the step runs later and must not depend on the caller's list still
// existing. A null list gives no keywords.
std::shared_ptr<TCategoryKeywords> CategoryKeywordsOf(const TJOVDLKeywordList *AKeywords)
{
    auto result = std::make_shared<TCategoryKeywords>();
    if (AKeywords)
        for (int i = 0; i < AKeywords->Count(); ++i)
            result->Keywords << AKeywords->Get(i)->Keyword();
    return result;
}

// The result shares AData with the step that applies it. The read thread fills IDs and the main
// thread uses them only after the read has ended, so the order of the steps takes the place of a
// lock.
std::function<void(TJOVDLDB *)> ReadCategoryKeywordIDs(std::shared_ptr<TCategoryKeywords> AData)
{
    // Without keywords there is nothing to ask the server, and an empty function spares the step
    // its read.
    if (AData->Keywords.isEmpty())
        return {};
    return [AData](TJOVDLDB *ADB) {
        // The read may run a second time after a lost connection; without the clear, ids of the
        // first attempt would stay in front and shift against the keywords.
        AData->IDs.clear();
        for (const QString &k : AData->Keywords)
            AData->IDs.push_back(ADB->Keywords()->SelectKeywordID(k));
    };
}
} // namespace

void TJOVDLQueryDB::ManualTreeKeywordCategoryAdd(int AID, int AParent, const QString &AName,
                                                 const TJOVDLKeywordList *AKeywords)
{
    std::shared_ptr<TCategoryKeywords> keywords = CategoryKeywordsOf(AKeywords);
    AddManualStep(ReadCategoryKeywordIDs(keywords), [=, this](bool) {
        TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.ManualTreeKeywordCategoryAdd"), [&] {
            TJOVDLDataTreeItem *root = FixedNode(tIDBKeywordKatRoot);
            if (!root)
                return;
            TJOVDLDataTreeItem *parent =
                AParent == -1 ? root : FindBelow(tIDBKeywordKatRoot, AParent);
            // The category is filed and announced first, then its keywords below it. After a
            // failed read the category still appears, without keyword nodes.
            if (parent)
                SyncCategoryKeywords(AddNode(parent, tIDBKeywordKatItem, AID, AName),
                                     keywords->Keywords, keywords->IDs);
            FireUpdateReady();
        });
    });
}

void TJOVDLQueryDB::ManualTreeKeywordCategoryEdit(int AID, int AParent, const QString &AName,
                                                  const TJOVDLKeywordList *AKeywords)
{
    std::shared_ptr<TCategoryKeywords> keywords = CategoryKeywordsOf(AKeywords);
    AddManualStep(ReadCategoryKeywordIDs(keywords), [=, this](bool) {
        TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.ManualTreeKeywordCategoryEdit"), [&] {
            if (!FixedNode(tIDBKeywordKatRoot))
                return;
            if (TJOVDLDataTreeItem *node = FindBelow(tIDBKeywordKatRoot, AID)) {
                node->SetCaption(AName);
                SyncCategoryKeywords(node, keywords->Keywords, keywords->IDs);
            }
            FireUpdateReady();
        });
    });
}

void TJOVDLQueryDB::ManualTreeKeywordCategoryDelete(int AID)
{
    AddManualStep({}, [=, this](bool) {
        TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.ManualTreeKeywordCategoryDelete"), [&] {
            if (!FixedNode(tIDBKeywordKatRoot))
                return;
            RemoveNode(FindBelow(tIDBKeywordKatRoot, AID));
            FireUpdateReady();
        });
    });
}

void TJOVDLQueryDB::ManualKeywordAdd(int AImageID, const QString &AKeyword)
{
    // Shared by the read and the apply step. It stays -1 for an empty keyword or a failed read,
    // which is why the step can ignore its flag and test the id alone.
    auto id = std::make_shared<int>(-1);
    std::function<void(TJOVDLDB *)> read;
    if (!AKeyword.isEmpty())
        read = [id, AKeyword](TJOVDLDB *ADB) { *id = ADB->Keywords()->SelectKeywordID(AKeyword); };
    AddManualStep(std::move(read), [=, this](bool) {
        TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.ManualKeywordAdd"), [&] {
            if (*id <= 0)
                return;
            TJOVDLKeywordList *stats = DataList()->Keywords();
            if (TJOVDLKeywordListItem *entry = stats->Find(std::int32_t(*id))) {
                entry->SetUseCount(entry->UseCount() + 1);
            } else {
                auto item = std::make_unique<TJOVDLKeywordListItem>();
                item->SetID(*id);
                item->SetKeyword(AKeyword);
                item->SetUseCount(1);
                stats->Add(std::move(item));
            }
            // Compared when the step takes effect, not when it was asked, so the keyword goes to
            // the image loaded at that moment or to none. The list gets an item of its own, since
            // each list owns its entries.
            if (DataDB()->ID() == AImageID) {
                auto item = std::make_unique<TJOVDLKeywordListItem>();
                item->SetID(*id);
                item->SetKeyword(AKeyword);
                Data()->KeywordList()->Add(std::move(item));
            }
        });
    });
}

void TJOVDLQueryDB::ManualKeywordRemove(int AImageID, const QString &AKeyword)
{
    auto id = std::make_shared<int>(-1);
    std::function<void(TJOVDLDB *)> read;
    if (!AKeyword.isEmpty())
        read = [id, AKeyword](TJOVDLDB *ADB) { *id = ADB->Keywords()->SelectKeywordID(AKeyword); };
    AddManualStep(std::move(read), [=, this](bool) {
        TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.ManualKeywordRemove"), [&] {
            if (*id <= 0)
                return;
            TJOVDLKeywordList *stats = DataList()->Keywords();
            const int index = stats->FindIndex(std::int32_t(*id));
            if (index >= 0) {
                TJOVDLKeywordListItem *entry = stats->Get(index);
                // The last use takes the entry out: a count of 2 becomes 1, a count of 1 deletes
                // it.
                if (entry->UseCount() < 2)
                    stats->Delete(index);
                else
                    entry->SetUseCount(entry->UseCount() - 1);
            }
            if (DataDB()->ID() == AImageID) {
                const int own = Data()->KeywordList()->FindIndex(std::int32_t(*id));
                if (own >= 0)
                    Data()->KeywordList()->Delete(own);
            }
        });
    });
}

// Matches by exact text in the statistics and in the loaded image's list, so no id has to be read.
// It still queues, to keep its place behind earlier operations.
void TJOVDLQueryDB::ManualKeywordDelete(const QString &AKeyword)
{
    AddManualStep({}, [=, this](bool) {
        TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.ManualKeywordDelete"), [&] {
            for (TJOVDLKeywordList *list : {DataList()->Keywords(), Data()->KeywordList()})
                for (int i = list->Count() - 1; i >= 0; --i)
                    if (list->Get(i)->Keyword() == AKeyword)
                        list->Delete(i);
        });
    });
}

void TJOVDLQueryDB::ManualKeywordReplace(const QString &AKeyword, const QString &AKeywordNew)
{
    AddManualStep({}, [=, this](bool) {
        TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.ManualKeywordReplace"), [&] {
            for (TJOVDLKeywordList *list : {DataList()->Keywords(), Data()->KeywordList()}) {
                // Determined before the loop changes the list. If the new keyword is already
                // listed, the old entry is dropped without a renamed copy.
                const bool hasNew = list->FindIndex(AKeywordNew) >= 0;
                // Renamed entries are taken out and added again, so the list stays sorted.
                std::vector<std::unique_ptr<TJOVDLKeywordListItem>> renamed;
                for (int i = list->Count() - 1; i >= 0; --i) {
                    TJOVDLKeywordListItem *entry = list->Get(i);
                    if (entry->Keyword() != AKeyword)
                        continue;
                    if (!hasNew) {
                        // A copy is needed because the delete below frees the entry. The copies
                        // are added only after the loop, as inserting during it would shift the
                        // indexes still to come.
                        auto copy = std::make_unique<TJOVDLKeywordListItem>();
                        copy->CopyFrom(entry);
                        copy->SetKeyword(AKeywordNew);
                        renamed.push_back(std::move(copy));
                    }
                    list->Delete(i);
                }
                for (auto &item : renamed)
                    list->Add(std::move(item));
            }
        });
    });
}

// Queues a step without a read, so it runs behind the operations asked before it, and those asked
// later come after it. An empty ADone queues nothing.
void TJOVDLQueryDB::AfterManualOperations(std::function<void()> ADone)
{
    if (ADone)
        AddManualStep({}, [ADone = std::move(ADone)](bool) { ADone(); });
}
