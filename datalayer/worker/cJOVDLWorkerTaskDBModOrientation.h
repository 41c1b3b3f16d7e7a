/*
 * Adds only a name and a parameter text; the image id and the orientation are inherited.
 */
#pragma once

#include "cJOVDLWorkerTaskDBModImage.h"

// Stores the orientation of an image.
class TJOVDLWorkerTaskDBModOrientation : public TJOVDLWorkerTaskDBModImage
{
public:
    explicit TJOVDLWorkerTaskDBModOrientation(
        const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;
};
