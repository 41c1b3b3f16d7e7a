#pragma once

// TJOVGauge: a flat horizontal bar that shows a position between a minimum and a maximum as the
// filled share of its width (no text). A gauge whose minimum equals its maximum is full when the
// position has reached that value and empty otherwise.
//
// TJOVSlideCombo: a combo box for a whole number (typed, or one of the presets shown as the number,
// a blank and the unit) over a gauge that the user can drag. Typing keeps the text as typed (only
// digits can be typed); the value and the gauge follow the typed number brought into [Min, Max].
// The text is brought into the range (shown in text form) when the field is left, on Enter and
// by ApplyTyped; only then does a typed value fire OnChange, so a number on its way ("6", "60",
// "600") never reaches those who listen. Dragged values outside the range are ignored.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claPanel.h"

#include <vector>

class TComboBox;

class TJOVGauge : public TGraphicControl
{
public:
    static constexpr TColor kFillColor = 8100017;

    explicit TJOVGauge(QWidget *AOwner = nullptr);

    int Min() const { return FMin; }
    void SetMin(int Value);
    int Max() const { return FMax; }
    void SetMax(int Value);
    int Position() const { return FPosition; }
    // Stores and paints at once.
    void SetPosition(int Value);
    // The filled width for the current values and size.
    int FilledWidth() const;
    const TBitmap32 &Picture() const { return FShowBitmap; }

protected:
    void Paint() override;

private:
    void DrawPicture();

    TBitmap32 FShowBitmap;
    int FMin = 0;
    int FMax = 100;
    int FPosition = 50;
};

class TJOVSlideCombo : public TCustomPanel
{
public:
    static constexpr int kComboHeight = 21;

    explicit TJOVSlideCombo(QWidget *AOwner = nullptr);

    // Sets the range, appends the presets, sets the start value (unchecked) and fires OnChange.
    void Init(int AMin, int AMax, int AValue, const std::vector<int> &AValues, int ACount);
    // After Init always in [Min, Max]: while the user types, the typed number brought into the
    // range (a text without digits stands for 0, so for the minimum when that is above 0).
    int Value() const { return FValue; }
    // Brings typed text into the range: shows the value in text form and fires OnChange. Does
    // nothing when nothing was typed since the value was last shown. The field does this itself
    // when it is left and on Enter; a dialog calls it before it uses the value, as its button may
    // be pressed while the field still has the focus.
    void ApplyTyped();
    // Applies only a different value inside [Min, Max]; fires nothing.
    void SetValue(int Value);
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    QString Einheit() const { return FEinheit; }
    void SetEinheit(const QString &Value) { FEinheit = Value; }
    bool ComboEnabled() const { return FEnabled; }
    void SetComboEnabled(bool Value);
    // The text form of a value: the number, a blank and the unit.
    QString ValueText(int AValue) const;

    TComboBox *Combobox() const { return FCombobox; }
    TJOVGauge *Bar() const { return FBar; }
    bool Dragging() const { return FMoveBar; }

    TNotifyEvent OnChange;

protected:
    void Resize() override;

private:
    void ShowText(int AValue);
    void ComboChange();
    void ComboKeyPress(QChar &Key);
    // The typed number brought into [Min, Max]; a text without digits counts as 0.
    int TypedValue() const;
    void PlaceCaret();
    void ValueFromX(int X);
    void BarMouseMove(int X);
    void RestoreCursor();

    TComboBox *FCombobox = nullptr; // child
    TJOVGauge *FBar = nullptr;      // child
    int FValue = 0;
    int FMin = 0;
    int FMax = 0;
    QString FEinheit = QStringLiteral("pt");
    bool FEnabled = true;
    TCursor FOldCursor = crDefault;
    bool FMoveBar = false;
    bool FSettingText = false;
    bool FTyped = false;  // text typed since the value was last shown
    bool FChosen = false; // a preset was just chosen from the list
};
