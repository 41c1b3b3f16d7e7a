// JOVSystem as a process over a catalogue on the private MariaDB server, the server killed
// (SIGKILL, as a crash or a power cut) in the middle of an import and started again at once: what
// the user reads afterwards tells each photo's state truly. And the server stopped (SIGSTOP)
// exactly at an import's commit while the user closes the program: the window that says what the
// program waits for ends the wait by its title bar's close button and Alt+F4 as by its own
// button, and the report at the end gives the true reason.
//
// The tests kill or stop the shared private server: they run alone.
// Pictures: build/screens/programs_<case>.png.

#include "catalogue_fixture.h"
#include "commit_stop_relay.h"
#include "mariadb_account.h"
#include "mariadb_restart.h"
#include "programs_fixture.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace desk;
using namespace programs;

namespace {

// Photos of the import: the large camera photos (their decoding takes long enough that the import
// still runs when the server dies) between smaller ones; each a photo of its own (no duplicates).
constexpr int kPhotos = 14;

// The catalogue on the server, read by the server's own command-line client as the test's user.
class TServerCatalogue
{
public:
    explicit TServerCatalogue(const QString &ADatabase) : FDatabase(ADatabase) {}

    // The first column of the answer's rows; empty (and ok false) when the server did not answer.
    QStringList Column(const QString &ASql, bool *AOk = nullptr) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MYSQL_PWD"), qEnvironmentVariable("JOV_MARIADB_PASSWORD"));
        QByteArray out;
        const int code = desk::Run(
            QStringLiteral("mariadb"),
            {QStringLiteral("--protocol=TCP"), QStringLiteral("-h"),
             qEnvironmentVariable("JOV_MARIADB_HOST", QStringLiteral("127.0.0.1")),
             QStringLiteral("-P"), qEnvironmentVariable("JOV_MARIADB_PORT"), QStringLiteral("-u"),
             qEnvironmentVariable("JOV_MARIADB_USER"), QStringLiteral("--connect-timeout=2"),
             QStringLiteral("-N"), QStringLiteral("-B"), QStringLiteral("-e"), ASql, FDatabase},
            env, &out, 10000);
        if (AOk)
            *AOk = code == 0;
        if (code != 0)
            return {};
        return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The number the statement answers; -1 when the server did not answer.
    int Number(const QString &ASql) const
    {
        bool ok = false;
        const QStringList rows = Column(ASql, &ok);
        return ok && !rows.isEmpty() ? rows.first().toInt() : -1;
    }

private:
    QString FDatabase;
};

// JOVSystem's settings for the catalogue ADatabase on the server at AHostPort ("host:port"), the
// language file in the data folder AData; the tests' own login unless another is given.
QString MariaDBSettings(const QString &AData, const QString &ADatabase, const QString &AHostPort,
                        const QString &AUser = qEnvironmentVariable("JOV_MARIADB_USER"),
                        const QString &APassword = qEnvironmentVariable("JOV_MARIADB_PASSWORD"))
{
    return SettingsWith(
        ProgramFolder() + QStringLiteral("/JOVSystem.ini"),
        {{QStringLiteral("SPRACHE"), QStringLiteral("CONFIG"),
          AData + QStringLiteral("/JOVSystem_de.lng")},
         {QStringLiteral("DATENBANK"), QStringLiteral("PROTOKOLL"), QStringLiteral("mysql-5")},
         {QStringLiteral("DATENBANK"), QStringLiteral("HOSTNAME"), AHostPort},
         {QStringLiteral("DATENBANK"), QStringLiteral("DATENBANK"), ADatabase},
         {QStringLiteral("DATENBANK"), QStringLiteral("NUTZER"), AUser},
         {QStringLiteral("DATENBANK"), QStringLiteral("PASSWORT"), APassword}});
}

QString MariaDBHost()
{
    return qEnvironmentVariable("JOV_MARIADB_HOST", QStringLiteral("127.0.0.1"));
}

struct TCrashCase
{
    const char *Name;
    int KillAfter; // photos stored when the server is killed (0: as soon as the import is queued)
};

void PrintTo(const TCrashCase &c, std::ostream *os)
{
    *os << c.Name;
}

// The cases over a catalogue on the server.
class ServerCatalogue : public Programs
{
protected:
    // Baum › Ordner importieren, once the connect behind the window has made it available: the
    // box with the number of queued photos shows then, and is confirmed.
    bool QueueFolderImport(TProgram &program, quint64 window)
    {
        return WaitFor(
            [&] {
                if (!ChooseFromMenu(program, window, QStringLiteral("alt+b"),
                                    {QStringLiteral("Down"), QStringLiteral("Return")}))
                    return false;
                const quint64 box = WaitForBox(program, window, 3000);
                if (!box)
                    return false;
                Screenshot(FName + QStringLiteral("_queued"));
                return Confirm(program, box);
            },
            60000, 500);
    }
};

class ServerKilled : public ServerCatalogue, public ::testing::WithParamInterface<TCrashCase>
{
};

// The user imports a folder of 14 photos into a MariaDB catalogue; the server is killed while the
// import runs and started again at once. When the import is over, each photo stored whole is
// counted as imported, no photo is stored twice, and the box the user reads names as many photos
// not imported as are missing from the catalogue, with their reason (no box when all are there).
TEST_P(ServerKilled, ImportTellsEachPhotosStateTruly)
{
    const TCrashCase &c = GetParam();
    if (qEnvironmentVariable("JOV_MARIADB_SOCKET").isEmpty() || !testsrv::TServerCrash::Running())
        GTEST_SKIP() << "no private MariaDB server of this checkout (scripts/services)";
    std::unique_ptr<testcat::TTestCatalogue> cat;
    JOV_MAKE_CATALOGUE(cat, testcat::System::MariaDB, 4);
    const TServerCatalogue server(cat->DatabaseName());

    const QString photos = FHome->MakeFolder(QStringLiteral("Bilder/Import"));
    ASSERT_FALSE(photos.isEmpty());
    const QStringList large = QDir(TestData(QStringLiteral("large")))
                                  .entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    const QStringList small = QDir(TestData(QStringLiteral("camera")))
                                  .entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    ASSERT_GE(large.size() + small.size(), kPhotos);
    for (int i = 0, l = 0, s = 0; i < kPhotos; ++i) {
        const QString source = (i % 2 == 0 && l < large.size())
                                   ? QStringLiteral("large/") + large[l++]
                                   : QStringLiteral("camera/") + small[s++];
        ASSERT_TRUE(
            FHome->CopyIn(TestData(source),
                          photos + QStringLiteral("/foto_%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
    }

    const QString data = FHome->MakeFolder(QStringLiteral(".local/share/JOVSystem"));
    ASSERT_FALSE(data.isEmpty());
    ASSERT_TRUE(WriteSettings(MariaDBSettings(
        data, cat->DatabaseName(),
        QStringLiteral("%1:%2").arg(MariaDBHost(), qEnvironmentVariable("JOV_MARIADB_PORT")))));

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {photos + QStringLiteral("/foto_00.jpg")});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ConnectCatalogue(*program, window)) << program->LogTail().toStdString();
    if (!QueueFolderImport(*program, window)) {
        Screenshot(FName + QStringLiteral("_not_queued"));
        QFile log(data + QStringLiteral("/joverror.log"));
        log.open(QIODevice::ReadOnly);
        FAIL() << "the import did not start; error log: " << log.readAll().toStdString()
               << program->LogTail().toStdString();
    }

    const QString stored = QStringLiteral("SELECT COUNT(*) FROM JOV_IMAGE");
    testsrv::TServerCrash crash;
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(WaitFor([&] { return server.Number(stored) >= c.KillAfter; }, 120000, 20))
        << "the import did not store " << c.KillAfter << " photos";
    const int before = server.Number(stored);
    ASSERT_TRUE(crash.Kill());
    crash.RestartInBackground();
    std::cout << "[          ] server killed after " << before << " photos, " << timer.elapsed()
              << " ms into the import" << std::endl;
    Screenshot(FName + QStringLiteral("_killed"));

    // The import ends with all photos stored, or with the box about those that were not; every
    // other box is read and confirmed on the way.
    QStringList boxes;
    QString told;
    const bool over = WaitFor(
        [&] {
            const QList<quint64> windows = program->Windows();
            for (quint64 w : windows)
                if (w != window) {
                    const QString text = BoxText(w);
                    Screenshot(FName + QStringLiteral("_box%1").arg(boxes.size()));
                    boxes << text;
                    if (text.contains(QStringLiteral("nicht importiert")))
                        told = text;
                    ConfirmABox(*program, window);
                    return !told.isEmpty();
                }
            return !program->Running() || server.Number(stored) == kPhotos;
        },
        180000, 250);
    crash.WaitForRestart();
    ASSERT_TRUE(testsrv::TServerCrash::Running()) << crash.LastOutput().toStdString();
    ASSERT_TRUE(over) << "the import did not end within 3 minutes; boxes: "
                      << boxes.join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(program->Running()) << program->Describe().toStdString() << "\n"
                                    << program->LogTail().toStdString();
    // A box about photos not imported comes when the import is over, which may be a moment after
    // the last photo was stored.
    if (told.isEmpty())
        WaitFor(
            [&] {
                for (quint64 w : program->Windows())
                    if (w != window) {
                        told = BoxText(w);
                        boxes << told;
                        ConfirmABox(*program, window);
                        return true;
                    }
                return false;
            },
            5000, 250);
    Screenshot(FName + QStringLiteral("_over"));
    std::cout << "[          ] import over " << timer.elapsed()
              << " ms after it began; boxes: " << boxes.join(QStringLiteral(" | ")).toStdString()
              << std::endl;

    const int images = server.Number(stored);
    const int distinct = server.Number(QStringLiteral("SELECT COUNT(DISTINCT FINGERPRINT) FROM "
                                                      "JOV_IMAGE"));
    const int broken = server.Number(
        QStringLiteral("SELECT COUNT(*) FROM JOV_IMAGEDATA d LEFT JOIN JOV_IMAGE i ON "
                       "i.IMAGEDATA = d.ID WHERE i.IMAGEDATA IS NULL OR i.FINGERPRINT IS NULL OR "
                       "d.ORGIMAGE IS NULL OR d.THUMBNAIL IS NULL OR d.PREVIEWIMAGE IS NULL OR "
                       "LENGTH(d.THUMBNAIL) = 0 OR LENGTH(d.PREVIEWIMAGE) = 0"));
    const QStringList names =
        server.Column(QStringLiteral("SELECT IMAGENAME FROM JOV_IMAGE ORDER BY IMAGENAME"));
    std::cout << "[          ] catalogue: " << images << " photos ("
              << names.join(QLatin1Char(' ')).toStdString() << ")" << std::endl;
    EXPECT_EQ(images, distinct) << "a photo is stored twice";
    EXPECT_EQ(broken, 0) << "photos stored without their bytes or pictures";

    int notImported = 0;
    if (!told.isEmpty()) {
        const QRegularExpression re(
            QStringLiteral("(\\d+) (Foto wurde|Fotos wurden) nicht importiert\\.(.*)"),
            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = re.match(told);
        ASSERT_TRUE(m.hasMatch()) << told.toStdString();
        notImported = m.captured(1).toInt();
        EXPECT_EQ(notImported == 1, m.captured(2) == QLatin1String("Foto wurde"))
            << told.toStdString();
        EXPECT_TRUE(m.captured(3).contains(QStringLiteral("Grund: ")) ||
                    m.captured(3).contains(QStringLiteral("\n– ")))
            << "no reason: " << told.toStdString();
    }
    EXPECT_EQ(images + notImported, kPhotos)
        << "stored and told not imported do not add up to the photos of the folder: " << images
        << " stored, " << notImported << " told not imported";

    CloseThroughBoxes(*program, window);
    ExpectEnded(*program, QStringLiteral("JOVSystem after the server came back"));
}

const TCrashCase kCrashCases[] = {
    {"AtTheStart", 0},
    {"Early", 1},
    {"Late", 9},
};

INSTANTIATE_TEST_SUITE_P(Programs, ServerKilled, ::testing::ValuesIn(kCrashCases),
                         [](const ::testing::TestParamInfo<TCrashCase> &info) {
                             return std::string(info.param.Name);
                         });

// ---------------------------------------------------------------- the server stops at a commit

// How the wait at close ends.
enum class TWaitEnd {
    TitleBar, // the user clicks the close button of the wait window's title bar
    AltF4,    // the user presses Alt+F4 on the wait window
    Bound,    // nobody: the connection's read bound ends it
};

struct TStopCase
{
    const char *Name;
    TWaitEnd End;
};

void PrintTo(const TStopCase &c, std::ostream *os)
{
    *os << c.Name;
}

class ServerStopsAtCommit : public ServerCatalogue, public ::testing::WithParamInterface<TStopCase>
{
};

// The user imports a folder of three photos into a MariaDB catalogue; the server stops (SIGSTOP)
// exactly when the first photo's commit is sent, and stays stopped while the user closes the
// program (Alt+F4, "Ja" to the open tasks). The window "JOVSystem wird beendet" shows and counts
// the seconds. Its title bar's close button and Alt+F4 on it do what its "Jetzt beenden" does:
// the wait ends at once, far before the connection's read bound; without them that bound ends
// it. The report names the photo whose commit was sent as not known whether stored, with the
// true reason (the wait was ended, or the server was not reachable again), and the other two as
// not done; the program ends with exit code 0. Once the server goes on, the photo is stored.
TEST_P(ServerStopsAtCommit, TheWaitWindowEndsByItsFrameAndTheReportTellsWhy)
{
    const TStopCase &c = GetParam();
    const pid_t pid = testsrv::PrivateMariaDBPid();
    const QString adminCs = testcat::TTestCatalogue::MariaDBAdminConnectionString();
    if (pid == 0 || adminCs.isEmpty())
        GTEST_SKIP() << "no private MariaDB server of this checkout (scripts/services)";
    std::unique_ptr<testcat::TTestCatalogue> cat;
    JOV_MAKE_CATALOGUE(cat, testcat::System::MariaDB, 4);
    const TServerCatalogue server(cat->DatabaseName());
    // The program logs in through the relay, which the server sees as another loopback address.
    const QString password = QStringLiteral("Halt%1").arg(::getpid());
    const testsrv::TMariaDBAccount login(
        adminCs, QStringLiteral("jovhalt%1").arg(::getpid()), password,
        {QStringLiteral("ALL PRIVILEGES ON `%1`.*").arg(cat->DatabaseName())},
        {QLatin1String(testsrv::TCommitStopRelay::kSourceAddress)});
    ASSERT_TRUE(login.Error().isEmpty()) << login.Error().toStdString();
    testsrv::TCommitStopRelay relay(pid, MariaDBHost(),
                                    qEnvironmentVariable("JOV_MARIADB_PORT").toInt());
    ASSERT_GT(relay.Port(), 0);

    const QString photos = MakePhotoFolder();
    ASSERT_FALSE(photos.isEmpty());
    const QString data = FHome->MakeFolder(QStringLiteral(".local/share/JOVSystem"));
    ASSERT_FALSE(data.isEmpty());
    ASSERT_TRUE(WriteSettings(MariaDBSettings(data, cat->DatabaseName(),
                                              QStringLiteral("127.0.0.1:%1").arg(relay.Port()),
                                              login.Name(), password)));
    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900,
                                        {photos + QStringLiteral("/strand.jpg")});
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(ConnectCatalogue(*program, window)) << program->LogTail().toStdString();
    relay.Arm();
    ASSERT_TRUE(QueueFolderImport(*program, window)) << program->LogTail().toStdString();
    ASSERT_TRUE(WaitFor([&] { return relay.Stopped(); }, 120000, 20))
        << "no photo's commit reached the server";

    // The user closes the program and agrees to drop the open tasks.
    ASSERT_TRUE(Activate(window));
    ASSERT_TRUE(Key(QStringLiteral("alt+F4")));
    const quint64 question = WaitForBox(*program, window, 10000);
    ASSERT_NE(question, 0u) << "closing asked nothing about the open tasks";
    Screenshot(FName + QStringLiteral("_question"));
    ASSERT_TRUE(Confirm(*program, question));
    QElapsedTimer waited;
    waited.start();
    const quint64 wait =
        program->WaitForWindow(QStringLiteral("JOVSystem wird beendet"), 200, 10000);
    ASSERT_NE(wait, 0u) << "no window said what the program waits for";
    // The window counts the seconds: it paints while the program waits.
    const QRect client = ClientGeometry(wait);
    const QImage first = Screenshot().copy(client);
    ASSERT_TRUE(WaitFor([&] { return Screenshot().copy(client) != first; }, 5000, 200))
        << "the wait window does not repaint";
    Screenshot(FName + QStringLiteral("_waiting"));

    QElapsedTimer ended;
    ended.start();
    switch (c.End) {
    case TWaitEnd::TitleBar:
        ASSERT_TRUE(Activate(wait));
        ASSERT_TRUE(Click(FrameGeometry(wait).topRight() + QPoint(-kTitleButton, kTitleButton)));
        break;
    case TWaitEnd::AltF4:
        ASSERT_TRUE(Activate(wait));
        ASSERT_TRUE(Key(QStringLiteral("alt+F4")));
        break;
    case TWaitEnd::Bound:
        break;
    }
    // The wait is over when the report shows. The read bound (60 s) counts from the commit; the
    // wait ends a little after it.
    quint64 report = 0;
    const bool over = WaitFor(
        [&] {
            for (quint64 w : program->Windows())
                if (w != window && w != wait)
                    report = w;
            return report != 0 || !program->Running();
        },
        90000, 50);
    const qint64 endedMs = ended.elapsed();
    Screenshot(FName + QStringLiteral("_ended"));
    ASSERT_TRUE(over && report != 0) << "the wait did not end with a report";
    EXPECT_FALSE(program->Windows().contains(wait)) << "the wait window stays over the report";
    std::cout << "[          ] " << c.Name << ": the wait ended " << endedMs
              << " ms after the user's end (" << waited.elapsed() << " ms after it began)"
              << std::endl;
    if (c.End != TWaitEnd::Bound) {
        EXPECT_LT(endedMs, 10000) << "the wait window's frame did not end the wait";
    } else {
        EXPECT_GE(endedMs, 30000) << "something else than the bound ended the wait";
    }

    const QString told = BoxText(report);
    Screenshot(FName + QStringLiteral("_report"));
    const qsizetype notKnown = told.indexOf(QStringLiteral("nicht bekannt, ob"));
    const qsizetype notDone = told.indexOf(QStringLiteral("nicht ausgeführt"));
    ASSERT_GE(notKnown, 0) << told.toStdString();
    EXPECT_GT(notDone, notKnown) << told.toStdString();
    // The photo's line under its heading, and its reason.
    const qsizetype line = told.indexOf(QStringLiteral("\n– "), notKnown);
    ASSERT_GT(line, notKnown) << told.toStdString();
    const QString photo = told.mid(line + 1).section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(photo.contains(QStringLiteral(".jpg"))) << photo.toStdString();
    if (c.End == TWaitEnd::Bound) {
        EXPECT_TRUE(photo.contains(QStringLiteral("nicht wieder erreichbar")))
            << photo.toStdString();
        EXPECT_FALSE(photo.contains(QStringLiteral("abgebrochen"))) << photo.toStdString();
    } else {
        EXPECT_TRUE(photo.contains(QStringLiteral("wurde abgebrochen"))) << photo.toStdString();
    }
    EXPECT_EQ(told.count(QStringLiteral("nicht mehr begonnen")), 2) << told.toStdString();
    ASSERT_TRUE(Confirm(*program, report));
    ExpectEnded(*program, QStringLiteral("JOVSystem after the wait at close"));

    // The server goes on and carries out the commit it took.
    relay.Resume();
    EXPECT_TRUE(WaitFor(
        [&] { return server.Number(QStringLiteral("SELECT COUNT(*) FROM JOV_IMAGE")) == 1; }, 30000,
        200))
        << "the photo whose commit the server took is not stored";
}

const TStopCase kStopCases[] = {
    {"TitleBarCloseButton", TWaitEnd::TitleBar},
    {"AltF4", TWaitEnd::AltF4},
    {"ReadBound", TWaitEnd::Bound},
};

INSTANTIATE_TEST_SUITE_P(Programs, ServerStopsAtCommit, ::testing::ValuesIn(kStopCases),
                         [](const ::testing::TestParamInfo<TStopCase> &info) {
                             return std::string(info.param.Name);
                         });

} // namespace
