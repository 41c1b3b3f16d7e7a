// The folder thumbnail thread running with its decode helpers, on real camera files: the pictures
// made side by side are those of one plain decode of each file, a file that cannot be decoded
// gets none and holds up nobody, and another folder drops what was made for the one before.

#include "cJOVDLDataCacheThreadFile.h"

#include "FolderTestFiles.h"
#include "claThread.h"
#include "damagedjpeg.h"
#include "testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

using namespace foldertest;

namespace {

constexpr int kHeight = 200;

QByteArray ReadAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One plain decode of the file at the scale for the thumbnail height, scaled down when higher.
QImage OneDecode(const QString &file)
{
    const QByteArray bytes = ReadAll(file);
    const TJPEGInfo head = ReadJPEGHeader(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                          std::size_t(bytes.size()));
    TBitmap32 decoded;
    DecodeJPEG(bytes, JOVDLChooseScale(head.Height, kHeight), decoded);
    if (decoded.Height() <= kHeight)
        return decoded.ToImage();
    TBitmap32 thumb;
    JOVDLScaleToHeight(decoded, thumb, kHeight);
    return thumb.ToImage();
}

// A cell bitmap per file, as the folder query's cache gives them to its thumbnail thread. Made
// before the thread, so that the thread (stopped first) never calls into a cell that is gone.
class Cells
{
public:
    void Bind(TJOVDLDataCacheThreadFile &AThread)
    {
        FThread = &AThread;
        FThread->OnThumbnailGet = [this](TObject *, const QString &file, QString &ident,
                                         TBitmap32 *&bitmap) {
            asked << file;
            const auto it = FCells.find(file);
            bitmap = it == FCells.end() ? nullptr : &it->second;
            ident = file;
        };
        FThread->OnThumbnailUpdate = [this](TObject *, const QString &ident, TBitmap32 *) {
            updated << ident;
        };
    }
    // Main thread: the cells of the files, and the files asked for in that order.
    void Show(const QStringList &AFiles)
    {
        FCells.clear();
        for (const QString &f : AFiles)
            FCells[f];
        FThread->ThumbnailClear();
        for (const QString &f : AFiles)
            FThread->ThumbnailLoad(f);
    }
    const TBitmap32 &Cell(const QString &AFile) { return FCells[AFile]; }

    QStringList asked;
    QStringList updated;

private:
    TJOVDLDataCacheThreadFile *FThread = nullptr; // not owned
    std::map<QString, TBitmap32> FCells;
};

QString CopyInto(const QString &folder, const QString &source, const QString &name)
{
    QString target = folder + name;
    EXPECT_TRUE(CopyFile(testenv::TestDataFolder() + "jpeg/" + source, target))
        << source.toStdString();
    return target;
}

} // namespace

TEST(FolderThumbnailHelpers, GiveThePicturesOfOnePlainDecodeBrokenFilesGetNone)
{
    const QString folder = testenv::TempFolder() + "helfer/";
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case
    {
        const char *source;
        const char *what;
        // Makes the file from the source's bytes; none: the source itself.
        QByteArray (*make)(const QByteArray &) = nullptr;
    };
    auto strayBytes = [](const QByteArray &AFile) {
        return damagedjpeg::WithStrayBytesBefore(AFile, 0xDB, 117);
    };
    const Case good[] = {
        {"orientation/orient__Landscape_0.jpg", "no embedded thumbnail, 1800 x 1200"},
        {"camera/mei__Olympus_μ_Digital_800.JPG", "no embedded thumbnail, 1/2"},
        {"color/deb-libjxl__flower_q85_gray.jpg", "greyscale"},
        {"color/mei__Multiple_ICC_segments.jpg", "CMYK, lower than a thumbnail"},
        {"color/mei__Multiple_ICC_segments.jpg", "CMYK with extraneous bytes", strayBytes},
        {"progressive/mei__Issue_116.jpg", "progressive, no embedded thumbnail"},
        {"progressive/mei__Sony_DSC-P12.jpg", "progressive, upright, embedded thumbnail"},
        {"large/npm-exif__sony-alpha-6000.jpg", "24 megapixels, embedded thumbnail"},
        {"broken/mei__User_Comment_Encoding.jpg", "cut short: the rest grey"},
        {"color/deb-libjxl__flower_q85_422.jpg", "4:2:2"},
    };
    // Broken in the picture itself; no embedded picture that would stand in for it.
    const QByteArray camera = ReadAll(testenv::TestDataFolder() + "jpeg/gps/mei__HTC_Desire.jpg");
    const QByteArray broken[] = {damagedjpeg::WithoutStartOfImage(camera),
                                 damagedjpeg::WithHuffmanTableIndex(camera, 0x63)};
    QStringList files;
    std::map<QString, const Case *> cases;
    // The broken files come first, so that every good one is asked for after them.
    for (const QByteArray &b : broken) {
        files << folder + QString("0kaputt%1.jpg").arg(files.size());
        ASSERT_TRUE(!b.isEmpty() && WriteFile(files.back(), b));
    }
    for (const Case &c : good) {
        if (c.make) {
            files << folder + QString("%1.jpg").arg(files.size());
            const QByteArray made =
                c.make(ReadAll(testenv::TestDataFolder() + "jpeg/" + QString::fromUtf8(c.source)));
            ASSERT_TRUE(!made.isEmpty() && WriteFile(files.back(), made)) << c.what;
        } else {
            files << CopyInto(folder, c.source, QString("%1.jpg").arg(files.size()));
        }
        cases[files.back()] = &c;
    }
    ASSERT_TRUE(WriteFile(folder + "0leer.jpg", QByteArray(5000, '\x17')));
    files.prepend(folder + "0leer.jpg");

    std::map<QString, QImage> expected;
    for (const auto &[file, c] : cases)
        expected[file] = OneDecode(file);

    Cells cells;
    TJOVDLDataCacheThreadFile thread(true);
    cells.Bind(thread);
    thread.Start();
    cells.Show(files);
    QStringList differ;
    auto allThere = [&] {
        differ.clear();
        for (const auto &[file, c] : cases)
            if (cells.Cell(file).ToImage() != expected[file])
                differ << QString::fromUtf8(c->what);
        // Stored after the hand-over: the last of them is the end.
        return differ.isEmpty() && thread.ContainerItemCount() == int(cases.size());
    };
    EXPECT_TRUE(testenv::WaitUntil(allThere, 60000)) << differ.join(", ").toStdString();
    const int unreadable = int(files.size() - cases.size());
    for (int i = 0; i < unreadable; ++i)
        EXPECT_TRUE(cells.Cell(files[i]).Empty()) << files[i].toStdString();
    EXPECT_EQ(thread.ThumbnailPending(), 0);
    EXPECT_TRUE(testenv::WaitUntil([&] { return thread.DecodesOutstanding() == 0; }));
}

TEST(FolderThumbnailHelpers, AnotherFolderDropsTheDecodesOfTheOneBefore)
{
    const QString before = testenv::TempFolder() + "vorher/";
    const QString after = testenv::TempFolder() + "nachher/";
    ASSERT_TRUE(QDir().mkpath(before));
    ASSERT_TRUE(QDir().mkpath(after));
    // Big files whose real thumbnails take whole decodes; the same names in the next folder.
    QStringList old;
    QStringList next;
    for (int i = 0; i < 12; ++i) {
        const QString name = QString("b%1.jpg").arg(i);
        old << CopyInto(before, "large/npm-exif__sony-alpha-6000.jpg", name);
        next << CopyInto(after, "camera/mei__Olympus_μ_Digital_800.JPG", name);
    }

    Cells cells;
    TJOVDLDataCacheThreadFile thread(true);
    cells.Bind(thread);
    thread.Start();
    cells.Show(old);
    ASSERT_TRUE(testenv::WaitUntil([&] { return thread.DecodesOutstanding() > 0; }, 20000));
    thread.ThumbnailCancel();
    cells.asked.clear();
    cells.updated.clear();
    cells.Show(next);
    const QImage expected = OneDecode(next.front());
    auto done = [&] {
        for (const QString &f : next)
            if (cells.Cell(f).ToImage() != expected)
                return false;
        return thread.DecodesOutstanding() == 0;
    };
    EXPECT_TRUE(testenv::WaitUntil(done, 60000));
    // Nothing of the folder before was asked for or handed over after the change.
    for (const QString &f : cells.asked + cells.updated)
        EXPECT_TRUE(f.startsWith(after)) << f.toStdString();
    EXPECT_EQ(cells.updated.size(), next.size());
}
