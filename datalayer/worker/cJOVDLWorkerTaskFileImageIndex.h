#pragma once

#include "cJOVDLWorkerTaskImageIndex.h"

// Photo index of image files (items: full paths).
class TJOVDLWorkerTaskFileImageIndex : public TJOVDLWorkerTaskImageIndex
{
public:
    explicit TJOVDLWorkerTaskFileImageIndex(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
};
