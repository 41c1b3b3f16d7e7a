/*
 * Matches a text value against the stored wildcard pattern and copies or clears that pattern with
 * the base fields.
 */
#include "cJOVDLFilterItemUserImageTitel.h"

#include "uJOVDLHilf.h"

void TJOVDLFilterItemUserImageTitel::Clear()
{
    TJOVDLFilterItem::Clear();
    FTitel.clear();
}

void TJOVDLFilterItemUserImageTitel::CopyFrom(const TJOVDLFilterItem *AItem)
{
    TJOVDLFilterItem::CopyFrom(AItem);
    if (const auto *o = dynamic_cast<const TJOVDLFilterItemUserImageTitel *>(AItem))
        FTitel = o->FTitel;
}

bool TJOVDLFilterItemUserImageTitel::Check(const QVariant &AValue) const
{
    QString title;
    // The title goes first and the pattern second; swapped, wildcards in titles would count.
    return FilterValueIsText(AValue, title) && WildcardMatch(title, FTitel, false);
}
