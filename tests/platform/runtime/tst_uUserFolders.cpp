// The user's home and data folders as the programs find them: from the environment of a session,
// and from the system's user database when a start has no HOME (cron, `env -i`, a service
// manager); and the cause a data folder that cannot be made is told with.

#include "uFiles.h"

#include "envscope.h"
#include "testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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
