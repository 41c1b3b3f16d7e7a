/*
 * Draws and drives a splitter bar, a number field, a caption frame, a radio group and a list box
 * on top of the control base classes. The splitter records a neighbour and its size at the press,
 * computes new sizes from that record on each move and drops it at the release. The number field
 * and the list box wrap a Qt widget whose signals bring in the user's changes; changes from code
 * block those signals or set a flag, so that no handler runs twice. The radio group places its own
 * child buttons inside the frame's inner area.
 */
#include "claExtCtrls.h"

#include <QListWidget>
#include <QSpinBox>

#include <algorithm>
#include <climits>

// ================================================================ TSplitter

TSplitter::TSplitter(QWidget *AParent) : TGraphicControl(AParent)
{
    SetAlign(alLeft);
    SetBounds(Left(), Top(), 3, 100);
    SetCursor(crHSplit);
}

// Edges must meet exactly: a left-aligned control at 0 with width 150 belongs to a bar at 150, but
// not to one at 151. A bar with an alignment other than the four sides matches nothing and gets
// nullptr, and MouseDown then starts no drag.
TControl *TSplitter::ResizeControl() const
{
    TControl *parent = Parent();
    if (!parent)
        return nullptr;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl *c = parent->Controls(i);
        if (c == this || !c->Visible() || c->Align() != Align())
            continue;
        const bool touches = (Align() == alLeft && c->Left() + c->Width() == Left()) ||
                             (Align() == alRight && c->Left() == Left() + Width()) ||
                             (Align() == alTop && c->Top() + c->Height() == Top()) ||
                             (Align() == alBottom && c->Top() == Top() + Height());
        if (touches)
            return c;
    }
    return nullptr;
}

void TSplitter::Paint()
{
    TCanvas &c = Canvas();
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        FControl = ResizeControl();
        FDragging = FControl != nullptr;
        // The press is kept in screen coordinates because the bar itself moves during the drag,
        // which shifts its client coordinates under a resting pointer.
        FDownAt = ClientToScreen(TPoint{X, Y});
        if (FControl)
            FStartSize = Horizontal() ? FControl->Height() : FControl->Width();
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

// Each move starts again from the size at the press plus the whole way since then, so rounding or
// limits of earlier moves do not add up. Pulling back from beyond a limit therefore resizes again
// only once the pointer is back within it.
void TSplitter::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FDragging && FControl) {
        const TPoint at = ClientToScreen(TPoint{X, Y});
        const int delta = Horizontal() ? at.Y - FDownAt.Y : at.X - FDownAt.X;
        // A control at the left or top grows as the pointer goes right or down; one at the right
        // or bottom shrinks. With 100 at the press and 20 pixels to the right, the size becomes
        // 120 or 80.
        const bool grows = Align() == alLeft || Align() == alTop;
        int size = FStartSize + (grows ? delta : -delta);
        // Room that the other controls of the parent keep: the parent's extent less everything
        // aligned on the same axis except the resized control, less MinSize for the rest.
        TControl *parent = Parent();
        int taken = 0;
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TControl *c = parent->Controls(i);
            if (c == FControl || !c->Visible())
                continue;
            const bool sameAxis = Horizontal() ? (c->Align() == alTop || c->Align() == alBottom)
                                               : (c->Align() == alLeft || c->Align() == alRight);
            if (sameAxis)
                taken += Horizontal() ? c->Height() : c->Width();
        }
        const int extent = Horizontal() ? parent->Height() : parent->Width();
        // The bar counts in taken as well: in a parent 400 wide with only the control and a 3
        // pixel bar aligned on the axis, MinSize 30 allows at most 400 - 3 - 30 = 367.
        size = std::min(size, extent - taken - FMinSize);
        if (FMaxSize > 0)
            size = std::min(size, FMaxSize);
        // The minimum is applied last, so it wins over MaxSize and over a parent too small for
        // both.
        size = std::max(size, FMinSize);
        if (Horizontal())
            FControl->SetHeight(size);
        else
            FControl->SetWidth(size);
        parent->Realign();
    }
    TGraphicControl::MouseMove(Shift, X, Y);
}

void TSplitter::Resize()
{
    // The pointer over the bar shows the way it moves: up and down over a bar between controls
    // stacked above each other, left and right over one between controls side by side. The
    // alignment is known once the parent has placed the bar.
    SetCursor(Horizontal() ? crVSplit : crHSplit);
    TGraphicControl::Resize();
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Read before the drag state is cleared. Only the left button ends a drag, and a press and
    // release without any movement between them counts as one too.
    const bool moved = FDragging && Button == mbLeft;
    if (Button == mbLeft) {
        FDragging = false;
        FControl = nullptr;
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (moved && OnMoved)
        OnMoved(this);
}

// ================================================================ TSpinEdit

TSpinEdit::TSpinEdit(QWidget *AParent) : TControl(AParent), FEditor(new QSpinBox)
{
    // With keyboard tracking the editor reports each value while it is being typed, so OnChange
    // runs before the entry is finished.
    FEditor->setKeyboardTracking(true);
    SetInnerWidget(FEditor);
    SetTabStop(true);
    SetClickEvents(false);
    ApplyRange();
    // Only changes made in the editor arrive here, since SetValue and ApplyRange block its
    // signals.
    QObject::connect(FEditor, &QSpinBox::valueChanged, this, [this](int v) {
        if (v == FValue)
            return;
        FValue = v;
        if (OnChange)
            OnChange(this);
    });
    SetBounds(Left(), Top(), 121, 22);
}

// A maximum below the minimum counts as equal to it, which also keeps the bounds in the order
// std::clamp requires. With minimum 10 and maximum still 0, every value becomes 10.
int TSpinEdit::Clamp(int Value) const
{
    if (FMinValue == 0 && FMaxValue == 0)
        return Value;
    return std::clamp(Value, FMinValue, std::max(FMinValue, FMaxValue));
}

void TSpinEdit::ApplyRange()
{
    // Narrowing the range can change the editor's value at once; unblocked, that would reach
    // FValue and OnChange from here. The range setters call SetValue afterwards, which clamps
    // FValue and reports the change once.
    const QSignalBlocker block(FEditor);
    if (FMinValue == 0 && FMaxValue == 0)
        FEditor->setRange(INT_MIN, INT_MAX);
    else
        FEditor->setRange(FMinValue, std::max(FMinValue, FMaxValue));
    FEditor->setValue(FValue);
}

void TSpinEdit::SetValue(int Value)
{
    Value = Clamp(Value);
    {
        const QSignalBlocker block(FEditor);
        FEditor->setValue(Value);
    }
    if (Value == FValue)
        return;
    // Stored before the handler runs, so that it reads the new value.
    FValue = Value;
    if (OnChange)
        OnChange(this);
}

// Takes effect at once, against the maximum set so far: from 0 and 0, a minimum of 10 moves a
// value of 0 to 10 and runs OnChange, even if a larger maximum follows.
void TSpinEdit::SetMinValue(int Value)
{
    FMinValue = Value;
    ApplyRange();
    SetValue(FValue);
}

void TSpinEdit::SetMaxValue(int Value)
{
    FMaxValue = Value;
    ApplyRange();
    SetValue(FValue);
}

int TSpinEdit::Increment() const
{
    return FEditor->singleStep();
}

void TSpinEdit::SetIncrement(int Value)
{
    FEditor->setSingleStep(std::max(1, Value));
}

bool TSpinEdit::ReadOnly() const
{
    return FEditor->isReadOnly();
}

void TSpinEdit::SetReadOnly(bool Value)
{
    FEditor->setReadOnly(Value);
}

// ================================================================ TGroupBox

TGroupBox::TGroupBox(QWidget *AParent) : TCustomControl(AParent)
{
    SetBounds(Left(), Top(), 185, 105);
}

void TGroupBox::SetCaption(const QString &Value)
{
    FCaption = Value;
    update();
}

void TGroupBox::Paint()
{
    TCanvas &c = Canvas();
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
    c.Font = Font();
    const int th = c.TextHeight(QStringLiteral("Ag"));
    // An etched frame whose top line runs through the middle of the caption.
    TRect outer = Rect(0, th / 2, Width(), Height());
    // The light frame lies one pixel right of and below the dark one, which is drawn second and
    // stays on top where they cross; the pair gives the etched look.
    TRect inner = Rect(1, th / 2 + 1, Width(), Height());
    c.Brush.Color = clBtnHighlight;
    c.FrameRect(inner);
    c.Brush.Color = clBtnShadow;
    c.FrameRect(Rect(outer.Left, outer.Top, outer.Right - 1, outer.Bottom - 1));
    if (!FCaption.isEmpty()) {
        // Ampersands are dropped from the drawn text only; Caption still returns them.
        const QString shown = QString(FCaption).remove(QLatin1Char('&'));
        c.Brush.Color = Color();
        if (!Enabled())
            c.Font.Color = clGrayText;
        c.TextOut(8, 0, QStringLiteral(" ") + shown + QStringLiteral(" "));
    }
}

// Keeps the caption's height plus 2 pixels free at the top and 2 at the other sides.
// TRadioGroup::ArrangeButtons takes its area from here too.
void TGroupBox::AdjustClientRect(TRect &Rect)
{
    Rect.Top += QFontMetrics(QFontOf(Font())).height() + 2;
    Rect.Left += 2;
    Rect.Right -= 2;
    Rect.Bottom -= 2;
}

void TGroupBox::FontChanged()
{
    TCustomControl::FontChanged();
    // The top margin depends on the font's height, so the children need placing again.
    Realign();
}

// ================================================================ TRadioGroup

TRadioGroup::TRadioGroup(QWidget *AParent) : TGroupBox(AParent) {}

// Builds the buttons anew, since each handler holds the index of its entry. The checked index
// survives if the new list still has it, otherwise it becomes -1: index 2 is lost with two
// entries. FUpdating keeps the handlers quiet, so neither case runs Click.
void TRadioGroup::SetItems(const QStringList &Value)
{
    FUpdating = true;
    for (TRadioButton *b : FButtons)
        delete b;
    FButtons.clear();
    FItems = Value;
    for (int i = 0; i < FItems.size(); ++i) {
        auto *b = new TRadioButton(this);
        b->SetCaption(FItems.at(i));
        b->OnClick = [this, i](TObject *) {
            if (FUpdating)
                return;
            FItemIndex = i;
            Click();
        };
        FButtons.push_back(b);
    }
    if (FItemIndex >= FItems.size())
        FItemIndex = -1;
    if (FItemIndex >= 0)
        FButtons[std::size_t(FItemIndex)]->SetChecked(true);
    FUpdating = false;
    ArrangeButtons();
}

// An index outside the list means none, so Items must be set first. The buttons change under
// FUpdating, and Click runs once at the end, when buttons and FItemIndex agree.
void TRadioGroup::SetItemIndex(int Value)
{
    if (Value < -1 || Value >= FItems.size())
        Value = -1;
    if (Value == FItemIndex)
        return;
    FUpdating = true;
    for (std::size_t i = 0; i < FButtons.size(); ++i)
        FButtons[i]->SetChecked(int(i) == Value);
    FUpdating = false;
    FItemIndex = Value;
    Click();
}

void TRadioGroup::SetColumns(int Value)
{
    FColumns = std::max(1, Value);
    ArrangeButtons();
}

void TRadioGroup::Resize()
{
    ArrangeButtons();
    TGroupBox::Resize();
}

// Fills column by column, with the row count rounded up: 7 buttons in 3 columns give (7 + 2) / 3 =
// 3 rows, and button 5 lands in column 1, row 2. The early return for no buttons also prevents a
// division by zero rows.
void TRadioGroup::ArrangeButtons()
{
    if (FButtons.empty())
        return;
    TRect r = ClientRect();
    AdjustClientRect(r);
    const int n = int(FButtons.size());
    const int rows = (n + FColumns - 1) / FColumns;
    const int colW = std::max(1, (r.Width() - 8) / FColumns);
    const int rowH = std::max(1, (r.Height() - 4) / rows);
    const int h = QFontMetrics(QFontOf(Font())).height() + 4;
    for (int i = 0; i < n; ++i) {
        const int col = i / rows, row = i % rows;
        FButtons[std::size_t(i)]->SetBounds(r.Left + 6 + col * colW,
                                            r.Top + row * rowH + (rowH - h) / 2, colW - 4, h);
    }
}

// ================================================================ TListBox

TListBox::TListBox(QWidget *AParent) : TControl(AParent), FEditor(new QListWidget)
{
    FEditor->setSelectionMode(QAbstractItemView::SingleSelection);
    FEditor->setUniformItemSizes(true);
    SetInnerWidget(FEditor);
    SetTabStop(true);
    SetClickEvents(false);
    // Qt reports a new current row for changes from code as well; FUpdating tells those apart from
    // the user's.
    QObject::connect(FEditor, &QListWidget::currentRowChanged, this, [this](int) {
        if (!FUpdating)
            Click();
    });
    FontChanged();
    SetBounds(Left(), Top(), 121, 97);
}

QStringList TListBox::Items() const
{
    QStringList items;
    for (int i = 0; i < FEditor->count(); ++i)
        items << FEditor->item(i)->text();
    return items;
}

void TListBox::SetItems(const QStringList &Value)
{
    FUpdating = true;
    FEditor->clear();
    FEditor->addItems(Value);
    FEditor->setCurrentRow(-1);
    SortItems();
    FUpdating = false;
}

// Returns the entry's place after sorting. If the same text is already in a sorted list, this is
// the index of the first one.
int TListBox::AddItem(const QString &Item)
{
    FUpdating = true;
    FEditor->addItem(Item);
    int index = FEditor->count() - 1;
    if (FSorted) {
        SortItems();
        index = int(Items().indexOf(Item));
    }
    FUpdating = false;
    return index;
}

void TListBox::Clear()
{
    FUpdating = true;
    FEditor->clear();
    FUpdating = false;
}

int TListBox::Count() const
{
    return FEditor->count();
}

int TListBox::ItemIndex() const
{
    return FEditor->currentRow();
}

void TListBox::SetItemIndex(int Value)
{
    FUpdating = true;
    FEditor->setCurrentRow(Value >= 0 && Value < Count() ? Value : -1);
    if (Value < 0)
        FEditor->clearSelection();
    FUpdating = false;
}

// Switching sorting off leaves the entries in their present order.
void TListBox::SetSorted(bool Value)
{
    FSorted = Value;
    FUpdating = true;
    SortItems();
    FUpdating = false;
}

// Callers set FUpdating first, because clearing and refilling the list changes the current row.
// The selection is found again by its text, so among equal texts it goes to the first.
void TListBox::SortItems()
{
    if (!FSorted)
        return;
    QString current = ItemIndex() >= 0 ? FEditor->currentItem()->text() : QString();
    QStringList items = Items();
    // Case is ignored, and the stable sort leaves entries that differ only in case in their
    // previous order.
    std::stable_sort(items.begin(), items.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
    });
    FEditor->clear();
    FEditor->addItems(items);
    FEditor->setCurrentRow(current.isNull() ? -1 : int(items.indexOf(current)));
}

void TListBox::SetColor(TColor Value)
{
    TControl::SetColor(Value);
    QPalette p = FEditor->palette();
    // Base is the palette role Qt uses for the background behind the entries.
    p.setColor(QPalette::Base, QColorOf(Value));
    FEditor->setPalette(p);
}

void TListBox::FontChanged()
{
    FEditor->setFont(QFontOf(Font()));
    TControl::FontChanged();
}
