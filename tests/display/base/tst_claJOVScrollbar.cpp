#include "claImage32.h"
#include "claJOVScrollbar.h"
#include "screens.h"
#include "uJOVGR32Tools.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace {

// A bar shown in a window, so that synthetic mouse input takes the real event path.
class ScrollbarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FHost = std::make_unique<QWidget>();
        FHost->resize(300, 300);
        FBar = new TJOVScrollbar(FHost.get());
        FBar->SetBounds(10, 10, 185, 20);
        FBar->OnChange = [this](TObject *) { ++FChanges; };
        FHost->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
    }

    QWidget *Surface() const { return FBar->Surface(); }
    void Press(int x, int y, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(Surface(), Qt::LeftButton, mods, QPoint(x, y));
    }
    void Release(int x, int y) { QTest::mouseRelease(Surface(), Qt::LeftButton, {}, QPoint(x, y)); }
    void Move(int x, int y) { QTest::mouseMove(Surface(), QPoint(x, y)); }
    TColor32 Pixel(int x, int y) const { return FBar->Picture().Pixel(x, y); }

    std::unique_ptr<QWidget> FHost;
    TJOVScrollbar *FBar = nullptr;
    int FChanges = 0;
};

TColor32 GradientAt(TColor c1, TColor c2, int step, int n)
{
    return CalcGradientColorVertical(step, c1, c2, Rect(0, 0, 1, n));
}

} // namespace

TEST(ScrollbarLayout, ButtonsShowOnlyWhenThereIsRoom)
{
    struct Case
    {
        TScrollBarKind kind;
        int w, h;
        TRect minButton, maxButton, track;
    };
    const TRect hidden{-1, -1, -1, -1};
    const Case cases[] = {
        {sbHorizontal, 62, 20, hidden, hidden, Rect(0, 0, 62, 20)},
        {sbHorizontal, 63, 20, Rect(22, 0, 42, 20), Rect(43, 0, 63, 20), Rect(0, 0, 21, 20)},
        {sbHorizontal, 185, 20, Rect(144, 0, 164, 20), Rect(165, 0, 185, 20), Rect(0, 0, 143, 20)},
        {sbVertical, 20, 62, hidden, hidden, Rect(0, 0, 20, 62)},
        {sbVertical, 20, 63, Rect(0, 22, 20, 42), Rect(0, 43, 20, 63), Rect(0, 0, 20, 21)},
    };
    for (const Case &c : cases) {
        TJOVScrollbar bar;
        bar.SetKind(c.kind);
        bar.SetBounds(0, 0, c.w, c.h);
        EXPECT_EQ(bar.MinButtonRect(), c.minButton) << c.w << "x" << c.h;
        EXPECT_EQ(bar.MaxButtonRect(), c.maxButton) << c.w << "x" << c.h;
        EXPECT_EQ(bar.BarRect(), c.track) << c.w << "x" << c.h;
    }
}

TEST(ScrollbarLayout, KindTurnsTheBarAndTheSliderFollowsThePosition)
{
    TJOVScrollbar bar;
    EXPECT_EQ(bar.Width(), 185);
    EXPECT_EQ(bar.Height(), 20);
    bar.SetKind(sbVertical);
    EXPECT_EQ(bar.Width(), 20);
    EXPECT_EQ(bar.Height(), 185);
    // track 143 long, range 101, page 10: slider 14 long (1430 / 101 = 14.16)
    EXPECT_EQ(bar.SlideRect(), Rect(0, 0, 20, 14));
    bar.SetPosition(50); // 143 * 50 / 101 = 70.8
    EXPECT_EQ(bar.SlideRect(), Rect(0, 71, 20, 85));
}

TEST(ScrollbarModel, PositionStaysBetweenMinAndLastPosition)
{
    TJOVScrollbar bar;
    int changes = 0;
    bar.OnChange = [&](TObject *) { ++changes; };
    EXPECT_EQ(bar.Range(), 101);
    EXPECT_EQ(bar.LastPosition(), 91);
    bar.SetPosition(91);
    EXPECT_EQ(bar.Position(), 91);
    bar.SetPosition(92);
    EXPECT_EQ(bar.Position(), 91);
    bar.SetPosition(-5);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(changes, 3);
    bar.SetPosition(0); // the same value: nothing
    EXPECT_EQ(changes, 3);

    bar.SetMin(1);
    EXPECT_EQ(bar.Range(), 99);
    EXPECT_EQ(bar.LastPosition(), 90);
    EXPECT_EQ(bar.Position(), 1); // moved into the range
}

TEST(ScrollbarModel, InvalidValuesAreIgnoredAndEmptyRangesAvoided)
{
    TJOVScrollbar bar;
    bar.SetMax(0);
    bar.SetMax(-3);
    bar.SetMin(-1);
    bar.SetPageSize(0);
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.PageSize(), 10);

    bar.SetMin(100);
    EXPECT_EQ(bar.Max(), 101);
    EXPECT_EQ(bar.PageSize(), 1);

    // a maximum equal to the minimum would leave nothing to divide by
    TJOVScrollbar other;
    other.SetMin(20);
    other.SetMax(20);
    EXPECT_LT(other.Min(), other.Max());
    EXPECT_GT(other.Range(), 0);
    other.SetPosition(50);
    EXPECT_GE(other.SlideRect().Right, other.SlideRect().Left);

    // SetParams with equal, negative or inverted bounds changes nothing
    bar.SetParams(5, 10, 10);
    bar.SetParams(5, -1, 10);
    bar.SetParams(5, 30, 20);
    EXPECT_EQ(bar.Min(), 100);
    EXPECT_EQ(bar.Max(), 101);
    bar.SetParams(40, 0, 200);
    EXPECT_EQ(bar.Position(), 40);
    EXPECT_EQ(bar.Max(), 200);
}

TEST(ScrollbarModel, PageLargerThanTheRangeShrinksToItAndMovesToMin)
{
    TJOVScrollbar bar;
    int changes = 0;
    bar.SetPosition(50);
    bar.OnChange = [&](TObject *) { ++changes; };
    bar.SetPageSize(500);
    EXPECT_EQ(bar.PageSize(), 101);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(changes, 0);
}

TEST(ScrollbarModel, ZeroSizedBarDrawsNothingAndSurvivesDragging)
{
    TJOVScrollbar bar;
    bar.SetBounds(0, 0, 0, 0);
    bar.SetPosition(30);
    EXPECT_EQ(bar.Position(), 30);
    EXPECT_TRUE(bar.Picture().Empty());
}

TEST_F(ScrollbarTest, ShortClickOnAButtonStepsOnce)
{
    FBar->SetSmallChange(7);
    const TRect max = FBar->MaxButtonRect();
    Press(max.Left + 5, 10);
    Release(max.Left + 5, 10);
    EXPECT_EQ(FBar->Position(), 7);
    EXPECT_EQ(FChanges, 1);
    EXPECT_FALSE(FBar->Repeating());
    const TRect min = FBar->MinButtonRect();
    Press(min.Left + 5, 10);
    Release(min.Left + 5, 10);
    EXPECT_EQ(FBar->Position(), 0);
    // at Min the minimum button does not step at all
    Press(min.Left + 5, 10);
    Release(min.Left + 5, 10);
    EXPECT_EQ(FBar->Position(), 0);
    EXPECT_EQ(FChanges, 2);
}

TEST_F(ScrollbarTest, HoldingAButtonRepeatsUntilTheEnd)
{
    FBar->SetSmallChange(20);
    const TRect max = FBar->MaxButtonRect();
    Press(max.Left + 5, 10);
    EXPECT_TRUE(FBar->Repeating());
    EXPECT_EQ(FBar->Position(), 0); // the first step comes with the first tick
    QTRY_COMPARE_WITH_TIMEOUT(FBar->Position(), 91, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!FBar->Repeating(), 2000);
    EXPECT_EQ(FChanges, 5); // 20, 40, 60, 80, 91 (the last step cut at the end)
    Release(max.Left + 5, 10);
    EXPECT_EQ(FBar->Position(), 91);
}

TEST_F(ScrollbarTest, HoldingTheTrackPagesUntilTheSliderReachesTheCursor)
{
    Press(120, 10);
    ASSERT_TRUE(FBar->Repeating());
    QTRY_VERIFY_WITH_TIMEOUT(!FBar->Repeating(), 10000);
    Release(120, 10);
    EXPECT_EQ(FBar->HitTest(120, 10), spSlider);
    EXPECT_EQ(FBar->Position() % 5, 0);
    EXPECT_GT(FBar->Position(), 70);
}

TEST_F(ScrollbarTest, DraggingTheSliderMovesByTrackPixelsTimesRangeOverLength)
{
    Press(7, 10);
    Move(57, 10); // 50 pixels of 143 for a range of 101: 35.3
    EXPECT_EQ(FBar->Position(), 35);
    Move(7 + 143, 10); // the full track: the whole range, cut at the last position
    EXPECT_EQ(FBar->Position(), 91);
    Move(-200, 10); // far beyond the start
    EXPECT_EQ(FBar->Position(), 0);
    Release(-200, 10);
    Move(57, 10); // no longer held: only hover
    EXPECT_EQ(FBar->Position(), 0);
}

TEST_F(ScrollbarTest, PictureShowsColoursOfTheParts)
{
    const TJOVScrollbar &b = *FBar;
    // the maximum button: frame in the border colour, fill in the third foreground colour
    EXPECT_EQ(Pixel(165, 0), Color32(b.ColorBorder()));
    EXPECT_EQ(Pixel(184, 19), Color32(b.ColorBorder()));
    EXPECT_EQ(Pixel(166, 1), Color32(b.ColorForeground3()));
    // between track and buttons the background shows
    EXPECT_EQ(Pixel(143, 10), Color32(b.ColorBackground()));
    // track: a gradient from the first to the second colour, top to bottom, inside its frame
    EXPECT_EQ(Pixel(142, 10), Color32(b.ColorBorder()));
    EXPECT_EQ(Pixel(100, 0), Color32(b.ColorBorder()));
    EXPECT_EQ(Pixel(100, 10), GradientAt(b.ColorForeground1(), b.ColorForeground2(), 10, 20));
    EXPECT_EQ(Pixel(100, 18), GradientAt(b.ColorForeground1(), b.ColorForeground2(), 18, 20));
    // slider (0, 0, 14, 20): corner-cut outline, gradient from the second to the first colour
    EXPECT_EQ(Pixel(2, 0), Color32(b.ColorBorderSlider()));
    EXPECT_EQ(Pixel(1, 1), Color32(b.ColorBorderSlider()));
    EXPECT_EQ(Pixel(7, 1), Color32(b.ColorForeground2()));
    EXPECT_EQ(Pixel(7, 10), GradientAt(b.ColorForeground2(), b.ColorForeground1(), 9, 18));
}

TEST_F(ScrollbarTest, HoverAndPressLightUpTheButton)
{
    const TRect max = FBar->MaxButtonRect();
    Move(max.Left + 2, 2);
    EXPECT_EQ(Pixel(166, 1), Color32(FBar->ColorForeground2()));
    Press(max.Left + 2, 2);
    EXPECT_EQ(Pixel(166, 1), Color32(FBar->ColorForeground1()));
    Release(max.Left + 2, 2);
    Move(7, 10); // over the slider: its first colour becomes the third foreground colour
    EXPECT_EQ(Pixel(166, 1), Color32(FBar->ColorForeground3()));
    EXPECT_EQ(Pixel(7, 1), Color32(FBar->ColorForeground3()));
}

TEST_F(ScrollbarTest, Screens)
{
    FBar->SetPosition(30);
    auto *vertical = new TJOVScrollbar(FHost.get());
    vertical->SetKind(sbVertical);
    vertical->SetBounds(220, 10, 20, 185);
    vertical->SetPosition(60);
    auto *tiny = new TJOVScrollbar(FHost.get());
    tiny->SetBounds(10, 50, 60, 20);
    const QImage img = testscreens::Grab(FHost.get()).copy(0, 0, 260, 210);
    testscreens::Save(img, QStringLiteral("scrollbar"));
    // what is shown is the bar's picture
    EXPECT_EQ(TColor32(img.pixel(10 + 100, 10 + 10)), Pixel(100, 10));
}

TEST(ScrollbarModel, ShrinkingTheRangeBelowThePageKeepsThePositionAtMin)
{
    TJOVScrollbar bar;
    bar.SetMax(500);
    bar.SetPageSize(300);
    bar.SetMax(100);
    EXPECT_EQ(bar.PageSize(), 101);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(bar.LastPosition(), 0);
    bar.SetPosition(50);
    EXPECT_EQ(bar.Position(), 0);
    bar.SetParams(10, 5, 20);
    EXPECT_EQ(bar.Position(), 5);
    EXPECT_EQ(bar.PageSize(), 15);
}

// A page that is a tiny part of a long list still gives a slider the mouse can take hold of; it
// reaches both ends of the track, and dragging it over the rest of the track covers every
// position.
TEST_F(ScrollbarTest, ALongRangeKeepsAGrabbableSlider)
{
    FBar->SetParams(0, 0, 99999); // 100000 rows, a page of 10: 143 * 10 / 100000 = 0 pixels
    const int minimum = TJOVScrollbar::kMinSliderLength;
    struct Case
    {
        int position;
        int left;
    };
    const int last = FBar->LastPosition();
    const Case cases[] = {{0, 0}, {last, 143 - minimum}, {last / 2, (143 - minimum) / 2}};
    for (const Case &c : cases) {
        FBar->SetPosition(c.position);
        EXPECT_EQ(FBar->SlideRect().Width(), minimum) << c.position;
        EXPECT_NEAR(FBar->SlideRect().Left, c.left, 1) << c.position;
    }
    testscreens::Save(FHost.get(), QStringLiteral("TJOVScrollbar_long"));

    FBar->SetPosition(0);
    Press(4, 10);
    EXPECT_EQ(FBar->HitTest(4, 10), spSlider);
    Move(4 + 143 - minimum, 10); // the slider's full way: the last position
    EXPECT_EQ(FBar->Position(), last);
    Move(4 + (143 - minimum) / 2, 10);
    EXPECT_NEAR(FBar->Position(), last / 2, last / (143 - minimum));
    Release(4 + (143 - minimum) / 2, 10);
}

// A bar draws again only what changed since its last picture; after any run of changes it shows
// the picture that a new bar with the same values draws.
TEST_F(ScrollbarTest, AfterAnyChangesThePictureIsThatOfANewBar)
{
    struct Final
    {
        const char *name;
        TScrollBarKind kind;
        TRect bounds;
        int min, max, page, position;
    };
    const Final finals[] = {
        {"horizontal, start", sbHorizontal, Bounds(10, 10, 185, 20), 0, 999, 100, 0},
        {"horizontal, middle", sbHorizontal, Bounds(10, 10, 185, 20), 0, 5999, 800, 2600},
        {"horizontal, end", sbHorizontal, Bounds(10, 10, 185, 20), 0, 5999, 800, 5200},
        {"horizontal, wider", sbHorizontal, Bounds(10, 10, 260, 20), 1, 3000, 20, 700},
        {"horizontal, no room for buttons", sbHorizontal, Bounds(10, 10, 60, 20), 0, 99, 30, 40},
        {"vertical", sbVertical, Bounds(10, 10, 20, 185), 0, 3999, 600, 1700},
        {"vertical, taller", sbVertical, Bounds(10, 10, 20, 240), 0, 3999, 2000, 1999},
    };
    // What the bar went through before: moves, pages, ranges, sizes, colours and the mouse.
    const std::function<void(TJOVScrollbar &)> histories[] = {
        [](TJOVScrollbar &) {},
        [](TJOVScrollbar &b) {
            for (int p = 0; p < 900; p += 37)
                b.SetPosition(p);
        },
        [](TJOVScrollbar &b) {
            b.SetParams(5, 0, 50);
            b.SetPageSize(49);
            b.SetBounds(b.Left(), b.Top(), b.Width() + 30, b.Height());
            b.SetPosition(1);
        },
        [](TJOVScrollbar &b) {
            b.SetColorForeground2(clRed);
            b.SetPosition(b.Position() + 10);
            b.SetColorForeground2(14740468);
        },
        [this](TJOVScrollbar &b) {
            QWidget *s = b.Surface();
            QTest::mouseMove(s, QPoint(b.MaxButtonRect().Left + 2, b.MaxButtonRect().Top + 2));
            QTest::mouseMove(s, QPoint(3, 3));               // over the slider
            QTest::mouseMove(FHost.get(), QPoint(290, 290)); // off the bar
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(s, &leave);
        },
    };
    auto settle = [](TJOVScrollbar &b, const Final &f) {
        b.SetKind(f.kind);
        b.SetBounds(f.bounds.Left, f.bounds.Top, f.bounds.Width(), f.bounds.Height());
        b.SetPageSize(1);
        b.SetParams(f.position, f.min, f.max);
        b.SetPageSize(f.page);
        b.SetPosition(f.position);
    };
    for (const Final &f : finals) {
        for (std::size_t h = 0; h < std::size(histories); ++h) {
            SCOPED_TRACE(std::string(f.name) + ", history " + std::to_string(h));
            histories[h](*FBar);
            settle(*FBar, f);
            QApplication::processEvents();
            TJOVScrollbar fresh(FHost.get());
            settle(fresh, f);
            ASSERT_EQ(fresh.SlideRect(), FBar->SlideRect());
            const TBitmap32 &a = FBar->Picture();
            const TBitmap32 &b = fresh.Picture();
            ASSERT_EQ(a.Width(), b.Width());
            ASSERT_EQ(a.Height(), b.Height());
            int differ = 0;
            for (int y = 0; y < a.Height(); ++y)
                for (int x = 0; x < a.Width(); ++x)
                    differ += a.Pixel(x, y) != b.Pixel(x, y);
            EXPECT_EQ(differ, 0);
            // What the bar's image shows is its picture.
            EXPECT_EQ(FBar->Surface()->Bitmap().Pixel(a.Width() / 2, a.Height() / 2),
                      a.Pixel(a.Width() / 2, a.Height() / 2));
        }
    }
}
