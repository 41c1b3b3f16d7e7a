/*
 * Has no fields of its own: both ids live in the base, start at -1 and are set before queuing.
 */
#pragma once

#include "cJOVDLWorkerTaskDBImageAlbum.h"

// Puts an image into an album.
class TJOVDLWorkerTaskDBImageAlbumConnect : public TJOVDLWorkerTaskDBImageAlbum
{
public:
    explicit TJOVDLWorkerTaskDBImageAlbumConnect(
        const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;
};
