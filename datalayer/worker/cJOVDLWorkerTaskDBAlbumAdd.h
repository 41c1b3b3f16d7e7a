/*
 * Overrides the two texts only; the album's data sits in the base, and the inherited check always
 * passes.
 */
#pragma once

#include "cJOVDLWorkerTaskDBAlbum.h"

// Adds an album.
class TJOVDLWorkerTaskDBAlbumAdd : public TJOVDLWorkerTaskDBAlbum
{
public:
    explicit TJOVDLWorkerTaskDBAlbumAdd(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;
};
