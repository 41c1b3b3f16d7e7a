#pragma once

// The client panel of a scroll box: the parent of the scrolled controls. Its aligned children are
// laid out shifted by the box's scroll positions, so top-aligned rows stack from the top of the
// content, not of the view. Main thread.

#include "claJOVShapePanel.h"

class TJOVScrollBoxPanel : public TJOVShapePanel
{
public:
    explicit TJOVScrollBoxPanel(QWidget *AOwner = nullptr);

protected:
    void AlignControls(TRect &Rect) override;
    void AdjustClientRect(TRect &Rect) override;
};
