#pragma once

#include "cJOVDLWorkerTaskImageIndex.h"

// Photo index of catalogue images from their stored thumbnails (items: decimal image ids).
class TJOVDLWorkerTaskDBImageIndex : public TJOVDLWorkerTaskImageIndex
{
public:
    explicit TJOVDLWorkerTaskDBImageIndex(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
};
