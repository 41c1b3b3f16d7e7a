#include "claADOConnection.h"

#include "claADOQuery.h"
#include "uDBConnectionString.h"
#include "uDBDriver.h"
#include "uThreadLimit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

// A connect that runs on a thread of its own (see TADOConnection::SetConnected).
struct TADOPendingConnect
{
    std::mutex Lock;
    std::condition_variable Changed;
    bool Finished = false;  // the driver's connect returned or raised
    bool Abandoned = false; // Abort: the owner no longer waits
    std::exception_ptr Error;
    std::unique_ptr<TDBDriverConnection> Driver;
    // The waiting owner and the connect's thread each hold one reference; the last to let go
    // frees the state. A plain atomic count, so that the hand-over between the two threads is
    // one read-modify-write that thread checkers follow.
    std::atomic<int> References{2};
};

namespace {

// Trivially destructible: the connects may outlive every static destructor.
std::atomic<int> gConnectsUnderWay{0};

struct TConnectUnderWay
{
    TConnectUnderWay() { gConnectsUnderWay.fetch_add(1); }
    ~TConnectUnderWay() { gConnectsUnderWay.fetch_sub(1); }
    TConnectUnderWay(const TConnectUnderWay &) = delete;
    TConnectUnderWay &operator=(const TConnectUnderWay &) = delete;
};

void ReleasePendingConnect(TADOPendingConnect *APending)
{
    if (APending->References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete APending;
}

struct TPendingConnectReference
{
    TADOPendingConnect *Pending;
    ~TPendingConnectReference() { ReleasePendingConnect(Pending); }
};

} // namespace

TADOConnection::TADOConnection() = default;

TADOConnection::~TADOConnection()
{
    FCancelLink.Leave();
    for (TADOQuery *q : std::vector<TADOQuery *>(FQueries))
        q->ConnectionGone();
    FQueries.clear();
    try {
        SetConnected(false);
    } catch (...) { // a destructor must not raise; the driver has released its handles anyway
    }
}

void TADOConnection::SetConnectionString(const QString &value)
{
    if (Connected())
        throw EDatabaseError(
            QStringLiteral("Die Verbindung ist geöffnet: die Verbindungsdaten können "
                           "nicht geändert werden."));
    FConnectionString = value;
}

bool TADOConnection::Connected() const
{
    return FDriver && FDriver->Connected();
}

TADODriverKind TADOConnection::DriverKind() const
{
    if (!FDriver)
        return dkNone;
    return IsFirebirdConnectionString(TDBConnectionString::Parse(FConnectionString)) ? dkFirebird
                                                                                     : dkODBC;
}

void TADOConnection::SetConnected(bool value)
{
    if (!value) {
        if (!FDriver)
            return;
        for (TADOQuery *q : FQueries)
            q->Close();
        std::unique_ptr<TDBDriverConnection> driver;
        {
            std::lock_guard<std::mutex> lock(FDriverLock);
            driver = std::move(FDriver);
        }
        driver->Disconnect();
        return;
    }
    if (Connected())
        return;
    if (FDriver) // a lost session goes before a new one is opened
        SetConnected(false);
    if (FCancelLink.Join())
        throw EDatabaseError(QStringLiteral("Der Verbindungsaufbau wurde abgebrochen."),
                             QStringLiteral("08S01"));
    std::unique_ptr<TDBDriverConnection> driver =
        IsFirebirdConnectionString(TDBConnectionString::Parse(FConnectionString))
            ? NewFirebirdConnection(FConnectionString)
            : NewODBCConnection(FConnectionString);
    auto *pending = new TADOPendingConnect;
    const TPendingConnectReference own{pending};
    pending->Driver = std::move(driver);
    {
        std::lock_guard<std::mutex> lock(FDriverLock);
        FConnecting = pending;
    }
    // A cancellation that came after the check above but found no connect to abort yet.
    if (FCancelLink.Join())
        Abort();
    // The connect holds the only other reference: when it was abandoned, it closes its own
    // session and frees the driver connection there.
    auto underWay = std::make_unique<TConnectUnderWay>(); // counted from before the thread starts
    std::thread connect;
    try {
        connect = MakeThread([pending, underWay = std::move(underWay)] {
            const TPendingConnectReference reference{pending};
            std::exception_ptr error;
            try {
                pending->Driver->Connect();
            } catch (...) {
                error = std::current_exception();
            }
            std::unique_ptr<TDBDriverConnection> left;
            {
                std::lock_guard<std::mutex> lock(pending->Lock);
                // Moved, not copied, here and by the waiter: the exception then belongs to one
                // thread at a time, and no thread drops a share of it while another still reads it
                // (its count lives in the runtime library, which thread checkers do not see into).
                pending->Error = std::move(error);
                pending->Finished = true;
                if (pending->Abandoned)
                    left = std::move(pending->Driver);
                // Woken under the lock: the waiter may drop the last reference, and with it the
                // condition, as soon as it holds the lock again.
                pending->Changed.notify_all();
            }
            if (left) {
                try {
                    left->Disconnect();
                } catch (...) { // nobody waits for this session any more
                }
            }
        });
    } catch (const EThreadLimit &e) {
        // No connect under way: nothing may reach the pending connect after it goes.
        {
            std::lock_guard<std::mutex> lock(FDriverLock);
            FConnecting = nullptr;
        }
        throw EDatabaseError(e.Message(), QStringLiteral("08001"));
    }
    connect.detach();
    {
        std::unique_lock<std::mutex> wait(pending->Lock);
        pending->Changed.wait(wait, [&] { return pending->Finished || pending->Abandoned; });
    }
    // Locks in the order Abort takes them. From here on Abort reaches the driver handed over.
    std::unique_ptr<TDBDriverConnection> left;
    std::exception_ptr error;
    bool finished = false;
    {
        std::lock_guard<std::mutex> lock(FDriverLock);
        FConnecting = nullptr;
        std::lock_guard<std::mutex> state(pending->Lock);
        finished = pending->Finished;
        error = std::move(pending->Error);
        if (finished && !error) {
            if (pending->Abandoned) // aborted after the connect ended, before it was handed over
                left = std::move(pending->Driver);
            else
                FDriver = std::move(pending->Driver);
        }
    }
    if (error)
        std::rethrow_exception(error);
    if (finished && !left)
        return;
    if (left)
        left->Disconnect();
    throw EDatabaseError(QStringLiteral("Der Verbindungsaufbau wurde abgebrochen."),
                         QStringLiteral("08S01"));
}

void TADOConnection::Abort()
{
    std::lock_guard<std::mutex> lock(FDriverLock);
    if (FDriver) {
        FDriver->Abort();
        return;
    }
    if (FConnecting) {
        {
            std::lock_guard<std::mutex> wait(FConnecting->Lock);
            FConnecting->Abandoned = true;
        }
        FConnecting->Changed.notify_all();
    }
}

int ADOConnectsUnderWay()
{
    return gConnectsUnderWay.load();
}

void EndProcessWithConnectsUnderWay(int AExitCode)
{
    if (ADOConnectsUnderWay() == 0)
        return;
    std::fflush(nullptr);
    std::_Exit(AExitCode);
}

bool TADOConnection::Lost() const
{
    return FDriver && FDriver->Lost();
}

namespace {

qint64 SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

TADOConnection::TWaitMark::TWaitMark(TADOConnection &AConnection)
    : FSince(AConnection.FWaitingSince), FOuter(FSince.load() == 0)
{
    if (FOuter)
        FSince.store(std::max<qint64>(1, SteadyMs()));
}

TADOConnection::TWaitMark::~TWaitMark()
{
    if (FOuter)
        FSince.store(0);
}

qint64 TADOConnection::WaitingMs() const
{
    const qint64 since = FWaitingSince.load();
    return since == 0 ? 0 : std::max<qint64>(0, SteadyMs() - since);
}

template <typename F>
auto TADOConnection::Noting(TDBDriverConnection &driver, F call) -> decltype(call())
{
    const TWaitMark waiting(*this);
    try {
        return call();
    } catch (const EDatabaseError &e) {
        if (IsConnectionLostError(e.SQLState()))
            driver.MarkLost();
        throw;
    }
}

TDBDriverConnection &TADOConnection::CheckedDriver() const
{
    if (FDriver && FDriver->Lost())
        throw EDatabaseError(QStringLiteral("Die Verbindung zur Datenbank ist unterbrochen."),
                             QStringLiteral("08S01"));
    if (!Connected())
        throw EDatabaseError(QStringLiteral("Keine Datenbankverbindung hergestellt."));
    return *FDriver;
}

int TADOConnection::BeginTrans()
{
    TDBDriverConnection &d = CheckedDriver();
    if (d.InTransaction())
        throw EDatabaseError(QStringLiteral("Es ist bereits eine Transaktion aktiv."));
    Noting(d, [&] { d.BeginTrans(); });
    return 1;
}

void TADOConnection::CommitTrans()
{
    TDBDriverConnection &d = CheckedDriver();
    if (!d.InTransaction())
        throw EDatabaseError(QStringLiteral("Keine Transaktion aktiv."));
    Noting(d, [&] { d.CommitTrans(); });
}

void TADOConnection::RollbackTrans()
{
    if (Lost())
        return; // the server drops a lost session's transaction with the session
    TDBDriverConnection &d = CheckedDriver();
    if (!d.InTransaction())
        throw EDatabaseError(QStringLiteral("Keine Transaktion aktiv."));
    Noting(d, [&] { d.RollbackTrans(); });
}

bool TADOConnection::InTransaction() const
{
    return Connected() && FDriver->InTransaction();
}

int TADOConnection::Execute(const QString &sql)
{
    TADOQuery query(this);
    query.SetParamCheck(false);
    query.SetSQL(sql);
    return query.ExecSQL();
}

qint64 TADOConnection::LastInsertId()
{
    TDBDriverConnection &d = CheckedDriver();
    if (d.FReturned.isValid()) {
        bool ok = false;
        const qint64 id = d.FReturned.toLongLong(&ok);
        if (ok)
            return id;
    }
    return Noting(d, [&] { return d.SessionLastInsertId(); });
}

QString TADOConnection::SafeConnectionString() const
{
    return MaskConnectionString(FConnectionString);
}

void TADOConnection::AttachQuery(TADOQuery *query)
{
    if (std::find(FQueries.begin(), FQueries.end(), query) == FQueries.end())
        FQueries.push_back(query);
}

void TADOConnection::DetachQuery(TADOQuery *query)
{
    FQueries.erase(std::remove(FQueries.begin(), FQueries.end(), query), FQueries.end());
}
