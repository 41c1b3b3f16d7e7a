// JOVAdmin started as a user starts it: the program from the build's program folder, with an empty
// data folder. It brings its settings and language file into the data folder it shares with the
// main program and keeps running with its window open until it is ended.

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Whether the main thread of the process APid sleeps in poll, as an idle event loop does.
bool IdlesInPoll(qint64 APid)
{
    QFile wchan(QStringLiteral("/proc/%1/wchan").arg(APid));
    return wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("poll");
}

} // namespace

TEST(JOVAdminProgram, FirstStartCopiesTheSettingsAndShowsTheWindow)
{
    const QString program = testenv::BuildProgramFolder() + QStringLiteral("/JOVAdmin");
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    const QString home = testenv::TempFolder() + QStringLiteral("home/");
    QDir().mkpath(home);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("JOV_PROGRAM_FOLDER")); // the program finds its own folder
    process.setProcessEnvironment(env);
    process.start(program, {});
    ASSERT_TRUE(process.waitForStarted(10000));
    const QString settings = home + QStringLiteral("JOVSystem/JOVAdmin.ini");
    const bool copied = QTest::qWaitFor(
        [&] {
            return QFile::exists(settings) &&
                   QFile::exists(home + QStringLiteral("JOVSystem/JOVAdmin_de.lng"));
        },
        15000);
    // The window is open and the event loop waits for the user: the main thread idles in poll.
    const bool waiting = QTest::qWaitFor(
        [&] { return process.state() == QProcess::Running && IdlesInPoll(process.processId()); },
        15000);
    // Asked to end, the program leaves its loop the normal way.
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    EXPECT_TRUE(waiting) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(copied) << process.readAllStandardError().toStdString();
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("[DATENBANK]")));
    EXPECT_EQ(QFile(settings).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions())
        << "the settings are the user's own";
}
