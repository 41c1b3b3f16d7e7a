#include "claMenus.h"

#include "claControl.h"
#include "claImageList.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMenu>

#include <algorithm>

// ================================================================ TAction

TAction::TAction(QObject *AOwner) : QObject(AOwner) {}

TAction::~TAction() = default;

void TAction::Notify()
{
    emit Changed();
}

void TAction::SetCaption(const QString &Value)
{
    if (Value != FCaption) {
        FCaption = Value;
        Notify();
    }
}

void TAction::SetHint(const QString &Value)
{
    if (Value != FHint) {
        FHint = Value;
        Notify();
    }
}

void TAction::SetEnabled(bool Value)
{
    if (Value != FEnabled) {
        FEnabled = Value;
        Notify();
    }
}

void TAction::SetChecked(bool Value)
{
    if (Value == FChecked)
        return;
    FChecked = Value;
    // Checking one action of a group unchecks the others of the same owner.
    if (Value && FGroupIndex != 0 && parent())
        for (QObject *o : parent()->children())
            if (auto *other = dynamic_cast<TAction *>(o);
                other && other != this && other->FGroupIndex == FGroupIndex)
                other->SetChecked(false);
    Notify();
}

void TAction::SetVisible(bool Value)
{
    if (Value != FVisible) {
        FVisible = Value;
        Notify();
    }
}

void TAction::SetImageIndex(int Value)
{
    if (Value != FImageIndex) {
        FImageIndex = Value;
        Notify();
    }
}

void TAction::SetShortCut(const QKeySequence &Value)
{
    FShortCut = Value;
    Notify();
}

void TAction::SetImages(TImageList *Value)
{
    FImages = Value;
    Notify();
}

bool TAction::Execute()
{
    if (!FEnabled)
        return false;
    if (FAutoCheck)
        SetChecked(!FChecked || FGroupIndex != 0);
    if (!OnExecute)
        return false;
    OnExecute(this);
    return true;
}

void TAction::Update()
{
    if (OnUpdate)
        OnUpdate(this);
}

// ================================================================ TActionList

TActionList::TActionList(QObject *AOwner) : QObject(AOwner) {}

TActionList::~TActionList() = default;

TAction *TActionList::Add(const QString &Caption)
{
    auto *action = new TAction(this);
    action->SetCaption(Caption);
    action->SetImages(FImages);
    FActions.push_back(action);
    return action;
}

void TActionList::SetImages(TImageList *Value)
{
    FImages = Value;
    for (TAction *a : FActions)
        a->SetImages(Value);
}

void TActionList::UpdateActions()
{
    for (TAction *a : FActions)
        a->Update();
}

// ================================================================ TMenuItem

TMenuItem::TMenuItem(QObject *AOwner) : QObject(AOwner) {}

TMenuItem::~TMenuItem()
{
    // The sub-items go first, while the list they leave still exists: left to the Qt parent, they
    // would be freed after this item's members and take themselves out of a list already gone.
    Clear();
    if (FParent)
        FParent->FItems.erase(std::remove(FParent->FItems.begin(), FParent->FItems.end(), this),
                              FParent->FItems.end());
}

QString TMenuItem::Caption() const
{
    return FAction && FCaption.isEmpty() ? FAction->Caption() : FCaption;
}

bool TMenuItem::Checked() const
{
    return FAction ? FAction->Checked() : FChecked;
}

void TMenuItem::SetChecked(bool Value)
{
    if (FAction) {
        FAction->SetChecked(Value);
        return;
    }
    FChecked = Value;
    if (Value && FRadioItem && FParent)
        for (TMenuItem *other : FParent->FItems)
            if (other != this && other->FRadioItem && other->FGroupIndex == FGroupIndex)
                other->FChecked = false;
}

bool TMenuItem::Enabled() const
{
    return FEnabled && (!FAction || FAction->Enabled());
}

bool TMenuItem::Visible() const
{
    return FVisible && (!FAction || FAction->Visible());
}

int TMenuItem::ImageIndex() const
{
    return FAction && FImageIndex < 0 ? FAction->ImageIndex() : FImageIndex;
}

QKeySequence TMenuItem::ShortCut() const
{
    return FAction && FShortCut.isEmpty() ? FAction->ShortCut() : FShortCut;
}

TMenuItem *TMenuItem::Add(TMenuItem *Item)
{
    if (!Item)
        Item = new TMenuItem;
    Insert(Count(), Item);
    return Item;
}

TMenuItem *TMenuItem::Add(const QString &Caption, TNotifyEvent OnClick)
{
    TMenuItem *item = Add();
    item->SetCaption(Caption);
    item->OnClick = std::move(OnClick);
    return item;
}

void TMenuItem::Insert(int Index, TMenuItem *Item)
{
    if (Item->FParent)
        Item->FParent->Remove(Item);
    Item->setParent(this);
    Item->FParent = this;
    Index = std::clamp(Index, 0, Count());
    FItems.insert(FItems.begin() + Index, Item);
}

int TMenuItem::IndexOf(const TMenuItem *Item) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TMenuItem::Remove(TMenuItem *Item)
{
    const int i = IndexOf(Item);
    if (i < 0)
        return;
    FItems.erase(FItems.begin() + i);
    Item->FParent = nullptr;
    Item->setParent(nullptr);
}

void TMenuItem::Delete(int Index)
{
    if (Index >= 0 && Index < Count())
        delete FItems[std::size_t(Index)];
}

void TMenuItem::Clear()
{
    while (!FItems.empty())
        delete FItems.back();
}

TMenuItem *TMenuItem::Find(const QString &Caption) const
{
    for (TMenuItem *item : FItems)
        if (QString(item->Caption()).remove(QLatin1Char('&')) ==
            QString(Caption).remove(QLatin1Char('&')))
            return item;
    return nullptr;
}

void TMenuItem::Click()
{
    if (!Enabled())
        return;
    if (FAutoCheck && !FAction)
        SetChecked(FRadioItem ? true : !FChecked);
    if (OnClick)
        OnClick(this);
    else if (FAction)
        FAction->Execute();
}

// ================================================================ TPopupMenu

TPopupMenu::TPopupMenu(QObject *AOwner) : QObject(AOwner), FItems(std::make_unique<TMenuItem>()) {}

TPopupMenu::~TPopupMenu()
{
    if (FMenu)
        FMenu->disconnect(this);
    ClosePopup();
}

QMenu *TPopupMenu::Menu() const
{
    return FMenu && FMenu->isVisible() ? FMenu.data() : nullptr;
}

void TPopupMenu::Build(QMenu *Menu, TMenuItem *Parent)
{
    // Lines only between shown entries: none first, none last, never two in a row (the entries
    // between them may be hidden).
    bool lineDue = false;
    bool shown = false;
    for (int i = 0; i < Parent->Count(); ++i) {
        TMenuItem *item = Parent->Items(i);
        if (!item->Visible())
            continue;
        if (item->IsLine()) {
            lineDue = shown;
            continue;
        }
        if (lineDue)
            Menu->addSeparator();
        lineDue = false;
        shown = true;
        if (item->Count() > 0) {
            QMenu *sub = Menu->addMenu(item->Caption());
            sub->setEnabled(item->Enabled());
            Build(sub, item);
            continue;
        }
        QAction *a = Menu->addAction(item->Caption());
        a->setEnabled(item->Enabled());
        a->setShortcut(item->ShortCut());
        a->setToolTip(PlainToolTip(GetShortHint(item->Hint())));
        TImageList *images = FImages;
        if (!images && item->Action())
            images = item->Action()->Images();
        if (images && item->ImageIndex() >= 0)
            a->setIcon(images->ToIcon(item->ImageIndex()));
        if (item->Checked() || item->AutoCheck() || item->RadioItem()) {
            a->setCheckable(true);
            a->setChecked(item->Checked());
        }
        if (item->Default()) {
            QFont f = a->font();
            f.setBold(true);
            a->setFont(f);
        }
        // The click runs once the menu has closed, from the event loop, as a chosen command did:
        // its handler may open another menu or a window.
        QPointer<TMenuItem> alive = item;
        QObject::connect(
            a, &QAction::triggered, this,
            [alive] {
                if (alive)
                    alive->Click();
            },
            Qt::QueuedConnection);
    }
}

QWidget *TPopupMenu::OwnerWidget() const
{
    return qobject_cast<QWidget *>(parent());
}

void TPopupMenu::Popup(int X, int Y)
{
    ClosePopup();
    if (OnPopup)
        OnPopup(this);
    auto *menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    Build(menu, FItems.get());
    QObject::connect(menu, &QMenu::aboutToHide, this, [this] {
        if (OnClose)
            OnClose(this);
    });
    FMenu = menu;
    // The menu is a window of its own: left alone, it would stay open over whatever comes up when
    // its owner leaves the screen, and its entries would act there. A control hears of that with
    // its window (hidden, closed) and with the sheet it sits on (another sheet turned up).
    FWatched = OwnerWidget();
    if (FWatched)
        FWatched->installEventFilter(this);
    menu->popup(QPoint(X, Y));
}

bool TPopupMenu::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Closed, the menu frees itself later: the window may hide while the menu handles an event
    // of its own (Esc on the full screen's menu closes the full screen).
    if (AWatched == FWatched && AEvent->type() == QEvent::Hide && FMenu)
        FMenu->close();
    return false;
}

void TPopupMenu::ClosePopup()
{
    if (FWatched) {
        FWatched->removeEventFilter(this);
        FWatched.clear();
    }
    if (FMenu) {
        QMenu *menu = FMenu.data();
        FMenu.clear();
        menu->close();
        delete menu;
    }
}
