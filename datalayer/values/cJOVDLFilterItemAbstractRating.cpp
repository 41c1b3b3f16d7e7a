/*
 * Keeps five independent star flags and tests a rating against the half-open step below each
 * checked star. The flags travel with Ident through CopyFrom, on which the clones of the concrete
 * rating kinds rely.
 */
#include "cJOVDLFilterItemAbstractRating.h"

#include <typeinfo>

TJOVDLFilterItemAbstractRating::TJOVDLFilterItemAbstractRating(TJOVFilterTyp ATyp)
    : TJOVDLFilterItem(ATyp)
{
    // This also empties the Ident made by the base constructor.
    TJOVDLFilterItemAbstractRating::Clear();
}

void TJOVDLFilterItemAbstractRating::Clear()
{
    TJOVDLFilterItem::Clear();
    Star1 = Star2 = Star3 = Star4 = Star5 = false;
}

void TJOVDLFilterItemAbstractRating::CopyFrom(const TJOVDLFilterItem *AItem)
{
    TJOVDLFilterItem::CopyFrom(AItem);
    // Only between items of the same kind: a manual rating is not an automatic one.
    if (AItem && typeid(*AItem) == typeid(*this)) {
        const auto *o = static_cast<const TJOVDLFilterItemAbstractRating *>(AItem);
        Star1 = o->Star1;
        Star2 = o->Star2;
        Star3 = o->Star3;
        Star4 = o->Star4;
        Star5 = o->Star5;
    }
}

bool TJOVDLFilterItemAbstractRating::Check(const QVariant &AValue) const
{
    double v = 0;
    if (!FilterValueIsDouble(AValue, v))
        return false;
    const bool stars[5] = {Star1, Star2, Star3, Star4, Star5};
    // With only Star3 checked, 2.5 fits (2 < 2.5 <= 3), while 2.0 belongs to star 2 and fails.
    for (int n = 1; n <= 5; ++n)
        if (stars[n - 1] && n - 1 < v && v <= n)
            return true;
    return false;
}
