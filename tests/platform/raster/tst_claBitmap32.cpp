/*
 * Checks a software bitmap class by drawing onto small pictures and comparing the result pixel by
 * pixel with tables worked out by hand or with a second drawing that must agree. Most tests start
 * from a white bitmap, draw in black and turn the outcome into a set of coordinates or rows of
 * grey levels, which a failure message can print. Where a hand-made table would be too large,
 * seeded noise is drawn twice, once in one piece and once clipped, in bands or on threads, and
 * both results must match. Resampler, draw mode and master alpha are settings of the source
 * picture, so they are set there before it is drawn. The text tests compare against measured
 * extents or a second rendering, so they hold no table of glyph pixels.
 */
#include "claBitmap32.h"
#include "uResampler32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Background and ink of most tests. Both are opaque, so a pixel left at 0 by a new bitmap differs
// from either of them.
constexpr TColor32 W = clWhite32;
constexpr TColor32 K = clBlack32;

using TPixelSet = std::set<std::pair<int, int>>;

// Coordinates of the pixels that differ from the background.
TPixelSet Painted(const TBitmap32 &b, TColor32 background = W)
{
    // A set makes the order of drawing and repeated visits to a pixel irrelevant, so line tests
    // may list their pixels in walking order. The comparison takes the whole 32-bit value: a pixel
    // with the background's colour but another alpha counts as painted, while ink equal to the
    // background goes unseen.
    TPixelSet s;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != background)
                s.insert({x, y});
    return s;
}

// A new bitmap starts with all pixels 0, which Painted would report as drawn all over, hence the
// clear to its default background.
TBitmap32 White(int w, int h)
{
    TBitmap32 b(w, h);
    b.Clear(W);
    return b;
}

// A picture from rows of grey levels.
TBitmap32 Grey(const std::vector<std::vector<int>> &rows)
{
    // The first row sets the width, so there must be at least one row and the others must be no
    // shorter. Levels are cut to 8 bits, which keeps 0 to 255 as they are.
    TBitmap32 b(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.SetPixel(x, y, Gray32(std::uint8_t(rows[y][x])));
    return b;
}

std::vector<std::vector<int>> GreyLevels(const TBitmap32 &b)
{
    // Indexed [y][x] like the tables given to Grey, so a result can be compared directly with a
    // literal that looks like the picture.
    std::vector<std::vector<int>> rows(b.Height(), std::vector<int>(b.Width()));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const TColor32 c = b.Pixel(x, y);
            // EXPECT does not stop the helper: a coloured or translucent pixel fails the calling
            // test, yet the full table is still returned and shown.
            EXPECT_EQ(RedComponent(c), BlueComponent(c));
            EXPECT_EQ(AlphaComponent(c), 255);
            rows[y][x] = RedComponent(c);
        }
    return rows;
}

} // namespace

// ------------------------------------------------------------------ colours and memory layout

TEST(Bitmap32Colour, ColourNumbersBecomePixels)
{
    struct Case
    {
        TColor number;
        TColor32 pixel;
    };
    // A TColor holds blue in the high byte and red in the low one, the reverse of the argument
    // order of Color32. 0xECF3F8 therefore gives red 0xF8 = 248, green 0xF3 = 243 and blue 0xEC =
    // 236, and 0x0000FF is red.
    const Case cases[] = {
        {15528952, Color32(248, 243, 236)}, // the panels' background, 0xECF3F8
        {10132122, Color32(154, 154, 154)},  {0x0000FF, clRed32},   {0xFF0000, clBlue32},
        {clBtnFace, Color32(240, 240, 240)}, {clWindow, clWhite32},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Color32(c.number), c.pixel) << c.number;
        // System colours such as clBtnFace are negative numbers that stand for a table entry.
        // Their pixel holds plain RGB, from which the number cannot be recovered, so the way back
        // is checked for plain colours only.
        if (c.number >= 0) {
            EXPECT_EQ(WinColor(c.pixel), c.number) << c.number;
        }
    }
}

TEST(Bitmap32Colour, MemoryIsBlueGreenRedAlphaWithPackedRows)
{
    TBitmap32 b(3, 2);
    b.SetPixel(1, 1, Color32(10, 20, 30, 40));
    // Reading through a byte pointer shows the real order in memory, which code that shares the
    // buffer with QImage depends on. Pixel (1, 1) of a bitmap 3 wide begins at byte (1 * 3 + 1) *
    // 4 = 16.
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(b.Bits());
    const std::uint8_t expected[4] = {30, 20, 10, 40};
    EXPECT_EQ(std::memcmp(bytes + (1 * 3 + 1) * 4, expected, 4), 0);
    // Rows follow each other without padding: row 1 begins 3 pixels after row 0, and the image
    // reports 3 * 4 = 12 bytes per line.
    EXPECT_EQ(b.ScanLine(1), b.Bits() + 3);
    EXPECT_EQ(b.Image().bytesPerLine(), 12);
}

TEST(Bitmap32Colour, BlendKeepsOpaqueBackgroundOpaque)
{
    // The third argument scales the source alpha: 255 with 128 leaves a weight of 128. Green and
    // blue become 255 * 127 / 255 = 127, red stays 255, and the result keeps alpha 255.
    EXPECT_EQ(BlendColor32(Color32(255, 0, 0, 255), W, 128), Color32(255, 127, 127, 255));
    // With source alpha 0 even a full master alpha must return the background unchanged.
    EXPECT_EQ(BlendColor32(Color32(255, 0, 0, 0), W, 255), W);
    EXPECT_EQ(BlendColor32(Color32(0, 0, 0, 255), W, 255), K);
    // White is the neutral factor of the multiplication, since 255 * 12 / 255 = 12.
    EXPECT_EQ(MultiplyColor32(W, Color32(12, 34, 56)), Color32(12, 34, 56));
}

// ------------------------------------------------------------------ size, copies, fills

TEST(Bitmap32, SetSizeClearsAndResetsClipping)
{
    TBitmap32 b(4, 3);
    b.Clear(W);
    // A small clip rectangle is set first, because only then does the check after SetSize show
    // that it was widened to the new bounds.
    b.SetClipRect(Rect(1, 1, 2, 2));
    b.SetSize(5, 2);
    EXPECT_EQ(b.Width(), 5);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_EQ(b.Pixel(4, 1), 0u);
    EXPECT_EQ(b.ClipRect(), Rect(0, 0, 5, 2));
    // One zero dimension is enough to make the bitmap empty, with no pixel memory behind it.
    // Drawing must therefore check for emptiness before it touches Bits().
    b.SetSize(0, 7);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Bits(), nullptr);
    b.FillRectS(0, 0, 3, 3, K); // nothing to draw on, nothing breaks
}

TEST(Bitmap32, SetSizeForOverwriteKeepsMemoryOfTheSameSizeOnly)
{
    // Small pictures come from the heap, large ones (from 4 MB) from their own mapping.
    for (const QSize size : {QSize(7, 5), QSize(1100, 1000)}) {
        SCOPED_TRACE(size.width());
        TBitmap32 b(size.width(), size.height());
        b.Clear(W);
        b.SetClipRect(Rect(1, 1, 2, 2));
        const TColor32 *before = b.Bits();
        b.SetSizeForOverwrite(size.width(), size.height());
        // The same address proves that the memory was reused. The old white pixel is still there,
        // so a caller has to overwrite the whole picture itself, while the clip rectangle is reset
        // as with SetSize.
        EXPECT_EQ(b.Bits(), before);
        EXPECT_EQ(b.Pixel(size.width() - 1, size.height() - 1), W); // not cleared
        EXPECT_EQ(b.ClipRect(), Rect(0, 0, size.width(), size.height()));

        b.SetSizeForOverwrite(size.width() + 1, size.height());
        EXPECT_EQ(b.Width(), size.width() + 1);
        EXPECT_EQ(b.Height(), size.height());
        // After a real change of size the contents are not promised, so the test fills the picture
        // before it reads. The last pixel then proves that the new memory reaches to the end.
        b.Clear(K);
        EXPECT_EQ(b.Pixel(size.width(), size.height() - 1), K);
        b.SetSizeForOverwrite(0, 3);
        EXPECT_TRUE(b.Empty());
    }
    // A copy that shares the pixels is not written through.
    TBitmap32 a(3, 2);
    a.Clear(W);
    TBitmap32 copy(a);
    // Same size, but the memory is shared with the copy at this moment. Reusing it as above would
    // let the following clear blacken the copy too.
    a.SetSizeForOverwrite(3, 2);
    a.Clear(K);
    EXPECT_EQ(copy.Pixel(2, 1), W);
}

TEST(Bitmap32, NewAndClearedPixelsAreTheirOwnInEveryKindOfMemory)
{
    // Small pictures come from the heap, middle ones (from 512 KB) from a mapping of their own in
    // small pages, large ones (from 4 MB) from a mapping in huge pages. Whatever the memory: a new
    // size starts black, a clear to black blackens what was drawn, and a picture that shares its
    // pixels with a copy gets its own on a clear or a new size, the copy keeping what it had.
    for (const QSize size : {QSize(7, 5), QSize(400, 400), QSize(1100, 1000)}) {
        SCOPED_TRACE(size.width());
        const int w = size.width(), h = size.height();
        TBitmap32 b(w, h);
        EXPECT_EQ(b.Pixel(0, 0), 0u);
        EXPECT_EQ(b.Pixel(w - 1, h - 1), 0u);
        b.Clear(W);
        // Asking for the size the bitmap already has must still clear it, unlike
        // SetSizeForOverwrite.
        b.SetSize(w, h);
        EXPECT_EQ(b.Pixel(w - 1, h - 1), 0u);
        b.Clear(W);
        // One column less and one row more needs almost the same number of pixels, 36 instead of
        // 35 for the small picture, but another row length. Old white pixels would show here if
        // memory were taken over without clearing.
        b.SetSize(w - 1, h + 1);
        EXPECT_EQ(b.Pixel(w - 2, h), 0u);
        EXPECT_EQ(b.Pixel(0, 0), 0u);
        b.SetSize(w, h);
        // Two blacks: 0u consists of zero bytes, as fresh pages of a mapping do, while K has alpha
        // 255 and has to be written. A shortcut that is right for the first would be wrong for the
        // second.
        for (const TColor32 colour : {0u, K}) {
            b.Clear(W);
            b.Clear(colour);
            EXPECT_EQ(b.Pixel(w - 1, h - 1), colour);

            b.Clear(W);
            // The copy is taken after the clear to white, so the next clear meets shared memory.
            // It has to give b pixels of its own instead of filling in place.
            TBitmap32 copy(b);
            b.Clear(colour);
            EXPECT_EQ(b.Pixel(w / 2, h / 2), colour);
            EXPECT_EQ(copy.Pixel(w / 2, h / 2), W);
        }
        TBitmap32 copy(b);
        copy.Clear(W);
        TBitmap32 shared(copy);
        // The size does not change here, yet the memory is shared: the bitmap must get new black
        // pixels and leave the white ones to the other owner.
        copy.SetSize(w, h);
        EXPECT_EQ(copy.Pixel(w - 1, 0), 0u);
        EXPECT_EQ(shared.Pixel(w - 1, 0), W);
    }
}

TEST(Bitmap32, CopiesDoNotShareWrites)
{
    TBitmap32 a = White(2, 2);
    a.SetResamplerClassName("TLinearResampler");
    TBitmap32 b(a);
    a.SetPixel(0, 0, K);
    EXPECT_EQ(b.Pixel(0, 0), W);
    EXPECT_EQ(b.ResamplerClassName(), "TLinearResampler");
    TBitmap32 c;
    // Assign is checked apart from the copy constructor. At this point a already has a black
    // corner, so c must hold that one and miss the pixel written afterwards.
    c.Assign(a);
    a.SetPixel(1, 1, K);
    EXPECT_EQ(c.Pixel(0, 0), K);
    EXPECT_EQ(c.Pixel(1, 1), W);
}

TEST(Bitmap32, LargePicturesBehaveLikeSmallOnes)
{
    // Large pictures live in their own memory mapping; sharing, writing and turning must not
    // notice.
    TBitmap32 a(2100, 1100);
    EXPECT_EQ(a.Pixel(2099, 1099), 0u);
    EXPECT_EQ(a.Pixel(0, 0), 0u);
    a.SetPixel(2099, 0, K);
    TBitmap32 b(a);
    a.SetPixel(0, 0, W);
    EXPECT_EQ(b.Pixel(0, 0), 0u);
    EXPECT_EQ(b.Pixel(2099, 0), K);
    // A clockwise quarter turn takes (x, y) to (height - 1 - y, x), so the black pixel at (2099,
    // 0) arrives at (1099, 2099).
    b.Rotate90();
    EXPECT_EQ(b.Width(), 1100);
    EXPECT_EQ(b.Pixel(1099, 2099), K);
    b.SetSize(2100, 1100);
    EXPECT_EQ(b.Pixel(1099, 1099), 0u);
    // The QImage may share its pixels with the bitmap, so the clear that follows must not reach
    // into it.
    QImage shared = a.ToImage();
    a.Clear(W);
    EXPECT_EQ(shared.pixel(2099, 0), K);
    EXPECT_EQ(a.ScanLine(1)[0], W);
}

TEST(Bitmap32, UnknownResamplerNameIsRefused)
{
    TBitmap32 b;
    EXPECT_EQ(b.ResamplerClassName(), "TNearestResampler");
    // A refused name returns false and leaves the current resampler in force, so a caller may
    // ignore the result and still draw.
    EXPECT_FALSE(b.SetResamplerClassName("TKernelResampler"));
    EXPECT_EQ(b.ResamplerClassName(), "TNearestResampler");
}

TEST(Bitmap32, FillsAndFramesKeepToTheClipRectangle)
{
    TBitmap32 b = White(6, 5);
    b.SetClipRect(Rect(1, 1, 5, 4));
    // Right and bottom edges are exclusive. The fill covers -3 to 2 in both directions, and the
    // clip rectangle starting at 1 leaves columns and rows 1 and 2.
    b.FillRectS(-3, -3, 3, 3, K);
    EXPECT_EQ(Painted(b), (TPixelSet{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));

    TBitmap32 f = White(5, 4);
    // The frame lies inside the rectangle: with exclusive edges 4 and 3 its last column is 3 and
    // its last row is 2.
    f.FrameRectS(Rect(0, 0, 4, 3), K);
    EXPECT_EQ(Painted(f),
              (TPixelSet{
                  {0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}));
    // Reading outside the bitmap is allowed through PixelS and yields the outer colour, whereas
    // writes there are dropped.
    EXPECT_EQ(b.PixelS(-1, 0), b.OuterColor());
}

// ------------------------------------------------------------------ lines

TEST(Bitmap32Lines, PixelsOfLinesLeaveOutTheEndPoint)
{
    struct Case
    {
        int x1, y1, x2, y2;
        bool last;
        TPixelSet pixels;
    };
    // The walk takes one step per pixel along the longer axis and rounds the other coordinate.
    // From (0, 0) to (6, 3) y is x / 2 with halves going up: x = 1 gives 0.5 and so 1, x = 3 gives
    // 1.5 and so 2. A line of no length paints nothing unless the last pixel is asked for.
    const Case cases[] = {
        {1, 1, 5, 1, false, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {1, 1, 5, 1, true, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {5, 1, 1, 1, false, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
        {2, 0, 2, 3, false, {{2, 0}, {2, 1}, {2, 2}}},
        {1, 1, 4, 4, false, {{1, 1}, {2, 2}, {3, 3}}},
        {4, 4, 1, 1, true, {{4, 4}, {3, 3}, {2, 2}, {1, 1}}},
        {0, 0, 6, 3, false, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}}},
        {0, 6, 2, 0, false, {{0, 6}, {0, 5}, {1, 4}, {1, 3}, {1, 2}, {2, 1}}},
        {3, 3, 3, 3, false, {}},
        {3, 3, 3, 3, true, {{3, 3}}},
        {-10, -10, 20, 20, false, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
        {-5, 2, -1, 2, true, {}},
    };
    for (const Case &c : cases) {
        TBitmap32 b = White(8, 8);
        b.LineS(c.x1, c.y1, c.x2, c.y2, K, c.last);
        EXPECT_EQ(Painted(b), c.pixels) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
    }
}

TEST(Bitmap32Lines, ClippedLineSetsExactlyTheUnclippedPixelsInside)
{
    // The fixed seed gives the same 500 lines on each run with the same library, so a failure can
    // be repeated.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-40, 60);
    // Much smaller than the range of the coordinates, so many lines enter from outside or miss it.
    // Clipping must then start in mid-line with the right rounding state, not draw a new line from
    // the point of entry.
    const TRect clip = Rect(5, 7, 17, 13);
    for (int i = 0; i < 500; ++i) {
        const int x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        const bool last = i % 2 == 0;
        // The same line on a canvas big enough to need no clipping, shifted by 100.
        TBitmap32 whole = White(300, 300);
        whole.LineS(x1 + 100, y1 + 100, x2 + 100, y2 + 100, K, last);
        TPixelSet expected;
        for (const auto &[x, y] : Painted(whole))
            if (clip.Contains(x - 100, y - 100))
                expected.insert({x - 100, y - 100});

        TBitmap32 b = White(30, 30);
        b.SetClipRect(clip);
        b.LineS(x1, y1, x2, y2, K, last);
        ASSERT_EQ(Painted(b), expected) << x1 << "," << y1 << " -> " << x2 << "," << y2;
    }
}

TEST(Bitmap32Lines, BlendedLineMixesWithTheBackground)
{
    TBitmap32 b = White(4, 1);
    // Black at alpha 128 over white leaves 255 * 127 / 255 = 127.
    b.LineTS(0, 0, 4, 0, Color32(0, 0, 0, 128));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(b.Pixel(x, 0), Gray32(127));
}

TEST(Bitmap32Lines, StippleRunsOnAcrossClippedPixels)
{
    const TColor32 R = clRed32, B = clBlue32;
    TBitmap32 b = White(8, 2);
    b.SetStipple({R, R, B, B});
    // Unlike LineS without its last pixel, this call includes the end coordinate, so 0 to 7 paints
    // eight pixels.
    b.HorzLineTSP(0, 0, 7);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(b.Pixel(x, 0), (x % 4 < 2) ? R : B) << x;

    b.SetStipple({R, R, B, B});
    // Pixels 0 to 2 are clipped but must still use up their pattern entries. Pixel 3 then gets the
    // fourth entry, blue; a pattern starting at the clip edge would make it red.
    b.SetClipRect(Rect(3, 0, 8, 2));
    b.HorzLineTSP(0, 1, 7);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(b.Pixel(x, 1), x < 3 ? W : ((x % 4 < 2) ? R : B)) << x;
}

TEST(Bitmap32Lines, StippleStepAndFractionMix)
{
    TBitmap32 b;
    b.SetStipple({clBlack32, clWhite32});
    // Each read returns the colour at the current position and then moves on by half an entry: 0,
    // 0.5, 1, 1.5 and back to 0. Between entries neighbours are mixed, and the last one mixes with
    // the first. The results 128 and 127 fit a weight of 128 out of 255 for the following colour.
    b.SetStippleStep(0.5);
    EXPECT_EQ(b.GetStippleColor(), clBlack32);
    EXPECT_EQ(b.GetStippleColor(), Gray32(128));
    EXPECT_EQ(b.GetStippleColor(), clWhite32);
    EXPECT_EQ(b.GetStippleColor(), Gray32(127)); // halfway from white back to black
    EXPECT_EQ(b.GetStippleColor(), clBlack32);
}

TEST(Bitmap32Lines, TransparentStippleLeavesGaps)
{
    TBitmap32 b = White(6, 6);
    b.SetStipple({K, clTransparent32});
    // Drawn upwards, so the pattern is counted from y = 5: black at 5, 3 and 1, gaps at 4, 2 and
    // 0. Counted from the top, the black pixels would be the even rows.
    b.VertLineTSP(2, 5, 0);
    EXPECT_EQ(Painted(b), (TPixelSet{{2, 5}, {2, 3}, {2, 1}}));
}

// ------------------------------------------------------------------ resampling

TEST(Bitmap32Draw, ResamplersOnTinyPictures)
{
    struct Case
    {
        const char *name;
        std::vector<std::vector<int>> src;
        int w, h;
        const char *resampler;
        std::vector<std::vector<int>> expected;
    };
    // Shrinking with the linear resampler weighs source pixels by the area covered: from 3 to 2
    // each target pixel spans 1.5 source pixels, so the first is (0 + 90 * 0.5) / 1.5 = 30.
    // Enlarging interpolates between pixel centres: target pixel 1 of 4 lies at 1.5 * 0.5 - 0.5 =
    // 0.25, giving 255 * 0.25 = 63.75, rounded to 64, and pixels beyond the outer centres repeat
    // the edge. For nearest from 4 to 2 the centre of target pixel 0 falls on 1.0, so source pixel
    // 1 is taken.
    const Case cases[] = {
        {"nearest 2x2 up",
         {{0, 100}, {200, 50}},
         4,
         4,
         "TNearestResampler",
         {{0, 0, 100, 100}, {0, 0, 100, 100}, {200, 200, 50, 50}, {200, 200, 50, 50}}},
        {"nearest 4x4 down takes the pixel under the centre",
         {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}},
         2,
         2,
         "TNearestResampler",
         {{6, 8}, {14, 16}}},
        {"linear 4x4 down averages areas",
         {{0, 4, 100, 104}, {8, 12, 108, 112}, {200, 200, 40, 40}, {200, 201, 40, 40}},
         2,
         2,
         "TLinearResampler",
         {{6, 106}, {200, 40}}},
        {"linear 3 down to 2 weighs partly covered pixels",
         {{0, 90, 180}},
         2,
         1,
         "TLinearResampler",
         {{30, 150}}},
        {"linear 2 up to 4 interpolates between centres",
         {{0, 255}},
         4,
         1,
         "TLinearResampler",
         {{0, 64, 191, 255}}},
        {"linear 2x2 up",
         {{0, 255}, {255, 255}},
         4,
         4,
         "TLinearResampler",
         {{0, 64, 191, 255}, {64, 112, 207, 255}, {191, 207, 239, 255}, {255, 255, 255, 255}}},
        {"linear same size copies", {{3, 4}, {5, 6}}, 2, 2, "TLinearResampler", {{3, 4}, {5, 6}}},
    };
    for (const Case &c : cases) {
        TBitmap32 src = Grey(c.src);
        // The resampler is chosen on the source; the target's own setting stays at its default
        // here.
        ASSERT_TRUE(src.SetResamplerClassName(c.resampler));
        TBitmap32 dst(c.w, c.h);
        dst.Draw(dst.BoundsRect(), src.BoundsRect(), src);
        EXPECT_EQ(GreyLevels(dst), c.expected) << c.name;

        // StretchFrom begins with an empty bitmap and gives it the size asked for. It has to agree
        // with Draw, so both are held to one table.
        TBitmap32 stretched;
        stretched.StretchFrom(src, c.w, c.h);
        EXPECT_EQ(GreyLevels(stretched), c.expected) << c.name << " (StretchFrom)";
    }
}

TEST(Bitmap32Draw, ClippingDoesNotChangeTheScaledPixels)
{
    TBitmap32 src(37, 23);
    // Noise makes neighbouring pixels differ, so a result shifted by one source pixel would hardly
    // pass unnoticed.
    std::mt19937 rng(3);
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x)
            src.SetPixel(x, y, Color32(rng() & 0xFF, rng() & 0xFF, rng() & 0xFF));
    for (const char *resampler : {"TNearestResampler", "TLinearResampler"}) {
        src.SetResamplerClassName(resampler);
        // From 37 x 23 the first size shrinks and the second enlarges, which take different paths
        // in the linear resampler, as the table of tiny pictures shows.
        for (const TSize size : {TSize{13, 9}, TSize{80, 51}}) {
            TBitmap32 whole(size.cx, size.cy);
            whole.Draw(whole.BoundsRect(), src.BoundsRect(), src);
            TBitmap32 part(size.cx, size.cy);
            part.Clear(W);
            // The margins differ on all four sides, so mixed-up edges would show. The scale must
            // still follow the full target rectangle, not the clipped part.
            const TRect clip = Rect(2, 3, size.cx - 4, size.cy - 1);
            part.SetClipRect(clip);
            part.Draw(part.BoundsRect(), src.BoundsRect(), src);
            for (int y = 0; y < size.cy; ++y)
                for (int x = 0; x < size.cx; ++x)
                    ASSERT_EQ(part.Pixel(x, y), clip.Contains(x, y) ? whole.Pixel(x, y) : W)
                        << resampler << " " << x << "," << y;
        }
    }
}

TEST(Bitmap32Draw, ScalingInBandsGivesThePixelsOfOneWholeScaling)
{
    // A scaler asked for one band after the other keeps the source rows it filtered for the band
    // before: the rows a band shares with the one above must come out as from one whole scaling,
    // whatever the band height, in a source rectangle that starts inside the picture.
    TBitmap32 src(97, 61);
    std::mt19937 rng(5);
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x)
            src.SetPixel(x, y, Color32(rng() & 0xFF, rng() & 0xFF, rng() & 0xFF, rng() & 0xFF));
    struct Case
    {
        TRect Source;
        TSize Target;
        TResamplerKind Kind;
    };
    const Case cases[] = {
        {Rect(0, 0, 97, 61), {58, 36}, rkLinear},   // shrunk by about 5:3, as a preview is
        {Rect(0, 0, 97, 61), {20, 12}, rkLinear},   // shrunk by about 5:1, as a thumbnail is
        {Rect(3, 5, 90, 60), {41, 29}, rkLinear},   // a part of the source
        {Rect(0, 0, 97, 61), {150, 100}, rkLinear}, // enlarged
        {Rect(0, 0, 97, 61), {97, 61}, rkLinear},   // the same size
        {Rect(0, 0, 97, 61), {40, 25}, rkNearest},
    };
    for (const Case &c : cases) {
        const TRect target = Rect(0, 0, c.Target.cx, c.Target.cy);
        TBitmap32 whole(c.Target.cx, c.Target.cy);
        // Builds the callback that receives finished runs of pixels and copies them into a bitmap.
        // It keeps only a reference, so the bitmap must outlive the scaling call. Each pixel is 4
        // bytes, and x is the offset of the run within its row.
        const auto into = [](TBitmap32 &APicture) {
            return [&APicture](int y, int x, const TColor32 *pixels, int count) {
                std::memcpy(APicture.ScanLine(y) + x, pixels, std::size_t(count) * 4);
            };
        };
        ResampleRect(src, c.Source, target, target, c.Kind, into(whole));
        // Heights run from single rows to 1000, which is more than the tallest target and so does
        // everything in one Run.
        for (const int band : {1, 3, 8, 16, 1000}) {
            SCOPED_TRACE(testing::Message() << c.Target.cx << "x" << c.Target.cy << " kind "
                                            << int(c.Kind) << " bands of " << band);
            TBitmap32 banded(c.Target.cx, c.Target.cy);
            // White shows up rows that no band delivered.
            banded.Clear(W);
            // One scaler serves all bands of a height, because the rows it keeps from one Run to
            // the next are what is under test. A new one per band would test nothing of that.
            TResampleRows scaler(src, c.Source, target, c.Kind);
            // Bands go from top to bottom without gaps, and the last is cut at the target height:
            // 36 rows in bands of 16 are 0 to 16, 16 to 32 and 32 to 36.
            for (int y = 0; y < c.Target.cy; y += band)
                scaler.Run(y, std::min(c.Target.cy, y + band), into(banded));
            for (int y = 0; y < c.Target.cy; ++y)
                ASSERT_EQ(std::memcmp(banded.ScanLine(y), whole.ScanLine(y),
                                      std::size_t(c.Target.cx) * 4),
                          0)
                    << "row " << y;
        }
    }
}

TEST(Bitmap32Draw, DrawingInBandsSideBySideGivesThePixelsOfOneDrawing)
{
    // Bands of target rows scaled on threads of their own at the same time: every pixel is the one
    // the drawing in one piece gives, for every resampler, part of the source, placement and mode.
    TBitmap32 src(211, 143);
    std::mt19937 rng(11);
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x)
            src.SetPixel(x, y, Color32(rng() & 0xFF, rng() & 0xFF, rng() & 0xFF, rng() & 0xFF));
    // Runs each job on a thread of its own and returns only when all have ended. The joins are
    // needed twice over: DrawTo's caller reads the pixels right afterwards, and destroying a
    // thread that is still joinable ends the program.
    const TParallelJobs sideBySide = [](const std::vector<std::function<void()>> &AJobs) {
        std::vector<std::thread> threads;
        threads.reserve(AJobs.size());
        for (const std::function<void()> &job : AJobs)
            threads.emplace_back(job);
        for (std::thread &t : threads)
            t.join();
    };
    struct Case
    {
        const char *name;
        const char *resampler;
        TDrawMode mode;
        TRect dst, src;
    };
    // Several target rectangles stick out of the 260 x 180 bitmap, so bands must be cut from the
    // visible rows while the scale still comes from the full rectangles. "same size" is exactly
    // 211 x 143 and only moved.
    const Case cases[] = {
        {"shrunk", "TLinearResampler", dmOpaque, Rect(0, 0, 120, 81), Rect(0, 0, 211, 143)},
        {"enlarged, part", "TLinearResampler", dmOpaque, Rect(0, 0, 300, 200),
         Rect(7, 9, 150, 101)},
        {"reaching past the target", "TLinearResampler", dmOpaque, Rect(-13, -9, 260, 190),
         Rect(20, 3, 211, 143)},
        {"source reaching past the source", "TLinearResampler", dmOpaque, Rect(10, 5, 250, 170),
         Rect(-10, -20, 230, 150)},
        {"same size", "TLinearResampler", dmOpaque, Rect(5, 7, 216, 150), Rect(0, 0, 211, 143)},
        {"nearest", "TNearestResampler", dmOpaque, Rect(0, 0, 277, 199), Rect(3, 3, 200, 140)},
        {"blended", "TLinearResampler", dmBlend, Rect(0, 0, 240, 160), Rect(0, 0, 211, 143)},
        {"transparent", "TNearestResampler", dmTransparent, Rect(2, 2, 230, 150),
         Rect(0, 0, 211, 143)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        src.SetResamplerClassName(c.resampler);
        src.SetDrawMode(c.mode);
        src.SetMasterAlpha(160);
        TBitmap32 whole(260, 180);
        whole.Clear(Color32(90, 140, 200));
        // Keeps the untouched background, as blending depends on what lies beneath. Each band
        // count then starts from its own copy of it instead of drawing over an earlier result.
        TBitmap32 banded(whole);
        src.DrawTo(whole, c.dst, c.src);
        for (const int bands : {2, 3, 4, 7}) {
            TBitmap32 target(banded);
            src.DrawTo(target, c.dst, c.src, bands, sideBySide);
            for (int y = 0; y < whole.Height(); ++y)
                ASSERT_EQ(std::memcmp(target.ScanLine(y), whole.ScanLine(y),
                                      std::size_t(whole.Width()) * 4),
                          0)
                    << bands << " bands, row " << y;
        }
    }
}

TEST(Bitmap32Draw, DrawPartlyOutsideTheTarget)
{
    TBitmap32 src = Grey({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    TBitmap32 dst = White(2, 2);
    // Source pixel (1, 1) lands on (0, 0), so the first row and column are cut off and 5 becomes
    // the corner.
    dst.Draw(-1, -1, src);
    EXPECT_EQ(GreyLevels(dst), (std::vector<std::vector<int>>{{5, 6}, {8, 9}}));
    // A source rectangle larger than the source: only the real part is drawn, unscaled here.
    TBitmap32 dst2 = White(4, 4);
    // Both rectangles are 4 wide and high, so the scale is 1:1 and source pixel (0, 0) belongs at
    // (1, 1). Cutting the source rectangle without moving the target would stretch the picture
    // over all of it.
    dst2.Draw(Rect(0, 0, 4, 4), Rect(-1, -1, 3, 3), src);
    EXPECT_EQ(dst2.Pixel(0, 0), W);
    EXPECT_EQ(dst2.Pixel(1, 1), Gray32(1));
    EXPECT_EQ(dst2.Pixel(3, 3), Gray32(9));
}

TEST(Bitmap32Draw, DrawModesCombineWithTheTarget)
{
    TBitmap32 src(2, 1);
    src.SetPixel(0, 0, Color32(255, 0, 0));
    // Blue with alpha 0 tells the modes apart: opaque copies it with its alpha, blending leaves
    // the background, and the custom function may use its colour.
    src.SetPixel(1, 0, Color32(0, 0, 255, 0));

    TBitmap32 opaque = White(2, 1);
    opaque.Draw(0, 0, src);
    EXPECT_EQ(opaque.Pixel(1, 0), Color32(0, 0, 255, 0));

    src.SetDrawMode(dmBlend);
    // Alpha 255 scaled by a master alpha of 128 gives a weight of 128, hence 127 in green and blue
    // over white.
    src.SetMasterAlpha(128);
    TBitmap32 blend = White(2, 1);
    blend.Draw(0, 0, src);
    EXPECT_EQ(blend.Pixel(0, 0), Color32(255, 127, 127));
    EXPECT_EQ(blend.Pixel(1, 0), W);

    src.SetDrawMode(dmCustom);
    src.SetMasterAlpha(100);
    TColor32 seenMaster = 0;
    // Receives source pixel, target pixel by reference and master alpha, and does all the mixing
    // itself. Making the source opaque lets the transparent blue pixel count: (0, 0, 255) times
    // (100, 200, 50) leaves (0, 0, 50).
    src.OnPixelCombine = [&](TColor32 f, TColor32 &b, TColor32 m) {
        seenMaster = m;
        b = MultiplyColor32(SetAlpha(f, 255), b);
    };
    TBitmap32 custom(2, 1);
    custom.Clear(Color32(100, 200, 50));
    custom.Draw(0, 0, src);
    EXPECT_EQ(seenMaster, 100u);
    EXPECT_EQ(custom.Pixel(0, 0), Color32(100, 0, 0));
    EXPECT_EQ(custom.Pixel(1, 0), Color32(0, 0, 50));

    src.SetDrawMode(dmTransparent);
    // In transparent mode the outer colour of the source is the key: a pixel equal to it is
    // skipped and the target keeps its white.
    src.SetOuterColor(Color32(255, 0, 0));
    TBitmap32 keyed = White(2, 1);
    keyed.Draw(0, 0, src);
    EXPECT_EQ(keyed.Pixel(0, 0), W);
}

TEST(Bitmap32Draw, IconsBlendByTheirAlphaAndKeepToTheClipRectangle)
{
    QImage icon(2, 2, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so the pixels meant to be transparent have to be set
    // before the two coloured ones.
    icon.fill(qRgba(0, 0, 0, 0));
    icon.setPixel(0, 0, qRgba(255, 0, 0, 255));
    icon.setPixel(1, 1, qRgba(0, 0, 255, 255));
    TBitmap32 b = White(4, 4);
    // Only the icon's left column, at x = 1, lies inside. Pixel (1, 2) is thus the one that tests
    // transparency by itself, without help from clipping.
    b.SetClipRect(Rect(0, 0, 2, 4));
    b.DrawImage(1, 1, icon);
    EXPECT_EQ(b.Pixel(1, 1), clRed32);
    EXPECT_EQ(b.Pixel(2, 1), W); // transparent icon pixel
    EXPECT_EQ(b.Pixel(2, 2), W); // outside the clip rectangle
    EXPECT_EQ(b.Pixel(1, 2), W);
}

TEST(Bitmap32Draw, DrawOntoItselfReadsTheOldPixels)
{
    TBitmap32 b = Grey({{1, 2, 3, 4}});
    // Source and target overlap by one pixel to the right. Copying from left to right in place
    // would read pixels just written and spread the 1 over the whole row.
    b.Draw(1, 0, Rect(0, 0, 3, 1), b);
    EXPECT_EQ(GreyLevels(b), (std::vector<std::vector<int>>{{1, 1, 2, 3}}));
}

// ------------------------------------------------------------------ rotation

TEST(Bitmap32Rotate, CornersMoveAsTurned)
{
    // a b c
    // d e f
    const TBitmap32 start = Grey({{1, 2, 3}, {4, 5, 6}});
    struct Case
    {
        const char *name;
        // A pointer to the member function lets one loop run all five operations, each on a fresh
        // copy of the start picture.
        void (TBitmap32::*op)();
        std::vector<std::vector<int>> expected;
    };
    const Case cases[] = {
        {"90 clockwise", &TBitmap32::Rotate90, {{4, 1}, {5, 2}, {6, 3}}},
        {"180", &TBitmap32::Rotate180, {{6, 5, 4}, {3, 2, 1}}},
        {"270 clockwise", &TBitmap32::Rotate270, {{3, 6}, {2, 5}, {1, 4}}},
        {"mirror", &TBitmap32::FlipHorz, {{3, 2, 1}, {6, 5, 4}}},
        {"upside down", &TBitmap32::FlipVert, {{4, 5, 6}, {1, 2, 3}}},
    };
    for (const Case &c : cases) {
        TBitmap32 b = start;
        (b.*c.op)();
        EXPECT_EQ(GreyLevels(b), c.expected) << c.name;
        // Quarter turns swap width and height, from 3 x 2 to 2 x 3, so the clip rectangle has to
        // follow or part of the turned picture could not be drawn on.
        EXPECT_EQ(b.ClipRect(), b.BoundsRect()) << c.name;
    }
}

TEST(Bitmap32Rotate, FourQuarterTurnsRestoreALargePicture)
{
    TBitmap32 b(131, 70); // not a multiple of the tile size
    std::mt19937 rng(11);
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            b.SetPixel(x, y, rng());
    const TBitmap32 original = b;
    b.Rotate90();
    // Two opposite corners are checked after a single turn, because four turns in the wrong
    // direction would restore the picture just as well.
    EXPECT_EQ(b.Pixel(b.Width() - 1, 0), original.Pixel(0, 0));
    EXPECT_EQ(b.Pixel(0, b.Height() - 1), original.Pixel(130, 69));
    TBitmap32 back = b;
    back.Rotate270();
    EXPECT_EQ(back.ToImage(), original.ToImage());
    b.Rotate90();
    b.Rotate90();
    b.Rotate90();
    EXPECT_EQ(b.ToImage(), original.ToImage());
}

// ------------------------------------------------------------------ text

namespace {

TRect PaintedBounds(const TBitmap32 &b)
{
    // Starts inside out so that the first painted pixel sets all four edges; Right and Bottom are
    // exclusive, hence the + 1. With nothing painted it stays inverted, Left at 1048576 and Right
    // at -1.
    TRect r{1 << 20, 1 << 20, -1, -1};
    for (const auto &[x, y] : Painted(b)) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
    }
    return r;
}

} // namespace

TEST(Bitmap32Text, TextIsDrawnInsideItsMeasuredCell)
{
    TBitmap32 b = White(200, 40);
    // Font() gives access to the bitmap's own font, so the change applies to the measuring and
    // drawing that follow.
    b.Font().Color = clRed;
    const QString text = QStringLiteral("Schlagwörter 123");
    const TSize extent = b.TextExtent(text);
    EXPECT_GT(extent.cx, 60);
    EXPECT_EQ(b.Font().PixelHeight(), 11);
    EXPECT_GE(extent.cy, 11);
    b.Textout(10, 5, text);
    const TRect painted = PaintedBounds(b);
    EXPECT_GE(painted.Left, 10);
    EXPECT_GE(painted.Top, 5);
    // One pixel of tolerance on the right, as a smoothed edge may reach slightly past the measured
    // advance.
    EXPECT_LE(painted.Right, 10 + extent.cx + 1);
    EXPECT_LE(painted.Bottom, 5 + extent.cy);
    // Smoothed edges are mixtures with white. At least one fully covered pixel must carry the
    // exact font colour, which also rules out swapped red and blue.
    bool sawRed = false;
    for (const auto &[x, y] : Painted(b))
        sawRed |= b.Pixel(x, y) == Color32(255, 0, 0);
    EXPECT_TRUE(sawRed);
    EXPECT_GT(b.TextWidth(text + text), extent.cx);
}

TEST(Bitmap32Text, RotatedTextRunsUpOrDown)
{
    const QString text = QStringLiteral("Album");
    // Measuring works on an empty bitmap, as it needs the font but no pixels.
    TBitmap32 probe;
    const TSize e = probe.TextExtent(text);

    TBitmap32 up = White(60, 80);
    // At 90 degrees the text climbs from its anchor: its length e.cx goes up from y = 70 and its
    // height e.cy goes right from x = 20.
    up.TextoutRotated(20, 70, 90, text);
    const TRect u = PaintedBounds(up);
    EXPECT_GE(u.Left, 20);
    EXPECT_LE(u.Right, 20 + e.cy);
    EXPECT_LE(u.Bottom, 71);
    EXPECT_GE(u.Top, 70 - e.cx - 1);
    // The bounds above would also admit a small unturned text; taller than wide shows that it was
    // really turned.
    EXPECT_GT(u.Height(), u.Width());

    TBitmap32 down = White(60, 80);
    // At 270 degrees the text runs down from y = 5 and its height extends to the left of x = 40,
    // the mirror image of the case above.
    down.TextoutRotated(40, 5, 270, text);
    const TRect d = PaintedBounds(down);
    EXPECT_LE(d.Right, 41);
    EXPECT_GE(d.Left, 40 - e.cy);
    EXPECT_GE(d.Top, 5);
    EXPECT_LE(d.Bottom, 5 + e.cx + 1);

    TBitmap32 none = White(10, 10);
    // An angle of 45 degrees draws nothing at all, rather than falling back to the nearest quarter
    // turn.
    none.TextoutRotated(5, 5, 45, text);
    EXPECT_TRUE(Painted(none).empty());
}

TEST(Bitmap32Text, RectangleTextCentresClipsAndMeasures)
{
    TBitmap32 b = White(100, 20);
    TRect r = Rect(0, 0, 100, 20);
    b.Textout(r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, QStringLiteral("ab"));
    const TRect p = PaintedBounds(b);
    // The middle of the painted pixels is not quite the middle of the measured text, because
    // glyphs have uneven side bearings; hence the tolerance of 3.
    EXPECT_NEAR((p.Left + p.Right) / 2.0, 50, 3);

    TBitmap32 c = White(100, 20);
    // Only 20 pixels wide, far too narrow for the caption, so its right edge tests that the text
    // is cut at the rectangle and not at the bitmap.
    TRect narrow = Rect(10, 0, 30, 20);
    c.Textout(narrow, DT_LEFT | DT_SINGLELINE, QStringLiteral("a rather long caption"));
    const TRect q = PaintedBounds(c);
    EXPECT_GE(q.Left, 10);
    EXPECT_LE(q.Right, 30);

    // With DT_CALCRECT the rectangle is output as well: it starts with no size at (5, 5), keeps
    // its left edge and is widened to the measured text. This is why the rectangles passed to
    // Textout are not const.
    TRect calc = Rect(5, 5, 5, 5);
    c.Textout(calc, DT_CALCRECT | DT_SINGLELINE, QStringLiteral("ab"));
    EXPECT_EQ(calc.Left, 5);
    EXPECT_EQ(calc.Width(), c.TextWidth(QStringLiteral("ab")));
}

// Text in a rectangle that starts left of or above the bitmap is the text of the same rectangle
// further in, moved: what a picture shows of a line of text cut by its edge does not depend on
// where the line stands (centred text lies at fractions of a pixel).
TEST(Bitmap32Text, TextCutByTheEdgeIsTheTextMoved)
{
    struct Case
    {
        const char *name;
        int dx, dy; // where the rectangle of the cut text starts
    };
    const Case cases[] = {
        {"cut on the left", -42, 6},
        {"cut far on the left", -60, 6},
        {"cut at the top", 4, -5},
        {"cut on both", -50, -3},
    };
    // A title as a cell shortens it: its width makes the centred line start at a fraction.
    const QString text = QStringLiteral("exif-sampl..s.jpg");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The whole line 113 x 24, centred, bold 9 points as a cell's title.
        TBitmap32 whole = White(160, 40);
        // A copy of the font is changed and then given to both bitmaps, so the two drawings can
        // differ in position only.
        TFont32 font = whole.Font();
        font.Bold = true;
        font.Size = 9;
        whole.SetFont(font);
        TRect full = Rect(30, 10, 143, 34);
        whole.Textout(full, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, text);
        TBitmap32 cut = White(160, 40);
        cut.SetFont(font);
        // Same 113 x 24 as the full rectangle (143 - 30 and 34 - 10), so centring leaves the same
        // fraction of a pixel.
        TRect moved = Rect(c.dx, c.dy, c.dx + 113, c.dy + 24);
        cut.Textout(moved, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, text);
        int differing = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 160; ++x) {
                // Maps a pixel of the cut drawing back to the whole one, whose rectangle starts at
                // (30, 10). With dx = -42, column 0 corresponds to column 72.
                const int wx = x - c.dx + 30;
                const int wy = y - c.dy + 10;
                // Only the right and bottom edges need a test: left of or above the rectangle the
                // mapping leads to the white margin before (30, 10) in the whole drawing.
                const bool inside = x < c.dx + 113 && y < c.dy + 24;
                const TColor32 expected = inside && wx >= 0 && wx < 160 && wy >= 0 && wy < 40
                                              ? whole.Pixel(wx, wy)
                                              : clWhite32;
                // Counting gives one failure with the extent of the difference instead of
                // thousands of messages.
                differing += cut.Pixel(x, y) != expected ? 1 : 0;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_NE(PaintedBounds(cut).Width(), 0);
    }
}

TEST(Bitmap32Text, WorkerThreadDrawsTheSamePixels)
{
    // Bitmap and font are created inside, so the two runs share no object of the test and any
    // difference comes from the thread they run on.
    auto render = [] {
        TBitmap32 b = White(120, 20);
        b.Font().Bold = true;
        b.Textout(2, 2, QStringLiteral("Vorschau 42"));
        return b.ToImage();
    };
    const QImage onMain = render();
    QImage onWorker;
    std::thread worker([&] { onWorker = render(); });
    // The worker writes onWorker through a reference; only after the join may it be read here.
    worker.join();
    EXPECT_EQ(onMain, onWorker);
    // Two blank pictures would be equal too, so the picture must also contain something. The
    // lambda turns the image back into a bitmap, which Painted needs.
    EXPECT_FALSE(Painted([&] {
                     TBitmap32 b;
                     b.Assign(onMain);
                     return b;
                 }())
                     .empty());
}
