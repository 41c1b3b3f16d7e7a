/*
 * Names the album base; parameter text and check stay those of TJOVDLWorkerTask.
 */
#include "cJOVDLWorkerTaskDBAlbum.h"

TJOVDLWorkerTaskDBAlbum::TJOVDLWorkerTaskDBAlbum(const QString &AImageIdentifier)
    : TJOVDLWorkerTask(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBAlbum::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBALBUM");
}
