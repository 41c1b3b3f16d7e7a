/*
 * Names the index task for files; items and target path are kept by the base class.
 */
#include "cJOVDLWorkerTaskFileImageIndex.h"

TJOVDLWorkerTaskFileImageIndex::TJOVDLWorkerTaskFileImageIndex(const QString &AImageIdentifier)
    : TJOVDLWorkerTaskImageIndex(AImageIdentifier)
{}

QString TJOVDLWorkerTaskFileImageIndex::GetTaskName() const
{
    return QStringLiteral("WORKERTASKFILEIMAGEINDEX");
}
