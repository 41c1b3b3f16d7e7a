/*
 * Extends the keyword base by a second text: the inherited Keyword is the old one, KeywordNew its
 * replacement.
 */
#pragma once

#include "cJOVDLWorkerTaskDBKeyword.h"

// Renames a keyword.
class TJOVDLWorkerTaskDBKeywordEdit : public TJOVDLWorkerTaskDBKeyword
{
public:
    explicit TJOVDLWorkerTaskDBKeywordEdit(const QString &AImageIdentifier = QStringLiteral("-"));

    QString GetTaskName() const override;
    QString GetTaskParameter() const override;
    bool CheckTask() const override;

    // In: the new text of the keyword.
    const QString &KeywordNew() const { return FKeywordNew; }
    void SetKeywordNew(const QString &AValue) { FKeywordNew = AValue; }

private:
    // Empty until SetKeywordNew is called, and CheckTask fails for that long.
    QString FKeywordNew;
};
