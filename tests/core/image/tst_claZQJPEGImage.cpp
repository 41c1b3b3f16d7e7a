/*
 * Checks the JPEG image class against known results: decoded pixels at several scales, the EXIF
 * values read along with a picture, and the state left after a failed load. The pixel tests load a
 * file once, then pass the same image object and a table of expected values to a helper that sets
 * each scale and fetches the bitmap. Two checksums are compared there, one over the raw pixel
 * block and one built row by row.
 */
#include "claZQJPEGImage.h"
#include "uZQCRC32.h"

#include "testenv.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

QString PinnedFixture()
{
    // JOV_SOURCE_DIR must hold the root of the source tree; when it is unset the path starts at
    // "/tests" and the load cannot find the picture.
    return qEnvironmentVariable("JOV_SOURCE_DIR") +
           QStringLiteral("/tests/core/image/data/jpeg_pinned.jpg");
}

// The catalogue's fingerprint of a decoded picture, written out here from its definition so that
// a change in the decoder's pixels shows as a changed fingerprint.
QString Fingerprint(const TBitmap32 &b)
{
    // Both sides are padded to five digits so that the boundary between them stays fixed: 45 by 38
    // gives "0004500038".
    const QByteArray size = QByteArray::number(b.Width()).rightJustified(5, '0') +
                            QByteArray::number(b.Height()).rightJustified(5, '0');
    // Collects the hex text of each row's CRC, top to bottom; the second half of the fingerprint
    // is the CRC of that text, not of the pixels themselves.
    QByteArray rows;
    for (int y = 0; y < b.Height(); ++y)
        rows += CRC32ToHex(CalcCRC32(b.ScanLine(y), std::size_t(b.Width()) * 4)).toLatin1();
    return CRC32ToHex(CalcCRC32(size)) + CRC32ToHex(CalcCRC32(rows));
}

struct TPinned
{
    TJPEGScale Scale;
    int Width, Height;
    std::uint32_t PixelCRC;
    const char *Fingerprint;
};

// Values computed independently from djpeg's output (integer DCT, fancy upsampling) and zlib.
void ExpectPinned(TZQJPEGImage &img, const TPinned &p, const char *what)
{
    img.SetScale(p.Scale);
    const TBitmap32 &b = img.Bitmap();
    // A fatal failure here leaves only this helper, so the caller's loop still goes on to the next
    // scale.
    ASSERT_EQ(b.Width(), p.Width) << what;
    ASSERT_EQ(b.Height(), p.Height) << what;
    // Reads the bitmap as one block, which relies on rows of four bytes a pixel following each
    // other without padding.
    EXPECT_EQ(CalcCRC32(b.Bits(), std::size_t(b.Width()) * b.Height() * 4), p.PixelCRC)
        << what << " 1/" << JPEGScaleDenominator(p.Scale) << ": decoder output changed";
    EXPECT_EQ(Fingerprint(b), QString::fromLatin1(p.Fingerprint)) << what;
}

} // namespace

TEST(ZQJPEGImage, PinnedPixelsOfTheCommittedFixture)
{
    TZQJPEGImage img;
    img.LoadFromFile(PinnedFixture());
    // Reduced sides round up: 45 by 38 at one eighth is 5.6 by 4.75, hence 6 by 5.
    const TPinned pinned[] = {
        {jsFullSize, 45, 38, 0xCA3F688Eu, "7EE9E95896B0EE9D"},
        {jsHalf, 23, 19, 0xCC83B718u, "8E516D6B2DC5B862"},
        {jsQuarter, 12, 10, 0xA9400628u, "0D391CF7474F525F"},
        {jsEighth, 6, 5, 0x2C2DC10Bu, "59AE909B5276CA0A"},
    };
    for (const TPinned &p : pinned)
        ExpectPinned(img, p, "jpeg_pinned.jpg");
}

TEST(ZQJPEGImage, PinnedPixelsOfAProgressiveFile)
{
    TZQJPEGImage img;
    img.LoadFromFile(testenv::TestDataFolder() +
                     "/jpeg/progressive/deb-jpegdec__tower_progressive.jpg");
    const TPinned pinned[] = {
        {jsFullSize, 512, 512, 0x80CB70D3u, "AD1CB1545D102DD6"},
        {jsEighth, 64, 64, 0xF5BA2515u, "56EB93BABA1BF6A9"},
    };
    for (const TPinned &p : pinned)
        ExpectPinned(img, p, "tower_progressive.jpg");
}

TEST(ZQJPEGImage, LoadingAFileReadsItsExifData)
{
    TZQJPEGImage img;
    ASSERT_NE(img.Exif(), nullptr);
    EXPECT_FALSE(img.Exif()->HasExif());
    img.LoadFromFile(PinnedFixture());
    EXPECT_EQ(img.Width(), 45);
    EXPECT_EQ(img.Height(), 38);
    const TZQExif *exif = img.Exif();
    EXPECT_TRUE(exif->HasExif());
    EXPECT_EQ(exif->Manufacturer(), QStringLiteral("JOV TEST"));
    EXPECT_EQ(exif->Modell(), QStringLiteral("PINNED FIXTURE"));
    EXPECT_EQ(exif->Orientation(), oRightTop);
    EXPECT_EQ(exif->IsoSpeed(), 100);
    EXPECT_EQ(exif->ShootingDate(), QDateTime(QDate(2016, 1, 28), QTime(14, 5, 9), Qt::UTC));
}

TEST(ZQJPEGImage, CameraFilesGiveSizeAndMaker)
{
    struct Case
    {
        const char *file;
        int w, h;
        const char *maker;
    };
    const Case cases[] = {
        {"camera/mei__Issue_122.jpg", 50, 33, "CANON"},
        {"camera/npm-exif-js__dsc_09827.jpg", 400, 266, "NIKON CORPORATION"},
        {"large/npm-exif__sony-alpha-6000.jpg", 6000, 4000, "SONY"},
        {"color/deb-libjxl__flower_q85_gray.jpg", 2268, 1512, ""},
    };
    for (const Case &c : cases) {
        // A new image for each case, so no maker or size can carry over from the file before.
        TZQJPEGImage img;
        img.LoadFromFile(testenv::TestDataFolder() + "/jpeg/" + c.file);
        EXPECT_EQ(img.Width(), c.w) << c.file;
        EXPECT_EQ(img.Height(), c.h) << c.file;
        EXPECT_EQ(img.Exif()->Manufacturer(), QString::fromLatin1(c.maker)) << c.file;
        EXPECT_EQ(img.Exif()->HasExif(), *c.maker != 0) << c.file;
    }
}

TEST(ZQJPEGImage, AFailedLoadChangesNothing)
{
    TZQJPEGImage img;
    img.LoadFromFile(PinnedFixture());
    EXPECT_THROW(img.LoadFromFile(testenv::TempFolder() + "missing.jpg"), EInOutError);
    const QString junk = testenv::TempFolder() + "junk.jpg";
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Starts like a JPEG with an APP1 segment, but the next two bytes, a space and "n", read as a
    // length of 0x206E, or 8302, far beyond the end of the file.
    f.write("\xFF\xD8\xFF\xE1 no picture here");
    f.close();
    EXPECT_THROW(img.LoadFromFile(junk), EJPEG);
    EXPECT_EQ(img.Width(), 45);
    EXPECT_EQ(img.Exif()->Manufacturer(), QStringLiteral("JOV TEST"));
}
