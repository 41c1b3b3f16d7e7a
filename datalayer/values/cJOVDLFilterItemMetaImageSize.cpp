/*
 * Tests an integer pixel count against an inclusive range and resets or copies that range with the
 * base fields.
 */
#include "cJOVDLFilterItemMetaImageSize.h"

TJOVDLFilterItemMetaImageSize::TJOVDLFilterItemMetaImageSize() : TJOVDLFilterItem(ftMeta)
{
    TJOVDLFilterItemMetaImageSize::Clear();
}

void TJOVDLFilterItemMetaImageSize::Clear()
{
    TJOVDLFilterItem::Clear();
    FMinImageSize = -1;
    FMaxImageSize = -1;
}

void TJOVDLFilterItemMetaImageSize::CopyFrom(const TJOVDLFilterItem *AItem)
{
    TJOVDLFilterItem::CopyFrom(AItem);
    if (const auto *o = dynamic_cast<const TJOVDLFilterItemMetaImageSize *>(AItem)) {
        FMinImageSize = o->FMinImageSize;
        FMaxImageSize = o->FMaxImageSize;
    }
}

bool TJOVDLFilterItemMetaImageSize::Check(const QVariant &AValue) const
{
    std::int32_t v = 0;
    // The value arrives already multiplied: 4000 x 3000 comes as 12000000 and fits a range of
    // 1000000 to 12000000.
    return FilterValueIsInteger(AValue, v) && FMinImageSize <= v && v <= FMaxImageSize;
}
