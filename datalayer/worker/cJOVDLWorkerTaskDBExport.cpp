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
    return QStringLiteral("Foto:") + QString::number(FID);
}
