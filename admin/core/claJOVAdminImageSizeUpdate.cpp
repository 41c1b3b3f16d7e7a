#include "claJOVAdminImageSizeUpdate.h"

#include "claJOVAdminDataModul.h"

void TJOVAdminImageSizeUpdate::Run()
{
    if (FRunning || FFinished || !FModul)
        return;
    FRunning = true;
    try {
        FCount = FModul->UpdateImageSizeStart();
        if (OnProgress)
            OnProgress(this, 0, FCount);
        for (int i = 1; i <= FCount && !FAbortRequested; ++i) {
            if (!FModul->UpdateImageSizeExecute())
                ++FFailed;
            ++FHandled;
            if (OnProgress)
                OnProgress(this, FHandled, FCount);
        }
    } catch (...) {
        FModul->UpdateImageSizeClose();
        FRunning = false;
        FAborted = true;
        Finish();
        throw;
    }
    FModul->UpdateImageSizeClose();
    FRunning = false;
    FAborted = FAbortRequested;
    Finish();
}

void TJOVAdminImageSizeUpdate::RequestAbort()
{
    if (FFinished)
        return;
    FAbortRequested = true;
    if (!FRunning) {
        FAborted = true;
        Finish();
    }
}

void TJOVAdminImageSizeUpdate::Finish()
{
    FFinished = true;
    if (OnFinished)
        OnFinished(this, FAborted);
}
