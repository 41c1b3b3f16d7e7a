#pragma once

#include "cJOVDLFilterItemAbstractRating.h"

// Rating filter over the manual rating in stars.
class TJOVDLFilterItemUserRatingMan : public TJOVDLFilterItemAbstractRating
{
public:
    TJOVDLFilterItemUserRatingMan() : TJOVDLFilterItemAbstractRating(ftUser) {}
    std::unique_ptr<TJOVDLFilterItem> Clone() const override { return CloneAs(this); }
};
