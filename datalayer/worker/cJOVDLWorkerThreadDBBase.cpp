/*
 * Holds one process-wide factory behind a mutex and asks it for an executor on each request,
 * falling back to an object that refuses database work. Replacing the factory leaves executors
 * already handed out untouched.
 */
#include "cJOVDLWorkerThreadDBBase.h"

#include "cJOVDLWorkerTask.h"
#include "claTrace.h"

#include <mutex>
#include <thread>

namespace {

const QString kModul = QStringLiteral("Varnok.bpl");

// Built on first use, so registration also works from another file's static initialiser.
std::mutex &FactoryLock()
{
    static std::mutex lock;
    return lock;
}

TJOVDLWorkerDBExecutorFactory &Factory()
{
    static TJOVDLWorkerDBExecutorFactory factory;
    return factory;
}

} // namespace

void SetWorkerDBExecutorFactory(TJOVDLWorkerDBExecutorFactory AFactory)
{
    std::lock_guard<std::mutex> lock(FactoryLock());
    Factory() = std::move(AFactory);
}

std::unique_ptr<TJOVDLWorkerThreadDBBase> CreateWorkerDBExecutor(TJOVDLOptionen *AOptionen)
{
    // Copied under the lock but called after its release: a factory that itself registers another
    // would otherwise deadlock on this non-recursive mutex.
    TJOVDLWorkerDBExecutorFactory factory;
    {
        std::lock_guard<std::mutex> lock(FactoryLock());
        factory = Factory();
    }
    std::unique_ptr<TJOVDLWorkerThreadDBBase> executor;
    if (factory)
        executor = factory(AOptionen);
    // Also covers a registered factory that returns null.
    if (!executor)
        executor = std::make_unique<TJOVDLWorkerThreadDBMissing>();
    return executor;
}

bool TJOVDLWorkerThreadDBMissing::ConnectDB()
{
    if (GlobalTrace()->DebugEnabled())
        GlobalTrace()->DebugWriteMessage(kModul, QStringLiteral("TJOVDLWorkerThreadDB.ConnectDB"),
                                         QStringLiteral("Kein Datenbank-Ausführer eingerichtet"),
                                         QStringLiteral("-"), QStringLiteral("False"));
    return false;
}

int TJOVDLWorkerThreadDBMissing::DoDBDummy(TJOVDLWorkerTaskDBDummy *)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    return wtrDone;
}

// FWritable starts true, so the answer is wtrNotConnected until SetWritable(false) turns it into
// wtrReadOnly.
int TJOVDLWorkerThreadDBMissing::Refuse() const
{
    return FWritable ? wtrNotConnected : wtrReadOnly;
}
