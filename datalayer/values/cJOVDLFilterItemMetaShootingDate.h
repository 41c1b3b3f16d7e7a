/*
 * Holds the two inclusive ends of a period, which Clone carries over through CopyFrom.
 */
#pragma once

#include "cJOVDLFilterItem.h"

// Shooting-date filter: DateStart <= shooting date <= DateEnd.
class TJOVDLFilterItemMetaShootingDate : public TJOVDLFilterItem
{
public:
    // Clear is not called here, so a new item keeps the GUID from the base constructor.
    TJOVDLFilterItemMetaShootingDate() : TJOVDLFilterItem(ftMeta) {}

    TDateTime DateStart() const { return FDateStart; }
    // The ends are stored unchecked; a start after the end fits nothing.
    void SetDateStart(TDateTime v) { FDateStart = v; }
    TDateTime DateEnd() const { return FDateEnd; }
    void SetDateEnd(TDateTime v) { FDateEnd = v; }

    void Clear() override;
    void CopyFrom(const TJOVDLFilterItem *AItem) override;
    // A date-time value.
    bool Check(const QVariant &AValue) const override;
    std::unique_ptr<TJOVDLFilterItem> Clone() const override { return CloneAs(this); }

private:
    TDateTime FDateStart = 0;
    TDateTime FDateEnd = 0;
};
