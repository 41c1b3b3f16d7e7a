#pragma once

// The flat, self-painted panel on which most of the program's own controls and containers are
// built: no bevels, opaque, its client area filled with Color and framed by Border nested one-pixel
// rings of BorderColor. The background is never erased separately; Paint covers every pixel.
//
// Thread contract: main thread only.

#include "claPanel.h"

class TJOVShapePanel : public TCustomPanel
{
public:
    static constexpr TColor kDefaultColor = 15528952;
    static constexpr TColor kDefaultBorderColor = 10132122;

    explicit TJOVShapePanel(QWidget *AOwner = nullptr);
    // The plain constructor, then Width, Align and Border in this order (the editors' 40-pixel
    // button strips: 40, alLeft, 1).
    TJOVShapePanel(QWidget *AOwner, int AWidth, TAlign AAlign, int ABorder);

    // The panel's own fill colour; descendants may react to a change.
    void SetColor(TColor Value) override;
    int Border() const { return FBorder; }
    // A negative width is ignored.
    void SetBorder(int Value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);

protected:
    void Paint() override;

private:
    int FBorder = 0;
    TColor FBorderColor = kDefaultBorderColor;
};
