/*
 * Names the delete task; the file name and its check come from the base class.
 */
#include "cJOVDLWorkerTaskFileDelImage.h"

TJOVDLWorkerTaskFileDelImage::TJOVDLWorkerTaskFileDelImage(const QString &AImageIdentifier)
    : TJOVDLWorkerTaskFileImage(AImageIdentifier)
{}

QString TJOVDLWorkerTaskFileDelImage::GetTaskName() const
{
    return QStringLiteral("WORKERTASKFILEDELIMAGE");
}
