#pragma once

// The parts of the control (internal to platform/ui, never included by its users): the control's
// own state, its children, visibility, bounds, layout, colour and font (claControl.cpp); mouse,
// keys, focus, the inner widget's events, the mouse position and the busy cursor
// (claControlInput.cpp); painting and the canvas (claControlCanvas.cpp).

#include "claControl.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

namespace controlparts {

// The last position of the mouse on the screen, from every mouse event of the application, and
// those who want to hear when the pointer may have moved.
class MouseTracker : public QObject
{
public:
    TPoint last{};
    bool seen = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> listeners;

    bool eventFilter(QObject *, QEvent *e) override;
    void Notify();
};

// The application's tracker, installed on first use; null without an application.
MouseTracker *Tracker();

} // namespace controlparts
