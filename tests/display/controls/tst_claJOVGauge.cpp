// The gauge's filled share (a gauge without a range included) and the slide combo: typed digits
// kept as typed and brought into the range on Return, Enter, Tab and leaving the field, a drag on
// the gauge and a chosen preset.

#include "claJOVGauge.h"
#include "claStdCtrls.h"
#include "screens.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

TEST(Gauge, FilledShareFollowsThePosition)
{
    struct Case
    {
        int min, max, position, filled;
    };
    const Case cases[] = {
        {0, 100, 50, 50},
        {0, 100, 100, 100},
        {0, 100, 0, 0},
        {10, 20, 15, 50},
        {0, 3, 1, 33},
        {0, 100, 150, 100},
        {0, 100, -5, 0},
        // no range: full once the position is there, empty below
        {7, 7, 7, 100},
        {7, 7, 3, 0},
    };
    for (const Case &c : cases) {
        TJOVGauge gauge;
        gauge.SetBounds(0, 0, 100, 20);
        gauge.SetMin(c.min);
        gauge.SetMax(c.max);
        gauge.SetPosition(c.position);
        EXPECT_EQ(gauge.FilledWidth(), c.filled) << c.min << ".." << c.max << " @" << c.position;
    }
}

namespace {

class SlideComboTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FHost = std::make_unique<QWidget>();
        FHost->resize(220, 60);
        FCombo = new TJOVSlideCombo(FHost.get());
        FCombo->SetBounds(10, 10, 200, 28);
        FCombo->SetEinheit(QStringLiteral("px"));
        FCombo->OnChange = [this](TObject *) { ++FChanges; };
        FHost->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
        FCombo->Init(10, 110, 60, {100, 200, 300}, 2);
    }
    QLineEdit *Edit() const { return FCombo->Combobox()->Editor()->lineEdit(); }

    std::unique_ptr<QWidget> FHost;
    TJOVSlideCombo *FCombo = nullptr;
    int FChanges = 0;
};

} // namespace

TEST_F(SlideComboTest, InitFillsPresetsAndSetValueKeepsToTheRange)
{
    EXPECT_EQ(FChanges, 1);
    EXPECT_EQ(FCombo->Combobox()->Items(),
              QStringList({QStringLiteral("100 px"), QStringLiteral("200 px")}));
    EXPECT_EQ(FCombo->Combobox()->Text(), QStringLiteral("60 px"));
    EXPECT_EQ(FCombo->Bar()->Position(), 60);
    FCombo->SetValue(200); // outside: nothing
    EXPECT_EQ(FCombo->Value(), 60);
    FCombo->SetValue(30);
    EXPECT_EQ(FCombo->Value(), 30);
    EXPECT_EQ(FCombo->Combobox()->Text(), QStringLiteral("30 px"));
    EXPECT_EQ(FChanges, 1);
}

// Typed sequences in a field like the export's length (200 to 10000 px, presets 250 to 5000 in
// steps of 250, 1500 at the start): after every step the text, the value, the gauge and how often
// OnChange fired. Typing keeps the digits as typed; Return, Enter, Tab, leaving the field, the
// gauge and a preset bring the value into the range.
namespace {

enum class Do { Clear, Type, Key, Leave, Drag, Preset };

struct Step
{
    Do Act;
    const char *Arg; // the keys typed, the key's name, or the gauge's x
    const char *Text;
    int Value;
    int Changes;
};

struct TypingCase
{
    const char *Name;
    std::vector<Step> Steps;
};

Qt::Key KeyNamed(const QString &AName)
{
    static const std::map<QString, Qt::Key> keys = {
        {QStringLiteral("Return"), Qt::Key_Return},
        {QStringLiteral("Enter"), Qt::Key_Enter},
        {QStringLiteral("Backspace"), Qt::Key_Backspace},
        {QStringLiteral("Tab"), Qt::Key_Tab},
        {QStringLiteral("Delete"), Qt::Key_Delete}};
    return keys.at(AName);
}

// An emptied field stands for 0, brought into the range: the gauge goes to the minimum at once.
const Step kCleared{Do::Clear, "", "", 200, 0};

const TypingCase kTypingCases[] = {
    {"600 after clearing, a first digit below the minimum on the way",
     {kCleared,
      {Do::Type, "6", "6", 200, 0},
      {Do::Type, "0", "60", 200, 0},
      {Do::Type, "0", "600", 600, 0},
      {Do::Key, "Return", "600 px", 600, 1}}},
    {"above the maximum, then the field is left",
     {kCleared, {Do::Type, "12000", "12000", 10000, 0}, {Do::Leave, "", "10000 px", 10000, 1}}},
    {"other characters are dropped",
     {kCleared,
      {Do::Type, "7a. -5", "75", 200, 0},
      {Do::Type, "0", "750", 750, 0},
      {Do::Key, "Enter", "750 px", 750, 1}}},
    {"the first digits of a preset stay as typed",
     {kCleared, {Do::Type, "200", "200", 200, 0}, {Do::Leave, "", "200 px", 200, 1}}},
    {"digits typed before the unit",
     {{Do::Type, "0", "15000 px", 10000, 0},
      {Do::Key, "Backspace", "1500 px", 1500, 0},
      {Do::Key, "Backspace", "150 px", 200, 0},
      {Do::Key, "Return", "200 px", 200, 1}}},
    {"cleared and left: the minimum, not the value from before",
     {kCleared, {Do::Leave, "", "200 px", 200, 1}}},
    {"cleared, Return: the minimum", {kCleared, {Do::Key, "Return", "200 px", 200, 1}}},
    {"the digits taken away before the unit, left: the minimum",
     {{Do::Key, "Backspace", "150 px", 200, 0},
      {Do::Key, "Backspace", "15 px", 200, 0},
      {Do::Key, "Backspace", "1 px", 200, 0},
      {Do::Key, "Backspace", " px", 200, 0},
      {Do::Leave, "", "200 px", 200, 1}}},
    {"more digits than a number holds",
     {kCleared,
      {Do::Type, "99999999999", "99999999999", 10000, 0},
      {Do::Key, "Return", "10000 px", 10000, 1}}},
    {"leading zeros",
     {kCleared, {Do::Type, "0600", "0600", 600, 0}, {Do::Leave, "", "600 px", 600, 1}}},
    {"Tab leaves the field",
     {kCleared, {Do::Type, "600", "600", 600, 0}, {Do::Key, "Tab", "600 px", 600, 1}}},
    {"the gauge dragged while typing",
     {kCleared,
      {Do::Type, "6", "6", 200, 0},
      {Do::Drag, "100", "5100 px", 5100, 1},
      {Do::Leave, "", "5100 px", 5100, 1}}},
    {"a preset chosen while typing",
     {kCleared,
      {Do::Type, "6", "6", 200, 0},
      {Do::Preset, "", "1750 px", 1750, 1},
      {Do::Leave, "", "1750 px", 1750, 1}}},
    {"nothing typed, left: nothing fires", {{Do::Leave, "", "1500 px", 1500, 0}}},
};

class SlideComboTyping : public ::testing::Test
{
protected:
    // A new field with the focus; every case starts from one.
    void Fresh() { Fresh(200, 10000, 1500); }
    void Fresh(int AMin, int AMax, int AStart)
    {
        FChanges = 0;
        FHost = std::make_unique<QWidget>();
        FHost->resize(220, 70);
        FCombo = new TJOVSlideCombo(FHost.get());
        FCombo->SetBounds(10, 10, 200, 28);
        FCombo->SetEinheit(QStringLiteral("px"));
        FOther = new QLineEdit(FHost.get());
        FOther->setGeometry(10, 42, 200, 24);
        std::vector<int> presets;
        for (int v = 250; v <= 5000; v += 250)
            presets.push_back(v);
        FCombo->Init(AMin, AMax, AStart, presets, int(presets.size()));
        FCombo->OnChange = [this](TObject *) { ++FChanges; };
        FHost->show();
        FHost->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FHost.get()));
        Edit()->setFocus();
        ASSERT_TRUE(Edit()->hasFocus());
    }
    QLineEdit *Edit() const { return FCombo->Combobox()->Editor()->lineEdit(); }

    void Run(const Step &AStep)
    {
        const QString arg = QString::fromUtf8(AStep.Arg);
        switch (AStep.Act) {
        case Do::Clear:
            Edit()->selectAll();
            QTest::keyClick(Edit(), Qt::Key_Delete);
            break;
        case Do::Type:
            QTest::keyClicks(Edit(), arg);
            break;
        case Do::Key:
            QTest::keyClick(Edit(), KeyNamed(arg));
            break;
        case Do::Leave:
            FOther->setFocus();
            break;
        case Do::Drag: {
            const QPoint at(arg.toInt(), 3);
            QTest::mousePress(FCombo->Bar(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(FCombo->Bar(), Qt::LeftButton, {}, at);
            break;
        }
        case Do::Preset:
            // The arrow key steps to the next entry of the list, as a click in the list would.
            QTest::keyClick(FCombo->Combobox()->Editor(), Qt::Key_Down);
            break;
        }
    }

    std::unique_ptr<QWidget> FHost;
    TJOVSlideCombo *FCombo = nullptr;
    QLineEdit *FOther = nullptr;
    int FChanges = 0;
};

} // namespace

TEST_F(SlideComboTyping, TypedDigitsStayUntilTheFieldIsLeftOrEnterIsPressed)
{
    for (const TypingCase &c : kTypingCases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        int n = 0;
        for (const Step &step : c.Steps) {
            Run(step);
            ++n;
            EXPECT_EQ(FCombo->Combobox()->Text(), QString::fromUtf8(step.Text)) << "step " << n;
            EXPECT_EQ(FCombo->Value(), step.Value) << "step " << n;
            EXPECT_EQ(FCombo->Bar()->Position(), step.Value) << "step " << n;
            EXPECT_EQ(FChanges, step.Changes) << "step " << n;
        }
    }
}

// An emptied field left counts as 0, brought into the range: 0 where the range holds it, the
// minimum where that lies above 0. What the field showed before never comes back.
TEST_F(SlideComboTyping, EmptiedFieldLeftIsZeroRaisedToTheMinimum)
{
    struct Case
    {
        int Min, Max, Start;
        const char *Text;
        int Value;
    };
    const Case cases[] = {
        {0, 100, 40, "0 px", 0},
        {-20, 100, 40, "0 px", 0},
        {25, 100, 40, "25 px", 25},
        {200, 10000, 1500, "200 px", 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Min);
        Fresh(c.Min, c.Max, c.Start);
        Run(kCleared);
        Run({Do::Leave, "", "", 0, 0});
        EXPECT_EQ(FCombo->Combobox()->Text(), QString::fromUtf8(c.Text));
        EXPECT_EQ(FCombo->Value(), c.Value);
        EXPECT_EQ(FCombo->Bar()->Position(), c.Value);
        EXPECT_EQ(FChanges, 1);
    }
}

// While "6" is typed on the way to 600 the field shows 6 and the gauge stands at the minimum;
// Return shows the number with its unit and the gauge at 600 (8 of 200 pixels filled).
TEST_F(SlideComboTyping, PictureWhileTypingAndAfterReturn)
{
    Fresh();
    Run(kCleared);
    Run({Do::Type, "6", "", 0, 0});
    const QImage typing = testscreens::Save(FHost.get(), QStringLiteral("TJOVSlideCombo_typing"));
    EXPECT_NE(testscreens::ColorAt(typing, 10 + 4, 10 + 21 + 3), TJOVGauge::kFillColor);
    Run({Do::Type, "00", "", 0, 0});
    Run({Do::Key, "Return", "", 0, 0});
    EXPECT_EQ(FCombo->Combobox()->Text(), QStringLiteral("600 px"));
    const QImage done = testscreens::Save(FHost.get(), QStringLiteral("TJOVSlideCombo_600"));
    EXPECT_EQ(testscreens::ColorAt(done, 10 + 4, 10 + 21 + 3), TJOVGauge::kFillColor);
    EXPECT_NE(testscreens::ColorAt(done, 10 + 12, 10 + 21 + 3), TJOVGauge::kFillColor);
}

TEST_F(SlideComboTest, DraggingTheGaugeStopsAtTheEnds)
{
    TJOVGauge *bar = FCombo->Bar();
    ASSERT_EQ(bar->Width(), 200); // 2 pixels a step
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(40, 3));
    EXPECT_TRUE(FCombo->Dragging());
    EXPECT_EQ(FCombo->Value(), 30);
    QTest::mouseMove(bar, QPoint(199, 3));
    EXPECT_EQ(FCombo->Value(), 110);
    QTest::mouseMove(bar, QPoint(260, 3)); // beyond the end: the last value inside stays
    EXPECT_EQ(FCombo->Value(), 110);
    QTest::mouseMove(bar, QPoint(0, 3));
    EXPECT_EQ(FCombo->Value(), 10);
    QTest::mouseMove(bar, QPoint(-30, 3));
    EXPECT_EQ(FCombo->Value(), 10);
    QTest::mouseMove(bar, QPoint(100, 3));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(100, 3));
    EXPECT_FALSE(FCombo->Dragging());
    EXPECT_EQ(FCombo->Value(), 60);
    EXPECT_EQ(FCombo->Combobox()->Text(), QStringLiteral("60 px"));
    const QImage picture = testscreens::Save(FHost.get(), QStringLiteral("TJOVSlideCombo"));
    EXPECT_EQ(testscreens::ColorAt(picture, 10 + 50, 10 + 21 + 3), TJOVGauge::kFillColor);
    EXPECT_NE(testscreens::ColorAt(picture, 10 + 150, 10 + 21 + 3), TJOVGauge::kFillColor);
}
