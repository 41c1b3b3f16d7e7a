#pragma once

#include "claObject.h"
#include "uZQTypes.h"

#include <cstdint>

// A 256-level histogram with the largest count of each channel.
class TJOVDLHistogram : public TObject
{
public:
    TJOVDLHistogram();
    ~TJOVDLHistogram() override;

    void Clear();
    // From the image-function library's array: not empty, counts copied, maxima found.
    void CopyFrom(const TZQHistogramArray &ASource);
    // From another histogram: marked not empty whatever the source's state.
    void CopyFrom(const TJOVDLHistogram &ASource);

    bool Empty() const { return FEmpty; }
    std::uint32_t MaxLuminanz() const { return FMaxLuminanz; }
    std::uint32_t MaxRed() const { return FMaxRed; }
    std::uint32_t MaxGreen() const { return FMaxGreen; }
    std::uint32_t MaxBlue() const { return FMaxBlue; }
    // The entry of one level; four zeros outside 0..255.
    TZQHistogram Histogram(int AIndex) const;

private:
    bool FEmpty = true;
    std::uint32_t FMaxLuminanz = 0;
    std::uint32_t FMaxRed = 0;
    std::uint32_t FMaxGreen = 0;
    std::uint32_t FMaxBlue = 0;
    TZQHistogramArray FHistogram{};
};
