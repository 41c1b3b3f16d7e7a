/*
 * Names the task and identifies it by image id alone, so the done record shows none of the texts
 * to store.
 */
#include "cJOVDLWorkerTaskDBSaveIPTC.h"

TJOVDLWorkerTaskDBSaveIPTC::TJOVDLWorkerTaskDBSaveIPTC(const QString &AImageIdentifier)
    : TJOVDLWorkerTask(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBSaveIPTC::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBSAVEIPTC");
}

QString TJOVDLWorkerTaskDBSaveIPTC::GetTaskParameter() const
{
    return QStringLiteral("ImageID: ") + QString::number(FImageID);
}
