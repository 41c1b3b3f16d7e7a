// The scrolling the grid and the film strip share, each along its own axis, from one table over
// the real folder query of the shared camera JPEGs: bringing an item's line into view (a line
// cut by the far edge flush with it, a grid row starting right at the bottom edge counted as cut,
// a strip cell starting right at the right edge counted as beyond it) and the position a layout
// keeps when the cells change size (the grid its share of the whole length, the strip the item at
// its left edge); and a view sized, scrolled and given an active item while its window is not on
// the screen, which builds its picture only when it first paints or the picture is asked for.

#include "ThumbViewHost.h"
#include "claImage32.h"
#include "claJOVFilmstreifen.h"
#include "claJOVScrollbar.h"
#include "claJOVThumbMatrix.h"
#include "screens.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>

using namespace thumbhost;

namespace {

enum class View { Grid, Strip };

// A grid 830 x 600 (surface 814 wide: three cells of 271 per row, rows of 220) or a strip
// 900 x 167 (surface 900 x 150: cells of 168) over its own copy of the camera files.
class ScrollHost
{
public:
    explicit ScrollHost(View AView)
    {
        FFolder = CameraFolder(AView == View::Grid ? QStringLiteral("scroll_grid")
                                                   : QStringLiteral("scroll_strip"),
                               &FCount);
        if (FFolder.isEmpty())
            return;
        LoadTexts(FLanguage);
        FQuery = std::make_unique<TJOVDLQueryFile>(&FOptionen);
        FHost = std::make_unique<QWidget>();
        FHost->resize(1200, 700);
        std::function<void()> update;
        if (AView == View::Grid) {
            auto *grid = new TJOVThumbMatrix(FHost.get());
            update = [grid] { grid->Update(); };
            FView = grid;
        } else {
            auto *strip = new TJOVFilmstreifen(FHost.get());
            update = [strip] { strip->UpdateData(); };
            FView = strip;
        }
        FView->SetImageRatings(FStars.get());
        FView->SetButtonImageList(FButtons.get());
        Bind(FView, FQuery.get(), &FLanguage, &FMark, &FEvents, update);
        if (AView == View::Grid)
            FView->SetBounds(0, 0, 830, 600);
        else
            FView->SetBounds(0, 0, 900, 167);
        FHost->show();
    }

    ~ScrollHost()
    {
        FHost.reset();
        FQuery.reset();
    }

    // Lists the folder; false without test data or when the list did not arrive.
    bool Load()
    {
        TJOVDLQueryParamsImageListFile params;
        params.SetPath(FFolder);
        const bool listed = QTest::qWaitForWindowExposed(FHost.get()) &&
                            FQuery->DoImageListQuery(&params) == 0 &&
                            testenv::WaitUntil([&] { return FEvents.ListChanges == 1; }, 20000);
        if (!listed)
            ADD_FAILURE() << "the view did not show or the folder's list did not arrive";
        return listed;
    }

    TJOVThumbView *Get() const { return FView; }
    int Count() const { return FCount; }
    QWidget *Host() const { return FHost.get(); }
    TJOVDLDataList *List() const { return FQuery->DataList(); }
    TJOVDLQuery *Query() const { return FQuery.get(); }

private:
    QString FFolder;
    int FCount = 0;
    TJOVLanguage FLanguage;
    TJOVDLOptionen FOptionen;
    std::unique_ptr<TJOVDLQueryFile> FQuery;
    std::unique_ptr<QWidget> FHost;
    TJOVThumbView *FView = nullptr; // child of FHost
    std::unique_ptr<TImageList> FStars = JOVCreateViewStarList();
    std::unique_ptr<TImageList> FButtons = JOVCreateThumbButtonList();
    TAction FMark;
    Events FEvents;
};

} // namespace

TEST(ThumbViewScrolling, AnItemsLineIsBroughtIntoViewAlongTheViewsAxis)
{
    struct Case
    {
        const char *name;
        View view;
        int start;    // scroll position before
        int index;    // the item brought into view
        int expected; // scroll position after
    };
    // The grid's last position: 9 rows of 220 less the surface's 600; the strip's: 25 cells of 168
    // less its 900.
    const Case cases[] = {
        {"grid: a wholly visible row stays", View::Grid, 0, 4, 0},
        {"grid: a row cut by the bottom edge comes in flush with it", View::Grid, 0, 6, 60},
        {"grid: a row starting at the bottom edge counts as cut", View::Grid, 60, 9, 280},
        {"grid: a row above comes to the top", View::Grid, 880, 3, 220},
        {"grid: a row far below comes to the top", View::Grid, 0, 15, 1100},
        {"grid: the last row comes in flush with the bottom", View::Grid, 0, 24, 1380},
        {"strip: a wholly visible cell stays", View::Strip, 0, 3, 0},
        {"strip: a cell cut by the right edge comes in flush with it", View::Strip, 0, 5, 108},
        {"strip: a cell starting at the right edge counts as beyond it", View::Strip, 108, 6, 1008},
        {"strip: a cell to the left comes to the left edge", View::Strip, 1008, 2, 336},
        {"strip: the last cell comes in flush with the right edge", View::Strip, 0, 24, 3300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScrollHost host(c.view);
        if (!host.Load())
            return;
        ASSERT_EQ(host.Count(), 25);
        TJOVThumbView *view = host.Get();
        ASSERT_TRUE(view->Scrollbar()->Visible());
        view->Scrollbar()->SetPosition(c.start);
        ASSERT_EQ(view->Position(), c.start);
        view->Chanceposition(c.index);
        EXPECT_EQ(view->Position(), c.expected);
        EXPECT_EQ(view->Scrollbar()->Position(), c.expected);
    }
}

TEST(ThumbViewScrolling, ALayoutKeepsItsPlaceInTheList)
{
    struct Case
    {
        const char *name;
        View view;
        int start;           // scroll position before
        int width, height;   // the view's new size
        int expected;        // scroll position after
        int expectedMinimum; // first visible item after
    };
    const Case cases[] = {
        // Four cells of 271 per row: 7 rows of 220; 450 of 1980 becomes 350 of 1540.
        {"grid: the same share of the whole length", View::Grid, 450, 1100, 600, 350, 4},
        // Cells of 235 for a surface 200 high: the seventh item stays at the left edge.
        {"strip: the same item at the left edge", View::Strip, 1008, 900, 217, 6 * 235, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScrollHost host(c.view);
        if (!host.Load())
            return;
        TJOVThumbView *view = host.Get();
        view->Scrollbar()->SetPosition(c.start);
        ASSERT_EQ(view->Position(), c.start);
        view->SetBounds(0, 0, c.width, c.height);
        EXPECT_EQ(view->Position(), c.expected);
        EXPECT_EQ(view->Scrollbar()->Position(), c.expected);
        EXPECT_EQ(view->MinVisible(), c.expectedMinimum);
        EXPECT_EQ(view->Scrollbar()->SmallChange(),
                  c.view == View::Grid ? view->PanelHeight() : view->PanelWidth());
    }
}

// While its window is not on the screen a view builds no picture, whatever sizes it passes
// through, however it is scrolled and whichever item becomes active; the picture is built when
// the view first paints or when it is asked for, and it is the picture a build on the screen gives
// for the same state. A view resized between two paints (hidden in between) shows its new size.
TEST(ThumbViewScrolling, AViewOffTheScreenBuildsItsPictureWhenItPaintsOrIsAskedFor)
{
    enum TWay { wayShownLater, wayAskedFirst };
    struct Case
    {
        const char *name;
        View view;
        TWay way;
        QSize sizes[3]; // the sizes passed through while hidden, the last one kept
        int active;     // the item made active while hidden
    };
    const Case cases[] = {
        {"grid, shown later", View::Grid, wayShownLater, {{400, 300}, {1100, 650}, {830, 600}}, 20},
        {"grid, asked first", View::Grid, wayAskedFirst, {{1100, 650}, {500, 400}, {830, 600}}, 23},
        {"strip, shown later",
         View::Strip,
         wayShownLater,
         {{400, 120}, {1100, 180}, {900, 167}},
         24},
        {"strip, asked first",
         View::Strip,
         wayAskedFirst,
         {{1100, 180}, {600, 140}, {900, 167}},
         12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScrollHost host(c.view);
        if (!host.Load())
            return;
        TJOVThumbView *view = host.Get();
        // Painted once on the screen, then resized, scrolled and moved off it.
        testscreens::Grab(host.Host());
        ASSERT_FALSE(view->PictureDue());
        host.Host()->hide();
        const int builds = view->Rebuilds();
        for (const QSize size : c.sizes)
            view->SetBounds(0, 0, size.width(), size.height());
        view->Scrollbar()->SetPosition(view->Scrollbar()->Max() / 3);
        host.List()->SetActiveItemIndex(c.active);
        view->Repaint();
        EXPECT_EQ(view->Rebuilds(), builds);
        EXPECT_TRUE(view->PictureDue());
        QImage lazy;
        if (c.way == wayAskedFirst) {
            lazy = view->Picture().ToImage().copy();
            EXPECT_EQ(view->Rebuilds(), builds + 1);
            EXPECT_FALSE(view->PictureDue());
        }
        host.Host()->show();
        const QImage screen = testscreens::Grab(view->Surface());
        EXPECT_EQ(view->Rebuilds(), builds + 1);
        if (c.way == wayShownLater)
            lazy = view->Picture().ToImage().copy();
        EXPECT_EQ(lazy.size(), QSize(view->Surface()->Width(), view->Surface()->Height()));
        // The surface shows the picture built at its paint or when it was asked for.
        EXPECT_TRUE(screen == lazy.convertToFormat(screen.format()));
        // The active item's cell is in the picture and the picture shows the list as it is.
        EXPECT_GE(c.active, view->MinVisible());
        EXPECT_LE(c.active, view->MaxVisible());
        EXPECT_FALSE(view->ShownItemsChanged());
        // A build on the screen (no events in between: no thumbnail arrives) gives the same.
        view->Repaint();
        EXPECT_EQ(view->Rebuilds(), builds + 2);
        EXPECT_TRUE(lazy == view->Picture().ToImage());
        EXPECT_TRUE(view->Surface()->Bitmap().ToImage() == lazy);
        if (c.way == wayShownLater)
            testscreens::Save(host.Host(), c.view == View::Grid
                                               ? QStringLiteral("TJOVThumbMatrixShownLater")
                                               : QStringLiteral("TJOVFilmstreifenShownLater"));
    }
}

namespace {

// A turn of the wheel over the view's surface: towards the user (ASteps > 0) or away.
void WheelSteps(TJOVThumbView *AView, int ASteps)
{
    for (int i = 0; i < std::abs(ASteps); ++i) {
        const QPointF pos(50, 50);
        QWheelEvent e(pos, AView->Surface()->mapToGlobal(pos), QPoint(),
                      QPoint(0, ASteps > 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(AView->Surface(), &e);
    }
}

// Where two pictures first differ, "" when they are the same.
QString FirstDifference(const QImage &A, const QImage &B)
{
    if (A.size() != B.size())
        return QStringLiteral("sizes %1 x %2 and %3 x %4")
            .arg(A.width())
            .arg(A.height())
            .arg(B.width())
            .arg(B.height());
    const QImage a = A.convertToFormat(QImage::Format_ARGB32);
    const QImage b = B.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("first at (%1, %2): %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16)
                    .arg(b.pixel(x, y), 8, 16);
    return QString();
}

// The thumbnails of every visible item, waited for (bounded); the events they bring are handled.
void LetVisibleThumbnailsArrive(TJOVThumbView *AView, TJOVDLQuery *AQuery)
{
    testenv::WaitUntil(
        [&] {
            const int last = std::min(AView->MaxVisible(), AQuery->DataList()->Count() - 1);
            for (int i = std::max(0, AView->MinVisible()); i <= last; ++i)
                if (!HasThumbnail(AQuery, i))
                    return false;
            return true;
        },
        10000);
    QApplication::processEvents();
}

} // namespace

// The picture after each scroll, by single wheel steps, by several, by a page of the scrollbar
// and by jumps to odd places, forwards and backwards, with lines of cells cut at both edges, is
// pixel for pixel the picture a whole build at the same place gives, on the surface too; and the
// scrollbar shows what a whole drawing of it shows. With the focus frame, selected items, the
// active item, cut marks and star rows, in the grid and in the strip.
TEST(ThumbViewScrolling, AScrolledPictureIsTheWholeBuildAtItsPlace)
{
    enum TAction { actWheel, actPage, actTo };
    struct Step
    {
        TAction action;
        int amount; // wheel steps or pages (negative: back), or the position to go to
    };
    struct Case
    {
        const char *name;
        View view;
        bool dressed; // focus, selection, active item, cut marks and star rows
    };
    const Case cases[] = {
        {"grid, plain", View::Grid, false},
        {"grid, focused, selected, active, marked, rated", View::Grid, true},
        {"strip, plain", View::Strip, false},
        {"strip, focused, selected, active, marked, rated", View::Strip, true},
    };
    const Step steps[] = {
        {actWheel, 1},  {actWheel, 1},  {actWheel, 3}, {actPage, 1},   {actTo, 37},
        {actWheel, 1},  {actWheel, 2},  {actTo, 301},  {actWheel, -1}, {actWheel, -3},
        {actPage, -1},  {actTo, 1003},  {actTo, 290},  {actWheel, 1},  {actWheel, 40},
        {actWheel, -1}, {actWheel, -2}, {actPage, -2}, {actTo, 0},     {actWheel, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScrollHost host(c.view);
        if (!host.Load())
            return;
        TJOVThumbView *view = host.Get();
        TJOVScrollbar *bar = view->Scrollbar();
        ASSERT_TRUE(bar->Visible());
        if (c.dressed) {
            view->SetOptShowRating(conRatingManuell);
            host.List()->SelectedMulti(2, 9);
            host.List()->SetActiveItemIndex(5);
            view->OnPaintThumbnail = [](TObject *, TJOVDLDataListItem *AItem,
                                        TJOVThumbMark &AMark) {
                if (AItem->Titel().contains(QLatin1Char('D')))
                    AMark = mCutImage;
            };
            host.Host()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(host.Host()));
            view->SetFocus();
            ASSERT_TRUE(testenv::WaitUntil([&] { return view->Focused(); }, 5000));
        }
        bar->SetPosition(0);
        view->Repaint();
        LetVisibleThumbnailsArrive(view, host.Query());
        for (size_t k = 0; k < std::size(steps); ++k) {
            const Step &s = steps[k];
            SCOPED_TRACE(testing::Message() << "step " << k << " from " << view->Position());
            switch (s.action) {
            case actWheel:
                WheelSteps(view, s.amount);
                break;
            case actPage:
                bar->SetPosition(view->Position() + s.amount * bar->LargeChange());
                break;
            case actTo:
                bar->SetPosition(s.amount);
                break;
            }
            // Nothing runs in between: no thumbnail arrives before the whole build.
            const QImage scrolled = view->Picture().ToImage().copy();
            const QImage shown = view->Surface()->Bitmap().ToImage().copy();
            const QImage barShown = bar->Surface()->Bitmap().ToImage().copy();
            view->Repaint();
            bar->Repaint();
            const QImage whole = view->Picture().ToImage();
            EXPECT_EQ(FirstDifference(scrolled, whole), QString()) << "the picture";
            EXPECT_EQ(FirstDifference(shown, whole), QString()) << "the surface";
            EXPECT_EQ(FirstDifference(barShown, bar->Surface()->Bitmap().ToImage()), QString())
                << "the scrollbar";
            LetVisibleThumbnailsArrive(view, host.Query());
        }
    }
}

// A wheel step paints only the lines of cells that come in: half a row of the grid (rows of 220
// on a surface 600 high, three cells a row) brings in one or two rows, half a cell of the strip
// (cells of 168 on a surface 900 wide) one or two cells; a whole build paints every line it shows.
TEST(ThumbViewScrolling, AWheelStepPaintsTheLinesThatComeIn)
{
    struct Case
    {
        const char *name;
        View view;
        int start; // position before the step
        int steps; // wheel steps (negative: back)
        int cells; // cells painted by the step
    };
    const Case cases[] = {
        // 0 -> 110: the band 600..710 of the rows of 220 touches rows 2 and 3.
        {"grid, down from the top", View::Grid, 0, 1, 6},
        // 110 -> 220: the band 710..820 lies in row 3.
        {"grid, down by half a row more", View::Grid, 110, 1, 3},
        // 330 -> 220: the band 220..330 lies in row 1.
        {"grid, back up", View::Grid, 330, -1, 3},
        // 300 -> 190: the band 190..300 touches rows 0 and 1.
        {"grid, back up across a row's edge", View::Grid, 300, -1, 6},
        // 0 -> 84: the band 900..984 touches cells 5 (840..1008).
        {"strip, on from the start", View::Strip, 0, 1, 1},
        // 800 -> 716: the band 716..800 touches cell 4 (672..840).
        {"strip, back", View::Strip, 800, -1, 1},
        // 1000 -> 1084: the band 1900..1984 touches cells 11 (1848..2016).
        {"strip, on", View::Strip, 1000, 1, 1},
        // 1008 -> 1092: the band 1908..1992 touches cell 11 only.
        {"strip, on from a cell's edge", View::Strip, 1008, 1, 1},
        // 900 -> 816: the band 816..900 touches cells 4 and 5.
        {"strip, back across a cell's edge", View::Strip, 900, -1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScrollHost host(c.view);
        if (!host.Load())
            return;
        TJOVThumbView *view = host.Get();
        view->Scrollbar()->SetPosition(c.start);
        view->Repaint();
        ASSERT_EQ(view->Position(), c.start);
        const int painted = view->CellsPainted();
        const int builds = view->Rebuilds();
        WheelSteps(view, c.steps);
        ASSERT_NE(view->Position(), c.start);
        EXPECT_EQ(view->CellsPainted() - painted, c.cells);
        EXPECT_EQ(view->Rebuilds(), builds);
    }
}
