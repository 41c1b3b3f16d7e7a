/*
 * Compares an owner text with the stored name as a whole; its reset leaves the base fields alone.
 */
#include "cJOVDLFilterItemUserOwner.h"

TJOVDLFilterItemUserOwner::TJOVDLFilterItemUserOwner() : TJOVDLFilterItem(ftUser)
{
    // The GUID from the base constructor stays, because Clear empties only FOwner.
    TJOVDLFilterItemUserOwner::Clear();
}

void TJOVDLFilterItemUserOwner::Clear()
{
    FOwner.clear();
}

void TJOVDLFilterItemUserOwner::CopyFrom(const TJOVDLFilterItem *AItem)
{
    TJOVDLFilterItem::CopyFrom(AItem);
    if (const auto *o = dynamic_cast<const TJOVDLFilterItemUserOwner *>(AItem))
        FOwner = o->FOwner;
}

bool TJOVDLFilterItemUserOwner::Check(const QVariant &AValue) const
{
    QString owner;
    return FilterValueIsText(AValue, owner) && FilterUpperAZ(owner) == FilterUpperAZ(FOwner);
}
