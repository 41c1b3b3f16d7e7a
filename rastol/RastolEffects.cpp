// The operations that change pixels in place: lightness image, grey, contrast, saturation and
// brightness. Each builds its tables on the stack per call, so concurrent calls share nothing.

#include "RastolInternal.h"

#include <cmath>
#include <initializer_list>

using namespace rastol;

namespace {

using TLut = uint8_t[256];

// Expects an amount already clamped. At 30 percent, 0 becomes 89.25 and is stored as 89, 255
// becomes 165.75 and is stored as 166; at 0 percent every entry is 128, the rounded middle.
void BuildContrastLut(int amount, TLut &lut)
{
    for (int v = 0; v < 256; ++v)
        lut[v] = ClampByte(int(std::lround(127.5 + (v - 127.5) * amount / 100.0)));
}

// Moves each value by a share of its distance to the end of the scale: +70 takes 0 to 178.5,
// stored as 179, and -50 takes 100 to 50. At +100 all entries are 255, at -100 all are 0.
void BuildBrightnessLut(int amount, TLut &lut)
{
    for (int v = 0; v < 256; ++v) {
        const double shifted =
            amount >= 0 ? v + (255 - v) * amount / 100.0 : v * (100 + amount) / 100.0;
        lut[v] = ClampByte(int(std::lround(shifted)));
    }
}

// n / d rounded to nearest (halves away from zero), d > 0.
int RoundDiv(int n, int d)
{
    // Integer division cuts towards zero, so negative values are rounded as positives and negated:
    // -150 / 100 gives -2, where adding 50 directly would give -1.
    return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
}

// The rectangle must already be clipped, since ForEachPixel does no bounds check.
void ApplyLut(uint8_t *bits, const TBitmapView &view, const TRastolRect &r, const TLut &lut)
{
    ForEachPixel(bits, view, r, [&lut](uint8_t *p) {
        p[cBlue] = lut[p[cBlue]];
        p[cGreen] = lut[p[cGreen]];
        p[cRed] = lut[p[cRed]];
    });
}

void ApplyGrey(uint8_t *bits, const TBitmapView &view, const TRastolRect &r)
{
    ForEachPixel(bits, view, r, [](uint8_t *p) {
        const uint8_t l = Luma(p[cRed], p[cGreen], p[cBlue]);
        p[cBlue] = p[cGreen] = p[cRed] = l;
    });
}

// Checks the arguments of a rectangle operation; clipped is empty when nothing is to be done.
bool PrepareRect(const uint8_t *bits, const TRastolBitmapInfo &header, const TRastolRect &rect,
                 TBitmapView &view, TRastolRect &clipped, bool &empty)
{
    if (!bits || !CheckHeader(header, view))
        return false;
    // An empty rectangle is reported apart from the return value, because callers answer 1 for it
    // but 0 for invalid arguments.
    empty = !ClipRect(rect, view, clipped);
    return true;
}

} // namespace

extern "C" {

RASTOL_EXPORT TRastolBool RASTOL_CALL ConvertToLightnessImage(uint8_t *bits,
                                                              TRastolBitmapInfo header)
{
    TBitmapView view;
    if (!bits || !CheckHeader(header, view))
        return 0;
    // The full rectangle comes from the checked size and needs no clipping.
    ApplyGrey(bits, view, TRastolRect{0, 0, view.Width, view.Height});
    return 1;
}

RASTOL_EXPORT TRastolBool RASTOL_CALL GrayScaleRect(uint8_t *bits, TRastolBitmapInfo header,
                                                    TRastolRect rect)
{
    TBitmapView view;
    TRastolRect r;
    bool empty = true;
    if (!PrepareRect(bits, header, rect, view, r, empty))
        return 0;
    if (!empty)
        ApplyGrey(bits, view, r);
    return 1;
}

RASTOL_EXPORT TRastolBool RASTOL_CALL ContrastRect(uint8_t *bits, TRastolBitmapInfo header,
                                                   TRastolRect rect, int32_t amount)
{
    TBitmapView view;
    TRastolRect r;
    bool empty = true;
    if (!PrepareRect(bits, header, rect, view, r, empty))
        return 0;
    if (!empty) {
        TLut lut;
        BuildContrastLut(ClampInt(amount, 0, 500), lut);
        ApplyLut(bits, view, r, lut);
    }
    return 1;
}

RASTOL_EXPORT TRastolBool RASTOL_CALL SaturationRect(uint8_t *bits, TRastolBitmapInfo header,
                                                     TRastolRect rect, int32_t amount)
{
    TBitmapView view;
    TRastolRect r;
    bool empty = true;
    if (!PrepareRect(bits, header, rect, view, r, empty))
        return 0;
    if (!empty) {
        const int keep = 100 - ClampInt(amount, -100, 100); // 0 .. 200 percent of the colour
        ForEachPixel(bits, view, r, [keep](uint8_t *p) {
            // The lightness is taken before any channel is written, as all three are measured
            // against it. Red 200, green 100, blue 50 has lightness 124; with keep 50 the result
            // is 162, 112, 87. With keep 200 red would reach 276 and blue -24, hence the clamp.
            const int l = Luma(p[cRed], p[cGreen], p[cBlue]);
            for (int c : {cBlue, cGreen, cRed})
                p[c] = ClampByte(l + RoundDiv((p[c] - l) * keep, 100));
        });
    }
    return 1;
}

RASTOL_EXPORT TRastolBool RASTOL_CALL AdjustContrastAndBrightness(
    uint8_t *bits, TRastolBitmapInfo header, TRastolRect rect, int32_t contrast, int32_t brightness)
{
    TBitmapView view;
    TRastolRect r;
    bool empty = true;
    if (!PrepareRect(bits, header, rect, view, r, empty))
        return 0;
    if (!empty) {
        TLut contrastLut;
        TLut brightnessLut;
        BuildContrastLut(ClampInt(contrast, 0, 500), contrastLut);
        BuildBrightnessLut(ClampInt(brightness, -100, 100), brightnessLut);
        // Chaining both tables into one needs a single pass over the pixels. Contrast comes first
        // and is already rounded and clipped when brightness reads it: with 30 and 70, 0 goes to
        // 89 and then 205, 255 to 166 and then 228.
        TLut combined;
        for (int v = 0; v < 256; ++v)
            combined[v] = brightnessLut[contrastLut[v]];
        ApplyLut(bits, view, r, combined);
    }
    return 1;
}

} // extern "C"
