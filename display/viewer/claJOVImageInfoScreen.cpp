/*
 * Puts an information layer on the surface of the viewer that owns it and switches the layer's
 * visibility by the mouse position. The size getters and mouse handlers also work without a
 * surface, whether the owner was no viewer or the surface has gone since.
 */
#include "claJOVImageInfoScreen.h"

#include "claImage32.h"
#include "claJOVImage.h"

TJOVImageInfoScreen::TJOVImageInfoScreen(QObject *AOwner)
{
    if (auto *viewer = dynamic_cast<TJOVImage *>(AOwner)) {
        FImage = viewer->GetImage();
        if (FImage)
            FInfoLayer = new TBitmapLayer(&FImage->Layers());
    }
}

TJOVImageInfoScreen::~TJOVImageInfoScreen()
{
    // The surface frees its layers when it goes first.
    if (FImage)
        delete FInfoLayer;
}

int TJOVImageInfoScreen::ImageHeight() const
{
    return FImage ? FImage->Height() : -1;
}

int TJOVImageInfoScreen::ImageWidth() const
{
    return FImage ? FImage->Width() : -1;
}

void TJOVImageInfoScreen::DoOnMouseMove(TShiftState, int AX, int AY)
{
    if (!FImage || !FInfoLayer)
        return;
    const TFloatRect r = FInfoLayer->Location();
    // The edges belong to the layer: with Left 0 and Right 100, both x = 0 and x = 100 hide it.
    const bool over = AX >= r.Left && AX <= r.Right && AY >= r.Top && AY <= r.Bottom;
    FInfoLayer->SetVisible(!over);
}

void TJOVImageInfoScreen::DoOnMouseLeave()
{
    if (FImage && FInfoLayer)
        FInfoLayer->SetVisible(true);
}
