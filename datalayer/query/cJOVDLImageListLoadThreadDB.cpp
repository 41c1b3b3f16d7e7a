#include "cJOVDLImageListLoadThreadDB.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBImageList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataListSortIndices.h"
#include "cJOVDLKeywordList.h"
#include "claTrace.h"
#include "claZQGeneralDBQuery.h"

#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {
const char *const kModul = "Varnok.bpl";
}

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
        GuardedRead("TJOVDLImageListLoadThreadDB.DetermineKeywordNames",
                    [&] { DB()->ImageList()->DetermineKeywordNames(FKeywords.get()); });
    }
    Synchronize([&] {
        if (IsCurrent(generation) && OnKeywords)
            OnKeywords(this, FKeywords.get());
    });
    return true;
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
    TJOVDLDBImageList *reader = DB()->ImageList();
    // Each row's key in the order's index, built as the list builds it from the same values.
    struct Key
    {
        QString Text;
        int ID;
    };
    std::vector<Key> keys;
    std::unique_ptr<TZQGeneralDBQuery> query;
    bool current = true;
    GuardedRead("TJOVDLImageListLoadThreadDB.ExecuteKeys", [&] {
        if (query)
            reader->CloseImageListQuery(query);
        query = reader->OpenImageListKeysQuery(ATyp, AID);
    });
    TraceGuard(kModul, QStringLiteral("TJOVDLImageListLoadThreadDB.ExecuteKeys"), [&] {
        TJOVDLDataListItemDB probe(nullptr);
        QSet<int> seen;
        while (query && !query->Eof()) {
            if ((keys.size() & 1023) == 0 && !IsCurrent(AGeneration)) {
                current = false;
                break;
            }
            reader->ReadImageListKey(*query, &probe);
            // A list of the distinct kind may name an image twice; it is listed once.
            if (!seen.contains(probe.ID())) {
                seen.insert(probe.ID());
                keys.push_back({TJOVDLDataListSortIndices::BuildKey(&probe, index), probe.ID()});
            }
            query->Next();
        }
    });
    if (query)
        TraceGuard(kModul, QStringLiteral("TJOVDLImageListLoadThreadDB.CloseKeys"),
                   [&] { reader->CloseImageListQuery(query); });
    if (!current || keys.size() <= size_t(2 * cFirstItems))
        return first;
    // The list's order of two keys: the collation, then the exact text (a key ends in the item's
    // identifier, so no two items share one).
    auto less = [descending](const Key &A, const Key &B) {
        int c = JOVDLListCompare(A.Text, B.Text);
        if (c == 0)
            c = A.Text.compare(B.Text);
        return descending ? c > 0 : c < 0;
    };
    std::nth_element(keys.begin(), keys.begin() + cFirstItems, keys.end(), less);
    keys.resize(cFirstItems);
    std::vector<int> ids;
    ids.reserve(keys.size());
    for (const Key &key : keys)
        ids.push_back(key.ID);
    GuardedRead("TJOVDLImageListLoadThreadDB.ExecuteFirst", [&] {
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
    // The rows arrive whole when the statement opens: only the opening talks to the server, so
    // only it is tried once more on a new connection when the old one went. A failing statement
    // is logged; the list then ends where the reading stopped and the thread goes on with the next
    // request.
    GuardedRead("TJOVDLImageListLoadThreadDB.Execute", [&] {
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
