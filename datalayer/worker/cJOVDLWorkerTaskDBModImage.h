#pragma once

#include "cJOVDLWorkerTaskDBImage.h"
#include "uJOVDLTypes.h"

// Base of the tasks that change a stored image.
class TJOVDLWorkerTaskDBModImage : public TJOVDLWorkerTaskDBImage
{
public:
    explicit TJOVDLWorkerTaskDBModImage(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;

    // In: the new orientation.
    TJOVDLOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TJOVDLOrientation AValue) { FOrientation = AValue; }

private:
    TJOVDLOrientation FOrientation = dlOrientationUnknown;
};
