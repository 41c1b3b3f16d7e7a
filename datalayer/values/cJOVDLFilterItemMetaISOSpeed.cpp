/*
 * Tests an integer against an inclusive range; unlike the base, its reset touches the range alone.
 */
#include "cJOVDLFilterItemMetaISOSpeed.h"

TJOVDLFilterItemMetaISOSpeed::TJOVDLFilterItemMetaISOSpeed() : TJOVDLFilterItem(ftMeta)
{
    // Since Clear leaves the base fields alone, the GUID from the base constructor survives here.
    TJOVDLFilterItemMetaISOSpeed::Clear();
}

void TJOVDLFilterItemMetaISOSpeed::Clear()
{
    FMinISOSpeed = -1;
    FMaxISOSpeed = -1;
}

void TJOVDLFilterItemMetaISOSpeed::CopyFrom(const TJOVDLFilterItem *AItem)
{
    TJOVDLFilterItem::CopyFrom(AItem);
    if (const auto *o = dynamic_cast<const TJOVDLFilterItemMetaISOSpeed *>(AItem)) {
        FMinISOSpeed = o->FMinISOSpeed;
        FMaxISOSpeed = o->FMaxISOSpeed;
    }
}

bool TJOVDLFilterItemMetaISOSpeed::Check(const QVariant &AValue) const
{
    std::int32_t v = 0;
    // The integer 400 fits 100 to 400; a double 400.0 fails the type test.
    return FilterValueIsInteger(AValue, v) && FMinISOSpeed <= v && v <= FMaxISOSpeed;
}
