#include "claImage32.h"
#include "claJOVImageRatingSingleStarImage.h"
#include "screens.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class StarPickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FHost = std::make_unique<QWidget>();
        FHost->resize(200, 60);
        FPicker = new TJOVImageRatingSingleStarImage(FHost.get());
        FPicker->SetBounds(10, 10, 150, 34);
        FPicker->OnChange = [this](TObject *) { ++FChanges; };
        FHost->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
    }

    QWidget *Surface() const { return FPicker->Surface(); }
    int Centre(int box) const
    {
        const TRect r = FPicker->BoxRect(box - 1);
        return (r.Left + r.Right) / 2;
    }
    void Click(int x, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseMove(Surface(), QPoint(x, 17));
        QTest::mousePress(Surface(), Qt::LeftButton, mods, QPoint(x, 17));
        QTest::mouseRelease(Surface(), Qt::LeftButton, mods, QPoint(x, 17));
    }
    std::vector<bool> Stars() const
    {
        return {FPicker->Star1(), FPicker->Star2(), FPicker->Star3(), FPicker->Star4(),
                FPicker->Star5()};
    }
    // The part of the picture that shows box i (1 to 5).
    QImage Box(int box) const
    {
        const TRect r = FPicker->BoxRect(box - 1);
        return FPicker->Picture().ToImage().copy(r.Left, r.Top, r.Width(), r.Height());
    }

    std::unique_ptr<QWidget> FHost;
    TJOVImageRatingSingleStarImage *FPicker = nullptr;
    int FChanges = 0;
};

} // namespace

TEST_F(StarPickerTest, FiveBoxesWithGapsOfThreePixels)
{
    EXPECT_EQ(FPicker->Mode(), ssmMan);
    EXPECT_EQ(Stars(), std::vector<bool>(5, false));
    // (150 - 12) / 5 = 27.6 pixels a box
    const TRect expected[] = {Rect(0, 0, 28, 34), Rect(31, 0, 59, 34), Rect(61, 0, 89, 34),
                              Rect(92, 0, 120, 34), Rect(122, 0, 150, 34)};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FPicker->BoxRect(i), expected[i]) << i;
    struct Case
    {
        int x, box;
    };
    const Case cases[] = {{0, 1},  {28, 1}, {29, 0},  {30, 0},  {31, 2},  {58, 2},
                          {60, 0}, {62, 3}, {149, 5}, {150, 5}, {160, 0}, {-3, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(FPicker->BoxAt(c.x), c.box) << c.x;
}

TEST_F(StarPickerTest, ClicksToggleOrSelectRanges)
{
    struct Case
    {
        const char *name;
        std::vector<bool> before;
        Qt::KeyboardModifiers mods;
        std::vector<bool> after;
    };
    const std::vector<bool> none(5, false);
    const Case cases[] = {
        {"plain click toggles 3 on", none, {}, {false, false, true, false, false}},
        {"plain click toggles 3 off, others stay",
         {true, false, true, false, true},
         {},
         {true, false, false, false, true}},
        {"shift selects 1 to 3",
         {false, false, false, true, true},
         Qt::ShiftModifier,
         {true, true, true, false, false}},
        {"ctrl selects 3 to 5",
         {true, true, false, false, false},
         Qt::ControlModifier,
         {false, false, true, true, true}},
        {"both select all",
         none,
         Qt::ShiftModifier | Qt::ControlModifier,
         {true, true, true, true, true}},
    };
    for (const Case &c : cases) {
        for (int k = 1; k <= 5; ++k)
            FPicker->SetStar(k, c.before[k - 1]);
        FChanges = 0;
        Click(Centre(3), c.mods);
        EXPECT_EQ(Stars(), c.after) << c.name;
        EXPECT_EQ(FChanges, 1) << c.name;
        QTest::mouseMove(FHost.get(), QPoint(190, 55)); // away, so the next case starts fresh
    }
}

TEST_F(StarPickerTest, GapsStrayReleasesAndCodeRaiseNoChange)
{
    Click(29);
    Click(60);
    EXPECT_EQ(Stars(), std::vector<bool>(5, false));
    // a release without a press on the surface
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, QPoint(Centre(2), 17));
    EXPECT_FALSE(FPicker->Star2());
    FPicker->SetStar2(true);
    FPicker->SetStar5(true);
    EXPECT_TRUE(FPicker->Star2());
    FPicker->ReInit();
    EXPECT_EQ(Stars(), std::vector<bool>(5, false));
    EXPECT_EQ(FChanges, 0);
}

TEST_F(StarPickerTest, HoverHighlightsTheBoxAndLeavingClearsIt)
{
    const QImage plain2 = Box(2), plain3 = Box(3);
    QTest::mouseMove(Surface(), QPoint(Centre(2), 17));
    EXPECT_NE(Box(2), plain2);
    EXPECT_EQ(Box(3), plain3);
    // the digit turns to the highlight colour somewhere in the box
    bool highlightDigit = false;
    const QImage hovered = Box(2);
    for (int y = 0; y < hovered.height(); ++y)
        for (int x = 0; x < hovered.width(); ++x)
            highlightDigit |= TColor32(hovered.pixel(x, y)) == Color32(TColor(8100017));
    EXPECT_TRUE(highlightDigit);
    QTest::mouseMove(Surface(), QPoint(Centre(3), 17));
    EXPECT_EQ(Box(2), plain2);
    EXPECT_NE(Box(3), plain3);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Surface(), &leave);
    EXPECT_EQ(Box(3), plain3);

    // a selected star shows its own digit colour
    FPicker->SetStar4(true);
    bool selectedDigit = false;
    const QImage selected = Box(4);
    for (int y = 0; y < selected.height(); ++y)
        for (int x = 0; x < selected.width(); ++x)
            selectedDigit |= TColor32(selected.pixel(x, y)) == Color32(TColor(4349807));
    EXPECT_TRUE(selectedDigit);
}

TEST_F(StarPickerTest, ShiftPressHighlightsFromTheFirstBox)
{
    const QImage plain1 = Box(1), plain4 = Box(4), plain5 = Box(5);
    QTest::mousePress(Surface(), Qt::LeftButton, Qt::ShiftModifier, QPoint(Centre(4), 17));
    EXPECT_NE(Box(1), plain1);
    EXPECT_NE(Box(4), plain4);
    EXPECT_EQ(Box(5), plain5);
    QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::ShiftModifier, QPoint(Centre(4), 17));
    EXPECT_EQ(Stars(), (std::vector<bool>{true, true, true, true, false}));
}

TEST_F(StarPickerTest, HintsArePlainTextAndFormattedSafely)
{
    FPicker->SetHintSingle(QStringLiteral("<b>ein</b> Stern"));
    FPicker->SetHintMulti(QStringLiteral("%d Sterne"));
    QTest::mouseMove(Surface(), QPoint(Centre(1), 17));
    EXPECT_EQ(FPicker->Surface()->Hint(), QStringLiteral("<b>ein</b> Stern"));
    QTest::mouseMove(Surface(), QPoint(Centre(3), 17));
    EXPECT_EQ(FPicker->Surface()->Hint(), QStringLiteral("3 Sterne"));
    // a text that does not fit one number is shown as it stands
    FPicker->SetHintMulti(QStringLiteral("%s und %n"));
    QTest::mouseMove(Surface(), QPoint(Centre(4), 17));
    EXPECT_EQ(FPicker->Surface()->Hint(), QStringLiteral("%s und %n"));
    QTest::mouseMove(Surface(), QPoint(30, 17)); // gap: no hint
    EXPECT_EQ(FPicker->Surface()->Hint(), QString());
}

TEST_F(StarPickerTest, NarrowPickerHasNoBoxesToHit)
{
    FPicker->SetBounds(10, 10, 8, 34);
    for (int x : {-1, 0, 1, 4, 7})
        EXPECT_EQ(FPicker->BoxAt(x), 0);
    Click(3);
    EXPECT_EQ(FChanges, 0);
}

TEST_F(StarPickerTest, Screens)
{
    FPicker->SetStar2(true);
    FPicker->SetStar3(true);
    QTest::mouseMove(Surface(), QPoint(Centre(5), 17));
    auto *automatic = new TJOVImageRatingSingleStarImage(FHost.get());
    automatic->SetBounds(10, 10, 150, 34);
    FHost->resize(170, 100);
    automatic->SetBounds(10, 54, 150, 34);
    automatic->SetMode(ssmAuto);
    automatic->SetStar1(true);
    automatic->SetStar5(true);
    testscreens::Save(FHost.get(), QStringLiteral("star_picker"));
}

// Every digit stands out from the star behind it, chosen or not, in both modes: the middle of
// each box holds both dark digit strokes and the lighter star.
TEST_F(StarPickerTest, EveryDigitStandsOutFromItsStar)
{
    struct Case
    {
        const char *what;
        TJOVImageRatingSingleStarImageMode mode;
        bool chosen;
    };
    const Case cases[] = {
        {"manual, not chosen", ssmMan, false},
        {"manual, chosen", ssmMan, true},
        {"automatic, not chosen", ssmAuto, false},
        {"automatic, chosen", ssmAuto, true},
    };
    for (const Case &c : cases) {
        FPicker->SetMode(c.mode);
        for (auto set :
             {&TJOVImageRatingSingleStarImage::SetStar1, &TJOVImageRatingSingleStarImage::SetStar2,
              &TJOVImageRatingSingleStarImage::SetStar3, &TJOVImageRatingSingleStarImage::SetStar4,
              &TJOVImageRatingSingleStarImage::SetStar5})
            (FPicker->*set)(c.chosen);
        for (int box = 1; box <= 5; ++box) {
            const QImage b = Box(box);
            int darkest = 255, lightest = 0;
            for (int y = b.height() / 2 - 4; y <= b.height() / 2 + 4; ++y)
                for (int x = b.width() / 2 - 3; x <= b.width() / 2 + 3; ++x) {
                    const int l = qGray(b.pixel(x, y));
                    darkest = std::min(darkest, l);
                    lightest = std::max(lightest, l);
                }
            EXPECT_GE(lightest - darkest, 90) << c.what << ", digit " << box;
        }
    }
}
