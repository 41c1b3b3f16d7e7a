/*
 * Answers the views' requests for catalogue images by passing them to loader threads, each with a
 * connection of its own, and files what comes back through their events. The constructor binds
 * those events, and ConnectDB opens the query's own connection first and then the threads'.
 * Images, lists, keyword lookups and thumbnails each have a thread, while tree levels, free reads
 * and manual steps share the read thread. The pending tree levels and manual steps are kept
 * without a lock, because requests and answers both run on the main thread. Threads must be
 * stopped before anything their events reach is freed.
 */
#include "cJOVDLQueryDB.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBImage.h"
#include "cJOVDLDBTree.h"
#include "cJOVDLDataCache.h"
#include "cJOVDLDataCacheThreadDB.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataLoadThreadDB.h"
#include "cJOVDLImageListLoadThreadDB.h"
#include "cJOVDLImageLoadThreadDB.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLReadThreadDB.h"
#include "cJOVDLTreeLoadDB.h"
#include "claException.h"
#include "claThread.h"
#include "claTrace.h"
#include "uMD5.h"

#include <algorithm>

namespace {
const char *const kModul = "Varnok.bpl";
} // namespace

TJOVDLQueryDB::TJOVDLQueryDB(TJOVDLOptionen *AOptionen, bool AStartThreads)
    : TJOVDLQuery(AOptionen, dsDatabase)
{
    using namespace std::placeholders;
    // Without started threads the objects exist and take requests, but nothing runs by itself.
    const bool suspended = !AStartThreads;
    FDB = std::make_unique<TJOVDLDB>(AOptionen);

    FImageThread = std::make_unique<TJOVDLImageLoadThreadDB>(AOptionen, suspended);
    // The options may be null here; the view duration is then 0.
    FImageThread->SetViewDuration(AOptionen ? AOptionen->ViewDuration() : 0);
    // The base constructor has already made the shown image, so the thread can be given it before
    // any request.
    FImageThread->SetData(DataDB());
    FImageThread->OnImage = [this](TObject *s) { DoOnImageThreadImage(s); };
    FImageThread->OnRefresh = [this](TObject *s) { DoOnImageThreadRefresh(s); };
    FImageThread->OnImageFailed = [this](TObject *s) { DoOnImageThreadFailed(s); };
    FImageThread->OnViewCountChange = [this](TObject *s, int id, int count) {
        DoOnImageThreadViewCountChange(s, id, count);
    };

    FListThread = std::make_unique<TJOVDLImageListLoadThreadDB>(AOptionen, suspended);
    // The filter is still unset at this point; SetFilter passes on later changes.
    FListThread->SetFilter(Filter());
    FListThread->OnImageAdd = [this](TObject *s, TJOVDLDataListItemsDB &items) {
        DoOnImageListThreadImageAdd(s, items);
    };
    FListThread->OnImageList = [this](TObject *s) { DoOnImageListThreadImageList(s); };
    FListThread->OnImageListFirst = [this](TObject *s) { DoOnImageListThreadImageListFirst(s); };
    FListThread->OnKeywords = [this](TObject *s, TJOVDLKeywordList *k) {
        DoOnImageListThreadKeywords(s, k);
    };

    FLookupThread = std::make_unique<TJOVDLDataLoadThreadDB>(AOptionen, suspended);

    FCacheThread = std::make_unique<TJOVDLDataCacheThreadDB>(AOptionen, suspended);
    FCacheThread->OnThumbnailGet = [this](TObject *s, int id, QString &ident, TBitmap32 *&bmp) {
        DoOnDataCacheThumbnailGet(s, id, ident, bmp);
    };
    FCacheThread->OnThumbnailUpdate = [this](TObject *s, const QString &ident, TBitmap32 *bmp) {
        DoOnDataCacheThumbnailUpdate(s, ident, bmp);
    };

    FReadThread = std::make_unique<TJOVDLReadThreadDB>(AOptionen, suspended);
    // The read thread answers a lost connection itself (a new one, one more try, one message).
    FReadThread->DB()->Tree()->SetRaiseErrors(true);
    for (TJOVDLDBLoadThread *t : std::initializer_list<TJOVDLDBLoadThread *>{
             FImageThread.get(), FListThread.get(), FLookupThread.get(), FCacheThread.get(),
             FReadThread.get()}) {
        // All five threads report to the same two handlers, which decide what reaches the views.
        t->OnReachableChange = [this](TObject *, bool r) { DoOnThreadReachable(r); };
        t->OnCatalogueGone = [this](TObject *) { DoOnThreadCatalogueGone(); };
    }

    FTreeLoader = std::make_unique<TJOVDLTreeLoadDB>();
    FTreeLoader->SetOptionen(AOptionen);
    // A level that arrives for a node freed meanwhile (a reload, a deleted album) is dropped.
    DataTree()->AddItemFreedListener([this](const TJOVDLDataTreeItem *AItem) {
        // The target is only marked, not removed, as the answer still on its way holds it and
        // takes it out itself. The walk goes on after a match because a refresh can put a second
        // target for the same node in the list.
        for (const std::shared_ptr<TTreeTarget> &t : FTreeTargets)
            if (t->Node == AItem)
                t->Alive = false;
        return true;
    });
    // SetViewLimitation repeats the list remembered here, so it needs a valid "no list" value
    // before the first list query.
    FLastList = std::make_unique<TJOVDLQueryParamsImageListDB>();
    FLastList->SetTyp(tIFileNone);
    FLastList->SetID(-1);
}

TJOVDLQueryDB::~TJOVDLQueryDB()
{
    // The thread events capture this query, so all threads must have ended before the members they
    // use are released.
    StopThreads();
    FImageThread.reset();
    FListThread.reset();
    FLookupThread.reset();
    FCacheThread.reset();
    FReadThread.reset();
    // Callers still waiting for tree levels are dropped without being called.
    FTreeWaiters.clear();
    FTreeLoader.reset();
    FDB.reset();
    // Stopped here and not left to the base, whose destructor runs only after this class's members
    // are gone.
    StopCalcThread();
}

void TJOVDLQueryDB::StopThreads()
{
    // All are told first, then each is waited for, so they wind down together.
    FImageThread->Abort();
    FListThread->Abort();
    for (TThread *t : std::initializer_list<TThread *>{FImageThread.get(), FListThread.get(),
                                                       FLookupThread.get(), FCacheThread.get(),
                                                       FReadThread.get()})
        t->Terminate();
    FImageThread->Stop();
    FListThread->Stop();
    FLookupThread->Stop();
    FCacheThread->Stop();
    FReadThread->Stop();
}

TJOVDLDataDB *TJOVDLQueryDB::DataDB() const
{
    // The cast holds because the constructor passes dsDatabase, for which the base makes a
    // TJOVDLDataDB.
    return static_cast<TJOVDLDataDB *>(Data());
}

int TJOVDLQueryDB::ConnectDB()
{
    // Each code starts as a failure, so a connection that was skipped, or cut short by an
    // exception, counts as not made.
    int codes[6] = {3, 3, 3, 3, 3, 3};
    TTraceScope trace(kModul, "TJOVDLQueryDB.ConnectDB", QStringLiteral("-"));
    // While this is false, reports from the threads about a lost or found server are ignored.
    FConnected = false;
    trace.Guard([&] {
        if (!Optionen())
            return;
        const QString connection = Optionen()->FormatODBC();
        const TZQGeneralDBDriver driver = Optionen()->DBDriver();
        if (FDB->Connected())
            FDB->DisConnect();
        codes[0] = FDB->Connect(driver, connection);
        // If the query's own connection fails, the threads are not tried, and its code becomes the
        // result.
        if (codes[0] != 0)
            return;
        codes[1] = FImageThread->ConnectDB(driver, connection);
        codes[2] = FListThread->ConnectDB(driver, connection);
        codes[3] = FCacheThread->ConnectDB(driver, connection);
        codes[4] = FLookupThread->ConnectDB(driver, connection);
        codes[5] = FReadThread->ConnectDB(driver, connection);
    });
    // Only the own connection's code is passed on. If it returns 5, the result is 5; if it returns
    // 0 but the list thread returns 5, the result is 3 and everything is closed again.
    int result = codes[0] != 0 ? codes[0] : 3;
    if (std::all_of(std::begin(codes), std::end(codes), [](int c) { return c == 0; })) {
        // Set only when all six connections stand. FReachable starts as true, so that the first
        // loss counts as a change.
        FConnected = true;
        FReachable = true;
        // Read with the connect, before any list: a view limitation on the view count is worked
        // out from it.
        trace.Guard([&] { Optionen()->SetViewCountMax(FDB->Image()->SelectMaxViewCount()); });
        result = 0;
    } else {
        // Nothing stays half connected: the threads that made it and the own connection close.
        DisConnectDB();
    }
    trace.SetResult(QString::number(result));
    return result;
}

void TJOVDLQueryDB::SetListPending(bool APending)
{
    if (FListPending == APending)
        return;
    // Stored before the event, so a handler that asks gets the new value. A second list asked for
    // while one is pending raises no event.
    FListPending = APending;
    if (OnImageListPendingChange)
        OnImageListPendingChange(this);
}

void TJOVDLQueryDB::DisConnectDB()
{
    TTraceScope trace(kModul, "TJOVDLQueryDB.DisConnectDB", QStringLiteral("-"));
    // Cleared first, so that whatever the threads report while closing is no longer passed to the
    // views.
    FConnected = false;
    // No list comes over a closed connection (a login runs on a thread of its own).
    if (IsMainThread())
        SetListPending(false);
    // Guarded on its own, so that an exception here does not keep the threads from being
    // disconnected.
    trace.Guard([&] { FDB->DisConnect(); });
    FImageThread->DisConnectDB();
    FListThread->DisConnectDB();
    FCacheThread->DisConnectDB();
    FLookupThread->DisConnectDB();
    FReadThread->DisConnectDB();
}

void TJOVDLQueryDB::SetFilter(TJOVDLFilter *Value)
{
    TJOVDLQuery::SetFilter(Value);
    FListThread->SetFilter(Value);
}

int TJOVDLQueryDB::DoImageQuery(TJOVDLQueryParams *AFilter)
{
    int result = kQueryOk;
    TTraceScope trace(kModul, "TJOVDLQueryDB.DoImageQuery", QStringLiteral("-"));
    trace.Guard([&] {
        // The before-event comes even for a request that is refused afterwards.
        FireBefore(OnBeforeImageQuery);
        // Here a null object is a valid request and means "show nothing"; the list and tree
        // queries answer null with 1000.
        if (AFilter) {
            TJOVDLQueryParamsImageDB *params = nullptr;
            result = CheckRequest(AFilter, params);
            if (result != kQueryOk)
                return;
            // Stays false until the thread's image, refresh or failed event arrives. A refused
            // object returns above, leaving this flag and the running request untouched.
            FImageReady = false;
            FImageThread->SetID(params->ID(), params->PreviewSize());
            return;
        }
        // Nothing is coming: the shown image is cleared and nobody waits for a pending one.
        FImageThread->Abort();
        FImageReady = true;
        if (Data()) {
            Data()->Cleardata();
            // With -1, a view count that still arrives for the former image no longer matches the
            // shown one.
            DataDB()->SetID(-1);
            if (Data()->OnImage)
                Data()->OnImage(this);
        }
    });
    trace.SetResult(QString::number(result));
    return result;
}

int TJOVDLQueryDB::DoImageListQuery(TJOVDLQueryParams *AFilter)
{
    int result = kQueryOk;
    TTraceScope trace(kModul, "TJOVDLQueryDB.DoImageListQuery", QStringLiteral("-"));
    trace.Guard([&] {
        FireBefore(OnBeforeImageListQuery);
        TJOVDLQueryParamsImageListDB *params = nullptr;
        result = CheckRequest(AFilter, params);
        // A refused object leaves the present list, and the one remembered for repeating, as they
        // are.
        if (result != kQueryOk)
            return;
        // The thread starts its statement while the old items are freed here; nothing it hands
        // over can be filed before the list is empty, as filing happens on this thread too.
        FListThread->SetListOrder(DataList()->SortOrder());
        // The sort order is handed over before this call, because this call sets off the reading
        // that uses it.
        FListThread->SetSQL(params->Typ(), params->ID());
        DataList()->Clear();
        // The values are copied, since the parameter object belongs to the caller and may be gone
        // when the list is repeated.
        FLastList->SetTyp(params->Typ());
        FLastList->SetID(params->ID());
        SetListPending(true);
    });
    trace.SetResult(QString::number(result));
    return result;
}

int TJOVDLQueryDB::DoImageTreeQuery(TJOVDLQueryParams *AFilter)
{
    int result = kQueryOk;
    TTraceScope trace(kModul, "TJOVDLQueryDB.DoImageTreeQuery", QStringLiteral("-"));
    trace.Guard([&] {
        FireBefore(OnBeforeImageTreeQuery);
        TJOVDLQueryParamsTreeDB *params = nullptr;
        result = CheckRequest(AFilter, params);
        if (result != kQueryOk)
            return;
        TJOVDLDataTreeItem *node = params->Node();
        // A node that already has children is left alone unless a refresh is asked for; this
        // counts as success.
        if (!node || (!params->RefreshData() && node->Childs()->Count() > 0))
            return;
        if (params->Init()) {
            // The root nodes are built at once, without a read. Their levels are then requested as
            // refreshes, so neither a read under way nor children already there keep them from
            // being read and filed.
            FTreeLoader->BuildRootNodes(node);
            for (int i = 0; i < node->Childs()->Count(); ++i)
                if (TJOVDLTreeLoadDB::HasLevel(node->Childs()->Get(i)->ItemTyp()))
                    RequestTreeLevel(node->Childs()->Get(i), true);
            return;
        }
        // Nodes that have no level in the database are emptied without asking the thread.
        if (!dynamic_cast<TJOVDLDataTreeItemDB *>(node) ||
            !TJOVDLTreeLoadDB::HasLevel(node->ItemTyp())) {
            node->Childs()->ClearList(); // a kind without children
            return;
        }
        RequestTreeLevel(node, params->RefreshData());
    });
    trace.SetResult(QString::number(result));
    return result;
}

void TJOVDLQueryDB::RequestTreeLevel(TJOVDLDataTreeItem *ANode, bool ARefresh)
{
    auto *dbNode = dynamic_cast<TJOVDLDataTreeItemDB *>(ANode);
    if (!dbNode)
        return;
    // A level already on its way is not asked for twice, unless it is to be read anew.
    if (!ARefresh)
        for (const std::shared_ptr<TTreeTarget> &t : FTreeTargets)
            if (t->Node == ANode && t->Alive)
                return;
    // Shared by FTreeTargets, where the freed-item listener can mark it, and by the answer, which
    // checks the mark before it touches the node.
    auto target = std::make_shared<TTreeTarget>();
    target->Node = ANode;
    target->Refresh = ARefresh;
    // Carries the level from the read to the answer. It is a shared pointer around the unique one
    // because a std::function must be copyable, which a lambda holding a unique_ptr is not.
    auto level = std::make_shared<std::unique_ptr<TJOVDLDataTreeItemDB>>();
    // What the read needs is copied here on the main thread. The node itself may be freed while
    // the thread reads, so the read must not touch it.
    const TJOVDLDataTreeItemTyp typ = dbNode->ItemTyp();
    const int id = dbNode->ItemID();
    const bool sorted = ANode->Childs()->SortList();
    FTreeTargets.push_back(target);
    // Counted before the read is handed over, so that the answer always has something to take off.
    ++FTreePending;
    const bool asked = FReadThread->AddRead(
        [level, typ, id, sorted](TJOVDLDB *ADB) {
            *level = TJOVDLTreeLoadDB::ReadLevel(ADB, typ, id, sorted);
        },
        [this, target, level](bool AOk) {
            // Removes this request alone, as pointers are compared; another one for the same node
            // stays. It happens for failed reads too, so the level can be asked for again.
            std::erase(FTreeTargets, target);
            // A node that got its children meanwhile keeps them, unless this was a refresh.
            if (AOk && *level && target->Alive &&
                (target->Refresh || target->Node->Childs()->Count() == 0))
                TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.FileTreeLevel"),
                           [&] { TJOVDLTreeLoadDB::FileLevel(target->Node, **level); });
            // Called whether the level was filed, dropped or not read, since the waiters would
            // otherwise wait for ever.
            TreeLevelDone();
        });
    // For a read that was not taken, the entry and the count are undone here in place of the
    // answer.
    if (!asked) {
        std::erase(FTreeTargets, target);
        TreeLevelDone();
    }
}

void TJOVDLQueryDB::TreeLevelDone()
{
    // With two levels out, the first answer lowers the count from 2 to 1 and returns; the second
    // reaches 0 and lets the waiters run.
    if (--FTreePending > 0)
        return;
    FTreePending = 0;
    std::vector<std::function<void()>> waiters;
    // Taken out before they run: a waiter may ask for another level and register again, which
    // would otherwise change the vector during the walk.
    waiters.swap(FTreeWaiters);
    // Each waiter is guarded by itself, so an exception in one does not keep the others from
    // running.
    for (std::function<void()> &w : waiters)
        TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.AfterImageTreeQuery"), w);
}

void TJOVDLQueryDB::AfterImageTreeQuery(std::function<void()> ADone)
{
    if (!ADone)
        return;
    // There is one count for all levels, so a level requested later, while others are still out,
    // is waited for as well.
    if (FTreePending == 0)
        TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.AfterImageTreeQuery"), ADone);
    else
        FTreeWaiters.push_back(std::move(ADone));
}

bool TJOVDLQueryDB::DoReadQuery(std::function<void(TJOVDLDB *ADB)> ARead,
                                std::function<void(bool AOk)> ADone)
{
    // Runs on the same thread as tree levels and manual steps, so a long read can hold those up.
    return FReadThread->AddRead(std::move(ARead), std::move(ADone));
}

void TJOVDLQueryDB::DoOnThreadReachable(bool AReachable)
{
    // Only a change is passed on. When the image thread reports the server lost, the event fires;
    // the same report from the list thread then changes nothing. The first thread that reaches the
    // server again turns the state back for all.
    if (!FConnected || AReachable == FReachable)
        return;
    FReachable = AReachable;
    TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.DoOnThreadReachable"), [&] {
        if (OnReachableChange)
            OnReachableChange(this, AReachable);
    });
}

void TJOVDLQueryDB::DoOnThreadCatalogueGone()
{
    // Nothing is remembered here, unlike for reachability. A handler that disconnects the query
    // silences the reports that follow, as FConnected is then false.
    if (!FConnected)
        return;
    TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.DoOnThreadCatalogueGone"), [&] {
        if (OnCatalogueGone)
            OnCatalogueGone(this);
    });
}

int TJOVDLQueryDB::DoDataQuery(std::unique_ptr<TJOVDLDataloadThreadTask> ATask)
{
    TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.DoDataQuery"),
               [&] { FLookupThread->AddTask(std::move(ATask)); });
    return kQueryOk;
}

int TJOVDLQueryDB::DoDataCacheUpdate(int AMin, int AMax)
{
    // The base settles first which entries the cache holds for this range; the walk below relies
    // on that.
    int result = TJOVDLQuery::DoDataCacheUpdate(AMin, AMax);
    if (result != kQueryOk)
        return result;
    const bool ok = TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.DoDataCacheUpdate"), [&] {
        // The thread's requests are built anew on each call. With entries 0 to 4, of which 1 to 3
        // are visible and 2 already has its thumbnail, the order asked for is 1, 3, 0, 4.
        FCacheThread->ThumbnailClear();
        TJOVDLDataCache *cache = DataCache();
        // Visible thumbnails first, then the margin around them.
        for (const bool visible : {true, false})
            for (int i = 0; i < cache->Count(); ++i) {
                TJOVDLImageCacheItem *entry = cache->Get(i);
                auto *item = dynamic_cast<TJOVDLDataListItemDB *>(entry->Item());
                // An entry without a catalogue item fails the cast and is skipped, as is one whose
                // thumbnail is there.
                if (!item || entry->Visible() != visible || entry->State() == dlICThumb)
                    continue;
                FCacheThread->ThumbnailLoad(item->ID());
            }
    });
    return ok ? kQueryOk : kQueryCacheUpdateFailed;
}

void TJOVDLQueryDB::SetViewLimitation(const QString &Value)
{
    TTraceScope trace(kModul, "TJOVDLQueryDB.SetViewLimitation", QStringLiteral("-"));
    trace.Guard([&] {
        FViewLimitation = Value;
        if (OnChangeViewLimitation)
            OnChangeViewLimitation(this);
        // The list thread must have the new limitation before the query below sets off its
        // reading.
        FListThread->SetViewLimiation(Value);
        TJOVDLQueryParamsImageListDB params;
        // The last accepted list is asked for again, so that the limitation takes effect. Before
        // any list this is the "no list" request set up in the constructor.
        params.SetTyp(FLastList->Typ());
        params.SetID(FLastList->ID());
        DoImageListQuery(&params);
    });
}

void TJOVDLQueryDB::DoOnImageThreadImage(TObject *ASender)
{
    TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.DoOnImageThreadImage"), [&] {
        if (Data()->OnImage)
            Data()->OnImage(this);
    });
    // Set after the guard, so an exception in a view's handler cannot leave the others waiting.
    // During the event the query still counts as not ready.
    FImageReady = true;
}

void TJOVDLQueryDB::DoOnImageThreadRefresh(TObject *ASender)
{
    TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.DoOnImageThreadRefresh"), [&] {
        if (Data()->OnRefresh)
            Data()->OnRefresh(this);
    });
    // A refresh ends a request as well, for instance when the original follows the preview of the
    // same image.
    FImageReady = true;
}

void TJOVDLQueryDB::DoOnImageThreadFailed(TObject *ASender)
{
    // The image asked for could not be read: what the views hold is the image before it, which
    // is no longer the active one. They show none rather than that one.
    TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.DoOnImageThreadFailed"), [&] {
        Data()->Cleardata();
        if (Data()->OnImage)
            Data()->OnImage(this);
    });
    // The request is over; views that wait for the image must not wait for ever.
    FImageReady = true;
}

void TJOVDLQueryDB::DoOnImageThreadViewCountChange(TObject *ASender, int AID, int AViewCount)
{
    TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.DoOnImageThreadViewCountChange"), [&] {
        // The highest count only rises here: with 40 stored, a count of 41 replaces it and one of
        // 12 changes nothing.
        if (Optionen() && AViewCount > Optionen()->ViewCountMax())
            Optionen()->SetViewCountMax(AViewCount);
        // Another image may be shown by now; the count then goes only to the list item.
        if (DataDB()->ID() == AID) {
            DataDB()->SetViewCount(AViewCount);
            if (Data()->OnRefresh)
                Data()->OnRefresh(this);
        }
        TJOVDLDataListItemDB *found = nullptr;
        for (int i = 0; i < DataList()->Count(); ++i)
            if (auto *item = dynamic_cast<TJOVDLDataListItemDB *>(DataList()->GetRaw(i));
                item && item->ID() == AID)
                found = item;
        // The event is raised after the walk, so a handler that changes the list does not disturb
        // it.
        if (found) {
            found->SetViewCount(AViewCount);
            if (DataList()->OnRefresh)
                DataList()->OnRefresh(this);
        }
    });
}

void TJOVDLQueryDB::DoOnImageListThreadImageAdd(TObject *ASender, TJOVDLDataListItemsDB &AData)
{
    // Built once and kept, since this handler can run many times for one long list.
    static const QString modul = QString::fromLatin1(kModul);
    static const QString funcname = QStringLiteral("TJOVDLQueryDB.DoOnImageListThreadImageAdd");
    TraceGuard(modul, funcname, [&] {
        // AddList takes items of the base type, so they are moved into a new vector. The list owns
        // them afterwards, and AData must not be used for them again.
        std::vector<std::unique_ptr<TJOVDLDataListItem>> items;
        items.reserve(AData.size());
        for (auto &item : AData)
            items.push_back(std::move(item));
        DataList()->AddList(std::move(items));
    });
}

void TJOVDLQueryDB::DoOnImageListThreadImageList(TObject *ASender)
{
    TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.DoOnImageListThreadImageList"), [&] {
        // Also a list whose reading failed ends here, empty.
        SetListPending(false);
        // The range belongs to the list as it was before. It is reset before OnChange, so that
        // views which react to the event start without it.
        DataCache()->SetViewRangeMin(-1);
        DataCache()->SetViewRangeMax(-1);
        if (DataList()->OnChange)
            DataList()->OnChange(this);
    });
}

void TJOVDLQueryDB::DoOnImageListThreadImageListFirst(TObject *ASender)
{
    // The first screen of a long list, before the list is complete: shown as a refresh of the
    // query (the list's change event still comes once, when the whole list is there).
    TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.DoOnImageListThreadImageListFirst"), [&] {
        // The range is reset as for a complete list, but the list stays pending, because more
        // items are still to come.
        DataCache()->SetViewRangeMin(-1);
        DataCache()->SetViewRangeMax(-1);
        if (DataList()->OnRefresh)
            DataList()->OnRefresh(this);
    });
}

void TJOVDLQueryDB::DoOnImageListThreadKeywords(TObject *ASender, TJOVDLKeywordList *AKeywords)
{
    TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.DoOnImageListThreadKeywords"), [&] {
        // Copied into the list's own keyword object, so a pointer a view holds to that object
        // stays valid.
        DataList()->Keywords()->CopyFrom(AKeywords);
        if (DataList()->OnKeywordsChange)
            DataList()->OnKeywordsChange(this);
    });
}

void TJOVDLQueryDB::DoOnDataCacheThumbnailGet(TObject *ASender, int AID, QString &AIdent,
                                              TBitmap32 *&AThumb)
{
    // Set first, so that each early return tells the thread there is no bitmap to fill.
    AThumb = nullptr;
    // A catalogue item's identifier is the digest of its id, and the list keeps its items by
    // identifier, so the item is found without walking the list.
    auto *item = dynamic_cast<TJOVDLDataListItemDB *>(
        DataList()->FindRaw(CalcIdentifier(std::int64_t(AID))));
    // The id is compared as well, so the match does not rest on the digest alone.
    if (!item || item->ID() != AID)
        return;
    AIdent = item->Identifier();
    AThumb = DataCache()->GetThumbnail(AIdent);
}

void TJOVDLQueryDB::DoOnDataCacheThumbnailUpdate(TObject *ASender, const QString &AIdent,
                                                 TBitmap32 *AThumb)
{
    TJOVDLImageCacheItem *entry = DataCache()->Find(AIdent);
    // The visible range may have moved on since the thumbnail was asked for, and its entry may
    // have left the cache.
    if (!entry || !entry->Item())
        return;
    // The state changes before the event, so a view that redraws the item at once finds it up to
    // date.
    DataCache()->ThumbnailUpdateState(AIdent);
    if (DataList()->OnUpdateData)
        DataList()->OnUpdateData(DataList(), entry->ItemIndex());
}

void TJOVDLQueryDB::ManualRefreshViewCountMax()
{
    // The read writes the number and the later step applies it; sharing it keeps it alive for
    // both, however long the step waits in the queue.
    auto count = std::make_shared<int>(0);
    AddManualStep([count](TJOVDLDB *ADB) { *count = ADB->Image()->SelectMaxViewCount(); },
                  [this, count](bool AOk) {
                      // Without an answer the last known highest count stays.
                      if (AOk && Optionen())
                          Optionen()->SetViewCountMax(*count);
                  });
}

TJOVDLDB *TJOVDLQueryDB::DB()
{
    // A new session is opened only while the query counts as connected, so this call does not undo
    // a DisConnectDB. The object is returned in either case, and a caller has to expect it
    // unconnected.
    if (!FConnected || FDB->Connected() || !Optionen())
        return FDB.get();
    // The server lost the session: a new one, as the loader threads open theirs. A failure goes to
    // the error log; the caller finds the catalogue object unconnected and reads nothing.
    try {
        // What is left of the old session is closed before the new connect, and a connect that
        // returns an error code is closed again.
        FDB->DisConnect();
        if (FDB->Connect(Optionen()->DBDriver(), Optionen()->FormatODBC()) != 0)
            FDB->DisConnect();
    } catch (const std::exception &e) {
        GlobalTrace()->ErrorWriteMessage(kModul, QStringLiteral("TJOVDLQueryDB.DB"),
                                         QStringLiteral("Exception: (") + ExceptionClassName(e) +
                                             QLatin1Char(' ') + ExceptionMessage(e) +
                                             QLatin1Char(')'));
        try {
            FDB->DisConnect();
        } catch (const std::exception &) {
            // A connection that did not come up has nothing left to close.
        }
    }
    return FDB.get();
}

void TJOVDLQueryDB::AddManualStep(std::function<void(TJOVDLDB *ADB)> ARead,
                                  std::function<void(bool AOk)> AApply)
{
    // Held by the queue and by the read's answer, whichever needs it longer.
    auto step = std::make_shared<TManualStep>();
    step->Apply = std::move(AApply);
    // Queued before its read is asked for, so the steps take effect in the order of the calls. If
    // A needs a read and B does not, B is ready at once but waits until A's answer has come and A
    // was applied.
    FManualSteps.push_back(step);
    if (!ARead) {
        step->Ready = true;
        step->Ok = true;
    } else if (!FReadThread->AddRead(std::move(ARead), [this, step](bool AOk) {
                   step->Ok = AOk;
                   step->Ready = true;
                   RunManualSteps();
               })) {
        // Marked ready although nothing was read, as it would otherwise block every step behind
        // it.
        step->Ready = true; // stopping: nothing is read any more
    }
    // A step that is ready and first in the queue is applied before this call returns, unless
    // another step is being applied just then.
    RunManualSteps();
}

void TJOVDLQueryDB::RunManualSteps()
{
    // An operation that asks for another one while it takes effect queues it behind itself.
    if (FManualRunning)
        return;
    FManualRunning = true;
    // Stops at the first step still waiting for its read, even if later ones are ready. Steps
    // added by an Apply are picked up by this same loop.
    while (!FManualSteps.empty() && FManualSteps.front()->Ready) {
        const std::shared_ptr<TManualStep> step = FManualSteps.front();
        // Taken off before Apply runs, so steps added meanwhile meet an orderly queue; the local
        // pointer keeps this one alive.
        FManualSteps.pop_front();
        // The guard keeps an exception from leaving FManualRunning set, which would block all
        // later steps.
        TraceGuard(kModul, QStringLiteral("TJOVDLQueryDB.RunManualSteps"),
                   [&] { step->Apply(step->Ok); });
    }
    FManualRunning = false;
}
