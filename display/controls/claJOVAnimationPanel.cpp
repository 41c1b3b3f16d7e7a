/*
 * Implements a docked panel with tabbed pages that slides open when the pointer or the focus comes
 * to it and slides shut afterwards, unless it is pinned. The panel owns the page order and the
 * active page; pages register through SetAnimationPanel, and the tab strip keeps no list of its
 * own but asks the panel while drawing and hit testing. Mouse, focus and activation events only
 * wake a state timer, whose tick decides between open and closed and starts one of two animation
 * timers. Loaded must run once the initial size is set, because the size recorded until then is
 * the one the panel opens to.
 */
#include "claJOVAnimationPanel.h"

#include "claButtons.h"
#include "claException.h"
#include "claImage32.h"
#include "claTimer.h"
#include "uJOVGR32Tools.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QShortcut>

#include <algorithm>
#include <cmath>

namespace {

// Milliseconds between ticks, shared by the state timer and both animation timers.
constexpr int kTimerInterval = 25;
constexpr TColor kTabFrameColor = 10132122;
constexpr TColor kPageColor = 14344679;
constexpr TColor32 kFocusDotColor = 0xFF3F3F3Fu;

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int RoundEven(double v)
{
    return int(std::nearbyint(v));
}

// The pin glyph: a needle with its head, lying (not pinned) or standing (pinned), on the header
// colour.
TBitmap32 PinGlyph(bool APinned, TColor ABack)
{
    TBitmap32 b;
    b.SetSize(17, 17);
    b.Clear(Color32(ABack));
    const TColor32 ink = Color32(4210752);
    if (APinned) {
        b.FillRectS(5, 2, 12, 9, ink);
        b.FillRectS(3, 9, 14, 10, ink);
        b.FillRectS(8, 10, 9, 16, ink);
    } else {
        b.FillRectS(8, 5, 15, 12, ink);
        b.FillRectS(7, 3, 8, 14, ink);
        b.FillRectS(1, 8, 7, 9, ink);
    }
    return b;
}

} // namespace

// ---- page

TJOVAnimationPanelTabsheet::TJOVAnimationPanelTabsheet(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    SetBorder(1);
    SetColor(kPageColor);
    SetShowHint(false);
}

// A page that dies before its panel takes itself out of the page list, which would otherwise keep
// a dangling pointer. A dying panel clears the back pointer first, and then nothing happens here.
TJOVAnimationPanelTabsheet::~TJOVAnimationPanelTabsheet()
{
    if (FAnimationPanel)
        FAnimationPanel->RemovePage(this);
}

// Null is ignored, so this call moves a page between panels but does not detach it. The old panel
// must drop the page while the page still points to it, since the search for a successor asks the
// page for its index there.
void TJOVAnimationPanelTabsheet::SetAnimationPanel(TJOVAnimationPanel *Value)
{
    if (!Value || Value == FAnimationPanel)
        return;
    if (FAnimationPanel)
        FAnimationPanel->RemovePage(this);
    FAnimationPanel = Value;
    SetParent(Value);
    Value->InsertPage(this);
}

void TJOVAnimationPanelTabsheet::SetCaption(const QString &Value)
{
    FCaption = Value;
    if (FAnimationPanel)
        FAnimationPanel->TabsChanged();
}

// Position among all pages, hidden tabs included; -1 without a panel or when the page is not in
// its list.
int TJOVAnimationPanelTabsheet::PageIndex() const
{
    if (!FAnimationPanel)
        return -1;
    const auto &pages = FAnimationPanel->FPages;
    const auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : int(it - pages.begin());
}

void TJOVAnimationPanelTabsheet::SetPageIndex(int Value)
{
    if (!FAnimationPanel)
        return;
    auto &pages = FAnimationPanel->FPages;
    const int last = int(pages.size()) - 1;
    // Negative positions are as invalid as positions past the end.
    if (Value < 0 || Value > last)
        throw EListError(QStringLiteral("%1 ist ein ungültiger Wert für PageIndex.  PageIndex muss "
                                        "zwischen 0 und %2 liegen")
                             .arg(Value)
                             .arg(last));
    const int current = PageIndex();
    // Value is the position after the move: with A B C D, moving B to 2 erases it to A C D and
    // inserts it to A C B D.
    if (current >= 0) {
        pages.erase(pages.begin() + current);
        pages.insert(pages.begin() + Value, this);
    }
    FSavePageIndex = Value;
    FAnimationPanel->TabsChanged();
}

void TJOVAnimationPanelTabsheet::SetTabVisible(bool Value)
{
    if (Value == FTabVisible)
        return;
    // The flag has to change before the next page is searched, or a tab being hidden could still
    // be chosen. A tab that becomes visible while no page is active triggers the same search, so
    // the panel gets an active page again.
    FTabVisible = Value;
    if (FAnimationPanel) {
        if (FAnimationPanel->ActivePage() == this || !FAnimationPanel->ActivePage())
            FAnimationPanel->SelectNextPage(true, true);
        FAnimationPanel->TabsChanged();
    }
}

// ---- tab strip

TJOVAnimationPanelCaption::TJOVAnimationPanelCaption(TJOVAnimationPanel *APanel)
    : TJOVShapePanel(APanel), FPanel(APanel)
{
    SetWidth(26);
    SetColor(TJOVAnimationPanel::kPanelColor);
}

void TJOVAnimationPanelCaption::SetOffsetTop(int Value)
{
    FOffsetTop = Value;
    UpdateTabs();
}

void TJOVAnimationPanelCaption::SetOffsetBottom(int Value)
{
    FOffsetBottom = Value;
    UpdateTabs();
}

void TJOVAnimationPanelCaption::SetTyp(TJOVAnimationPanelTyp Value)
{
    FTyp = Value;
    UpdateTabs();
}

// Extent of the strip in the direction in which the tabs follow each other: its height for side
// panels, its width for the others.
int TJOVAnimationPanelCaption::Length() const
{
    return (FTyp == apNone || FTyp == apLeft || FTyp == apRight) ? Height() : Width();
}

// Maps a point to the position among the visible tabs, not to a page index; callers convert it
// with GetIndexOfVisiblePage. With length 200, both offsets 10 and three tabs, a slot is 60 long
// and coordinate 75 gives 65 / 60, so slot 1.
int TJOVAnimationPanelCaption::SlotAt(int X, int Y) const
{
    const int n = FPanel ? FPanel->PageCountVisible() : 0;
    if (n == 0)
        return -1;
    const double q = double(Length() - FOffsetTop - FOffsetBottom) / n;
    // Offsets that use up the whole length leave no slot to hit and must not become the divisor.
    if (q <= 0)
        return -1;
    const int c = (FTyp == apNone || FTyp == apLeft || FTyp == apRight) ? Y : X;
    const int slot = int(std::trunc((c - FOffsetTop) / q));
    return (slot >= 0 && slot < n) ? slot : -1;
}

// Redraws the cached picture at once and only then asks for a repaint, because Paint merely copies
// the cache while the size is unchanged.
void TJOVAnimationPanelCaption::UpdateTabs()
{
    DrawPicture();
    update();
}

// A dotted frame inside the rectangle (right and bottom edge excluded): dark dots every other
// pixel.
void DottedFrame(TBitmap32 &ABitmap, int ALeft, int ATop, int ARight, int ABottom)
{
    if (ARight - ALeft < 2 || ABottom - ATop < 2)
        return;
    ABitmap.SetStipple({kFocusDotColor, clTransparent32});
    ABitmap.SetStippleStep(1);
    // The counter is reset once for all four sides, so the dot pattern runs on around the corners.
    // The last two sides are therefore drawn backwards, each starting where the previous one
    // ended.
    ABitmap.ResetStippleCounter();
    ABitmap.HorzLineTSP(ALeft, ATop, ARight - 1);
    ABitmap.VertLineTSP(ARight - 1, ATop, ABottom - 1);
    ABitmap.HorzLineTSP(ARight - 1, ABottom - 1, ALeft);
    ABitmap.VertLineTSP(ALeft, ABottom - 1, ATop);
}

// Renders the whole strip into FShowBitmap. Each visible tab gets its fill, a frame on three
// sides, the active colour over the inside, the focus dots and last the text, so that no later
// layer covers it. The side without a frame line faces the page, which lets the active tab run
// into it.
void TJOVAnimationPanelCaption::DrawPicture()
{
    const int W = Width();
    const int H = Height();
    if (W <= 0 || H <= 0)
        return;
    FShowBitmap.SetSize(W, H);
    FShowBitmap.Clear(Color32(Color()));
    const int n = FPanel ? FPanel->PageCountVisible() : 0;
    if (n == 0)
        return;
    const int L = Length();
    const double q = double(L - FOffsetTop - FOffsetBottom) / n;
    TFont32 font = Font();
    font.Bold = true;
    FShowBitmap.SetFont(font);
    const TColor32 frame = Color32(kTabFrameColor);
    const bool focused = FPanel->hasFocus();
    for (int e = 0; e < n; ++e) {
        // Neighbours share an edge, as one tab's b is computed like the next one's a. With length
        // 200, offsets of 10 and three tabs the edges are 9, 69, 129 and 189. Rounding each edge
        // from the exact product keeps errors from adding up.
        const int a = RoundEven(e * q + FOffsetTop) - 1;
        const int b = std::min(RoundEven((e + 1) * q + FOffsetTop) - 1, L - FOffsetBottom);
        TJOVAnimationPanelTabsheet *page = FPanel->GetPage(FPanel->GetIndexOfVisiblePage(e));
        // The hover colour shows only on inactive tabs, since the active fill is painted over it.
        const TColor32 fill = Color32(e == FMouseOverIndex ? kHoverColor : kTabColor);
        const bool active = page && page == FPanel->ActivePage();
        const QString text = page ? page->Caption() : QString();
        const int tw = FShowBitmap.TextWidth(text);
        const int th = FShowBitmap.TextHeight(text);
        switch (FTyp) {
        case apRight:
            FShowBitmap.FillRectS(0, a, W - 2, b, fill);
            // The lines start at -1, outside the bitmap, so the frame stays open on the left,
            // where the page of a right-hand panel lies.
            FShowBitmap.HorzLineS(-1, a, W - 2, frame);
            FShowBitmap.VertLineS(W - 2, a, b - 1, frame);
            FShowBitmap.HorzLineS(-1, b - 1, W - 2, frame);
            if (active)
                FShowBitmap.FillRectS(0, a + 1, W - 2, b - 1, Color32(kActiveColor));
            if (active && focused)
                DottedFrame(FShowBitmap, 2, a + 2, W - 4, b - 2);
            // reading downwards, ending 5 pixels above the tab's lower end
            FShowBitmap.TextoutRotated((W - 2 + th) / 2, b - 5 - tw, 270, text);
            break;
        case apTop:
        case apClient:
            FShowBitmap.FillRectS(a, 2, b, H, fill);
            FShowBitmap.VertLineS(a, 2, H - 1, frame);
            FShowBitmap.HorzLineS(a, 2, b - 1, frame);
            FShowBitmap.VertLineS(b - 1, 2, H - 1, frame);
            if (active)
                FShowBitmap.FillRectS(a + 1, 3, b - 1, H, Color32(kActiveColor));
            if (active && focused)
                DottedFrame(FShowBitmap, a + 2, 4, b - 2, H - 2);
            FShowBitmap.Textout(a + 5, 2 + (H - 2 - th) / 2, text);
            break;
        case apBottom:
            FShowBitmap.FillRectS(a, 0, b, H - 2, fill);
            FShowBitmap.VertLineS(a, -1, H - 2, frame);
            FShowBitmap.HorzLineS(a, H - 2, b - 1, frame);
            FShowBitmap.VertLineS(b - 1, -1, H - 2, frame);
            if (active)
                FShowBitmap.FillRectS(a + 1, 0, b - 1, H - 2, Color32(kActiveColor));
            if (active && focused)
                DottedFrame(FShowBitmap, a + 2, 2, b - 2, H - 4);
            FShowBitmap.Textout(a + 5, (H - 2 - th) / 2, text);
            break;
        default: // apLeft, apNone
            FShowBitmap.FillRectS(2, a, W, b, fill);
            FShowBitmap.HorzLineS(2, a, W - 1, frame);
            FShowBitmap.VertLineS(2, a, b - 1, frame);
            FShowBitmap.HorzLineS(2, b - 1, W - 1, frame);
            if (active)
                FShowBitmap.FillRectS(3, a + 1, W, b - 1, Color32(kActiveColor));
            if (active && focused)
                DottedFrame(FShowBitmap, 4, a + 2, W - 2, b - 2);
            // reading upwards, starting 5 pixels above the tab's lower end
            FShowBitmap.TextoutRotated(2 + (W - 2 - th) / 2, b - 5, 90, text);
            break;
        }
    }
}

void TJOVAnimationPanelCaption::Paint()
{
    // A differing size means the cache was not yet drawn for the present dimensions; otherwise it
    // is reused.
    if (FShowBitmap.Width() != Width() || FShowBitmap.Height() != Height())
        DrawPicture();
    if (!FShowBitmap.Empty())
        Canvas().Draw(0, 0, FShowBitmap);
}

void TJOVAnimationPanelCaption::Resize()
{
    TJOVShapePanel::Resize();
    UpdateTabs();
}

void TJOVAnimationPanelCaption::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TJOVShapePanel::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !FPanel)
        return;
    // The focus goes to the panel and not to the strip, because the panel handles the arrow keys
    // and the dotted frame depends on its focus.
    if (!FPanel->hasFocus() && FPanel->CanFocus())
        FPanel->SetFocus();
    const int slot = SlotAt(X, Y);
    if (slot >= 0)
        FPanel->SetTabIndex(FPanel->GetIndexOfVisiblePage(slot));
}

void TJOVAnimationPanelCaption::MouseMove(TShiftState Shift, int X, int Y)
{
    TJOVShapePanel::MouseMove(Shift, X, Y);
    const int slot = SlotAt(X, Y);
    // Moves within one tab end here, so the strip is redrawn only when the pointer enters another
    // slot or leaves them.
    if (slot == FMouseOverIndex)
        return;
    FMouseOverIndex = slot;
    TJOVAnimationPanelTabsheet *page =
        slot >= 0 && FPanel ? FPanel->GetPage(FPanel->GetIndexOfVisiblePage(slot)) : nullptr;
    // The strip is one control for all tabs, so its hint is exchanged with the tab under the
    // pointer and switched off where there is none.
    SetHint(page ? page->TabHint() : QString());
    SetShowHint(page != nullptr);
    UpdateTabs();
}

void TJOVAnimationPanelCaption::MouseLeave()
{
    FMouseOverIndex = -1;
    UpdateTabs();
    TJOVShapePanel::MouseLeave();
}

// ---- panel

TJOVAnimationPanel::TJOVAnimationPanel(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    // Children and timers are created here, and events are routed to the methods below. The timers
    // for opening and closing start disabled; StateTick switches them on when needed.
    SetColor(kPanelColor);
    SetTabStop(true);
    FHeader = new TJOVShapePanel(this);
    FHeader->SetBorder(1);
    FHeader->SetColor(kHeaderColor);
    FImgCaption = new TImage32(FHeader);
    FPinButton = new TSpeedButton(FHeader);
    FPinButton->SetFlat(true);
    FPinButton->OnClick = [this](TObject *) { PinClick(); };
    FCaption = new TJOVAnimationPanelCaption(this);
    FTimerState = new TTimer(this);
    FTimerState->SetInterval(kTimerInterval);
    FTimerState->OnTimer = [this](TObject *) { StateTick(); };
    FTimerExpand = new TTimer(this);
    FTimerExpand->SetInterval(kTimerInterval);
    FTimerExpand->SetEnabled(false);
    FTimerExpand->OnTimer = [this](TObject *) { ExpandTick(); };
    FTimerCollapse = new TTimer(this);
    FTimerCollapse->SetInterval(kTimerInterval);
    FTimerCollapse->SetEnabled(false);
    FTimerCollapse->OnTimer = [this](TObject *) { CollapseTick(); };
    FBevel = new TJOVShapePanel(this);
    FBevel->SetColor(clBtnShadow);
    // Ctrl+Tab pages forward, Ctrl+Shift+Tab back, while the focus is on the panel or inside it.
    const auto pageKey = [this](const QKeySequence &AKey, bool AForward) {
        auto *key = new QShortcut(AKey, this);
        key->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(key, &QShortcut::activated, this,
                         [this, AForward] { SelectNextPage(AForward, true); });
    };
    pageKey(QKeySequence(Qt::CTRL | Qt::Key_Tab), true);
    // Qt reports Tab with Shift held as Key_Backtab, so the backward shortcut has to name that
    // key.
    pageKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), false);
    // The application signal reports every focus change in the program; FocusChanged works out
    // whether it concerns this panel. The connection is kept for the destructor to cut.
    FFocusConnection = QObject::connect(qApp, &QApplication::focusChanged, this,
                                        [this](QWidget *, QWidget *) { FocusChanged(); });
    TMouse::OnMayHaveMoved(&FMouseCalls, [this] { WakeState(); });
    SetBounds(Left(), Top(), 200, 200);
    ShowPinGlyph();
}

TJOVAnimationPanel::~TJOVAnimationPanel()
{
    // Set first, because focus and mouse callbacks arriving during destruction test it and then do
    // nothing.
    FDestroying = true;
    QObject::disconnect(FFocusConnection);
    // Pages can be destroyed after this body has run; without a back pointer their destructors no
    // longer call into the panel.
    for (TJOVAnimationPanelTabsheet *page : FPages)
        page->FAnimationPanel = nullptr;
    FPages.clear();
}

// Ends the loading phase, gives pages without a saved position their present one, activates the
// first page and shrinks a panel that starts closed.
void TJOVAnimationPanel::Loaded()
{
    // This must come before the panel is shrunk below: Resize records the size while loading, and
    // the collapsed size would become the size to open to.
    FLoading = false;
    for (TJOVAnimationPanelTabsheet *page : FPages)
        if (page->FSavePageIndex < 0)
            page->FSavePageIndex = page->PageIndex();
    if (!FPages.empty())
        SetActivePage(FPages.front());
    if (!FOpen) {
        if (FTyp == apLeft || FTyp == apRight)
            SetWidth(kCollapsedSize);
        else if (FTyp == apTop || FTyp == apBottom)
            SetHeight(kCollapsedSize);
        ResizePages();
    }
    if (OnLoaded)
        OnLoaded(this);
}

// Chooses the docking side, and with it the alignment and the direction of the strip. apNone is
// ignored; types other than the four sides fill the parent and need no state timer, as they do not
// slide.
void TJOVAnimationPanel::SetTyp(TJOVAnimationPanelTyp Value)
{
    if (Value == apNone)
        return;
    FTyp = Value;
    switch (Value) {
    case apLeft:
        SetAlign(alLeft);
        break;
    case apRight:
        SetAlign(alRight);
        break;
    case apTop:
        SetAlign(alTop);
        break;
    case apBottom:
        SetAlign(alBottom);
        break;
    default:
        SetAlign(alClient);
        break;
    }
    FTimerState->SetEnabled(Value != apClient && !FFixed);
    FHeader->SetVisible(FHeaderVisible);
    FCaption->Show();
    FCaption->SetTyp(Value);
    LayoutChildren();
}

void TJOVAnimationPanel::SetAnimated(bool Value)
{
    FAnimated = Value;
    FPinButton->SetVisible(Value);
    // FAnimated is already false here, so SetFixed only sets the flag and leaves size and timers
    // alone.
    if (!Value)
        SetFixed(true);
    // The caption takes over or gives back the space of the pin button.
    LayoutHeader();
}

// Takes the background from the header's current colour, so a colour change has to reach the
// header before this call.
void TJOVAnimationPanel::ShowPinGlyph()
{
    const bool focus = FHeader->Color() == kHeaderFocusColor;
    FPinButton->SetGlyph(PinGlyph(FFixed, focus ? kHeaderFocusColor : kHeaderColor));
}

void TJOVAnimationPanel::SetFixed(bool Value)
{
    // A panel that is not animated can be fixed but not released: true sets the flag, false is
    // ignored.
    if (!FAnimated) {
        if (Value)
            FFixed = true;
        return;
    }
    FFixed = Value;
    ShowPinGlyph();
    if (Value) {
        // Pinning opens the panel in one step. Both animations are stopped first, or a running one
        // would go on changing the size. Releasing the pin changes only flag and glyph; closing is
        // left to the state timer.
        FOpen = true;
        FTimerCollapse->SetEnabled(false);
        FTimerExpand->SetEnabled(false);
        if (FTyp == apLeft || FTyp == apRight)
            SetWidth(FMaxWidth);
        else if (FTyp == apTop || FTyp == apBottom)
            SetHeight(FMaxHeight);
        ResizePages();
    }
}

void TJOVAnimationPanel::PinClick()
{
    SetFixed(!FFixed);
    // The timer depends on the new FFixed, so it is set after the switch. OnFixedChange is raised
    // for a click on the pin only, not for calls of SetFixed.
    FTimerState->SetEnabled(!FFixed && FTyp != apClient);
    if (OnFixedChange)
        OnFixedChange(this);
}

void TJOVAnimationPanel::SetHeaderCaption(const QString &Value)
{
    FHeaderCaption = Value;
    DrawHeaderCaption();
}

void TJOVAnimationPanel::SetHeaderVisible(bool Value)
{
    if (Value == FHeaderVisible)
        return;
    FHeaderVisible = Value;
    FHeader->SetVisible(Value);
    LayoutChildren();
}

// Width left for content when fully open. At an open width of 200 a side panel gives 171, losing
// the 26 pixel strip and a 3 pixel edge; the other types give 196.
int TJOVAnimationPanel::GetMaxWidth() const
{
    return (FTyp == apLeft || FTyp == apRight) ? FMaxWidth - 29 : FMaxWidth - 4;
}

int TJOVAnimationPanel::GetMaxHeight() const
{
    return (FTyp == apTop || FTyp == apBottom) ? FMaxHeight - 29 : FMaxHeight - 4;
}

void TJOVAnimationPanel::SetColor(TColor Value)
{
    TJOVShapePanel::SetColor(Value);
    // The constructor sets the colour before it has made the strip.
    if (FCaption) {
        FCaption->SetColor(Value);
        FCaption->UpdateTabs();
    }
}

// Switches the visible page; null hides them all. Pages of another panel, the page already active
// and calls from within a running switch are ignored. OnChanging can refuse before anything has
// changed, and OnChange follows when the switch is complete.
void TJOVAnimationPanel::SetActivePage(TJOVAnimationPanelTabsheet *Value)
{
    if (Value && Value->AnimationPanel() != this)
        return;
    if (Value == FActivePage || FInSetActiveTab)
        return;
    if (OnChanging) {
        bool allow = true;
        OnChanging(this, allow);
        if (!allow)
            return;
    }
    FInSetActiveTab = true;
    TJOVAnimationPanelTabsheet *old = FActivePage;
    // The focus is read before the old page is hidden, because Qt takes it away from a widget that
    // becomes invisible.
    QWidget *focus = QApplication::focusWidget();
    const bool focusInOld = old && focus && old->isAncestorOf(focus);
    if (Value) {
        // Inactive pages are not kept at the current size, so the page gets its bounds now, before
        // it is shown.
        Value->SetBoundsRect(PageBounds());
        Value->Show();
        Value->BringToFront();
    }
    for (TJOVAnimationPanelTabsheet *page : FPages)
        if (page != Value)
            page->Hide();
    FActivePage = Value;
    // If the user was working in the old page, the focus follows into the new one or falls back to
    // the panel. A focus elsewhere is left alone.
    if (focusInOld) {
        if (Value && Value->CanFocus())
            Value->SetFocus();
        else if (CanFocus())
            SetFocus();
    }
    // Cleared before OnChange, so that its handler may switch pages again.
    FInSetActiveTab = false;
    FCaption->UpdateTabs();
    if (OnChange)
        OnChange(this);
}

// Value counts all pages, hidden tabs included. An index out of range or a hidden tab changes
// nothing.
void TJOVAnimationPanel::SetTabIndex(int Value)
{
    TJOVAnimationPanelTabsheet *page = GetPage(Value);
    if (page && page->TabVisible())
        SetActivePage(page);
}

int TJOVAnimationPanel::PageCountVisible() const
{
    return int(std::count_if(FPages.begin(), FPages.end(),
                             [](const TJOVAnimationPanelTabsheet *p) { return p->TabVisible(); }));
}

TJOVAnimationPanelTabsheet *TJOVAnimationPanel::GetPage(int AIndex) const
{
    if (AIndex < 0 || AIndex >= int(FPages.size()))
        return nullptr;
    return FPages[size_t(AIndex)];
}

// Turns a strip position into a page index by skipping hidden tabs: with visible, hidden, visible,
// position 1 gives index 2. A position past the last visible tab gives -1, which GetPage answers
// with null.
int TJOVAnimationPanel::GetIndexOfVisiblePage(int AIndex) const
{
    int seen = 0;
    for (int i = 0; i < int(FPages.size()); ++i) {
        if (!FPages[size_t(i)]->TabVisible())
            continue;
        if (seen == AIndex)
            return i;
        ++seen;
    }
    return -1;
}

TJOVAnimationPanelTabsheet *TJOVAnimationPanel::FindNextPage(TJOVAnimationPanelTabsheet *ACurPage,
                                                             bool AGoForward,
                                                             bool ACheckTabVisible) const
{
    const int n = int(FPages.size());
    if (n == 0)
        return nullptr;
    int start = ACurPage ? ACurPage->PageIndex() : -1;
    // Without a usable starting page the search begins one step before the end it runs from, so
    // the first page tested is page 0 going forward and the last page going back.
    if (start < 0)
        start = AGoForward ? n - 1 : 0;
    int i = start;
    // n steps with wrap-around test every page once, ACurPage last; it is returned itself if no
    // other page qualifies. Adding n - 1 instead of subtracting 1 keeps the remainder from going
    // negative.
    for (int step = 0; step < n; ++step) {
        i = AGoForward ? (i + 1) % n : (i + n - 1) % n;
        TJOVAnimationPanelTabsheet *page = FPages[size_t(i)];
        if (!ACheckTabVisible || page->TabVisible())
            return page;
    }
    return nullptr;
}

void TJOVAnimationPanel::SelectNextPage(bool AGoForward, bool ACheckTabVisible)
{
    TJOVAnimationPanelTabsheet *next = FindNextPage(FActivePage, AGoForward, ACheckTabVisible);
    if (next && next != FActivePage) {
        SetActivePage(next);
    } else {
        // When no tab is visible any more, the search finds nothing and the panel is left without
        // an active page.
        SetActivePage(nullptr);
    }
}

// Only the active page follows the panel's size; the others get their bounds when SetActivePage
// shows them.
void TJOVAnimationPanel::SetPageMargins()
{
    for (TJOVAnimationPanelTabsheet *page : FPages)
        if (page == FActivePage)
            page->SetBoundsRect(PageBounds());
}

// The area left by strip, header and edges. The header lies above the page in side panels, but to
// its left in the other types, so head counts there as an x offset. A left panel of 200 by 200
// with header gives 26, 29, 197, 198.
TRect TJOVAnimationPanel::PageBounds() const
{
    const int W = Width();
    const int H = Height();
    const int head = FHeaderVisible ? 29 : 2;
    const int strip = 26;
    switch (FTyp) {
    case apRight:
        return Rect(3, head, W - strip, H - 2);
    case apTop:
    case apClient:
        return Rect(head, strip, W - 2, H - 3);
    case apBottom:
        return Rect(head, 3, W - 2, H - strip);
    default: // apLeft, apNone
        return Rect(strip, head, W - 3, H - 2);
    }
}

// Appends the page once, without activating it; a new page stays hidden until SetActivePage
// chooses it.
void TJOVAnimationPanel::InsertPage(TJOVAnimationPanelTabsheet *ATab)
{
    if (!ATab || std::find(FPages.begin(), FPages.end(), ATab) != FPages.end())
        return;
    FPages.push_back(ATab);
    ATab->SetVisible(ATab == FActivePage);
    SetPageMargins();
    FCaption->UpdateTabs();
}

void TJOVAnimationPanel::RemovePage(TJOVAnimationPanelTabsheet *APage)
{
    if (!APage)
        return;
    const auto it = std::find(FPages.begin(), FPages.end(), APage);
    if (FDestroying) {
        if (it != FPages.end())
            FPages.erase(it);
        return;
    }
    // The successor is looked up while APage is still listed, since the search starts from its
    // index. Removing the last of three visible pages wraps around to the first.
    TJOVAnimationPanelTabsheet *next = FindNextPage(APage, true, true);
    if (it != FPages.end())
        FPages.erase(it);
    // Forgotten before the switch, so that SetActivePage does not treat the departing page as the
    // old one and look for the focus in it.
    if (FActivePage == APage)
        FActivePage = nullptr;
    SetActivePage(next == APage ? nullptr : next);
    FCaption->UpdateTabs();
}

void TJOVAnimationPanel::ResizePages()
{
    SetPageMargins();
}

void TJOVAnimationPanel::TabsChanged()
{
    FCaption->UpdateTabs();
}

void TJOVAnimationPanel::MoveTab(int, int)
{
    FCaption->UpdateTabs();
}

// Places separator line, header and strip for the docking side: the strip at the outer edge, the
// line at the inner one. A left panel of 200 by 200 with header gets the header at 26, 2 with 171
// by 25 and the strip at 0, 29 with 26 by 169. Sizes are held at zero or more, as a collapsed
// panel can be smaller than the margins.
void TJOVAnimationPanel::LayoutChildren()
{
    if (!FHeader || !FCaption || !FBevel)
        return;
    const int W = Width();
    const int H = Height();
    const int head = FHeaderVisible ? 29 : 2;
    switch (FTyp) {
    case apRight:
        FBevel->SetBounds(0, 0, 1, H + 1);
        break;
    case apTop:
        FBevel->SetBounds(0, H - 1, W + 1, 1);
        break;
    case apBottom:
        FBevel->SetBounds(0, 0, W + 1, 1);
        break;
    case apClient: // a client panel has no inner edge: the line lies outside it
        FBevel->SetBounds(0, H + 1, W + 1, 1);
        break;
    default:
        FBevel->SetBounds(W - 1, 0, 1, H + 1);
        break;
    }
    switch (FTyp) {
    case apRight:
        FHeader->SetBounds(3, 2, std::max(0, W - 29), 25);
        FCaption->SetBounds(W - 26, head, 26, std::max(0, H - head - 2));
        break;
    case apTop:
    case apClient:
        FHeader->SetBounds(2, 26, 25, std::max(0, H - 29));
        FCaption->SetBounds(head, 0, std::max(0, W - head - 2), 26);
        break;
    case apBottom:
        FHeader->SetBounds(2, 3, 25, std::max(0, H - 29));
        FCaption->SetBounds(head, H - 26, std::max(0, W - head - 2), 26);
        break;
    default:
        FHeader->SetBounds(26, 2, std::max(0, W - 29), 25);
        FCaption->SetBounds(0, head, 26, std::max(0, H - head - 2));
        break;
    }
    LayoutHeader();
    SetPageMargins();
}

// The pin is a square four pixels smaller than the header is thick, and the caption takes the
// rest. With a client area of 171 by 25 a left panel puts a 21 pixel pin at 4 and the caption at
// 29, 138 wide. A client panel has its pin moved out of sight, since it cannot slide.
void TJOVAnimationPanel::LayoutHeader()
{
    const int CW = FHeader->ClientWidth();
    const int CH = FHeader->ClientHeight();
    const bool pin = FPinButton->Visible();
    switch (FTyp) {
    case apLeft:
        FPinButton->SetBounds(4, 2, CH - 4, CH - 4);
        FImgCaption->SetBounds(pin ? CH + 4 : 4, 2, pin ? CW - CH - 8 : CW - 8, CH - 4);
        break;
    case apTop:
        FPinButton->SetBounds(2, 4, CW - 4, CW - 4);
        FImgCaption->SetBounds(2, pin ? CW + 4 : 2, CW - 4, pin ? CH - CW - 8 : CH - 4);
        break;
    case apBottom:
        FPinButton->SetBounds(2, CH - CW + 2, CW - 4, CW - 4);
        FImgCaption->SetBounds(2, 2, CW - 4, pin ? CH - CW - 4 : CH - 4);
        break;
    case apClient:
        FPinButton->SetBounds(-30, -30, CW - 4, CW - 4);
        FImgCaption->SetBounds(2, 4, CW - 4, CH - 8);
        break;
    default: // apRight, apNone
        FPinButton->SetBounds(CW - CH + 2, 2, CH - 4, CH - 4);
        FImgCaption->SetBounds(4, 2, pin ? CW - CH - 2 : CW - 8, CH - 4);
        break;
    }
    DrawHeaderCaption();
}

// Rebuilds the caption picture for the present size, colour and font; called after each layout and
// colour change. Where the header stands upright, the text is turned to read upwards from its
// lower end.
void TJOVAnimationPanel::DrawHeaderCaption()
{
    const int w = std::max(0, FImgCaption->Width());
    const int h = std::max(0, FImgCaption->Height());
    TBitmap32 picture;
    picture.SetSize(w, h);
    if (w == 0 || h == 0) {
        FImgCaption->Bitmap().Assign(picture);
        return;
    }
    picture.Clear(Color32(FHeader->Color()));
    TFont32 font = Font();
    font.Bold = true;
    picture.SetFont(font);
    const int th = picture.TextHeight(FHeaderCaption);
    if (FTyp == apTop || FTyp == apBottom || FTyp == apClient)
        picture.TextoutRotated((w - th) / 2, h, 90, FHeaderCaption);
    else
        picture.Textout(0, (h - th) / 2, FHeaderCaption);
    FImgCaption->Bitmap().Assign(picture);
    FImgCaption->Changed();
}

void TJOVAnimationPanel::Resize()
{
    TJOVShapePanel::Resize();
    // Only sizes set while loading count as the open size; later ones may come from the animation
    // or the collapsed state.
    if (FLoading) {
        FMaxWidth = Width();
        FMaxHeight = Height();
    }
    LayoutChildren();
}

void TJOVAnimationPanel::KeyDown(int &Key, TShiftState Shift)
{
    // Paging keys run along the strip: left and right where the tabs lie side by side, up and down
    // where they are stacked.
    const bool horizontal = FTyp == apTop || FTyp == apBottom || FTyp == apClient;
    const int prev = horizontal ? VK_LEFT : VK_UP;
    const int next = horizontal ? VK_RIGHT : VK_DOWN;
    if (Key == prev || Key == next) {
        SelectNextPage(Key == next, true);
        // A key of 0 marks the stroke as used up, so it is not handled further.
        Key = 0;
        return;
    }
    TJOVShapePanel::KeyDown(Key, Shift);
}

// True only while the focus lies in one of the pages; the focus on the panel itself does not
// count.
bool TJOVAnimationPanel::PageHasFocus() const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    for (const TJOVAnimationPanelTabsheet *page : FPages)
        if (page->isAncestorOf(focus))
            return true;
    return false;
}

void TJOVAnimationPanel::FocusChanged()
{
    if (FDestroying)
        return;
    WakeState();
    const TColor header = PageHasFocus() ? kHeaderFocusColor : kHeaderColor;
    if (FHeader->Color() == header)
        return;
    // The header gets its colour first, because both the caption and the pin glyph are drawn on
    // the colour read from it.
    FHeader->SetColor(header);
    DrawHeaderCaption();
    ShowPinGlyph();
}

void TJOVAnimationPanel::DoEnter()
{
    TJOVShapePanel::DoEnter();
    // The dotted focus frame is part of the cached strip picture, so gaining or losing the focus
    // has to redraw it.
    FCaption->UpdateTabs();
}

void TJOVAnimationPanel::DoExit()
{
    TJOVShapePanel::DoExit();
    FCaption->UpdateTabs();
}

// Tests only the panel's inner edge, not the whole rectangle. For a left panel 200 wide x 150 and
// x -50 both count, at any height, while x 201 does not. Types that do not slide answer false.
bool TJOVAnimationPanel::CursorOnSide() const
{
    const TPoint p = ScreenToClient(TMouse::CursorPos());
    switch (FTyp) {
    case apLeft:
        return p.X <= Width();
    case apRight:
        return p.X >= 0;
    case apTop:
        return p.Y <= Height();
    case apBottom:
        return p.Y >= 0;
    default:
        return false;
    }
}

// Restarts the state timer after an event that may change the outcome. Pinned and client panels
// have nothing to decide and stay asleep.
void TJOVAnimationPanel::WakeState()
{
    if (!FDestroying && FTyp != apClient && !FFixed)
        FTimerState->SetEnabled(true);
}

// Compares the wanted state with FOpen and starts the matching animation when they differ.
void TJOVAnimationPanel::StateTick()
{
    // While a button is held the state waits for its release.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    // An inactive window keeps its state; its activation wakes the timer again.
    if (!window() || !window()->isActiveWindow()) {
        FTimerState->SetEnabled(false);
        return;
    }
    // Every move of the pointer within the window, a change of focus and an activation wake the
    // timer again; only while the pointer is outside the window, where no event tells of its
    // moves, does the timer keep looking. An idle program sleeps.
    const TPoint cursor = TMouse::CursorPos();
    // Switching the timer off does not cut this tick short; the decision below is still made from
    // the present pointer position.
    if (window()->frameGeometry().contains(QPoint(cursor.X, cursor.Y)))
        FTimerState->SetEnabled(false);
    const bool wanted = CursorOnSide() || PageHasFocus() || FFixed;
    if (wanted && !FOpen) {
        // FOpen changes when the movement starts, not when it ends, so later ticks do not start it
        // again. Stopping the opposite timer first lets the panel turn round in mid-movement from
        // the size it has reached.
        FOpen = true;
        FTimerCollapse->SetEnabled(false);
        FTimerExpand->SetEnabled(true);
    } else if (!wanted && FOpen) {
        FOpen = false;
        FTimerExpand->SetEnabled(false);
        FTimerCollapse->SetEnabled(true);
    }
}

// One step of opening. The step is capped at the open size: from 180 with a speed of 30 and a
// maximum of 200 it goes to 200 and not 210. OnAnimate is raised at each step, OnStateChange once
// at the end, after the active page has its final bounds.
void TJOVAnimationPanel::ExpandTick()
{
    const bool sideways = FTyp == apLeft || FTyp == apRight;
    bool done = false;
    if (sideways) {
        SetWidth(std::min(Width() + FAniSpeed, FMaxWidth));
        done = Width() >= FMaxWidth;
    } else {
        SetHeight(std::min(Height() + FAniSpeed, FMaxHeight));
        done = Height() >= FMaxHeight;
    }
    if (OnAnimate)
        OnAnimate(this);
    if (done) {
        FTimerExpand->SetEnabled(false);
        ResizePages();
        if (OnStateChange)
            OnStateChange(this);
    }
}

// The counterpart for closing, with kCollapsedSize as the lower limit, so the last step may be
// shorter than FAniSpeed.
void TJOVAnimationPanel::CollapseTick()
{
    const bool sideways = FTyp == apLeft || FTyp == apRight;
    bool done = false;
    if (sideways) {
        SetWidth(std::max(Width() - FAniSpeed, kCollapsedSize));
        done = Width() <= kCollapsedSize;
    } else {
        SetHeight(std::max(Height() - FAniSpeed, kCollapsedSize));
        done = Height() <= kCollapsedSize;
    }
    if (OnAnimate)
        OnAnimate(this);
    if (done) {
        FTimerCollapse->SetEnabled(false);
        ResizePages();
        if (OnStateChange)
            OnStateChange(this);
    }
}
