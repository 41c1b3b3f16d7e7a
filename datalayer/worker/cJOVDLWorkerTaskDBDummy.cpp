/*
 * Gives the test task its name; parameter text and check are the defaults.
 */
#include "cJOVDLWorkerTaskDBDummy.h"

TJOVDLWorkerTaskDBDummy::TJOVDLWorkerTaskDBDummy(const QString &AImageIdentifier)
    : TJOVDLWorkerTask(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBDummy::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBDUMMY");
}
