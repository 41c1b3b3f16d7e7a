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

#include <QTest>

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
        if (FFolder.isEmpty() || !QTest::qWaitForWindowExposed(FHost.get()))
            return false;
        TJOVDLQueryParamsImageListFile params;
        params.SetPath(FFolder);
        return FQuery->DoImageListQuery(&params) == 0 &&
               testenv::WaitUntil([&] { return FEvents.ListChanges == 1; }, 20000);
    }

    TJOVThumbView *Get() const { return FView; }
    int Count() const { return FCount; }
    QWidget *Host() const { return FHost.get(); }
    TJOVDLDataList *List() const { return FQuery->DataList(); }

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
    // The grid's last position: 12 rows of 220 less the surface's 600; the strip's: 34 cells of
    // 168 less its 900.
    const Case cases[] = {
        {"grid: a wholly visible row stays", View::Grid, 0, 4, 0},
        {"grid: a row cut by the bottom edge comes in flush with it", View::Grid, 0, 6, 60},
        {"grid: a row starting at the bottom edge counts as cut", View::Grid, 60, 9, 280},
        {"grid: a row above comes to the top", View::Grid, 880, 3, 220},
        {"grid: a row far below comes to the top", View::Grid, 0, 15, 1100},
        {"grid: the last row comes in flush with the bottom", View::Grid, 0, 33, 2040},
        {"strip: a wholly visible cell stays", View::Strip, 0, 3, 0},
        {"strip: a cell cut by the right edge comes in flush with it", View::Strip, 0, 5, 108},
        {"strip: a cell starting at the right edge counts as beyond it", View::Strip, 108, 6, 1008},
        {"strip: a cell to the left comes to the left edge", View::Strip, 1008, 2, 336},
        {"strip: the last cell comes in flush with the right edge", View::Strip, 0, 33, 4812},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScrollHost host(c.view);
        if (!host.Load())
            GTEST_SKIP() << "no test data";
        ASSERT_EQ(host.Count(), 34);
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
        // Four cells of 271 per row: 9 rows of 220; 440 of 2640 becomes 330 of 1980.
        {"grid: the same share of the whole length", View::Grid, 440, 1100, 600, 330, 4},
        // Cells of 235 for a surface 200 high: the seventh item stays at the left edge.
        {"strip: the same item at the left edge", View::Strip, 1008, 900, 217, 6 * 235, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScrollHost host(c.view);
        if (!host.Load())
            GTEST_SKIP() << "no test data";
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
        {"grid, asked first", View::Grid, wayAskedFirst, {{1100, 650}, {500, 400}, {830, 600}}, 30},
        {"strip, shown later",
         View::Strip,
         wayShownLater,
         {{400, 120}, {1100, 180}, {900, 167}},
         25},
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
            GTEST_SKIP() << "no test data";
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
