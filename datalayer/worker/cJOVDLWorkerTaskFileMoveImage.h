#pragma once

#include "cJOVDLWorkerTaskFileImage.h"

// Moves an image file into another folder; never replaces a file there.
class TJOVDLWorkerTaskFileMoveImage : public TJOVDLWorkerTaskFileImage
{
public:
    explicit TJOVDLWorkerTaskFileMoveImage(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;

    // Destination folder, ending with a path separator.
    const QString &Destination() const { return FDestination; }
    void SetDestination(const QString &AValue) { FDestination = AValue; }

private:
    QString FDestination;
};
