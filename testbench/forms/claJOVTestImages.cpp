/*
 * Draws the workbench's glyphs once, in the constructor, from filled rectangles on cleared
 * transparent bitmaps; the accessors then hand out references into the instance, which must
 * outlive their use. TJOVTestGlyph paints a copy of such a picture.
 */
#include "claJOVTestImages.h"

namespace {

void Clear(TBitmap32 &b, int aSize)
{
    b.SetSize(aSize, aSize);
    b.FillRect(0, 0, aSize, aSize, 0x00000000u);
}

// A filled triangle, row by row, between the points given in pixel units.
void Triangle(TBitmap32 &b, bool aDown, TColor32 aColor)
{
    const int n = b.Width();
    for (int i = 0; i < 8; ++i) {
        const int from = 6 + i / 2 + (i % 2);
        const int len = 16 - 2 * (from - 6) - 6;
        if (len <= 0)
            break;
        // For a 21 pixel bitmap the first row spans 5 to 15 and the last 8 to 12, losing a pixel
        // per side every second row. The other branch swaps x and y, so the tip points right.
        if (aDown)
            b.FillRect(n / 2 - 5 + i / 2, 7 + i, n / 2 + 5 - i / 2, 8 + i, aColor);
        else
            b.FillRect(7 + i, n / 2 - 5 + i / 2, 8 + i, n / 2 + 5 - i / 2, aColor);
    }
}

} // namespace

TJOVTestImages::TJOVTestImages()
{
    const TColor32 green = Color32(40, 140, 60);
    const TColor32 dark = Color32(70, 70, 70);
    Clear(FAdd, 30);
    FAdd.FillRect(13, 4, 17, 26, green);
    FAdd.FillRect(4, 13, 26, 17, green);

    Clear(FClosed, 21);
    Triangle(FClosed, false, dark);
    Clear(FOpen, 21);
    Triangle(FOpen, true, dark);

    Clear(FParams, 32);
    for (int i = 0; i < 3; ++i) {
        FParams.FillRect(6, 8 + 7 * i, 26, 10 + 7 * i, dark);
        FParams.FillRect(10 + 5 * i, 6 + 7 * i, 14 + 5 * i, 12 + 7 * i, green);
    }

    Clear(FMark, 32);
    const TColor32 red = Color32(200, 40, 30);
    // The triangle widens from 1 pixel at row 4 to 23 at row 27; the red strokes must follow it to
    // stay visible.
    for (int y = 4; y < 28; ++y) {
        const int half = (y - 4) / 2;
        FMark.FillRect(16 - half, y, 16 + half + 1, y + 1, Color32(240, 190, 40));
    }
    FMark.FillRect(15, 11, 18, 21, red);
    FMark.FillRect(15, 23, 18, 26, red);
}

void TJOVTestGlyph::Paint()
{
    // The background goes first, since the picture has transparent pixels.
    Canvas().Brush.Color = Color();
    Canvas().FillRect(ClientRect());
    Canvas().DrawImage(0, 0, FPicture.ToImage());
}
