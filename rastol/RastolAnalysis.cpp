// The operations that only read pixels or a histogram: average, histogram, tonal coverage,
// exposure rating and the similarity features.

#include "RastolInternal.h"

#include <cmath>
#include <new>
#include <vector>

using namespace rastol;

namespace {

// Adds up in 64 bits because the caller supplies the histogram, and 256 counters of 32 bits each
// can exceed a 32-bit total.
uint64_t LumaTotal(const TRastolHistogram *histogram)
{
    uint64_t total = 0;
    for (int level = 0; level < RASTOL_HISTOGRAM_LEVELS; ++level)
        total += histogram[level].Luminanz;
    return total;
}

// Refuses NaN and infinity before the caller tests the sum of the cuts: a NaN sum makes cutMin +
// cutMax >= 1.0 false and would slip past it.
bool ValidCut(double cut)
{
    return std::isfinite(cut) && cut >= 0.0;
}

// The pixel span [first, last) of cell c of n along an axis of the given size; never empty.
void CellSpan(int32_t size, uint32_t n, uint32_t c, int32_t &first, int32_t &last)
{
    // The product is taken in 64 bits, since a cell index of some hundreds times a long side
    // overflows 32. The end of one cell is the start of the next, so size 10 in 4 cells gives 0-2,
    // 2-5, 5-7, 7-10.
    first = int32_t(int64_t(c) * size / n);
    last = int32_t(int64_t(c + 1) * size / n);
    // With more cells than pixels some spans come out empty and are widened to one pixel, so
    // neighbours may share it: size 3 in 4 cells gives 0-1, 0-1, 1-2, 2-3. As first stays below
    // size, the widened span remains inside the bitmap.
    if (last <= first)
        last = first + 1;
}

// Needs a span that lies in the bitmap and holds at least one pixel, because the pixel count is
// the divisor; CellSpan provides both.
TRastolFeature CellMean(const uint8_t *bits, const TBitmapView &view, int32_t x0, int32_t x1,
                        int32_t y0, int32_t y1)
{
    const size_t stride = size_t(view.Width) * 4;
    uint64_t sum[3] = {0, 0, 0};
    for (int32_t y = y0; y < y1; ++y) {
        const uint8_t *p = bits + size_t(y) * stride + size_t(x0) * 4;
        for (int32_t x = x0; x < x1; ++x, p += 4) {
            sum[0] += p[cRed];
            sum[1] += p[cGreen];
            sum[2] += p[cBlue];
        }
    }
    const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
    // Doubling the sum and adding n rounds halves up without floating point: sum 3 over 2 pixels
    // gives (6 + 2) / 4 = 2, sum 5 over 4 pixels (10 + 4) / 8 = 1.
    return TRastolFeature{uint32_t((sum[0] * 2 + n) / (n * 2)),
                          uint32_t((sum[1] * 2 + n) / (n * 2)),
                          uint32_t((sum[2] * 2 + n) / (n * 2))};
}

// Computes each level from the pixels themselves, not from a finer level, so every level costs at
// least one pass over the bitmap. One buffer serves all levels and is overwritten by the next,
// which is why the sink must copy.
bool EmitFeatureLevels(const uint8_t *bits, const TBitmapView &view, uint32_t levelCount,
                       const TRastolFeatureSink &sink)
{
    std::vector<TRastolFeature> features;
    for (uint32_t level = 0; level < levelCount; ++level) {
        const uint32_t n = uint32_t(1) << level;
        features.clear();
        features.reserve(size_t(n) * n);
        for (uint32_t row = 0; row < n; ++row) {
            int32_t y0 = 0, y1 = 0;
            CellSpan(view.Height, n, row, y0, y1);
            for (uint32_t col = 0; col < n; ++col) {
                int32_t x0 = 0, x1 = 0;
                CellSpan(view.Width, n, col, x0, x1);
                features.push_back(CellMean(bits, view, x0, x1, y0, y1));
            }
        }
        // A stop ends the work at once; levels handed over earlier stay with the sink, so a failed
        // call may have delivered part of the pyramid.
        if (!sink.AddLevel(sink.Context, level, features.data(), uint32_t(features.size())))
            return false;
    }
    return true;
}

} // namespace

extern "C" {

RASTOL_EXPORT int32_t RASTOL_CALL CalcAverageR(const uint8_t *bits, TRastolBitmapInfo header)
{
    TBitmapView view;
    if (!bits || !CheckHeader(header, view))
        return -1;
    uint64_t sum = 0;
    const uint8_t *end = bits + view.PixelCount() * 4;
    for (const uint8_t *p = bits; p < end; p += 4)
        sum += p[cRed];
    const uint64_t n = uint64_t(view.PixelCount());
    // Rounds like CellMean; CheckHeader admits no bitmap without pixels, so n is at least 1.
    return int32_t((sum * 2 + n) / (n * 2));
}

RASTOL_EXPORT TRastolBool RASTOL_CALL CalcHistogram(const uint8_t *bits, TRastolBitmapInfo header,
                                                    TRastolHistogram *histogram)
{
    TBitmapView view;
    if (!bits || !histogram || !CheckHeader(header, view))
        return 0;
    // Clearing comes after the checks, so a refused call leaves the caller's array as it was.
    for (int level = 0; level < RASTOL_HISTOGRAM_LEVELS; ++level)
        histogram[level] = TRastolHistogram{0, 0, 0, 0};
    const uint8_t *end = bits + view.PixelCount() * 4;
    for (const uint8_t *p = bits; p < end; p += 4) {
        // Every pixel adds one to each of the four columns, so each column sums to the pixel
        // count; CalcExposureRating checks that sum for the lightness column.
        ++histogram[Luma(p[cRed], p[cGreen], p[cBlue])].Luminanz;
        ++histogram[p[cRed]].Red;
        ++histogram[p[cGreen]].Green;
        ++histogram[p[cBlue]].Blue;
    }
    return 1;
}

RASTOL_EXPORT double RASTOL_CALL CalcTonalCoverage(const TRastolHistogram *histogram, double cutMin,
                                                   double cutMax)
{
    if (!histogram || !ValidCut(cutMin) || !ValidCut(cutMax) || cutMin + cutMax >= 1.0)
        return -1.0;
    const uint64_t total = LumaTotal(histogram);
    if (total == 0)
        return -1.0;
    // The lowest level whose running count from below passes the lower cut, and the highest whose
    // running count from above passes the upper cut; with cutMin + cutMax < 1 they never cross.
    const double lowLimit = cutMin * double(total);
    // The limits are pixel counts: 1000 pixels with a cut of 0.002 give 2, so the two outermost
    // pixels are skipped and the level holding the third is taken.
    const double highLimit = cutMax * double(total);
    int low = 0;
    for (uint64_t running = 0; low < RASTOL_HISTOGRAM_LEVELS; ++low) {
        running += histogram[low].Luminanz;
        // The comparison is strict so that a cut of 0 still passes over empty levels, whose
        // running count of 0 does not exceed a limit of 0.
        if (double(running) > lowLimit)
            break;
    }
    int high = RASTOL_HISTOGRAM_LEVELS - 1;
    for (uint64_t running = 0; high >= 0; --high) {
        running += histogram[high].Luminanz;
        if (double(running) > highLimit)
            break;
    }
    if (high < low)
        return 0.0;
    return double(high - low) / 255.0;
}

RASTOL_EXPORT TRastolBool RASTOL_CALL CalcExposureRating(const TRastolHistogram *histogram,
                                                         TRastolBitmapInfo header, double *black,
                                                         double *white)
{
    TBitmapView view;
    if (!histogram || !black || !white || !CheckHeader(header, view))
        return 0;
    const uint64_t total = LumaTotal(histogram);
    // Also guards the divisions below, as a valid bitmap has at least one pixel and a matching
    // total is therefore not zero.
    if (total != uint64_t(view.PixelCount()))
        return 0;
    uint64_t dark = 0;
    uint64_t bright = 0;
    for (int level = 0; level <= RASTOL_EXPOSURE_BLACK_LEVEL; ++level)
        dark += histogram[level].Luminanz;
    for (int level = RASTOL_EXPOSURE_WHITE_LEVEL; level < RASTOL_HISTOGRAM_LEVELS; ++level)
        bright += histogram[level].Luminanz;
    *black = double(dark) / double(total);
    *white = double(bright) / double(total);
    return 1;
}

RASTOL_EXPORT TRastolBool RASTOL_CALL CalcSimilarImageFeatures(const uint8_t *bits,
                                                               TRastolBitmapInfo header,
                                                               TRastolFeaturesParams params,
                                                               const TRastolFeatureSink *sink)
{
    TBitmapView view;
    // The level limit keeps the shift in EmitFeatureLevels small: the last level allowed, 9, has
    // 512 x 512 cells.
    if (!bits || !sink || !sink->AddLevel || !CheckHeader(header, view) ||
        params.LvlCount > RASTOL_MAX_FEATURE_LEVELS)
        return 0;
    try {
        return EmitFeatureLevels(bits, view, params.LvlCount, *sink) ? 1 : 0;
    } catch (...) {
        // Only the feature buffer allocates; nothing may leave a C interface.
        return 0;
    }
}

} // extern "C"
