/*
 * Exercises the objects that hold one picture's bitmaps and details, and the list items that stand
 * for a picture in a list. The data tests cover which bitmap serves a zoom, how a turn keeps
 * bitmaps, stated size and orientation in step, and what clearing or copying leaves untouched. The
 * item tests cover fitting a thumbnail into a rectangle, reporting changed sort keys, comparing
 * items, building the request for the full picture, and telling a freed item from a live one. Data
 * objects and items are built with a null constructor argument, so no query is needed behind them.
 */
#include "cJOVDLData.h"
#include "cJOVDLDataListItem.h"
#include "uMD5.h"

#include "testenv.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A bitmap whose top-left pixel is marked, so turns are visible.
void Fill(TBitmap32 &b, int w, int h)
{
    // The size has to come first, since Clear and SetPixel work on the pixels it creates. Colours
    // are ARGB with full alpha: black everywhere, red in the one marked corner.
    b.SetSize(w, h);
    b.Clear(0xFF000000);
    b.SetPixel(0, 0, 0xFFFF0000);
}

} // namespace

TEST(TJOVDLData, GetBitmapPicksByZoom)
{
    TJOVDLDataDB data(nullptr);
    data.BitmapPreview()->SetSize(800, 600);
    EXPECT_EQ(data.GetBitmap(0.1), data.BitmapPreview()); // full size not loaded
    EXPECT_EQ(data.GetBitmap(5), data.BitmapPreview());
    data.BitmapOriginal()->SetSize(4000, 3000);
    // At zoom 0.1 a 4000 pixel wide picture is shown 400 wide, which the 800 wide preview covers.
    // At 0.5 it is 2000 wide, more than the preview has, so the original is chosen.
    EXPECT_EQ(data.GetBitmap(0.1), data.BitmapPreview());
    EXPECT_EQ(data.GetBitmap(0.5), data.BitmapOriginal());
    // With the preview emptied, the original serves even the small zoom that preferred the preview
    // before.
    data.BitmapPreview()->Delete();
    EXPECT_EQ(data.GetBitmap(0.1), data.BitmapOriginal());
}

TEST(TJOVDLData, FourRightTurnsComeBack)
{
    TJOVDLDataFile data(nullptr);
    Fill(*data.BitmapOriginal(), 40, 30);
    Fill(*data.BitmapPreview(), 8, 6);
    // The stated size is held apart from the bitmap's own size, so it is set by hand here, and a
    // turn has to swap both.
    data.SetBitmapOriginalWidth(40);
    data.SetBitmapOriginalHeight(30);
    data.RotateRight();
    EXPECT_EQ(data.Orientation(), dlOrientation90);
    EXPECT_EQ(data.BitmapOriginalWidth(), 30);
    EXPECT_EQ(data.BitmapOriginal()->Width(), 30);
    // A right turn sends (x, y) to (height - 1 - y, x). The 8x6 preview becomes 6x8 and its corner
    // (0, 0) lands on (5, 0).
    EXPECT_EQ(data.BitmapPreview()->Pixel(5, 0), 0xFFFF0000u); // top-left went to top-right
    data.RotateRight();
    data.RotateRight();
    data.RotateRight();
    EXPECT_EQ(data.Orientation(), dlOrientation0);
    EXPECT_EQ(data.BitmapOriginalWidth(), 40);
    EXPECT_EQ(data.BitmapOriginal()->Pixel(0, 0), 0xFFFF0000u);
    // Turning left from 0 wraps round to 270 instead of going negative. A left turn sends (x, y)
    // to (y, width - 1 - x), so in the 8 wide preview (0, 0) lands on (0, 7).
    data.RotateLeft();
    EXPECT_EQ(data.Orientation(), dlOrientation270);
    EXPECT_EQ(data.BitmapPreview()->Pixel(0, 7), 0xFFFF0000u); // top-left went to bottom-left
}

TEST(TJOVDLData, IdentifierFollowsTheKeyAndSurvivesCleardata)
{
    TJOVDLDataDB data(nullptr);
    EXPECT_TRUE(data.Identifier().isEmpty());
    data.SetID(42);
    // The identifier is the hex MD5 of the ID written as decimal text, so the same key gives the
    // same identifier in each object.
    EXPECT_EQ(data.Identifier(), MD5DigestToHex(CalcMD5("42")));
    data.SetTitel("Haus");
    data.SetViewCount(3);
    // The %s is part of the returned text: the hint leaves it unfilled, and whoever shows it has
    // to put in the word.
    EXPECT_EQ(data.GetHintString(), "Haus (3 %s)");
    data.Cleardata();
    EXPECT_EQ(data.ID(), -1);
    // Clearing sets the ID back to -1 without recomputing the identifier, so from here on the two
    // no longer match.
    EXPECT_EQ(data.Identifier(), MD5DigestToHex(CalcMD5("42")));
    EXPECT_EQ(data.CalcData()->AverageLightness(), -1);
    EXPECT_EQ(data.ExifData()->GPSLatitude(), 2147483647.0);
}

TEST(TJOVDLData, CopyLeavesKeyHistogramAndEventsAlone)
{
    TJOVDLDataDB source(nullptr), target(nullptr);
    source.SetID(7);
    source.SetTitel("Quelle");
    source.SetViewCount(9);
    source.ImageRating()->SetRating(2.5);
    source.ExifData()->SetModell("X");
    Fill(*source.BitmapThumb(), 4, 3);
    auto *k = new TJOVDLKeywordListItem;
    k->SetKeyword("Baum");
    source.KeywordList()->Add(k);
    TZQHistogramArray h{};
    // One filled entry makes the source's histogram non-empty; without it the empty histogram in
    // the target would prove nothing.
    h[1].Red = 5;
    source.Histogram()->CopyFrom(h);
    int events = 0;
    target.OnImage = [&](TObject *) { ++events; };
    // A key other than the source's 7, so that an overwritten ID would show.
    target.SetID(1);
    target.CopyFrom(&source);
    EXPECT_EQ(target.ID(), 1);
    EXPECT_EQ(target.Titel(), "Quelle");
    EXPECT_EQ(target.ViewCount(), 9);
    EXPECT_EQ(target.ImageRating()->Rating(), 2.5);
    EXPECT_EQ(target.ExifData()->Modell(), "X");
    EXPECT_EQ(target.BitmapThumb()->Width(), 4);
    EXPECT_EQ(target.KeywordList()->Count(), 1);
    // Different pointers mean the entries were duplicated, so one object's keywords can change or
    // go away without touching the other's.
    EXPECT_NE(target.KeywordList()->Get(0), source.KeywordList()->Get(0)); // its own copy
    EXPECT_TRUE(target.Histogram()->Empty());
    EXPECT_TRUE(bool(target.OnImage));
    EXPECT_EQ(events, 0);
}

TEST(TJOVDLDataListItem, FittedThumbnailRectangles)
{
    struct Case
    {
        int w, h;
        TJOVDLOrientation orientation;
        // The expected values come from scaling to the tighter side and centring. 160x120 in
        // 200x200 scales by 1.25 to 200x150, and the spare 50 splits into 25 above and below. A 90
        // degree orientation swaps the sides first, giving 150x200. In the 50x30 box a square
        // becomes 30x30 with 10 spare on the left. 400x100 in 100x100 becomes 100x25, and half of
        // the spare 75 is cut to 37.
        TRect dest, expected;
    } cases[] = {
        {160, 120, dlOrientation0, {0, 0, 200, 200}, {0, 25, 200, 175}},
        {120, 160, dlOrientationUnknown, {0, 0, 200, 200}, {25, 0, 175, 200}},
        {160, 120, dlOrientation90, {0, 0, 200, 200}, {25, 0, 175, 200}},
        {100, 100, dlOrientation0, {10, 10, 60, 40}, {20, 10, 50, 40}},
        {400, 100, dlOrientation180, {0, 0, 100, 100}, {0, 37, 100, 62}},
    };
    for (const Case &c : cases) {
        TJOVDLDataListItemDB item(nullptr);
        item.SetOrientation(c.orientation);
        TBitmap32 target(300, 300);
        target.Clear(0xFF000000);
        TBitmap32 thumb(c.w, c.h);
        thumb.Clear(0xFFFFFFFF);
        // The rectangle goes in as the space on offer and comes back as the fitted one, so a copy
        // is passed and c.dest stays usable for the comparison below.
        TRect r = c.dest;
        item.PaintFitThumbnail(&target, &thumb, r);
        EXPECT_EQ(r.Left, c.expected.Left);
        EXPECT_EQ(r.Top, c.expected.Top);
        EXPECT_EQ(r.Right, c.expected.Right);
        EXPECT_EQ(r.Bottom, c.expected.Bottom) << c.w << "x" << c.h;
        // The picture fills exactly the rectangle: corners inside are white, just outside black.
        EXPECT_EQ(target.Pixel(r.Left, r.Top), 0xFFFFFFFFu);
        // Right and Bottom are exclusive, so the last painted pixel lies one before them.
        EXPECT_EQ(target.Pixel(r.Right - 1, r.Bottom - 1), 0xFFFFFFFFu);
        // The row above is looked at only where the fit left a gap at the top; with Top at 0 it
        // would lie outside the bitmap.
        if (r.Top > c.dest.Top) {
            EXPECT_EQ(target.Pixel(r.Left, r.Top - 1), 0xFF000000u);
        }
    }
    TJOVDLDataListItemDB item(nullptr);
    TRect r{1, 2, 3, 4};
    TBitmap32 empty, target(10, 10);
    // With an empty thumbnail or a null target nothing is fitted, and the rectangle keeps the
    // values it came with.
    item.PaintFitThumbnail(&target, &empty, r);
    EXPECT_EQ(r.Left, 1);
    item.PaintFitThumbnail(nullptr, &target, r);
    EXPECT_EQ(r.Bottom, 4);
}

TEST(TJOVDLDataListItem, SortKeysFollowTitleDateAndFilterCount)
{
    TJOVDLDataListItemFile item(nullptr);
    QList<TJOVDLDataListSortIndexName> changes;
    item.OnChangeSortValue = [&](TObject *sender, TJOVDLDataListSortIndexName name) {
        EXPECT_EQ(sender, &item);
        changes.append(name);
    };
    item.SetTitel("A");
    item.SetTitel("A");
    // Setting the same title again reports again: the title key is written without comparing,
    // unlike the date key below.
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(item.SortValues()->OldTitel(), "A");
    item.SetFileAge(100);
    item.ExifData()->SetShootingDate(0); // zero: the date key stays
    EXPECT_EQ(item.SortValues()->Datum(), 100);
    item.ExifData()->SetShootingDate(50);
    EXPECT_EQ(item.SortValues()->Datum(), 50);
    item.SetFileAge(50); // equal to the key: no write
    // Two title writes, file age 100 and shooting date 50 make 4. The zero shooting date and the
    // file age equal to the key add nothing.
    EXPECT_EQ(changes.size(), 4);
    item.FilterInfo()->AddAktiv("{A}");
    // The filter's sort key is a count of active filters, so one entry gives 1.
    EXPECT_EQ(item.SortValues()->Filter(), 1);
    EXPECT_EQ(changes.back(), sinFilter);
}

TEST(TJOVDLDataListItem, EqualityAndRequests)
{
    TJOVDLDataListItemFile a(nullptr), b(nullptr), empty(nullptr);
    a.SetDateiName(QString::fromUtf8("/Bilder/Ärger.jpg"));
    b.SetDateiName(QString::fromUtf8("/bilder/ärger.JPG"));
    TJOVDLDataListItemDB db(nullptr), db2(nullptr);
    db.SetID(5);
    db2.SetID(5);
    // The comparison ignores case across the full name, including the umlaut and the extension.
    EXPECT_TRUE(a.IsEqual(&b));
    // An argument without a key counts as a match: here a missing file name, further down ID -1. A
    // true result therefore does not prove that both items stand for the same picture.
    EXPECT_TRUE(a.IsEqual(&empty));
    EXPECT_FALSE(a.IsEqual(&db));
    EXPECT_FALSE(db.IsEqual(&a));
    EXPECT_TRUE(db.IsEqual(&db2));
    db2.SetID(-1);
    EXPECT_TRUE(db.IsEqual(&db2));
    EXPECT_EQ(db.BuildQueryImageParams(800, 200)->PreviewSize(), 800);
    // No request is built for ID 0, so callers have to be ready for null.
    db.SetID(0);
    EXPECT_EQ(db.BuildQueryImageParams(800, 200), nullptr);

    const QString file = testenv::TempFolder() + "bild.jpg";
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.close();
    TJOVDLDataListItemFile fileItem(nullptr);
    fileItem.SetDateiName(file);
    fileItem.SetOrientation(dlOrientation90);
    auto params = fileItem.BuildQueryImageParams(600, 150);
    ASSERT_NE(params, nullptr);
    auto *imageFile = dynamic_cast<TJOVDLQueryParamsImageFile *>(params.get());
    ASSERT_NE(imageFile, nullptr);
    EXPECT_EQ(imageFile->Filename(), file);
    EXPECT_EQ(imageFile->ThumbSize(), 150);
    // The orientation kept in the item travels with the request, next to the file name and the
    // sizes.
    EXPECT_EQ(imageFile->Orientation(), dlOrientation90);
    // Whether the file is there is looked at later, off the main thread: a missing file still
    // gives its request, a name that is no JPEG's gives none.
    EXPECT_NE(a.BuildQueryImageParams(600, 150), nullptr);
    TJOVDLDataListItemFile notJpeg(nullptr);
    notJpeg.SetDateiName(testenv::TempFolder() + "bild.png");
    EXPECT_EQ(notJpeg.BuildQueryImageParams(600, 150), nullptr);
}

TEST(TJOVDLDataListItem, FreedItemsAreNoLongerLive)
{
    auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
    const TJOVDLLiveObject *remembered = item.get();
    EXPECT_TRUE(IsObjectOfClass<TJOVDLDataListItemDB>(remembered));
    EXPECT_FALSE(IsObjectOfClass<TJOVDLDataListItemFile>(remembered));
    // From here the remembered pointer dangles. It may still be handed to the check, which reports
    // the object as gone, but must not be dereferenced.
    item.reset();
    EXPECT_FALSE(IsObjectOfClass<TJOVDLDataListItemDB>(remembered));
}
