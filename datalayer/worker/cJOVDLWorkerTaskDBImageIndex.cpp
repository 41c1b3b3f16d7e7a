/*
 * Sets only the task name; the rest of the behaviour is inherited from TJOVDLWorkerTaskImageIndex.
 */
#include "cJOVDLWorkerTaskDBImageIndex.h"

TJOVDLWorkerTaskDBImageIndex::TJOVDLWorkerTaskDBImageIndex(const QString &AImageIdentifier)
    : TJOVDLWorkerTaskImageIndex(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBImageIndex::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBIMAGEINDEX");
}
