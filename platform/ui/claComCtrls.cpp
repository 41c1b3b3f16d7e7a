/*
 * Builds the tool bar, the text editor, the page control, the progress bar and the status bar on
 * the control base classes. The editor and the progress bar keep their content in a wrapped Qt
 * widget, while the other three hold a list of parts and work out positions from it. Changes
 * travel from part to owner: a tool button has its bar arrange again, a sheet has its page control
 * rebuild the tabs, a panel reports its index to the status bar. The flags FArranging and FSyncing
 * keep arranging and tab rebuilding from answering events that they cause themselves.
 */
#include "claComCtrls.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>

#include <algorithm>
#include <cmath>

// ================================================================ TToolButton

TToolButton::TToolButton(QWidget *AParent) : TSpeedButton(AParent)
{
    SetFlat(true);
}

void TToolButton::SetStyle(TToolButtonStyle Value)
{
    FStyle = Value;
    // The style decides the width, so the buttons to the right have to move. Outside a tool bar
    // there is nothing to arrange.
    if (auto *bar = dynamic_cast<TToolBar *>(Parent()))
        bar->ArrangeButtons();
    update();
}

void TToolButton::Paint()
{
    if (FStyle == tbsButton) {
        TSpeedButton::Paint();
        return;
    }
    // A separator: an etched vertical line in the middle.
    TCanvas &c = Canvas();
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
    // The shadow line and the highlight line right of it make the groove: a width of 8 puts them
    // at 3 and 4.
    const int x = Width() / 2 - 1;
    c.Pen.Color = clBtnShadow;
    c.MoveTo(x, 2);
    c.LineTo(x, Height() - 2);
    c.Pen.Color = clBtnHighlight;
    c.MoveTo(x + 1, 2);
    c.LineTo(x + 1, Height() - 2);
}

void TToolButton::VisibleChanged()
{
    // A hidden button takes no room, so the others close the gap or make room again.
    if (auto *bar = dynamic_cast<TToolBar *>(Parent()))
        bar->ArrangeButtons();
}

// ================================================================ TToolBar

TToolBar::TToolBar(QWidget *AParent) : TCustomControl(AParent)
{
    SetBounds(Left(), Top(), 150, 29);
}

TToolButton *TToolBar::AddButton(TAction *Action)
{
    auto *button = new TToolButton(this);
    button->SetFlat(FFlat);
    button->SetImages(FImages);
    button->SetDisabledImages(FDisabledImages);
    FButtons.push_back(button);
    button->SetAction(Action);
    // SetAction has just replaced the list if the action brings its own.
    if (FImages)
        button->SetImages(FImages); // the bar's pictures win over the action's
    ArrangeButtons();
    return button;
}

TToolButton *TToolBar::AddSeparator()
{
    auto *button = new TToolButton(this);
    FButtons.push_back(button);
    button->SetStyle(tbsSeparator);
    ArrangeButtons();
    return button;
}

void TToolBar::SetImages(TImageList *Value)
{
    FImages = Value;
    for (TToolButton *b : FButtons)
        b->SetImages(Value);
}

void TToolBar::SetDisabledImages(TImageList *Value)
{
    FDisabledImages = Value;
    for (TToolButton *b : FButtons)
        b->SetDisabledImages(Value);
}

void TToolBar::SetButtonSize(int AWidth, int AHeight)
{
    FButtonWidth = AWidth;
    FButtonHeight = AHeight;
    ArrangeButtons();
}

void TToolBar::SetSeparatorWidth(int Value)
{
    FSeparatorWidth = Value;
    ArrangeButtons();
}

void TToolBar::SetIndent(int Value)
{
    FIndent = Value;
    ArrangeButtons();
}

void TToolBar::SetFlat(bool Value)
{
    FFlat = Value;
    for (TToolButton *b : FButtons)
        b->SetFlat(Value);
}

void TToolBar::ArrangeButtons()
{
    // Placing a button can lead back here through its handlers; the outer loop already places the
    // rest, so the nested call does nothing.
    if (FArranging)
        return;
    FArranging = true;
    int x = FIndent;
    for (TToolButton *b : FButtons) {
        if (!b->Visible())
            continue;
        // With indent 0, button width 23 and separator width 8, a button, a separator and a button
        // start at 0, 23 and 31. Hidden ones do not advance x.
        const int w = b->Style() == tbsSeparator ? FSeparatorWidth : FButtonWidth;
        b->SetBounds(x, 0, w, FButtonHeight);
        x += w;
    }
    FArranging = false;
}

void TToolBar::Resize()
{
    ArrangeButtons();
    TCustomControl::Resize();
}

// ================================================================ TRichEdit

TRichEdit::TRichEdit(QWidget *AParent) : TControl(AParent), FEditor(new QTextEdit)
{
    FEditor->setAcceptRichText(false);
    // No undo steps are kept, so they do not pile up as lines are added, and the user cannot undo
    // an edit.
    FEditor->setUndoRedoEnabled(false);
    FEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FEditor->document()->setDocumentMargin(1);
    SetInnerWidget(FEditor);
    SetTabStop(true);
    // Fires for changes made by the program as well, such as SetText, InsertLine and Clear, not
    // just for typing.
    QObject::connect(FEditor, &QTextEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
    // Text put in at the very top (the newest line of a log) shows: the view goes to the top.
    QObject::connect(FEditor->document(), &QTextDocument::contentsChange, this,
                     [this](int position, int, int added) {
                         // Queued, so the scroll happens after the edit is complete. The editor is
                         // the context of the call, which is dropped if the editor is destroyed
                         // first.
                         if (position == 0 && added > 0)
                             QMetaObject::invokeMethod(
                                 FEditor, [e = FEditor] { e->verticalScrollBar()->setValue(0); },
                                 Qt::QueuedConnection);
                     });
    FontChanged();
    SetBounds(Left(), Top(), 185, 89);
}

QTextDocument *TRichEdit::Document() const
{
    return FEditor->document();
}

QString TRichEdit::Text() const
{
    return FEditor->toPlainText();
}

void TRichEdit::SetText(const QString &Value)
{
    FEditor->setPlainText(Value);
}

QStringList TRichEdit::Lines() const
{
    // Splitting the text of an empty document would give one empty line instead of none.
    if (Document()->isEmpty())
        return {};
    return Text().split(QLatin1Char('\n'));
}

int TRichEdit::LineCount() const
{
    // Qt keeps one block even in an empty document; it is counted as no line.
    return Document()->isEmpty() ? 0 : Document()->blockCount();
}

void TRichEdit::Clear()
{
    FEditor->clear();
}

void TRichEdit::InsertLine(int Index, const QString &Line, bool Bold, bool Italic)
{
    QString text = Line;
    // "\r\n" goes first, because replacing '\r' alone first would turn each pair into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList parts = text.split(QLatin1Char('\n'));
    QTextCharFormat format;
    format.setFontWeight(Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(Italic);
    QTextDocument *doc = Document();
    // Read before anything is inserted, as the first insertion changes the answer.
    const bool wasEmpty = doc->isEmpty();
    QTextCursor cursor(doc);
    // One edit block makes a text of several lines arrive as a single change.
    cursor.beginEditBlock();
    if (Index < 0)
        Index = 0;
    // Indexes past the end append, and so does index 0 in an empty document, whose LineCount is 0.
    if (Index >= LineCount()) {
        cursor.movePosition(QTextCursor::End);
        for (int i = 0; i < parts.size(); ++i) {
            // An empty document already has a block for the first part; otherwise a new one is
            // opened first. Appending "a\nb" to "x" gives x, a, b.
            if (i > 0 || !wasEmpty)
                cursor.insertBlock();
            cursor.insertText(parts.at(i), format);
        }
    } else {
        // The block opened after each part pushes the old line down: "a" inserted at 1 into x, y
        // gives x, a, y.
        cursor.setPosition(doc->findBlockByNumber(Index).position());
        for (const QString &part : parts) {
            cursor.insertText(part, format);
            cursor.insertBlock();
        }
    }
    cursor.endEditBlock();
}

namespace {

QTextCharFormat FirstCharFormat(const QTextBlock &block)
{
    // An index without a line gives the default format, so LineBold and LineItalic answer false.
    if (!block.isValid())
        return {};
    // The length includes the block's end mark, so 1 means an empty line, which has no character
    // to ask.
    if (block.length() <= 1)
        return block.charFormat();
    QTextCursor c(block);
    // A cursor reports the format of the character before it, so it must first step past the first
    // one.
    c.movePosition(QTextCursor::NextCharacter);
    return c.charFormat();
}

} // namespace

bool TRichEdit::LineBold(int Index) const
{
    return FirstCharFormat(Document()->findBlockByNumber(Index)).fontWeight() >= QFont::Bold;
}

bool TRichEdit::LineItalic(int Index) const
{
    return FirstCharFormat(Document()->findBlockByNumber(Index)).fontItalic();
}

bool TRichEdit::ReadOnly() const
{
    return FEditor->isReadOnly();
}

void TRichEdit::SetReadOnly(bool Value)
{
    FEditor->setReadOnly(Value);
}

void TRichEdit::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    FEditor->setLineWrapMode(Value ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void TRichEdit::SetScrollBars(TScrollStyle Value)
{
    FScrollBars = Value;
    // The vertical bar shows even when the text fits, the horizontal one only when a line is too
    // wide.
    FEditor->setVerticalScrollBarPolicy(
        Value == ssVertical || Value == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    FEditor->setHorizontalScrollBarPolicy(
        Value == ssHorizontal || Value == ssBoth ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TRichEdit::SetColor(TColor Value)
{
    TControl::SetColor(Value);
    // The editor paints its background from its own Base colour, so the control's colour has to be
    // copied there.
    QPalette p = FEditor->palette();
    p.setColor(QPalette::Base, QColorOf(Value));
    FEditor->setPalette(p);
}

void TRichEdit::FontChanged()
{
    const TFont32 f = Font();
    FEditor->setFont(QFontOf(f));
    // InsertLine sets only weight and slant on its text; family and size come from this default,
    // so a new font reaches existing lines too.
    Document()->setDefaultFont(QFontOf(f));
    QPalette p = FEditor->palette();
    p.setColor(QPalette::Text, QColorOf(f.Color));
    FEditor->setPalette(p);
    TControl::FontChanged();
}

// ================================================================ TPageControl

TPageControl::TPageControl(QWidget *AParent) : TCustomControl(AParent), FTabs(new QTabBar(this))
{
    FTabs->setDrawBase(false);
    FTabs->setExpanding(false);
    FTabs->setFocusPolicy(Qt::TabFocus);
    QObject::connect(FTabs, &QTabBar::currentChanged, this, [this](int i) { UserChoseTab(i); });
    SetTabStop(true);
    FontChanged();
    SetBounds(Left(), Top(), 289, 193);
}

TPageControl::~TPageControl()
{
    // The sheets are child widgets and outlive this body. With their pointer cleared, their
    // destructors do not call RemovePage on a page control that is already half gone; the tab bar
    // is cut off for the same reason.
    FTabs->disconnect(this);
    for (TTabSheet *page : FPages)
        page->FPageControl = nullptr;
}

int TPageControl::ActivePageIndex() const
{
    const auto it = std::find(FPages.begin(), FPages.end(), FActive);
    return it == FPages.end() ? -1 : int(it - FPages.begin());
}

void TPageControl::SetActivePageIndex(int Index)
{
    // An index out of range leaves no page active and hides them all.
    SetActivePage(Index >= 0 && Index < PageCount() ? Pages(Index) : nullptr);
}

void TPageControl::SetActivePage(TTabSheet *Page)
{
    // A sheet of another page control is ignored; null is allowed and means no active page.
    if (Page && Page->FPageControl != this)
        return;
    // Set before SyncTabs, which picks the current tab by it. OnChange is not called from here, so
    // a switch made by the program does not raise it.
    FActive = Page;
    // Holds alignment back until the visibility of all pages is settled.
    DisableAlign();
    for (TTabSheet *p : FPages)
        p->SetVisible(p == Page);
    EnableAlign();
    SyncTabs();
}

void TPageControl::AddPage(TTabSheet *Page)
{
    FPages.push_back(Page);
    Page->SetAlign(alClient);
    // A new page starts hidden; the first one is then shown by SetActivePage because no page is
    // active yet.
    Page->SetVisible(false);
    if (!FActive)
        SetActivePage(Page);
    else
        SyncTabs();
}

void TPageControl::RemovePage(TTabSheet *Page)
{
    // Runs from the sheet's destructor, so the page must leave the list before SetActivePage walks
    // through it. If it was the active one, the first remaining page takes its place.
    FPages.erase(std::remove(FPages.begin(), FPages.end(), Page), FPages.end());
    if (FActive == Page)
        SetActivePage(FPages.empty() ? nullptr : FPages.front());
    else
        SyncTabs();
}

void TPageControl::SyncTabs()
{
    // Removing and adding tabs makes Qt report new current tabs; the flag keeps UserChoseTab from
    // taking them for the user's choice.
    FSyncing = true;
    while (FTabs->count() > 0)
        FTabs->removeTab(0);
    for (int i = 0; i < PageCount(); ++i) {
        TTabSheet *page = Pages(i);
        if (!page->TabVisible())
            continue;
        const int tab = FTabs->addTab(page->Caption());
        // Tab and page numbers differ once a tab is hidden: with the second of three pages hidden,
        // tab 1 belongs to page 2. UserChoseTab reads the page number back from here.
        FTabs->setTabData(tab, i);
        if (page == FActive)
            FTabs->setCurrentIndex(tab);
    }
    FSyncing = false;
    // The captions may have changed the size of the tab row, which decides its geometry and the
    // area left for the pages.
    Resize();
    Realign();
}

void TPageControl::UserChoseTab(int Index)
{
    if (FSyncing || Index < 0)
        return;
    TTabSheet *page = Pages(FTabs->tabData(Index).toInt());
    if (page == FActive)
        return;
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    // Qt has already moved to the clicked tab at this point, so a refusal has to put the old one
    // back.
    if (!allow) {
        SyncTabs(); // the tab of the page that stays
        return;
    }
    SetActivePage(page);
    if (OnChange)
        OnChange(this);
}

void TPageControl::AdjustClientRect(TRect &Rect)
{
    // Leaves out the tab row and a two-pixel border: with a row 20 high, a client area of 289 x
    // 193 becomes 2, 22 to 287, 191.
    Rect.Top += FTabs->sizeHint().height();
    Rect.Left += 2;
    Rect.Right -= 2;
    Rect.Bottom -= 2;
    Rect.Top += 2;
}

void TPageControl::Resize()
{
    // Never wider than the control; the row is raised so that no page covers it.
    FTabs->setGeometry(0, 0, std::min(Width(), FTabs->sizeHint().width()),
                       FTabs->sizeHint().height());
    FTabs->raise();
    TCustomControl::Resize();
}

void TPageControl::Paint()
{
    TCanvas &c = Canvas();
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
    // Starts on the last pixel line of the tab row, so frame and tabs overlap by one pixel.
    TRect r = Rect(0, FTabs->sizeHint().height() - 1, Width(), Height());
    c.Frame3D(r, clBtnHighlight, cl3DDkShadow, 1);
    c.Frame3D(r, clBtnFace, clBtnShadow, 1);
}

void TPageControl::FontChanged()
{
    FTabs->setFont(QFontOf(Font()));
    TCustomControl::FontChanged();
    if (HandleAllocated())
        SyncTabs();
}

// ================================================================ TTabSheet

TTabSheet::TTabSheet(TPageControl *APageControl)
    : TCustomControl(APageControl), FPageControl(APageControl)
{
    if (FPageControl)
        FPageControl->AddPage(this);
}

TTabSheet::~TTabSheet()
{
    // Null if the page control was destroyed first; then there is nothing to leave.
    if (FPageControl)
        FPageControl->RemovePage(this);
}

void TTabSheet::SetCaption(const QString &Value)
{
    FCaption = Value;
    if (FPageControl)
        FPageControl->SyncTabs();
}

int TTabSheet::PageIndex() const
{
    if (!FPageControl)
        return -1;
    for (int i = 0; i < FPageControl->PageCount(); ++i)
        if (FPageControl->Pages(i) == this)
            return i;
    return -1;
}

void TTabSheet::SetTabVisible(bool Value)
{
    FTabVisible = Value;
    if (FPageControl)
        FPageControl->SyncTabs();
}

// ================================================================ TProgressBar

TProgressBar::TProgressBar(QWidget *AParent) : TControl(AParent), FBar(new QProgressBar)
{
    FBar->setTextVisible(false);
    FBar->setRange(0, 100);
    FBar->setValue(0);
    SetInnerWidget(FBar);
    SetBounds(Left(), Top(), 150, 17);
}

int TProgressBar::Min() const
{
    return FBar->minimum();
}

void TProgressBar::SetMin(int Value)
{
    // Qt resets the bar when its value falls outside the new range, so the position is read before
    // and set again after.
    const int position = Position();
    FBar->setMinimum(Value);
    SetPosition(position);
}

int TProgressBar::Max() const
{
    return FBar->maximum();
}

void TProgressBar::SetMax(int Value)
{
    const int position = Position();
    // With position 80, a new maximum of 50 resets the bar, and SetPosition then brings it to 50.
    FBar->setMaximum(Value);
    SetPosition(position);
}

int TProgressBar::Position() const
{
    // Qt reports minimum - 1 for a reset bar.
    return std::max(FBar->value(), FBar->minimum());
}

void TProgressBar::SetPosition(int Value)
{
    // Qt ignores a value outside the range, so it is moved to the nearest end: 120 in 0 to 100
    // becomes 100.
    FBar->setValue(std::clamp(Value, FBar->minimum(), std::max(FBar->minimum(), FBar->maximum())));
}

// ---- status bar

void TStatusPanel::SetText(const QString &Value)
{
    // Setting the same text again causes neither a repaint nor an OnPanelChange call.
    if (FText == Value)
        return;
    FText = Value;
    FOwner->PanelChanged(FIndex);
}

void TStatusPanel::SetWidth(int Value)
{
    Value = std::max(0, Value);
    if (FWidth == Value)
        return;
    FWidth = Value;
    FOwner->PanelChanged(FIndex);
}

void TStatusPanel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    FOwner->PanelChanged(FIndex);
}

TStatusBar::TStatusBar(QWidget *AParent) : TCustomControl(AParent)
{
    SetParentColor(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 300, 19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

TStatusPanel *TStatusBar::AddPanel(int AWidth)
{
    // The bar owns the panel. PanelCount is read before the panel is added, so the index equals
    // its place in the list.
    FPanels.push_back(std::unique_ptr<TStatusPanel>(new TStatusPanel(this, PanelCount())));
    TStatusPanel *panel = FPanels.back().get();
    // Written directly, so adding a panel does not raise OnPanelChange.
    panel->FWidth = std::max(0, AWidth);
    update();
    return panel;
}

void TStatusBar::ClearPanels()
{
    // Pointers returned by AddPanel are invalid from here on.
    FPanels.clear();
    update();
}

void TStatusBar::SetSizeGrip(bool Value)
{
    FSizeGrip = Value;
    update();
}

void TStatusBar::PanelChanged(int Index)
{
    InvalidateRect(PanelRect(Index));
    // A wider or narrower panel moves every panel right of it.
    update();
    if (OnPanelChange)
        OnPanelChange(this, Index);
}

bool TStatusBar::GripShown() const
{
    // The grip shows only in a bar aligned to the bottom of a window that is neither maximized nor
    // full screen.
    if (!FSizeGrip || Align() != alBottom)
        return false;
    const QWidget *top = window();
    return top && top != this && !top->isMaximized() && !top->isFullScreen();
}

TRect TStatusBar::PanelRect(int Index) const
{
    if (Index < 0 || Index >= PanelCount())
        return Rect(0, 0, 0, 0);
    int left = 0;
    for (int i = 0; i < Index; ++i)
        left += FPanels[std::size_t(i)]->Width();
    int right = left + FPanels[std::size_t(Index)]->Width();
    // The last panel reaches the bar's right edge: widths 100, 50 and 80 in a bar of 300 put the
    // third at 150 to 300.
    if (Index == PanelCount() - 1)
        right = std::max(right, Width());
    // Panels after the right edge are cut off like any drawing outside the bar.
    return Rect(left, 0, right, Height());
}

int TStatusBar::PanelAt(int X, int Y) const
{
    if (Y < 0 || Y >= Height() || X < 0 || X >= Width())
        return -1;
    for (int i = 0; i < PanelCount(); ++i) {
        const TRect r = PanelRect(i);
        // The right edge belongs to the next panel: after a first panel of width 100, X = 100 hits
        // the second.
        if (X >= r.Left && X < r.Right)
            return i;
    }
    return -1;
}

namespace {
// The text's inset in its panel's frame, on either side.
constexpr int kPanelTextInset = 3;
// The frame and the gap to the next panel, at the panel's right.
constexpr int kPanelRightGap = 2;
} // namespace

TRect TStatusBar::PanelFrameRect(int Index) const
{
    TRect r = PanelRect(Index);
    const int grip = GripShown() ? std::min(Height(), 16) : 0;
    r.Top += 2;
    // In a bar 300 wide with a grip of 16, the last frame ends at 283, and that of a first panel
    // 100 wide at 98.
    r.Right = Index == PanelCount() - 1 ? Width() - grip - 1
                                        : std::min(r.Right, Width() - grip) - kPanelRightGap;
    return r;
}

TRect TStatusBar::PanelTextRect(int Index) const
{
    const TRect r = PanelFrameRect(Index);
    // Inside the sunken frame of one pixel.
    return ::Rect(r.Left + 1 + kPanelTextInset, r.Top + 1, r.Right - 1 - kPanelTextInset,
                  r.Bottom - 1);
}

int TStatusBar::PanelTextWidth(int Index) const
{
    if (Index < 0 || Index >= PanelCount() || FPanels[std::size_t(Index)]->Text().isEmpty())
        return 0;
    // The text's exact advance, rounded up: the drawing cuts a text wider by a fraction of a pixel.
    const double advance =
        QFontMetricsF(QFontOf(Font())).horizontalAdvance(FPanels[std::size_t(Index)]->Text());
    // The reverse of PanelTextRect for a panel other than the last: an advance of 50.2 needs 51 +
    // 8 + 2 = 61, whose frame ends at 59 and whose text runs from 4 to 55.
    return int(std::ceil(advance)) + 2 * (1 + kPanelTextInset) + kPanelRightGap;
}

bool TStatusBar::PanelTextCut(int Index) const
{
    if (Index < 0 || Index >= PanelCount() || FPanels[std::size_t(Index)]->Text().isEmpty())
        return false;
    // The same rule as the drawing's (TCanvas::DrawText).
    const QString &text = FPanels[std::size_t(Index)]->Text();
    // If shortening to the available width changes the text, it does not fit. A negative width
    // counts as 0.
    return QFontMetrics(QFontOf(Font()))
               .elidedText(text, Qt::ElideRight, std::max(0, PanelTextRect(Index).Width())) != text;
}

bool TStatusBar::event(QEvent *e)
{
    if (e->type() != QEvent::ToolTip)
        return TCustomControl::event(e);
    const auto *help = static_cast<QHelpEvent *>(e);
    const int index = PanelAt(help->pos().x(), help->pos().y());
    if (index < 0 || !PanelTextCut(index))
        return TCustomControl::event(e); // the bar's own hint, if it has one
    // The tip belongs to this panel's rectangle, so it goes away when the mouse moves to another
    // panel.
    const TRect r = PanelRect(index);
    QToolTip::showText(help->globalPos(), PlainToolTip(FPanels[std::size_t(index)]->Text()), this,
                       QRect(r.Left, r.Top, r.Width(), r.Height()));
    return true;
}

void TStatusBar::Paint()
{
    TCanvas &c = Canvas();
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
    // A thin line on top parts the bar from what lies above it.
    c.Pen.Color = clBtnShadow;
    c.MoveTo(0, 0);
    c.LineTo(Width(), 0);
    // Has to match the grip width in PanelFrameRect, or the last frame would run into the dots.
    const int grip = GripShown() ? std::min(Height(), 16) : 0;
    c.Font = Font();
    for (int i = 0; i < PanelCount(); ++i) {
        TRect r = PanelFrameRect(i);
        // Also skips panels beyond the right edge, whose frame ends before it starts: one starting
        // at 310 in a bar of 300 with a grip ends at 282 or 283.
        if (r.Right - r.Left < 4)
            continue;
        c.Frame3D(r, clBtnShadow, clBtnHighlight, 1);
        const TStatusPanel &p = *FPanels[std::size_t(i)];
        if (p.Text().isEmpty())
            continue;
        // An '&' in the text is drawn as it stands, and a text too long ends in an ellipsis.
        // Without a further flag it is left-aligned.
        unsigned flags = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
        if (p.Alignment() == taCenter)
            flags |= DT_CENTER;
        else if (p.Alignment() == taRightJustify)
            flags |= DT_RIGHT;
        const TRect text = PanelTextRect(i);
        // A clear brush keeps the text from painting a background; it is made solid again for the
        // fills of the grip.
        c.Brush.Style = TCanvas::bsClear;
        c.DrawText(text, flags, p.Text());
        c.Brush.Style = TCanvas::bsSolid;
    }
    if (grip > 0) {
        // Three rows of small dots rising to the corner.
        const int right = Width() - 3, bottom = Height() - 3;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col <= row; ++col) {
                // The dots form a triangle in the corner: at 300 x 19 row 0 has one at 296, 15,
                // and row 2 has three at 288, 15, at 292, 11 and at 296, 7.
                const int x = right - (row - col) * 4 - 1, y = bottom - col * 4 - 1;
                c.Brush.Color = clBtnHighlight;
                c.FillRect(::Rect(x, y, x + 2, y + 2));
                // Drawn second and one pixel up and left, so the highlight stays visible only
                // along the lower right of the dot.
                c.Brush.Color = clBtnShadow;
                c.FillRect(::Rect(x - 1, y - 1, x + 1, y + 1));
            }
    }
}
