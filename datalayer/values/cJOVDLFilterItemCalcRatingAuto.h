#pragma once

#include "cJOVDLFilterItemAbstractRating.h"

// Rating filter over the automatic rating in stars (from the view count).
class TJOVDLFilterItemCalcRatingAuto : public TJOVDLFilterItemAbstractRating
{
public:
    TJOVDLFilterItemCalcRatingAuto() : TJOVDLFilterItemAbstractRating(ftCalc) {}
    std::unique_ptr<TJOVDLFilterItem> Clone() const override { return CloneAs(this); }
};
