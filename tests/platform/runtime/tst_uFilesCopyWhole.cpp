// A copy or a move onto another file system (a real one: the photo on a memory file system, the
// target on the disk, as a photo from a stick or a RAM disk pasted into the home) is whole or
// fails. Another program that writes the photo while it is copied (it shortens it, appends to it,
// writes into it, or puts a new file under its name) fails the copy with that reason: the copy is
// dropped, no partial file stays beside the target, and the source is never deleted; the photo
// stays as the other program left it.

#include "uFiles.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray N(const QString &APath)
{
    return QFile::encodeName(APath);
}

QByteArray Pattern(int ASize, int ASeed)
{
    QByteArray bytes(ASize, '\0');
    for (int i = 0; i < ASize; ++i)
        bytes[i] = char((i * 7 + i / 251 + ASeed) & 0xFF);
    return bytes;
}

void Write(const QString &AFileName, const QByteArray &AData)
{
    QFile file(AFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << AFileName.toStdString();
    ASSERT_EQ(file.write(AData), AData.size());
}

QByteArray ReadAll(const QString &AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The photo: more than the first block a copy writes, so that the other program acts in the
// middle of the copy.
const QByteArray &Photo()
{
    static const QByteArray bytes = Pattern(1 << 20, 0);
    return bytes;
}

// What the other program left under the photo's name.
const QByteArray &Theirs()
{
    static const QByteArray bytes = Pattern(300000, 99);
    return bytes;
}

const char *const kTail = ", während sie kopiert wurde: Ein anderes Programm arbeitet mit ihr. "
                          "Die Kopie wurde verworfen, an ihrem Platz wurde nichts gelöscht. Bitte "
                          "versuchen Sie es noch einmal, wenn das andere Programm fertig ist.";

struct TChange
{
    const char *Name;
    std::function<void(const QString &ASource)> Do; // as the other program, during the copy
    const char *Reason;                             // empty: the copy is whole
    QByteArray Left; // what the other program leaves under the photo's name
};

std::vector<TChange> Changes()
{
    return {
        {"nobody writes the photo", [](const QString &) {}, "", Photo()},
        {"the photo shrinks (written anew: emptied, then its first bytes)",
         [](const QString &A) {
             ASSERT_EQ(::truncate(N(A).constData(), 0), 0);
             const int fd = ::open(N(A).constData(), O_WRONLY | O_CLOEXEC);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::write(fd, Photo().constData(), 100000), 100000);
             ::close(fd);
         },
         "Die Datei wurde kürzer", Photo().left(100000)},
        {"the photo grows (appended to)",
         [](const QString &A) {
             const int fd = ::open(N(A).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::write(fd, "more", 4), 4);
             ::close(fd);
         },
         "Die Datei wurde länger", Photo() + "more"},
        {"the photo is written into at its size",
         [](const QString &A) {
             const int fd = ::open(N(A).constData(), O_WRONLY | O_CLOEXEC);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::pwrite(fd, "edit", 4, 500000), 4);
             ::close(fd);
         },
         "Die Datei wurde geändert", Photo().left(500000) + "edit" + Photo().mid(500004)},
        {"the photo is replaced (a new file renamed over it)",
         [](const QString &A) {
             Write(A + ".neu", Theirs());
             ASSERT_EQ(::rename(N(A + ".neu").constData(), N(A).constData()), 0);
         },
         "Die Datei wurde ersetzt, umbenannt oder gelöscht", Theirs()},
        {"the photo is deleted", [](const QString &A) { ASSERT_EQ(::unlink(N(A).constData()), 0); },
         "Die Datei wurde ersetzt, umbenannt oder gelöscht", "<missing>"},
    };
}

// The names in AFolder, hidden ones (partial files) too.
QStringList Entries(const QString &AFolder)
{
    return QDir(AFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                   QDir::System);
}

} // namespace

TEST(CopyWhole, ASourceChangedWhileCopiedToAnotherFileSystemFailsAndStays)
{
    const QString target = testenv::TempFolder() + QStringLiteral("ziel/");
    ASSERT_TRUE(QDir().mkpath(target));
    // A memory file system every account may write into, beside the test's folder on the disk.
    struct stat disk
    {
    };
    struct stat shm
    {
    };
    if (::stat(N(target).constData(), &disk) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        disk.st_dev == shm.st_dev || ::access("/dev/shm", W_OK | X_OK) != 0)
        GTEST_SKIP() << "no second writable file system (/dev/shm) beside the test's folder";
    const QTemporaryDir memory(QStringLiteral("/dev/shm/jov-copy-XXXXXX"));
    ASSERT_TRUE(memory.isValid());
    const QString folder = memory.path() + QStringLiteral("/");

    int n = 0;
    for (const TChange &c : Changes()) {
        for (const bool move : {false, true}) {
            SCOPED_TRACE(std::string(move ? "moved: " : "copied: ") + c.Name);
            const QString source = folder + QStringLiteral("foto%1.jpg").arg(++n);
            const QString copy = target + QStringLiteral("foto%1.jpg").arg(n);
            Write(source, Photo());
            // A photo from the camera: its time lies in the past, so that any write shows in it.
            const struct timespec old[2] = {{1500000000, 0}, {1500000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, N(source).constData(), old, 0), 0);
            int seen = 0;
            SetCopySeam(TCopySeam{[&](const QString &ASource) {
                ++seen;
                EXPECT_EQ(ASource, source);
                c.Do(ASource);
            }});
            QString why;
            const bool done = move ? MoveFileNoReplace(source, copy, &why)
                                   : CopyFileKeepTime(source, copy, true, &why);
            SetCopySeam(TCopySeam());
            EXPECT_EQ(seen, 1) << "the copy was no copy across file systems";
            if (*c.Reason == 0) {
                EXPECT_TRUE(done) << why.toStdString();
                EXPECT_TRUE(ReadAll(copy) == Photo());
                EXPECT_EQ(ReadAll(source), move ? QByteArray("<missing>") : Photo());
                EXPECT_EQ(Entries(target), QStringList{QFileInfo(copy).fileName()});
                QFile::remove(copy);
                continue;
            }
            EXPECT_FALSE(done);
            EXPECT_EQ(why.toStdString(), std::string(c.Reason) + kTail);
            EXPECT_EQ(Entries(target), QStringList()) << "a copy or a partial file stayed";
            EXPECT_TRUE(ReadAll(source) == c.Left) << "the photo is not as the other left it";
        }
    }
}
