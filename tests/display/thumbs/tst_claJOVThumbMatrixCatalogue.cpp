// The thumbnail grid over the catalogue query on the real MariaDB server: the items of a day with
// their thumbnails, the hint of a catalogue item with its view count (a title with '%', '\' and an
// apostrophe shown as typed), the rating popup opened from a cell's stars changing the item's
// rating through the event, and the automatic rating while no largest view count is known.

#include "ThumbViewHost.h"
#include "cJOVDLQueryDB.h"
#include "catalogue_seed.h"
#include "claButtons.h"
#include "claImage32.h"
#include "claJOVThumbMatrix.h"
#include "claJOVThumbnail.h"
#include "claStdCtrls.h"
#include "dlgJOVPopupEditRating.h"
#include "dlgJOVPopupEditTitel.h"
#include "screens.h"

#include <QTest>

using testcat::TSeededCatalogue;
using namespace thumbhost;

namespace {

// Each test gets its own seeded catalogue, a connected query and a shown grid whose list already
// holds the day's three items. The tests then send mouse events to the grid's surface and read
// back three things: the painted pixels, the list items, and the calls collected in FEvents.
// Thumbnails are not awaited in the setup, so a test that looks at a picture has to wait for it
// first.
class ThumbMatrixCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSeed = std::make_unique<TSeededCatalogue>();
        JOV_MAKE_SEEDED_CATALOGUE(*FSeed, testcat::System::MariaDB, 4);
        FSeed->SeedThreeImages();
        FSeed->Configure(FOptionen);
        // The query is given the address of FOptionen, so Configure has to fill in the options
        // before ConnectDB uses them.
        FQuery = std::make_unique<TJOVDLQueryDB>(&FOptionen);
        ASSERT_EQ(0, FQuery->ConnectDB());
        LoadTexts(FLanguage);
        FHost = std::make_unique<QWidget>();
        FHost->resize(830, 480);
        FGrid = new TJOVThumbMatrix(FHost.get());
        FGrid->SetImageRatings(FStars.get());
        FGrid->SetButtonImageList(FButtons.get());
        // Bound before the query starts, because the wait below relies on FEvents having counted
        // the list change.
        Bind(FGrid, FQuery.get(), &FLanguage, &FMark, &FEvents, [this] { FGrid->Update(); });
        FGrid->SetOptShowRating(conRatingManuell);
        FGrid->SetBounds(0, 0, 830, 480);
        FHost->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
        TJOVDLQueryParamsImageListDB params;
        params.SetTyp(tIDBDatumTag);
        params.SetID((*FSeed->Seed)[QStringLiteral("D")]);
        ASSERT_EQ(0, FQuery->DoImageListQuery(&params));
        // DoImageListQuery returning 0 does not mean the list is there; it arrives through the
        // event loop. The wait accepts exactly one list change.
        ASSERT_TRUE(testenv::WaitUntil([&] { return FEvents.ListChanges == 1; }, 20000));
        ASSERT_EQ(FQuery->DataList()->Count(), 3);
    }

    void TearDown() override
    {
        // The host goes first and takes its child grid along, while the query and the image lists
        // the grid points to still exist. Left to the member order, FStars and FButtons would be
        // destroyed before FHost, as they are declared after it.
        FHost.reset();
        FQuery.reset();
        FSeed.reset();
    }

    // Returns the first exact match, or -1. Tests look items up by title because the list is
    // sorted and an index can change when a title does.
    int IndexOfTitle(const QString &ATitel) const
    {
        for (int i = 0; i < FQuery->DataList()->Count(); ++i)
            if (FQuery->DataList()->Get(i)->Titel() == ATitel)
                return i;
        return -1;
    }

    // The layout rectangles are relative to a cell, so the cell's origin is added to the
    // rectangle's centre. An origin of (271, 0) with a rectangle {80, 161, 180, 181} gives (401,
    // 171).
    QPoint InCell(int AIndex, const TRect &ARect) const
    {
        const TPoint o = FGrid->CellOrigin(AIndex);
        return QPoint(o.X + (ARect.Left + ARect.Right) / 2, o.Y + (ARect.Top + ARect.Bottom) / 2);
    }

    std::unique_ptr<TSeededCatalogue> FSeed;
    TJOVDLOptionen FOptionen;
    std::unique_ptr<TJOVDLQueryDB> FQuery;
    TJOVLanguage FLanguage;
    std::unique_ptr<QWidget> FHost;
    // Owned by FHost as its child, so it dangles once FHost is reset.
    TJOVThumbMatrix *FGrid = nullptr;
    std::unique_ptr<TImageList> FStars = JOVCreateViewStarList();
    std::unique_ptr<TImageList> FButtons = JOVCreateThumbButtonList();
    TAction FMark;
    Events FEvents;
};

} // namespace

TEST_F(ThumbMatrixCatalogueTest, ThumbnailsArriveAndHintsShowTitlesAsTyped)
{
    const int a = IndexOfTitle(TSeededCatalogue::kTitleA);
    ASSERT_GE(a, 0);
    // Until its thumbnail is in the cache a cell shows only background, and the colour comparison
    // below would have no picture to read.
    ASSERT_TRUE(testenv::WaitUntil([&] { return HasThumbnail(FQuery.get(), a); }, 20000));
    const TRect thumb = FGrid->Thumbnail()->Rects()->RectThumb();
    const QPoint middle = InCell(a, thumb);
    // The seeded thumbnail is one plain colour: the cell shows it.
    const TBitmap32 *picture =
        FQuery->DataCache()->GetThumbnail(FQuery->DataList()->Get(a)->Identifier());
    EXPECT_EQ(BitmapColor(FGrid->Picture(), middle.x(), middle.y()),
              BitmapColor(*picture, picture->Width() / 2, picture->Height() / 2));

    QTest::mouseMove(FGrid->Surface(), middle);
    EXPECT_EQ(FGrid->Surface()->Hint(), TSeededCatalogue::kTitleA + QStringLiteral(" (3 Aufrufe)"));
    testscreens::Save(FHost.get(), QStringLiteral("TJOVThumbMatrix_catalogue"));
}

TEST_F(ThumbMatrixCatalogueTest, TheRatingPopupChangesTheRatingThroughTheEvent)
{
    const int c = IndexOfTitle(QStringLiteral("Käse"));
    ASSERT_GE(c, 0);
    TJOVDLDataListItemDB *item = dynamic_cast<TJOVDLDataListItemDB *>(FQuery->DataList()->Get(c));
    ASSERT_TRUE(item);
    const QPoint stars = InCell(c, FGrid->Thumbnail()->Rects()->RectRating());
    // Hovering comes first: it raises the star area to tpUp, which is checked before the click
    // opens the popup.
    QTest::mouseMove(FGrid->Surface(), stars);
    EXPECT_EQ(FGrid->Thumbnail()->ButtonDownRating(), tpUp);
    QTest::mouseClick(FGrid->Surface(), Qt::LeftButton, {}, stars);
    EXPECT_EQ(FQuery->DataList()->ActiveItemIndex(), c);
    TfrmJOVPopupEditRating *popup = FGrid->Thumbnail()->PopupEditRating();
    ASSERT_TRUE(popup->Visible());
    EXPECT_EQ(popup->Daten(), item);
    // The popup lies over the cell's stars, and proposes the star that was clicked (the middle).
    const TPoint topLeft = FGrid->ClientToScreen(
        TPoint{FGrid->CellOrigin(c).X + FGrid->Thumbnail()->Rects()->RectRating().Left,
               FGrid->CellOrigin(c).Y + FGrid->Thumbnail()->Rects()->RectRating().Top});
    EXPECT_EQ(popup->ShowRect().Left, topLeft.X);
    EXPECT_EQ(popup->ShowRect().Top, topLeft.Y);
    EXPECT_EQ(popup->NewValue(), 3);

    // Picks a star other than the proposed 3, so the 4 expected below can only come from this
    // press and not from the popup's starting value.
    QTest::mousePress(popup->ImgRating, Qt::LeftButton, {}, QPoint(65, 10));
    QTest::mouseRelease(popup->ImgRating, Qt::LeftButton, {}, QPoint(65, 10));
    QTest::mouseClick(popup->btnOk, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(item->Rating(), 4);
    // Exactly one event for the whole edit, carrying the changed item and naming the popup, not
    // the grid, as its sender.
    ASSERT_EQ(FEvents.Ratings.size(), 1u);
    EXPECT_EQ(FEvents.Ratings[0], item);
    EXPECT_EQ(FEvents.RatingSender, popup);
    testscreens::Save(FHost.get(), QStringLiteral("TJOVThumbMatrix_rating"));
}

TEST_F(ThumbMatrixCatalogueTest, AutomaticRatingWithoutALargestViewCount)
{
    // Set before the mode changes, since no repaint is requested between the switch and the first
    // pixel read. With a maximum of 0 the automatic rating is 0 instead of a division by zero.
    FOptionen.SetViewCountMax(0);
    FGrid->SetOptShowRating(conRatingAuto);
    const int a = IndexOfTitle(TSeededCatalogue::kTitleA);
    const TRect rating = FGrid->Thumbnail()->Rects()->RectRating();
    const TPoint o = FGrid->CellOrigin(a);
    // The five stars show empty (no value stars): the first slot is the empty-star picture.
    const TBitmap32 &empty = FStars->Bitmap(9);
    // The first star starts 2 pixels inside the rating area, so its pixel (8, 9) lies at offset
    // (10, 11) and is compared with the same pixel of the empty star.
    EXPECT_EQ(FGrid->Picture().Pixel(o.X + rating.Left + 2 + 8, o.Y + rating.Top + 2 + 9),
              empty.Pixel(8, 9));
    // Item A has 3 views, as its hint shows, so a maximum of 3 gives 5 * 3 / 3 = 5 stars and the
    // first slot is no longer empty. The grid is repainted by hand because the change is made on
    // the options object, not on the grid.
    FOptionen.SetViewCountMax(3);
    FGrid->Repaint();
    EXPECT_NE(FGrid->Picture().Pixel(o.X + rating.Left + 2 + 8, o.Y + rating.Top + 2 + 9),
              empty.Pixel(8, 9));
}

TEST_F(ThumbMatrixCatalogueTest, TheTitlePopupChangesTheTitleThroughTheEvent)
{
    const int b = IndexOfTitle(TSeededCatalogue::kMueller);
    ASSERT_GE(b, 0);
    // The pointer is kept because the index b may belong to another item once the new title has
    // re-sorted the list.
    TJOVDLDataListItem *item = FQuery->DataList()->Get(b);
    const QPoint titel = InCell(b, FGrid->Thumbnail()->Rects()->RectTitel());
    QTest::mouseMove(FGrid->Surface(), titel);
    EXPECT_EQ(FGrid->Thumbnail()->ButtonDownTitel(), tpUp);
    QTest::mouseClick(FGrid->Surface(), Qt::LeftButton, {}, titel);
    TfrmJOVPopupEditTitel *popup = FGrid->Thumbnail()->PopupEditTitel();
    ASSERT_TRUE(popup->Visible());
    EXPECT_EQ(popup->Daten(), item);
    EXPECT_EQ(popup->edtTitel->Text(), TSeededCatalogue::kMueller);
    // Typed exactly as it stands, quotes, percent and backslash included.
    const QString typed = QStringLiteral("Hof 'Süd' 100% \\ %s");
    popup->edtTitel->SetText(typed);
    QTest::mouseClick(popup->btnOk, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(item->Titel(), typed);
    ASSERT_EQ(FEvents.Titles.size(), 1u);
    EXPECT_EQ(FEvents.Titles[0], item);
    // The new title sorts the item elsewhere; its hint shows the title as typed.
    const int moved = IndexOfTitle(typed);
    ASSERT_GE(moved, 0);
    // Brings the cells in line with the new order before the mouse is moved to the item's new
    // place.
    FGrid->Repaint();
    QTest::mouseMove(FGrid->Surface(), InCell(moved, FGrid->Thumbnail()->Rects()->RectThumb()));
    // Compares only up to the opening bracket, leaving the view count out of this check.
    EXPECT_TRUE(FGrid->Surface()->Hint().startsWith(typed + QStringLiteral(" (")));
}
