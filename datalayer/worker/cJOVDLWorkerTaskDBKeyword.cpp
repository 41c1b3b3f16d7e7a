/*
 * Names the keyword base; the tasks derived from it supply their own parameter text.
 */
#include "cJOVDLWorkerTaskDBKeyword.h"

TJOVDLWorkerTaskDBKeyword::TJOVDLWorkerTaskDBKeyword(const QString &AImageIdentifier)
    : TJOVDLWorkerTask(AImageIdentifier)
{}

QString TJOVDLWorkerTaskDBKeyword::GetTaskName() const
{
    return QStringLiteral("WORKERTASKDBKEYWORD");
}
