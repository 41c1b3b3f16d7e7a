/*
 * Draws the histogram in two stages: a background with grid and legend, built in FShowBitmap, and
 * one bitmap layer per channel whose bars tint that background. BuildShowImage sizes FShowBitmap
 * to the surface, lets BuildKey add the legend and has UpdateLayers redraw the bars from the kept
 * histogram copy. A resize or a mode change runs this whole chain, new data only its last step.
 * The legend reads the language while it is built, so a language must be set before one of those
 * calls to show up. In colour mode mouse moves over the legend switch the layers' visibility.
 */
#include "claJOVHistogramm.h"

#include "claImage32.h"
#include "uFormat.h"
#include "uJOVViewerTexts.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr TColor kBackground = 15528952;
constexpr TColor32 kGrid = 0xFF7F7F7F;
constexpr TColor kLegendFrame = 11253181;
// Swatches and bars are indexed by channel, with the luminance last.
constexpr TColor kSwatches[4] = {10132220, 10157210, 16554650, 10263708};
constexpr TColor kBars[4] = {255, 32768, 16711680, 0};
constexpr int kMasterAlpha = 100;

// All four edges count as inside; legend entries stand 4 pixels apart, so no point lies in two of
// them.
bool Inside(const TRect &R, int X, int Y)
{
    return X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom;
}
} // namespace

TJOVHistogramm::TJOVHistogramm(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    FImage = new TImage32(this);
    for (int i = 0; i < 4; ++i) {
        FLayers[i] = new TBitmapLayer(&FImage->Layers());
        TBitmap32 &b = FLayers[i]->Bitmap();
        b.SetDrawMode(dmCustom);
        b.SetMasterAlpha(kMasterAlpha);
        // Multiplied into the background: white leaves it, a bar tints it.
        b.OnPixelCombine = [](TColor32 F, TColor32 &B, TColor32 M) {
            // The bar colour is made opaque before multiplying, and the weight is capped at 255.
            // With a weight of 100, a component that the bar lacks falls from 255 to about 155 on
            // white, so overlapping bars stay readable.
            const TColor32 product = MultiplyColor32(F | 0xFF000000u, B);
            B = CombineColor32(product, B, std::uint8_t(std::min<TColor32>(255, M)));
        };
    }
    FImage->OnMouseMove = [this](TObject *, TShiftState, int X, int Y, TCustomLayer *) {
        SurfaceMouseMove(X, Y);
    };
    FImage->OnMouseLeave = [this](TObject *) { SurfaceMouseLeave(); };
    SetModus(hmGray);
}

TJOVHistogramm::~TJOVHistogramm() = default;

TBitmapLayer *TJOVHistogramm::Layer(int AChannel) const
{
    return AChannel >= 0 && AChannel < 4 ? FLayers[AChannel] : nullptr;
}

TRect TJOVHistogramm::LegendRect(int AChannel) const
{
    return AChannel >= 0 && AChannel < 3 ? FRects[AChannel] : TRect{-1, -1, -1, -1};
}

TRect TJOVHistogramm::PlotRect() const
{
    // Must match the white area BuildShowImage fills: the 28 is the legend's 25 plus 3 at the
    // bottom. A surface of 206 x 128 gives a plot of 200 x 100 starting at (3, 25).
    return Rect(3, kLegendHeight, 3 + std::max(0, FShowBitmap.Width() - 6),
                kLegendHeight + std::max(0, FShowBitmap.Height() - 28));
}

void TJOVHistogramm::SetModus(THistogrammModus Value)
{
    FModus = Value;
    BuildShowImage();
    const bool colour = Value == hmColor;
    for (int i = 0; i < 3; ++i)
        FLayers[i]->SetVisible(colour);
    FLayers[3]->SetVisible(!colour);
    FImage->Changed();
}

void TJOVHistogramm::Resize()
{
    TJOVShapePanel::Resize();
    // A resize can arrive before the constructor has made the surface.
    if (!FImage)
        return;
    FImage->SetBounds(2, 2, std::max(1, Width() - 4), std::max(1, Height() - 4));
    BuildShowImage();
}

void TJOVHistogramm::BuildShowImage()
{
    const int W = FImage->Width();
    const int H = FImage->Height();
    FShowBitmap.SetSize(std::max(1, W), std::max(1, H));
    FShowBitmap.Clear(Color32(kBackground));
    if (W > 8 && H > kLegendHeight + 4) {
        FShowBitmap.FillRectS(3, kLegendHeight, W - 3, H - 3, clWhite32);
        FShowBitmap.LineS(3, kLegendHeight, 3, H - 4, kGrid);
        FShowBitmap.LineS(3, H - 4, W - 4, H - 4, kGrid);
        FShowBitmap.LineS(W - 4, H - 4, W - 4, kLegendHeight, kGrid);
        FShowBitmap.LineS(W - 4, kLegendHeight, 3, kLegendHeight, kGrid);
        FShowBitmap.SetStipple({kGrid, 0x00000000});
        FShowBitmap.SetStippleStep(1.0);
        const int pw = W - 6;
        const int ph = H - 3 - kLegendHeight;
        // Dotted lines at the quarters of the plot: a width of 200 puts the vertical ones at 53,
        // 103 and 153. Resetting the counter starts each line with the same dot.
        for (int i = 1; i <= 3; ++i) {
            const int x = int(Round(pw / 4.0 * i + 3));
            const int y = int(Round(ph / 4.0 * i + kLegendHeight));
            FShowBitmap.ResetStippleCounter();
            FShowBitmap.VertLineTSP(x, kLegendHeight, H - 4);
            FShowBitmap.ResetStippleCounter();
            FShowBitmap.HorzLineTSP(3, y, W - 4);
        }
    }
    BuildKey();
    FImage->Bitmap().Assign(FShowBitmap);
    UpdateLayers();
}

void TJOVHistogramm::BuildKey()
{
    // Entries that are not drawn below keep this rectangle, so a legend left over from colour mode
    // cannot react to the mouse.
    for (TRect &r : FRects)
        r = TRect{-1, -1, -1, -1};
    if (!FLanguage)
        return;
    const int W = FShowBitmap.Width();
    // Three equal slots with gaps of 4: a width of 336 gives slots of 100 at 12, 116 and 220. Grey
    // mode uses only the middle one.
    const int a = (W - 36) / 3;
    if (a <= 0)
        return;
    for (int slot = 0; slot < 3; ++slot) {
        const int x1 = 12 + slot * (a + 4);
        int channel = -1;
        QString text;
        if (FModus == hmColor) {
            channel = slot;
            text = JOVViewerString(FLanguage, 451 + slot);
        } else if (slot == 1) {
            channel = 3;
            text = JOVViewerString(FLanguage, 454);
        }
        if (channel < 0)
            continue;
        const int tw = FShowBitmap.TextWidth(text);
        TRect frame = Rect(x1, 2, x1 + a, 23);
        if (FModus == hmGray && tw + 26 > a) {
            // The frame grows evenly to both sides when the grey text is too long: a slot of 60
            // and a text of 74 give e = 20 and a frame 100 wide.
            const int e = (tw + 26 - a) / 2;
            frame = Rect(x1 - e + 1, 2, x1 + a + e + 1, 23);
        }
        FShowBitmap.FrameRectS(frame, Color32(kLegendFrame));
        if (FModus == hmColor)
            FRects[slot] = Rect(x1, 0, x1 + a, kLegendHeight);
        // Centres the swatch and the text together in the slot.
        const int s = x1 + (a - (tw + 21)) / 2;
        FShowBitmap.FillRectS(s + 1, 4, s + 18, 20, Color32(kSwatches[channel]));
        FShowBitmap.Font().Color = clBlack;
        FShowBitmap.Textout(s + 22, (kLegendHeight - FShowBitmap.TextHeight(text)) / 2, text);
    }
}

void TJOVHistogramm::UpdateData(const TJOVDLHistogram *AHistogram)
{
    // Null and empty histograms both end as an empty copy, which draws no bars.
    if (AHistogram && !AHistogram->Empty())
        FHistogram.CopyFrom(*AHistogram);
    else
        FHistogram.Clear();
    UpdateLayers();
}

void TJOVHistogramm::UpdateLayers()
{
    FImage->BeginUpdate();
    for (int i = 0; i < 4; ++i)
        UpdateLayer(i);
    FImage->EndUpdate();
    FImage->Changed();
}

void TJOVHistogramm::UpdateLayer(int AChannel)
{
    const TRect plot = PlotRect();
    const int w = plot.Width();
    const int h = plot.Height();
    TBitmapLayer *layer = FLayers[AChannel];
    TBitmap32 &b = layer->Bitmap();
    b.BeginUpdate();
    b.SetSize(std::max(1, w), std::max(1, h));
    // White multiplies to no change, so the grid stays visible wherever no bar stands.
    b.Clear(clWhite32);
    if (!FHistogram.Empty() && w > 0 && h > 0) {
        // The three colours share one maximum, so their heights can be compared; the luminance is
        // scaled to its own.
        const double max =
            AChannel == 3
                ? FHistogram.MaxLuminanz()
                : std::max({FHistogram.MaxRed(), FHistogram.MaxGreen(), FHistogram.MaxBlue()});
        if (max > 0) {
            const TColor32 colour = Color32(kBars[AChannel]);
            for (int i = 0; i < 256; ++i) {
                const TZQHistogram e = FHistogram.Histogram(i);
                const std::uint32_t c = AChannel == 0   ? e.Red
                                        : AChannel == 1 ? e.Green
                                        : AChannel == 2 ? e.Blue
                                                        : e.Luminanz;
                const int bar = int(Round(c / max * h));
                // A bar ends where the next one begins, so rounding leaves no gaps. At a width of
                // 512 value 10 covers 20 to 22; below 256 some values get no width and are
                // skipped.
                const int x1 = int(Round(double(i) * w / 256));
                const int x2 = int(Round(double(i + 1) * w / 256));
                if (bar > 0 && x2 > x1)
                    b.FillRectS(x1, h - bar, x2, h, colour);
            }
        }
    }
    b.EndUpdate();
    layer->SetLocation(
        TFloatRect{double(plot.Left), double(plot.Top), double(plot.Right), double(plot.Bottom)});
    layer->Changed();
}

void TJOVHistogramm::ShowChannels(bool ARed, bool AGreen, bool ABlue)
{
    FLayers[0]->SetVisible(ARed);
    FLayers[1]->SetVisible(AGreen);
    FLayers[2]->SetVisible(ABlue);
}

void TJOVHistogramm::SurfaceMouseMove(int X, int Y)
{
    if (FModus != hmColor)
        return;
    if (Y < kLegendHeight) {
        // The flag test lets the layers switch only on entering an entry. While the mouse stays in
        // the active one, no branch applies, since the last one needs a point outside all three.
        if (Inside(FRects[0], X, Y) && !FActiveRed) {
            FActiveRed = true;
            FActiveGreen = FActiveBlue = false;
            ShowChannels(true, false, false);
        } else if (Inside(FRects[1], X, Y) && !FActiveGreen) {
            FActiveGreen = true;
            FActiveRed = FActiveBlue = false;
            ShowChannels(false, true, false);
        } else if (Inside(FRects[2], X, Y) && !FActiveBlue) {
            FActiveBlue = true;
            FActiveRed = FActiveGreen = false;
            ShowChannels(false, false, true);
        } else if (AnyActive() && !Inside(FRects[0], X, Y) && !Inside(FRects[1], X, Y) &&
                   !Inside(FRects[2], X, Y)) {
            FActiveRed = FActiveGreen = FActiveBlue = false;
            ShowChannels(true, true, true);
        }
    } else if (AnyActive()) {
        FActiveRed = FActiveGreen = FActiveBlue = false;
        ShowChannels(true, true, true);
    }
}

void TJOVHistogramm::SurfaceMouseLeave()
{
    if (FModus == hmColor && AnyActive()) {
        FActiveRed = FActiveGreen = FActiveBlue = false;
        ShowChannels(true, true, true);
    }
}
