#pragma once

// The square that fills the corner of a scroll box when both bars show. Main thread.

#include "claPanel.h"

class TJOVScrollbarEdgePanel : public TCustomPanel
{
public:
    explicit TJOVScrollbarEdgePanel(QWidget *AOwner = nullptr);

protected:
    void Paint() override;
};
