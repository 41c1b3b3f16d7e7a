// The user's home and data folders as the programs find them: from the environment of a session,
// and from the system's user database when a start has no HOME (cron, `env -i`, a service
// manager); the cause a data folder that cannot be made is told with; and that a data folder
// is used only when it is the user's own.

#include "uFileSave.h"
#include "uFileWrite.h"
#include "uFiles.h"
#include "uFolderTrust.h"

#include "envscope.h"
#include "testenv.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
         "Der Ordner \"%1/JOVSystem\" gehört einem anderen Benutzer (\"nobody\"). Bitte lassen Sie "
         "ihn von ihm oder einem Administrator entfernen. Oder wählen Sie mit XDG_DATA_HOME einen "
         "anderen Ort für die Datenordner."},
        {"the user's link to another account's folder", true, true, false,
         "\"%1/JOVSystem\" ist eine Verknüpfung auf den Ordner \"%1/ordner\", der einem "
         "anderen Benutzer (\"nobody\") gehört. Bitte richten Sie die Verknüpfung auf einen "
         "Ordner Ihres Benutzers."},
        {"another account's link to the user's folder", false, true, true,
         "\"%1/JOVSystem\" ist eine Verknüpfung, die ein anderer Benutzer (\"nobody\") angelegt "
         "hat (sie zeigt auf \"%1/ordner\"). Bitte lassen Sie sie von ihm oder einem "
         "Administrator entfernen. Oder wählen Sie mit XDG_DATA_HOME einen anderen Ort für die "
         "Datenordner."},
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

// Whether a group of a folder has members besides the user is asked of the user and group
// databases. When they cannot answer (a directory service that is down), nobody can say the
// folder is safe: it is refused with the answer, and nothing is made in it. An answer that the
// group or account is not known is no failure.
TEST(UserFolders, AFailedAccountLookUpRefusesAGroupFolderWithItsReason)
{
    struct TLookUpCase
    {
        const char *Name;
        int Failure;
        bool Refused;
    } cases[] = {
        {"the databases answer", 0, false},
        {"they cannot be reached", EIO, true},
        {"they have no room", ENOMEM, true},
        {"they know no such entry", ENOENT, false},
    };
    struct TAnswerAgain
    {
        ~TAnswerAgain() { SetAccountLookUpFailure(0); }
    } again;
    int index = 0;
    for (const TLookUpCase &c : cases) {
        // The process's own group alone may write the folder: refused only for want of an answer.
        const QString group = testenv::TempFolder() + QStringLiteral("gruppe%1").arg(index++);
        ASSERT_EQ(::mkdir(QFile::encodeName(group).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(group).constData(), 02770), 0);
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(group).constData(), &st), 0);
        SetAccountLookUpFailure(c.Failure);
        const TOtherWriters writers = OtherWriters(group, st);
        const TEnvScope dataScope("XDG_DATA_HOME", QFile::encodeName(group + "/neu"));
        QString why;
        const QString folder = ForceUserDataFolder(QStringLiteral("JOVSystem"), &why);
        SetAccountLookUpFailure(0);
        EXPECT_EQ(writers.Empty(), !c.Refused) << c.Name << ": " << writers.Text().toStdString();
        EXPECT_EQ(folder.isEmpty(), c.Refused) << c.Name << ": " << why.toStdString();
        EXPECT_EQ(QFileInfo::exists(group + "/neu"), !c.Refused) << c.Name;
        if (c.Refused) {
            EXPECT_TRUE(writers.Text().endsWith(
                QStringLiteral("; ob ihr außer Ihrem Benutzer weitere Benutzer angehören, konnte "
                               "die Benutzerverwaltung nicht sagen: %1")
                    .arg(FileErrorText(c.Failure))))
                << c.Name << ": " << writers.Text().toStdString();
            EXPECT_TRUE(why.contains(writers.Text())) << c.Name << ": " << why.toStdString();
        }
    }
}

// A run as root with the user's HOME (sudo without -H) makes nothing in the user's home: a
// folder of root's there would block the user's next start. The home is another account's to
// root, so the start is refused before ~/.local is made.
TEST(UserFolders, ARunAsRootWithTheUsersHomeMakesNothingThere)
{
    unpriv::TAccount account;
    QString error;
    ASSERT_TRUE(unpriv::Account(account, &error)) << error.toStdString();
    if (!account.Dropped)
        GTEST_SKIP() << "only root runs with another account's home";
    const QString home = testenv::TempFolder() + QStringLiteral("heim");
    ASSERT_EQ(::mkdir(QFile::encodeName(home).constData(), 0755), 0);
    ASSERT_EQ(::chown(QFile::encodeName(home).constData(), account.Uid, account.Gid), 0);
    const TEnvScope homeScope("HOME", QFile::encodeName(home));
    const TEnvScope dataScope("XDG_DATA_HOME", QByteArray());
    QString why;
    EXPECT_EQ(ForceUserDataFolder(QStringLiteral("JOVSystem"), &why), QString());
    EXPECT_TRUE(why.startsWith(QStringLiteral("Auf dem Weg zu \"%1/.local/share/JOVSystem\" liegt "
                                              "der Ordner \"%1\" des Benutzers \"%2\";")
                                   .arg(home, account.Name)))
        << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.local")));
}

// A data folder that cannot be made: the box names the folder, what is in its way and the way out,
// never that a settings file was not found.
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
    const QString fileWayOut = QStringLiteral(" Bitte benennen Sie sie um oder legen Sie sie an "
                                              "einen anderen Ort, damit der Ordner angelegt "
                                              "werden kann.");
    struct Case
    {
        const char *Name;
        QString Data;
        QString Cause;
    } cases[] = {
        {"XDG_DATA_HOME names a file", base + QStringLiteral("/datei"),
         QStringLiteral("\"%1/datei\" ist eine Datei, kein Ordner.").arg(base) + fileWayOut},
        {"a file where the program's folder belongs", base + QStringLiteral("/ordner"),
         QStringLiteral("\"%1/ordner/JOVSystem\" ist eine Datei, kein Ordner.").arg(base) +
             fileWayOut},
        {"XDG_DATA_HOME a link to nothing", base + QStringLiteral("/leer"),
         QStringLiteral("\"%1/leer\" ist eine Verknüpfung, die ins Leere zeigt (\"%1/nirgends\"). "
                        "Bitte legen Sie den Ordner \"%1/nirgends\" an (oder binden Sie den "
                        "Datenträger ein, auf dem er liegt), richten Sie die Verknüpfung auf einen "
                        "vorhandenen Ordner oder entfernen Sie sie (rm \"%1/leer\").")
             .arg(base)},
        {"the program's folder a link to nothing", base + QStringLiteral("/verweis"),
         QStringLiteral("\"%1/verweis/JOVSystem\" ist eine Verknüpfung, die ins Leere zeigt "
                        "(\"%1/nirgends\"). Bitte legen Sie den Ordner \"%1/nirgends\" an (oder "
                        "binden Sie den Datenträger ein, auf dem er liegt), richten Sie die "
                        "Verknüpfung auf einen vorhandenen Ordner oder entfernen Sie sie (rm "
                        "\"%1/verweis/JOVSystem\").")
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

namespace {

// A data folder as users and administrators set it up, in a home of its own ($h; $d the data
// folder, $u and $g the account's user and group, $n its name): made by root (rights, owners,
// mounts). The cause (%1 the home, %2 the account's name) is empty when the folder is used.
struct TSetUpCase
{
    const char *Name;
    const char *Prepare;
    // Root's access list on the data folder names an account that may write: "nobody", or the
    // user.
    enum { aclNone, aclOther, aclUser } Acl;
    const char *Cause;
    // For a folder that is used: its rights afterwards (0: not looked at), and what a save of
    // the settings file there gives: "" saved, else the text the user reads.
    unsigned Mode;
    const char *Saved;
    // XDG_DATA_HOME, relative to the home ("../draussen" lies outside it); empty: not set, the
    // data root is ~/.local/share. $x in the set-up, %3 in the texts.
    const char *DataRoot = "";
};

// A file system that keeps no rights: the way out follows the cause (%4 whom it names).
const char *const kElsewhereMount = "Dieses Recht lässt sich %4 nicht entziehen: Das "
                                    "Dateisystem hält keine Rechte. Bitte binden Sie es so ein, "
                                    "dass nur Ihr Benutzer darin schreiben darf, oder wählen Sie "
                                    "mit XDG_DATA_HOME einen anderen Ort für die Datenordner.";

const std::vector<TSetUpCase> &SetUpCases()
{
    static const std::vector<TSetUpCase> cases = {
        {"root's folder (0755) with the user's settings file",
         "mkdir -m 0755 \"$d\" && echo '[GLOBAL]' > \"$d/JOVSystem.ini\" && "
         "chown $u:$g \"$d/JOVSystem.ini\" && chmod 0600 \"$d/JOVSystem.ini\"",
         TSetUpCase::aclNone, "", 0755, ""},
        {"root's folder with root's settings file (0644)",
         "mkdir -m 0755 \"$d\" && echo '[GLOBAL]' > \"$d/JOVSystem.ini\" && "
         "chmod 0644 \"$d/JOVSystem.ini\"",
         TSetUpCase::aclNone, "", 0755,
         "Die Einstellungen wurden nicht gespeichert (Datei \"%1/.local/share/JOVSystem/"
         "JOVSystem.ini\"): Ihr Benutzer hat kein Schreibrecht auf diese Datei. Die bisherige "
         "Fassung der Datei bleibt erhalten. Der Ordner \"%1/.local/share/JOVSystem\" gehört dem "
         "Benutzer \"root\"; so geben Sie ihn Ihrem Benutzer zurück: sudo chown -R %2: "
         "\"%1/.local/share/JOVSystem\"."},
        {"a folder a run as root left behind (0700)", "mkdir -m 0700 \"$d\"", TSetUpCase::aclNone,
         "Ihr Benutzer darf den Ordner \"%1/.local/share/JOVSystem\" nicht öffnen. Der Ordner "
         "\"%1/.local/share/JOVSystem\" gehört dem Benutzer \"root\"; so geben Sie ihn Ihrem "
         "Benutzer zurück: sudo chown -R %2: \"%1/.local/share/JOVSystem\".",
         0, ""},
        {"root made ~/.local/share",
         "rmdir \"$h/.local/share\" && mkdir -m 0755 \"$h/.local/share\"", TSetUpCase::aclNone,
         "Ihr Benutzer darf im Ordner \"%1/.local/share\" nichts anlegen. Der Ordner "
         "\"%1/.local/share\" gehört dem Benutzer \"root\"; so geben Sie ihn Ihrem Benutzer "
         "zurück: sudo chown -R %2: \"%1/.local/share\".",
         0, ""},
        {"root made ~/.local (0700)",
         "rmdir \"$h/.local/share\" \"$h/.local\" && mkdir -m 0700 \"$h/.local\" && "
         "mkdir -m 0700 \"$h/.local/share\"",
         TSetUpCase::aclNone,
         "Ihr Benutzer darf den Ordner \"%1/.local\" nicht öffnen. Der Ordner \"%1/.local\" gehört "
         "dem Benutzer \"root\"; so geben Sie ihn Ihrem Benutzer zurück: sudo chown -R %2: "
         "\"%1/.local\".",
         0, ""},
        {"the user's own group alone (0775) on a mount that ignores chmod",
         "mkdir -m 0700 \"$h/quelle\" \"$d\" && chown $u:$g \"$d\" && "
         "bindfs -o allow_other --force-user=$u --force-group=$g --perms=0775 --chmod-ignore "
         "\"$h/quelle\" \"$d\"",
         TSetUpCase::aclNone, "", 0775, ""},
        {"a group with another member (0775) on a mount that ignores chmod",
         "mkdir -m 0700 \"$h/quelle\" \"$d\" && chown $u:$g \"$d\" && "
         "bindfs -o allow_other --force-user=$u --force-group=65534 --perms=0775 --chmod-ignore "
         "\"$h/quelle\" \"$d\"",
         TSetUpCase::aclNone,
         "In den Ordner \"%1/.local/share/JOVSystem\" dürfen auch die Mitglieder der "
         "Gruppe \"nogroup\" schreiben, der Ihr Benutzer nicht angehört. "
         "%4den Mitgliedern der Gruppe \"nogroup\"",
         0, ""},
        {"all may write (0777) on a mount that ignores chmod",
         "mkdir -m 0700 \"$h/quelle\" \"$d\" && chown $u:$g \"$d\" && "
         "bindfs -o allow_other --force-user=$u --force-group=$g --perms=0777 --chmod-ignore "
         "\"$h/quelle\" \"$d\"",
         TSetUpCase::aclNone,
         "In den Ordner \"%1/.local/share/JOVSystem\" darf jeder Benutzer schreiben. "
         "%4den anderen Benutzern",
         0, ""},
        {"the user's folder open to a group with another member (0775), bound read-only",
         "mkdir -m 0775 \"$d\" && chown $u:65534 \"$d\" && chmod 0775 \"$d\" && "
         "mount --bind \"$d\" \"$d\" && mount -o remount,bind,ro \"$d\"",
         TSetUpCase::aclNone, "", 0775, ""},
        {"the user's folder open to all (0777), bound read-only",
         "mkdir -m 0777 \"$d\" && chown $u:$g \"$d\" && chmod 0777 \"$d\" && "
         "mount --bind \"$d\" \"$d\" && mount -o remount,bind,ro \"$d\"",
         TSetUpCase::aclNone, "", 0777, ""},
        {"a tmpfs mounted with uid=, gid= and mode=0775",
         "mkdir -m 0700 \"$d\" && mount -t tmpfs -o size=1m,uid=$u,gid=$g,mode=0775 jovdaten "
         "\"$d\"",
         TSetUpCase::aclNone, "", 0700, ""},
        {"root's folder open to a group with another member (0775)",
         "mkdir -m 0775 \"$d\" && chown 0:65534 \"$d\" && chmod 0775 \"$d\"", TSetUpCase::aclNone,
         "In den Ordner \"%1/.local/share/JOVSystem\" dürfen auch die Mitglieder der Gruppe "
         "\"nogroup\" schreiben, der Ihr Benutzer nicht angehört. Ihr Benutzer "
         "kann den Mitgliedern der Gruppe \"nogroup\" dieses Recht nicht entziehen. Der Ordner "
         "\"%1/.local/share/JOVSystem\" gehört "
         "dem Benutzer "
         "\"root\"; so geben Sie ihn Ihrem Benutzer zurück: sudo chown -R %2: "
         "\"%1/.local/share/JOVSystem\".",
         0, ""},
        // Root's file that the user may not write is not replaced, though the folder would let
        // it: the user reads why, and how to take the folder back.
        {"root's folder open to the user's own group alone (0775) with root's settings file",
         "mkdir -m 0775 \"$d\" && chown 0:$g \"$d\" && chmod 0775 \"$d\" && "
         "echo '[GLOBAL]' > \"$d/JOVSystem.ini\" && chmod 0644 \"$d/JOVSystem.ini\"",
         TSetUpCase::aclNone, "", 0775,
         "Die Einstellungen wurden nicht gespeichert (Datei \"%1/.local/share/JOVSystem/"
         "JOVSystem.ini\"): Ihr Benutzer hat kein Schreibrecht auf diese Datei. Die bisherige "
         "Fassung der Datei bleibt erhalten. Der Ordner \"%1/.local/share/JOVSystem\" gehört dem "
         "Benutzer \"root\"; so geben Sie ihn Ihrem Benutzer zurück: sudo chown -R %2: "
         "\"%1/.local/share/JOVSystem\"."},
        {"root's folder whose access list lets the user write, with the user's settings file",
         "mkdir -m 0755 \"$d\" && echo '[GLOBAL]' > \"$d/JOVSystem.ini\" && "
         "chown $u:$g \"$d/JOVSystem.ini\" && chmod 0600 \"$d/JOVSystem.ini\"",
         TSetUpCase::aclUser, "", 0775, ""},
        {"root's folder whose access list lets another account write", "mkdir -m 0755 \"$d\"",
         TSetUpCase::aclOther,
         "In den Ordner \"%1/.local/share/JOVSystem\" darf auch der Benutzer \"nobody\" schreiben. "
         "Ihr Benutzer kann dem Benutzer \"nobody\" dieses Recht nicht entziehen. Der Ordner "
         "\"%1/.local/share/JOVSystem\" gehört dem Benutzer \"root\"; so geben Sie ihn Ihrem "
         "Benutzer zurück: sudo chown -R %2: \"%1/.local/share/JOVSystem\".",
         0, ""},
        // A data root outside the home: root's folder there is handed back too.
        {"root's folder (0700) under a data root outside the home",
         "mkdir -m 0755 \"$x\" && chown $u:$g \"$x\" && mkdir -m 0700 \"$d\"", TSetUpCase::aclNone,
         "Ihr Benutzer darf den Ordner \"%3/JOVSystem\" nicht öffnen. Der Ordner "
         "\"%3/JOVSystem\" gehört dem Benutzer \"root\"; so geben Sie ihn Ihrem Benutzer zurück: "
         "sudo chown -R %2: \"%3/JOVSystem\".",
         0, "", "../draussen"},
        {"root's folder with root's settings file under a data root outside the home",
         "mkdir -m 0755 \"$x\" && chown $u:$g \"$x\" && mkdir -m 0755 \"$d\" && echo '[GLOBAL]' > "
         "\"$d/JOVSystem.ini\" && "
         "chmod 0644 \"$d/JOVSystem.ini\"",
         TSetUpCase::aclNone, "", 0755,
         "Die Einstellungen wurden nicht gespeichert (Datei \"%3/JOVSystem/JOVSystem.ini\"): Ihr "
         "Benutzer hat kein Schreibrecht auf diese Datei. Die bisherige Fassung der Datei bleibt "
         "erhalten. Der Ordner \"%3/JOVSystem\" gehört dem Benutzer \"root\"; so geben Sie ihn "
         "Ihrem Benutzer zurück: sudo chown -R %2: \"%3/JOVSystem\".",
         "../draussen2"},
        // The way to the data folder: every part is judged as the last one is. What the user or
        // root made, in folders only they may change, is used.
        {"the user's relative link to a folder of the user's",
         "rmdir \"$h/.local/share\" && mkdir -m 0700 \"$h/echt\" && chown $u:$g \"$h/echt\" && "
         "ln -s ../echt \"$h/.local/share\" && chown -h $u:$g \"$h/.local/share\"",
         TSetUpCase::aclNone, "", 0700, ""},
        {"the user's link in root's folder open to all with the sticky bit (1777)",
         "mkdir -m 1777 \"$h/team\" && chmod 1777 \"$h/team\" && mkdir -m 0700 \"$h/echt\" && "
         "chown $u:$g \"$h/echt\" && ln -s \"$h/echt\" \"$h/team/meins\" && "
         "chown -h $u:$g \"$h/team/meins\" && rmdir \"$h/.local/share\" && "
         "ln -s \"$h/team/meins\" \"$h/.local/share\" && chown -h $u:$g \"$h/.local/share\"",
         TSetUpCase::aclNone, "", 0700, ""},
        {"the user's private group with umask 002: the way and the files open to it alone",
         "chmod 0775 \"$h\" \"$h/.local\" \"$h/.local/share\" && mkdir -m 0775 \"$d\" && "
         "echo '[GLOBAL]' > \"$d/JOVSystem.ini\" && chmod 0664 \"$d/JOVSystem.ini\" && "
         "chown -R $u:$g \"$d\"",
         TSetUpCase::aclNone, "", 0700, ""},
        {"root's link to root's folder on the way",
         "rmdir \"$h/.local/share\" && mkdir -m 0755 \"$h/echt\" && mkdir -m 0700 "
         "\"$h/echt/JOVSystem\" && chown $u:$g \"$h/echt/JOVSystem\" && "
         "ln -s \"$h/echt\" \"$h/.local/share\"",
         TSetUpCase::aclNone, "", 0700, ""},
        {"the user's link to another account's link in a folder open to all (1777)",
         "mkdir -m 1777 \"$h/team\" && chmod 1777 \"$h/team\" && mkdir -m 0700 \"$h/echt\" && "
         "chown $u:$g \"$h/echt\" && ln -s \"$h/echt\" \"$h/team/geteilt\" && "
         "chown -h 65534:65534 \"$h/team/geteilt\" && rmdir \"$h/.local/share\" && "
         "ln -s \"$h/team/geteilt\" \"$h/.local/share\" && chown -h $u:$g \"$h/.local/share\"",
         TSetUpCase::aclNone,
         "Auf dem Weg zu \"%1/.local/share/JOVSystem\" liegt die Verknüpfung \"%1/team/geteilt\" "
         "des Benutzers \"nobody\" (sie zeigt auf \"%1/echt\"); er kann sie jederzeit auf einen "
         "anderen Ordner richten, ihr wird nicht gefolgt. Bitte ersetzen Sie sie durch einen "
         "Ordner oder eine Verknüpfung Ihres Benutzers. Oder wählen Sie mit XDG_DATA_HOME einen "
         "anderen Ort für die Datenordner.",
         0, ""},
        {"XDG_DATA_HOME names another account's link",
         "mkdir -m 1777 \"$h/team\" && chmod 1777 \"$h/team\" && mkdir -m 0700 \"$h/echt\" && "
         "chown $u:$g \"$h/echt\" && ln -s \"$h/echt\" \"$x\" && chown -h 65534:65534 \"$x\"",
         TSetUpCase::aclNone,
         "Auf dem Weg zu \"%3/JOVSystem\" liegt die Verknüpfung \"%3\" des Benutzers \"nobody\" "
         "(sie zeigt auf \"%1/echt\"); er kann sie jederzeit auf einen anderen Ordner richten, ihr "
         "wird nicht gefolgt. Bitte ersetzen Sie sie durch einen Ordner oder eine Verknüpfung "
         "Ihres "
         "Benutzers. Oder wählen Sie mit XDG_DATA_HOME einen anderen Ort für die Datenordner.",
         0, "", "team/fremd"},
        {"the user's link in the user's folder open to all without the sticky bit (0777)",
         "mkdir -m 0777 \"$h/offen\" && chown $u:$g \"$h/offen\" && chmod 0777 \"$h/offen\" && "
         "mkdir -m 0700 \"$h/echt\" && chown $u:$g \"$h/echt\" && "
         "ln -s \"$h/echt\" \"$h/offen/daten\" && chown -h $u:$g \"$h/offen/daten\" && "
         "rmdir \"$h/.local/share\" && ln -s \"$h/offen/daten\" \"$h/.local/share\" && "
         "chown -h $u:$g \"$h/.local/share\"",
         TSetUpCase::aclNone,
         "Auf dem Weg zu \"%1/.local/share/JOVSystem\" liegt der Ordner \"%1/offen\". In den "
         "Ordner \"%1/offen\" darf jeder Benutzer schreiben. So kann ein anderer Benutzer dort "
         "\"daten\" jederzeit umbenennen und durch etwas Eigenes ersetzen. Der Ordner gehört Ihrem "
         "Benutzer; so nehmen Sie den anderen Benutzern dieses Recht: chmod go-w \"%1/offen\" (und "
         "setfacl -b \"%1/offen\", wenn eine Zugriffsliste es gibt).",
         0, ""},
        {"~/.local/share open to a group with another member (2775)",
         "chown $u:65534 \"$h/.local/share\" && chmod 2775 \"$h/.local/share\"",
         TSetUpCase::aclNone,
         "Auf dem Weg zu \"%1/.local/share/JOVSystem\" liegt der Ordner \"%1/.local/share\". In "
         "den Ordner \"%1/.local/share\" dürfen auch die Mitglieder der Gruppe \"nogroup\" "
         "schreiben, der Ihr Benutzer nicht angehört. So kann ein anderer "
         "Benutzer dort \"JOVSystem\" jederzeit umbenennen und durch etwas Eigenes ersetzen. Der "
         "Ordner gehört Ihrem Benutzer; so nehmen Sie den Mitgliedern der Gruppe \"nogroup\" "
         "dieses Recht: chmod go-w \"%1/.local/share\" (und setfacl -b \"%1/.local/share\", wenn "
         "eine Zugriffsliste es gibt).",
         0, ""},
        // What another account put into the data folder while it could is not read.
        {"another account's settings file in the user's folder that was open to all (0777)",
         "mkdir -m 0777 \"$d\" && chown $u:$g \"$d\" && chmod 0777 \"$d\" && "
         "echo '[GLOBAL]' > \"$d/JOVSystem.ini\" && chown 65534:65534 \"$d/JOVSystem.ini\"",
         TSetUpCase::aclNone,
         "Die Datei \"%1/.local/share/JOVSystem/JOVSystem.ini\" im Datenordner gehört dem "
         "Benutzer \"nobody\", der sie dort abgelegt haben kann, als er in den Ordner schreiben "
         "durfte; das Programm liest nichts davon. Bitte entfernen Sie sie (rm "
         "\"%1/.local/share/JOVSystem/JOVSystem.ini\"). Beim nächsten Start werden die "
         "mitgelieferten Einstellungen wieder gebracht.",
         0, ""},
        {"the user's settings file a group with another member may write, folder 2770",
         "mkdir -m 2770 \"$d\" && chown $u:65534 \"$d\" && chmod 2770 \"$d\" && "
         "echo '[GLOBAL]' > \"$d/JOVSystem.ini\" && chown $u:65534 \"$d/JOVSystem.ini\" && "
         "chmod 0660 \"$d/JOVSystem.ini\"",
         TSetUpCase::aclNone,
         "In die Datei \"%1/.local/share/JOVSystem/JOVSystem.ini\" dürfen auch die Mitglieder der "
         "Gruppe \"nogroup\" schreiben, der Ihr Benutzer nicht angehört. So "
         "kann ein anderer Benutzer sie verändert haben; das Programm liest nichts davon. Stammt "
         "der Inhalt von Ihnen, nehmen Sie den Mitgliedern der Gruppe \"nogroup\" das Recht "
         "(chmod go-w \"%1/.local/share/JOVSystem/JOVSystem.ini\"); sonst entfernen Sie sie (rm "
         "\"%1/.local/share/JOVSystem/JOVSystem.ini\"). Beim nächsten Start werden die "
         "mitgelieferten Einstellungen wieder gebracht.",
         0, ""},
        {"another account's catalogue folder in the folder whose access list let it write",
         "mkdir -m 0775 \"$d\" && chown $u:$g \"$d\" && mkdir -m 0777 \"$d/Katalog\" && "
         "chown 65534:65534 \"$d/Katalog\"",
         TSetUpCase::aclOther,
         "Der Ordner \"%1/.local/share/JOVSystem/Katalog\" im Datenordner gehört dem Benutzer "
         "\"nobody\", der ihn dort abgelegt haben kann, als er in den Ordner schreiben durfte; das "
         "Programm liest nichts davon. Bitte entfernen Sie ihn (rm -r "
         "\"%1/.local/share/JOVSystem/Katalog\").",
         0, ""},
        {"another account's file one folder down",
         "mkdir -m 0700 \"$d\" \"$d/Katalog\" && echo x > \"$d/Katalog/jov.fdb\" && "
         "chown -R $u:$g \"$d\" && chown 65534:65534 \"$d/Katalog/jov.fdb\"",
         TSetUpCase::aclNone,
         "Die Datei \"%1/.local/share/JOVSystem/Katalog/jov.fdb\" im Datenordner gehört dem "
         "Benutzer \"nobody\", der sie dort abgelegt haben kann, als er in den Ordner schreiben "
         "durfte; das Programm liest nichts davon. Bitte entfernen Sie sie (rm "
         "\"%1/.local/share/JOVSystem/Katalog/jov.fdb\").",
         0, ""},
        {"the user's own files and root's, one folder down too",
         "mkdir -m 0700 \"$d\" \"$d/Katalog\" && echo x > \"$d/Katalog/jov.fdb\" && "
         "echo '[GLOBAL]' > \"$d/JOVSystem.ini\" && chmod 0664 \"$d/JOVSystem.ini\" && "
         "chown -R $u:$g \"$d\" && echo x > \"$d/Katalog/von-root\"",
         TSetUpCase::aclNone, "", 0700, ""},
        // Nothing is made before a refusal: the folder a missing part would be made in is judged
        // first.
        {"XDG_DATA_HOME not made yet in another account's folder open to all (0777)",
         "mkdir -m 0777 \"$h/fremd\" && chown 65534:65534 \"$h/fremd\" && chmod 0777 \"$h/fremd\"",
         TSetUpCase::aclNone,
         "Auf dem Weg zu \"%3/JOVSystem\" liegt der Ordner \"%1/fremd\" des Benutzers \"nobody\"; "
         "er kann darin jederzeit umbenennen und ersetzen, was zum Datenordner führt. Bitte legen "
         "Sie den Datenordner an einen Ort Ihres Benutzers. Oder wählen Sie mit XDG_DATA_HOME "
         "einen anderen Ort für die Datenordner.",
         0, "", "fremd/neu"},
        {"XDG_DATA_HOME not made yet in root's folder open to a group with another member (2775)",
         "mkdir -m 2775 \"$h/gruppe\" && chown 0:65534 \"$h/gruppe\" && chmod 2775 \"$h/gruppe\"",
         TSetUpCase::aclNone,
         "Auf dem Weg zu \"%3/JOVSystem\" liegt der Ordner \"%1/gruppe\". In den Ordner "
         "\"%1/gruppe\" dürfen auch die Mitglieder der Gruppe \"nogroup\" schreiben, der Ihr "
         "Benutzer nicht angehört. So kann ein anderer Benutzer dort \"neu\" "
         "jederzeit umbenennen und durch etwas Eigenes ersetzen. Der Ordner gehört dem Benutzer "
         "\"root\"; bitte lassen Sie einen Administrator den Mitgliedern der Gruppe \"nogroup\" "
         "dieses Recht nehmen. Oder wählen Sie mit XDG_DATA_HOME einen anderen Ort für die "
         "Datenordner.",
         0, "", "gruppe/neu"},
        {"XDG_DATA_HOME names another account's folder open to all (0777)",
         "mkdir -m 0777 \"$x\" && chown 65534:65534 \"$x\" && chmod 0777 \"$x\"",
         TSetUpCase::aclNone,
         "Auf dem Weg zu \"%3/JOVSystem\" liegt der Ordner \"%3\" des Benutzers \"nobody\"; er "
         "kann darin jederzeit umbenennen und ersetzen, was zum Datenordner führt. Bitte legen "
         "Sie den Datenordner an einen Ort Ihres Benutzers. Oder wählen Sie mit XDG_DATA_HOME "
         "einen anderen Ort für die Datenordner.",
         0, "", "fremd2"},
        {"the data folder is a link in a circle", "ln -s JOVSystem \"$d\" && chown -h $u:$g \"$d\"",
         TSetUpCase::aclNone,
         "\"%1/.local/share/JOVSystem\" ist eine Verknüpfung, die im Kreis führt oder über mehr "
         "Verknüpfungen, als das System folgt; an ihrem Ende steht kein Ordner. Bitte richten Sie "
         "sie auf einen Ordner oder entfernen Sie sie (rm \"%1/.local/share/JOVSystem\").",
         0, ""},
        // Several of the user's files a group with another member may write (umask 002 in a
        // shared group): all are named at once, with one command.
        {"two of the user's files a group with another member may write",
         "mkdir -m 2770 \"$d\" && chown $u:65534 \"$d\" && chmod 2770 \"$d\" && "
         "echo '[GLOBAL]' > \"$d/JOVSystem.ini\" && echo '[F]' > \"$d/favorits.ini\" && "
         "chown $u:65534 \"$d/JOVSystem.ini\" \"$d/favorits.ini\" && "
         "chmod 0660 \"$d/JOVSystem.ini\" \"$d/favorits.ini\"",
         TSetUpCase::aclNone,
         "Im Datenordner dürfen außer Ihrem Benutzer auch andere Benutzer in "
         "\"%1/.local/share/JOVSystem/JOVSystem.ini\" und "
         "\"%1/.local/share/JOVSystem/favorits.ini\" schreiben. So kann ein anderer Benutzer sie "
         "verändert haben; das Programm liest nichts davon. Stammen die Inhalte von Ihnen, nehmen "
         "Sie den anderen Benutzern das Recht (chmod go-w "
         "\"%1/.local/share/JOVSystem/JOVSystem.ini\" \"%1/.local/share/JOVSystem/favorits.ini\"); "
         "sonst entfernen Sie sie (rm -r \"%1/.local/share/JOVSystem/JOVSystem.ini\" "
         "\"%1/.local/share/JOVSystem/favorits.ini\"). Beim nächsten Start werden die "
         "mitgelieferten Einstellungen wieder gebracht.",
         0, ""},
        // What is read behind the user's links is judged as what is written there.
        {"the user's link in the data folder to another account's file open to all (1777 folder)",
         "mkdir -m 1777 \"$h/team\" && chmod 1777 \"$h/team\" && "
         "echo '[GLOBAL]' > \"$h/team/JOVSystem.ini\" && "
         "chown 65534:65534 \"$h/team/JOVSystem.ini\" && chmod 0666 \"$h/team/JOVSystem.ini\" && "
         "mkdir -m 0700 \"$d\" && ln -s \"$h/team/JOVSystem.ini\" \"$d/JOVSystem.ini\" && "
         "chown $u:$g \"$d\" && chown -h $u:$g \"$d/JOVSystem.ini\"",
         TSetUpCase::aclNone,
         "Die Verknüpfung \"%1/.local/share/JOVSystem/JOVSystem.ini\" im Datenordner führt zu "
         "einer Datei, die das Programm nicht als seine eigene liest: Die Datei "
         "\"%1/team/JOVSystem.ini\" gehört dem Benutzer \"nobody\", der sie jederzeit ändern "
         "kann; das Programm liest nichts davon. Bitte richten Sie die Verknüpfung auf eine Datei "
         "Ihres Benutzers an einem Ort, den nur Ihr Benutzer ändern kann, oder entfernen Sie sie "
         "(rm \"%1/.local/share/JOVSystem/JOVSystem.ini\"). Beim nächsten Start werden die "
         "mitgelieferten Einstellungen wieder gebracht.",
         0, ""},
        {"the user's link through another account's link in a shared folder (team/conf)",
         "mkdir -m 1777 \"$h/team\" && chmod 1777 \"$h/team\" && mkdir -m 0777 \"$h/fremd\" && "
         "chown 65534:65534 \"$h/fremd\" && chmod 0777 \"$h/fremd\" && "
         "echo '[GLOBAL]' > \"$h/fremd/JOVSystem.ini\" && "
         "chown 65534:65534 \"$h/fremd/JOVSystem.ini\" && ln -s \"$h/fremd\" \"$h/team/conf\" && "
         "chown -h 65534:65534 \"$h/team/conf\" && mkdir -m 0700 \"$d\" && "
         "ln -s \"$h/team/conf/JOVSystem.ini\" \"$d/JOVSystem.ini\" && chown $u:$g \"$d\" && "
         "chown -h $u:$g \"$d/JOVSystem.ini\"",
         TSetUpCase::aclNone,
         "Die Verknüpfung \"%1/.local/share/JOVSystem/JOVSystem.ini\" im Datenordner führt zu "
         "einer Datei, die das Programm nicht als seine eigene liest: Die Verknüpfung "
         "\"%1/team/conf\" gehört dem Benutzer \"nobody\", der sie im für alle offenen Ordner "
         "\"%1/team\" jederzeit auf einen anderen Ordner richten kann; ihr wird nicht gefolgt. "
         "Bitte richten Sie die Verknüpfung auf eine Datei Ihres Benutzers an einem Ort, den nur "
         "Ihr Benutzer ändern kann, oder entfernen Sie sie (rm "
         "\"%1/.local/share/JOVSystem/JOVSystem.ini\"). Beim nächsten Start werden die "
         "mitgelieferten Einstellungen wieder gebracht.",
         0, ""},
        {"the user's relative link in the data folder to the user's file in the user's folder",
         "mkdir -m 0700 \"$h/conf\" \"$d\" && echo '[GLOBAL]' > \"$h/conf/JOVSystem.ini\" && "
         "chmod 0600 \"$h/conf/JOVSystem.ini\" && "
         "ln -s ../../../conf/JOVSystem.ini \"$d/JOVSystem.ini\" && "
         "chown -R $u:$g \"$h/conf\" && chown $u:$g \"$d\" && chown -h $u:$g \"$d/JOVSystem.ini\"",
         TSetUpCase::aclNone, "", 0700, ""},
        {"the user's folder open to a group with another member, bound read-only, its writable "
         "way under a folder of the user's alone (0700)",
         "mkdir -m 0700 \"$h/privat\" && mkdir -m 0775 \"$h/privat/echt\" && "
         "chown $u:$g \"$h/privat\" && chown $u:65534 \"$h/privat/echt\" && "
         "chmod 0775 \"$h/privat/echt\" && mkdir -m 0700 \"$d\" && chown $u:$g \"$d\" && "
         "mount --bind \"$h/privat/echt\" \"$d\" && mount -o remount,bind,ro \"$d\"",
         TSetUpCase::aclNone,
         "In den Ordner \"%1/.local/share/JOVSystem\" (hier nur lesbar eingebunden, über "
         "\"%1/privat/echt\" aber beschreibbar) dürfen auch die Mitglieder der Gruppe \"nogroup\" "
         "schreiben, der Ihr Benutzer nicht angehört. Auf dem nur lesbar "
         "eingebundenen Weg lässt sich den Mitgliedern der Gruppe \"nogroup\" dieses Recht nicht "
         "entziehen; so nehmen Sie es ihnen dort, wo der Ordner beschreibbar ist: chmod go-w "
         "\"%1/privat/echt\".",
         0, ""},
        // A read-only mount is judged by who can write the folder through its own way.
        {"root's folder open to all (0777) bound read-only onto the data folder",
         "mkdir -m 0777 \"$h/geteilt\" && chown 0:0 \"$h/geteilt\" && chmod 0777 \"$h/geteilt\" "
         "&& mkdir -m 0700 \"$d\" && chown $u:$g \"$d\" && mount --bind \"$h/geteilt\" \"$d\" "
         "&& mount -o remount,bind,ro \"$d\"",
         TSetUpCase::aclNone,
         "In den Ordner \"%1/.local/share/JOVSystem\" (hier nur lesbar eingebunden, über "
         "\"%1/geteilt\" aber beschreibbar) darf jeder Benutzer schreiben. Der Ordner gehört dem "
         "Benutzer \"root\"; Ihr Benutzer kann den anderen Benutzern dieses Recht nicht "
         "entziehen. Bitte lassen Sie es einen Administrator tun, oder wählen Sie mit "
         "XDG_DATA_HOME einen anderen Ort für die Datenordner.",
         0, ""},
        // An own file not made yet behind the user's link is judged by the folder it would be
        // made in: refused where another account could replace it, used where none can.
        {"the user's link in the data folder to a settings file not made yet in another "
         "account's folder open to all (0777)",
         "mkdir -m 0777 \"$h/fremd\" && chown 65534:65534 \"$h/fremd\" && chmod 0777 \"$h/fremd\" "
         "&& mkdir -m 0700 \"$d\" && ln -s \"$h/fremd/JOVSystem.ini\" \"$d/JOVSystem.ini\" && "
         "chown $u:$g \"$d\" && chown -h $u:$g \"$d/JOVSystem.ini\"",
         TSetUpCase::aclNone,
         "Die Verknüpfung \"%1/.local/share/JOVSystem/JOVSystem.ini\" im Datenordner führt zu "
         "einer Datei, die das Programm nicht als seine eigene liest: Die Datei "
         "\"%1/fremd/JOVSystem.ini\" ist noch nicht vorhanden; sie würde im Ordner \"%1/fremd\" "
         "des Benutzers \"nobody\" angelegt, der sie jederzeit ersetzen könnte. Das Programm "
         "legt dort nichts an. Bitte richten Sie die Verknüpfung auf eine Datei Ihres Benutzers "
         "an einem Ort, den nur Ihr Benutzer ändern kann, oder entfernen Sie sie (rm "
         "\"%1/.local/share/JOVSystem/JOVSystem.ini\"). Beim nächsten Start werden die "
         "mitgelieferten Einstellungen wieder gebracht.",
         0, ""},
        {"the user's link in the data folder to a layout not made yet in root's folder open to "
         "all (0777)",
         "mkdir -m 0777 \"$h/offen\" && chmod 0777 \"$h/offen\" && mkdir -m 0700 \"$d\" && "
         "chown 0:0 \"$h/offen\" && ln -s ../../../offen/InfoView.xml \"$d/InfoView.xml\" && "
         "chown $u:$g \"$d\" && chown -h $u:$g \"$d/InfoView.xml\"",
         TSetUpCase::aclNone,
         "Die Verknüpfung \"%1/.local/share/JOVSystem/InfoView.xml\" im Datenordner führt zu "
         "einer Datei, die das Programm nicht als seine eigene liest: Die Datei "
         "\"%1/offen/InfoView.xml\" ist noch nicht vorhanden; sie würde im Ordner \"%1/offen\" "
         "angelegt. In den Ordner \"%1/offen\" darf jeder Benutzer schreiben. So könnte ein "
         "anderer Benutzer sie jederzeit ersetzen; das Programm legt dort nichts an. Bitte richten "
         "Sie die Verknüpfung auf eine Datei Ihres Benutzers an einem Ort, den nur Ihr Benutzer "
         "ändern kann, oder entfernen Sie sie (rm \"%1/.local/share/JOVSystem/InfoView.xml\").",
         0, ""},
        {"the user's link in the data folder to a settings file not made yet in root's sticky "
         "folder open to all (1777)",
         "mkdir -m 1777 \"$h/st\" && chown 0:0 \"$h/st\" && chmod 1777 \"$h/st\" && "
         "mkdir -m 0700 \"$d\" && ln -s \"$h/st/JOVSystem.ini\" \"$d/JOVSystem.ini\" && "
         "chown $u:$g \"$d\" && chown -h $u:$g \"$d/JOVSystem.ini\"",
         TSetUpCase::aclNone, "", 0700, ""},
        {"the user's link with \"..\" in the data folder to a settings file not made yet in "
         "root's folder open to the user's own group alone (2775)",
         "mkdir -m 2775 \"$h/team\" && chown 0:$g \"$h/team\" && chmod 2775 \"$h/team\" && "
         "mkdir -m 0700 \"$d\" && ln -s ../JOVSystem/../../../team/JOVSystem.ini "
         "\"$d/JOVSystem.ini\" && chown $u:$g \"$d\" && chown -h $u:$g \"$d/JOVSystem.ini\"",
         TSetUpCase::aclNone, "", 0700, ""},
        // The user's own file that a shared group may write, behind the user's link: the user
        // may take the group's right.
        {"the user's link in the data folder to the user's own file a group with another member "
         "may write (0664)",
         "mkdir -m 0755 \"$h/conf\" && echo '[GLOBAL]' > \"$h/conf/JOVSystem.ini\" && "
         "chown $u:$g \"$h/conf\" && chown $u:65534 \"$h/conf/JOVSystem.ini\" && "
         "chmod 0664 \"$h/conf/JOVSystem.ini\" && mkdir -m 0700 \"$d\" && "
         "ln -s ../../../conf/JOVSystem.ini \"$d/JOVSystem.ini\" && chown $u:$g \"$d\" && "
         "chown -h $u:$g \"$d/JOVSystem.ini\"",
         TSetUpCase::aclNone,
         "Die Verknüpfung \"%1/.local/share/JOVSystem/JOVSystem.ini\" im Datenordner führt zu "
         "einer Datei, die das Programm nicht als seine eigene liest: In die Datei "
         "\"%1/conf/JOVSystem.ini\" dürfen auch die Mitglieder der Gruppe \"nogroup\" schreiben, "
         "der Ihr Benutzer nicht angehört. So kann ein anderer Benutzer sie verändert haben; das "
         "Programm liest nichts davon. Stammt der Inhalt von Ihnen, nehmen Sie den Mitgliedern "
         "der Gruppe \"nogroup\" das Recht (chmod go-w \"%1/conf/JOVSystem.ini\"); sonst richten "
         "Sie die Verknüpfung auf eine Datei Ihres Benutzers an einem Ort, den nur Ihr Benutzer "
         "ändern kann, oder entfernen Sie sie (rm \"%1/.local/share/JOVSystem/JOVSystem.ini\"). "
         "Beim nächsten Start werden die mitgelieferten Einstellungen wieder gebracht.",
         0, ""},
    };
    return cases;
}

// A text of the table with its home (%1), the account's name (%2) and its data root (%3).
QString Filled(const char *AText, const QString &AHome, const QString &AUser, const QString &ARoot)
{
    return QString::fromUtf8(AText)
        .replace(QStringLiteral("%1"), AHome)
        .replace(QStringLiteral("%2"), AUser)
        .replace(QStringLiteral("%3"), ARoot);
}

// The data root of a case: XDG_DATA_HOME when it names one, else ~/.local/share.
QString CaseDataRoot(const TSetUpCase &ACase, const QString &ACaseHome)
{
    return QDir::cleanPath(
        ACaseHome + QLatin1Char('/') +
        (*ACase.DataRoot ? QString::fromUtf8(ACase.DataRoot) : QStringLiteral(".local/share")));
}

QString SetUpHome(const QString &AHome, size_t AIndex)
{
    return QDir::cleanPath(AHome) + QStringLiteral("/heime/%1").arg(AIndex);
}

// An access list as the system stores it: the owner rwx, the owning group r-x, the account rwx,
// the mask rwx, others r-x.
QByteArray AclLettingWrite(uid_t AAccount)
{
    QByteArray acl;
    const auto put32 = [&acl](quint32 v) {
        for (int i = 0; i < 4; ++i)
            acl.append(char((v >> (8 * i)) & 0xff));
    };
    const auto entry = [&](quint16 tag, quint16 perm, quint32 id) {
        put32(quint32(tag) | (quint32(perm) << 16));
        put32(id);
    };
    put32(2);
    entry(0x01, 7, 0xffffffff);
    entry(0x02, 7, AAccount);
    entry(0x04, 5, 0xffffffff);
    entry(0x10, 7, 0xffffffff);
    entry(0x20, 5, 0xffffffff);
    return acl;
}

// Mounts under the folder, deepest first (what a case's set-up mounted).
QStringList MountsUnder(const QString &AFolder)
{
    QStringList mounts;
    QFile f(QStringLiteral("/proc/self/mounts"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() > 1 &&
                QString::fromLocal8Bit(fields[1]).startsWith(QDir::cleanPath(AFolder) + '/'))
                mounts.prepend(QString::fromLocal8Bit(fields[1]));
        }
    return mounts;
}

} // namespace

// A data folder is refused only where another account can really plant a file in it, and root is
// trusted as the system itself is. Root's folder (an administrator's skeleton, what a run with sudo
// left) is used; a save it refuses tells the way to take the folder back. Where nobody else can
// write (a group of the user's alone on a file system that keeps no rights, a read-only mount)
// the folder is used. A folder the user may not enter, and one that another account may still
// write into (all accounts, a group with another member, an access list), is refused with the
// folder, the cause and the way out; a folder on the way that root made is named with its owner.
TEST(UserFoldersAsAUser, ADataFolderIsRefusedOnlyWhereAnotherAccountCanPlantAFile)
{
    unpriv::TAccount account;
    QString error;
    ASSERT_TRUE(unpriv::Account(account, &error)) << error.toStdString();
    if (!account.Dropped)
        GTEST_SKIP() << "root's folders and the mounts need root to make";
    if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty())
        GTEST_SKIP() << "bindfs is missing (scripts/setup installs it)";
    const unpriv::THome home(account);
    ASSERT_TRUE(home.Valid());
    ASSERT_EQ(::mkdir(QFile::encodeName(home.Path() + QStringLiteral("heime")).constData(), 0755),
              0);
    struct TUnmount
    {
        QString Folder;
        ~TUnmount()
        {
            for (const QString &mount : MountsUnder(Folder))
                QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mount});
        }
    } unmount{home.Path()};
    for (size_t i = 0; i < SetUpCases().size(); ++i) {
        const TSetUpCase &c = SetUpCases()[i];
        const QString caseHome = SetUpHome(home.Path(), i);
        const QString data = CaseDataRoot(c, caseHome) + QStringLiteral("/JOVSystem");
        ASSERT_TRUE(QDir().mkpath(caseHome + QStringLiteral("/.local/share"))) << c.Name;
        QProcess prepare;
        prepare.setProcessChannelMode(QProcess::MergedChannels);
        prepare.setProgram(QStringLiteral("/bin/sh"));
        prepare.setArguments(
            {QStringLiteral("-c"),
             QStringLiteral("chown -R $u:$g \"$h\" && %1").arg(QLatin1String(c.Prepare))});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("h"), caseHome);
        env.insert(QStringLiteral("d"), data);
        env.insert(QStringLiteral("x"), CaseDataRoot(c, caseHome));
        env.insert(QStringLiteral("u"), QString::number(account.Uid));
        env.insert(QStringLiteral("g"), QString::number(account.Gid));
        prepare.setProcessEnvironment(env);
        prepare.start();
        ASSERT_TRUE(prepare.waitForFinished(30000)) << c.Name;
        ASSERT_EQ(prepare.exitCode(), 0) << c.Name << ": " << prepare.readAll().toStdString();
        if (c.Acl != TSetUpCase::aclNone) {
            const QByteArray acl =
                AclLettingWrite(c.Acl == TSetUpCase::aclOther ? kOther : account.Uid);
            ASSERT_EQ(::setxattr(QFile::encodeName(data).constData(), "system.posix_acl_access",
                                 acl.constData(), size_t(acl.size()), 0),
                      0)
                << c.Name << ": " << std::strerror(errno);
        }
    }
    const unpriv::TRunResult run = unpriv::RunTestAsAccount(
        account, home, QStringLiteral("UserFoldersAsAUser.DISABLED_EachSetUp"), {}, 60000);
    EXPECT_TRUE(run.Finished) << run.Output.toStdString();
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        << run.Output.toStdString();
}

TEST(UserFoldersAsAUser, DISABLED_EachSetUp)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    const QString home = qEnvironmentVariable("HOME");
    const passwd *pw = ::getpwuid(::geteuid());
    ASSERT_NE(pw, nullptr);
    const QString user = QFile::decodeName(pw->pw_name);
    for (size_t i = 0; i < SetUpCases().size(); ++i) {
        const TSetUpCase &c = SetUpCases()[i];
        const QString caseHome = SetUpHome(home, i);
        const QString root = CaseDataRoot(c, caseHome);
        const QString data = root + QStringLiteral("/JOVSystem");
        const TEnvScope homeScope("HOME", QFile::encodeName(caseHome));
        const TEnvScope dataScope("XDG_DATA_HOME",
                                  *c.DataRoot ? QFile::encodeName(root) : QByteArray());
        struct stat before
        {
        };
        const bool rootThere = ::lstat(QFile::encodeName(root).constData(), &before) == 0;
        const bool dataThere = ::lstat(QFile::encodeName(data).constData(), &before) == 0;
        QString why;
        const QString folder = ForceUserDataFolder(QStringLiteral("JOVSystem"), &why);
        QString cause = Filled(c.Cause, caseHome, user, root);
        // A file system that keeps no rights: the way out follows the cause, naming whom (after
        // "%4").
        if (const qsizetype whom = cause.indexOf(QLatin1String("%4")); whom >= 0)
            cause = cause.left(whom) + QString::fromUtf8(kElsewhereMount)
                                           .replace(QStringLiteral("%4"), cause.mid(whom + 2));
        EXPECT_EQ(why.toStdString(), cause.toStdString()) << c.Name;
        if (!cause.isEmpty()) {
            EXPECT_EQ(folder, QString()) << c.Name;
            // Nothing of the user's is made before a refusal.
            struct stat after
            {
            };
            EXPECT_EQ(::lstat(QFile::encodeName(root).constData(), &after) == 0, rootThere)
                << c.Name;
            EXPECT_EQ(::lstat(QFile::encodeName(data).constData(), &after) == 0, dataThere)
                << c.Name;
            // A folder that is there is refused for what it is; one that could not be made says so.
            EXPECT_TRUE(UserDataFolderFailureText(QStringLiteral("JOVSystem"), why)
                            .startsWith(QStringLiteral("Der Datenordner \"%1/\" %2: ")
                                            .arg(data, QFileInfo(data).isDir()
                                                           ? QStringLiteral("kann nicht verwendet "
                                                                            "werden")
                                                           : QStringLiteral("kann nicht angelegt "
                                                                            "werden"))))
                << c.Name << ": "
                << UserDataFolderFailureText(QStringLiteral("JOVSystem"), why).toStdString();
            continue;
        }
        EXPECT_EQ(folder, data + QLatin1Char('/')) << c.Name;
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(data).constData(), &st), 0) << c.Name;
        if (c.Mode != 0) {
            EXPECT_EQ(st.st_mode & 0777, c.Mode) << c.Name;
        }
        const QString settings = data + QStringLiteral("/JOVSystem.ini");
        if (!QFileInfo::exists(settings))
            continue;
        const TFileWriteResult saved = WriteFileWhole(settings, "[GLOBAL]\nKonfigTyp=FILE\n");
        const QString told =
            saved.Ok ? QString()
                     : FileNotSavedText(settings, QStringLiteral("Die Einstellungen"), saved, true);
        EXPECT_EQ(told.toStdString(), Filled(c.Saved, caseHome, user, root).toStdString())
            << c.Name;
    }
}
