#pragma once

// The workbench's pictures, drawn by code: the plan editor's add glyph (30 x 30), a result panel's
// collapsed and expanded glyphs (21 x 21), a task row's parameter glyph and its "parameters
// incomplete" mark (32 x 32). The run view and the plan editor each hold their own instance.

#include "claBitmap32.h"

class TJOVTestImages
{
public:
    TJOVTestImages();

    const TBitmap32 &ImgViewTasks(int aIndex) const { return FAdd; }
    // 0 collapsed, 1 expanded.
    const TBitmap32 &ImgRunViewOpenClose(int aIndex) const { return aIndex ? FOpen : FClosed; }
    // 0 parameter button, 1 incomplete mark.
    const TBitmap32 &ImgTaskIcons(int aIndex) const { return aIndex ? FMark : FParams; }

private:
    TBitmap32 FAdd, FClosed, FOpen, FParams, FMark;
};

#include "claControl.h"

// A picture shown at its own size on its parent's colour.
class TJOVTestGlyph : public TGraphicControl
{
public:
    explicit TJOVTestGlyph(QWidget *aParent) : TGraphicControl(aParent) {}
    void SetPicture(const TBitmap32 &aPicture)
    {
        FPicture = aPicture;
        Invalidate();
    }

protected:
    void Paint() override;

private:
    TBitmap32 FPicture;
};
