#pragma once

// The query over the catalogue database. It owns a connection of its own for the main thread
// (the check of the catalogue at connect, and the callers of DB()) and five loader threads with a
// connection each: image, image list, keyword lookup, thumbnails, and the read thread for what a
// window waits on (tree levels, the reads of DoReadQuery and of the manual operations). It keeps
// the view limitation that narrows every image list, and after successful write tasks its manual
// operations patch the in-memory tree and keyword statistics instead of reloading them.
//
// Thread contract: every operation, handler and event runs on the main thread. The threads reach
// the query's data objects only through the handlers below, inside their synchronised call.
//
// A connection the server lost is opened anew by its thread on the next read (a read is tried
// once more; nothing that writes is repeated). When the server cannot be reached, OnReachableChange
// tells the window once; when a read gets through again, it tells it again.

#include "cJOVDLQuery.h"
#include "uJOVDLTypes.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TBitmap32;
class TJOVDLDB;
class TJOVDLDataCacheThreadDB;
class TJOVDLDataListItemDB;
class TJOVDLDataLoadThreadDB;
class TJOVDLDataTreeItem;
class TJOVDLImageListLoadThreadDB;
class TJOVDLImageLoadThreadDB;
class TJOVDLKeywordList;
class TJOVDLReadThreadDB;
class TJOVDLTreeLoadDB;

using TJOVDLQueryManualTreeOnAddItem =
    std::function<void(TObject *Sender, TJOVDLDataTreeItem *Parent, TJOVDLDataTreeItem *New)>;
// The item is freed right after the event: drop every reference to it inside the handler.
using TJOVDLQueryManualTreeOnDelItem =
    std::function<void(TObject *Sender, TJOVDLDataTreeItem *AItem)>;

class TJOVDLQueryDB : public TJOVDLQuery
{
public:
    // AStartThreads false leaves the loader threads suspended, for tests that step them with
    // RunCycle on the main thread.
    explicit TJOVDLQueryDB(TJOVDLOptionen *AOptionen, bool AStartThreads = true);
    ~TJOVDLQueryDB() override;

    // 0 connected; otherwise the own connection's code (1 no version table, 2 other schema
    // version, 3 no connection) or 3 when a thread failed. Only with 0 is anything left connected.
    // May run on a thread other than the main thread (a login of its own), as long as nothing
    // else uses the catalogue meanwhile; the loader threads take their connections under their
    // own locks.
    int ConnectDB();
    void DisConnectDB();
    bool Connected() const { return FConnected; }

    bool GetImageQueryReady() const override { return FImageReady; }
    void SetFilter(TJOVDLFilter *Value) override;

    int DoImageQuery(TJOVDLQueryParams *AFilter) override;
    int DoImageListQuery(TJOVDLQueryParams *AFilter) override;
    // The level is read on the read thread and filed into the tree when it arrives (a level that
    // is there already and not to be refreshed is not read again); the fixed top nodes of an Init
    // request are built at once, their levels follow. 0 when accepted.
    int DoImageTreeQuery(TJOVDLQueryParams *AFilter) override;
    bool ImageTreeQueryPending() const override { return FTreePending > 0; }
    void AfterImageTreeQuery(std::function<void()> ADone) override;
    // A read a window waits on: ARead runs on the read thread with its catalogue object (it may
    // run twice, see TJOVDLReadThreadDB), ADone on the main thread afterwards with whether it went
    // through. False when the read thread takes nothing (stopping).
    bool DoReadQuery(std::function<void(TJOVDLDB *ADB)> ARead, std::function<void(bool AOk)> ADone);
    // False while the catalogue server cannot be reached (see OnReachableChange).
    bool Reachable() const { return FReachable; }
    // True from a list request until its list has arrived or its reading failed (main thread).
    bool ImageListQueryPending() const { return FListPending; }
    int DoDataQuery(std::unique_ptr<TJOVDLDataloadThreadTask> ATask) override;
    int DoDataCacheUpdate(int AMin, int AMax) override;

    const QString &ViewLimitation() const { return FViewLimitation; }
    // Stores the document, raises OnChangeViewLimitation, hands it to the list thread and runs the
    // last list request again.
    void SetViewLimitation(const QString &Value);

    // Manual operations after a successful write task (tree and keyword statistics in memory).
    // They take effect in the order they were asked. Those that need a keyword's id or the highest
    // view count read it on the read thread and take effect when it arrives; the ones asked after
    // them wait for it, so the window never waits for the server. A read that fails changes
    // nothing (the last known highest view count stays).
    void ManualTreeDateAdd(const QString &AYear, const QString &AMonth, const QString &ADay,
                           int AYearid, int AMonthID, int ADayID);
    void ManualTreeDateDel(int AYearid, int AMonthID, int ADayID);
    void ManualTreeFotoAlbumAdd(int AID, int AParent, const QString &AName);
    void ManualTreeFotoAlbumEdit(int AID, int AParent, const QString &AName);
    void ManualTreeFotoAlbumDelete(int AID);
    void ManualTreeKeywordCategoryAdd(int AID, int AParent, const QString &AName,
                                      const TJOVDLKeywordList *AKeywords);
    void ManualTreeKeywordCategoryEdit(int AID, int AParent, const QString &AName,
                                       const TJOVDLKeywordList *AKeywords);
    void ManualTreeKeywordCategoryDelete(int AID);
    void ManualKeywordAdd(int AImageID, const QString &AKeyword);
    void ManualKeywordRemove(int AImageID, const QString &AKeyword);
    void ManualKeywordDelete(const QString &AKeyword);
    void ManualKeywordReplace(const QString &AKeyword, const QString &AKeywordNew);
    void ManualRefreshViewCountMax();
    // ADone runs (main thread) once every manual operation asked so far took effect: at once when
    // none waits for its read.
    void AfterManualOperations(std::function<void()> ADone);
    // Manual operations that have not taken effect yet (they wait for a read).
    int ManualPending() const { return int(FManualSteps.size()); }

    // Handlers bound to the threads' events (main thread, inside the synchronised call).
    void DoOnImageThreadImage(TObject *ASender);
    void DoOnImageThreadRefresh(TObject *ASender);
    void DoOnImageThreadFailed(TObject *ASender);
    void DoOnImageThreadViewCountChange(TObject *ASender, int AID, int AViewCount);
    // Files a run of items (it takes them all).
    void DoOnImageListThreadImageAdd(TObject *ASender,
                                     std::vector<std::unique_ptr<TJOVDLDataListItemDB>> &AData);
    void DoOnImageListThreadImageList(TObject *ASender);
    void DoOnImageListThreadImageListFirst(TObject *ASender);
    void DoOnImageListThreadKeywords(TObject *ASender, TJOVDLKeywordList *AKeywords);
    void DoOnDataCacheThumbnailGet(TObject *ASender, int AID, QString &AIdent, TBitmap32 *&AThumb);
    void DoOnDataCacheThumbnailUpdate(TObject *ASender, const QString &AIdent, TBitmap32 *AThumb);

    // The query's own catalogue object on the main thread. While connected, a connection the server
    // lost is opened anew here first (one try; a server that does not answer holds the caller up
    // to the connect bound, so windows read through DoReadQuery instead).
    TJOVDLDB *DB();
    TJOVDLDataDB *DataDB() const;
    // The loader threads (for the tests that step them).
    TJOVDLImageLoadThreadDB *ImageThread() const { return FImageThread.get(); }
    TJOVDLImageListLoadThreadDB *ListThread() const { return FListThread.get(); }
    TJOVDLDataLoadThreadDB *LookupThread() const { return FLookupThread.get(); }
    TJOVDLDataCacheThreadDB *CacheThread() const { return FCacheThread.get(); }
    TJOVDLReadThreadDB *ReadThread() const { return FReadThread.get(); }
    const TJOVDLQueryParamsImageListDB *LastListRequest() const { return FLastList.get(); }

    TJOVDLQueryManualTreeOnAddItem ManualTreeOnAddItem;
    TJOVDLQueryManualTreeOnDelItem ManualTreeOnDelItem;
    TNotifyEvent ManualTreeOnUpdateReady;
    TNotifyEvent OnChangeViewLimitation;
    // The catalogue server stopped answering (a connection lost and no new one coming up) or
    // answers again. Only on a change, while connected.
    std::function<void(TObject *Sender, bool AReachable)> OnReachableChange;
    // A read of one of the threads found the catalogue's tables gone (the catalogue was deleted).
    // While connected; each thread tells it once per connection.
    TNotifyEvent OnCatalogueGone;
    // ImageListQueryPending changed (main thread).
    TNotifyEvent OnImageListPendingChange;

private:
    void SetListPending(bool APending);
    // The first child of the tree's root of that fixed kind; none when missing.
    TJOVDLDataTreeItem *FixedNode(TJOVDLDataTreeItemTyp ATyp) const;
    // A new catalogue node (sorted children) under AParent, announced.
    TJOVDLDataTreeItem *AddNode(TJOVDLDataTreeItem *AParent, TJOVDLDataTreeItemTyp ATyp, int AID,
                                const QString &ACaption);
    // Announces the node, then removes and frees it with its subtree.
    void RemoveNode(TJOVDLDataTreeItem *ANode);
    // The node with that row id below the fixed node (none when either is missing).
    TJOVDLDataTreeItem *FindBelow(TJOVDLDataTreeItemTyp ARoot, int AID) const;
    // The category's keyword children follow the list; AIDs holds the id read for each (-1 when
    // unknown: no node for it).
    void SyncCategoryKeywords(TJOVDLDataTreeItem *ACategory, const QStringList &AKeywords,
                              const std::vector<int> &AIDs);
    // Queues a manual operation: ARead (may be empty) runs on the read thread, AApply on the main
    // thread once every operation asked before it took effect, told whether its read went
    // through.
    void AddManualStep(std::function<void(TJOVDLDB *ADB)> ARead,
                       std::function<void(bool AOk)> AApply);
    void RunManualSteps();
    void FireUpdateReady();
    void StopThreads();
    // Asks the read thread for the level of ANode; the answer is filed unless the node went
    // meanwhile.
    void RequestTreeLevel(TJOVDLDataTreeItem *ANode, bool ARefresh);
    // One level asked for has arrived (or failed); the waiters run once none is pending.
    void TreeLevelDone();
    void DoOnThreadReachable(bool AReachable);
    void DoOnThreadCatalogueGone();

    // A node whose level is being read; Alive turns false when the node is freed meanwhile.
    struct TTreeTarget
    {
        TJOVDLDataTreeItem *Node = nullptr; // not owned
        bool Refresh = false;
        bool Alive = true;
    };

    std::unique_ptr<TJOVDLDB> FDB;
    std::unique_ptr<TJOVDLImageLoadThreadDB> FImageThread;
    std::unique_ptr<TJOVDLImageListLoadThreadDB> FListThread;
    std::unique_ptr<TJOVDLDataLoadThreadDB> FLookupThread;
    std::unique_ptr<TJOVDLDataCacheThreadDB> FCacheThread;
    std::unique_ptr<TJOVDLReadThreadDB> FReadThread;
    std::unique_ptr<TJOVDLTreeLoadDB> FTreeLoader;
    std::vector<std::shared_ptr<TTreeTarget>> FTreeTargets;
    int FTreePending = 0;
    std::vector<std::function<void()>> FTreeWaiters;
    struct TManualStep
    {
        std::function<void(bool AOk)> Apply;
        bool Ready = false;
        bool Ok = false;
    };
    std::deque<std::shared_ptr<TManualStep>> FManualSteps;
    bool FManualRunning = false;
    // Both are set by ConnectDB, which may run on a login thread of its own while the main thread
    // reads them.
    std::atomic<bool> FReachable{true};
    bool FImageReady = true;
    bool FListPending = false;
    std::atomic<bool> FConnected{false};
    QString FViewLimitation;
    std::unique_ptr<TJOVDLQueryParamsImageListDB> FLastList;
};
