/*
 * Needs only the inherited id for its text and keeps the inherited check, which does not look at
 * it.
 */
#pragma once

#include "cJOVDLWorkerTaskDBAlbum.h"

// Deletes an album.
class TJOVDLWorkerTaskDBAlbumDelete : public TJOVDLWorkerTaskDBAlbum
{
public:
    explicit TJOVDLWorkerTaskDBAlbumDelete(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;
};
