#include "uFreeUtilities.h"

#include <QCoreApplication>
#include <QMetaObject>

TFreeManager::TFreeManager() = default;

TFreeManager::~TFreeManager()
{
    ProcessFreeObjects();
}

bool TFreeManager::PostFree(TObject *AObject)
{
    if (!AObject || FFreeList.contains(AObject))
        return false;
    FFreeList.append(AObject);
    // Queued on this manager: when the manager is gone first, Qt drops the call.
    QMetaObject::invokeMethod(
        this, [this, AObject] { FreeOne(AObject); }, Qt::QueuedConnection);
    return true;
}

void TFreeManager::FreeOne(TObject *AObject)
{
    // A reference that is no longer waiting (freed by ProcessFreeObjects, withdrawn, or freed by
    // its owner) is ignored.
    if (FFreeList.removeOne(AObject))
        delete AObject;
}

void TFreeManager::ProcessFreeObjects()
{
    while (!FFreeList.isEmpty())
        delete FFreeList
            .takeFirst(); // taken out first, so its destructor's withdrawal finds nothing
}

bool TFreeManager::Withdraw(TObject *AObject)
{
    return FFreeList.removeOne(AObject);
}

bool TFreeManager::IsWaiting(const TObject *AObject) const
{
    return FFreeList.contains(const_cast<TObject *>(AObject));
}

namespace {

TFreeManager *gManager = nullptr;
bool gManagerGone = false;

struct FreeManagerReaper
{
    ~FreeManagerReaper() { FreeGlobalFreeManager(); }
} gReaper;

} // namespace

TFreeManager *GlobalFreeManager()
{
    if (!gManager && !gManagerGone)
        gManager = new TFreeManager;
    return gManager;
}

void FreeGlobalFreeManager()
{
    TFreeManager *manager = gManager;
    gManager = nullptr;
    gManagerGone = true;
    delete manager;
}

bool PostFree(TObject *AObject)
{
    TFreeManager *manager = GlobalFreeManager();
    if (!manager) {
        // After the manager has gone there is no later moment: free now.
        delete AObject;
        return AObject != nullptr;
    }
    return manager->PostFree(AObject);
}

bool CancelPostFree(TObject *AObject)
{
    return gManager && gManager->Withdraw(AObject);
}

TPostFreeable::~TPostFreeable()
{
    CancelPostFree(this);
}
