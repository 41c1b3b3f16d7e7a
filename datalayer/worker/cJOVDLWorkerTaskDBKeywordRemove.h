/*
 * Declares a task type without data of its own: the keyword is held by the base class.
 */
#pragma once

#include "cJOVDLWorkerTaskDBKeyword.h"

// Detaches a keyword from an image.
class TJOVDLWorkerTaskDBKeywordRemove : public TJOVDLWorkerTaskDBKeyword
{
public:
    explicit TJOVDLWorkerTaskDBKeywordRemove(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;
};
