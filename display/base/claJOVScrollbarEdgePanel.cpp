/*
 * Paints a bevel-free square in one fixed colour, 20 by 20 until its owner resizes it.
 */
#include "claJOVScrollbarEdgePanel.h"

TJOVScrollbarEdgePanel::TJOVScrollbarEdgePanel(QWidget *AOwner) : TCustomPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetBounds(Left(), Top(), 20, 20);
}

void TJOVScrollbarEdgePanel::Paint()
{
    Canvas().Brush.Color = 15528952;
    Canvas().FillRect(ClientRect());
}
