// The programs on file systems and shared files as users meet them: a USB stick formatted exFAT
// and mounted through FUSE (no rename without replacing, no second names) as the data folder and
// as the target of pasted photos; and a settings file that another account swaps for a named pipe
// while the program saves it at its close.

#include "programs_fixture.h"

#include <QStandardPaths>

#include <atomic>
#include <thread>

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
// of the boxes in ABoxes.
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
            window = AProgram.WaitForWindow(ATitle, 300, 1);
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
