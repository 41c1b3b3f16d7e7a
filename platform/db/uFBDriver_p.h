#pragma once

// The parts of the Firebird driver (internal to platform/db, never included above it): the
// attachment and its transactions (uFBDriver.cpp), the watchdog that bounds the waits for a remote
// server (uFBWatchdog.cpp), the statement (uFBStatement.cpp) and its values, blobs included
// (uFBValues.cpp).
//
// Thread contract: a connection and its statements are used by the thread that owns them; only
// TFBConnection::Abort may be called from another thread, and the watchdog's thread touches the
// watchdog state of the connections it watches, under its lock or through the atomics.

#include "claADOException.h"
#include "uDBConnectionString.h"
#include "uDBDriver.h"

#include <QByteArray>
#include <QString>

#include <ibase.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace fbdriver {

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
[[noreturn]] void Raise(const ISC_STATUS *status, const QString &secret = QString());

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

inline qint64 NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class TFBConnection;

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
    static TFBWatchdog &Instance();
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
    ~TFBWatchdog();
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
    void OpenRows(const std::vector<const TADOParameter *> &values,
                  std::vector<TDBColumn> &columns) override;
    bool FetchRow(std::vector<QVariant> &row) override;
    void CloseRows() override;

protected:
    void Release() override;
    qint64 ExecuteUnbounded(const std::vector<const TADOParameter *> &values, TDBResult *result);

private:
    bool IsSelect() const
    {
        return FType == isc_info_sql_stmt_select || FType == isc_info_sql_stmt_select_for_upd;
    }
    void OpenRowsUnbounded(const std::vector<const TADOParameter *> &values,
                           std::vector<TDBColumn> &columns);
    void BindInput(isc_tr_handle *tr, const std::vector<const TADOParameter *> &values);
    // One value that is not null into its described parameter v; buf holds its bytes.
    void BindValue(isc_tr_handle *tr, XSQLVAR &v, const TADOParameter &p, QByteArray &buf);
    void DescribeOutput(std::vector<TDBColumn> &columns);
    // The fetched row's values into row.
    void ReadRow(isc_tr_handle *tr, std::vector<QVariant> &row);
    // The fetched value of a column that is not null.
    QVariant ColumnValue(const XSQLVAR &v, isc_tr_handle *tr);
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
    // Open rows: a select's cursor in FRowsTrans, which is the statement's own (FRowsOwnTrans) or
    // the caller's; the row another statement gave with its execution waits in FHeldRows.
    isc_tr_handle FRowsTrans = 0;
    bool FRowsOwnTrans = false;
    std::vector<std::vector<QVariant>> FHeldRows;
};

class TFBConnection : public TDBDriverConnection
{
public:
    explicit TFBConnection(const QString &connectionString)
        : FParsed(TDBConnectionString::Parse(connectionString))
    {}
    ~TFBConnection() override { Disconnect(); }

    void Connect() override;

    // "host:path", "host/port:path" and the "inet://" forms name a server; anything else is a
    // file opened with the embedded engine, which waits for no network.
    static bool IsRemoteDatabase(const QString &name);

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

    void Disconnect() override;
    bool Connected() const override { return FDb != 0 && !Lost(); }
    // Shuts the attachment down from another thread: a running statement ends with an error, and
    // a remote client's side of the connection is closed, also while its server does not answer.
    void Abort() override;

    void BeginTrans() override;
    void CommitTrans() override;
    void RollbackTrans() override;
    bool InTransaction() const override { return FTrans != 0; }

    std::unique_ptr<TDBStatement> Prepare(const QString &sql) override;
    std::unique_ptr<TDBStatement> PrepareUnbounded(const QString &sql);

    qint64 SessionLastInsertId() override;

    isc_tr_handle StartTransaction();

    isc_db_handle FDb = 0;
    isc_tr_handle FTrans = 0; // the caller's transaction (BeginTrans), 0 outside of one

private:
    TDBConnectionString FParsed;
};

} // namespace fbdriver
