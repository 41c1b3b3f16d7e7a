#pragma once

// What every case of the programs group shares: the X screen with its window manager and the
// unprivileged account (set up once), each case's fresh home, and the keys and looks a user meets.

#include "desk.h"
#include "silent_server.h"
#include "testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iostream>
#include <memory>
#include <vector>

// Texts in failure messages as text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace programs {

using namespace desk;

// Time limits of a user's patience: a window shows, a closed program ends.
constexpr int kWindowMs = 60000;
constexpr int kExitMs = 10000;
// JOVSystem's first start makes its own catalogue behind the shown window.
constexpr int kCatalogueMs = 180000;

// JOVSystem's tool bar, from the top left of the window's client area: the row of the buttons'
// middles, the middle of the first sort button and the width of a button.
// (A menu bar of 25, then the row 4 pixels inside its area and inside the bar's own frame.)
constexpr int kToolBarY = 49;
constexpr int kCloseButtonX = 23;
constexpr int kSortButtonX = 233;
constexpr int kToolButton = 37;
constexpr int kDateDescending = 3;
// The pin of the folder tree's side panel, from the top left of the client area.
constexpr int kTreePinX = 41;
constexpr int kTreePinY = 87;
// The middle of the tab "Einzelbild" above the middle sheets, from the top left of the client area
// of JOVSystem's window (maximised on the test's screen).
constexpr int kSingleImageTabX = 900;
constexpr int kCentreTabsY = 85;
// openbox's close button: its middle from the frame's top right corner.
constexpr int kTitleButton = 9;
// JOVAdmin's tool bar login button, and the database field of its data login dialog, from the top
// left of the client areas.
constexpr int kAdminLoginButtonX = 66;
constexpr int kAdminToolBarY = 36;
constexpr int kAdminDatabaseX = 276;
constexpr int kAdminDatabaseY = 56;

// A painted window shows more colours than this (an unpainted one is black).
constexpr int kPaintedColours = 8;
// The middle of JOVSystem's window shows a photo when it has at least this many colours, and at
// least four times those of the empty program surface.
constexpr int kPhotoColours = 200;

// Copies of each large camera photo in the folder that is imported, each turned or mirrored its own
// way (at most 8): enough that the import still runs when the user closes the program. The
// catalogue takes a picture once, so copies of equal pixels would be refused at once.
constexpr int kImportCopies = 8;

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
        // The cases' homes hold folders whose names are not UTF-8.
        if (!FFolder.isEmpty())
            testenv::RemoveTree(FFolder);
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
                testenv::RemoveTree(tmp.filePath(name));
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

// The cases made so far (each has a folder of its own) and the shared screen and account.
extern int gCases;
extern TDeskEnvironment *const gDesk;

inline QString TestData(const QString &relative)
{
    return qEnvironmentVariable("JOV_TESTDATA_DIR") + QStringLiteral("/jpeg/") + relative;
}

// A value of an INI file as the programs write it ("KEY=value" under "[SECTION]").
inline QString IniValue(const QString &file, const QString &section, const QString &key)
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

inline QString SettingsWith(const QString &delivered, const std::vector<TIniSetting> &settings)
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

// A small file system of its own at the folder (a tmpfs of that size owned by the account, which
// only root can mount): a full disk for the programs. Unmounted when the object goes.
class TSmallFileSystem
{
public:
    TSmallFileSystem(const QString &folder, const TAccount &account, int megabytes)
        : FFolder(folder)
    {
        FMounted = ::geteuid() == 0 &&
                   desk::Run(QStringLiteral("mount"),
                             {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                              QStringLiteral("size=%1m,mode=0700,uid=%2,gid=%3")
                                  .arg(megabytes)
                                  .arg(account.Uid)
                                  .arg(account.Gid),
                              QStringLiteral("jovsmall"), folder},
                             QProcessEnvironment::systemEnvironment()) == 0;
    }
    ~TSmallFileSystem()
    {
        if (FMounted)
            desk::Run(QStringLiteral("umount"), {QStringLiteral("-l"), FFolder},
                      QProcessEnvironment::systemEnvironment());
    }
    bool Mounted() const { return FMounted; }
    qint64 Free() const
    {
        struct statvfs st
        {
        };
        return ::statvfs(QFile::encodeName(FFolder).constData(), &st) == 0
                   ? qint64(st.f_bavail) * qint64(st.f_frsize)
                   : -1;
    }

private:
    QString FFolder;
    bool FMounted = false;
};

// Types a text into the focused field, key by key, as the user does.
inline bool TypeText(const QString &text)
{
    static const QMap<QChar, QString> names = {{QLatin1Char('.'), QStringLiteral("period")},
                                               {QLatin1Char('/'), QStringLiteral("slash")},
                                               {QLatin1Char(':'), QStringLiteral("colon")},
                                               {QLatin1Char('_'), QStringLiteral("underscore")},
                                               {QLatin1Char('-'), QStringLiteral("minus")},
                                               {QLatin1Char(' '), QStringLiteral("space")}};
    for (const QChar c : text)
        if (!Key(names.value(c, QString(c))))
            return false;
    return true;
}

// Confirms with Return the box the program shows over its window, if any (the number of queued
// photos, a full disk, open tasks); the latest box first, as a box may open over another.
inline bool ConfirmABox(TProgram &program, quint64 window)
{
    const QList<quint64> windows = program.Windows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (*it != window) {
            Activate(*it);
            Key(QStringLiteral("Return"));
            return true;
        }
    return false;
}

// Reads a box the program shows over its window (as the user copies it with Ctrl+C) and confirms
// it with Return; empty when no box could be read (none is open, or it does not take the focus
// yet). Of boxes one over the other only the top one takes the focus: that one is read.
inline QString ReadAndConfirmABox(TProgram &program, quint64 window)
{
    QList<quint64> boxes = program.Windows();
    boxes.removeAll(window);
    std::reverse(boxes.begin(), boxes.end());
    for (quint64 box : boxes) {
        QString text = BoxText(box);
        if (text.isEmpty() || ActiveWindow() != box)
            continue;
        Key(QStringLiteral("Return"));
        WaitFor([&] { return !program.Windows().contains(box); }, 5000);
        return text;
    }
    // A box that has only just opened may not take the focus yet: it stays for the next look.
    return QString();
}

// Closes the program whatever boxes it shows meanwhile: each box is confirmed, the window is asked
// to close again.
inline void CloseThroughBoxes(TProgram &program, quint64 window)
{
    WaitFor(
        [&] {
            if (!ConfirmABox(program, window) && program.Windows().contains(window)) {
                Activate(window);
                Key(QStringLiteral("alt+F4"));
            }
            return !program.Running();
        },
        kExitMs * 3, 1000);
}

// The folder tree's mark as the screen shows it: the band of its colour, where the band begins
// (the row's indentation) and where the dark caption on it ends; Top is -1 when no row is marked.
struct TTreeMark
{
    int Top = -1;
    int Left = -1;
    int TextRight = -1;
};

inline TTreeMark TreeMarkOf(const QImage &AShot, const QRect &ATree)
{
    // The marked row's background.
    const QRgb mark = qRgb(202, 189, 174);
    TTreeMark found;
    int bottom = -1;
    for (int y = ATree.top(); y <= ATree.bottom(); ++y) {
        int count = 0;
        int left = -1;
        for (int x = ATree.left(); x <= ATree.right(); ++x)
            if ((AShot.pixel(x, y) & 0xFFFFFF) == (mark & 0xFFFFFF)) {
                ++count;
                if (left < 0)
                    left = x;
            }
        if (count < 30) {
            if (found.Top >= 0)
                break;
            continue;
        }
        if (found.Top < 0) {
            found.Top = y;
            found.Left = left;
        }
        bottom = y;
    }
    if (found.Top < 0)
        return found;
    for (int y = found.Top; y <= bottom; ++y)
        for (int x = found.Left; x <= ATree.right(); ++x) {
            const QColor c = AShot.pixelColor(x, y);
            if (c.red() < 100 && c.green() < 100 && c.blue() < 100)
                found.TextRight = std::max(found.TextRight, x);
        }
    return found;
}

// The folder tree of JOVSystem's window on its pinned side panel, without its tool bar and scroll
// bar, in screen coordinates.
inline QRect FolderTreeOf(quint64 window)
{
    const QRect client = ClientGeometry(window);
    return QRect(client.left() + 28, client.top() + 140, 266, client.height() - 166);
}

// A row of the folder tree is this high on the screen.
constexpr int kTreeRow = 18;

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

    // A start that ends for want of what it needs ends with exitCode 1.
    void ExpectEnded(TProgram &program, const QString &what, int exitCode = 0)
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
        EXPECT_EQ(program.ExitCode(), exitCode) << what.toStdString() << "\n"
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

    // Opens a menu of the window by its key and chooses an entry by the keys that follow. On a
    // busy machine the menu may show well after its key: the entry's keys are pressed once its
    // popup is on the screen (pressed earlier they would reach the window instead), and the
    // choice is over once the popup has gone again, so that it is never taken for a box.
    static bool ChooseFromMenu(TProgram &program, quint64 window, const QString &menuKey,
                               const QStringList &entryKeys)
    {
        if (!Activate(window) || !Key(menuKey))
            return false;
        const quint64 menu = WaitForBox(program, window, 10000);
        for (const QString &key : entryKeys)
            if (!Key(key))
                return false;
        return menu == 0 || WaitFor([&] { return !program.Windows().contains(menu); }, 10000);
    }

    // Bildliste › Aktuelles Bild › Kopieren.
    static bool CopyActivePhoto(TProgram &program, quint64 window)
    {
        return ChooseFromMenu(
            program, window, QStringLiteral("alt+l"),
            {QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Return")});
    }

    // Bildliste › Einfügen (below Aktuelles Bild, Markieren, Alle markieren, Keine markieren):
    // the box that follows, the question or why nothing is pasted; 0 when none came.
    static quint64 ChoosePaste(TProgram &program, quint64 window)
    {
        if (!ChooseFromMenu(program, window, QStringLiteral("alt+l"),
                            {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                             QStringLiteral("Down"), QStringLiteral("Return")}))
            return 0;
        return WaitForBox(program, window, 10000);
    }

    // Logs in to the program's own catalogue through the login dialog (Programm › Mit Katalog
    // verbinden …, the dialog filled in from the settings, confirmed with Return).
    bool ConnectCatalogue(TProgram &program, quint64 window)
    {
        EXPECT_TRUE(CatalogueEntered(kCatalogueMs)) << "the own catalogue was not made";
        if (!ChooseFromMenu(program, window, QStringLiteral("alt+p"), {QStringLiteral("Return")}))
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

    // Fills folder with kImportCopies copies of each large camera photo, named bild_COPY_NN.jpg;
    // every copy is turned or mirrored without loss (jpegtran) its own way, so no two files show
    // the same pixels. Returns each file's size by name; empty when a copy failed.
    QMap<QString, qint64> FillImportFolder(const QString &folder) const
    {
        static const QList<QStringList> turns = {
            {},
            {QStringLiteral("-flip"), QStringLiteral("horizontal")},
            {QStringLiteral("-flip"), QStringLiteral("vertical")},
            {QStringLiteral("-rotate"), QStringLiteral("180")},
            {QStringLiteral("-rotate"), QStringLiteral("90")},
            {QStringLiteral("-rotate"), QStringLiteral("270")},
            {QStringLiteral("-transpose")},
            {QStringLiteral("-transverse")}};
        static_assert(kImportCopies <= 8);
        QMap<QString, qint64> sizes;
        const QStringList large =
            QDir(TestData(QStringLiteral("large")))
                .entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
        QTemporaryDir turned;
        if (large.isEmpty() || !turned.isValid())
            return {};
        for (int copy = 0; copy < kImportCopies; ++copy)
            for (int i = 0; i < large.size(); ++i) {
                const QString name =
                    QStringLiteral("bild_%1_%2.jpg").arg(copy).arg(i, 2, 10, QLatin1Char('0'));
                QString source = TestData(QStringLiteral("large/") + large[i]);
                if (copy > 0) {
                    const QString made = turned.filePath(name);
                    const QStringList args =
                        QStringList{QStringLiteral("-copy"), QStringLiteral("all")} + turns[copy] +
                        QStringList{QStringLiteral("-outfile"), made, source};
                    if (desk::Run(QStandardPaths::findExecutable(QStringLiteral("jpegtran")), args,
                                  QProcessEnvironment::systemEnvironment(), nullptr, 60000) != 0)
                        return {};
                    source = made;
                }
                const QString target = folder + QLatin1Char('/') + name;
                if (!FHome->CopyIn(source, target))
                    return {};
                sizes[name] = QFileInfo(target).size();
            }
        return sizes;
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
        if (!ChooseFromMenu(program, window, QStringLiteral("alt+b"),
                            {QStringLiteral("Down"), QStringLiteral("Return")}))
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

    // A folder of three photos in the case's home ("strand.jpg", "berg.jpg", "see.jpg"); empty
    // (and a failure) when it could not be made.
    QString MakePhotoFolder() const
    {
        const QString photos = FHome->MakeFolder(QStringLiteral("Bilder/Urlaub"));
        EXPECT_FALSE(photos.isEmpty());
        const std::pair<const char *, const char *> files[] = {
            {"camera/mei__Casio_EX-S1.jpg", "strand.jpg"},
            {"camera/mei__Traveler_SX330Z.jpg", "berg.jpg"},
            {"camera/mei__HP_PhotoSmart_735.jpg", "see.jpg"}};
        for (const auto &[source, name] : files) {
            const bool copied = FHome->CopyIn(TestData(QLatin1String(source)),
                                              photos + QLatin1Char('/') + QLatin1String(name));
            EXPECT_TRUE(copied) << name;
            if (!copied)
                return QString();
        }
        return photos;
    }

    // A settings file of the programs in the case's home (JOVSystem's, or JOVAdmin's own
    // "JOVAdmin.ini"), with that text; false when it failed.
    bool WriteSettings(const QString &ASettings,
                       const QString &AFileName = QStringLiteral("JOVSystem.ini")) const
    {
        const QString written = FFolder + QLatin1Char('/') + AFileName;
        QFile f(written);
        if (ASettings.isEmpty() || !f.open(QIODevice::WriteOnly) ||
            f.write(ASettings.toUtf8()) != ASettings.toUtf8().size())
            return false;
        f.close();
        return FHome->CopyIn(written, SettingsFile(AFileName));
    }

    QString SettingsFile(const QString &AFileName = QStringLiteral("JOVSystem.ini")) const
    {
        return FHome->DataFolder() + QStringLiteral("/JOVSystem/") + AFileName;
    }

    QString FName;
    QString FFolder;
    std::unique_ptr<THome> FHome;
    int FStarts = 0;
};

} // namespace programs
