// A database server that stops answering or drops the session, on the real servers: the private
// MariaDB server stopped with SIGSTOP (resumed whatever way a test ends) or its session killed from
// a second connection, and an embedded Firebird attachment aborted in the middle of a statement.
// Each case ends with the connection lost, the reason in the error, and a new Open that works.

#include "dbtestenv.h"
#include "mariadb_pause.h"
#include "testenv.h"
#include "uDBConnectionString.h"
#include "uDBDriver.h"

#include <QBuffer>

#include <chrono>
#include <future>
#include <iostream>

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
