/*
 * Tests an integer against a range with both ends included and resets or copies that range
 * together with the base fields.
 */
#include "cJOVDLFilterItemCalcAverageLightness.h"

void TJOVDLFilterItemCalcAverageLightness::Clear()
{
    TJOVDLFilterItem::Clear();
    FValueLeft = 0;
    FValueRight = 0;
}

void TJOVDLFilterItemCalcAverageLightness::CopyFrom(const TJOVDLFilterItem *AItem)
{
    TJOVDLFilterItem::CopyFrom(AItem);
    // The cast gives null for a missing item or another kind; the range then stays as it was.
    if (const auto *o = dynamic_cast<const TJOVDLFilterItemCalcAverageLightness *>(AItem)) {
        FValueLeft = o->FValueLeft;
        FValueRight = o->FValueRight;
    }
}

bool TJOVDLFilterItemCalcAverageLightness::Check(const QVariant &AValue) const
{
    std::int32_t v = 0;
    return FilterValueIsInteger(AValue, v) && FValueLeft <= v && v <= FValueRight;
}
