#pragma once

// The base of an information layer that a host draws over the viewer's picture (the filter strip
// of the information view is one). It owns a bitmap layer on the viewer's drawing surface; the
// viewer asks the descendant to draw into it at the start of every picture build, and hides it
// while the mouse is over it so that the picture under it can be seen.
//
// Thread contract: main thread only.

#include "claObject.h"
#include "uControlTypes.h"

#include <QPointer>

class QObject;
class TBitmapLayer;
class TImage32;

class TJOVImageInfoScreen : public TObject
{
public:
    // With a viewer as owner the layer is added to the viewer's drawing surface; with anything else
    // there is no surface and no layer.
    explicit TJOVImageInfoScreen(QObject *AOwner);
    ~TJOVImageInfoScreen() override;
    TJOVImageInfoScreen(const TJOVImageInfoScreen &) = delete;
    TJOVImageInfoScreen &operator=(const TJOVImageInfoScreen &) = delete;

    TBitmapLayer *InfoLayer() const { return FInfoLayer; }
    // The surface's size, -1 without a surface.
    int ImageHeight() const;
    int ImageWidth() const;

    // Draws the information into InfoLayer.
    virtual void BuildInfoLayer() = 0;

    // The mouse over the surface: the layer hides while the point lies on it.
    void DoOnMouseMove(TShiftState AShift, int AX, int AY);
    void DoOnMouseLeave();

protected:
    QPointer<TImage32> FImage;          // the viewer's surface, not owned
    TBitmapLayer *FInfoLayer = nullptr; // owned (lives in the surface's layer collection)
};
