#pragma once

#include "cJOVDLWorkerTaskDBKeyword.h"

// Attaches a keyword to an image (a new text is stored first).
class TJOVDLWorkerTaskDBKeywordAdd : public TJOVDLWorkerTaskDBKeyword
{
public:
    explicit TJOVDLWorkerTaskDBKeywordAdd(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;
    bool CheckTask() const override;
};
