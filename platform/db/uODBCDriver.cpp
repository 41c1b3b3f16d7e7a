// The ODBC driver of the layer: unixODBC's wide-character API (SQLWCHAR is UTF-16 there). This
// part holds the driver manager's registry, the checks of a connection string and the connection;
// uODBCDriver_p.h names the other parts.

#include "claADOConnection.h"
#include "uDBConnectionString.h"
#include "uFiles.h"
#include "uODBCDriver_p.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <odbcinst.h>

#include <cstring>
#include <mutex>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t),
              "the ODBC manager must use 16-bit wide characters");

namespace odbcdriver {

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

EDatabaseError Diagnostics(SQLSMALLINT type, SQLHANDLE handle, const QString &fallback,
                           const QString &secret)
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
        // The text ends at its terminating zero: MariaDB's driver counts the length of a text
        // with letters beyond ASCII in UTF-8 bytes, more than the characters it wrote.
        int chars = 0;
        while (chars < qMin<int>(len, 1023) && text[chars] != 0)
            ++chars;
        const QString msg = QString::fromUtf16(reinterpret_cast<const char16_t *>(text), chars);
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

namespace {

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

// The MariaDB driver trims blanks, tabs and line ends from both ends of every value of a
// connection string, braced or not, so such a password would reach the server changed and the
// login fail without saying why. Only the driver's login through a data source (SQLConnect with a
// DSN from the driver manager's files) hands a password over unchanged; the programs log in with
// a connection string, so such a password is refused with the reason instead.
void CheckPasswordKeptWhole(const QString &password)
{
    auto isBlank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r') || c == QLatin1Char('\v') || c == QLatin1Char('\f');
    };
    if (!password.isEmpty() && (isBlank(password.front()) || isBlank(password.back())))
        throw EDatabaseError(QStringLiteral(
            "Das Kennwort beginnt oder endet mit einem Leerzeichen. Der MariaDB-Treiber "
            "entfernt Leerzeichen, Tabulatoren und Zeilenenden am Anfang und Ende jedes Werts "
            "der Verbindungsdaten, auch in geschweiften Klammern; so käme das Kennwort verändert "
            "beim Server an, und die Anmeldung ist damit nicht möglich. Bitte ein Kennwort ohne "
            "Leerzeichen am Anfang und Ende verwenden."));
}

} // namespace

void TODBCConnection::Connect()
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
    SQLSetConnectAttr(FDbc, SQL_ATTR_LOGIN_TIMEOUT, IntegerAttribute(kDBConnectTimeoutSecs), 0);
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
    FAbortSocket = IsMariaDB() ? FindSessionSocket(FDbc, socketsBefore, FSession) : -1;
    if (FSession.Id > 0 && FSession.ServerStart > 0)
        FSession.ConnectionString = checked;
}

void TODBCConnection::Disconnect()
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

void TODBCConnection::BeginTrans()
{
    Check(SQLSetConnectAttr(FDbc, SQL_ATTR_AUTOCOMMIT,
                            reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
    FInTransaction = true;
}

std::unique_ptr<TDBStatement> TODBCConnection::Prepare(const QString &sql)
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

qint64 TODBCConnection::SessionLastInsertId()
{
    if (!IsMariaDB())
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

void TODBCConnection::Check(SQLRETURN rc)
{
    if (!SQL_SUCCEEDED(rc))
        throw Diagnostics(SQL_HANDLE_DBC, FDbc, QStringLiteral("ODBC-Fehler."));
}

// The MariaDB driver converts every text it hands over as UTF-16 with iconv, value by value;
// as 8-bit data it hands over the connection's character set as it stands. That is only of use
// when that set is UTF-8, so the driver is asked for a text it must get right in UTF-8 and
// that no other character set gives as the same bytes ("ä", "€" and a character beyond the
// BMP). Any other answer, or any failure, keeps UTF-16.
bool TODBCConnection::ProbeUtf8Texts()
{
    if (!IsMariaDB())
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

bool TODBCConnection::IsMariaDB() const
{
    return FDBMS.contains(QLatin1String("MySQL"), Qt::CaseInsensitive) ||
           FDBMS.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive);
}

void TODBCConnection::EndTrans(SQLSMALLINT how)
{
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, FDbc, how);
    EDatabaseError error(QString{});
    const bool failed = !SQL_SUCCEEDED(rc);
    if (failed)
        error = Diagnostics(SQL_HANDLE_DBC, FDbc,
                            QStringLiteral("Transaktion konnte nicht beendet werden."));
    FInTransaction = false;
    SQLSetConnectAttr(FDbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                      0);
    if (failed)
        throw error;
}

void TODBCConnection::CheckDriverRegistered(const QString &driver)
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
    while (SQL_SUCCEEDED(SQLDriversW(env, direction, name, 512, &nameLen, attrs, 2048, &attrLen))) {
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

void TODBCConnection::FreeHandles()
{
    if (FDbc != SQL_NULL_HDBC)
        SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
    if (FEnv != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
    FDbc = SQL_NULL_HDBC;
    FEnv = SQL_NULL_HENV;
}

} // namespace odbcdriver

using odbcdriver::PrepareDriverManager;

std::unique_ptr<TDBDriverConnection> NewODBCConnection(const QString &connectionString)
{
    return std::make_unique<odbcdriver::TODBCConnection>(connectionString);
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
