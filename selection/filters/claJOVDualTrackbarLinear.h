#pragma once

// A range selector with two thumbs over a linear integer scale, drawn over a horizontal colour
// gradient (black to white for grey levels), with a swatch below each thumb that repeats the colour
// at its place. The thumbs are the shared thumb pictures (TJOVDualTrackbarHelper) on two layers
// of the image, the swatches a third layer below the band. The left thumb's left edge marks
// LeftValue, the right thumb's left edge, one thumb width further right, marks RightValue, so the
// thumbs never overlap. A thumb is dragged with the mouse and kept inside the control and on its
// side of the other thumb; its value is taken, and OnChange fires, when it is released.
//
// An empty range (MaxValue equal to MinValue) maps every value to the left end and every place back
// to MinValue.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claJOVDualTrackbar.h"
#include "claJOVShapePanel.h"

class TBitmapLayer;
class TImage32;

class TJOVDualTrackbar : public TJOVShapePanel
{
public:
    static constexpr int kThumbWidth = TJOVDualTrackbarHelper::kSliderWidth;
    static constexpr int kThumbHeight = TJOVDualTrackbarHelper::kSliderHeight;
    static constexpr int kHeight = 54;

    explicit TJOVDualTrackbar(QWidget *AOwner = nullptr);
    ~TJOVDualTrackbar() override;

    int MinValue() const { return FMinValue; }
    void SetMinValue(int Value);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int Value);
    int LeftValue() const { return FLeftValue; }
    // Ignored outside [MinValue, MaxValue]; pushes RightValue up to it; always fires OnChange.
    void SetLeftValue(int Value);
    int RightValue() const { return FRightValue; }
    // Ignored outside [MinValue, MaxValue]; pushes LeftValue down to it; always fires OnChange.
    void SetRightValue(int Value);
    TColor BackgroudColor1() const { return FBackGroundColor1; }
    void SetBackgroudColor1(TColor Value);
    TColor BackgroudColor2() const { return FBackGroundColor2; }
    void SetBackgroudColor2(TColor Value);

    // The scale: the left edge of the left thumb for a value, and back.
    int ValueToPosition(int AValue) const;
    int PositionToValue(int APosition) const;
    // Where the thumbs stand now (left edges, following a drag).
    int LeftThumbX() const { return FLeftX; }
    int RightThumbX() const { return FRightX; }
    TImage32 *Image() const { return FImage; }
    TBitmapLayer *LayerTrackLeft() const { return FLayerTrackLeft; }
    TBitmapLayer *LayerTrackRight() const { return FLayerTrackRight; }
    TBitmapLayer *LayerValues() const { return FLayerValues; }

    TNotifyEvent OnChange;

protected:
    void Resize() override;

private:
    int Span() const { return Width() - 2 * kThumbWidth; }
    void BuildShowImage();
    void PaintShowImage();
    void PlaceThumbs();
    void PaintValues();
    void ImageMouseDown(int X, int Y);
    void ImageMouseMove(int X);
    void ImageMouseUp();

    TImage32 *FImage = nullptr;               // child control
    TBitmapLayer *FLayerTrackLeft = nullptr;  // of the image's layers
    TBitmapLayer *FLayerTrackRight = nullptr; // of the image's layers
    TBitmapLayer *FLayerValues = nullptr;     // of the image's layers
    TBitmap32 FShowBitmap;
    int FMinValue = 0;
    int FMaxValue = 255;
    int FLeftValue = 64;
    int FRightValue = 192;
    TColor FBackGroundColor1 = 255;
    TColor FBackGroundColor2 = 0xFF0000;
    TJOVDualTrackbarSliderKind FMouseDown = dtskNone;
    int FMouseX = -1;
    TFloatRect FMouseXLayerLocation{};
    int FLeftX = 0;
    int FRightX = 0;
};
