// A database server that stops answering or drops the session, on the real servers: the private
// MariaDB server stopped with SIGSTOP (resumed whatever way a test ends), over TCP and over its
// socket file, or its session killed from a second connection; a Firebird server of the test's own
// stopped the same way; an embedded Firebird attachment aborted in the middle of a statement; a
// server that accepts connections and never answers. Each case ends with the connection lost (or
// never made), the reason in the error, and a new Open that works.

#include "dbtestenv.h"
#include "firebird_server.h"
#include "mariadb_pause.h"
#include "silent_server.h"
#include "testenv.h"
#include "uDBConnectionString.h"
#include "uDBDriver.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QProcess>

#include <chrono>
#include <functional>
#include <future>
#include <iostream>
#include <thread>

using Clock = std::chrono::steady_clock;

namespace {

// Far above every bound under test: a call that is not ended by its bound or by Abort fails the
// test instead of holding it.
constexpr auto kTestBound = std::chrono::seconds(30);

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

QVariant SelectOne(TADOConnection &con, const QString &sql)
{
    TADOQuery q(&con);
    q.SetSQL(sql);
    q.Open();
    return q.RecordCount() > 0 ? q.Fields(0).AsVariant() : QVariant();
}

// The statement's error; empty state and "no error" message when it did not raise.
EDatabaseError ErrorOf(TADOConnection &con, const QString &sql)
{
    try {
        SelectOne(con, sql);
    } catch (const EDatabaseError &e) {
        return e;
    }
    return EDatabaseError(QStringLiteral("no error"));
}

void ExpectLostAndReopens(TADOConnection &con, const QString &probe)
{
    EXPECT_TRUE(con.Lost());
    EXPECT_FALSE(con.Connected());
    // Every later statement fails at once with the reason, without asking the server.
    const EDatabaseError later = ErrorOf(con, probe);
    EXPECT_TRUE(IsConnectionLostError(later.SQLState())) << later.Message().toStdString();
    EXPECT_NO_THROW(con.RollbackTrans()); // the transaction went with the session
    con.Open();
    ASSERT_TRUE(con.Connected());
    EXPECT_FALSE(con.Lost());
    EXPECT_EQ(SelectOne(con, probe).toInt(), 1);
}

class MariaDBStall : public testing::Test
{
protected:
    void SetUp() override
    {
        dbtest::PrepareClientEnvironment();
        JOV_REQUIRE_MARIADB(cs);
        JOV_REQUIRE_PRIVATE_MARIADB_PID(pid);
        FConnectionString = cs;
        FPid = pid;
    }

    QString FConnectionString;
    pid_t FPid = 0;
};

TEST_F(MariaDBStall, StatementOnStoppedServerFailsAtTheReadBound)
{
    TADOConnection con;
    con.SetConnectionString(FConnectionString + QStringLiteral(";READ_TIMEOUT=2"));
    con.Open();
    con.BeginTrans();
    EDatabaseError error(QString{});
    double took = 0;
    {
        testsrv::TServerPause pause(FPid);
        const Clock::time_point start = Clock::now();
        error = ErrorOf(con, QStringLiteral("SELECT 1"));
        took = SecondsSince(start);
        // Closing while the server still hangs sends it nothing more (no rollback to wait for).
        const Clock::time_point closing = Clock::now();
        con.Close();
        std::cout << "statement on a stopped server failed after " << took
                  << " s (read bound 2 s); "
                  << "close took " << SecondsSince(closing) << " s" << std::endl;
    }
    EXPECT_TRUE(IsConnectionLostError(error.SQLState())) << error.Message().toStdString();
    EXPECT_TRUE(error.Message().contains(QLatin1String("Lost connection")))
        << error.Message().toStdString();
    con.Open();
    EXPECT_EQ(SelectOne(con, QStringLiteral("SELECT 1")).toInt(), 1);
}

TEST_F(MariaDBStall, AbortEndsAWaitForAStoppedServer)
{
    // Without a read bound only Abort can end the wait.
    TADOConnection con;
    con.SetConnectionString(FConnectionString + QStringLiteral(";READ_TIMEOUT=0"));
    con.Open();
    const qint64 id = SelectOne(con, QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    con.BeginTrans();
    TADOConnection watcher;
    watcher.SetConnectionString(FConnectionString);
    watcher.Open();
    auto statement = std::async(std::launch::async,
                                [&] { return ErrorOf(con, QStringLiteral("SELECT SLEEP(25)")); });
    // The statement waits for its answer once the server shows it running; then the server stops.
    const bool running = testenv::WaitUntil(
        [&] {
            return SelectOne(watcher,
                             QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                            "WHERE ID = %1 AND INFO LIKE 'SELECT SLEEP%'")
                                 .arg(id))
                       .toInt() > 0;
        },
        int(std::chrono::milliseconds(kTestBound).count()));
    testsrv::TServerPause pause(FPid, std::chrono::duration_cast<std::chrono::seconds>(kTestBound));
    const Clock::time_point start = Clock::now();
    con.Abort();
    const EDatabaseError error = statement.get();
    EXPECT_FALSE(pause.FailSafeFired()) << "Abort did not end the statement";
    std::cout << "Abort ended the statement after " << SecondsSince(start) << " s" << std::endl;
    EXPECT_TRUE(running);
    EXPECT_TRUE(IsConnectionLostError(error.SQLState())) << error.Message().toStdString();
    const Clock::time_point closing = Clock::now();
    con.Close();
    std::cout << "close of the aborted session took " << SecondsSince(closing) << " s" << std::endl;
    pause.Resume();
    con.Open();
    EXPECT_EQ(SelectOne(con, QStringLiteral("SELECT 1")).toInt(), 1);
}

TEST_F(MariaDBStall, SessionKilledByTheServerIsNoticed)
{
    TADOConnection con;
    con.SetConnectionString(FConnectionString);
    con.Open();
    const qint64 id = SelectOne(con, QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    con.BeginTrans();
    {
        TADOConnection admin;
        admin.SetConnectionString(FConnectionString);
        admin.Open();
        admin.Execute(QStringLiteral("KILL CONNECTION %1").arg(id));
    }
    const EDatabaseError error = ErrorOf(con, QStringLiteral("SELECT 1"));
    EXPECT_TRUE(IsConnectionLostError(error.SQLState())) << error.Message().toStdString();
    ExpectLostAndReopens(con, QStringLiteral("SELECT 1"));
    EXPECT_NE(SelectOne(con, QStringLiteral("SELECT CONNECTION_ID()")).toLongLong(), id);
}

TEST_F(MariaDBStall, ABlobOfTensOfMegabytesGoesThroughUnderTheDefaultBounds)
{
    // The bounds limit each wait for the network, not a transfer: 48 MB go in and come back.
    TADOConnection con;
    con.SetConnectionString(FConnectionString);
    con.Open();
    const QString table = dbtest::UniqueTableName("jov_stallblob");
    con.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, DATA LONGBLOB)")
                    .arg(table));
    QByteArray blob(48 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < blob.size(); ++i)
        blob[i] = char((i * 131) & 0xff);
    QBuffer stream(&blob);
    stream.open(QIODevice::ReadOnly);
    const Clock::time_point start = Clock::now();
    TADOQuery ins(&con);
    ins.SetSQL(QStringLiteral("INSERT INTO %1 (ID, DATA) VALUES (1, :DATA)").arg(table));
    ins.Parameters().ParamByName(QStringLiteral("DATA")).LoadFromStream(stream, ftBlob);
    EXPECT_NO_THROW(ins.ExecSQL());
    const QVariant back = SelectOne(con, QStringLiteral("SELECT DATA FROM %1").arg(table));
    std::cout << "48 MB blob written and read back in " << SecondsSince(start) << " s" << std::endl;
    EXPECT_TRUE(back.toByteArray() == blob);
    con.Execute(QStringLiteral("DROP TABLE %1").arg(table));
}

// The default set-up reaches the server over its socket file ("localhost"): Abort must end a wait
// there as fast as over TCP, also while the server does not answer at all.
TEST_F(MariaDBStall, AbortEndsAWaitOverTheSocketFile)
{
    const QString socketFile = qEnvironmentVariable("JOV_MARIADB_SOCKET");
    ASSERT_FALSE(socketFile.isEmpty());
    TDBConnectionString cs = TDBConnectionString::Parse(FConnectionString);
    for (auto &[key, value] : cs.Items)
        if (key.compare(QLatin1String("SERVER"), Qt::CaseInsensitive) == 0)
            value = QStringLiteral("localhost");
    cs.Items.emplace_back(QStringLiteral("SOCKET"), socketFile);
    cs.Items.emplace_back(QStringLiteral("READ_TIMEOUT"), QStringLiteral("0"));
    TADOConnection con;
    con.SetConnectionString(cs.Build());
    con.Open();
    ASSERT_EQ(SelectOne(con, QStringLiteral("SELECT HOST FROM information_schema.PROCESSLIST "
                                            "WHERE ID = CONNECTION_ID()"))
                  .toString(),
              QStringLiteral("localhost"));
    // A second session on the same socket file, opened later, must not be the one shut down.
    TADOConnection other;
    other.SetConnectionString(cs.Build());
    other.Open();
    const qint64 id = SelectOne(con, QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    auto statement = std::async(std::launch::async,
                                [&] { return ErrorOf(con, QStringLiteral("SELECT SLEEP(25)")); });
    const bool running = testenv::WaitUntil(
        [&] {
            return SelectOne(other,
                             QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                            "WHERE ID = %1 AND INFO LIKE 'SELECT SLEEP%'")
                                 .arg(id))
                       .toInt() > 0;
        },
        int(std::chrono::milliseconds(kTestBound).count()));
    EXPECT_TRUE(running);
    EDatabaseError error(QString{});
    {
        testsrv::TServerPause pause(FPid,
                                    std::chrono::duration_cast<std::chrono::seconds>(kTestBound));
        const Clock::time_point start = Clock::now();
        con.Abort();
        error = statement.get();
        EXPECT_FALSE(pause.FailSafeFired()) << "Abort did not end the statement";
        std::cout << "Abort over the socket file ended the statement after " << SecondsSince(start)
                  << " s" << std::endl;
        con.Close();
    }
    EXPECT_TRUE(IsConnectionLostError(error.SQLState())) << error.Message().toStdString();
    EXPECT_TRUE(other.Connected());
    EXPECT_EQ(SelectOne(other, QStringLiteral("SELECT 1")).toInt(), 1);
    con.Open();
    EXPECT_EQ(SelectOne(con, QStringLiteral("SELECT 1")).toInt(), 1);
}

// Abort also ends the statement on the server: an update that waits for a row lock would hold
// the server's session (and its own locks) until the lock wait times out, as the server does not
// notice the closed socket meanwhile.
TEST_F(MariaDBStall, AbortEndsTheStatementOnTheServerToo)
{
    TADOConnection holder;
    holder.SetConnectionString(FConnectionString);
    holder.Open();
    const QString table = dbtest::UniqueTableName("jov_stalllock");
    holder.Execute(
        QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER) ENGINE=InnoDB")
            .arg(table));
    holder.Execute(QStringLiteral("INSERT INTO %1 (ID, V) VALUES (1, 0)").arg(table));
    holder.BeginTrans();
    holder.Execute(QStringLiteral("UPDATE %1 SET V = 1 WHERE ID = 1").arg(table));

    TADOConnection con;
    con.SetConnectionString(FConnectionString);
    con.Open();
    const qint64 id = SelectOne(con, QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
    auto waiting = [&] {
        return SelectOne(holder,
                         QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                        "WHERE ID = %1 AND INFO LIKE 'UPDATE%'")
                             .arg(id))
                   .toInt() > 0;
    };
    auto statement = std::async(std::launch::async, [&] {
        TADOQuery q(&con);
        q.SetSQL(QStringLiteral("UPDATE %1 SET V = 2 WHERE ID = 1").arg(table));
        try {
            q.ExecSQL();
        } catch (const EDatabaseError &e) {
            return e;
        }
        return EDatabaseError(QStringLiteral("no error"));
    });
    EXPECT_TRUE(testenv::WaitUntil(waiting, int(std::chrono::milliseconds(kTestBound).count())));
    const Clock::time_point start = Clock::now();
    con.Abort();
    ASSERT_EQ(statement.wait_for(kTestBound), std::future_status::ready);
    const EDatabaseError error = statement.get();
    EXPECT_TRUE(IsConnectionLostError(error.SQLState())) << error.Message().toStdString();
    // Far below the server's lock wait bound (50 s).
    const bool ended = testenv::WaitUntil([&] { return !waiting(); }, 10000);
    std::cout << "the server ended the aborted statement after " << SecondsSince(start) << " s"
              << std::endl;
    EXPECT_TRUE(ended);
    con.Close();
    holder.RollbackTrans();
    holder.Execute(QStringLiteral("DROP TABLE %1").arg(table));
}

// A connection given by DSN gets the bounds of the driver the DSN names; a bound the DSN sets
// itself stands. The DSN's own read bound here ends a statement on the stopped server.
TEST_F(MariaDBStall, ADSNOfMariaDBGetsTheBoundsAndKeepsItsOwn)
{
    const TDBConnectionString server = TDBConnectionString::Parse(FConnectionString);
    QFile ini(testenv::TempFolder() + QStringLiteral("odbc.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    const QString library = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so");
    ini.write(QStringLiteral("[jov_named]\nDriver = MariaDB Unicode\nServer = %1\nPort = %2\n"
                             "Database = %3\nREAD_TIMEOUT = 2\n"
                             "[jov_library]\nDriver = %4\nServer = %1\nPort = %2\n"
                             "[jov_other]\nDriver = PostgreSQL Unicode\nServer = %1\n")
                  .arg(server.Value({"SERVER"}), server.Value({"PORT"}), server.Value({"DATABASE"}),
                       library)
                  .toUtf8());
    ini.close();
    qputenv("ODBCINI", QFile::encodeName(ini.fileName()));
    struct Case
    {
        const char *Dsn;
        bool MariaDB;
        const char *Read; // what the string adds; "" for nothing
    } cases[] = {
        {"jov_named", true, ""},
        {"jov_library", true, "60"},
        {"jov_other", false, ""},
        {"jov_missing", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Dsn);
        const std::optional<TDSNEntry> dsn = FindODBCDataSource(QLatin1String(c.Dsn));
        EXPECT_EQ(dsn.has_value(), QLatin1String(c.Dsn) != QLatin1String("jov_missing"));
        const TDBConnectionString cs = WithServerTimeouts(
            TDBConnectionString::Parse(QStringLiteral("DSN=%1;UID=u").arg(QLatin1String(c.Dsn))),
            dsn ? &*dsn : nullptr);
        EXPECT_EQ(cs.Value({"READ_TIMEOUT"}), QLatin1String(c.Read));
        EXPECT_EQ(cs.Has({"CONN_TIMEOUT"}), c.MariaDB);
        EXPECT_EQ(cs.Has({"WRITE_TIMEOUT"}), c.MariaDB);
        if (dsn && QLatin1String(c.Dsn) == QLatin1String("jov_library")) {
            EXPECT_EQ(dsn->Library, library);
        }
    }

    TADOConnection con;
    // The DSN's driver trims a password as any MariaDB string's does.
    con.SetConnectionString(QStringLiteral("DSN=jov_named;UID=%1;PWD={%2 }")
                                .arg(server.Value({"UID"}), server.Value({"PWD"})));
    try {
        con.Open();
        ADD_FAILURE() << "a password with a blank at its end was sent";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("Das Kennwort beginnt oder endet")))
            << e.Message().toStdString();
    }
    con.SetConnectionString(QStringLiteral("DSN=jov_named;UID=%1;PWD={%2}")
                                .arg(server.Value({"UID"}), server.Value({"PWD"})));
    con.Open();
    EXPECT_EQ(SelectOne(con, QStringLiteral("SELECT 1")).toInt(), 1);
    EDatabaseError error(QString{});
    double took = 0;
    {
        testsrv::TServerPause pause(FPid,
                                    std::chrono::duration_cast<std::chrono::seconds>(kTestBound));
        const Clock::time_point start = Clock::now();
        error = ErrorOf(con, QStringLiteral("SELECT 1"));
        took = SecondsSince(start);
        EXPECT_FALSE(pause.FailSafeFired()) << "the DSN's read bound did not end the statement";
        con.Close();
    }
    std::cout << "statement through the DSN failed after " << took << " s (its read bound 2 s)"
              << std::endl;
    EXPECT_TRUE(IsConnectionLostError(error.SQLState())) << error.Message().toStdString();
    qunsetenv("ODBCINI");
}

// A Firebird server of the test's own, stopped: a statement ends at the connection's bound with
// the reason, the connection is lost, and after the server goes on a new Open works. A live
// server's statement that runs past the bound is cancelled and the connection stays usable.
class FirebirdRemoteStall : public testing::Test
{
protected:
    void SetUp() override
    {
        dbtest::PrepareClientEnvironment();
        FServer = std::make_unique<testsrv::TFirebirdServer>(testenv::TempFolder() +
                                                             QStringLiteral("fbserver"));
        if (!FServer->Running())
            GTEST_SKIP() << "no Firebird server of the test's own: "
                         << FServer->Error().toStdString();
        TFBCreateDatabaseParams params;
        params.DatabaseName = FServer->DatabaseName(QStringLiteral("remote.fdb"));
        params.User = QStringLiteral("SYSDBA");
        params.Password = testsrv::TFirebirdServer::Password();
        params.ForcedWrites = false;
        FBCreateDatabase(params);
        FConnectionString = QStringLiteral("Driver={Firebird/InterBase(r) driver};Uid=SYSDBA;"
                                           "Pwd=%1;DbName=%2;READ_TIMEOUT=%3")
                                .arg(params.Password, params.DatabaseName)
                                .arg(kBoundSecs);
    }

    static constexpr int kBoundSecs = 2;
    std::unique_ptr<testsrv::TFirebirdServer> FServer;
    QString FConnectionString;
};

TEST_F(FirebirdRemoteStall, StatementOnAStoppedServerEndsAtTheBound)
{
    TADOConnection con;
    con.SetConnectionString(FConnectionString);
    con.Open();
    con.BeginTrans();
    ASSERT_EQ(SelectOne(con, QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);
    // A second session that only closes while the server is stopped.
    TADOConnection idle;
    idle.SetConnectionString(FConnectionString);
    idle.Open();
    idle.BeginTrans();
    EDatabaseError error(QString{});
    {
        testsrv::TServerPause pause(FServer->Pid(),
                                    std::chrono::duration_cast<std::chrono::seconds>(kTestBound));
        const Clock::time_point start = Clock::now();
        error = ErrorOf(con, QStringLiteral("SELECT 2 FROM RDB$DATABASE"));
        const double took = SecondsSince(start);
        EXPECT_FALSE(pause.FailSafeFired()) << "the watchdog did not end the statement";
        const Clock::time_point closing = Clock::now();
        con.Close();
        const double closeTook = SecondsSince(closing);
        const Clock::time_point idleClosing = Clock::now();
        idle.Close();
        EXPECT_FALSE(pause.FailSafeFired()) << "closing waited for the stopped server";
        std::cout << "statement on a stopped Firebird server failed after " << took << " s (bound "
                  << kBoundSecs << " s); close took " << closeTook
                  << " s; closing an idle session took " << SecondsSince(idleClosing) << " s"
                  << std::endl;
    }
    EXPECT_TRUE(IsConnectionLostError(error.SQLState())) << error.Message().toStdString();
    EXPECT_TRUE(error.Message().contains(QLatin1String("nicht geantwortet")))
        << error.Message().toStdString();
    con.Open();
    EXPECT_EQ(SelectOne(con, QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);
}

TEST_F(FirebirdRemoteStall, ALiveServersStatementPastTheBoundIsCancelledAndTheSessionStays)
{
    TADOConnection con;
    con.SetConnectionString(FConnectionString);
    con.Open();
    const Clock::time_point start = Clock::now();
    const EDatabaseError error =
        ErrorOf(con, QStringLiteral("SELECT COUNT(*) FROM RDB$TYPES a, RDB$TYPES b, "
                                    "RDB$TYPES c, RDB$TYPES d"));
    std::cout << "a long statement on a live server was cancelled after " << SecondsSince(start)
              << " s (bound " << kBoundSecs << " s)" << std::endl;
    EXPECT_EQ(error.SQLState(), QStringLiteral("HYT00")) << error.Message().toStdString();
    EXPECT_FALSE(con.Lost());
    EXPECT_EQ(SelectOne(con, QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);
}

TEST(FirebirdStall, AbortEndsARunningStatement)
{
    dbtest::PrepareClientEnvironment();
    const QString cs =
        dbtest::FirebirdConnectionString(dbtest::NewFirebirdDatabase(testenv::TempFolder()));
    TADOConnection con;
    con.SetConnectionString(cs);
    con.Open();
    TADOConnection watcher;
    watcher.SetConnectionString(cs);
    watcher.Open();
    // Billions of rows: it runs until something ends it.
    auto statement = std::async(std::launch::async, [&] {
        return ErrorOf(con, QStringLiteral("SELECT COUNT(*) FROM RDB$TYPES a, RDB$TYPES b, "
                                           "RDB$TYPES c, RDB$TYPES d"));
    });
    // The statement is running once the monitoring tables of another attachment show it.
    const bool running = testenv::WaitUntil(
        [&] {
            return SelectOne(watcher,
                             QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS s "
                                            "WHERE s.MON$STATE = 1 AND s.MON$ATTACHMENT_ID "
                                            "<> CURRENT_CONNECTION"))
                       .toInt() > 0;
        },
        int(std::chrono::milliseconds(kTestBound).count()));
    const Clock::time_point start = Clock::now();
    con.Abort();
    ASSERT_EQ(statement.wait_for(kTestBound), std::future_status::ready)
        << "Abort did not end the statement";
    const EDatabaseError error = statement.get();
    std::cout << "Abort ended the Firebird statement after " << SecondsSince(start) << " s"
              << std::endl;
    EXPECT_TRUE(running);
    EXPECT_NE(error.Message(), QStringLiteral("no error"));
    ExpectLostAndReopens(con, QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
}

// A login to a server that accepts the connection and never answers, through either driver: the
// connect ends by itself at the connect bound with the reason, and Abort from another thread ends
// a connect that waits, at once.
class SilentServer : public testing::Test
{
protected:
    struct Case
    {
        const char *Name;
        QString ConnectionString; // without a connect bound
    };

    void SetUp() override
    {
        dbtest::PrepareClientEnvironment();
        ASSERT_GT(FServer.Port(), 0);
        FCases.push_back({"Firebird", QStringLiteral("Driver={Firebird/InterBase(r) driver};"
                                                     "Uid=SYSDBA;Pwd=secret;DbName=127.0.0.1/%1:"
                                                     "/nowhere/catalogue.fdb")
                                          .arg(FServer.Port())});
        bool skip = false;
        const QString mariadb = dbtest::MariaDBConnectionString(&skip);
        if (!mariadb.isEmpty()) {
            TDBConnectionString cs = TDBConnectionString::Parse(mariadb);
            std::erase_if(cs.Items, [](const auto &item) {
                return item.first.compare(QLatin1String("SOCKET"), Qt::CaseInsensitive) == 0;
            });
            for (auto &[key, value] : cs.Items)
                if (key.compare(QLatin1String("SERVER"), Qt::CaseInsensitive) == 0)
                    value = QStringLiteral("127.0.0.1");
                else if (key.compare(QLatin1String("PORT"), Qt::CaseInsensitive) == 0)
                    value = QString::number(FServer.Port());
            FCases.push_back({"MariaDB", cs.Build()});
        }
    }

    // Opens on a thread of its own; the error it raised, or "no error". A connect that outlives
    // the test's bound is aborted and fails the test.
    static EDatabaseError OpenFails(TADOConnection &con, const std::function<void()> &AMeanwhile)
    {
        auto open = std::async(std::launch::async, [&] {
            try {
                con.Open();
            } catch (const EDatabaseError &e) {
                return e;
            }
            return EDatabaseError(QStringLiteral("no error"));
        });
        AMeanwhile();
        if (open.wait_for(kTestBound) != std::future_status::ready) {
            ADD_FAILURE() << "the connect did not end";
            con.Abort();
        }
        return open.get();
    }

    testsrv::TSilentServer FServer;
    std::vector<Case> FCases;
};

TEST_F(SilentServer, ALoginFailsAtTheConnectBoundWithTheReason)
{
    for (const Case &c : FCases) {
        SCOPED_TRACE(c.Name);
        TADOConnection con;
        con.SetConnectionString(c.ConnectionString + QStringLiteral(";CONN_TIMEOUT=2"));
        const Clock::time_point start = Clock::now();
        const EDatabaseError error = OpenFails(con, [] {});
        std::cout << c.Name << ": a login to a server that never answers failed after "
                  << SecondsSince(start)
                  << " s (connect bound 2 s): " << error.Message().toStdString() << std::endl;
        EXPECT_TRUE(error.Message().startsWith(
            QLatin1String("Der Datenbankserver hat auf die Anmeldung nicht geantwortet.")))
            << error.Message().toStdString();
        EXPECT_TRUE(IsConnectionLostError(error.SQLState())) << error.SQLState().toStdString();
        EXPECT_FALSE(con.Connected());
        EXPECT_FALSE(error.Message().contains(QLatin1String("secret")));
    }
}

TEST_F(SilentServer, AbortEndsAConnectThatWaitsForTheServer)
{
    for (const Case &c : FCases) {
        SCOPED_TRACE(c.Name);
        TADOConnection con;
        // The default connect bound (15 s) is far longer than the abort may take.
        con.SetConnectionString(c.ConnectionString);
        const int before = FServer.Accepted();
        Clock::time_point start;
        const EDatabaseError error = OpenFails(con, [&] {
            // The connect has reached the server; now it waits for an answer that never comes.
            ASSERT_TRUE(testenv::WaitUntil([&] { return FServer.Accepted() > before; },
                                           int(std::chrono::milliseconds(kTestBound).count())));
            start = Clock::now();
            con.Abort();
        });
        const double took = SecondsSince(start);
        std::cout << c.Name << ": Abort ended a waiting connect after " << took << " s"
                  << std::endl;
        EXPECT_LT(took, 5.0) << "the connect was not cut short"; // a hang guard only
        EXPECT_TRUE(IsConnectionLostError(error.SQLState())) << error.Message().toStdString();
        EXPECT_FALSE(con.Connected());
        EXPECT_FALSE(con.Lost());
    }
}

// A Firebird login given up while it waits for the server holds no later login: the next one
// reaches the server while the one given up still waits there, and ends at its own bound with the
// reason. Only the first logins of a process can wait for each other (nothing has attached yet,
// see the signal dispositions in the Firebird driver), so the case runs in a process of its own
// (and not under the thread checker, which cannot follow a fork).
TEST(SilentServerFirstLogins, AFirebirdLoginGivenUpHoldsNoLaterLogin)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=SilentServer.DISABLED_FirstFirebirdLoginsOfAProcess"),
         QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted(30000)) << child.errorString().toStdString();
    const bool ended =
        child.waitForFinished(int(std::chrono::milliseconds(4 * kTestBound).count()));
    if (!ended) {
        child.kill();
        child.waitForFinished(30000);
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    std::cout << output.toStdString();
    ASSERT_TRUE(ended) << "the process did not end";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_TRUE(output.contains(QLatin1String("[ RUN      ] SilentServer.DISABLED_")))
        << "the case did not run";
}

TEST_F(SilentServer, DISABLED_FirstFirebirdLoginsOfAProcess)
{
    const Case &c = FCases.front();
    ASSERT_EQ(QLatin1String(c.Name), QLatin1String("Firebird"));
    TADOConnection first, second;
    // The login given up waits at the server far longer than the next one needs to get there.
    first.SetConnectionString(c.ConnectionString + QStringLiteral(";CONN_TIMEOUT=6"));
    second.SetConnectionString(c.ConnectionString + QStringLiteral(";CONN_TIMEOUT=2"));
    const EDatabaseError given = OpenFails(first, [&] {
        ASSERT_TRUE(testenv::WaitUntil([&] { return FServer.Accepted() > 0; },
                                       int(std::chrono::milliseconds(kTestBound).count())));
        first.Abort();
    });
    EXPECT_EQ(given.Message(), QStringLiteral("Der Verbindungsaufbau wurde abgebrochen."));
    int underWay = 0;
    const Clock::time_point start = Clock::now();
    const EDatabaseError error = OpenFails(second, [&] {
        ASSERT_TRUE(testenv::WaitUntil([&] { return FServer.Accepted() > 1; },
                                       int(std::chrono::milliseconds(kTestBound).count())));
        underWay = ADOConnectsUnderWay();
    });
    std::cout << "the login after one given up failed after " << SecondsSince(start)
              << " s (connect bound 2 s)" << std::endl;
    EXPECT_EQ(underWay, 2) << "the login waited for the one given up to end";
    EXPECT_TRUE(error.Message().startsWith(
        QLatin1String("Der Datenbankserver hat auf die Anmeldung nicht geantwortet.")))
        << error.Message().toStdString();
    // The process ends only once the client library is left alone.
    EXPECT_TRUE(testenv::WaitUntil([] { return ADOConnectsUnderWay() == 0; },
                                   int(std::chrono::milliseconds(kTestBound).count())));
}

// A cancellation given from another thread ends the connect its thread waits for at once, and
// the thread's later opens raise at once without reaching the server.
TEST_F(SilentServer, ACancellationEndsItsThreadsConnectAndEveryLaterOpen)
{
    for (const Case &c : FCases) {
        SCOPED_TRACE(c.Name);
        TADOConnectCancel cancel;
        TADOConnection first, second;
        first.SetConnectionString(c.ConnectionString);
        second.SetConnectionString(c.ConnectionString);
        const int before = FServer.Accepted();
        auto opens = std::async(std::launch::async, [&] {
            const TADOCancelScope scope(cancel);
            QStringList errors;
            for (TADOConnection *con : {&first, &second}) {
                try {
                    con->Open();
                    errors << QStringLiteral("no error");
                } catch (const EDatabaseError &e) {
                    errors << e.Message();
                }
            }
            return errors;
        });
        ASSERT_TRUE(testenv::WaitUntil([&] { return FServer.Accepted() > before; },
                                       int(std::chrono::milliseconds(kTestBound).count())));
        const Clock::time_point start = Clock::now();
        cancel.Cancel();
        if (opens.wait_for(kTestBound) != std::future_status::ready) {
            ADD_FAILURE() << "the opens did not end";
            first.Abort();
            second.Abort();
        }
        const QStringList errors = opens.get();
        std::cout << c.Name << ": a cancellation ended the thread's opens after "
                  << SecondsSince(start) << " s" << std::endl;
        EXPECT_LT(SecondsSince(start), 5.0) << "the connect was not cut short"; // a hang guard
        EXPECT_EQ(errors,
                  QStringList(2, QStringLiteral("Der Verbindungsaufbau wurde abgebrochen.")));
        EXPECT_EQ(FServer.Accepted(), before + 1) << "the later open reached the server";
        EXPECT_FALSE(first.Connected());
        EXPECT_FALSE(second.Connected());
    }
}

// On a live server: a cancellation aborts the sessions its thread opened while its scope lives
// (they count as lost), and leaves alone those of an ended scope and those opened elsewhere.
TEST(ConnectCancel, ACancellationAbortsOnlyWhatItsLiveScopeOpened)
{
    dbtest::PrepareClientEnvironment();
    JOV_REQUIRE_MARIADB(cs);
    TADOConnection aborted, kept, elsewhere;
    for (TADOConnection *con : {&aborted, &kept, &elsewhere})
        con->SetConnectionString(cs);
    elsewhere.Open();
    TADOConnectCancel cancel;
    {
        const TADOCancelScope scope(cancel);
        aborted.Open();
        std::thread([&] { cancel.Cancel(); }).join();
        EXPECT_TRUE(aborted.Lost());
        const EDatabaseError error = ErrorOf(aborted, QStringLiteral("SELECT 1"));
        EXPECT_TRUE(IsConnectionLostError(error.SQLState())) << error.Message().toStdString();
    }
    TADOConnectCancel ended;
    {
        const TADOCancelScope scope(ended);
        kept.Open();
    }
    ended.Cancel();
    EXPECT_FALSE(kept.Lost());
    EXPECT_EQ(SelectOne(kept, QStringLiteral("SELECT 1")).toInt(), 1);
    EXPECT_EQ(SelectOne(elsewhere, QStringLiteral("SELECT 1")).toInt(), 1);
}

} // namespace

TEST(ServerTimeouts, MariaDBStringsGetBoundsWhereTheyNameNone)
{
    struct Case
    {
        const char *Text;
        const char *Read, *Write, *Connect; // expected values; "" for absent
    } cases[] = {
        {"DRIVER={MariaDB Unicode};SERVER=h", "60", "60", "15"},
        {"DRIVER={MySQL ODBC 5.1 Driver};SERVER=h;read_timeout=5", "5", "60", "15"},
        {"DRIVER={MariaDB Unicode};WRITE_TIMEOUT=0;CONN_TIMEOUT=3", "60", "0", "3"},
        {"Driver={Firebird/InterBase(r) driver};DbName=x.fdb", "", "", ""},
        {"DSN=catalogue", "", "", ""},
    };
    for (const Case &c : cases) {
        const TDBConnectionString cs =
            WithServerTimeouts(TDBConnectionString::Parse(QLatin1String(c.Text)));
        EXPECT_EQ(cs.Value({"READ_TIMEOUT"}), QLatin1String(c.Read)) << c.Text;
        EXPECT_EQ(cs.Value({"WRITE_TIMEOUT"}), QLatin1String(c.Write)) << c.Text;
        EXPECT_EQ(cs.Value({"CONN_TIMEOUT"}), QLatin1String(c.Connect)) << c.Text;
        EXPECT_LE(cs.CountOf("READ_TIMEOUT"), 1) << c.Text;
    }
}

// The MariaDB driver trims every value of the connection string; a password with blanks at an end
// is refused with the reason before anything is sent, for a DRIVER string and a DSN alike.
TEST(ServerLogin, PasswordsWithBlanksAtAnEndAreRefusedWithTheReason)
{
    dbtest::PrepareClientEnvironment();
    JOV_REQUIRE_MARIADB(cs);
    const TDBConnectionString server = TDBConnectionString::Parse(cs);
    struct Case
    {
        QString Password;
        bool Refused;
    } cases[] = {
        {QStringLiteral(" pw"), true},  {QStringLiteral("pw "), true},
        {QStringLiteral("\tpw"), true}, {QStringLiteral("  pw  "), true},
        {QStringLiteral("p w"), false}, {server.Value({"PWD"}), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Password.toStdString());
        TDBConnectionString login = server;
        for (auto &[key, value] : login.Items)
            if (key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0)
                value = c.Password;
        TADOConnection con;
        con.SetConnectionString(login.Build());
        try {
            con.Open();
            EXPECT_FALSE(c.Refused);
            EXPECT_EQ(c.Password, server.Value({"PWD"})); // only the right one logs in
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.Message().startsWith(QLatin1String("Das Kennwort beginnt oder endet mit "
                                                           "einem Leerzeichen")),
                      c.Refused)
                << e.Message().toStdString();
        }
    }
}
