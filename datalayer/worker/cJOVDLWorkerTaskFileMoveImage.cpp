/*
 * Names the move task; its parameter text and file check come from the base class.
 */
#include "cJOVDLWorkerTaskFileMoveImage.h"

TJOVDLWorkerTaskFileMoveImage::TJOVDLWorkerTaskFileMoveImage(const QString &AImageIdentifier)
    : TJOVDLWorkerTaskFileImage(AImageIdentifier)
{}

QString TJOVDLWorkerTaskFileMoveImage::GetTaskName() const
{
    return QStringLiteral("WORKERTASKFILEMOVEIMAGE");
}
