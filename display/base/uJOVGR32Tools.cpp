#include "uJOVGR32Tools.h"

#include "claTrace.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

constexpr const char *kModul = "Mureth.bpl";

// Channel at step b of a run of n steps from c1 to c2; the product first, the quotient truncated
// toward zero, the result taken as a byte.
std::uint8_t Step(int c1, int c2, int b, int n)
{
    return static_cast<std::uint8_t>(c1 - (b * (c1 - c2)) / n);
}

TColor32 Interpolate(TColor rgb1, TColor rgb2, int b, int n, std::uint8_t alpha)
{
    const TColor32 c1 = Color32(rgb1);
    const TColor32 c2 = Color32(rgb2);
    if (n == 0)
        return SetAlpha(c1, alpha);
    return Color32(Step(RedComponent(c1), RedComponent(c2), b, n),
                   Step(GreenComponent(c1), GreenComponent(c2), b, n),
                   Step(BlueComponent(c1), BlueComponent(c2), b, n), alpha);
}

// Pen path of the old canvas: each segment leaves out its end point, which the next one starts on.
void PolyLine(TBitmap32 *ABitmap, std::initializer_list<std::pair<int, int>> points, TColor32 c)
{
    const std::pair<int, int> *prev = nullptr;
    for (const auto &p : points) {
        if (prev)
            ABitmap->LineS(prev->first, prev->second, p.first, p.second, c, false);
        prev = &p;
    }
}

void Outline(TBitmap32 *ABitmap, const TRect &r, TColor32 c)
{
    PolyLine(ABitmap,
             {{r.Left, r.Top},
              {r.Right - 1, r.Top},
              {r.Right - 1, r.Bottom - 1},
              {r.Left, r.Bottom - 1},
              {r.Left, r.Top}},
             c);
}

} // namespace

TColor32 CalcGradientColorVertical(int APos, TColor AColor1, TColor AColor2, const TRect &ARect)
{
    TColor32 result = Color32(AColor1);
    TTraceScope trace(kModul, "CalcGradientColorVertical", QString::number(APos));
    trace.Guard([&] {
        result = Interpolate(ColorToRGB(AColor1), ColorToRGB(AColor2), APos,
                             ARect.Bottom - ARect.Top, 255);
    });
    return result;
}

void DrawGradient(TBitmap32 *ABitmap, TColor AColor1, TColor AColor2, const TRect &ARect,
                  std::uint8_t AAlpha)
{
    TTraceScope trace(kModul, "DrawGradient");
    trace.Guard([&] {
        if (!ABitmap || ABitmap->Empty())
            return;
        ABitmap->BeginUpdate();
        ABitmap->FillRectS(ARect, clWhite32);
        const int n = ARect.Right - ARect.Left;
        const TColor rgb1 = ColorToRGB(AColor1);
        const TColor rgb2 = ColorToRGB(AColor2);
        // One blended column per step: the pixels of a line from the top edge down to the bottom
        // edge without its end point (a rectangle turned upside down takes the line itself).
        for (int b = 0; b < n; ++b) {
            const int x = ARect.Left + b;
            const TColor32 c = Interpolate(rgb1, rgb2, b, n, AAlpha);
            if (ARect.Bottom >= ARect.Top)
                ABitmap->FillRectTS(x, ARect.Top, x + 1, ARect.Bottom, c);
            else
                ABitmap->LineTS(x, ARect.Top, x, ARect.Bottom, c, false);
        }
        ABitmap->EndUpdate();
    });
}

void DrawGradientVertical(TBitmap32 *ABitmap, TColor AColor1, TColor AColor2, const TRect &ARect,
                          std::uint8_t AAlpha)
{
    TTraceScope trace(kModul, "DrawGradient");
    trace.Guard([&] {
        if (!ABitmap || ABitmap->Empty())
            return;
        ABitmap->BeginUpdate();
        ABitmap->FillRectS(ARect, clWhite32);
        const int n = ARect.Bottom - ARect.Top;
        const TColor rgb1 = ColorToRGB(AColor1);
        const TColor rgb2 = ColorToRGB(AColor2);
        // One blended row per step: the pixels of a line from the left edge to the right edge
        // without its end point (a rectangle turned right to left takes the line itself).
        for (int b = 0; b < n; ++b) {
            const int y = ARect.Top + b;
            const TColor32 c = Interpolate(rgb1, rgb2, b, n, AAlpha);
            if (ARect.Right >= ARect.Left)
                ABitmap->FillRectTS(ARect.Left, y, ARect.Right, y + 1, c);
            else
                ABitmap->LineTS(ARect.Left, y, ARect.Right, y, c, false);
        }
        ABitmap->EndUpdate();
    });
}

void DrawFilledFrame(TBitmap32 *ABitmap, const TRect &ARect, TColor32 AColor)
{
    if (!ABitmap || ABitmap->Empty())
        return;
    ABitmap->BeginUpdate();
    ABitmap->FillRectS(ARect, AColor);
    Outline(ABitmap, ARect, AColor ^ 0x00FFFFFFu);
    ABitmap->EndUpdate();
}

void DrawFrame(TBitmap32 *ABitmap, const TRect &ARect, TColor32 AColor)
{
    if (!ABitmap || ABitmap->Empty())
        return;
    Outline(ABitmap, ARect, AColor);
}

void DrawThickFrame(TBitmap32 *ABitmap, const TRect &ARect, int AWidth, TColor32 AColor)
{
    if (!ABitmap || ABitmap->Empty())
        return;
    const TRect &r = ARect;
    ABitmap->BeginUpdate();
    ABitmap->FillRectS(r.Left, r.Top, r.Right, std::min(r.Top + AWidth, r.Bottom), AColor);
    ABitmap->FillRectS(r.Left, r.Top, std::min(r.Left + AWidth, r.Right), r.Bottom, AColor);
    ABitmap->FillRectS(std::max(r.Right - AWidth, r.Left), r.Top, r.Right, r.Bottom, AColor);
    ABitmap->FillRectS(r.Left, std::max(r.Bottom - AWidth, r.Top), r.Right, r.Bottom, AColor);
    ABitmap->EndUpdate();
}

void DrawRoundedFrame(TBitmap32 *ABitmap, const TRect &ARect, TColor32 AColor)
{
    if (!ABitmap || ABitmap->Empty())
        return;
    const TRect &r = ARect;
    PolyLine(ABitmap,
             {{r.Left + 2, r.Top},
              {r.Right - 3, r.Top},
              {r.Right - 1, r.Top + 2},
              {r.Right - 1, r.Bottom - 3},
              {r.Right - 3, r.Bottom - 1},
              {r.Left + 2, r.Bottom - 1},
              {r.Left, r.Bottom - 3},
              {r.Left, r.Top + 2},
              {r.Left + 2, r.Top}},
             AColor);
}
