#pragma once

#include "cJOVDLWorkerTask.h"

// Merges one keyword into another.
class TJOVDLWorkerTaskDBKeywordMerge : public TJOVDLWorkerTask
{
public:
    explicit TJOVDLWorkerTaskDBKeywordMerge(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;

    // In: the keyword that goes.
    const QString &KeywordToDelete() const { return FKeywordToDelete; }
    void SetKeywordToDelete(const QString &AValue) { FKeywordToDelete = AValue; }
    // In: the keyword that stays.
    const QString &KeywordToInsert() const { return FKeywordToInsert; }
    void SetKeywordToInsert(const QString &AValue) { FKeywordToInsert = AValue; }

private:
    QString FKeywordToDelete;
    QString FKeywordToInsert;
};
