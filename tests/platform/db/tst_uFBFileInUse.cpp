// A catalogue file that another program holds open: the login says so in plain German, not in the
// engine's words. The other program is a real child process (fb_signal_child) that keeps an
// embedded Firebird file open.

#include "claADOConnection.h"
#include "claADOException.h"
#include "dbtestenv.h"
#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

TEST(FBFileInUse, LoginToAFileAnotherProgramHoldsSaysSoInGerman)
{
    dbtest::PrepareClientEnvironment(); // the child shares the lock folder
    const QString folder = QDir(testenv::TempFolder()).filePath(QStringLiteral("belegt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/fb_signal_child"),
                {folder, QStringLiteral("plain"), QStringLiteral("hold")});
    ASSERT_TRUE(child.waitForStarted(30000)) << qPrintable(child.errorString());
    QByteArray out;
    while (!out.contains('\n') && child.state() == QProcess::Running &&
           child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    ASSERT_EQ(QByteArray("ready\n"), out) << "exit code " << child.exitCode();

    QString message;
    try {
        TADOConnection con;
        con.SetConnectionString(
            QStringLiteral("Driver={Firebird/InterBase(r) driver};Uid=JOV;DbName=%1;")
                .arg(QDir(folder).filePath(QStringLiteral("signal.fdb"))));
        con.Open();
    } catch (const EDatabaseError &e) {
        message = e.Message();
    }
    child.kill();
    child.waitForFinished(30000);
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Die Katalogdatei ist von einem anderen Programm geöffnet."))) << message.toStdString();
    EXPECT_FALSE(message.contains(QLatin1String("engine instance"))) << message.toStdString();
}

} // namespace
