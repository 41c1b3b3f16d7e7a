#pragma once

// The standard controls: label, edit field, memo, combo box and check box. Every text they show
// is plain text: nothing is ever taken for rich text or used as a format.
//
// TLabel paints its caption itself in its font (grey while disabled); '&' underlines the next
// character unless ShowAccelChar is off. With AutoSize (default) it takes the size of its text;
// a right-justified label keeps its right edge, and a word-wrapping one keeps its width and takes
// the height of the wrapped text. Transparent labels leave the parent's picture under the text.
//
// TEdit (121 x 21), TMemo (185 x 89) and TComboBox (145 x 21) are Qt's editors inside the control:
// the control's key handlers see the keys first (Key = 0 swallows one) and its mouse events
// report the clicks. OnChange runs for every change of the text, also from code (as an edit
// field's change notification did); a combo box's OnChange and OnSelect run only when the user
// picks or types.
//
// TCheckBox (97 x 17): OnClick runs when the user toggles it and also when code changes Checked.
// TRadioButton (113 x 17): checking one unchecks the other radio buttons of the same parent;
// OnClick runs for the one that became checked, by the user or by code.
//
// Thread contract: main thread only.

#include "claControl.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QLineEdit;
class QPlainTextEdit;

class TLabel : public TGraphicControl
{
public:
    explicit TLabel(QWidget *AParent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TVerticalAlignment Layout() const { return FLayout; }
    void SetLayout(TVerticalAlignment Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    // The text is drawn and measured on one line (a line break shows as a blank); text that does
    // not fit ends in "..." (without word wrap).
    bool EndEllipsis() const { return FEndEllipsis; }
    void SetEndEllipsis(bool Value);

    // Makes the label as large as its text (with AutoSize).
    void AdjustBounds();

protected:
    void Paint() override;
    void FontChanged() override;

private:
    unsigned TextFlags() const;

    QString FCaption;
    bool FAutoSize = true;
    bool FWordWrap = false;
    TAlignment FAlignment = taLeftJustify;
    TVerticalAlignment FLayout = taAlignTop;
    bool FTransparent = false;
    bool FShowAccelChar = true;
    bool FEndEllipsis = false;
};

class TEdit : public TControl
{
public:
    explicit TEdit(QWidget *AParent = nullptr);

    QString Text() const;
    void SetText(const QString &Value);
    // A character other than NUL hides the text behind it.
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar Value);
    bool ReadOnly() const;
    void SetReadOnly(bool Value);
    int MaxLength() const;
    void SetMaxLength(int Value); // 0: no limit
    QString TextHint() const;
    void SetTextHint(const QString &Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    int SelStart() const;
    void SetSelStart(int Value);
    int SelLength() const;
    void SetSelLength(int Value);
    void SelectAll();
    void Clear() { SetText(QString()); }
    void SetColor(TColor Value) override;

    QLineEdit *Editor() const { return FEditor; }
    TNotifyEvent OnChange;

protected:
    virtual void Change();
    void EnabledChanged() override;

private:
    QLineEdit *FEditor; // inner widget
    QChar FPasswordChar;
    TAlignment FAlignment = taLeftJustify;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo : public TControl
{
public:
    explicit TMemo(QWidget *AParent = nullptr);

    QString Text() const;
    void SetText(const QString &Value);
    QStringList Lines() const;
    void SetLines(const QStringList &Value);
    int LineCount() const;
    // Appends a line (at the end, which then shows).
    void Append(const QString &Line);
    void Clear();
    bool ReadOnly() const;
    void SetReadOnly(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    // Off: Enter goes to the form (its default button) instead of making a new line.
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool Value) { FWantReturns = Value; }
    void SetColor(TColor Value) override;

    QPlainTextEdit *Editor() const { return FEditor; }
    TNotifyEvent OnChange;

protected:
    virtual void Change();
    void KeyDown(int &Key, TShiftState Shift) override;

private:
    QPlainTextEdit *FEditor; // inner widget
    bool FWordWrap = true;
    TScrollStyle FScrollBars = ssNone;
    bool FWantReturns = true;
};

enum TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public TControl
{
public:
    explicit TComboBox(QWidget *AParent = nullptr);

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    QStringList Items() const;
    void SetItems(const QStringList &Value);
    int AddItem(const QString &Item);
    void ClearItems();
    int ItemCount() const;
    int IndexOf(const QString &Item) const;
    // -1: none. Setting it runs no event.
    int ItemIndex() const;
    void SetItemIndex(int Value);
    QString Text() const;
    void SetText(const QString &Value);
    int DropDownCount() const;
    void SetDropDownCount(int Value);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    void SetColor(TColor Value) override;
    bool DroppedDown() const;
    void SetDroppedDown(bool Value);
    // The width at which the widest item shows whole in the box, beside the arrow, in the font
    // the box draws with.
    int WidthForItems() const;

    QComboBox *Editor() const { return FEditor; }
    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;

protected:
    virtual void Change();
    virtual void Select();

private:
    void SortItems();

    QComboBox *FEditor; // inner widget
    TComboBoxStyle FStyle = csDropDown;
    bool FSorted = false;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TControl
{
public:
    explicit TCheckBox(QWidget *AParent = nullptr);

    QString Caption() const;
    void SetCaption(const QString &Value);
    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool Value);
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState Value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value);

    QCheckBox *Editor() const { return FEditor; }

private:
    void UserToggled();

    QCheckBox *FEditor; // inner widget
    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
};

class TRadioButton : public TControl
{
public:
    explicit TRadioButton(QWidget *AParent = nullptr);

    QString Caption() const;
    void SetCaption(const QString &Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);

    QRadioButton *Editor() const { return FEditor; }

private:
    void Apply(bool Value);

    QRadioButton *FEditor; // inner widget
    bool FChecked = false;
};
