/*
 * Names the dummy task; the wait itself happens in the file executor's DoFileDummy.
 */
#include "cJOVDLWorkerTaskFileDummy.h"

TJOVDLWorkerTaskFileDummy::TJOVDLWorkerTaskFileDummy(const QString &AImageIdentifier)
    : TJOVDLWorkerTask(AImageIdentifier)
{}

QString TJOVDLWorkerTaskFileDummy::GetTaskName() const
{
    return QStringLiteral("WORKERTASKFILEDUMMY");
}
