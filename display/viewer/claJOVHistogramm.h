#pragma once

// The tonal histogram of an image: the red, green and blue channels as three translucent bar
// charts over one plot (colour mode), or the luminance alone in grey (grey mode), under a legend
// strip. In colour mode the legend entry under the mouse shows its channel alone.
//
// Thread contract: main thread only.

#include "cJOVDLHistogram.h"
#include "claBitmap32.h"
#include "claJOVShapePanel.h"

class TBitmapLayer;
class TImage32;
class TJOVLanguage;

enum THistogrammModus { hmColor, hmGray };

class TJOVHistogramm : public TJOVShapePanel
{
public:
    static constexpr int kLegendHeight = 25;

    explicit TJOVHistogramm(QWidget *AOwner = nullptr);
    ~TJOVHistogramm() override;

    THistogrammModus Modus() const { return FModus; }
    void SetModus(THistogrammModus Value);
    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *Value) { FLanguage = Value; }

    // Draws the four bar charts of the histogram (a copy is kept for later layouts).
    void UpdateData(const TJOVDLHistogram *AHistogram);

    const TJOVDLHistogram &Shown() const { return FHistogram; }
    TImage32 *Surface() const { return FImage; }
    TBitmapLayer *Layer(int AChannel) const; // 0 red, 1 green, 2 blue, 3 grey
    TRect LegendRect(int AChannel) const;    // colour mode's entries; (-1, -1, -1, -1) before
    // The plot area (surface coordinates) where the bars stand.
    TRect PlotRect() const;

protected:
    void Resize() override;

private:
    void BuildShowImage();
    void BuildKey();
    void UpdateLayer(int AChannel);
    void UpdateLayers();
    void ShowChannels(bool ARed, bool AGreen, bool ABlue);
    void SurfaceMouseMove(int X, int Y);
    void SurfaceMouseLeave();
    bool AnyActive() const { return FActiveRed || FActiveGreen || FActiveBlue; }

    TImage32 *FImage = nullptr; // child control
    TBitmapLayer *FLayers[4] = {};
    TBitmap32 FShowBitmap;
    THistogrammModus FModus = hmGray;
    TJOVLanguage *FLanguage = nullptr; // not owned
    TRect FRects[3] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
    bool FActiveRed = false;
    bool FActiveGreen = false;
    bool FActiveBlue = false;
    TJOVDLHistogram FHistogram;
};
