// The photo index: sheet and cell geometry sampled at the documented coordinates, sizes that give
// no sheet, and whole sheets made by the worker thread (captions drawn there without a display).

#include "cJOVDLOptionen.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDone.h"
#include "cJOVDLWorkerTaskFileImageIndex.h"
#include "cJOVDLWorkerThreadImageIndex.h"
#include "claJPEGImage.h"
#include "claZQJPEGImage.h"
#include "testenv.h"
#include "turnedphotos.h"
#include "uJOVDLTypes.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Colours are 0xAARRGGBB and fully opaque here, so red is the third byte from the right and blue
// the lowest.
constexpr TColor32 kBlack = 0xFF000000;
constexpr TColor32 kWhite = 0xFFFFFFFF;
constexpr TColor32 kRed = 0xFFFF0000;
constexpr TColor32 kBlue = 0xFF0000FF;

// Colours after a JPEG round trip are close, not equal.
bool Near(TColor32 a, TColor32 b, int tolerance = 40)
{
    // The shifts pick blue, green and red; alpha is not compared. The tolerance applies to each
    // channel alone, so at 40 a red of 0xFF matches anything from 215 up, provided green and blue
    // are at most 40.
    for (int shift : {0, 8, 16}) {
        const int ca = int((a >> shift) & 0xFF);
        const int cb = int((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance)
            return false;
    }
    return true;
}

// One flat colour over the whole picture compresses with little loss, so any pixel of it can later
// be compared through Near.
std::unique_ptr<TJPEGImage> Picture(int w, int h, TColor32 color)
{
    TBitmap32 bmp(w, h);
    bmp.Clear(color);
    auto jpg = std::make_unique<TJPEGImage>();
    jpg->Assign(bmp);
    return jpg;
}

QString PictureFile(const QString &name, int w, int h, TColor32 color)
{
    // The name is appended directly, so TempFolder has to end with a separator. A second call with
    // the same name writes to the same path.
    const QString path = testenv::TempFolder() + name;
    Picture(w, h, color)->SaveToFile(path);
    return path;
}

// Dark pixels (text) in a rectangle of the sheet.
int DarkPixels(const TBitmap32 &sheet, const TRect &r)
{
    int n = 0;
    // Right and Bottom are exclusive, so TRect{8, 126, 162, 146} covers x 8 to 161 and y 126 to
    // 145. With the tolerance of 100, the grey edge pixels of smoothed text count as well, while
    // pure red and blue do not.
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (Near(sheet.Pixel(x, y), kBlack, 100))
                ++n;
    return n;
}

// Drives the sheet drawing directly on the test's thread, without a worker or files as input. With
// these sizes a sheet holds six cells in a row, and the sampled coordinates in the tests depend on
// that.
class ImageIndex : public ::testing::Test
{
protected:
    void SetUp() override
    {
        options.SetFIWidth(1000);
        options.SetFIThumbWidth(150);
        options.SetFIThumbHeight(150);
        index.SetOptionen(&options);
    }
    // Declared before the index, which is given its address, so that the options outlive it. The
    // index works out its sizes in NewImageIndex, so a changed option takes effect with the next
    // sheet.
    TJOVDLOptionen options;
    TJOVDLWorkerThreadImageIndex index;
};

TEST_F(ImageIndex, SheetAndCellsLieAtTheirCoordinates)
{
    ASSERT_TRUE(index.NewImageIndex(7));
    // A reference, not a copy: the samples taken after each AddImageToImageIndex see what was
    // drawn in the meantime.
    const TBitmap32 &sheet = index.Sheet();
    ASSERT_EQ(sheet.Width(), 1000);
    // Seven images at six a row need two rows: 2 * 150 + 4 = 304.
    ASSERT_EQ(sheet.Height(), 304);
    EXPECT_EQ(index.RowImgCount(), 6);
    // 165.6667 is 994 / 6. The column step is not a whole number, so neighbouring cells start 165
    // or 166 pixels apart, and positions in later columns must be worked out from the fraction.
    EXPECT_NEAR(index.RowImgWidth(), 165.6667, 0.001);

    struct Sample
    {
        int x, y;
        TColor32 color;
    };
    // The sheet's frame is one pixel wide and lies one pixel inside the edge: black at 1 and at
    // 998 and 302, white on both sides of it. It is sampled before any cell is drawn.
    const Sample frame[] = {{1, 1, kBlack},    {998, 1, kBlack},   {998, 302, kBlack},
                            {1, 302, kBlack},  {500, 1, kBlack},   {1, 150, kBlack},
                            {0, 0, kWhite},    {999, 303, kWhite}, {2, 2, kWhite},
                            {997, 301, kWhite}};
    for (const Sample &s : frame)
        EXPECT_EQ(sheet.Pixel(s.x, s.y), s.color) << s.x << "," << s.y;

    // Image 0, a 1024 x 512 landscape: inner area (8, 7)-(162, 121), picture (8, 25)-(162, 102).
    ASSERT_TRUE(index.AddImageToImageIndex(0, QStringLiteral("quer.jpg"),
                                           Picture(1024, 512, kRed).get(), dlOrientation0));
    // Image 6, a 300 x 600 portrait: cell (3, 152)-(167, 301), inner (8, 157)-(162, 271),
    // picture 57 wide from x 56.
    ASSERT_TRUE(index.AddImageToImageIndex(6, QStringLiteral("hoch.jpg"),
                                           Picture(300, 600, kBlue).get(), dlOrientation0));
    // The cell frames are drawn straight onto the sheet and never go through a JPEG, so their
    // colours must match exactly. Image 6 opens the second row, hence the same x values with y
    // larger by 150.
    const Sample cells[] = {
        {4, 3, kBlack},     {166, 3, kBlack},   {166, 150, kBlack}, {4, 150, kBlack},
        {3, 3, kWhite},     {167, 3, kWhite},   {5, 4, kWhite},     {4, 153, kBlack},
        {166, 153, kBlack}, {166, 300, kBlack}, {4, 300, kBlack},   {167, 200, kWhite},
    };
    for (const Sample &s : cells)
        EXPECT_EQ(sheet.Pixel(s.x, s.y), s.color) << s.x << "," << s.y;
    // The pixels just inside and just outside each edge pin down size and centring. 1024 x 512
    // shrinks to 154 x 77 and starts at 7 + (114 - 77) / 2, cut to 25; 300 x 600 shrinks to 57 x
    // 114 and starts at 8 + (154 - 57) / 2, cut to 56.
    const Sample pictures[] = {
        {8, 25, kRed},     {161, 25, kRed},    {8, 101, kRed},    {161, 101, kRed},
        {8, 24, kWhite},   {161, 102, kWhite}, {7, 60, kWhite},   {162, 60, kWhite},
        {56, 157, kBlue},  {112, 270, kBlue},  {55, 200, kWhite}, {113, 200, kWhite},
        {84, 156, kWhite}, {84, 271, kWhite},
    };
    for (const Sample &s : pictures)
        EXPECT_TRUE(Near(sheet.Pixel(s.x, s.y), s.color)) << s.x << "," << s.y;
    // The captions under the inner areas.
    EXPECT_GT(DarkPixels(sheet, TRect{8, 126, 162, 146}), 0);
    EXPECT_GT(DarkPixels(sheet, TRect{8, 276, 162, 296}), 0);
}

// The cells show every photo as the viewer shows it: turned by its orientation, which for a file
// is its EXIF tag (the mirrored kinds are shown as stored, as in the viewer).
const struct TurnCase
{
    // Besides naming the case in a failure, the label serves as file name and caption in the
    // worker test, so each must be unique and usable as a file name.
    const char *Label;
    int Exif;
} kTurnCases[] = {
    {"no EXIF block", 0},
    {"tag 1, upright", 1},
    {"tag 6, turned right", 6},
    {"tag 3, upside down", 3},
    {"tag 8, turned left", 8},
    {"tag 2, mirrored", 2},
    {"tag 5, mirrored and turned", 5},
};

TEST_F(ImageIndex, EachCellShowsItsPhotoTurnedByItsOrientation)
{
    for (const TurnCase &c : kTurnCases) {
        SCOPED_TRACE(c.Label);
        // Each case gets a fresh sheet, so that DrawnBox cannot pick up remains of the photo
        // before it.
        ASSERT_TRUE(index.NewImageIndex(1));
        TJPEGImage jpg;
        jpg.LoadFromBytes(turnedphotos::Jpeg(turnedphotos::Stored(c.Exif), c.Exif));
        // The orientation is handed over by the caller here; the worker test below covers the path
        // where it has to come from the file itself.
        ASSERT_TRUE(index.AddImageToImageIndex(0, QStringLiteral("bild.jpg"), &jpg,
                                               OrientationFromExif(c.Exif)));
        const TRect area = turnedphotos::IndexPictureArea(0);
        EXPECT_EQ(turnedphotos::Seen(index.Sheet(), turnedphotos::DrawnBox(index.Sheet(), area)),
                  "upright");
    }
}

TEST_F(ImageIndex, ALongCaptionStaysInsideItsCell)
{
    ASSERT_TRUE(index.NewImageIndex(2));
    const QString name = QStringLiteral("Sommerurlaub_an_der_Ostsee_2014_Tag_03.jpg");
    ASSERT_EQ(name.size(), 42);
    ASSERT_TRUE(index.AddImageToImageIndex(0, name, Picture(64, 48, kRed).get(), dlOrientation0));
    const TBitmap32 &sheet = index.Sheet();
    EXPECT_GT(DarkPixels(sheet, TRect{8, 126, 162, 146}), 0);
    // Cell 1 has no image and therefore no frame either, so a dark pixel here could only be text
    // running over from cell 0.
    EXPECT_EQ(DarkPixels(sheet, TRect{167, 126, 330, 146}), 0); // cell 1 got nothing
    // The strip between the cell's frame at x 4 and the inner area from x 8: text may not spill
    // out to the left either.
    EXPECT_EQ(DarkPixels(sheet, TRect{5, 126, 8, 146}), 0);
}

TEST_F(ImageIndex, SizesThatGiveNoSheetAreRefused)
{
    struct Case
    {
        const char *label;
        int width, cellWidth, cellHeight, count;
        bool ok;
    };
    // The order matters, because all cases share one index: a refused size follows accepted ones,
    // which shows that a refusal also drops the sheet made before. For the height limit, 436 rows
    // give 65404 lines and 437 give 65554, more than the 65535 a JPEG can state.
    const Case cases[] = {
        {"defaults", 1000, 150, 150, 12, true},
        {"no images", 1000, 150, 150, 0, true},
        {"sheet width 0", 0, 150, 150, 3, false},
        {"cell width 0", 1000, 0, 150, 3, false},
        {"cell wider than the sheet", 100, 150, 150, 3, false},
        {"cell height 0", 1000, 150, 0, 3, false},
        {"taller than a JPEG", 1000, 150, 150, 6 * 437, false},
        {"just below the JPEG limit", 1000, 150, 150, 6 * 436, true},
        {"wider than a JPEG", 70000, 150, 150, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        options.SetFIWidth(c.width);
        options.SetFIThumbWidth(c.cellWidth);
        options.SetFIThumbHeight(c.cellHeight);
        EXPECT_EQ(index.NewImageIndex(c.count), c.ok);
        EXPECT_EQ(index.Sheet().Empty(), !c.ok);
        // The label is a plain char pointer; without the std::string the comparison would be of
        // addresses, not of text.
        if (c.label == std::string("defaults")) {
            EXPECT_EQ(index.Sheet().Height(), 2 * 150 + 4);
        }
    }
}

TEST_F(ImageIndex, NoDrawingOutsideTheSheetAndNoSaveWithoutOne)
{
    auto jpg = Picture(40, 30, kRed);
    EXPECT_FALSE(index.AddImageToImageIndex(0, QStringLiteral("a"), jpg.get(), dlOrientation0));
    EXPECT_FALSE(index.SaveImageIndex(testenv::TempFolder() + QStringLiteral("none.jpg")));
    EXPECT_FALSE(QFile::exists(testenv::TempFolder() + QStringLiteral("none.jpg")));
    ASSERT_TRUE(index.NewImageIndex(2));
    // A sheet for two images takes the indexes 0 and 1 only, although its row has room for six
    // cells.
    EXPECT_FALSE(index.AddImageToImageIndex(2, QStringLiteral("a"), jpg.get(), dlOrientation0));
    EXPECT_FALSE(index.AddImageToImageIndex(-1, QStringLiteral("a"), jpg.get(), dlOrientation0));
    EXPECT_FALSE(index.SaveImageIndex(testenv::TempFolder() + QStringLiteral("no/such/dir.jpg")));
    // A failed save gives up the sheet too, so another attempt has to start again with
    // NewImageIndex.
    EXPECT_TRUE(index.Sheet().Empty());
}

// Takes the whole way instead: image files go in through a task, the worker thread builds the
// sheet, and the tests judge the file it saved.
class ImageIndexTask : public ::testing::Test
{
protected:
    void SetUp() override
    {
        options.SetFIWidth(1000);
        options.SetFIThumbWidth(150);
        options.SetFIThumbHeight(150);
    }

    // Runs the task on the worker thread; its result and whether OnTaskDone ran.
    std::pair<int, bool> Run(std::unique_ptr<TJOVDLWorkerTaskFileImageIndex> task)
    {
        TJOVDLWorker worker(&options);
        bool done = false;
        task->OnTaskDone = [&](TObject *) { done = true; };
        worker.AddTask(std::move(task));
        // The count rises for a failed task as well, so the wait ends either way and the result
        // tells them apart. A result of -1 means that the task did not end within 20 s.
        if (!testenv::WaitUntil([&] { return worker.WorkerDoneCount() == 1; }, 20000))
            return {-1, done};
        return {worker.GetTaskDone(0)->Return(), done};
    }

    std::unique_ptr<TJOVDLWorkerTaskFileImageIndex> SevenImages(const QString &target)
    {
        auto task = std::make_unique<TJOVDLWorkerTaskFileImageIndex>();
        task->SetSaveFileName(target);
        // Seven images fill the first row and start a second one. The colours alternate, so two
        // neighbours swapped within a row would show.
        for (int i = 0; i < 7; ++i) {
            const TColor32 color = i % 2 ? kBlue : kRed;
            const QString name = QStringLiteral("bild%1.jpg").arg(i);
            // 1200 x 900 decodes at a quarter (225 lines) for a 150-pixel cell.
            task->AddItem(PictureFile(name, 1200, 900, color), name);
        }
        return task;
    }

    TJOVDLOptionen options;
};

TEST_F(ImageIndexTask, TheWorkerWritesTheSheet)
{
    const QString target = testenv::TempFolder() + QStringLiteral("index.jpg");
    const auto [result, done] = Run(SevenImages(target));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(done);
    TJPEGImage jpg;
    jpg.LoadFromFile(target);
    TBitmap32 sheet;
    jpg.AssignTo(sheet);
    ASSERT_EQ(sheet.Width(), 1000);
    ASSERT_EQ(sheet.Height(), 304);
    // 1200 x 900 in the 154 x 114 inner area: 152 x 114 from x 9; cell centres by column.
    const int centreX[] = {85, 251, 416, 582, 748, 913};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const int x = centreX[i % 6];
        const int y = i < 6 ? 64 : 214;
        EXPECT_TRUE(Near(sheet.Pixel(x, y), i % 2 ? kBlue : kRed));
    }
    EXPECT_TRUE(Near(sheet.Pixel(500, 250), kWhite)); // no eighth image
    // Captions were drawn on the worker thread.
    EXPECT_GT(DarkPixels(sheet, TRect{30, 128, 140, 144}), 0);
}

TEST_F(ImageIndexTask, CellsOfFilesAreTurnedByTheirExifTag)
{
    const QString target = testenv::TempFolder() + QStringLiteral("turned index.jpg");
    auto task = std::make_unique<TJOVDLWorkerTaskFileImageIndex>();
    task->SetSaveFileName(target);
    for (const TurnCase &c : kTurnCases) {
        const QString file = testenv::TempFolder() + QString::fromUtf8(c.Label) + ".jpg";
        ASSERT_TRUE(turnedphotos::WriteJpeg(file, c.Exif, c.Exif));
        // The task gets only path and caption, so the turn has to come from the file's own tag.
        // The cases' order is the cell order that IndexPictureArea(i) relies on below.
        task->AddItem(file, QString::fromUtf8(c.Label));
    }
    ASSERT_EQ(Run(std::move(task)).first, 0);
    TZQJPEGImage jpg;
    jpg.LoadFromFile(target);
    TBitmap32 sheet;
    jpg.AssignTo(sheet);
    for (int i = 0; i < int(std::size(kTurnCases)); ++i) {
        SCOPED_TRACE(kTurnCases[i].Label);
        const TRect area = turnedphotos::IndexPictureArea(i);
        EXPECT_EQ(turnedphotos::Seen(sheet, turnedphotos::DrawnBox(sheet, area)), "upright");
    }
}

TEST_F(ImageIndexTask, FailuresAreNotReportedAsDone)
{
    struct Case
    {
        const char *label;
        // Changes one thing in an otherwise good setup, either the options or the task, after the
        // seven images were added and before the worker starts.
        std::function<void(TJOVDLOptionen &, TJOVDLWorkerTaskFileImageIndex &)> spoil;
    };
    const Case cases[] = {
        {"target folder missing",
         [](TJOVDLOptionen &, TJOVDLWorkerTaskFileImageIndex &t) {
             t.SetSaveFileName(testenv::TempFolder() + QStringLiteral("no/such/index.jpg"));
         }},
        {"cell wider than the sheet",
         [](TJOVDLOptionen &o, TJOVDLWorkerTaskFileImageIndex &) { o.SetFIThumbWidth(1200); }},
        {"sheet width 0",
         [](TJOVDLOptionen &o, TJOVDLWorkerTaskFileImageIndex &) { o.SetFIWidth(0); }},
        {"an item that is no JPEG",
         [](TJOVDLOptionen &, TJOVDLWorkerTaskFileImageIndex &t) {
             const QString path = testenv::TempFolder() + QStringLiteral("text.jpg");
             QFile f(path);
             f.open(QIODevice::WriteOnly);
             f.write("not a picture");
             // Added as the eighth item, behind seven good ones: one unreadable image fails the
             // whole task, and no sheet with the others is written.
             t.AddItem(path, QStringLiteral("text.jpg"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Called again by hand because the cases share one fixture: it undoes the sheet or cell
        // width the case before has spoilt.
        SetUp();
        const QString target = testenv::TempFolder() + QStringLiteral("failed.jpg");
        auto task = SevenImages(target);
        c.spoil(options, *task);
        const auto [result, done] = Run(std::move(task));
        EXPECT_EQ(result, 1);
        EXPECT_FALSE(done);
        EXPECT_FALSE(QFile::exists(target));
    }
}

} // namespace
