#pragma once

#include "cJOVDLWorkerTask.h"

// Test task of the database executor: waits one second, no check.
class TJOVDLWorkerTaskDBDummy : public TJOVDLWorkerTask
{
public:
    explicit TJOVDLWorkerTaskDBDummy(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
};
