/*
 * Keeps the ids of images with a pending save and checks them against a worker's finished tasks,
 * to tell whether saving the image on show failed. Done removes one entry; FailedFor resumes at
 * FDoneSeen, so a finished task is examined once and its failure reported by one call only.
 */
#include "cJOVPendingImageSaves.h"

#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDone.h"

#include <algorithm>

void TJOVPendingImageSaves::Done(int AImageID)
{
    const auto it = std::find(FPending.begin(), FPending.end(), AImageID);
    if (it != FPending.end())
        FPending.erase(it);
}

bool TJOVPendingImageSaves::FailedFor(const TJOVDLWorker &AWorker, int AShownImageID,
                                      QString *AReason)
{
    // A save task names its image as "ImageID: " followed by the id.
    const QString prefix = QStringLiteral("ImageID: ");
    bool failed = false;
    for (const int count = AWorker.WorkerDoneCount(); FDoneSeen < count; ++FDoneSeen) {
        const TJOVDLWorkerTaskDone *done = AWorker.GetTaskDone(FDoneSeen);
        if (!done || done->Name() != FTaskName || done->Return() == 0)
            continue;
        const int id = done->Parameter().mid(prefix.size()).toInt();
        const auto it = std::find(FPending.begin(), FPending.end(), id);
        if (it == FPending.end())
            continue;
        // A failure of another image also ends its pending entry, but goes unreported.
        FPending.erase(it);
        if (id == AShownImageID) {
            failed = true;
            if (AReason)
                *AReason = done->Reason();
        }
    }
    return failed;
}
