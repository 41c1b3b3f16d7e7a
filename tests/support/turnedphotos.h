#pragma once

// Photos stored turned, as cameras store them, and the check that a picture shows them upright.
// The upright photo is a portrait, blue with a red block in its top-left corner: a picture shows
// it upright when it is a portrait whose top-left corner is red and whose other corners are blue,
// whatever its size. A camera held upright stores it lying, as a landscape with the tag 6.

#include "claBitmap32.h"
#include "uJPEGCodec.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace turnedphotos {

constexpr int kWidth = 100;
constexpr int kHeight = 160;
constexpr TColor32 kRed = 0xFFFF0000;
constexpr TColor32 kBlue = 0xFF0000FF;
constexpr TColor32 kWhite = 0xFFFFFFFF;

// Colours after a JPEG round trip and a resampling are close, not equal.
inline bool Near(TColor32 a, TColor32 b, int tolerance = 60)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// AShade (0 to 40) tints the blue a little, so that photos of one test are not one picture to the
// import's duplicate check.
inline TBitmap32 Upright(int AShade = 0)
{
    TBitmap32 b(kWidth, kHeight);
    b.Clear(kBlue | TColor32(AShade) << 8);
    b.FillRect(0, 0, kWidth / 4, kHeight / 4, kRed);
    return b;
}

// The picture a camera stores for the EXIF orientation AExif (1, 3, 6, 8: turned back by 0, 180,
// 90 and 270 degrees clockwise) so that the turn the tag names shows it upright. Any other tag
// (none, the mirrored kinds) stores the upright picture itself.
inline TBitmap32 Stored(int AExif, int AShade = 0)
{
    TBitmap32 b = Upright(AShade);
    switch (AExif) {
    case 3:
        b.Rotate180();
        break;
    case 6:
        b.Rotate270();
        break;
    case 8:
        b.Rotate90();
        break;
    default:
        break;
    }
    return b;
}

inline void Put16(QByteArray &b, unsigned v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

// A JPEG file of APicture whose EXIF block holds the orientation tag AExif; no EXIF block for 0.
inline QByteArray Jpeg(const TBitmap32 &APicture, int AExif)
{
    QByteArray plain = EncodeJPEG(APicture, 95);
    if (AExif == 0)
        return plain;
    QByteArray tiff("II");
    Put16(tiff, 42);
    Put16(tiff, 8);
    Put16(tiff, 0);
    Put16(tiff, 1);      // IFD0: one entry
    Put16(tiff, 0x0112); // orientation, SHORT, one value
    Put16(tiff, 3);
    Put16(tiff, 1);
    Put16(tiff, 0);
    Put16(tiff, unsigned(AExif));
    Put16(tiff, 0);
    Put16(tiff, 0); // no further IFD
    Put16(tiff, 0);
    QByteArray segment("\xFF\xE1", 2);
    const int length = 2 + 6 + int(tiff.size());
    segment.append(char(length >> 8));
    segment.append(char(length & 0xFF));
    segment.append("Exif\0\0", 6);
    segment.append(tiff);
    return plain.left(2) + segment + plain.mid(2);
}

// A camera's file: the picture stored for the tag AStoredAs, with the tag AExif written (the two
// differ for a camera without a sensor, whose photos the user turns).
inline bool WriteJpeg(const QString &AFile, int AStoredAs, int AExif, int AShade = 0)
{
    QFile out(AFile);
    const QByteArray bytes = Jpeg(Stored(AStoredAs, AShade), AExif);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

// The area a photo-index sheet of the default sizes (1000 wide, cells 150 x 150, six to a row)
// draws the picture of its cell AIndex into.
inline TRect IndexPictureArea(int AIndex)
{
    const double cellWidth = (1000 - 6) / 6.0;
    const int c = AIndex % 6;
    const int r = AIndex / 6;
    const int left = int(c * cellWidth + 3);
    const int right = int((c + 1) * cellWidth + 2);
    return TRect{left + 5, r * 150 + 7, right - 5, (r + 1) * 150 + 1 - 30};
}

// The smallest rectangle of AArea that holds every pixel of APicture that is not white.
inline TRect DrawnBox(const TBitmap32 &APicture, const TRect &AArea)
{
    TRect box{AArea.Right, AArea.Bottom, AArea.Left, AArea.Top};
    for (int y = AArea.Top; y < AArea.Bottom; ++y)
        for (int x = AArea.Left; x < AArea.Right; ++x)
            if (!Near(APicture.Pixel(x, y), kWhite, 30)) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box;
}

// What the photo in ABox of APicture shows: "upright", or which way it lies ("lies: ..." with the
// corner found red), so that a failure says what was seen.
inline std::string Seen(const TBitmap32 &APicture, const TRect &ABox)
{
    const int w = ABox.Right - ABox.Left;
    const int h = ABox.Bottom - ABox.Top;
    if (w <= 8 || h <= 8)
        return "no picture";
    // Points an eighth inside each corner: well inside the red block and far from its edges.
    const int dx = w / 8;
    const int dy = h / 8;
    const struct
    {
        const char *Name;
        int X, Y;
    } corners[] = {{"top-left", ABox.Left + dx, ABox.Top + dy},
                   {"top-right", ABox.Right - 1 - dx, ABox.Top + dy},
                   {"bottom-left", ABox.Left + dx, ABox.Bottom - 1 - dy},
                   {"bottom-right", ABox.Right - 1 - dx, ABox.Bottom - 1 - dy}};
    std::string red;
    int blue = 0;
    for (const auto &c : corners) {
        const TColor32 pixel = APicture.Pixel(c.X, c.Y);
        if (Near(pixel, kRed))
            red += red.empty() ? c.Name : std::string(" and ") + c.Name;
        else if (Near(pixel, kBlue))
            ++blue;
    }
    const std::string shape = w > h ? "landscape" : "portrait";
    if (shape == "portrait" && red == "top-left" && blue == 3)
        return "upright";
    return shape + ", red " + (red.empty() ? "nowhere" : red);
}

inline std::string Seen(const TBitmap32 &APicture)
{
    return Seen(APicture, TRect{0, 0, APicture.Width(), APicture.Height()});
}

} // namespace turnedphotos
