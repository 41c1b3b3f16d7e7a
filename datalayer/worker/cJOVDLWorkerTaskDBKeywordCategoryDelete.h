/*
 * Inherits parent and keyword list as well, but its parameter text draws on id and caption only.
 */
#pragma once

#include "cJOVDLWorkerTaskDBKeywordCategory.h"

// Deletes a keyword category.
class TJOVDLWorkerTaskDBKeywordCategoryDelete : public TJOVDLWorkerTaskDBKeywordCategory
{
public:
    explicit TJOVDLWorkerTaskDBKeywordCategoryDelete(
        const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;
};
