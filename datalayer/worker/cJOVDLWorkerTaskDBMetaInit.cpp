/*
 * Names the meta-init task; the loading itself is done by the database executor's DoDBMetaInit.
 */
#include "cJOVDLWorkerTaskDBMetaInit.h"

TJOVDLWorkerTaskDBMetaInit::TJOVDLWorkerTaskDBMetaInit(const QString &AImageIdentifier)
    : TJOVDLWorkerTask(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBMetaInit::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBMETAINIT");
}
