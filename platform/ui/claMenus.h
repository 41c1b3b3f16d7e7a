#pragma once

// Actions and popup menus.
//
// TAction: a command with caption, hint, enabled, checked, visible, image index and shortcut;
// Execute runs OnExecute (only while Enabled). Controls and menu items bound to an action show its
// state and run it when clicked; every change of the action reaches them at once (Changed signal).
// The action's images come from its image list (not owned), usually set for all actions of a
// TActionList.
//
// TMenuItem: caption ("-" is a separator line), checked, enabled, visible, radio group, image
// index, default (bold), an action, OnClick, and sub-items (owned).
// TPopupMenu: its items, an image list, OnPopup (before it opens) and Popup(X, Y) at a screen
// point. The menu shows as a Qt popup window and Popup returns at once; choosing an item runs its
// Click (OnClick, else its action). Hidden items are left out, and so are lines that would stand
// first, last or next to another line. A menu owned by a window (or by a control in one) closes
// when that window is hidden or goes: its entries act on what the window showed. The menu that
// is open is Menu(), for tests.
//
// Thread contract: main thread only.

#include "claControl.h"
#include "claImageList.h"
#include "claObject.h"
#include "uControlTypes.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QMenu;
class QAction;

class TAction : public QObject, public TObject
{
    Q_OBJECT
public:
    explicit TAction(QObject *AOwner = nullptr);
    ~TAction() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    // Actions of one group other than 0 are checked one at a time.
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    // Execute flips Checked first.
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value) { FAutoCheck = Value; }
    QKeySequence ShortCut() const { return FShortCut; }
    void SetShortCut(const QKeySequence &Value);
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value);
    std::intptr_t Tag = 0;

    TNotifyEvent OnExecute;
    // Runs when a client asks for the current state (Update()).
    TNotifyEvent OnUpdate;

    // Runs OnExecute when Enabled; true when a handler ran.
    virtual bool Execute();
    void Update();

signals:
    void Changed();

private:
    void Notify();

    QString FCaption;
    QString FHint;
    bool FEnabled = true;
    bool FChecked = false;
    bool FVisible = true;
    int FImageIndex = -1;
    int FGroupIndex = 0;
    bool FAutoCheck = false;
    QKeySequence FShortCut;
    QPointer<TImageList> FImages; // not owned
};

// A set of actions that share one image list; the list owns its actions.
class TActionList : public QObject, public TObject
{
public:
    explicit TActionList(QObject *AOwner = nullptr);
    ~TActionList() override;

    TAction *Add(const QString &Caption = QString());
    int ActionCount() const { return int(FActions.size()); }
    TAction *Actions(int Index) const { return FActions.at(std::size_t(Index)); }
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value);
    // Runs every action's OnUpdate.
    void UpdateActions();

private:
    std::vector<TAction *> FActions; // Qt children
    TImageList *FImages = nullptr;   // not owned
};

class TMenuItem : public QObject, public TObject
{
public:
    explicit TMenuItem(QObject *AOwner = nullptr);
    ~TMenuItem() override;

    QString Caption() const;
    void SetCaption(const QString &Value) { FCaption = Value; }
    bool IsLine() const { return Caption() == QStringLiteral("-"); }
    bool Checked() const;
    void SetChecked(bool Value);
    bool Enabled() const;
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool Visible() const;
    void SetVisible(bool Value) { FVisible = Value; }
    int ImageIndex() const;
    void SetImageIndex(int Value) { FImageIndex = Value; }
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value) { FRadioItem = Value; }
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value) { FAutoCheck = Value; }
    bool Default() const { return FDefault; }
    void SetDefault(bool Value) { FDefault = Value; }
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value) { FHint = Value; }
    QKeySequence ShortCut() const;
    void SetShortCut(const QKeySequence &Value) { FShortCut = Value; }
    TAction *Action() const { return FAction; }
    void SetAction(TAction *Value) { FAction = Value; }
    std::intptr_t Tag = 0;

    // ---- sub-items (owned)
    int Count() const { return int(FItems.size()); }
    TMenuItem *Items(int Index) const { return FItems.at(std::size_t(Index)); }
    TMenuItem *Parent() const { return FParent; }
    // Takes the item over (nullptr: makes a new one); returns it.
    TMenuItem *Add(TMenuItem *Item = nullptr);
    TMenuItem *Add(const QString &Caption, TNotifyEvent OnClick = nullptr);
    TMenuItem *AddSeparator() { return Add(QStringLiteral("-")); }
    void Insert(int Index, TMenuItem *Item);
    int IndexOf(const TMenuItem *Item) const;
    // Removes the item without freeing it (the caller owns it then).
    void Remove(TMenuItem *Item);
    void Delete(int Index);
    void Clear();
    TMenuItem *Find(const QString &Caption) const;

    TNotifyEvent OnClick;
    // As a click on the item: AutoCheck flips Checked (a radio item is checked), then OnClick,
    // else the action runs.
    void Click();

private:
    QString FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    int FImageIndex = -1;
    bool FRadioItem = false;
    int FGroupIndex = 0;
    bool FAutoCheck = false;
    bool FDefault = false;
    QString FHint;
    QKeySequence FShortCut;
    QPointer<TAction> FAction; // not owned
    TMenuItem *FParent = nullptr;
    std::vector<TMenuItem *> FItems; // Qt children
};

class TPopupMenu : public QObject, public TObject
{
public:
    explicit TPopupMenu(QObject *AOwner = nullptr);
    ~TPopupMenu() override;

    TMenuItem *Items() const { return FItems.get(); }
    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value) { FImages = Value; }
    // The control whose right click opened the menu (not owned).
    TControl *PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TControl *Value) { FPopupComponent = Value; }

    // Opens the menu with its top-left corner at the screen point (X, Y).
    virtual void Popup(int X, int Y);
    void ClosePopup();
    // The menu while it is open (nullptr otherwise).
    QMenu *Menu() const;

    TNotifyEvent OnPopup;
    TNotifyEvent OnClose;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void Build(QMenu *Menu, TMenuItem *Parent);
    // The owner, when it is a widget (nullptr otherwise).
    QWidget *OwnerWidget() const;

    std::unique_ptr<TMenuItem> FItems;
    TImageList *FImages = nullptr; // not owned
    QPointer<TControl> FPopupComponent;
    QPointer<QMenu> FMenu;      // owned while open
    QPointer<QWidget> FWatched; // the owner while the menu is open; not owned
};
