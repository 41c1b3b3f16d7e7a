/*
 * Names the connect task and puts the album id before the image id in its parameter text.
 */
#include "cJOVDLWorkerTaskDBImageAlbumConnect.h"

TJOVDLWorkerTaskDBImageAlbumConnect::TJOVDLWorkerTaskDBImageAlbumConnect(
    const QString &AImageIdentifier)
    : TJOVDLWorkerTaskDBImageAlbum(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBImageAlbumConnect::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBIMAGEALBUMCONNECT");
}

QString TJOVDLWorkerTaskDBImageAlbumConnect::GetTaskParameter() const
{
    // Album 3 and image 12 give "AlbumID:3 ImageID: 12".
    return QStringLiteral("AlbumID:") + QString::number(AlbumID()) + QStringLiteral(" ImageID: ") +
           QString::number(ImageID());
}
