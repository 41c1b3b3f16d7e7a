#pragma once

// The navigation overlay: the whole image small, the part the viewer shows in full colour inside a
// white rectangle over a paled copy, two zoom buttons and the zoom slider. Dragging the rectangle
// pans the viewer (positions as fractions of the image); the buttons and the slider zoom it.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claJOVImageOverlayPanel.h"

#include <functional>

class TImage32;
class TJOVDLData;
class TJOVZoomScrollbar;
class TZQRastol;

using TOnZoomChangedEvent = std::function<void(TObject *aSender, double aZoom)>;
using TOnPosChangedEvent = std::function<void(TObject *aSender, double aPosX, double aPosY)>;

class TJOVImageOverlayPanelNavigation : public TJOVImageOverlayPanel
{
public:
    TJOVImageOverlayPanelNavigation(QWidget *AOwner, TJOVImageImages *AIcons);

    TZQRastol *Rastol() const { return FRastol; }
    void SetRastol(TZQRastol *Value) { FRastol = Value; }
    // The slider's zoom; writing a different value moves the slider without an event.
    double Zoom() const;
    void SetZoom(double Value);
    void SetLanguage(TJOVLanguage *Value) override;

    // A new image: the small picture anew; the zoom controls work only with a thumbnail.
    void UpdateData();
    // The part the viewer shows, in any unit, with the whole image's extent in the same unit.
    void SetViewRect(int ALeft, int ATop, int ARight, int ABottom, int AMaxWidth, int AMaxHeight);

    TRect ThumbImgRect() const { return FThumbImgRect; }
    TRect ViewImgRect() const { return FViewImgRect; }
    TImage32 *Picture() const { return FImage; }
    TJOVZoomScrollbar *ZoomBar() const { return FZoomBar; }
    TSpeedButton *ZoomInButton() const { return FZoomIn; }
    TSpeedButton *ZoomOutButton() const { return FZoomOut; }

    TOnZoomChangedEvent OnZoomChanged;
    TOnPosChangedEvent OnPosChanged;
    TNotifyEvent OnPosChangeStart;
    TOnPosChangedEvent OnPosChangeEnd;

protected:
    void Resize() override;

private:
    void BuildFitThumbnail();
    void BuildFitThumbnailInactive();
    void BuildShowBitmap();
    void PaintShowBitmap();
    void ImageMouseDown(int X, int Y);
    void ImageMouseMove(int X, int Y);
    void ImageMouseUp();
    TJOVDLData *CurrentData() const;

    TSpeedButton *FZoomIn = nullptr;       // child control
    TSpeedButton *FZoomOut = nullptr;      // child control
    TJOVZoomScrollbar *FZoomBar = nullptr; // child control
    TJOVShapePanel *FImgFrame = nullptr;   // child control
    TImage32 *FImage = nullptr;            // child control of the frame
    TBitmap32 FThumbnail;
    TBitmap32 FThumbnailInactiv;
    TBitmap32 FShowBitmap;
    TRect FThumbImgRect{0, 0, 0, 0};
    TRect FViewImgRect{0, 0, 0, 0};
    TZQRastol *FRastol = nullptr; // not owned
    bool FMouseDown = false;
    int FMouseX = -1;
    int FMouseY = -1;
    TRect FMouseStartRect{-1, -1, -1, -1};
};
