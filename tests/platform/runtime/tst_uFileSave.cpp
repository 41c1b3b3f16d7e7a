// Saving the user's files whole: a file is only ever replaced by a complete new one, a failure
// leaves the old one byte for byte and names its reason in German, and the partial names stay
// short whatever the target's name.

#include "uFileSave.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Write(const QString &APath, const QByteArray &ABytes)
{
    QFile file(APath);
    file.open(QIODevice::WriteOnly);
    file.write(ABytes);
    return APath;
}

QByteArray Read(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<fehlt>");
}

mode_t ModeOf(const QString &APath)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(APath).constData(), &st) == 0 ? st.st_mode : 0;
}

// Files this process writes may not grow past ABytes while it lives (the write past it fails with
// "File too large", as a full disk refuses with "No space left on device").
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t ABytes)
    {
        FOldSignal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit limit = FOld;
        limit.rlim_cur = ABytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldSignal);
    }

private:
    rlimit FOld{};
    void (*FOldSignal)(int) = nullptr;
};

const QByteArray kOld = QByteArrayLiteral("das alte Foto");
const QByteArray kNew(100000, 'n');

TEST(FileSave, OnlyAWholeFileTakesTheName)
{
    struct Case
    {
        const char *Name;
        QString Target;
        std::function<void(const QString &AFolder)> Prepare;
        TSaveMode Mode;
        int Errno;
        const char *Reason;
        QByteArray After; // the target's content afterwards
    };
    const QString name255 = QString(251, QLatin1Char('x')) + QStringLiteral(".jpg");
    const Case cases[] = {
        {"a new file", "neu.jpg", [](const QString &) {}, TSaveMode::smReplace, 0, "", kNew},
        {"an existing file is replaced", "alt.jpg",
         [](const QString &f) { Write(f + "alt.jpg", kOld); }, TSaveMode::smReplace, 0, "", kNew},
        {"a 255-byte name", name255, [](const QString &) {}, TSaveMode::smNoReplace, 0, "", kNew},
        {"never replacing: the name is taken", "alt.jpg",
         [](const QString &f) { Write(f + "alt.jpg", kOld); }, TSaveMode::smNoReplace, EEXIST,
         "Eine Datei dieses Namens ist schon vorhanden.", kOld},
        {"a write-protected file", "alt.jpg",
         [](const QString &f) {
             Write(f + "alt.jpg", kOld);
             ::chmod(QFile::encodeName(f + "alt.jpg").constData(), 0444);
         },
         TSaveMode::smReplace, EACCES, "Die Datei ist schreibgeschützt.", kOld},
        {"a folder of that name", "ordner.jpg",
         [](const QString &f) { QDir(f).mkdir("ordner.jpg"); }, TSaveMode::smReplace, EISDIR,
         "Unter diesem Namen steht ein Ordner.", "<fehlt>"},
        {"no room for the new file", "alt.jpg",
         [](const QString &f) { Write(f + "alt.jpg", kOld); }, TSaveMode::smReplace, EFBIG,
         "Die Datei wäre größer, als das System diesem Benutzer erlaubt (Grenze der Dateigröße: "
         "4 KB, ulimit -f).",
         kOld},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString folder = testenv::TempFolder() + QStringLiteral("fall%1/").arg(++index);
        ASSERT_TRUE(QDir().mkpath(folder));
        c.Prepare(folder);
        QString why;
        int err = 0;
        {
            std::unique_ptr<TFileSizeLimit> limit;
            if (c.Errno == EFBIG)
                limit = std::make_unique<TFileSizeLimit>(4096);
            err = SaveFileWhole(folder + c.Target, kNew, c.Mode, &why);
        }
        EXPECT_EQ(err, c.Errno);
        EXPECT_EQ(why, c.Errno ? QString::fromUtf8(c.Reason) : QString());
        if (c.Errno != EISDIR) {
            EXPECT_EQ(Read(folder + c.Target), c.After);
        }
        // Nothing but the target is in the folder: no partial file stays.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{c.Target});
    }
}

TEST(FileSave, AReplacedFileKeepsItsPermissionsAndANewOneFollowsTheUmask)
{
    const QString folder = testenv::TempFolder();
    Write(folder + "alt.jpg", kOld);
    ::chmod(QFile::encodeName(folder + "alt.jpg").constData(), 0640);
    ASSERT_EQ(SaveFileWhole(folder + "alt.jpg", kNew, TSaveMode::smReplace), 0);
    EXPECT_EQ(ModeOf(folder + "alt.jpg") & 07777, 0640u);

    const mode_t mask = ::umask(022);
    ASSERT_EQ(SaveFileWhole(folder + "neu.jpg", kNew, TSaveMode::smReplace), 0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(folder + "neu.jpg") & 07777, 0644u);
}

// A link chosen as the target is replaced by the new file; the photo it showed stays.
TEST(FileSave, ALinkIsReplacedAndThePhotoItShowedStays)
{
    const QString folder = testenv::TempFolder();
    Write(folder + "foto.jpg", kOld);
    ASSERT_EQ(::symlink("foto.jpg", QFile::encodeName(folder + "link.jpg").constData()), 0);
    ASSERT_EQ(SaveFileWhole(folder + "link.jpg", kNew, TSaveMode::smReplace), 0);
    EXPECT_FALSE(QFileInfo(folder + "link.jpg").isSymLink());
    EXPECT_EQ(Read(folder + "link.jpg"), kNew);
    EXPECT_EQ(Read(folder + "foto.jpg"), kOld);
}

TEST(FileSave, PartialNamesAreShortAndKnown)
{
    const QString folder = testenv::TempFolder();
    QString path;
    const int fd = CreatePartFile(folder, path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString name = QFileInfo(path).fileName();
    EXPECT_TRUE(IsPartFileName(name)) << name.toStdString();
    EXPECT_LE(name.toUtf8().size(), 40);
    EXPECT_TRUE(name.startsWith(QLatin1Char('.'))); // hidden in every folder view
    for (const char *other : {"bild.jpg", ".bild.jpg.123.part", ".jov-urlaub.part", "jov-.part"})
        EXPECT_FALSE(IsPartFileName(QString::fromUtf8(other))) << other;
    // A partial file of this run, which lives, is never taken for a leftover.
    EXPECT_EQ(RemoveStalePartFiles(folder, true), 0);
    EXPECT_TRUE(QFileInfo::exists(path));
}

} // namespace
