/*
 * Names the copy task; its parameter text and file check come from the base class.
 */
#include "cJOVDLWorkerTaskFileCopyImage.h"

TJOVDLWorkerTaskFileCopyImage::TJOVDLWorkerTaskFileCopyImage(const QString &AImageIdentifier)
    : TJOVDLWorkerTaskFileImage(AImageIdentifier)
{}

QString TJOVDLWorkerTaskFileCopyImage::GetTaskName() const
{
    return QStringLiteral("WORKERTASKFILECOPYIMAGE");
}
