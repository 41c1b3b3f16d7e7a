/*
 * Counterpart of the connect task with the same fields and the same parameter text, so only the
 * task name tells the two apart in the finished list.
 */
#include "cJOVDLWorkerTaskDBImageAlbumDisConnect.h"

TJOVDLWorkerTaskDBImageAlbumDisConnect::TJOVDLWorkerTaskDBImageAlbumDisConnect(
    const QString &AImageIdentifier)
    : TJOVDLWorkerTaskDBImageAlbum(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBImageAlbumDisConnect::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBIMAGEALBUMDISCONNECT");
}

QString TJOVDLWorkerTaskDBImageAlbumDisConnect::GetTaskParameter() const
{
    return QStringLiteral("AlbumID:") + QString::number(AlbumID()) + QStringLiteral(" ImageID: ") +
           QString::number(ImageID());
}
