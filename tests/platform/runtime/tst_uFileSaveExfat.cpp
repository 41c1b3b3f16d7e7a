// Photos and the program's own files on a USB stick formatted exFAT and mounted through FUSE, as
// desktops mount sticks where the kernel has no exFAT driver: that file system can neither rename
// without replacing nor give a file a second name. A copy or move that must never replace still
// lands whole, an own file is saved, a taken name is never replaced, and each failure names its
// real cause.

#include "uFileSave.h"
#include "uFileWrite.h"
#include "uFiles.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs a tool to its end; its output, or empty with AOk false.
QString Run(const QString &AProgram, const QStringList &AArgs, bool &AOk)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(AProgram, AArgs);
    AOk = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
          process.exitCode() == 0;
    return QString::fromLocal8Bit(process.readAll()).trimmed();
}

// A fresh exFAT file system of 32 MB in an image file, on a loop device, mounted with exfat-fuse
// as a desktop mounts a stick (uid=, gid=, umask=002). Unmounted and freed when the object goes.
class TExfatStick
{
public:
    TExfatStick()
    {
        if (::geteuid() != 0) {
            FUnavailable = QStringLiteral("mounting the stick needs root");
            return;
        }
        for (const char *tool : {"mkfs.exfat", "mount.exfat-fuse", "losetup"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
                FUnavailable = QStringLiteral("%1 is missing (scripts/setup installs exfatprogs "
                                              "and exfat-fuse)")
                                   .arg(QLatin1String(tool));
                return;
            }
        }
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            FUnavailable = QStringLiteral("/dev/fuse is not available here");
            return;
        }
        const QString image = testenv::TempFolder() + QStringLiteral("stick.img");
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(32 << 20)) {
            FError = QStringLiteral("cannot make the image file");
            return;
        }
        file.close();
        bool ok = false;
        QString out = Run(QStringLiteral("mkfs.exfat"), {image}, ok);
        if (!ok) {
            FError = QStringLiteral("mkfs.exfat: ") + out;
            return;
        }
        out = Run(QStringLiteral("losetup"),
                  {QStringLiteral("-f"), QStringLiteral("--show"), image}, ok);
        if (!ok) {
            FUnavailable = QStringLiteral("no loop device to put the image on: ") + out;
            return;
        }
        FLoop = out;
        FMount = testenv::TempFolder() + QStringLiteral("stick");
        QDir().mkpath(FMount);
        out = Run(QStringLiteral("mount.exfat-fuse"),
                  {QStringLiteral("-o"),
                   QStringLiteral("uid=%1,gid=%2,umask=002").arg(::getuid()).arg(::getgid()), FLoop,
                   FMount},
                  ok);
        if (!ok) {
            FError = QStringLiteral("mount.exfat-fuse: ") + out;
            FMount.clear();
            return;
        }
        FMount += QLatin1Char('/');
    }
    ~TExfatStick()
    {
        bool ok = false;
        if (!FMount.isEmpty())
            Run(QStringLiteral("umount"), {FMount}, ok);
        if (!FLoop.isEmpty())
            Run(QStringLiteral("losetup"), {QStringLiteral("-d"), FLoop}, ok);
    }
    TExfatStick(const TExfatStick &) = delete;
    TExfatStick &operator=(const TExfatStick &) = delete;

    // Why the stick cannot be had on this machine at all (then the test is skipped).
    const QString &Unavailable() const { return FUnavailable; }
    // Why making it failed where it should have worked.
    const QString &Error() const { return FError; }
    // The mounted stick, ending with "/".
    const QString &Path() const { return FMount; }

private:
    QString FUnavailable;
    QString FError;
    QString FLoop;
    QString FMount;
};

QByteArray ReadAll(const QString &AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<fehlt>");
}

void Write(const QString &AFileName, const QByteArray &AData)
{
    QFile file(AFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << AFileName.toStdString();
    ASSERT_EQ(file.write(AData), AData.size());
}

qint64 MTimeSecs(const QString &AFileName)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(AFileName).constData(), &st) == 0 ? qint64(st.st_mtime) : -1;
}

// What the stick holds besides the case's own names: partial files or placeholders left behind.
QStringList LeftOver(const QString &AFolder, const QStringList &AExpected)
{
    QStringList left = QDir(AFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    for (const QString &name : AExpected)
        left.removeAll(name);
    return left;
}

const QByteArray kPhoto = QByteArray("\xFF\xD8\xFF\xE1 ein Foto ", 14).repeated(300);
const QByteArray kThere = QByteArrayLiteral("schon auf dem Stick");

struct TStickCase
{
    const char *Name;
    // The work; its reason (German) in AWhy when it fails.
    std::function<bool(const QString &ASource, const QString &ATarget, QString &AWhy)> Work;
    bool SourceOnStick;  // the photo lies on the stick too (else in a local folder)
    bool TargetTaken;    // a file of the target's name is there before
    bool Ok;             // the work succeeds
    const char *Reason;  // the reason of a failure
    bool SourceStays;    // the source is still there afterwards
    QByteArray Expected; // the target's content afterwards
    bool KeepsTime;      // the target has the source's file time
};

} // namespace

TEST(FileSaveOnExfatStick, NeverReplaceHoldsWithoutANoReplaceRename)
{
    const TExfatStick stick;
    if (!stick.Unavailable().isEmpty())
        GTEST_SKIP() << stick.Unavailable().toStdString();
    ASSERT_TRUE(stick.Error().isEmpty()) << stick.Error().toStdString();
    // The case is what it says: this file system has neither way to keep a name from being
    // replaced.
    {
        const QByteArray a = QFile::encodeName(stick.Path() + QStringLiteral("a"));
        const QByteArray b = QFile::encodeName(stick.Path() + QStringLiteral("b"));
        Write(QString::fromLocal8Bit(a), "a");
        EXPECT_NE(::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE),
                  0);
        EXPECT_EQ(errno, EINVAL);
        EXPECT_NE(::link(a.constData(), b.constData()), 0);
        EXPECT_EQ(errno, EPERM);
        ::unlink(a.constData());
    }
    const auto copy = [](const QString &ASource, const QString &ATarget, QString &AWhy) {
        return CopyFileKeepTime(ASource, ATarget, true, &AWhy);
    };
    const auto move = [](const QString &ASource, const QString &ATarget, QString &AWhy) {
        return MoveFileNoReplace(ASource, ATarget, &AWhy);
    };
    const auto saveNew = [](const QString &, const QString &ATarget, QString &AWhy) {
        return SaveFileWhole(ATarget, kPhoto, TSaveMode::smNoReplace, &AWhy) == 0;
    };
    const auto ownFile = [](const QString &, const QString &ATarget, QString &AWhy) {
        const TFileWriteResult written = WriteFileWhole(ATarget, kPhoto);
        AWhy = written.Reason;
        return written.Ok;
    };
    const auto keptAside = [](const QString &ASource, const QString &ATarget, QString &AWhy) {
        const int err = RenameNoReplace(ASource, ATarget);
        AWhy = err ? FileErrorText(err) : QString();
        return err == 0;
    };
    const std::vector<TStickCase> cases = {
        {"a photo copied onto the stick", copy, false, false, true, "", true, kPhoto, true},
        {"a photo moved onto the stick from another file system", move, false, false, true, "",
         false, kPhoto, true},
        {"a photo moved within the stick", move, true, false, true, "", false, kPhoto, true},
        {"a photo saved onto the stick, never replacing", saveNew, false, false, true, "", true,
         kPhoto, false},
        {"an own file saved new", ownFile, false, false, true, "", true, kPhoto, false},
        {"an own file saved over its older version", ownFile, false, true, true, "", true, kPhoto,
         false},
        {"a file kept aside under a free name", keptAside, true, false, true, "", false, kPhoto,
         true},
        {"a photo copied onto a name that is taken", copy, false, true, false,
         "Eine Datei dieses Namens ist schon vorhanden.", true, kThere, false},
        {"a photo moved onto a name that is taken", move, true, true, false,
         "Eine Datei dieses Namens ist schon vorhanden.", true, kThere, false},
        {"a photo saved onto a name that is taken", saveNew, false, true, false,
         "Eine Datei dieses Namens ist schon vorhanden.", true, kThere, false},
        {"a file kept aside onto a name that is taken", keptAside, true, true, false,
         "Eine Datei dieses Namens ist schon vorhanden.", true, kThere, false},
    };
    const QString local = testenv::TempFolder() + QStringLiteral("lokal/");
    ASSERT_TRUE(QDir().mkpath(local));
    int n = 0;
    for (const TStickCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString folder = stick.Path() + QStringLiteral("fall%1/").arg(++n);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString source =
            (c.SourceOnStick ? folder : local) + QStringLiteral("quelle%1.jpg").arg(n);
        const QString target = folder + QStringLiteral("ziel.jpg");
        Write(source, kPhoto);
        // A photo from the camera: its time is kept by a copy.
        const struct timespec old[2] = {{1500000000, 0}, {1500000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), old, 0), 0);
        if (c.TargetTaken)
            Write(target, kThere);
        QString why;
        EXPECT_EQ(c.Work(source, target, why), c.Ok) << why.toStdString();
        EXPECT_EQ(why.toStdString(), c.Reason);
        EXPECT_EQ(ReadAll(target), c.Expected);
        EXPECT_EQ(QFileInfo::exists(source), c.SourceStays);
        if (c.SourceStays) {
            EXPECT_EQ(ReadAll(source), kPhoto);
        }
        if (c.KeepsTime) {
            EXPECT_EQ(MTimeSecs(target), 1500000000) << "the photo's time was not kept";
        }
        QStringList names{QStringLiteral("ziel.jpg")};
        if (c.SourceOnStick && c.SourceStays)
            names << QFileInfo(source).fileName();
        EXPECT_EQ(LeftOver(folder, names), QStringList()) << "left behind on the stick";
    }
}

// A failure on the stick names its cause, and leaves no placeholder of the name behind.
TEST(FileSaveOnExfatStick, AFailureNamesItsCauseAndLeavesNoPlaceholder)
{
    const TExfatStick stick;
    if (!stick.Unavailable().isEmpty())
        GTEST_SKIP() << stick.Unavailable().toStdString();
    ASSERT_TRUE(stick.Error().isEmpty()) << stick.Error().toStdString();
    struct TCase
    {
        const char *Name;
        QByteArray Photo;
        const char *Target; // under the stick
        const char *Reason;
    };
    const std::vector<TCase> cases = {
        {"a photo larger than the free room", QByteArray(40 << 20, 'x'), "gross.jpg",
         "Der Datenträger ist voll."},
        {"a folder that is not there", kPhoto, "fehlt/ziel.jpg",
         "Die Datei oder der Ordner ist nicht vorhanden."},
        {"a name the stick does not take", kPhoto, "12:30 Uhr.jpg",
         "Der Datenträger erlaubt diesen Dateinamen nicht (FAT und exFAT nehmen keines der "
         "Zeichen : ? * \" < > | \\ an)."},
    };
    const QString source = testenv::TempFolder() + QStringLiteral("quelle.jpg");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Write(source, c.Photo);
        const QString target = stick.Path() + QString::fromUtf8(c.Target);
        for (const bool move : {false, true}) {
            SCOPED_TRACE(move ? "moved" : "copied");
            QString why;
            EXPECT_FALSE(move ? MoveFileNoReplace(source, target, &why)
                              : CopyFileKeepTime(source, target, true, &why));
            EXPECT_EQ(why.toStdString(), c.Reason);
            EXPECT_EQ(ReadAll(source), c.Photo) << "the source was touched";
            EXPECT_EQ(LeftOver(stick.Path(), {}), QStringList());
        }
    }
}

// The stick can neither rename without replacing nor give a second name: the name is taken by an
// empty placeholder of the program's own, and the file renamed over it. Another program may put a
// file of its own under the name at any moment: that file is never replaced nor removed, before
// the rename or after a rename that failed; a placeholder of the program's own never stays.
TEST(FileSaveOnExfatStick, AnotherProgramsFileUnderThePlaceholdersNameStays)
{
    const TExfatStick stick;
    if (!stick.Unavailable().isEmpty())
        GTEST_SKIP() << stick.Unavailable().toStdString();
    ASSERT_TRUE(stick.Error().isEmpty()) << stick.Error().toStdString();
    const QByteArray kTheirs = "die Datei eines anderen Programms";
    const auto putTheirs = [&](const QString &ATo) {
        ::unlink(QFile::encodeName(ATo).constData());
        Write(ATo, kTheirs);
    };
    struct TCase
    {
        const char *Name;
        TPlaceholderSeam Seam;
        int Result;
        QByteArray Target; // what the name holds afterwards ("<fehlt>": nothing is there)
    };
    const std::vector<TCase> cases = {
        {"nothing comes between", {}, 0, kPhoto},
        {"another file takes the name before the rename", {putTheirs, nullptr, 0}, EEXIST, kTheirs},
        {"the rename fails", {nullptr, nullptr, EIO}, EIO, QByteArray("<fehlt>")},
        {"the rename fails and another file took the name meanwhile",
         {nullptr, putTheirs, EIO},
         EIO,
         kTheirs},
    };
    struct TNoSeam
    {
        ~TNoSeam() { SetPlaceholderSeam({}); }
    } noSeam;
    int n = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString source = stick.Path() + QStringLiteral("quelle%1.jpg").arg(n);
        const QString target = stick.Path() + QStringLiteral("ziel%1.jpg").arg(n++);
        Write(source, kPhoto);
        SetPlaceholderSeam(c.Seam);
        EXPECT_EQ(RenameNoReplace(source, target), c.Result);
        SetPlaceholderSeam({});
        EXPECT_EQ(ReadAll(target), c.Target);
        EXPECT_EQ(QFileInfo::exists(source), c.Result != 0) << "the source went on a failure";
        ::unlink(QFile::encodeName(source).constData());
        ::unlink(QFile::encodeName(target).constData());
        EXPECT_EQ(LeftOver(stick.Path(), {}), QStringList());
    }
}
