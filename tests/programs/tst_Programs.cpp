// The three programs as processes, the way a user meets them: started from the build's program
// folder by an unprivileged account with a fresh home, on an X screen of their own with a window
// manager, driven by real keys and mouse clicks, and judged by what shows on the screen, by their
// exit codes and by the files they leave (settings, catalogue).
//
// Pictures: build/screens/programs_<case>.png.

#include "programs_fixture.h"
#include "silent_server.h"

#include <gtest/gtest.h>

#include <iostream>

#include <sys/stat.h>
#include <sys/statvfs.h>

using namespace desk;
using namespace programs;

namespace {

// ---------------------------------------------------------------- each program's day

// How the user or the session ends a program.
enum class TEnding { AltF4, TitleBar, ToolBar, Menu, Term, Int };

const char *NameOf(TEnding ending)
{
    switch (ending) {
    case TEnding::AltF4:
        return "AltF4";
    case TEnding::TitleBar:
        return "TitleBarClose";
    case TEnding::ToolBar:
        return "ToolBarClose";
    case TEnding::Menu:
        return "MenuBeenden";
    case TEnding::Term:
        return "SIGTERM";
    case TEnding::Int:
        return "SIGINT";
    }
    return "";
}

struct TProgramCase
{
    const char *Program;
    const char *Title; // part of the main window's title
    int MinWidth;      // the main window, not a start logo or a box
    std::vector<TEnding> Endings;
};

void PrintTo(const TProgramCase &c, std::ostream *os)
{
    *os << c.Program;
}

class ProgramEnds : public Programs, public ::testing::WithParamInterface<TProgramCase>
{
};

// Started again and again in one home, the first time on a fresh one: each time the main window
// shows whole on the screen, and the program ends with exit code 0 however the user closes it
// (Alt+F4 or the close button of the window manager, the tool bar's close button, the menu) or
// when the session sends SIGTERM or SIGINT.
TEST_P(ProgramEnds, WindowShowsAndTheProcessEndsHoweverItIsClosed)
{
    const TProgramCase &c = GetParam();
    const QString name = QString::fromLatin1(c.Program);
    for (TEnding ending : c.Endings) {
        SCOPED_TRACE(NameOf(ending));
        const QString what = name + QLatin1Char(' ') + QLatin1String(NameOf(ending));
        auto program = Make(name);
        const quint64 window = StartAndWait(*program, QString::fromLatin1(c.Title), c.MinWidth);
        if (!window)
            continue;
        if (ending == c.Endings.front()) {
            Screenshot(FName);
            const QRect frame = FrameGeometry(window);
            const QRect screen(QPoint(0, 0), Screen()->Size());
            EXPECT_TRUE(screen.contains(frame))
                << c.Program << ": the window with its title bar (" << frame.x() << "," << frame.y()
                << " " << frame.width() << "x" << frame.height() << ") is not whole on the screen";
        }
        switch (ending) {
        case TEnding::AltF4:
            CloseWithAltF4(*program, window, what);
            continue;
        case TEnding::TitleBar:
            // The window manager's close button, at the right end of the title bar.
            EXPECT_TRUE(Activate(window));
            EXPECT_TRUE(
                Click(FrameGeometry(window).topRight() + QPoint(-kTitleButton, kTitleButton)));
            break;
        case TEnding::ToolBar:
            EXPECT_TRUE(Activate(window));
            EXPECT_TRUE(Click(ClientGeometry(window).topLeft() + QPoint(kCloseButtonX, kToolBarY)));
            break;
        case TEnding::Menu:
            // Programm › Beenden, the menu's last entry (Up from the first goes round to it).
            EXPECT_TRUE(Activate(window));
            EXPECT_TRUE(Key(QStringLiteral("alt+p")));
            EXPECT_TRUE(Key(QStringLiteral("Up")));
            EXPECT_TRUE(Key(QStringLiteral("Return")));
            break;
        case TEnding::Term:
            program->Signal(SIGTERM);
            break;
        case TEnding::Int:
            program->Signal(SIGINT);
            break;
        }
        ExpectEnded(*program, what);
    }
}

const TProgramCase kProgramCases[] = {
    {"JOVSystem",
     "JOVSystem",
     900,
     {TEnding::AltF4, TEnding::TitleBar, TEnding::ToolBar, TEnding::Menu, TEnding::Term,
      TEnding::Int}},
    {"JOVAdmin",
     "Administrationstool",
     300,
     {TEnding::AltF4, TEnding::TitleBar, TEnding::Term, TEnding::Int}},
    {"JOVTest",
     "Automatisierte Tests",
     300,
     {TEnding::AltF4, TEnding::TitleBar, TEnding::Term, TEnding::Int}},
};

INSTANTIATE_TEST_SUITE_P(Programs, ProgramEnds, ::testing::ValuesIn(kProgramCases),
                         [](const ::testing::TestParamInfo<TProgramCase> &info) {
                             return std::string(info.param.Program);
                         });

// ---------------------------------------------------------------- settings across sessions

// The sort order chosen on the tool bar and the unpinned folder tree are written when the program
// ends and are those of the next session, which writes them again when it ends.
TEST_F(Programs, JOVSystemKeepsTheSortOrderAndTheLayoutOfTheLastSession)
{
    auto expectKept = [this](const char *when) {
        EXPECT_EQ(IniValue(SettingsFile(), QStringLiteral("AUTO"), QStringLiteral("SORTORDER"))
                      .toStdString(),
                  std::to_string(kDateDescending))
            << "sort order " << when;
        EXPECT_EQ(IniValue(SettingsFile(), QStringLiteral("TREEVIEW"), QStringLiteral("PINSTATUS"))
                      .toStdString(),
                  "0")
            << "pin of the folder tree " << when;
    };
    {
        auto program = Make(QStringLiteral("JOVSystem"));
        const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(Activate(window));
        const QPoint client = ClientGeometry(window).topLeft();
        ASSERT_TRUE(Click(SortButton(window, kDateDescending)));
        ASSERT_TRUE(Click(client + QPoint(kTreePinX, kTreePinY)));
        Screenshot(FName + QStringLiteral("_chosen"));
        CloseWithAltF4(*program, window, QStringLiteral("JOVSystem"));
    }
    expectKept("chosen in the session: not written when it ended");

    // The next session starts with them (and writes what it read when it ends).
    {
        auto program = Make(QStringLiteral("JOVSystem"));
        const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900);
        ASSERT_NE(window, 0u);
        Screenshot(FName + QStringLiteral("_next_session"));
        CloseWithAltF4(*program, window, QStringLiteral("JOVSystem"));
    }
    expectKept("of the last session: not kept by the next one");
}

// ---------------------------------------------------------------- the very first start

// The very first start shows its window before its own catalogue is there (making it takes
// seconds) and offers the login once it is made; the login then connects without a box.
TEST_F(Programs, JOVSystemFirstStartShowsItsWindowThenMakesItsCatalogueAndConnects)
{
    const QString file = FHome->DataFolder() + QStringLiteral("/JOVSystem/Katalog/jov.fdb");
    auto program = Make(QStringLiteral("JOVSystem"));
    QElapsedTimer timer;
    timer.start();
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900);
    ASSERT_NE(window, 0u);
    const qint64 shown = timer.elapsed();
    EXPECT_FALSE(QFileInfo::exists(file)) << "the catalogue was made before the window showed";
    Screenshot(FName + QStringLiteral("_window"));
    ASSERT_TRUE(CatalogueEntered(kCatalogueMs)) << program->LogTail().toStdString();
    std::cout << "[          ] window after " << shown << " ms, catalogue made after "
              << timer.elapsed() << " ms" << std::endl;
    EXPECT_TRUE(program->Running());
    ASSERT_TRUE(ConnectCatalogue(*program, window));
    CloseWithAltF4(*program, window, QStringLiteral("JOVSystem"));
    const TCatalogueCheck check = CheckCatalogue();
    EXPECT_TRUE(check.Error.isEmpty()) << check.Error.toStdString();
    EXPECT_EQ(check.Images, 0);
}

// ---------------------------------------------------------------- tight limits of the account

// A first start under a file-size limit an ordinary account may have (ulimit -f 64), below the
// catalogue engine's lock file: the window shows, one box says why the own catalogue could not be
// made (its picture shows the German text with the limit), and after it the window runs on and
// closes normally: the program is never killed by the limit. (A limit of processes and threads is
// tried by the catalogue's own test: here the account's count depends on whatever else runs as
// it.)
TEST_F(Programs, JOVSystemFirstStartUnderAFileSizeLimitTellsTheLimitOnce)
{
    auto program = Make(QStringLiteral("JOVSystem"));
    program->Limit(QStringLiteral("--fsize=65536"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900);
    ASSERT_NE(window, 0u);
    const quint64 box = WaitForBox(*program, window, kCatalogueMs);
    Screenshot(FName);
    QFile errors(FHome->DataFolder() + QStringLiteral("/JOVSystem/joverror.log"));
    ASSERT_NE(box, 0u) << "no box; the process: " << program->Describe().toStdString() << "\n"
                       << program->LogTail().toStdString() << "\nthe error log:\n"
                       << (errors.open(QIODevice::ReadOnly) ? errors.readAll().toStdString()
                                                            : std::string("(none)"));
    EXPECT_TRUE(Confirm(*program, box)) << "the box did not close on Return";
    // One box only: the window stays alone.
    EXPECT_EQ(program->Windows(), QList<quint64>{window}) << "a second box";
    EXPECT_TRUE(IniValue(SettingsFile(), QStringLiteral("DATENBANK"), QStringLiteral("DATENBANK"))
                    .isEmpty());
    CloseWithAltF4(*program, window, QStringLiteral("JOVSystem under a file-size limit"));
}

// ---------------------------------------------------------------- second start

enum class THandOverKind { File, Folder, Relative, Missing };

struct THandOverCase
{
    const char *Name;
    THandOverKind Kind;
    bool ErrorBox; // the first process shows "Die angegebene Bilddatei wurde nicht gefunden."
};

const THandOverCase kHandOverCases[] = {
    {"File", THandOverKind::File, false},
    {"Folder", THandOverKind::Folder, false},
    {"RelativePath", THandOverKind::Relative, false},
    {"MissingFile", THandOverKind::Missing, true},
};

class SecondStart : public Programs
{
protected:
    void SetUp() override
    {
        Programs::SetUp();
        FPhotos = MakePhotoFolder();
        ASSERT_FALSE(FPhotos.isEmpty());
    }

    // One day's hand-over: JOVSystem runs, a second start hands over the argument and ends; the
    // first process shows what it was given and closes normally afterwards.
    void HandOver(const THandOverCase &c)
    {
        const QString shot = FName + QLatin1Char('_') + QLatin1String(c.Name);
        auto first = Make(QStringLiteral("JOVSystem"));
        if (FFirstWithoutRuntime)
            first->Unset(QStringLiteral("XDG_RUNTIME_DIR"));
        const quint64 window = StartAndWait(*first, QStringLiteral("JOVSystem"), 900);
        ASSERT_NE(window, 0u);
        const QRect centre = CentreOf(window);
        const int before = ColourCount(Screenshot(), centre);

        QStringList args;
        QString workingFolder = FHome->Path();
        switch (c.Kind) {
        case THandOverKind::File:
            args << FPhotos + QStringLiteral("/berg.jpg");
            break;
        case THandOverKind::Folder:
            args << FPhotos;
            break;
        case THandOverKind::Relative:
            // Relative to the second start's working folder, not the first's (the home).
            args << QStringLiteral("see.jpg");
            workingFolder = FPhotos;
            break;
        case THandOverKind::Missing:
            args << FPhotos + QStringLiteral("/fehlt.jpg");
            break;
        }
        auto second = Make(QStringLiteral("JOVSystem"));
        if (FSecondWithoutRuntime)
            second->Unset(QStringLiteral("XDG_RUNTIME_DIR"));
        ASSERT_TRUE(second->Start(args, workingFolder));

        if (c.ErrorBox) {
            const quint64 box = WaitForBox(*first, window, 20000);
            Screenshot(shot);
            ASSERT_NE(box, 0u) << "no error box; the first process: "
                               << first->Describe().toStdString() << "\n"
                               << first->LogTail().toStdString();
            // The second start ends once its argument has arrived, without waiting for the box
            // (a user who interrupts it, Ctrl+C, changes nothing under the box either).
            if (second->Running())
                second->Signal(SIGINT);
            EXPECT_TRUE(second->WaitForExit(kExitMs)) << "the second start did not end";
            EXPECT_TRUE(Confirm(*first, box)) << "the error box did not close on Return";
        } else {
            ExpectSecondEnded(*second);
            int after = 0;
            const bool shown = WaitFor(
                [&] {
                    after = ColourCount(Screenshot(), centre);
                    return after > std::max(4 * before, kPhotoColours) || !first->Running();
                },
                20000, 250);
            Screenshot(shot);
            EXPECT_TRUE(shown && first->Running())
                << "the photo did not show (colours in the middle of the window: " << before
                << " before, " << after
                << " after); the first process: " << first->Describe().toStdString();
            QList<quint64> others = first->Windows();
            others.removeAll(window);
            EXPECT_TRUE(others.isEmpty())
                << "a box opened: \"" << WindowName(others.value(0)).toStdString() << "\"";
            for (quint64 w : others)
                Confirm(*first, w);
        }
        ASSERT_TRUE(first->Running())
            << "the first process ended: " << first->Describe().toStdString() << "\n"
            << first->LogTail().toStdString();
        CloseWithAltF4(*first, window, QStringLiteral("JOVSystem after the hand-over"));
    }

    void ExpectSecondEnded(TProgram &second)
    {
        EXPECT_TRUE(second.WaitForExit(kExitMs)) << "the second start did not end";
        EXPECT_FALSE(second.Crashed()) << second.Describe().toStdString();
        EXPECT_EQ(second.ExitCode(), 0) << second.LogTail().toStdString();
        second.Kill();
    }

    QString FPhotos;
    // Starts without a runtime folder (su, cron, ssh without a session).
    bool FFirstWithoutRuntime = false;
    bool FSecondWithoutRuntime = false;
};

// A start from a terminal of su or ssh has no runtime folder, one from the desktop has one: in
// either order, the later start finds the running program and hands its folder over.
TEST_F(SecondStart, StartsWithAndWithoutARuntimeFolderFindEachOther)
{
    const struct
    {
        THandOverCase Case;
        bool FirstWithout;
    } cases[] = {
        {{"LaterWithoutRuntimeFolder", THandOverKind::Folder, false}, false},
        {{"FirstWithoutRuntimeFolder", THandOverKind::Folder, false}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case.Name);
        FFirstWithoutRuntime = c.FirstWithout;
        FSecondWithoutRuntime = !c.FirstWithout;
        HandOver(c.Case);
    }
}

// With JOVSystem running, a second start hands its argument over and ends with exit code 0; the
// first process shows the photo or the folder, or the error box for a missing file, and goes on
// running: confirming the box does not end it (also when the second start has gone meanwhile),
// and it closes normally afterwards.
TEST_F(SecondStart, HandsOverAndTheFirstProcessShowsIt)
{
    for (const THandOverCase &c : kHandOverCases) {
        SCOPED_TRACE(c.Name);
        HandOver(c);
    }
}

// What a file manager does with a whole folder: JOVSystem is started with a thousand files, among
// them a photo whose name holds a line break, files that are gone and a pipe named like a photo
// (nothing writes into it: reading it would wait for ever). Once as the first start and once as a
// later start handed over to the running one: the photo shows, one box names what was not opened
// (no box after it), and the window closes on Alt+F4.
TEST_F(SecondStart, AThousandFilesOpenThePhotoWithOneBox)
{
    const QString photo = FPhotos + QStringLiteral("/Neue\nZeile.jpg");
    ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("camera/mei__Casio_EX-S1.jpg")), photo));
    const QString pipe = FPhotos + QStringLiteral("/Rohr.jpg");
    ASSERT_EQ(FHome->Run(QStringLiteral("mkfifo"), {pipe}), 0);
    QStringList args{pipe};
    for (int i = 0; i < 998; ++i)
        args << FPhotos + QStringLiteral("/fehlt_%1.jpg").arg(i);
    args << photo;

    // The box beside the main window (0: not known yet), confirmed.
    auto confirmBox = [&](TProgram &program, quint64 window, const QString &what) {
        const quint64 box = WaitForBox(program, window, 30000);
        Screenshot(FName + QLatin1Char('_') + what);
        ASSERT_NE(box, 0u) << what.toStdString()
                           << ": no box; the process: " << program.Describe().toStdString();
        ASSERT_TRUE(Confirm(program, box)) << what.toStdString();
    };
    auto noOtherBox = [&](TProgram &program, quint64 window, const QString &what) {
        EXPECT_EQ(WaitForBox(program, window, 3000), 0u)
            << what.toStdString() << ": a second box opened";
    };
    // The photo fills the middle of the window.
    auto photoShown = [&](TProgram &program, quint64 window, int before) {
        int after = 0;
        const bool shown = WaitFor(
            [&] {
                after = ColourCount(Screenshot(), CentreOf(window));
                return after > std::max(4 * before, kPhotoColours) || !program.Running();
            },
            20000, 250);
        EXPECT_TRUE(shown && program.Running())
            << "the photo did not show (colours in the middle: " << before << " before, " << after
            << " after)";
    };

    {
        auto first = Make(QStringLiteral("JOVSystem"));
        // The window shows first, the box over it.
        const quint64 window = StartAndWait(*first, QStringLiteral("JOVSystem"), 900, args);
        ASSERT_NE(window, 0u);
        confirmBox(*first, window, QStringLiteral("first_start"));
        noOtherBox(*first, window, QStringLiteral("first start"));
        photoShown(*first, window, 0);
        CloseWithAltF4(*first, window, QStringLiteral("JOVSystem started with a thousand files"));
    }
    {
        auto first = Make(QStringLiteral("JOVSystem"));
        const quint64 window = StartAndWait(*first, QStringLiteral("JOVSystem"), 900);
        ASSERT_NE(window, 0u);
        const int before = ColourCount(Screenshot(), CentreOf(window));
        auto second = Make(QStringLiteral("JOVSystem"));
        ASSERT_TRUE(second->Start(args));
        // The later start ends as soon as its files have arrived, also while the box is open.
        ExpectSecondEnded(*second);
        confirmBox(*first, window, QStringLiteral("hand_over"));
        noOtherBox(*first, window, QStringLiteral("hand-over"));
        photoShown(*first, window, before);
        CloseWithAltF4(*first, window, QStringLiteral("JOVSystem after a thousand files"));
    }
}

// ---------------------------------------------------------------- closing during an import

// The user imports a folder into the program's own catalogue and closes the program while the
// import runs; asked whether to end with open tasks, the answer is "Ja". The process ends, and
// the catalogue holds whole images only: each with its file's bytes, preview, thumbnail and
// fingerprint.
TEST_F(Programs, JOVSystemClosedDuringAnImportLeavesWholeImages)
{
    const QString photos = FHome->MakeFolder(QStringLiteral("Bilder/Import"));
    ASSERT_FALSE(photos.isEmpty());
    const QMap<QString, qint64> sizes = FillImportFolder(photos); // file name -> bytes
    ASSERT_FALSE(sizes.isEmpty());

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {photos + QStringLiteral("/bild_0_00.jpg")});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ConnectCatalogue(*program, window));
    ASSERT_TRUE(StartFolderImport(*program, window));
    Screenshot(FName + QStringLiteral("_importing"));

    ASSERT_TRUE(Activate(window));
    ASSERT_TRUE(Key(QStringLiteral("alt+F4")));
    const quint64 question = WaitForBox(*program, window, 10000);
    ASSERT_NE(question, 0u) << "no question about the open tasks: the import was over before "
                               "closing (more photos needed) or the question is missing; the "
                               "process: "
                            << program->Describe().toStdString();
    Screenshot(FName + QStringLiteral("_question"));
    ASSERT_TRUE(Activate(question));
    ASSERT_TRUE(Key(QStringLiteral("Return"))); // "Ja" is the question's default button
    ExpectEnded(*program, QStringLiteral("JOVSystem closed during an import"));

    const TCatalogueCheck check = CheckCatalogue();
    ASSERT_TRUE(check.Error.isEmpty()) << check.Error.toStdString();
    EXPECT_EQ(check.Broken, 0) << "images without their bytes, pictures or fingerprint";
    EXPECT_EQ(check.Sizes.size(), check.Images) << "an image row without its file's bytes";
    for (auto it = check.Sizes.cbegin(); it != check.Sizes.cend(); ++it)
        EXPECT_EQ(it.value(), sizes.value(it.key(), -1)) << it.key().toStdString();
    std::cout << "[          ] catalogue after closing: " << check.Images << " of " << sizes.size()
              << " photos imported" << std::endl;
}

// ---------------------------------------------------------------- a full data folder

// The program's data folder on a small file system of its own (a tmpfs, which only root can
// mount; the case is skipped elsewhere) and an import that fills it. The settings keep the
// catalogue's entry and the error log keeps what it had, the catalogue holds whole images only, and
// the next start shows its window although the disk is still full.
TEST_F(Programs, JOVSystemOnAFullDataFolderKeepsItsSettingsAndStartsAgain)
{
    const QString data = FHome->MakeFolder(QStringLiteral(".local/share/JOVSystem"));
    ASSERT_FALSE(data.isEmpty());
    TSmallFileSystem disk(data, FHome->Account(), 12);
    if (!disk.Mounted())
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    const QString photos = FHome->MakeFolder(QStringLiteral("Bilder/Import"));
    ASSERT_FALSE(FillImportFolder(photos).isEmpty());

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {photos + QStringLiteral("/bild_0_00.jpg")});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ConnectCatalogue(*program, window));
    const QString log = data + QStringLiteral("/joverror.log");
    const QString catalogue =
        IniValue(SettingsFile(), QStringLiteral("DATENBANK"), QStringLiteral("DATENBANK"));
    ASSERT_FALSE(catalogue.isEmpty());
    // Baum › Ordner importieren; the box with the number of queued photos and the one that tells
    // of the full disk may come in either order, one over the other.
    ASSERT_TRUE(ChooseFromMenu(*program, window, QStringLiteral("alt+b"),
                               {QStringLiteral("Down"), QStringLiteral("Return")}));
    const bool full = WaitFor(
        [&] {
            ConfirmABox(*program, window);
            return disk.Free() < 256 * 1024;
        },
        180000, 500);
    EXPECT_TRUE(full) << "the import did not fill the file system: " << disk.Free()
                      << " bytes free";
    const qint64 logBefore = QFileInfo(log).size();
    // What the import still tries meanwhile fails for want of room.
    WaitFor([] { return false; }, 5000, 500);
    Screenshot(FName + QStringLiteral("_full"));
    CloseThroughBoxes(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem with a full data folder"));

    EXPECT_EQ(IniValue(SettingsFile(), QStringLiteral("DATENBANK"), QStringLiteral("DATENBANK")),
              catalogue)
        << "the settings lost the catalogue's entry";
    EXPECT_GE(QFileInfo(log).size(), logBefore) << "the error log was shortened";
    const TCatalogueCheck check = CheckCatalogue();
    EXPECT_TRUE(check.Error.isEmpty()) << check.Error.toStdString();
    EXPECT_EQ(check.Broken, 0) << "images without their bytes, pictures or fingerprint";
    std::cout << "[          ] full data folder: " << check.Images << " photos imported, "
              << disk.Free() << " bytes left, settings " << QFileInfo(SettingsFile()).size()
              << " bytes, error log " << QFileInfo(log).size() << " bytes" << std::endl;

    // The next start, the disk still full: the window shows.
    auto again = Make(QStringLiteral("JOVSystem"));
    const quint64 second = StartAndWait(*again, QStringLiteral("JOVSystem"), 900);
    EXPECT_NE(second, 0u) << "no window on the start after the disk filled";
    Screenshot(FName + QStringLiteral("_again"));
    if (second)
        CloseThroughBoxes(*again, second);
    ExpectEnded(*again, QStringLiteral("JOVSystem started again with a full data folder"));
}

// ---------------------------------------------------------------- the settings file as kept

// The settings file as users keep it, each in a home of its own: JOVSystem starts, the user changes
// nothing and closes with Alt+F4, confirming what the program says meanwhile. The user's file stays
// what the user made it: a link stays a link and its file gets the settings, a file of two names
// keeps one content, nothing the user protected is written or opened up, a file the user may
// write in a folder that takes no new file gets the settings, an unreadable file is left as it is
// (the start ends after a box, with exit code 1). Links as a stow-like dotfile manager makes them
// (the data folder a relative link, in it the settings a relative link with "..") get the own
// catalogue entered without a warning. Root's file open to all in a folder open to all (1777),
// which any account could have filled with its own catalogue, is not read: the start ends after a
// box that names it, and the shared file stays as it was.
TEST_F(Programs, JOVSystemKeepsTheSettingsFileAsTheUserKeepsIt)
{
    struct TCase
    {
        QString Name;
        // Run by the account's shell: $d is the data folder, $f a dotfiles folder, $h the home,
        // $1 the delivered settings file.
        QString Prepare;
        bool Window;
        // Run by root's shell before, with $h and $1 as above; empty when nothing is needed.
        QString AsRoot = QString();
        // The own catalogue is entered in the settings, and no "Warnung" shows.
        bool Entered = false;
        // Without a window: the title of the box that tells why (the start ends: an error box).
        QString Box = QStringLiteral("Fehler");
    };
    const TCase cases[] = {
        {QStringLiteral("link"),
         QStringLiteral("cp \"$1\" \"$f/JOVSystem.ini\" && ln -s ../../../dotfiles/JOVSystem.ini "
                        "\"$d/\""),
         true},
        {QStringLiteral("dangling"),
         QStringLiteral("ln -s ../../../dotfiles/JOVSystem.ini \"$d/\""), true},
        {QStringLiteral("protected"),
         QStringLiteral("cp \"$1\" \"$d/\" && chmod 0444 \"$d/JOVSystem.ini\""), true},
        {QStringLiteral("hardlink"),
         QStringLiteral("cp \"$1\" \"$f/JOVSystem.ini\" && ln \"$f/JOVSystem.ini\" \"$d/\""), true},
        {QStringLiteral("folder"),
         QStringLiteral(
             "cp \"$1\" \"$d/\" && chmod 0600 \"$d/JOVSystem.ini\" && chmod 0555 \"$d\""),
         true},
        {QStringLiteral("shared"),
         QStringLiteral("cp \"$1\" \"$f/JOVSystem.ini\" && chmod 0600 \"$f/JOVSystem.ini\" && "
                        "ln -s ../../../dotfiles/JOVSystem.ini \"$d/\" && chmod 0555 \"$f\""),
         true},
        {QStringLiteral("unreadable"),
         QStringLiteral("cp \"$1\" \"$d/\" && chmod 0 \"$d/JOVSystem.ini\""), false},
        {QStringLiteral("stow"),
         QStringLiteral("mkdir -p \"$f/real/JOVSystem\" \"$f/real/shared\" && "
                        "cp \"$1\" \"$f/real/shared/JOVSystem.ini\" && rmdir \"$d\" && "
                        "ln -s ../../dotfiles/real/JOVSystem \"$d\" && "
                        "ln -s ../shared/JOVSystem.ini \"$f/real/JOVSystem/JOVSystem.ini\""),
         true, QString(), true},
        {QStringLiteral("sticky"), QStringLiteral("ln -s \"$h/st/JOVSystem.ini\" \"$d/\""), false,
         QStringLiteral("mkdir \"$h/st\" && chmod 1777 \"$h/st\" && "
                        "cp \"$1\" \"$h/st/JOVSystem.ini\" && chmod 0666 \"$h/st/JOVSystem.ini\""),
         false},
    };
    const QString delivered = ProgramFolder() + QStringLiteral("/JOVSystem.ini");
    auto read = [](const QString &AFile) {
        QFile f(AFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray original = read(delivered);
    ASSERT_FALSE(original.isEmpty());
    auto statOf = [](const QString &AFile, bool AFollow) {
        struct stat st
        {
        };
        const QByteArray name = QFile::encodeName(AFile);
        if ((AFollow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
            st.st_ino = 0;
        return st;
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        const QString folder = FFolder + QLatin1Char('/') + c.Name;
        QDir().mkpath(folder);
        THome home(gDesk->Account(), folder);
        ASSERT_TRUE(home.Valid());
        const QString data = home.DataFolder() + QStringLiteral("/JOVSystem");
        const QString dotfiles = home.Path() + QStringLiteral("/dotfiles");
        const QString settings = data + QStringLiteral("/JOVSystem.ini");
        const QString kept = dotfiles + QStringLiteral("/JOVSystem.ini");
        const QString shared = home.Path() + QStringLiteral("/st/JOVSystem.ini");
        QByteArray out;
        if (!c.AsRoot.isEmpty()) {
            if (!gDesk->Account().Dropped) {
                testenv::LeaveOut(c.Name, QStringLiteral("root's files need root to make"));
                continue;
            }
            ASSERT_EQ(desk::Run(QStringLiteral("sh"),
                                {QStringLiteral("-c"),
                                 QStringLiteral("h=\"%1\"; %2").arg(home.Path(), c.AsRoot),
                                 QStringLiteral("sh"), delivered},
                                QProcessEnvironment::systemEnvironment(), &out),
                      0)
                << out.toStdString();
        }
        ASSERT_EQ(
            home.Run(QStringLiteral("sh"),
                     {QStringLiteral("-c"),
                      QStringLiteral("d=\"%1\"; f=\"%2\"; h=\"%3\"; mkdir -p \"$d\" \"$f\" && %4")
                          .arg(data, dotfiles, home.Path(), c.Prepare),
                      QStringLiteral("sh"), delivered},
                     &out),
            0)
            << out.toStdString();
        const struct stat sharedBefore = statOf(shared, false);
        TProgram program(home, QStringLiteral("JOVSystem"), folder + QStringLiteral("/run.log"));
        ASSERT_TRUE(program.Start());
        // The titles of the boxes shown before the close.
        QStringList boxes;
        if (c.Window) {
            // A file that cannot be saved is told in a box, which may stand before the window.
            quint64 window = 0;
            WaitFor(
                [&] {
                    for (const char *title : {"Warnung", "Information", "Fehler"})
                        if (const quint64 box = program.WaitForWindow(QLatin1String(title), 0, 1)) {
                            boxes << QLatin1String(title);
                            Activate(box) && Key(QStringLiteral("Return"));
                        }
                    window = program.WaitForWindow(QStringLiteral("JOVSystem"), 900, 1);
                    return window != 0;
                },
                kWindowMs, 500);
            EXPECT_NE(window, 0u) << program.LogTail().toStdString();
            if (!window)
                continue;
            // The own catalogue is made behind the window: entered in the settings, or a box
            // tells why not.
            WaitFor(
                [&] {
                    return !IniValue(settings, QStringLiteral("DATENBANK"),
                                     QStringLiteral("DATENBANK"))
                                .isEmpty() ||
                           program.Windows().size() > 1;
                },
                kCatalogueMs, 500);
            for (const quint64 box : program.Windows())
                if (box != window)
                    boxes << WindowName(box);
            Screenshot(FName + QLatin1Char('_') + c.Name);
            if (c.Entered) {
                EXPECT_FALSE(
                    IniValue(settings, QStringLiteral("DATENBANK"), QStringLiteral("DATENBANK"))
                        .isEmpty())
                    << "the own catalogue was not entered in the settings";
                EXPECT_FALSE(boxes.contains(QStringLiteral("Warnung")))
                    << boxes.join(QStringLiteral(", ")).toStdString();
            }
            CloseThroughBoxes(program, window);
        } else {
            // The box that tells why, then the end.
            const quint64 box = program.WaitForWindow(c.Box, 0, kWindowMs);
            EXPECT_NE(box, 0u) << "no box about the file that is not read";
            if (c.Name == QLatin1String("sticky") && box) {
                const QString text = BoxText(box);
                EXPECT_TRUE(
                    text.contains(QStringLiteral("Die Datei \"%1\" liegt im Ordner").arg(shared)) ||
                    text.contains(QStringLiteral("In die Datei \"%1\" darf jeder Benutzer "
                                                 "schreiben.")
                                      .arg(shared)))
                    << text.toStdString();
            }
            Screenshot(FName + QLatin1Char('_') + c.Name);
            if (box)
                Confirm(program, box);
        }
        // A file that cannot be read ends the start: not a success.
        ExpectEnded(program, QStringLiteral("JOVSystem with the settings file: ") + c.Name,
                    c.Window ? 0 : 1);

        if (c.Name == QLatin1String("link") || c.Name == QLatin1String("dangling")) {
            EXPECT_TRUE(S_ISLNK(statOf(settings, false).st_mode)) << "the link was replaced";
            EXPECT_FALSE(
                IniValue(kept, QStringLiteral("SQLITE"), QStringLiteral("DBFILE")).isEmpty())
                << "the dotfiles copy never got the settings";
        } else if (c.Name == QLatin1String("protected")) {
            EXPECT_EQ(read(settings), original) << "a protected file was written";
            EXPECT_EQ(statOf(settings, true).st_mode & 0222, 0u) << "the file was made writable";
        } else if (c.Name == QLatin1String("hardlink")) {
            EXPECT_EQ(statOf(settings, true).st_ino, statOf(kept, true).st_ino)
                << "the two names now differ";
            EXPECT_FALSE(
                IniValue(kept, QStringLiteral("SQLITE"), QStringLiteral("DBFILE")).isEmpty());
        } else if (c.Name == QLatin1String("folder")) {
            EXPECT_EQ(statOf(data, true).st_mode & 0777, 0500u)
                << "a right the user took away was given back";
            // The folder takes no new file, but the file may be written: it gets the settings.
            EXPECT_FALSE(
                IniValue(settings, QStringLiteral("SQLITE"), QStringLiteral("DBFILE")).isEmpty())
                << "the settings were not saved";
            EXPECT_EQ(statOf(settings, true).st_mode & 0777, 0600u);
            ::chmod(QFile::encodeName(data).constData(), 0700);
        } else if (c.Name == QLatin1String("stow")) {
            EXPECT_TRUE(S_ISLNK(statOf(data, false).st_mode)) << "the folder link was replaced";
            EXPECT_TRUE(S_ISLNK(statOf(settings, false).st_mode)) << "the link was replaced";
            const QString real = dotfiles + QStringLiteral("/real/shared/JOVSystem.ini");
            EXPECT_FALSE(
                IniValue(real, QStringLiteral("SQLITE"), QStringLiteral("DBFILE")).isEmpty())
                << "the file behind the links never got the settings";
            EXPECT_EQ(QDir(dotfiles + QStringLiteral("/real/shared"))
                          .entryList(QDir::Files | QDir::Hidden),
                      QStringList{QStringLiteral("JOVSystem.ini")});
            // The language file named without a folder is the data folder's.
            EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/JOVSystem_de.lng")));
            EXPECT_FALSE(QFileInfo::exists(home.Path() + QStringLiteral("/JOVSystem_de.lng")));
        } else if (c.Name == QLatin1String("sticky")) {
            EXPECT_TRUE(S_ISLNK(statOf(settings, false).st_mode)) << "the link was replaced";
            const struct stat after = statOf(shared, false);
            EXPECT_EQ(after.st_ino, sharedBefore.st_ino) << "the shared file was replaced";
            EXPECT_EQ(after.st_uid, 0u);
            EXPECT_EQ(after.st_mode & 07777, 0666u);
            EXPECT_EQ(read(shared), original) << "the shared file was written";
            EXPECT_EQ(QDir(home.Path() + QStringLiteral("/st"))
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("JOVSystem.ini")});
        } else if (c.Name == QLatin1String("shared")) {
            EXPECT_TRUE(S_ISLNK(statOf(settings, false).st_mode)) << "the link was replaced";
            EXPECT_FALSE(
                IniValue(kept, QStringLiteral("SQLITE"), QStringLiteral("DBFILE")).isEmpty())
                << "the shared file never got the settings";
            EXPECT_EQ(QDir(dotfiles).entryList(QDir::Files | QDir::Hidden),
                      QStringList{QStringLiteral("JOVSystem.ini")});
            ::chmod(QFile::encodeName(dotfiles).constData(), 0700);
        } else {
            EXPECT_EQ(statOf(settings, true).st_mode & 0777, 0u);
            // Only root reads a file without rights: the program has ended, the test may open it.
            ::chmod(QFile::encodeName(settings).constData(), 0600);
            EXPECT_EQ(read(settings), original) << "the unreadable file changed";
            EXPECT_FALSE(QFileInfo::exists(settings + QStringLiteral(".beschaedigt")));
        }
    }
}

// ---------------------------------------------------------------- a settings file placed by hand

// The delivered settings file placed into the data folder by hand (an administrator's skeleton, a
// dotfiles repository), so that it names its language file without a folder. Started from "/" and
// from the home: the window shows, the language file is brought into the data folder from the
// program folder, nothing is written into the working folder, and the name in the settings stays
// as the user wrote it. JOVSystem and JOVAdmin alike.
TEST_F(Programs, AHandPlacedSettingsFileFindsItsLanguageFileFromAnyWorkingFolder)
{
    struct TCase
    {
        QString Program, Title;
        int MinWidth;
        bool FromRoot; // started from "/", else from the home
    };
    const TCase cases[] = {
        {QStringLiteral("JOVSystem"), QStringLiteral("JOVSystem"), 900, true},
        {QStringLiteral("JOVSystem"), QStringLiteral("JOVSystem"), 900, false},
        {QStringLiteral("JOVAdmin"), QStringLiteral("Administrationstool"), 300, true},
        {QStringLiteral("JOVAdmin"), QStringLiteral("Administrationstool"), 300, false},
    };
    for (const TCase &c : cases) {
        const QString name =
            c.Program + (c.FromRoot ? QStringLiteral("_root") : QStringLiteral("_home"));
        SCOPED_TRACE(name.toStdString());
        const QString folder = FFolder + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        THome home(gDesk->Account(), folder);
        ASSERT_TRUE(home.Valid());
        const QString data = home.DataFolder() + QStringLiteral("/JOVSystem");
        const QString settings = data + QLatin1Char('/') + c.Program + QStringLiteral(".ini");
        const QString language = c.Program + QStringLiteral("_de.lng");
        QByteArray out;
        ASSERT_EQ(
            home.Run(QStringLiteral("sh"),
                     {QStringLiteral("-c"), QStringLiteral("mkdir -p \"$1\" && cp \"$2\" \"$1/\""),
                      QStringLiteral("sh"), data,
                      ProgramFolder() + QLatin1Char('/') + c.Program + QStringLiteral(".ini")},
                     &out),
            0)
            << out.toStdString();
        ASSERT_EQ(IniValue(settings, QStringLiteral("SPRACHE"), QStringLiteral("CONFIG")),
                  language);
        const QString working = c.FromRoot ? QStringLiteral("/") : home.Path();
        const QStringList before =
            QDir(working).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        TProgram program(home, c.Program, folder + QStringLiteral("/run.log"));
        ASSERT_TRUE(program.Start({}, working));
        // The window, or the box that says why the start ends.
        quint64 window = 0;
        QString told;
        WaitFor(
            [&] {
                window = program.WaitForWindow(c.Title, c.MinWidth, 1);
                for (const quint64 box : program.Windows())
                    if (box != window && told.isEmpty())
                        told = BoxText(box);
                return window != 0 || !told.isEmpty() || !program.Running();
            },
            kWindowMs, 500);
        Screenshot(FName + QLatin1Char('_') + name);
        EXPECT_NE(window, 0u) << told.toStdString() << program.LogTail().toStdString();
        if (window) {
            CloseThroughBoxes(program, window);
            ExpectEnded(program, name);
        } else {
            program.Kill();
        }
        EXPECT_TRUE(QFileInfo::exists(data + QLatin1Char('/') + language))
            << "the language file was not brought into the data folder";
        EXPECT_EQ(QDir(working).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  before)
            << "something was written into the working folder";
        EXPECT_EQ(IniValue(settings, QStringLiteral("SPRACHE"), QStringLiteral("CONFIG")),
                  language);
    }
}

} // namespace
