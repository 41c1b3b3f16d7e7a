/*
 * Gives the tasks on one stored image a common parameter text and id check.
 */
#include "cJOVDLWorkerTaskDBImage.h"

TJOVDLWorkerTaskDBImage::TJOVDLWorkerTaskDBImage(const QString &AImageIdentifier)
    : TJOVDLWorkerTask(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBImage::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBIMAGE");
}

QString TJOVDLWorkerTaskDBImage::GetTaskParameter() const
{
    return QStringLiteral("BildID: ") + QString::number(FImageID);
}

bool TJOVDLWorkerTaskDBImage::CheckTask() const
{
    // The default 0 passes; only negative ids fail.
    return FImageID >= 0;
}
