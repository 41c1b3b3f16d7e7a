// The cells' fitted pictures: a picture taken from an entry is the one a fresh fitting draws, also
// where the cell hangs over the bitmap's edge; an entry serves only the same thumbnail pixels,
// orientation and area size; over the budget the least recently used entries go.

#include "cJOVDLDataListItem.h"
#include "claJOVFittedPictures.h"
#include "testenv.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A camera photo's picture at thumbnail size.
TBitmap32 CameraThumbnail()
{
    const QDir camera(testenv::TestDataFolder() + QStringLiteral("/jpeg/camera"));
    const QStringList files = camera.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    TBitmap32 photo;
    TBitmap32 thumb;
    // With no photo in the folder, or one that fails to load, the thumbnail stays empty; both
    // tests assert on that before they paint.
    if (!files.isEmpty() && photo.LoadFromFile(camera.filePath(files.first())))
        thumb.StretchFrom(photo, 160, 120);
    return thumb;
}

TBitmap32 Canvas()
{
    TBitmap32 canvas(260, 200);
    canvas.Clear(0xFFF8F3EC);
    return canvas;
}

// The item has no list behind it; its file name is all that tells it from another item, since the
// thumbnail is handed to the paint call separately.
std::unique_ptr<TJOVDLDataListItemFile> Item(const QString &AName)
{
    auto item = std::make_unique<TJOVDLDataListItemFile>(nullptr);
    item->SetDateiName(QStringLiteral("/fotos/") + AName);
    return item;
}

TEST(FittedPictures, AnEntryServesOnlyTheSamePixelsOrientationAndSize)
{
    TBitmap32 thumb = CameraThumbnail();
    ASSERT_FALSE(thumb.Empty());
    auto item = Item(QStringLiteral("a.jpg"));
    TJOVFittedPictures fitted;
    TRect area{5, 7, 205, 157};
    // The cases build on one another: thumbnail, item and area live outside the loop, so each
    // change stays in force for the cases after it. Reordering them changes what counts as a new
    // fitting.
    struct Case
    {
        const char *Name;
        std::function<void(TBitmap32 &, TJOVDLDataListItem &, TRect &)> Change;
        // Whether this paint must fit the picture anew (true) or take it from the entry (false).
        bool Fits;
    } cases[] = {
        {"the first paint", [](auto &, auto &, auto &) {}, true},
        {"nothing changed", [](auto &, auto &, auto &) {}, false},
        {"the thumbnail's pixels",
         [](TBitmap32 &t, auto &, auto &) { t.SetPixel(3, 3, 0xFF00FF00); }, true},
        {"the orientation read as upright, which turns nothing",
         [](auto &, TJOVDLDataListItem &i, auto &) { i.SetOrientation(dlOrientation0); }, false},
        {"the orientation",
         [](auto &, TJOVDLDataListItem &i, auto &) { i.SetOrientation(dlOrientation90); }, true},
        {"another orientation",
         [](auto &, TJOVDLDataListItem &i, auto &) { i.SetOrientation(dlOrientation270); }, true},
        {"upright again",
         [](auto &, TJOVDLDataListItem &i, auto &) { i.SetOrientation(dlOrientation0); }, true},
        {"the area's size", [](auto &, auto &, TRect &r) { r.Right -= 20; }, true},
        {"the area's place, over the bottom right edge",
         [](auto &, auto &, TRect &r) {
             // The area is 180 by 150 by now, from 5,7 to 185,157. Moved it spans 95,87 to
             // 275,237, past the 260 by 200 canvas on both sides, yet its size is the same, so the
             // entry still serves.
             r = TRect{r.Left + 90, r.Top + 80, r.Right + 90, r.Bottom + 80};
         },
         false},
        {"the area's place, over the top left edge",
         [](auto &, auto &, TRect &r) {
             // The right side is read before the assignment, so width and height are the old ones:
             // 180 - 40 = 140 and 150 - 30 = 120.
             r = TRect{-40, -30, r.Width() - 40, r.Height() - 30};
         },
         false},
    };
    for (const Case &c : cases) {
        c.Change(thumb, *item, area);
        TBitmap32 cached = Canvas();
        TBitmap32 direct = Canvas();
        // Each way of painting gets its own copy of the area, so that the rectangles can be
        // compared afterwards as well as the pixels.
        TRect a = area;
        TRect b = area;
        const int before = fitted.Fitted();
        fitted.Paint(cached, *item, thumb, a);
        item->PaintFitThumbnail(&direct, &thumb, b);
        EXPECT_EQ(fitted.Fitted() - before, c.Fits ? 1 : 0) << c.Name;
        EXPECT_EQ(a, b) << c.Name;
        // The whole canvases are compared, so a pixel drawn outside the area would show up too.
        EXPECT_TRUE(cached.ToImage() == direct.ToImage()) << c.Name;
    }
}

TEST(FittedPictures, OverTheBudgetTheLeastRecentlyUsedGo)
{
    const TBitmap32 thumb = CameraThumbnail();
    ASSERT_FALSE(thumb.Empty());
    TJOVFittedPictures fitted;
    const TRect area{0, 0, 100, 80};
    // Room for two pictures of the 100 by 80 area, 16000 in all; a third one goes over it.
    fitted.SetBudget(std::int64_t{2} * 100 * 80);
    // All three items share thumbnail, area and orientation, so only the item can keep their
    // entries apart.
    auto a = Item(QStringLiteral("a.jpg"));
    auto b = Item(QStringLiteral("b.jpg"));
    auto c = Item(QStringLiteral("c.jpg"));
    TBitmap32 canvas = Canvas();
    // Returns how many fittings one paint caused: 1 when the picture was made, 0 when an entry
    // served.
    const auto paint = [&](const TJOVDLDataListItem &AItem) {
        TRect r = area;
        const int before = fitted.Fitted();
        fitted.Paint(canvas, AItem, thumb, r);
        return fitted.Fitted() - before;
    };
    EXPECT_EQ(paint(*a), 1);
    EXPECT_EQ(paint(*b), 1);
    EXPECT_EQ(paint(*a), 0) << "a is used again: b is now the oldest";
    EXPECT_EQ(paint(*c), 1);
    EXPECT_EQ(fitted.Count(), 2);
    // This must be asked before b: fitting b again needs room, and a, last used before c was
    // painted, would be the one to go.
    EXPECT_EQ(paint(*a), 0) << "kept";
    EXPECT_EQ(paint(*b), 1) << "gone over the budget";
}

} // namespace
