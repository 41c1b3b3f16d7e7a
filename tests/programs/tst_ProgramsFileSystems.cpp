// The programs on file systems and shared files as users meet them: a USB stick formatted exFAT
// and mounted through FUSE (no rename without replacing, no second names) as the data folder and
// as the target of pasted photos; and a settings file that another account swaps for a named pipe
// while the program saves it at its close.

#include "programs_fixture.h"

#include <QElapsedTimer>
#include <QMap>
#include <QStandardPaths>

#include <atomic>
#include <iostream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>

using namespace programs;

namespace {

// The account that plays the other user (nobody).
constexpr uid_t kOther = 65534;

// Runs a shell command as root with $h the home, $D the data folder (XDG_DATA_HOME), $u and $g
// the account's numbers; false (and the output) when it failed.
bool AsRoot(const THome &AHome, const QString &ACommand, QString *AOutput)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("h"), AHome.Path());
    env.insert(QStringLiteral("D"), AHome.DataFolder());
    env.insert(QStringLiteral("u"), QString::number(AHome.Account().Uid));
    env.insert(QStringLiteral("g"), QString::number(AHome.Account().Gid));
    QByteArray out;
    const int code =
        desk::Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), ACommand}, env, &out, 60000);
    *AOutput = QString::fromLocal8Bit(out);
    return code == 0;
}

QByteArray ReadAll(const QString &AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Starts the program and confirms every box it shows until its main window is there; the texts
// of the boxes in ABoxes. The start logo (400 pixels wide, with the program's name for a title)
// is no main window: a slow start shows it long before its window or a box comes.
quint64 StartTellingBoxes(TProgram &AProgram, const QString &ATitle, const QStringList &AArgs,
                          QStringList &ABoxes)
{
    if (!AProgram.Start(AArgs))
        return 0;
    quint64 window = 0;
    WaitFor(
        [&] {
            for (const char *title : {"Warnung", "Information", "Fehler"})
                if (const quint64 box = AProgram.WaitForWindow(QLatin1String(title), 0, 1)) {
                    if (const QString text = BoxText(box);
                        !text.isEmpty() && !ABoxes.contains(text))
                        ABoxes << text;
                    Activate(box) && Key(QStringLiteral("Return"));
                }
            window = AProgram.WaitForWindow(ATitle, 500, 1);
            return window != 0 || !AProgram.Running();
        },
        kWindowMs, 500);
    return window;
}

// Closes the program and reads every box it shows meanwhile.
void CloseTellingBoxes(TProgram &AProgram, quint64 AWindow, QStringList &ABoxes)
{
    WaitFor(
        [&] {
            const QList<quint64> windows = AProgram.Windows();
            for (const quint64 box : windows) {
                if (box == AWindow)
                    continue;
                if (const QString text = BoxText(box); !text.isEmpty() && !ABoxes.contains(text))
                    ABoxes << text;
                Activate(box) && Key(QStringLiteral("Return"));
            }
            if (windows.contains(AWindow) && windows.size() == 1) {
                Activate(AWindow);
                Key(QStringLiteral("alt+F4"));
            }
            return !AProgram.Running();
        },
        kExitMs * 3, 1000);
}

} // namespace

// The data folder (XDG_DATA_HOME) on an exFAT stick mounted through FUSE, as desktops mount it
// (uid=, gid=, umask=002). JOVSystem starts without a box and makes its own catalogue there, a
// photo copied in a folder and pasted into a folder on the stick lands there whole, and at the
// close its own files are saved on the stick; JOVAdmin starts there too with its own settings.
TEST_F(Programs, OwnFilesAndPastedPhotosLandOnAnExfatStick)
{
    if (!FHome->Account().Dropped)
        GTEST_SKIP() << "mounting the stick needs root";
    for (const char *tool : {"mkfs.exfat", "mount.exfat-fuse", "losetup"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool
                         << " is missing (scripts/setup installs exfatprogs and exfat-fuse)";
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "/dev/fuse is not available here";
    QString out;
    ASSERT_TRUE(
        AsRoot(*FHome,
               QStringLiteral("truncate -s 64M \"$h/stick.img\" && "
                              "mkfs.exfat \"$h/stick.img\" >/dev/null && "
                              "L=$(losetup -f --show \"$h/stick.img\") && "
                              "echo \"$L\" > \"$h/stick.loop\" && mkdir -p \"$D\" && "
                              "mount.exfat-fuse -o uid=$u,gid=$g,umask=002 \"$L\" \"$D\" && "
                              "mkdir \"$D/Fotos\""),
               &out))
        << out.toStdString();
    struct TUnmount
    {
        const THome &Home;
        ~TUnmount()
        {
            QString ignored;
            AsRoot(Home,
                   QStringLiteral("umount \"$D\"; losetup -d $(cat \"$h/stick.loop\"); "
                                  "rm -f \"$h/stick.img\""),
                   &ignored);
        }
    } unmount{*FHome};
    const QString data = FHome->DataFolder();
    const QString stickPhotos = data + QStringLiteral("/Fotos");
    const QString photos = MakePhotoFolder();
    ASSERT_FALSE(photos.isEmpty());

    auto program = Make(QStringLiteral("JOVSystem"));
    QStringList boxes;
    const quint64 window = StartTellingBoxes(*program, QStringLiteral("JOVSystem"),
                                             {photos + QStringLiteral("/berg.jpg")}, boxes);
    Screenshot(FName + QStringLiteral("_started"));
    ASSERT_NE(window, 0u) << "no window; boxes: " << boxes.join(QStringLiteral(" | ")).toStdString()
                          << "\n"
                          << program->LogTail().toStdString();
    EXPECT_EQ(boxes, QStringList());
    const QString own = data + QStringLiteral("/JOVSystem/");
    // The own catalogue is made on the stick behind the window and entered in the settings.
    EXPECT_TRUE(WaitFor(
        [&] {
            return !IniValue(own + QStringLiteral("JOVSystem.ini"), QStringLiteral("DATENBANK"),
                             QStringLiteral("DATENBANK"))
                        .isEmpty() ||
                   WaitForBox(*program, window, 1) != 0;
        },
        kCatalogueMs))
        << "the own catalogue was not entered";
    EXPECT_EQ(program->Windows(), QList<quint64>{window}) << "a box over the window";
    EXPECT_EQ(IniValue(own + QStringLiteral("JOVSystem.ini"), QStringLiteral("DATENBANK"),
                       QStringLiteral("DATENBANK")),
              own + QStringLiteral("Katalog/jov.fdb"));
    ASSERT_TRUE(WaitFor([&] { return ColourCount(Screenshot(), CentreOf(window)) > kPhotoColours; },
                        20000, 250));
    // Bildliste › Aktuelles Bild › Kopieren, then into the stick's folder.
    ASSERT_TRUE(ChooseFromMenu(
        *program, window, QStringLiteral("alt+l"),
        {QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Return")}));
    // A second start hands the stick's folder over (as a file manager does); Bildliste ›
    // Einfügen, the question answered "Ja".
    auto second = Make(QStringLiteral("JOVSystem"));
    const QRect strip(ClientGeometry(window).left() + 320, ClientGeometry(window).bottom() - 260,
                      600, 200);
    const QImage shown = Screenshot().copy(strip);
    ASSERT_TRUE(second->Start({stickPhotos}));
    EXPECT_TRUE(second->WaitForExit(kExitMs)) << "the second start did not end";
    ASSERT_TRUE(WaitFor([&] { return Screenshot().copy(strip) != shown; }, 20000, 250))
        << "the folder was not shown";
    // Bildliste › Einfügen: right below Aktuelles Bild, as the empty folder offers nothing to
    // mark.
    ASSERT_TRUE(Activate(window));
    ASSERT_TRUE(Key(QStringLiteral("alt+l")));
    ASSERT_NE(WaitForBox(*program, window, 10000), 0u);
    Key(QStringLiteral("Down"));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    const quint64 question = WaitForBox(*program, window, 10000);
    ASSERT_NE(question, 0u) << "no question before the paste";
    const QString asked = BoxText(question);
    Screenshot(FName + QStringLiteral("_question"));
    ASSERT_TRUE(asked.contains(QStringLiteral("eingefügt werden?"))) << asked.toStdString();
    ASSERT_TRUE(Confirm(*program, question));
    EXPECT_TRUE(WaitFor(
        [&] {
            return ReadAll(stickPhotos + QStringLiteral("/berg.jpg")) ==
                   ReadAll(photos + QStringLiteral("/berg.jpg"));
        },
        20000, 250))
        << "the photo did not land whole on the stick";
    EXPECT_EQ(WaitForBox(*program, window, 2000), 0u) << "a box after the paste";
    Screenshot(FName + QStringLiteral("_pasted"));
    CloseTellingBoxes(*program, window, boxes);
    std::cout << "[          ] JOVSystem: " << boxes.join(QStringLiteral(" | ")).toStdString()
              << std::endl;
    ExpectEnded(*program, QStringLiteral("JOVSystem on the stick"));
    EXPECT_EQ(boxes, QStringList());
    EXPECT_TRUE(ReadAll(own + QStringLiteral("JOVSystem.ini")).contains("[GLOBAL]"))
        << "the settings were not saved on the stick";
    EXPECT_EQ(QDir(stickPhotos).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("berg.jpg")});
    EXPECT_EQ(QDir(own).entryList({QStringLiteral(".jov-*")}, QDir::Files | QDir::Hidden),
              QStringList())
        << "partial files left on the stick";

    auto admin = Make(QStringLiteral("JOVAdmin"));
    QStringList adminBoxes;
    const quint64 adminWindow =
        StartTellingBoxes(*admin, QStringLiteral("Administrationstool"), {}, adminBoxes);
    Screenshot(FName + QStringLiteral("_admin"));
    ASSERT_NE(adminWindow, 0u) << "no window; boxes: "
                               << adminBoxes.join(QStringLiteral(" | ")).toStdString() << "\n"
                               << admin->LogTail().toStdString();
    CloseTellingBoxes(*admin, adminWindow, adminBoxes);
    ExpectEnded(*admin, QStringLiteral("JOVAdmin on the stick"));
    EXPECT_EQ(adminBoxes, QStringList());
    EXPECT_TRUE(ReadAll(own + QStringLiteral("JOVAdmin.ini")).contains("[GLOBAL]"))
        << "JOVAdmin's settings were not brought onto the stick";
}

// Photos on a memory file system of their own (tmpfs, as a RAM disk or a camera's card reader
// brings them), cut and pasted into a folder of the home on the disk: the move is a copy onto
// another file system and the deletion of the source. The photo lands whole with its time, the
// source goes, no partial file stays, and no box comes.
TEST_F(Programs, APhotoCutOnAnotherFileSystemLandsWholeInTheHome)
{
    if (!FHome->Account().Dropped)
        GTEST_SKIP() << "mounting the memory file system needs root";
    const QString card = FHome->MakeFolder(QStringLiteral("Karte"));
    ASSERT_FALSE(card.isEmpty());
    TSmallFileSystem memory(card, FHome->Account(), 16);
    ASSERT_TRUE(memory.Mounted()) << "no tmpfs could be mounted at " << card.toStdString();
    const QString target = FHome->MakeFolder(QStringLiteral("Bilder/Ziel"));
    ASSERT_FALSE(target.isEmpty());
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__Traveler_SX330Z.jpg")),
                              card + QStringLiteral("/berg.jpg")));
    const QByteArray photo = ReadAll(card + QStringLiteral("/berg.jpg"));
    const struct timespec old[2] = {{1500000000, 0}, {1500000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD,
                          QFile::encodeName(card + QStringLiteral("/berg.jpg")).constData(), old,
                          0),
              0);
    struct stat onCard
    {
    };
    struct stat onDisk
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(card).constData(), &onCard), 0);
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &onDisk), 0);
    ASSERT_NE(onCard.st_dev, onDisk.st_dev) << "the two folders lie on one file system";

    auto program = Make(QStringLiteral("JOVSystem"));
    QStringList boxes;
    const quint64 window = StartTellingBoxes(*program, QStringLiteral("JOVSystem"),
                                             {card + QStringLiteral("/berg.jpg")}, boxes);
    ASSERT_NE(window, 0u) << "no window; boxes: "
                          << boxes.join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(WaitFor([&] { return ColourCount(Screenshot(), CentreOf(window)) > kPhotoColours; },
                        20000, 250));
    // Bildliste › Aktuelles Bild › Ausschneiden.
    ASSERT_TRUE(ChooseFromMenu(*program, window, QStringLiteral("alt+l"),
                               {QStringLiteral("Right"), QStringLiteral("Return")}));
    // A second start hands the target folder over; Bildliste › Einfügen (right below Aktuelles
    // Bild: the empty folder offers nothing to mark), the question answered "Ja".
    const QRect strip(ClientGeometry(window).left() + 320, ClientGeometry(window).bottom() - 260,
                      600, 200);
    const QImage shown = Screenshot().copy(strip);
    auto second = Make(QStringLiteral("JOVSystem"));
    ASSERT_TRUE(second->Start({target}));
    EXPECT_TRUE(second->WaitForExit(kExitMs)) << "the second start did not end";
    ASSERT_TRUE(WaitFor([&] { return Screenshot().copy(strip) != shown; }, 20000, 250))
        << "the folder was not shown";
    ASSERT_TRUE(ChooseFromMenu(*program, window, QStringLiteral("alt+l"),
                               {QStringLiteral("Down"), QStringLiteral("Return")}));
    const quint64 question = WaitForBox(*program, window, 10000);
    ASSERT_NE(question, 0u) << "no question before the paste";
    const QString asked = BoxText(question);
    Screenshot(FName + QStringLiteral("_question"));
    ASSERT_TRUE(asked.contains(QStringLiteral("eingefügt werden?"))) << asked.toStdString();
    ASSERT_TRUE(Confirm(*program, question));
    EXPECT_TRUE(
        WaitFor([&] { return !QFileInfo::exists(card + QStringLiteral("/berg.jpg")); }, 20000, 250))
        << "the photo stayed on the memory file system";
    EXPECT_TRUE(ReadAll(target + QStringLiteral("/berg.jpg")) == photo)
        << "the photo did not land whole";
    EXPECT_EQ(QFileInfo(target + QStringLiteral("/berg.jpg")).lastModified().toSecsSinceEpoch(),
              1500000000);
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("berg.jpg")});
    EXPECT_EQ(WaitForBox(*program, window, 2000), 0u) << "a box after the paste";
    Screenshot(FName + QStringLiteral("_pasted"));
    CloseTellingBoxes(*program, window, boxes);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the move"));
    EXPECT_EQ(boxes, QStringList());
}

// The user keeps the settings as a link to a file another account made open to all (0666) in a
// folder open to all (1777): that account could have put its own catalogue into it, or could swap
// it for a named pipe at any moment. The start names the file and its owner in a "Fehler" box and
// ends with exit code 1; the file is neither read nor written. Swapped for a named pipe, the next
// start ends the same way without waiting on the pipe.
TEST_F(Programs, JOVSystemEndsWhenItsSharedSettingsFileIsSwappedForAPipe)
{
    if (!FHome->Account().Dropped)
        GTEST_SKIP() << "the other account's files need root to make";
    const QString shared = FFolder + QStringLiteral("/gemeinsam");
    const QString file = shared + QStringLiteral("/JOVSystem.ini");
    const QString data = FHome->MakeFolder(QStringLiteral(".local/share/JOVSystem"));
    ASSERT_FALSE(data.isEmpty());
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QByteArray theirs =
        SettingsWith(ProgramFolder() + QStringLiteral("/JOVSystem.ini"),
                     {{QStringLiteral("SPRACHE"), QStringLiteral("CONFIG"),
                       ProgramFolder() + QStringLiteral("/JOVSystem_de.lng")}})
            .toUtf8();
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(theirs);
    }
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), kOther, kOther), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
    QString out;
    ASSERT_TRUE(AsRoot(*FHome,
                       QStringLiteral("ln -s \"%1\" \"$D/JOVSystem/JOVSystem.ini\" && "
                                      "chown -h $u:$g \"$D/JOVSystem/JOVSystem.ini\"")
                           .arg(file),
                       &out))
        << out.toStdString();

    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "swapped for a pipe" : "the other account's file");
        if (pipe) {
            const QByteArray name = QFile::encodeName(file);
            ::unlink(name.constData());
            ASSERT_EQ(::mkfifo(name.constData(), 0666), 0);
            ::chmod(name.constData(), 0666);
            ASSERT_EQ(::chown(name.constData(), kOther, kOther), 0);
        }
        auto program = Make(QStringLiteral("JOVSystem"));
        QStringList boxes;
        const quint64 window = StartTellingBoxes(*program, QStringLiteral("JOVSystem"), {}, boxes);
        Screenshot(FName + (pipe ? QStringLiteral("_pipe") : QString()));
        EXPECT_EQ(window, 0u) << "a window over the other account's settings";
        EXPECT_TRUE(boxes.join(QLatin1Char('\n'))
                        .contains(QStringLiteral("Die Datei \"%1\" gehört dem Benutzer "
                                                 "\"nobody\", der sie jederzeit ändern kann; das "
                                                 "Programm liest nichts davon.")
                                      .arg(file)))
            << boxes.join(QStringLiteral(" | ")).toStdString();
        ExpectEnded(*program, QStringLiteral("JOVSystem with another account's settings file"), 1);
        if (!pipe) {
            EXPECT_EQ(ReadAll(file), theirs) << "the other account's file was written";
        }
        struct stat st
        {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(S_ISFIFO(st.st_mode), pipe);
        EXPECT_EQ(st.st_uid, kOther);
    }
    ::unlink(QFile::encodeName(file).constData());
}

namespace {

// The text of the program's error window ("Fehler", its message in a field of its own), as the
// user copies it: into the field with Tab, all of it selected and copied.
QString ErrorWindowText(quint64 AWindow)
{
    const QString before = ClipboardText();
    if (!Activate(AWindow) || !Key(QStringLiteral("Tab")) || !Key(QStringLiteral("ctrl+a")) ||
        !Key(QStringLiteral("ctrl+c")))
        return QString();
    QString text;
    WaitFor(
        [&] {
            text = ClipboardText();
            return !text.isEmpty() && text != before;
        },
        5000, 100);
    return text != before ? text : QString();
}

} // namespace

// JOVSystem made its own catalogue; then the data folder is on a medium mounted read-only (bound
// read-only, as a stick with its write lock set). The login tells that the catalogue can only be
// read, names the file and the way out, and says nothing of server, user or password nor in the
// engine's English.
TEST_F(Programs, ALoginToACatalogueOnAReadOnlyMediumSaysSo)
{
    if (!FHome->Account().Dropped)
        GTEST_SKIP() << "the read-only mount needs root";
    {
        auto first = Make(QStringLiteral("JOVSystem"));
        const quint64 window = StartAndWait(*first, QStringLiteral("JOVSystem"), 900);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(CatalogueEntered(kCatalogueMs)) << "the own catalogue was not made";
        CloseThroughBoxes(*first, window);
        ExpectEnded(*first, QStringLiteral("JOVSystem making its catalogue"));
    }
    QString out;
    ASSERT_TRUE(AsRoot(*FHome,
                       QStringLiteral("mount --bind \"$D/JOVSystem\" \"$D/JOVSystem\" && "
                                      "mount -o remount,bind,ro \"$D/JOVSystem\""),
                       &out))
        << out.toStdString();
    struct TUnmount
    {
        const THome &Home;
        ~TUnmount()
        {
            QString ignored;
            AsRoot(Home, QStringLiteral("umount -l \"$D/JOVSystem\""), &ignored);
        }
    } unmount{*FHome};
    const QString file = FHome->DataFolder() + QStringLiteral("/JOVSystem/Katalog/jov.fdb");

    auto program = Make(QStringLiteral("JOVSystem"));
    QStringList boxes;
    const quint64 window = StartTellingBoxes(*program, QStringLiteral("JOVSystem"), {}, boxes);
    ASSERT_NE(window, 0u) << "no window; boxes: " << boxes.join(QStringLiteral(" | ")).toStdString()
                          << "\n"
                          << program->LogTail().toStdString();
    // Programm › Mit Katalog verbinden …, the dialog as the settings fill it.
    ASSERT_TRUE(
        ChooseFromMenu(*program, window, QStringLiteral("alt+p"), {QStringLiteral("Return")}));
    const quint64 login = WaitForBox(*program, window, 10000);
    ASSERT_NE(login, 0u) << "no login dialog";
    ASSERT_TRUE(Activate(login) && Key(QStringLiteral("Return")));
    const quint64 error = program->WaitForWindow(QStringLiteral("Fehler"), 0, 30000);
    Screenshot(FName);
    ASSERT_NE(error, 0u) << "no error window; windows: " << program->Windows().size();
    const QString text = ErrorWindowText(error);
    std::cout << "[          ] " << text.toStdString() << std::endl;
    EXPECT_TRUE(text.contains(QStringLiteral("Die Katalogdatei kann nur gelesen werden; Firebird "
                                             "öffnet einen Katalog nur zum Schreiben. Die Datei "
                                             "„%1“ liegt auf einem schreibgeschützten Datenträger.")
                                  .arg(file)))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Kennwort"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("read-write"))) << text.toStdString();
    ASSERT_TRUE(Confirm(*program, error));
    CloseTellingBoxes(*program, window, boxes);
    ExpectEnded(*program, QStringLiteral("JOVSystem on a read-only catalogue"));
}

namespace {

// Why the case cannot mount a folder through FUSE here; empty when it can.
QString WhyNoFuseMount(const THome &AHome)
{
    if (!AHome.Account().Dropped)
        return QStringLiteral("mounting through FUSE needs root");
    if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty())
        return QStringLiteral("bindfs is missing (scripts/setup installs it)");
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        return QStringLiteral("/dev/fuse is not available here");
    return QString();
}

// Whether the middle of JOVSystem's window (ACentre, on the screen) comes to show a photo.
bool PhotoShows(const QRect &ACentre)
{
    return WaitFor([&] { return ColourCount(Screenshot(), ACentre) > kPhotoColours; }, 20000, 250);
}

// A folder mounted through bindfs (FUSE) that the test stops as a share whose server went away
// behaves: every look at it waits until the bindfs process goes on. The process goes on and the
// folder is unmounted when the object goes, also after a failure (a stopped FUSE process left
// behind would hang whatever looks at the machine's mounts later). Uncached, the kernel keeps no
// answer of the mount: every look waits once it is stopped, also at what was looked at just
// before (else for up to a second).
class TStoppableMount
{
public:
    // AOptions: further mount options (the kernel's caches of the mount, say).
    TStoppableMount(const THome &AHome, const QString &ASource, const QString &APoint,
                    const QString &AOptions = QString())
        : FHome(AHome), FPoint(APoint)
    {
        QString out;
        const QString options = QStringLiteral("allow_other") +
                                (AOptions.isEmpty() ? QString() : QLatin1Char(',') + AOptions);
        FMounted = AsRoot(FHome,
                          QStringLiteral("bindfs -o %3 \"%1\" \"%2\" && "
                                         "pgrep -n -f \"^bindfs -o %3 %1 %2\\$\"")
                              .arg(ASource, APoint, options),
                          &out);
        FPid = out.trimmed().toLongLong();
        FError = out;
    }
    ~TStoppableMount()
    {
        if (FPid > 0)
            ::kill(pid_t(FPid), SIGCONT);
        QString ignored;
        if (FMounted)
            AsRoot(FHome, QStringLiteral("fusermount -u \"%1\" || umount -l \"%1\"").arg(FPoint),
                   &ignored);
    }
    bool Valid() const { return FMounted && FPid > 0; }
    QString Error() const { return FError; }
    bool Stop() const { return ::kill(pid_t(FPid), SIGSTOP) == 0; }
    bool Go() const { return ::kill(pid_t(FPid), SIGCONT) == 0; }

private:
    const THome &FHome;
    QString FPoint;
    bool FMounted = false;
    qint64 FPid = 0;
    QString FError;
};

} // namespace

// Two folders mounted through FUSE, one under another account's home and one under the user's
// own, stop answering as a share does whose server went away. JOVSystem starts and shows its
// window all the same, and a second start hands its folder over; with the shown folder on the
// stopped mount, "Einfügen" leaves the window live (its menus open) and, once the mount answers,
// pastes into that folder, once, although the user marked another folder meanwhile; while the
// mount stays stopped, a click on a folder beside it that was not listed yet leaves the window
// live and is told once, by name, as not answering, and "Aktualisieren" tells once that the
// folder does not answer, by name; the close ends while that look still hangs.
TEST_F(Programs, AMountThatDoesNotAnswerNeverHoldsTheWindow)
{
    if (const QString why = WhyNoFuseMount(*FHome); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // The other account's home with its share, and the user's own.
    const QString other = FFolder + QStringLiteral("/anderer");
    QString out;
    ASSERT_TRUE(AsRoot(*FHome,
                       QStringLiteral("mkdir -p \"%1/quelle/Ablage\" \"%1/netz\" && "
                                      "chown -R %2:%2 \"%1\" && chmod 755 \"%1\"")
                           .arg(other)
                           .arg(kOther),
                       &out))
        << out.toStdString();
    const QString source = FHome->MakeFolder(QStringLiteral("quelle/Fotos"));
    // A folder beside it on the mount that is listed only while the mount does not answer.
    ASSERT_FALSE(FHome->MakeFolder(QStringLiteral("quelle/Zweite")).isEmpty());
    const QString point = FHome->MakeFolder(QStringLiteral("netz"));
    ASSERT_FALSE(source.isEmpty());
    ASSERT_FALSE(point.isEmpty());
    const QString photos = MakePhotoFolder();
    ASSERT_FALSE(photos.isEmpty());
    TStoppableMount foreign(*FHome, other + QStringLiteral("/quelle"),
                            other + QStringLiteral("/netz"));
    ASSERT_TRUE(foreign.Valid()) << foreign.Error().toStdString();
    TStoppableMount own(*FHome, FHome->Path() + QStringLiteral("/quelle"), point);
    ASSERT_TRUE(own.Valid()) << own.Error().toStdString();
    const QString shared = point + QStringLiteral("/Fotos");

    // The start while the other account's share does not answer.
    ASSERT_TRUE(foreign.Stop());
    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 600,
                                        {photos + QStringLiteral("/berg.jpg")});
    Screenshot(FName + QStringLiteral("_started"));
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(PhotoShows(CentreOf(window))) << "the photo does not show";
    ASSERT_TRUE(CopyActivePhoto(*program, window));

    // A second start hands over the folder on the user's own mount.
    const QRect strip(ClientGeometry(window).left() + 320, ClientGeometry(window).bottom() - 260,
                      600, 200);
    const QImage before = Screenshot().copy(strip);
    const QRect tree = FolderTreeOf(window);
    const TTreeMark markedBefore = TreeMarkOf(Screenshot(), tree);
    auto second = Make(QStringLiteral("JOVSystem"));
    ASSERT_TRUE(second->Start({shared}));
    EXPECT_TRUE(second->WaitForExit(kExitMs)) << "the second start did not end";
    ASSERT_TRUE(WaitFor([&] { return Screenshot().copy(strip) != before; }, 20000, 250))
        << "the folder was not shown";
    // The handed-over folder's row: a mark other than the one before (which may still be the
    // computer's row, as the tree fills in after the window shows) that stays a second.
    TTreeMark shown;
    int still = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            const TTreeMark now = TreeMarkOf(Screenshot(), tree);
            still = now.Top == shown.Top && now.TextRight == shown.TextRight ? still + 1 : 0;
            shown = now;
            return shown.Top >= 0 &&
                   (shown.Top != markedBefore.Top || shown.TextRight != markedBefore.TextRight) &&
                   still >= 4;
        },
        20000, 250))
        << "the tree does not mark the handed-over folder";
    Screenshot(FName + QStringLiteral("_handed_over"));

    // Bildliste › Einfügen while the mount does not answer (right below Aktuelles Bild: the
    // empty folder offers nothing to mark).
    ASSERT_TRUE(own.Stop());
    ASSERT_TRUE(ChooseFromMenu(*program, window, QStringLiteral("alt+l"),
                               {QStringLiteral("Down"), QStringLiteral("Return")}));
    // The window is live: a right-click on the row two above the shown folder marks it and opens
    // its menu. The mount is a volume of its own, so that row is the last folder of "/" (a system
    // folder every account may list: /work, /var), just above the mount's volume row. The tree's
    // first row is not used, as what shows there depends on how far the tree is scrolled (with
    // the home deep below /tmp, a folder the user may not list, such as /root).
    const QPoint above(shown.Left + 20, shown.Top - 2 * kTreeRow + 8);
    ASSERT_GT(above.y() - kTreeRow / 2, tree.top()) << "the rows above the shown one are hidden";
    ASSERT_TRUE(Click(above, 3));
    const quint64 menu = WaitForBox(*program, window, 10000);
    Screenshot(FName + QStringLiteral("_menu_while_stopped"));
    ASSERT_NE(menu, 0u) << "no menu while the paste waits for the mount";
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitFor([&] { return !program->Windows().contains(menu); }, 10000));
    EXPECT_EQ(QDir(source).entryList(QDir::Files), QStringList());

    // A box of the program whose text holds AText (a hint over a cut tree row is no box); 0 when
    // none came within ATimeoutMs.
    auto boxWith = [&](const QString &AText, int ATimeoutMs) {
        quint64 found = 0;
        WaitFor(
            [&] {
                for (const quint64 w : program->Windows())
                    if (w != window && BoxText(w).contains(AText))
                        found = w;
                return found != 0 || !program->Running();
            },
            ATimeoutMs, 250);
        return found;
    };

    // The mount answers: the paste asks, then pastes into the folder it was given for.
    ASSERT_TRUE(own.Go());
    const quint64 question = boxWith(QStringLiteral("eingefügt werden?"), 20000);
    Screenshot(FName + QStringLiteral("_question"));
    ASSERT_NE(question, 0u) << "no question after the mount answered";
    EXPECT_TRUE(BoxText(question).contains(shared)) << BoxText(question).toStdString();
    ASSERT_TRUE(Confirm(*program, question));
    EXPECT_TRUE(WaitFor(
        [&] {
            return ReadAll(source + QStringLiteral("/berg.jpg")) ==
                   ReadAll(photos + QStringLiteral("/berg.jpg"));
        },
        20000, 250))
        << "the photo did not land in the folder the paste was given for";
    EXPECT_EQ(boxWith(QStringLiteral("eingefügt"), 2000), 0u) << "a second question or box";

    // The folder on the mount shown again.
    ASSERT_TRUE(Click(QPoint(shown.Left + 20, shown.Top + 8)));
    ASSERT_TRUE(
        WaitFor([&] { return TreeMarkOf(Screenshot(), tree).Top == shown.Top; }, 20000, 250));
    // The mount stopped again: a click on the folder beside the shown one, not listed so far,
    // leaves the window live (a right-click on another row opens its menu while the folder's look
    // waits); clicked again, the folder is told once, by name, as not answering. It lists once the
    // mount answers, and the shown folder is marked again.
    ASSERT_TRUE(own.Stop());
    const QPoint beside(shown.Left + 20, shown.Top + kTreeRow + 8);
    ASSERT_TRUE(Click(beside));
    ASSERT_TRUE(Click(above, 3));
    const quint64 rowMenu = WaitForBox(*program, window, 10000);
    Screenshot(FName + QStringLiteral("_menu_while_listing_waits"));
    ASSERT_NE(rowMenu, 0u) << "no menu while the folder's list waits for the mount";
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitFor([&] { return !program->Windows().contains(rowMenu); }, 10000));
    ASSERT_TRUE(Click(beside));
    const quint64 besideTold = boxWith(QStringLiteral("antwortet nicht"), 60000);
    Screenshot(FName + QStringLiteral("_beside_not_answering"));
    ASSERT_NE(besideTold, 0u) << "the user was not told that the folder does not answer";
    const QString besideText = BoxText(besideTold);
    EXPECT_TRUE(besideText.contains(QStringLiteral("„%1/Zweite“ antwortet nicht").arg(point)))
        << besideText.toStdString();
    ASSERT_TRUE(Confirm(*program, besideTold));
    EXPECT_EQ(boxWith(QStringLiteral("antwortet nicht"), 3000), 0u) << "told more than once";
    ASSERT_TRUE(own.Go());
    ASSERT_TRUE(Click(QPoint(shown.Left + 20, shown.Top + 8)));
    ASSERT_TRUE(
        WaitFor([&] { return TreeMarkOf(Screenshot(), tree).Top == shown.Top; }, 20000, 250));

    // The mount stopped with that folder shown: Baum › Aktualisieren tells once, by name, that
    // the folder does not answer.
    ASSERT_TRUE(own.Stop());
    ASSERT_TRUE(
        ChooseFromMenu(*program, window, QStringLiteral("alt+b"), {QStringLiteral("Return")}));
    const quint64 told = boxWith(QStringLiteral("antwortet nicht"), 60000);
    Screenshot(FName + QStringLiteral("_not_answering"));
    ASSERT_NE(told, 0u) << "the user was not told that the folder does not answer";
    const QString text = BoxText(told);
    EXPECT_TRUE(text.contains(QStringLiteral("„%1“ antwortet nicht").arg(shared)))
        << text.toStdString();
    ASSERT_TRUE(Confirm(*program, told));
    EXPECT_EQ(boxWith(QStringLiteral("antwortet nicht"), 3000), 0u) << "told more than once";

    // The close ends while the look at the folder still hangs.
    QElapsedTimer closing;
    closing.start();
    CloseWithAltF4(*program, window, QStringLiteral("JOVSystem with a stopped mount"));
    std::cout << "[ measured ] the close with a look that hangs took " << closing.elapsed() << " ms"
              << std::endl;
}

namespace {

// Pixels of the area dark enough for writing on the viewer's light background.
int DarkPixels(const QImage &AShot, const QRect &AArea)
{
    const QImage screen = AShot.convertToFormat(QImage::Format_RGB32);
    int dark = 0;
    for (int y = AArea.top(); y <= AArea.bottom(); ++y)
        for (int x = AArea.left(); x <= AArea.right(); ++x)
            dark += qGray(screen.pixel(x, y)) < 96 ? 1 : 0;
    return dark;
}

// The photo index dialog's folder field and its button "Speichern", from the top left of its
// client area.
const QPoint kIndexFolder(300, 39);
const QPoint kIndexSave(398, 349);

// A box of the program over AWindow and ADialog whose text holds AText; 0 when none came within
// ATimeoutMs.
quint64 BoxWith(TProgram &AProgram, const QList<quint64> &ABelow, const QString &AText,
                int ATimeoutMs)
{
    quint64 found = 0;
    WaitFor(
        [&] {
            for (const quint64 w : AProgram.Windows())
                if (!ABelow.contains(w) && BoxText(w).contains(AText))
                    found = w;
            return found != 0 || !AProgram.Running();
        },
        ATimeoutMs, 250);
    return found;
}

} // namespace

// JOVTest and JOVSystem started from a terminal that stands in a folder of a FUSE mount, which then
// stops answering (a share whose server went away). JOVTest's Datei › Testplan öffnen opens its
// file dialog at once, in the home, with one line that names the silent folder; JOVSystem's
// Bildliste › Fotoindex … opens at once. Started in a folder that answers, JOVSystem shows the
// photo given by a name relative to it.
TEST_F(Programs, ProgramsStartedInAFolderThatStopsAnsweringOpenTheirDialogsAtOnce)
{
    if (const QString why = WhyNoFuseMount(*FHome); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString photos = MakePhotoFolder();
    ASSERT_FALSE(photos.isEmpty());
    auto relative = Make(QStringLiteral("JOVSystem"));
    quint64 window = StartAndWait(*relative, QStringLiteral("JOVSystem"), 900,
                                  {QStringLiteral("berg.jpg")}, photos);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(PhotoShows(CentreOf(window)))
        << "the photo named relative to the start folder does not show";
    Screenshot(FName + QStringLiteral("_relative"));
    CloseThroughBoxes(*relative, window);
    ExpectEnded(*relative, QStringLiteral("JOVSystem started with a relative name"));

    ASSERT_FALSE(FHome->MakeFolder(QStringLiteral("quelle/Pläne")).isEmpty());
    const QString point = FHome->MakeFolder(QStringLiteral("netz"));
    ASSERT_FALSE(point.isEmpty());
    TStoppableMount share(*FHome, FHome->Path() + QStringLiteral("/quelle"), point,
                          QStringLiteral("attr_timeout=0,entry_timeout=0"));
    ASSERT_TRUE(share.Valid()) << share.Error().toStdString();
    const QString started = point + QStringLiteral("/Pläne");

    auto test = Make(QStringLiteral("JOVTest"));
    window = StartAndWait(*test, QStringLiteral("Automatisierte Tests"), 300, {}, started);
    ASSERT_NE(window, 0u) << test->LogTail().toStdString();
    ASSERT_TRUE(share.Stop());
    ASSERT_TRUE(Activate(window));
    QElapsedTimer opening;
    opening.start();
    ASSERT_TRUE(Key(QStringLiteral("alt+d")));
    ASSERT_TRUE(Key(QStringLiteral("t")));
    // The menu's own popup is a window too: the dialog is the window above that has a title.
    quint64 dialog = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            for (const quint64 w : test->Windows())
                if (w != window && !WindowName(w).isEmpty())
                    dialog = w;
            return dialog != 0;
        },
        10000))
        << "no file dialog while the start folder keeps silent";
    std::cout << "[ measured ] JOVTest's file dialog opened " << opening.elapsed()
              << " ms after its keys, the start folder silent" << std::endl;
    Screenshot(FName + QStringLiteral("_plan_dialog"));
    if (dialog != 0) {
        ASSERT_TRUE(Activate(dialog));
        ASSERT_TRUE(Key(QStringLiteral("Escape")));
        EXPECT_TRUE(WaitFor([&] { return !test->Windows().contains(dialog); }, 10000));
    }
    CloseWithAltF4(*test, window, QStringLiteral("JOVTest started in a silent folder"));

    auto system = Make(QStringLiteral("JOVSystem"));
    ASSERT_TRUE(share.Go());
    window = StartAndWait(*system, QStringLiteral("JOVSystem"), 900,
                          {photos + QStringLiteral("/berg.jpg")}, started);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(PhotoShows(CentreOf(window)));
    ASSERT_TRUE(share.Stop());
    ASSERT_TRUE(ChooseFromMenu(*system, window, QStringLiteral("alt+l"),
                               {QStringLiteral("Up"), QStringLiteral("Return")}));
    const quint64 index = WaitForBox(*system, window, 10000);
    Screenshot(FName + QStringLiteral("_index_dialog"));
    ASSERT_NE(index, 0u) << "no photo index dialog while the start folder keeps silent";
    ASSERT_TRUE(Activate(index));
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    EXPECT_TRUE(WaitFor([&] { return !system->Windows().contains(index); }, 10000));
    CloseThroughBoxes(*system, window);
    ExpectEnded(*system, QStringLiteral("JOVSystem started in a silent folder"));
}

// JOVSystem shows a folder of a FUSE mount that then stops answering (a share whose server went
// away); Bildliste › Fotoindex …, the focus in „Ordner:“. The box that tells that the folder does
// not answer comes once: answered with Return, it does not come back. Once the mount answers again,
// Return in the dialog saves the photo index into that folder.
TEST_F(Programs, JOVSystemsPhotoIndexTellsASilentFolderOnceAndReturnThenSaves)
{
    if (const QString why = WhyNoFuseMount(*FHome); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString source = FHome->MakeFolder(QStringLiteral("quelle/Fern"));
    const QString point = FHome->MakeFolder(QStringLiteral("net"));
    ASSERT_FALSE(source.isEmpty());
    ASSERT_FALSE(point.isEmpty());
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__Casio_EX-S1.jpg")),
                              source + QStringLiteral("/fern.jpg")));
    TStoppableMount share(*FHome, FHome->Path() + QStringLiteral("/quelle"), point,
                          QStringLiteral("attr_timeout=0,entry_timeout=0"));
    ASSERT_TRUE(share.Valid()) << share.Error().toStdString();
    const QString folder = point + QStringLiteral("/Fern");

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {folder + QStringLiteral("/fern.jpg")});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(PhotoShows(CentreOf(window))) << "the photo does not show";
    ASSERT_TRUE(share.Stop());
    ASSERT_TRUE(ChooseFromMenu(*program, window, QStringLiteral("alt+l"),
                               {QStringLiteral("Up"), QStringLiteral("Return")}));
    const quint64 dialog = WaitForBox(*program, window, 10000);
    ASSERT_NE(dialog, 0u) << "no photo index dialog";
    ASSERT_TRUE(Click(ClientGeometry(dialog).topLeft() + kIndexFolder));
    Screenshot(FName + QStringLiteral("_dialog"));
    const quint64 box =
        BoxWith(*program, {window, dialog}, QStringLiteral("antwortet nicht"), 60000);
    Screenshot(FName + QStringLiteral("_not_answering"));
    ASSERT_NE(box, 0u) << "the user was not told that the folder does not answer";
    EXPECT_TRUE(BoxText(box).contains(QStringLiteral("„%1“ antwortet nicht").arg(folder)))
        << BoxText(box).toStdString();
    // Return as a user's finger gives it: the key goes down and the box closes; the key comes up
    // over the dialog.
    ASSERT_TRUE(Activate(box));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_EQ(desk::Run(xdotool, {QStringLiteral("keydown"), QStringLiteral("Return")},
                        Screen()->ToolEnv()),
              0);
    EXPECT_TRUE(WaitFor([&] { return !program->Windows().contains(box); }, 10000));
    ASSERT_EQ(desk::Run(xdotool, {QStringLiteral("keyup"), QStringLiteral("Return")},
                        Screen()->ToolEnv()),
              0);
    EXPECT_EQ(BoxWith(*program, {window, dialog}, QStringLiteral("antwortet nicht"), 3000), 0u)
        << "the box came back";
    ASSERT_TRUE(program->Windows().contains(dialog)) << "the dialog went with the box";

    // The mount answers (the test's own look tells when), and Return saves.
    ASSERT_TRUE(share.Go());
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(folder).isDir(); }, 10000));
    ASSERT_TRUE(Activate(dialog));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    EXPECT_TRUE(WaitFor([&] { return !program->Windows().contains(dialog); }, 20000))
        << "Return did not save";
    EXPECT_TRUE(
        WaitFor([&] { return QFileInfo(source + QStringLiteral("/fotoindex.jpg")).size() > 0; },
                30000, 250))
        << "no photo index was written";
    Screenshot(FName + QStringLiteral("_saved"));
    CloseThroughBoxes(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the photo index"));
}

// JOVSystem shows a folder whose rights are then taken away (mode 000). Bildliste › Fotoindex …,
// Speichern: a box names the folder and why the index cannot be written there, and the dialog
// stays open for another folder; nothing is written.
TEST_F(Programs, JOVSystemsPhotoIndexRefusesAFolderTheUserCannotWriteInto)
{
    const QString photos = MakePhotoFolder();
    ASSERT_FALSE(photos.isEmpty());
    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {photos + QStringLiteral("/berg.jpg")});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(PhotoShows(CentreOf(window)));
    ASSERT_EQ(::chmod(QFile::encodeName(photos).constData(), 0), 0);
    struct TRightsBack
    {
        QString Folder;
        ~TRightsBack() { ::chmod(QFile::encodeName(Folder).constData(), 0755); }
    } back{photos};
    ASSERT_TRUE(ChooseFromMenu(*program, window, QStringLiteral("alt+l"),
                               {QStringLiteral("Up"), QStringLiteral("Return")}));
    const quint64 dialog = WaitForBox(*program, window, 10000);
    ASSERT_NE(dialog, 0u) << "no photo index dialog";
    ASSERT_TRUE(Click(ClientGeometry(dialog).topLeft() + kIndexSave));
    const quint64 box =
        BoxWith(*program, {window, dialog},
                QStringLiteral("kann der Fotoindex nicht geschrieben werden"), 20000);
    Screenshot(FName + QStringLiteral("_refused"));
    ASSERT_NE(box, 0u) << "the folder was not refused";
    EXPECT_TRUE(BoxText(box).contains(
        QStringLiteral("In den Ordner „%1“ kann der Fotoindex nicht geschrieben werden: Der "
                       "Zugriff wurde verweigert.")
            .arg(photos)))
        << BoxText(box).toStdString();
    ASSERT_TRUE(Confirm(*program, box));
    EXPECT_TRUE(program->Windows().contains(dialog)) << "the dialog closed on the refusal";
    ASSERT_TRUE(Activate(dialog));
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    EXPECT_TRUE(WaitFor([&] { return !program->Windows().contains(dialog); }, 10000));
    ::chmod(QFile::encodeName(photos).constData(), 0755);
    EXPECT_FALSE(QFile::exists(photos + QStringLiteral("/fotoindex.jpg")));
    CloseThroughBoxes(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the refused photo index"));
}

// A share whose program stops while the kernel still keeps what it answered about its files (an
// attribute cache that outlives the stop, as sshfs's and NFS's do): the next photo's look answers
// from that cache, and its read hangs. Only that photo waits: a photo handed over from a local
// folder shows, and the local folder's thumbnails come, as on any day; once the bound has passed,
// the viewer says in words why the share's photo does not show; after the share's program goes on,
// the share's photos show again when they are asked for.
TEST_F(Programs, APhotoWhoseReadHangsHoldsOnlyItself)
{
    if (const QString why = WhyNoFuseMount(*FHome); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString source = FHome->MakeFolder(QStringLiteral("Ablage"));
    const QString point = FHome->MakeFolder(QStringLiteral("netz"));
    ASSERT_FALSE(source.isEmpty());
    ASSERT_FALSE(point.isEmpty());
    // Other photos than the local folder's, so that each shows as itself.
    const std::pair<const char *, const char *> files[] = {
        {"camera/mei__Olympus_C2040Z.jpg", "p0.jpg"},
        {"camera/mei__Minolta_DiMAGE_X.jpg", "p1.jpg"},
        {"camera/mei__JVC_GR-DC2000.jpg", "p2.jpg"}};
    for (const auto &[from, name] : files)
        ASSERT_TRUE(FHome->CopyIn(TestData(QLatin1String(from)),
                                  source + QLatin1Char('/') + QLatin1String(name)));
    const QString photos = MakePhotoFolder();
    ASSERT_FALSE(photos.isEmpty());
    TStoppableMount share(*FHome, source, point,
                          QStringLiteral("attr_timeout=60,entry_timeout=60"));
    ASSERT_TRUE(share.Valid()) << share.Error().toStdString();

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 600,
                                        {point + QStringLiteral("/p0.jpg")});
    ASSERT_NE(window, 0u);
    const QRect centre = CentreOf(window);
    ASSERT_TRUE(PhotoShows(centre)) << "the share's first photo does not show";
    // The film strip below the photo: its thumbnails show once the folder was listed with its
    // files' data (the kernel keeps what it learned about each file).
    const QRect strip(ClientGeometry(window).left() + 320, ClientGeometry(window).bottom() - 260,
                      600, 200);
    ASSERT_TRUE(
        WaitFor([&] { return ColourCount(Screenshot(), strip) > 2 * kPhotoColours; }, 20000, 250))
        << "the share's thumbnails do not show";
    Screenshot(FName + QStringLiteral("_share"));

    // The share's program stops; the next photo is asked for in the viewer (the right arrow).
    ASSERT_TRUE(share.Stop());
    ASSERT_TRUE(Click(centre.center()));
    ASSERT_TRUE(Key(QStringLiteral("Right")));
    // The window answers while the read hangs: a right-click on the photo opens its menu.
    ASSERT_TRUE(Click(centre.center(), 3));
    const quint64 menu = WaitForBox(*program, window, 10000);
    Screenshot(FName + QStringLiteral("_menu_while_read_hangs"));
    ASSERT_NE(menu, 0u) << "no menu while the photo's read hangs";
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitFor([&] { return !program->Windows().contains(menu); }, 10000));

    // Past the bound the viewer says why, in words over the empty picture.
    QElapsedTimer told;
    told.start();
    const QRect viewer(centre.left(), centre.top(), centre.width(), centre.height() / 3);
    ASSERT_TRUE(WaitFor(
        [&] {
            const QImage shot = Screenshot();
            return ColourCount(shot, viewer) < kPhotoColours && DarkPixels(shot, viewer) > 200;
        },
        40000, 500))
        << "the photo whose read hangs is not told in words";
    std::cout << "[ measured ] the photo whose read hangs was told " << told.elapsed()
              << " ms after the menu closed" << std::endl;
    Screenshot(FName + QStringLiteral("_told"));

    // A local photo handed over shows, and its folder's thumbnails come.
    QElapsedTimer local;
    local.start();
    const QImage stripBefore = Screenshot().copy(strip);
    auto second = Make(QStringLiteral("JOVSystem"));
    ASSERT_TRUE(second->Start({photos + QStringLiteral("/berg.jpg")}));
    EXPECT_TRUE(second->WaitForExit(kExitMs)) << "the second start did not end";
    ASSERT_TRUE(
        WaitFor([&] { return ColourCount(Screenshot(), viewer) > kPhotoColours; }, 20000, 250))
        << "the local photo does not show while the share's read hangs";
    std::cout << "[ measured ] the local photo showed " << local.elapsed()
              << " ms after its hand-over" << std::endl;
    ASSERT_TRUE(WaitFor(
        [&] {
            const QImage now = Screenshot().copy(strip);
            return now != stripBefore && ColourCount(now, now.rect()) > 2 * kPhotoColours;
        },
        20000, 250))
        << "the local folder's thumbnails do not come while the share's read hangs";
    std::cout << "[ measured ] the local folder's thumbnails came " << local.elapsed()
              << " ms after the hand-over" << std::endl;
    Screenshot(FName + QStringLiteral("_local"));
    EXPECT_EQ(program->Windows(), QList<quint64>{window}) << "a box opened";

    // The share's program goes on: the share's photo handed over shows again.
    ASSERT_TRUE(share.Go());
    const QImage localShown = Screenshot().copy(viewer);
    auto third = Make(QStringLiteral("JOVSystem"));
    ASSERT_TRUE(third->Start({point + QStringLiteral("/p1.jpg")}));
    EXPECT_TRUE(third->WaitForExit(kExitMs)) << "the third start did not end";
    const bool again = WaitFor(
        [&] {
            const QImage now = Screenshot().copy(viewer);
            return now != localShown && ColourCount(now, now.rect()) > kPhotoColours;
        },
        30000, 250);
    Screenshot(FName + QStringLiteral("_share_again"));
    ASSERT_TRUE(again) << "the share's photo does not show once the share answers\n"
                       << program->LogTail().toStdString();
    CloseWithAltF4(*program, window, QStringLiteral("JOVSystem after a read that hung"));
}

namespace {

// The threads of a running program.
int ThreadsOf(qint64 APid)
{
    return int(QDir(QStringLiteral("/proc/%1/task").arg(APid))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

// The names of a running program's threads, each with how many bear it.
QString ThreadNamesOf(qint64 APid)
{
    QMap<QString, int> names;
    const QString tasks = QStringLiteral("/proc/%1/task/").arg(APid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ++names[QString::fromUtf8(ReadAll(tasks + task + QStringLiteral("/comm"))).trimmed()];
    QStringList out;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        out << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
    return out.join(QStringLiteral(", "));
}

} // namespace

// JOVTest started in a folder of a FUSE mount that then stops answering: Datei › Testplan öffnen,
// opened and closed a hundred times, looks at the silent start folder once; every later opening is
// told at once that it does not answer and starts no thread, so that the program's threads stay
// within a handful and each dialog opens at once.
TEST_F(Programs, AHundredDialogsOnASilentFolderHoldAHandfulOfThreads)
{
    if (const QString why = WhyNoFuseMount(*FHome); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(FHome->MakeFolder(QStringLiteral("quelle/Pläne")).isEmpty());
    const QString point = FHome->MakeFolder(QStringLiteral("netz"));
    ASSERT_FALSE(point.isEmpty());
    TStoppableMount share(*FHome, FHome->Path() + QStringLiteral("/quelle"), point,
                          QStringLiteral("attr_timeout=0,entry_timeout=0"));
    ASSERT_TRUE(share.Valid()) << share.Error().toStdString();
    auto test = Make(QStringLiteral("JOVTest"));
    const quint64 window = StartAndWait(*test, QStringLiteral("Automatisierte Tests"), 300, {},
                                        point + QStringLiteral("/Pläne"));
    ASSERT_NE(window, 0u) << test->LogTail().toStdString();
    ASSERT_TRUE(share.Stop());
    const auto openAndClose = [&] {
        if (!Activate(window) || !Key(QStringLiteral("alt+d")) || !Key(QStringLiteral("t")))
            return false;
        quint64 dialog = 0;
        WaitFor(
            [&] {
                for (const quint64 w : test->Windows())
                    if (w != window && !WindowName(w).isEmpty())
                        dialog = w;
                return dialog != 0;
            },
            10000);
        return dialog != 0 && Activate(dialog) && Key(QStringLiteral("Escape")) &&
               WaitFor([&] { return !test->Windows().contains(dialog); }, 10000);
    };
    // The first opening looks at the silent folder; its look stays out.
    ASSERT_TRUE(openAndClose()) << "no file dialog while the start folder keeps silent";
    const int before = ThreadsOf(test->Pid());
    QElapsedTimer all;
    all.start();
    for (int i = 1; i < 100; ++i)
        ASSERT_TRUE(openAndClose()) << "opening " << i + 1 << " did not open and close";
    const int after = ThreadsOf(test->Pid());
    std::cout << "[ measured ] JOVTest's threads after 1 opening on the silent folder: " << before
              << ", after 100: " << after << "; 99 openings took " << all.elapsed() << " ms"
              << std::endl;
    EXPECT_LE(after - before, 6) << "the openings piled up threads on the silent folder: "
                                 << ThreadNamesOf(test->Pid()).toStdString();
    ASSERT_TRUE(share.Go());
    CloseWithAltF4(*test, window, QStringLiteral("JOVTest after 100 dialogs on a silent folder"));
}
