#pragma once

// Small raster routines with which the owner-drawn controls paint into 32-bit bitmaps: gradients,
// plain, filled, thick and corner-cut frames.
//
// Colours of the TColor kind are resolved with ColorToRGB first (system colours allowed); TColor32
// values are used as they are. Every routine keeps to the bitmap's clip rectangle, so a rectangle
// that crosses the edge of the bitmap is drawn as far as it lies inside. Rectangles exclude their
// right and bottom edge.
//
// Thread contract: plain functions on the bitmap they are given; main thread in the components,
// but nothing here is tied to it.

#include "claBitmap32.h"

#include <cstdint>

// The colour at vertical offset APos of a top-to-bottom gradient over ARect, opaque: APos 0 gives
// AColor1, APos = ARect's height gives AColor2. A rectangle without height gives AColor1.
TColor32 CalcGradientColorVertical(int APos, TColor AColor1, TColor AColor2, const TRect &ARect);

// Fills ARect with opaque white, then blends one column per pixel from AColor1 (left) to AColor2
// (right) over it with alpha AAlpha.
void DrawGradient(TBitmap32 *ABitmap, TColor AColor1, TColor AColor2, const TRect &ARect,
                  std::uint8_t AAlpha);
inline void DrawGradient(TBitmap32 *ABitmap, TColor AColor1, TColor AColor2, std::uint8_t AAlpha,
                         const TRect &ARect)
{
    DrawGradient(ABitmap, AColor1, AColor2, ARect, AAlpha);
}

// The same with rows: AColor1 at the top, AColor2 towards the bottom.
void DrawGradientVertical(TBitmap32 *ABitmap, TColor AColor1, TColor AColor2, const TRect &ARect,
                          std::uint8_t AAlpha);

// Fills ARect with AColor and outlines it in AColor with red, green and blue inverted.
void DrawFilledFrame(TBitmap32 *ABitmap, const TRect &ARect, TColor32 AColor);
// One-pixel outline along the inside of ARect.
void DrawFrame(TBitmap32 *ABitmap, const TRect &ARect, TColor32 AColor);
// A frame AWidth pixels thick inside ARect (a width of half the rectangle or more fills it).
void DrawThickFrame(TBitmap32 *ABitmap, const TRect &ARect, int AWidth, TColor32 AColor);
// One-pixel outline along the inside of ARect whose corners are cut by two pixels.
void DrawRoundedFrame(TBitmap32 *ABitmap, const TRect &ARect, TColor32 AColor);
