#pragma once

// Parts of a test that must run as an ordinary user, and the check that such a part wrote nothing
// outside that user's own folders.
//
// The account: as root (so in CI) a throwaway system account "jovtest-unpriv" without a home and
// without a login shell, made once with useradd (a second call finds it); the part then runs as a
// child process under that account (setpriv drops root's rights before the program starts). As an
// ordinary user the part runs as a child process of that user itself.
//
// The child is this test program again, running one test of its own: a test named
// DISABLED_<something> (so that it never runs on its own) that begins with
// JOV_UNPRIVILEGED_CHILD_ONLY(). The child gets a fresh folder of the account (THome) as HOME,
// XDG_DATA_HOME, TMPDIR and XDG_RUNTIME_DIR, its configuration, cache and state folders and its
// ODBC data source file in it, and JOV_SCREENS_DIR inside it (the parent copies the
// pictures into its own screens folder afterwards). FIREBIRD_LOCK is taken from its environment, so
// that the programs' own choice of a lock folder is what runs.
//
// What the child wrote: every file or folder that belongs to the account and lies outside its own
// folder where it may have written (FilesOwnedOutside; a root run's account only), and every
// change of the system's Firebird folders (TSnapshot of /etc/firebird, /var/lib/firebird and
// /tmp/firebird: names, sizes, times and contents).
//
// Thread contract: the test's main thread.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <sys/types.h>

namespace unpriv {

struct TAccount
{
    QString Name;
    uid_t Uid = 0;
    gid_t Gid = 0;
    bool Dropped = false; // true: a root test drops to it; false: the test's own user
};

// The account to run as; false with the reason when it cannot be had.
bool Account(TAccount &AAccount, QString *AError);

// A fresh folder of the account (mode 0700, under /tmp, named jov-unpriv-XXXXXX), removed with
// everything in it when the object goes.
class THome
{
public:
    explicit THome(const TAccount &AAccount);
    ~THome();
    THome(const THome &) = delete;
    THome &operator=(const THome &) = delete;

    bool Valid() const { return !FPath.isEmpty(); }
    QString Path() const { return FPath; } // ends with "/"

private:
    QString FPath;
};

struct TRunResult
{
    bool Finished = false;
    int ExitCode = -1;
    QString Output;
};

// Runs a program as the account, in AHome (as described above), with AExtra added to its
// environment; waits at most ATimeoutMs.
TRunResult RunAsAccount(const TAccount &AAccount, const THome &AHome, const QString &AProgram,
                        const QStringList &AArgs, const QProcessEnvironment &AExtra,
                        int ATimeoutMs);

// Runs the test ATestName ("Suite.DISABLED_Name") of this program as the account, in AHome, with
// AExtra added to its environment; waits at most ATimeoutMs.
TRunResult RunTestAsAccount(const TAccount &AAccount, const THome &AHome, const QString &ATestName,
                            const QProcessEnvironment &AExtra, int ATimeoutMs);

// Runs the child test ATestName as the account in a fresh home of its own: success when it ran
// and passed, else the reason with the child's output.
::testing::AssertionResult ChildTestPasses(const QString &ATestName, int ATimeoutMs);

// True in the child run.
bool IsChild();

// The child run: from now on the system makes no further process or thread for the account (its
// limit, RLIMIT_NPROC, set below what it has already; that limit binds no root process). False
// when the limit cannot be set or would not bind.
bool RefuseFurtherThreads();

// Files and folders that belong to the account and lie outside every allowed folder
// (jov-unpriv-* folders under /tmp of other runs count as allowed too), looked for where the
// account may have written: the folders open to every account (/tmp, /var/tmp, /dev/shm,
// /run/lock) and the folders in them it may write into, the system's Firebird folders and the
// program folder. No other folder is read. Only an account of its own (Dropped, a root run's)
// can be told apart this way: the test's own account has files everywhere.
QStringList FilesOwnedOutside(const TAccount &AAccount, const QStringList &AAllowed);

// Names, sizes, times and contents of the files under some folders, to compare before and after.
class TSnapshot
{
public:
    // The system's Firebird folders (those that exist).
    static QStringList FirebirdSystemFolders();
    void Take(const QStringList &AFolders);
    // What differs from the other snapshot, one line per file.
    QStringList Differences(const TSnapshot &AAfter) const;

private:
    std::map<QString, QString> FFiles; // path -> "size mtime hash"
};

} // namespace unpriv

// First line of a child test: outside the child run it does nothing and passes.
#define JOV_UNPRIVILEGED_CHILD_ONLY()                                                              \
    if (!unpriv::IsChild())                                                                        \
    GTEST_SKIP() << "runs only as the child of an unprivileged test"
