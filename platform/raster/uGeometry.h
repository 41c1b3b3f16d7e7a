#pragma once

// Integer and floating-point rectangles, points and sizes of the raster and window layers.
// A rectangle excludes its right and bottom edge: Width() = Right - Left, and a pixel (x, y) lies
// inside when Left <= x < Right and Top <= y < Bottom.

#include <algorithm>
#include <cmath>

struct TPoint
{
    int X = 0;
    int Y = 0;

    friend bool operator==(const TPoint &, const TPoint &) = default;
};

struct TSize
{
    int cx = 0;
    int cy = 0;

    friend bool operator==(const TSize &, const TSize &) = default;
};

// The size of a picture of AWidth x AHeight drawn as large as fits into ABoxWidth x ABoxHeight
// with its aspect ratio kept, never larger than the picture itself (made pictures are never blown
// up) and never below one pixel on a side (a picture of 65500 x 1 stays one row high).
inline TSize FitSize(int AWidth, int AHeight, int ABoxWidth, int ABoxHeight)
{
    if (AWidth <= 0 || AHeight <= 0 || ABoxWidth <= 0 || ABoxHeight <= 0)
        return TSize{};
    const double factor =
        std::min({1.0, double(ABoxWidth) / double(AWidth), double(ABoxHeight) / double(AHeight)});
    const int width = std::clamp(int(double(AWidth) * factor), 1, ABoxWidth);
    const int height = std::clamp(int(double(AHeight) * factor), 1, ABoxHeight);
    return TSize{width, height};
}

// The size of a picture of AWidth x AHeight drawn AToHeight high with its width in proportion
// (truncated, at least 1), as thumbnails and previews are made; a width beyond AMaxWidth would
// let a made picture grow with its source's aspect ratio without end (65500 x 1 drawn 200 high is
// 13,100,000 wide), so such a picture is fitted into AMaxWidth x AToHeight instead.
inline TSize HeightScaledSize(int AWidth, int AHeight, int AToHeight, int AMaxWidth)
{
    if (AWidth <= 0 || AHeight <= 0 || AToHeight <= 0 || AMaxWidth <= 0)
        return TSize{};
    const double width = std::trunc(double(AWidth) / (double(AHeight) / double(AToHeight)));
    if (width <= double(AMaxWidth))
        return TSize{std::max(1, int(width)), AToHeight};
    return FitSize(AWidth, AHeight, AMaxWidth, AToHeight);
}

struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    bool Contains(const TPoint &p) const { return Contains(p.X, p.Y); }
    void Offset(int dx, int dy)
    {
        Left += dx;
        Right += dx;
        Top += dy;
        Bottom += dy;
    }

    friend bool operator==(const TRect &, const TRect &) = default;
};

struct TFloatRect
{
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;

    double Width() const { return Right - Left; }
    double Height() const { return Bottom - Top; }

    friend bool operator==(const TFloatRect &, const TFloatRect &) = default;
};

inline TRect Rect(int left, int top, int right, int bottom)
{
    return TRect{left, top, right, bottom};
}
inline TRect Bounds(int left, int top, int width, int height)
{
    return TRect{left, top, left + width, top + height};
}
inline TPoint Point(int x, int y)
{
    return TPoint{x, y};
}

// The common part of two rectangles; an empty rectangle (all zero) when they do not overlap.
inline TRect IntersectRect(const TRect &a, const TRect &b)
{
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    if (r.IsEmpty())
        return TRect{};
    return r;
}
