// The keyword filter view drawn off screen: committed keywords stack as lines 4 pixels apart, and
// the two joining bars show in the gaps between the lines and nowhere else; deleting every
// keyword line leaves the edit line alone with the bars hidden behind it.

#include "cJOVDLKeywordList.h"
#include "claButtons.h"
#include "claJOVKeywordFilterView.h"
#include "claStdCtrls.h"
#include "screens.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QColor ColorOf(TColor AColor)
{
    return QColor(int(AColor & 0xFF), int((AColor >> 8) & 0xFF), int((AColor >> 16) & 0xFF));
}

TEST(KeywordFilterView, BarsJoinTheLinesAcrossTheGaps)
{
    QWidget form;
    form.resize(300, 140);
    auto *view = new TJOVKeywordFilterView(&form);
    view->SetBounds(10, 10, 260, 25);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const char *word : {"Ber", "See"}) {
        view->EditLine()->Edit()->SetText(QString::fromLatin1(word));
        QTest::keyClick(view->EditLine()->Edit()->Editor(), Qt::Key_Return);
    }
    ASSERT_EQ(2, view->KeywordLineCount());
    EXPECT_EQ(83, view->Height());
    TJOVDLKeywordList words;
    view->GetKeywords(&words);
    ASSERT_EQ(2, words.Count());

    const QImage shown = testscreens::Grab(view);
    const QColor bar = ColorOf(TJOVKeywordFilterView::kColorBar);
    const int left = TJOVKeywordFilterView::kBarInset + TJOVKeywordFilterView::kBarWidth / 2;
    const int right =
        view->Width() - TJOVKeywordFilterView::kBarInset + TJOVKeywordFilterView::kBarWidth / 2;
    // Both gaps (25..28 and 54..57): the bars show at their places and not beside them.
    for (int y : {26, 55}) {
        EXPECT_EQ(bar, shown.pixelColor(left, y)) << y;
        EXPECT_EQ(bar, shown.pixelColor(right, y)) << y;
        EXPECT_NE(bar, shown.pixelColor(15, y)) << y;
        EXPECT_NE(bar, shown.pixelColor(view->Width() / 2, y)) << y;
    }
    // Over the lines the bars are hidden.
    for (int y : {12, 41, 70})
        EXPECT_NE(bar, shown.pixelColor(left, y)) << y;
    testscreens::Save(&form, QStringLiteral("TJOVKeywordFilterView"));

    // Deleting both keyword lines leaves the edit line at the top, covering the bars.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(view->KeywordLine(0)->DeleteButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->KeywordLineCount() == 1 - i; }, 5000));
    }
    EXPECT_EQ(25, view->Height());
    const QImage alone = testscreens::Grab(view);
    for (int y = 0; y < alone.height(); ++y)
        EXPECT_NE(bar, alone.pixelColor(left, y)) << y;
}

} // namespace
