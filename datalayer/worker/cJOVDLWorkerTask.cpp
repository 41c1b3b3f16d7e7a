/*
 * Supplies what a task falls back on when its class overrides nothing: a generic name and
 * parameter text, and a check that passes.
 */
#include "cJOVDLWorkerTask.h"

TJOVDLWorkerTask::TJOVDLWorkerTask(const QString &AImageIdentifier) : FIdentifier(AImageIdentifier)
{}

TJOVDLWorkerTask::~TJOVDLWorkerTask() = default;

QString TJOVDLWorkerTask::GetTaskName() const
{
    return QStringLiteral("WORKERTASK");
}

QString TJOVDLWorkerTask::GetTaskParameter() const
{
    return QStringLiteral("keine Parameter");
}

bool TJOVDLWorkerTask::CheckTask() const
{
    return true;
}
