// The decoder's band-by-band forms (rows handed to a sink, with or without the whole picture), its
// stop flag, and the encoder that takes its rows as they become ready: the same pixels and bytes
// as the whole-picture forms, and every way of stopping them early ends in EJPEG or the sink's own
// exception, never in a crash or a hang.

#include "uJPEGCodec.h"

#include "testenv.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

QByteArray ReadJpeg(const char *ARelative)
{
    QFile f(testenv::TestDataFolder() + QStringLiteral("/jpeg/") + QLatin1String(ARelative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const std::uint8_t *Data(const QByteArray &ABytes)
{
    return reinterpret_cast<const std::uint8_t *>(ABytes.constData());
}

bool RowEquals(const TBitmap32 &APicture, int AY, const TColor32 *ARow)
{
    return std::memcmp(APicture.ScanLine(AY), ARow, std::size_t(APicture.Width()) * 4) == 0;
}

// Baseline, progressive, grey, 4:2:2 and non-interleaved files.
const char *const kFiles[] = {
    "camera/mei__Olympus_C2040Z.jpg",
    "progressive/deb-jpegdec__tower_progressive.jpg",
    "color/deb-jpegdec__tower_grayscale.jpg",
    "color/deb-libjxl__flower_q85_422.jpg",
    "color/deb-libjxl__flower_small.q85_420_non_interleaved.jpg",
};

} // namespace

TEST(JPEGDecodeRows, BandsGiveThePixelsOfTheWholeDecodeInOrder)
{
    for (const char *file : kFiles) {
        const QByteArray bytes = ReadJpeg(file);
        ASSERT_FALSE(bytes.isEmpty()) << file;
        for (TJPEGScale scale : {jsFullSize, jsHalf, jsEighth}) {
            SCOPED_TRACE(std::string(file) + " scale " + std::to_string(int(scale)));
            TBitmap32 whole;
            const TJPEGInfo wholeInfo = DecodeJPEG(bytes, scale, whole);

            int next = 0;
            bool same = true;
            const TJPEGInfo info =
                DecodeJPEGRows(Data(bytes), std::size_t(bytes.size()), scale,
                               [&](int first, int count, const TColor32 *const *rows) {
                                   same = same && first == next && count > 0;
                                   for (int i = 0; i < count && same; ++i)
                                       same = RowEquals(whole, first + i, rows[i]);
                                   next = first + count;
                                   return true;
                               });
            EXPECT_TRUE(same);
            EXPECT_EQ(next, whole.Height());
            EXPECT_EQ(info.ScaledWidth, wholeInfo.ScaledWidth);
            EXPECT_EQ(info.WarningCount, 0);

            // The bitmap form hands over rows of its own picture, which ends as the whole decode.
            TBitmap32 into;
            next = 0;
            same = true;
            DecodeJPEGInto(Data(bytes), std::size_t(bytes.size()), scale, into,
                           [&](int first, int count, const TColor32 *const *rows) {
                               for (int i = 0; i < count; ++i)
                                   same = same && rows[i] == into.ScanLine(first + i);
                               next = first + count;
                               return true;
                           });
            EXPECT_TRUE(same);
            EXPECT_EQ(next, whole.Height());
            EXPECT_TRUE(into.ToImage() == whole.ToImage());
        }
    }
}

TEST(JPEGDecodeRows, SinkAndStopFlagEndTheDecode)
{
    const QByteArray bytes = ReadJpeg(kFiles[0]);
    ASSERT_FALSE(bytes.isEmpty());
    const auto size = std::size_t(bytes.size());

    // A sink that asks to stop: EJPEG, no further band.
    int calls = 0;
    EXPECT_THROW(DecodeJPEGRows(Data(bytes), size, jsFullSize,
                                [&](int, int, const TColor32 *const *) { return ++calls < 3; }),
                 EJPEG);
    EXPECT_EQ(calls, 3);

    // A sink's own exception passes unchanged; the bitmap form keeps its picture for the
    // consumers that may still read it.
    TBitmap32 into;
    EXPECT_THROW(DecodeJPEGInto(Data(bytes), size, jsHalf, into,
                                [](int first, int, const TColor32 *const *) -> bool {
                                    if (first > 0)
                                        throw std::runtime_error("sink failed");
                                    return true;
                                }),
                 std::runtime_error);
    EXPECT_FALSE(into.Empty());

    // A stop flag set by another thread ends either form, also while it runs.
    std::atomic<bool> stopAfterFirst{false};
    EXPECT_THROW(DecodeJPEGRows(
                     Data(bytes), size, jsFullSize,
                     [&](int, int, const TColor32 *const *) {
                         stopAfterFirst = true;
                         return true;
                     },
                     kJPEGDefaultMaxPixels, &stopAfterFirst),
                 EJPEG);
    std::atomic<bool> cancel{true};
    const auto keepGoing = [](int, int, const TColor32 *const *) { return true; };
    TBitmap32 whole;
    EXPECT_THROW(DecodeJPEGInto(Data(bytes), size, jsFullSize, whole, keepGoing,
                                kJPEGDefaultMaxPixels, &cancel),
                 EJPEG);
    EXPECT_THROW(
        DecodeJPEGRows(Data(bytes), size, jsFullSize, keepGoing, kJPEGDefaultMaxPixels, &cancel),
        EJPEG);
    cancel = false;
    EXPECT_NO_THROW(DecodeJPEGInto(Data(bytes), size, jsFullSize, whole, keepGoing,
                                   kJPEGDefaultMaxPixels, &cancel));
}

TEST(JPEGEncodeRows, RowsAsTheyComeGiveTheBytesOfTheWholeEncode)
{
    TBitmap32 picture(301, 117);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.SetPixel(x, y,
                             0xFF000000u | std::uint32_t(x * 7 + y * 3) << 8 |
                                 (std::uint32_t(x ^ y) & 0xFFu));
    const TBitmap32 &source = picture;
    int asked = 0;
    bool inOrder = true;
    const QByteArray rows = EncodeJPEGRows(
        picture.Width(), picture.Height(),
        [&](int y) {
            inOrder = inOrder && y == asked++;
            return source.ScanLine(y);
        },
        80);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(asked, picture.Height());
    EXPECT_TRUE(rows == EncodeJPEG(picture, 80));

    // A source that gives up or fails stops the encoding.
    EXPECT_THROW(EncodeJPEGRows(
                     picture.Width(), picture.Height(),
                     [&](int y) { return y < 50 ? source.ScanLine(y) : nullptr; }, 80),
                 EJPEG);
    EXPECT_THROW(EncodeJPEGRows(
                     picture.Width(), picture.Height(),
                     [&](int y) -> const TColor32 * {
                         if (y == 20)
                             throw std::runtime_error("no row");
                         return source.ScanLine(y);
                     },
                     80),
                 EJPEG);
    EXPECT_THROW(EncodeJPEGRows(
                     0, 10, [&](int y) { return source.ScanLine(y); }, 80),
                 EJPEG);
}
