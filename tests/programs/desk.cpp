/*
 * Gives tests a throwaway X screen, a home folder of their own and a way to run programs under
 * test there, as an ordinary account when the test is root. A caller gets the account first,
 * builds the home from it, starts the screen and registers it through SetScreen, then starts
 * programs that take their environment from the home. Window, key, click and picture functions
 * reach the display through that one registered pointer. Apart from reading the frame buffer file,
 * they work by running small command-line tools through Run and parsing the output.
 */
#include "desk.h"

#include "XvfbStart.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

#include <bitset>
#include <csignal>
#include <cstddef>

#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace desk {
namespace {

// The throwaway account of the runs under root.
const char *const kAccountName = "jovtester";

// Borrowed, not owned. Windows and THome::Environment cope with a null pointer; the functions that
// look at windows, send input or take pictures dereference it directly, so a screen must be set
// before they are called.
TScreen *gScreen = nullptr;

// Every helper process ends with the test program, also when ctest kills it at its time limit.
void DieWithParent(QProcess &process)
{
    // Runs in the child between fork and exec, and the setting survives an ordinary exec. The
    // kernel ties the signal to the thread that started the child, so helpers must be started from
    // a thread that lives as long as they are needed.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// The second search covers the sbin folders, which an ordinary PATH often lacks although useradd
// lives there. An empty result means the tool is in neither place.
QString Tool(const QString &name)
{
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty())
        return found;
    return QStandardPaths::findExecutable(
        name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")});
}

// Without a change of account the test already owns what it creates, so there is nothing to hand
// over and the answer is true.
bool Own(const QString &path, const TAccount &account)
{
    if (!account.Dropped)
        return true;
    return ::chown(QFile::encodeName(path).constData(), account.Uid, account.Gid) == 0;
}

// The mode is set by a separate chmod because mkpath creates folders under the umask. Only the
// last folder of the path gets the mode and the owner; parents made on the way stay with the
// test's user, which is why MakeFolder goes down one level at a time.
bool MakeOwnedFolder(const QString &path, const TAccount &account, mode_t mode)
{
    if (!QDir().mkpath(path))
        return false;
    ::chmod(QFile::encodeName(path).constData(), mode);
    return Own(path, account);
}

// setpriv's arguments up to the program: the account, no other groups, and the parent-death
// signal set after the change of account (the change clears it).
QStringList AsAccount(const TAccount &account)
{
    // The closing "--" ends setpriv's own options, so that options of the program that follows are
    // not taken for its own.
    return {QStringLiteral("--reuid=%1").arg(account.Uid),
            QStringLiteral("--regid=%1").arg(account.Gid),
            QStringLiteral("--clear-groups"),
            QStringLiteral("--pdeathsig"),
            QStringLiteral("KILL"),
            QStringLiteral("--")};
}

// Returns 0 for an empty or unreadable line. X gives no window the number 0, so callers use it as
// "no window".
quint64 ParseWindowId(const QByteArray &text)
{
    bool ok = false;
    const quint64 id = text.trimmed().toULongLong(&ok);
    return ok ? id : 0;
}

} // namespace

// Returns the exit code, or -1 when the program did not start, ran past the time limit or was
// ended by a signal, so only a comparison with 0 proves success. The output is handed over only
// after the program has ended in time; in the other cases the caller's buffer stays as it was.
// Only standard output is returned, which is why shell commands that want their errors seen add
// 2>&1.
int Run(const QString &program, const QStringList &args, const QProcessEnvironment &env,
        QByteArray *out, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setArguments(args);
    process.setStandardInputFile(QProcess::nullDevice());
    DieWithParent(process);
    process.start();
    if (!process.waitForStarted(5000))
        return -1;
    // The limit counts from here, after up to five seconds for the start. On a timeout the child
    // is killed and waited for before the QProcess goes out of scope.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        return -1;
    }
    if (out)
        *out = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Asks first and looks at the clock afterwards, so the condition is tried at least once, even with
// a limit of 0. The limit is not exact: with 250 ms and an interval of 100 ms, a quick condition
// is tried at about 0, 100, 200 and 300 ms before the answer is false. A condition that runs a
// tool adds that tool's time.
bool WaitFor(const std::function<bool()> &pred, int timeoutMs, int intervalMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (pred())
            return true;
        if (timer.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(intervalMs);
    }
}

// ---------------------------------------------------------------- account

TAccount TestAccount(QString *error)
{
    TAccount account;
    // Only root can change to another account. Anyone else runs the programs as themselves, and
    // Dropped is not set, so no setpriv is put in front and no ownership is changed.
    if (::geteuid() != 0) {
        const passwd *pw = ::getpwuid(::geteuid());
        account.Name = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::geteuid());
        account.Uid = ::geteuid();
        account.Gid = ::getegid();
        return account;
    }
    const passwd *pw = ::getpwnam(kAccountName);
    if (!pw) {
        const QString useradd = Tool(QStringLiteral("useradd"));
        if (useradd.isEmpty()) {
            *error = QStringLiteral("useradd is missing (package passwd)");
            return {};
        }
        // A system account without a home or a login: it exists for the test's programs only.
        // Exit code 9 means that a parallel run has just made it.
        const int code =
            Run(useradd,
                {QStringLiteral("--system"), QStringLiteral("--user-group"),
                 QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"),
                 QStringLiteral("/nonexistent"), QStringLiteral("--shell"),
                 QStringLiteral("/usr/sbin/nologin"), QString::fromLatin1(kAccountName)},
                QProcessEnvironment::systemEnvironment(), nullptr, 30000);
        // The second lookup decides, not useradd's exit code: when a parallel run was faster,
        // useradd fails but the account is there and usable.
        pw = ::getpwnam(kAccountName);
        if (!pw) {
            *error = QStringLiteral("useradd %1 failed (exit code %2)")
                         .arg(QString::fromLatin1(kAccountName))
                         .arg(code);
            return {};
        }
    }
    account.Name = QString::fromLatin1(kAccountName);
    account.Uid = pw->pw_uid;
    account.Gid = pw->pw_gid;
    account.Dropped = true;
    return account;
}

// Returns the paths that the account cannot enter or read, so an empty list means that all of them
// passed. Without a change of account nothing is checked.
QStringList UnreadableFor(const TAccount &account, const QString &path, const QStringList &files)
{
    if (!account.Dropped)
        return {};
    // Pairs of a test(1) operator and a path: every folder on the way is entered, the folder
    // itself and the files in it are read.
    QStringList checks;
    QString current = QFileInfo(path).absoluteFilePath();
    // Walks up to the root and puts each folder in front of the earlier ones. For /a/b the list
    // becomes -x / -x /a -x /a/b, so the outermost obstacle is reported first. The parent of / is
    // / itself, which ends the loop.
    while (!current.isEmpty()) {
        checks = QStringList{QStringLiteral("-x"), current} + checks;
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    checks << QStringLiteral("-r") << path;
    for (const QString &file : files)
        checks << QStringLiteral("-r") << path + QLatin1Char('/') + file;
    // The account itself answers: modes, groups and access lists all count.
    QStringList args = AsAccount(account);
    // The shell takes the word after the script as $0, so the pairs start at $1. Each round tests
    // one pair, prints the path when the test fails and drops both words. A failed test does not
    // make the script fail.
    args << QStringLiteral("/bin/sh") << QStringLiteral("-c")
         << QStringLiteral("while [ $# -gt 1 ]; do [ $1 \"$2\" ] || echo \"$2\"; shift 2; done")
         << QStringLiteral("sh") << checks;
    QByteArray out;
    // A check that could not run must not look like a passed one, so it comes back as an entry in
    // the list.
    if (Run(Tool(QStringLiteral("setpriv")), args, QProcessEnvironment::systemEnvironment(),
            &out) != 0)
        return {path + QStringLiteral(" (the check did not run)")};
    return QString::fromLocal8Bit(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// ---------------------------------------------------------------- screen

TScreen::~TScreen()
{
    Stop();
}

// On failure this returns false with the reason, and whatever was already started keeps running
// until Stop or the destructor ends it.
bool TScreen::Start(const QString &folder, QString *error)
{
    FFolder = folder;
    // Asked before anything is started, so that a missing tool is named here instead of showing up
    // later as a window that is never found.
    for (const char *tool : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "import"}) {
        if (Tool(QString::fromLatin1(tool)).isEmpty()) {
            *error = QStringLiteral("%1 is missing: scripts/setup installs it")
                         .arg(QString::fromLatin1(tool));
            return false;
        }
    }
    FServer = std::make_unique<QProcess>();
    FServer->setProgram(Tool(QStringLiteral("Xvfb")));
    FServer->setStandardErrorFile(folder + QStringLiteral("/xvfb.log"));
    FServer->setStandardInputFile(QProcess::nullDevice());
    DieWithParent(*FServer);
    // With -fbdir the server keeps its picture in a mapped file in this folder, so the folder has
    // to exist before the server starts.
    QDir().mkpath(folder + QStringLiteral("/fb"));
    // ToolEnv passes FDisplay on, so the window manager and the tools can only be started after
    // this has succeeded.
    FDisplay = xvfbstart::Start(*FServer, Size().width(), Size().height(),
                                {QStringLiteral("-fbdir"), folder + QStringLiteral("/fb")});
    if (FDisplay.isEmpty()) {
        *error = QStringLiteral("Xvfb gave no display within 20 s (see %1/xvfb.log)").arg(folder);
        return false;
    }

    // The window manager and the tools (some of them Qt programs) get a home, a runtime and a
    // temporary folder of the screen's own: without a runtime folder Qt makes one in /tmp.
    QDir().mkpath(folder + QStringLiteral("/wm"));
    QDir().mkpath(folder + QStringLiteral("/wm-tmp"));
    QDir().mkpath(folder + QStringLiteral("/wm-run"));
    // Qt expects a runtime folder that its owner alone can enter, and mkpath gives no such
    // promise.
    QFile::setPermissions(folder + QStringLiteral("/wm-run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = ToolEnv();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/wm"));
    FManager = std::make_unique<QProcess>();
    FManager->setProcessEnvironment(env);
    FManager->setProgram(Tool(QStringLiteral("openbox")));
    FManager->setArguments({QStringLiteral("--sm-disable")});
    FManager->setStandardOutputFile(folder + QStringLiteral("/openbox.log"));
    FManager->setProcessChannelMode(QProcess::MergedChannels);
    FManager->setStandardInputFile(QProcess::nullDevice());
    DieWithParent(*FManager);
    FManager->start();
    // The window manager has taken the screen when the root window names its check window.
    const bool managed = WaitFor(
        [this] {
            QByteArray out;
            // xprop also exits with 0 when the property is not there, so the output has to name a
            // window as well.
            return Run(Tool(QStringLiteral("xprop")),
                       {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                       ToolEnv(), &out, 5000) == 0 &&
                   out.contains("window id");
        },
        20000, 100);
    if (!managed) {
        *error = QStringLiteral("openbox did not take the screen within 20 s (see %1/openbox.log)")
                     .arg(folder);
        return false;
    }
    return true;
}

void TScreen::Stop()
{
    // The window manager goes first, while its server is still there to talk to. Each process gets
    // five seconds to end by itself before it is killed. Resetting the pointers lets Stop be
    // called again, as the destructor does, without effect.
    for (std::unique_ptr<QProcess> *p : {&FManager, &FServer}) {
        if (!*p)
            continue;
        if ((*p)->state() != QProcess::NotRunning) {
            (*p)->terminate();
            if (!(*p)->waitForFinished(5000)) {
                (*p)->kill();
                (*p)->waitForFinished(2000);
            }
        }
        p->reset();
    }
}

QProcessEnvironment TScreen::ToolEnv() const
{
    // Starts empty instead of from the test's own environment, so settings of the user's session
    // do not reach the window manager or the tools.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    env.insert(QStringLiteral("DISPLAY"), FDisplay);
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("HOME"), FFolder + QStringLiteral("/wm"));
    env.insert(QStringLiteral("TMPDIR"), FFolder + QStringLiteral("/wm-tmp"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FFolder + QStringLiteral("/wm-run"));
    return env;
}

TScreen *Screen()
{
    return gScreen;
}

void SetScreen(TScreen *screen)
{
    gScreen = screen;
}

// ---------------------------------------------------------------- home

THome::THome(const TAccount &account, const QString &folder) : FAccount(account)
{
    FHome = folder + QStringLiteral("/home");
    FRuntime = folder + QStringLiteral("/run");
    FTemp = folder + QStringLiteral("/tmp");
    // The chain stops at the first folder that cannot be made, and FValid keeps the outcome
    // because a constructor has no result to return. FHome must be set before this, as MakeFolder
    // builds on it.
    FValid = MakeOwnedFolder(FHome, account, 0700) && MakeOwnedFolder(FRuntime, account, 0700) &&
             MakeOwnedFolder(FTemp, account, 0700) &&
             MakeOwnedFolder(FRuntime + QStringLiteral("/jov-firebird"), account, 0700) &&
             !MakeFolder(QStringLiteral(".local/share")).isEmpty() &&
             !MakeFolder(QStringLiteral(".config")).isEmpty() &&
             !MakeFolder(QStringLiteral(".cache")).isEmpty();
}

QString THome::MakeFolder(const QString &relative) const
{
    QString path = FHome;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        if (!MakeOwnedFolder(path, FAccount, 0755))
            return QString();
    }
    return path;
}

bool THome::CopyIn(const QString &source, const QString &target) const
{
    // QFile::copy refuses to overwrite, so an earlier copy has to go first. The copy also takes
    // over the source's permissions, which the chmod then replaces.
    QFile::remove(target);
    if (!QFile::copy(source, target))
        return false;
    ::chmod(QFile::encodeName(target).constData(), 0644);
    return Own(target, FAccount);
}

QProcessEnvironment THome::Environment() const
{
    // Built from nothing, so a program sees the same variables whoever runs the test.
    // TProgram::Start removes the ones a case wants unset after this has filled them in.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), FHome);
    env.insert(QStringLiteral("USER"), FAccount.Name);
    env.insert(QStringLiteral("LOGNAME"), FAccount.Name);
    env.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), FHome + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), FHome + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), FHome + QStringLiteral("/.local/state"));
    env.insert(QStringLiteral("ODBCINI"), FHome + QStringLiteral("/.odbc.ini"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRuntime);
    // A temporary folder of the home's own: a start that keeps its hand-over in the private
    // temporary folder (its data folder cannot be made) meets no program of another test that
    // runs as the same account at the same time.
    env.insert(QStringLiteral("TMPDIR"), FTemp);
    // As scripts/run sets them: the embedded Firebird engine's lock folder in the runtime folder
    // and the project's registry of the ODBC drivers beside the programs.
    env.insert(QStringLiteral("FIREBIRD_LOCK"), FRuntime + QStringLiteral("/jov-firebird"));
    env.insert(QStringLiteral("ODBCSYSINI"), ProgramFolder());
    // The one thing a session does not set: freed memory is filled with a pattern, so that a
    // use of memory after its release ends the program instead of going unnoticed.
    env.insert(QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165"));
    if (gScreen)
        env.insert(QStringLiteral("DISPLAY"), gScreen->Display());
    // Programs built with the sanitizers report to where the test's own reports go.
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (own.contains(QLatin1String(name)))
            env.insert(QLatin1String(name), own.value(QLatin1String(name)));
    return env;
}

// Runs a helper as the account and in the home's environment, with the results of desk::Run. A
// bare name is looked up here, while a name with a slash is taken as it is. Since setpriv replaces
// itself with the program, the exit code is the program's own.
int THome::Run(const QString &program, const QStringList &args, QByteArray *out,
               int timeoutMs) const
{
    const QString path = program.contains(QLatin1Char('/')) ? program : Tool(program);
    if (!FAccount.Dropped)
        return desk::Run(path, args, Environment(), out, timeoutMs);
    return desk::Run(Tool(QStringLiteral("setpriv")), AsAccount(FAccount) << path << args,
                     Environment(), out, timeoutMs);
}

QString ProgramFolder()
{
    // Trailing slashes are cut because callers add their own: /build/bin// becomes /build/bin.
    QString folder = qEnvironmentVariable("JOV_PROGRAM_FOLDER");
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// ---------------------------------------------------------------- program

TProgram::TProgram(const THome &home, const QString &name, const QString &logFile)
    : FHome(home), FName(name), FLogFile(logFile)
{}

TProgram::~TProgram()
{
    Kill();
}

bool TProgram::Start(const QStringList &args, const QString &workingFolder)
{
    // Replacing an earlier QProcess ends its program if it still runs, so one TProgram has at most
    // one running program.
    FProcess = std::make_unique<QProcess>();
    QProcessEnvironment env = FHome.Environment();
    for (const QString &variable : std::as_const(FUnset))
        env.remove(variable);
    FProcess->setProcessEnvironment(env);
    FProcess->setWorkingDirectory(workingFolder.isEmpty() ? FHome.Path() : workingFolder);
    FProcess->setStandardInputFile(QProcess::nullDevice());
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    // Appending keeps the output of earlier starts in the same log, so LogTail can also show lines
    // from a previous run.
    FProcess->setStandardOutputFile(FLogFile, QIODevice::Append);
    QString program = ProgramFolder() + QLatin1Char('/') + FName;
    QStringList arguments = args;
    // The command is built from the inside out. With limits and a changed account it reads
    // setpriv, the account's options, prlimit, the limits, the program, its arguments. Each tool
    // replaces itself with the next, so the process number stays the same throughout.
    if (!FLimits.isEmpty()) {
        // prlimit sets the limits and replaces itself with the program, as setpriv does.
        arguments = FLimits + QStringList{program} + args;
        program = Tool(QStringLiteral("prlimit"));
    }
    const TAccount &account = FHome.Account();
    if (account.Dropped) {
        // setpriv replaces itself with the program: the process is the program.
        FProcess->setProgram(Tool(QStringLiteral("setpriv")));
        FProcess->setArguments(AsAccount(account) << program << arguments);
    } else {
        FProcess->setProgram(program);
        FProcess->setArguments(arguments);
        // Only needed without setpriv: the change of account would clear this signal, so AsAccount
        // lets setpriv set it afterwards.
        DieWithParent(*FProcess);
    }
    FProcess->start();
    // True means that the first command of the chain has started. When setpriv or prlimit stands
    // in front, a program that cannot be run shows up later, as an exit code.
    return FProcess->waitForStarted(10000);
}

qint64 TProgram::Pid() const
{
    return FProcess ? FProcess->processId() : 0;
}

bool TProgram::Running() const
{
    if (!FProcess || FProcess->state() == QProcess::NotRunning)
        return false;
    // Without an event loop the process learns of the end only when it looks: a wait of no time.
    FProcess->waitForFinished(0);
    return FProcess->state() != QProcess::NotRunning;
}

bool TProgram::WaitForExit(int timeoutMs)
{
    // Asked first because waitForFinished returns false for a process that has already ended,
    // which would look like a timeout. A program that was never started also counts as ended.
    if (!Running())
        return true;
    return FProcess->waitForFinished(timeoutMs);
}

// Running is called for its side effect too: it lets QProcess notice the end, without which the
// exit status would not be filled in. A program ended by Kill counts as crashed as well.
bool TProgram::Crashed() const
{
    return FProcess && !Running() && FProcess->exitStatus() == QProcess::CrashExit;
}

// Does not look for the end itself, so ask only after WaitForExit or Running has seen it. Gives -1
// when nothing was started.
int TProgram::ExitCode() const
{
    return FProcess ? FProcess->exitCode() : -1;
}

QString TProgram::Describe() const
{
    if (!FProcess)
        return QStringLiteral("not started");
    if (Running())
        return QStringLiteral("still running");
    if (Crashed())
        return QStringLiteral("ended by signal %1").arg(FProcess->exitCode());
    return QStringLiteral("exit code %1").arg(FProcess->exitCode());
}

void TProgram::Signal(int sig) const
{
    // After the end Pid gives 0, and kill with 0 would signal the test's whole process group, so
    // the check must stay in front.
    if (Running())
        ::kill(pid_t(Pid()), sig);
}

void TProgram::Kill()
{
    if (!Running())
        return;
    FProcess->kill();
    FProcess->waitForFinished(5000);
}

QString TProgram::LogTail(int lines) const
{
    QFile file(FLogFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QStringList all = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A final line break counts as an empty last line: of "a", "b" and a closing break, a tail of
    // two lines holds "b" and the empty one.
    return all.mid(std::max(0, int(all.size()) - lines)).join(QLatin1Char('\n'));
}

QList<quint64> TProgram::Windows() const
{
    QList<quint64> windows;
    if (!Running() || !gScreen)
        return windows;
    QByteArray out;
    // The exit code is ignored on purpose of the result: a search that finds nothing prints
    // nothing, and the list stays empty. The search by process number works because the started
    // process becomes the program itself.
    Run(Tool(QStringLiteral("xdotool")),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
         QString::number(Pid())},
        gScreen->ToolEnv(), &out, 5000);
    for (const QByteArray &line : out.split('\n'))
        if (const quint64 id = ParseWindowId(line))
            windows << id;
    return windows;
}

// Returns the first visible window whose title contains titlePart and whose client area is at
// least minWidth wide; an empty titlePart accepts any title. Returns 0 on a timeout or when the
// program has ended.
quint64 TProgram::WaitForWindow(const QString &titlePart, int minWidth, int timeoutMs) const
{
    quint64 found = 0;
    WaitFor(
        [&] {
            for (quint64 w : Windows()) {
                if (!titlePart.isEmpty() && !WindowName(w).contains(titlePart))
                    continue;
                if (ClientGeometry(w).width() < minWidth)
                    continue;
                found = w;
                return true;
            }
            // Ends the wait early once the program is gone, as no window can come any more; found
            // is still 0 then.
            return !Running();
        },
        timeoutMs, 100);
    return found;
}

// ---------------------------------------------------------------- eyes and hands

QString WindowName(quint64 window)
{
    QByteArray out;
    Run(Tool(QStringLiteral("xdotool")), {QStringLiteral("getwindowname"), QString::number(window)},
        gScreen->ToolEnv(), &out, 5000);
    return QString::fromUtf8(out).trimmed();
}

QRect ClientGeometry(quint64 window)
{
    QByteArray out;
    if (Run(Tool(QStringLiteral("xwininfo")), {QStringLiteral("-id"), QString::number(window)},
            gScreen->ToolEnv(), &out, 5000) != 0)
        return {};
    // Picks the number after a label: "Width: 800" gives 800. The minus sign is allowed because a
    // window can start left of or above the screen. A missing label gives 0.
    auto value = [&out](const char *label) {
        const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
        const QRegularExpressionMatch m = re.match(QString::fromUtf8(out));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
            value("Height")};
}

QRect FrameGeometry(quint64 window)
{
    const QRect client = ClientGeometry(window);
    QByteArray out;
    Run(Tool(QStringLiteral("xprop")),
        {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_FRAME_EXTENTS")},
        gScreen->ToolEnv(), &out, 5000);
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QRegularExpression re(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(out));
    if (!m.hasMatch())
        return client;
    // The property lists left, right, top, bottom, but adjusted takes left, top, right, bottom,
    // hence the order 1, 3, 2, 4. A client of 400x300 at (100,100) with extents 1, 1, 20, 5 gives
    // a frame of 402x325 at (99,80).
    return client.adjusted(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(),
                           m.captured(4).toInt());
}

quint64 ActiveWindow()
{
    QByteArray out;
    if (Run(Tool(QStringLiteral("xdotool")), {QStringLiteral("getactivewindow")},
            gScreen->ToolEnv(), &out, 5000) != 0)
        return 0;
    return ParseWindowId(out);
}

bool Activate(quint64 window)
{
    Run(Tool(QStringLiteral("xdotool")),
        {QStringLiteral("windowactivate"), QString::number(window)}, gScreen->ToolEnv(), nullptr,
        5000);
    // The tool only asks the window manager for the change, so success is read from the window
    // that is active afterwards. Key names no window and types into the focused one, so callers
    // activate their window first.
    return WaitFor([window] { return ActiveWindow() == window; }, 5000, 50);
}

bool Key(const QString &keys)
{
    return Run(Tool(QStringLiteral("xdotool")),
               {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys},
               gScreen->ToolEnv(), nullptr, 5000) == 0;
}

bool Click(const QPoint &at, int button)
{
    // The position is in screen coordinates, as ClientGeometry and FrameGeometry give them. Move
    // and click go in one call, so no other tool runs between them.
    return Run(Tool(QStringLiteral("xdotool")),
               {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                QStringLiteral("click"), QString::number(button)},
               gScreen->ToolEnv(), nullptr, 5000) == 0;
}

// Returns the picture of the whole screen, or a null image when it could not be taken. A file is
// written only when there is a name, a picture and a folder in JOV_SCREENS_DIR.
QImage Screenshot(const QString &name)
{
    QByteArray png;
    if (Run(Tool(QStringLiteral("import")),
            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")},
            gScreen->ToolEnv(), &png, 20000) != 0)
        return {};
    QImage picture;
    picture.loadFromData(png, "PNG");
    const QString folder = qEnvironmentVariable("JOV_SCREENS_DIR");
    if (!name.isEmpty() && !folder.isEmpty() && !picture.isNull()) {
        QDir().mkpath(folder);
        picture.save(folder + QStringLiteral("/programs_") + name + QStringLiteral(".png"));
    }
    return picture;
}

// Reads the pixels straight from the server's frame buffer file without starting a tool. Returns a
// null image when the file cannot be read or has another layout than expected.
QImage ScreenPixels(const QRect &area)
{
    QFile file(gScreen->FrameBufferFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const uchar *map = file.map(0, file.size());
    // The dump's header: 32-bit fields, most significant byte first.
    constexpr int kFields = 25;
    if (!map || file.size() < qint64(kFields) * 4)
        return {};
    auto field = [map](int index) {
        return qFromBigEndian<quint32>(map + std::ptrdiff_t(4) * index);
    };
    const quint32 headerSize = field(0), width = field(4), height = field(5);
    const quint32 byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
    const quint32 colours = field(19);
    // The pixels follow the header and the colour table, whose entries take 12 bytes each: a
    // header of 160 bytes and 256 colours put the first pixel at 160 + 3072 = 3232.
    const qint64 offset = qint64(headerSize) + qint64(colours) * 12;
    // Pixels of 32 bits, least significant byte first: blue, green, red, unused.
    if (bitsPerPixel != 32 || byteOrder != 0 || width == 0 || height == 0 ||
        offset + qint64(bytesPerLine) * height > file.size())
        return {};
    const QImage screen(map + offset, int(width), int(height), int(bytesPerLine),
                        QImage::Format_RGB32);
    // The image above only points into the mapped file, which is unmapped when the QFile goes
    // away, so the result has to be a deep copy. Parts of the area outside the screen are cut off.
    return screen.copy(area.intersected(screen.rect()));
}

// Counts colours after reducing each channel to its upper five bits, so shades that fall into the
// same step of eight count as one: red 0 to 7 is one colour. White becomes 31, 31, 31 and sets bit
// 32767, the last of the set. An area outside the picture gives 0.
int ColourCount(const QImage &picture, const QRect &area)
{
    const QRect inside = area.intersected(picture.rect());
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::bitset<32768> seen;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = line[x];
            seen.set(((qRed(p) >> 3) << 10) | ((qGreen(p) >> 3) << 5) | (qBlue(p) >> 3));
        }
    }
    return int(seen.count());
}

} // namespace desk

namespace desk {

// An empty string stands both for a clipboard without text and for a helper that failed. Under X
// the program that copied the text hands it over itself, so it must still be running and
// answering.
QString ClipboardText()
{
    QByteArray out;
    if (Run(QStringLiteral(JOV_CLIPBOARD_TOOL), {}, gScreen->ToolEnv(), &out, 10000) != 0)
        return QString();
    return QString::fromUtf8(out);
}

// Relies on the box copying its text on Ctrl+C, as Qt's message boxes do, and replaces what the
// clipboard held. Returns an empty string when the box could not be activated or the key not sent.
QString BoxText(quint64 box)
{
    // What the clipboard held before, so that the copy of this box is told from it.
    const QString before = ClipboardText();
    if (!Activate(box) || !Key(QStringLiteral("ctrl+c")))
        return QString();
    QString text;
    WaitFor(
        [&] {
            // The key press returns before the box has copied, so empty or old text means asking
            // again. When the box gives the same text as before, this wait runs its full five
            // seconds.
            text = ClipboardText();
            return !text.isEmpty() && text != before;
        },
        5000, 100);
    // A box copied twice in a row gives the same text again.
    return text.isEmpty() ? before : text;
}

} // namespace desk
