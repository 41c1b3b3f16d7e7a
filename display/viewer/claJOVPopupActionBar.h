#pragma once

// The popup menu of the overlay button in the viewer's header: an ordinary popup menu whose root
// window opens with its right edge at the point asked for (a menu opened from a button at the right
// end of a header stays inside the window). Submenus open where the menu layer opens them.
//
// Thread contract: main thread only.

#include "claMenus.h"

class TJOVPopupActionBar : public TPopupMenu
{
public:
    explicit TJOVPopupActionBar(QObject *AOwner = nullptr);

    // True while the menu is open.
    bool MenuActive() const { return Menu() != nullptr; }

    // Opens the menu with its top-right corner at the screen point (AX, AY): it occupies x from
    // AX - width + 1 to AX. Nothing happens when the menu is open already or has no visible item.
    void Popup(int AX, int AY) override;
};
