#pragma once

#include "cJOVDLWorkerTaskDBImageAlbum.h"

// Takes an image out of an album.
class TJOVDLWorkerTaskDBImageAlbumDisConnect : public TJOVDLWorkerTaskDBImageAlbum
{
public:
    explicit TJOVDLWorkerTaskDBImageAlbumDisConnect(
        const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;
};
