#pragma once

// What the parts of the information panels share (internal to selection/info): the panel base
// (claJOVInfoViewPanel.cpp), its buttons and pictures (claJOVInfoViewPanelButtons.cpp), the
// neighbour lists and the root (claJOVInfoViewPanelNeighbours.cpp), the caption drag
// (claJOVInfoViewPanelDrag.cpp) and the edge drag (claJOVInfoViewPanelResize.cpp).

#include <QWidget>

namespace infopanel {

inline constexpr const char *kModul = "Mureth.bpl";

inline int RightOf(const QWidget *w)
{
    return w->x() + w->width();
}

inline int BottomOf(const QWidget *w)
{
    return w->y() + w->height();
}

} // namespace infopanel
