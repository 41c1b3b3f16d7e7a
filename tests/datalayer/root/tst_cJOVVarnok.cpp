/*
 * Exercises the root object that hands out queries, a worker and a filter, together with the
 * request and calculation steps of those queries. A query is added by data source and from then on
 * found or deleted by its GUID text. The tests build a fresh TJOVVarnok apiece, so no state passes
 * between them, and the root tears down what it handed out when it goes out of scope. A small
 * query subclass drives the base class's request check directly, while the calculation test has to
 * wait, because its result comes back later on the main thread.
 */
#include "cJOVVarnok.h"

#include "cJOVDLFilter.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLWorker.h"
#include "claBitmap32.h"
#include "testenv.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A query that follows the request protocol for list requests, so the base's helpers are exercised
// without the folder or catalogue loaders.
class TestQuery : public TJOVDLQuery
{
public:
    explicit TestQuery(TJOVDLOptionen *o) : TJOVDLQuery(o, dsDatabase) {}
    int DoImageListQuery(TJOVDLQueryParams *AFilter) override
    {
        // The event goes out ahead of the check, so a refused request still reaches the listener;
        // the count of 4 in the protocol test rests on this order.
        FireBefore(OnBeforeImageListQuery);
        TJOVDLQueryParamsImageListDB *typed = nullptr;
        // The check also does the cast: typed starts as null and may be read once kQueryOk has
        // come back, so the early return has to stay in front of Typ().
        const int check = CheckRequest(AFilter, typed);
        if (check != kQueryOk)
            return check;
        lastTyp = typed->Typ();
        return kQueryOk;
    }
    TJOVDLDataTreeItemTyp lastTyp = tIFileNone;
};

} // namespace

TEST(TJOVVarnok, QueriesByGUID)
{
    TJOVVarnok root;
    TJOVDLQuery *a = root.AddQuery(dsDatabase);
    TJOVDLQuery *b = root.AddQuery(dsFile);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->Optionen(), root.Optionen());
    // Braces around 36 upper-case hex digits and hyphens, 38 characters in total. Lookup compares
    // this text as it stands, which is why the lower-cased form finds nothing.
    EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F-]{36}\\}$").match(a->GUID()).hasMatch());
    EXPECT_NE(a->GUID(), b->GUID());
    EXPECT_EQ(root.GetQuery(b->GUID()), b);
    EXPECT_EQ(root.GetQuery(b->GUID().toLower()), nullptr); // case-sensitive
    EXPECT_EQ(root.GetQuery("{nicht}"), nullptr);
    EXPECT_FALSE(root.DeleteQuery("{nicht}"));
    EXPECT_EQ(root.QueryCount(), 2);
    EXPECT_TRUE(root.DeleteQuery(a->GUID()));
    EXPECT_EQ(root.QueryCount(), 1);
}

TEST(TJOVVarnok, HandsOutTheFolderAndTheCatalogueQueryWithItsOptions)
{
    // Nothing is registered or set up first: the root makes both kinds by itself.
    TJOVVarnok root;
    TJOVDLQuery *folder = root.AddQuery(dsFile);
    TJOVDLQuery *catalogue = root.AddQuery(dsDatabase);
    ASSERT_NE(dynamic_cast<TJOVDLQueryFile *>(folder), nullptr);
    ASSERT_NE(dynamic_cast<TJOVDLQueryDB *>(catalogue), nullptr);
    EXPECT_EQ(folder->DataSource(), dsFile);
    EXPECT_EQ(catalogue->DataSource(), dsDatabase);
    EXPECT_EQ(folder->Optionen(), root.Optionen());
    EXPECT_EQ(catalogue->Optionen(), root.Optionen());
    EXPECT_NE(dynamic_cast<TJOVDLDataFile *>(folder->Data()), nullptr);
    EXPECT_NE(dynamic_cast<TJOVDLDataDB *>(catalogue->Data()), nullptr);
    EXPECT_EQ(root.QueryCount(), 2);
    // A value outside the two sources used above gives null and leaves no entry behind, so the
    // count stays at 2.
    EXPECT_EQ(root.AddQuery(TJOVDLDataSource(7)), nullptr);
    EXPECT_EQ(root.QueryCount(), 2);
}

TEST(TJOVVarnok, WorkerAndFilterAreMadeOnce)
{
    TJOVVarnok root;
    TJOVDLWorker *worker = root.CreateWorker();
    // The second call returns the first pointer instead of making another worker; the root owns
    // it, so callers must not delete it.
    EXPECT_EQ(root.CreateWorker(), worker);
    TJOVDLFilter *filter = root.CreateFilter();
    EXPECT_EQ(root.CreateFilter(), filter);
    TJOVDLQuery *query = root.AddQuery(dsDatabase);
    query->SetFilter(filter);
    EXPECT_EQ(query->Filter(), filter);
    // Destruction: worker, filter, queries, options — must end without hanging.
}

TEST(TJOVDLQuery, RequestProtocolBeforeEventThenCheck)
{
    TJOVVarnok root;
    // The root is declared before the query, so the options the query points to are destroyed
    // after it.
    auto owned = std::make_unique<TestQuery>(root.Optionen());
    TestQuery *query = owned.get();
    int before = 0;
    query->OnBeforeImageListQuery = [&](TObject *sender) {
        EXPECT_EQ(sender, query);
        ++before;
    };
    EXPECT_EQ(query->DoImageListQuery(nullptr), 1000);
    // The ID is plausible on purpose: the request is refused for its class alone, with the same
    // code 1000 as null.
    TJOVDLQueryParamsImageDB wrongClass;
    wrongClass.SetID(3);
    EXPECT_EQ(query->DoImageListQuery(&wrongClass), 1000);
    TJOVDLQueryParamsImageListDB failing;
    // The right class this time, but an album item with ID -1 fails the parameters' own check,
    // hence 1005 and not 1000. The tIDBNoAlbum request below passes with no ID set.
    failing.SetTyp(tIDBAlbumItem);
    failing.SetID(-1);
    EXPECT_EQ(query->DoImageListQuery(&failing), 1005);
    TJOVDLQueryParamsImageListDB good;
    good.SetTyp(tIDBNoAlbum);
    EXPECT_EQ(query->DoImageListQuery(&good), 0);
    EXPECT_EQ(query->lastTyp, tIDBNoAlbum);
    EXPECT_EQ(before, 4); // the before-event fires whether or not the request is accepted
    EXPECT_TRUE(query->ImageQueryReady());
    EXPECT_NE(dynamic_cast<TJOVDLDataDB *>(query->Data()), nullptr);
    EXPECT_EQ(query->Data()->FilterInfo()->Filter(), nullptr);
    EXPECT_EQ(query->DoDataCacheUpdate(0, 9), 0);
}

TEST(TJOVDLQuery, CalcTasksComeBackOnTheMainThreadAndDieWithTheQuery)
{
    TJOVVarnok root;
    TJOVDLQuery *query = root.AddQuery(dsDatabase);
    bool done = false;
    auto task = std::make_unique<TJOVDLDataCalcThreadTaskHistogram>();
    task->Image()->SetSize(4, 4);
    task->Image()->Clear(0xFF808080);
    // The handler must be in place before the move below: afterwards task is empty and the
    // calculation may already be running.
    task->OnTaskDone = [&](TObject *) {
        EXPECT_TRUE(IsMainThread());
        done = true;
    };
    EXPECT_EQ(query->DoCalcQuery(std::move(task)), 0);
    EXPECT_EQ(query->DoCalcQuery(nullptr), 0);
    ASSERT_TRUE(testenv::WaitUntil([&] { return done; }));
    auto queued = std::make_unique<TJOVDLDataCalcThreadTaskHistogram>();
    queued->Image()->SetSize(2, 2);
    query->DoCalcQuery(std::move(queued));
    EXPECT_TRUE(root.DeleteQuery(query->GUID())); // stops the calc thread with a task queued
}

TEST(FolderQueryRoot, TheRootMakesAWorkingFolderQuery)
{
    TJOVVarnok root;
    QFile empty(testenv::TempFolder() + "JOV.db"); // an empty database
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    // Opening and closing leaves a file of zero bytes, which SQLite accepts as an empty database.
    empty.close();
    root.Optionen()->SetSQLiteDBFile(testenv::TempFolder() + "JOV.db");
    auto *query = dynamic_cast<TJOVDLQueryFile *>(root.AddQuery(dsFile));
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->ConnectDB(), 0);
    EXPECT_TRUE(query->Connected());
    query->DisConnectDB();
    EXPECT_FALSE(query->Connected());
    // The same query is used again, so this shows that the path is taken from the options at
    // ConnectDB and not when the query is made. The folder in the new path does not exist, and
    // connecting reports 3.
    root.Optionen()->SetSQLiteDBFile(testenv::TempFolder() + "gibtsnicht/JOV.db");
    EXPECT_EQ(query->ConnectDB(), 3);
}
