/*
 * Draws a flat panel in two steps, first the fill and then the border on top. The setters for
 * colours and border store their value and invalidate, so a change shows at the next paint.
 */
#include "claJOVShapePanel.h"

TJOVShapePanel::TJOVShapePanel(QWidget *AOwner) : TCustomPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetParentBackground(false);
    SetFullRepaint(true);
    // During construction this runs the class's own SetColor, not a descendant's override.
    SetColor(kDefaultColor);
}

TJOVShapePanel::TJOVShapePanel(QWidget *AOwner, int AWidth, TAlign AAlign, int ABorder)
    : TJOVShapePanel(AOwner)
{
    SetWidth(AWidth);
    SetAlign(AAlign);
    SetBorder(ABorder);
}

void TJOVShapePanel::SetColor(TColor Value)
{
    TCustomPanel::SetColor(Value);
    Invalidate();
}

void TJOVShapePanel::SetBorder(int Value)
{
    if (Value < 0)
        return;
    FBorder = Value;
    Invalidate();
}

void TJOVShapePanel::SetBorderColor(TColor Value)
{
    FBorderColor = Value;
    Invalidate();
}

void TJOVShapePanel::Paint()
{
    TCanvas &c = Canvas();
    TRect r = ClientRect();
    c.Brush.Color = Color();
    c.FillRect(r);
    c.Frame3D(r, FBorderColor, FBorderColor, FBorder);
}
