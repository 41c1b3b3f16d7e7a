#include "cJOVDLImageListLoadThreadDB.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBImageList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataListSortIndices.h"
#include "cJOVDLKeywordList.h"
#include "claTrace.h"
#include "claZQGeneralDBQuery.h"
#include "uMD5.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {
const char *const kModul = "Varnok.bpl";

// The first items of a list order among many rows, kept while the rows go by: at most AWanted
// keys, the last of them (in the order) at the front of a heap. A row's key is the one the list
// files it under, ending in the item's identifier, which is a digest of its id; a row whose key
// lies behind the last one kept already where its start without the identifier is weighed (the
// collation's first-level places of Latin-1 texts decide where they differ) is passed over
// without that digest. Of an image named twice the first row counts.
class TFirstKeys
{
public:
    TFirstKeys(TJOVDLDataListSortIndexName AIndex, bool ADescending, qsizetype AWanted)
        : FIndex(AIndex), FDescending(ADescending), FWanted(AWanted)
    {}

    // AProbe holds the row's title and date, not its id: that is AID.
    void Add(TJOVDLDataListItemDB &AProbe, int AID)
    {
        AProbe.SetIdentifier(QString());
        TJOVDLDataListSortIndices::BuildKey(&AProbe, FIndex, FStart);
        const bool weighed = JOVDLListPrimaryRanks(FStart, FRanks);
        if (FKept.size() >= FWanted && weighed && FHeap.front().Weighed &&
            Behind(FRanks, FHeap.front().Ranks))
            return;
        if (FKept.contains(AID))
            return;
        AProbe.SetIdentifier(CalcIdentifier(std::int64_t(AID)));
        Key key{TJOVDLDataListSortIndices::BuildKey(&AProbe, FIndex), FRanks, weighed, AID};
        const auto less = [this](const Key &A, const Key &B) { return Less(A, B); };
        if (FKept.size() >= FWanted) {
            if (!Less(key, FHeap.front()))
                return;
            std::pop_heap(FHeap.begin(), FHeap.end(), less);
            FKept.remove(FHeap.back().ID);
            FHeap.pop_back();
        }
        FKept.insert(AID);
        FHeap.push_back(std::move(key));
        std::push_heap(FHeap.begin(), FHeap.end(), less);
    }

    std::vector<int> IDs() const
    {
        std::vector<int> ids;
        ids.reserve(FHeap.size());
        for (const Key &key : FHeap)
            ids.push_back(key.ID);
        return ids;
    }

private:
    struct Key
    {
        QString Text;
        std::string Ranks; // of the key's start without the identifier
        bool Weighed;
        int ID;
    };

    // The list's order of two keys: the collation, then the exact text (a key ends in the item's
    // identifier, so no two items share one).
    bool Less(const Key &A, const Key &B) const
    {
        int c = JOVDLListCompare(A.Text, B.Text);
        if (c == 0)
            c = A.Text.compare(B.Text);
        return FDescending ? c > 0 : c < 0;
    }

    // Whether a key starting with the places ARanks goes behind one starting with ALast: where
    // they differ within both, the first difference decides.
    bool Behind(const std::string &ARanks, const std::string &ALast) const
    {
        const size_t n = std::min(ARanks.size(), ALast.size());
        const int c = std::memcmp(ARanks.data(), ALast.data(), n);
        if (c == 0)
            return false;
        return FDescending ? c < 0 : c > 0;
    }

    TJOVDLDataListSortIndexName FIndex;
    bool FDescending;
    qsizetype FWanted;
    std::vector<Key> FHeap;
    QSet<int> FKept;
    QString FStart;
    std::string FRanks;
};

// The number of distinct ids among AIDs.
size_t DistinctCount(std::vector<int> &AIDs)
{
    std::sort(AIDs.begin(), AIDs.end());
    return size_t(std::unique(AIDs.begin(), AIDs.end()) - AIDs.begin());
}
} // namespace

TJOVDLImageListLoadThreadDB::TJOVDLImageListLoadThreadDB(const TJOVDLOptionen *AOptionen,
                                                         bool CreateSuspended)
    : TJOVDLDBLoadThread(AOptionen), FKeywords(std::make_unique<TJOVDLKeywordList>())
{
    if (!CreateSuspended)
        Start();
}

TJOVDLImageListLoadThreadDB::~TJOVDLImageListLoadThreadDB()
{
    Stop();
}

void TJOVDLImageListLoadThreadDB::SetSQL(TJOVDLDataTreeItemTyp ATyp, int AID)
{
    {
        std::lock_guard<std::mutex> lock(FReqLock);
        ++FGeneration;
        FPending = true;
        FReqTyp = ATyp;
        FReqID = AID;
    }
    Wake();
}

void TJOVDLImageListLoadThreadDB::SetListOrder(TJOVDLDataListSortOrder AOrder)
{
    std::lock_guard<std::mutex> lock(FReqLock);
    FReqOrder = AOrder;
}

void TJOVDLImageListLoadThreadDB::Abort()
{
    std::lock_guard<std::mutex> lock(FReqLock);
    ++FGeneration;
    FPending = false;
}

void TJOVDLImageListLoadThreadDB::SetViewLimiation(const QString &AViewLimitation)
{
    std::lock_guard<std::mutex> lock(FReqLock);
    FViewLimitation = AViewLimitation;
    FViewLimitationPending = true;
}

bool TJOVDLImageListLoadThreadDB::IsCurrent(std::uint64_t AGeneration) const
{
    std::lock_guard<std::mutex> lock(FReqLock);
    return AGeneration == FGeneration;
}

TJOVDLImageListLoadThreadDB::TReadResult
TJOVDLImageListLoadThreadDB::RequestRead(const char *AFuncname, const std::function<void()> &ARead)
{
    if (FRequestUnreachable)
        return TReadResult::Unreachable;
    const TReadResult result = GuardedRead(AFuncname, ARead);
    FRequestUnreachable = result == TReadResult::Unreachable;
    return result;
}

bool TJOVDLImageListLoadThreadDB::RunCycle()
{
    if (!DBConnected())
        return false;
    TJOVDLDataTreeItemTyp typ = tIFileNone;
    int id = -1;
    TJOVDLDataListSortOrder order = soFilterAsc;
    std::uint64_t generation = 0;
    bool limitationPending = false;
    QString limitation;
    {
        std::lock_guard<std::mutex> lock(FReqLock);
        if (!FPending)
            return false;
        FPending = false;
        typ = FReqTyp;
        id = FReqID;
        order = FReqOrder;
        generation = FGeneration;
        limitationPending = FViewLimitationPending;
        FViewLimitationPending = false;
        limitation = FViewLimitation;
    }
    FKeywords->Clear();
    FRequestUnreachable = false;
    if (limitationPending) {
        auto lock = LockConnection();
        // A document the builder refuses leaves the previous limitation in force.
        TraceGuard(kModul, QStringLiteral("TJOVDLImageListLoadThreadDB.SetViewLimiation"),
                   [&] { DB()->ImageList()->SetViewLimitation(limitation); });
    }
    if (!ReadRows(typ, id, order, generation))
        return true; // the newer request follows at once
    {
        auto lock = LockConnection();
        RequestRead("TJOVDLImageListLoadThreadDB.DetermineKeywordNames",
                    [&] { DB()->ImageList()->DetermineKeywordNames(FKeywords.get()); });
    }
    Synchronize([&] {
        if (IsCurrent(generation) && OnKeywords)
            OnKeywords(this, FKeywords.get());
    });
    return true;
}

std::vector<int> TJOVDLImageListLoadThreadDB::ReadFirstKeys(TJOVDLDataTreeItemTyp ATyp, int AID,
                                                            TJOVDLDataListSortIndexName AIndex,
                                                            bool ADescending,
                                                            std::uint64_t AGeneration)
{
    TJOVDLDBImageList *reader = DB()->ImageList();
    std::optional<TFirstKeys> keys;
    std::vector<int> seen;
    bool current = true;
    // The keys come forward only: each row is weighed as the driver hands it over and nothing of
    // it is kept, so a long list costs no memory for its rows before the first is weighed. The
    // reading talks to the server up to the last row, so all of it is tried once more, from the
    // start, on a new connection when the old one went; a pass that fails leaves no first items.
    const TReadResult read = RequestRead("TJOVDLImageListLoadThreadDB.ExecuteKeys", [&] {
        keys.emplace(AIndex, ADescending, cFirstItems);
        seen.clear();
        current = true;
        std::unique_ptr<TZQGeneralDBQuery> query =
            reader->OpenImageListKeysQuery(ATyp, AID, AIndex == sinDate);
        const auto close = qScopeGuard([&] {
            if (query)
                reader->CloseImageListQuery(query);
        });
        TJOVDLDataListItemDB probe(nullptr);
        while (query && !query->Eof()) {
            if ((seen.size() & 1023) == 0 && !IsCurrent(AGeneration)) {
                current = false;
                break;
            }
            const int id = reader->ReadImageListKeyValues(*query, probe);
            seen.push_back(id);
            keys->Add(probe, id);
            query->Next();
        }
    });
    // A list of the distinct kind may name an image twice; it is listed once.
    if (read != TReadResult::Done || !current || seen.size() <= 2 * size_t(cFirstItems) ||
        DistinctCount(seen) <= 2 * size_t(cFirstItems))
        return {};
    return keys->IDs();
}

TJOVDLDataListItemsDB TJOVDLImageListLoadThreadDB::ReadFirstItems(TJOVDLDataTreeItemTyp ATyp,
                                                                  int AID,
                                                                  TJOVDLDataListSortOrder AOrder,
                                                                  std::uint64_t AGeneration)
{
    TJOVDLDataListItemsDB first;
    TJOVDLDataListSortIndexName index = sinTitel;
    if (AOrder == soDateAsc || AOrder == soDateDesc)
        index = sinDate;
    else if (AOrder != soNameAsc && AOrder != soNameDesc)
        return first;
    const bool descending = AOrder == soNameDesc || AOrder == soDateDesc;
    const std::vector<int> ids = ReadFirstKeys(ATyp, AID, index, descending, AGeneration);
    if (ids.empty())
        return first;
    TJOVDLDBImageList *reader = DB()->ImageList();
    std::unique_ptr<TZQGeneralDBQuery> query;
    RequestRead("TJOVDLImageListLoadThreadDB.ExecuteFirst", [&] {
        if (query)
            reader->CloseImageListQuery(query);
        query = reader->OpenImageListQuery(ATyp, AID, ids);
    });
    TraceGuard(kModul, QStringLiteral("TJOVDLImageListLoadThreadDB.ExecuteFirst"), [&] {
        QSet<int> taken;
        while (query && !query->Eof()) {
            auto item = std::make_unique<TJOVDLDataListItemDB>(FFilter.load());
            reader->ReadImageListQuery(*query, item.get());
            if (!taken.contains(item->ID())) {
                taken.insert(item->ID());
                first.push_back(std::move(item));
            }
            query->Next();
        }
    });
    if (query)
        TraceGuard(kModul, QStringLiteral("TJOVDLImageListLoadThreadDB.CloseFirst"),
                   [&] { reader->CloseImageListQuery(query); });
    return first;
}

bool TJOVDLImageListLoadThreadDB::ReadRows(TJOVDLDataTreeItemTyp ATyp, int AID,
                                           TJOVDLDataListSortOrder AOrder,
                                           std::uint64_t AGeneration)
{
    bool complete = true;
    auto lock = LockConnection();
    // The images handed over first are not made again from the whole list's rows.
    QSet<int> handedOver;
    {
        auto run =
            std::make_shared<TJOVDLDataListItemsDB>(ReadFirstItems(ATyp, AID, AOrder, AGeneration));
        for (const auto &item : *run)
            handedOver.insert(item->ID());
        if (!run->empty())
            Queue([this, AGeneration, run] {
                if (!IsCurrent(AGeneration))
                    return;
                if (OnImageAdd)
                    OnImageAdd(this, *run);
                if (OnImageListFirst)
                    OnImageListFirst(this);
            });
    }
    TJOVDLDBImageList *reader = DB()->ImageList();
    std::unique_ptr<TZQGeneralDBQuery> query;
    // Items go over in runs: one call per row would cost more than the reading itself on long
    // lists. The first row goes at once, so the grid starts filling. The runs are queued, so the
    // thread reads on while the main thread files; a run of a request that is no longer the
    // latest is dropped there (and freed on the main thread).
    TJOVDLDataListItemsDB batch;
    QElapsedTimer sinceHandOver;
    sinceHandOver.start();
    bool first = true;
    auto handOver = [&] {
        if (batch.empty())
            return;
        auto run = std::make_shared<TJOVDLDataListItemsDB>(std::move(batch));
        batch.clear();
        batch.reserve(cBatchSize);
        Queue(
            [this, AGeneration, run] {
                if (IsCurrent(AGeneration) && OnImageAdd)
                    OnImageAdd(this, *run);
            },
            cMaxPendingRuns);
        sinceHandOver.restart();
    };
    // The statement reads all its rows when it opens, and the opening is tried once more on a new
    // connection when the old one went: the rows are handed over as they are walked, so nothing
    // after the opening talks to the server. A failing statement is logged and the thread goes on
    // with the next request.
    RequestRead("TJOVDLImageListLoadThreadDB.Execute", [&] {
        if (query)
            reader->CloseImageListQuery(query);
        query = reader->OpenImageListQuery(ATyp, AID);
    });
    TraceGuard(kModul, QStringLiteral("TJOVDLImageListLoadThreadDB.Execute"), [&] {
        while (query && !query->Eof()) {
            if (!IsCurrent(AGeneration)) {
                complete = false;
                break;
            }
            reader->ReadKeywordStream(*query, FKeywords.get());
            if (!handedOver.isEmpty() && handedOver.contains(reader->ReadImageListID(*query))) {
                query->Next();
                continue;
            }
            auto item = std::make_unique<TJOVDLDataListItemDB>(FFilter.load());
            reader->ReadImageListQuery(*query, item.get());
            batch.push_back(std::move(item));
            if (first || int(batch.size()) >= cBatchSize || sinceHandOver.elapsed() >= cBatchMs)
                handOver();
            first = false;
            query->Next();
        }
    });
    if (complete)
        handOver();
    batch.clear();
    const bool listed = complete && IsCurrent(AGeneration);
    if (listed) {
        // Queued behind the last run, so the list is complete when the event fires; the statement
        // is closed and the keyword names are looked up meanwhile.
        Queue([this, AGeneration] {
            if (IsCurrent(AGeneration) && OnImageList)
                OnImageList(this);
        });
    }
    if (query)
        TraceGuard(kModul, QStringLiteral("TJOVDLImageListLoadThreadDB.Close"),
                   [&] { reader->CloseImageListQuery(query); });
    return listed;
}
