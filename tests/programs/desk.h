#pragma once

// A user's desk for the programs as processes: an X screen of its own (Xvfb) with a window
// manager (openbox), an unprivileged account with a fresh home folder, the three programs started
// from the build's program folder as that account, and the user's hands and eyes: real X input
// (xdotool, through the XTEST extension, so that the window manager sees it as a user's keys)
// and pictures of the screen (ImageMagick's import).
//
// Every external command runs with a time limit and is killed when it overruns; every process
// started here dies with the test program (parent-death signal), so a killed test leaves no X
// server, window manager or program behind.
//
// Thread contract: main thread only.

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>
#include <memory>

namespace desk {

// Runs a short helper command to its end; its exit code, or -1 when it could not start or did not
// end within timeoutMs (then it is killed). out receives its standard output.
int Run(const QString &program, const QStringList &args, const QProcessEnvironment &env,
        QByteArray *out = nullptr, int timeoutMs = 10000);

// Polls pred every intervalMs until it holds or timeoutMs have passed.
bool WaitFor(const std::function<bool()> &pred, int timeoutMs, int intervalMs = 100);

// The account the programs run as. Under root a throwaway system account without a login shell
// (made on first use, kept for later runs); otherwise the test's own account.
struct TAccount
{
    QString Name;
    uid_t Uid = 0;
    gid_t Gid = 0;
    bool Dropped = false; // the programs run as another account than the test
};
// Empty Name and a reason in error when the account cannot be made.
TAccount TestAccount(QString *error);

// What the account cannot reach of the folder: folders on the way it cannot enter, the folder or
// the files named in it that it cannot read (empty: it reaches all).
QStringList UnreadableFor(const TAccount &account, const QString &path, const QStringList &files);

// The X screen and its window manager, started once for the test program.
class TScreen
{
public:
    ~TScreen();
    // Starts Xvfb on a free display (the server picks it, so parallel runs never collide) and
    // openbox on it; waits until the window manager has taken the screen.
    bool Start(const QString &folder, QString *error);
    void Stop();

    QString Display() const { return FDisplay; }
    QSize Size() const { return {1280, 1024}; }
    // The server keeps its screen's pixels in this file (an X window dump, mapped into memory).
    QString FrameBufferFile() const { return FFolder + QStringLiteral("/fb/Xvfb_screen0"); }
    // The environment of the helper commands (xdotool, xprop, import).
    QProcessEnvironment ToolEnv() const;

private:
    std::unique_ptr<QProcess> FServer;
    std::unique_ptr<QProcess> FManager;
    QString FDisplay;
    QString FFolder;
};

// The screen of the running test program (set by the test environment).
TScreen *Screen();
void SetScreen(TScreen *screen);

// A fresh home of the account: HOME, the XDG folders, the runtime folder (0700) and the Firebird
// lock folder in it, as a login and scripts/run give them.
class THome
{
public:
    THome(const TAccount &account, const QString &folder);
    bool Valid() const { return FValid; }
    QString Path() const { return FHome; }
    QString DataFolder() const { return FHome + QStringLiteral("/.local/share"); }
    QString RuntimeFolder() const { return FRuntime; }
    // A folder of the account's own under the home folder (made with its parents).
    QString MakeFolder(const QString &relative) const;
    // Copies a file into the home (owned by the account); false when it failed.
    bool CopyIn(const QString &source, const QString &target) const;
    // The environment a program gets: nothing of the test's own, only what a session sets.
    QProcessEnvironment Environment() const;
    // Runs a command as the account in that environment (see desk::Run).
    int Run(const QString &program, const QStringList &args, QByteArray *out = nullptr,
            int timeoutMs = 30000) const;
    const TAccount &Account() const { return FAccount; }

private:
    TAccount FAccount;
    QString FHome;
    QString FRuntime;
    QString FTemp;
    bool FValid = false;
};

// The build's program folder (ends without "/").
QString ProgramFolder();

// One program as a process of the account. The destructor kills it when it still runs.
class TProgram
{
public:
    TProgram(const THome &home, const QString &name, const QString &logFile);
    ~TProgram();

    bool Start(const QStringList &args = {}, const QString &workingFolder = QString());
    // The next Start runs without the variable in its environment (a start from su, cron or ssh
    // has no XDG_RUNTIME_DIR).
    void Unset(const QString &variable) { FUnset << variable; }
    // The next Start runs under a limit of the system, as prlimit names it ("--fsize=65536",
    // "--nproc=33"): the limits an ordinary account may have.
    void Limit(const QString &prlimitOption) { FLimits << prlimitOption; }
    qint64 Pid() const;
    bool Running() const;
    // Waits until the process has ended; false when it still runs after timeoutMs.
    bool WaitForExit(int timeoutMs);
    // After it ended: a normal end with that exit code, or a crash (signal).
    bool Crashed() const;
    int ExitCode() const;
    QString Describe() const; // "exit code 0", "crashed (signal)", "still running"
    void Signal(int sig) const;
    void Kill();
    // The last lines of what the process wrote to stdout and stderr.
    QString LogTail(int lines = 30) const;

    // The program's visible top-level windows (client windows, as the window manager sees them).
    QList<quint64> Windows() const;
    // Waits for a visible window whose title holds titlePart (any title when empty) and that is
    // at least minWidth wide; 0 when none came within timeoutMs.
    quint64 WaitForWindow(const QString &titlePart, int minWidth, int timeoutMs) const;

private:
    const THome &FHome;
    QString FName;
    QString FLogFile;
    QStringList FUnset;
    QStringList FLimits;
    std::unique_ptr<QProcess> FProcess;
};

// ---- what the user sees and does (all on the test's screen)

QString WindowName(quint64 window);
// The window's frame (title bar and borders included) in screen coordinates.
QRect FrameGeometry(quint64 window);
// The client area in screen coordinates.
QRect ClientGeometry(quint64 window);
// Brings the window to the front and gives it the focus through the window manager; true when it
// became the active window.
bool Activate(quint64 window);
quint64 ActiveWindow();
// Presses keys as xdotool names them ("alt+F4", "Return", "ctrl+a").
bool Key(const QString &keys);
bool Click(const QPoint &at, int button = 1);
// A picture of the whole screen; saved as <screens>/programs_<name>.png when a name is given.
QImage Screenshot(const QString &name = QString());
// The pixels of the screen's area as they are now, read from the server's frame buffer: a look
// that takes milliseconds, for what changes faster than a screenshot is taken (a slide show's
// steps). Null when the frame buffer cannot be read.
QImage ScreenPixels(const QRect &area);
// The number of distinct colours (5 bits a channel) in the area of the picture: a photo shows
// hundreds, the program's own surfaces a few dozen.
int ColourCount(const QImage &picture, const QRect &area);

// The text of the screen's clipboard (empty when it holds none).
QString ClipboardText();
// What a message box says, as the user copies it with Ctrl+C: its title, its text and its
// buttons, each between lines of dashes. Empty when nothing was copied.
QString BoxText(quint64 box);

} // namespace desk
