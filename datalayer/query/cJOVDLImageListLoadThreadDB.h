#pragma once

// The catalogue query's image-list thread: runs the image-list statement of a tree node under the
// current view limitation on its own connection, hands the items over one by one, then raises the
// list event, resolves the names of the collected keyword statistics and hands them over.
//
// Only the latest request counts (a request slot with a generation number): a newer request stops
// the reading at the next row, and nothing of an older generation is handed over.
//
// A long list takes its statement a while to arrive, so its first screen goes first: for a list in
// title or date order the thread reads just the columns those orders use for all rows, picks the
// first items of the order as the list files them, reads those rows whole and hands them over as
// one run followed by OnImageListFirst; then the whole list follows as always, without the items
// handed over already (its rows still count in the keyword statistics, which count the whole
// list's rows only). As the first items are the list's own first ones, the rest files behind them.
//
// Items go over in runs that the thread queues for the main thread without waiting for them, so
// reading and filing overlap; a run is handed over only while its request is still the latest, so
// nothing of a cut-off list is ever filed. OnImageList is queued behind the last run and so comes
// after it; OnKeywords follows in the synchronised call.
//
// Thread contract: SetSQL, SetListOrder, Abort, SetFilter, SetViewLimiation and the events' binding
// belong to the main thread. The events fire on the main thread (queued or synchronised calls);
// OnImageAdd hands the items' ownership to the handler, which takes what it keeps out of the
// vector.

#include "cJOVDLDBLoadThread.h"
#include "uJOVDLTypes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TJOVDLDataListItemDB;
class TJOVDLFilter;
class TJOVDLKeywordList;

using TKeywordsEvent = std::function<void(TObject *Sender, TJOVDLKeywordList *AKeywords)>;
// A run of items in the order they were read.
using TJOVDLDataListItemsDB = std::vector<std::unique_ptr<TJOVDLDataListItemDB>>;
using TImageAddEvent = std::function<void(TObject *Sender, TJOVDLDataListItemsDB &AData)>;

class TJOVDLImageListLoadThreadDB : public TJOVDLDBLoadThread
{
public:
    TJOVDLImageListLoadThreadDB(const TJOVDLOptionen *AOptionen, bool CreateSuspended = false);
    ~TJOVDLImageListLoadThreadDB() override;

    // A new request: the node's kind and row id.
    void SetSQL(TJOVDLDataTreeItemTyp ATyp, int AID);
    // The order of the list the items go into, for the requests from now on: with a title or date
    // order the first items go first (see above).
    void SetListOrder(TJOVDLDataListSortOrder AOrder);
    // Stops the running read; nothing more of it is handed over.
    void Abort();
    // Given to every list item made from now on (not owned).
    void SetFilter(TJOVDLFilter *AFilter) { FFilter.store(AFilter); }
    // The view-limitation document for every statement from the next request on.
    void SetViewLimiation(const QString &AViewLimitation);

    bool RunCycle() override;

    TNotifyEvent OnImageList;
    // The first items of a long list are handed over (queued behind their run).
    TNotifyEvent OnImageListFirst;
    TKeywordsEvent OnKeywords;
    TImageAddEvent OnImageAdd;

private:
    // Items per run, and the longest a read item waits for its run to go.
    static constexpr int cBatchSize = 256;
    static constexpr int cBatchMs = 15;
    // Runs the main thread may have pending before the thread waits for it to catch up.
    static constexpr int cMaxPendingRuns = 16;
    // Items that go first: more than any screen shows; only lists of more than twice as many
    // take the extra reads.
    static constexpr int cFirstItems = 256;

    bool IsCurrent(std::uint64_t AGeneration) const;
    // A read of the request in hand; once one of them found the server unreachable, the others
    // of that request fail at once instead of waiting for it again (thread only).
    TReadResult RequestRead(const char *AFuncname, const std::function<void()> &ARead);
    // Reads the rows and, when the list is complete, queues OnImageList behind them; false when
    // a newer request cut it off.
    bool ReadRows(TJOVDLDataTreeItemTyp ATyp, int AID, TJOVDLDataListSortOrder AOrder,
                  std::uint64_t AGeneration);
    // The ids of the first items in the order of AIndex among the node's keys; empty when the list
    // is short, a newer request came or the keys could not be read.
    std::vector<int> ReadFirstKeys(TJOVDLDataTreeItemTyp ATyp, int AID,
                                   TJOVDLDataListSortIndexName AIndex, bool ADescending,
                                   std::uint64_t AGeneration);
    // The first items of the order, whole; empty when the list is short, has another order or a
    // newer request came.
    TJOVDLDataListItemsDB ReadFirstItems(TJOVDLDataTreeItemTyp ATyp, int AID,
                                         TJOVDLDataListSortOrder AOrder, std::uint64_t AGeneration);

    mutable std::mutex FReqLock; // guards the request slot
    std::uint64_t FGeneration = 0;
    bool FPending = false;
    TJOVDLDataTreeItemTyp FReqTyp = tIFileNone;
    int FReqID = -1;
    TJOVDLDataListSortOrder FReqOrder = soFilterAsc; // no first items until an order is given
    bool FViewLimitationPending = false;
    QString FViewLimitation;

    bool FRequestUnreachable = false; // thread only
    std::atomic<TJOVDLFilter *> FFilter{nullptr};
    std::unique_ptr<TJOVDLKeywordList> FKeywords; // the statistics (thread only)
};
