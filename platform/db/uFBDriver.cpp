// The Firebird driver of the layer: the client library's DSQL interface (libfbclient). A database
// name without host opens the file with the embedded engine.

#include "claADOException.h"
#include "uDBConnectionString.h"
#include "uDBDriver.h"
#include "uFBDatabase.h"
#include "uFiles.h"

#include <QDateTime>
#include <QFile>

#include <ibase.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>

namespace {

// The embedded engine keeps its lock files in one folder that every process opening the same
// database file must share. Its default, /tmp/firebird, belongs to whoever made it first (on most
// machines the server package's account, mode 0770), so an ordinary user could open no database
// file at all, and the locks of all users would lie in one shared folder. Unless the environment
// names a folder, the locks go into the user's private temporary folder, which all programs of
// this user share. Runs once, before the first call into the client library.
void PrepareClientEnvironment()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            return;
        const QString temp = GetPrivateTempFolder();
        if (temp.isEmpty())
            return;
        const QString lock = temp + QStringLiteral("firebird");
        if (!ForceDirectories(lock))
            return;
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    });
}

// Database parameter block / transaction parameter block builder.
class TParamBlock
{
public:
    explicit TParamBlock(char version) { FData.append(version); }
    void Add(char tag) { FData.append(tag); }
    void AddString(char tag, const QByteArray &value)
    {
        FData.append(tag);
        FData.append(char(qMin<qsizetype>(value.size(), 255)));
        FData.append(value.left(255));
    }
    void AddInt(char tag, int value)
    {
        FData.append(tag);
        FData.append(char(4));
        for (int i = 0; i < 4; ++i)
            FData.append(char((value >> (8 * i)) & 0xff));
    }
    const char *Data() const { return FData.constData(); }
    short Size() const { return short(FData.size()); }

private:
    QByteArray FData;
};

// The status vector as one message (the password removed), with the SQL code.
[[noreturn]] void Raise(const ISC_STATUS *status, const QString &secret = QString())
{
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS *p = status;
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        lines << QString::fromUtf8(buffer);
    QString message =
        lines.isEmpty() ? QStringLiteral("Firebird-Fehler.") : lines.join(QLatin1Char('\n'));
    if (secret.size() >= 3)
        message.replace(secret, QStringLiteral("***"));
    // A session that is gone (network, server or attachment shut down) is raised as a lost
    // connection, as the ODBC driver does.
    QString state;
    switch (status[1]) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_conn_lost:
    case isc_lost_db_connection:
    case isc_att_shutdown:
    case isc_shutdown:
        state = QStringLiteral("08S01");
        break;
    default:
        break;
    }
    throw EDatabaseError(message, state, int(isc_sqlcode(status)));
}

// The client library puts handlers of its own on SIGINT and SIGTERM the first time it attaches
// to or creates a database; they close its connections but leave the process running, so the
// program would no longer end on TERM or Ctrl+C. The first calls that may do this run one at a
// time with the dispositions the process had before them put back afterwards. Once that has
// happened, or once such a call succeeded without touching them, the library leaves them alone and
// later calls run freely in parallel.
class TKeepSignalDispositions
{
public:
    TKeepSignalDispositions()
    {
        if (Settled().load(std::memory_order_acquire))
            return;
        FLock = std::unique_lock<std::mutex>(Mutex());
        if (Settled().load(std::memory_order_relaxed)) {
            FLock.unlock();
            return;
        }
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], nullptr, &FSaved[i]);
    }
    ~TKeepSignalDispositions()
    {
        if (!FLock.owns_lock())
            return;
        bool changed = false;
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            struct sigaction now
            {
            };
            sigaction(kSignals[i], nullptr, &now);
            if (!SameHandler(now, FSaved[i])) {
                sigaction(kSignals[i], &FSaved[i], nullptr);
                changed = true;
            }
        }
        if (changed || FSucceeded)
            Settled().store(true, std::memory_order_release);
    }
    // The guarded call succeeded: whatever it did to the handlers is done for good.
    void Succeeded() { FSucceeded = true; }
    TKeepSignalDispositions(const TKeepSignalDispositions &) = delete;
    TKeepSignalDispositions &operator=(const TKeepSignalDispositions &) = delete;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM};

    static bool SameHandler(const struct sigaction &a, const struct sigaction &b)
    {
        if ((a.sa_flags & SA_SIGINFO) != (b.sa_flags & SA_SIGINFO))
            return false;
        return (a.sa_flags & SA_SIGINFO) ? a.sa_sigaction == b.sa_sigaction
                                         : a.sa_handler == b.sa_handler;
    }
    static std::mutex &Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::atomic<bool> &Settled()
    {
        static std::atomic<bool> settled{false};
        return settled;
    }

    std::unique_lock<std::mutex> FLock;
    bool FSucceeded = false;
    struct sigaction FSaved[std::size(kSignals)]{};
};

QByteArray TransactionBlock()
{
    // READ COMMITTED with record versions: readers see committed rows and never wait for writers;
    // writers wait a bounded time for a locked row instead of failing at once.
    QByteArray tpb;
    tpb.append(char(isc_tpb_version3));
    tpb.append(char(isc_tpb_write));
    tpb.append(char(isc_tpb_read_committed));
    tpb.append(char(isc_tpb_rec_version));
    tpb.append(char(isc_tpb_wait));
    tpb.append(char(isc_tpb_lock_timeout));
    tpb.append(char(4));
    const int timeout = 30;
    for (int i = 0; i < 4; ++i)
        tpb.append(char((timeout >> (8 * i)) & 0xff));
    return tpb;
}

struct TXSQLDA
{
    explicit TXSQLDA(int n)
    {
        n = qMax(n, 1);
        FData.resize(size_t(XSQLDA_LENGTH(n)));
        std::memset(FData.data(), 0, FData.size());
        Get()->version = SQLDA_VERSION1;
        Get()->sqln = short(n);
    }
    XSQLDA *Get() { return reinterpret_cast<XSQLDA *>(FData.data()); }
    std::vector<char> FData;
};

class TFBConnection;

// How long closing a connection waits for the server's answer before it drops the attachment.
constexpr qint64 kCloseBoundMs = 2000;

qint64 NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The client library has no read bound of its own: a call that waits for a remote server that
// hangs (stopped, or cut off without the connection being closed) would wait for ever. A remote
// connection tells this watchdog when each of its calls into the library starts and ends, and when
// an answer arrives during a long one (a fetched row, a blob segment). One thread looks at the
// waiting calls a few times a second. A call that has waited longer than its connection's bound is
// cancelled the server's way (fb_cancel_raise): a live server ends the statement with an error and
// the connection stays usable. When the call still waits after a grace, the attachment is dropped
// on the client's side (fb_cancel_abort): that ends the wait at once, also while the server does
// not answer at all, and leaves the connection lost.
class TFBWatchdog
{
public:
    static TFBWatchdog &Instance()
    {
        static TFBWatchdog watchdog;
        return watchdog;
    }
    void Add(TFBConnection *connection);
    // Waits for a cancel of the connection that is under way; afterwards it is never touched.
    void Remove(TFBConnection *connection);
    // The start and end of a call of the connection (under the watchdog's lock: a cancel meant for
    // one call never reaches the next).
    // A closing call is not cancelled first: past its short bound the attachment is dropped.
    void BeginWait(TFBConnection *connection, bool closing);
    void EndWait(TFBConnection *connection);

private:
    TFBWatchdog() = default;
    ~TFBWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(FLock);
            FStop = true;
        }
        FWake.notify_all();
        if (FThread.joinable())
            FThread.join();
    }
    void Run();

    std::mutex FLock;
    std::condition_variable FWake;
    std::set<TFBConnection *> FConnections;
    bool FStop = false;
    std::thread FThread;
};

class TFBStatement : public TDBStatement
{
public:
    TFBStatement(TFBConnection *owner, isc_stmt_handle stmt, int statementType);
    ~TFBStatement() override { Release(); }
    qint64 Execute(const std::vector<const TADOParameter *> &values, TDBResult *result) override;

protected:
    void Release() override;
    qint64 ExecuteUnbounded(const std::vector<const TADOParameter *> &values, TDBResult *result);

private:
    void BindInput(isc_tr_handle *tr, const std::vector<const TADOParameter *> &values);
    void DescribeOutput(TDBResult &result);
    std::vector<QVariant> ReadRow(isc_tr_handle *tr);
    QByteArray ReadBlob(isc_tr_handle *tr, ISC_QUAD id);
    ISC_QUAD WriteBlob(isc_tr_handle *tr, const QByteArray &bytes);
    qint64 AffectedRows();
    TFBConnection *Conn() const;

    isc_stmt_handle FStmt;
    int FType;
    std::unique_ptr<TXSQLDA> FIn;
    std::unique_ptr<TXSQLDA> FOut;
    std::vector<QByteArray> FInBuffers;
    std::vector<short> FInNulls;
    std::vector<XSQLVAR> FInDescribed; // the parameters' own types, before a value changed them
    std::vector<std::vector<char>> FOutBuffers;
    std::vector<short> FOutNulls;
};

class TFBConnection : public TDBDriverConnection
{
public:
    explicit TFBConnection(const QString &connectionString)
        : FParsed(TDBConnectionString::Parse(connectionString))
    {}
    ~TFBConnection() override { Disconnect(); }

    void Connect() override
    {
        const QString database = FParsed.Value({"DBNAME", "DATABASE"});
        const QString user = FParsed.Value({"UID", "USER"});
        const QString password = FParsed.Value({"PWD", "PASSWORD"});
        const QString role = FParsed.Value({"ROLE"});
        QString charset = FParsed.Value({"CHARSET", "CHARACTERSET"});
        if (charset.isEmpty())
            charset = QStringLiteral("UTF8");
        if (database.isEmpty())
            throw EDatabaseError(
                QStringLiteral("Die Verbindungsdaten nennen keine Datenbank (DbName)."));
        TParamBlock dpb(isc_dpb_version1);
        if (!user.isEmpty())
            dpb.AddString(isc_dpb_user_name, user.toUtf8());
        if (!password.isEmpty())
            dpb.AddString(isc_dpb_password, password.toUtf8());
        if (!role.isEmpty())
            dpb.AddString(isc_dpb_sql_role_name, role.toUtf8());
        dpb.AddString(isc_dpb_lc_ctype, charset.toLatin1());
        bool boundOk = false;
        const int connectSecs = FParsed.Value({"CONN_TIMEOUT"}).toInt(&boundOk);
        dpb.AddInt(isc_dpb_connect_timeout,
                   boundOk && connectSecs > 0 ? connectSecs : kDBConnectTimeoutSecs);
        dpb.Add(isc_dpb_utf8_filename);
        dpb.Add(0);
        PrepareClientEnvironment();
        ISC_STATUS_ARRAY status;
        const QByteArray name = database.toUtf8();
        TKeepSignalDispositions keepSignals;
        const qint64 started = NowMs();
        if (isc_attach_database(status, short(name.size()), name.constData(), &FDb, dpb.Size(),
                                dpb.Data())) {
            // A server that took the connection and let the connect bound pass without an answer
            // is said so plainly; the client library's own words ("connection rejected") follow.
            const qint64 boundMs =
                qint64(boundOk && connectSecs > 0 ? connectSecs : kDBConnectTimeoutSecs) * 1000;
            if (IsRemoteDatabase(database) && NowMs() - started >= boundMs - 250) {
                try {
                    Raise(status, password);
                } catch (const EDatabaseError &e) {
                    throw EDatabaseError(kLoginUnanswered + QLatin1Char('\n') + e.Message(),
                                         QStringLiteral("08001"), e.NativeError());
                }
            }
            Raise(status, password);
        }
        keepSignals.Succeeded();
        if (IsRemoteDatabase(database)) {
            const QString bound = FParsed.Value({"READ_TIMEOUT"});
            bool ok = false;
            const int secs = bound.toInt(&ok);
            FBoundMs = qint64(ok && secs >= 0 ? secs : kDBReadTimeoutSecs) * 1000;
            if (FBoundMs > 0) {
                FWatchedDb = FDb;
                TFBWatchdog::Instance().Add(this);
                FWatched = true;
            }
        }
    }

    // "host:path", "host/port:path" and the "inet://" forms name a server; anything else is a
    // file opened with the embedded engine, which waits for no network.
    static bool IsRemoteDatabase(const QString &name)
    {
        static const char *const schemes[] = {"inet://", "inet4://", "inet6://", "wnet://"};
        for (const char *scheme : schemes)
            if (name.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
                return true;
        return !name.startsWith(QLatin1Char('/')) && name.indexOf(QLatin1Char(':')) > 0;
    }

    // Runs one call into the client library under the watchdog's bound (remote connections only;
    // calls nested in a bounded one run under the outer bound). A call the watchdog had to cancel
    // raises with the reason in plain words.
    template <typename F> auto Bounded(F call, bool AClosing = false) -> decltype(call())
    {
        const bool counted = FWatched;
        const bool outer = counted && FCallDepth++ == 0;
        if (outer)
            TFBWatchdog::Instance().BeginWait(this, AClosing);
        struct TEnd
        {
            TFBConnection *Conn;
            bool Counted, Outer;
            ~TEnd()
            {
                if (Counted)
                    --Conn->FCallDepth;
                if (Outer)
                    TFBWatchdog::Instance().EndWait(Conn);
            }
        } end{this, counted, outer};
        try {
            return call();
        } catch (const EDatabaseError &e) {
            const int stage = FStage.load();
            if (!outer || stage == 0)
                throw;
            throw EDatabaseError(
                QStringLiteral("Der Datenbankserver hat %1 s lang nicht geantwortet; %2\n%3")
                    .arg(FCallBoundMs.load() / 1000)
                    .arg(stage >= 2 ? QStringLiteral("die Verbindung wurde getrennt.")
                                    : QStringLiteral("die Anweisung wurde abgebrochen."))
                    .arg(e.Message()),
                stage >= 2 ? QStringLiteral("08S01") : QStringLiteral("HYT00"), e.NativeError());
        }
    }
    // An answer arrived during a long call: the bound starts again.
    void Answered()
    {
        if (FWatched)
            FBusySince.store(NowMs(), std::memory_order_relaxed);
    }

    // Watchdog state, under the watchdog's lock except where atomic.
    std::atomic<qint64> FBusySince{0}; // start of the waiting call or its last answer; 0: idle
    std::atomic<int> FStage{0};        // of the running call: 1 cancelled, 2 attachment dropped
    bool FCancelling = false;          // the watchdog is cancelling outside its lock
    bool FCloseCall = false;           // the running call closes the connection
    qint64 FBoundMs = 0;
    std::atomic<qint64> FCallBoundMs{0}; // of the running call
    bool FWatched = false;
    isc_db_handle FWatchedDb = 0; // the attachment while watched; for the watchdog's cancel
    int FCallDepth = 0;           // the owning thread's only

    void Disconnect() override
    {
        ReleaseStatements();
        // Closing must not wait long for a server that does not answer: the attachment is dropped
        // at once past a short bound (the server rolls an open transaction back by itself).
        Bounded(
            [&] {
                ISC_STATUS_ARRAY status;
                if (FTrans && !Lost())
                    isc_rollback_transaction(status, &FTrans);
                FTrans = 0;
                if (FDb)
                    isc_detach_database(status, &FDb);
            },
            true);
        if (FWatched)
            TFBWatchdog::Instance().Remove(this);
        FWatched = false;
        FDb = 0;
    }

    bool Connected() const override { return FDb != 0 && !Lost(); }

    // Shuts the attachment down from another thread: a running statement ends with an error, and
    // a remote client's side of the connection is closed, also while its server does not answer.
    void Abort() override
    {
        MarkLost();
        if (!FDb)
            return;
        ISC_STATUS_ARRAY status;
        isc_db_handle db = FDb;
        fb_cancel_operation(status, &db, fb_cancel_abort);
    }

    void BeginTrans() override
    {
        FTrans = Bounded([&] { return StartTransaction(); });
    }
    void CommitTrans() override
    {
        Bounded([&] {
            ISC_STATUS_ARRAY status;
            if (isc_commit_transaction(status, &FTrans)) {
                // the work cannot be kept: end the transaction so the connection stays usable
                ISC_STATUS_ARRAY ignored;
                isc_rollback_transaction(ignored, &FTrans);
                FTrans = 0;
                Raise(status);
            }
            FTrans = 0;
        });
    }
    void RollbackTrans() override
    {
        Bounded([&] {
            ISC_STATUS_ARRAY status;
            const bool failed = isc_rollback_transaction(status, &FTrans) != 0;
            FTrans = 0;
            if (failed)
                Raise(status);
        });
    }
    bool InTransaction() const override { return FTrans != 0; }

    std::unique_ptr<TDBStatement> Prepare(const QString &sql) override;
    std::unique_ptr<TDBStatement> PrepareUnbounded(const QString &sql);

    qint64 SessionLastInsertId() override
    {
        throw EDatabaseError(
            QStringLiteral("Firebird kennt keine Sitzungs-ID der letzten Einfügung: "
                           "INSERT ... RETURNING verwenden."));
    }

    isc_tr_handle StartTransaction()
    {
        const QByteArray tpb = TransactionBlock();
        isc_tr_handle tr = 0;
        ISC_STATUS_ARRAY status;
        if (isc_start_transaction(status, &tr, 1, &FDb, unsigned(tpb.size()), tpb.constData()))
            Raise(status);
        return tr;
    }

    isc_db_handle FDb = 0;
    isc_tr_handle FTrans = 0; // the caller's transaction (BeginTrans), 0 outside of one

private:
    TDBConnectionString FParsed;
};

void TFBWatchdog::Add(TFBConnection *connection)
{
    std::lock_guard<std::mutex> lock(FLock);
    FConnections.insert(connection);
    if (!FThread.joinable())
        FThread = std::thread([this] { Run(); });
    FWake.notify_all();
}

void TFBWatchdog::Remove(TFBConnection *connection)
{
    std::unique_lock<std::mutex> lock(FLock);
    FWake.wait(lock, [connection] { return !connection->FCancelling; });
    FConnections.erase(connection);
}

void TFBWatchdog::BeginWait(TFBConnection *connection, bool closing)
{
    std::unique_lock<std::mutex> lock(FLock);
    FWake.wait(lock, [connection] { return !connection->FCancelling; });
    connection->FCallBoundMs.store(closing ? qMin<qint64>(connection->FBoundMs, kCloseBoundMs)
                                           : connection->FBoundMs);
    connection->FStage.store(closing ? 1 : 0);
    connection->FCloseCall = closing;
    connection->FBusySince.store(NowMs());
}

void TFBWatchdog::EndWait(TFBConnection *connection)
{
    std::unique_lock<std::mutex> lock(FLock);
    FWake.wait(lock, [connection] { return !connection->FCancelling; });
    connection->FBusySince.store(0);
}

void TFBWatchdog::Run()
{
    constexpr qint64 kTickMs = 250;
    std::unique_lock<std::mutex> lock(FLock);
    while (!FStop) {
        if (FConnections.empty()) {
            FWake.wait(lock);
            continue;
        }
        FWake.wait_for(lock, std::chrono::milliseconds(kTickMs));
        const qint64 now = NowMs();
        for (TFBConnection *c : FConnections) {
            const qint64 since = c->FBusySince.load();
            if (since == 0 || c->FCancelling)
                continue;
            const qint64 waited = now - since;
            // A live server needs a moment to end a cancelled statement; no longer than the bound.
            const qint64 bound = c->FCallBoundMs.load();
            const qint64 grace = c->FCloseCall ? 0 : qMin<qint64>(bound, 5000);
            ISC_USHORT option = 0;
            if (c->FStage.load() == 0 && waited >= bound) {
                c->FStage.store(1);
                option = fb_cancel_raise;
            } else if (c->FStage.load() == 1 && waited >= bound + grace) {
                c->FStage.store(2);
                c->MarkLost();
                option = fb_cancel_abort;
            }
            if (option == 0)
                continue;
            // The cancel goes to the network: never under the lock the owners need to go on.
            c->FCancelling = true;
            isc_db_handle db = c->FWatchedDb;
            lock.unlock();
            ISC_STATUS_ARRAY status;
            fb_cancel_operation(status, &db, option);
            lock.lock();
            c->FCancelling = false;
            FWake.notify_all();
            break; // the set may have changed meanwhile: look again at the next tick
        }
    }
}

std::unique_ptr<TDBStatement> TFBConnection::Prepare(const QString &sql)
{
    return Bounded([&] { return PrepareUnbounded(sql); });
}

std::unique_ptr<TDBStatement> TFBConnection::PrepareUnbounded(const QString &sql)
{
    ISC_STATUS_ARRAY status;
    isc_stmt_handle stmt = 0;
    if (isc_dsql_allocate_statement(status, &FDb, &stmt))
        Raise(status);
    isc_tr_handle tr = FTrans ? FTrans : StartTransaction();
    const QByteArray text = sql.toUtf8();
    const bool failed =
        isc_dsql_prepare(status, &tr, &stmt, 0, text.constData(), SQL_DIALECT_V6, nullptr) != 0;
    if (!FTrans) {
        ISC_STATUS_ARRAY ignored;
        isc_commit_transaction(ignored, &tr);
    }
    if (failed) {
        ISC_STATUS_ARRAY ignored;
        isc_dsql_free_statement(ignored, &stmt, DSQL_drop);
        Raise(status);
    }
    const char item = isc_info_sql_stmt_type;
    char info[16] = {};
    if (isc_dsql_sql_info(status, &stmt, 1, &item, sizeof info, info))
        Raise(status);
    int type = 0;
    if (info[0] == isc_info_sql_stmt_type) {
        const short len = short(isc_vax_integer(info + 1, 2));
        type = int(isc_vax_integer(info + 3, len));
    }
    return std::make_unique<TFBStatement>(this, stmt, type);
}

TFBStatement::TFBStatement(TFBConnection *owner, isc_stmt_handle stmt, int statementType)
    : TDBStatement(owner), FStmt(stmt), FType(statementType)
{
    ISC_STATUS_ARRAY status;
    FIn = std::make_unique<TXSQLDA>(1);
    if (isc_dsql_describe_bind(status, &FStmt, SQLDA_VERSION1, FIn->Get()))
        Raise(status);
    if (FIn->Get()->sqld > FIn->Get()->sqln) {
        FIn = std::make_unique<TXSQLDA>(FIn->Get()->sqld);
        if (isc_dsql_describe_bind(status, &FStmt, SQLDA_VERSION1, FIn->Get()))
            Raise(status);
    }
    FInDescribed.assign(FIn->Get()->sqlvar, FIn->Get()->sqlvar + FIn->Get()->sqld);
    FOut = std::make_unique<TXSQLDA>(1);
    if (isc_dsql_describe(status, &FStmt, SQLDA_VERSION1, FOut->Get()))
        Raise(status);
    if (FOut->Get()->sqld > FOut->Get()->sqln) {
        FOut = std::make_unique<TXSQLDA>(FOut->Get()->sqld);
        if (isc_dsql_describe(status, &FStmt, SQLDA_VERSION1, FOut->Get()))
            Raise(status);
    }
    // Output buffers, one per column, in the described types.
    XSQLDA *out = FOut->Get();
    FOutBuffers.resize(size_t(out->sqld));
    FOutNulls.assign(size_t(out->sqld), 0);
    for (int i = 0; i < out->sqld; ++i) {
        XSQLVAR &v = out->sqlvar[i];
        const int base = v.sqltype & ~1;
        size_t size = size_t(v.sqllen);
        if (base == SQL_VARYING)
            size += 2;
        FOutBuffers[size_t(i)].assign(qMax<size_t>(size, 8), 0);
        v.sqldata = FOutBuffers[size_t(i)].data();
        v.sqlind = &FOutNulls[size_t(i)];
        v.sqltype = short(base | 1);
    }
}

TFBConnection *TFBStatement::Conn() const
{
    if (!FOwner)
        throw EDatabaseError(QStringLiteral("Keine Datenbankverbindung hergestellt."));
    return static_cast<TFBConnection *>(FOwner);
}

void TFBStatement::Release()
{
    if (FStmt && FOwner) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &FStmt, DSQL_drop);
    }
    FStmt = 0;
}

ISC_QUAD TFBStatement::WriteBlob(isc_tr_handle *tr, const QByteArray &bytes)
{
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    isc_db_handle db = Conn()->FDb;
    if (isc_create_blob2(status, &db, tr, &blob, &id, 0, nullptr))
        Raise(status);
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) { // segments of at most 64 KB - 1
        const auto part = static_cast<unsigned short>(qMin<qsizetype>(left, 32768));
        if (isc_put_segment(status, &blob, part, p)) {
            ISC_STATUS_ARRAY ignored;
            isc_cancel_blob(ignored, &blob);
            Raise(status);
        }
        Conn()->Answered();
        p += part;
        left -= part;
    }
    if (isc_close_blob(status, &blob))
        Raise(status);
    return id;
}

QByteArray TFBStatement::ReadBlob(isc_tr_handle *tr, ISC_QUAD id)
{
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    isc_db_handle db = Conn()->FDb;
    if (isc_open_blob2(status, &db, tr, &blob, &id, 0, nullptr))
        Raise(status);
    QByteArray data;
    // Ask the total length first so the bytes land in one allocation.
    const char items[] = {isc_info_blob_total_length};
    char info[32] = {};
    if (!isc_blob_info(status, &blob, sizeof items, items, sizeof info, info) &&
        info[0] == isc_info_blob_total_length) {
        const short len = short(isc_vax_integer(info + 1, 2));
        data.reserve(qsizetype(isc_vax_integer(info + 3, len)));
    }
    char chunk[65535];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS rc = isc_get_segment(status, &blob, &got, sizeof chunk, chunk);
        if (rc == 0 || status[1] == isc_segment) {
            data.append(chunk, got);
            Conn()->Answered();
            continue;
        }
        if (status[1] == isc_segstr_eof)
            break;
        ISC_STATUS_ARRAY ignored;
        isc_close_blob(ignored, &blob);
        Raise(status);
    }
    isc_close_blob(status, &blob);
    return data;
}

void TFBStatement::BindInput(isc_tr_handle *tr, const std::vector<const TADOParameter *> &values)
{
    XSQLDA *in = FIn->Get();
    if (in->sqld != int(values.size()))
        throw EDatabaseError(QStringLiteral("Die Anweisung erwartet %1 Parameter, gegeben sind %2.")
                                 .arg(in->sqld)
                                 .arg(values.size()));
    FInBuffers.assign(values.size(), QByteArray());
    FInNulls.assign(values.size(), 0);
    for (size_t i = 0; i < values.size(); ++i) {
        XSQLVAR &v = in->sqlvar[i];
        v = FInDescribed[i];
        const TADOParameter &p = *values[i];
        const int target = v.sqltype & ~1;
        QByteArray &buf = FInBuffers[i];
        v.sqlind = &FInNulls[i];
        if (p.IsNull()) {
            FInNulls[i] = -1;
            v.sqltype = short(target | 1);
            buf = QByteArray(qMax<int>(v.sqllen, 8) + 2, '\0');
            v.sqldata = buf.data();
            continue;
        }
        // Values go in their own type; the server converts to the column's type.
        if (target == SQL_BLOB) {
            const QByteArray bytes =
                p.DataType() == ftBlob ? p.Value().toByteArray() : p.Value().toString().toUtf8();
            const ISC_QUAD id = WriteBlob(tr, bytes);
            buf = QByteArray(reinterpret_cast<const char *>(&id), sizeof id);
            v.sqltype = SQL_BLOB | 1;
            v.sqllen = sizeof(ISC_QUAD);
        } else if (p.DataType() == ftLargeint) {
            const qint64 x = p.Value().toLongLong();
            buf = QByteArray(reinterpret_cast<const char *>(&x), sizeof x);
            v.sqltype = SQL_INT64 | 1;
            v.sqllen = 8;
            v.sqlscale = 0;
            v.sqlsubtype = 0;
        } else if (p.DataType() == ftFloat) {
            const double x = p.Value().toDouble();
            buf = QByteArray(reinterpret_cast<const char *>(&x), sizeof x);
            v.sqltype = SQL_DOUBLE | 1;
            v.sqllen = 8;
            v.sqlscale = 0;
            v.sqlsubtype = 0;
        } else if (p.DataType() == ftDateTime) {
            const QDateTime dt = p.Value().toDateTime();
            struct tm t
            {
            };
            t.tm_year = dt.date().year() - 1900;
            t.tm_mon = dt.date().month() - 1;
            t.tm_mday = dt.date().day();
            t.tm_hour = dt.time().hour();
            t.tm_min = dt.time().minute();
            t.tm_sec = dt.time().second();
            ISC_TIMESTAMP ts{};
            isc_encode_timestamp(&t, &ts);
            ts.timestamp_time += ISC_TIME(dt.time().msec()) * 10;
            buf = QByteArray(reinterpret_cast<const char *>(&ts), sizeof ts);
            v.sqltype = SQL_TIMESTAMP | 1;
            v.sqllen = sizeof ts;
        } else {
            // Texts (and bytes meant for a text column) as VARCHAR in the connection's character
            // set; octets stay octets.
            const QByteArray bytes =
                p.DataType() == ftBlob ? p.Value().toByteArray() : p.Value().toString().toUtf8();
            if (bytes.size() > 32765)
                throw EDatabaseError(
                    QStringLiteral("Wert von Parameter '%1' ist zu lang.").arg(p.Name()));
            const auto len = static_cast<unsigned short>(bytes.size());
            buf = QByteArray(reinterpret_cast<const char *>(&len), 2) + bytes;
            if (target != SQL_TEXT && target != SQL_VARYING)
                v.sqlsubtype = 0; // plain text to be converted by the server
            v.sqltype = SQL_VARYING | 1;
            v.sqllen = short(bytes.size());
        }
        v.sqldata = buf.data();
    }
}

void TFBStatement::DescribeOutput(TDBResult &result)
{
    result.Columns.clear();
    XSQLDA *out = FOut->Get();
    for (int i = 0; i < out->sqld; ++i) {
        const XSQLVAR &v = out->sqlvar[i];
        TDBColumn c;
        c.Name = QString::fromUtf8(v.aliasname, v.aliasname_length);
        if (c.Name.isEmpty())
            c.Name = QString::fromUtf8(v.sqlname, v.sqlname_length);
        switch (v.sqltype & ~1) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            c.DataType = v.sqlscale < 0 ? ftFloat : ftLargeint;
            break;
        case SQL_BOOLEAN:
            c.DataType = ftLargeint;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            c.DataType = ftFloat;
            break;
        case SQL_TIMESTAMP:
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
            c.DataType = ftDateTime;
            break;
        case SQL_BLOB:
            c.DataType = v.sqlsubtype == 1 ? ftWideString : ftBlob;
            break;
        case SQL_TEXT:
        case SQL_VARYING:
            c.DataType = (v.sqlsubtype & 0xff) == 1 ? ftBlob : ftWideString;
            break; // 1 = OCTETS
        default:
            c.DataType = ftWideString;
            break;
        }
        result.Columns.push_back(c);
    }
}

std::vector<QVariant> TFBStatement::ReadRow(isc_tr_handle *tr)
{
    XSQLDA *out = FOut->Get();
    std::vector<QVariant> row;
    row.reserve(size_t(out->sqld));
    for (int i = 0; i < out->sqld; ++i) {
        const XSQLVAR &v = out->sqlvar[i];
        if (*v.sqlind < 0) {
            row.emplace_back();
            continue;
        }
        const char *d = v.sqldata;
        const bool octets = (v.sqlsubtype & 0xff) == 1;
        auto scaled = [&](qint64 x) -> QVariant {
            if (v.sqlscale >= 0)
                return QVariant(qlonglong(x));
            double f = double(x);
            for (int s = 0; s < -v.sqlscale; ++s)
                f /= 10.0;
            return QVariant(f);
        };
        switch (v.sqltype & ~1) {
        case SQL_TEXT: {
            const QByteArray raw(d, v.sqllen);
            if (octets) {
                row.emplace_back(raw);
            } else { // CHAR columns come padded with blanks
                QString s = QString::fromUtf8(raw);
                while (s.endsWith(QLatin1Char(' ')))
                    s.chop(1);
                row.emplace_back(s);
            }
            break;
        }
        case SQL_VARYING: {
            unsigned short len = 0;
            std::memcpy(&len, d, 2);
            const QByteArray raw(d + 2, len);
            row.emplace_back(octets ? QVariant(raw) : QVariant(QString::fromUtf8(raw)));
            break;
        }
        case SQL_SHORT: {
            short x;
            std::memcpy(&x, d, 2);
            row.push_back(scaled(x));
            break;
        }
        case SQL_LONG: {
            ISC_LONG x;
            std::memcpy(&x, d, 4);
            row.push_back(scaled(x));
            break;
        }
        case SQL_INT64: {
            ISC_INT64 x;
            std::memcpy(&x, d, 8);
            row.push_back(scaled(x));
            break;
        }
        case SQL_BOOLEAN:
            row.emplace_back(qlonglong(*d ? 1 : 0));
            break;
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, d, 4);
            row.emplace_back(double(x));
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double x;
            std::memcpy(&x, d, 8);
            row.emplace_back(x);
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, d, sizeof ts);
            struct tm t
            {
            };
            isc_decode_timestamp(&ts, &t);
            const int msec = int((ts.timestamp_time % 10000) / 10);
            row.emplace_back(QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday),
                                       QTime(t.tm_hour, t.tm_min, t.tm_sec, msec)));
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE x;
            std::memcpy(&x, d, sizeof x);
            struct tm t
            {
            };
            isc_decode_sql_date(&x, &t);
            row.emplace_back(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday));
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME x;
            std::memcpy(&x, d, sizeof x);
            struct tm t
            {
            };
            isc_decode_sql_time(&x, &t);
            row.emplace_back(QTime(t.tm_hour, t.tm_min, t.tm_sec, int((x % 10000) / 10)));
            break;
        }
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, d, sizeof id);
            const QByteArray bytes = ReadBlob(tr, id);
            row.emplace_back(v.sqlsubtype == 1 ? QVariant(QString::fromUtf8(bytes))
                                               : QVariant(bytes));
            break;
        }
        default:
            throw EDatabaseError(
                QStringLiteral("Nicht unterstützter Firebird-Datentyp %1 in Feld %2.")
                    .arg(v.sqltype & ~1)
                    .arg(QString::fromUtf8(v.aliasname, v.aliasname_length)));
        }
    }
    return row;
}

qint64 TFBStatement::AffectedRows()
{
    if (FType != isc_info_sql_stmt_insert && FType != isc_info_sql_stmt_update &&
        FType != isc_info_sql_stmt_delete && FType != isc_info_sql_stmt_exec_procedure)
        return FType == isc_info_sql_stmt_select ? -1 : 0;
    ISC_STATUS_ARRAY status;
    const char item = isc_info_sql_records;
    char info[64] = {};
    if (isc_dsql_sql_info(status, &FStmt, 1, &item, sizeof info, info) ||
        info[0] != isc_info_sql_records)
        return -1;
    qint64 total = 0;
    const char *p = info + 3;
    while (*p != isc_info_end && p < info + sizeof info - 3) {
        const char kind = *p++;
        const short len = short(isc_vax_integer(p, 2));
        p += 2;
        const qint64 count = isc_vax_integer(p, len);
        p += len;
        if (kind == isc_info_req_insert_count || kind == isc_info_req_update_count ||
            kind == isc_info_req_delete_count)
            total += count;
    }
    return total;
}

qint64 TFBStatement::Execute(const std::vector<const TADOParameter *> &values, TDBResult *result)
{
    return Conn()->Bounded([&] { return ExecuteUnbounded(values, result); });
}

qint64 TFBStatement::ExecuteUnbounded(const std::vector<const TADOParameter *> &values,
                                      TDBResult *result)
{
    TFBConnection *conn = Conn();
    if (!FStmt)
        throw EDatabaseError(QStringLiteral("Keine Datenbankverbindung hergestellt."));
    // COMMIT and ROLLBACK as statement texts (script files hold them) end the caller's transaction
    // through the connection, so its state stays right; outside of one there is nothing to end.
    if (FType == isc_info_sql_stmt_commit || FType == isc_info_sql_stmt_rollback) {
        if (conn->InTransaction())
            FType == isc_info_sql_stmt_commit ? conn->CommitTrans() : conn->RollbackTrans();
        return 0;
    }
    // Outside the caller's transaction every statement runs in one of its own, committed at once
    // (so DDL is committed per statement).
    const bool own = conn->FTrans == 0;
    isc_tr_handle tr = own ? conn->StartTransaction() : conn->FTrans;
    ISC_STATUS_ARRAY status;
    qint64 affected = 0;
    try {
        BindInput(&tr, values);
        XSQLDA *in = FIn->Get()->sqld > 0 ? FIn->Get() : nullptr;
        TDBResult scratch;
        TDBResult &res = result ? *result : scratch;
        res.Rows.clear();
        DescribeOutput(res);
        if (FType == isc_info_sql_stmt_select || FType == isc_info_sql_stmt_select_for_upd) {
            if (isc_dsql_execute(status, &tr, &FStmt, SQLDA_VERSION1, in))
                Raise(status);
            ISC_STATUS rc;
            while ((rc = isc_dsql_fetch(status, &FStmt, SQLDA_VERSION1, FOut->Get())) == 0) {
                conn->Answered();
                res.Rows.push_back(ReadRow(&tr));
            }
            if (rc != 100) {
                ISC_STATUS_ARRAY ignored;
                isc_dsql_free_statement(ignored, &FStmt, DSQL_close);
                Raise(status);
            }
            isc_dsql_free_statement(status, &FStmt, DSQL_close);
            affected = -1;
        } else {
            // "INSERT ... RETURNING" and procedures give their one row with the execution.
            XSQLDA *out = FOut->Get()->sqld > 0 ? FOut->Get() : nullptr;
            if (isc_dsql_execute2(status, &tr, &FStmt, SQLDA_VERSION1, in, out))
                Raise(status);
            if (out)
                res.Rows.push_back(ReadRow(&tr));
            affected = AffectedRows();
        }
        FInBuffers.clear();
        if (own && isc_commit_transaction(status, &tr))
            Raise(status);
    } catch (...) {
        FInBuffers.clear();
        if (own && tr) {
            ISC_STATUS_ARRAY ignored;
            isc_rollback_transaction(ignored, &tr);
        }
        throw;
    }
    return affected;
}

} // namespace

std::unique_ptr<TDBDriverConnection> NewFirebirdConnection(const QString &connectionString)
{
    return std::make_unique<TFBConnection>(connectionString);
}

void FBCreateDatabase(const TFBCreateDatabaseParams &params)
{
    if (params.DatabaseName.isEmpty())
        throw EDatabaseError(QStringLiteral("Kein Datenbankname angegeben."));
    TParamBlock dpb(isc_dpb_version1);
    if (!params.User.isEmpty())
        dpb.AddString(isc_dpb_user_name, params.User.toUtf8());
    if (!params.Password.isEmpty())
        dpb.AddString(isc_dpb_password, params.Password.toUtf8());
    if (params.PageSize > 0)
        dpb.AddInt(isc_dpb_page_size, params.PageSize);
    if (!params.CharacterSet.isEmpty()) {
        dpb.AddString(isc_dpb_set_db_charset, params.CharacterSet.toLatin1());
        dpb.AddString(isc_dpb_lc_ctype, params.CharacterSet.toLatin1());
    }
    dpb.AddInt(isc_dpb_sql_dialect, 3);
    if (!params.ForcedWrites)
        dpb.AddInt(isc_dpb_force_write, 0);
    dpb.Add(isc_dpb_utf8_filename);
    dpb.Add(0);
    PrepareClientEnvironment();
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    const QByteArray name = params.DatabaseName.toUtf8();
    TKeepSignalDispositions keepSignals;
    if (isc_create_database(status, short(name.size()), name.constData(), &db, dpb.Size(),
                            dpb.Data(), 0))
        Raise(status, params.Password);
    keepSignals.Succeeded();
    isc_detach_database(status, &db);
}
