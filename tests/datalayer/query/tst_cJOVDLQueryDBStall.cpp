// The catalogue query with its loader threads running on a seeded MariaDB catalogue whose server
// stops answering (SIGSTOP on the private server, resumed whatever way a test ends) or drops the
// threads' sessions (KILL CONNECTION): disconnecting and destroying the query do not wait for the
// server, a dropped session is opened anew on the next read with its reason in the error log, a
// server that stays away is reported once, the manual operations after a write task never hold
// the main thread, and the next ConnectDB works.

#include "cJOVDLDB.h"
#include "cJOVDLDBKeywords.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLImageListLoadThreadDB.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLQueryDB.h"
#include "catalogue_seed.h"
#include "claTrace.h"
#include "mariadb_pause.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <vector>

using testcat::TSeededCatalogue;
using Clock = std::chrono::steady_clock;
using testcat::System;

namespace {

constexpr int kTestBoundMs = 30000;
// How long an event posted to the main thread may wait while the server hangs.
constexpr int kAnswerBoundMs = 500;

// Posts an event to the main thread's loop and waits for it, at most kAnswerBoundMs.
bool MainThreadAnswers()
{
    bool handled = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&handled] { handled = true; }, Qt::QueuedConnection);
    const bool answered = testenv::WaitUntil([&] { return handled; }, kAnswerBoundMs);
    testenv::WaitUntil([&] { return handled; }, kTestBoundMs);
    return answered;
}

int UseCount(TJOVDLKeywordList *AList, const QString &AKeyword)
{
    const TJOVDLKeywordListItem *item = AList->Find(AKeyword);
    return item ? item->UseCount() : 0;
}

class QueryDBStall : public testing::Test
{
protected:
    void SetUp() override
    {
        JOV_REQUIRE_PRIVATE_MARIADB_PID(pid);
        FPid = pid;
        FSeed = std::make_unique<TSeededCatalogue>();
        JOV_MAKE_SEEDED_CATALOGUE(*FSeed, System::MariaDB, 4);
        FSeed->SeedThreeImages();
        FSeed->Configure(FOptionen);
        // Without a read bound only the owner's end of a wait can free a thread.
        FOptionen.SetDBODBC(FSeed->Cat->ConnectionString() + QStringLiteral(";READ_TIMEOUT=0"));
        FErrorLog = testenv::TempFolder() + QStringLiteral("error.log");
        GlobalTrace()->SetSilentMode(true);
        GlobalTrace()->ErrorInitialize(FErrorLog);
    }

    void TearDown() override
    {
        GlobalTrace()->ErrorFree();
        GlobalTrace()->SetSilentMode(false);
    }

    void ListRequest(TJOVDLQueryDB &AQuery)
    {
        TJOVDLQueryParamsImageListDB params;
        params.SetTyp(tIDBDatumTag);
        params.SetID((*FSeed->Seed)[QStringLiteral("D")]);
        ASSERT_EQ(0, AQuery.DoImageListQuery(&params));
    }

    // A list arrives again after a new ConnectDB.
    void ExpectListAfterReconnect(TJOVDLQueryDB &AQuery)
    {
        ASSERT_EQ(0, AQuery.ConnectDB());
        ListRequest(AQuery);
        EXPECT_TRUE(
            testenv::WaitUntil([&] { return AQuery.DataList()->Count() == 3; }, kTestBoundMs));
    }

    QString ErrorLog() const
    {
        QFile f(FErrorLog);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    pid_t FPid = 0;
    std::unique_ptr<TSeededCatalogue> FSeed;
    TJOVDLOptionen FOptionen;
    QString FErrorLog;
};

TEST_F(QueryDBStall, DisconnectAndShutdownDoNotWaitForAStoppedServer)
{
    for (const bool shutdown : {false, true}) {
        SCOPED_TRACE(shutdown ? "shutdown" : "disconnect");
        auto query = std::make_unique<TJOVDLQueryDB>(&FOptionen);
        ASSERT_EQ(0, query->ConnectDB());
        double took = 0;
        {
            testsrv::TServerPause pause(FPid, std::chrono::seconds(kTestBoundMs / 1000));
            ListRequest(*query);
            const Clock::time_point start = Clock::now();
            if (shutdown)
                query.reset();
            else
                query->DisConnectDB();
            took = std::chrono::duration<double>(Clock::now() - start).count();
            EXPECT_FALSE(pause.FailSafeFired()) << "a thread's wait for the server was not ended";
        }
        std::cout << (shutdown ? "destroying" : "disconnecting")
                  << " the query while the server is stopped took " << took << " s" << std::endl;
        if (!shutdown)
            ExpectListAfterReconnect(*query);
    }
}

TEST_F(QueryDBStall, ADisconnectCutsAPendingReconnectShort)
{
    // The read ends at its bound; the read thread then connects anew to the stopped server, which
    // would wait the whole default connect bound (15 s).
    FOptionen.SetDBODBC(FSeed->Cat->ConnectionString() + QStringLiteral(";READ_TIMEOUT=1"));
    TJOVDLQueryDB query(&FOptionen);
    ASSERT_EQ(0, query.ConnectDB());
    double took = 0;
    {
        testsrv::TServerPause pause(FPid, std::chrono::seconds(kTestBoundMs / 1000));
        bool answered = false;
        ASSERT_TRUE(query.DoReadQuery(
            [](TJOVDLDB *ADB) { ADB->Keywords()->SelectKeywordID(QStringLiteral("Haus")); },
            [&](bool) { answered = true; }));
        // The lost read is in the error log before the new connect starts.
        ASSERT_TRUE(testenv::WaitUntil(
            [&] { return ErrorLog().contains(QLatin1String("Lost connection")); }, kTestBoundMs))
            << ErrorLog().toStdString();
        const Clock::time_point start = Clock::now();
        query.DisConnectDB();
        took = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_FALSE(pause.FailSafeFired());
        EXPECT_LT(took, 5.0) << "the disconnect waited for the connect"; // a hang guard only
        EXPECT_TRUE(testenv::WaitUntil([&] { return answered; }, kTestBoundMs));
    }
    std::cout << "disconnecting while a reconnect waits for the stopped server took " << took
              << " s" << std::endl;
    ExpectListAfterReconnect(query);
}

TEST_F(QueryDBStall, SessionsKilledByTheServerAreOpenedAnewOnTheNextRead)
{
    TJOVDLQueryDB query(&FOptionen);
    ASSERT_EQ(0, query.ConnectDB());
    int reports = 0;
    query.OnReachableChange = [&](TObject *, bool) { ++reports; };
    // Every other session on the catalogue goes: the query's own and its threads'.
    auto ids = JOVDLOpenSQL(
        FSeed->Con,
        TJOVDLSQLStatement(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST "
                                          "WHERE DB = :DB: AND ID <> CONNECTION_ID()"))
            .AddString(QStringLiteral("DB"), FSeed->Cat->DatabaseName()));
    int killed = 0;
    for (; !ids->Eof(); ids->Next(), ++killed)
        FSeed->Con.ExecSQL(
            QStringLiteral("KILL CONNECTION %1").arg(ids->FieldAsInteger(QStringLiteral("ID"))));
    EXPECT_GE(killed, 6);

    // The next list and the next tree level come on new sessions, without a new ConnectDB; the
    // lost sessions are in the error log, and nobody is shown an exception.
    ListRequest(query);
    EXPECT_TRUE(testenv::WaitUntil([&] { return query.DataList()->Count() == 3; }, kTestBoundMs));
    TJOVDLQueryParamsTreeDB init;
    init.SetNode(query.DataTree()->RootNode());
    init.SetInit(true);
    ASSERT_EQ(0, query.DoImageTreeQuery(&init));
    ASSERT_TRUE(testenv::WaitUntil([&] { return !query.ImageTreeQueryPending(); }, kTestBoundMs));
    TJOVDLDataTreeItem *dates = query.DataTree()->RootNode()->FindChild(tIDBDatumRoot, QString());
    ASSERT_NE(dates, nullptr);
    EXPECT_GT(dates->Childs()->Count(), 0);
    // The query's own connection finds its session gone with its next statement, and the use
    // after that opens a new one.
    try {
        query.DB()->Keywords()->SelectKeywordID(QStringLiteral("Haus"));
    } catch (const std::exception &) {
    }
    EXPECT_GT(query.DB()->Keywords()->SelectKeywordID(QStringLiteral("Haus")), 0);
    EXPECT_TRUE(ErrorLog().contains(QLatin1String("EDatabaseError"))) << ErrorLog().toStdString();
    EXPECT_TRUE(GlobalTrace()->GetLastError().Modul.isEmpty())
        << GlobalTrace()->GetLastError().Message.toStdString();
    EXPECT_TRUE(query.Reachable());
    EXPECT_EQ(reports, 0);
}

TEST_F(QueryDBStall, ManualOperationsAfterAWriteTaskWaitForTheServerOffTheMainThreadInOrder)
{
    TJOVDLQueryDB query(&FOptionen);
    ASSERT_EQ(0, query.ConnectDB());
    ListRequest(query);
    TJOVDLKeywordList *stats = query.DataList()->Keywords();
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return query.DataList()->Count() == 3 && stats->Count() > 0; }, kTestBoundMs));
    ASSERT_TRUE(testenv::WaitUntil([&] { return query.ManualPending() == 0; }, kTestBoundMs));
    const int haus = UseCount(stats, QStringLiteral("Haus"));
    ASSERT_GT(UseCount(stats, QStringLiteral("Müller")), 0);
    FOptionen.SetViewCountMax(0);
    QStringList done;
    {
        testsrv::TServerPause pause(FPid, std::chrono::seconds(kTestBoundMs / 1000));
        // What the window does after a keyword was added and one deleted: the id and the highest
        // view count are read on the read thread; the deletion waits behind them.
        query.ManualKeywordAdd(-1, QStringLiteral("Haus"));
        query.AfterManualOperations([&] { done << QStringLiteral("add"); });
        query.ManualRefreshViewCountMax();
        query.ManualKeywordDelete(QStringLiteral("Müller"));
        query.AfterManualOperations([&] { done << QStringLiteral("delete"); });
        EXPECT_TRUE(MainThreadAnswers()) << "a manual operation held the main thread";
        EXPECT_TRUE(MainThreadAnswers());
        EXPECT_EQ(query.ManualPending(), 5);
        EXPECT_TRUE(done.isEmpty());
        EXPECT_EQ(UseCount(stats, QStringLiteral("Müller")), 1) << "the deletion overtook the add";
        EXPECT_FALSE(pause.FailSafeFired());
    }
    // The server answers again: everything takes effect in the order asked, without ConnectDB.
    ASSERT_TRUE(testenv::WaitUntil([&] { return query.ManualPending() == 0; }, kTestBoundMs));
    EXPECT_EQ(done, (QStringList{QStringLiteral("add"), QStringLiteral("delete")}));
    EXPECT_EQ(UseCount(stats, QStringLiteral("Haus")), haus + 1);
    EXPECT_EQ(UseCount(stats, QStringLiteral("Müller")), 0);
    EXPECT_GE(FOptionen.ViewCountMax(), 3);
    ListRequest(query);
    EXPECT_TRUE(testenv::WaitUntil([&] { return query.DataList()->Count() == 3; }, kTestBoundMs));
    EXPECT_TRUE(GlobalTrace()->GetLastError().Modul.isEmpty())
        << GlobalTrace()->GetLastError().Message.toStdString();
}

TEST_F(QueryDBStall, AStalledServerIsReportedOnceAndTheNextLevelAfterItArrives)
{
    FOptionen.SetDBODBC(FSeed->Cat->ConnectionString() +
                        QStringLiteral(";READ_TIMEOUT=1;CONN_TIMEOUT=1"));
    TJOVDLQueryDB query(&FOptionen);
    ASSERT_EQ(0, query.ConnectDB());
    std::vector<bool> reports;
    query.OnReachableChange = [&](TObject *, bool AReachable) { reports.push_back(AReachable); };
    TJOVDLQueryParamsTreeDB init;
    init.SetNode(query.DataTree()->RootNode());
    init.SetInit(true);
    {
        testsrv::TServerPause pause(FPid, std::chrono::seconds(kTestBoundMs / 1000));
        // The five fixed nodes are there at once; their levels wait for the server.
        ASSERT_EQ(0, query.DoImageTreeQuery(&init));
        EXPECT_EQ(query.DataTree()->RootNode()->Childs()->Count(), 5);
        EXPECT_TRUE(query.ImageTreeQueryPending());
        ListRequest(query);
        EXPECT_TRUE(
            testenv::WaitUntil([&] { return !query.ImageTreeQueryPending(); }, kTestBoundMs));
        EXPECT_FALSE(pause.FailSafeFired());
    }
    ASSERT_FALSE(reports.empty());
    EXPECT_FALSE(reports.front());
    // The server answers again: the next level comes on a new connection.
    TJOVDLDataTreeItem *dates = query.DataTree()->RootNode()->FindChild(tIDBDatumRoot, QString());
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->Childs()->Count(), 0);
    TJOVDLQueryParamsTreeDB level;
    level.SetNode(dates);
    ASSERT_EQ(0, query.DoImageTreeQuery(&level));
    ASSERT_TRUE(testenv::WaitUntil([&] { return !query.ImageTreeQueryPending(); }, kTestBoundMs));
    EXPECT_GT(dates->Childs()->Count(), 0);
    // Told once that the server is away, and that it answers again.
    EXPECT_EQ(std::count(reports.begin(), reports.end(), false), 1);
    EXPECT_TRUE(reports.back());
    EXPECT_TRUE(query.Reachable());
    EXPECT_TRUE(GlobalTrace()->GetLastError().Modul.isEmpty())
        << GlobalTrace()->GetLastError().Message.toStdString();
}

} // namespace
