#pragma once

#include "cJOVDLWorkerTask.h"

// Base of the tasks on one stored image.
class TJOVDLWorkerTaskDBImage : public TJOVDLWorkerTask
{
public:
    explicit TJOVDLWorkerTaskDBImage(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;
    bool CheckTask() const override;

    // In: the image id.
    int ImageID() const { return FImageID; }
    void SetImageID(int AValue) { FImageID = AValue; }

private:
    int FImageID = 0;
};
