#pragma once

#include "cJOVDLFilterItem.h"

// The star test shared by the manual and the automatic rating filter: the rating in stars fits a
// checked star n when n - 1 < rating <= n (so 0 fits no star). No star checked fits nothing.
class TJOVDLFilterItemAbstractRating : public TJOVDLFilterItem
{
public:
    explicit TJOVDLFilterItemAbstractRating(TJOVFilterTyp ATyp);

    bool Star1 = false;
    bool Star2 = false;
    bool Star3 = false;
    bool Star4 = false;
    bool Star5 = false;

    void Clear() override;
    void CopyFrom(const TJOVDLFilterItem *AItem) override;
    // A double value.
    bool Check(const QVariant &AValue) const override;
};
