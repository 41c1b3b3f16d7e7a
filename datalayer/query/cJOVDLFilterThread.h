#pragma once

// The filter thread: tests, image after image, every checked filter item that has no result yet
// for that image and hands each image's updated filter info back. It never touches the image list
// or the filter's items itself: it asks for copies of the items, for the next image to test and for
// its values through seven requests that all run on the main thread (Synchronize), and it works on
// its own item copies, its own working filter info and its own data cache in between.
//
// Thread contract:
// - Construction, SetOptionen, SetDataCacheReader, ConnectDB, DisConnectDB, CalcFilter, Abort and
//   destruction belong to the owner's thread (the main thread). SetOptionen is called before the
//   thread starts.
// - The events are assigned before the thread starts and are only ever called on the main thread.
// - RunCycle runs on the thread (Execute); tests call it on the main thread, where every request
//   runs inline.
// - The request flags are atomics; the data cache is used under a lock that a main-thread connect
//   takes while serving the synchronised calls, so a connect never pulls the connection out from
//   under a running read and never deadlocks.

#include "claObject.h"
#include "claThread.h"
#include "uJOVDLTypes.h"

#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TJOVDLFilterDataCache;
class TJOVDLFilterDataCacheReader;
class TJOVDLFilterInfo;
class TJOVDLFilterItem;
class TJOVDLOptionen;
class TZQStringList;

// The requests of the filter thread (sender: the thread).
// The number of filter items.
using TFilterThreadFilterCountGetEvent = std::function<void(TObject *ASender, int &ACount)>;
// A copy of the item at AIndex (the receiver of the thread owns it); none for an index outside.
using TFilterThreadFilterItemGetEvent =
    std::function<void(TObject *ASender, int AIndex, std::unique_ptr<TJOVDLFilterItem> &AItem)>;
// The next image to test: on entry ARawIndex is where to continue (-1 at the start of a pass); on
// return its raw list index (-1 when no image needs testing) and identifier, with its current
// filter info copied into AFilterInfo.
using TFilterThreadItemGetEvent = std::function<void(
    TObject *ASender, int &ARawIndex, QString &AIdentifier, TJOVDLFilterInfo *AFilterInfo)>;
// The value of kind ATyp of the image at ARawIndex, or for the kinds that the data cache serves
// (keywords, owner, camera, lightness, size) its key: the file name or the image id.
using TFilterThreadItemGetValueEvent =
    std::function<void(TObject *ASender, int ARawIndex, TJOVFilterValueTyp ATyp, QVariant &AValue)>;
// The image's new filter info, to be copied back when the image at ARawIndex still has AIdentifier.
using TFilterThreadItemUpdateEvent = std::function<void(
    TObject *ASender, int ARawIndex, const QString &AIdentifier, TJOVDLFilterInfo *AFilterInfo)>;

class TJOVDLFilterThread : public TThread, public TObject
{
public:
    // The thread runs at once unless ACreateSuspended (then Start runs it).
    explicit TJOVDLFilterThread(bool ACreateSuspended = true);
    // Stops the thread (a pass under way ends at the next image) before the members go.
    ~TJOVDLFilterThread() override;

    const TJOVDLOptionen *Optionen() const { return FOptionen; }
    // Stores the options (not owned) and creates the data cache with them.
    void SetOptionen(const TJOVDLOptionen *AOptionen);
    // The catalogue reader of the data cache (owned by the cache from then on).
    void SetDataCacheReader(std::unique_ptr<TJOVDLFilterDataCacheReader> AReader);
    // The cache's connect result: 0 connected, 3 without options or reader.
    int ConnectDB(const QString &AODBC);
    void DisConnectDB();

    // Asks for a new pass; ANewList also clears the data cache at its start. A new-list request
    // stays pending until a pass has taken it, even when a later request without it follows.
    void CalcFilter(bool ANewList);
    // Ends a pass under way after its current image.
    void Abort();

    bool NewCalc() const { return FNewCalc.load(); }
    bool NewList() const { return FNewList.load(); }
    bool Aborted() const { return FAbort.load(); }

    // One cycle of the thread: one pass when a check was asked. Returns whether a pass ran.
    bool RunCycle();

    // Number of cached values (for tests and the status of the owner).
    int DataCacheCount();

    // The value kind an item tests, by its class.
    static TJOVFilterValueTyp ValueTypOf(const TJOVDLFilterItem *AItem);
    // Whether the handler answers a kind with a cache key rather than with the value.
    static bool IsCachedKind(TJOVFilterValueTyp ATyp);

    TNotifyEvent OnFilterStart;
    TNotifyEvent OnFilterEnd;
    TFilterThreadFilterCountGetEvent OnGetFilterCount;
    TFilterThreadFilterItemGetEvent OnGetFilterItem;
    TFilterThreadItemGetEvent OnGetItem;
    TFilterThreadItemGetValueEvent OnGetValue;
    TFilterThreadItemUpdateEvent OnUpdateItem;

protected:
    void Execute() override;

private:
    static constexpr int cPollMs = 100;
    // Images handed over per synchronised call while the pass runs on its own thread. Each
    // round trip to the main thread costs tens of microseconds, far more than testing an image,
    // so the pass asks for a block of images with the values they need in one call, and hands
    // back the block's results together with the request for the next block in the next one.
    // The first block is small, so that the first results come back soon; each next one is
    // twice as large, up to the largest. On the main thread (tests driving RunCycle, where the
    // calls run inline) the block is one image.
    static constexpr int cBlockSize = 128;
    static constexpr int cMaxBlockSize = 2048;

    // One image of a block: what the main thread handed out, and what the pass made of it.
    struct TImageWork
    {
        int RawIndex = -1;
        QString Identifier;
        std::unique_ptr<TJOVDLFilterInfo> Info;
        std::vector<QVariant> Values; // per item copy; invalid where none was needed
    };

    void RunPass();
    bool FetchItems();
    // Tests the current image; false when a request was dropped because the thread is stopping.
    // On the main thread: appends up to ACount images that need testing, each with the values
    // of the checked items that have no result for it yet; false when the list has no more.
    bool FillBlock(std::vector<TImageWork> &ABlock, int ACount);
    // On the pass's thread: tests one image of a block with its handed-over values.
    void TestImage(TImageWork &AWork);
    // A handed-over value, or for the kinds the data cache serves the value under its key.
    QVariant ResolveValue(TJOVFilterValueTyp ATyp, const QVariant &AValue);
    bool PassGoesOn() const;
    // Takes the cache lock; on the main thread it serves the synchronised calls while it waits.
    std::unique_lock<std::mutex> LockCache();

    const TJOVDLOptionen *FOptionen = nullptr; // not owned
    std::mutex FCacheLock;                     // guards FDataCache
    std::unique_ptr<TJOVDLFilterDataCache> FDataCache;
    std::atomic<bool> FNewCalc{false};
    std::atomic<bool> FNewList{false};
    std::atomic<bool> FAbort{false};

    // Used by the pass only (the thread, or the test thread driving RunCycle).
    std::unique_ptr<TZQStringList> FItems; // the item copies by Ident, owned
    int FRawIndex = -1;
};
