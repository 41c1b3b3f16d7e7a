#pragma once

// Scaling of one rectangle of a bitmap into another rectangle, the work behind TBitmap32::DrawTo.
//
// Nearest: each target pixel takes the source pixel under its centre.
// Linear: per axis, bilinear between the two source pixels nearest to the target pixel's centre
// when enlarging (edges clamped), and the exact area average of the source pixels it covers when
// shrinking; weights are integers, so a result is the same on every machine.
// Channels (alpha included) are filtered independently.

#include "uColor32.h"
#include "uGeometry.h"

#include <functional>

class TBitmap32;

enum TResamplerKind { rkNearest, rkLinear };

// Receives one row of the result: count pixels for target row y, starting at target column x.
using TResampleRowSink = std::function<void(int y, int x, const TColor32 *pixels, int count)>;

// Scales srcRect of src (inside src, not empty) to dstRect (not empty) and delivers the part of
// the result inside clip (target coordinates, inside dstRect) row by row, top to bottom.
void ResampleRect(const TBitmap32 &src, const TRect &srcRect, const TRect &dstRect,
                  const TRect &clip, TResamplerKind kind, const TResampleRowSink &sink);
