// The user's home and data folders as the programs find them: from the environment of a session,
// and from the system's user database when a start has no HOME (cron, `env -i`, a service
// manager); the cause a data folder that cannot be made is told with; and that a data folder
// is used only when it is the user's own.

#include "uFiles.h"

#include "envscope.h"
#include "testenv.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// The account's home as the system's user database has it.
QString DatabaseHome()
{
    const passwd *pw = ::getpwuid(::geteuid());
    return pw ? QFile::decodeName(pw->pw_dir) : QString();
}

void MakeFile(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("eine Datei, kein Ordner");
}

// A data folder where another account may have been first: a shared data root (rights 1777) holds
// the real folder "ordner" and, as the program's data folder "JOVSystem", either that folder itself
// or a link to it. Who made each is the case; the cause (%1 the data root) is empty when the
// folder is the user's own and is used.
struct TOwnCase
{
    const char *Name;
    bool FolderOfOther;
    bool Link;
    bool LinkOfOther;
    const char *Cause;
};

const std::vector<TOwnCase> &OwnCases()
{
    static const std::vector<TOwnCase> cases = {
        {"another account made the folder", true, false, false,
         "Der Ordner \"%1/JOVSystem\" gehört einem anderen Benutzer."},
        {"the user's link to another account's folder", true, true, false,
         "\"%1/JOVSystem\" ist eine Verknüpfung auf den Ordner \"%1/ordner\", der einem "
         "anderen Benutzer gehört."},
        {"another account's link to the user's folder", false, true, true,
         "\"%1/JOVSystem\" ist eine Verknüpfung, die ein anderer Benutzer angelegt hat (sie zeigt "
         "auf \"%1/ordner\")."},
        {"the user's link to the user's folder", false, true, false, ""},
        {"the user's folder, open to all", false, false, false, ""},
    };
    return cases;
}

// The data root of case AIndex inside the child's home.
QString OwnCaseRoot(const QString &AHome, size_t AIndex)
{
    return QDir::cleanPath(AHome) + QStringLiteral("/faelle/%1").arg(AIndex);
}

// An account that is neither the test's nor root ("nobody").
constexpr uid_t kOther = 65534;

} // namespace

// Without a usable HOME (unset, empty, not absolute) the home comes from the user database; an
// XDG_DATA_HOME that is not absolute counts as unset, as the base directory rules say.
TEST(UserFolders, HomeAndDataRootComeFromTheSessionOrTheUserDatabase)
{
    const QString home = DatabaseHome();
    ASSERT_FALSE(home.isEmpty()) << "the account has no home in the user database";
    const QString fromDatabase = home + QStringLiteral("/.local/share/");
    struct Case
    {
        const char *Name;
        QByteArray Home;
        QByteArray Data;
        QString ExpectedHome;
        QString ExpectedRoot;
    } cases[] = {
        {"no HOME, no XDG_DATA_HOME", QByteArray(), QByteArray(), home, fromDatabase},
        {"an empty HOME", "", QByteArray(), home, fromDatabase},
        {"a relative HOME", "heim", QByteArray(), home, fromDatabase},
        {"no HOME, a relative XDG_DATA_HOME", QByteArray(), "daten", home, fromDatabase},
        {"no HOME, an absolute XDG_DATA_HOME", QByteArray(), "/srv/daten", home,
         QStringLiteral("/srv/daten/")},
        {"a HOME of the session", "/srv/heim/", QByteArray(), QStringLiteral("/srv/heim"),
         QStringLiteral("/srv/heim/.local/share/")},
    };
    for (const Case &c : cases) {
        const TEnvScope homeScope("HOME", c.Home);
        const TEnvScope dataScope("XDG_DATA_HOME", c.Data);
        EXPECT_EQ(GetUserHomeFolder(), c.ExpectedHome) << c.Name;
        EXPECT_EQ(GetUserDataRoot(), c.ExpectedRoot) << c.Name;
    }
}

// A data folder that cannot be made: the box names the folder and what is in its way, never that a
// settings file was not found.
TEST(UserFolders, ADataFolderThatCannotBeMadeIsToldWithItsCause)
{
    const QString base = testenv::TempFolder() + QStringLiteral("daten");
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/ordner")));
    MakeFile(base + QStringLiteral("/datei"));
    MakeFile(base + QStringLiteral("/ordner/JOVSystem"));
    ASSERT_EQ(::symlink("nirgends", QFile::encodeName(base + QStringLiteral("/leer")).constData()),
              0);
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/verweis")));
    ASSERT_EQ(::symlink("../nirgends",
                        QFile::encodeName(base + QStringLiteral("/verweis/JOVSystem")).constData()),
              0);
    struct Case
    {
        const char *Name;
        QString Data;
        QString Cause;
    } cases[] = {
        {"XDG_DATA_HOME names a file", base + QStringLiteral("/datei"),
         QStringLiteral("\"%1/datei\" ist eine Datei, kein Ordner.").arg(base)},
        {"a file where the program's folder belongs", base + QStringLiteral("/ordner"),
         QStringLiteral("\"%1/ordner/JOVSystem\" ist eine Datei, kein Ordner.").arg(base)},
        {"XDG_DATA_HOME a link to nothing", base + QStringLiteral("/leer"),
         QStringLiteral("\"%1/leer\" ist eine Verknüpfung, die ins Leere zeigt (\"%1/nirgends\").")
             .arg(base)},
        {"the program's folder a link to nothing", base + QStringLiteral("/verweis"),
         QStringLiteral("\"%1/verweis/JOVSystem\" ist eine Verknüpfung, die ins Leere zeigt "
                        "(\"%1/nirgends\").")
             .arg(base)},
    };
    for (const Case &c : cases) {
        const TEnvScope dataScope("XDG_DATA_HOME", QFile::encodeName(c.Data));
        QString why;
        EXPECT_EQ(ForceUserDataFolder(QStringLiteral("JOVSystem"), &why), QString()) << c.Name;
        EXPECT_EQ(why, c.Cause) << c.Name;
        EXPECT_EQ(UserDataFolderFailureText(QStringLiteral("JOVSystem"), why),
                  QStringLiteral("Der Datenordner \"%1/JOVSystem/\" kann nicht angelegt werden: "
                                 "%2 Ohne ihn kann das Programm seine Einstellungen nicht lesen "
                                 "und nicht starten.")
                      .arg(c.Data, c.Cause))
            << c.Name;
    }
    // What stood in the way is left as it was.
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/datei")).isFile());
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/ordner/JOVSystem")).isFile());
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/leer")).isSymLink());
}

// Another account may make the program's data folder first where the data root is open to all
// (rights 1777): the settings found there (a catalogue's connection and login) would be that
// account's, and what the user saves would go where that account reads it. Such a folder is
// refused with its cause; a link the user made to a folder of the user's own is used, and others
// lose their rights on the folder it names. Ownership is what matters: the cases run as an
// ordinary account, root makes what another account would have made.
TEST(UserFoldersAsAUser, ADataFolderThatIsNotTheUsersOwnIsRefused)
{
    unpriv::TAccount account;
    QString error;
    ASSERT_TRUE(unpriv::Account(account, &error)) << error.toStdString();
    if (!account.Dropped)
        GTEST_SKIP() << "another account's folders need root to make";
    const unpriv::THome home(account);
    ASSERT_TRUE(home.Valid());
    const QByteArray cases = QFile::encodeName(home.Path() + QStringLiteral("faelle"));
    ASSERT_EQ(::mkdir(cases.constData(), 0755), 0);
    for (size_t i = 0; i < OwnCases().size(); ++i) {
        const TOwnCase &c = OwnCases()[i];
        const QString root = OwnCaseRoot(home.Path(), i);
        const QByteArray folder = QFile::encodeName(root + QStringLiteral("/ordner"));
        const QByteArray data = QFile::encodeName(root + QStringLiteral("/JOVSystem"));
        const uid_t folderOwner = c.FolderOfOther ? kOther : account.Uid;
        ASSERT_EQ(::mkdir(QFile::encodeName(root).constData(), 0700), 0) << c.Name;
        ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 01777), 0) << c.Name;
        const QByteArray real = c.Link ? folder : data;
        ASSERT_EQ(::mkdir(real.constData(), 0700), 0) << c.Name;
        ASSERT_EQ(::chown(real.constData(), folderOwner, folderOwner), 0) << c.Name;
        ASSERT_EQ(::chmod(real.constData(), 0777), 0) << c.Name;
        if (c.Link) {
            const uid_t linkOwner = c.LinkOfOther ? kOther : account.Uid;
            ASSERT_EQ(::symlink("ordner", data.constData()), 0) << c.Name;
            ASSERT_EQ(::lchown(data.constData(), linkOwner, linkOwner), 0) << c.Name;
        }
    }
    const unpriv::TRunResult run = unpriv::RunTestAsAccount(
        account, home, QStringLiteral("UserFoldersAsAUser.DISABLED_EachCase"), {}, 60000);
    EXPECT_TRUE(run.Finished) << run.Output.toStdString();
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        << run.Output.toStdString();
}

TEST(UserFoldersAsAUser, DISABLED_EachCase)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    const QString home = qEnvironmentVariable("HOME");
    for (size_t i = 0; i < OwnCases().size(); ++i) {
        const TOwnCase &c = OwnCases()[i];
        const QString root = OwnCaseRoot(home, i);
        const QString real =
            root + (c.Link ? QStringLiteral("/ordner") : QStringLiteral("/JOVSystem"));
        const TEnvScope dataScope("XDG_DATA_HOME", QFile::encodeName(root));
        QString why;
        const QString folder = ForceUserDataFolder(QStringLiteral("JOVSystem"), &why);
        const QString cause = QString::fromUtf8(c.Cause).arg(root);
        EXPECT_EQ(why.toStdString(), cause.toStdString()) << c.Name;
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0) << c.Name;
        if (cause.isEmpty()) {
            EXPECT_EQ(folder, root + QStringLiteral("/JOVSystem/")) << c.Name;
            EXPECT_EQ(st.st_mode & 0777, 0700u) << c.Name << ": others keep their rights";
        } else {
            EXPECT_EQ(folder, QString()) << c.Name;
            // A refused folder is left as it was.
            EXPECT_EQ(st.st_mode & 0777, 0777u) << c.Name;
            EXPECT_EQ(QDir(real).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList())
                << c.Name;
        }
    }
}
