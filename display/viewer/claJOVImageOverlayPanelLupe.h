#pragma once

// The loupe overlay: the region of the image under the mouse, magnified by a chosen factor over the
// viewer's own scale, with a crosshair at the pixel under the cursor. The viewer tells it that
// pixel in the source bitmap (the full size when loaded, else the preview) and its own scale.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claJOVImageOverlayPanel.h"

class TComboBox;
class TImage32;

class TJOVImageOverlayPanelLupe : public TJOVImageOverlayPanel
{
public:
    TJOVImageOverlayPanelLupe(QWidget *AOwner, TJOVImageImages *AIcons);

    // Fills the factor list (0.50x to 3.00x) and chooses 2.00x.
    void Init();
    // The source pixel under the cursor ((-1, -1): none) and the viewer's screen pixels per source
    // pixel; repeating the same values draws nothing.
    void UpdateData(int AX, int AY, double AZoom);
    void SetLanguage(TJOVLanguage *Value) override;

    TPoint Position() const { return FPosition; }
    double ZoomValue() const { return FZoom; }
    double Faktor() const { return FFaktor; }
    TComboBox *FaktorList() const { return FCboFaktor; }
    TImage32 *Picture() const { return FImage; }
    // Where the crosshair was drawn last.
    TPoint Crosshair() const { return FCross; }
    int BuildCount() const { return FBuildCount; }

protected:
    void Resize() override;

private:
    void BuildShowBitmap();
    void PaintShowBitmap();
    void FaktorChanged();

    TLabel *FLblFaktor = nullptr;        // child control
    TComboBox *FCboFaktor = nullptr;     // child control
    TJOVShapePanel *FImgFrame = nullptr; // child control
    TImage32 *FImage = nullptr;          // child control of the frame
    TBitmap32 FShowBitmap;
    TPoint FPosition{-1, -1};
    double FZoom = 1.0;
    double FFaktor = 2.0;
    TPoint FCross{0, 0};
    int FBuildCount = 0;
};
