// The catalogue query with its loader threads running on a seeded MariaDB catalogue whose server
// stops answering (SIGSTOP on the private server, resumed whatever way a test ends) or drops the
// threads' sessions (KILL CONNECTION): disconnecting and destroying the query do not wait for the
// server, a dropped session is opened anew on the next read with its reason in the error log, a
// server that stays away is reported once, and the next ConnectDB works.

#include "cJOVDLDB.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLImageListLoadThreadDB.h"
#include "cJOVDLQueryDB.h"
#include "catalogue_seed.h"
#include "claTrace.h"
#include "mariadb_pause.h"
#include "testenv.h"

#include <QFile>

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
    EXPECT_TRUE(ErrorLog().contains(QLatin1String("EDatabaseError"))) << ErrorLog().toStdString();
    EXPECT_TRUE(GlobalTrace()->GetLastError().Modul.isEmpty())
        << GlobalTrace()->GetLastError().Message.toStdString();
    EXPECT_TRUE(query.Reachable());
    EXPECT_EQ(reports, 0);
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
