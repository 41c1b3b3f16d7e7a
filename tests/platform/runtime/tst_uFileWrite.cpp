// The writer of the program's own files on a disk that is full: a real small file system (tmpfs)
// mounted in a mount namespace of its own, filled to the last byte, in which a child run of this
// program writes. What the user reads must be true: an earlier version is said to be kept only
// where there is one, the verb agrees with the work, and the failures of one close come in one
// message. A file of two names keeps one content, on failure and on success.

#include "testenv.h"
#include "uFileWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString &AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString &AFileName, const QByteArray &AData)
{
    QFile file(AFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << AFileName.toStdString();
    ASSERT_EQ(file.write(AData), AData.size());
}

ino_t InodeOf(const QString &AFileName)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(AFileName).constData(), &st) == 0 ? st.st_ino : 0;
}

// Fills the file system of AFolder until a write fails for want of room.
void Fill(const QString &AFolder)
{
    QFile filler(AFolder + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    // A last run of single bytes takes what a block did not.
    while (filler.write("f", 1) == 1 && filler.flush()) {
    }
}

} // namespace

TEST(FileWriteOnAFullDisk, TellsTheTruthAndKeepsEveryName)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system (tmpfs) needs root; this account is not";
    const QString disk = testenv::TempFolder() + QStringLiteral("voll");
    ASSERT_TRUE(QDir().mkpath(disk));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JOV_TEST_FULL_DISK"), disk);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                 QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("mount -t tmpfs -o size=1m tmpfs \"$0\" && exec \"$@\""), disk,
                 QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=FileWriteOnAFullDisk.DISABLED_Child"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool ended = child.waitForFinished(60000);
    if (!ended) {
        child.kill();
        child.waitForFinished(10000);
    }
    const QString output = QString::fromUtf8(child.readAll());
    if (output.contains(QStringLiteral("mount: ")) && output.contains(QStringLiteral("denied")))
        GTEST_SKIP() << "no file system may be mounted here: " << output.toStdString();
    ASSERT_TRUE(ended) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(FileWriteOnAFullDisk, DISABLED_Child)
{
    const QString disk = qEnvironmentVariable("JOV_TEST_FULL_DISK");
    if (disk.isEmpty())
        GTEST_SKIP() << "only as the child run of TellsTheTruthAndKeepsEveryName";
    const QString old = disk + QStringLiteral("/JOVSystem.ini");
    const QString fresh = disk + QStringLiteral("/InfoView.xml");
    const QString twin = disk + QStringLiteral("/favorits.ini");
    const QString twinName = disk + QStringLiteral("/favorits-dotfiles.ini");
    Write(old, "[GLOBAL]\nKonfigTyp=FILE\n");
    Write(twin, "[FAV1]\nTYP=DIR\n");
    ASSERT_EQ(::link(QFile::encodeName(twin).constData(), QFile::encodeName(twinName).constData()),
              0);
    ASSERT_NO_FATAL_FAILURE(Fill(disk));
    const QByteArray big(qsizetype(64) * 1024, 'n');

    // A file that was there: kept, and said so.
    const TFileWriteResult onOld = WriteFileWhole(old, big);
    ASSERT_FALSE(onOld.Ok);
    EXPECT_TRUE(onOld.DiskFull());
    EXPECT_TRUE(onOld.OldKept);
    EXPECT_EQ(ReadAll(old), QByteArray("[GLOBAL]\nKonfigTyp=FILE\n"));
    EXPECT_EQ(FileNotSavedText(old, QStringLiteral("Die Einstellungen"), onOld, true),
              QStringLiteral("Der Datenträger ist voll: Die Einstellungen wurden nicht gespeichert "
                             "(Datei \"%1\"). Die bisherige Fassung der Datei bleibt erhalten. "
                             "Bitte schaffen Sie Platz auf dem Datenträger.")
                  .arg(old));

    // A file that was not there: no earlier version is promised.
    const TFileWriteResult onNew = WriteFileWhole(fresh, big);
    ASSERT_FALSE(onNew.Ok);
    EXPECT_TRUE(onNew.DiskFull());
    EXPECT_FALSE(onNew.OldKept);
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(
        FileNotSavedText(fresh, QStringLiteral("Die Anordnung der Informationsanzeige"), onNew),
        QStringLiteral("Der Datenträger ist voll: Die Anordnung der Informationsanzeige "
                       "wurde nicht gespeichert (Datei \"%1\"). Bitte schaffen Sie Platz auf "
                       "dem Datenträger.")
            .arg(fresh));

    // A file of two names: both keep the old content.
    const TFileWriteResult onTwin = WriteFileWhole(twin, big);
    EXPECT_FALSE(onTwin.Ok);
    EXPECT_TRUE(onTwin.OldKept);
    EXPECT_EQ(ReadAll(twin), QByteArray("[FAV1]\nTYP=DIR\n"));
    EXPECT_EQ(InodeOf(twin), InodeOf(twinName));

    // The failures of one close: one message that lists them all.
    QStringList told;
    SetFileNotSavedHandler([&told](const QString &AText) { told << AText; });
    ResetFileNotSavedNotes();
    {
        TFileNotSavedGathering closing(
            QStringLiteral("Beim Beenden wurde nicht alles gespeichert:"));
        NoteFileNotSaved(old, QStringLiteral("Die Einstellungen"), onOld, true);
        NoteFileNotSaved(fresh, QStringLiteral("Die Anordnung der Informationsanzeige"), onNew);
        NoteFileNotSaved(old, QStringLiteral("Die Einstellungen"), onOld, true);
        EXPECT_TRUE(told.isEmpty()) << "told before the close was over";
    }
    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Beim Beenden wurde nicht alles gespeichert:")));
    EXPECT_EQ(told[0].count(QStringLiteral("Die Einstellungen wurden nicht gespeichert")), 1);
    EXPECT_EQ(told[0].count(QStringLiteral("Die Anordnung der Informationsanzeige wurde nicht")),
              1);
    SetFileNotSavedHandler(nullptr);
    ResetFileNotSavedNotes();

    // Room again: the file of two names gets the new content under both.
    ASSERT_TRUE(QFile::remove(disk + QStringLiteral("/filler")));
    const ino_t inode = InodeOf(twin);
    ASSERT_TRUE(WriteFileWhole(twin, big).Ok);
    EXPECT_EQ(InodeOf(twin), inode) << "the two names now differ";
    EXPECT_EQ(InodeOf(twinName), inode);
    EXPECT_EQ(ReadAll(twinName), big);
}

// Notes held by the background work and by the close at the same time: each note is told once,
// in one box; work that ends while the close gathers hands its notes to the close's box, and a
// note the work took for a box of its own is not told again.
TEST(FileNotSavedGathering, GatheringsSideBySideTellEachNoteOnce)
{
    QStringList told;
    SetFileNotSavedHandler([&told](const QString &AText) { told << AText; });
    ResetFileNotSavedNotes();
    TFileWriteResult full;
    full.Ok = false;
    full.Errno = ENOSPC;
    full.Reason = QStringLiteral("kein Platz");
    const auto note = [&](const QString &AFile) {
        NoteFileNotSaved(AFile, QStringLiteral("Die Liste"), full);
    };
    {
        TFileNotSavedGathering closing(QStringLiteral("Beim Beenden:"));
        {
            TFileNotSavedGathering work(QStringLiteral("Bei der Arbeit:"));
            note(QStringLiteral("/daten/a"));
            EXPECT_EQ(work.TakeText(), FileNotSavedText(QStringLiteral("/daten/a"),
                                                        QStringLiteral("Die Liste"), full));
            note(QStringLiteral("/daten/b"));
        }
        EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
        note(QStringLiteral("/daten/c"));
    }
    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Beim Beenden:"))) << told[0].toStdString();
    EXPECT_FALSE(told[0].contains(QStringLiteral("/daten/a"))) << told[0].toStdString();
    EXPECT_EQ(told[0].count(QStringLiteral("/daten/b")), 1) << told[0].toStdString();
    EXPECT_EQ(told[0].count(QStringLiteral("/daten/c")), 1) << told[0].toStdString();

    // The older one ends first: what it held goes to the newer one, still told once.
    told.clear();
    {
        auto work = std::make_unique<TFileNotSavedGathering>(QStringLiteral("Bei der Arbeit:"));
        note(QStringLiteral("/daten/d"));
        TFileNotSavedGathering closing(QStringLiteral("Beim Beenden:"));
        note(QStringLiteral("/daten/e"));
        work.reset();
        EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
    }
    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Beim Beenden:"))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("/daten/d"))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("/daten/e"))) << told[0].toStdString();
    SetFileNotSavedHandler(nullptr);
    ResetFileNotSavedNotes();
}
