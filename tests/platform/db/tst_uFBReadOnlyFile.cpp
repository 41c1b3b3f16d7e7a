// A catalogue file that can only be read: the engine opens a catalogue only for writing, so the
// login fails. It is told as what it is (a read-only medium, a file without the write right), in
// plain German and without the engine's words, never as a wrong server, user or password.

#include "claADOConnection.h"
#include "claADOException.h"
#include "dbtestenv.h"
#include "testenv.h"
#include "uDBDriver.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool RunTool(const QString &AProgram, const QStringList &AArgs)
{
    QProcess process;
    process.start(AProgram, AArgs);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

struct TCase
{
    const char *Name;
    bool NeedsRoot;
    // Makes the catalogue in AFolder read-only; the file to open.
    std::function<QString(const QString &AFolder)> Prepare;
    const char *Reason; // "%1" stands for the file
};

TEST(FBReadOnlyFile, ACatalogueThatCanOnlyBeReadIsToldAsSuch)
{
    dbtest::PrepareClientEnvironment();
    const TCase cases[] = {
        {"a read-only medium (the folder mounted read-only)", true,
         [](const QString &AFolder) {
             const QString ro = AFolder + QStringLiteral("-ro");
             EXPECT_TRUE(QDir().mkpath(ro));
             EXPECT_TRUE(RunTool(QStringLiteral("mount"), {QStringLiteral("--bind"), AFolder, ro}));
             EXPECT_TRUE(RunTool(QStringLiteral("mount"),
                                 {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), ro}));
             return ro + QStringLiteral("/test.fdb");
         },
         "Die Datei „%1“ liegt auf einem schreibgeschützten Datenträger. Bitte hängen Sie den "
         "Datenträger beschreibbar ein oder kopieren Sie den Katalog auf einen beschreibbaren und "
         "melden Sie sich erneut an."},
        {"a file without the write right (0444)", false,
         [](const QString &AFolder) {
             QString file = AFolder + QStringLiteral("/test.fdb");
             EXPECT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
             return file;
         },
         "Ihr Benutzer hat kein Schreibrecht auf die Datei „%1“. Bitte geben Sie ihm das "
         "Schreibrecht darauf und melden Sie sich erneut an."},
    };
    int n = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.NeedsRoot && ::geteuid() != 0) {
            testenv::LeaveOut(QString::fromUtf8(c.Name), QStringLiteral("needs root to mount"));
            continue;
        }
        const QString folder = testenv::TempFolder() + QStringLiteral("katalog%1").arg(++n);
        ASSERT_TRUE(QDir().mkpath(folder));
        dbtest::NewFirebirdDatabase(folder);
        const QString file = c.Prepare(folder);
        QString message;
        try {
            TADOConnection con;
            con.SetConnectionString(dbtest::FirebirdConnectionString(file));
            con.Open();
        } catch (const EDatabaseError &e) {
            message = e.Message();
        }
        if (c.NeedsRoot)
            RunTool(QStringLiteral("umount"), {file.left(file.lastIndexOf(QLatin1Char('/')))});
        EXPECT_EQ(message.toStdString(),
                  (kDBFileReadOnly + QLatin1Char(' ') + QString::fromUtf8(c.Reason).arg(file))
                      .toStdString());
    }
}

} // namespace
