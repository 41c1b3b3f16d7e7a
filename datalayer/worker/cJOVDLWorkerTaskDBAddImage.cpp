/*
 * Gives the import task its own name; parameter text and check are inherited.
 */
#include "cJOVDLWorkerTaskDBAddImage.h"

TJOVDLWorkerTaskDBAddImage::TJOVDLWorkerTaskDBAddImage(const QString &AImageIdentifier)
    : TJOVDLWorkerTaskFileImage(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBAddImage::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBADDIMAGE");
}
