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
    return QStringLiteral("Datei: ") + FileNameShown(ExtractFileName(FFileName));
}

bool TJOVDLWorkerTaskFileImage::CheckTask() const
{
    return CheckFailureText().isEmpty();
}

QString TJOVDLWorkerTaskFileImage::CheckFailureText() const
{
    if (FFileName.isEmpty())
        return QStringLiteral("Kein Dateiname angegeben.");
    if (!FileNameUsable(FFileName))
        return FileNameUnusableText(FFileName);
    if (!FileExists(FFileName))
        return QStringLiteral("Die Datei ist nicht mehr vorhanden.");
    return QString();
}
