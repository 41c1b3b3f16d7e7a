/*
 * Holds the two inclusive bounds of a pixel-count range, which Clone carries over through
 * CopyFrom.
 */
#pragma once

#include "cJOVDLFilterItem.h"

// Image-size filter: MinImageSize <= width x height in pixels <= MaxImageSize.
class TJOVDLFilterItemMetaImageSize : public TJOVDLFilterItem
{
public:
    TJOVDLFilterItemMetaImageSize();

    std::int32_t MinImageSize() const { return FMinImageSize; }
    // The bound is a product of width and height, not an edge length, and is stored without
    // comparing it with the other one.
    void SetMinImageSize(std::int32_t v) { FMinImageSize = v; }
    std::int32_t MaxImageSize() const { return FMaxImageSize; }
    void SetMaxImageSize(std::int32_t v) { FMaxImageSize = v; }

    void Clear() override;
    void CopyFrom(const TJOVDLFilterItem *AItem) override;
    // An integer value.
    bool Check(const QVariant &AValue) const override;
    std::unique_ptr<TJOVDLFilterItem> Clone() const override { return CloneAs(this); }

private:
    std::int32_t FMinImageSize = -1;
    std::int32_t FMaxImageSize = -1;
};
