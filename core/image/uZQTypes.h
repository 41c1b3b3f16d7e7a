#pragma once

// Value types of the image-function binding: histograms and similarity features.

#include <array>
#include <cstdint>
#include <vector>

// Number of pixels of one level.
struct TZQHistogram
{
    std::uint32_t Luminanz = 0;
    std::uint32_t Red = 0;
    std::uint32_t Green = 0;
    std::uint32_t Blue = 0;

    friend bool operator==(const TZQHistogram &, const TZQHistogram &) = default;
};

// Index = level 0 to 255 (4096 bytes, the layout the image-function library fills).
using TZQHistogramArray = std::array<TZQHistogram, 256>;

struct TFeaturesParams
{
    std::uint32_t LvlCount = 0;
};

struct TFeature
{
    std::uint32_t Red = 0;
    std::uint32_t Green = 0;
    std::uint32_t Blue = 0;

    friend bool operator==(const TFeature &, const TFeature &) = default;
};

using TFeatures = std::vector<TFeature>;
using TFeatureArray = std::vector<TFeatures>; // one entry per level
