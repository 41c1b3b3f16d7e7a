/*
 * Names the link base; parameter text and check are left to TJOVDLWorkerTask.
 */
#include "cJOVDLWorkerTaskDBImageAlbum.h"

TJOVDLWorkerTaskDBImageAlbum::TJOVDLWorkerTaskDBImageAlbum(const QString &AImageIdentifier)
    : TJOVDLWorkerTask(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBImageAlbum::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBIMAGEALBUM");
}
