#pragma once

// Pictures of extreme aspect ratio for the tests of every place that makes a picture from a file:
// the shapes (both orientations, 1 to 200 pixels on the short side), their JPEG files and the
// check that a made picture still shows its source's black left and white right half.

#include "claBitmap32.h"
#include "uJPEGCodec.h"

#include <QByteArray>
#include <QString>

#include <sys/resource.h>

#include <string>

namespace extremeaspect {

struct Shape
{
    int Width;
    int Height;
};

inline const Shape kShapes[] = {{30000, 2}, {65500, 1}, {65500, 8}, {65500, 200},
                                {2, 30000}, {1, 65500}, {8, 65500}, {200, 65500}};

inline std::string ShapeName(const Shape &s)
{
    return std::to_string(s.Width) + "x" + std::to_string(s.Height);
}

// Left half black, right half white (a picture one pixel wide is all white).
inline QByteArray HalvesJpeg(const Shape &s)
{
    TBitmap32 b(s.Width, s.Height);
    b.Clear(0xFF000000);
    b.FillRect(s.Width / 2, 0, s.Width, s.Height, 0xFFFFFFFF);
    return EncodeJPEG(b, 85);
}

// A small file whose frame header declares ADeclaredWidth x ADeclaredHeight.
inline QByteArray DeclaringJpeg(int ADeclaredWidth, int ADeclaredHeight)
{
    QByteArray bytes = HalvesJpeg(Shape{16, 16});
    const int sof = int(bytes.indexOf(QByteArray("\xFF\xC0", 2)));
    if (sof < 0)
        return {};
    bytes[sof + 5] = char(ADeclaredHeight >> 8);
    bytes[sof + 6] = char(ADeclaredHeight & 0xFF);
    bytes[sof + 7] = char(ADeclaredWidth >> 8);
    bytes[sof + 8] = char(ADeclaredWidth & 0xFF);
    return bytes;
}

inline bool Dark(TColor32 c)
{
    return (c & 0xFF) < 64 && ((c >> 8) & 0xFF) < 64 && ((c >> 16) & 0xFF) < 64;
}

inline bool Bright(TColor32 c)
{
    return (c & 0xFF) > 192 && ((c >> 8) & 0xFF) > 192 && ((c >> 16) & 0xFF) > 192;
}

// The made picture's middle row starts dark and ends bright; a source one pixel wide is all
// bright, and a picture one pixel wide may show the mean of both halves.
inline bool ShowsHalves(const TBitmap32 &APicture, const Shape &ASource)
{
    if (APicture.Empty())
        return false;
    const int y = APicture.Height() / 2;
    if (ASource.Width < 2)
        return Bright(APicture.Pixel(APicture.Width() - 1, y));
    if (APicture.Width() < 2)
        return true;
    return Dark(APicture.Pixel(0, y)) && Bright(APicture.Pixel(APicture.Width() - 1, y));
}

// A made picture that does not fit its box takes gigabytes for these shapes: the test process is
// held to a few, so that such a fault fails the test instead of the machine.
inline void HoldAddressSpace()
{
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(6) << 30;
    setrlimit(RLIMIT_AS, &limit);
}

} // namespace extremeaspect
