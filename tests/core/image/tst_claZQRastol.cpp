// The image-function binding against the real libRastol.so of the build, against a program folder
// without the library (or with an unusable or partial one), and from several threads at once.

#include "claBitmap32.h"
#include "claZQRastol.h"
#include "testenv.h"
#include "uFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

// Pixels are given row by row, top row first: in a 2 x 2 bitmap pixels[2] goes to x = 0, y = 1.
// The list must hold at least width * height entries, since the index is not checked.
TBitmap32 MakeBitmap(int width, int height, const std::vector<TColor32> &pixels)
{
    TBitmap32 bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, pixels[size_t(y * width + x)]);
    return bitmap;
}

// Reads in the order MakeBitmap writes, so the result can be compared with the list a bitmap was
// made from. The width is not part of the result: a 4 x 1 and a 2 x 2 bitmap with the same pixels
// compare equal.
std::vector<TColor32> PixelsOf(const TBitmap32 &bitmap)
{
    std::vector<TColor32> result;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            result.push_back(bitmap.Pixel(x, y));
    return result;
}

// The casts keep the low eight bits only, so v and alpha must lie in 0 .. 255; 256 would become 0.
TColor32 Grey(int v, int alpha = 255)
{
    return Color32(uint8_t(v), uint8_t(v), uint8_t(v), uint8_t(alpha));
}

// Greys 0 .. 255, one pixel each, in a 16 x 16 bitmap.
TBitmap32 GreyRamp()
{
    // Value v lands at x = v % 16, y = v / 16; 37, for example, at x = 5, y = 2.
    std::vector<TColor32> pixels;
    for (int v = 0; v < 256; ++v)
        pixels.push_back(Grey(v));
    return MakeBitmap(16, 16, pixels);
}

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. A failed call is
// therefore reported, but the caller goes on with whatever the histogram holds, which starts as
// zeros.
TZQHistogramArray HistogramOf(const TZQRastol &rastol, const TBitmap32 &bitmap)
{
    TZQHistogramArray histogram{};
    EXPECT_TRUE(rastol.CalcHistogram(&bitmap, histogram));
    return histogram;
}

// ---- without the library

struct FailureCase
{
    const char *Operation;
    // The bitmap is not const because some of the operations work in place; the caller compares it
    // with its source afterwards.
    std::function<void(const TZQRastol &, TBitmap32 &)> Check; // asserts the failure value
};

// Built on the first call and shared by the tests. The checks capture nothing, so the binding and
// the bitmap have to be passed in each time.
const std::vector<FailureCase> &FailureTable()
{
    static const std::vector<FailureCase> table = {
        {"CalcAverageR",
         [](const TZQRastol &r, TBitmap32 &b) { EXPECT_EQ(r.CalcAverageR(&b), -1); }},
        {"CalcExposureRating",
         [](const TZQRastol &r, TBitmap32 &b) {
             TZQHistogramArray h{};
             // Makes the histogram count as many pixels as the bitmap has (4 for 2 x 2). With a
             // loaded library a histogram that does not fit is refused with the same values, so an
             // empty one would prove nothing here.
             h[0].Luminanz = uint32_t(b.Width() * b.Height());
             // Starting at 0.5 shows that the failing call itself writes the -1.
             double black = 0.5, white = 0.5;
             EXPECT_FALSE(r.CalcExposureRating(&b, h, black, white));
             EXPECT_EQ(black, -1.0);
             EXPECT_EQ(white, -1.0);
         }},
        {"CalcHistogram",
         [](const TZQRastol &r, TBitmap32 &b) {
             TZQHistogramArray h{};
             EXPECT_FALSE(r.CalcHistogram(&b, h));
         }},
        {"CalcTonalCoverage",
         [](const TZQRastol &r, TBitmap32 &) {
             TZQHistogramArray h{};
             // Four pixels of one tone give a valid histogram. An empty one yields -1 even with
             // the library, which could not be told apart from the failure value.
             h[7].Luminanz = 4;
             EXPECT_EQ(r.CalcTonalCoverage(h, 0.002, 0.002), -1.0);
         }},
        {"ConvertToLightnessImage",
         [](const TZQRastol &r, TBitmap32 &b) { EXPECT_FALSE(r.ConvertToLightnessImage(&b)); }},
        {"GrayScaleRect", [](const TZQRastol &r,
                             TBitmap32 &b) { EXPECT_FALSE(r.GrayScaleRect(&b, b.BoundsRect())); }},
        {"ContrastRect",
         [](const TZQRastol &r, TBitmap32 &b) {
             EXPECT_FALSE(r.ContrastRect(&b, b.BoundsRect(), 30));
         }},
        {"SaturationRect",
         [](const TZQRastol &r, TBitmap32 &b) {
             EXPECT_FALSE(r.SaturationRect(&b, b.BoundsRect(), 100));
         }},
        {"AdjustContrastAndBrightness",
         [](const TZQRastol &r, TBitmap32 &b) {
             EXPECT_FALSE(r.AdjustContrastAndBrightness(&b, b.BoundsRect(), 30, 70));
         }},
        {"CalcSimilarImageFeatures",
         [](const TZQRastol &r, TBitmap32 &b) {
             TFeatureArray features{TFeatures{TFeature{1, 2, 3}}};
             EXPECT_FALSE(r.CalcSimilarImageFeatures(&b, TFeaturesParams{4}, features));
             // ASSERT is allowed here since the lambda returns void. It leaves the check before
             // features[0][0] is read from an array that may have become empty.
             ASSERT_EQ(features.size(), 1u); // untouched
             EXPECT_EQ(features[0][0], (TFeature{1, 2, 3}));
         }},
    };
    return table;
}

// Runs the failure table against a binding. The operation named by except is left out, for a
// library that does have that one.
void ExpectEveryOperationFails(const TZQRastol &rastol, const char *except = nullptr)
{
    // Three strong colours and one black pixel: a grey or saturation step would alter the colours,
    // a contrast step would lift the black, so an unwanted change shows in the comparison below.
    const TBitmap32 original = MakeBitmap(
        2, 2, {Color32(200, 10, 10), Color32(10, 200, 10), Color32(10, 10, 200), Grey(0)});
    for (const FailureCase &c : FailureTable()) {
        // The QByteArray makes this a comparison of the text; two plain char pointers would be
        // compared by address.
        if (except && QByteArray(c.Operation) == except)
            continue;
        SCOPED_TRACE(c.Operation);
        // A new copy for each operation, so a change made by one cannot show up as the failure of
        // the next.
        TBitmap32 bitmap(original);
        c.Check(rastol, bitmap);
        EXPECT_EQ(PixelsOf(bitmap), PixelsOf(original)); // in-place operations changed nothing
    }
}

TEST(ZQRastolBinding, WithoutTheLibraryEveryOperationGivesItsFailureValue)
{
    // The build's library is already mapped into this process; a folder without the file must
    // still find nothing (the binding never falls back to a name lookup).
    TZQRastol fromBuild;
    // Has to be made before the program folder is switched below, and stays in scope until the
    // test ends, while the second instance searches the new folder.
    ASSERT_TRUE(fromBuild.Loaded());

    testenv::MakeProgramFolder();
    TZQRastol rastol;
    EXPECT_FALSE(rastol.Loaded());
    ExpectEveryOperationFails(rastol);
}

TEST(ZQRastolBinding, AnUnloadableFileCountsAsNoLibrary)
{
    const QString folder = testenv::MakeProgramFolder();
    QFile junk(folder + QLatin1String(TZQRastol::cLibraryName));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a shared library");
    // Closing writes out what QFile still buffers, so the junk is on disk before the binding tries
    // to load it.
    junk.close();

    TZQRastol rastol;
    EXPECT_FALSE(rastol.Loaded());
    ExpectEveryOperationFails(rastol);
}

TEST(ZQRastolBinding, OperationsMissingFromTheLibraryGiveTheirFailureValue)
{
    const QString folder = testenv::MakeProgramFolder();
    // The stub is stored under the real library's name, since that is the file the binding looks
    // for. QFile::copy does not overwrite, so the target must not exist yet.
    ASSERT_TRUE(QFile::copy(QStringLiteral(RASTOL_PARTIAL_STUB),
                            folder + QLatin1String(TZQRastol::cLibraryName)));

    TZQRastol rastol;
    // Loaded() tells that the file was loaded, not that it has all operations; a missing one shows
    // only in the failure value of its own call.
    ASSERT_TRUE(rastol.Loaded());
    TBitmap32 bitmap(1, 1);
    EXPECT_EQ(rastol.CalcAverageR(&bitmap), 42); // the one operation it has
    ExpectEveryOperationFails(rastol, "CalcAverageR");
}

TEST(ZQRastolBinding, LoadsTheLibraryFromTheProgramFolderByAbsolutePath)
{
    // A relative program folder must still give an absolute file name, one that ends in the folder
    // as it was set.
    SetProgramFolder(QStringLiteral("relative/folder/"));
    EXPECT_TRUE(TZQRastol::LibraryFileName().startsWith(QLatin1Char('/')));
    EXPECT_TRUE(
        TZQRastol::LibraryFileName().endsWith(QLatin1String("/relative/folder/libRastol.so")));

    // The name follows the folder set last, it is not kept from the call above. The folder must be
    // the build's again before the instance below is made, or that would look in relative/folder.
    SetProgramFolder(testenv::BuildProgramFolder());
    EXPECT_EQ(TZQRastol::LibraryFileName(),
              testenv::BuildProgramFolder() + QLatin1String("libRastol.so"));
    TZQRastol rastol;
    EXPECT_TRUE(rastol.Loaded());
}

TEST(ZQRastolBinding, NullBitmapGivesTheFailureValue)
{
    TZQRastol rastol;
    // With the library loaded, the failure values below can only come from the check of the
    // bitmap, not from a missing operation.
    ASSERT_TRUE(rastol.Loaded());
    TZQHistogramArray h{};
    // Both start at 0, so the -1 below is a value the refused call has written.
    double black = 0, white = 0;
    TFeatureArray features;
    EXPECT_EQ(rastol.CalcAverageR(nullptr), -1);
    EXPECT_FALSE(rastol.CalcHistogram(nullptr, h));
    EXPECT_FALSE(rastol.CalcExposureRating(nullptr, h, black, white));
    EXPECT_EQ(black, -1.0);
    EXPECT_FALSE(rastol.ConvertToLightnessImage(nullptr));
    EXPECT_FALSE(rastol.GrayScaleRect(nullptr, Rect(0, 0, 1, 1)));
    EXPECT_FALSE(rastol.CalcSimilarImageFeatures(nullptr, TFeaturesParams{1}, features));
    // A default-constructed bitmap is refused in the same way as a null pointer.
    TBitmap32 empty;
    EXPECT_EQ(rastol.CalcAverageR(&empty), -1);
    EXPECT_FALSE(rastol.ConvertToLightnessImage(&empty));
}

// ---- results of the real library

class ZQRastolResults : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests of this
    // fixture need no check of their own that the library is there.
    void SetUp() override
    {
        ASSERT_TRUE(FRastol.Loaded()) << qPrintable(TZQRastol::LibraryFileName());
    }
    // Made anew with the fixture object of each test, before SetUp runs.
    TZQRastol FRastol;
};

TEST_F(ZQRastolResults, LightnessImageAndAverage)
{
    // Video weights: pure red, green and blue have the lightness 77, 149 and 29; alpha stays.
    TBitmap32 bitmap = MakeBitmap(
        2, 2,
        {Color32(255, 0, 0, 10), Color32(0, 255, 0), Color32(0, 0, 255), Color32(255, 255, 255)});
    // Taken before the conversion; the check further down shows that a copied bitmap keeps its own
    // pixels when the source is changed in place.
    TBitmap32 original(bitmap);
    // With the weights 77, 150 and 29 out of 256 and 128 added for rounding, pure green gives (150
    // * 255 + 128) / 256 = 149.9, cut to 149, and white gives exactly 255.
    ASSERT_TRUE(FRastol.ConvertToLightnessImage(&bitmap));
    EXPECT_EQ(PixelsOf(bitmap),
              (std::vector<TColor32>{Grey(77, 10), Grey(149), Grey(29), Grey(255)}));
    EXPECT_EQ(PixelsOf(original)[0], Color32(255, 0, 0, 10)); // the copy was not touched
    EXPECT_EQ(FRastol.CalcAverageR(&bitmap), 128);            // (77 + 149 + 29 + 255) / 4 = 127.5

    // The average reads the red channel: blue and green do not count.
    TBitmap32 reds = MakeBitmap(
        2, 2, {Color32(0, 9, 9), Color32(100, 0, 0), Color32(200, 0, 0), Color32(255, 255, 255)});
    EXPECT_EQ(FRastol.CalcAverageR(&reds), 139); // 138.75
}

TEST_F(ZQRastolResults, HistogramCountsEveryChannel)
{
    TBitmap32 bitmap = MakeBitmap(3, 1, {Color32(10, 20, 30), Color32(10, 20, 30), Grey(200)});
    // Not done through HistogramOf, which starts from zeros and so could not tell overwriting from
    // adding.
    TZQHistogramArray histogram;
    histogram.fill(TZQHistogram{9, 9, 9, 9}); // overwritten, not added to
    ASSERT_TRUE(FRastol.CalcHistogram(&bitmap, histogram));
    EXPECT_EQ(histogram[10].Red, 2u);
    EXPECT_EQ(histogram[20].Green, 2u);
    EXPECT_EQ(histogram[30].Blue, 2u);
    EXPECT_EQ(histogram[18], (TZQHistogram{2, 0, 0, 0})); // (77*10 + 150*20 + 29*30 + 128) / 256
    EXPECT_EQ(histogram[200], (TZQHistogram{1, 1, 1, 1}));
    // A pixel counts once in Luminanz, so the sum over the levels is the pixel count, 3. Nines
    // left over from the fill would raise it.
    uint32_t total = 0;
    for (const TZQHistogram &level : histogram)
        total += level.Luminanz;
    EXPECT_EQ(total, 3u);
}

TEST_F(ZQRastolResults, TonalCoverage)
{
    const TZQHistogramArray ramp = HistogramOf(FRastol, GreyRamp());
    const TZQHistogramArray flat = HistogramOf(FRastol, MakeBitmap(2, 1, {Grey(90), Grey(90)}));
    const TZQHistogramArray empty{};
    struct Case
    {
        const char *Name;
        // References, not copies: ramp, flat and empty above must live as long as the table.
        const TZQHistogramArray &Histogram;
        double CutMin, CutMax, Expected;
    };
    // Expected is the width of the tones left after the cuts, divided by 255. Cutting 10 % of 256
    // pixels allows 25.6 on each side; levels 0 .. 24 and 231 .. 255 go, 25 .. 230 stay, which is
    // 205 / 255. One single tone has the width 0, while -1 means that there is no result: no
    // pixels, nothing left or a cut below zero.
    const Case cases[] = {
        {"full ramp, no cut", ramp, 0.0, 0.0, 1.0},
        {"full ramp, default cuts", ramp, 0.002, 0.002, 1.0}, // 0.5 pixel cut: nothing left out
        {"ramp, 10 % cut each side", ramp, 0.1, 0.1, (230 - 25) / 255.0},
        {"one tone", flat, 0.0, 0.0, 0.0},
        {"empty histogram", empty, 0.0, 0.0, -1.0},
        {"cuts leave nothing", ramp, 0.5, 0.5, -1.0},
        {"negative cut", ramp, -0.1, 0.0, -1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_DOUBLE_EQ(FRastol.CalcTonalCoverage(c.Histogram, c.CutMin, c.CutMax), c.Expected);
    }
}

TEST_F(ZQRastolResults, ExposureRatingGivesTheSharesOfClippedShadowsAndHighlights)
{
    // Lightness 0 and 10 count as black, 245 as white (both thresholds inclusive), 128 as neither.
    TBitmap32 bitmap = MakeBitmap(4, 1, {Grey(0), Grey(10), Grey(245), Grey(128)});
    const TZQHistogramArray histogram = HistogramOf(FRastol, bitmap);
    // 7 lies outside the range of a share, so a value that was not written would be noticed. Two
    // of the four pixels are black (0.5), one is white (0.25).
    double black = 7, white = 7;
    ASSERT_TRUE(FRastol.CalcExposureRating(&bitmap, histogram, black, white));
    EXPECT_DOUBLE_EQ(black, 0.5);
    EXPECT_DOUBLE_EQ(white, 0.25);

    // A histogram of another bitmap is refused, and both values become -1.
    TBitmap32 other(3, 3);
    // Set back because both hold the shares of the successful call. The new bitmap has 9 pixels,
    // the histogram counts 4.
    black = white = 7;
    EXPECT_FALSE(FRastol.CalcExposureRating(&other, histogram, black, white));
    EXPECT_EQ(black, -1.0);
    EXPECT_EQ(white, -1.0);
}

TEST_F(ZQRastolResults, RectangleEffects)
{
    // In the 2 x 2 bitmap indices 0 and 2 form the left column, 1 and 3 the right one. The last
    // pixel has alpha 77, which has to survive each effect.
    const std::vector<TColor32> source = {Grey(0), Color32(200, 100, 50), Grey(255),
                                          Color32(10, 20, 30, 77)};
    struct Case
    {
        const char *Name;
        std::function<bool(TBitmap32 &)> Apply;
        std::vector<TColor32> Expected;
    };
    // Right and bottom of a Rect are exclusive: Rect(1, 0, 2, 2) is the right column. Contrast
    // scales the distance to 128: at 30, black gives 128 - 38.4 = 89.6, stored as 89, and white
    // 166. Saturation states how much colour is taken away: at 50 the pixel (200, 100, 50) goes
    // halfway to its lightness 124, giving (162, 112, 87).
    const Case cases[] = {
        {"grey, right half",
         [this](TBitmap32 &b) { return FRastol.GrayScaleRect(&b, Rect(1, 0, 2, 2)); },
         {Grey(0), Grey(124), Grey(255), Grey(18, 77)}},
        {"grey, rectangle clipped to the bitmap",
         [this](TBitmap32 &b) { return FRastol.GrayScaleRect(&b, Rect(-5, 1, 99, 99)); },
         {Grey(0), Color32(200, 100, 50), Grey(255), Grey(18, 77)}},
        {"grey, rectangle outside changes nothing",
         [this](TBitmap32 &b) { return FRastol.GrayScaleRect(&b, Rect(5, 5, 9, 9)); }, source},
        {"contrast 100 changes nothing",
         [this](TBitmap32 &b) { return FRastol.ContrastRect(&b, b.BoundsRect(), 100); }, source},
        {"contrast 30 flattens around middle grey",
         [this](TBitmap32 &b) { return FRastol.ContrastRect(&b, Rect(0, 0, 1, 2), 30); },
         {Grey(89), Color32(200, 100, 50), Grey(166), Color32(10, 20, 30, 77)}},
        {"contrast 0 gives middle grey",
         [this](TBitmap32 &b) { return FRastol.ContrastRect(&b, Rect(0, 0, 1, 1), 0); },
         {Grey(128), Color32(200, 100, 50), Grey(255), Color32(10, 20, 30, 77)}},
        {"saturation 100 leaves the lightness",
         [this](TBitmap32 &b) { return FRastol.SaturationRect(&b, b.BoundsRect(), 100); },
         {Grey(0), Grey(124), Grey(255), Grey(18, 77)}},
        {"saturation 0 changes nothing",
         [this](TBitmap32 &b) { return FRastol.SaturationRect(&b, b.BoundsRect(), 0); }, source},
        {"saturation 50 halves the colour",
         [this](TBitmap32 &b) { return FRastol.SaturationRect(&b, Rect(1, 0, 2, 1), 50); },
         {Grey(0), Color32(162, 112, 87), Grey(255), Color32(10, 20, 30, 77)}},
        {"contrast 100 and brightness 0 change nothing",
         [this](TBitmap32 &b) {
             // 100 and 0 are the neutral values: full contrast kept, no step towards white.
             return FRastol.AdjustContrastAndBrightness(&b, b.BoundsRect(), 100, 0);
         },
         source},
        {"contrast 30 and brightness 70: the faded look",
         [this](TBitmap32 &b) {
             // The contrast comes first and gives 89 and 166; the brightness then moves these 70 %
             // of the way to 255: 89 + 0.7 * 166 = 205 and 166 + 0.7 * 89 = 228.
             return FRastol.AdjustContrastAndBrightness(&b, Rect(0, 0, 1, 2), 30, 70);
         },
         {Grey(205), Color32(200, 100, 50), Grey(228), Color32(10, 20, 30, 77)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap32 bitmap = MakeBitmap(2, 2, source);
        // A rectangle that misses the bitmap counts as success too; false is not the sign for
        // "nothing changed".
        EXPECT_TRUE(c.Apply(bitmap));
        EXPECT_EQ(PixelsOf(bitmap), c.Expected);
    }
}

TEST_F(ZQRastolResults, ThumbnailFadesWithFallingLevel)
{
    // The cell painter's formula: b = round((255 - a) / (255 / 70)), contrast 100 - b, brightness
    // b. The spread between the darkest and brightest pixel must shrink and the mean rise as a
    // falls.
    int lastSpread = 256;
    // 256 and -1 lie outside what a bitmap can give, so the first round passes both strict
    // comparisons whatever it measures.
    int lastMean = -1;
    for (int a : {254, 200, 128, 64, 0}) {
        // The five levels give b = 0, 15, 35, 52 and 70. At 254 the ramp therefore stays
        // unchanged, with a spread of 255, which is still below the starting 256.
        const int b = int(std::lround((255 - a) / (255.0 / 70.0)));
        TBitmap32 bitmap = GreyRamp();
        ASSERT_TRUE(FRastol.AdjustContrastAndBrightness(&bitmap, bitmap.BoundsRect(), 100 - b, b));
        TZQHistogramArray h = HistogramOf(FRastol, bitmap);
        // Closes in from both ends to the darkest and the brightest level in use. The loops need
        // at least one counted level to stop at, which the 256 pixels of the ramp give.
        int lo = 0, hi = 255;
        while (h[size_t(lo)].Luminanz == 0)
            ++lo;
        while (h[size_t(hi)].Luminanz == 0)
            --hi;
        const int mean = FRastol.CalcAverageR(&bitmap);
        SCOPED_TRACE(a);
        EXPECT_LT(hi - lo, lastSpread);
        EXPECT_GT(mean, lastMean);
        lastSpread = hi - lo;
        lastMean = mean;
    }
}

TEST_F(ZQRastolResults, InactiveCopyLooksDifferentFromItsSource)
{
    // The navigation overlay's pale copy: saturation 100, then contrast 30 on a copy.
    const TBitmap32 thumbnail = MakeBitmap(2, 1, {Color32(250, 30, 30), Color32(20, 40, 220)});
    TBitmap32 copy(thumbnail);
    // The colour goes first, so the contrast step works on greys. Both steps change the copy in
    // place, and the thumbnail must come out as it was.
    ASSERT_TRUE(FRastol.SaturationRect(&copy, copy.BoundsRect(), 100));
    ASSERT_TRUE(FRastol.ContrastRect(&copy, copy.BoundsRect(), 30));
    EXPECT_EQ(PixelsOf(thumbnail),
              (std::vector<TColor32>{Color32(250, 30, 30), Color32(20, 40, 220)}));
    EXPECT_NE(PixelsOf(copy), PixelsOf(thumbnail));
}

TEST_F(ZQRastolResults, SimilarImageFeaturesFormAColourPyramid)
{
    // Four 2 x 2 quadrants of one colour each.
    const TColor32 q[4] = {Color32(255, 0, 0), Color32(0, 255, 0), Color32(0, 0, 255),
                           Color32(100, 100, 100)};
    std::vector<TColor32> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.push_back(q[(y / 2) * 2 + x / 2]);
    TBitmap32 bitmap = MakeBitmap(4, 4, pixels);

    TFeatureArray features;
    ASSERT_TRUE(FRastol.CalcSimilarImageFeatures(&bitmap, TFeaturesParams{4}, features));
    // Level n holds 2^n x 2^n cells, row by row: 1, 4, 16 and 64 for four levels.
    ASSERT_EQ(features.size(), 4u);
    EXPECT_EQ(features[0], (TFeatures{TFeature{89, 89, 89}})); // (255 + 100) / 4 = 88.75
    EXPECT_EQ(features[1], (TFeatures{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {100, 100, 100}}));
    ASSERT_EQ(features[2].size(), 16u);
    EXPECT_EQ(features[2][5], (TFeature{255, 0, 0})); // row 1, column 1: top left quadrant
    // Index 14 is row 3, column 2 of the 4 x 4 level, in the grey quadrant at the bottom right.
    EXPECT_EQ(features[2][14], (TFeature{100, 100, 100}));
    EXPECT_EQ(features[3].size(), 64u); // finer than the bitmap: every cell still has a pixel

    // Needs an entry before the refused call, to show that eleven levels leave the array alone.
    // Zero levels are accepted and empty it.
    TFeatureArray kept{TFeatures{TFeature{1, 1, 1}}};
    EXPECT_FALSE(FRastol.CalcSimilarImageFeatures(&bitmap, TFeaturesParams{11}, kept));
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_TRUE(FRastol.CalcSimilarImageFeatures(&bitmap, TFeaturesParams{0}, kept));
    EXPECT_TRUE(kept.empty());
}

// ---- threads

TEST(ZQRastolThreads, ConcurrentCallsGiveTheSameResultsAsOneThread)
{
    TBitmap32 source = GreyRamp();
    // Row 3 gets colours instead of its greys 48 .. 63, so the channels differ from each other and
    // from the lightness. Both ramps stay within a byte: red runs 0 .. 240, blue 255 .. 15.
    for (int x = 0; x < 16; ++x)
        source.SetPixel(x, 3, Color32(uint8_t(x * 16), 40, uint8_t(255 - x * 16)));

    TZQRastol reference;
    ASSERT_TRUE(reference.Loaded());
    TBitmap32 expectedLightness(source);
    ASSERT_TRUE(reference.ConvertToLightnessImage(&expectedLightness));
    // Taken from the converted image, as the threads do below; the source has another red channel
    // in row 3.
    const int expectedAverage = reference.CalcAverageR(&expectedLightness);
    const TZQHistogramArray expectedHistogram = HistogramOf(reference, source);
    TFeatureArray expectedFeatures;
    ASSERT_TRUE(reference.CalcSimilarImageFeatures(&source, TFeaturesParams{4}, expectedFeatures));

    constexpr int cThreads = 8;
    constexpr int cRounds = 40;
    // One counter per thread, so no two threads write the same element and no lock is needed. This
    // holds for int, but not for std::vector<bool>, which packs its elements.
    std::vector<int> mismatches(cThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < cThreads; ++t) {
        // t is copied because the loop goes on counting while the thread runs. What is captured by
        // reference lives until the joins below.
        threads.emplace_back([&, t] {
            // Half the threads share the reference instance, half make their own each round.
            for (int round = 0; round < cRounds; ++round) {
                // Destroyed at the end of the round, so instances come and go in the odd threads
                // while the even ones keep calling through the shared one.
                std::unique_ptr<TZQRastol> own;
                const TZQRastol *rastol = &reference;
                if (t % 2) {
                    own = std::make_unique<TZQRastol>();
                    rastol = own.get();
                }
                TBitmap32 work(source);
                TZQHistogramArray histogram{};
                TFeatureArray features;
                // The conversion must come last: it changes work in place, and the histogram and
                // the features are expected to be those of the source.
                const bool ok =
                    rastol->CalcHistogram(&work, histogram) &&
                    rastol->CalcSimilarImageFeatures(&work, TFeaturesParams{4}, features) &&
                    rastol->ConvertToLightnessImage(&work);
                if (!ok || histogram != expectedHistogram || features != expectedFeatures ||
                    PixelsOf(work) != PixelsOf(expectedLightness) ||
                    rastol->CalcAverageR(&work) != expectedAverage)
                    ++mismatches[size_t(t)];
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // Read only after the joins, when no thread writes any more. The position of a wrong entry
    // tells the kind: even for the shared instance, odd for own ones.
    EXPECT_EQ(mismatches, std::vector<int>(cThreads, 0));
}

} // namespace
