#pragma once

#include "cJOVDLWorkerTask.h"

// Base of the keyword tasks.
class TJOVDLWorkerTaskDBKeyword : public TJOVDLWorkerTask
{
public:
    explicit TJOVDLWorkerTaskDBKeyword(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;

    // In: the image id.
    int ID() const { return FID; }
    void SetID(int AValue) { FID = AValue; }
    // In: the keyword.
    const QString &Keyword() const { return FKeyword; }
    void SetKeyword(const QString &AValue) { FKeyword = AValue; }

private:
    int FID = -1;
    QString FKeyword;
};
