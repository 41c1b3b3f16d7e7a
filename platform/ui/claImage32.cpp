/*
 * Composes a bitmap and the layers above it in one buffer and copies the area being painted to the
 * canvas. Changes travel upwards: a bitmap's OnChange or a layer's setter calls Changed, which
 * asks Qt for an update, and Paint runs later. GetBitmapRect decides where the bitmap lies for
 * painting, for the coordinate conversions and for scaled layers alike. Layers join and leave
 * their collection in their own constructor and destructor, and leaving also clears the image's
 * pressed layer. The mouse handlers search the layers from the top down unless a press holds one.
 */
#include "claImage32.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// An empty rectangle adds nothing. Without these tests a layer first shown at (50, 50, 60, 60)
// would be joined with the zero rectangle and repaint everything from (0, 0).
TRect UnionRect(const TRect &a, const TRect &b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom));
}

// Halves round up on both sides of zero (2.5 gives 3, -1.5 gives -1). Each edge is rounded by
// itself, so two layers that share an edge still meet without a gap.
TRect RoundRect(const TFloatRect &r)
{
    return Rect(int(std::floor(r.Left + 0.5)), int(std::floor(r.Top + 0.5)),
                int(std::floor(r.Right + 0.5)), int(std::floor(r.Bottom + 0.5)));
}

} // namespace

// ================================================================ layers

TCustomLayer::TCustomLayer(TLayerCollection *ALayerCollection) : FLayerCollection(ALayerCollection)
{
    if (FLayerCollection)
        FLayerCollection->Insert(this);
}

TCustomLayer::~TCustomLayer()
{
    if (FLayerCollection) {
        // FLastRect is used because the derived part is already destroyed here, so PaintRect would
        // no longer reach its override. Image() is null while the collection itself is being
        // destroyed.
        if (TImage32 *image = Image())
            image->Changed(FLastRect);
        FLayerCollection->Remove(this);
    }
}

TImage32 *TCustomLayer::Image() const
{
    return FLayerCollection ? FLayerCollection->Owner() : nullptr;
}

int TCustomLayer::Index() const
{
    if (!FLayerCollection)
        return -1;
    const auto &items = FLayerCollection->FItems;
    return int(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCustomLayer::SetIndex(int Value)
{
    if (FLayerCollection) {
        FLayerCollection->Move(this, Value);
        Changed();
    }
}

void TCustomLayer::BringToFront()
{
    // Move takes the layer out before it inserts it, so Count() - 1 is then the end of the list.
    if (FLayerCollection)
        SetIndex(FLayerCollection->Count() - 1);
}

void TCustomLayer::SendToBack()
{
    SetIndex(0);
}

void TCustomLayer::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    Changed();
}

// Repaints the old and the new place together: a layer moved from (0, 0, 10, 10) to (20, 0, 30,
// 10) repaints (0, 0, 30, 10). A hidden layer has an empty new rectangle, which leaves the place
// it has to vacate.
void TCustomLayer::Changed()
{
    const TRect now = FVisible ? PaintRect() : TRect{};
    if (TImage32 *image = Image())
        image->Changed(UnionRect(FLastRect, now));
    FLastRect = now;
}

bool TCustomLayer::HitTest(int X, int Y) const
{
    return PaintRect().Contains(X, Y);
}

TPositionedLayer::TPositionedLayer(TLayerCollection *ALayerCollection)
    : TCustomLayer(ALayerCollection)
{}

void TPositionedLayer::SetLocation(const TFloatRect &Value)
{
    if (Value == FLocation)
        return;
    FLocation = Value;
    Changed();
}

void TPositionedLayer::SetScaled(bool Value)
{
    if (Value == FScaled)
        return;
    FScaled = Value;
    Changed();
}

TFloatRect TPositionedLayer::GetAdjustedLocation() const
{
    TImage32 *image = Image();
    // Without an image there is no bitmap to scale by, so the location is taken as control
    // coordinates.
    if (!FScaled || !image)
        return FLocation;
    return image->BitmapToControl(FLocation);
}

TRect TPositionedLayer::PaintRect() const
{
    return RoundRect(GetAdjustedLocation());
}

TBitmapLayer::TBitmapLayer(TLayerCollection *ALayerCollection) : TPositionedLayer(ALayerCollection)
{
    FBitmap.OnChange = [this](TBitmap32 *) { Changed(); };
}

TBitmapLayer::~TBitmapLayer()
{
    // Cut before the bitmap member is destroyed, so that no change notice reaches a half-destroyed
    // layer.
    FBitmap.OnChange = nullptr;
}

bool TBitmapLayer::HitTest(int X, int Y) const
{
    const TRect r = PaintRect();
    if (!r.Contains(X, Y))
        return false;
    // Without AlphaHit, or without a picture, the whole rectangle counts as hit.
    if (!FAlphaHit || FBitmap.Empty())
        return true;
    // Maps the point back through the stretch: with a bitmap 10 wide shown 20 wide, the offset 15
    // reads column 7.
    const int bx = (X - r.Left) * FBitmap.Width() / std::max(1, r.Width());
    const int by = (Y - r.Top) * FBitmap.Height() / std::max(1, r.Height());
    return AlphaComponent(FBitmap.PixelS(bx, by)) != 0;
}

void TBitmapLayer::Paint(TBitmap32 &Buffer)
{
    const TRect r = PaintRect();
    if (!FBitmap.Empty() && !r.IsEmpty())
        FBitmap.DrawTo(Buffer, r);
}

// ================================================================ collection

TLayerCollection::TLayerCollection(TImage32 *AOwner) : FOwner(AOwner) {}

TLayerCollection::~TLayerCollection()
{
    // With no owner, the destructors run by Clear find no image to repaint and Remove skips
    // LayerRemoved; the image is itself being destroyed at this point.
    FOwner = nullptr; // no repaints while the image goes
    Clear();
}

void TLayerCollection::Clear()
{
    // The loop ends because each layer's destructor calls Remove, which shrinks FItems.
    while (!FItems.empty())
        delete FItems.back(); // its destructor removes it
}

void TLayerCollection::Insert(TCustomLayer *Layer)
{
    FItems.push_back(Layer);
}

void TLayerCollection::Remove(TCustomLayer *Layer)
{
    FItems.erase(std::remove(FItems.begin(), FItems.end(), Layer), FItems.end());
    if (FOwner)
        FOwner->LayerRemoved(Layer);
}

void TLayerCollection::Move(TCustomLayer *Layer, int NewIndex)
{
    auto it = std::find(FItems.begin(), FItems.end(), Layer);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    // The index is the layer's final place, counted after it was taken out: in A, B, C, moving A
    // to 1 gives B, A, C, and moving it to 5 is clamped to 2 and gives B, C, A.
    NewIndex = std::clamp(NewIndex, 0, int(FItems.size()));
    FItems.insert(FItems.begin() + NewIndex, Layer);
}

TCustomLayer *TLayerCollection::FindLayerAtPos(int X, int Y) const
{
    // Items run from bottom to top, so the reverse search meets the topmost layer first. Layers
    // start with MouseEvents off and are passed over until it is set.
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if ((*it)->Visible() && (*it)->MouseEvents() && (*it)->HitTest(X, Y))
            return *it;
    return nullptr;
}

// ================================================================ TImage32

TImage32::TImage32(QWidget *AParent) : TCustomControl(AParent), FLayers(this)
{
    SetParentColor(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 192, 192);
    FBitmap.OnChange = [this](TBitmap32 *) { Changed(); };
}

TImage32::~TImage32()
{
    FBitmap.OnChange = nullptr;
    FMouseLayer = nullptr;
}

void TImage32::SetBitmapAlign(TBitmapAlign Value)
{
    FBitmapAlign = Value;
    Changed();
}

void TImage32::SetScaleMode(TScaleMode Value)
{
    FScaleMode = Value;
    Changed();
}

void TImage32::SetScale(double Value)
{
    // Zero, negative and NaN values are ignored and the former scale stays.
    if (Value > 0) {
        FScale = Value;
        Changed();
    }
}

void TImage32::SetOffset(double Horz, double Vert)
{
    FOffsetHorz = Horz;
    FOffsetVert = Vert;
    Changed();
}

// An empty result means there is no bitmap to show; the conversions below test for it before they
// divide by the rectangle's or the bitmap's size.
TRect TImage32::GetBitmapRect() const
{
    const int bw = FBitmap.Width();
    const int bh = FBitmap.Height();
    if (bw <= 0 || bh <= 0)
        return TRect{};
    double w = bw, h = bh;
    switch (FScaleMode) {
    case smNormal:
        break;
    case smStretch:
        w = Width();
        h = Height();
        break;
    case smScale:
        w = bw * FScale;
        h = bh * FScale;
        break;
    case smOptimal: {
        // Shrinks to fit but never enlarges: a 400 x 200 bitmap in a 200 x 200 control gets f =
        // 0.5 and shows as 200 x 100, at top 50 when centred.
        const double f = std::min(1.0, std::min(double(Width()) / bw, double(Height()) / bh));
        w = bw * f;
        h = bh * f;
        break;
    }
    }
    double l = 0, t = 0;
    if (FScaleMode != smStretch) {
        if (FBitmapAlign == baCenter) {
            l = (Width() - w) / 2;
            t = (Height() - h) / 2;
        } else if (FBitmapAlign == baCustom) {
            l = FOffsetHorz;
            t = FOffsetVert;
        }
    }
    return Bounds(int(std::floor(l)), int(std::floor(t)), int(std::lround(w)), int(std::lround(h)));
}

TPoint TImage32::ControlToBitmap(const TPoint &P) const
{
    const TRect r = GetBitmapRect();
    if (r.IsEmpty())
        return P;
    // floor, not a cast, keeps points left of or above the bitmap negative: with 100 pixels shown
    // 200 wide from 10, X = 9 gives -0.5 and so -1, where a cast would give pixel 0. The result is
    // not clamped to the bitmap.
    return TPoint{int(std::floor(double(P.X - r.Left) * FBitmap.Width() / r.Width())),
                  int(std::floor(double(P.Y - r.Top) * FBitmap.Height() / r.Height()))};
}

TPoint TImage32::BitmapToControl(const TPoint &P) const
{
    const TRect r = GetBitmapRect();
    if (r.IsEmpty())
        return P;
    return TPoint{r.Left + int(std::floor(double(P.X) * r.Width() / FBitmap.Width())),
                  r.Top + int(std::floor(double(P.Y) * r.Height() / FBitmap.Height()))};
}

TFloatRect TImage32::BitmapToControl(const TFloatRect &R) const
{
    const TRect r = GetBitmapRect();
    if (r.IsEmpty())
        return R;
    // Stays unrounded; PaintRect rounds once at the end, so errors do not add up.
    const double fx = double(r.Width()) / FBitmap.Width();
    const double fy = double(r.Height()) / FBitmap.Height();
    return TFloatRect{r.Left + R.Left * fx, r.Top + R.Top * fy, r.Left + R.Right * fx,
                      r.Top + R.Bottom * fy};
}

void TImage32::EndUpdate()
{
    // Calls nest, and the outermost one repaints the whole control. An EndUpdate without a
    // BeginUpdate does nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
}

void TImage32::Changed()
{
    // Inside OnBeforePaint the change is merely noted, since update() there would schedule another
    // paint; Paint decides afterwards whether one is needed.
    if (FInBeforePaint)
        FChangedInBeforePaint = true;
    else if (FUpdateCount == 0)
        update();
}

void TImage32::Changed(const TRect &R)
{
    if (FInBeforePaint)
        FChangedInBeforePaint = true;
    else if (FUpdateCount == 0 && !R.IsEmpty())
        update(QRectOf(R));
}

void TImage32::LayerRemoved(TCustomLayer *Layer)
{
    // Drops the capture, or the next move or release would go to a deleted layer.
    if (FMouseLayer == Layer)
        FMouseLayer = nullptr;
}

void TImage32::Resize()
{
    TCustomControl::Resize();
    // Layers placed in bitmap coordinates move with a centred or scaled bitmap.
    update();
}

void TImage32::Paint()
{
    const TRect area = IntersectRect(Canvas().ClipRect(), ClientRect());
    if (area.IsEmpty())
        return;
    ++FPaintCount;
    if (OnBeforePaint) {
        FChangedInBeforePaint = false;
        {
            // Resets the flag even if the handler throws; left set, it would make Changed record
            // changes without ever asking for a repaint.
            struct Scope
            {
                bool &Flag;
                ~Scope() { Flag = false; }
            } scope{FInBeforePaint = true};
            OnBeforePaint(this);
        }
        // The change shows in this paint; a part of the image outside it is painted once more.
        if (FChangedInBeforePaint && !(area == ClientRect()))
            update();
    }
    // A bitmap of the control's own size at its place, with nothing drawn over it, goes to the
    // screen as it is: composing it in the buffer first would copy the same pixels once more.
    if (!OnPaintStage && FLayers.Count() == 0 && FBitmap.Width() == Width() &&
        FBitmap.Height() == Height() && GetBitmapRect() == ClientRect()) {
        Canvas().Draw(area.Left, area.Top, FBitmap, area);
        return;
    }
    // The buffer is kept between paints and may hold old pixels, so the steps below must set every
    // pixel of the area.
    if (FBuffer.Width() != Width() || FBuffer.Height() != Height())
        FBuffer.SetSizeForOverwrite(Width(), Height());
    FBuffer.SetClipRect(area);
    // An unscaled picture that covers the painted area sets every pixel of it: the background
    // colour goes only where the picture leaves some of the area free.
    const TRect bitmapRect = GetBitmapRect();
    // With a 100 x 100 bitmap centred in a 200 x 200 control, the area (60, 60, 80, 80) is
    // covered, while the full client area is not and gets the background first.
    const bool covered = !FBitmap.Empty() && bitmapRect.Width() == FBitmap.Width() &&
                         bitmapRect.Height() == FBitmap.Height() &&
                         IntersectRect(area, bitmapRect) == area;
    if (!covered)
        FBuffer.FillRectS(area, Color32(Color()));

    if (!FBitmap.Empty()) {
        // The picture shows opaque whatever its draw mode.
        const TDrawMode mode = FBitmap.DrawMode();
        FBitmap.SetDrawMode(dmOpaque);
        FBitmap.DrawTo(FBuffer, GetBitmapRect());
        FBitmap.SetDrawMode(mode);
    }
    if (OnPaintStage)
        OnPaintStage(this, FBuffer);
    for (int i = 0; i < FLayers.Count(); ++i) {
        TCustomLayer *layer = FLayers.Items(i);
        if (layer->Visible())
            layer->Paint(FBuffer);
    }
    FBuffer.ResetClipRect();
    Canvas().Draw(area.Left, area.Top, FBuffer, area);
}

void TImage32::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomLayer *layer = FLayers.FindLayerAtPos(X, Y);
    // Each press picks the layer anew, and a press beside all layers clears it. The layer's own
    // handler runs before the image's.
    FMouseLayer = layer;
    if (layer && layer->OnMouseDown)
        layer->OnMouseDown(layer, Button, Shift, X, Y);
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y, layer);
    else
        TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TImage32::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomLayer *layer = FMouseLayer ? FMouseLayer : FLayers.FindLayerAtPos(X, Y);
    if (layer && layer->OnMouseMove)
        layer->OnMouseMove(layer, Shift, X, Y);
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y, layer);
    else
        TCustomControl::MouseMove(Shift, X, Y);
}

void TImage32::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Read before the capture is cleared, so the release reaches the pressed layer even outside
    // its rectangle. The capture lasts while Shift still holds one of the three buttons.
    TCustomLayer *layer = FMouseLayer ? FMouseLayer : FLayers.FindLayerAtPos(X, Y);
    if (!(Shift & (ssLeft | ssRight | ssMiddle)))
        FMouseLayer = nullptr;
    if (layer && layer->OnMouseUp)
        layer->OnMouseUp(layer, Button, Shift, X, Y);
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y, layer);
    else
        TCustomControl::MouseUp(Button, Shift, X, Y);
}
