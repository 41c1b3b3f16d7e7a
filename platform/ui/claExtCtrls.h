#pragma once

// More standard controls: splitter, spin edit, group box, radio group and list box.
//
// TSplitter (aligned left, right, top or bottom, 3 pixels by default): dragging it with the left
// button resizes the control it sits against (the visible sibling with the same Align whose edge
// touches it), never below MinSize, and never so far that less than MinSize stays for the
// client-aligned control; OnMoved runs after each drag.
//
// TSpinEdit (121 x 22): a whole number between MinValue and MaxValue (both 0: no limit) with up and
// down arrows stepping by Increment; values set from code are clamped into the range. OnChange
// runs for every change of the value, also from code.
//
// TGroupBox: a frame with its caption in the top line; the aligned children share the area inside.
// TRadioGroup: a group box with a column of radio buttons, one per entry of Items (Columns > 1
// spreads them over columns); ItemIndex is the checked one (-1: none); OnClick runs when the user
// or code checks another one.
//
// TListBox (121 x 97): a list of plain-text entries, one selected (ItemIndex, -1: none). OnClick
// runs when the user selects an entry; setting ItemIndex from code runs nothing.
//
// Thread contract: main thread only.

#include "claControl.h"
#include "claStdCtrls.h"

#include <QStringList>

#include <vector>

class QListWidget;
class QSpinBox;

class TSplitter : public TGraphicControl
{
public:
    explicit TSplitter(QWidget *AParent = nullptr);

    int MinSize() const { return FMinSize; }
    void SetMinSize(int Value) { FMinSize = Value; }
    // The largest size a drag gives the resized control (0: as large as the parent leaves room).
    int MaxSize() const { return FMaxSize; }
    void SetMaxSize(int Value) { FMaxSize = Value; }
    // The control the splitter resizes now (nullptr when none touches it).
    TControl *ResizeControl() const;

    TNotifyEvent OnMoved;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Resize() override;

private:
    bool Horizontal() const { return Align() == alTop || Align() == alBottom; }

    int FMinSize = 30;
    int FMaxSize = 0;
    bool FDragging = false;
    TPoint FDownAt;               // screen point of the press
    int FStartSize = 0;           // size of the resized control at the press
    TControl *FControl = nullptr; // during a drag, not owned
};

class TSpinEdit : public TControl
{
public:
    explicit TSpinEdit(QWidget *AParent = nullptr);

    int Value() const { return FValue; }
    void SetValue(int Value);
    int MinValue() const { return FMinValue; }
    void SetMinValue(int Value);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int Value);
    int Increment() const;
    void SetIncrement(int Value);
    bool ReadOnly() const;
    void SetReadOnly(bool Value);

    QSpinBox *Editor() const { return FEditor; }
    TNotifyEvent OnChange;

private:
    void ApplyRange();
    int Clamp(int Value) const;

    QSpinBox *FEditor; // inner widget
    int FValue = 0;
    int FMinValue = 0;
    int FMaxValue = 0;
};

class TGroupBox : public TCustomControl
{
public:
    explicit TGroupBox(QWidget *AParent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);

protected:
    void Paint() override;
    void AdjustClientRect(TRect &Rect) override;
    void FontChanged() override;

private:
    QString FCaption;
};

class TRadioGroup : public TGroupBox
{
public:
    explicit TRadioGroup(QWidget *AParent = nullptr);

    QStringList Items() const { return FItems; }
    void SetItems(const QStringList &Value);
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    int Columns() const { return FColumns; }
    void SetColumns(int Value);
    // The radio button of an entry (for tests and keyboard focus).
    TRadioButton *Buttons(int Index) const { return FButtons.at(std::size_t(Index)); }

protected:
    void Resize() override;

private:
    void ArrangeButtons();

    QStringList FItems;
    std::vector<TRadioButton *> FButtons; // Qt children
    int FItemIndex = -1;
    int FColumns = 1;
    bool FUpdating = false;
};

class TListBox : public TControl
{
public:
    explicit TListBox(QWidget *AParent = nullptr);

    QStringList Items() const;
    void SetItems(const QStringList &Value);
    int AddItem(const QString &Item);
    void Clear();
    int Count() const;
    int ItemIndex() const;
    void SetItemIndex(int Value);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    void SetColor(TColor Value) override;

    QListWidget *Editor() const { return FEditor; }

protected:
    void FontChanged() override;

private:
    void SortItems();

    QListWidget *FEditor; // inner widget
    bool FSorted = false;
    bool FUpdating = false;
};
