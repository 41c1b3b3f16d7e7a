// The import's pictures of files of extreme aspect ratio: preview, thumbnail and work image fit the
// boxes they are made for, whatever the source's shape, and show the source's halves.

#include "cJOVDLWorkerThreadDBHelper.h"

#include "cJOVDLOptionen.h"
#include "claJPEGImage.h"
#include "extremeaspect.h"
#include "pictures.h"
#include "unprivileged.h"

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

namespace {

// What the import makes of one picture: fingerprint, a shrunken copy, preview and thumbnail.
struct TImportResults
{
    QString FingerPrint;
    TBitmap32 Shrunk;
    QByteArray Preview, Thumb;
};

TImportResults MakeImportResults(const TJOVDLOptionen &AOptions, const QByteArray &ABytes)
{
    TImportResults r;
    TBitmap32 source;
    DecodeJPEG(ABytes, jsFullSize, source);
    r.FingerPrint = TJOVDLWorkerThreadDBHelper::FingerPrint(source);
    TJOVDLWorkerThreadDBHelper::StretchLinear(source, r.Shrunk, 1000, 667, 0);
    TJOVDLWorkerThreadDBHelper helper(&AOptions);
    TJPEGImage jpg;
    jpg.LoadFromBytes(ABytes);
    int pw = 0;
    int ph = 0;
    helper.PreviewSize(jpg.Width(), jpg.Height(), pw, ph);
    helper.BuildPicturesFromBytes(ABytes,
                                  TJOVDLWorkerThreadDBHelper::PreviewDecodeScale(jpg, pw, ph), pw,
                                  ph, r.Thumb, r.Preview, nullptr, kJPEGDefaultMaxPixels, nullptr);
    return r;
}

} // namespace

// When the system makes no further thread (this user's limit of processes and threads), the parts
// and stages the import shares out between threads run on the import's own thread: the pictures
// and the fingerprint are those made with threads, byte for byte.
TEST(ImportPicturesAsAUser, WithoutFurtherThreadsThePicturesAreTheSame)
{
    EXPECT_TRUE(unpriv::ChildTestPasses(
        QStringLiteral("ImportPictures.DISABLED_WithoutFurtherThreadsThePicturesAreTheSame"),
        180000));
}

TEST(ImportPictures, DISABLED_WithoutFurtherThreadsThePicturesAreTheSame)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    TJOVDLOptionen options;
    options.SetLoadImageSize(kPreview);
    options.SetCompressionImage(80);
    options.SetLoadThumbSize(kThumb);
    options.SetCompressionThumbnail(70);
    // A 3000 x 2000 picture: enough pixels for the import to share its work out.
    TBitmap32 picture;
    picture.SetSize(3000, 2000);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.SetPixel(
                x, y,
                Color32(std::uint8_t(x % 251), std::uint8_t(y % 241), std::uint8_t((x + y) % 239)));
    const QByteArray bytes = TJOVDLWorkerThreadDBHelper::EncodeStream(picture, 90);
    const TImportResults threaded = MakeImportResults(options, bytes);

    ASSERT_TRUE(unpriv::RefuseFurtherThreads());
    const TImportResults alone = MakeImportResults(options, bytes);
    EXPECT_EQ(alone.FingerPrint, threaded.FingerPrint);
    EXPECT_TRUE(testpictures::SamePixels(alone.Shrunk, threaded.Shrunk));
    EXPECT_EQ(alone.Preview, threaded.Preview);
    EXPECT_EQ(alone.Thumb, threaded.Thumb);
    EXPECT_FALSE(alone.Thumb.isEmpty());
}
