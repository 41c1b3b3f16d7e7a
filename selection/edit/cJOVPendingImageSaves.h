#pragma once

// The saves of one editor that the write worker has not answered yet, by image id. The done
// handler of a save that succeeded takes its image off; the worker's list of finished tasks tells
// which saves failed, since the worker calls no handler for those.
//
// Thread contract: main thread only.

#include <QString>

#include <vector>

class TJOVDLWorker;

class TJOVPendingImageSaves
{
public:
    // ATaskName: the worker's name of the editor's save task.
    explicit TJOVPendingImageSaves(QString ATaskName) : FTaskName(std::move(ATaskName)) {}

    void Add(int AImageID) { FPending.push_back(AImageID); }
    // A save of the image succeeded.
    void Done(int AImageID);
    int Count() const { return int(FPending.size()); }
    // Looks at the tasks the worker finished since the last call: every failed save of this
    // editor is forgotten; true when one of them was a save of AShownImageID. AReason (when
    // given) takes that save's reason as the worker tells it (empty when it gives none).
    bool FailedFor(const TJOVDLWorker &AWorker, int AShownImageID, QString *AReason = nullptr);

private:
    QString FTaskName;
    std::vector<int> FPending; // image ids of queued saves
    int FDoneSeen = 0;         // worker done records already looked at
};
