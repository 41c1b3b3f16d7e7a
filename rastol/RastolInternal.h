#pragma once

// Helpers shared by the operations of the library; nothing here is exported.

#include "Rastol.h"

#include <cstddef>
#include <cstdint>

namespace rastol {

// Largest bitmap the library accepts (pixels): keeps every count and sum far from overflow.
constexpr int64_t cMaxPixels = int64_t(1) << 29;

struct TBitmapView
{
    int32_t Width = 0;
    int32_t Height = 0;
    int64_t PixelCount() const { return int64_t(Width) * Height; }
};

// Checks the header against the rules of the interface and answers the bitmap's size.
inline bool CheckHeader(const TRastolBitmapInfo &header, TBitmapView &view)
{
    const TRastolBitmapInfoHeader &h = header.Header;
    if (h.Size != sizeof(TRastolBitmapInfoHeader) || h.Planes != 1 || h.BitCount != 32 ||
        h.Compression != 0 || h.Width <= 0 || h.Height <= 0)
        return false;
    view.Width = h.Width;
    view.Height = h.Height;
    return view.PixelCount() <= cMaxPixels;
}

// Video weights in 1/256; their sum is 256, so white stays 255.
inline uint8_t Luma(uint8_t r, uint8_t g, uint8_t b)
{
    return uint8_t((77u * r + 150u * g + 29u * b + 128u) >> 8);
}

inline uint8_t ClampByte(int v)
{
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

inline int ClampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Clips a rectangle (right and bottom exclusive) to the bitmap; false when nothing is left.
inline bool ClipRect(const TRastolRect &rect, const TBitmapView &view, TRastolRect &clipped)
{
    clipped.Left = rect.Left < 0 ? 0 : rect.Left;
    clipped.Top = rect.Top < 0 ? 0 : rect.Top;
    clipped.Right = rect.Right > view.Width ? view.Width : rect.Right;
    clipped.Bottom = rect.Bottom > view.Height ? view.Height : rect.Bottom;
    return clipped.Left < clipped.Right && clipped.Top < clipped.Bottom;
}

// Applies fn(uint8_t *pixel) to every pixel of the (clipped) rectangle.
template <typename Fn>
void ForEachPixel(uint8_t *bits, const TBitmapView &view, const TRastolRect &r, Fn fn)
{
    const size_t stride = size_t(view.Width) * 4;
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        uint8_t *p = bits + size_t(y) * stride + size_t(r.Left) * 4;
        for (int32_t x = r.Left; x < r.Right; ++x, p += 4)
            fn(p);
    }
}

// Offsets of the channels inside one pixel.
constexpr int cBlue = 0;
constexpr int cGreen = 1;
constexpr int cRed = 2;

} // namespace rastol
