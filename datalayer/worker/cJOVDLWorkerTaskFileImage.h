#pragma once

#include "cJOVDLWorkerTask.h"

// Base of the tasks on one image file.
class TJOVDLWorkerTaskFileImage : public TJOVDLWorkerTask
{
public:
    explicit TJOVDLWorkerTaskFileImage(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;
    bool CheckTask() const override;

    // Full path of the image file.
    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &AValue) { FFileName = AValue; }

private:
    QString FFileName;
};
