/*
 * Decodes and encodes JPEG data and holds the results against outside or known references. Good
 * files are compared pixel by pixel with the output of djpeg; damaged ones must either raise EJPEG
 * and leave the bitmap empty, or decode with a warning. Helpers read files, parse djpeg's output
 * and build broken variants, partly from the test data and partly from pictures encoded on the
 * spot. The later tests cover size and scan limits, rounding of scaled sizes, use from several
 * threads, encoding quality and the image class that keeps the compressed data.
 */
#include "claJPEGImage.h"
#include "uJPEGCodec.h"

#include "damagedjpeg.h"
#include "pictures.h"
#include "testenv.h"
#include "uFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

QString JpegFolder()
{
    return testenv::TestDataFolder() + QStringLiteral("/jpeg/");
}

// A file that cannot be opened gives an empty array, the same as an empty file, so the tests check
// for empty data before they decode.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// RGB bytes of a picture as djpeg writes them (PPM or PGM, grey widened to RGB).
struct TRgbPicture
{
    int Width = 0;
    int Height = 0;
    // Three bytes a pixel, row after row without padding, so its size is Width * Height * 3. RgbOf
    // writes the same layout, which makes the two directly comparable.
    QByteArray Rgb;
};

// Reads the four header words and then takes the rest as pixels. For example, "P5\n2 1\n255\n"
// followed by the bytes 10 and 20 gives a picture of 2 x 1 with the bytes 10 10 10 20 20 20. False
// for another format, another maximum or a length that does not match the size.
bool ParsePnm(const QByteArray &pnm, TRgbPicture &out)
{
    // "P6\n<w> <h>\n255\n" + data; djpeg writes no comments.
    int pos = 0;
    // Skips white space, then returns the run up to the next white space and leaves pos on that
    // character. At the end of the data it returns an empty word, which toInt turns into 0.
    auto token = [&]() {
        while (pos < pnm.size() && QChar(pnm[pos]).isSpace())
            ++pos;
        const int start = pos;
        while (pos < pnm.size() && !QChar(pnm[pos]).isSpace())
            ++pos;
        return pnm.mid(start, pos - start);
    };
    const QByteArray magic = token();
    out.Width = token().toInt();
    out.Height = token().toInt();
    const int maxval = token().toInt();
    // Exactly one white space character stands between the maximum and the pixels. Skipping more
    // would swallow pixel bytes that happen to have the value of a blank or a line feed.
    ++pos;
    if (maxval != 255 || (magic != "P6" && magic != "P5"))
        return false;
    const QByteArray data = pnm.mid(pos);
    // Widened before the multiplication, so the product is not formed in int.
    const qsizetype n = qsizetype(out.Width) * out.Height;
    if (magic == "P6") {
        out.Rgb = data;
    } else {
        out.Rgb.resize(n * 3);
        // One grey sample fills all three channels; the second bound keeps the index inside the
        // data.
        for (qsizetype i = 0; i < n && i < data.size(); ++i)
            out.Rgb[3 * i] = out.Rgb[3 * i + 1] = out.Rgb[3 * i + 2] = data[i];
    }
    return out.Rgb.size() == n * 3;
}

QString Djpeg()
{
    // Empty when the tool is not in the PATH; the tests that compare with it then fail with the
    // name of the package.
    return QStandardPaths::findExecutable(QStringLiteral("djpeg"));
}

bool RunDjpeg(const QString &file, int denominator, TRgbPicture &out)
{
    QProcess p;
    // The integer DCT is asked for because the comparison is exact: another DCT method rounds
    // differently and would change single pixel values.
    p.start(Djpeg(), {QStringLiteral("-dct"), QStringLiteral("int"), QStringLiteral("-scale"),
                      QStringLiteral("1/%1").arg(denominator), QStringLiteral("-pnm"), file});
    // The exit code is not looked at, since djpeg ends with 2 after warnings although it has
    // written a picture. Whether the output is usable is left to ParsePnm.
    if (!p.waitForFinished(60000))
        return false;
    return ParsePnm(p.readAllStandardOutput(), out);
}

QByteArray RgbOf(const TBitmap32 &b)
{
    QByteArray rgb;
    rgb.reserve(qsizetype(b.Width()) * b.Height() * 3);
    // Goes through the component functions and not through the raw memory, so the result is red,
    // green, blue whatever the order inside a pixel. Alpha is dropped here and is checked by
    // AllOpaque.
    for (int y = 0; y < b.Height(); ++y) {
        const TColor32 *line = b.ScanLine(y);
        for (int x = 0; x < b.Width(); ++x) {
            rgb.append(char(RedComponent(line[x])));
            rgb.append(char(GreenComponent(line[x])));
            rgb.append(char(BlueComponent(line[x])));
        }
    }
    return rgb;
}

bool AllOpaque(const TBitmap32 &b)
{
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (AlphaComponent(b.Pixel(x, y)) != 255)
                return false;
    return true;
}

// Red rises from left to right, green from top to bottom and blue along the diagonal up to 127.
// With a width of 64, column 0 has red 0 and column 63 has red 255. The lower bound of 1 avoids a
// division by zero for pictures one pixel wide or high.
TBitmap32 Gradient(int w, int h)
{
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       Color32(std::uint8_t(x * 255 / std::max(1, w - 1)),
                               std::uint8_t(y * 255 / std::max(1, h - 1)),
                               std::uint8_t((x + y) * 127 / std::max(1, w + h - 2))));
    return b;
}

// The peak signal-to-noise ratio in decibels over the three lower bytes of each pixel; higher
// means more alike. A mean squared error of 1 gives 10 * log10(65025), about 48.1. The second
// picture must be at least as large as the first, whose size drives the loops.
double Psnr(const TBitmap32 &a, const TBitmap32 &b)
{
    double se = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int s = 0; s < 24; s += 8) {
                // Both samples become double before the subtraction, so a negative difference does
                // not wrap around.
                const double d =
                    double((a.Pixel(x, y) >> s) & 0xFF) - double((b.Pixel(x, y) >> s) & 0xFF);
                se += d * d;
            }
    const double mse = se / (3.0 * a.Width() * a.Height());
    // Equal pictures have an error of 0, which would divide by zero; 99 stands for a perfect
    // match.
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

struct TDjpegCase
{
    // Either a path below the JPEG folder or the name of a file that MadeFiles builds; the made
    // names are looked up first.
    const char *File;
    std::vector<int> Denominators;
};

} // namespace

// ------------------------------------------------------------------ same pixels as djpeg

namespace {

// The losslessly re-encoded progressive form of AFile (jpegtran, of djpeg's package).
QByteArray Progressive(const QString &AFile)
{
    // With all markers copied, the progressive form keeps the colour profiles and the other
    // segments of the original. The result is empty when jpegtran is missing, fails or takes too
    // long.
    QProcess p;
    p.start(
        QStandardPaths::findExecutable(QStringLiteral("jpegtran")),
        {QStringLiteral("-progressive"), QStringLiteral("-copy"), QStringLiteral("all"), AFile});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

// Odd and broken files made from the files of the test data, written to the test's temporary
// folder: the name of each case and its file.
std::map<std::string, QString> MadeFiles()
{
    const QString ycck = JpegFolder() + QStringLiteral("color/mei__Multiple_ICC_segments.jpg");
    const QByteArray progressive = Progressive(ycck);
    // Cut inside its scans (most of the file is its colour profiles).
    const qsizetype scans = damagedjpeg::ScanDataAt(progressive);
    // The cut is measured from the start of the scan data: with 1000 bytes and scans from 600 on,
    // 600 + 400 * 3 / 4 = 900 bytes remain. If no scan data was found the entry stays empty and is
    // reported below.
    const std::map<std::string, QByteArray> bytes = {
        {"YCCK, stray bytes before a table",
         damagedjpeg::WithStrayBytesBefore(ReadAll(ycck), 0xDB, 117)},
        {"progressive YCCK, cut short",
         scans < 0 ? QByteArray() : progressive.left(scans + (progressive.size() - scans) * 3 / 4)},
        {"bad Huffman code", damagedjpeg::WithBadHuffmanCode(ReadAll(
                                 JpegFolder() + QStringLiteral("camera/mei__Casio_EX-S1.jpg")))},
    };
    std::map<std::string, QString> files;
    for (const auto &[name, data] : bytes) {
        // Not a fatal check, because gtest allows those only in functions that return nothing. The
        // loop goes on, and the decoding test stops later at the empty file.
        EXPECT_FALSE(data.isEmpty()) << name << ": not made";
        // The number of files entered so far serves as the name, 0.jpg, 1.jpg and so on; the names
        // differ because the entry is added at the end of each pass.
        const QString file = testenv::TempFolder() + QString::number(files.size()) + ".jpg";
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(data) == data.size()) << name;
        files[name] = file;
    }
    return files;
}

} // namespace

TEST(JPEGDecode, PixelsEqualDjpegAtEveryScale)
{
    // A missing tool fails the test instead of skipping it, so the comparison cannot drop out
    // unnoticed.
    if (Djpeg().isEmpty())
        GTEST_FAIL() << "djpeg is missing (Debian package libjpeg-turbo-progs)";
    const std::vector<int> all = {1, 2, 4, 8};
    const TDjpegCase cases[] = {
        {"color/deb-jpegdec__tower_grayscale.jpg", all},
        {"color/deb-libjxl__flower_q85_gray.jpg", {2, 8}},
        {"color/deb-libjxl__flower_q85_422.jpg", {1, 4}},
        {"color/deb-libjxl__flower_small.q85_420_non_interleaved.jpg", all},
        {"color/deb-libjxl__1x1_exif_xmp.jpg", all},
        {"color/mei__Multiple_ICC_segments.jpg", all}, // CMYK, Adobe
        {"progressive/deb-jpegdec__tower_progressive.jpg", all},
        {"progressive/mei__Issue_600_(2).jpg", {1, 8}},
        {"progressive/mei__Issue_116.jpg", all},
        {"progressive/mei__Sony_DSC-P12.jpg", {1, 8}},
        {"camera/npm-exif-js__dsc_09827.jpg", all},
        {"large/mei__Samsung_SM-J327T1.jpg", {1, 8}},
        {"large/npm-exif__sony-alpha-6000.jpg", {8}},
        {"broken/mei__Issue_308.jpg", {2}},             // extraneous bytes before a marker
        {"broken/mei__User_Comment_Encoding.jpg", {4}}, // ends early
        // Made from the files above by the test (see MadeFiles).
        {"YCCK, stray bytes before a table", all},
        {"progressive YCCK, cut short", all},
        {"bad Huffman code", {1, 8}},
    };
    const std::map<std::string, QString> made = MadeFiles();
    for (const TDjpegCase &c : cases) {
        const auto own = made.find(c.File);
        const QString path =
            own != made.end() ? own->second : JpegFolder() + QString::fromUtf8(c.File);
        const QByteArray data = ReadAll(path);
        ASSERT_FALSE(data.isEmpty()) << c.File;
        for (const int n : c.Denominators) {
            // Everything except 1, 2 and 4 falls to one eighth, so the lists above may hold only
            // 1, 2, 4 and 8.
            const TJPEGScale scale = n == 1   ? jsFullSize
                                     : n == 2 ? jsHalf
                                     : n == 4 ? jsQuarter
                                              : jsEighth;
            TBitmap32 b;
            const TJPEGInfo info = DecodeJPEG(data, scale, b);
            TRgbPicture ref;
            // Fatal, because without a reference picture the comparisons below would say nothing.
            ASSERT_TRUE(RunDjpeg(path, n, ref)) << c.File << " 1/" << n;
            EXPECT_EQ(b.Width(), ref.Width) << c.File << " 1/" << n;
            EXPECT_EQ(b.Height(), ref.Height) << c.File << " 1/" << n;
            EXPECT_EQ(info.ScaledWidth, b.Width());
            // An exact comparison without tolerance, of length and bytes, also for files that
            // decode with warnings: what the decoder fills in for missing data must match djpeg as
            // well.
            EXPECT_TRUE(RgbOf(b) == ref.Rgb)
                << c.File << " 1/" << n << ": pixels differ from djpeg";
            EXPECT_TRUE(AllOpaque(b)) << c.File;
        }
    }
}

// ------------------------------------------------------------------ hostile and broken data

TEST(JPEGDecode, BrokenFilesNeverCrash)
{
    // MANIFEST: file, ..., djpeg (column 18): ok, "warn: ..." or "FAIL: ...".
    QFile manifest(JpegFolder() + QStringLiteral("MANIFEST.tsv"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    QTextStream in(&manifest);
    // Drops the heading row before the loop.
    in.readLine();
    int seen = 0;
    while (!in.atEnd()) {
        const QStringList cols = in.readLine().split(QLatin1Char('\t'));
        // Shorter rows are passed over, so the index 17, the eighteenth column, exists for every
        // row that is used.
        if (cols.size() < 18 || !cols[0].startsWith(QLatin1String("broken/")))
            continue;
        ++seen;
        const QByteArray data = ReadAll(JpegFolder() + cols[0]);
        const bool djpegFails = cols[17].startsWith(QLatin1String("FAIL"));
        // The largest and the smallest output, each into a new bitmap, must come to the same
        // verdict as the manifest.
        for (const TJPEGScale scale : {jsFullSize, jsEighth}) {
            TBitmap32 b;
            try {
                const TJPEGInfo info = DecodeJPEG(data, scale, b);
                EXPECT_FALSE(djpegFails)
                    << qPrintable(cols[0]) << " decodes, djpeg: " << qPrintable(cols[17]);
                EXPECT_EQ(b.Width(), info.ScaledWidth);
                // Only rows marked as warnings demand one; a file marked ok may decode with or
                // without.
                if (cols[17].startsWith(QLatin1String("warn"))) {
                    EXPECT_GT(info.WarningCount, 0) << qPrintable(cols[0]);
                }
            } catch (const EJPEG &e) {
                EXPECT_TRUE(djpegFails) << qPrintable(cols[0]) << ": " << qPrintable(e.Message());
                // After a refusal the bitmap is empty, so a caller never sees a picture that is
                // half decoded.
                EXPECT_TRUE(b.Empty());
            }
        }
    }
    // Keeps the test from passing when the filter matches no rows or too few.
    EXPECT_GE(seen, 13); // the broken files of the MANIFEST
}

// Files broken in their structure, made from good ones: refused, or decoded with a warning, as
// djpeg refuses them or warns, and never a crash.
TEST(JPEGDecode, FilesBrokenInTheirStructureGoAsDjpegGoes)
{
    if (Djpeg().isEmpty())
        GTEST_FAIL() << "djpeg is missing (Debian package libjpeg-turbo-progs)";
    const QByteArray camera = ReadAll(JpegFolder() + QStringLiteral("camera/mei__Casio_EX-S1.jpg"));
    ASSERT_FALSE(camera.isEmpty());
    struct TCase
    {
        const char *What;
        QByteArray File;
        const char *Warning; // the first warning of a file that decodes; none: refused
    };
    // Each entry changes one thing in the same good photo, so the outcome can be put down to that
    // one change. The texts are parts of libjpeg's messages and are searched for, not compared
    // whole.
    const TCase cases[] = {
        {"no start of image", damagedjpeg::WithoutStartOfImage(camera), nullptr},
        {"Huffman table of an index no decoder has",
         damagedjpeg::WithHuffmanTableIndex(camera, 0x63), nullptr},
        {"tables and frame, no scan", damagedjpeg::CutBeforeScan(camera), nullptr},
        {"quantisation table of length 1", damagedjpeg::WithSegmentLength(camera, 0xDB, 1),
         nullptr},
        {"stray bytes before the frame", damagedjpeg::WithStrayBytesBefore(camera, 0xC0, 18),
         "18 extraneous bytes before marker 0xc0"},
        {"bad Huffman code", damagedjpeg::WithBadHuffmanCode(camera), "bad Huffman code"},
        {"cut inside the scan", camera.left(camera.size() * 2 / 3), "Premature end"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_FALSE(c.File.isEmpty()) << "not made";
        const QString file = testenv::TempFolder() + QStringLiteral("broken.jpg");
        {
            QFile out(file);
            // Every case reuses the same name, hence the truncation. The enclosing block closes
            // the file, which writes out its buffer before djpeg opens it.
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(out.write(c.File), c.File.size());
        }
        QProcess djpeg;
        // Only the exit code is of interest, so the picture is thrown away.
        djpeg.start(Djpeg(), {QStringLiteral("-pnm"), QStringLiteral("-outfile"),
                              QStringLiteral("/dev/null"), file});
        ASSERT_TRUE(djpeg.waitForFinished(60000));
        // djpeg ends with 1 on an error and with 2 after warnings.
        EXPECT_EQ(djpeg.exitCode(), c.Warning ? 2 : 1);
        for (const TJPEGScale scale : {jsFullSize, jsEighth}) {
            TBitmap32 b;
            try {
                const TJPEGInfo info = DecodeJPEG(c.File, scale, b);
                // Ends the test when a file decodes that should be refused; the lines below may
                // then rely on a warning text being there.
                ASSERT_NE(c.Warning, nullptr) << "decoded";
                EXPECT_GT(info.WarningCount, 0);
                EXPECT_TRUE(info.FirstWarning.contains(QLatin1String(c.Warning)))
                    << qPrintable(info.FirstWarning);
                EXPECT_EQ(b.Width(), info.ScaledWidth);
            } catch (const EJPEG &e) {
                // An exception is right only for the entries without a warning text.
                EXPECT_EQ(c.Warning, nullptr) << qPrintable(e.Message());
                EXPECT_TRUE(b.Empty());
            }
        }
    }
}

TEST(JPEGDecode, RandomlyDamagedBytesNeverCrash)
{
    // The encoded gradient is always there, so the test also runs without the test data; the two
    // photos join in when the folder is known.
    std::vector<QByteArray> originals = {EncodeJPEG(Gradient(64, 48), 85)};
    if (!testenv::TestDataFolder().isEmpty()) {
        originals.push_back(ReadAll(JpegFolder() + "progressive/mei__Issue_116.jpg"));
        originals.push_back(ReadAll(JpegFolder() + "color/mei__Multiple_ICC_segments.jpg"));
    }
    // The fixed seed gives the same damage in every run, so a failure can be repeated.
    std::mt19937 rng(2024);
    int decoded = 0, refused = 0;
    for (const QByteArray &original : originals) {
        ASSERT_FALSE(original.isEmpty());
        for (int round = 0; round < 300; ++round) {
            QByteArray damaged = original;
            // Between 1 and 8 bytes are overwritten at random places. A new value may equal the
            // old one, and a place may be hit twice.
            const int flips = 1 + int(rng() % 8);
            for (int i = 0; i < flips; ++i)
                damaged[qsizetype(rng() % std::uint32_t(damaged.size()))] = char(rng());
            // Rounds 0, 5, 10 and so on also lose their end, possibly down to no bytes at all.
            if (round % 5 == 0)
                damaged.truncate(qsizetype(rng() % std::uint32_t(damaged.size())));
            TBitmap32 b;
            try {
                // The cast runs through the values 0 to 3 and needs the enumeration to have its
                // four scales there. The limit of four million pixels keeps a damaged size field
                // from asking for a huge picture.
                const TJPEGInfo info = DecodeJPEG(damaged, TJPEGScale(round % 4), b, 4'000'000);
                ASSERT_EQ(b.Width(), info.ScaledWidth);
                ++decoded;
            } catch (const EJPEG &) {
                ASSERT_TRUE(b.Empty());
                ++refused;
            }
        }
    }
    // Both outcomes must occur; if all rounds went one way, the damage would be too weak or too
    // strong to test anything.
    EXPECT_GT(decoded, 0);
    EXPECT_GT(refused, 0);
}

TEST(JPEGDecode, TruncatedFileGivesTheTopAndAWarning)
{
    const QByteArray whole = EncodeJPEG(Gradient(96, 96), 90);
    TBitmap32 full;
    EXPECT_EQ(DecodeJPEG(whole, jsFullSize, full).WarningCount, 0);
    TBitmap32 cut;
    // Sixty per cent of the bytes remain. This baseline file stores its blocks from the top down,
    // so the first rows lie well before the cut and must equal those of the whole file.
    const TJPEGInfo info = DecodeJPEG(whole.left(whole.size() * 6 / 10), jsFullSize, cut);
    EXPECT_EQ(cut.Width(), 96);
    EXPECT_GT(info.WarningCount, 0);
    EXPECT_TRUE(info.FirstWarning.contains(QLatin1String("Premature end")))
        << qPrintable(info.FirstWarning);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 96; ++x)
            ASSERT_EQ(cut.Pixel(x, y), full.Pixel(x, y)) << x << "," << y;
}

TEST(JPEGDecode, DecodingIntoAPictureOfTheSameSizeOverwritesEveryPixel)
{
    // Picture after picture into the same memory, as the import does: what the previous picture
    // left there never shows, also not where a cut-short file is filled in by the decoder.
    TBitmap32 other = Gradient(96, 96);
    // One flat colour replaces the gradient, so any pixel left over from this picture stands out
    // against the next.
    other.FillRectS(0, 0, 96, 96, Color32(250, 10, 200));
    const QByteArray first = EncodeJPEG(other, 90);
    const QByteArray whole = EncodeJPEG(Gradient(96, 96), 90);
    const QByteArray cut = whole.left(whole.size() * 6 / 10);
    for (const TJPEGScale scale : {jsFullSize, jsHalf}) {
        for (const QByteArray &second : {whole, cut}) {
            TBitmap32 fresh;
            DecodeJPEG(second, scale, fresh);
            TBitmap32 reused;
            DecodeJPEG(first, scale, reused);
            // The address is kept to prove below that the same memory was used again. With a new
            // allocation the comparison would no longer show whether old pixels are overwritten.
            const TColor32 *memory = reused.Bits();
            DecodeJPEG(second, scale, reused);
            EXPECT_EQ(reused.Bits(), memory);
            EXPECT_TRUE(testpictures::SamePixels(reused, fresh)) << "scale " << int(scale);
        }
    }
}

TEST(JPEGDecode, DeclaredSizeIsCheckedBeforeAllocating)
{
    QByteArray data = EncodeJPEG(Gradient(16, 16), 80);
    // Make the frame header claim 65000 x 65000 pixels.
    const int sof = data.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    // After the marker come two bytes of length and one of precision, so the height lies at
    // offsets 5 and 6 and the width at 7 and 8. The high byte stands first: FD E8 is 0xFDE8 =
    // 65000.
    data[sof + 5] = char(0xFD);
    data[sof + 6] = char(0xE8);
    data[sof + 7] = char(0xFD);
    data[sof + 8] = char(0xE8);
    const TJPEGInfo header = ReadJPEGHeader(
        reinterpret_cast<const std::uint8_t *>(data.constData()), std::size_t(data.size()));
    // Reading the header alone reports the claimed size and does not refuse it; the refusal
    // belongs to the decoding.
    EXPECT_EQ(header.Width, 65000);
    // Starts with content, so that Empty after the exception shows the bitmap was really cleared.
    TBitmap32 b(3, 3);
    // Refused even at one eighth, where the picture would still have 8125 x 8125 pixels, about 66
    // million.
    EXPECT_THROW(DecodeJPEG(data, jsEighth, b), EJPEG);
    EXPECT_TRUE(b.Empty());

    const QByteArray small = EncodeJPEG(Gradient(40, 30), 80);
    // 40 x 30 = 1200 pixels, so the limit is inclusive: 1199 refuses and 1200 lets the picture
    // pass.
    EXPECT_THROW(DecodeJPEG(small, jsFullSize, b, 1199), EJPEG);
    EXPECT_NO_THROW(DecodeJPEG(small, jsFullSize, b, 1200));
}

namespace {

// The file with its first scan (SOS header and entropy-coded data) repeated to make count scans.
QByteArray WithRepeatedFirstScan(const QByteArray &jpeg, int count)
{
    const qsizetype sos = jpeg.indexOf("\xFF\xDA");
    qsizetype end = sos + 2;
    // Looks for the marker that ends the scan. FF 00 is a data byte FF with its stuffed zero, and
    // FF D0 to FF D7 are restart markers; both belong to the scan and are passed over. Stopping at
    // one of them would copy only a piece of the scan.
    while (end + 1 < jpeg.size() && !(uchar(jpeg[end]) == 0xFF && uchar(jpeg[end + 1]) != 0 &&
                                      (uchar(jpeg[end + 1]) < 0xD0 || uchar(jpeg[end + 1]) > 0xD7)))
        ++end;
    const QByteArray scan = jpeg.mid(sos, end - sos);
    // The left part already holds the scan once, so count - 1 copies follow: for 50 scans, 49 are
    // inserted. The remaining scans and the end marker come after them unchanged.
    return jpeg.left(end) + scan.repeated(count - 1) + jpeg.mid(end);
}

} // namespace

TEST(JPEGDecode, EndlessProgressiveScansAreRefused)
{
    const QByteArray progressive = EncodeJPEG(Gradient(32, 32), 80, true);
    TBitmap32 b;
    // The unchanged file decodes without a warning, so the warnings below come from the repetition
    // alone.
    const TJPEGInfo plain = DecodeJPEG(progressive, jsFullSize, b);
    EXPECT_TRUE(plain.Progressive);
    EXPECT_EQ(plain.WarningCount, 0);

    // A repeated scan is a warning for libjpeg, and each one costs a pass over all coefficients.
    TJPEGInfo few;
    // Fifty repeats are tolerated and 1500 are not. The limit lies somewhere between, and the test
    // does not fix its value.
    EXPECT_NO_THROW(few = DecodeJPEG(WithRepeatedFirstScan(progressive, 50), jsFullSize, b));
    EXPECT_GT(few.WarningCount, 0);
    try {
        DecodeJPEG(WithRepeatedFirstScan(progressive, 1500), jsFullSize, b);
        ADD_FAILURE() << "1500 scans decoded";
    } catch (const EJPEG &e) {
        // The message has to speak of scans, so a refusal for some other reason does not count.
        EXPECT_TRUE(e.Message().contains(QLatin1String("scans"))) << qPrintable(e.Message());
        EXPECT_TRUE(b.Empty());
    }
}

TEST(JPEGDecode, NoJpegAtAll)
{
    TBitmap32 b;
    EXPECT_THROW(DecodeJPEG(QByteArray(), jsFullSize, b), EJPEG);
    EXPECT_THROW(DecodeJPEG(QByteArray("GIF89a....."), jsFullSize, b), EJPEG);
    // The length is passed because the data holds a zero byte, at which the constructor would
    // otherwise stop after four bytes. What remains is a start marker and a segment that claims 16
    // bytes and has no content.
    EXPECT_THROW(DecodeJPEG(QByteArray("\xFF\xD8\xFF\xE1\x00\x10", 6), jsFullSize, b), EJPEG);
}

// ------------------------------------------------------------------ scales, threads, encoding

TEST(JPEGDecode, ScaledSizesRoundUp)
{
    const QByteArray data = EncodeJPEG(Gradient(101, 37), 75);
    struct Case
    {
        TJPEGScale scale;
        int w, h;
    };
    // 101 / 2 = 50.5 becomes 51, 37 / 4 = 9.25 becomes 10 and 37 / 8 = 4.625 becomes 5. A buffer
    // sized by plain integer division would be one row or column short.
    for (const Case c : {Case{jsFullSize, 101, 37}, Case{jsHalf, 51, 19}, Case{jsQuarter, 26, 10},
                         Case{jsEighth, 13, 5}}) {
        TBitmap32 b;
        DecodeJPEG(data, c.scale, b);
        EXPECT_EQ(b.Width(), c.w);
        EXPECT_EQ(b.Height(), c.h);
    }
}

TEST(JPEGDecode, ThreadsDecodeTheSamePixels)
{
    const QByteArray data = EncodeJPEG(Gradient(300, 200), 85);
    TBitmap32 reference;
    DecodeJPEG(data, jsFullSize, reference);
    // Sized before the threads start, so no slot moves while they run and each thread writes to
    // its own slot. The compressed data is shared and only read.
    std::vector<QImage> results(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            // Several rounds make it likelier that the decoders overlap in time. The thread's
            // number is captured by value, since the loop variable changes while the threads run.
            for (int round = 0; round < 5; ++round) {
                TBitmap32 b;
                DecodeJPEG(data, jsFullSize, b);
                results[i] = b.ToImage();
            }
        });
    // All threads must have ended before the results are read and the vectors go out of scope.
    for (auto &t : threads)
        t.join();
    for (const QImage &r : results)
        EXPECT_EQ(r, reference.ToImage());
}

TEST(JPEGEncode, QualityDecidesSizeAndFidelity)
{
    const TBitmap32 picture = Gradient(160, 120);
    const QByteArray low = EncodeJPEG(picture, 10);
    const QByteArray high = EncodeJPEG(picture, 95);
    EXPECT_LT(low.size(), high.size());
    TBitmap32 back;
    DecodeJPEG(high, jsFullSize, back);
    // 38 dB corresponds to a mean squared error of about 10, some three steps of 255 for each
    // sample.
    EXPECT_GT(Psnr(picture, back), 38.0);
    TBitmap32 rough;
    DecodeJPEG(low, jsFullSize, rough);
    EXPECT_LT(Psnr(picture, rough), Psnr(picture, back));
    EXPECT_TRUE(high.startsWith("\xFF\xD8"));
    // A quality above the range is held at 100 and does not raise an error.
    EXPECT_EQ(EncodeJPEG(picture, 500), EncodeJPEG(picture, 100));
    // A picture without pixels cannot be encoded and is refused.
    EXPECT_THROW(EncodeJPEG(TBitmap32(), 90), EJPEG);
}

// ------------------------------------------------------------------ the image class

TEST(JPEGImage, LoadScaleDecodeAndSave)
{
    const QString path = testenv::TempFolder() + QStringLiteral("pic.jpg");
    TJPEGImage out;
    EXPECT_TRUE(out.Empty());
    out.SetCompressionQuality(80);
    out.Assign(Gradient(200, 100));
    EXPECT_EQ(out.Width(), 200);
    out.SaveToFile(path);

    TJPEGImage in;
    in.LoadFromFile(path);
    EXPECT_EQ(in.Width(), 200);
    EXPECT_EQ(in.Height(), 100);
    // The scale can change after loading. The reported size follows at once, 200 / 4 = 50 and 100
    // / 4 = 25, while the original width stays at 200.
    in.SetScale(jsQuarter);
    EXPECT_EQ(in.Width(), 50);
    EXPECT_EQ(in.Height(), 25);
    EXPECT_EQ(in.OriginalWidth(), 200);
    TBitmap32 quarter;
    in.AssignTo(quarter);
    EXPECT_EQ(quarter.Width(), 50);
    // Going back to full size after a quarter was decoded works because the compressed data is
    // kept and decoded again; nothing is enlarged.
    in.SetScale(jsFullSize);
    EXPECT_EQ(in.Bitmap().Width(), 200);
    // Saving returns the bytes as they were loaded. Encoding again would lose quality with every
    // load and save.
    EXPECT_EQ(in.SaveToBytes(), ReadAll(path));

    // A copy has to show the same picture as the image it was made from.
    TJPEGImage copy(in);
    EXPECT_EQ(copy.Bitmap().ToImage(), in.Bitmap().ToImage());
}

TEST(JPEGImage, UnreadableFilesThrow)
{
    TJPEGImage img;
    // The type tells the cases apart: EInOutError for a file that cannot be opened, EFileReadError
    // below for one whose content is no JPEG.
    EXPECT_THROW(img.LoadFromFile(testenv::TempFolder() + QStringLiteral("missing.jpg")),
                 EInOutError);
    const QString text = testenv::TempFolder() + QStringLiteral("text.jpg");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    // A file that does not even begin as a JPEG is refused as it is read, with that reason.
    EXPECT_THROW(img.LoadFromFile(text), EFileReadError);
    // After the failed loads the image is still empty, and asking it for its bitmap gives an empty
    // one instead of raising an error.
    EXPECT_TRUE(img.Empty());
    EXPECT_TRUE(img.Bitmap().Empty());
    EXPECT_THROW(img.SaveToFile(testenv::TempFolder() + QStringLiteral("no/such/folder.jpg")),
                 EInOutError);
}
