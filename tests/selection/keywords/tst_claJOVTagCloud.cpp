// The tag cloud on its own: font sizes by use count, active and inactive words, clicks and popups
// on words and between them, the scrollbar for rows that do not fit, and a word wider than the
// cloud.

#include "cJOVDLKeywordList.h"
#include "claImage32.h"
#include "claJOVScrollbar.h"
#include "claJOVTagCloud.h"
#include "screens.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TJOVDLKeywordList> Keywords(const QList<QPair<QString, int>> &AWords)
{
    auto list = std::make_unique<TJOVDLKeywordList>();
    int id = 1;
    for (const auto &[caption, count] : AWords) {
        auto item = std::make_unique<TJOVDLKeywordListItem>();
        item->SetID(id++);
        item->SetKeyword(caption);
        item->SetUseCount(count);
        list->Add(std::move(item));
    }
    return list;
}

class TagCloud : public testing::Test
{
protected:
    void SetUp() override
    {
        FCloud = std::make_unique<TJOVTagCloud>();
        FCloud->SetBounds(0, 0, 400, 200);
        FCloud->show();
    }
    TJOVTagCloudItem *Word(const QString &ACaption) const
    {
        for (int i = 0; i < FCloud->ItemCount(); ++i)
            if (FCloud->Item(i)->Caption == ACaption)
                return FCloud->Item(i);
        return nullptr;
    }
    // The middle of a word in image coordinates.
    QPoint Middle(const QString &ACaption) const
    {
        const TJOVTagCloudItem *w = Word(ACaption);
        return QPoint((w->Left + w->Right) / 2, (w->Top + w->Bottom) / 2 - FCloud->TopPos());
    }
    void Click(Qt::MouseButton AButton, const QPoint &AAt)
    {
        QTest::mouseMove(FCloud->Image(), AAt);
        QTest::mouseClick(FCloud->Image(), AButton, {}, AAt);
    }

    std::unique_ptr<TJOVTagCloud> FCloud;
};

TEST_F(TagCloud, FontSizeGrowsWithTheUseCountFromTheOwnSizeToThirty)
{
    struct Case
    {
        const char *Name;
        QList<QPair<QString, int>> Words;
        QList<int> Sizes; // in list order (sorted by text)
    };
    const Case cases[] = {
        {"range", {{"Alpha", 1}, {"Beta", 11}, {"Gamma", 21}}, {8, 19, 30}},
        {"all equal", {{"Alpha", 5}, {"Beta", 5}}, {8, 8}},
        {"one word", {{"Alpha", 9}}, {8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        auto list = Keywords(c.Words);
        FCloud->SetKeywordList(list.get());
        FCloud->SetKeywords(list.get());
        FCloud->BuildTagCloud();
        ASSERT_EQ(c.Sizes.size(), FCloud->ItemCount());
        for (int i = 0; i < FCloud->ItemCount(); ++i) {
            EXPECT_EQ(c.Sizes[i], FCloud->Item(i)->Font.Size)
                << FCloud->Item(i)->Caption.toStdString();
            // The default colour of the largest word is the text colour: no word changes colour.
            EXPECT_EQ(ColorToRGB(FCloud->Font().Color), ColorToRGB(FCloud->Item(i)->Font.Color));
        }
        FCloud->SetKeywordList(nullptr);
        FCloud->BuildTagCloud();
    }
}

TEST_F(TagCloud, ColourRunsFromTheTextColourToTheLargestWordsColour)
{
    EXPECT_EQ(0x000000, TJOVTagCloud::CalcColor(0, 0x000000, 0x0000FF));
    EXPECT_EQ(0x0000FF, TJOVTagCloud::CalcColor(100, 0x000000, 0x0000FF));
    EXPECT_EQ(0x000080, TJOVTagCloud::CalcColor(50, 0x000000, 0x0000FF)); // 127.5 rounded up
    EXPECT_EQ(0x808080, TJOVTagCloud::CalcColor(50, 0xFFFFFF, 0x000000)); // -127.5 rounded up
    auto list = Keywords({{"Alpha", 1}, {"Beta", 3}});
    FCloud->SetMaxSizeColor(0x0000FF);
    FCloud->SetKeywordList(list.get());
    FCloud->BuildTagCloud();
    EXPECT_EQ(0x000000, FCloud->Item(0)->Font.Color);
    EXPECT_EQ(0x0000FF, FCloud->Item(1)->Font.Color);
}

TEST_F(TagCloud, LeftClicksReportActiveAndInactiveWordsAndRightClicksAskForThePopup)
{
    auto shown = Keywords({{"Baum", 1}, {"See", 4}, {"Wald", 2}});
    auto active = Keywords({{"see", 1}}); // found without regard to case
    FCloud->SetKeywordList(shown.get());
    FCloud->SetKeywords(active.get());
    FCloud->BuildTagCloud();
    QStringList events;
    FCloud->OnAktivItemClick = [&](TObject *, const QString &c) { events << "aktiv " + c; };
    FCloud->OnInaktivItemClick = [&](TObject *, const QString &c) { events << "inaktiv " + c; };
    FCloud->OnPopup = [&](TObject *, int X, int Y, const QString &c, int v) {
        const TJOVTagCloudItem *w = Word(c);
        const TPoint at = FCloud->Image()->ClientToScreen(TPoint{w->Left, w->Bottom - 1});
        events << QStringLiteral("popup %1 %2 %3").arg(c).arg(v).arg(X == at.X && Y == at.Y);
    };
    EXPECT_TRUE(Word("See")->Active);
    EXPECT_FALSE(Word("Baum")->Active);

    Click(Qt::LeftButton, Middle("See"));
    Click(Qt::LeftButton, Middle("Baum"));
    Click(Qt::RightButton, Middle("Wald"));
    // Between two words of a row, and below every row.
    const TJOVTagCloudItem *see = Word("See");
    const TJOVTagCloudItem *wald = Word("Wald");
    Click(Qt::LeftButton, QPoint((see->Right + wald->Left) / 2, Middle("See").y()));
    Click(Qt::LeftButton, QPoint(5, FCloud->Image()->Height() - 3));
    EXPECT_EQ(QStringList({"aktiv See", "inaktiv Baum", "popup Wald 2 1"}), events);

    // Without an active list every word is grey; the same list as both makes all active.
    FCloud->SetKeywords(nullptr);
    FCloud->Updatedata();
    EXPECT_FALSE(Word("See")->Active);
    FCloud->SetKeywords(shown.get());
    FCloud->Updatedata();
    for (int i = 0; i < FCloud->ItemCount(); ++i)
        EXPECT_TRUE(FCloud->Item(i)->Active);
    testscreens::Save(FCloud.get(), QStringLiteral("TJOVTagCloud"));
}

// Catalogue keywords differ by letter case: with OptMatchCase a word is active only when the
// active list holds that very text.
TEST_F(TagCloud, WithMatchCaseOnlyTheSameTextMakesAWordActive)
{
    auto shown = Keywords({{"Haus", 2}, {"haus", 1}, {"See", 1}});
    auto active = Keywords({{"Haus", 1}, {"see", 1}});
    FCloud->SetKeywordList(shown.get());
    FCloud->SetKeywords(active.get());
    FCloud->BuildTagCloud();
    EXPECT_TRUE(Word("Haus")->Active);
    EXPECT_TRUE(Word("haus")->Active);
    EXPECT_TRUE(Word("See")->Active);
    FCloud->SetOptMatchCase(true);
    FCloud->Updatedata();
    EXPECT_TRUE(Word("Haus")->Active);
    EXPECT_FALSE(Word("haus")->Active);
    EXPECT_FALSE(Word("See")->Active);
}

TEST_F(TagCloud, RowsThatDoNotFitBringTheScrollbarAndScrollTheWords)
{
    QList<QPair<QString, int>> words;
    for (int i = 0; i < 60; ++i)
        words.append({QStringLiteral("Wort%1").arg(i, 2, 10, QLatin1Char('0')), i});
    auto list = Keywords(words);
    FCloud->SetKeywordList(list.get());
    FCloud->SetKeywords(list.get());
    FCloud->BuildTagCloud();
    ASSERT_TRUE(FCloud->Scrollbar()->Visible());
    const int lastTop = FCloud->Scrollbar()->Max() - FCloud->Scrollbar()->PageSize();
    ASSERT_GT(lastTop, 0);
    FCloud->SetTopPos(lastTop + 1); // beyond the end: ignored
    EXPECT_EQ(0, FCloud->TopPos());
    FCloud->Scrollbar()->SetPosition(lastTop);
    EXPECT_EQ(lastTop, FCloud->TopPos());
    // The last word is now in view and answers a click.
    QString clicked;
    FCloud->OnAktivItemClick = [&](TObject *, const QString &c) { clicked = c; };
    Click(Qt::LeftButton, Middle("Wort59"));
    EXPECT_EQ(QStringLiteral("Wort59"), clicked);
    testscreens::Save(FCloud.get(), QStringLiteral("TJOVTagCloud_scrolled"));
}

TEST_F(TagCloud, AWordWiderThanTheCloudLeavesAnEmptyFirstRow)
{
    auto list = Keywords({{QString(60, QLatin1Char('W')), 1}});
    FCloud->SetKeywordList(list.get());
    FCloud->BuildTagCloud();
    ASSERT_EQ(2, FCloud->RowCount());
    EXPECT_LT(FCloud->Row(0)->ItemEnd, FCloud->Row(0)->ItemStart);
    EXPECT_EQ(16, FCloud->Row(1)->Top);
    FCloud->ClearTagCloud();
    EXPECT_EQ(0, FCloud->ItemCount());
}

} // namespace
