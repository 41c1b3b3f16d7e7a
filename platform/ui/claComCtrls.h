#pragma once

// The common controls: tool bar, rich edit and page control.
//
// TToolBar: a row of tool buttons from left to right (after Indent), each ButtonWidth x
// ButtonHeight, separators SeparatorWidth wide. A button on an action shows the action's image
// from the bar's Images, or from DisabledImages while the action is disabled (Images greyed when
// there are none), its hint as tooltip, and follows the action's enabled and visible state; a
// click runs the action. Hidden buttons take no room.
//
// TRichEdit: a text pane of lines in which a line may be bold or italic. Text is always plain:
// nothing put in, typed or pasted is ever taken for markup. InsertLine puts a line above the one
// at Index (0: on top). The document (Document()) may also be written directly by code that keeps
// lines of its own (a log writer). Whatever is put in at the very top scrolls the view to the top,
// so that the newest line of a log shows.
//
// TPageControl and TTabSheet: pages on top of each other with a row of tabs; a sheet is made with
// the page control as its parent and shows when it is the active page (the first page becomes
// active). Choosing a tab by the user runs OnChanging (may refuse) and OnChange; setting the active
// page from code runs neither.
//
// TProgressBar (150 x 17): Position between Min and Max (clamped), drawn as a filled bar.
//
// Thread contract: main thread only.

#include "claButtons.h"
#include "claControl.h"
#include "claImageList.h"
#include "claMenus.h"
#include "claStdCtrls.h"

#include <QPointer>
#include <QStringList>
#include <memory>

#include <vector>

class QProgressBar;
class QTabBar;
class QTextDocument;
class QTextEdit;
class TToolBar;

enum TToolButtonStyle { tbsButton, tbsSeparator };

class TToolButton : public TSpeedButton
{
public:
    explicit TToolButton(QWidget *AParent = nullptr);

    TToolButtonStyle Style() const { return FStyle; }
    void SetStyle(TToolButtonStyle Value);

protected:
    void Paint() override;
    void VisibleChanged() override;

private:
    TToolButtonStyle FStyle = tbsButton;
};

class TToolBar : public TCustomControl
{
public:
    explicit TToolBar(QWidget *AParent = nullptr);

    TToolButton *AddButton(TAction *Action);
    TToolButton *AddSeparator();
    int ButtonCount() const { return int(FButtons.size()); }
    TToolButton *Buttons(int Index) const { return FButtons.at(std::size_t(Index)); }

    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value);
    TImageList *DisabledImages() const { return FDisabledImages; }
    void SetDisabledImages(TImageList *Value);
    int ButtonWidth() const { return FButtonWidth; }
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonSize(int AWidth, int AHeight);
    int SeparatorWidth() const { return FSeparatorWidth; }
    void SetSeparatorWidth(int Value);
    int Indent() const { return FIndent; }
    void SetIndent(int Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);

    // Places the buttons again (adding, hiding and resizing do it themselves).
    void ArrangeButtons();

protected:
    void Resize() override;

private:
    friend class TToolButton;

    std::vector<TToolButton *> FButtons; // Qt children
    QPointer<TImageList> FImages;        // not owned
    QPointer<TImageList> FDisabledImages;
    int FButtonWidth = 23;
    int FButtonHeight = 22;
    int FSeparatorWidth = 8;
    int FIndent = 0;
    bool FFlat = true;
    bool FArranging = false;
};

class TRichEdit : public TControl
{
public:
    explicit TRichEdit(QWidget *AParent = nullptr);

    QTextDocument *Document() const;
    QString Text() const;
    // Replaces the whole text (plain); every line plain style.
    void SetText(const QString &Value);
    QStringList Lines() const;
    int LineCount() const;
    void Clear();
    // A line (line breaks in it make several lines, all of the same style) above line Index;
    // an Index past the end appends.
    void InsertLine(int Index, const QString &Line, bool Bold = false, bool Italic = false);
    // The style of the line's first character.
    bool LineBold(int Index) const;
    bool LineItalic(int Index) const;

    bool ReadOnly() const;
    void SetReadOnly(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    void SetColor(TColor Value) override;

    QTextEdit *Editor() const { return FEditor; }
    TNotifyEvent OnChange;

protected:
    void FontChanged() override;

private:
    QTextEdit *FEditor; // inner widget
    bool FWordWrap = true;
    TScrollStyle FScrollBars = ssNone;
};

class TTabSheet;

using TTabChangingEvent = std::function<void(TObject *Sender, bool &AllowChange)>;

class TPageControl : public TCustomControl
{
public:
    explicit TPageControl(QWidget *AParent = nullptr);
    ~TPageControl() override;

    int PageCount() const { return int(FPages.size()); }
    TTabSheet *Pages(int Index) const { return FPages.at(std::size_t(Index)); }
    TTabSheet *ActivePage() const { return FActive; }
    void SetActivePage(TTabSheet *Page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int Index);

    QTabBar *TabBar() const { return FTabs; }
    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

protected:
    void Paint() override;
    void AdjustClientRect(TRect &Rect) override;
    void Resize() override;
    void FontChanged() override;

private:
    friend class TTabSheet;
    void AddPage(TTabSheet *Page);
    void RemovePage(TTabSheet *Page);
    void UserChoseTab(int Index);
    void SyncTabs();

    QTabBar *FTabs;                  // a Qt child, above the pages
    std::vector<TTabSheet *> FPages; // Qt children
    TTabSheet *FActive = nullptr;
    bool FSyncing = false;
};

class TTabSheet : public TCustomControl
{
public:
    // Parent: the page control the sheet belongs to.
    explicit TTabSheet(TPageControl *APageControl);
    ~TTabSheet() override;

    TPageControl *PageControl() const { return FPageControl; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    int PageIndex() const;
    // Whether the sheet has a tab (a sheet without one can still be made active by code).
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);

private:
    friend class TPageControl;
    TPageControl *FPageControl;
    QString FCaption;
    bool FTabVisible = true;
};

class TProgressBar : public TControl
{
public:
    explicit TProgressBar(QWidget *AParent = nullptr);

    int Min() const;
    void SetMin(int Value);
    int Max() const;
    void SetMax(int Value);
    int Position() const;
    void SetPosition(int Value);
    void StepBy(int Delta) { SetPosition(Position() + Delta); }

    QProgressBar *Editor() const { return FBar; }

private:
    QProgressBar *FBar; // inner widget
};

// TStatusBar: the bar at the bottom of a window (aligned to the bottom, 19 pixels high), divided
// into panels from left to right. Each panel is Width pixels wide and shows its Text as plain text
// on one line ('&' as typed), left, centred or right by its Alignment, cut with "..." when it does
// not fit; the last panel reaches to the right edge whatever its width. Panels are drawn sunken in
// the bar's colour; a size grip is drawn in the bottom-right corner when SizeGrip is set and the
// bar sits at the bottom of a window that is not maximised. A panel whose text is cut shows the
// whole text as the tooltip over it; PanelTextWidth tells an owner how wide a panel must be to show
// its text whole.
class TStatusBar;

class TStatusPanel
{
public:
    QString Text() const { return FText; }
    void SetText(const QString &Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    int Index() const { return FIndex; }

private:
    friend class TStatusBar;
    explicit TStatusPanel(TStatusBar *AOwner, int AIndex) : FOwner(AOwner), FIndex(AIndex) {}
    TStatusBar *FOwner;
    int FIndex;
    QString FText;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
};

class TStatusBar : public TCustomControl
{
public:
    explicit TStatusBar(QWidget *AParent = nullptr);
    ~TStatusBar() override;

    // A new panel at the right end, Width pixels wide.
    TStatusPanel *AddPanel(int AWidth = 50);
    int PanelCount() const { return int(FPanels.size()); }
    TStatusPanel *Panels(int Index) const { return FPanels.at(std::size_t(Index)).get(); }
    void ClearPanels();
    // Where panel Index is drawn (the last one reaches the right edge); empty for a bad index.
    TRect PanelRect(int Index) const;
    // The panel under a client point (-1 when none).
    int PanelAt(int X, int Y) const;
    // The width panel Index needs to show its text whole (0 for an empty text or a bad index).
    int PanelTextWidth(int Index) const;
    // Panel Index is too narrow for its text, which is shown cut.
    bool PanelTextCut(int Index) const;

    bool SizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool Value);

    // Raised after a panel's text, width or alignment changed (the panel's index).
    std::function<void(TObject *Sender, int Index)> OnPanelChange;

protected:
    void Paint() override;
    bool event(QEvent *e) override;

private:
    friend class TStatusPanel;
    void PanelChanged(int Index);
    bool GripShown() const;
    // Where panel Index's sunken frame is drawn, and its text inside.
    TRect PanelFrameRect(int Index) const;
    TRect PanelTextRect(int Index) const;

    std::vector<std::unique_ptr<TStatusPanel>> FPanels;
    bool FSizeGrip = true;
};
