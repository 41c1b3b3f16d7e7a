// The three programs as processes, the way a user meets them: started from the build's program
// folder by an unprivileged account with a fresh home, on an X screen of their own with a window
// manager, driven by real keys and mouse clicks, and judged by what shows on the screen, by their
// exit codes and by the files they leave (settings, catalogue).
//
// Pictures: build/screens/programs_<case>.png.

#include "desk.h"
#include "silent_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iostream>
#include <memory>
#include <vector>

using namespace desk;

// Texts in failure messages as text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Time limits of a user's patience: a window shows, a closed program ends.
constexpr int kWindowMs = 60000;
constexpr int kExitMs = 10000;
// JOVSystem's first start makes its own catalogue behind the shown window.
constexpr int kCatalogueMs = 180000;

// JOVSystem's tool bar, from the top left of the window's client area: the row of the buttons'
// middles, the middle of the first sort button and the width of a button.
constexpr int kToolBarY = 36;
constexpr int kCloseButtonX = 18;
constexpr int kSortButtonX = 228;
constexpr int kToolButton = 37;
constexpr int kDateDescending = 3;
// The pin of the folder tree's side panel, from the top left of the client area.
constexpr int kTreePinX = 41;
constexpr int kTreePinY = 80;
// openbox's close button: its middle from the frame's top right corner.
constexpr int kTitleButton = 9;
// JOVAdmin's tool bar login button (same row as JOVSystem's buttons), and the database field of
// its data login dialog, from the top left of the client areas.
constexpr int kAdminLoginButtonX = 66;
constexpr int kAdminDatabaseX = 276;
constexpr int kAdminDatabaseY = 56;

// A painted window shows more colours than this (an unpainted one is black).
constexpr int kPaintedColours = 8;
// The middle of JOVSystem's window shows a photo when it has at least this many colours, and at
// least four times those of the empty program surface.
constexpr int kPhotoColours = 200;

// Copies of each large camera photo in the folder that is imported: enough that the import still
// runs when the user closes the program.
constexpr int kImportCopies = 3;

// The screen, the window manager and the account, shared by every case; each case has its own
// home folder.
class TDeskEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        FAccount = TestAccount(&FError);
        if (FAccount.Name.isEmpty())
            return;
        const QStringList blocked = UnreadableFor(
            FAccount, ProgramFolder(),
            {QStringLiteral("JOVSystem"), QStringLiteral("JOVAdmin"), QStringLiteral("JOVTest"),
             QStringLiteral("libRastol.so"), QStringLiteral("JOVSystem.ini"),
             QStringLiteral("JOVSystem_de.lng"), QStringLiteral("db/firebird/jov_schema.xml")});
        if (!blocked.isEmpty()) {
            FError = QStringLiteral("the account %1 cannot read the program folder; blocked: %2")
                         .arg(FAccount.Name, blocked.join(QStringLiteral(", ")));
            return;
        }
        // Under /tmp (not the test's private temporary folder) so that the account can enter its
        // home in it.
        QByteArray pattern = QByteArrayLiteral("/tmp/jov-programs-XXXXXX");
        if (!::mkdtemp(pattern.data())) {
            FError = QStringLiteral("cannot make a folder under /tmp");
            return;
        }
        FFolder = QString::fromLocal8Bit(pattern);
        ::chmod(pattern.constData(), 0755);
        RemoveAbandonedFolders();
        QFile owner(FFolder + QStringLiteral("/owner.pid"));
        if (owner.open(QIODevice::WriteOnly))
            owner.write(QByteArray::number(qint64(::getpid())));
        FScreen = std::make_unique<TScreen>();
        if (!FScreen->Start(FFolder, &FError)) {
            FScreen.reset();
            return;
        }
        SetScreen(FScreen.get());
    }
    void TearDown() override
    {
        SetScreen(nullptr);
        FScreen.reset();
        if (!FFolder.isEmpty())
            QDir(FFolder).removeRecursively();
    }

    QString Error() const { return FError; }

    // Folders of earlier runs that were killed before they could clean up (their processes died
    // with them; the files stay): those whose test program no longer runs.
    static void RemoveAbandonedFolders()
    {
        const QDir tmp(QStringLiteral("/tmp"));
        for (const QString &name :
             tmp.entryList({QStringLiteral("jov-programs-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile owner(tmp.filePath(name) + QStringLiteral("/owner.pid"));
            if (!owner.open(QIODevice::ReadOnly))
                continue;
            const pid_t pid = pid_t(owner.readAll().trimmed().toLongLong());
            owner.close();
            if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
                QDir(tmp.filePath(name)).removeRecursively();
        }
    }
    const TAccount &Account() const { return FAccount; }
    QString Folder() const { return FFolder; }

private:
    TAccount FAccount;
    QString FError;
    QString FFolder;
    std::unique_ptr<TScreen> FScreen;
};

int gCases = 0;

TDeskEnvironment *const gDesk =
    static_cast<TDeskEnvironment *>(::testing::AddGlobalTestEnvironment(new TDeskEnvironment));

QString TestData(const QString &relative)
{
    return qEnvironmentVariable("JOV_TESTDATA_DIR") + QStringLiteral("/jpeg/") + relative;
}

// A value of an INI file as the programs write it ("KEY=value" under "[SECTION]").
QString IniValue(const QString &file, const QString &section, const QString &key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString current;
    for (const QString &raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            current = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && current.compare(section, Qt::CaseInsensitive) == 0 &&
            line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

// The delivered settings with some values set ("KEY=value" under "[SECTION]"; a key that is not
// there is added at the end of its section).
struct TIniSetting
{
    QString Section, Key, Value;
};

QString SettingsWith(const QString &delivered, const std::vector<TIniSetting> &settings)
{
    QFile f(delivered);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const TIniSetting &s : settings) {
        QString current;
        int end = -1; // the line after the section's last value
        bool done = false;
        for (int i = 0; i < lines.size() && !done; ++i) {
            const QString line = lines[i].trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                current = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
                continue;
            }
            if (current.compare(s.Section, Qt::CaseInsensitive) != 0)
                continue;
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && !line.startsWith(QLatin1Char(';'))) {
                end = i + 1;
                if (line.left(eq).trimmed().compare(s.Key, Qt::CaseInsensitive) == 0) {
                    lines[i] = s.Key + QLatin1Char('=') + s.Value;
                    done = true;
                }
            }
        }
        if (!done && end >= 0)
            lines.insert(end, s.Key + QLatin1Char('=') + s.Value);
    }
    return lines.join(QLatin1Char('\n'));
}

class Programs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gDesk->Error().isEmpty()) << gDesk->Error().toStdString();
        const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // "ProgramEnds_JOVSystem", "SecondStart_HandsOver...", "Programs_<case>": the pictures'
        // names
        const QString suite =
            QString::fromLatin1(info->test_suite_name()).section(QLatin1Char('/'), -1);
        const QString test = QString::fromLatin1(info->name()).section(QLatin1Char('/'), -1);
        FName = suite + QLatin1Char('_') + test;
        // A short folder name: the runtime folder in it holds the program's local socket, whose
        // path must stay within the 107 bytes a socket address holds.
        FFolder = gDesk->Folder() + QStringLiteral("/%1").arg(++gCases);
        QDir().mkpath(FFolder);
        FHome = std::make_unique<THome>(gDesk->Account(), FFolder);
        ASSERT_TRUE(FHome->Valid()) << "cannot make the home folder in " << FFolder.toStdString();
    }

    // A program of the case; its output goes to <case folder>/<name>-<n>.log.
    std::unique_ptr<TProgram> Make(const QString &program)
    {
        return std::make_unique<TProgram>(
            *FHome, program, FFolder + QStringLiteral("/%1-%2.log").arg(program).arg(++FStarts));
    }

    // Starts the program and waits for its main window; 0 (and a failure) when none shows.
    quint64 StartAndWait(TProgram &program, const QString &title, int minWidth,
                         const QStringList &args = {}, const QString &workingFolder = {})
    {
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(program.Start(args, workingFolder));
        const quint64 window = program.WaitForWindow(title, minWidth, kWindowMs);
        std::cout << "[          ] " << title.toStdString() << ": window after " << timer.elapsed()
                  << " ms" << std::endl;
        // Mapped is not yet painted: the user sees the window when its surfaces show.
        EXPECT_TRUE(
            !window ||
            WaitFor(
                [&] { return ColourCount(Screenshot(), ClientGeometry(window)) > kPaintedColours; },
                20000, 200))
            << title.toStdString() << ": the window was not painted";
        EXPECT_NE(window, 0u) << "no window \"" << title.toStdString() << "\" within "
                              << kWindowMs / 1000
                              << " s; the process: " << program.Describe().toStdString() << "\n"
                              << program.LogTail().toStdString();
        return window;
    }

    // Closes the window as the window manager does on Alt+F4 and expects the process to end
    // with exit code 0 within the user's patience.
    void CloseWithAltF4(TProgram &program, quint64 window, const QString &what)
    {
        ASSERT_TRUE(Activate(window)) << what.toStdString() << ": the window did not take focus";
        ASSERT_TRUE(Key(QStringLiteral("alt+F4")));
        ExpectEnded(program, what);
    }

    void ExpectEnded(TProgram &program, const QString &what)
    {
        const bool ended = program.WaitForExit(kExitMs);
        EXPECT_TRUE(ended) << what.toStdString() << ": the process still runs " << kExitMs / 1000
                           << " s after closing";
        if (!ended) {
            Screenshot(FName + QStringLiteral("_not_ended"));
            program.Kill();
            return;
        }
        EXPECT_FALSE(program.Crashed())
            << what.toStdString() << ": " << program.Describe().toStdString() << "\n"
            << program.LogTail().toStdString();
        EXPECT_EQ(program.ExitCode(), 0) << what.toStdString() << "\n"
                                         << program.LogTail().toStdString();
    }

    // ---- JOVSystem's main window

    // The middle of the main window, where the photos show (film strip and preview).
    static QRect CentreOf(quint64 window)
    {
        const QRect client = ClientGeometry(window);
        return QRect(client.x() + client.width() / 4, client.y() + client.height() / 5,
                     client.width() / 2, client.height() * 3 / 5);
    }

    // The sort buttons of the tool bar, in the order of the sort orders.
    static QPoint SortButton(quint64 window, int order)
    {
        const QRect client = ClientGeometry(window);
        return client.topLeft() + QPoint(kSortButtonX + order * kToolButton, kToolBarY);
    }

    // The program's own catalogue is made and named in the settings (on a first start it is made
    // behind the shown window, and the login is offered once it is there).
    bool CatalogueEntered(int timeoutMs) const
    {
        return WaitFor(
            [&] {
                return !IniValue(SettingsFile(), QStringLiteral("DATENBANK"),
                                 QStringLiteral("DATENBANK"))
                            .isEmpty();
            },
            timeoutMs);
    }

    // Logs in to the program's own catalogue through the login dialog (Programm › Mit Katalog
    // verbinden …, the dialog filled in from the settings, confirmed with Return).
    bool ConnectCatalogue(TProgram &program, quint64 window)
    {
        EXPECT_TRUE(CatalogueEntered(kCatalogueMs)) << "the own catalogue was not made";
        if (!Activate(window) || !Key(QStringLiteral("alt+p")) || !Key(QStringLiteral("Return")))
            return false;
        const quint64 login = WaitForBox(program, window, 10000);
        Screenshot(FName + QStringLiteral("_login"));
        EXPECT_NE(login, 0u) << "no login dialog";
        if (!login || !Activate(login) || !Key(QStringLiteral("Return")))
            return false;
        const bool closed =
            WaitFor([&] { return program.Windows() == QList<quint64>{window}; }, 20000);
        Screenshot(FName + QStringLiteral("_connected"));
        EXPECT_TRUE(closed) << "the login did not end (a box or the dialog is still open)";
        return closed;
    }

    // Another window of the program than the main window (a box or a dialog); 0 when none
    // opened within timeoutMs.
    static quint64 WaitForBox(TProgram &program, quint64 window, int timeoutMs)
    {
        quint64 box = 0;
        WaitFor(
            [&] {
                for (quint64 w : program.Windows())
                    if (w != window)
                        box = w;
                return box != 0 || !program.Running();
            },
            timeoutMs);
        return box;
    }

    // Confirms the box with Return and waits until it has gone.
    static bool Confirm(TProgram &program, quint64 box)
    {
        return Activate(box) && Key(QStringLiteral("Return")) &&
               WaitFor([&] { return !program.Windows().contains(box); }, 10000);
    }

    // Baum › Ordner importieren: the folder shown goes into the catalogue; the box that tells
    // how many photos are queued is confirmed.
    bool StartFolderImport(TProgram &program, quint64 window)
    {
        if (!Activate(window) || !Key(QStringLiteral("alt+b")) || !Key(QStringLiteral("Down")) ||
            !Key(QStringLiteral("Return")))
            return false;
        const quint64 box = WaitForBox(program, window, 10000);
        Screenshot(FName + QStringLiteral("_queued"));
        EXPECT_NE(box, 0u) << "no box with the number of queued photos";
        return box != 0 && Confirm(program, box);
    }

    struct TCatalogueCheck
    {
        QString Error;
        int Images = 0;
        int Broken = 0;
        QMap<QString, qint64> Sizes; // image name -> bytes stored
    };

    // Reads the program's own catalogue with the Firebird tool, as the account (the file is its
    // own and open to it alone).
    TCatalogueCheck CheckCatalogue() const
    {
        TCatalogueCheck check;
        const QString file = FHome->DataFolder() + QStringLiteral("/JOVSystem/Katalog/jov.fdb");
        if (!QFileInfo::exists(file)) {
            check.Error = QStringLiteral("no catalogue file ") + file;
            return check;
        }
        const QString script = FHome->Path() + QStringLiteral("/check.sql");
        {
            QFile f(script);
            f.open(QIODevice::WriteOnly);
            f.write("SET LIST ON;\n"
                    "SELECT COUNT(*) AS IMAGES FROM JOV_IMAGEDATA;\n"
                    "SELECT COUNT(*) AS BROKEN FROM JOV_IMAGEDATA d\n"
                    "  LEFT JOIN JOV_IMAGE i ON i.IMAGEDATA = d.ID\n"
                    "  WHERE i.IMAGEDATA IS NULL OR i.FINGERPRINT IS NULL\n"
                    "     OR d.ORGIMAGE IS NULL OR d.THUMBNAIL IS NULL OR d.PREVIEWIMAGE IS NULL\n"
                    "     OR OCTET_LENGTH(d.THUMBNAIL) = 0 OR OCTET_LENGTH(d.PREVIEWIMAGE) = 0;\n"
                    "SELECT COUNT(*) AS ORPHANS FROM JOV_IMAGE i\n"
                    "  WHERE NOT EXISTS (SELECT 1 FROM JOV_IMAGEDATA d WHERE d.ID = i.IMAGEDATA);\n"
                    "SELECT i.IMAGENAME AS NAME, OCTET_LENGTH(d.ORGIMAGE) AS BYTES\n"
                    "  FROM JOV_IMAGE i JOIN JOV_IMAGEDATA d ON d.ID = i.IMAGEDATA;\n");
        }
        ::chmod(QFile::encodeName(script).constData(), 0644);
        QByteArray out;
        const int code = FHome->Run(QStringLiteral("isql-fb"),
                                    {QStringLiteral("-q"), QStringLiteral("-user"),
                                     QStringLiteral("JOV"), QStringLiteral("-i"), script, file},
                                    &out, 60000);
        const QString text = QString::fromUtf8(out);
        if (code != 0) {
            check.Error = QStringLiteral("isql-fb failed (%1): %2").arg(code).arg(text);
            return check;
        }
        auto number = [&text](const QString &label) {
            const QRegularExpression re(QStringLiteral("^") + label + QStringLiteral("\\s+(\\d+)"),
                                        QRegularExpression::MultilineOption);
            const QRegularExpressionMatch m = re.match(text);
            return m.hasMatch() ? m.captured(1).toInt() : -1;
        };
        check.Images = number(QStringLiteral("IMAGES"));
        check.Broken = number(QStringLiteral("BROKEN")) + number(QStringLiteral("ORPHANS"));
        const QRegularExpression row(QStringLiteral("^NAME\\s+(\\S+)\\s*\\nBYTES\\s+(\\d+)"),
                                     QRegularExpression::MultilineOption);
        for (auto it = row.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            check.Sizes[m.captured(1)] = m.captured(2).toLongLong();
        }
        if (check.Images < 0)
            check.Error = QStringLiteral("unexpected answer of isql-fb: ") + text;
        return check;
    }

    // The settings file of the programs in the case's home, with that text; false when it failed.
    bool WriteSettings(const QString &ASettings) const
    {
        const QString written = FFolder + QStringLiteral("/JOVSystem.ini");
        QFile f(written);
        if (ASettings.isEmpty() || !f.open(QIODevice::WriteOnly) ||
            f.write(ASettings.toUtf8()) != ASettings.toUtf8().size())
            return false;
        f.close();
        return FHome->CopyIn(written, SettingsFile());
    }

    QString SettingsFile() const
    {
        return FHome->DataFolder() + QStringLiteral("/JOVSystem/JOVSystem.ini");
    }

    QString FName;
    QString FFolder;
    std::unique_ptr<THome> FHome;
    int FStarts = 0;
};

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

// ---------------------------------------------------------------- a server that never answers

// The settings connect at start to a catalogue server that takes the connection and never answers
// (a listener of the test's own): the window shows while the connect waits, no box opens, and
// closing the window ends the program at once, without waiting for the connect's own bound
// (15 s), with exit code 0.
TEST_F(Programs, JOVSystemClosedWhileItConnectsToAServerThatNeverAnswersEnds)
{
    testsrv::TSilentServer silent;
    ASSERT_GT(silent.Port(), 0);
    const QString data = FHome->MakeFolder(QStringLiteral(".local/share/JOVSystem"));
    ASSERT_FALSE(data.isEmpty());
    const QString settings = SettingsWith(
        ProgramFolder() + QStringLiteral("/JOVSystem.ini"),
        {{QStringLiteral("SPRACHE"), QStringLiteral("CONFIG"),
          data + QStringLiteral("/JOVSystem_de.lng")},
         {QStringLiteral("DATENBANK"), QStringLiteral("PROTOKOLL"), QStringLiteral("firebird-2")},
         {QStringLiteral("DATENBANK"), QStringLiteral("HOSTNAME"),
          QStringLiteral("127.0.0.1/%1").arg(silent.Port())},
         {QStringLiteral("DATENBANK"), QStringLiteral("DATENBANK"),
          QStringLiteral("/nirgends/katalog.fdb")},
         {QStringLiteral("DATENBANK"), QStringLiteral("NUTZER"), QStringLiteral("SYSDBA")},
         {QStringLiteral("DATENBANK"), QStringLiteral("PASSWORT"), QStringLiteral("geheim")},
         {QStringLiteral("DATENBANK"), QStringLiteral("AUTOCONNCECT"), QStringLiteral("JA")}});
    ASSERT_TRUE(WriteSettings(settings));

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900);
    ASSERT_NE(window, 0u) << program->LogTail().toStdString();
    ASSERT_TRUE(WaitFor([&] { return silent.Accepted() > 0; }, 20000))
        << "the program did not connect at start";
    Screenshot(FName + QStringLiteral("_connecting"));
    EXPECT_EQ(program->Windows(), QList<quint64>{window}) << "a box opened";
    QElapsedTimer timer;
    timer.start();
    CloseWithAltF4(*program, window, QStringLiteral("JOVSystem while it connects"));
    std::cout << "[          ] JOVSystem ended " << timer.elapsed()
              << " ms after it was closed while it connected" << std::endl;
}

// Types a text into the focused field, key by key, as the user does.
bool TypeText(const QString &text)
{
    static const QMap<QChar, QString> names = {{QLatin1Char('.'), QStringLiteral("period")},
                                               {QLatin1Char('/'), QStringLiteral("slash")},
                                               {QLatin1Char(':'), QStringLiteral("colon")},
                                               {QLatin1Char('_'), QStringLiteral("underscore")}};
    for (const QChar c : text)
        if (!Key(names.value(c, QString(c))))
            return false;
    return true;
}

// JOVAdmin's data login to a catalogue server that takes the connection and never answers: the
// user types the server's catalogue into the login dialog; the window shows while the connect
// waits, no box opens, and closing the window ends the program at once, without waiting for the
// connect's own bound (15 s), with exit code 0.
TEST_F(Programs, JOVAdminClosedWhileItConnectsToAServerThatNeverAnswersEnds)
{
    testsrv::TSilentServer silent;
    ASSERT_GT(silent.Port(), 0);
    ASSERT_FALSE(FHome->MakeFolder(QStringLiteral(".local/share/JOVSystem")).isEmpty());
    const QString settings = SettingsWith(
        ProgramFolder() + QStringLiteral("/JOVSystem.ini"),
        {{QStringLiteral("DATENBANK"), QStringLiteral("PROTOKOLL"), QStringLiteral("firebird-2")}});
    ASSERT_TRUE(WriteSettings(settings));

    auto program = Make(QStringLiteral("JOVAdmin"));
    const quint64 window = StartAndWait(*program, QStringLiteral("Administrationstool"), 300);
    ASSERT_NE(window, 0u) << program->LogTail().toStdString();
    // The tool bar's login button, right of the close button and its separator.
    ASSERT_TRUE(Activate(window));
    ASSERT_TRUE(Click(ClientGeometry(window).topLeft() + QPoint(kAdminLoginButtonX, kToolBarY)));
    quint64 dialog = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            dialog = program->WaitForWindow(QStringLiteral("Anmeldung am Katalog"), 100, 100);
            return dialog != 0;
        },
        kWindowMs))
        << "the login dialog did not show";
    // The database field, its text replaced by the server's catalogue.
    ASSERT_TRUE(Click(ClientGeometry(dialog).topLeft() + QPoint(kAdminDatabaseX, kAdminDatabaseY)));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(TypeText(QStringLiteral("127.0.0.1/%1:/nirgends/katalog.fdb").arg(silent.Port())));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([&] { return silent.Accepted() > 0; }, 20000))
        << "the program did not connect";
    Screenshot(FName + QStringLiteral("_connecting"));
    EXPECT_EQ(program->Windows(), QList<quint64>{window}) << "a box opened";
    QElapsedTimer timer;
    timer.start();
    CloseWithAltF4(*program, window, QStringLiteral("JOVAdmin while it connects"));
    std::cout << "[          ] JOVAdmin ended " << timer.elapsed()
              << " ms after it was closed while it connected" << std::endl;
}

// A plan whose one task connects to a server that takes the connection and never answers (a
// listener of the test's own), opened and run as a user does (Datei › Testplan öffnen, the
// question about the unsaved new plan answered "Nein", the file typed into the file dialog, F9):
// the window shows while the connect waits, no box opens, and closing the window ends the
// program at once, without waiting for the connect's bound (set far beyond the wait for the
// end), with exit code 0.
TEST_F(Programs, JOVTestClosedWhileItsPlanConnectsToAServerThatNeverAnswersEnds)
{
    testsrv::TSilentServer silent;
    ASSERT_GT(silent.Port(), 0);
    const QString plans = FHome->MakeFolder(QStringLiteral("Testpläne"));
    ASSERT_FALSE(plans.isEmpty());
    const QString plan =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<JOVTestProject><header><name>Stumm</name><author>Test</author>"
                       "<description/></header><tasks><taskinit/><taskdone/><taskdbconnect>"
                       "<Name>Katalog</Name><ParamODBC>DRIVER={MariaDB Unicode};"
                       "SERVER=127.0.0.1;PORT=%1;DATABASE=jov;UID=jov;PWD=geheim;"
                       "CONN_TIMEOUT=600</ParamODBC><ParamHost>127.0.0.1</ParamHost>"
                       "<ParamDatabase>jov</ParamDatabase><ParamUser>jov</ParamUser>"
                       "<ParamPassword>geheim</ParamPassword><Return>True</Return>"
                       "</taskdbconnect></tasks></JOVTestProject>")
            .arg(silent.Port());
    const QString written = FFolder + QStringLiteral("/plan.xml");
    {
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(plan.toUtf8());
    }
    ASSERT_TRUE(FHome->CopyIn(written, plans + QStringLiteral("/plan.xml")));

    auto program = Make(QStringLiteral("JOVTest"));
    const quint64 window =
        StartAndWait(*program, QStringLiteral("Automatisierte Tests"), 300, {}, plans);
    ASSERT_NE(window, 0u) << program->LogTail().toStdString();
    ASSERT_TRUE(Activate(window));
    // The window above the main window, 0 while there is none.
    auto above = [&] {
        const QList<quint64> windows = program->Windows();
        for (quint64 w : windows)
            if (w != window)
                return w;
        return quint64(0);
    };
    ASSERT_TRUE(Key(QStringLiteral("alt+d")));
    ASSERT_TRUE(Key(QStringLiteral("t")));
    ASSERT_TRUE(WaitFor([&] { return above() != 0; }, 10000)) << "no question about the plan";
    const quint64 question = above();
    // "Ja" has the focus; the next button is "Nein".
    ASSERT_TRUE(Key(QStringLiteral("Tab")));
    ASSERT_TRUE(Key(QStringLiteral("space")));
    ASSERT_TRUE(WaitFor([&] { return above() != 0 && above() != question; }, 10000))
        << "no file dialog";
    Screenshot(FName + QStringLiteral("_file_dialog"));
    for (const char *key : {"p", "l", "a", "n", "period", "x", "m", "l", "Return"})
        ASSERT_TRUE(Key(QLatin1String(key)));
    ASSERT_TRUE(WaitFor([&] { return above() == 0; }, 10000)) << "the file dialog stays";
    ASSERT_TRUE(Activate(window));
    ASSERT_TRUE(Key(QStringLiteral("F9")));
    ASSERT_TRUE(WaitFor([&] { return silent.Accepted() > 0; }, 20000))
        << "the plan did not connect\n"
        << program->LogTail().toStdString();
    Screenshot(FName + QStringLiteral("_connecting"));
    EXPECT_EQ(program->Windows(), QList<quint64>{window}) << "a box opened";
    QElapsedTimer timer;
    timer.start();
    CloseWithAltF4(*program, window, QStringLiteral("JOVTest while its plan connects"));
    std::cout << "[          ] JOVTest ended " << timer.elapsed()
              << " ms after it was closed while its plan connected" << std::endl;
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
        FPhotos = FHome->MakeFolder(QStringLiteral("Bilder/Urlaub"));
        ASSERT_FALSE(FPhotos.isEmpty());
        const std::pair<const char *, const char *> files[] = {
            {"camera/mei__Casio_EX-S1.jpg", "strand.jpg"},
            {"camera/exif-samples__canon-ixus.jpg", "berg.jpg"},
            {"camera/mei__HP_PhotoSmart_735.jpg", "see.jpg"}};
        for (const auto &[source, name] : files)
            ASSERT_TRUE(FHome->CopyIn(TestData(QLatin1String(source)),
                                      FPhotos + QLatin1Char('/') + QLatin1String(name)));
    }

    // One day's hand-over: JOVSystem runs, a second start hands over the argument and ends; the
    // first process shows what it was given and closes normally afterwards.
    void HandOver(const THandOverCase &c)
    {
        const QString shot = FName + QLatin1Char('_') + QLatin1String(c.Name);
        auto first = Make(QStringLiteral("JOVSystem"));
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
        ASSERT_TRUE(second->Start(args, workingFolder));

        if (c.ErrorBox) {
            const quint64 box = WaitForBox(*first, window, 20000);
            Screenshot(shot);
            ASSERT_NE(box, 0u) << "no error box; the first process: "
                               << first->Describe().toStdString() << "\n"
                               << first->LogTail().toStdString();
            // The second start waits until its argument has been handled, here until the user
            // answers the box. This user gives up waiting and interrupts it (Ctrl+C) while the
            // box is open: the hand-over's connection goes away under the box.
            if (second->Running())
                second->Signal(SIGINT);
            EXPECT_TRUE(second->WaitForExit(kExitMs)) << "the second start did not end on SIGINT";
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
};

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

// ---------------------------------------------------------------- closing during an import

// The user imports a folder into the program's own catalogue and closes the program while the
// import runs; asked whether to end with open tasks, the answer is "Ja". The process ends, and
// the catalogue holds whole images only: each with its file's bytes, preview, thumbnail and
// fingerprint.
TEST_F(Programs, JOVSystemClosedDuringAnImportLeavesWholeImages)
{
    const QString photos = FHome->MakeFolder(QStringLiteral("Bilder/Import"));
    ASSERT_FALSE(photos.isEmpty());
    const QStringList large = QDir(TestData(QStringLiteral("large")))
                                  .entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(large.isEmpty());
    QMap<QString, qint64> sizes; // file name -> bytes
    for (int copy = 0; copy < kImportCopies; ++copy)
        for (int i = 0; i < large.size(); ++i) {
            const QString name =
                QStringLiteral("bild_%1_%2.jpg").arg(copy).arg(i, 2, 10, QLatin1Char('0'));
            ASSERT_TRUE(FHome->CopyIn(TestData(QStringLiteral("large/") + large[i]),
                                      photos + QLatin1Char('/') + name));
            sizes[name] = QFileInfo(photos + QLatin1Char('/') + name).size();
        }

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

} // namespace
