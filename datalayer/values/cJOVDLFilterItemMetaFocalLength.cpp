/*
 * Tests a double against an inclusive range and resets or copies that range together with the base
 * fields.
 */
#include "cJOVDLFilterItemMetaFocalLength.h"

TJOVDLFilterItemMetaFocalLength::TJOVDLFilterItemMetaFocalLength() : TJOVDLFilterItem(ftMeta)
{
    // Clear runs after the base constructor and empties its GUID, so a new item has no Ident until
    // one is set or copied.
    TJOVDLFilterItemMetaFocalLength::Clear();
}

void TJOVDLFilterItemMetaFocalLength::Clear()
{
    TJOVDLFilterItem::Clear();
    FMinFocalLength = -1;
    FMaxFocalLength = -1;
}

void TJOVDLFilterItemMetaFocalLength::CopyFrom(const TJOVDLFilterItem *AItem)
{
    TJOVDLFilterItem::CopyFrom(AItem);
    if (const auto *o = dynamic_cast<const TJOVDLFilterItemMetaFocalLength *>(AItem)) {
        FMinFocalLength = o->FMinFocalLength;
        FMaxFocalLength = o->FMaxFocalLength;
    }
}

bool TJOVDLFilterItemMetaFocalLength::Check(const QVariant &AValue) const
{
    double v = 0;
    return FilterValueIsDouble(AValue, v) && FMinFocalLength <= v && v <= FMaxFocalLength;
}
