/*
 * Draws gradients and frames on small bitmaps filled with one paper colour and compares chosen
 * pixels with colours worked out by hand. Where the exact extent matters, the pixels that differ
 * from the paper are counted as well, which also finds strays. Rectangles exclude their right and
 * bottom edge throughout, so Rect(1, 1, 7, 6) covers x 1..6 and y 1..5. Further cases cover
 * rectangles that are empty or hang over the bitmap's edge, and bitmaps without pixels.
 */
#include "claBitmap32.h"
#include "uJOVGR32Tools.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Has to differ from every colour a test draws, since CountChanged cannot see a pixel painted in
// the paper's own colour.
constexpr TColor32 kPaper = 0xFF102030;

// RGB(200, 0, 100) and RGB(0, 100, 200) as colour numbers (0x00BBGGRR).
constexpr TColor kC1 = 0x6400C8;
// From kC1 to kC2 red falls by 200 while green and blue rise by 100, so the steps are tested in
// both directions.
constexpr TColor kC2 = 0xC86400;

TBitmap32 Paper(int w, int h)
{
    TBitmap32 b(w, h);
    b.Clear(kPaper);
    return b;
}

struct Px
{
    int x, y;
    TColor32 c;
};

// Uses EXPECT, so one run reports every wrong pixel with its position instead of stopping at the
// first.
void ExpectPixels(const TBitmap32 &b, const std::vector<Px> &pixels)
{
    for (const Px &p : pixels)
        EXPECT_EQ(b.Pixel(p.x, p.y), p.c) << "pixel (" << p.x << ", " << p.y << ")";
}

int CountChanged(const TBitmap32 &b)
{
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            n += b.Pixel(x, y) != kPaper;
    return n;
}

} // namespace

TEST(GradientColour, InterpolatesPerChannelAndTruncatesTowardZero)
{
    struct Case
    {
        // Counted from the rectangle's top, not from the bitmap's: with a top of 5 and a bottom of
        // 20, position 7 means 7 of 15 rows.
        int pos;
        TRect rect;
        TColor32 expected;
    };
    // The case with 15 rows settles the rounding: green is 0 - (-700 / 15), and truncating gives
    // 46 where rounding down would give 47.
    const Case cases[] = {
        {0, Rect(0, 0, 5, 10), Color32(200, 0, 100)},
        {10, Rect(0, 0, 5, 10), Color32(0, 100, 200)},
        // 200 - 600 / 10, 0 - (-300 / 10), 100 - (-300 / 10)
        {3, Rect(0, 0, 5, 10), Color32(140, 30, 130)},
        // 200 - 1400 / 15 = 200 - 93, 0 + 700 / 15 = 46, 100 + 700 / 15 = 146
        {7, Rect(0, 5, 5, 20), Color32(107, 46, 146)},
        // a rectangle without height answers the first colour instead of dividing by zero
        {0, Rect(0, 4, 5, 4), Color32(200, 0, 100)},
        {3, Rect(0, 4, 5, 4), Color32(200, 0, 100)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalcGradientColorVertical(c.pos, kC1, kC2, c.rect), c.expected) << c.pos;
}

TEST(GradientColour, ResolvesSystemColours)
{
    // At position 0 only the first colour counts. A system colour is an index with a flag, so its
    // bytes must be resolved before they can serve as channels.
    EXPECT_EQ(CalcGradientColorVertical(0, clBtnFace, clBlack, Rect(0, 0, 1, 4)),
              Color32(ColorToRGB(clBtnFace)));
}

TEST(DrawGradient, ColumnsRunFromFirstToSecondColourInsideTheRectangleOnly)
{
    TBitmap32 b = Paper(20, 10);
    DrawGradient(&b, kC1, kC2, Rect(2, 1, 12, 9), 255);
    // The second colour itself is not reached: the last of 10 columns is 9/10 of the way, so red
    // is 200 - 180 = 20 and not 0.
    ExpectPixels(b, {
                        {2, 1, Color32(200, 0, 100)},  // first column: colour 1
                        {2, 8, Color32(200, 0, 100)},  // the whole column
                        {7, 4, Color32(100, 50, 150)}, // middle: b = 5 of 10
                        {11, 8, Color32(20, 90, 190)}, // last column: b = 9 of 10
                        {1, 4, kPaper},
                        {12, 4, kPaper},
                        {5, 0, kPaper},
                        {5, 9, kPaper},
                    });
}

TEST(DrawGradient, OneColumnWideShowsTheFirstColour)
{
    TBitmap32 b = Paper(4, 4);
    DrawGradient(&b, kC1, kC2, Rect(1, 0, 2, 4), 255);
    ExpectPixels(b, {{1, 0, Color32(200, 0, 100)},
                     {1, 3, Color32(200, 0, 100)},
                     {0, 0, kPaper},
                     {2, 0, kPaper}});
}

TEST(DrawGradient, AlphaBlendsOverWhite)
{
    TBitmap32 b = Paper(4, 4);
    DrawGradient(&b, clBlack, clBlack, Rect(0, 0, 4, 4), 128);
    // The expected pixel holds nothing of the paper. A translucent gradient replaces what was in
    // the rectangle by white and blends onto that.
    EXPECT_EQ(b.Pixel(1, 1), BlendColor32(SetAlpha(clBlack32, 128), clWhite32));
}

TEST(DrawGradient, ArgumentOrderWithAlphaFirstDrawsTheSame)
{
    TBitmap32 a = Paper(8, 4), b = Paper(8, 4);
    DrawGradient(&a, kC1, kC2, Rect(0, 0, 8, 4), 200);
    DrawGradient(&b, kC1, kC2, std::uint8_t(200), Rect(0, 0, 8, 4));
    EXPECT_EQ(a.ToImage(), b.ToImage());
}

TEST(DrawGradient, EmptyRectanglesOnlyFillWhiteOrNothing)
{
    // Width and height divide the colour step, so 0 needs care in both directions. Not even the
    // white ground may appear.
    TBitmap32 b = Paper(6, 6);
    DrawGradient(&b, kC1, kC2, Rect(3, 1, 3, 5), 255);         // no width
    DrawGradientVertical(&b, kC1, kC2, Rect(1, 3, 5, 3), 255); // no height
    EXPECT_EQ(CountChanged(b), 0);
}

TEST(DrawGradient, RectangleCrossingTheEdgeIsClipped)
{
    TBitmap32 b = Paper(10, 6);
    // Clipping must not shift the colours: steps still count from the rectangle's left edge at -5,
    // outside the bitmap.
    DrawGradient(&b, kC1, kC2, Rect(-5, -5, 5, 25), 255);
    // x = 0 is step 5 of 10
    ExpectPixels(b, {{0, 0, Color32(100, 50, 150)},
                     {0, 5, Color32(100, 50, 150)},
                     {4, 5, Color32(20, 90, 190)},
                     {5, 0, kPaper}});
    TBitmap32 v = Paper(6, 10);
    DrawGradientVertical(&v, kC1, kC2, Rect(-20, 5, 30, 15), 255);
    // Row 5 is step 0, and row 9, the last of the bitmap, is step 4 of 10: 200 - 80, 0 + 40, 100 +
    // 40.
    ExpectPixels(v, {{0, 5, Color32(200, 0, 100)}, {5, 9, Color32(120, 40, 140)}, {0, 4, kPaper}});
}

TEST(DrawGradientVertical, RowsRunFromTopToBottom)
{
    TBitmap32 b = Paper(6, 14);
    DrawGradientVertical(&b, kC1, kC2, Rect(1, 2, 5, 12), 255);
    ExpectPixels(b, {{1, 2, Color32(200, 0, 100)},
                     {4, 2, Color32(200, 0, 100)},
                     {3, 7, Color32(100, 50, 150)},
                     {3, 11, Color32(20, 90, 190)},
                     {3, 1, kPaper},
                     {3, 12, kPaper},
                     {0, 7, kPaper},
                     {5, 7, kPaper}});
}

TEST(Frames, OutlineLiesOnTheInnerEdge)
{
    TBitmap32 b = Paper(8, 7);
    DrawFrame(&b, Rect(1, 1, 7, 6), clRed32);
    ExpectPixels(b, {{1, 1, clRed32},
                     {6, 1, clRed32},
                     {6, 5, clRed32},
                     {1, 5, clRed32},
                     {3, 1, clRed32},
                     {6, 3, clRed32},
                     {3, 5, clRed32},
                     {1, 3, clRed32},
                     {3, 3, kPaper},
                     {0, 0, kPaper},
                     {7, 6, kPaper},
                     {7, 3, kPaper}});
    // The rectangle is 6 x 5: two full rows of 6, and two columns of 3 once the corners are taken
    // off.
    EXPECT_EQ(CountChanged(b), 2 * 6 + 2 * 3);
}

TEST(Frames, FilledFrameOutlinesInTheInvertedColour)
{
    TBitmap32 b = Paper(8, 7);
    // The outline inverts each channel, 0x11 to 0xEE for example, but keeps the alpha of 0x80.
    // Both colours land in the bitmap as they are, without blending.
    DrawFilledFrame(&b, Rect(1, 1, 7, 6), 0x80112233u);
    ExpectPixels(b, {{1, 1, 0x80EEDDCCu},
                     {6, 5, 0x80EEDDCCu},
                     {3, 3, 0x80112233u},
                     {0, 0, kPaper},
                     {7, 6, kPaper}});
}

TEST(Frames, RectanglesCrossingTheBitmapEdgeAreClipped)
{
    // Every routine, with rectangles hanging over each side and over all of them.
    const TRect rects[] = {Rect(-4, -4, 5, 5), Rect(5, 5, 40, 40), Rect(-10, 2, 40, 6),
                           Rect(-50, -50, 50, 50), Rect(20, 20, 30, 30)};
    for (const TRect &r : rects) {
        // The last rectangle lies wholly outside the 10 x 8 bitmap. What counts is that all calls
        // return; a write beyond the pixels would show as a crash or under a memory checker.
        TBitmap32 b = Paper(10, 8);
        DrawFilledFrame(&b, r, clBlue32);
        DrawFrame(&b, r, clRed32);
        DrawThickFrame(&b, r, 3, clGreen32);
        DrawRoundedFrame(&b, r, clWhite32);
        EXPECT_EQ(b.Width(), 10);
    }
    TBitmap32 b = Paper(10, 8);
    // The left and top sides at -4 fall away, the right and bottom ones at 5 - 1 = 4 stay.
    // 0xFFFFFF00 is opaque blue inverted.
    DrawFilledFrame(&b, Rect(-4, -4, 5, 5), clBlue32);
    // inside the bitmap: the fill, and the outline's right and bottom side
    ExpectPixels(b, {{0, 0, clBlue32},
                     {3, 3, clBlue32},
                     {4, 0, 0xFFFFFF00u},
                     {0, 4, 0xFFFFFF00u},
                     {4, 4, 0xFFFFFF00u},
                     {5, 5, kPaper},
                     {5, 0, kPaper}});
    TBitmap32 t = Paper(10, 8);
    DrawThickFrame(&t, Rect(5, 5, 40, 40), 2, clGreen32);
    // The left band covers x 5 and 6, the top band y 5 and 6, so (7, 7) is the first pixel inside
    // the frame.
    ExpectPixels(t, {{5, 5, clGreen32}, {6, 7, clGreen32}, {9, 6, clGreen32}, {7, 7, kPaper}});
}

TEST(Frames, ThickFrame)
{
    TBitmap32 b = Paper(10, 10);
    DrawThickFrame(&b, Rect(0, 0, 10, 10), 2, clRed32);
    ExpectPixels(b, {{0, 0, clRed32},
                     {1, 1, clRed32},
                     {8, 8, clRed32},
                     {9, 5, clRed32},
                     {2, 2, kPaper},
                     {7, 7, kPaper}});
    // Two pixels off each side leave an untouched 6 x 6 square in the middle.
    EXPECT_EQ(CountChanged(b), 100 - 36);

    TBitmap32 full = Paper(10, 10);
    DrawThickFrame(&full, Rect(1, 1, 8, 6), 3, clRed32); // more than half of the height
    // Bands of 3 from above and below overlap in a height of 5, so the frame becomes a filled 7 x
    // 5 block and must not spill over its edges.
    EXPECT_EQ(CountChanged(full), 7 * 5);
    EXPECT_EQ(full.Pixel(4, 3), clRed32);
}

TEST(Frames, RoundedFrameCutsTwoPixelsAtEachCorner)
{
    TBitmap32 b = Paper(10, 8);
    DrawRoundedFrame(&b, Rect(0, 0, 10, 8), clRed32);
    ExpectPixels(b, {
                        {0, 0, kPaper},  {1, 0, kPaper},  {0, 1, kPaper}, // top left cut
                        {9, 0, kPaper},  {8, 0, kPaper},  {9, 1, kPaper}, // top right cut
                        {9, 7, kPaper},  {8, 7, kPaper},  {9, 6, kPaper}, // bottom right cut
                        {0, 7, kPaper},  {1, 7, kPaper},  {0, 6, kPaper}, // bottom left cut
                        {1, 1, clRed32}, {8, 1, clRed32}, {8, 6, clRed32}, {1, 6, clRed32},
                        {2, 0, clRed32}, {7, 0, clRed32}, {9, 2, clRed32}, {9, 5, clRed32},
                        {2, 7, clRed32}, {7, 7, clRed32}, {0, 2, clRed32}, {0, 5, clRed32},
                        {4, 4, kPaper},
                    });
    // Top and bottom rows run over x 2..7, the side columns over y 2..5, and the last 4 are the
    // diagonal pixels such as (1, 1) that join them.
    EXPECT_EQ(CountChanged(b), 6 + 6 + 4 + 4 + 4);
}

TEST(Frames, NoBitmapOrEmptyBitmapDoesNothing)
{
    TBitmap32 empty;
    DrawFrame(nullptr, Rect(0, 0, 4, 4), clRed32);
    DrawFrame(&empty, Rect(0, 0, 4, 4), clRed32);
    DrawFilledFrame(&empty, Rect(0, 0, 4, 4), clRed32);
    DrawThickFrame(&empty, Rect(0, 0, 4, 4), 2, clRed32);
    DrawRoundedFrame(&empty, Rect(0, 0, 4, 4), clRed32);
    DrawGradient(&empty, kC1, kC2, Rect(0, 0, 4, 4), 255);
    // Drawing must not give the bitmap a size. DrawFrame is also called with a null pointer, which
    // it has to accept.
    EXPECT_TRUE(empty.Empty());
}
