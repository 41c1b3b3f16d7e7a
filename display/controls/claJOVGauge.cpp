/*
 * Paints a horizontal fill bar and pairs it with an editable combo box so that both show one
 * number, FValue. Input arrives by three paths: typing goes through the key filter and
 * ComboChange, a preset choice goes through OnSelect and then ComboChange, and a drag goes through
 * ValueFromX. Typing moves the value and the bar but leaves the text alone until ApplyTyped
 * rewrites it, while a drag rewrites the text at once. FTyped records that text is waiting to be
 * applied, and FSettingText keeps text written by the code from being taken for typing. The unit
 * has to be set before Init, because the presets are turned into text there.
 */
#include "claJOVGauge.h"

#include "claStdCtrls.h"
#include "claTrace.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

namespace {
const QString kModul = QStringLiteral("Mureth.bpl");
constexpr TColor kFaceColor = clBtnFace;

// The combo box's text field receives the keys itself; this filter hands each typed character to
// the slide combo first, which may drop it, and tells it of Return and Enter.
class TKeyFilter : public QObject
{
public:
    // The parent owns the filter; the constructor below passes the line edit itself, so the filter
    // lives as long as the field it watches.
    TKeyFilter(QObject *AParent, std::function<void(QChar &)> AOnKey,
               std::function<void()> AOnReturn)
        : QObject(AParent), FOnKey(std::move(AOnKey)), FOnReturn(std::move(AOnReturn))
    {}

protected:
    // Return and Enter are reported first and then still run through the character check, which
    // lets them pass because they are not printable. A key whose text is empty or longer than one
    // character skips that check and goes on to the field.
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(e);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                FOnReturn();
            const QString text = key->text();
            if (text.size() == 1) {
                QChar c = text.at(0);
                FOnKey(c);
                // A character set to null is the callback's sign to drop the key; returning true
                // ends the event here, so the field never receives it.
                if (c.isNull())
                    return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void(QChar &)> FOnKey;
    std::function<void()> FOnReturn;
};

// The digits of a text read as one number, in their order; -1 without any digit. A number beyond
// the range of int counts as one just above it.
qint64 DigitsOf(const QString &AText)
{
    // The cap keeps long input from overflowing: once the number is 2147483648, ten times that
    // plus a digit still fits in qint64 and is cut back to the cap. TypedValue then brings it down
    // to the maximum.
    constexpr qint64 kBeyond = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 number = -1;
    for (const QChar c : AText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        // The inner max turns the starting -1 into 0 at the first digit, so "0" gives 0 while a
        // text without digits keeps -1. Other characters are skipped, so "1 200 pt" reads as 1200.
        number = std::min(std::max<qint64>(number, 0) * 10 + (c.unicode() - u'0'), kBeyond);
    }
    return number;
}
} // namespace

TJOVGauge::TJOVGauge(QWidget *AOwner) : TGraphicControl(AOwner)
{
    SetBounds(Left(), Top(), 100, 20);
}

void TJOVGauge::SetMin(int Value)
{
    FMin = Value;
}

void TJOVGauge::SetMax(int Value)
{
    FMax = Value;
}

void TJOVGauge::SetPosition(int Value)
{
    FPosition = Value;
    Repaint();
}

// The share of the range is cut down to whole pixels: with a range of 0 to 100, position 50 and a
// width of 100, the result is 50. A position outside the range is held at an empty or a full bar
// by the clamp.
int TJOVGauge::FilledWidth() const
{
    const int W = Width();
    // An empty range would divide by zero below.
    if (FMin == FMax)
        return FPosition >= FMax ? W : 0;
    const double share = double(FPosition - FMin) / std::abs(FMin - FMax);
    const int filled = int(std::trunc(W * share));
    return std::clamp(filled, 0, W);
}

// The frame is drawn first and the fill then covers its left part, which is why the filled part
// gets edge lines of its own afterwards.
void TJOVGauge::DrawPicture()
{
    const int W = Width();
    const int H = Height();
    FShowBitmap.SetSize(W, H);
    // The bitmap has already taken the empty size here, and Paint skips an empty bitmap.
    if (W <= 0 || H <= 0)
        return;
    FShowBitmap.Clear(Color32(kFaceColor));
    const TColor32 dark = Color32(6316128);
    const TColor32 grey = Color32(8421504);
    FShowBitmap.LineS(0, H - 1, 0, 0, dark);
    FShowBitmap.LineS(0, 0, W - 1, 0, dark);
    FShowBitmap.LineS(W - 1, 0, W - 1, H - 1, grey);
    FShowBitmap.LineS(W - 1, H - 1, 0, H - 1, grey);
    const int B = FilledWidth();
    FShowBitmap.FillRectS(0, 0, B, H, Color32(Enabled() ? kFillColor : clBtnShadow));
    if (B > 0) {
        const TColor32 light = Color32(10526880);
        const TColor32 shade = Color32(9474192);
        FShowBitmap.LineS(0, H - 1, 0, 0, light);
        FShowBitmap.LineS(0, 0, B - 1, 0, light);
        FShowBitmap.LineS(B - 1, 0, B - 1, H - 1, shade);
        FShowBitmap.LineS(B - 1, H - 1, 0, H - 1, shade);
    }
}

void TJOVGauge::Paint()
{
    DrawPicture();
    if (!FShowBitmap.Empty())
        Canvas().Draw(0, 0, FShowBitmap);
}

// ---- slide combo

TJOVSlideCombo::TJOVSlideCombo(QWidget *AOwner) : TCustomPanel(AOwner)
{
    // The child pointers are still null at this point, so a resize set off by this call finds
    // nothing to lay out; Resize checks for that.
    SetBounds(Left(), Top(), 100, 28);
    FCombobox = new TComboBox(this);
    FCombobox->SetBounds(0, 0, 100, kComboHeight);
    // The presets do not complete what is typed: "2" then "0" would read "2000 px".
    FCombobox->Editor()->setCompleter(nullptr);
    FCombobox->OnChange = [this](TObject *) { ComboChange(); };
    // A preset chosen from the list counts at once (the change follows the choice).
    FCombobox->OnSelect = [this](TObject *) { FChosen = true; };
    FCombobox->OnKeyPress = [this](TObject *, QChar &Key) { ComboKeyPress(Key); };
    // Return can arrive both here and through the key filter. The second call does no harm,
    // because the first one clears FTyped.
    FCombobox->OnKeyDown = [this](TObject *, int &Key, TShiftState) {
        if (Key == VK_RETURN)
            ApplyTyped();
    };
    if (QLineEdit *edit = FCombobox->Editor()->lineEdit())
        edit->installEventFilter(new TKeyFilter(
            edit, [this](QChar &Key) { ComboKeyPress(Key); }, [this] { ApplyTyped(); }));
    FCombobox->OnEnter = [this](TObject *) { PlaceCaret(); };
    FCombobox->OnExit = [this](TObject *) { ApplyTyped(); };
    FBar = new TJOVGauge(this);
    FBar->SetBounds(0, kComboHeight, 100, Height() - kComboHeight);
    // Pressing the left button starts a drag and takes the value under the mouse at once. The old
    // cursor is saved only when the split cursor is not yet showing; otherwise the split cursor
    // would be saved as the one to go back to.
    FBar->OnMouseDown = [this](TObject *, TMouseButton Button, TShiftState, int X, int) {
        if (Button != mbLeft)
            return;
        FMoveBar = true;
        if (FBar->Cursor() != crHSplit) {
            FOldCursor = FBar->Cursor();
            FBar->SetCursor(crHSplit);
        }
        ValueFromX(X);
    };
    FBar->OnMouseMove = [this](TObject *, TShiftState, int X, int) { BarMouseMove(X); };
    // The cursor stays as it is on release; the next mouse move decides whether it still lies on
    // the edge of the fill.
    FBar->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int, int) { FMoveBar = false; };
    FBar->OnMouseLeave = [this](TObject *) {
        FMoveBar = false;
        RestoreCursor();
    };
}

QString TJOVSlideCombo::ValueText(int AValue) const
{
    return QString::number(AValue) + QLatin1Char(' ') + FEinheit;
}

// Clearing FTyped marks the text as up to date, so a later ApplyTyped does nothing. FSettingText
// must be set around SetText, or ComboChange would take the new text for typing.
void TJOVSlideCombo::ShowText(int AValue)
{
    FTyped = false;
    FSettingText = true;
    FCombobox->SetText(ValueText(AValue));
    FSettingText = false;
    PlaceCaret();
}

// Puts the caret behind the last digit, in front of the blank and the unit: "12 pt" has 5
// characters and the unit 2, so the caret goes to 5 - 2 - 1 = 2. A text shorter than that puts it
// at 0.
void TJOVSlideCombo::PlaceCaret()
{
    if (QLineEdit *edit = FCombobox->Editor()->lineEdit()) {
        edit->deselect();
        edit->setCursorPosition(std::max(0, int(edit->text().size()) - int(FEinheit.size()) - 1));
    }
}

void TJOVSlideCombo::Init(int AMin, int AMax, int AValue, const std::vector<int> &AValues,
                          int ACount)
{
    FMin = AMin;
    FMax = AMax;
    FBar->SetMin(AMin);
    FBar->SetMax(AMax);
    // ACount may be larger than the list; the smaller of the two is used.
    const int count = std::min<int>(ACount, int(AValues.size()));
    for (int i = 0; i < count; ++i)
        FCombobox->AddItem(ValueText(AValues[size_t(i)]));
    FValue = AValue;
    FBar->SetPosition(AValue);
    ShowText(AValue);
    if (OnChange)
        OnChange(this);
}

void TJOVSlideCombo::SetValue(int Value)
{
    if (Value == FValue || Value < FMin || Value > FMax)
        return;
    FValue = Value;
    FBar->SetPosition(Value);
    ShowText(Value);
}

void TJOVSlideCombo::SetComboEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    FCombobox->SetEnabled(Value);
    FBar->SetEnabled(Value);
}

void TJOVSlideCombo::ComboKeyPress(QChar &Key)
{
    // Digits are typed; every other printable character is dropped. Keys without a printable
    // character (Backspace, Delete, Return, Tab, Escape, Ctrl shortcuts) do their usual work.
    if ((Key >= QLatin1Char('0') && Key <= QLatin1Char('9')) || !Key.isPrint())
        return;
    Key = QChar(0);
}

// Clamping happens in qint64 before the cast to int. With a range of 6 to 60, "600" gives 60, "2"
// gives 6, and an empty field gives 0 and so 6.
int TJOVSlideCombo::TypedValue() const
{
    const QString text = FCombobox->Text();
    qint64 number = DigitsOf(text);
    if (number < 0) {
        if (!text.isEmpty() && GlobalTrace()->DebugEnabled())
            GlobalTrace()->DebugWriteMessage(kModul, QStringLiteral("TJOVSlideCombo.Change"),
                                             QStringLiteral("Konvertierungsfehler bei ") + text,
                                             QStringLiteral("-"), QStringLiteral("-"));
        // A field without digits (emptied, or only the unit left) stands for 0, so it ends at
        // the minimum when that is above 0; the value shown before is not brought back.
        number = 0;
    }
    return int(std::max<qint64>(std::min<qint64>(number, FMax), FMin));
}

void TJOVSlideCombo::ComboChange()
{
    // Text set by ShowText already matches the value.
    if (FSettingText)
        return;
    // The text stays as typed; the value and the gauge follow it inside the range.
    FTyped = true;
    FValue = TypedValue();
    FBar->SetPosition(FValue);
    // The flag is cleared before applying, so that the next typed change is not taken for a choice
    // from the list.
    if (FChosen) {
        FChosen = false;
        ApplyTyped();
    }
}

// ShowText clears FTyped before OnChange fires, so a listener that calls ApplyTyped again does not
// start a second round.
void TJOVSlideCombo::ApplyTyped()
{
    if (!FTyped)
        return;
    FValue = TypedValue();
    FBar->SetPosition(FValue);
    ShowText(FValue);
    if (OnChange)
        OnChange(this);
}

// Turns a pixel into the nearest value: with a width of 100 and a range of 10 to 60, a step is 2
// pixels, so X = 30 gives 15 + 10 = 25. An unchanged value returns early, so small moves within
// one step fire nothing.
void TJOVSlideCombo::ValueFromX(int X)
{
    const int range = FMax - FMin;
    if (range == 0 || FBar->Width() <= 0)
        return;
    const double step = double(FBar->Width()) / range;
    const int v = int(std::nearbyint(X / step)) + FMin;
    if (v == FValue || v < FMin || v > FMax)
        return;
    FBar->SetPosition(v);
    ShowText(v);
    FValue = v;
    if (OnChange)
        OnChange(this);
}

// During a drag the move sets the value. Otherwise it only switches the cursor, which becomes the
// split cursor within one pixel of the value's place: width 100, range 0 to 50 and value 25 give p
// = 50, so X from 49 to 51 counts.
void TJOVSlideCombo::BarMouseMove(int X)
{
    if (FMoveBar) {
        ValueFromX(X);
        return;
    }
    const int range = FMax - FMin;
    if (range == 0)
        return;
    const int p = int(std::nearbyint(double(FBar->Width()) / range * (FValue - FMin)));
    if (std::abs(X - p) > 1) {
        if (FBar->Cursor() == crHSplit)
            RestoreCursor();
    } else if (FBar->Cursor() != crHSplit) {
        FOldCursor = FBar->Cursor();
        FBar->SetCursor(crHSplit);
    }
}

void TJOVSlideCombo::RestoreCursor()
{
    FBar->SetCursor(FOldCursor);
}

// The combo box keeps its fixed height and the gauge takes what is left below it.
void TJOVSlideCombo::Resize()
{
    TCustomPanel::Resize();
    if (FCombobox && FBar && Visible()) {
        FCombobox->SetBounds(0, 0, ClientWidth(), kComboHeight);
        FBar->SetBounds(0, kComboHeight, ClientWidth(), ClientHeight() - kComboHeight);
    }
}
