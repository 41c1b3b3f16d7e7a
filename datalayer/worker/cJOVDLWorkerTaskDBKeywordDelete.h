/*
 * Overrides the two texts only; keyword and id come from the base, and the inherited check always
 * passes.
 */
#pragma once

#include "cJOVDLWorkerTaskDBKeyword.h"

// Deletes a keyword from the catalogue.
class TJOVDLWorkerTaskDBKeywordDelete : public TJOVDLWorkerTaskDBKeyword
{
public:
    explicit TJOVDLWorkerTaskDBKeywordDelete(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;
};
