#pragma once

#include "cJOVDLFilterItem.h"

// ISO-speed filter: MinISOSpeed <= ISO speed <= MaxISOSpeed.
class TJOVDLFilterItemMetaISOSpeed : public TJOVDLFilterItem
{
public:
    TJOVDLFilterItemMetaISOSpeed();

    std::int32_t MinISOSpeed() const { return FMinISOSpeed; }
    void SetMinISOSpeed(std::int32_t v) { FMinISOSpeed = v; }
    std::int32_t MaxISOSpeed() const { return FMaxISOSpeed; }
    void SetMaxISOSpeed(std::int32_t v) { FMaxISOSpeed = v; }

    // Resets the range only; Ident and Checked stay.
    void Clear() override;
    void CopyFrom(const TJOVDLFilterItem *AItem) override;
    // An integer value.
    bool Check(const QVariant &AValue) const override;
    std::unique_ptr<TJOVDLFilterItem> Clone() const override { return CloneAs(this); }

private:
    std::int32_t FMinISOSpeed = -1;
    std::int32_t FMaxISOSpeed = -1;
};
