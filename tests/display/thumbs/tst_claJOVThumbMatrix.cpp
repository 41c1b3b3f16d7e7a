// The thumbnail grid over the real folder query of the shared camera JPEGs: the items appear, the
// thumbnails arrive from the loader threads and are painted into their cells, scrolling by bar,
// wheel and keys moves the first visible index, Shift and the wheel change the cell height, a
// click on the mark button marks and runs the mark action, the context menu, the double click and
// the hints; an item removed while its thumbnail is on its way is not painted.

#include "ThumbViewHost.h"
#include "claImage32.h"
#include "claJOVScrollbar.h"
#include "claJOVThumbMatrix.h"
#include "claJOVThumbnail.h"
#include "claStdCtrls.h"
#include "dlgJOVImageInfo.h"
#include "screens.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

using namespace thumbhost;

TEST(ThumbMatrixGeometry, CellsStretchToFillARow)
{
    EXPECT_EQ(TJOVThumbMatrix::CellWidthFor(220), 262);
    QWidget host;
    host.resize(900, 700);
    auto *grid = new TJOVThumbMatrix(&host);
    grid->SetBounds(0, 0, 800, 600); // no list: the scrollbar stays hidden
    EXPECT_EQ(grid->PanelImgPerRow(), 3);
    EXPECT_EQ(grid->PanelWidth(), 266);
    grid->SetBounds(0, 0, 200, 600); // narrower than one cell
    EXPECT_EQ(grid->PanelImgPerRow(), 1);
    EXPECT_EQ(grid->PanelWidth(), 200);
}

namespace {

class ThumbMatrixTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FFolder = CameraFolder(QStringLiteral("raster"), &FCount);
        ASSERT_GE(FCount, 10);
        LoadTexts(FLanguage);
        FQuery = std::make_unique<TJOVDLQueryFile>(&FOptionen);
        FHost = std::make_unique<QWidget>();
        FHost->resize(830, 600);
        FGrid = new TJOVThumbMatrix(FHost.get());
        FGrid->SetImageRatings(FStars.get());
        FGrid->SetButtonImageList(FButtons.get());
        Bind(FGrid, FQuery.get(), &FLanguage, &FMark, &FEvents, [this] { FGrid->Update(); });
        // The surface is 814 wide: three cells of 271 and one pixel beyond them.
        FGrid->SetBounds(0, 0, 830, 600);
        FHost->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
        TJOVDLQueryParamsImageListFile params;
        params.SetPath(FFolder);
        ASSERT_EQ(FQuery->DoImageListQuery(&params), 0);
        ASSERT_TRUE(testenv::WaitUntil([&] { return FEvents.ListChanges == 1; }, 20000));
        ASSERT_EQ(List()->Count(), FCount);
    }

    void TearDown() override
    {
        FHost.reset();
        FQuery.reset();
    }

    TJOVDLDataList *List() const { return FQuery->DataList(); }
    int Rows() const { return (FCount + 2) / 3; }
    // The last scroll position: the last row flush with the bottom.
    int Last() const { return Rows() * 220 - 600; }
    QWidget *Surface() const { return FGrid->Surface(); }

    void Wheel(int ADelta, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        const QPointF pos(100, 100);
        QWheelEvent e(pos, Surface()->mapToGlobal(pos), QPoint(), QPoint(0, ADelta), Qt::NoButton,
                      AModifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Surface(), &e);
    }

    // The middle of the picture area of the item's cell, in surface coordinates.
    QPoint PictureMiddle(int AIndex) const
    {
        const TPoint o = FGrid->CellOrigin(AIndex);
        const TRect r = FGrid->Thumbnail()->Rects()->RectThumb();
        return QPoint(o.X + (r.Left + r.Right) / 2, o.Y + (r.Top + r.Bottom) / 2);
    }

    QPoint MarkButton(int AIndex) const
    {
        const TPoint o = FGrid->CellOrigin(AIndex);
        return QPoint(o.X + 25, o.Y + 55);
    }

    QString FFolder;
    int FCount = 0;
    TJOVLanguage FLanguage;
    TJOVDLOptionen FOptionen;
    std::unique_ptr<TJOVDLQueryFile> FQuery;
    std::unique_ptr<QWidget> FHost;
    TJOVThumbMatrix *FGrid = nullptr;
    std::unique_ptr<TImageList> FStars = JOVCreateViewStarList();
    std::unique_ptr<TImageList> FButtons = JOVCreateThumbButtonList();
    TAction FMark;
    Events FEvents;
};

} // namespace

TEST_F(ThumbMatrixTest, ItemsAppearAndThumbnailsArriveInTheirCells)
{
    // The items at 3 per row need more rows of 220 pixels than fit: the scrollbar shows.
    EXPECT_TRUE(FGrid->Scrollbar()->Visible());
    EXPECT_EQ(FGrid->PanelImgPerRow(), 3);
    EXPECT_EQ(FGrid->Scrollbar()->Max(), Rows() * 220);
    EXPECT_EQ(FGrid->Scrollbar()->PageSize(), 600);
    EXPECT_EQ(FGrid->MinVisible(), 0);
    EXPECT_EQ(FGrid->MaxVisible(), 8); // rows 0 to 2 (600 div 220 + 1 rows)

    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            for (int i = 0; i <= 8; ++i)
                if (!HasThumbnail(FQuery.get(), i))
                    return false;
            return true;
        },
        30000));
    // Each visible cell shows its own picture: the middle of the picture area is the picture's
    // pixel there, not the background.
    const QImage screen = testscreens::Save(FHost.get(), QStringLiteral("TJOVThumbMatrix"));
    for (int i = 0; i <= 5; ++i) {
        const QPoint p = PictureMiddle(i);
        EXPECT_NE(testscreens::ColorAt(screen, p.x(), p.y()), TJOVThumbnail::kColorBack) << i;
        const TJOVDLDataListItem *item = List()->Get(i);
        const TBitmap32 *picture = FQuery->DataCache()->GetThumbnail(item->Identifier());
        TRect r = FGrid->Thumbnail()->Rects()->RectThumb();
        const TPoint o = FGrid->CellOrigin(i);
        r.Offset(o.X, o.Y);
        TBitmap32 expected(FGrid->Picture().Width(), FGrid->Picture().Height());
        TRect drawn = r;
        item->PaintFitThumbnail(&expected, picture, drawn);
        EXPECT_EQ(BitmapColor(FGrid->Picture(), p.x(), p.y()), BitmapColor(expected, p.x(), p.y()))
            << i;
    }
}

TEST_F(ThumbMatrixTest, ScrollingByBarWheelAndKeys)
{
    FGrid->Scrollbar()->SetPosition(440);
    EXPECT_EQ(FGrid->Position(), 440);
    EXPECT_EQ(FGrid->MinVisible(), 6);
    Wheel(120); // away from the user: half a row up
    EXPECT_EQ(FGrid->Position(), 330);
    EXPECT_EQ(FGrid->MinVisible(), 3);
    for (int i = 0; i < 20; ++i)
        Wheel(-120);
    EXPECT_EQ(FGrid->Position(), Last()); // never beyond the last page
    for (int i = 0; i < 20; ++i)
        Wheel(120);
    EXPECT_EQ(FGrid->Position(), 0);

    // Keys move the active item; the host brings it into view.
    FGrid->SetFocus();
    QTest::keyClick(FGrid, Qt::Key_End);
    EXPECT_EQ(List()->ActiveItemIndex(), FCount - 1);
    EXPECT_EQ(FGrid->Position(), Last()); // the last row flush with the bottom
    EXPECT_EQ(FGrid->MinVisible(), (Last() / 220) * 3);
    QTest::keyClick(FGrid, Qt::Key_Home);
    EXPECT_EQ(List()->ActiveItemIndex(), 0);
    EXPECT_EQ(FGrid->Position(), 0);
    QTest::keyClick(FGrid, Qt::Key_Down);
    QTest::keyClick(FGrid, Qt::Key_Down);
    QTest::keyClick(FGrid, Qt::Key_Down);
    EXPECT_EQ(List()->ActiveItemIndex(), 9);
    EXPECT_EQ(FGrid->Position(), 4 * 220 - 600); // row 3 bottom-aligned
    QTest::keyClick(FGrid, Qt::Key_Right);
    QTest::keyClick(FGrid, Qt::Key_Up);
    EXPECT_EQ(List()->ActiveItemIndex(), 7);
    QTest::keyClick(FGrid, Qt::Key_Return);
    ASSERT_EQ(FEvents.DblClicks.size(), 1u);
    EXPECT_EQ(FEvents.DblClicks[0], 7);

    // Shift and the wheel: cells 10 pixels higher towards the user, up to 300.
    for (int i = 0; i < 12; ++i)
        Wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(FGrid->PanelHeight(), 300);
    for (int i = 0; i < 20; ++i)
        Wheel(120, Qt::ShiftModifier);
    EXPECT_EQ(FGrid->PanelHeight(), 180);
    EXPECT_EQ(FGrid->Scrollbar()->SmallChange(), 180);
}

TEST_F(ThumbMatrixTest, ClicksMarkActivateOpenTheMenuAndDoubleClick)
{
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, MarkButton(1));
    EXPECT_TRUE(List()->Get(1)->Selected());
    EXPECT_EQ(List()->ActiveItemIndex(), 1);
    EXPECT_EQ(FEvents.MarkActions, 1);
    EXPECT_EQ(FEvents.MarkSender, FGrid);
    // The marked cell is painted in the selection colour.
    const TPoint o = FGrid->CellOrigin(1);
    EXPECT_EQ(BitmapColor(FGrid->Picture(), o.X + 5, o.Y + 100), TJOVThumbnail::kColorSelected);

    // Shift-click four cells on: the ones between get the opposite of that cell's mark.
    QTest::mouseClick(Surface(), Qt::LeftButton, Qt::ShiftModifier, MarkButton(4));
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(List()->Get(i)->Selected()) << i;
    EXPECT_EQ(List()->ActiveItemIndex(), 4);
    EXPECT_EQ(FEvents.MarkActions, 2);

    // Pressed in one cell and released in another: nothing.
    QTest::mousePress(Surface(), Qt::LeftButton, {}, MarkButton(5));
    QTest::mouseRelease(Surface(), Qt::LeftButton, {}, MarkButton(6));
    EXPECT_FALSE(List()->Get(6)->Selected());
    EXPECT_FALSE(List()->Get(5)->Selected());
    EXPECT_EQ(FEvents.MarkActions, 2);

    QTest::mouseClick(Surface(), Qt::LeftButton, {}, PictureMiddle(2));
    EXPECT_EQ(List()->ActiveItemIndex(), 2);
    QTest::mouseClick(Surface(), Qt::RightButton, {}, PictureMiddle(5));
    EXPECT_EQ(List()->ActiveItemIndex(), 5);
    ASSERT_EQ(FEvents.PopUps.size(), 1u);
    EXPECT_EQ(FEvents.PopUps[0], Surface()->mapToGlobal(PictureMiddle(5)));
    // Beyond the last column and below the list no item is hit; the menu still opens.
    QTest::mouseClick(Surface(), Qt::RightButton, {}, QPoint(FGrid->Picture().Width() - 1, 10));
    EXPECT_EQ(List()->ActiveItemIndex(), 5);
    EXPECT_EQ(FEvents.PopUps.size(), 2u);

    QTest::mouseDClick(Surface(), Qt::LeftButton, {}, PictureMiddle(3));
    ASSERT_EQ(FEvents.DblClicks.size(), 1u);
    EXPECT_EQ(FEvents.DblClicks[0], 3);
    QTest::mouseDClick(Surface(), Qt::LeftButton, {}, MarkButton(3));
    EXPECT_EQ(FEvents.DblClicks.size(), 1u); // a button is not the picture
}

TEST_F(ThumbMatrixTest, HoverLightsButtonsAndSetsPlainHints)
{
    List()->Get(0)->SetTitel(QStringLiteral("100% %s %d %1 :NAME:"));
    QTest::mouseMove(Surface(), PictureMiddle(0));
    EXPECT_EQ(FGrid->MouseIndex(), 0);
    EXPECT_EQ(FGrid->Surface()->Hint(), QStringLiteral("100% %s %d %1 :NAME:"));
    QTest::mouseMove(Surface(), MarkButton(0));
    EXPECT_EQ(FGrid->Surface()->Hint(), QStringLiteral("Bild markieren oder Markierung aufheben"));
    EXPECT_EQ(FGrid->Thumbnail()->ButtonDownMark(), tpUp);
    QTest::mouseMove(Surface(), MarkButton(1));
    EXPECT_EQ(FGrid->MouseIndex(), 1);
    EXPECT_EQ(FGrid->Thumbnail()->ButtonDownMark(), tpUp);
    QTest::mouseMove(Surface(), QPoint(FGrid->Picture().Width() - 1, 10)); // beyond the columns
    EXPECT_EQ(FGrid->MouseIndex(), -1);
    EXPECT_EQ(FGrid->Thumbnail()->ButtonDownMark(), tpClear);
    EXPECT_EQ(FGrid->Surface()->Hint(), QString());
}

// After the items moved (the list sorted the other way), the cells painted anew one by one give
// the picture a whole build makes: cleared only where the cell painter leaves the cell as it is,
// with a marked item, and with a row cut by the picture's edge.
TEST_F(ThumbMatrixTest, MovedItemsPaintedCellByCellGiveTheWholePicture)
{
    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            for (int i = FGrid->MinVisible(); i <= std::min(FGrid->MaxVisible(), FCount - 1); ++i)
                if (!HasThumbnail(FQuery.get(), i))
                    return false;
            return true;
        },
        20000));
    struct Case
    {
        const char *Name;
        int Position;
        int Marked;
    } cases[] = {
        {"at the top, the first item marked", 0, 0},
        {"a row cut by the picture's edge, a middle item marked", 110, 4},
    };
    TJOVDLDataList *list = List();
    const TNotifyEvent onChange = list->OnChange;
    for (const Case &c : cases) {
        // The order changes unseen by the grid, as when an item's sort value changes.
        list->OnChange = nullptr;
        list->SetSortOrder(soNameAsc);
        list->SetSelectedNone();
        list->Get(c.Marked)->SetSelected(true);
        FGrid->Scrollbar()->SetPosition(c.Position);
        FGrid->Repaint();
        list->SetSortOrder(soNameDesc);
        list->OnChange = onChange;
        ASSERT_TRUE(FGrid->ShownItemsChanged()) << c.Name;
        const int cells = FGrid->CellsRepainted();
        const int rebuilds = FGrid->Rebuilds();
        FGrid->UpdateChangedCells();
        EXPECT_GT(FGrid->CellsRepainted(), cells) << c.Name;
        EXPECT_EQ(FGrid->Rebuilds(), rebuilds) << c.Name;
        const QImage painted = FGrid->Picture().ToImage().copy();
        FGrid->Repaint();
        EXPECT_TRUE(painted == FGrid->Picture().ToImage()) << c.Name;
    }
}

// An item that got new data (a new picture) while a gathered update of the cells was to come is
// painted by that update, once, with what it has by then: where it stays in its cell, where the
// items moved in the same turn, and where a whole build came between (which painted it already).
// Noting it twice or noting a cell beyond the visible range paints nothing more.
TEST_F(ThumbMatrixTest, ANotedItemIsPaintedOnceByTheNextUpdateOfChangedCells)
{
    auto visibleThumbnails = [&] {
        for (int i = FGrid->MinVisible(); i <= std::min(FGrid->MaxVisible(), FCount - 1); ++i)
            if (!HasThumbnail(FQuery.get(), i))
                return false;
        return true;
    };
    struct Case
    {
        const char *Name;
        bool Moves;
        bool WholeBuild;
        int NotedPaints; // cells painted for their new data alone (their item stayed)
    } cases[] = {
        {"the item stays in its cell", false, false, 1},
        {"the items move in the same turn", true, false, 0},
        {"a whole build comes between", false, true, 0},
    };
    TJOVDLDataList *list = List();
    const TNotifyEvent onChange = list->OnChange;
    for (const Case &c : cases) {
        list->OnChange = nullptr;
        list->SetSortOrder(soNameAsc);
        list->OnChange = onChange;
        FGrid->Scrollbar()->SetPosition(0);
        FGrid->Update();
        ASSERT_TRUE(testenv::WaitUntil(visibleThumbnails, 20000)) << c.Name;
        FGrid->Repaint();
        // A new picture for the second item, as a thumbnail arriving draws it into the cache.
        TBitmap32 *cached = FQuery->DataCache()->GetThumbnail(list->Get(1)->Identifier());
        ASSERT_TRUE(cached && !cached->Empty()) << c.Name;
        TBitmap32 other;
        other.SetSize(cached->Width(), cached->Height());
        other.Clear(clRed32);
        cached->Assign(other);
        FGrid->NoteItemChanged(1);
        FGrid->NoteItemChanged(1);
        FGrid->NoteItemChanged(FGrid->MaxVisible() + 1);
        if (c.Moves) {
            // The order changes unseen by the grid, as when sort values change.
            list->OnChange = nullptr;
            list->SetSortOrder(soNameDesc);
            list->OnChange = onChange;
        }
        EXPECT_TRUE(FGrid->ItemsNoted()) << c.Name;
        if (c.WholeBuild)
            FGrid->Repaint();
        EXPECT_EQ(FGrid->ItemsNoted(), !c.WholeBuild) << c.Name;
        const int painted = FGrid->CellsPainted();
        const int repainted = FGrid->CellsRepainted();
        const int rebuilds = FGrid->Rebuilds();
        FGrid->UpdateChangedCells();
        EXPECT_FALSE(FGrid->ItemsNoted()) << c.Name;
        EXPECT_EQ(FGrid->Rebuilds(), rebuilds) << c.Name;
        const int cells = FGrid->CellsRepainted() - repainted;
        EXPECT_EQ(FGrid->CellsPainted() - painted - cells, c.NotedPaints) << c.Name;
        EXPECT_EQ(cells > 0, c.Moves) << c.Name;
        // No cell keeps an old picture: the picture is the one a whole build makes now.
        const QImage shown = FGrid->Picture().ToImage().copy();
        FGrid->Repaint();
        EXPECT_TRUE(shown == FGrid->Picture().ToImage()) << c.Name;
    }
}

TEST_F(ThumbMatrixTest, AnItemRemovedWhileItsThumbnailIsOnItsWayIsNotPainted)
{
    FGrid->Repaint();
    const TBitmap32 before = FGrid->Picture();
    const int last = List()->Count() - 1;
    List()->DeleteRaw(List()->SearchItemRaw(List()->Get(last)));
    // The thumbnail of the removed item comes back with its old position: nothing is painted.
    FGrid->UpdateThumbnail(last);
    FGrid->UpdateThumbnail(-1);
    EXPECT_EQ(FGrid->Picture().ToImage(), before.ToImage());

    // The list emptied under the view: its cache may still name the old items; a repaint reads
    // none of them.
    List()->Clear();
    FGrid->Repaint();
    FGrid->UpdateThumbnail(0);
    QTest::mouseMove(Surface(), PictureMiddle(0));
    EXPECT_EQ(FGrid->MouseIndex(), -1);
    EXPECT_EQ(BitmapColor(FGrid->Picture(), 100, 100), TJOVThumbnail::kColorBack);
}

TEST_F(ThumbMatrixTest, TheInformationButtonOpensTheItemsInformation)
{
    const TPoint o = FGrid->CellOrigin(2);
    QTest::mouseClick(Surface(), Qt::LeftButton, {}, QPoint(o.X + 25, o.Y + 25));
    EXPECT_EQ(List()->ActiveItemIndex(), 2);
    TfrmJOVImageInfo *info = FGrid->Thumbnail()->Info();
    ASSERT_TRUE(info->Visible());
    EXPECT_EQ(info->Daten(), List()->Get(2));
    EXPECT_EQ(info->LblCaption->Caption(), QStringLiteral("Bildinformationen"));
}
