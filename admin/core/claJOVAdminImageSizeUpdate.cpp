/*
 * Runs one image-size update as a small state machine on the data module: Begin opens the list,
 * Step handles one image, End closes it. FRunning and FFinished guard the entries, so an object
 * serves for a single update. Once running, the normal and the failing way both close the list
 * before OnFinished is called.
 */
#include "claJOVAdminImageSizeUpdate.h"

#include "claJOVAdminDataModul.h"

void TJOVAdminImageSizeUpdate::Run()
{
    if (!Begin())
        return;
    while (Step()) {
    }
    End();
}

bool TJOVAdminImageSizeUpdate::Begin()
{
    if (FRunning || FFinished || !FModul)
        return false;
    if (FAbortRequested) {
        FAborted = true;
        Finish();
        return false;
    }
    FRunning = true;
    try {
        FCount = FModul->UpdateImageSizeStart();
        if (OnProgress)
            OnProgress(this, 0, FCount);
    } catch (...) {
        Fail();
        throw;
    }
    return true;
}

bool TJOVAdminImageSizeUpdate::Step()
{
    // A count of -1 ends the loop here at once, since 0 >= -1; End still closes and reports.
    if (!FRunning || FAbortRequested || FHandled >= FCount)
        return false;
    try {
        if (!FModul->UpdateImageSizeExecute())
            ++FFailed;
        ++FHandled;
        if (OnProgress)
            OnProgress(this, FHandled, FCount);
    } catch (...) {
        Fail();
        throw;
    }
    return FHandled < FCount && !FAbortRequested;
}

void TJOVAdminImageSizeUpdate::End()
{
    if (!FRunning)
        return;
    FModul->UpdateImageSizeClose();
    FRunning = false;
    FAborted = FAbortRequested;
    Finish();
}

void TJOVAdminImageSizeUpdate::Fail()
{
    FModul->UpdateImageSizeClose();
    FRunning = false;
    FAborted = true;
    Finish();
}

void TJOVAdminImageSizeUpdate::Finish()
{
    FFinished = true;
    if (OnFinished)
        OnFinished(this, FAborted);
}
