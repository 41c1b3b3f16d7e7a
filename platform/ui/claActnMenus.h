#pragma once

// TActionMainMenuBar: the menu bar of a main window, built from actions.
//
// The bar holds categories (the entries of the bar, each with a caption whose '&' marks its
// accelerator); a category holds actions and separator lines in the order they were added. Each
// entry shows its action's caption, image (from the bar's image list, else the action's), short
// cut and hint (as the entry's tooltip, plain text), is enabled and visible as the action is, and
// follows every later change of the action at once. Choosing an entry runs the action once the
// menu has closed (its handler may open a modal window). An entry without an action that holds
// entries of its own opens a submenu (its caption, visibility and enabled state are the item's);
// a separator or submenu the window hides (item Visible false) takes no room. Items changed
// directly (captions of categories and submenus, their visibility) show after Rebuild. The bar aligns to the top of its parent
// and is as high as one row of the menu font.
//
// Thread contract: main thread only.

#include "claControl.h"
#include "claMenus.h"

#include <QPointer>

#include <map>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;

class TActionMainMenuBar : public TControl
{
public:
    explicit TActionMainMenuBar(QWidget *AParent = nullptr);
    ~TActionMainMenuBar() override;

    // ---- categories and their entries
    TMenuItem *AddCategory(const QString &Caption);
    int CategoryCount() const { return FItems->Count(); }
    TMenuItem *Categories(int Index) const { return FItems->Items(Index); }
    void SetCategoryCaption(int Index, const QString &Caption);
    TMenuItem *AddAction(TMenuItem *Category, TAction *Action);
    TMenuItem *AddSeparator(TMenuItem *Category);

    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value);

    // Builds the bar again from the categories (the Add methods do it themselves; a caller that
    // changes items directly calls it).
    void Rebuild();

    // ---- for tests and the window: the Qt side
    QMenuBar *MenuBar() const { return FBar; }
    QMenu *CategoryMenu(int Index) const;
    // The entry that shows Action (nullptr when none).
    QAction *EntryOf(const TAction *Action) const;
    // The submenu an item opens (nullptr when it opens none).
    QMenu *SubMenuOf(const TMenuItem *Item) const;

private:
    void ClearBar();
    void RefreshEntry(QAction *Entry, TMenuItem *Item);
    void Fill(QMenu *Menu, TMenuItem *Parent);

    QMenuBar *FBar; // inner widget
    std::unique_ptr<TMenuItem> FItems;
    QPointer<TImageList> FImages; // not owned
    std::map<const TMenuItem *, QPointer<QMenu>> FSubMenus;
};
