// The login thread of the main window against a Firebird login to a server that accepts the
// connection and never answers (a listener of the test's own): its result comes back through the
// event loop with the reason and no exception window; a cancel returns at once and its result says
// so; a login started after a cancel runs once the one given up has ended, whose result is dropped;
// Finish does not wait for the connect's bound.

#include "../../platform/db/dbtestenv.h"
#include "claADOConnection.h"
#include "claTrace.h"
#include "silent_server.h"
#include "testenv.h"
#include "uCatalogueLogin.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTestBoundMs = 30000;

double SecondsSince(Clock::time_point AStart)
{
    return std::chrono::duration<double>(Clock::now() - AStart).count();
}

class CatalogueLogin : public testing::Test
{
protected:
    void SetUp() override
    {
        dbtest::PrepareClientEnvironment();
        ASSERT_GT(FServer.Port(), 0);
    }

    // A Firebird login to the silent server, with the extra keys.
    QString Silent(const QString &AExtra = QString()) const
    {
        return QStringLiteral("Driver={Firebird/InterBase(r) driver};Uid=SYSDBA;Pwd=secret;"
                              "DbName=127.0.0.1/%1:/nowhere/catalogue.fdb")
                   .arg(FServer.Port()) +
               AExtra;
    }
    // A connect function that opens con (raising what the open raises) and answers 0.
    static TCatalogueLogin::TConnect Opening(TADOConnection &ACon)
    {
        return [&ACon] {
            ACon.Open();
            return 0;
        };
    }
    bool Reached(int ABefore) const
    {
        return testenv::WaitUntil([&] { return FServer.Accepted() > ABefore; }, kTestBoundMs);
    }

    testsrv::TSilentServer FServer;
};

TEST_F(CatalogueLogin, AFailedConnectComesBackWithItsReasonAndNoWindow)
{
    TADOConnection con;
    con.SetConnectionString(Silent(QStringLiteral(";CONN_TIMEOUT=1")));
    TCatalogueLogin login;
    std::optional<TCatalogueLogin::TResult> result;
    login.Start(
        [&con] {
            int code = 3;
            TraceGuard(QStringLiteral("M"), QStringLiteral("F"), [&] { code = Opening(con)(); });
            return code;
        },
        [&](const TCatalogueLogin::TResult &r) { result = r; });
    EXPECT_TRUE(login.Pending());
    ASSERT_TRUE(testenv::WaitUntil([&] { return result.has_value(); }, kTestBoundMs));
    EXPECT_FALSE(login.Pending());
    EXPECT_EQ(result->Code, 3);
    EXPECT_FALSE(result->Cancelled);
    EXPECT_TRUE(result->Reason.startsWith(
        QLatin1String("Der Datenbankserver hat auf die Anmeldung nicht geantwortet.")))
        << result->Reason.toStdString();
    EXPECT_TRUE(testenv::Dialogs().empty()) << "an exception window was shown";
}

TEST_F(CatalogueLogin, ACancelReturnsAtOnceAndTheResultSaysSo)
{
    TADOConnection con;
    con.SetConnectionString(Silent()); // the default bound (15 s) is far longer than a cancel
    TCatalogueLogin login;
    std::optional<TCatalogueLogin::TResult> result;
    const int before = FServer.Accepted();
    login.Start(Opening(con), [&](const TCatalogueLogin::TResult &r) { result = r; });
    ASSERT_TRUE(Reached(before));
    const Clock::time_point start = Clock::now();
    login.Cancel();
    EXPECT_FALSE(login.Pending());
    ASSERT_TRUE(testenv::WaitUntil([&] { return result.has_value(); }, kTestBoundMs));
    std::cout << "the cancelled connect answered after " << SecondsSince(start) << " s"
              << std::endl;
    EXPECT_LT(SecondsSince(start), 5.0) << "the connect was not cut short"; // a hang guard only
    EXPECT_TRUE(result->Cancelled);
    EXPECT_EQ(result->Code, 3);
    EXPECT_EQ(result->Reason, QStringLiteral("Der Verbindungsaufbau wurde abgebrochen."));
    EXPECT_FALSE(con.Connected());
    EXPECT_TRUE(testenv::Dialogs().empty());
}

TEST_F(CatalogueLogin, ALoginAfterACancelRunsOnceTheOneGivenUpHasEnded)
{
    TADOConnection first, second;
    first.SetConnectionString(Silent());
    second.SetConnectionString(Silent(QStringLiteral(";CONN_TIMEOUT=1")));
    TCatalogueLogin login;
    std::atomic<bool> firstEnded{false};
    int firstResults = 0;
    std::optional<TCatalogueLogin::TResult> result;
    bool overlapped = false;
    const int before = FServer.Accepted();
    login.Start(
        [&] {
            try {
                first.Open();
            } catch (...) {
                firstEnded.store(true);
                throw;
            }
            return 0;
        },
        [&](const TCatalogueLogin::TResult &) { ++firstResults; });
    ASSERT_TRUE(Reached(before));
    login.Cancel();
    login.Start(
        [&] {
            overlapped = !firstEnded.load();
            return Opening(second)();
        },
        [&](const TCatalogueLogin::TResult &r) { result = r; });
    EXPECT_TRUE(login.Pending());
    ASSERT_TRUE(testenv::WaitUntil([&] { return result.has_value(); }, kTestBoundMs));
    EXPECT_FALSE(overlapped) << "the second login ran beside the one given up";
    EXPECT_FALSE(result->Cancelled);
    EXPECT_TRUE(result->Reason.startsWith(
        QLatin1String("Der Datenbankserver hat auf die Anmeldung nicht geantwortet.")));
    EXPECT_EQ(firstResults, 0) << "the result of the login given up was handed over";
}

TEST_F(CatalogueLogin, FinishDoesNotWaitForTheConnectsBound)
{
    TADOConnection con;
    con.SetConnectionString(Silent());
    int results = 0;
    const int before = FServer.Accepted();
    Clock::time_point start;
    {
        TCatalogueLogin login;
        login.Start(Opening(con), [&](const TCatalogueLogin::TResult &) { ++results; });
        ASSERT_TRUE(Reached(before));
        start = Clock::now();
        login.Finish();
        EXPECT_FALSE(login.Pending());
    }
    std::cout << "Finish ended a pending login after " << SecondsSince(start) << " s" << std::endl;
    EXPECT_LT(SecondsSince(start), 5.0) << "the connect was waited for"; // a hang guard only
    QCoreApplication::processEvents(); // what the login posted would arrive now
    EXPECT_EQ(results, 0);
}

} // namespace
