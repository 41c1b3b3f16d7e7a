#pragma once

// Integer and floating-point rectangles, points and sizes of the raster and window layers.
// A rectangle excludes its right and bottom edge: Width() = Right - Left, and a pixel (x, y) lies
// inside when Left <= x < Right and Top <= y < Bottom.

#include <algorithm>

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
