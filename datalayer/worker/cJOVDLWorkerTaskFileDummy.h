#pragma once

#include "cJOVDLWorkerTask.h"

// Test task of the file executor: waits one second.
class TJOVDLWorkerTaskFileDummy : public TJOVDLWorkerTask
{
public:
    explicit TJOVDLWorkerTaskFileDummy(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
};
