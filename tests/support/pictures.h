#pragma once

// Picture comparisons shared by the tests.

#include "claBitmap32.h"
#include "uColor32.h"
#include "uJPEGCodec.h"

#include <QFile>
#include <QLatin1String>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <cstdlib>

#include <cstddef>
#include <cstring>

namespace testpictures {

// Writes a small JPEG photo of its own to AFile: a random background, so that no other photo of a
// catalogue has its fingerprint, with a white block of AMarkWidth; false when it cannot be written.
inline bool WriteOwnPhoto(const QString &AFile, int AMarkWidth = 24)
{
    TBitmap32 picture(64, 48);
    picture.Clear(0xFF000000u | QRandomGenerator::global()->bounded(0x1000000u));
    picture.FillRect(0, 0, AMarkWidth, 24, 0xFFFFFFFFu);
    QFile out(AFile);
    return out.open(QIODevice::WriteOnly) && out.write(EncodeJPEG(picture, 90)) > 0;
}

// Same size and the same bytes in every pixel (alpha included).
inline bool SamePixels(const TBitmap32 &A, const TBitmap32 &B)
{
    if (A.Width() != B.Width() || A.Height() != B.Height())
        return false;
    for (int y = 0; y < A.Height(); ++y)
        if (std::memcmp(A.ScanLine(y), B.ScanLine(y), std::size_t(A.Width()) * 4) != 0)
            return false;
    return true;
}

// How far the picture shown in ARect of AShown lies from ASource drawn at AFull by the named
// resampler: the mean of the largest channel difference of each pixel of ARect.
inline double MeanDistanceTo(const TBitmap32 &AShown, const TRect &ARect, const TBitmap32 &ASource,
                             const TRect &AFull, const char *AResampler)
{
    TBitmap32 source(ASource);
    source.SetResamplerClassName(QLatin1String(AResampler));
    TBitmap32 drawn(AShown.Width(), AShown.Height());
    source.DrawTo(drawn, AFull);
    double sum = 0;
    int count = 0;
    for (int y = ARect.Top; y < ARect.Bottom; ++y)
        for (int x = ARect.Left; x < ARect.Right; ++x) {
            const TColor32 a = AShown.Pixel(x, y);
            const TColor32 b = drawn.Pixel(x, y);
            sum += std::max({std::abs(int(RedComponent(a)) - int(RedComponent(b))),
                             std::abs(int(GreenComponent(a)) - int(GreenComponent(b))),
                             std::abs(int(BlueComponent(a)) - int(BlueComponent(b)))});
            ++count;
        }
    return count > 0 ? sum / count : 0;
}

} // namespace testpictures
