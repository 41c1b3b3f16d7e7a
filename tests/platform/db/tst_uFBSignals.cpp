// A program that has worked on a Firebird file still ends on SIGTERM and SIGINT as it would without
// the client library: its default end, or the handler it put there itself. Run with a real child
// process (fb_signal_child) on an embedded database file.

#include "dbtestenv.h"
#include "testenv.h"

#include <QDir>
#include <QProcess>

#include <csignal>
#include <ostream>

namespace {

struct TSignalCase
{
    const char *Name;
    int Signal;
    const char *Mode;
    QProcess::ExitStatus Status;
    int Code; // the signal for a crash exit, else the exit code
};

void PrintTo(const TSignalCase &c, std::ostream *os)
{
    *os << c.Name;
}

class FBSignals : public testing::TestWithParam<TSignalCase>
{
};

TEST_P(FBSignals, TheProgramEndsAsBeforeTheDatabaseWasUsed)
{
    const TSignalCase &c = GetParam();
    dbtest::PrepareClientEnvironment(); // the child inherits the lock folder
    const QString folder = QDir(testenv::TempFolder()).filePath(QString::fromLatin1(c.Name));
    ASSERT_TRUE(QDir().mkpath(folder));

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/fb_signal_child"),
                {folder, QString::fromLatin1(c.Mode)});
    ASSERT_TRUE(child.waitForStarted(30000)) << qPrintable(child.errorString());
    QByteArray out;
    while (!out.contains('\n') && child.state() == QProcess::Running &&
           child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    out += child.readAllStandardOutput();
    ASSERT_EQ(QByteArray("ready\n"), out) << "exit code " << child.exitCode();

    ASSERT_EQ(0, ::kill(pid_t(child.processId()), c.Signal));
    const bool ended = child.waitForFinished(30000);
    if (!ended) {
        child.kill();
        child.waitForFinished(30000);
    }
    ASSERT_TRUE(ended) << "the program kept running after the signal";
    EXPECT_EQ(c.Status, child.exitStatus());
    EXPECT_EQ(c.Code, child.exitCode());
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FBSignals,
    testing::Values(TSignalCase{"TermDefault", SIGTERM, "plain", QProcess::CrashExit, SIGTERM},
                    TSignalCase{"IntDefault", SIGINT, "plain", QProcess::CrashExit, SIGINT},
                    TSignalCase{"TermOwnHandler", SIGTERM, "own", QProcess::NormalExit, 42},
                    TSignalCase{"IntOwnHandler", SIGINT, "own", QProcess::NormalExit, 42}),
    [](const testing::TestParamInfo<TSignalCase> &info) { return std::string(info.param.Name); });

} // namespace
