// The main window's login against a server that accepts the connection and never answers (a
// listener of the test's own): the connect runs behind the window, which keeps answering, says in
// its status where it connects to and offers the disconnect command to give up. A connect that
// reaches its bound is told once, with the reason, and no exception window; giving the connect up
// (disconnect, closing the window) returns at once; a login to the real catalogue works after.
// Disconnecting from a web peer that stopped answering holds the window no more than that.

#include "cJOVDLOptionen.h"
#include "cJOVVarnok.h"
#include "claActnMenus.h"
#include "claComCtrls.h"
#include "claTrace.h"
#include "claZQGeneralDB.h"
#include "dlgMain.h"
#include "mainwin_fixture.h"
#include "screens.h"
#include "silent_server.h"
#include "testenv.h"
#include "uDBConnectionString.h"
#include "webdb_catalogue.h"
#include "webdbpeer.h"
#include "window_answers.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>

namespace {

using Clock = std::chrono::steady_clock;
using testwin::AnsweringUntil;
using testwin::kAnswerBoundMs;

// The failed connect's message as the user reads it, by who started the connect.
const char *const kManualConnectFailed =
    "Die Verbindung zum Katalog ist nicht zustande gekommen. Bitte Server, Datenbank, Benutzer und "
    "Kennwort prüfen.";
const char *const kAutoConnectFailed =
    "Die automatische Verbindung zum Katalog ist nicht zustande gekommen.";

double SecondsSince(Clock::time_point AStart)
{
    return std::chrono::duration<double>(Clock::now() - AStart).count();
}

class MainStallLogin : public testmain::TMainWindowCatalogue
{
protected:
    void SetUp() override
    {
        testmain::TMainWindowCatalogue::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_GT(FSilent.Port(), 0);
        TTrace::SetExceptionWindow([this](const QString &text) { FExceptions << text; });
    }
    void TearDown() override
    {
        TTrace::SetExceptionWindow(nullptr);
        testmain::TMainWindowCatalogue::TearDown();
    }

    // The settings' template pointed at the silent server over TCP, with the extra keys.
    QString SilentTemplate(const QString &AExtra) const
    {
        TDBConnectionString cs = TDBConnectionString::Parse(FLogin.Template);
        std::erase_if(cs.Items, [](const auto &item) {
            return item.first.compare(QLatin1String("SOCKET"), Qt::CaseInsensitive) == 0 ||
                   item.first.compare(QLatin1String("PORT"), Qt::CaseInsensitive) == 0 ||
                   item.first.compare(QLatin1String("SERVER"), Qt::CaseInsensitive) == 0;
        });
        cs.Items.emplace_back(QStringLiteral("SERVER"), QStringLiteral("127.0.0.1"));
        cs.Items.emplace_back(QStringLiteral("PORT"), QString::number(FSilent.Port()));
        return cs.Build() + AExtra;
    }
    // The window's data layer connects with this template from now on.
    static void UseTemplate(TfrmMain &AMain, const QString &ATemplate)
    {
        AMain.Varnok()->Optionen()->SetDBODBC(ATemplate);
    }
    // Waits, answering all along, until the connect has reached the silent server.
    bool Reached(TfrmMain &AMain, int ABefore, int &ASlow) const
    {
        return AnsweringUntil(
            AMain, [&] { return FSilent.Accepted() > ABefore; }, ASlow);
    }
    void ExpectConnecting(TfrmMain &AMain) const
    {
        EXPECT_TRUE(AMain.Connecting());
        EXPECT_FALSE(AMain.Connected());
        EXPECT_EQ(AMain.StatusText(0), QStringLiteral("Verbinde mit ") + FLogin.Host +
                                           QLatin1Char('/') + FLogin.Database +
                                           QStringLiteral(" …"));
        EXPECT_FALSE(AMain.StatusBar()->PanelTextCut(0)) << "the user cannot read where to";
        EXPECT_FALSE(AMain.Command(QStringLiteral("ACPrgDBConnect"))->Enabled());
        EXPECT_TRUE(AMain.Command(QStringLiteral("AcPrgDBDisconnect"))->Enabled());
    }
    void ExpectNotConnected(TfrmMain &AMain) const
    {
        EXPECT_FALSE(AMain.Connecting());
        EXPECT_FALSE(AMain.Connected());
        EXPECT_EQ(AMain.StatusText(0), QStringLiteral("Nicht verbunden"));
        EXPECT_TRUE(AMain.Command(QStringLiteral("ACPrgDBConnect"))->Enabled());
        EXPECT_FALSE(AMain.Command(QStringLiteral("AcPrgDBDisconnect"))->Enabled());
    }
    // The real catalogue afterwards, in the same window.
    void ExpectLoginWorks(TfrmMain &AMain)
    {
        UseTemplate(AMain, FLogin.Template);
        ASSERT_TRUE(LoginOK(AMain)) << FErrors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(AMain.StatusText(0), QStringLiteral("Verbunden mit ") + FLogin.Host +
                                           QLatin1Char('/') + FLogin.Database);
        EXPECT_FALSE(AMain.StatusBar()->PanelTextCut(0));
        EXPECT_GT(AMain.DBTree()->Count(), 1) << "the catalogue tree's first level is loaded";
    }

    testsrv::TSilentServer FSilent;
    QStringList FExceptions;
};

// The login dialog's connect and the automatic one at start: both end at the connect bound
// (2 s here) with the failure told once, with the reason, while the window answers throughout. The
// status says where the window connects to in full, a long server name too.
TEST_P(MainStallLogin, AConnectThatGetsNoAnswerHoldsNoWindowAndIsToldOnce)
{
    struct Case
    {
        const char *Name;
        const char *Error; // the message before the server's reason
        std::function<void(TfrmMain &)> Start;
        QString Host; // typed into the login dialog; the real one when empty
        QString Picture;
    };
    const auto dialog = [this](TfrmMain &m) { StartLogin(m, FLogin.Database); };
    const Case cases[] = {
        {"login dialog", kManualConnectFailed, dialog, QString(),
         QStringLiteral("dlgMain_connecting")},
        {"login dialog, a long server name", kManualConnectFailed, dialog,
         QStringLiteral("fotoarchiv-der-familie-mustermann.bildserver.example.org"),
         QStringLiteral("dlgMain_connecting_long")},
        {"automatic at start", kAutoConnectFailed,
         [this](TfrmMain &m) {
             FOptions.JOV()->SetDBAutoConnect(true);
             m.AutoDBConnect();
             FOptions.JOV()->SetDBAutoConnect(false);
         },
         QString(), QString()},
    };
    const QString realHost = FLogin.Host;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        FErrors.clear();
        FExceptions.clear();
        // The silent template names its server itself: the typed host is only shown.
        FLogin.Host = c.Host.isEmpty() ? realHost : c.Host;
        auto main = OpenMain();
        UseTemplate(*main, SilentTemplate(QStringLiteral(";CONN_TIMEOUT=2")));
        const int before = FSilent.Accepted();
        const Clock::time_point start = Clock::now();
        c.Start(*main);
        const double held = SecondsSince(start);
        int slow = 0;
        ExpectConnecting(*main);
        EXPECT_TRUE(Reached(*main, before, slow));
        ExpectConnecting(*main);
        if (!c.Picture.isEmpty())
            testscreens::Save(testscreens::Grab(main.get()), c.Picture);
        EXPECT_TRUE(AnsweringUntil(
            *main, [&] { return !main->Connecting(); }, slow));
        std::cout << c.Name << ": the window was held " << held
                  << " s by the start of the connect; "
                  << "the connect failed after " << SecondsSince(start) << " s" << std::endl;
        EXPECT_EQ(slow, 0) << slow << " events waited longer than " << kAnswerBoundMs << " ms";
        ExpectNotConnected(*main);
        ASSERT_EQ(FErrors.size(), 1) << FErrors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(FErrors[0].startsWith(
            QString::fromUtf8(c.Error) +
            QStringLiteral("\nDer Datenbankserver hat auf die Anmeldung nicht geantwortet.")))
            << FErrors[0].toStdString();
        EXPECT_TRUE(FExceptions.isEmpty()) << FExceptions.join(QLatin1Char('\n')).toStdString();
        FLogin.Host = realHost;
        ExpectLoginWorks(*main);
        EXPECT_EQ(FErrors.size(), 1);
    }
}

// Giving a pending connect up (the default bound of 15 s would hold it long, the web back-end's
// HTTP limits far longer): the disconnect command returns at once and leaves the window ready for
// a new login; closing the window ends it at once, and a new window logs in. Nothing is told: the
// user gave up.
TEST_P(MainStallLogin, GivingAPendingConnectUpReturnsAtOnce)
{
    struct Case
    {
        const char *Name;
        bool Close; // else the disconnect command
        bool Web;   // the web back-end's peer is silent, else the database server
    };
    const Case cases[] = {
        {"disconnect", false, false},
        {"window closed", true, false},
        {"disconnect, web back-end", false, true},
        {"window closed, web back-end", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const bool close = c.Close;
        FErrors.clear();
        FExceptions.clear();
        auto main = OpenMain();
        const QString protocol = main->Varnok()->Optionen()->DBProtocol();
        if (c.Web) {
            main->Varnok()->Optionen()->SetDBProtocol(QStringLiteral("jov-web-db"));
            UseTemplate(*main, QStringLiteral("Host=http://127.0.0.1:%1/jov/;User=::USER::;"
                                              "Password=::PASSWORD::")
                                   .arg(FSilent.Port()));
        } else {
            UseTemplate(*main, SilentTemplate(QString()));
        }
        const int before = FSilent.Accepted();
        StartLogin(*main, FLogin.Database);
        int slow = 0;
        EXPECT_TRUE(Reached(*main, before, slow));
        ExpectConnecting(*main);
        const Clock::time_point start = Clock::now();
        if (close) {
            main->close();
            main.reset();
        } else {
            main->Command(QStringLiteral("AcPrgDBDisconnect"))->Execute();
        }
        const double took = SecondsSince(start);
        std::cout << c.Name << ": the connect was given up after " << took << " s" << std::endl;
        EXPECT_LT(took, 5.0) << "the connect was waited for"; // a hang guard only
        if (close)
            main = OpenMain();
        ExpectNotConnected(*main);
        // The answer of the connect given up, when it comes, changes nothing and tells nothing.
        for (int i = 0; i < 5; ++i)
            if (!testwin::Answers(*main))
                ++slow;
        ExpectNotConnected(*main);
        EXPECT_EQ(slow, 0) << slow << " events waited longer than " << kAnswerBoundMs << " ms";
        EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(FExceptions.isEmpty()) << FExceptions.join(QLatin1Char('\n')).toStdString();
        main->Varnok()->Optionen()->SetDBProtocol(protocol);
        ExpectLoginWorks(*main);
        EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
    }
}

// A web peer that stops answering while the window is connected to it: the disconnect command
// says "Nicht verbunden" at once and ends the sessions behind the window (each waits for the
// peer's goodbye two seconds at most), which answers meanwhile; a login to the real catalogue
// started meanwhile runs once they have ended and works. Nothing is told.
TEST_P(MainStallLogin, ADisconnectFromAPeerThatStoppedAnsweringHoldsNoWindow)
{
    const QString dbFile = testenv::TempFolder() + QStringLiteral("webcatalogue.db");
    {
        QFile create(dbFile);
        ASSERT_TRUE(create.open(QIODevice::WriteOnly));
    }
    {
        TZQGeneralDB catalogue;
        catalogue.SetDriver(gdSQLite);
        catalogue.Connect(dbFile);
        ASSERT_TRUE(catalogue.Connected());
        const QStringList statements = testweb::CatalogueStatements();
        ASSERT_FALSE(statements.isEmpty());
        for (const QString &sql : statements)
            catalogue.ExecSQL(sql);
    }
    TWebDBPeer peer(dbFile);
    ASSERT_TRUE(peer.Running()) << "python3 peer did not start";
    auto main = OpenMain();
    TJOVDLOptionen *options = main->Varnok()->Optionen();
    const QString protocol = options->DBProtocol();
    options->SetDBProtocol(QStringLiteral("jov-web-db"));
    UseTemplate(*main, QStringLiteral("Host=") + peer.Base() +
                           QStringLiteral(";User=::USER::;Password=::PASSWORD::"));
    StartLogin(*main, FLogin.Database);
    int slow = 0;
    ASSERT_TRUE(AnsweringUntil(
        *main, [&] { return !main->Connecting(); }, slow));
    ASSERT_TRUE(main->Connected()) << FErrors.join(QLatin1Char('\n')).toStdString();
    FErrors.clear();

    peer.SetReply(QStringLiteral("disconnect.php"), "true", 200, 4 * testwin::kTestBoundMs);
    const Clock::time_point start = Clock::now();
    main->Command(QStringLiteral("AcPrgDBDisconnect"))->Execute();
    const double took = SecondsSince(start);
    ExpectNotConnected(*main);
    EXPECT_LT(took, 1.0) << "the disconnect waited for the peer"; // a hang guard only
    options->SetDBProtocol(protocol);
    UseTemplate(*main, FLogin.Template);
    StartLogin(*main, FLogin.Database);
    EXPECT_TRUE(AnsweringUntil(
        *main, [&] { return !main->Connecting(); }, slow));
    std::cout << "the window was held " << took << " s by the disconnect; the login after it "
              << "answered after " << SecondsSince(start) << " s" << std::endl;
    EXPECT_EQ(slow, 0) << slow << " events waited longer than " << kAnswerBoundMs << " ms";
    EXPECT_TRUE(main->Connected());
    int goodbyes = 0;
    for (const auto &entry : peer.Log())
        if (entry[QStringLiteral("script")].toString() == QLatin1String("disconnect.php"))
            ++goodbyes;
    EXPECT_GT(goodbyes, 0) << "the peer was not told";
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(FExceptions.isEmpty()) << FExceptions.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Systems, MainStallLogin, testing::Values(testcat::System::MariaDB),
                         [](const auto &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
