// The folder a program was started in and the working folder it moves to: the home when it
// answers, else "/", also when the start folder or the home lies on a FUSE mount whose program was
// stopped (a share whose server went away); the start folder is kept as it was named.

#include "stoppedmount.h"
#include "testenv.h"
#include "uFilePath.h"
#include "uWorkingFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The test's working folder and home come back when it ends.
class WorkingFolder : public ::testing::Test
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(::chdir(QFile::encodeName(FBefore).constData()), 0);
        qputenv("HOME", FHome);
    }
    // Starts "the program" in AStart with AHome as its home and lets it leave the start folder.
    static void StartIn(const QString &AStart, const QString &AHome)
    {
        ASSERT_EQ(::chdir(QFile::encodeName(AStart).constData()), 0);
        qputenv("HOME", QFile::encodeName(AHome));
        LeaveStartFolder();
    }

    const QString FBefore = GetCurrentFolder();
    const QByteArray FHome = qgetenv("HOME");
};

// How many files and folders this process holds open below AFolder.
int HeldBelow(const QString &AFolder)
{
    int held = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds.filePath(fd)).startsWith(AFolder + QLatin1Char('/')))
            ++held;
    return held;
}

} // namespace

TEST_F(WorkingFolder, MovesToTheHomeOrElseToTheRootAndKeepsTheStartFolder)
{
    const QString start = testenv::TempFolder() + QStringLiteral("pläne");
    const QString home = testenv::TempFolder() + QStringLiteral("heim");
    ASSERT_TRUE(QDir().mkpath(start));
    ASSERT_TRUE(QDir().mkpath(home));
    const struct
    {
        const char *What;
        QString Home;
        QString Working; // where the working folder ends
    } cases[] = {
        {"a home that answers", home, home},
        {"a home that is not there", testenv::TempFolder() + QStringLiteral("fehlt"),
         QStringLiteral("/")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        StartIn(start, c.Home);
        EXPECT_EQ(GetCurrentFolder(), c.Working);
        EXPECT_EQ(ProgramStartFolder(), start);
    }
}

// The start folder or the home on a mount that does not answer: the start goes on at once (within
// a moment), the working folder answers, and the start folder keeps its name.
TEST_F(WorkingFolder, AStartFolderOrAHomeThatDoesNotAnswerIsLeftAtOnce)
{
    if (const QString why = TStoppedMount::Usable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString home = testenv::TempFolder() + QStringLiteral("heim");
    ASSERT_TRUE(QDir().mkpath(home));
    const QString mount = testenv::TempFolder() + QStringLiteral("netz");
    TStoppedMount share;
    ASSERT_TRUE(share.Mount(testenv::TempFolder() + QStringLiteral("quelle"), mount,
                            {QStringLiteral("pläne"), QStringLiteral("heim")}, false));
    const struct
    {
        const char *What;
        QString Start, Home, Working;
    } cases[] = {
        {"started on the share", mount + QStringLiteral("/pläne"), home, home},
        {"the home on the share", home, mount + QStringLiteral("/heim"), QStringLiteral("/")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_EQ(::chdir(QFile::encodeName(c.Start).constData()), 0);
        ASSERT_TRUE(share.Stop());
        {
            TMountGuard guard(share, 15000);
            qputenv("HOME", QFile::encodeName(c.Home));
            LeaveStartFolder();
            EXPECT_FALSE(guard.Release()) << "the start waited for the stopped mount";
        }
        EXPECT_EQ(GetCurrentFolder(), c.Working);
        EXPECT_EQ(ProgramStartFolder(), c.Start);
        ASSERT_TRUE(share.Continue());
        // The home's late answer finds nobody and lets go of the folder (the mount can go).
        EXPECT_TRUE(testenv::WaitUntil([&] { return HeldBelow(mount) == 0; }, 10000));
    }
}
