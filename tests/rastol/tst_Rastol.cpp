// The C interface of libRastol.so itself: argument checks, the feature sink and the amount ranges
// that the binding passes through unchanged.

#include "Rastol.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Checks the exported functions on tiny bitmaps built in memory. The two helpers make a matching
// header and pixel buffer, and each test hands both to the interface and compares the return value
// and the bytes left in the buffer. Argument errors must be reported without touching the data,
// while out-of-range amounts and rectangles are accepted and limited. The feature test also passes
// a callback with a context pointer, through which the results come back level by level.
TRastolBitmapInfo Header(int32_t width, int32_t height)
{
    TRastolBitmapInfo info{};
    info.Header = TRastolBitmapInfoHeader{40, width, height, 1, 32, 0, 0, 1, 1, 0, 0};
    return info;
}

// BGRA pixels of one colour.
std::vector<uint8_t> Pixels(int count, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    // The buffer has no row padding, so count must equal width times height of the header it is
    // used with.
    std::vector<uint8_t> bits;
    for (int i = 0; i < count; ++i)
        bits.insert(bits.end(), {b, g, r, a});
    return bits;
}

TEST(RastolInterface, HeaderIsTheFortyFourByteBitmapInfo)
{
    EXPECT_EQ(sizeof(TRastolBitmapInfoHeader), 40u);
    EXPECT_EQ(sizeof(TRastolBitmapInfo), 44u);
    EXPECT_EQ(sizeof(TRastolHistogram) * RASTOL_HISTOGRAM_LEVELS, 4096u);
    EXPECT_EQ(sizeof(TRastolRect), 16u);
}

TEST(RastolInterface, InvalidHeaderOrPointerFailsAndChangesNothing)
{
    struct Case
    {
        const char *Name;
        TRastolBitmapInfo Info;
    };
    // Each case starts from a valid 2 x 2 header and changes only what its name says, so a failure
    // can be traced to that one property.
    auto with = [](auto change) {
        TRastolBitmapInfo info = Header(2, 2);
        change(info.Header);
        return info;
    };
    const Case cases[] = {
        {"size not 40", with([](TRastolBitmapInfoHeader &h) { h.Size = 44; })},
        {"24 bits", with([](TRastolBitmapInfoHeader &h) { h.BitCount = 24; })},
        {"two planes", with([](TRastolBitmapInfoHeader &h) { h.Planes = 2; })},
        {"compressed", with([](TRastolBitmapInfoHeader &h) { h.Compression = 3; })},
        {"zero width", with([](TRastolBitmapInfoHeader &h) { h.Width = 0; })},
        {"negative height", with([](TRastolBitmapInfoHeader &h) { h.Height = -2; })},
        {"more than 2^29 pixels",
         with([](TRastolBitmapInfoHeader &h) { h.Width = h.Height = 65536; })},
    };
    const std::vector<uint8_t> original = Pixels(4, 200, 100, 50);
    const TRastolRect all{0, 0, 2, 2};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint8_t> bits = original;
        TRastolHistogram histogram[RASTOL_HISTOGRAM_LEVELS] = {};
        // Four counts match the four pixels of a 2 x 2 bitmap, so the histogram itself gives no
        // reason for refusal.
        histogram[0].Luminanz = 4;
        // Start values that must still be there after the refused call; 0 could be mistaken for a
        // result.
        double black = 7, white = 7;
        // This sink accepts every level, so a 0 from the feature call cannot come from the
        // callback stopping it.
        const TRastolFeatureSink sink{
            [](void *, uint32_t, const TRastolFeature *, uint32_t) -> int32_t { return 1; },
            nullptr};
        // Failure is -1 here and not 0, because 0 is a valid average of a black image.
        EXPECT_EQ(CalcAverageR(bits.data(), c.Info), -1);
        EXPECT_EQ(CalcHistogram(bits.data(), c.Info, histogram), 0);
        EXPECT_EQ(CalcExposureRating(histogram, c.Info, &black, &white), 0);
        EXPECT_EQ(ConvertToLightnessImage(bits.data(), c.Info), 0);
        EXPECT_EQ(GrayScaleRect(bits.data(), c.Info, all), 0);
        EXPECT_EQ(ContrastRect(bits.data(), c.Info, all, 30), 0);
        EXPECT_EQ(SaturationRect(bits.data(), c.Info, all, 100), 0);
        EXPECT_EQ(AdjustContrastAndBrightness(bits.data(), c.Info, all, 30, 70), 0);
        EXPECT_EQ(CalcSimilarImageFeatures(bits.data(), c.Info, TRastolFeaturesParams{2}, &sink),
                  0);
        // One comparison after all the calls is enough: a write by any of them would show here.
        EXPECT_EQ(bits, original);
        EXPECT_EQ(black, 7.0);
        EXPECT_EQ(white, 7.0);
    }

    // From here on the header is valid and the pointers or numbers are at fault.
    const TRastolBitmapInfo good = Header(2, 2);
    TRastolHistogram histogram[RASTOL_HISTOGRAM_LEVELS] = {};
    double value = 0;
    EXPECT_EQ(CalcAverageR(nullptr, good), -1);
    EXPECT_EQ(CalcHistogram(nullptr, good, histogram), 0);
    EXPECT_EQ(CalcHistogram(original.data(), good, nullptr), 0);
    EXPECT_EQ(CalcExposureRating(nullptr, good, &value, &value), 0);
    EXPECT_EQ(CalcExposureRating(histogram, good, nullptr, &value), 0);
    EXPECT_EQ(CalcTonalCoverage(nullptr, 0, 0), -1.0);
    // Comparisons such as < and > are false for NaN, so a plain range check written with them can
    // let it through.
    EXPECT_EQ(CalcTonalCoverage(histogram, std::nan(""), 0), -1.0);
    EXPECT_EQ(ConvertToLightnessImage(nullptr, good), 0);
    EXPECT_EQ(GrayScaleRect(nullptr, good, all), 0);
    EXPECT_EQ(CalcSimilarImageFeatures(original.data(), good, TRastolFeaturesParams{1}, nullptr),
              0);
}

// Receives the feature levels and keeps each level's count and a copy of its first feature. The
// default StopAt of 99 serves as "do not stop".
struct Levels
{
    std::vector<uint32_t> Counts;
    std::vector<TRastolFeature> First;
    uint32_t StopAt = 99;

    // Static, so that it fits the plain function pointer of the sink; the object arrives through
    // the context pointer.
    static int32_t Add(void *context, uint32_t level, const TRastolFeature *features,
                       uint32_t count)
    {
        auto *self = static_cast<Levels *>(context);
        // The stop comes before anything is recorded: with StopAt 2 only levels 0 and 1 are kept.
        if (level == self->StopAt)
            return 0;
        self->Counts.push_back(count);
        self->First.push_back(features[0]);
        return 1;
    }
};

TEST(RastolInterface, FeatureSinkGetsEveryLevelInOrderAndMayStop)
{
    // With a single colour every cell must yield the same values, however the 15 pixels are
    // divided.
    std::vector<uint8_t> bits = Pixels(3 * 5, 10, 20, 30);
    Levels levels;
    const TRastolFeatureSink sink{&Levels::Add, &levels};
    ASSERT_EQ(CalcSimilarImageFeatures(bits.data(), Header(3, 5),
                                       TRastolFeaturesParams{RASTOL_MAX_FEATURE_LEVELS}, &sink),
              1);
    ASSERT_EQ(levels.Counts.size(), size_t(RASTOL_MAX_FEATURE_LEVELS));
    for (uint32_t i = 0; i < levels.Counts.size(); ++i) {
        // Each level has four times the cells of the one before: 1, 4, 16. Level 2 already has
        // more cells than the bitmap has pixels.
        EXPECT_EQ(levels.Counts[i], 1u << (2 * i)) << i;
        EXPECT_EQ(levels.First[i].Red, 10u) << i; // even cells finer than the bitmap hold a pixel
        EXPECT_EQ(levels.First[i].Blue, 30u) << i;
    }

    Levels stopping;
    stopping.StopAt = 2;
    const TRastolFeatureSink stopSink{&Levels::Add, &stopping};
    // A sink that returns 0 makes the whole call return 0, though the levels delivered earlier
    // stay with the receiver.
    EXPECT_EQ(
        CalcSimilarImageFeatures(bits.data(), Header(3, 5), TRastolFeaturesParams{4}, &stopSink),
        0);
    EXPECT_EQ(stopping.Counts.size(), 2u);
}

TEST(RastolInterface, AmountsAreClampedToTheirRanges)
{
    struct Case
    {
        const char *Name;
        // A plain function pointer, so the lambdas below must not capture; each fixes its own
        // amount.
        int (*Apply)(uint8_t *bits, TRastolBitmapInfo header, TRastolRect rect);
        uint8_t R, G, B; // result for the pixel (200, 100, 50)
    };
    const Case cases[] = {
        {"contrast 1000 is contrast 500",
         [](uint8_t *b, TRastolBitmapInfo h, TRastolRect r) { return ContrastRect(b, h, r, 1000); },
         255, 0, 0},
        {"negative contrast is contrast 0",
         [](uint8_t *b, TRastolBitmapInfo h, TRastolRect r) { return ContrastRect(b, h, r, -40); },
         128, 128, 128},
        {"saturation -100 doubles the colour",
         [](uint8_t *b, TRastolBitmapInfo h, TRastolRect r) {
             // The distance from the grey value 124 doubles: 200 gives 276, cut to 255; 100 gives
             // 76; 50 gives -24, cut to 0.
             return SaturationRect(b, h, r, -100);
         },
         255, 76, 0},
        {"saturation -500 is -100",
         [](uint8_t *b, TRastolBitmapInfo h, TRastolRect r) {
             return SaturationRect(b, h, r, -500);
         },
         255, 76, 0},
        {"saturation 300 is 100 (grey)",
         [](uint8_t *b, TRastolBitmapInfo h, TRastolRect r) {
             return SaturationRect(b, h, r, 300);
         },
         124, 124, 124},
        {"brightness -100 is black",
         [](uint8_t *b, TRastolBitmapInfo h, TRastolRect r) {
             // Contrast 100 leaves the colours as they are, so only the brightness acts in these
             // three cases.
             return AdjustContrastAndBrightness(b, h, r, 100, -100);
         },
         0, 0, 0},
        {"brightness 250 is 100 (white)",
         [](uint8_t *b, TRastolBitmapInfo h, TRastolRect r) {
             return AdjustContrastAndBrightness(b, h, r, 100, 250);
         },
         255, 255, 255},
        {"brightness 50 goes half way to white",
         [](uint8_t *b, TRastolBitmapInfo h, TRastolRect r) {
             // Half the distance to 255 is added and rounded up at .5: 200 + 27.5 gives 228, 100 +
             // 77.5 gives 178, 50 + 102.5 gives 153.
             return AdjustContrastAndBrightness(b, h, r, 100, 50);
         },
         228, 178, 153},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The unusual alpha 33 shows that the functions leave that byte alone.
        std::vector<uint8_t> bits = Pixels(1, 200, 100, 50, 33);
        ASSERT_EQ(c.Apply(bits.data(), Header(1, 1), TRastolRect{0, 0, 1, 1}), 1);
        EXPECT_EQ(bits, (std::vector<uint8_t>{c.B, c.G, c.R, 33}));
    }
}

TEST(RastolInterface, RectanglesAreClippedAtEveryEdge)
{
    struct Case
    {
        const char *Name;
        TRastolRect Rect;
        const char *Grey; // per pixel of the 3 x 2 bitmap, row by row: '1' turned grey
    };
    // Right and bottom are exclusive, and row 0 is the first in memory: {2, 1, 40, 40} leaves only
    // column 2 of row 1, index 1 * 3 + 2 = 5. The INT32 limits would overflow a 32-bit width
    // computed before clipping.
    const Case cases[] = {
        {"over the left and top edge", {-4, -4, 1, 1}, "100000"},
        {"over the right and bottom edge", {2, 1, 40, 40}, "000001"},
        {"over all edges", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, "111111"},
        {"one column inside", {1, -1, 2, 5}, "010010"},
        {"right of the bitmap", {3, 0, 9, 2}, "000000"},
        {"empty", {1, 1, 1, 2}, "000000"},
        {"inverted", {2, 2, 0, 0}, "000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint8_t> bits = Pixels(6, 200, 100, 50);
        // A rectangle that clips to nothing still returns 1; it is not an argument error.
        ASSERT_EQ(GrayScaleRect(bits.data(), Header(3, 2), c.Rect), 1);
        for (int i = 0; i < 6; ++i) {
            // Blue and red start as 50 and 200, so they are equal only where the pixel was turned
            // grey.
            const bool grey = bits[size_t(i) * 4] == bits[size_t(i) * 4 + 2];
            EXPECT_EQ(grey, c.Grey[i] == '1') << i;
        }
    }
}

TEST(RastolInterface, InvertedRectangleChangesNothing)
{
    std::vector<uint8_t> bits = Pixels(4, 200, 100, 50);
    const std::vector<uint8_t> original = bits;
    EXPECT_EQ(GrayScaleRect(bits.data(), Header(2, 2), TRastolRect{2, 2, 0, 0}), 1);
    // Compares every byte, including green and alpha, which the table test above does not look at.
    EXPECT_EQ(bits, original);
}

} // namespace
