/*
 * Checks the painter that draws a five-star rating into a bitmap rectangle, and the icon lists it
 * and the button modules draw from. Most painter tests paint into a TBitmap32 and compare the
 * result pixel by pixel with icons from JOVCreateViewStarList. That list holds 18 icons: nine per
 * rating mode, three per background, each triple in the order empty, hover, filled. A painter
 * needs its image list, rating mode and background colour set before PaintStarImage can show
 * stars. The last tests cover the module lists, their paint calls and a saved sheet of all
 * pictures.
 */
#include "claBitmap32.h"
#include "claJOVBasicKomponentsImages.h"
#include "claJOVImageRatingImages.h"
#include "claJOVImageRatingStarImage.h"
#include "screens.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

constexpr TColor kPlain = kStarBackgroundPlain;
constexpr int kIconSize = 16;
constexpr int kIconTop = 2;  // icons sit two pixels below the slot's top
constexpr int kIconLeft = 2; // (20 - 16) div 2

// Which icon of the star list a slot shows between icon columns [x1, x2).
bool SlotShows(const TBitmap32 &b, const TRect &area, int slot, const TBitmap32 &icon, int x1 = 0,
               int x2 = kIconSize)
{
    // The match is exact, with no tolerance. For slot 2 of an area starting at (10, 5) the icon
    // begins at x = 10 + 40 + 2 = 52 and y = 7. An empty column range (x1 equal to x2) compares
    // nothing and returns true.
    for (int y = 0; y < kIconSize; ++y)
        for (int x = x1; x < x2; ++x)
            if (b.Pixel(area.Left + slot * 20 + kIconLeft + x, area.Top + kIconTop + y) !=
                icon.Pixel(x, y))
                return false;
    return true;
}

// Each test gets a fresh painter set to manual mode on the plain background, which corresponds to
// FBase 0. A test that changes mode or background must move FBase along, or Empty, Hover and
// Filled return icons of the wrong triple.
class StarPainterTest : public ::testing::Test
{
protected:
    StarPainterTest()
    {
        FPainter.SetImages(FList.get());
        FPainter.SetRatingMode(conRatingManuell);
        FPainter.SetBGColor(kPlain);
        FBitmap.Clear(clBlack32);
    }

    const TBitmap32 &Empty() const { return FList->Bitmap(FBase + 0); }
    const TBitmap32 &Hover() const { return FList->Bitmap(FBase + 1); }
    const TBitmap32 &Filled() const { return FList->Bitmap(FBase + 2); }

    // The fixture owns the list and hands the painter a raw pointer. Members are destroyed in
    // reverse order, so declaring the list first keeps it alive longer than the painter.
    std::unique_ptr<TImageList> FList = JOVCreateViewStarList();
    TJOVImageRatingStarImage FPainter;
    TBitmap32 FBitmap{120, 30};
    // 100 x 20 pixels make five slots of 20. The bitmap is 10 pixels wider on both sides and 5
    // higher above and below, so painting outside the area can be detected.
    TRect FArea = Rect(10, 5, 110, 25);
    int FBase = 0;
};

} // namespace

TEST(ViewStarList, EighteenIconsOfSixteenPixelsOnTheirBackgrounds)
{
    const std::unique_ptr<TImageList> stars = JOVCreateViewStarList();
    const TImageList &list = *stars;
    // An assertion rather than an expectation, because the loop and the direct accesses below
    // index up to icon 17.
    ASSERT_EQ(list.Count(), 18);
    // The order must be that of the triples: icon 13 gives (13 % 9) / 3 = 1, the selected
    // background.
    const TColor backgrounds[] = {kStarBackgroundPlain, kStarBackgroundSelected,
                                  kStarBackgroundActive};
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(list.Bitmap(i).Width(), 16);
        EXPECT_EQ(list.Bitmap(i).Height(), 16);
        // the corner shows the triple's background
        EXPECT_EQ(list.Bitmap(i).Pixel(0, 0), Color32(backgrounds[(i % 9) / 3])) << i;
    }
    // empty, hover and filled differ in the star's middle
    const TColor32 e = list.Bitmap(0).Pixel(8, 9), h = list.Bitmap(1).Pixel(8, 9),
                   f = list.Bitmap(2).Pixel(8, 9);
    EXPECT_NE(e, h);
    EXPECT_NE(h, f);
    EXPECT_NE(e, f);
    EXPECT_NE(list.Bitmap(2).Pixel(8, 9), list.Bitmap(11).Pixel(8, 9)); // manual vs automatic
}

// Only the fraction is rounded: 2.125 gives 0.5 quarters, which goes to 0, while 2.375 gives 1.5,
// which goes to 2. Values outside 0 to 5 are cut, so 7 shows five stars and -1 none.
TEST_F(StarPainterTest, QuarterStepsRoundToTheNearestQuarterHalvesToEven)
{
    struct Case
    {
        double value;
        int whole;    // slots with the whole filled star
        // May be 4 when the fraction rounds up to a full star: 2.875 gives 3.5 quarters, rounded
        // to 4, so the case keeps whole at 2 and slot 2 appears completely filled.
        int quarters; // quarters of the next slot
    };
    const Case cases[] = {
        {0, 0, 0},     {1, 1, 0},    {2.5, 2, 2},   {2.125, 2, 0}, {2.375, 2, 2},
        {2.625, 2, 2}, {2.75, 2, 3}, {2.875, 2, 4}, {0.25, 0, 1},  {4.9, 4, 4},
        {5, 5, 0},     {7, 5, 0},    {-1, 0, 0},
    };
    for (const Case &c : cases) {
        // Wipes the previous case's stars, so a match can only come from this paint.
        FBitmap.Clear(clBlack32);
        FPainter.PaintStarImage(&FBitmap, FArea, c.value, 0);
        for (int slot = 0; slot < 5; ++slot) {
            SCOPED_TRACE(testing::Message() << "value " << c.value << " slot " << slot);
            if (slot < c.whole) {
                EXPECT_TRUE(SlotShows(FBitmap, FArea, slot, Filled()));
            } else if (slot == c.whole && c.quarters > 0) {
                // Three quarters put the split at column 12: columns 0 to 11 come from the filled
                // icon, 12 to 15 from the empty one. With four quarters the split is 16 and the
                // second check has no columns left.
                const int split = 4 * c.quarters; // (16 div 4) * quarters
                EXPECT_TRUE(SlotShows(FBitmap, FArea, slot, Filled(), 0, split));
                EXPECT_TRUE(SlotShows(FBitmap, FArea, slot, Empty(), split, kIconSize));
            } else {
                EXPECT_TRUE(SlotShows(FBitmap, FArea, slot, Empty()));
            }
        }
    }
}

TEST_F(StarPainterTest, HoverStarsLieBetweenValueAndEmptyStars)
{
    // The hover number counts from the first slot and is not added to the value: 2 and 4 give two
    // filled stars, then two hover stars.
    FPainter.PaintStarImage(&FBitmap, FArea, 2, 4);
    EXPECT_TRUE(SlotShows(FBitmap, FArea, 0, Filled()));
    EXPECT_TRUE(SlotShows(FBitmap, FArea, 1, Filled()));
    EXPECT_TRUE(SlotShows(FBitmap, FArea, 2, Hover()));
    EXPECT_TRUE(SlotShows(FBitmap, FArea, 3, Hover()));
    EXPECT_TRUE(SlotShows(FBitmap, FArea, 4, Empty()));
}

TEST_F(StarPainterTest, FillsTheRectangleWithTheBackgroundAndNothingElse)
{
    FPainter.PaintStarImage(&FBitmap, FArea, 3, 0);
    EXPECT_EQ(FBitmap.Pixel(FArea.Left, FArea.Top), Color32(kPlain));
    // Right and Bottom are exclusive, so (109, 24) is the last painted pixel and x = 110 or y = 25
    // must stay black. The corners lie in the margin around the icons, where only background
    // shows.
    EXPECT_EQ(FBitmap.Pixel(FArea.Right - 1, FArea.Bottom - 1), Color32(kPlain));
    EXPECT_EQ(FBitmap.Pixel(FArea.Left - 1, FArea.Top), clBlack32);
    EXPECT_EQ(FBitmap.Pixel(FArea.Right, FArea.Top), clBlack32);
    EXPECT_EQ(FBitmap.Pixel(FArea.Left, FArea.Bottom), clBlack32);
}

TEST_F(StarPainterTest, BackgroundsAndModesPickTheirIconTriple)
{
    struct Case
    {
        TConfigRating mode;
        TColor background;
        int base;
    };
    const Case cases[] = {
        {conRatingManuell, kStarBackgroundPlain, 0},
        {conRatingManuell, kStarBackgroundSelected, 3},
        {conRatingManuell, kStarBackgroundActive, 6},
        {conRatingAuto, kStarBackgroundPlain, 9},
        {conRatingAuto, kStarBackgroundSelected, 12},
        {conRatingAuto, kStarBackgroundActive, 15},
    };
    // One painter runs through all cases, so each change of mode or background has to select a new
    // triple. The order also matters after the loop, which relies on the last case.
    for (const Case &c : cases) {
        FPainter.SetRatingMode(c.mode);
        FPainter.SetBGColor(c.background);
        FBase = c.base;
        FPainter.PaintStarImage(&FBitmap, FArea, 1, 2);
        EXPECT_TRUE(SlotShows(FBitmap, FArea, 0, Filled())) << c.base;
        EXPECT_TRUE(SlotShows(FBitmap, FArea, 1, Hover())) << c.base;
        EXPECT_TRUE(SlotShows(FBitmap, FArea, 2, Empty())) << c.base;
    }
    // another background keeps the icons it had, but fills with its own colour
    FPainter.SetBGColor(clRed);
    FPainter.PaintStarImage(&FBitmap, FArea, 1, 0);
    // Icon 17 is 15 + 2, the filled star of automatic mode on the active background, left over
    // from the last case.
    EXPECT_TRUE(SlotShows(FBitmap, FArea, 0, FList->Bitmap(17)));
    EXPECT_EQ(FBitmap.Pixel(FArea.Left, FArea.Top), Color32(clRed));
}

TEST(StarPainter, WithoutIconsOnlyTheBackgroundIsPainted)
{
    const std::unique_ptr<TImageList> list = JOVCreateViewStarList();
    struct Case
    {
        const char *name;
        TConfigRating mode;
        TColor background;
        bool images;
    };
    const Case cases[] = {
        {"no rating shown", conRatingNone, kStarBackgroundPlain, true},
        {"background never one of the three", conRatingManuell, 255, true},
        {"no icon list", conRatingManuell, kStarBackgroundPlain, false},
    };
    for (const Case &c : cases) {
        // A new painter per case is essential: one that had already picked a triple would keep it
        // when given an unknown background.
        TJOVImageRatingStarImage painter;
        if (c.images)
            painter.SetImages(list.get());
        painter.SetRatingMode(c.mode);
        painter.SetBGColor(c.background);
        TBitmap32 b(100, 20);
        b.Clear(clBlack32);
        // Both numbers are above zero, so stars would appear if the painter had any icons to draw.
        painter.PaintStarImage(&b, Rect(0, 0, 100, 20), 3.5, 4.5);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(b.Pixel(x, y), Color32(c.background)) << c.name << " " << x << "," << y;
    }
}

TEST(StarPainter, NoStarsAfterSwitchingTheRatingOff)
{
    const std::unique_ptr<TImageList> list = JOVCreateViewStarList();
    TJOVImageRatingStarImage painter;
    painter.SetImages(list.get());
    painter.SetRatingMode(conRatingManuell);
    painter.SetBGColor(kStarBackgroundPlain);
    // Set last, after a triple has been picked: switching the rating off must drop those icons,
    // unlike an unknown background, which keeps them.
    painter.SetRatingMode(conRatingNone);
    TBitmap32 b(100, 20);
    painter.PaintStarImage(&b, Rect(0, 0, 100, 20), 5, 0);
    // Pixel (10, 10) is icon pixel (8, 8) of the first slot, inside the star that a value of 5
    // would fill.
    EXPECT_EQ(b.Pixel(10, 10), Color32(kStarBackgroundPlain));
}

TEST(StarPainter, PaintsClippedAtTheBitmapEdge)
{
    const std::unique_ptr<TImageList> list = JOVCreateViewStarList();
    TJOVImageRatingStarImage painter;
    painter.SetImages(list.get());
    painter.SetRatingMode(conRatingManuell);
    painter.SetBGColor(kStarBackgroundPlain);
    TBitmap32 b(50, 10);
    painter.PaintStarImage(&b, Rect(-30, -5, 70, 15), 4, 5);
    // Slot 1 starts at x = -30 + 20 = -10, and its icon at (-8, -3) with the margins of 2. Bitmap
    // pixel (0, 0) is therefore icon pixel (8, 3), and a value of 4 makes that star filled, icon
    // 2.
    EXPECT_EQ(b.Pixel(0, 0), list->Bitmap(2).Pixel(8, 3));
}

TEST(ImageModules, ListsHaveTheirSizesAndCounts)
{
    const TJOVImageRatingImages *r = JOVImageRatingImages();
    const TJOVBasicKomponentsImages *k = JOVBasicKomponentsImages();
    struct Case
    {
        const TImageList *list;
        int size, count;
    };
    const Case cases[] = {{&r->ListBigStars, 30, 11}, {&r->ListMedStars, 24, 6},
                          {&r->ListLowStars, 16, 6},  {&r->ListBtns, 26, 2},
                          {&k->Buttons, 17, 4},       {&k->DropDownButtonImages, 17, 5},
                          {&k->DeleteButtons, 21, 3}};
    for (const Case &c : cases) {
        ASSERT_EQ(c.list->Count(), c.count);
        EXPECT_EQ(c.list->Width(), c.size);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(c.list->Bitmap(i).Width(), c.size);
    }
    // The eleven big stars have indexes 0 to 10; asking for one past the end yields an empty
    // bitmap.
    EXPECT_TRUE(r->ListBigStars.Bitmap(11).Empty());
}

TEST(ImageModules, ArrowsPointTheirWay)
{
    const TJOVBasicKomponentsImages *k = JOVBasicKomponentsImages();
    // the wide base of each triangle lies opposite its tip
    auto ink = [k](int i, int x, int y) {
        // Counts a pixel as drawn only when it is more than half opaque, so faint edge pixels do
        // not matter.
        return AlphaComponent(k->Buttons.Bitmap(i).Pixel(x, y)) > 128;
    };
    EXPECT_TRUE(ink(0, 8, 11)); // up: base below
    EXPECT_FALSE(ink(0, 8, 3));
    EXPECT_TRUE(ink(1, 8, 5)); // down: base above
    EXPECT_FALSE(ink(1, 8, 13));
    EXPECT_TRUE(ink(2, 11, 8)); // left: base right
    EXPECT_FALSE(ink(2, 3, 8));
    EXPECT_TRUE(ink(3, 5, 8)); // right: base left
    EXPECT_FALSE(ink(3, 13, 8));
}

TEST(ImageModules, PaintButtonsBlendOntoTheBitmap)
{
    TBitmap32 b(60, 40);
    b.Clear(Color32(TColor(14740468)));
    JOVBasicKomponentsImages()->PaintScrollbarButton(&b, 1, 1, 3);
    EXPECT_EQ(b.Pixel(1, 1), Color32(TColor(14740468))); // clear corner of the icon
    // Drawn at (1, 1), the icon's pixel (6, 8) lands on (7, 9), within the right arrow near its
    // base.
    EXPECT_NE(b.Pixel(1 + 6, 1 + 8), Color32(TColor(14740468)));
    EXPECT_EQ(AlphaComponent(b.Pixel(7, 9)), 255);

    // ASize 1 draws a 30-pixel star, 3 a 16-pixel one, anything else a 24-pixel one
    for (auto [size, extent] : {std::pair{1, 30}, std::pair{3, 16}, std::pair{2, 24}}) {
        TBitmap32 s(40, 40);
        s.Clear(clBlack32);
        JOVImageRatingImages()->PaintStarButton(&s, 5, 5, size, 0);
        // Checking the last pixel inside and the first one outside pins the size: for 16 pixels
        // drawn at 5, (20, 20) changes and (21, 21) stays black.
        EXPECT_NE(s.Pixel(5 + extent - 1, 5 + extent - 1), clBlack32) << size;
        EXPECT_EQ(s.Pixel(5 + extent, 5 + extent), clBlack32) << size;
    }
    // Nothing is compared after this call and the two below: a null bitmap, an empty one and an
    // index past the list's end merely have to return normally.
    JOVImageRatingImages()->PaintStarButton(nullptr, 0, 0, 1, 0);
    TBitmap32 empty;
    JOVImageRatingImages()->PaintStarButton(&empty, 0, 0, 1, 0);
    JOVImageRatingImages()->PaintStarButton(&b, 0, 0, 1, 99);
}

TEST(ImageModules, Screens)
{
    // All pictures of the modules and a few painted ratings in one sheet.
    TBitmap32 b(420, 240);
    b.Clear(Color32(kStarBackgroundPlain));
    int x = 4;
    // Advances the shared x, so consecutive calls continue on the same line until x is set back to
    // 4.
    const auto row = [&](const TImageList &list, int y, int step) {
        for (int i = 0; i < list.Count(); ++i, x += step)
            list.Draw(b, x, y, i);
    };
    row(JOVBasicKomponentsImages()->Buttons, 4, 22);
    row(JOVBasicKomponentsImages()->DropDownButtonImages, 4, 22);
    row(JOVBasicKomponentsImages()->DeleteButtons, 4, 24);
    x = 4;
    row(JOVImageRatingImages()->ListBigStars, 30, 34);
    x = 4;
    row(JOVImageRatingImages()->ListMedStars, 66, 28);
    // Four pixels lower than the 24-pixel stars, which centres these 16-pixel ones on the same
    // line: 66 + 12 = 70 + 8.
    row(JOVImageRatingImages()->ListLowStars, 70, 20);
    row(JOVImageRatingImages()->ListBtns, 66, 30);

    const std::unique_ptr<TImageList> list = JOVCreateViewStarList();
    TJOVImageRatingStarImage painter;
    painter.SetImages(list.get());
    const double values[] = {0, 1, 2.5, 2.375, 3.75, 5};
    const TColor backgrounds[] = {kStarBackgroundPlain, kStarBackgroundSelected,
                                  kStarBackgroundActive};
    for (int m = 0; m < 2; ++m) {
        painter.SetRatingMode(m == 0 ? conRatingManuell : conRatingAuto);
        for (int i = 0; i < 6; ++i) {
            painter.SetBGColor(backgrounds[i % 3]);
            painter.PaintStarImage(&b, Bounds(4 + m * 210, 100 + i * 22, 100, 20), values[i],
                                   i == 1 ? 4 : 0);
        }
    }
    // Saved before the checks, so the picture is there to look at even when one of them fails.
    testscreens::Save(b.ToImage(), QStringLiteral("star_painter"));

    // Each rating's slots: the star in its colour (filled up to the value, the pointed-at ones
    // lighter, the rest empty) and the row's background between the stars. A slot with part of
    // a star is left to the quarter-step test.
    for (int m = 0; m < 2; ++m)
        for (int i = 0; i < 6; ++i)
            for (int slot = 0; slot < 5; ++slot) {
                SCOPED_TRACE(testing::Message()
                             << "mode " << m << " value " << values[i] << " slot " << slot);
                const int left = 4 + m * 210 + slot * 20, top = 100 + i * 22;
                // The slot's left column lies in the 2-pixel margin beside the icon, so it shows
                // background whatever the star.
                EXPECT_EQ(b.Pixel(left, top + 10), Color32(backgrounds[i % 3]));
                const int whole = int(values[i]);
                if (slot == whole && values[i] > whole)
                    continue;
                const int kind = slot < whole ? 2 : (i == 1 && slot < 4 ? 1 : 0);
                // The list index is mode * 9 + background * 3 + kind: automatic mode, row 1 and a
                // hover star give 9 + 3 + 1 = 13.
                const TColor32 star = list->Bitmap(m * 9 + (i % 3) * 3 + kind).Pixel(8, 9);
                // Without this, a star in the background's colour would let the next check pass
                // with no star painted.
                EXPECT_NE(star, Color32(backgrounds[i % 3]));
                EXPECT_EQ(b.Pixel(left + 2 + 8, top + 2 + 9), star);
            }
}
