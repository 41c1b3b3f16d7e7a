// The login thread of the main window against a Firebird login to a server that accepts the
// connection and never answers (a listener of the test's own): its result comes back through the
// event loop with the reason and no exception window; a cancel returns at once and its result says
// so; a login started after a cancel, or after a release of the sessions, runs once the one before
// has ended, whose result is dropped; Finish does not wait for the connect's bound. A login to the
// web back-end is given up the same way, whether its peer does not answer the connect or a later
// request, and releasing what it left asks the peer nothing.

#include "../../platform/db/dbtestenv.h"
#include "claADOConnection.h"
#include "claTrace.h"
#include "claZQGeneralDB.h"
#include "claZQWebDBConnection.h"
#include "silent_server.h"
#include "testenv.h"
#include "uCatalogueLogin.h"
#include "webdbpeer.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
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

// The end of a connection's sessions runs behind the window and is no login; a login started
// meanwhile runs once it has ended, and only the newer login's result is handed over.
TEST_F(CatalogueLogin, ALoginAfterAReleaseRunsOnceItHasEnded)
{
    TCatalogueLogin login;
    std::promise<void> go;
    std::shared_future<void> goes = go.get_future().share();
    std::atomic<bool> released{false};
    int releaseResults = 0;
    login.Release(
        [&] {
            goes.wait_for(std::chrono::milliseconds(kTestBoundMs));
            released.store(true);
            return 0;
        },
        [&](const TCatalogueLogin::TResult &) { ++releaseResults; });
    EXPECT_FALSE(login.Pending()) << "a release counts as a login";
    bool overlapped = true;
    std::optional<TCatalogueLogin::TResult> result;
    login.Start(
        [&] {
            overlapped = !released.load();
            return 0;
        },
        [&](const TCatalogueLogin::TResult &r) { result = r; });
    EXPECT_TRUE(login.Pending());
    go.set_value();
    ASSERT_TRUE(testenv::WaitUntil([&] { return result.has_value(); }, kTestBoundMs));
    EXPECT_FALSE(overlapped) << "the login ran beside the release";
    EXPECT_EQ(result->Code, 0);
    EXPECT_FALSE(result->Cancelled);
    EXPECT_EQ(releaseResults, 0) << "the release's answer was handed over after a newer login";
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

// The web back-end's login: the connect function connects the facade and reads one row, as the
// window's connect reads the catalogue's version.
class WebCatalogueLogin : public testing::Test
{
protected:
    static void SetUpTestSuite() { FPeer = new TWebDBPeer(); }
    static void TearDownTestSuite()
    {
        delete FPeer;
        FPeer = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(FPeer->Running()) << "python3 peer did not start";
        ASSERT_GT(FSilent.Port(), 0);
        FPeer->Reset();
        FDB.SetDriver(gdWebDB);
    }

    static QString At(const QString &ABase)
    {
        return QStringLiteral("Host=") + ABase + QStringLiteral(";User=ann;Password=pw");
    }
    TCatalogueLogin::TConnect Connecting(const QString &AConnection)
    {
        return [this, AConnection] {
            FDB.Connect(AConnection);
            if (!FDB.Connected())
                return 3;
            auto query = FDB.Connection()->CreateQuery();
            query->SQL().SetText(QStringLiteral("SELECT 1 AS ONE"));
            query->Open();
            return query->FieldAsInteger(QStringLiteral("ONE")) == 1 ? 0 : 1;
        };
    }
    bool Asked(const QString &AScript) const
    {
        return testenv::WaitUntil(
            [&] {
                for (const auto &entry : FPeer->Log())
                    if (entry[QStringLiteral("script")].toString() == AScript)
                        return true;
                return false;
            },
            kTestBoundMs);
    }

    static TWebDBPeer *FPeer;
    testsrv::TSilentServer FSilent;
    TZQGeneralDB FDB;
};

TWebDBPeer *WebCatalogueLogin::FPeer = nullptr;

TEST_F(WebCatalogueLogin, APendingLoginIsGivenUpAtOnceAndALaterOneWorks)
{
    struct Case
    {
        const char *Name;
        bool SilentPeer; // else the peer answers the connect and holds the read
    };
    const Case cases[] = {{"the connect gets no answer", true},
                          {"the first read gets no answer", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        FPeer->Reset();
        // Far longer than the test waits: only the cancel can end the request in time.
        FPeer->SetReply(QStringLiteral("open.php"), "<rows/>", 200, 10 * kTestBoundMs);
        TCatalogueLogin login;
        std::optional<TCatalogueLogin::TResult> result;
        const int before = FSilent.Accepted();
        login.Start(
            Connecting(c.SilentPeer
                           ? At(QStringLiteral("http://127.0.0.1:%1/jov/").arg(FSilent.Port()))
                           : At(FPeer->Base())),
            [&](const TCatalogueLogin::TResult &r) { result = r; });
        if (c.SilentPeer)
            ASSERT_TRUE(
                testenv::WaitUntil([&] { return FSilent.Accepted() > before; }, kTestBoundMs));
        else
            ASSERT_TRUE(Asked(QStringLiteral("open.php")));
        const Clock::time_point start = Clock::now();
        login.Cancel();
        EXPECT_FALSE(login.Pending());
        ASSERT_TRUE(testenv::WaitUntil([&] { return result.has_value(); }, kTestBoundMs))
            << "the request was not cut short";
        std::cout << c.Name << ": the cancelled login answered after " << SecondsSince(start)
                  << " s" << std::endl;
        login.Finish(); // the login's thread has ended: what it left is this thread's now
        EXPECT_TRUE(result->Cancelled);
        EXPECT_EQ(result->Code, 3);
        EXPECT_EQ(result->Reason, QStringLiteral("Die Anfrage an den Server wurde abgebrochen."));
        EXPECT_FALSE(FDB.Connected());
        // Releasing what the login left, on this thread, asks the peer given up nothing.
        FPeer->Reset();
        FDB.DisConnect();
        EXPECT_TRUE(FPeer->Log().isEmpty()) << "the release sent a request";
        EXPECT_TRUE(testenv::Dialogs().empty());

        result.reset();
        login.Start(Connecting(At(FPeer->Base())),
                    [&](const TCatalogueLogin::TResult &r) { result = r; });
        ASSERT_TRUE(testenv::WaitUntil([&] { return result.has_value(); }, kTestBoundMs));
        login.Finish();
        EXPECT_FALSE(result->Cancelled);
        EXPECT_EQ(result->Code, 0) << result->Reason.toStdString();
        EXPECT_TRUE(FDB.Connected());
        FDB.DisConnect();
    }
}

} // namespace
