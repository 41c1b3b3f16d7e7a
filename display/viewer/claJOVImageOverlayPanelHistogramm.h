#pragma once

// The histogram overlay: two mode buttons (grey, colour) and the histogram of the shown image,
// computed by the query's histogram thread. A result is tagged with the identifier of the image
// it was computed for: when another image has become current meanwhile, it is dropped, and an
// overlay closed meanwhile is never reached.
//
// Thread contract: main thread only (the computation runs on the query's histogram thread, which
// raises its done event on the main thread).

#include "claJOVImageOverlayPanel.h"

class TJOVHistogramm;

class TJOVImageOverlayPanelHistogramm : public TJOVImageOverlayPanel
{
public:
    TJOVImageOverlayPanelHistogramm(QWidget *AOwner, TJOVImageImages *AIcons);
    ~TJOVImageOverlayPanelHistogramm() override;

    void SetLanguage(TJOVLanguage *Value) override;
    // The histogram of the query's current image: asked of the histogram thread, or the data
    // object's own when there is no picture to measure. Until the result comes the display is
    // empty (never the previous image's bars).
    void UpdateData();

    TJOVHistogramm *Histogramm() const { return FHistogramm; }
    TSpeedButton *GrayButton() const { return FBtnGray; }
    TSpeedButton *ColorButton() const { return FBtnColor; }
    // Results shown so far (for tests) and the identifier of the image they belong to.
    int Results() const { return FResults; }
    const QString &ShownIdentifier() const { return FShownIdentifier; }

protected:
    void Resize() override;

private:
    TSpeedButton *FBtnGray = nullptr;      // child control
    TSpeedButton *FBtnColor = nullptr;     // child control
    TJOVHistogramm *FHistogramm = nullptr; // child control
    int FResults = 0;
    QString FShownIdentifier;
};
