#pragma once

#include "cJOVDLWorkerTaskFileImage.h"

// Deletes an image file of folder mode.
class TJOVDLWorkerTaskFileDelImage : public TJOVDLWorkerTaskFileImage
{
public:
    explicit TJOVDLWorkerTaskFileDelImage(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
};
