/*
 * Runs a program, or one test of this same binary, under an account without root's rights and
 * finds out what it left behind. Account settles who that is, THome gives it a folder, and
 * RunAsAccount starts the child there with an environment pointing into that folder;
 * ChildTestPasses chains these steps for a single test. FilesOwnedOutside and TSnapshot stand
 * beside them: one searches for entries the account owns outside the allowed folders, the other
 * compares folders as they were before and after.
 */
#include "unprivileged.h"

#include "testenv.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdlib>
#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace unpriv {
namespace {

const char *const kAccountName = "jovtest-unpriv";
// THome makes its folders under this prefix and Allowed recognises them by it, so both must keep
// using the same one.
const QString kHomePrefix = QStringLiteral("/tmp/jov-unpriv-");

bool Lookup(const char *AName, TAccount &AAccount)
{
    // The record lives in storage that the next lookup may overwrite, so its values are copied out
    // at once. Dropped is not touched here; Account sets it.
    const passwd *pw = ::getpwnam(AName);
    if (!pw)
        return false;
    AAccount.Name = QString::fromLocal8Bit(pw->pw_name);
    AAccount.Uid = pw->pw_uid;
    AAccount.Gid = pw->pw_gid;
    return true;
}

bool Own(const QString &APath, const TAccount &AAccount, mode_t AMode)
{
    const QByteArray path = QFile::encodeName(APath);
    // Only root may give a folder away; without Dropped the folder already belongs to the account
    // that runs the tests.
    if (AAccount.Dropped && ::chown(path.constData(), AAccount.Uid, AAccount.Gid) != 0)
        return false;
    return ::chmod(path.constData(), AMode) == 0;
}

// Under an allowed folder, or a folder of another run of these tests.
bool Allowed(const QString &APath, const QStringList &AAllowed)
{
    if (APath.startsWith(kHomePrefix))
        return true;
    for (const QString &allowed : AAllowed) {
        // Cleaning takes off a trailing slash, and the slash added in the comparison keeps the
        // match to whole names: "/a/b/" allows "/a/b" and "/a/b/c" but not "/a/bc".
        const QString folder = QDir::cleanPath(allowed);
        if (APath == folder || APath.startsWith(folder + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

bool Account(TAccount &AAccount, QString *AError)
{
    AAccount = TAccount();
    // Without root the tests already run as an ordinary account, so that one is used as it is. An
    // id with no entry in the user database, say 1000, gets the name "1000".
    if (::geteuid() != 0) {
        const passwd *pw = ::getpwuid(::getuid());
        AAccount.Name = pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::getuid());
        AAccount.Uid = ::getuid();
        AAccount.Gid = ::getgid();
        return true;
    }
    // This mark makes Own change the owner of the home and makes RunAsAccount go through setpriv.
    AAccount.Dropped = true;
    if (Lookup(kAccountName, AAccount))
        return true;
    // A system account without home and login shell, made once; a parallel test may make it at
    // the same moment, so a failed useradd is followed by another look.
    QProcess useradd;
    // The error text below quotes what useradd printed, including its standard error.
    useradd.setProcessChannelMode(QProcess::MergedChannels);
    useradd.start(QStringLiteral("useradd"),
                  {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                   QStringLiteral("--home-dir"), QStringLiteral("/nonexistent"),
                   QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                   QStringLiteral("--user-group"), QString::fromLatin1(kAccountName)});
    useradd.waitForFinished(60000);
    if (Lookup(kAccountName, AAccount))
        return true;
    if (AError)
        *AError = QStringLiteral("useradd %1 failed: %2")
                      .arg(QLatin1String(kAccountName),
                           QString::fromLocal8Bit(useradd.readAll()).trimmed());
    return false;
}

THome::THome(const TAccount &AAccount)
{
    // mkdtemp writes the chosen name into this buffer, so the path is decoded from it only
    // afterwards.
    QByteArray templ = QFile::encodeName(kHomePrefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(templ.data()))
        return;
    const QString path = QFile::decodeName(templ) + QLatin1Char('/');
    bool ok = Own(path, AAccount, 0700);
    // These are the folders RunAsAccount names in the child's environment for data, temporary
    // files, runtime files and pictures. The hidden ones it names there, such as .config, are not
    // made here. After one failure the remaining steps are skipped.
    for (const char *sub : {"data", "tmp", "run", "screens"}) {
        const QString folder = path + QLatin1String(sub);
        ok = ok && QDir().mkpath(folder) && Own(folder, AAccount, 0700);
    }
    // FPath is set only when every folder was made and handed over; a half-made home is removed at
    // once and leaves FPath empty.
    if (ok)
        FPath = path;
    else
        QDir(path).removeRecursively();
}

THome::~THome()
{
    // The child may have left names that are not UTF-8 or folders without rights, which this
    // removal can deal with.
    testenv::RemoveTree(FPath);
}

bool IsChild()
{
    // RunAsAccount sets this variable for each child, so a test can tell whether it is the part
    // that runs under the account.
    return qEnvironmentVariable("JOV_UNPRIVILEGED_CHILD") == QLatin1String("1");
}

::testing::AssertionResult ChildTestPasses(const QString &ATestName, int ATimeoutMs)
{
    TAccount account;
    QString error;
    if (!Account(account, &error))
        return ::testing::AssertionFailure() << "no account: " << error.toStdString();
    // The home lives until this function returns, by which time the child's output and pictures
    // have been taken out of it.
    const THome home(account);
    if (!home.Valid())
        return ::testing::AssertionFailure() << "no home for " << account.Name.toStdString();
    const TRunResult run = RunTestAsAccount(account, home, ATestName, {}, ATimeoutMs);
    // The exit code alone proves little: a filter that matches no test also ends with 0. The
    // summary line must therefore say that one test passed.
    if (!run.Finished || run.ExitCode != 0 ||
        !run.Output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        return ::testing::AssertionFailure()
               << ATestName.toStdString() << " as " << account.Name.toStdString()
               << (run.Finished ? "" : " did not end") << ", exit code " << run.ExitCode << ":\n"
               << run.Output.toStdString();
    return ::testing::AssertionSuccess();
}

namespace {
// Filled before the exit handler is registered, since that handler puts this value back.
rlimit gThreadsBefore{};

// The leak check of the sanitizer build runs at exit and needs a thread of its own: the limit
// goes back to what it was before (the hard limit was never lowered) before that check runs,
// since a handler registered later runs earlier.
void AllowThreadsAgain()
{
    ::setrlimit(RLIMIT_NPROC, &gThreadsBefore);
}
} // namespace

bool RefuseFurtherThreads()
{
    // The kernel does not hold root to this limit, so setting it would refuse nothing.
    if (::geteuid() == 0)
        return false;
    rlimit lim{};
    if (::getrlimit(RLIMIT_NPROC, &lim) != 0)
        return false;
    // Runs on the first call only. A second call would read the already lowered limit of 1 and
    // save that as the value to go back to.
    static const bool registered = [&lim] {
        gThreadsBefore = lim;
        return std::atexit(AllowThreadsAgain) == 0;
    }();
    (void)registered;
    // The limit counts all processes and threads of the user, and the running one already uses up
    // the 1. Only the soft limit changes, as an ordinary account may raise it again up to the hard
    // limit.
    lim.rlim_cur = 1;
    return ::setrlimit(RLIMIT_NPROC, &lim) == 0;
}

TRunResult RunAsAccount(const TAccount &AAccount, const THome &AHome, const QString &AProgram,
                        const QStringList &AArgs, const QProcessEnvironment &AExtra, int ATimeoutMs)
{
    TRunResult result;
    const QString home = AHome.Path();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The programs choose their own Firebird lock folder, as they do for a user.
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    env.remove(QStringLiteral("JOV_FIREBIRD_LOCK"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("USER"), AAccount.Name);
    env.insert(QStringLiteral("LOGNAME"), AAccount.Name);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral(".config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral(".cache"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral(".local/state"));
    env.insert(QStringLiteral("ODBCINI"), home + QStringLiteral(".odbc.ini"));
    env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("tmp"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("run"));
    env.insert(QStringLiteral("JOV_SCREENS_DIR"), home + QStringLiteral("screens"));
    env.insert(QStringLiteral("JOV_UNPRIVILEGED_CHILD"), QStringLiteral("1"));
    // Goes in last, so a caller's value wins over any of the same name set above.
    env.insert(AExtra);

    QStringList args = AArgs;
    QString program = AProgram;
    // For account and group 998 the command becomes "setpriv --reuid=998 --regid=998 --init-groups
    // -- program arguments"; the "--" keeps setpriv from taking the program's own options as its
    // own.
    if (AAccount.Dropped) {
        // Root's rights go before the program starts: user, group and supplementary groups.
        args = QStringList{QStringLiteral("--reuid=%1").arg(AAccount.Uid),
                           QStringLiteral("--regid=%1").arg(AAccount.Gid),
                           QStringLiteral("--init-groups"), QStringLiteral("--"), AProgram} +
               args;
        program = QStringLiteral("setpriv");
    }
    QProcess child;
    child.setProcessEnvironment(env);
    // Files the child makes under relative names land in its home too.
    child.setWorkingDirectory(home);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, args);
    if (child.waitForStarted(30000) && child.waitForFinished(ATimeoutMs)) {
        // A child that crashed counts as not finished, even though it ended within the time.
        result.Finished = child.exitStatus() == QProcess::NormalExit;
        result.ExitCode = child.exitCode();
    } else {
        // The second wait collects the killed child, so that it is gone before its output is read
        // and the process object goes away.
        child.kill();
        child.waitForFinished(10000);
    }
    // Read after a timeout as well, so a failure can show how far the child got.
    result.Output = QString::fromLocal8Bit(child.readAll());

    // The child's pictures join the others.
    const QString screens = qEnvironmentVariable("JOV_SCREENS_DIR");
    // This is the parent's own variable; the child was given the folder in its home instead.
    if (!screens.isEmpty()) {
        QDir().mkpath(screens);
        const QDir shot(home + QStringLiteral("screens"));
        for (const QString &file : shot.entryList({QStringLiteral("*.png")}, QDir::Files)) {
            // QFile::copy does not overwrite, so a picture of the same name from an earlier run
            // has to go first.
            QFile::remove(screens + QLatin1Char('/') + file);
            QFile::copy(shot.filePath(file), screens + QLatin1Char('/') + file);
        }
    }
    return result;
}

TRunResult RunTestAsAccount(const TAccount &AAccount, const THome &AHome, const QString &ATestName,
                            const QProcessEnvironment &AExtra, int ATimeoutMs)
{
    // Disabled tests are included so that ATestName may be one that an ordinary run passes over.
    return RunAsAccount(AAccount, AHome, QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=") + ATestName,
                         QStringLiteral("--gtest_also_run_disabled_tests")},
                        AExtra, ATimeoutMs);
}

namespace {

// May the account have made something in the folder: it owns it, or the folder's rights let it
// write there (others', or its group's).
bool WritableFor(const struct stat &AFolder, uid_t AUid, gid_t AGid)
{
    // A folder with mode 1777 passes for every account through the write bit for others; one of
    // root's with mode 0755 fails for account 998.
    return AFolder.st_uid == AUid || (AFolder.st_mode & S_IWOTH) != 0 ||
           (AFolder.st_gid == AGid && (AFolder.st_mode & S_IWGRP) != 0);
}

// Walks AFolder: every entry that belongs to the account and lies outside the allowed folders goes
// to AFound; ALL enters every folder below (a folder the test names), otherwise only the folders
// the account may have written into, so that other accounts' folders stay unread.
void CollectOwned(const QByteArray &AFolder, uid_t AUid, gid_t AGid, bool AAll,
                  const QStringList &AAllowed, QStringList &AFound)
{
    // A folder that cannot be opened adds nothing and does not stop the walk.
    DIR *dir = ::opendir(AFolder.constData());
    if (!dir)
        return;
    std::vector<QByteArray> folders;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = AFolder + '/' + name;
        // An allowed folder is skipped with everything below it, as it never reaches the list of
        // folders to enter.
        if (Allowed(QFile::decodeName(path), AAllowed))
            continue;
        struct stat st
        {
        };
        // A link is judged by its own owner and is no folder here, so the walk never follows one
        // and cannot go round in circles. An entry that vanished since it was listed is passed
        // over.
        if (::lstat(path.constData(), &st) != 0)
            continue;
        if (st.st_uid == AUid)
            AFound << QFile::decodeName(path);
        if (S_ISDIR(st.st_mode) && (AAll || WritableFor(st, AUid, AGid)))
            folders.push_back(path);
    }
    ::closedir(dir);
    // The folders below wait until this one is closed, so a deep tree holds only one folder open
    // at a time.
    for (const QByteArray &folder : folders)
        CollectOwned(folder, AUid, AGid, AAll, AAllowed, AFound);
}

} // namespace

QStringList FilesOwnedOutside(const TAccount &AAccount, const QStringList &AAllowed)
{
    QStringList found;
    // The folders every account may write into, and what the account may have made in them.
    for (const char *shared : {"/tmp", "/var/tmp", "/dev/shm", "/run/lock"})
        if (QFileInfo(QLatin1String(shared)).isDir())
            CollectOwned(QByteArray(shared), AAccount.Uid, AAccount.Gid, false, AAllowed, found);
    // The folders the programs are known to look at: the system's Firebird folders and the
    // program folder, whole.
    QStringList named = TSnapshot::FirebirdSystemFolders();
    if (!qEnvironmentVariableIsEmpty("JOV_PROGRAM_FOLDER"))
        named << qEnvironmentVariable("JOV_PROGRAM_FOLDER");
    for (const QString &folder : named)
        CollectOwned(QFile::encodeName(QDir::cleanPath(folder)), AAccount.Uid, AAccount.Gid, true,
                     AAllowed, found);
    // Walks can overlap: an entry in /tmp/firebird may be met from /tmp and again from the
    // Firebird folders.
    found.removeDuplicates();
    return found;
}

QStringList TSnapshot::FirebirdSystemFolders()
{
    QStringList folders;
    for (const char *folder : {"/etc/firebird", "/var/lib/firebird", "/tmp/firebird"})
        if (QFileInfo(QLatin1String(folder)).isDir())
            folders << QLatin1String(folder);
    return folders;
}

void TSnapshot::Take(const QStringList &AFolders)
{
    FFiles.clear();
    for (const QString &folder : AFolders) {
        // The folder itself gets a fixed value, so changes to its own rights or times are not
        // reported, only those of entries below it.
        FFiles[folder] = QStringLiteral("folder");
        QDirIterator it(folder,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st
            {
            };
            if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
                continue;
            // A file of 12 bytes owned by root with mode 0644 gives "12 seconds.nanoseconds 0
            // 100644", followed by the hash if its content is read.
            QString value = QStringLiteral("%1 %2.%3 %4 %5")
                                .arg(qint64(st.st_size))
                                .arg(qint64(st.st_mtim.tv_sec))
                                .arg(qint64(st.st_mtim.tv_nsec))
                                .arg(st.st_uid)
                                .arg(st.st_mode, 0, 8);
            QFile file(path);
            // Only regular files are opened, as opening a pipe could block. Files of 64 MiB or
            // more, and those that cannot be read, are compared by size, time, owner and mode
            // alone.
            if (S_ISREG(st.st_mode) && st.st_size < 64 * 1024 * 1024 &&
                file.open(QIODevice::ReadOnly))
                value +=
                    QLatin1Char(' ') +
                    QString::fromLatin1(
                        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
            FFiles[path] = value;
        }
    }
}

QStringList TSnapshot::Differences(const TSnapshot &AAfter) const
{
    QStringList lines;
    // If a and b were there before, and afterwards b has another value and c has appeared, the
    // lines are "gone: a", "changed: b" and "new: c". Equal snapshots give an empty list.
    for (const auto &[path, value] : FFiles) {
        const auto it = AAfter.FFiles.find(path);
        if (it == AAfter.FFiles.end())
            lines << QStringLiteral("gone: ") + path;
        else if (it->second != value)
            lines << QStringLiteral("changed: ") + path;
    }
    for (const auto &[path, value] : AAfter.FFiles)
        if (FFiles.find(path) == FFiles.end())
            lines << QStringLiteral("new: ") + path;
    return lines;
}

} // namespace unpriv
