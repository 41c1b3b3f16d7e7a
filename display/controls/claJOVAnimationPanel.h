#pragma once

// The page container of the main window's side panels and client area: pages with a self-drawn
// tab strip and, optionally, a header with a caption and a pin button. Docked at a window edge it
// slides open while the mouse is on its side of its inner edge or the focus is inside one of its
// pages, and slides shut to its tab strip otherwise, unless it is pinned (Fixed). A client panel
// never animates. Three timers of 25 ms decide and drive the sliding (tests step them with the
// manual timer clock). The header takes its highlight colour whenever the focus is inside one of
// the pages, whether the panel slides or not. Ctrl+Tab and Ctrl+Shift+Tab page through the tabs
// while the focus is in the panel or inside it; the panel's own focus shows as a dotted frame on
// the active tab. A one-pixel line marks the panel's inner edge.
//
// Ownership: pages are child controls of their panel; the panel's page list does not own them.
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claJOVShapePanel.h"

#include <QMetaObject>

#include <functional>
#include <vector>

class TImage32;
class TJOVAnimationPanel;
class TSpeedButton;
class TTimer;

enum TJOVAnimationPanelTyp { apNone, apLeft, apRight, apTop, apBottom, apClient };

using TTabChangingEvent = std::function<void(TObject *Sender, bool &AllowChange)>;

class TJOVAnimationPanelTabsheet : public TJOVShapePanel
{
public:
    explicit TJOVAnimationPanelTabsheet(QWidget *AOwner = nullptr);
    ~TJOVAnimationPanelTabsheet() override;

    TJOVAnimationPanel *AnimationPanel() const { return FAnimationPanel; }
    // Joins the panel (as its child and its last page); nullptr or the current panel is ignored.
    void SetAnimationPanel(TJOVAnimationPanel *Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    // Position in the panel's page list, -1 without a panel.
    int PageIndex() const;
    // Moves the page; a position outside the list raises EListError.
    void SetPageIndex(int Value);
    int SavePageIndex() const { return FSavePageIndex; }
    bool TabVisible() const { return FTabVisible; }
    // Hiding the active page's tab activates the next page with a visible tab.
    void SetTabVisible(bool Value);
    // The hint of the page's tab.
    QString TabHint() const { return FTabHint; }
    void SetTabHint(const QString &Value) { FTabHint = Value; }

private:
    friend class TJOVAnimationPanel;
    TJOVAnimationPanel *FAnimationPanel = nullptr; // the parent
    QString FCaption;
    int FSavePageIndex = -1;
    bool FTabVisible = true;
    QString FTabHint;
};

class TJOVAnimationPanelCaption : public TJOVShapePanel
{
public:
    static constexpr TColor kTabColor = 14344679;
    static constexpr TColor kHoverColor = 15528952;
    static constexpr TColor kActiveColor = 11451850;

    TJOVAnimationPanelCaption(TJOVAnimationPanel *APanel);

    int OffsetTop() const { return FOffsetTop; }
    void SetOffsetTop(int Value);
    int OffsetBottom() const { return FOffsetBottom; }
    void SetOffsetBottom(int Value);
    TJOVAnimationPanelTyp Typ() const { return FTyp; }
    void SetTyp(TJOVAnimationPanelTyp Value);
    // The tab slot at a point of the strip (-1: none).
    int SlotAt(int X, int Y) const;
    int MouseOverIndex() const { return FMouseOverIndex; }
    void UpdateTabs();
    const TBitmap32 &Picture() const { return FShowBitmap; }

protected:
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseLeave() override;

private:
    int Length() const;
    void DrawPicture();

    TJOVAnimationPanel *FPanel; // the parent
    TBitmap32 FShowBitmap;
    int FOffsetBottom = 0;
    int FOffsetTop = 5;
    int FMouseOverIndex = -1;
    TJOVAnimationPanelTyp FTyp = apNone;
};

class TJOVAnimationPanel : public TJOVShapePanel
{
public:
    static constexpr int kCollapsedSize = 27;
    static constexpr TColor kPanelColor = 15263976;
    static constexpr TColor kHeaderColor = 15528952;
    static constexpr TColor kHeaderFocusColor = 11253181;

    explicit TJOVAnimationPanel(QWidget *AOwner = nullptr);
    ~TJOVAnimationPanel() override;

    // Ends the set-up: the sizes set so far are the open sizes; the first page becomes active and
    // a side panel that is not pinned shuts to its tab strip.
    void Loaded();

    TJOVAnimationPanelTyp Typ() const { return FTyp; }
    void SetTyp(TJOVAnimationPanelTyp Value);
    bool Animated() const { return FAnimated; }
    void SetAnimated(bool Value);
    int AniSpeed() const { return FAniSpeed; }
    void SetAniSpeed(int Value) { FAniSpeed = std::clamp(Value, 1, 255); }
    bool Open() const { return FOpen; }
    bool Fixed() const { return FFixed; }
    void SetFixed(bool Value);
    QString HeaderCaption() const { return FHeaderCaption; }
    void SetHeaderCaption(const QString &Value);
    bool HeaderVisible() const { return FHeaderVisible; }
    void SetHeaderVisible(bool Value);
    // The room for a page's content when open.
    int GetMaxWidth() const;
    int GetMaxHeight() const;
    void SetColor(TColor Value) override;

    TJOVAnimationPanelTabsheet *ActivePage() const { return FActivePage; }
    void SetActivePage(TJOVAnimationPanelTabsheet *Value);
    void SetTabIndex(int Value);
    int PageCount() const { return int(FPages.size()); }
    int PageCountVisible() const;
    TJOVAnimationPanelTabsheet *GetPage(int AIndex) const;
    int GetIndexOfVisiblePage(int AIndex) const;
    TJOVAnimationPanelTabsheet *FindNextPage(TJOVAnimationPanelTabsheet *ACurPage, bool AGoForward,
                                             bool ACheckTabVisible) const;
    void SelectNextPage(bool AGoForward, bool ACheckTabVisible);
    void InsertPage(TJOVAnimationPanelTabsheet *ATab);
    void RemovePage(TJOVAnimationPanelTabsheet *APage);
    void ResizePages();
    void TabsChanged();
    // The tabs are the pages themselves (PageIndex moves a page): this only repaints the strip.
    void MoveTab(int ACurIndex, int ANewIndex);

    TJOVAnimationPanelCaption *TabStrip() const { return FCaption; }
    TSpeedButton *PinButton() const { return FPinButton; }
    TJOVShapePanel *Header() const { return FHeader; }
    TJOVShapePanel *Bevel() const { return FBevel; }
    TTimer *TimerState() const { return FTimerState; }

    TNotifyEvent OnAnimate;
    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;
    TNotifyEvent OnFixedChange;
    TNotifyEvent OnStateChange;
    TNotifyEvent OnLoaded;

protected:
    void Resize() override;
    void KeyDown(int &Key, TShiftState Shift) override;
    void DoEnter() override;
    void DoExit() override;

private:
    friend class TJOVAnimationPanelTabsheet;
    void LayoutChildren();
    void LayoutHeader();
    void DrawHeaderCaption();
    void ShowPinGlyph();
    void SetPageMargins();
    TRect PageBounds() const;
    bool PageHasFocus() const;
    void FocusChanged();
    bool CursorOnSide() const;
    void StateTick();
    // The state timer looks again at the pointer and the focus (unless pinned or a client panel).
    void WakeState();
    void ExpandTick();
    void CollapseTick();
    void PinClick();
    bool Vertical() const { return FTyp == apLeft || FTyp == apRight || FTyp == apNone; }

    TJOVShapePanel *FBevel = nullptr;
    TJOVShapePanel *FHeader = nullptr;
    TImage32 *FImgCaption = nullptr;
    TSpeedButton *FPinButton = nullptr;
    TJOVAnimationPanelCaption *FCaption = nullptr;
    TTimer *FTimerState = nullptr;
    TTimer *FTimerExpand = nullptr;
    TTimer *FTimerCollapse = nullptr;
    std::vector<TJOVAnimationPanelTabsheet *> FPages; // children, not owned by the list
    TJOVAnimationPanelTabsheet *FActivePage = nullptr;
    bool FAnimated = true;
    int FAniSpeed = 20;
    bool FOpen = false;
    bool FFixed = false;
    bool FHeaderVisible = true;
    QString FHeaderCaption;
    bool FInSetActiveTab = false;
    TJOVAnimationPanelTyp FTyp = apNone;
    int FMaxWidth = 200;
    int FMaxHeight = 200;
    bool FLoading = true;
    bool FDestroying = false;
    QMetaObject::Connection FFocusConnection;
    // Owns the panel's calls on pointer moves: it goes with the panel's own members, before the
    // children, whose going may still move the pointer as the program sees it.
    QObject FMouseCalls;
};
