// The Firebird driver of the layer: the client library's DSQL interface (libfbclient). A database
// name without host opens the file with the embedded engine. This part holds the attachment and its
// transactions; uFBDriver_p.h names the other parts.

#include "uFBDatabase.h"
#include "uFBDriver_p.h"
#include "uFileWrite.h"
#include "uFiles.h"
#include "uThreadLimit.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <type_traits>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fbdriver {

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

// The client library puts handlers of its own on SIGINT and SIGTERM the first time it attaches
// to or creates a database; they close its connections but leave the process running, so the
// program would no longer end on TERM or Ctrl+C. Until that has happened, every call that may do
// it puts back afterwards the dispositions the process had before it. Calls that overlap share
// the dispositions seen when the first of them began, so that one never takes the library's
// handlers, set during another, for the process's own. Such calls never wait for each other: a
// login that was given up may wait for a silent server up to its connect bound, and a later login
// must not wait behind it. Once handlers were put back, or once such a call succeeded without
// touching them, the library leaves them alone and later calls are not watched.
class TKeepSignalDispositions
{
public:
    TKeepSignalDispositions()
    {
        if (Settled().load(std::memory_order_acquire))
            return;
        TShared &shared = Shared();
        const std::lock_guard<std::mutex> lock(shared.Lock);
        if (Settled().load(std::memory_order_relaxed))
            return;
        if (shared.Running++ == 0)
            for (std::size_t i = 0; i < std::size(kSignals); ++i)
                sigaction(kSignals[i], nullptr, &shared.Saved[i]);
        FWatching = true;
    }
    ~TKeepSignalDispositions()
    {
        if (!FWatching)
            return;
        TShared &shared = Shared();
        const std::lock_guard<std::mutex> lock(shared.Lock);
        --shared.Running;
        bool changed = false;
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            struct sigaction now
            {
            };
            sigaction(kSignals[i], nullptr, &now);
            if (!SameHandler(now, shared.Saved[i])) {
                sigaction(kSignals[i], &shared.Saved[i], nullptr);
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

    // Trivially destructible: a connect given up may still end after the static destructors.
    struct TShared
    {
        std::mutex Lock; // held only to look at and put back the dispositions
        int Running = 0; // the watched calls under way
        struct sigaction Saved[std::size(kSignals)]{};
    };
    static_assert(std::is_trivially_destructible_v<TShared>);

    static bool SameHandler(const struct sigaction &a, const struct sigaction &b)
    {
        if ((a.sa_flags & SA_SIGINFO) != (b.sa_flags & SA_SIGINFO))
            return false;
        return (a.sa_flags & SA_SIGINFO) ? a.sa_sigaction == b.sa_sigaction
                                         : a.sa_handler == b.sa_handler;
    }
    static TShared &Shared()
    {
        static TShared shared;
        return shared;
    }
    static std::atomic<bool> &Settled()
    {
        static std::atomic<bool> settled{false};
        return settled;
    }

    bool FWatching = false;
    bool FSucceeded = false;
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

// Whether the status vector names the error ACode anywhere, not only first.
bool StatusNames(const ISC_STATUS *status, ISC_STATUS ACode)
{
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_gds && *p == ACode)
            return true;
        p += kind == isc_arg_cstring ? 2 : 1;
    }
    return false;
}

// A local file whose path holds a colon cannot be opened by the engine at all: it reads such a
// name as "host:path", also after following links (each of its providers refuses the file), and
// would try the network instead. Told at once, plainly.
void RefuseColonPath(const QString &AName)
{
    if (!AName.startsWith(QLatin1Char('/')))
        return;
    const QFileInfo info(AName);
    const QString folder = info.absolutePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!AName.contains(QLatin1Char(':')) && !canonical.contains(QLatin1Char(':')))
        return;
    throw EDatabaseError(
        QStringLiteral("Die Katalogdatei „%1“ kann nicht geöffnet werden: Firebird liest einen "
                       "Pfad mit Doppelpunkt als Rechnername und Pfad. Bitte einen Ordner ohne "
                       "Doppelpunkt wählen.")
            .arg(AName));
}

// A limit of the system that the status vector names as its cause: a thread the engine could not
// start (this user's limit of processes and threads), or a file it could not write past this
// user's file-size limit.
enum class TSystemLimit {
    slNone,
    slThreads,
    slFileSize,
};

TSystemLimit SystemLimitNamed(const ISC_STATUS *status)
{
    static_assert(sizeof(ISC_STATUS) == sizeof(const char *));
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_unix && *p == EFBIG)
            return TSystemLimit::slFileSize;
        // The engine names a refused thread by the call that failed ("pthread_create") or by
        // the thread it could not start ("cannot start cache writer thread").
        // The vector holds a text as its address (isc_arg_cstring: its length, then the address).
        const char *text = nullptr;
        if (kind == isc_arg_string || kind == isc_arg_interpreted)
            std::memcpy(&text, p, sizeof text);
        else if (kind == isc_arg_cstring)
            std::memcpy(&text, p + 1, sizeof text);
        if (text) {
            const QByteArray words(text, int(qstrnlen(text, 1024)));
            if (words.contains("pthread_create") ||
                (words.contains("cannot start") && words.contains("thread")))
                return TSystemLimit::slThreads;
        }
        p += kind == isc_arg_cstring ? 2 : 1;
    }
    return TSystemLimit::slNone;
}

// The embedded engine makes a lock file of 1 MB (its lock table, as the engine is delivered) for
// every database it opens and maps it into memory. Below that file-size limit it cannot make the
// file, does not notice, and the process dies by SIGBUS when it first touches the mapping; the
// database file itself would not fit either. Such a limit is told before the engine is called.
void RefuseTightFileSizeLimit(const QString &AName, bool ACreate)
{
    constexpr rlim_t kLockFileBytes = rlim_t(1) << 20;
    rlimit lim{};
    if (::getrlimit(RLIMIT_FSIZE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY ||
        lim.rlim_cur >= kLockFileBytes)
        return;
    throw EDatabaseError(
        QStringLiteral("Die Katalogdatei „%1“ kann nicht %2 werden: Die Datenbank legt dafür "
                       "eine Sperrdatei von 1 MB an. %3. Bitte lassen Sie die Grenze erhöhen.")
            .arg(AName, ACreate ? QStringLiteral("angelegt") : QStringLiteral("geöffnet"),
                 FileSizeLimitText()));
}

// A local catalogue file the engine refused to open for writing ("no permission for read-write
// access to database"): the reason is the medium or the file's rights, told in German without the
// engine's words. Nothing is thrown when neither is the cause.
void RefuseReadOnlyFile(const ISC_STATUS *status, const QString &AName)
{
    if (!StatusNames(status, isc_no_priv))
        return;
    const QByteArray name = FileNameBytes(AName);
    QString why;
    struct statvfs fs
    {
    };
    struct stat st
    {
    };
    if (::statvfs(name.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0)
        why = QStringLiteral("Die Datei „%1“ liegt auf einem schreibgeschützten Datenträger. "
                             "Bitte hängen Sie den Datenträger beschreibbar ein oder kopieren Sie "
                             "den Katalog auf einen beschreibbaren und melden Sie sich erneut an.")
                  .arg(AName);
    else if (::stat(name.constData(), &st) == 0 &&
             ((st.st_mode & 0222) == 0 ||
              (::access(name.constData(), W_OK) != 0 && (errno == EACCES || errno == EPERM))))
        why = QStringLiteral("Ihr Benutzer hat kein Schreibrecht auf die Datei „%1“. Bitte geben "
                             "Sie ihm das Schreibrecht darauf und melden Sie sich erneut an.")
                  .arg(AName);
    if (!why.isEmpty())
        throw EDatabaseError(kDBFileReadOnly + QLatin1Char(' ') + why, QString(),
                             int(isc_sqlcode(status)));
}

} // namespace

[[noreturn]] void Raise(const ISC_STATUS *status, const QString &secret)
{
    // The embedded engine holds the file for one program at a time; its own words for another
    // program's hold ("Database already opened with engine instance") tell the user nothing.
    if (StatusNames(status, isc_already_opened))
        throw EDatabaseError(kDBFileInUse + QStringLiteral(" Bitte das andere Programm (etwa ein "
                                                           "zweites JOVSystem oder JOVAdmin) "
                                                           "beenden und erneut anmelden."),
                             QString(), int(isc_sqlcode(status)));
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS *p = status;
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        lines << QString::fromUtf8(buffer);
    QString message =
        lines.isEmpty() ? QStringLiteral("Firebird-Fehler.") : lines.join(QLatin1Char('\n'));
    if (secret.size() >= 3)
        message.replace(secret, QStringLiteral("***"));
    // A limit of the system is the cause the user can act on: said in German first, the engine's
    // own words follow.
    switch (SystemLimitNamed(status)) {
    case TSystemLimit::slThreads:
        message = ThreadLimitText() + QLatin1Char('\n') + message;
        break;
    case TSystemLimit::slFileSize:
        message = FileSizeLimitText() + QStringLiteral(".\n") + message;
        break;
    case TSystemLimit::slNone:
        break;
    }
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

void TFBConnection::Connect()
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
    RefuseColonPath(database);
    if (!IsRemoteDatabase(database))
        RefuseTightFileSizeLimit(database, false);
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
        if (!IsRemoteDatabase(database))
            RefuseReadOnlyFile(status, database);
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
            try {
                TFBWatchdog::Instance().Add(this);
            } catch (...) {
                // Unwatched, a call could wait for ever: the connection is not kept.
                ISC_STATUS_ARRAY status;
                isc_detach_database(status, &FDb);
                FDb = 0;
                FWatchedDb = 0;
                throw;
            }
            FWatched = true;
        }
    }
}

bool TFBConnection::IsRemoteDatabase(const QString &name)
{
    static const char *const schemes[] = {"inet://", "inet4://", "inet6://", "wnet://"};
    for (const char *scheme : schemes)
        if (name.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    return !name.startsWith(QLatin1Char('/')) && name.indexOf(QLatin1Char(':')) > 0;
}

void TFBConnection::Disconnect()
{
    // Closing must not wait long for a server that does not answer: the attachment is dropped
    // at once past a short bound (the server rolls an open transaction back by itself). The
    // statements' open rows close under the same bound.
    Bounded(
        [&] {
            ReleaseStatements();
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

void TFBConnection::Abort()
{
    MarkLost();
    if (!FDb)
        return;
    ISC_STATUS_ARRAY status;
    isc_db_handle db = FDb;
    fb_cancel_operation(status, &db, fb_cancel_abort);
}

void TFBConnection::BeginTrans()
{
    FTrans = Bounded([&] { return StartTransaction(); });
}

void TFBConnection::CommitTrans()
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

void TFBConnection::RollbackTrans()
{
    Bounded([&] {
        ISC_STATUS_ARRAY status;
        const bool failed = isc_rollback_transaction(status, &FTrans) != 0;
        FTrans = 0;
        if (failed)
            Raise(status);
    });
}

qint64 TFBConnection::SessionLastInsertId()
{
    throw EDatabaseError(QStringLiteral("Firebird kennt keine Sitzungs-ID der letzten Einfügung: "
                                        "INSERT ... RETURNING verwenden."));
}

isc_tr_handle TFBConnection::StartTransaction()
{
    const QByteArray tpb = TransactionBlock();
    isc_tr_handle tr = 0;
    ISC_STATUS_ARRAY status;
    if (isc_start_transaction(status, &tr, 1, &FDb, unsigned(tpb.size()), tpb.constData()))
        Raise(status);
    return tr;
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

} // namespace fbdriver

using fbdriver::PrepareClientEnvironment;
using fbdriver::Raise;
using fbdriver::TKeepSignalDispositions;
using fbdriver::TParamBlock;

std::unique_ptr<TDBDriverConnection> NewFirebirdConnection(const QString &connectionString)
{
    return std::make_unique<fbdriver::TFBConnection>(connectionString);
}

void FBCreateDatabase(const TFBCreateDatabaseParams &params)
{
    if (params.DatabaseName.isEmpty())
        throw EDatabaseError(QStringLiteral("Kein Datenbankname angegeben."));
    fbdriver::RefuseColonPath(params.DatabaseName);
    if (!fbdriver::TFBConnection::IsRemoteDatabase(params.DatabaseName))
        fbdriver::RefuseTightFileSizeLimit(params.DatabaseName, true);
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