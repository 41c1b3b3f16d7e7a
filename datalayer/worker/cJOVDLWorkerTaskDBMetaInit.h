#pragma once

#include "cJOVDLWorkerTask.h"

// Loads every meta-album description into the decision tree.
class TJOVDLWorkerTaskDBMetaInit : public TJOVDLWorkerTask
{
public:
    explicit TJOVDLWorkerTaskDBMetaInit(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
};
