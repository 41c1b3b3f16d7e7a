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
#include <memory>

class TBitmap32;

enum TResamplerKind { rkNearest, rkLinear };

// Receives one row of the result: count pixels for target row y, starting at target column x.
using TResampleRowSink = std::function<void(int y, int x, const TColor32 *pixels, int count)>;

// Scales srcRect of src (inside src, not empty) to dstRect (not empty) and delivers the part of
// the result inside clip (target coordinates, inside dstRect) row by row, top to bottom.
void ResampleRect(const TBitmap32 &src, const TRect &srcRect, const TRect &dstRect,
                  const TRect &clip, TResamplerKind kind, const TResampleRowSink &sink);

// ResampleRect of the whole dstRect, made band by band: Run delivers the target rows it is asked
// for (bands top to bottom, each after the one before), and the scaler keeps its tables and the
// source rows it has filtered from one band to the next. So a picture made in bands as its source
// arrives costs what one made at once does, and every pixel is the one ResampleRect gives.
//
// Thread contract: one thread at a time; src must not change while the scaler lives, except rows
// below every row a band asked for so far has read (a decode that is still filling it).
class TResampleRows
{
public:
    TResampleRows(const TBitmap32 &src, const TRect &srcRect, const TRect &dstRect,
                  TResamplerKind kind);
    ~TResampleRows();
    TResampleRows(const TResampleRows &) = delete;
    TResampleRows &operator=(const TResampleRows &) = delete;

    // Target rows [first, last) (target coordinates, inside dstRect), the whole width.
    void Run(int first, int last, const TResampleRowSink &sink);

private:
    class TImpl;
    std::unique_ptr<TImpl> FImpl;
};
