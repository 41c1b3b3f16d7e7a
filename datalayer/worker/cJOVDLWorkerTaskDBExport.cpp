/*
 * Keeps the file name behind a mutex, since the worker may set it while the main thread builds the
 * parameter text.
 */
#include "cJOVDLWorkerTaskDBExport.h"

TJOVDLWorkerTaskDBExport::TJOVDLWorkerTaskDBExport(const QString &AImageIdentifier)
    : TJOVDLWorkerTask(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBExport::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBEXPORT");
}

QString TJOVDLWorkerTaskDBExport::GetTaskParameter() const
{
    // Copied once, so the test and the text use the same value.
    const QString name = FileName();
    if (name.isEmpty())
        return QStringLiteral("Foto:") + QString::number(FID);
    return QStringLiteral("Datei: ") + name;
}

QString TJOVDLWorkerTaskDBExport::FileName() const
{
    std::lock_guard<std::mutex> lock(FFileNameLock);
    // The return value is copied before the lock is released.
    return FFileName;
}

void TJOVDLWorkerTaskDBExport::SetFileName(const QString &AValue)
{
    std::lock_guard<std::mutex> lock(FFileNameLock);
    FFileName = AValue;
}
