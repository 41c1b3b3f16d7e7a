/*
 * Passes the image identifier on to the base class and supplies the task's name literal.
 */
#include "cJOVDLWorkerTaskDBModImage.h"

TJOVDLWorkerTaskDBModImage::TJOVDLWorkerTaskDBModImage(const QString &AImageIdentifier)
    : TJOVDLWorkerTaskDBImage(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBModImage::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBMODIMAGE");
}
