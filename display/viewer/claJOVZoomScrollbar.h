#pragma once

// The zoom slider of the navigation overlay: a horizontal track over the zoom range 0.01 to 8.0
// with a 60-pixel thumb that shows the zoom in per cent. Dragging the thumb changes the zoom (the
// event fires once, on release); the two step operations move to the next or previous of 24 fixed
// zoom steps and fire at once.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claJOVShapePanel.h"

class TImage32;

class TJOVZoomScrollbar : public TJOVShapePanel
{
public:
    static constexpr int kThumbWidth = 60;
    static constexpr double kSteps[24] = {0.01, 0.02, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3,
                                          0.4,  0.5,  0.6,  0.7, 0.8,  0.9, 1.0,  1.25,
                                          1.5,  1.75, 2.0,  2.5, 3.0,  4.0, 6.0,  8.0};

    explicit TJOVZoomScrollbar(QWidget *AOwner = nullptr);

    double MinZoom() const { return FMinZoom; }
    void SetMinZoom(double Value) { FMinZoom = Value; }
    double MaxZoom() const { return FMaxZoom; }
    void SetMaxZoom(double Value) { FMaxZoom = Value; }
    double Zoom() const { return FZoom; }
    // Redraws; raises nothing.
    void SetZoom(double Value);

    void FindNextZoomStep();
    void FindPrevZoomStep();

    // The thumb's left edge and its right edge (left + 60); the track length is width - 60 (a
    // slider no wider than its thumb keeps the thumb at the left and cannot be dragged).
    int ThumbLeft() const;
    TImage32 *Surface() const { return FImage; }

    TNotifyEvent OnZoomChanged;

protected:
    void Resize() override;
    void EnabledChanged() override { Draw(); }

private:
    void Draw();
    void FrameRounded(const TRect &R, TColor AColor);
    void ImageMouseDown(int X, int Y);
    void ImageMouseMove(int X);
    void ImageMouseUp();
    void Changed();

    TImage32 *FImage = nullptr; // child control
    TBitmap32 FShowBitmap;
    double FMinZoom = 0.01;
    double FMaxZoom = 8.0;
    double FZoom = 1.0;
    bool FMouseEnter = false;
    bool FMouseDown = false;
    int FMouseZoomStart = -1;
    int FMouseX = -1;
};
