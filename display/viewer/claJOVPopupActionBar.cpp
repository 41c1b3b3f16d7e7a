/*
 * Right-aligns a popup menu: the base class opens it first, because its width is known only then.
 */
#include "claJOVPopupActionBar.h"

#include <QMenu>

TJOVPopupActionBar::TJOVPopupActionBar(QObject *AOwner) : TPopupMenu(AOwner) {}

void TJOVPopupActionBar::Popup(int AX, int AY)
{
    if (MenuActive())
        return;
    bool anyVisible = false;
    for (int i = 0; i < Items()->Count(); ++i)
        anyVisible = anyVisible || Items()->Items(i)->Visible();
    if (!anyVisible)
        return;
    TPopupMenu::Popup(AX, AY);
    if (QMenu *menu = Menu()) {
        menu->adjustSize();
        const int width = menu->width();
        // With AX 500 and a width of 120, x starts at 381.
        menu->move(AX - width + 1, AY);
    }
}
