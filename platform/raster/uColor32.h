#pragma once

// Colour numbers of the system and 32-bit pixel values.
//
// TColor is the colour number the settings, the palette and the components use: 0x00BBGGRR (red in
// the low byte, so 15528952 = 0xECF3F8 is red 248, green 243, blue 236). Negative numbers name
// system colours (0xFF000000 | index), as the window class library did; ColorToRGB resolves them.
//
// TColor32 is one pixel of a TBitmap32 as a 32-bit value 0xAARRGGBB; in memory (little endian) its
// bytes are blue, green, red, alpha, the byte order the fingerprint hashes.

#include <cstdint>

using TColor = std::int32_t;
using TColor32 = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;
constexpr TColor clMenuHighlight = clSystemColor | 29;
constexpr TColor clMenuBar = clSystemColor | 30;

constexpr TColor32 clBlack32 = 0xFF000000u;
constexpr TColor32 clWhite32 = 0xFFFFFFFFu;
constexpr TColor32 clRed32 = 0xFFFF0000u;
constexpr TColor32 clGreen32 = 0xFF00FF00u;
constexpr TColor32 clBlue32 = 0xFF0000FFu;
constexpr TColor32 clGray32 = 0xFF808080u;
constexpr TColor32 clTransparent32 = 0x00000000u;

constexpr std::uint8_t AlphaComponent(TColor32 c)
{
    return static_cast<std::uint8_t>(c >> 24);
}
constexpr std::uint8_t RedComponent(TColor32 c)
{
    return static_cast<std::uint8_t>(c >> 16);
}
constexpr std::uint8_t GreenComponent(TColor32 c)
{
    return static_cast<std::uint8_t>(c >> 8);
}
constexpr std::uint8_t BlueComponent(TColor32 c)
{
    return static_cast<std::uint8_t>(c);
}

constexpr TColor32 Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
{
    return (TColor32(a) << 24) | (TColor32(r) << 16) | (TColor32(g) << 8) | TColor32(b);
}
constexpr TColor32 Gray32(std::uint8_t intensity, std::uint8_t a = 255)
{
    return Color32(intensity, intensity, intensity, a);
}
constexpr TColor32 SetAlpha(TColor32 c, std::uint8_t a)
{
    return (c & 0x00FFFFFFu) | (TColor32(a) << 24);
}

// A system colour number resolved to a fixed RGB value of our own table (light grey faces, black
// text, blue selection), so that a picture looks the same on every desktop; any other number is
// returned with its top byte cleared.
TColor ColorToRGB(TColor color);

// A colour number as an opaque pixel (system colours resolved first).
TColor32 Color32(TColor color);

// A pixel as a colour number (alpha dropped).
constexpr TColor WinColor(TColor32 c)
{
    return static_cast<TColor>((c & 0xFFu) << 16 | (c & 0xFF00u) | ((c >> 16) & 0xFFu));
}

// Per-channel (r, g, b, a) mix: w = 255 gives a, w = 0 gives b.
TColor32 CombineColor32(TColor32 a, TColor32 b, std::uint8_t w);

// a drawn over b with a's alpha weighted by masterAlpha (0..255). The colour channels move toward a
// by the effective alpha; the result's alpha is the usual "over" of the two alphas, so an opaque
// background stays opaque.
TColor32 BlendColor32(TColor32 a, TColor32 b, std::uint8_t masterAlpha = 255);

// Channel-wise product of all four channels, used for tinting (opaque white leaves b unchanged).
TColor32 MultiplyColor32(TColor32 a, TColor32 b);
