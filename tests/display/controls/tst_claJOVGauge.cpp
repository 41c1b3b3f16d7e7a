// The gauge's filled share (a gauge without a range included) and the slide combo with typed
// input clamped into its range and a drag on the gauge.

#include "claJOVGauge.h"
#include "claStdCtrls.h"
#include "screens.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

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

TEST_F(SlideComboTest, TypedValuesAreDigitsOnlyAndClamped)
{
    QLineEdit *edit = Edit();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace); // the empty text gives 0, raised to Min
    EXPECT_EQ(FCombo->Value(), 10);
    EXPECT_EQ(FCombo->Combobox()->Text(), QStringLiteral("10 px"));
    EXPECT_EQ(edit->cursorPosition(), 2);

    // every keystroke is taken at once: letters are dropped, numbers clamped
    const int changes = FChanges;
    QTest::keyClicks(edit, QStringLiteral("a"));
    EXPECT_EQ(FChanges, changes);
    EXPECT_EQ(FCombo->Combobox()->Text(), QStringLiteral("10 px"));
    QTest::keyClicks(edit, QStringLiteral("5"));
    EXPECT_EQ(FCombo->Value(), 105);
    EXPECT_EQ(FCombo->Combobox()->Text(), QStringLiteral("105 px"));
    QTest::keyClicks(edit, QStringLiteral("7")); // 1057 is above Max
    EXPECT_EQ(FCombo->Value(), 110);
    EXPECT_EQ(FCombo->Combobox()->Text(), QStringLiteral("110 px"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(FCombo->Value(), 11);
    EXPECT_EQ(FCombo->Combobox()->Text(), QStringLiteral("11 px"));
    EXPECT_EQ(FChanges, changes + 3);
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
