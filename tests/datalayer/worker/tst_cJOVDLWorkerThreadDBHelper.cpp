// The import's pictures of files of extreme aspect ratio: preview, thumbnail and work image fit the
// boxes they are made for, whatever the source's shape, and show the source's halves.

#include "cJOVDLWorkerThreadDBHelper.h"

#include "cJOVDLOptionen.h"
#include "claJPEGImage.h"
#include "extremeaspect.h"

#include <gtest/gtest.h>

using namespace extremeaspect;

namespace {

constexpr int kPreview = 1200;
constexpr int kThumb = 200;
// A made picture is at most eight times as wide as the height it is made for.
constexpr int kWidest = 8;

class ImportAspect : public ::testing::TestWithParam<Shape>
{
protected:
    static void SetUpTestSuite() { HoldAddressSpace(); }

    void SetUp() override
    {
        options.SetLoadImageSize(kPreview);
        options.SetCompressionImage(80);
        options.SetLoadThumbSize(kThumb);
        options.SetCompressionThumbnail(70);
    }

    TJOVDLOptionen options;
};

void ExpectInBox(const TBitmap32 &APicture, int AHeight, const Shape &ASource)
{
    EXPECT_GE(APicture.Width(), 1);
    EXPECT_GE(APicture.Height(), 1);
    EXPECT_LE(APicture.Height(), AHeight);
    EXPECT_LE(APicture.Width(), kWidest * AHeight);
    EXPECT_TRUE(ShowsHalves(APicture, ASource));
}

TEST_P(ImportAspect, PreviewThumbnailAndWorkImageFitTheirBoxes)
{
    const Shape s = GetParam();
    const QByteArray bytes = HalvesJpeg(s);
    TJPEGImage jpg;
    jpg.LoadFromBytes(bytes);
    TJOVDLWorkerThreadDBHelper helper(&options);
    int pw = 0;
    int ph = 0;
    ASSERT_NO_THROW(helper.PreviewSize(jpg.Width(), jpg.Height(), pw, ph));
    EXPECT_LE(ph, kPreview);
    EXPECT_LE(pw, kWidest * kPreview);
    const TJPEGScale scale = TJOVDLWorkerThreadDBHelper::PreviewDecodeScale(jpg, pw, ph);
    QByteArray thumb;
    QByteArray preview;
    ASSERT_NO_THROW(helper.BuildPicturesFromBytes(bytes, scale, pw, ph, thumb, preview, nullptr,
                                                  kJPEGDefaultMaxPixels, nullptr));
    TBitmap32 picture;
    DecodeJPEG(preview, jsFullSize, picture);
    EXPECT_EQ(picture.Width(), pw);
    EXPECT_EQ(picture.Height(), ph);
    ExpectInBox(picture, kPreview, s);
    DecodeJPEG(thumb, jsFullSize, picture);
    ExpectInBox(picture, kThumb, s);

    // The plain path, which also makes the work image for the image values.
    TBitmap32 source;
    DecodeJPEG(bytes, scale, source);
    TBitmap32 work;
    ASSERT_NO_THROW(helper.BuildPicturesFrom(source, pw, ph, thumb, preview, work));
    EXPECT_EQ(work.Height(), TJOVDLWorkerThreadDBHelper::kWorkImageHeight);
    EXPECT_LE(work.Width(), kWidest * TJOVDLWorkerThreadDBHelper::kWorkImageHeight);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ImportAspect, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape> &info) {
                             return ShapeName(info.param);
                         });

} // namespace
