#include "claImage32.h"
#include "claJOVImageRatingSingleStarImage.h"
#include "screens.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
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

// How far two colours are apart (the sum of the channel differences).
int Distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// What a user sees: each chosen star filled in its colour at its box's place and the others
// drawn empty (their outline, none of the fill colour), in both modes, and the background in the
// gaps between the boxes. The picture is the window's own, as it reaches the screen.
TEST_F(StarPickerTest, ChosenStarsShowFilledAtTheirPlacesTheOthersEmpty)
{
    const QRgb background = qRgb(248, 243, 236);
    struct Look
    {
        QRgb Filled;  // the inside of a chosen star
        QRgb Outline; // the rim of an empty star
    };
    const Look manual{qRgb(255, 220, 140), qRgb(140, 140, 140)};
    const Look automatic{qRgb(60, 120, 200), qRgb(140, 160, 180)};
    struct Case
    {
        const char *what;
        TJOVImageRatingSingleStarImageMode mode;
        std::vector<bool> chosen;
        Look look;
    };
    const Case cases[] = {
        {"manual, 2 and 3", ssmMan, {false, true, true, false, false}, manual},
        {"manual, 1 and 5", ssmMan, {true, false, false, false, true}, manual},
        {"manual, none", ssmMan, std::vector<bool>(5, false), manual},
        {"automatic, 1 and 5", ssmAuto, {true, false, false, false, true}, automatic},
        {"automatic, all", ssmAuto, std::vector<bool>(5, true), automatic},
    };
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Surface(), &leave);
    // Through a local pointer: GCC 12's dynamic type check, compiled around a call through a
    // member function pointer whose object is a member, loses the fixture after the call.
    TJOVImageRatingSingleStarImage *picker = FPicker;
    for (const Case &c : cases) {
        picker->SetMode(c.mode);
        for (int k = 1; k <= 5; ++k)
            FPicker->SetStar(k, c.chosen[k - 1]);
        const QImage seen = FHost->grab().toImage();
        const QPoint origin = Surface()->mapTo(FHost.get(), QPoint(0, 0));
        for (int box = 1; box <= 5; ++box) {
            const TRect r = FPicker->BoxRect(box - 1);
            // The star's 30 x 30 square in the middle of its box; the digit on it (whose grey is
            // near the empty star's rim) is left out where the rim is counted.
            const QRect star(origin.x() + (r.Left + r.Right - 30) / 2, origin.y() + 2, 30, 30);
            const QRect digit(star.center().x() - 8, star.center().y() - 9, 17, 19);
            int filled = 0, outline = 0;
            for (int y = star.top(); y <= star.bottom(); ++y)
                for (int x = star.left(); x <= star.right(); ++x) {
                    filled += Distance(seen.pixel(x, y), c.look.Filled) <= 60;
                    if (!digit.contains(x, y))
                        outline += Distance(seen.pixel(x, y), c.look.Outline) <= 30;
                }
            if (c.chosen[box - 1]) {
                EXPECT_GE(filled, 40) << c.what << ", star " << box;
            } else {
                EXPECT_EQ(filled, 0) << c.what << ", star " << box;
                EXPECT_GE(outline, 6) << c.what << ", star " << box;
            }
            // Between the boxes the background shows, at the middle of the gap.
            if (box < 5) {
                const TRect next = FPicker->BoxRect(box);
                const int gap = origin.x() + (r.Right + next.Left) / 2;
                EXPECT_EQ(seen.pixel(gap, origin.y() + r.Height() / 2) | 0xff000000u, background)
                    << c.what << ", gap after " << box;
            }
        }
    }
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
    // Through a local pointer: GCC 12's dynamic type check, compiled around a call through a
    // member function pointer whose object is a member, loses the fixture after the call.
    TJOVImageRatingSingleStarImage *picker = FPicker;
    for (const Case &c : cases) {
        picker->SetMode(c.mode);
        for (auto set :
             {&TJOVImageRatingSingleStarImage::SetStar1, &TJOVImageRatingSingleStarImage::SetStar2,
              &TJOVImageRatingSingleStarImage::SetStar3, &TJOVImageRatingSingleStarImage::SetStar4,
              &TJOVImageRatingSingleStarImage::SetStar5})
            (picker->*set)(c.chosen);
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
