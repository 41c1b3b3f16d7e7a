#include "uCatalogueLogin.h"

#include "claCancel.h"
#include "claException.h"
#include "claThread.h"
#include "claTrace.h"
#include "uThreadLimit.h"

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <utility>

namespace {
const char *const kModul = "JOVSystem.exe";
} // namespace

struct TCatalogueLogin::TRun
{
    TCancellation Cancel;
    std::atomic<bool> Ended{false}; // the thread has handed its result over
};

TCatalogueLogin::TCatalogueLogin() : FReceiver(std::make_unique<QObject>()) {}

TCatalogueLogin::~TCatalogueLogin()
{
    Finish();
}

void TCatalogueLogin::Start(TConnect AConnect, TDone ADone)
{
    Run(std::move(AConnect), std::move(ADone), true);
}

void TCatalogueLogin::Release(TConnect AWork, TDone ADone)
{
    Run(std::move(AWork), std::move(ADone), false);
}

void TCatalogueLogin::Run(TConnect AConnect, TDone ADone, bool ALogin)
{
    if (FPending)
        throw Exception(QStringLiteral("Es wird bereits eine Verbindung zum Katalog aufgebaut."));
    auto run = std::make_shared<TRun>();
    std::shared_ptr<TRun> before = std::exchange(FRun, run);
    FPending = ALogin;
    QObject *receiver = FReceiver.get();
    // The thread before, given up, still ends its work on the same data layer first. It stays
    // this object's when no new thread can be made (this user's limit of processes and threads).
    auto previous = std::make_shared<std::thread>(std::move(FThread));
    try {
        FThread = MakeThread([this, run, receiver, previous, connect = std::move(AConnect),
                              done = std::move(ADone)]() mutable {
            if (previous->joinable())
                previous->join();
            int code = 3;
            QString reason;
            {
                const TCancelScope cancel(run->Cancel);
                const TTraceReportScope reports;
                try {
                    code = connect();
                } catch (const std::exception &e) {
                    GlobalTrace()->OnException(kModul, QStringLiteral("TCatalogueLogin.Connect"),
                                               e);
                } catch (...) {
                    GlobalTrace()->OnUnknownException(kModul,
                                                      QStringLiteral("TCatalogueLogin.Connect"));
                }
                reason = reports.FirstMessage();
            }
            // The receiver outlives this thread (Finish waits for it); the call dies with it.
            QMetaObject::invokeMethod(
                receiver,
                [this, run, code, reason, done = std::move(done)] {
                    if (run != FRun)
                        return; // given up, and a newer login started: that one cleans up
                    FPending = false;
                    done(TResult{code, reason, run->Cancel.Cancelled()});
                },
                Qt::QueuedConnection);
            run->Ended.store(true);
        });
    } catch (const EThreadLimit &) {
        FThread = std::move(*previous);
        FRun = std::move(before);
        FPending = false;
        throw;
    }
}

void TCatalogueLogin::Cancel()
{
    if (!FPending)
        return;
    FPending = false;
    FRun->Cancel.Cancel();
}

void TCatalogueLogin::Finish()
{
    if (!FThread.joinable())
        return;
    FPending = false;
    FRun->Cancel.Cancel();
    // A connect may wait for a loader or the worker that waits for the main thread in turn.
    while (!FRun->Ended.load())
        CheckSynchronize(10);
    FThread.join();
    FRun.reset();
}
