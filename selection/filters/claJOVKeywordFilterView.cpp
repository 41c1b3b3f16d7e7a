/*
 * Lets the user collect keywords in a column of lines. The edit line reports typing, Enter, picks
 * and loss of focus through its events; the view answers them by turning the text into a read-only
 * line, moving the edit line down and telling its own listener. Suggestions come from a query task
 * that answers later, so each request carries a number and late answers are dropped. FLines holds
 * the read-only lines from top to bottom, and GetKeywords reads the result from them and the edit
 * line.
 */
#include "claJOVKeywordFilterView.h"

#include "cJOVDLDataLoadThreadTask.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLQueryDB.h"
#include "claImage32.h"
#include "claImageList.h"
#include "claJOVLanguage.h"
#include "claStdCtrls.h"
#include "dlgJOVPopupEditKeyword.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {
constexpr int kGap = 4;
constexpr int kTextDeleteKeyword = 492;
} // namespace

// ---------------------------------------------------------------- one line

TJOVKeywordFilterViewItem::TJOVKeywordFilterViewItem(QWidget *AOwner,
                                                     TJOVKeywordFilterViewItemMode AMode)
    : TJOVShapePanel(AOwner), FMode(AMode)
{
    // The picture lies under everything else of the line.
    FImage = new TImage32(this);
    // Only the edit line gets FEdit and FPopup. In a keyword line both stay null, which is why the
    // shared methods test them.
    if (FMode == kfvWrite) {
        FEdit = new TEdit(this);
        FEdit->OnChange = [this](TObject *) { EditChanged(); };
        FEdit->OnKeyDown = [this](TObject *, int &Key, TShiftState) {
            if (Key != VK_RETURN)
                return;
            Key = 0;
            // The suggestions were placed for the line's present position, and OnNewItem moves the
            // line down.
            if (FPopup->Visible())
                FPopup->Hide();
            if (OnNewItem)
                OnNewItem(this);
        };
        // Any key but Return opens the suggestions. Without the exception, the press that follows
        // the Return key down would open them again just after they were hidden.
        FEdit->OnKeyPress = [this](TObject *, QChar &Key) {
            if (Key != QChar(VK_RETURN))
                ShowPopup();
        };
        FEdit->OnExit = [this](TObject *) { EditExit(); };
        FPopup = new TfrmJOVPopupEditKeyword(this);
        FPopup->SetEnabledLikeliness(false);
        FPopup->OnSelectKeyword = [this](TObject *, const QString &Caption) {
            FPopup->Hide();
            // The text must be in place before OnNewItem, because Commit reads it from the line.
            SetText(Caption);
            if (OnNewItem)
                OnNewItem(this);
        };
        FPopup->OnClose = [this](TObject *) {
            FPopup->Hide();
            FEdit->SetFocus();
        };
        FPopup->OnGiveFocusBack = [this](TObject *) { FEdit->SetFocus(); };
    } else {
        FImage->OnMouseMove = [this](TObject *, TShiftState, int X, int, TCustomLayer *) {
            ImageMouseMove(X);
        };
        FImage->OnMouseLeave = [this](TObject *) { ImageMouseLeave(); };
        FImage->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int X, int,
                                   TCustomLayer *) { ImageMouseUp(X); };
    }
    SetBounds(0, 0, 200, kLineHeight);
}

TJOVKeywordFilterViewItem::~TJOVKeywordFilterViewItem()
{
    if (FPopup)
        FPopup->Hide();
}

void TJOVKeywordFilterViewItem::Resize()
{
    TJOVShapePanel::Resize();
    if (!FImage)
        return;
    FImage->SetBounds(0, 0, Width(), Height());
    if (FEdit)
        FEdit->SetBounds(kDivider + 2, 2, std::max(0, Width() - kDivider - 4),
                         std::max(0, Height() - 4));
    Draw();
}

void TJOVKeywordFilterViewItem::Draw()
{
    const int w = Width();
    const int h = Height();
    if (w <= 0 || h <= 0)
        return;
    TBitmap32 &b = FShowBitmap;
    b.SetSize(w, h);
    const TColor32 frame = Color32(kColorFrame);
    b.Clear(Color32(kColorFace));
    // The frame with its corners cut off by two pixels.
    b.HorzLineS(2, 0, w - 3, frame);
    // The side lines run from 2 to size - 3 and the single pixels at 1 join them diagonally. At
    // height 25 the upright lines cover y 2 to 22, with the pixels at y 1 and 23.
    b.HorzLineS(2, h - 1, w - 3, frame);
    b.VertLineS(0, 2, h - 3, frame);
    b.VertLineS(w - 1, 2, h - 3, frame);
    b.SetPixelS(1, 1, frame);
    b.SetPixelS(w - 2, 1, frame);
    b.SetPixelS(1, h - 2, frame);
    b.SetPixelS(w - 2, h - 2, frame);
    b.VertLineS(kDivider, 0, h - 1, frame);
    if (FImgListDelete) {
        const int index = FMode == kfvWrite ? 0 : FDeleteMouseMove ? 2 : 1;
        // A list with too few images leaves the symbol out instead of reading past its end.
        if (index < FImgListDelete->Count())
            b.DrawImage(2, 2, FImgListDelete->ToImage(index));
    }
    if (FMode == kfvRead && !FText.isEmpty()) {
        // The clip keeps a long keyword from running over the right frame line.
        b.SetClipRect(TRect{kTextLeft, 1, w - 2, h - 1});
        b.Textout(kTextLeft, (h - b.TextHeight(FText)) / 2, FText);
        b.ResetClipRect();
    }
    FImage->Bitmap().Assign(b);
    FImage->Changed();
}

void TJOVKeywordFilterViewItem::ImageMouseMove(int X)
{
    const bool over = X >= 0 && X <= kDivider;
    FImage->SetHint(over ? JOVText(FLanguage, kTextDeleteKeyword) : QString());
    FImage->SetShowHint(over);
    // Mouse moves come in great number; the line is drawn anew only when the mouse enters or
    // leaves the delete area, x 0 to 24 inclusive.
    if (over == FDeleteMouseMove)
        return;
    FDeleteMouseMove = over;
    Draw();
}

void TJOVKeywordFilterViewItem::ImageMouseLeave()
{
    if (!FDeleteMouseMove)
        return;
    FDeleteMouseMove = false;
    Draw();
}

void TJOVKeywordFilterViewItem::ImageMouseUp(int X)
{
    if (X < 0 || X > kDivider)
        return;
    // The line goes only after the release that asked for it has been handled.
    QPointer<TJOVKeywordFilterViewItem> self(this);
    QTimer::singleShot(0, this, [self] {
        // The view's handler deletes this line, so nothing may use self after the call.
        if (self && self->OnDeleteItem)
            self->OnDeleteItem(self.data());
    });
}

void TJOVKeywordFilterViewItem::SetImgListDelete(TImageList *Value)
{
    FImgListDelete = Value;
    Draw();
}

void TJOVKeywordFilterViewItem::SetText(const QString &Value)
{
    // FText is set before the edit box. If the box then reports a change, EditChanged finds both
    // texts equal and raises no OnChangeItem, so only the user's typing is reported.
    FText = Value;
    if (FEdit && FEdit->Text() != Value)
        FEdit->SetText(Value);
    if (FMode == kfvRead)
        Draw();
}

void TJOVKeywordFilterViewItem::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    if (FPopup)
        FPopup->SetLanguage(Value);
}

void TJOVKeywordFilterViewItem::EditExit()
{
    // Only a move of the focus on to another control of the program commits the text: the window
    // losing the activation leaves the focus where it was, and a click into the suggestions is
    // a pick, which commits the picked word instead.
    QWidget *now = QApplication::focusWidget();
    if (!now || now == FEdit || FEdit->isAncestorOf(now) || now == FPopup ||
        FPopup->isAncestorOf(now))
        return;
    if (FPopup->Visible())
        FPopup->Hide();
    // An empty box is not committed when the focus leaves, so passing through the edit line adds
    // nothing.
    if (!FText.isEmpty() && OnUpdateItem)
        OnUpdateItem(this);
}

void TJOVKeywordFilterViewItem::EditChanged()
{
    if (FEdit->Text() != FText) {
        FText = FEdit->Text();
        if (OnChangeItem)
            OnChangeItem(this);
    }
    // Runs even when the text was set by code, so visible suggestions follow the box in either
    // case.
    if (FPopup->Visible())
        Lookup();
}

void TJOVKeywordFilterViewItem::ShowPopup()
{
    if (FPopup->Visible() || !FQuery)
        return;
    // Twice as wide as the line, opening to the left so that its right edge meets the line's.
    FPopup->SetWidth(2 * Width());
    const TPoint p = ClientToScreen(TPoint{-Width(), Height()});
    FPopup->ShowNoActivate(p.X, p.Y);
    // A key press comes before the box has taken the character, so this asks with the old text.
    // The change that follows finds the window visible and asks again.
    Lookup();
}

// Asks for the keywords matching the box's text. FGeneration numbers the requests: if "a" is
// request 1 and "ab" request 2, an answer to 1 that arrives after 2 was sent no longer matches and
// is dropped. The QPointer covers a line deleted while its request was under way. A query that is
// not a TJOVDLQueryDB gives no suggestions.
void TJOVKeywordFilterViewItem::Lookup()
{
    auto *query = dynamic_cast<TJOVDLQueryDB *>(FQuery);
    if (!query)
        return;
    const std::uint64_t generation = ++FGeneration;
    QPointer<TJOVKeywordFilterViewItem> self(this);
    auto task = std::make_unique<TJOVDLDataloadThreadTaskKeywordsString>(dataKeywordAlphabet);
    task->SetValue(FEdit->Text());
    task->OnTaskDone = [self, generation](TObject *Sender) {
        if (!self || generation != self->FGeneration)
            return;
        if (auto *t = dynamic_cast<TJOVDLDataloadThreadTaskKeywords *>(Sender))
            self->FPopup->LoadKeywordsFrom(t->ResultList());
    };
    query->DoDataQuery(std::move(task));
}

// ---------------------------------------------------------------- the view

TJOVKeywordFilterView::TJOVKeywordFilterView(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    // Two bars behind the lines that join them: they show only in the gaps between the lines.
    for (TJOVShapePanel *&bar : FBars) {
        bar = new TJOVShapePanel(this);
        bar->SetColor(kColorBar);
        bar->SetBorder(1);
        bar->SetBorderColor(kColorBarFrame);
    }
    FEdit = new TJOVKeywordFilterViewItem(this, kfvWrite);
    // Commit fires no OnChange, and a picked word enters the box silently, so the listener has to
    // be told here.
    FEdit->OnNewItem = [this](TObject *) {
        Commit();
        if (OnChange)
            OnChange(this);
    };
    // No OnChange is needed here: GetKeywords already counted the text while it stood in the edit
    // line, and each typed change was reported.
    FEdit->OnUpdateItem = [this](TObject *) { Commit(); };
    FEdit->OnChangeItem = [this](TObject *) {
        if (OnChange)
            OnChange(this);
    };
    SetBounds(0, 0, 200, TJOVKeywordFilterViewItem::kLineHeight);
    PlaceBars();
}

TJOVKeywordFilterView::~TJOVKeywordFilterView() = default;

void TJOVKeywordFilterView::PlaceBars()
{
    if (!FBars[0] || !FBars[1])
        return;
    // The bars end five pixels above the view's bottom, so they stop behind the edit line. With
    // one keyword line the view is 54 high and the bars 49.
    const int h = std::max(0, Height() - 5);
    FBars[0]->SetBounds(kBarInset, 0, kBarWidth, h);
    FBars[1]->SetBounds(Width() - kBarInset, 0, kBarWidth, h);
    // Sends the bars behind their siblings, so that the lines cover them.
    for (TJOVShapePanel *bar : FBars)
        bar->lower();
}

void TJOVKeywordFilterView::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    FEdit->SetLanguage(Value);
    for (auto *line : FLines)
        line->SetLanguage(Value);
}

void TJOVKeywordFilterView::SetImgListDelete(TImageList *Value)
{
    FImgListDelete = Value;
    FEdit->SetImgListDelete(Value);
    for (auto *line : FLines)
        line->SetImgListDelete(Value);
}

void TJOVKeywordFilterView::SetQuery(TJOVDLQuery *Value)
{
    FQuery = Value;
    // Only the edit line looks up suggestions, so the keyword lines get no query.
    FEdit->SetQuery(Value);
}

void TJOVKeywordFilterView::Resize()
{
    TJOVShapePanel::Resize();
    PlaceBars();
    if (!FEdit)
        return;
    for (auto *line : FLines)
        line->SetWidth(Width());
    FEdit->SetWidth(Width());
}

void TJOVKeywordFilterView::SetViewHeight(int AHeight)
{
    // OnHeightChange fires only for a real change, so a listener that lays out its surroundings is
    // not called for nothing.
    if (Height() == AHeight)
        return;
    SetHeight(AHeight);
    if (OnHeightChange)
        OnHeightChange(this);
}

// The new line takes the edit line's place and the edit line moves down by 25 + 4 = 29. The first
// commit puts the line at 0 and the edit line at 29, for a view height of 54; the second puts the
// edit line at 58, for a height of 83. Restack must use the same step.
void TJOVKeywordFilterView::Commit()
{
    auto *line = new TJOVKeywordFilterViewItem(this, kfvRead);
    line->SetLanguage(FLanguage);
    line->SetImgListDelete(FImgListDelete);
    line->SetText(FEdit->Text());
    line->OnDeleteItem = [this](TObject *Sender) {
        DeleteLine(static_cast<TJOVKeywordFilterViewItem *>(Sender));
    };
    line->SetBounds(FEdit->Left(), FEdit->Top(), Width(), TJOVKeywordFilterViewItem::kLineHeight);
    // A child made after its parent is already visible stays hidden until it is shown explicitly.
    line->Show();
    FLines.push_back(line);
    FEdit->SetText(QString());
    FEdit->SetTop(FEdit->Top() + TJOVKeywordFilterViewItem::kLineHeight + kGap);
    SetViewHeight(FEdit->Top() + TJOVKeywordFilterViewItem::kLineHeight);
}

void TJOVKeywordFilterView::Restack()
{
    int top = 0;
    for (auto *line : FLines) {
        line->SetBounds(0, top, Width(), TJOVKeywordFilterViewItem::kLineHeight);
        top += TJOVKeywordFilterViewItem::kLineHeight + kGap;
    }
    FEdit->SetBounds(0, top, Width(), TJOVKeywordFilterViewItem::kLineHeight);
    SetViewHeight(top + TJOVKeywordFilterViewItem::kLineHeight);
}

void TJOVKeywordFilterView::DeleteLine(TJOVKeywordFilterViewItem *ALine)
{
    auto at = std::find(FLines.begin(), FLines.end(), ALine);
    if (at == FLines.end())
        return;
    // Taken out of FLines before it is deleted, so that Restack and any resize it causes never
    // meet a dead pointer.
    FLines.erase(at);
    delete ALine;
    Restack();
    if (OnChange)
        OnChange(this);
}

void TJOVKeywordFilterView::GetKeywords(TJOVDLKeywordList *AList) const
{
    if (!AList)
        return;
    AList->Clear();
    auto add = [AList](const QString &AText) {
        if (AText.isEmpty())
            return;
        auto item = std::make_unique<TJOVDLKeywordListItem>();
        item->SetID(-1);
        item->SetKeyword(AText);
        AList->Add(std::move(item));
    };
    // The edit line counts as well, so a keyword takes effect while it is still being typed. Lines
    // without text are skipped and equal texts are handed on as they are.
    add(FEdit->Text());
    for (auto *line : FLines)
        add(line->Text());
}

void TJOVKeywordFilterView::ReInit()
{
    while (!FLines.empty()) {
        delete FLines.back();
        FLines.pop_back();
    }
    // Clearing the box by code raises no event, so the call at the end is the only OnChange. It
    // fires even when the view was already empty.
    FEdit->SetText(QString());
    Restack();
    if (OnChange)
        OnChange(this);
}
