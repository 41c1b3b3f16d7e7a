#pragma once

// TImage32: a control that shows a TBitmap32 and, over it, a stack of layers.
//
// - The bitmap is shown opaque (its alpha is ignored), placed by BitmapAlign and scaled by
//   ScaleMode with the bitmap's own resampler; the rest of the client area shows Color.
// - Layers are drawn in their index order over the bitmap. A TBitmapLayer draws its bitmap into
//   its Location (bitmap coordinates when Scaled, else control coordinates), combined by the layer
//   bitmap's DrawMode: dmOpaque copies, dmBlend blends by the pixels' alpha weighted by
//   MasterAlpha, dmCustom calls the bitmap's OnPixelCombine(F, B, MasterAlpha) for every pixel.
// - Painting composes only the part of the control that needs it, in an off-screen buffer of the
//   control's size: no picture is copied whole where a rectangle will do. A change of the bitmap
//   (its OnChange, which the image sets) repaints the control; a layer's change repaints the
//   rectangles it covered and covers.
// - Mouse events carry the topmost visible layer under the mouse that takes mouse events (nullptr
//   when none); a layer pressed keeps receiving the moves and the release (capture), and raises
//   its own mouse events too.
//
// Ownership: layers belong to the image's layer collection; deleting a layer removes it.
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claControl.h"

#include <functional>
#include <vector>

class TImage32;
class TLayerCollection;

enum TBitmapAlign { baTopLeft, baCenter, baCustom };
enum TScaleMode { smNormal, smStretch, smScale, smOptimal };

class TCustomLayer;
using TImgMouseEvent = std::function<void(TObject *Sender, TMouseButton Button, TShiftState Shift,
                                          int X, int Y, TCustomLayer *Layer)>;
using TImgMouseMoveEvent =
    std::function<void(TObject *Sender, TShiftState Shift, int X, int Y, TCustomLayer *Layer)>;

class TCustomLayer : public TObject
{
public:
    // Adds the layer on top of the collection's layers; the collection owns it.
    explicit TCustomLayer(TLayerCollection *ALayerCollection);
    ~TCustomLayer() override;
    TCustomLayer(const TCustomLayer &) = delete;
    TCustomLayer &operator=(const TCustomLayer &) = delete;

    TLayerCollection *LayerCollection() const { return FLayerCollection; }
    int Index() const;
    void SetIndex(int Value);
    void BringToFront();
    void SendToBack();

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool MouseEvents() const { return FMouseEvents; }
    void SetMouseEvents(bool Value) { FMouseEvents = Value; }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value) { FCursor = Value; }
    std::intptr_t Tag = 0;

    // Asks for the layer's area to be painted again.
    void Changed();
    // Whether the point (control coordinates) hits the layer.
    virtual bool HitTest(int X, int Y) const;
    // The rectangle the layer covers in control coordinates.
    virtual TRect PaintRect() const { return TRect{}; }
    // Draws the layer into the image's buffer (control coordinates; the buffer's clip rectangle
    // is the part being painted).
    virtual void Paint(TBitmap32 &Buffer) = 0;

    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    TImage32 *Image() const;

private:
    friend class TLayerCollection;
    TLayerCollection *FLayerCollection; // not owned
    bool FVisible = true;
    bool FMouseEvents = false;
    TCursor FCursor = crDefault;
    TRect FLastRect;
};

class TPositionedLayer : public TCustomLayer
{
public:
    explicit TPositionedLayer(TLayerCollection *ALayerCollection);

    TFloatRect Location() const { return FLocation; }
    void SetLocation(const TFloatRect &Value);
    // Location in bitmap coordinates (moves and scales with the bitmap) or control coordinates.
    bool Scaled() const { return FScaled; }
    void SetScaled(bool Value);
    // The location in control coordinates.
    TFloatRect GetAdjustedLocation() const;
    TRect PaintRect() const override;

private:
    TFloatRect FLocation;
    bool FScaled = false;
};

class TBitmapLayer : public TPositionedLayer
{
public:
    explicit TBitmapLayer(TLayerCollection *ALayerCollection);
    ~TBitmapLayer() override;

    // The layer's picture; changing it repaints the layer.
    TBitmap32 &Bitmap() { return FBitmap; }
    const TBitmap32 &Bitmap() const { return FBitmap; }
    // A hit needs a pixel that is not fully transparent.
    bool AlphaHit() const { return FAlphaHit; }
    void SetAlphaHit(bool Value) { FAlphaHit = Value; }

    bool HitTest(int X, int Y) const override;
    void Paint(TBitmap32 &Buffer) override;

private:
    TBitmap32 FBitmap;
    bool FAlphaHit = false;
};

class TLayerCollection
{
public:
    explicit TLayerCollection(TImage32 *AOwner);
    ~TLayerCollection();
    TLayerCollection(const TLayerCollection &) = delete;
    TLayerCollection &operator=(const TLayerCollection &) = delete;

    int Count() const { return int(FItems.size()); }
    TCustomLayer *Items(int Index) const { return FItems.at(std::size_t(Index)); }
    // Frees every layer.
    void Clear();
    TImage32 *Owner() const { return FOwner; }
    // The topmost visible layer that takes mouse events and is hit at (X, Y).
    TCustomLayer *FindLayerAtPos(int X, int Y) const;

private:
    friend class TCustomLayer;
    void Insert(TCustomLayer *Layer);
    void Remove(TCustomLayer *Layer);
    void Move(TCustomLayer *Layer, int NewIndex);

    TImage32 *FOwner;                   // not owned
    std::vector<TCustomLayer *> FItems; // owned, bottom to top
};

class TImage32 : public TCustomControl
{
public:
    explicit TImage32(QWidget *AParent = nullptr);
    ~TImage32() override;

    TBitmap32 &Bitmap() { return FBitmap; }
    const TBitmap32 &Bitmap() const { return FBitmap; }
    TLayerCollection &Layers() { return FLayers; }

    TBitmapAlign BitmapAlign() const { return FBitmapAlign; }
    void SetBitmapAlign(TBitmapAlign Value);
    TScaleMode ScaleMode() const { return FScaleMode; }
    void SetScaleMode(TScaleMode Value);
    double Scale() const { return FScale; }
    void SetScale(double Value);
    // Position of the bitmap's top-left corner with baCustom.
    double OffsetHorz() const { return FOffsetHorz; }
    double OffsetVert() const { return FOffsetVert; }
    void SetOffset(double Horz, double Vert);

    // Where the bitmap shows, in control coordinates.
    TRect GetBitmapRect() const;
    TPoint ControlToBitmap(const TPoint &P) const;
    TPoint BitmapToControl(const TPoint &P) const;
    TFloatRect BitmapToControl(const TFloatRect &R) const;

    // Changes inside BeginUpdate/EndUpdate repaint once, at the end.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    // Asks for the whole control, or a part of it, to be painted again.
    void Changed();
    void Changed(const TRect &R);

    // The image's mouse events carry the layer under the mouse (see above). Without them the
    // plain control events fire.
    TImgMouseEvent OnMouseDown;
    TImgMouseMoveEvent OnMouseMove;
    TImgMouseEvent OnMouseUp;
    // Runs before the layers are drawn, with the buffer clipped to the part being painted.
    std::function<void(TObject *Sender, TBitmap32 &Buffer)> OnPaintStage;
    // Runs as the image starts to paint, before the bitmap is read: an owner that draws the
    // bitmap only when it is needed brings it up to date here. What it changes shows in the paint
    // under way: it asks for no second one (only a part outside the painted area is painted
    // again).
    TNotifyEvent OnBeforePaint;

    // Paintings so far (a test counts how often the image composed).
    int PaintCount() const { return FPaintCount; }

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Resize() override;

private:
    friend class TLayerCollection;
    void LayerRemoved(TCustomLayer *Layer);

    TBitmap32 FBitmap;
    TBitmap32 FBuffer;
    TLayerCollection FLayers;
    TBitmapAlign FBitmapAlign = baTopLeft;
    TScaleMode FScaleMode = smNormal;
    double FScale = 1.0;
    double FOffsetHorz = 0;
    double FOffsetVert = 0;
    int FUpdateCount = 0;
    int FPaintCount = 0;
    bool FInBeforePaint = false;         // OnBeforePaint runs
    bool FChangedInBeforePaint = false;  // and changed the picture
    TCustomLayer *FMouseLayer = nullptr; // the layer that was pressed, not owned
};
