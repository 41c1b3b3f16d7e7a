// Pictures of extreme aspect ratio through the folder view's loaders: whatever the source's shape,
// the preview, the thumbnail the image thread makes and the thumbnail of the thumbnail thread fit
// the boxes they are made for, and a file beyond the pixel limit shows the error state.

#include "cJOVDLQueryFile.h"

#include "FolderTestFiles.h"
#include "extremeaspect.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLOptionen.h"
#include "testenv.h"
#include "uMD5.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace extremeaspect;
using foldertest::WriteFile;

namespace {

constexpr int kPreview = 1080;
constexpr int kThumb = 200;
// A made picture is at most eight times as wide as the height it is made for.
constexpr int kWidest = 8;

// The thumbnail's box: the thumbnail height high and the widest a made picture may be.
void ExpectInThumbBox(const TBitmap32 &AThumb)
{
    EXPECT_GE(AThumb.Width(), 1);
    EXPECT_GE(AThumb.Height(), 1);
    EXPECT_LE(AThumb.Height(), kThumb);
    EXPECT_LE(AThumb.Width(), kWidest * kThumb);
}

class FolderAspect : public ::testing::TestWithParam<Shape>
{
protected:
    static void SetUpTestSuite() { HoldAddressSpace(); }

    void SetUp() override
    {
        folder = testenv::TempFolder() + QStringLiteral("seiten/");
        ASSERT_TRUE(QDir().mkpath(folder));
        query = std::make_unique<TJOVDLQueryFile>(&options, true);
    }

    void AskImage(const QString &file)
    {
        TJOVDLQueryParamsImageFile params;
        params.SetFilename(file);
        params.SetPreviewSize(kPreview);
        params.SetThumbSize(kThumb);
        query->DoImageQuery(&params);
        query->ImageThread()->RunCycle();
    }

    TJOVDLOptionen options;
    QString folder;
    std::unique_ptr<TJOVDLQueryFile> query;
};

TEST_P(FolderAspect, ImageThreadMakesPreviewAndThumbnailWithinTheirBoxes)
{
    const Shape s = GetParam();
    const QString file = folder + QString::fromStdString(ShapeName(s)) + QStringLiteral(".jpg");
    ASSERT_TRUE(WriteFile(file, HalvesJpeg(s)));
    AskImage(file);
    TJOVDLData *data = query->Data();
    ASSERT_EQ(data->ImageState(), dlImageStatePreview);
    EXPECT_EQ(data->BitmapOriginalWidth(), s.Width);
    EXPECT_EQ(data->BitmapOriginalHeight(), s.Height);
    const TBitmap32 &preview = *data->BitmapPreview();
    // At most as many pixels as the widest preview box holds.
    EXPECT_LE(std::int64_t(preview.Width()) * preview.Height(),
              std::int64_t(kPreview) * kWidest * kPreview);
    EXPECT_TRUE(ShowsHalves(preview, s));
    ExpectInThumbBox(*data->BitmapThumb());
    EXPECT_TRUE(ShowsHalves(*data->BitmapThumb(), s));
}

TEST_P(FolderAspect, ThumbnailThreadMakesAThumbnailWithinItsBox)
{
    const Shape s = GetParam();
    const QString file = folder + QString::fromStdString(ShapeName(s)) + QStringLiteral(".jpg");
    ASSERT_TRUE(WriteFile(file, HalvesJpeg(s)));
    TJOVDLQueryParamsImageListFile params;
    params.SetPath(folder);
    query->DoImageListQuery(&params);
    while (query->ListThread()->RunCycle()) {
    }
    ASSERT_EQ(query->DataList()->Count(), 1);
    query->DoDataCacheUpdate(0, 0);
    while (query->ThumbnailThread()->RunCycle()) {
    }
    const TJOVDLDataListItem *item = query->DataList()->FindRaw(CalcIdentifier(file));
    ASSERT_NE(item, nullptr);
    const TJOVDLImageCacheItem *entry = query->DataCache()->Find(item->Identifier());
    ASSERT_NE(entry, nullptr);
    // A thumbnail lower than the thumbnail height counts as provisional, as a small picture's.
    ASSERT_NE(entry->State(), dlICNone);
    ExpectInThumbBox(*entry->Thumbnail());
    EXPECT_TRUE(ShowsHalves(*entry->Thumbnail(), s));
}

INSTANTIATE_TEST_SUITE_P(Shapes, FolderAspect, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape> &info) {
                             return ShapeName(info.param);
                         });

TEST_F(FolderAspect, SourceBeyondThePixelLimitShowsTheErrorState)
{
    const QString file = folder + QStringLiteral("riesig.jpg");
    const QByteArray bytes = DeclaringJpeg(65500, 65500);
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_TRUE(WriteFile(file, bytes));
    AskImage(file);
    EXPECT_EQ(query->Data()->ImageState(), dlImageStateError);
    EXPECT_TRUE(query->Data()->BitmapPreview()->Empty());
    EXPECT_TRUE(query->Data()->BitmapThumb()->Empty());
}

} // namespace
