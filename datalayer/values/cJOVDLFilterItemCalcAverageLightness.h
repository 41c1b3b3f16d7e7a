/*
 * Holds the two inclusive bounds of an integer range and lets Clone copy them through CopyFrom.
 */
#pragma once

#include "cJOVDLFilterItem.h"

// Lightness filter: ValueLeft <= average lightness (0 to 255) <= ValueRight.
class TJOVDLFilterItemCalcAverageLightness : public TJOVDLFilterItem
{
public:
    TJOVDLFilterItemCalcAverageLightness() : TJOVDLFilterItem(ftCalc) {}

    std::int32_t ValueLeft() const { return FValueLeft; }
    // The setters store the bound as given: no order check, no new Ident, no OnChange. With left
    // above right nothing fits.
    void SetValueLeft(std::int32_t v) { FValueLeft = v; }
    std::int32_t ValueRight() const { return FValueRight; }
    void SetValueRight(std::int32_t v) { FValueRight = v; }

    void Clear() override;
    void CopyFrom(const TJOVDLFilterItem *AItem) override;
    // An integer value.
    bool Check(const QVariant &AValue) const override;
    std::unique_ptr<TJOVDLFilterItem> Clone() const override { return CloneAs(this); }

private:
    // The range 0 to 0 fits the value 0 alone.
    std::int32_t FValueLeft = 0;
    std::int32_t FValueRight = 0;
};
