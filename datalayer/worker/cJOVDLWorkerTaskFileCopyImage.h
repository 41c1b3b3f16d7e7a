#pragma once

#include "cJOVDLWorkerTaskFileImage.h"

// Copies an image file into another folder, keeping its modification time; never replaces a file
// there.
class TJOVDLWorkerTaskFileCopyImage : public TJOVDLWorkerTaskFileImage
{
public:
    explicit TJOVDLWorkerTaskFileCopyImage(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;

    // Destination folder, ending with a path separator.
    const QString &Destination() const { return FDestination; }
    void SetDestination(const QString &AValue) { FDestination = AValue; }

private:
    QString FDestination;
};
