/*
 * Tests a date-time against an inclusive period and resets or copies that period with the base
 * fields.
 */
#include "cJOVDLFilterItemMetaShootingDate.h"

void TJOVDLFilterItemMetaShootingDate::Clear()
{
    TJOVDLFilterItem::Clear();
    FDateStart = 0;
    FDateEnd = 0;
}

void TJOVDLFilterItemMetaShootingDate::CopyFrom(const TJOVDLFilterItem *AItem)
{
    TJOVDLFilterItem::CopyFrom(AItem);
    if (const auto *o = dynamic_cast<const TJOVDLFilterItemMetaShootingDate *>(AItem)) {
        FDateStart = o->FDateStart;
        FDateEnd = o->FDateEnd;
    }
}

bool TJOVDLFilterItemMetaShootingDate::Check(const QVariant &AValue) const
{
    TDateTime v = 0;
    // DateEnd is compared as it stands: a later time on the same day does not fit.
    return FilterValueIsDateTime(AValue, v) && FDateStart <= v && v <= FDateEnd;
}
