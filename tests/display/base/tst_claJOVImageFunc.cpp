/*
 * Checks how a caption is shortened to a pixel width. The fixture measures with the same bitmap it
 * hands to the function, so limits are worked out at run time and tied to no particular font.
 */
#include "claBitmap32.h"
#include "claJOVImageFunc.h"

#include <gtest/gtest.h>

namespace {

class FitImageNameTest : public ::testing::Test
{
protected:
    TBitmap32 FBitmap{10, 10};
    TJOVImageFunc FFunc;

    int W(const QString &s) const { return FBitmap.TextWidth(s); }
    QString Fit(const QString &s, int max) { return FFunc.FitImageName(&FBitmap, s, max); }
};

} // namespace

TEST_F(FitImageNameTest, TextThatFitsIsReturnedAsItStands)
{
    const QString text = QStringLiteral("<b>x</b> %s %n");
    ASSERT_GT(W(text), 0) << "fonts must be available";
    // The limit is inclusive: a text exactly as wide as the room counts as fitting.
    EXPECT_EQ(Fit(text, W(text)), text);
    EXPECT_EQ(Fit(text, W(text) + 50), text);
    QString out;
    FFunc.FitImageName(&FBitmap, text, out, W(text));
    EXPECT_EQ(out, text);
}

TEST_F(FitImageNameTest, NoRoomForTheDotsGivesAnEmptyText)
{
    const int dots = W(QStringLiteral(".."));
    // Room for the dots alone is not enough: at exactly their width even a single narrow letter is
    // dropped.
    EXPECT_EQ(Fit(QStringLiteral("i"), dots), QString()); // would have fitted
    EXPECT_EQ(Fit(QStringLiteral("some longer caption"), dots - 1), QString());
    EXPECT_EQ(Fit(QStringLiteral("x"), 0), QString());
}

TEST_F(FitImageNameTest, ShortTextThatDoesNotFitBecomesAPrefixWithDots)
{
    const QString text = QStringLiteral("WWWWWWWW");
    // The spare pixel is too little for a fourth W, so exactly three must remain.
    const int max = W(QStringLiteral("WWW..")) + 1;
    EXPECT_EQ(Fit(text, max), QStringLiteral("WWW.."));
}

TEST_F(FitImageNameTest, LongNameKeepsItsFirstTenCharactersAndAsMuchOfItsEndAsFits)
{
    const QString text = QStringLiteral("IMG_20230101_123456_holiday_at_the_sea.jpg");
    for (int max : {W(QStringLiteral("IMG_202301..sea.jpg")), W(QStringLiteral("IMG_202301..g")),
                    W(text) - 1}) {
        const QString r = Fit(text, max);
        ASSERT_TRUE(r.startsWith(QStringLiteral("IMG_202301.."))) << r.toStdString();
        EXPECT_LE(W(r), max);
        // Skips the ten kept characters and the two dots.
        const QString tail = r.mid(12);
        EXPECT_TRUE(text.endsWith(tail));
        // the longest end that fits: one more character would not
        const QString longer = text.right(tail.size() + 1);
        EXPECT_GT(W(QStringLiteral("IMG_202301..") + longer), max) << r.toStdString();
    }
}

TEST_F(FitImageNameTest, HeadIsShortenedOnlyWhenHeadAndDotsDoNotFit)
{
    const QString text = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const int max = W(QStringLiteral("ABCDEF.."));
    const QString r = Fit(text, max);
    EXPECT_LE(W(r), max);
    // Asks for one letter fewer than the six the limit was measured with, which leaves the
    // function some freedom in where it cuts.
    EXPECT_TRUE(r.startsWith(QStringLiteral("ABCDE"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral(".."))) << r.toStdString();
}

TEST_F(FitImageNameTest, WithoutBitmapTheResultIsEmpty)
{
    EXPECT_EQ(FFunc.FitImageName(nullptr, QStringLiteral("abc"), 100), QString());
}

TEST_F(FitImageNameTest, MeasuresWithTheBitmapsFont)
{
    const QString text = QStringLiteral("Sommerurlaub am Meer 2023");
    const int max = W(text);
    EXPECT_EQ(Fit(text, max), text);
    // Each test gets its own fixture, so the changed size does not reach the others; max still
    // holds the width at the old size.
    FBitmap.Font().Size = 14;
    EXPECT_NE(Fit(text, max), text);
}

TEST_F(FitImageNameTest, SurrogatePairsAreNotSplit)
{
    // "Bild " takes five UTF-16 units and each emoji two, so a cut after ten units would fall
    // inside the third emoji.
    const QString text =
        QStringLiteral("Bild \U0001F600\U0001F600\U0001F600\U0001F600 Ende der Reise.jpg");
    for (int max = W(QStringLiteral("..")) + 1; max < W(text); max += 3) {
        const QString r = Fit(text, max);
        for (qsizetype i = 0; i < r.size(); ++i) {
            if (r.at(i).isHighSurrogate()) {
                EXPECT_TRUE(i + 1 < r.size() && r.at(i + 1).isLowSurrogate());
            }
            // Catches an end that starts in the middle of a pair.
            if (r.at(i).isLowSurrogate()) {
                EXPECT_TRUE(i > 0 && r.at(i - 1).isHighSurrogate());
            }
        }
    }
}
