// Rows per second for inserting 1,000 rows with a 20 KB blob in one transaction: through the
// plain ODBC calls, through the database layer (one query reused, and a new query per row as the
// facade's one-call operations do), and through the layer on an embedded Firebird file.
//
//   source <build>/services/services.env && <build>/bin/bench_ADODB [rows] [rounds]

#include "claADOConnection.h"
#include "claADOQuery.h"
#include "uFBDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Both counts can be replaced from the command line before anything is measured. They stay at
// least 1, because Measure takes the last and the middle element of its rates.
int gRows = 1000;
int gRounds = 5;
// 131 is odd, so the bytes run through all 256 values before repeating (0, 131, 6, ...). Zero
// bytes are among them, so the data must be passed with its length and not as a terminated string.
const QByteArray gBlob = [] {
    QByteArray b(20 * 1024, '\0');
    for (qsizetype i = 0; i < b.size(); ++i)
        b[i] = char((i * 131) & 0xff);
    return b;
}();

// One way of inserting: Prepare runs untimed before each round, Run is the timed part, and Rates
// gains one figure per round.
struct TVariant
{
    const char *Name;
    std::function<void()> Prepare;
    std::function<void()> Run;
    std::vector<double> Rates;
};

// The variants take turns round by round, so a slow phase of the disk hits all of them alike.
void Measure(std::vector<TVariant> &variants)
{
    for (int r = 0; r < gRounds; ++r)
        for (TVariant &v : variants) {
            // Emptying the table stays outside the timer, and it gives each round the same empty
            // table to start from.
            v.Prepare();
            QElapsedTimer t;
            t.start();
            v.Run();
            // elapsed() counts whole milliseconds, so a very short run may give 0; the lower bound
            // of 1 avoids a division by zero. 1,000 rows in 250 ms give 4,000 rows/s.
            v.Rates.push_back(gRows * 1000.0 / double(std::max<qint64>(1, t.elapsed())));
        }
    for (TVariant &v : variants) {
        // In ascending order the last rate is the best. The median is the element at size / 2:
        // index 2 of 5 rounds, and with 4 rounds also index 2, the upper of the two middle ones.
        std::sort(v.Rates.begin(), v.Rates.end());
        std::printf("%-50s best %7.0f rows/s  median %7.0f rows/s  (%d rows x 20 KB, %d rounds)\n",
                    v.Name, v.Rates.back(), v.Rates[v.Rates.size() / 2], gRows, gRounds);
    }
}

// Ends the program with the first diagnostic record when a call failed; success with info passes.
// The type must be that of the handle, as the record is looked up by both.
void OdbcCheck(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE h, const char *what)
{
    if (SQL_SUCCEEDED(rc))
        return;
    SQLCHAR state[6] = {}, text[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    SQLGetDiagRecA(type, h, 1, state, &native, text, sizeof text, &len);
    std::fprintf(stderr, "%s: %s %s\n", what, state, text);
    std::exit(1);
}

// The same work through the driver's own calls: prepare once, bind, execute per row.
void PlainOdbc(const QString &cs, const QString &table)
{
    // Run calls this as a whole, so connecting and disconnecting count towards the plain figure,
    // while the layer variants work on a connection that is already open.
    SQLHENV env;
    SQLHDBC dbc;
    SQLHSTMT stmt;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    // The ODBC version has to be set before a connection handle can be allocated from the
    // environment.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    const QByteArray c = cs.toUtf8();
    OdbcCheck(SQLDriverConnectA(dbc, nullptr, (SQLCHAR *)c.constData(), SQL_NTS, nullptr, 0,
                                nullptr, SQL_DRIVER_NOPROMPT),
              SQL_HANDLE_DBC, dbc, "connect");
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    const QByteArray sql =
        QStringLiteral("INSERT INTO %1 (NAME, DATA) VALUES (?, ?)").arg(table).toUtf8();
    // Without autocommit the inserts form one transaction, which ends with SQLEndTran below.
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                      0);
    OdbcCheck(SQLPrepareA(stmt, (SQLCHAR *)sql.constData(), SQL_NTS), SQL_HANDLE_STMT, stmt,
              "prepare");
    // The driver keeps the addresses of these variables and reads them at each SQLExecute. The
    // loop therefore only rewrites the buffer, and the variables must live until the last row is
    // executed.
    char name[32];
    SQLLEN nameLen = SQL_NTS, blobLen = gBlob.size();
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 32, 0, name, sizeof name,
                     &nameLen);
    SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY, gBlob.size(), 0,
                     const_cast<char *>(gBlob.constData()), gBlob.size(), &blobLen);
    for (int i = 0; i < gRows; ++i) {
        std::snprintf(name, sizeof name, "row %d", i);
        OdbcCheck(SQLExecute(stmt), SQL_HANDLE_STMT, stmt, "execute");
    }
    OdbcCheck(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT), SQL_HANDLE_DBC, dbc, "commit");
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

// Inserts gRows rows in one transaction on the caller's open connection. With queryPerRow set, the
// shared query is still made but not executed.
void Layer(TADOConnection &con, const QString &table, bool queryPerRow)
{
    const QString sql =
        QStringLiteral("INSERT INTO %1 (NAME, DATA) VALUES (:NAME, :DATA)").arg(table);
    con.BeginTrans();
    TADOQuery shared(&con);
    shared.SetSQL(sql);
    for (int i = 0; i < gRows; ++i) {
        // Declared inside the loop, so a row's own query is destroyed before the next one is made.
        std::unique_ptr<TADOQuery> own;
        TADOQuery *q = &shared;
        if (queryPerRow) {
            own = std::make_unique<TADOQuery>(&con);
            own->SetSQL(sql);
            q = own.get();
        }
        q->Parameters()
            .ParamByName(QStringLiteral("NAME"))
            .SetString(QStringLiteral("row %1").arg(i));
        q->Parameters().ParamByName(QStringLiteral("DATA")).SetBlob(gBlob);
        q->ExecSQL();
    }
    con.CommitTrans();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        gRows = std::max(1, atoi(argv[1]));
    if (argc > 2)
        gRounds = std::max(1, atoi(argv[2]));

    // Without a connection string only the MariaDB part is left out; the Firebird part needs no
    // server and runs in either case.
    const QString cs = qEnvironmentVariable("JOV_MARIADB_ODBC");
    if (cs.isEmpty()) {
        std::printf("MariaDB: JOV_MARIADB_ODBC not set (scripts/services start; source "
                    "services.env), skipped\n");
    } else {
        // The process id keeps two runs at the same time on one server from using the same table.
        const QString table =
            QStringLiteral("jov_bench_%1").arg(QCoreApplication::applicationPid());
        TADOConnection con;
        con.SetConnectionString(cs);
        con.Open();
        con.Execute(
            QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                           "NAME VARCHAR(40), DATA LONGBLOB)")
                .arg(table));
        // TRUNCATE also restarts the AUTO_INCREMENT counter, so the ids begin anew each round. The
        // DELETE used for Firebird below leaves its identity counter running.
        const auto truncate = [&] { con.Execute(QStringLiteral("TRUNCATE TABLE %1").arg(table)); };
        std::vector<TVariant> variants = {
            {"MariaDB, plain ODBC calls", truncate, [&] { PlainOdbc(cs, table); }, {}},
            {"MariaDB, layer, one query", truncate, [&] { Layer(con, table, false); }, {}},
            {"MariaDB, layer, new query per row", truncate, [&] { Layer(con, table, true); }, {}},
        };
        Measure(variants);
        con.Execute(QStringLiteral("DROP TABLE %1").arg(table));
    }

    // Declared before the Firebird connection, so it is destroyed after it, and the folder goes
    // only once the connection object is gone.
    QTemporaryDir dir;
    // The lock folder is set before the first Firebird call in this program; a value already in
    // the environment is kept.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(dir.path() + QStringLiteral("/lock")));
    TFBCreateDatabaseParams params;
    params.DatabaseName = dir.path() + QStringLiteral("/bench.fdb");
    params.User = QStringLiteral("JOV");
    params.Password = QStringLiteral("embedded-login");
    params.ForcedWrites = false;
    FBCreateDatabase(params);
    TADOConnection fb;
    fb.SetConnectionString(
        QStringLiteral("Driver={Firebird/InterBase(r) driver};Uid=JOV;DbName=%1;")
            .arg(params.DatabaseName));
    fb.Open();
    fb.Execute(QStringLiteral(
        "CREATE TABLE BENCH (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
        "NAME VARCHAR(40), DATA BLOB SUB_TYPE 0)"));
    const auto clear = [&] { fb.Execute(QStringLiteral("DELETE FROM BENCH")); };
    std::vector<TVariant> variants = {
        {"Firebird embedded, layer, one query",
         clear,
         [&] { Layer(fb, QStringLiteral("BENCH"), false); },
         {}},
        {"Firebird embedded, layer, new query per row",
         clear,
         [&] { Layer(fb, QStringLiteral("BENCH"), true); },
         {}},
    };
    // Measured apart from the MariaDB variants: the rounds take turns only within one database.
    Measure(variants);
    std::printf("(Firebird file made without forced writes, as the tests make theirs)\n");
    return 0;
}
