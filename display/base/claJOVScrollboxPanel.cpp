#include "claJOVScrollboxPanel.h"

#include "claJOVScrollbox.h"

TJOVScrollBoxPanel::TJOVScrollBoxPanel(QWidget *AOwner) : TJOVShapePanel(AOwner) {}

void TJOVScrollBoxPanel::AlignControls(TRect &Rect)
{
    auto *box = dynamic_cast<TJOVScrollBox *>(parentWidget());
    if (box)
        box->RealignControls();
    TJOVShapePanel::AlignControls(Rect);
    // The rows may have moved or grown while they were laid out: the ranges follow them.
    if (box)
        box->RealignControls();
}

void TJOVScrollBoxPanel::AdjustClientRect(TRect &Rect)
{
    TJOVShapePanel::AdjustClientRect(Rect);
    if (auto *box = dynamic_cast<TJOVScrollBox *>(parentWidget()))
        Rect.Offset(-box->HorzScrollBarPos(), -box->VertScrollBarPos());
}
