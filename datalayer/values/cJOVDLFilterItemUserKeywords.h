#pragma once

#include "cJOVDLFilterItem.h"

#include <memory>

class TJOVDLKeywordList;

// Keyword filter: the image must carry every keyword of the list (letters a-z without case). The
// value is the image's keyword captions, each preceded by the separator and the last one also
// followed by it ("|||See|||Baum|||"). An empty list fits every text.
class TJOVDLFilterItemUserKeywords : public TJOVDLFilterItem
{
public:
    TJOVDLFilterItemUserKeywords();
    ~TJOVDLFilterItemUserKeywords() override;

    // Owned; changed in place by the filter selection.
    TJOVDLKeywordList *Keywords() const { return FKeywords.get(); }

    void Clear() override;
    void CopyFrom(const TJOVDLFilterItem *AItem) override;
    // A text value.
    bool Check(const QVariant &AValue) const override;
    std::unique_ptr<TJOVDLFilterItem> Clone() const override { return CloneAs(this); }

    // The value of a list of keyword captions in the form Check expects; empty for no captions.
    static QString JoinKeywords(const QStringList &ACaptions);

private:
    std::unique_ptr<TJOVDLKeywordList> FKeywords; // owned
};
