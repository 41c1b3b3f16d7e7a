/*
 * Pairs a category name with a keyword list that the category owns. The list is made in the
 * constructor, so Keywords() is usable at once.
 */
#pragma once

#include "cJOVDLKeywordList.h"

#include <QString>

#include <memory>

// A keyword category with its keywords.
class TJOVDLDataKeywordCategory : public TObject
{
public:
    TJOVDLDataKeywordCategory();
    ~TJOVDLDataKeywordCategory() override;

    const QString &Name() const { return FName; }
    void SetName(const QString &v) { FName = v; }
    // The pointer stays the category's property and ends with it.
    TJOVDLKeywordList *Keywords() const { return FKeywords.get(); }

private:
    QString FName;
    std::unique_ptr<TJOVDLKeywordList> FKeywords;
};
