// The programs against a catalogue server that takes the connection and never answers (a
// listener of the test's own): each window shows and answers while its connect waits, and
// closing it ends the program at once, without waiting for the connect's own bound. And JOVTest
// closed over a plan with edits not saved: it asks first.
//
// Pictures: build/screens/programs_<case>.png.

#include "programs_fixture.h"
#include "silent_server.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace desk;
using namespace programs;

namespace {

// ---------------------------------------------------------------- a server that never answers

// The settings connect at start to a catalogue server that takes the connection and never answers
// (a listener of the test's own): the window shows while the connect waits, no box opens, and
// closing the window ends the program at once, without waiting for the connect's own bound
// (15 s), with exit code 0.
TEST_F(Programs, JOVSystemClosedWhileItConnectsToAServerThatNeverAnswersEnds)
{
    testsrv::TSilentServer silent;
    ASSERT_GT(silent.Port(), 0);
    const QString data = FHome->MakeFolder(QStringLiteral(".local/share/JOVSystem"));
    ASSERT_FALSE(data.isEmpty());
    const QString settings = SettingsWith(
        ProgramFolder() + QStringLiteral("/JOVSystem.ini"),
        {{QStringLiteral("SPRACHE"), QStringLiteral("CONFIG"),
          data + QStringLiteral("/JOVSystem_de.lng")},
         {QStringLiteral("DATENBANK"), QStringLiteral("PROTOKOLL"), QStringLiteral("firebird-2")},
         {QStringLiteral("DATENBANK"), QStringLiteral("HOSTNAME"),
          QStringLiteral("127.0.0.1/%1").arg(silent.Port())},
         {QStringLiteral("DATENBANK"), QStringLiteral("DATENBANK"),
          QStringLiteral("/nirgends/katalog.fdb")},
         {QStringLiteral("DATENBANK"), QStringLiteral("NUTZER"), QStringLiteral("SYSDBA")},
         {QStringLiteral("DATENBANK"), QStringLiteral("PASSWORT"), QStringLiteral("geheim")},
         {QStringLiteral("DATENBANK"), QStringLiteral("AUTOCONNCECT"), QStringLiteral("JA")}});
    ASSERT_TRUE(WriteSettings(settings));

    auto program = Make(QStringLiteral("JOVSystem"));
    const quint64 window = StartAndWait(*program, QStringLiteral("JOVSystem"), 900);
    ASSERT_NE(window, 0u) << program->LogTail().toStdString();
    ASSERT_TRUE(WaitFor([&] { return silent.Accepted() > 0; }, 20000))
        << "the program did not connect at start";
    Screenshot(FName + QStringLiteral("_connecting"));
    EXPECT_EQ(program->Windows(), QList<quint64>{window}) << "a box opened";
    QElapsedTimer timer;
    timer.start();
    CloseWithAltF4(*program, window, QStringLiteral("JOVSystem while it connects"));
    std::cout << "[          ] JOVSystem ended " << timer.elapsed()
              << " ms after it was closed while it connected" << std::endl;
}

// JOVAdmin's data login to a catalogue server that takes the connection and never answers: the
// user types the server's catalogue into the login dialog; the window shows while the connect
// waits, no box opens, and closing the window ends the program at once, without waiting for the
// connect's own bound (15 s), with exit code 0.
TEST_F(Programs, JOVAdminClosedWhileItConnectsToAServerThatNeverAnswersEnds)
{
    testsrv::TSilentServer silent;
    ASSERT_GT(silent.Port(), 0);
    ASSERT_FALSE(FHome->MakeFolder(QStringLiteral(".local/share/JOVSystem")).isEmpty());
    const QString settings = SettingsWith(
        ProgramFolder() + QStringLiteral("/JOVSystem.ini"),
        {{QStringLiteral("DATENBANK"), QStringLiteral("PROTOKOLL"), QStringLiteral("firebird-2")}});
    ASSERT_TRUE(WriteSettings(settings));

    auto program = Make(QStringLiteral("JOVAdmin"));
    const quint64 window = StartAndWait(*program, QStringLiteral("Administrationstool"), 300);
    ASSERT_NE(window, 0u) << program->LogTail().toStdString();
    // The tool bar's login button, right of the close button and its separator.
    ASSERT_TRUE(Activate(window));
    ASSERT_TRUE(
        Click(ClientGeometry(window).topLeft() + QPoint(kAdminLoginButtonX, kAdminToolBarY)));
    quint64 dialog = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            dialog = program->WaitForWindow(QStringLiteral("Anmeldung am Katalog"), 100, 100);
            return dialog != 0;
        },
        kWindowMs))
        << "the login dialog did not show";
    // The database field, its text replaced by the server's catalogue.
    ASSERT_TRUE(Click(ClientGeometry(dialog).topLeft() + QPoint(kAdminDatabaseX, kAdminDatabaseY)));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(TypeText(QStringLiteral("127.0.0.1/%1:/nirgends/katalog.fdb").arg(silent.Port())));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([&] { return silent.Accepted() > 0; }, 20000))
        << "the program did not connect";
    Screenshot(FName + QStringLiteral("_connecting"));
    EXPECT_EQ(program->Windows(), QList<quint64>{window}) << "a box opened";
    QElapsedTimer timer;
    timer.start();
    CloseWithAltF4(*program, window, QStringLiteral("JOVAdmin while it connects"));
    std::cout << "[          ] JOVAdmin ended " << timer.elapsed()
              << " ms after it was closed while it connected" << std::endl;
}

// A plan whose one task connects to a server that takes the connection and never answers (a
// listener of the test's own), opened and run as a user does (Datei › Testplan öffnen right after
// the start, which asks nothing about the untouched new plan, the file typed into the file
// dialog, F9):
// the window shows while the connect waits, no box opens, and closing the window ends the
// program at once, without waiting for the connect's bound (set far beyond the wait for the
// end), with exit code 0.
TEST_F(Programs, JOVTestClosedWhileItsPlanConnectsToAServerThatNeverAnswersEnds)
{
    testsrv::TSilentServer silent;
    ASSERT_GT(silent.Port(), 0);
    const QString plans = FHome->MakeFolder(QStringLiteral("Testpläne"));
    ASSERT_FALSE(plans.isEmpty());
    const QString plan =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<JOVTestProject><header><name>Stumm</name><author>Test</author>"
                       "<description/></header><tasks><taskinit/><taskdone/><taskdbconnect>"
                       "<Name>Katalog</Name><ParamODBC>DRIVER={MariaDB Unicode};"
                       "SERVER=127.0.0.1;PORT=%1;DATABASE=jov;UID=jov;PWD=geheim;"
                       "CONN_TIMEOUT=600</ParamODBC><ParamHost>127.0.0.1</ParamHost>"
                       "<ParamDatabase>jov</ParamDatabase><ParamUser>jov</ParamUser>"
                       "<ParamPassword>geheim</ParamPassword><Return>True</Return>"
                       "</taskdbconnect></tasks></JOVTestProject>")
            .arg(silent.Port());
    const QString written = FFolder + QStringLiteral("/plan.xml");
    {
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(plan.toUtf8());
    }
    ASSERT_TRUE(FHome->CopyIn(written, plans + QStringLiteral("/plan.xml")));

    auto program = Make(QStringLiteral("JOVTest"));
    const quint64 window =
        StartAndWait(*program, QStringLiteral("Automatisierte Tests"), 300, {}, plans);
    ASSERT_NE(window, 0u) << program->LogTail().toStdString();
    ASSERT_TRUE(Activate(window));
    // The window above the main window, 0 while there is none.
    auto above = [&] {
        const QList<quint64> windows = program->Windows();
        for (quint64 w : windows)
            if (w != window)
                return w;
        return quint64(0);
    };
    ASSERT_TRUE(Key(QStringLiteral("alt+d")));
    ASSERT_TRUE(Key(QStringLiteral("t")));
    // The new plan, untouched, holds nothing to lose: the file dialog comes without a question.
    // The menu's own popup is a window too, and a slow start still shows it: the dialog is the
    // window above that has a title.
    ASSERT_TRUE(WaitFor(
        [&] {
            const quint64 w = above();
            return w != 0 && !WindowName(w).isEmpty();
        },
        10000))
        << "no file dialog";
    Screenshot(FName + QStringLiteral("_file_dialog"));
    EXPECT_FALSE(WindowName(above()).contains(QStringLiteral("JOVTest")))
        << "a question about the new plan";
    for (const char *key : {"p", "l", "a", "n", "period", "x", "m", "l", "Return"})
        ASSERT_TRUE(Key(QLatin1String(key)));
    ASSERT_TRUE(WaitFor([&] { return above() == 0; }, 10000)) << "the file dialog stays";
    ASSERT_TRUE(Activate(window));
    ASSERT_TRUE(Key(QStringLiteral("F9")));
    ASSERT_TRUE(WaitFor([&] { return silent.Accepted() > 0; }, 20000))
        << "the plan did not connect\n"
        << program->LogTail().toStdString();
    Screenshot(FName + QStringLiteral("_connecting"));
    EXPECT_EQ(program->Windows(), QList<quint64>{window}) << "a box opened";
    QElapsedTimer timer;
    timer.start();
    CloseWithAltF4(*program, window, QStringLiteral("JOVTest while its plan connects"));
    std::cout << "[          ] JOVTest ended " << timer.elapsed()
              << " ms after it was closed while its plan connected" << std::endl;
}

// ---------------------------------------------------------------- edits not saved

// JOVTest closed with Alt+F4 after the user typed a plan name: the program asks whether to save
// the plan; Escape (Abbrechen) keeps the window; the next Alt+F4 asks again and "Nein" ends the
// program with exit code 0.
TEST_F(Programs, JOVTestAsksBeforeItsClosingLosesAnEditedPlan)
{
    auto program = Make(QStringLiteral("JOVTest"));
    const quint64 window = StartAndWait(*program, QStringLiteral("Automatisierte Tests"), 300);
    ASSERT_NE(window, 0u) << program->LogTail().toStdString();
    ASSERT_TRUE(Activate(window));
    // The plan's name field: below the menu bar and the tool bar, in the plan editor's head.
    ASSERT_TRUE(Click(ClientGeometry(window).topLeft() + QPoint(160, 87)));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(TypeText(QStringLiteral("Mein Plan")));
    Screenshot(FName + QStringLiteral("_edited"));
    auto question = [&] {
        EXPECT_TRUE(Activate(window));
        EXPECT_TRUE(Key(QStringLiteral("alt+F4")));
        return WaitForBox(*program, window, 10000);
    };
    const quint64 first = question();
    ASSERT_NE(first, 0u) << "closing asked nothing";
    EXPECT_EQ(WindowName(first), QStringLiteral("JOVTest"));
    Screenshot(FName + QStringLiteral("_question"));
    ASSERT_TRUE(Activate(first));
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitFor([&] { return !program->Windows().contains(first); }, 10000));
    EXPECT_TRUE(program->Running()) << "Abbrechen ended the program";
    EXPECT_EQ(program->Windows(), QList<quint64>{window});

    const quint64 second = question();
    ASSERT_NE(second, 0u) << "the second close asked nothing";
    ASSERT_TRUE(Activate(second));
    // "Ja" has the focus; the next button is "Nein".
    ASSERT_TRUE(Key(QStringLiteral("Tab")));
    ASSERT_TRUE(Key(QStringLiteral("space")));
    ExpectEnded(*program, QStringLiteral("JOVTest closed without saving its plan"));
}

} // namespace
