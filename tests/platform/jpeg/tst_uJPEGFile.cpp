// A photo's file is read only as far as its picture goes, and never beyond a bound, whatever size
// the file claims: a file another account made sparse and far larger than the machine's memory
// shows its picture (or is refused with its reason) within the memory a photo needs. The bytes read
// decode to exactly the pixels the whole file gives, broken files included (the catalogue's
// fingerprint hashes those pixels). A file refused for what it holds is not read again until it
// changes.

#include "claJPEGImage.h"
#include "uJPEGCodec.h"
#include "uJPEGFile.h"

#include "changetick.h"
#include "damagedjpeg.h"
#include "pictures.h"
#include "testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <iostream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString &APath)
{
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString &APath, const QByteArray &AData)
{
    QFile f(APath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << APath.toStdString();
    ASSERT_EQ(f.write(AData), AData.size());
}

// A value of /proc/self/status or /proc/self/io in kB or bytes ("VmHWM:", "rchar:"); -1 when
// there is none.
qint64 ProcValue(const char *AFile, const QByteArray &AKey)
{
    QFile f(QString::fromLatin1(AFile));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(AKey))
            return line.mid(AKey.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

// How far the process's peak resident memory rose during AWork, in MB (the peak is set back to
// the present first, where the system allows it).
qint64 PeakRiseMB(const std::function<void()> &AWork)
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly)) {
        reset.write("5");
        reset.close();
    }
    const qint64 before = ProcValue("/proc/self/status", "VmHWM:");
    AWork();
    return (ProcValue("/proc/self/status", "VmHWM:") - before) / 1024;
}

// A decode's outcome: the rows' pixels as a checksum, the header and the warnings, or the failure.
// At an eighth of the size: the coded data is walked whole at every scale (where a damaged scan
// is decoded one way or the other), and the cases stay quick.
struct TOutcome
{
    QString Failure;
    quint64 Sum = 0;
    int Width = 0, Height = 0, Warnings = 0;
    bool operator==(const TOutcome &) const = default;
};

TOutcome Decode(const QByteArray &AData)
{
    TOutcome out;
    try {
        const auto *data = reinterpret_cast<const std::uint8_t *>(AData.constData());
        const int width = ReadJPEGHeader(data, std::size_t(AData.size()), jsEighth).ScaledWidth;
        const TJPEGInfo info = DecodeJPEGRows(
            data, std::size_t(AData.size()), jsEighth,
            [&](int first, int count, const TColor32 *const *rows) {
                for (int i = 0; i < count; ++i)
                    for (int x = 0; x < width; ++x)
                        out.Sum = out.Sum * 1099511628211ULL + rows[i][x] + quint64(first + i);
                return true;
            });
        out.Width = info.Width;
        out.Height = info.Height;
        out.Warnings = info.WarningCount;
    } catch (const std::exception &e) {
        out.Failure = QString::fromUtf8(e.what());
    }
    return out;
}

// Bytes behind a picture that hold every marker, as a camera's appended data may.
QByteArray Trailer()
{
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i)
        bytes.append(char((i * 37) & 0xFF));
    return bytes;
}

} // namespace

TEST(JPEGFile, ThePicturesBytesDecodeAsTheWholeFile)
{
    int files = 0;
    for (QDirIterator it(testenv::TestDataFolder() + QStringLiteral("jpeg"), {"*.jpg"}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString name = it.next();
        const QByteArray photo = ReadAll(name);
        ASSERT_FALSE(photo.isEmpty()) << name.toStdString();
        ++files;
        // The photo as it is, its faults, and each of those with data behind it.
        const std::vector<std::pair<const char *, QByteArray>> forms = {
            {"as it is", photo},
            {"stray bytes before a table", damagedjpeg::WithStrayBytesBefore(photo, 0xDB, 5)},
            {"a bad code in its scan", damagedjpeg::WithBadHuffmanCode(photo)},
            {"cut before its scan", damagedjpeg::CutBeforeScan(photo)},
            {"cut in its scan", photo.left(photo.size() * 2 / 3)},
            {"without its start", damagedjpeg::WithoutStartOfImage(photo)},
        };
        for (const auto &[form, bytes] : forms) {
            if (bytes.isEmpty())
                continue;
            for (const bool trailed : {false, true}) {
                SCOPED_TRACE(name.toStdString() + ", " + form + (trailed ? ", trailed" : ""));
                const QByteArray file = trailed ? bytes + Trailer() : bytes;
                const qint64 end = JPEGDataEnd(file);
                if (end < 0)
                    continue; // no end within the file: it is read whole
                ASSERT_LE(end, file.size());
                if (trailed && JPEGDataEnd(bytes) >= 0) {
                    EXPECT_LE(end, bytes.size()) << "read into what lies behind the picture";
                }
                EXPECT_EQ(Decode(file.left(end + kJPEGBytesBehindEnd)), Decode(file));
            }
        }
    }
    EXPECT_GT(files, 50);
}

namespace {

constexpr qint64 kHuge = qint64(64) << 30; // beyond the memory of the machines the tests run on

// A file of AStart followed by nothing up to ASize (a hole: the file takes no room on the disk);
// false when the system refuses such a size here.
bool MakeSparse(const QString &APath, const QByteArray &AStart, qint64 ASize)
{
    Write(APath, AStart);
    return ASize <= AStart.size() || ::truncate(QFile::encodeName(APath).constData(), ASize) == 0;
}

struct TSparse
{
    const char *Name;
    std::function<bool(const QString &APath)> Make;
    int Errno;
    const char *Reason;
    QByteArray Read; // what is read on success
};

// The camera photo the cases are made of, and its picture's bytes.
const QByteArray &Photo()
{
    static const QByteArray bytes =
        ReadAll(testenv::TestDataFile(QStringLiteral("jpeg/camera/mei__Traveler_SX330Z.jpg")));
    return bytes;
}

// What is read of a file that begins with the photo: the photo's picture and the bytes behind it
// the decoder may look at (ABehind: what follows the photo in the file).
QByteArray Picture(const QByteArray &ABehind)
{
    return (Photo() + ABehind).left(JPEGDataEnd(Photo()) + kJPEGBytesBehindEnd);
}

std::vector<TSparse> SparseCases()
{
    const qsizetype scan = damagedjpeg::ScanDataAt(Photo());
    return {
        {"a photo another program made 64 GB long (sparse)",
         [](const QString &A) { return MakeSparse(A, Photo(), kHuge); }, 0, "",
         Picture(QByteArray(kJPEGBytesBehindEnd, '\0'))},
        {"a photo with 20 MB of other data behind it",
         [](const QString &A) {
             Write(A, Photo() + QByteArray(20 << 20, '\x5A'));
             return true;
         },
         0, "", Picture(QByteArray(kJPEGBytesBehindEnd, '\x5A'))},
        {"64 GB of nothing (sparse)",
         [](const QString &A) { return MakeSparse(A, {}, kHuge); },
         EINVAL,
         "Die Datei ist kein JPEG-Bild",
         {}},
        {"a picture whose scan runs on for 1 GB (sparse)",
         [scan](const QString &A) {
             return MakeSparse(A, Photo().left(scan + 1000), qint64(1) << 30);
         },
         EFBIG,
         "Die Datei ist 1,0 GB groß; das Programm liest Fotodateien bis 256 MB, größere "
         "schreibt keine Kamera",
         {}},
        {"an empty file", [](const QString &A) { return MakeSparse(A, {}, 0); }, 0, "", {}},
    };
}

} // namespace

TEST(JPEGFile, AFileOfAnyClaimedSizeIsReadOnlyAsFarAsItsPicture)
{
    ASSERT_GT(Photo().size(), 0);
    ASSERT_GT(damagedjpeg::ScanDataAt(Photo()), 0);
    const QString folder = testenv::TempFolder();
    int n = 0;
    for (const TSparse &c : SparseCases()) {
        SCOPED_TRACE(c.Name);
        const QString name = folder + QStringLiteral("foto%1.jpg").arg(++n);
        if (!c.Make(name))
            GTEST_SKIP() << "the system refuses a file of that size here: " << c.Name;
        QByteArray data("left from before");
        QString why;
        int err = -1;
        const qint64 rise = PeakRiseMB([&] { err = ReadJPEGFile(name, data, &why); });
        std::cout << "[ measured ] " << c.Name << ": peak resident memory rose " << rise << " MB"
                  << std::endl;
        EXPECT_EQ(err, c.Errno);
        EXPECT_EQ(why.toStdString(), err ? c.Reason : "");
        EXPECT_TRUE(data == c.Read) << data.size() << " bytes read";
        // Far below the size the file claims: what a photo needs, or the bound of a read.
        EXPECT_LT(rise, (kJPEGMaxFileBytes >> 20) + 128);
        QFile::remove(name);
    }
}

// The picture of a photo made huge shows as the photo itself: the image class reads it, its EXIF
// block included, and decodes the same pixels.
TEST(JPEGFile, APhotoMadeHugeShowsAsItself)
{
    const QString name = testenv::TempFolder() + QStringLiteral("riesig.jpg");
    if (!MakeSparse(name, Photo(), kHuge))
        GTEST_SKIP() << "the system refuses a file of 64 GB here";
    TJPEGImage huge;
    huge.LoadFromFile(name);
    TJPEGImage photo;
    photo.LoadFromBytes(Photo());
    EXPECT_EQ(huge.Width(), photo.Width());
    EXPECT_EQ(huge.Height(), photo.Height());
    EXPECT_TRUE(testpictures::SamePixels(huge.Bitmap(), photo.Bitmap()));
    QFile::remove(name);
}

// A file refused for what it holds is answered from memory while it stays as it was: nothing of it
// is read again. Once another program writes it, it is read anew. A picture that was read whole but
// that the decoder could not make is remembered so too, once its caller says so.
TEST(JPEGFile, ARefusedFileIsNotReadAgainUntilItChanges)
{
    const qsizetype scan = damagedjpeg::ScanDataAt(Photo());
    ASSERT_GT(scan, 0);
    struct TCase
    {
        const char *What;
        QByteArray Start;
        qint64 Size;      // made sparse up to it
        bool Undecodable; // read whole, then told undecodable by its caller
    };
    const std::vector<TCase> cases = {
        {"nothing", QByteArray(), kHuge, false},
        {"a scan that runs on", Photo().left(scan + 1000), kHuge, false},
        {"a picture the decoder cannot make", Photo(), 0, true},
    };
    const QString folder = testenv::TempFolder();
    int n = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        const QString name = folder + QStringLiteral("kaputt%1.jpg").arg(++n);
        if (!MakeSparse(name, c.Start, c.Size))
            GTEST_SKIP() << "the system refuses a file of 64 GB here";
        // A file changed in the clock's present tick is not judged for good: the tick is let pass.
        ASSERT_TRUE(WaitPastChangeTick(name));
        QByteArray data;
        QString first;
        TJPEGFileStamp stamp;
        int err = ReadJPEGFile(name, data, &first, &stamp);
        int refusedErr = 0;
        QString refusedWhy;
        if (c.Undecodable) {
            ASSERT_EQ(err, 0) << first.toStdString();
            EXPECT_FALSE(JPEGFileRefused(name, refusedErr, refusedWhy));
            first = QStringLiteral("Das Bild lässt sich nicht entschlüsseln");
            RememberUndecodable(stamp, first);
            err = EBADMSG;
        }
        ASSERT_NE(err, 0);
        EXPECT_TRUE(JPEGFileRefused(name, refusedErr, refusedWhy));
        EXPECT_EQ(refusedErr, err);
        EXPECT_EQ(refusedWhy, first);
        for (int again = 0; again < 3; ++again) {
            QString why;
            const qint64 before = ProcValue("/proc/self/io", "rchar:");
            EXPECT_EQ(ReadJPEGFile(name, data, &why), err);
            const qint64 read = ProcValue("/proc/self/io", "rchar:") - before;
            EXPECT_EQ(why, first);
            EXPECT_TRUE(data.isEmpty());
            // The look at /proc/self/io itself counts some hundred bytes.
            EXPECT_LT(read, 4096) << "read again";
        }
        // Another program writes the photo into it.
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, Photo().constData(), size_t(Photo().size()), 0), Photo().size());
        ::close(fd);
        EXPECT_FALSE(JPEGFileRefused(name, refusedErr, refusedWhy));
        QString why;
        EXPECT_EQ(ReadJPEGFile(name, data, &why), 0) << why.toStdString();
        EXPECT_TRUE(data ==
                    Picture(c.Size > 0 ? QByteArray(kJPEGBytesBehindEnd, '\0') : QByteArray()));
        QFile::remove(name);
    }
}
