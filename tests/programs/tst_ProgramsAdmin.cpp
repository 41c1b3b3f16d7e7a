// JOVAdmin as a process over a catalogue on the private MariaDB server, driven as an administrator
// drives it: a login typed into its dialogs, a catalogue chosen, its questions answered with the
// keyboard.
//
// Pictures: build/screens/programs_<case>.png.

#include "catalogue_fixture.h"
#include "mariadb_account.h"
#include "programs_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace desk;
using namespace programs;

namespace {

// The delete dialog's controls, from the top left of its client area: the server's field, the
// login button, the catalogue list, the panel around it and the button that starts the delete.
const QPoint kDeleteHost(472, 43);
const QPoint kDeleteLogin(525, 75);
const QPoint kDeleteSchema(213, 119);
const QRect kDeleteSchemaPanel(3, 103, 566, 64);
const QPoint kDeleteOK(385, 187);

// The question before the delete, with the catalogue's name.
constexpr char kQuestion[] = "Soll der Katalog \"%1\" mit allen Daten unwiderruflich gelöscht "
                             "werden?";

// The administrator opens Datenbank › Katalog löschen, logs in to the server with a login of its
// own (name and password typed into the dialog), chooses the catalogue and starts the delete; on
// the question that follows the Enter key answers "Nein". The dialog stays with the catalogue
// chosen; closing it with Escape leaves the log pane's newest line saying the delete was
// cancelled, and the catalogue is still there at its version.
TEST_F(Programs, JOVAdminEnterOnTheQuestionBeforeADeleteKeepsTheCatalogue)
{
    const QString adminCs = testcat::TTestCatalogue::MariaDBAdminConnectionString();
    if (adminCs.isEmpty() || qEnvironmentVariable("JOV_MARIADB_PORT").isEmpty())
        GTEST_SKIP() << "no administrator login to the private MariaDB server";
    std::unique_ptr<testcat::TTestCatalogue> cat;
    JOV_MAKE_CATALOGUE(cat, testcat::System::MariaDB, 4);
    // The program runs as another account than the server's: it logs in with a password. Its
    // rights reach this catalogue alone, so that the dialog lists that one.
    const QString password = QStringLiteral("Verwalter%1").arg(::getpid());
    const testsrv::TMariaDBAccount admin(
        adminCs, QStringLiteral("jovverw%1").arg(::getpid()), password,
        {QStringLiteral("ALL PRIVILEGES ON `%1`.*").arg(cat->DatabaseName())});
    ASSERT_TRUE(admin.Error().isEmpty()) << admin.Error().toStdString();

    const QString data = FHome->MakeFolder(QStringLiteral(".local/share/JOVSystem"));
    ASSERT_FALSE(data.isEmpty());
    ASSERT_TRUE(
        WriteSettings(SettingsWith(ProgramFolder() + QStringLiteral("/JOVAdmin.ini"),
                                   {{QStringLiteral("SPRACHE"), QStringLiteral("CONFIG"),
                                     data + QStringLiteral("/JOVAdmin_de.lng")},
                                    {QStringLiteral("DATENBANK"), QStringLiteral("PROTOKOLL"),
                                     QStringLiteral("mysql-5")}}),
                      QStringLiteral("JOVAdmin.ini")));

    auto program = Make(QStringLiteral("JOVAdmin"));
    const quint64 window = StartAndWait(*program, QStringLiteral("Administrationstool"), 300);
    ASSERT_NE(window, 0u) << program->LogTail().toStdString();
    // Datenbank › Katalog löschen …, the menu's last entry (Up from the first goes round to it).
    ASSERT_TRUE(ChooseFromMenu(*program, window, QStringLiteral("alt+b"),
                               {QStringLiteral("Up"), QStringLiteral("Return")}));
    const quint64 dialog = WaitForBox(*program, window, kWindowMs);
    ASSERT_NE(dialog, 0u) << "the delete dialog did not show";
    EXPECT_EQ(WindowName(dialog), QStringLiteral("Katalog löschen"));
    const QPoint client = ClientGeometry(dialog).topLeft();
    const QImage loggedOut = Screenshot().copy(kDeleteSchemaPanel.translated(client));

    // The server with its port, the login's name and password, then the login button.
    ASSERT_TRUE(Click(client + kDeleteHost));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(TypeText(QStringLiteral("%1:%2").arg(
        qEnvironmentVariable("JOV_MARIADB_HOST", QStringLiteral("127.0.0.1")),
        qEnvironmentVariable("JOV_MARIADB_PORT"))));
    ASSERT_TRUE(Key(QStringLiteral("Tab")));
    ASSERT_TRUE(TypeText(admin.Name()));
    ASSERT_TRUE(Key(QStringLiteral("Tab")));
    ASSERT_TRUE(TypeText(password));
    Screenshot(FName + QStringLiteral("_login"));
    ASSERT_TRUE(Click(client + kDeleteLogin));
    // A window of the program over the dialog (a box, a list's popup); 0 when none opened within
    // timeoutMs.
    auto above = [&](int timeoutMs) {
        quint64 found = 0;
        WaitFor(
            [&] {
                for (quint64 w : program->Windows())
                    if (w != window && w != dialog)
                        found = w;
                return found != 0;
            },
            timeoutMs);
        return found;
    };
    // Logged in: the catalogue panel is enabled (a box instead tells of a failed login).
    quint64 box = 0;
    const bool loggedIn = WaitFor(
        [&] {
            box = above(0);
            return box != 0 ||
                   Screenshot().copy(kDeleteSchemaPanel.translated(client)) != loggedOut;
        },
        kWindowMs, 250);
    ASSERT_TRUE(loggedIn && !box) << "the login did not end: "
                                  << (box ? BoxText(box).toStdString() : std::string("no answer"));

    // The catalogue from the list's popup (it is the only one), then the delete button, which is
    // enabled once the catalogue's version has been read.
    ASSERT_TRUE(Click(client + kDeleteSchema));
    const quint64 popup = above(10000);
    ASSERT_NE(popup, 0u) << "the list did not open";
    ASSERT_TRUE(Key(QStringLiteral("Down")));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([&] { return !program->Windows().contains(popup); }, 10000));
    Screenshot(FName + QStringLiteral("_chosen"));
    quint64 question = 0;
    WaitFor(
        [&] {
            question = Click(client + kDeleteOK) ? above(1000) : 0;
            return question != 0;
        },
        kWindowMs, 250);
    Screenshot(FName + QStringLiteral("_question"));
    ASSERT_NE(question, 0u) << "no question after the delete button";
    const QString text = BoxText(question);
    std::cout << "[          ] the question: " << text.toStdString() << std::endl;
    EXPECT_TRUE(
        text.contains(QString::fromUtf8(kQuestion).arg(cat->DatabaseName()), Qt::CaseInsensitive))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ja")) && text.contains(QStringLiteral("Nein")))
        << text.toStdString();

    ASSERT_TRUE(Activate(question));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([&] { return !program->Windows().contains(question); }, 10000))
        << "the question stays after Enter";
    Screenshot(FName + QStringLiteral("_answered"));
    ASSERT_TRUE(program->Windows().contains(dialog))
        << "the dialog closed: Enter confirmed the delete (the catalogue's version now: "
        << cat->SchemaVersion() << ")";

    ASSERT_TRUE(Activate(dialog));
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitFor([&] { return program->Windows() == QList<quint64>{window}; }, 20000))
        << "the dialog did not close on Escape";
    Screenshot(FName + QStringLiteral("_cancelled"));

    // The log pane as the user copies it (newest line first, each after its time stamp).
    ASSERT_TRUE(Activate(window));
    const QRect main = ClientGeometry(window);
    ASSERT_TRUE(Click(main.center() + QPoint(0, main.height() / 4)));
    const QString before = ClipboardText();
    ASSERT_TRUE(Key(QStringLiteral("ctrl+a")));
    ASSERT_TRUE(Key(QStringLiteral("ctrl+c")));
    QString pane;
    WaitFor(
        [&] {
            pane = ClipboardText();
            return !pane.isEmpty() && pane != before;
        },
        5000);
    std::cout << "[          ] the log pane:\n" << pane.toStdString() << std::endl;
    EXPECT_EQ(pane.section(QLatin1Char('\n'), 0, 0).section(QStringLiteral(" : "), 1),
              QStringLiteral("Das Löschen des Katalogs wurde abgebrochen."))
        << pane.toStdString();

    EXPECT_EQ(cat->SchemaVersion(), 4) << "the catalogue was dropped";
    CloseWithAltF4(*program, window, QStringLiteral("JOVAdmin after the delete was cancelled"));
}

} // namespace
