/*
 * Lays out the parts of a thumbnail cell from its width and height. Each size change recomputes
 * the base rectangles at once, while the column and star row flags are applied only when a
 * rectangle is read, so switching a flag needs no recalculation.
 */
#include "claJOVThumbnailRects.h"

namespace {
// Left equals Right and the right edge is exclusive, so this rectangle holds no point and a hit
// test against it fails.
constexpr TRect kNoRect{-1, -1, -1, -1};
constexpr int kColumnWidth = 30;
constexpr int kRatingWidth = 100;
} // namespace

TJOVThumbnailRects::TJOVThumbnailRects()
{
    CalcRects();
    // Until a size is written the title line starts ten pixels lower.
    FRectTitel.Top = FHeight - 27;
}

void TJOVThumbnailRects::SetHeight(int Value)
{
    FHeight = Value;
    CalcRects();
}

void TJOVThumbnailRects::SetWidth(int Value)
{
    FWidth = Value;
    CalcRects();
}

void TJOVThumbnailRects::CalcRects()
{
    const int w = FWidth;
    const int h = FHeight;
    FRectInfoButton = TRect{12, 11, 39, 38};
    FRectMarkButton = TRect{12, 41, 39, 68};
    FRectStatusButton = TRect{12, h - 38, 39, h - 11};
    FRectFilter = TRect{w - 39, 12, w - 14, h - 13};
    FRectTitel = TRect{12, h - 37, w - 13, h - 13};
    // Centres the star row between the side margins of 12 and 13: width 150 gives 12 + 25 / 2 =
    // 24, so the row spans 24 to 124.
    const int ratingLeft = 12 + (w - 25 - kRatingWidth) / 2;
    FRectRating = TRect{ratingLeft, h - 59, ratingLeft + kRatingWidth, h - 39};
    FRectThumb = TRect{12, 12, w - 13, h - 41};
}

TRect TJOVThumbnailRects::RectInfoButton() const
{
    return FVisibleLeft ? FRectInfoButton : kNoRect;
}

TRect TJOVThumbnailRects::RectMarkButton() const
{
    return FVisibleLeft ? FRectMarkButton : kNoRect;
}

TRect TJOVThumbnailRects::RectStatusButton() const
{
    return FVisibleLeft ? FRectStatusButton : kNoRect;
}

TRect TJOVThumbnailRects::RectFilter() const
{
    return FVisibleRight ? FRectFilter : kNoRect;
}

TRect TJOVThumbnailRects::RectTitel() const
{
    TRect r = FRectTitel;
    if (FVisibleLeft)
        r.Left += kColumnWidth;
    if (FVisibleRight)
        r.Right -= kColumnWidth;
    return r;
}

TRect TJOVThumbnailRects::RectThumb() const
{
    TRect r = FRectThumb;
    if (FVisibleLeft)
        r.Left += kColumnWidth;
    if (FVisibleRight)
        r.Right -= kColumnWidth;
    // Replaces the bottom at height - 41 and leaves four pixels above the star row, which starts
    // at height - 59.
    if (FVisibleRating)
        r.Bottom = FHeight - 63;
    return r;
}
