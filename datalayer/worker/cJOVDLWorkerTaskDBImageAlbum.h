#pragma once

#include "cJOVDLWorkerTask.h"

// Base of the tasks that link an image and an album.
class TJOVDLWorkerTaskDBImageAlbum : public TJOVDLWorkerTask
{
public:
    explicit TJOVDLWorkerTaskDBImageAlbum(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;

    // In: the image id.
    int ImageID() const { return FImageID; }
    void SetImageID(int AValue) { FImageID = AValue; }
    // In: the album id.
    int AlbumID() const { return FAlbumID; }
    void SetAlbumID(int AValue) { FAlbumID = AValue; }

private:
    int FImageID = -1;
    int FAlbumID = -1;
};
