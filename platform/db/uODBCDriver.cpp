// The ODBC driver of the layer: unixODBC's wide-character API (SQLWCHAR is UTF-16 there).

#include "claADOConnection.h"
#include "claADOException.h"
#include "uDBConnectionString.h"
#include "uDBDriver.h"
#include "uFiles.h"

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t),
              "the ODBC manager must use 16-bit wide characters");

namespace {

const SQLWCHAR *W(const QString &s)
{
    return reinterpret_cast<const SQLWCHAR *>(s.utf16());
}

// Before the first call into the manager: the program's own registry of driver names.
void PrepareDriverManager()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!qEnvironmentVariableIsEmpty("ODBCSYSINI"))
            return;
        const QString folder = QDir::cleanPath(GetProgramFolder());
        if (!folder.isEmpty() && QFile::exists(folder + QStringLiteral("/odbcinst.ini")))
            qputenv("ODBCSYSINI", QFile::encodeName(folder));
    });
}

// The diagnostic records of a handle as one message (password text removed), with the first state.
EDatabaseError Diagnostics(SQLSMALLINT type, SQLHANDLE handle, const QString &fallback,
                           const QString &secret = QString())
{
    QStringList messages;
    QString firstState;
    int firstNative = 0;
    for (SQLSMALLINT rec = 1; rec <= 10; ++rec) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR text[1024] = {};
        SQLSMALLINT len = 0;
        const SQLRETURN rc = SQLGetDiagRecW(type, handle, rec, state, &native, text, 1024, &len);
        if (!SQL_SUCCEEDED(rc))
            break;
        const QString msg =
            QString::fromUtf16(reinterpret_cast<const char16_t *>(text), qMin<int>(len, 1023));
        if (rec == 1) {
            firstState = QString::fromUtf16(reinterpret_cast<const char16_t *>(state), 5);
            firstNative = int(native);
        }
        messages << msg;
    }
    QString message = messages.isEmpty() ? fallback : messages.join(QLatin1Char('\n'));
    if (secret.size() >= 3)
        message.replace(secret, QStringLiteral("***"));
    // The MariaDB client's numbers for a session that is gone (server gone away, lost during a
    // query, lost at connect, killed by the server, server shutting down) are a lost connection
    // whatever state the driver attaches to them.
    switch (firstNative) {
    case 2006:
    case 2013:
    case 2055:
    case 1927:
    case 1053:
        firstState = QStringLiteral("08S01");
        break;
    default:
        break;
    }
    return EDatabaseError(message, firstState, firstNative);
}

// Refuses connection strings that could make the manager or the driver load code by path or
// write files; returns the string rebuilt from what was checked, with the bounds for a server
// that stops answering (dsn: the registry entry of the string's DSN, if any).
QString CheckedODBCString(const QString &text, const TDSNEntry *dsn)
{
    const TDBConnectionString cs = TDBConnectionString::Parse(text);
    static const char *const refused[] = {"FILEDSN",    "SAVEFILE",   "DMENVATTR", "DMCONNATTR",
                                          "DMSTMTATTR", "PLUGIN_DIR", "TRACE",     "TRACEFILE"};
    for (const char *key : refused)
        if (cs.Has({key}))
            throw EDatabaseError(QStringLiteral("Der Verbindungsparameter %1 ist nicht erlaubt.")
                                     .arg(QLatin1String(key)));
    for (const char *key : {"OPTION", "OPTIONS"}) {
        const QString value = cs.Value({key});
        if (!value.isEmpty() && (value.toLongLong() & 4)) // the MariaDB driver's debug log file
            throw EDatabaseError(QStringLiteral("Der Verbindungsparameter %1=%2 ist nicht erlaubt.")
                                     .arg(QLatin1String(key), value));
    }
    if (cs.CountOf("DRIVER") > 1 || cs.CountOf("DSN") > 1)
        throw EDatabaseError(QStringLiteral("DRIVER und DSN dürfen nur einmal angegeben werden."));
    if (!cs.Has({"DRIVER"}) && !cs.Has({"DSN"}))
        throw EDatabaseError(QStringLiteral("Die Verbindungsdaten nennen weder DRIVER noch DSN."));
    return WithServerTimeouts(cs, dsn).Build();
}

// The MariaDB driver trims blanks, tabs and line ends from both ends of every value of the
// connection string, braced or not, so such a password would reach the server changed and the
// login fail without saying why. It is refused with the reason instead.
void CheckPasswordKeptWhole(const QString &password)
{
    auto isBlank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r') || c == QLatin1Char('\v') || c == QLatin1Char('\f');
    };
    if (!password.isEmpty() && (isBlank(password.front()) || isBlank(password.back())))
        throw EDatabaseError(QStringLiteral(
            "Das Kennwort beginnt oder endet mit einem Leerzeichen. Der MariaDB-Treiber kann "
            "ein solches Kennwort nicht unverändert an den Server übergeben; die Anmeldung ist "
            "damit nicht möglich. Bitte ein Kennwort ohne Leerzeichen am Anfang und Ende "
            "verwenden."));
}

// The sockets of the process that reach a server over a local socket file, by inode.
std::set<ino_t> LocalSocketInodes()
{
    std::set<ino_t> inodes;
    const QStringList fds =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString &name : fds) {
        bool isNumber = false;
        const int fd = name.toInt(&isNumber);
        struct stat st;
        if (!isNumber || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0 &&
            addr.ss_family == AF_UNIX)
            inodes.insert(st.st_ino);
    }
    return inodes;
}

// The path of the socket file a local socket is connected to; empty for any other.
QByteArray PeerSocketFile(int fd)
{
    sockaddr_un peer{};
    socklen_t len = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &len) != 0 ||
        peer.sun_family != AF_UNIX || len <= socklen_t(offsetof(sockaddr_un, sun_path)) ||
        peer.sun_path[0] == '\0')
        return QByteArray();
    return QByteArray(peer.sun_path, qstrnlen(peer.sun_path, sizeof peer.sun_path));
}

QVariant TimestampValue(const SQL_TIMESTAMP_STRUCT &ts, SQLSMALLINT sqlType)
{
    const QDate d(ts.year, ts.month, ts.day);
    const QTime t(ts.hour, ts.minute, ts.second, int(ts.fraction / 1000000u));
    if (sqlType == SQL_TYPE_TIME || sqlType == SQL_TIME)
        return QVariant(t);
    if (!d.isValid())
        return QVariant(); // "0000-00-00" holds no date
    return (sqlType == SQL_TYPE_DATE || sqlType == SQL_DATE) ? QVariant(d)
                                                             : QVariant(QDateTime(d, t));
}

// Decimals come as text: integers without scale, else floating point; the text where neither fits.
QVariant TextValue(QString text, SQLSMALLINT sqlType, SQLSMALLINT scale)
{
    if (sqlType == SQL_DECIMAL || sqlType == SQL_NUMERIC) {
        bool ok = false;
        if (scale == 0) {
            const qlonglong i = text.toLongLong(&ok);
            if (ok)
                return QVariant(i);
        }
        const double d = text.toDouble(&ok);
        if (ok)
            return QVariant(d);
    }
    return QVariant(std::move(text));
}

bool IsIntegerType(SQLSMALLINT t)
{
    return t == SQL_TINYINT || t == SQL_SMALLINT || t == SQL_INTEGER || t == SQL_BIGINT ||
           t == SQL_BIT;
}

bool IsFloatType(SQLSMALLINT t)
{
    return t == SQL_REAL || t == SQL_FLOAT || t == SQL_DOUBLE;
}

bool IsDateTimeType(SQLSMALLINT t)
{
    return t == SQL_TYPE_DATE || t == SQL_TYPE_TIME || t == SQL_TYPE_TIMESTAMP || t == SQL_DATE ||
           t == SQL_TIME || t == SQL_TIMESTAMP;
}

// Texts of a declared length up to this many characters are read into a bound buffer; longer
// ones (and texts of unknown length) value by value.
constexpr SQLULEN kBoundTextChars = 2000;

// When the server started, in seconds since 1970, as the server tells it: a session id stands for
// the same session only on the same run of the server.
const QString kServerStartSql =
    QStringLiteral("UNIX_TIMESTAMP() - (SELECT CAST(VARIABLE_VALUE AS SIGNED) FROM "
                   "information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'UPTIME')");

// A MariaDB session as the server knows it.
struct TServerSession
{
    QString ConnectionString; // checked, with the login
    qint64 Id = 0;            // CONNECTION_ID()
    qint64 ServerStart = 0;
};

// Tells MariaDB servers to end a session's statement (KILL QUERY), one request after the other on
// a thread of its own, each over a short-lived connection with short bounds, so that whoever asks
// never waits for a server that may not answer. A request for a server that was started again
// since (its session ids count anew) is dropped.
class TSessionKiller
{
public:
    static TSessionKiller &Instance()
    {
        static TSessionKiller killer;
        return killer;
    }
    void Kill(const TServerSession &session)
    {
        {
            std::lock_guard<std::mutex> lock(FLock);
            if (FStop)
                return;
            FQueue.push_back(session);
            if (!FThread.joinable())
                FThread = std::thread([this] { Run(); });
        }
        FWake.notify_all();
    }

private:
    ~TSessionKiller()
    {
        {
            std::lock_guard<std::mutex> lock(FLock);
            FStop = true;
            FQueue.clear();
        }
        FWake.notify_all();
        if (FThread.joinable())
            FThread.join();
    }
    void Run()
    {
        std::unique_lock<std::mutex> lock(FLock);
        for (;;) {
            FWake.wait(lock, [this] { return FStop || !FQueue.empty(); });
            if (FStop)
                return;
            const TServerSession session = FQueue.front();
            FQueue.erase(FQueue.begin());
            lock.unlock();
            KillQuery(session);
            lock.lock();
        }
    }
    static void KillQuery(const TServerSession &session);

    std::mutex FLock;
    std::condition_variable FWake;
    std::vector<TServerSession> FQueue;
    bool FStop = false;
    std::thread FThread;
};

void TSessionKiller::KillQuery(const TServerSession &session)
{
    TDBConnectionString cs = TDBConnectionString::Parse(session.ConnectionString);
    for (const char *key : {"CONN_TIMEOUT", "READ_TIMEOUT", "WRITE_TIMEOUT"}) {
        cs.Items.erase(std::remove_if(cs.Items.begin(), cs.Items.end(),
                                      [key](const auto &item) {
                                          return item.first.compare(QLatin1String(key),
                                                                    Qt::CaseInsensitive) == 0;
                                      }),
                       cs.Items.end());
        cs.Items.emplace_back(QLatin1String(key), QStringLiteral("3"));
    }
    const QString text = cs.Build();
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(3)), 0);
    if (SQL_SUCCEEDED(SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR *>(W(text)), SQL_NTS,
                                        nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))) {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        qint64 start = 0;
        if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt))) {
            const QString sql = QStringLiteral("SELECT ") + kServerStartSql;
            SQLLEN ind = 0;
            if (SQL_SUCCEEDED(SQLExecDirectW(stmt, const_cast<SQLWCHAR *>(W(sql)), SQL_NTS)) &&
                SQL_SUCCEEDED(SQLFetch(stmt)))
                SQLGetData(stmt, 1, SQL_C_SBIGINT, &start, 0, &ind);
            SQLFreeStmt(stmt, SQL_CLOSE);
            // Both starts are worked out from the clock and the uptime in whole seconds.
            if (start > 0 && qAbs(start - session.ServerStart) <= 2) {
                const QString kill = QStringLiteral("KILL QUERY %1").arg(session.Id);
                SQLExecDirectW(stmt, const_cast<SQLWCHAR *>(W(kill)), SQL_NTS);
            }
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        }
        SQLDisconnect(dbc);
    }
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

class TODBCConnection;

class TODBCStatement : public TDBStatement
{
public:
    TODBCStatement(TODBCConnection *owner, SQLHSTMT stmt);
    ~TODBCStatement() override { Release(); }
    qint64 Execute(const std::vector<const TADOParameter *> &values, TDBResult *result) override;

protected:
    void Release() override
    {
        if (FStmt != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, FStmt);
        FStmt = SQL_NULL_HSTMT;
    }

private:
    // How one result column is read: into a buffer bound once per execution (fixed-size values and
    // texts of a bounded length), or value by value with SQLGetData (long texts and binaries).
    struct TColumnPlan
    {
        SQLSMALLINT SqlType = 0;
        SQLSMALLINT Scale = 0;
        SQLSMALLINT CType = 0; // 0: not bound
        size_t Offset = 0;     // of the bound buffer in the row buffer
        SQLLEN Length = 0;     // of the bound buffer in bytes
    };

    void Check(SQLRETURN rc, const char *what);
    void Bind(const std::vector<const TADOParameter *> &values);
    void Fetch(TDBResult &result);
    // Binds what can be bound; the plan of every column.
    std::vector<TColumnPlan> BindColumns(const std::vector<TColumnPlan> &described);
    QVariant BoundValue(SQLUSMALLINT col, const TColumnPlan &plan);
    QVariant GetValue(SQLUSMALLINT col, SQLSMALLINT sqlType, SQLSMALLINT scale);

    SQLHSTMT FStmt;
    // Bound buffers live until the execution ends.
    std::vector<QByteArray> FBuffers;
    std::vector<SQLLEN> FIndicators;
    // The bound result columns of the running fetch (one row).
    std::vector<char> FRow;
    std::vector<SQLLEN> FRowIndicators;
};

class TODBCConnection : public TDBDriverConnection
{
public:
    explicit TODBCConnection(QString connectionString)
        : FConnectionString(std::move(connectionString))
    {}
    ~TODBCConnection() override { Disconnect(); }

    void Connect() override
    {
        PrepareDriverManager();
        const TDBConnectionString parsed = TDBConnectionString::Parse(FConnectionString);
        const QString secret = parsed.Value({"PWD", "PASSWORD"});
        const QString driver = parsed.Value({"DRIVER"});
        std::optional<TDSNEntry> dsn;
        if (driver.isEmpty() && parsed.Has({"DSN"}))
            dsn = FindODBCDataSource(parsed.Value({"DSN"}));
        const QString checked = CheckedODBCString(FConnectionString, dsn ? &*dsn : nullptr);
        CheckDriverRegistered(driver);
        if (dsn ? IsMariaDBDriver(dsn->Driver) || IsMariaDBDriver(dsn->Library)
                : IsMariaDBDriver(driver))
            CheckPasswordKeptWhole(secret);

        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnv);
        SQLSetEnvAttr(FEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, FEnv, &FDbc);
        SQLSetConnectAttr(FDbc, SQL_ATTR_LOGIN_TIMEOUT,
                          reinterpret_cast<SQLPOINTER>(SQLULEN(kDBConnectTimeoutSecs)), 0);
        SQLWCHAR out[2048];
        SQLSMALLINT outLen = 0;
        // The local sockets before the connect tell the session's own among those after it.
        const std::set<ino_t> socketsBefore = LocalSocketInodes();
        // The completed string that comes back holds the password: it is dropped at once.
        const SQLRETURN rc = SQLDriverConnectW(FDbc, nullptr, const_cast<SQLWCHAR *>(W(checked)),
                                               SQL_NTS, out, 2048, &outLen, SQL_DRIVER_NOPROMPT);
        std::memset(out, 0, sizeof out);
        if (!SQL_SUCCEEDED(rc)) {
            EDatabaseError e =
                Diagnostics(SQL_HANDLE_DBC, FDbc,
                            QStringLiteral("Die Datenbankverbindung ist fehlgeschlagen."), secret);
            FreeHandles();
            // The server took the connection but the login got no answer (MariaDB's "lost
            // connection" at the handshake): said plainly first, the driver's words after it.
            if (e.NativeError() == 2013)
                throw EDatabaseError(kLoginUnanswered + QLatin1Char('\n') + e.Message(),
                                     QStringLiteral("08001"), e.NativeError());
            throw e;
        }
        FConnected = true;
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLen = 0;
        if (SQL_SUCCEEDED(SQLGetInfoW(FDbc, SQL_DBMS_NAME, name, sizeof name, &nameLen)))
            FDBMS = QString::fromUtf16(reinterpret_cast<const char16_t *>(name));
        SQLUINTEGER extensions = 0;
        if (SQL_SUCCEEDED(
                SQLGetInfoW(FDbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr)))
            FGetDataExtensions = extensions;
        FUtf8Texts = ProbeUtf8Texts();
        FAbortSocket = FindSessionSocket(socketsBefore);
        if (FSession.Id > 0 && FSession.ServerStart > 0)
            FSession.ConnectionString = checked;
    }

    void Disconnect() override
    {
        ReleaseStatements();
        if (FConnected) {
            // A lost session's server is not asked for anything more (it may not answer).
            if (FInTransaction && !Lost())
                SQLEndTran(SQL_HANDLE_DBC, FDbc, SQL_ROLLBACK);
            FInTransaction = false;
            SQLDisconnect(FDbc);
            FConnected = false;
        }
        FreeHandles();
        if (FAbortSocket >= 0)
            ::close(FAbortSocket);
        FAbortSocket = -1;
    }

    bool Connected() const override { return FConnected && !Lost(); }

    // Shuts the session's socket down under the driver, over TCP or a local socket file alike: a
    // read or write that waits for the server returns at once with "lost connection", also while
    // the server does not answer at all. The socket is a duplicate of the driver's, kept open by
    // this connection until Disconnect, so the number can never stand for another file here.
    //
    // The server is then told to end the session's statement (KILL QUERY over a connection of its
    // own, on a thread of its own, so Abort never waits for it): a statement that waits for a lock
    // or works on would hold its locks until it ends, as the server does not notice the closed
    // socket meanwhile. A server that does not answer is not reached that way either; its session
    // goes when it sees the socket closed.
    void Abort() override
    {
        MarkLost();
        if (FAbortSocket >= 0)
            ::shutdown(FAbortSocket, SHUT_RDWR);
        if (FSession.Id > 0 && !FSession.ConnectionString.isEmpty())
            TSessionKiller::Instance().Kill(FSession);
    }

    // What SQLGetData may read besides the columns after the last bound one (SQL_GD_... bits).
    SQLUINTEGER GetDataExtensions() const { return FGetDataExtensions; }
    // Whether bound texts may be read as 8-bit data: the driver hands them over in UTF-8.
    bool Utf8Texts() const { return FUtf8Texts; }

    void BeginTrans() override
    {
        Check(SQLSetConnectAttr(FDbc, SQL_ATTR_AUTOCOMMIT,
                                reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
        FInTransaction = true;
    }
    void CommitTrans() override { EndTrans(SQL_COMMIT); }
    void RollbackTrans() override { EndTrans(SQL_ROLLBACK); }
    bool InTransaction() const override { return FInTransaction; }

    std::unique_ptr<TDBStatement> Prepare(const QString &sql) override
    {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        Check(SQLAllocHandle(SQL_HANDLE_STMT, FDbc, &stmt));
        const SQLRETURN rc = SQLPrepareW(stmt, const_cast<SQLWCHAR *>(W(sql)), SQL_NTS);
        if (!SQL_SUCCEEDED(rc)) {
            EDatabaseError e = Diagnostics(SQL_HANDLE_STMT, stmt, QStringLiteral("SQL-Fehler."));
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            throw e;
        }
        return std::make_unique<TODBCStatement>(this, stmt);
    }

    qint64 SessionLastInsertId() override
    {
        if (!FDBMS.contains(QLatin1String("MySQL"), Qt::CaseInsensitive) &&
            !FDBMS.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive))
            throw EDatabaseError(
                QStringLiteral("Die Datenbank %1 kennt keine Sitzungs-ID der letzten Einfügung: "
                               "INSERT ... RETURNING verwenden.")
                    .arg(FDBMS));
        auto stmt = Prepare(QStringLiteral("SELECT LAST_INSERT_ID()"));
        TDBResult result;
        stmt->Execute({}, &result);
        if (result.Rows.empty() || result.Rows.front().empty())
            return -1;
        return result.Rows.front().front().toLongLong();
    }

    void Check(SQLRETURN rc)
    {
        if (!SQL_SUCCEEDED(rc))
            throw Diagnostics(SQL_HANDLE_DBC, FDbc, QStringLiteral("ODBC-Fehler."));
    }

private:
    // The MariaDB driver converts every text it hands over as UTF-16 with iconv, value by value;
    // as 8-bit data it hands over the connection's character set as it stands. That is only of use
    // when that set is UTF-8, so the driver is asked for a text it must get right in UTF-8 and
    // that no other character set gives as the same bytes ("ä", "€" and a character beyond the
    // BMP). Any other answer, or any failure, keeps UTF-16.
    bool ProbeUtf8Texts()
    {
        if (!FDBMS.contains(QLatin1String("MySQL"), Qt::CaseInsensitive) &&
            !FDBMS.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive))
            return false;
        static const char expected[] = "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x93\xB7";
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, FDbc, &stmt)))
            return false;
        bool utf8 = false;
        const QString sql = QStringLiteral("SELECT CONVERT(X'C3A4E282ACF09F93B7' USING utf8mb4)");
        if (SQL_SUCCEEDED(SQLExecDirectW(stmt, const_cast<SQLWCHAR *>(W(sql)), SQL_NTS)) &&
            SQL_SUCCEEDED(SQLFetch(stmt))) {
            char got[64] = {};
            SQLLEN ind = 0;
            if (SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_CHAR, got, sizeof got, &ind)))
                utf8 = ind == SQLLEN(sizeof expected - 1) &&
                       std::memcmp(got, expected, sizeof expected - 1) == 0;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return utf8;
    }

    // The socket of this session in the process, duplicated. Over TCP it is found by the client
    // port the server reports for the session; over the server's socket file (the server reports
    // "localhost" without a port) it is the one local socket to that file that the connect made,
    // among the process's local sockets that were not there before it (sockets: those before).
    // -1 when it cannot be told for sure (an address translated on the way, another connect to the
    // same server at the same moment), and then only the read and write bounds end a wait.
    int FindSessionSocket(const std::set<ino_t> &sockets)
    {
        if (!IsMariaDB())
            return -1;
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, FDbc, &stmt)))
            return -1;
        QString host;
        QByteArray socketFile;
        const QString sql = QStringLiteral("SELECT HOST, @@socket, ID FROM "
                                           "information_schema.PROCESSLIST WHERE ID = "
                                           "CONNECTION_ID()");
        if (SQL_SUCCEEDED(SQLExecDirectW(stmt, const_cast<SQLWCHAR *>(W(sql)), SQL_NTS)) &&
            SQL_SUCCEEDED(SQLFetch(stmt))) {
            char got[4096] = {};
            SQLLEN ind = 0;
            if (SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_CHAR, got, sizeof got, &ind)) && ind > 0)
                host = QString::fromLatin1(got, qMin<qsizetype>(ind, sizeof got - 1));
            if (SQL_SUCCEEDED(SQLGetData(stmt, 2, SQL_C_CHAR, got, sizeof got, &ind)) && ind > 0)
                socketFile = QByteArray(got, qMin<qsizetype>(ind, sizeof got - 1));
            qint64 number = 0;
            if (SQL_SUCCEEDED(SQLGetData(stmt, 3, SQL_C_SBIGINT, &number, 0, &ind)) && ind >= 0)
                FSession.Id = number;
        }
        SQLFreeStmt(stmt, SQL_CLOSE);
        // A server that cannot tell its start (a MySQL server keeps it elsewhere) is never asked
        // to end a statement: its session ids could not be told from those of a later run.
        const QString start = QStringLiteral("SELECT ") + kServerStartSql;
        if (FSession.Id > 0 &&
            SQL_SUCCEEDED(SQLExecDirectW(stmt, const_cast<SQLWCHAR *>(W(start)), SQL_NTS)) &&
            SQL_SUCCEEDED(SQLFetch(stmt))) {
            qint64 number = 0;
            SQLLEN ind = 0;
            if (SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_SBIGINT, &number, 0, &ind)) && ind >= 0)
                FSession.ServerStart = number;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        if (host == QLatin1String("localhost"))
            return FindLocalSessionSocket(sockets, socketFile);
        const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const int port = colon < 0 ? 0 : host.mid(colon + 1).toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            return -1;
        auto localPort = [](int fd) {
            sockaddr_storage addr{};
            socklen_t len = sizeof addr;
            if (::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
                return -1;
            if (addr.ss_family == AF_INET)
                return int(ntohs(reinterpret_cast<sockaddr_in *>(&addr)->sin_port));
            if (addr.ss_family == AF_INET6)
                return int(ntohs(reinterpret_cast<sockaddr_in6 *>(&addr)->sin6_port));
            return -1;
        };
        int found = -1;
        int matches = 0;
        const QStringList fds =
            QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
        for (const QString &name : fds) {
            bool isNumber = false;
            const int fd = name.toInt(&isNumber);
            struct stat st;
            if (!isNumber || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode) ||
                localPort(fd) != port)
                continue;
            sockaddr_storage peer{};
            socklen_t len = sizeof peer;
            if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &len) != 0)
                continue;
            found = fd;
            ++matches;
        }
        if (matches != 1)
            return -1;
        const int dup = ::fcntl(found, F_DUPFD_CLOEXEC, 0);
        // The number may have changed hands between the look and the copy.
        if (dup >= 0 && localPort(dup) != port) {
            ::close(dup);
            return -1;
        }
        return dup;
    }

    // This session's socket is among the local sockets the connect added, and it is connected to
    // the server's socket file. Another thread's connect to the same server at the same time adds
    // a second such socket; then neither can be told apart and none is taken.
    static int FindLocalSessionSocket(const std::set<ino_t> &before, const QByteArray &socketFile)
    {
        if (socketFile.isEmpty())
            return -1;
        int found = -1;
        ino_t inode = 0;
        int matches = 0;
        const QStringList fds =
            QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
        for (const QString &name : fds) {
            bool isNumber = false;
            const int fd = name.toInt(&isNumber);
            struct stat st;
            if (!isNumber || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode) ||
                before.count(st.st_ino) != 0 || PeerSocketFile(fd) != socketFile)
                continue;
            found = fd;
            inode = st.st_ino;
            ++matches;
        }
        if (matches != 1)
            return -1;
        const int dup = ::fcntl(found, F_DUPFD_CLOEXEC, 0);
        struct stat st;
        if (dup >= 0 && (::fstat(dup, &st) != 0 || st.st_ino != inode)) {
            ::close(dup);
            return -1;
        }
        return dup;
    }

    bool IsMariaDB() const
    {
        return FDBMS.contains(QLatin1String("MySQL"), Qt::CaseInsensitive) ||
               FDBMS.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive);
    }

    void EndTrans(SQLSMALLINT how)
    {
        const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, FDbc, how);
        EDatabaseError error(QString{});
        const bool failed = !SQL_SUCCEEDED(rc);
        if (failed)
            error = Diagnostics(SQL_HANDLE_DBC, FDbc,
                                QStringLiteral("Transaktion konnte nicht beendet werden."));
        FInTransaction = false;
        SQLSetConnectAttr(FDbc, SQL_ATTR_AUTOCOMMIT,
                          reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        if (failed)
            throw error;
    }

    void CheckDriverRegistered(const QString &driver)
    {
        if (driver.isEmpty())
            return; // a DSN: its driver comes from the installed DSN files
        if (driver.contains(QLatin1Char('/')) || driver.contains(QLatin1Char('\\')))
            throw EDatabaseError(
                QStringLiteral("Ein ODBC-Treiber muss mit seinem registrierten Namen angegeben "
                               "werden, nicht als Pfad."));
        SQLHENV env = SQL_NULL_HENV;
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        bool found = false;
        SQLUSMALLINT direction = SQL_FETCH_FIRST;
        SQLWCHAR name[512];
        SQLWCHAR attrs[2048];
        SQLSMALLINT nameLen = 0, attrLen = 0;
        while (SQL_SUCCEEDED(
            SQLDriversW(env, direction, name, 512, &nameLen, attrs, 2048, &attrLen))) {
            direction = SQL_FETCH_NEXT;
            if (QString::fromUtf16(reinterpret_cast<const char16_t *>(name))
                    .compare(driver, Qt::CaseInsensitive) == 0)
                found = true;
        }
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        if (!found)
            throw EDatabaseError(
                QStringLiteral("Der ODBC-Treiber \"%1\" ist nicht registriert.").arg(driver));
    }

    void FreeHandles()
    {
        if (FDbc != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
        if (FEnv != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
        FDbc = SQL_NULL_HDBC;
        FEnv = SQL_NULL_HENV;
    }

    QString FConnectionString;
    QString FDBMS;
    SQLHENV FEnv = SQL_NULL_HENV;
    SQLHDBC FDbc = SQL_NULL_HDBC;
    bool FConnected = false;
    bool FInTransaction = false;
    bool FUtf8Texts = false;
    int FAbortSocket = -1;   // owned duplicate of the session's socket
    TServerSession FSession; // for KILL QUERY (MariaDB only)
    SQLUINTEGER FGetDataExtensions = 0;
};

TODBCStatement::TODBCStatement(TODBCConnection *owner, SQLHSTMT stmt)
    : TDBStatement(owner), FStmt(stmt)
{}

void TODBCStatement::Check(SQLRETURN rc, const char *what)
{
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        throw Diagnostics(SQL_HANDLE_STMT, FStmt, QString::fromLatin1(what));
}

void TODBCStatement::Bind(const std::vector<const TADOParameter *> &values)
{
    SQLFreeStmt(FStmt, SQL_RESET_PARAMS);
    FBuffers.assign(values.size(), QByteArray());
    FIndicators.assign(values.size(), 0);
    for (size_t i = 0; i < values.size(); ++i) {
        const TADOParameter &p = *values[i];
        const SQLUSMALLINT no = SQLUSMALLINT(i + 1);
        SQLLEN &ind = FIndicators[i];
        QByteArray &buf = FBuffers[i];
        SQLRETURN rc;
        if (p.IsNull()) {
            ind = SQL_NULL_DATA;
            const SQLSMALLINT sqlType = p.DataType() == ftBlob       ? SQL_LONGVARBINARY
                                        : p.DataType() == ftLargeint ? SQL_BIGINT
                                        : p.DataType() == ftFloat    ? SQL_DOUBLE
                                                                     : SQL_WVARCHAR;
            rc = SQLBindParameter(FStmt, no, SQL_PARAM_INPUT, SQL_C_CHAR, sqlType, 1, 0, nullptr, 0,
                                  &ind);
        } else {
            switch (p.DataType()) {
            case ftLargeint: {
                const qint64 v = p.Value().toLongLong();
                buf = QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
                ind = 0;
                rc = SQLBindParameter(FStmt, no, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                      buf.data(), 0, &ind);
                break;
            }
            case ftFloat: {
                const double v = p.Value().toDouble();
                buf = QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
                ind = 0;
                rc = SQLBindParameter(FStmt, no, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0,
                                      buf.data(), 0, &ind);
                break;
            }
            case ftDateTime: {
                const QDateTime dt = p.Value().toDateTime();
                SQL_TIMESTAMP_STRUCT ts{};
                ts.year = SQLSMALLINT(dt.date().year());
                ts.month = SQLUSMALLINT(dt.date().month());
                ts.day = SQLUSMALLINT(dt.date().day());
                ts.hour = SQLUSMALLINT(dt.time().hour());
                ts.minute = SQLUSMALLINT(dt.time().minute());
                ts.second = SQLUSMALLINT(dt.time().second());
                ts.fraction = SQLUINTEGER(dt.time().msec()) * 1000000u;
                buf = QByteArray(reinterpret_cast<const char *>(&ts), sizeof ts);
                ind = 0;
                rc = SQLBindParameter(FStmt, no, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP,
                                      SQL_TYPE_TIMESTAMP, 23, 3, buf.data(), 0, &ind);
                break;
            }
            case ftBlob: {
                buf = p.Value().toByteArray();
                ind = SQLLEN(buf.size());
                if (buf.isEmpty())
                    buf = QByteArray(1, '\0'); // a valid address for the empty value
                rc = SQLBindParameter(FStmt, no, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                      SQLULEN(qMax<SQLLEN>(ind, 1)), 0, buf.data(), ind, &ind);
                break;
            }
            default: { // texts
                const QString s = p.Value().toString();
                buf = QByteArray(reinterpret_cast<const char *>(s.utf16()),
                                 qsizetype(s.size()) * 2 + 2);
                ind = SQLLEN(s.size()) * 2;
                const SQLSMALLINT sqlType = s.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
                rc = SQLBindParameter(FStmt, no, SQL_PARAM_INPUT, SQL_C_WCHAR, sqlType,
                                      SQLULEN(qMax<qsizetype>(s.size(), 1)), 0, buf.data(),
                                      buf.size(), &ind);
                break;
            }
            }
        }
        Check(rc, "Parameter konnte nicht gebunden werden.");
    }
}

QVariant TODBCStatement::GetValue(SQLUSMALLINT col, SQLSMALLINT sqlType, SQLSMALLINT scale)
{
    SQLLEN ind = 0;
    switch (sqlType) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_BIT: {
        qint64 v = 0;
        Check(SQLGetData(FStmt, col, SQL_C_SBIGINT, &v, sizeof v, &ind),
              "Feld konnte nicht gelesen werden.");
        return ind == SQL_NULL_DATA ? QVariant() : QVariant(qlonglong(v));
    }
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: {
        double v = 0;
        Check(SQLGetData(FStmt, col, SQL_C_DOUBLE, &v, sizeof v, &ind),
              "Feld konnte nicht gelesen werden.");
        return ind == SQL_NULL_DATA ? QVariant() : QVariant(v);
    }
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT ts{};
        Check(SQLGetData(FStmt, col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind),
              "Feld konnte nicht gelesen werden.");
        if (ind == SQL_NULL_DATA)
            return QVariant();
        return TimestampValue(ts, sqlType);
    }
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: {
        QByteArray data;
        char chunk[65536];
        // Long values come in parts; once the driver tells the full length the rest is read at
        // once.
        SQLRETURN rc = SQLGetData(FStmt, col, SQL_C_BINARY, chunk, sizeof chunk, &ind);
        Check(rc, "Feld konnte nicht gelesen werden.");
        if (ind == SQL_NULL_DATA)
            return QVariant();
        if (rc == SQL_SUCCESS)
            return QVariant(QByteArray(chunk, int(ind)));
        if (ind != SQL_NO_TOTAL && ind > SQLLEN(sizeof chunk)) {
            data.resize(qsizetype(ind));
            std::memcpy(data.data(), chunk, sizeof chunk);
            SQLLEN rest = 0;
            rc = SQLGetData(FStmt, col, SQL_C_BINARY, data.data() + sizeof chunk,
                            ind - SQLLEN(sizeof chunk), &rest);
            Check(rc, "Feld konnte nicht gelesen werden.");
            return QVariant(data);
        }
        data.append(chunk, sizeof chunk);
        while ((rc = SQLGetData(FStmt, col, SQL_C_BINARY, chunk, sizeof chunk, &ind)) !=
               SQL_NO_DATA) {
            Check(rc, "Feld konnte nicht gelesen werden.");
            const SQLLEN got =
                (ind == SQL_NO_TOTAL || ind > SQLLEN(sizeof chunk)) ? SQLLEN(sizeof chunk) : ind;
            data.append(chunk, qsizetype(got));
            if (rc == SQL_SUCCESS)
                break;
        }
        return QVariant(data);
    }
    default: { // texts, decimals and everything else as text
        QString text;
        char16_t chunk[16384];
        const SQLLEN room = SQLLEN(sizeof chunk);
        for (;;) {
            const SQLRETURN rc = SQLGetData(FStmt, col, SQL_C_WCHAR, chunk, room, &ind);
            if (rc == SQL_NO_DATA)
                break;
            Check(rc, "Feld konnte nicht gelesen werden.");
            if (ind == SQL_NULL_DATA)
                return QVariant();
            const SQLLEN bytes = (ind == SQL_NO_TOTAL || ind >= room) ? room - 2 : ind;
            text.append(QStringView(chunk, qsizetype(bytes / 2)));
            if (rc == SQL_SUCCESS)
                break;
        }
        return TextValue(std::move(text), sqlType, scale);
    }
    }
}

std::vector<TODBCStatement::TColumnPlan>
TODBCStatement::BindColumns(const std::vector<TColumnPlan> &described)
{
    const SQLUINTEGER extensions = static_cast<TODBCConnection *>(FOwner)->GetDataExtensions();
    // Without SQL_GD_ANY_COLUMN, SQLGetData may only read columns after the last bound one: then
    // only the columns before the first long one are bound.
    const bool anyColumn = (extensions & SQL_GD_ANY_COLUMN) != 0;
    std::vector<TColumnPlan> plans = described;
    size_t size = 0;
    bool longSeen = false;
    for (TColumnPlan &p : plans) {
        const SQLULEN chars = SQLULEN(p.Length);
        SQLLEN bytes = 0;
        if (IsIntegerType(p.SqlType)) {
            p.CType = SQL_C_SBIGINT;
            bytes = sizeof(qint64);
        } else if (IsFloatType(p.SqlType)) {
            p.CType = SQL_C_DOUBLE;
            bytes = sizeof(double);
        } else if (IsDateTimeType(p.SqlType)) {
            p.CType = SQL_C_TYPE_TIMESTAMP;
            bytes = sizeof(SQL_TIMESTAMP_STRUCT);
        } else if ((p.SqlType == SQL_CHAR || p.SqlType == SQL_VARCHAR || p.SqlType == SQL_WCHAR ||
                    p.SqlType == SQL_WVARCHAR || p.SqlType == SQL_DECIMAL ||
                    p.SqlType == SQL_NUMERIC) &&
                   chars > 0 && chars <= kBoundTextChars) {
            // A character beyond the BMP takes two UTF-16 units or four UTF-8 bytes; decimals add
            // sign and point; the driver ends the text with a zero unit.
            if (static_cast<TODBCConnection *>(FOwner)->Utf8Texts()) {
                p.CType = SQL_C_CHAR;
                bytes = SQLLEN(chars * 4 + 8);
            } else {
                p.CType = SQL_C_WCHAR;
                bytes = SQLLEN(chars * 2 + 4) * SQLLEN(sizeof(char16_t));
            }
        }
        if (p.CType == 0 || (longSeen && !anyColumn)) {
            p.CType = 0;
            longSeen = true;
            continue;
        }
        size = (size + 7) & ~size_t(7);
        p.Offset = size;
        p.Length = bytes;
        size += size_t(bytes);
    }
    FRow.assign(size, 0);
    FRowIndicators.assign(plans.size(), 0);
    for (size_t i = 0; i < plans.size(); ++i) {
        const TColumnPlan &p = plans[i];
        if (p.CType != 0)
            Check(SQLBindCol(FStmt, SQLUSMALLINT(i + 1), p.CType, FRow.data() + p.Offset, p.Length,
                             &FRowIndicators[i]),
                  "Ergebnisspalte konnte nicht gebunden werden.");
    }
    return plans;
}

QVariant TODBCStatement::BoundValue(SQLUSMALLINT col, const TColumnPlan &plan)
{
    const SQLLEN ind = FRowIndicators[col - 1];
    if (ind == SQL_NULL_DATA)
        return QVariant();
    const char *data = FRow.data() + plan.Offset;
    switch (plan.CType) {
    case SQL_C_SBIGINT: {
        qint64 v;
        std::memcpy(&v, data, sizeof v);
        return QVariant(qlonglong(v));
    }
    case SQL_C_DOUBLE: {
        double v;
        std::memcpy(&v, data, sizeof v);
        return QVariant(v);
    }
    case SQL_C_TYPE_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT ts;
        std::memcpy(&ts, data, sizeof ts);
        return TimestampValue(ts, plan.SqlType);
    }
    default: {
        // The buffer was sized from the declared length; a value that still does not fit is read
        // again in full where the driver allows it, never cut.
        const bool utf8 = plan.CType == SQL_C_CHAR;
        const SQLLEN room = plan.Length - (utf8 ? 1 : SQLLEN(sizeof(char16_t)));
        if (ind == SQL_NO_TOTAL || ind > room) {
            if (!(static_cast<TODBCConnection *>(FOwner)->GetDataExtensions() & SQL_GD_BOUND))
                throw EDatabaseError(
                    QStringLiteral("Ein Wert ist länger als seine Spalte (%1).").arg(col));
            return GetValue(col, plan.SqlType, plan.Scale);
        }
        return TextValue(
            utf8 ? QString::fromUtf8(data, qsizetype(ind))
                 : QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(ind / 2)),
            plan.SqlType, plan.Scale);
    }
    }
}

void TODBCStatement::Fetch(TDBResult &result)
{
    SQLSMALLINT cols = 0;
    Check(SQLNumResultCols(FStmt, &cols), "Ergebnis konnte nicht gelesen werden.");
    std::vector<TColumnPlan> described;
    result.Columns.clear();
    result.Rows.clear();
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(cols); ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLen = 0, sqlType = 0, scale = 0, nullable = 0;
        SQLULEN size = 0;
        Check(SQLDescribeColW(FStmt, c, name, 256, &nameLen, &sqlType, &size, &scale, &nullable),
              "Ergebnis konnte nicht gelesen werden.");
        TDBColumn column;
        column.Name =
            QString::fromUtf16(reinterpret_cast<const char16_t *>(name), qMin<int>(nameLen, 255));
        switch (sqlType) {
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT:
        case SQL_BIT:
            column.DataType = ftLargeint;
            break;
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE:
            column.DataType = ftFloat;
            break;
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            column.DataType = scale == 0 ? ftLargeint : ftFloat;
            break;
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
        case SQL_TYPE_TIMESTAMP:
        case SQL_DATE:
        case SQL_TIME:
        case SQL_TIMESTAMP:
            column.DataType = ftDateTime;
            break;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            column.DataType = ftBlob;
            break;
        default:
            column.DataType = ftWideString;
            break;
        }
        result.Columns.push_back(column);
        TColumnPlan plan;
        plan.SqlType = sqlType;
        plan.Scale = scale;
        plan.Length = SQLLEN(size);
        described.push_back(plan);
    }
    // The bindings go with this fetch, whatever way it ends; the buffers are the statement's.
    struct Unbind
    {
        SQLHSTMT Stmt;
        ~Unbind() { SQLFreeStmt(Stmt, SQL_UNBIND); }
    } unbind{FStmt};
    const std::vector<TColumnPlan> plans = BindColumns(described);
    for (;;) {
        const SQLRETURN rc = SQLFetch(FStmt);
        if (rc == SQL_NO_DATA)
            break;
        // SQL_SUCCESS_WITH_INFO reports a cut bound value (01004), which BoundValue reads again.
        Check(rc, "Datensatz konnte nicht gelesen werden.");
        std::vector<QVariant> row;
        row.reserve(size_t(cols));
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(cols); ++c) {
            const TColumnPlan &plan = plans[c - 1];
            row.push_back(plan.CType != 0 ? BoundValue(c, plan)
                                          : GetValue(c, plan.SqlType, plan.Scale));
        }
        result.Rows.push_back(std::move(row));
    }
}

qint64 TODBCStatement::Execute(const std::vector<const TADOParameter *> &values, TDBResult *result)
{
    if (FStmt == SQL_NULL_HSTMT)
        throw EDatabaseError(QStringLiteral("Keine Datenbankverbindung hergestellt."));
    SQLSMALLINT markers = 0;
    if (SQL_SUCCEEDED(SQLNumParams(FStmt, &markers)) && markers != SQLSMALLINT(values.size()))
        throw EDatabaseError(QStringLiteral("Die Anweisung erwartet %1 Parameter, gegeben sind %2.")
                                 .arg(markers)
                                 .arg(values.size()));
    Bind(values);
    SQLRETURN rc = SQLExecute(FStmt);
    FBuffers.clear();
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        EDatabaseError e = Diagnostics(SQL_HANDLE_STMT, FStmt, QStringLiteral("SQL-Fehler."));
        SQLFreeStmt(FStmt, SQL_CLOSE);
        throw e;
    }
    SQLLEN affected = -1;
    SQLRowCount(FStmt, &affected);
    SQLSMALLINT cols = 0;
    SQLNumResultCols(FStmt, &cols);
    try {
        if (cols > 0) {
            TDBResult scratch;
            Fetch(result ? *result : scratch);
        }
        while (SQL_SUCCEEDED(SQLMoreResults(FStmt))) {
        }
    } catch (...) {
        SQLFreeStmt(FStmt, SQL_CLOSE);
        throw;
    }
    SQLFreeStmt(FStmt, SQL_CLOSE);
    return qint64(affected);
}

} // namespace

std::unique_ptr<TDBDriverConnection> NewODBCConnection(const QString &connectionString)
{
    return std::make_unique<TODBCConnection>(connectionString);
}

std::vector<TODBCDriverInfo> ODBCInstalledDrivers()
{
    PrepareDriverManager();
    std::vector<TODBCDriverInfo> drivers;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return drivers;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    SQLWCHAR name[512];
    SQLWCHAR attrs[2048];
    SQLSMALLINT nameLen = 0, attrLen = 0;
    while (SQL_SUCCEEDED(SQLDriversW(env, direction, name, 512, &nameLen, attrs, 2048, &attrLen))) {
        direction = SQL_FETCH_NEXT;
        TODBCDriverInfo info;
        info.Name = QString::fromUtf16(reinterpret_cast<const char16_t *>(name),
                                       qBound<int>(0, nameLen, 511));
        // The attributes: "key=value" pairs, each ended by a NUL, the list by a second one.
        const auto *a = reinterpret_cast<const char16_t *>(attrs);
        const int total = qBound<int>(0, attrLen, 2047);
        for (int start = 0; start < total;) {
            int end = start;
            while (end < total && a[end] != 0)
                ++end;
            if (end == start)
                break;
            const QString pair = QString::fromUtf16(a + start, end - start);
            if (pair.startsWith(QLatin1String("Description="), Qt::CaseInsensitive))
                info.Description = pair.mid(12).trimmed();
            start = end + 1;
        }
        drivers.push_back(info);
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return drivers;
}

std::optional<TDSNEntry> FindODBCDataSource(const QString &dsn)
{
    PrepareDriverManager();
    // The installer library reads its files with shared state of its own.
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    auto read = [](const QByteArray &section, const char *key, const char *file) {
        std::vector<char> buffer(8192, '\0');
        const int n = SQLGetPrivateProfileString(section.constData(), key, "", buffer.data(),
                                                 int(buffer.size()), file);
        return n > 0 ? QByteArray(buffer.data(), qMin<int>(n, int(buffer.size()))) : QByteArray();
    };
    const QByteArray section = dsn.trimmed().toUtf8();
    if (section.isEmpty())
        return std::nullopt;
    // Without a key the installer lists the section's keys, each ended by a zero byte.
    const QByteArray keys = read(section, nullptr, "odbc.ini");
    if (keys.isEmpty())
        return std::nullopt;
    TDSNEntry entry;
    for (const QByteArray &key : keys.split('\0'))
        if (!key.trimmed().isEmpty())
            entry.Keys.push_back(QString::fromUtf8(key.trimmed()));
    entry.Driver = QString::fromUtf8(read(section, "Driver", "odbc.ini").trimmed());
    if (entry.Driver.contains(QLatin1Char('/')))
        entry.Library = entry.Driver;
    else if (!entry.Driver.isEmpty())
        entry.Library =
            QString::fromUtf8(read(entry.Driver.toUtf8(), "Driver", "odbcinst.ini").trimmed());
    return entry;
}
