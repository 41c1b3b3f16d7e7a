/*
 * Holds the two inclusive bounds of a range of doubles, which Clone carries over through CopyFrom.
 */
#pragma once

#include "cJOVDLFilterItem.h"

// Focal-length filter: MinFocalLength <= focal length <= MaxFocalLength (-1, -1 fits no real
// value).
class TJOVDLFilterItemMetaFocalLength : public TJOVDLFilterItem
{
public:
    TJOVDLFilterItemMetaFocalLength();

    double MinFocalLength() const { return FMinFocalLength; }
    // Neither setter compares the two bounds or renews Ident; a minimum above the maximum fits
    // nothing.
    void SetMinFocalLength(double v) { FMinFocalLength = v; }
    double MaxFocalLength() const { return FMaxFocalLength; }
    void SetMaxFocalLength(double v) { FMaxFocalLength = v; }

    void Clear() override;
    void CopyFrom(const TJOVDLFilterItem *AItem) override;
    // A double value.
    bool Check(const QVariant &AValue) const override;
    std::unique_ptr<TJOVDLFilterItem> Clone() const override { return CloneAs(this); }

private:
    // Negative bounds mark a range not yet set.
    double FMinFocalLength = -1;
    double FMaxFocalLength = -1;
};
