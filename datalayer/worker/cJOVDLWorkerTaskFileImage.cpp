#include "cJOVDLWorkerTaskFileImage.h"

#include "uFiles.h"

TJOVDLWorkerTaskFileImage::TJOVDLWorkerTaskFileImage(const QString &AImageIdentifier)
    : TJOVDLWorkerTask(AImageIdentifier)
{}

QString TJOVDLWorkerTaskFileImage::GetTaskName() const
{
    return QStringLiteral("WORKERTASKFILEIMAGE");
}

QString TJOVDLWorkerTaskFileImage::GetTaskParameter() const
{
    return QStringLiteral("Datei: ") + ExtractFileName(FFileName);
}

bool TJOVDLWorkerTaskFileImage::CheckTask() const
{
    return !FFileName.isEmpty() && FileExists(FFileName);
}
