/*
 * Wraps Qt's edit, memo, combo, check box and radio button widgets as controls, next to a label
 * that paints itself. Each wrapper creates its Qt widget, hands it to SetInnerWidget and turns the
 * widget's signals into Change, Select or Click. Text and entries live in the Qt widget and are
 * read from it on demand, while the check box and radio button also keep a state of their own that
 * has to match. Setting new text from code reports a change in the edit and the memo, but not in
 * the combo box, whose handlers answer to the user.
 */
#include "claStdCtrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextBlock>

#include <algorithm>

namespace {

// Qt paints the background of entry fields with the palette's Base role, so the colour has to go
// there. Starting from the widget's current palette keeps its other roles.
void SetBaseColor(QWidget *w, TColor color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QColorOf(color));
    w->setPalette(p);
}

} // namespace

// ================================================================ TLabel

TLabel::TLabel(QWidget *AParent) : TGraphicControl(AParent)
{
    SetBounds(Left(), Top(), 65, 13);
    AdjustBounds();
}

void TLabel::SetCaption(const QString &Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    AdjustBounds();
    update();
}

void TLabel::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    AdjustBounds();
}

void TLabel::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    AdjustBounds();
    update();
}

void TLabel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    update();
}

void TLabel::SetLayout(TVerticalAlignment Value)
{
    FLayout = Value;
    update();
}

void TLabel::SetTransparent(bool Value)
{
    FTransparent = Value;
    // Promises Qt that Paint covers the whole label, which holds only while it fills the
    // background. Left on for a transparent label, it would let stale pixels show behind the text.
    setAttribute(Qt::WA_OpaquePaintEvent, !Value);
    update();
}

void TLabel::SetShowAccelChar(bool Value)
{
    FShowAccelChar = Value;
    AdjustBounds();
    update();
}

void TLabel::SetEndEllipsis(bool Value)
{
    FEndEllipsis = Value;
    AdjustBounds();
    update();
}

void TLabel::FontChanged()
{
    TGraphicControl::FontChanged();
    // Another font changes the size of the text, so an auto-sized label is measured again.
    AdjustBounds();
}

unsigned TLabel::TextFlags() const
{
    unsigned flags = 0;
    if (FAlignment == taCenter)
        flags |= DT_CENTER;
    else if (FAlignment == taRightJustify)
        flags |= DT_RIGHT;
    if (FLayout == taVerticalCenter)
        flags |= DT_VCENTER;
    else if (FLayout == taAlignBottom)
        flags |= DT_BOTTOM;
    // Wrapping wins over the ellipsis, since a text cut to one line has nothing to wrap.
    if (FWordWrap)
        flags |= DT_WORDBREAK;
    else if (FEndEllipsis)
        flags |= DT_SINGLELINE | DT_END_ELLIPSIS;
    if (!FShowAccelChar)
        flags |= DT_NOPREFIX;
    return flags;
}

// Fits the label to its caption when AutoSize is on. A wrapped label keeps its width and gets a
// new height; otherwise both follow the text. The setters for caption, wrapping, accelerator and
// ellipsis call it because each can change the measured size.
void TLabel::AdjustBounds()
{
    if (!FAutoSize)
        return;
    const QFontMetrics fm(QFontOf(Font()));
    int qtFlags = Qt::AlignLeft | Qt::AlignTop;
    if (FShowAccelChar)
        qtFlags |= Qt::TextShowMnemonic;
    // A space stands in for an empty caption so that the label keeps the height of one line.
    QString text = FCaption.isEmpty() ? QStringLiteral(" ") : FCaption;
    if (FWordWrap) {
        // The height of 1 << 20 is just room enough not to limit the text; the width is kept at 1
        // or more so there is something to wrap in.
        const QRect need = fm.boundingRect(QRect(0, 0, std::max(1, Width()), 1 << 20),
                                           qtFlags | Qt::TextWordWrap, text);
        SetBounds(Left(), Top(), Width(), need.height());
        return;
    }
    // Measured as it is drawn: a label that ends in an ellipsis draws one line.
    int sizeFlags = FShowAccelChar ? Qt::TextShowMnemonic : 0;
    if (FEndEllipsis)
        sizeFlags |= Qt::TextSingleLine;
    const QSize need = fm.size(sizeFlags, text);
    const int w = FCaption.isEmpty() ? 0 : need.width();
    int left = Left();
    // Keeps the right edge in place: at Left 100 and width 65, a text 40 wide moves Left to 100 +
    // 65 - 40 = 125, and the edge stays at 165. With other alignments the left edge stays.
    if (FAlignment == taRightJustify)
        left += Width() - w;
    SetBounds(left, Top(), w, need.height());
}

void TLabel::Paint()
{
    TCanvas &c = Canvas();
    if (!FTransparent) {
        c.Brush.Color = Color();
        c.FillRect(ClientRect());
    }
    if (FCaption.isEmpty())
        return;
    c.Font = Font();
    // Has to follow the font assignment, which would otherwise put the label's own colour back.
    if (!isEnabled())
        c.Font.Color = clGrayText;
    c.DrawText(ClientRect(), TextFlags(), FCaption);
}

// ================================================================ TEdit

TEdit::TEdit(QWidget *AParent) : TControl(AParent), FEditor(new QLineEdit)
{
    SetInnerWidget(FEditor);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    // textChanged also fires when code changes the text, so SetText with a different text runs
    // OnChange; the same text again does not.
    QObject::connect(FEditor, &QLineEdit::textChanged, this, [this] { Change(); });
    SetBounds(Left(), Top(), 121, 21);
}

QString TEdit::Text() const
{
    return FEditor->text();
}

void TEdit::SetText(const QString &Value)
{
    FEditor->setText(Value);
}

void TEdit::SetPasswordChar(QChar Value)
{
    FPasswordChar = Value;
    // The editor learns only whether Value is null: null shows the text, while another character
    // switches to Qt's password mode, which masks with the style's own character.
    FEditor->setEchoMode(Value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

bool TEdit::ReadOnly() const
{
    return FEditor->isReadOnly();
}

void TEdit::SetReadOnly(bool Value)
{
    FEditor->setReadOnly(Value);
}

int TEdit::MaxLength() const
{
    // QLineEdit's default limit of 32767 stands for "no limit" and is reported as 0, so
    // SetMaxLength(0) reads back as 0.
    return FEditor->maxLength() == 32767 ? 0 : FEditor->maxLength();
}

void TEdit::SetMaxLength(int Value)
{
    FEditor->setMaxLength(Value <= 0 ? 32767 : Value);
}

QString TEdit::TextHint() const
{
    return FEditor->placeholderText();
}

void TEdit::SetTextHint(const QString &Value)
{
    FEditor->setPlaceholderText(Value);
}

void TEdit::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    FEditor->setAlignment(Value == taCenter         ? Qt::AlignHCenter
                          : Value == taRightJustify ? Qt::AlignRight
                                                    : Qt::AlignLeft);
}

int TEdit::SelStart() const
{
    // After a selection the cursor may stand at its far end: with "bcd" marked from the left in
    // "abcde" it is at 4, while the selection starts at 1.
    return FEditor->hasSelectedText() ? FEditor->selectionStart() : FEditor->cursorPosition();
}

void TEdit::SetSelStart(int Value)
{
    // Moving the cursor drops the selection, so set SelStart first and SelLength after it.
    FEditor->setCursorPosition(Value);
}

int TEdit::SelLength() const
{
    return FEditor->hasSelectedText() ? FEditor->selectionLength() : 0;
}

void TEdit::SetSelLength(int Value)
{
    FEditor->setSelection(SelStart(), Value);
}

void TEdit::SelectAll()
{
    FEditor->selectAll();
}

void TEdit::SetColor(TColor Value)
{
    TControl::SetColor(Value);
    SetBaseColor(FEditor, Value);
}

void TEdit::EnabledChanged()
{
    TControl::EnabledChanged();
}

void TEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

// ================================================================ TMemo

TMemo::TMemo(QWidget *AParent) : TControl(AParent), FEditor(new QPlainTextEdit)
{
    SetInnerWidget(FEditor);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    // Tab moves on to the next control instead of being typed into the text.
    FEditor->setTabChangesFocus(true);
    SetScrollBars(ssNone);
    QObject::connect(FEditor, &QPlainTextEdit::textChanged, this, [this] { Change(); });
    SetBounds(Left(), Top(), 185, 89);
}

QString TMemo::Text() const
{
    return FEditor->toPlainText();
}

void TMemo::SetText(const QString &Value)
{
    FEditor->setPlainText(Value);
}

// Returns one string for each paragraph; rows that arise from word wrapping are not counted apart.
QStringList TMemo::Lines() const
{
    QStringList lines;
    for (QTextBlock b = FEditor->document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    // An empty Qt document still holds one empty block, which is reported as no lines. Two empty
    // blocks, from the text "\n", do count as 2 lines.
    if (lines.size() == 1 && lines.front().isEmpty())
        lines.clear();
    return lines;
}

void TMemo::SetLines(const QStringList &Value)
{
    FEditor->setPlainText(Value.join(QLatin1Char('\n')));
}

int TMemo::LineCount() const
{
    return int(Lines().size());
}

void TMemo::Append(const QString &Line)
{
    FEditor->appendPlainText(Line);
    // Shows the new line even if the user had scrolled up. The scroll bar's value works while the
    // bar itself is hidden.
    FEditor->verticalScrollBar()->setValue(FEditor->verticalScrollBar()->maximum());
}

void TMemo::Clear()
{
    FEditor->clear();
}

bool TMemo::ReadOnly() const
{
    return FEditor->isReadOnly();
}

void TMemo::SetReadOnly(bool Value)
{
    FEditor->setReadOnly(Value);
}

void TMemo::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    FEditor->setLineWrapMode(Value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// Each bar is either always shown or always hidden, whatever the length of the text; none appears
// on demand.
void TMemo::SetScrollBars(TScrollStyle Value)
{
    FScrollBars = Value;
    const bool h = Value == ssHorizontal || Value == ssBoth;
    const bool v = Value == ssVertical || Value == ssBoth;
    FEditor->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    FEditor->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetColor(TColor Value)
{
    TControl::SetColor(Value);
    SetBaseColor(FEditor, Value);
}

void TMemo::Change()
{
    if (OnChange)
        OnChange(this);
}

// Passes Return to the window when the memo does not take it as a line break. The inherited
// handling runs first and gets Key by reference, so the test sees the key as it left it.
void TMemo::KeyDown(int &Key, TShiftState Shift)
{
    TControl::KeyDown(Key, Shift);
    if (Key == VK_RETURN && !FWantReturns) {
        // Zeroed before the window gets its own Return, as the key counts as used here. sendEvent
        // delivers at once, so the event can live on the stack and the window has reacted by the
        // time it returns.
        Key = 0;
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(window(), &enter);
    }
}

// ================================================================ TComboBox

TComboBox::TComboBox(QWidget *AParent) : TControl(AParent), FEditor(new QComboBox)
{
    // The line edit exists only while the box is editable, so this must come before lineEdit() is
    // used below.
    FEditor->setEditable(true);
    // Without this, Return would add the typed text to the list.
    FEditor->setInsertPolicy(QComboBox::NoInsert);
    SetInnerWidget(FEditor);
    SetTabStop(true);
    // activated comes from a user's choice, even of the entry already chosen, and not from
    // setCurrentIndex. OnSelect runs before OnChange.
    QObject::connect(FEditor, &QComboBox::activated, this, [this] {
        Select();
        Change();
    });
    QObject::connect(FEditor->lineEdit(), &QLineEdit::textEdited, this, [this] { Change(); });
    SetBounds(Left(), Top(), 145, 21);
}

// Switches between a box that can be typed in and a plain list, and keeps the chosen entry.
void TComboBox::SetStyle(TComboBoxStyle Value)
{
    if (Value == FStyle)
        return;
    FStyle = Value;
    const int index = FEditor->currentIndex();
    FEditor->setEditable(Value == csDropDown);
    if (Value == csDropDown) {
        FEditor->setInsertPolicy(QComboBox::NoInsert);
        // Qt deletes the line edit when the box stops being editable, and its connections and
        // event filter go with it. The new one needs both again, or typing would no longer reach
        // Change.
        QObject::connect(FEditor->lineEdit(), &QLineEdit::textEdited, this, [this] { Change(); });
        FEditor->lineEdit()->installEventFilter(this);
    }
    FEditor->setCurrentIndex(index);
}

QStringList TComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < FEditor->count(); ++i)
        items << FEditor->itemText(i);
    return items;
}

void TComboBox::SetItems(const QStringList &Value)
{
    // Read before clear(), which empties the edit line too. The typed text survives a new list,
    // the chosen entry does not.
    const QString text = FEditor->currentText();
    const QSignalBlocker block(FEditor);
    FEditor->clear();
    FEditor->addItems(Value);
    SortItems();
    // Qt selects the first entry by itself when an empty box is filled; this undoes it.
    FEditor->setCurrentIndex(-1);
    if (FStyle == csDropDown)
        FEditor->setEditText(text);
}

int TComboBox::AddItem(const QString &Item)
{
    const QSignalBlocker block(FEditor);
    const QString text = FEditor->currentText();
    const int index = FEditor->currentIndex();
    FEditor->addItem(Item);
    // Sorting rebuilds the list and makes the old index stale, so the chosen entry is found again
    // by its text.
    if (FSorted) {
        SortItems();
        FEditor->setCurrentIndex(index < 0 ? -1 : FEditor->findText(text, Qt::MatchExactly));
    }
    // Qt may have selected the new entry if the list was empty, which would replace what the user
    // typed.
    if (FStyle == csDropDown && index < 0)
        FEditor->setEditText(text);
    // Looked up because sorting may have moved the entry: "b" added to a sorted "a", "c" ends up
    // at 1, not 2.
    return FEditor->findText(Item, Qt::MatchExactly);
}

void TComboBox::ClearItems()
{
    const QSignalBlocker block(FEditor);
    FEditor->clear();
}

int TComboBox::ItemCount() const
{
    return FEditor->count();
}

// Ignores case and returns the first match or -1, unlike SetText, which looks for the exact text.
int TComboBox::IndexOf(const QString &Item) const
{
    for (int i = 0; i < FEditor->count(); ++i)
        if (FEditor->itemText(i).compare(Item, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TComboBox::ItemIndex() const
{
    // Qt keeps currentIndex while the user edits the line: with "Red" chosen and changed to "Redd"
    // the index still points at "Red", so the texts are compared.
    if (FStyle == csDropDown && FEditor->currentIndex() >= 0 &&
        FEditor->currentText() != FEditor->itemText(FEditor->currentIndex()))
        return -1; // typed away from the chosen entry
    return FEditor->currentIndex();
}

void TComboBox::SetItemIndex(int Value)
{
    const QSignalBlocker block(FEditor);
    // An index past the end, such as 5 with 3 entries, counts as -1: nothing chosen.
    FEditor->setCurrentIndex(Value >= 0 && Value < FEditor->count() ? Value : -1);
    if (Value < 0 && FStyle == csDropDown)
        FEditor->setEditText(QString());
}

QString TComboBox::Text() const
{
    return FEditor->currentText();
}

// An editable box takes whatever text it is given, in the list or not; a plain list ends with
// nothing chosen when no entry matches.
void TComboBox::SetText(const QString &Value)
{
    const QSignalBlocker block(FEditor);
    if (FStyle == csDropDown) {
        const int i = FEditor->findText(Value, Qt::MatchExactly);
        FEditor->setCurrentIndex(i);
        // Must come last: setCurrentIndex writes the entry's text into the edit line, and -1
        // blanks it.
        FEditor->setEditText(Value);
    } else {
        FEditor->setCurrentIndex(FEditor->findText(Value, Qt::MatchExactly));
    }
}

int TComboBox::DropDownCount() const
{
    return FEditor->maxVisibleItems();
}

void TComboBox::SetDropDownCount(int Value)
{
    FEditor->setMaxVisibleItems(std::max(1, Value));
}

// Sorts the present entries at once. Switching it off leaves them in sorted order, as the earlier
// order is not kept.
void TComboBox::SetSorted(bool Value)
{
    FSorted = Value;
    if (Value) {
        const QSignalBlocker block(FEditor);
        const QString text = FEditor->currentText();
        SortItems();
        FEditor->setCurrentIndex(FEditor->findText(text, Qt::MatchExactly));
    }
}

// Refills the box from its texts, which loses the current index and edit text, so callers block
// the signals and restore the choice themselves. Does nothing unless FSorted is set.
void TComboBox::SortItems()
{
    if (!FSorted)
        return;
    QStringList items = Items();
    // Case is ignored, and the stable sort leaves entries that differ only in case, such as
    // "apple" and "Apple", in their former order.
    std::stable_sort(items.begin(), items.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
    });
    FEditor->clear();
    FEditor->addItems(items);
}

void TComboBox::SetColor(TColor Value)
{
    TControl::SetColor(Value);
    SetBaseColor(FEditor, Value);
}

bool TComboBox::DroppedDown() const
{
    return FEditor->view() && FEditor->view()->isVisible();
}

void TComboBox::SetDroppedDown(bool Value)
{
    if (Value)
        FEditor->showPopup();
    else
        FEditor->hidePopup();
}

// Gives the width at which the longest entry fits: the widest text in pixels plus what the style
// adds for frame and arrow. Without entries only the style's share is left.
int TComboBox::WidthForItems() const
{
    int text = 0;
    for (int i = 0; i < FEditor->count(); ++i)
        text = std::max(text, FEditor->fontMetrics().horizontalAdvance(FEditor->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(FEditor);
    // initFrom fills in just the general widget state, so the combo-specific fields that affect
    // the size are set by hand.
    option.editable = FEditor->isEditable();
    option.frame = FEditor->hasFrame();
    return FEditor->style()
        ->sizeFromContents(QStyle::CT_ComboBox, &option,
                           QSize(text, FEditor->fontMetrics().height()), FEditor)
        .width();
}

void TComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

void TComboBox::Select()
{
    if (OnSelect)
        OnSelect(this);
}

// ================================================================ TCheckBox

TCheckBox::TCheckBox(QWidget *AParent) : TControl(AParent), FEditor(new QCheckBox)
{
    SetInnerWidget(FEditor);
    SetTabStop(true);
    // The box reports its clicks through its own signal (also for the space key).
    SetClickEvents(false);
    QObject::connect(FEditor, &QCheckBox::clicked, this, [this] { UserToggled(); });
    SetBounds(Left(), Top(), 97, 17);
}

QString TCheckBox::Caption() const
{
    return FEditor->text();
}

void TCheckBox::SetCaption(const QString &Value)
{
    FEditor->setText(Value);
}

void TCheckBox::SetChecked(bool Value)
{
    SetState(Value ? cbChecked : cbUnchecked);
}

// Setting a different state from code runs Click just as a user's click does. The early return for
// an equal state also keeps a click handler that sets the same state again from looping.
void TCheckBox::SetState(TCheckBoxState Value)
{
    if (Value == FState)
        return;
    FState = Value;
    {
        // Blocked only while the box is brought in line, so its signals are on again when Click
        // runs.
        const QSignalBlocker block(FEditor);
        FEditor->setCheckState(Value == cbChecked  ? Qt::Checked
                               : Value == cbGrayed ? Qt::PartiallyChecked
                                                   : Qt::Unchecked);
    }
    Click();
}

void TCheckBox::SetAllowGrayed(bool Value)
{
    FAllowGrayed = Value;
    FEditor->setTristate(Value);
}

// Qt has already moved the box to its next state here, so FState is copied from it before the
// handlers run.
void TCheckBox::UserToggled()
{
    const Qt::CheckState s = FEditor->checkState();
    FState = s == Qt::Checked ? cbChecked : s == Qt::PartiallyChecked ? cbGrayed : cbUnchecked;
    Click();
}

// ================================================================ TRadioButton

TRadioButton::TRadioButton(QWidget *AParent) : TControl(AParent), FEditor(new QRadioButton)
{
    // The buttons of one parent exclude each other here, not in Qt (each sits in its own control).
    FEditor->setAutoExclusive(false);
    SetInnerWidget(FEditor);
    SetTabStop(true);
    SetClickEvents(false);
    QObject::connect(FEditor, &QRadioButton::clicked, this, [this] {
        // Qt has toggled the button before clicked arrives, and without auto-exclusion that
        // unchecks a checked one. FChecked still holds the state before the click.
        if (FChecked) {
            const QSignalBlocker block(FEditor);
            FEditor->setChecked(true); // a click on a checked button keeps it checked
            return;
        }
        SetChecked(true);
    });
    SetBounds(Left(), Top(), 113, 17);
}

QString TRadioButton::Caption() const
{
    return FEditor->text();
}

void TRadioButton::SetCaption(const QString &Value)
{
    FEditor->setText(Value);
}

// Sets state and button without running Click, so SetChecked can uncheck the others silently.
void TRadioButton::Apply(bool Value)
{
    FChecked = Value;
    const QSignalBlocker block(FEditor);
    FEditor->setChecked(Value);
}

// Checking a button unchecks the other radio buttons directly under the same parent, then runs
// Click once, for this button only. With A checked, checking B leaves A unchecked before B's
// handler runs. Passing false just unchecks, without Click, and can leave the group with none
// checked.
void TRadioButton::SetChecked(bool Value)
{
    if (Value == FChecked)
        return;
    Apply(Value);
    if (!Value)
        return;
    if (TControl *parent = Parent())
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto *other = dynamic_cast<TRadioButton *>(parent->Controls(i));
                other && other != this)
                other->Apply(false);
    Click();
}
