/*
 * Names the delete task and identifies the album by its id in the parameter text.
 */
#include "cJOVDLWorkerTaskDBAlbumDelete.h"

TJOVDLWorkerTaskDBAlbumDelete::TJOVDLWorkerTaskDBAlbumDelete(const QString &AImageIdentifier)
    : TJOVDLWorkerTaskDBAlbum(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBAlbumDelete::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBALBUMDELETE");
}

QString TJOVDLWorkerTaskDBAlbumDelete::GetTaskParameter() const
{
    // Reads "ID:-1" as long as no id has been set.
    return QStringLiteral("ID:") + QString::number(ID());
}
