#pragma once

#include "cJOVDLWorkerTaskDBKeywordCategory.h"

// Renames a keyword category and replaces its keyword links.
class TJOVDLWorkerTaskDBKeywordCategoryEdit : public TJOVDLWorkerTaskDBKeywordCategory
{
public:
    explicit TJOVDLWorkerTaskDBKeywordCategoryEdit(
        const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;
};
