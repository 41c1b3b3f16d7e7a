/*
 * Keeps a tree of TMenuItem objects as the model and mirrors it in a QMenuBar. Each structural
 * change edits the tree and then calls Rebuild, which throws away all Qt menus and creates them
 * anew through the recursive Fill. A change of an action alone takes the shorter way: its Changed
 * signal refreshes the one entry in place. Item pointers therefore outlast a rebuild, while QMenu
 * and QAction pointers from the lookup methods do not.
 */
#include "claActnMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

TActionMainMenuBar::TActionMainMenuBar(QWidget *AParent)
    : TControl(AParent), FBar(new QMenuBar), FItems(std::make_unique<TMenuItem>())
{
    // Keeps the bar inside this control; a desktop with a global menu would otherwise take it out
    // of the window.
    FBar->setNativeMenuBar(false);
    SetInnerWidget(FBar);
    SetClickEvents(false);
    SetAlign(alTop);
    Rebuild();
}

TActionMainMenuBar::~TActionMainMenuBar()
{
    // The entries and their connections go before the items they show.
    ClearBar();
}

void TActionMainMenuBar::ClearBar()
{
    for (QAction *top : FBar->actions()) {
        // The menu owns the action that stands for it in the bar, so top dies with the menu and
        // must not be used after the delete. The menu's entries, submenus and their connections go
        // with it.
        QMenu *menu = top->menu();
        FBar->removeAction(top);
        delete menu;
    }
}

TMenuItem *TActionMainMenuBar::AddCategory(const QString &Caption)
{
    TMenuItem *category = FItems->Add(Caption);
    Rebuild();
    return category;
}

void TActionMainMenuBar::SetCategoryCaption(int Index, const QString &Caption)
{
    Categories(Index)->SetCaption(Caption);
    Rebuild();
}

TMenuItem *TActionMainMenuBar::AddAction(TMenuItem *Category, TAction *Action)
{
    TMenuItem *item = Category->Add();
    item->SetAction(Action);
    Rebuild();
    return item;
}

TMenuItem *TActionMainMenuBar::AddSeparator(TMenuItem *Category)
{
    TMenuItem *item = Category->AddSeparator();
    Rebuild();
    return item;
}

void TActionMainMenuBar::SetImages(TImageList *Value)
{
    FImages = Value;
    Rebuild();
}

QMenu *TActionMainMenuBar::CategoryMenu(int Index) const
{
    const QList<QAction *> entries = FBar->actions();
    // Positions in the bar equal category indexes, since Rebuild adds exactly one menu per
    // category, in order.
    if (Index < 0 || Index >= entries.size())
        return nullptr;
    return entries.at(Index)->menu();
}

namespace {
// Searches depth first by the identity of the action that Fill stored in the property. If an
// action is shown twice, the entry nearest the front is found.
QAction *FindEntry(QMenu *Menu, const TAction *Action)
{
    for (QAction *entry : Menu->actions()) {
        if (QMenu *sub = entry->menu()) {
            if (QAction *found = FindEntry(sub, Action))
                return found;
        } else if (entry->property("jovAction").value<QObject *>() == Action) {
            return entry;
        }
    }
    return nullptr;
}
} // namespace

QAction *TActionMainMenuBar::EntryOf(const TAction *Action) const
{
    for (QAction *top : FBar->actions())
        if (QMenu *menu = top->menu())
            if (QAction *found = FindEntry(menu, Action))
                return found;
    return nullptr;
}

QMenu *TActionMainMenuBar::SubMenuOf(const TMenuItem *Item) const
{
    // A lookup with find, so that asking about an item without a submenu adds no empty record to
    // the map.
    const auto found = FSubMenus.find(Item);
    return found == FSubMenus.end() ? nullptr : found->second.data();
}

void TActionMainMenuBar::RefreshEntry(QAction *Entry, TMenuItem *Item)
{
    Entry->setText(Item->Caption());
    Entry->setEnabled(Item->Enabled());
    Entry->setVisible(Item->Visible());
    Entry->setShortcut(Item->ShortCut());
    // The item's own hint wins; the action's hint only fills in for an empty one.
    Entry->setToolTip(PlainToolTip(GetShortHint(
        Item->Hint().isEmpty() && Item->Action() ? Item->Action()->Hint() : Item->Hint())));
    TImageList *images = FImages;
    if (!images && Item->Action())
        images = Item->Action()->Images();
    // The icon is set even when there is none, so that an entry whose image was taken away loses
    // the old one.
    Entry->setIcon(images && Item->ImageIndex() >= 0 ? images->ToIcon(Item->ImageIndex())
                                                     : QIcon());
    if (Item->Action() && (Item->Action()->Checked() || Item->Action()->AutoCheck())) {
        Entry->setCheckable(true);
        Entry->setChecked(Item->Checked());
    }
}

// Turns the children of Parent into entries of Menu, in order. For example, an item with an
// action, a line and an item without action that has two entries give three entries here, the last
// opening a submenu that the recursive call fills with two.
void TActionMainMenuBar::Fill(QMenu *Menu, TMenuItem *Parent)
{
    for (int i = 0; i < Parent->Count(); ++i) {
        TMenuItem *item = Parent->Items(i);
        if (item->IsLine()) {
            Menu->addSeparator()->setVisible(item->Visible());
            continue;
        }
        // An item that has an action stays a plain entry even if it holds entries of its own;
        // those are then not shown.
        if (item->Count() > 0 && !item->Action()) {
            // An entry with entries of its own opens a submenu.
            QMenu *sub = Menu->addMenu(item->Caption());
            sub->setToolTipsVisible(true);
            sub->menuAction()->setVisible(item->Visible());
            sub->setEnabled(item->Enabled());
            FSubMenus[item] = sub;
            Fill(sub, item);
            continue;
        }
        QAction *entry = Menu->addAction(QString());
        entry->setProperty("jovAction", QVariant::fromValue<QObject *>(item->Action()));
        RefreshEntry(entry, item);
        // Both handlers below hold the item weakly. The queued click in particular can arrive
        // after the item is gone, and is then dropped.
        QPointer<TMenuItem> alive = item;
        if (TAction *action = item->Action())
            QObject::connect(action, &TAction::Changed, entry, [this, entry, alive] {
                if (alive)
                    RefreshEntry(entry, alive);
            });
        // The command runs once the menu has closed, from the event loop.
        QObject::connect(
            entry, &QAction::triggered, this,
            [alive] {
                if (alive)
                    alive->Click();
            },
            Qt::QueuedConnection);
    }
}

void TActionMainMenuBar::Rebuild()
{
    ClearBar();
    // The old submenus were deleted with the bar's menus; Fill records the new ones under their
    // items.
    FSubMenus.clear();
    for (int c = 0; c < FItems->Count(); ++c) {
        TMenuItem *category = FItems->Items(c);
        QMenu *menu = FBar->addMenu(category->Caption());
        menu->setToolTipsVisible(true);
        menu->setEnabled(category->Enabled());
        Fill(menu, category);
    }
    // Never lower than the bar's minimum height, when one is set.
    SetHeight(std::max(FBar->sizeHint().height(), FBar->minimumHeight()));
}
