#pragma once

#include "cJOVDLWorkerTaskDBKeywordCategory.h"

// Adds a keyword category with its member keywords.
class TJOVDLWorkerTaskDBKeywordCategoryAdd : public TJOVDLWorkerTaskDBKeywordCategory
{
public:
    explicit TJOVDLWorkerTaskDBKeywordCategoryAdd(
        const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;
};
