// JOVTest's main window running a plan whose connect goes to a server that accepts the connection
// and never answers (a listener of the test's own): the plan runs behind the window, which keeps
// answering, says in its status line that it connects, and refuses a second start. A connect that
// reaches its bound is told once, in the run view, with the reason; giving the run up (the cancel
// command, closing the window) gives the connect up at once and tells nothing. A plan on the real
// catalogue runs green after each.

#include "catalogue_fixture.h"
#include "claADOConnection.h"
#include "claJOVTestOptionen.h"
#include "claJOVTestProject.h"
#include "claJOVTestProjectRunView.h"
#include "claJOVTestProjectRunViewItem.h"
#include "claJOVTestProjectView.h"
#include "claMenus.h"
#include "claTrace.h"
#include "dlgMain.h"
#include "screens.h"
#include "scripted_dialogs.h"
#include "silent_server.h"
#include "testenv.h"
#include "uDBConnectionString.h"
#include "window_answers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>

using testcat::System;

namespace {

using Clock = std::chrono::steady_clock;
using testwin::AnsweringUntil;
using testwin::kAnswerBoundMs;

double SecondsSince(Clock::time_point AStart)
{
    return std::chrono::duration<double>(Clock::now() - AStart).count();
}

const QString kConnecting = QStringLiteral("Verbindung zur Datenbank wird aufgebaut (Katalog) …");

enum class TEnding { BoundReached, Cancel, Close };

struct TStallCase
{
    const char *Name;
    TEnding Ending;
    // Added to the silent server's connection string: a bound far beyond the test's own for the
    // endings that give the connect up, so that waiting for it would fail the test.
    const char *Extra;
};

const TStallCase kStallCases[] = {
    {"bound reached", TEnding::BoundReached, ";CONN_TIMEOUT=2"},
    {"cancel command", TEnding::Cancel, ";CONN_TIMEOUT=600"},
    {"window closed", TEnding::Close, ";CONN_TIMEOUT=600"},
};

class MainStallConnect : public testcat::TSharedCatalogueSuite
{
protected:
    void SetUp() override
    {
        JOV_SHARED_CATALOGUE(FCat, 4);
        ASSERT_GT(FSilent.Port(), 0);
        TTrace::SetExceptionWindow([this](const QString &text) { FExceptions << text; });
    }
    void TearDown() override { TTrace::SetExceptionWindow(nullptr); }

    // The catalogue's connection string pointed at the silent server over TCP.
    QString SilentString(const char *AExtra) const
    {
        TDBConnectionString cs = TDBConnectionString::Parse(FCat->ConnectionString());
        std::erase_if(cs.Items, [](const auto &item) {
            return item.first.compare(QLatin1String("SOCKET"), Qt::CaseInsensitive) == 0 ||
                   item.first.compare(QLatin1String("PORT"), Qt::CaseInsensitive) == 0 ||
                   item.first.compare(QLatin1String("SERVER"), Qt::CaseInsensitive) == 0;
        });
        cs.Items.emplace_back(QStringLiteral("SERVER"), QStringLiteral("127.0.0.1"));
        cs.Items.emplace_back(QStringLiteral("PORT"), QString::number(FSilent.Port()));
        return cs.Build() + QLatin1String(AExtra);
    }

    // A window with the plan: connect "Katalog", a test image, store it, disconnect.
    std::unique_ptr<TfrmMain> OpenMain(const QString &AODBC)
    {
        auto main = std::make_unique<TfrmMain>();
        main->Optionen()->SetWorkDir(testenv::TempFolder());
        TJOVTestProjectTasks *tasks = main->TestProject()->Tasks();
        auto *connect =
            static_cast<TJOVTestProjectTasksItemConnectDB *>(tasks->AddItem(ttDBConnect));
        connect->SetName(QStringLiteral("Katalog"));
        connect->ParamODBC = AODBC;
        connect->ParamHost = QStringLiteral("localhost");
        connect->ParamDatabase = FCat->DatabaseName();
        connect->ParamUser = QStringLiteral("jovtest");
        connect->ParamPassword = QStringLiteral("nicht benutzt");
        auto *image =
            static_cast<TJOVTestProjectTasksItemHelpImageCreate *>(tasks->AddItem(ttImageCreate));
        image->ParamWidth = 320;
        image->ParamHeight = 240;
        auto *store =
            static_cast<TJOVTestProjectTasksItemWorkerAddImage *>(tasks->AddItem(ttWorkerAddImage));
        store->ParamDBCon = connect->Name();
        store->ParamImage = image->Name();
        store->Return = QStringLiteral("cTRSucsess");
        auto *off =
            static_cast<TJOVTestProjectTasksItemDisConnectDB *>(tasks->AddItem(ttDBDisConnect));
        off->ParamDBCon = connect->Name();
        main->ProjectView()->RefreshData();
        main->show();
        return main;
    }
    static TJOVTestProjectTasksItemConnectDB *ConnectTask(TfrmMain &AMain)
    {
        return static_cast<TJOVTestProjectTasksItemConnectDB *>(
            AMain.TestProject()->Tasks()->GetTask(0));
    }
    // Each entry of the run view: its caption and details in one line.
    static QStringList Entries(TfrmMain &AMain)
    {
        QStringList entries;
        TJOVTestProjectRunView *run = AMain.RunView();
        for (int i = 0; i < run->ItemCount(); ++i)
            entries << run->Item(i)->CaptionText() + QStringLiteral(": ") +
                           run->Item(i)->Details().join(QStringLiteral(" | "));
        return entries;
    }
    static int ExceptionEntries(TfrmMain &AMain)
    {
        int count = 0;
        for (const QString &e : Entries(AMain))
            if (e.contains(QLatin1String("Exception in Task:")))
                ++count;
        return count;
    }
    // The plan on the real catalogue runs green in the window: start, four results, end.
    void ExpectRealRunWorks(TfrmMain &AMain)
    {
        ConnectTask(AMain)->ParamODBC = FCat->ConnectionString();
        int slow = 0;
        AMain.AcTestRun->Execute();
        ASSERT_TRUE(AnsweringUntil(
            AMain, [&] { return !AMain.Running(); }, slow));
        EXPECT_EQ(slow, 0) << slow << " events waited longer than " << kAnswerBoundMs << " ms";
        const QStringList entries = Entries(AMain);
        ASSERT_EQ(entries.size(), 6) << entries.join(QLatin1Char('\n')).toStdString();
        for (int i = 1; i <= 4; ++i)
            EXPECT_TRUE(entries[i].endsWith(QStringLiteral(": Testausführung erfolgreich")))
                << entries[i].toStdString();
        EXPECT_EQ(AMain.StatusText(), QStringLiteral("Der Testplan wurde ausgeführt."));
        EXPECT_TRUE(AMain.AcTestRun->Enabled());
        EXPECT_FALSE(AMain.AcTestCancel->Enabled());
    }

    testcat::TTestCatalogue *FCat = nullptr;
    testsrv::TSilentServer FSilent;
    QStringList FExceptions;
};

TEST_P(MainStallConnect, AConnectThatGetsNoAnswerHoldsNoWindow)
{
    for (const TStallCase &c : kStallCases) {
        SCOPED_TRACE(c.Name);
        FExceptions.clear();
        TScriptedDialogs dialogs;
        auto main = OpenMain(SilentString(c.Extra));
        const int before = FSilent.Accepted();
        const Clock::time_point start = Clock::now();
        main->AcTestRun->Execute();
        const double held = SecondsSince(start);
        ASSERT_TRUE(main->Running());
        int slow = 0;
        EXPECT_TRUE(AnsweringUntil(
            *main, [&] { return FSilent.Accepted() > before; }, slow));
        EXPECT_TRUE(AnsweringUntil(
            *main, [&] { return main->StatusText() == kConnecting; }, slow))
            << main->StatusText().toStdString();
        for (int i = 0; i < 5; ++i)
            if (!testwin::Answers(*main))
                ++slow;
        // A second start is refused while the connect waits: the run view keeps its one entry.
        EXPECT_FALSE(main->AcTestRun->Enabled());
        EXPECT_TRUE(main->AcTestCancel->Enabled());
        main->TestRun();
        EXPECT_TRUE(main->Running());
        EXPECT_EQ(main->StatusText(), kConnecting);
        EXPECT_EQ(Entries(*main).size(), 1) << "the start entry only";
        if (c.Ending == TEnding::Cancel)
            testscreens::Save(main.get(), QStringLiteral("jovtest_main_window_connecting"));

        const Clock::time_point end = Clock::now();
        switch (c.Ending) {
        case TEnding::BoundReached:
            EXPECT_TRUE(AnsweringUntil(
                *main, [&] { return !main->Running(); }, slow));
            break;
        case TEnding::Cancel:
            main->AcTestCancel->Execute();
            EXPECT_EQ(main->StatusText(), QStringLiteral("Der Testplan wird abgebrochen …"));
            EXPECT_TRUE(AnsweringUntil(
                *main, [&] { return !main->Running(); }, slow));
            break;
        case TEnding::Close:
            // The plan made for the test was never saved: closing asks first; "Nein" closes.
            dialogs.Answers = {mrNo};
            main->close();
            main.reset();
            break;
        }
        std::cout << c.Name << ": the window was held " << held << " s by the start of the run; "
                  << "the run ended " << SecondsSince(end) << " s after it was ended, "
                  << SecondsSince(start) << " s after its start" << std::endl;
        EXPECT_EQ(slow, 0) << slow << " events waited longer than " << kAnswerBoundMs << " ms";
        EXPECT_TRUE(FExceptions.isEmpty()) << FExceptions.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(dialogs.Seen.size(), c.Ending == TEnding::Close ? 1u : 0u)
            << dialogs.LastText().toStdString();

        if (c.Ending == TEnding::BoundReached) {
            // Told once, in German, with the reason; the run went on to its end.
            const QStringList entries = Entries(*main);
            EXPECT_EQ(ExceptionEntries(*main), 1) << entries.join(QLatin1Char('\n')).toStdString();
            ASSERT_GE(entries.size(), 3);
            EXPECT_TRUE(entries[1].contains(
                QStringLiteral("Fehler: Die Verbindung zur Datenbank konnte nicht hergestellt "
                               "werden: Der Datenbankserver hat auf die Anmeldung nicht "
                               "geantwortet.")))
                << entries[1].toStdString();
            EXPECT_TRUE(entries.last().contains(QStringLiteral("Testplanausführung beendet")))
                << entries.last().toStdString();
            EXPECT_EQ(main->StatusText(), QStringLiteral("Der Testplan wurde ausgeführt."));
        } else if (c.Ending == TEnding::Cancel) {
            // The user gave up: nothing more is told, and the window is ready for a new run.
            EXPECT_EQ(Entries(*main).size(), 1);
            EXPECT_EQ(main->StatusText(), QStringLiteral("Der Testplan wurde abgebrochen."));
            for (int i = 0; i < 5; ++i)
                if (!testwin::Answers(*main))
                    ++slow;
            EXPECT_EQ(Entries(*main).size(), 1) << "a finding of the run given up came later";
        } else {
            main = OpenMain(FCat->ConnectionString());
        }
        ExpectRealRunWorks(*main);
        EXPECT_TRUE(FExceptions.isEmpty()) << FExceptions.join(QLatin1Char('\n')).toStdString();
    }
}

// The silent server speaks for a MariaDB server over TCP.
INSTANTIATE_TEST_SUITE_P(Systems, MainStallConnect, testing::Values(System::MariaDB),
                         [](const auto &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
