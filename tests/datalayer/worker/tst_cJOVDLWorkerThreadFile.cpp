// File tasks in temporary folders: move and copy never replace a file, copy keeps the modification
// time, a failed delete is reported, a move to another file system still arrives whole, and a file
// whose name is not UTF-8 is refused with that reason.

#include "cJOVDLOptionen.h"
#include "cJOVDLWorkerTaskFileCopyImage.h"
#include "cJOVDLWorkerTaskFileDelImage.h"
#include "cJOVDLWorkerTaskFileImageIndex.h"
#include "cJOVDLWorkerTaskFileMoveImage.h"
#include "cJOVDLWorkerThreadFile.h"
#include "cJOVDLWorkerTrace.h"
#include "rawnames.h"
#include "testenv.h"
#include "uFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return path;
}

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class FileTasks : public ::testing::Test
{
public:
    void SetUp() override
    {
        src = testenv::TempFolder() + QStringLiteral("src/");
        dst = testenv::TempFolder() + QStringLiteral("dst/");
        QDir().mkpath(src);
        QDir().mkpath(dst);
        source = Write(src + QStringLiteral("bild.jpg"), "source bytes");
        // A modification time far from now, so that keeping it shows.
        QFile file(source);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime(QDate(2014, 5, 17), QTime(10, 30, 0), Qt::UTC),
                         QFileDevice::FileModificationTime);
    }

    template <class T> int Run(const QString &fileName, const QString &destination)
    {
        T task;
        task.SetFileName(fileName);
        task.SetDestination(destination);
        if constexpr (std::is_same_v<T, TJOVDLWorkerTaskFileMoveImage>)
            return executor.DoFileMoveImage(&task);
        else
            return executor.DoFileCopyImage(&task);
    }

public:
    TJOVDLOptionen options;
    TJOVDLWorkerThreadFile executor{&options};
    QString src, dst, source;
};

TEST_F(FileTasks, CopyKeepsTheModificationTimeAndTheSource)
{
    EXPECT_EQ(Run<TJOVDLWorkerTaskFileCopyImage>(source, dst), 0);
    EXPECT_EQ(Read(dst + QStringLiteral("bild.jpg")), QByteArray("source bytes"));
    EXPECT_EQ(QFileInfo(dst + QStringLiteral("bild.jpg")).lastModified().toUTC(),
              QDateTime(QDate(2014, 5, 17), QTime(10, 30, 0), Qt::UTC));
    EXPECT_TRUE(QFile::exists(source));
}

TEST_F(FileTasks, MoveAndCopyOutcomes)
{
    struct Case
    {
        const char *label;
        bool move;
        std::function<void(FileTasks &)> prepare;
        QString destination; // relative to the test folder; "" = the dst folder
        QString fileName;    // "" = the source
        int result;
        bool sourceStays;
    };
    const Case cases[] = {
        {"copy onto an existing file", false,
         [](FileTasks &t) { Write(t.dst + QStringLiteral("bild.jpg"), "older"); }, QString(),
         QString(), 5, true},
        {"move onto an existing file", true,
         [](FileTasks &t) { Write(t.dst + QStringLiteral("bild.jpg"), "older"); }, QString(),
         QString(), 5, true},
        {"move onto a folder of that name", true,
         [](FileTasks &t) { QDir().mkpath(t.dst + QStringLiteral("bild.jpg")); }, QString(),
         QString(), 5, true},
        {"copy of a missing file", false, [](FileTasks &) {}, QString(),
         QStringLiteral("src/gone.jpg"), 2, true},
        {"move of a missing file", true, [](FileTasks &) {}, QStringLiteral("nowhere/"),
         QStringLiteral("src/gone.jpg"), 2, true},
        {"copy into a destination that is a file", false,
         [](FileTasks &t) { Write(t.dst + QStringLiteral("plain"), "x"); },
         QStringLiteral("dst/plain/"), QString(), 6, true},
        {"move into a destination that is a file", true,
         [](FileTasks &t) { Write(t.dst + QStringLiteral("plain"), "x"); },
         QStringLiteral("dst/plain/"), QString(), 7, true},
        {"move into a missing folder", true, [](FileTasks &) {}, QStringLiteral("nowhere/"),
         QString(), 7, true},
        {"move without trailing separator", true, [](FileTasks &) {}, QStringLiteral("dst"),
         QString(), 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(src).removeRecursively();
        QDir(dst).removeRecursively();
        SetUp();
        c.prepare(*this);
        const QString existingBefore = Read(dst + QStringLiteral("bild.jpg"));
        const QString destination =
            c.destination.isEmpty() ? dst : testenv::TempFolder() + c.destination;
        const QString fileName = c.fileName.isEmpty() ? source : testenv::TempFolder() + c.fileName;
        const int result = c.move ? Run<TJOVDLWorkerTaskFileMoveImage>(fileName, destination)
                                  : Run<TJOVDLWorkerTaskFileCopyImage>(fileName, destination);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(QFile::exists(source), c.sourceStays);
        if (c.result == 5) { // the file that was there is untouched
            EXPECT_EQ(Read(dst + QStringLiteral("bild.jpg")), existingBefore.toUtf8());
        }
        if (c.result == 0) {
            EXPECT_EQ(Read(dst + QStringLiteral("bild.jpg")), QByteArray("source bytes"));
        }
    }
}

TEST_F(FileTasks, DeleteReportsAFileThatStays)
{
    TJOVDLWorkerTaskFileDelImage task;
    task.SetFileName(source);
    EXPECT_EQ(executor.DoFileDeleteImage(&task), 0);
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(executor.DoFileDeleteImage(&task), 2); // gone now: the check fails

    // A file that cannot be deleted: in a folder without write permission, or for root (who may
    // delete anything there) a file of the kernel's own file system.
    const QString locked = Write(src + QStringLiteral("locked.jpg"), "x");
    ASSERT_EQ(::chmod(QFile::encodeName(src).constData(), 0500), 0);
    task.SetFileName(::geteuid() == 0 ? QStringLiteral("/proc/version") : locked);
    const int result = executor.DoFileDeleteImage(&task);
    ::chmod(QFile::encodeName(src).constData(), 0700);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(QFile::exists(task.FileName()));
}

// A task on a photo whose name is not UTF-8 (as the folder listing names it) is refused with that
// reason and changes nothing: neither the file, nor its neighbour, nor the file whose real name
// is the lossy reading of its name, nor the destination.
TEST_F(FileTasks, ANameThatIsNotUtf8IsRefusedWithItsReason)
{
    ASSERT_TRUE(rawnames::Write(src, rawnames::DecoyName(), "decoy bytes"));
    const QByteArray names[] = {rawnames::Latin1Name(), rawnames::NoUtf8Name()};
    for (const QByteArray &name : names)
        ASSERT_TRUE(rawnames::Write(src, name, "photo bytes"));
    const QList<QByteArray> before = rawnames::List(src);
    const std::pair<const char *, std::function<int(const QString &)>> commands[] = {
        {"move", [&](const QString &f) { return Run<TJOVDLWorkerTaskFileMoveImage>(f, dst); }},
        {"copy", [&](const QString &f) { return Run<TJOVDLWorkerTaskFileCopyImage>(f, dst); }},
        {"delete",
         [&](const QString &f) {
             TJOVDLWorkerTaskFileDelImage task;
             task.SetFileName(f);
             return executor.DoFileDeleteImage(&task);
         }},
        {"photo index",
         [&](const QString &f) {
             TJOVDLWorkerTaskFileImageIndex task;
             task.AddItem(source, QStringLiteral("bild.jpg"));
             task.AddItem(f, FileNameShown(ExtractFileName(f)));
             task.SetSaveFileName(dst + QStringLiteral("index.jpg"));
             return executor.DoFileImageIndex(&task);
         }},
    };
    for (const QByteArray &name : names) {
        const QString file = FileNameFromBytes(rawnames::Path(src, name));
        for (const auto &[label, command] : commands) {
            SCOPED_TRACE(std::string(label) + " " + name.toHex().toStdString());
            ClearWorkerFailure();
            EXPECT_EQ(command(file), wtrCheckFailed);
            const QString reason = WorkerTaskReason(wtrCheckFailed);
            EXPECT_TRUE(reason.contains(QStringLiteral("kein gültiger UTF-8-Text")))
                << reason.toStdString();
            EXPECT_TRUE(reason.contains(FileNameShown(ExtractFileName(file))))
                << reason.toStdString();
            EXPECT_EQ(rawnames::List(src), before);
            EXPECT_EQ(rawnames::Read(src, name), "photo bytes");
            EXPECT_EQ(rawnames::Read(src, rawnames::DecoyName()), "decoy bytes");
            EXPECT_EQ(Read(source), "source bytes");
            EXPECT_TRUE(rawnames::List(dst).isEmpty());
        }
    }
}

TEST_F(FileTasks, MoveAcrossFileSystems)
{
    struct stat here
    {
    };
    struct stat shm
    {
    };
    if (::stat(QFile::encodeName(dst).constData(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable file system (/dev/shm) on this machine";
    QTemporaryDir other(QStringLiteral("/dev/shm/jov-worker-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    const QString target = other.path() + QStringLiteral("/");

    Write(target + QStringLiteral("bild.jpg"), "older");
    EXPECT_EQ(Run<TJOVDLWorkerTaskFileMoveImage>(source, target), 5);
    EXPECT_EQ(Read(target + QStringLiteral("bild.jpg")), QByteArray("older"));
    QFile::remove(target + QStringLiteral("bild.jpg"));

    EXPECT_EQ(Run<TJOVDLWorkerTaskFileMoveImage>(source, target), 0);
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(Read(target + QStringLiteral("bild.jpg")), QByteArray("source bytes"));
    EXPECT_EQ(QFileInfo(target + QStringLiteral("bild.jpg")).lastModified().toUTC(),
              QDateTime(QDate(2014, 5, 17), QTime(10, 30, 0), Qt::UTC));
}

// Another program writes the photo anew while the paste copies it onto another file system: the
// paste fails and tells so in German, the photo stays where it was as the other program left it,
// and nothing is left in the target folder.
TEST_F(FileTasks, APhotoWrittenWhileMovedAcrossFileSystemsStaysAndTheFailureIsTold)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/jov-worker-XXXXXX"));
    struct stat here
    {
    };
    struct stat shm
    {
    };
    if (!other.isValid() || ::stat(QFile::encodeName(dst).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(other.path()).constData(), &shm) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second writable file system (/dev/shm) on this machine";
    const QString photo = other.path() + QStringLiteral("/bild.jpg");
    const QByteArray bytes(300000, 'p');
    const QByteArray written(1000, 'n');
    for (const bool move : {true, false}) {
        SCOPED_TRACE(move ? "cut and pasted" : "copied and pasted");
        Write(photo, bytes);
        SetCopySeam(TCopySeam{[&](const QString &ASource) { Write(ASource, written); }});
        ClearWorkerFailure();
        const int result = move ? Run<TJOVDLWorkerTaskFileMoveImage>(photo, dst)
                                : Run<TJOVDLWorkerTaskFileCopyImage>(photo, dst);
        SetCopySeam(TCopySeam());
        EXPECT_EQ(result, move ? wtrMoveFailed : wtrCopyFailed);
        EXPECT_EQ(WorkerTaskReason(result),
                  (move ? QStringLiteral("Verschieben fehlgeschlagen: ")
                        : QStringLiteral("Kopieren fehlgeschlagen: ")) +
                      QStringLiteral("Die Datei wurde kürzer, während sie kopiert wurde: Ein "
                                     "anderes Programm arbeitet mit ihr. Die Kopie wurde "
                                     "verworfen, an ihrem Platz wurde nichts gelöscht. Bitte "
                                     "versuchen Sie es noch einmal, wenn das andere Programm "
                                     "fertig ist."));
        EXPECT_EQ(Read(photo), written);
        EXPECT_EQ(QDir(dst).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList());
    }
}

TEST(FileImageIndex, DecodingScaleFollowsTheCellHeight)
{
    struct Case
    {
        int height, thumbHeight;
        TJPEGScale scale;
    };
    const Case cases[] = {
        {3000, 150, jsEighth},  // 4000 x 3000 at an eighth: 375 lines
        {400, 150, jsHalf},     // 600 x 400 at a half: 200 lines
        {300, 150, jsFullSize}, // the cell is exactly half the picture
        {3000, 0, jsFullSize},  // no cell height: full size
        {100000, 10, jsEighth}, // never below an eighth
        {1200, 150, jsQuarter}, // 300 lines at a quarter: exactly twice the cell
        {1201, 150, jsEighth},  // 301 lines at a quarter (rounded up, as libjpeg does)
    };
    for (const Case &c : cases)
        EXPECT_EQ(TJOVDLWorkerThreadFile::IndexDecodeScale(c.height, c.thumbHeight), c.scale)
            << c.height << " / " << c.thumbHeight;
}

} // namespace
