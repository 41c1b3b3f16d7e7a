#include "uColor32.h"

namespace {

// The fixed RGB values of the system colour numbers, as 0x00BBGGRR.
constexpr TColor kSystemColors[] = {
    0xC8C8C8, // 0 scroll bar
    0x000000, // 1 desktop
    0xD1B499, // 2 active caption
    0xDBCDBF, // 3 inactive caption
    0xF0F0F0, // 4 menu
    0xFFFFFF, // 5 window
    0x646464, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0x000000, // 9 caption text
    0xB4B4B4, // 10 active border
    0xFCF7F4, // 11 inactive border
    0xABABAB, // 12 application workspace
    0xFF9933, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xF0F0F0, // 15 button face
    0xA0A0A0, // 16 button shadow
    0x6D6D6D, // 17 grey text
    0x000000, // 18 button text
    0x544E43, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x696969, // 21 3D dark shadow
    0xE3E3E3, // 22 3D light
    0x000000, // 23 info text
    0xE1FFFF, // 24 info background
    0x000000, // 25 (unused)
    0xCC6600, // 26 hot light
    0xEAD1B9, // 27 gradient active caption
    0xF2E4D7, // 28 gradient inactive caption
    0xFF9933, // 29 menu highlight
    0xF0F0F0, // 30 menu bar
};

inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t w)
{
    return (a * w + b * (255 - w) + 127) / 255;
}

} // namespace

TColor ColorToRGB(TColor color)
{
    if (color < 0) {
        const unsigned index = static_cast<unsigned>(color) & 0xFFu;
        if (index < sizeof(kSystemColors) / sizeof(kSystemColors[0]))
            return kSystemColors[index];
        return clBlack;
    }
    return color & 0x00FFFFFF;
}

TColor32 Color32(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return Color32(static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                   static_cast<std::uint8_t>(rgb >> 16), 255);
}

TColor32 CombineColor32(TColor32 a, TColor32 b, std::uint8_t w)
{
    TColor32 r = 0;
    for (int shift = 0; shift < 32; shift += 8)
        r |= Mix((a >> shift) & 0xFFu, (b >> shift) & 0xFFu, w) << shift;
    return r;
}

TColor32 BlendColor32(TColor32 a, TColor32 b, std::uint8_t masterAlpha)
{
    const std::uint32_t ea = (AlphaComponent(a) * std::uint32_t(masterAlpha) + 127) / 255;
    if (ea == 0)
        return b;
    if (ea == 255)
        return a;
    TColor32 r = 0;
    for (int shift = 0; shift < 24; shift += 8)
        r |= Mix((a >> shift) & 0xFFu, (b >> shift) & 0xFFu, ea) << shift;
    const std::uint32_t ba = AlphaComponent(b);
    const std::uint32_t ra = ea + (ba * (255 - ea) + 127) / 255;
    return r | (ra << 24);
}

TColor32 MultiplyColor32(TColor32 a, TColor32 b)
{
    TColor32 r = 0;
    for (int shift = 0; shift < 32; shift += 8)
        r |= ((((a >> shift) & 0xFFu) * ((b >> shift) & 0xFFu) + 127) / 255) << shift;
    return r;
}
