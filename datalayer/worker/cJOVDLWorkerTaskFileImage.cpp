#include "cJOVDLWorkerTaskFileImage.h"

#include "uFileSave.h"
#include "uFiles.h"

#include <sys/stat.h>

#include <cerrno>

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
    struct stat st
    {
    };
    if (::stat(FileNameBytes(FFileName).constData(), &st) != 0) {
        const int error = errno;
        // Only a name that leads nowhere means the file has gone. A folder on its way that the
        // user may not enter (or a loop of links) keeps a file that may well be there.
        if (error == ENOENT || error == ENOTDIR)
            return QStringLiteral("Die Datei ist nicht mehr vorhanden.");
        return QStringLiteral("Die Datei kann nicht gelesen werden: ") + FileErrorText(error);
    }
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("Unter dem Namen der Datei steht keine Datei mehr.");
    return QString();
}
