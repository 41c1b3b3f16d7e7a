// The writer of the program's own files on a disk that is full: a real small file system (tmpfs)
// mounted in a mount namespace of its own, filled to the last byte, in which a child run of this
// program writes. What the user reads must be true: an earlier version is said to be kept only
// where there is one, the verb agrees with the work, and the failures of one close come in one
// message. A file of two names keeps one content, on failure and on success.
// Names as long as the file system allows are written; a file the user may write in a folder that
// takes no new file is written in place, and a refusal names its real cause.

#include "testenv.h"
#include "uFileSave.h"
#include "uFileWrite.h"
#include "unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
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

mode_t ModeOf(const QString &AFileName)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(AFileName).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

QStringList Entries(const QString &AFolder)
{
    return QDir(AFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                   QDir::NoDotAndDotDot);
}

// A file name of exactly ABytes bytes in UTF-8, most of it umlauts (two bytes each).
QString NameOfBytes(int ABytes)
{
    QString name = QStringLiteral("Prüfplan-");
    const QString end = QStringLiteral(".xml");
    while (name.toUtf8().size() + end.toUtf8().size() + 2 <= ABytes)
        name += QStringLiteral("ä");
    if (name.toUtf8().size() + end.toUtf8().size() < ABytes)
        name += QLatin1Char('x');
    return name + end;
}

} // namespace

// Every name the file system allows (255 bytes) is written, new and over an old file: the
// partial file beside it has a short name of its own, and none is left behind.
TEST(FileWriteUnderALongName, EveryAllowedLengthIsWritten)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("lange-namen/");
    for (int bytes = 249; bytes <= 255; ++bytes) {
        for (const bool existed : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 bytes, %2")
                             .arg(bytes)
                             .arg(existed ? "old" : "new")
                             .toStdString());
            QDir(folder).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString name = NameOfBytes(bytes);
            ASSERT_EQ(QFile::encodeName(name).size(), bytes);
            const QString file = folder + name;
            if (existed) {
                Write(file, "<alt/>");
                ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
            }
            const QByteArray plan =
                "<JOVTestProject>" + QByteArray(5000, 'p') + "</JOVTestProject>";
            const TFileWriteResult written = WriteFileWhole(file, plan);
            ASSERT_TRUE(written.Ok) << written.Reason.toStdString();
            EXPECT_EQ(ReadAll(file), plan);
            EXPECT_EQ(ModeOf(file), existed ? 0640u : 0600u);
            EXPECT_EQ(Entries(folder), QStringList{name});
        }
    }
}

namespace {

struct TPlaceCase
{
    const char *Name;
    // Prepares the file in AShared (which then takes no new file) and returns the name written.
    std::function<QString(const QString &AShared, const QString &AOwn)> Prepare;
    bool Saved;
    QString Reason; // for a refusal; "%1" stands for the shared folder
    bool OldKept;
};

} // namespace

// As an ordinary account (rights bind no administrator): a folder that takes no new file, with
// files of every kind of right in it.
TEST(FileWriteInAFolderThatTakesNoNewFile, DISABLED_EachCase)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    ASSERT_NE(::geteuid(), 0u) << "rights bind no administrator";
    const QByteArray old = "[GLOBAL]\nKonfigTyp=FILE\n";
    const QByteArray fresh = "[GLOBAL]\nKonfigTyp=FILE\nDBFILE=/daten/jov.fdb\n";
    const auto file = [&old](const QString &AName, mode_t AMode) {
        Write(AName, old);
        EXPECT_EQ(::chmod(QFile::encodeName(AName).constData(), AMode), 0);
        return AName;
    };
    const std::vector<TPlaceCase> cases = {
        {"a file the user may write",
         [&](const QString &AShared, const QString &) {
             return file(AShared + QStringLiteral("JOVSystem.ini"), 0640);
         },
         true, QString(), false},
        {"a link from the data folder to a file the user may write",
         [&](const QString &AShared, const QString &AOwn) {
             file(AShared + QStringLiteral("JOVSystem.ini"), 0600);
             EXPECT_TRUE(QFile::link(AShared + QStringLiteral("JOVSystem.ini"),
                                     AOwn + QStringLiteral("JOVSystem.ini")));
             return AOwn + QStringLiteral("JOVSystem.ini");
         },
         true, QString(), false},
        {"a file the user protected (0400)",
         [&](const QString &AShared, const QString &) {
             return file(AShared + QStringLiteral("JOVSystem.ini"), 0400);
         },
         false, QStringLiteral("Die Datei ist schreibgeschützt"), true},
        {"a file only its group may write (0460)",
         [&](const QString &AShared, const QString &) {
             return file(AShared + QStringLiteral("JOVSystem.ini"), 0460);
         },
         false, QStringLiteral("Ihr Benutzer hat kein Schreibrecht auf diese Datei"), true},
        {"a file that is not there",
         [&](const QString &AShared, const QString &) {
             return AShared + QStringLiteral("JOVSystem.ini");
         },
         false, QStringLiteral("Ihr Benutzer darf im Ordner \"%1\" keine Datei anlegen"), false},
    };
    int number = 0;
    for (const TPlaceCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString place = testenv::TempFolder() + QStringLiteral("fall%1/").arg(++number);
        const QString shared = place + QStringLiteral("gemeinsam");
        const QString own = place + QStringLiteral("daten/");
        ASSERT_TRUE(QDir().mkpath(shared));
        ASSERT_TRUE(QDir().mkpath(own));
        const QString name = c.Prepare(shared + QLatin1Char('/'), own);
        const QString real = FileBehindLinks(name);
        const ino_t inode = InodeOf(real);
        const mode_t mode = ModeOf(real);
        const QStringList before = Entries(shared);
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0555), 0);

        const TFileWriteResult written = WriteFileWhole(name, fresh);
        EXPECT_EQ(written.Ok, c.Saved) << written.Reason.toStdString();
        const QString reason =
            c.Reason.contains(QStringLiteral("%1")) ? c.Reason.arg(shared) : c.Reason;
        EXPECT_EQ(written.Reason.toStdString(), reason.toStdString());
        EXPECT_EQ(written.OldKept, c.OldKept);
        EXPECT_EQ(ReadAll(real), inode ? (c.Saved ? fresh : old) : QByteArray());
        EXPECT_EQ(InodeOf(real), inode) << "the file was replaced, not written";
        EXPECT_EQ(ModeOf(real), mode) << "a right was changed";
        EXPECT_EQ(Entries(shared), before);
        EXPECT_EQ(QFileInfo(name).isSymLink(), name != real) << "the link was replaced";
        ::chmod(QFile::encodeName(shared).constData(), 0700);
    }
}

TEST(FileWriteInAFolderThatTakesNoNewFile, AWritableFileIsWrittenInPlaceARefusalNamesItsCause)
{
    EXPECT_TRUE(unpriv::ChildTestPasses(
        QStringLiteral("FileWriteInAFolderThatTakesNoNewFile.DISABLED_EachCase"), 60000));
}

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

// An append that cannot learn the file's size writes nothing: the end it would cut back to on a
// failure is unknown, so the file keeps every byte it had.
TEST(FileAppendWithoutItsSize, WritesNothingAndKeepsTheFile)
{
    const QString log = testenv::TempFolder() + QStringLiteral("protokoll.log");
    Write(log, "erste Zeile\n");
    struct TNoSize
    {
        TNoSize() { SetAppendStatFailure(EIO); }
        ~TNoSize() { SetAppendStatFailure(0); }
    };
    {
        const TNoSize noSize;
        const TFileWriteResult appended = AppendFileWhole(log, "zweite Zeile\n");
        EXPECT_FALSE(appended.Ok);
        EXPECT_EQ(appended.Errno, EIO);
        EXPECT_TRUE(appended.OldKept);
    }
    EXPECT_EQ(ReadAll(log), QByteArray("erste Zeile\n"));
    EXPECT_TRUE(AppendFileWhole(log, "zweite Zeile\n").Ok);
    EXPECT_EQ(ReadAll(log), QByteArray("erste Zeile\nzweite Zeile\n"));
}
