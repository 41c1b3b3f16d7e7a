// JOVAdmin as a process over a catalogue on the private MariaDB server, driven as an administrator
// drives it: a login typed into its dialogs, a catalogue chosen, its questions answered with the
// keyboard; a creation by an account with too few rights, which fails and leaves nothing behind.
//
// Pictures: build/screens/programs_<case>.png.

#include "catalogue_fixture.h"
#include "claADOQuery.h"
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

namespace {

// The create dialog's controls, from the top left of its client area: the server's field, the
// administrator's, the login button, the new schema's name, the owner's and the default user's
// name and password, and the button that starts the creation.
const QPoint kCreateHost(472, 43);
const QPoint kCreateAdmin(200, 75);
const QPoint kCreateLogin(525, 75);
const QPoint kCreateSchema(208, 150);
const QPoint kCreateOwner(160, 243);
const QPoint kCreateOwnerPassword(185, 271);
const QPoint kCreateDefault(435, 243);
const QPoint kCreateDefaultPassword(460, 271);
const QPoint kCreateOK(385, 323);

// A field's text as the user copies it out of the field.
QString FieldText(const QPoint &field)
{
    const QString before = ClipboardText();
    if (!Click(field) || !Key(QStringLiteral("ctrl+a")) || !Key(QStringLiteral("ctrl+c")))
        return QString();
    QString text;
    WaitFor(
        [&] {
            text = ClipboardText();
            return text != before;
        },
        5000);
    return text;
}

} // namespace

// The administrator logs in to "Katalog anlegen" with an account that may create the test schemas
// but neither read the server's users nor make users: a note says so at once, in plain German,
// with the rights new users take. The creation is started anyway: it fails at the owner, and the
// schema it had made is gone again. Opened again, the dialog shows the server and the
// administrator as they were typed.
TEST_F(Programs, JOVAdminFailedCreateLeavesNoSchemaAndTheDialogKeepsTheServer)
{
    const QString adminCs = testcat::TTestCatalogue::MariaDBAdminConnectionString();
    if (adminCs.isEmpty() || qEnvironmentVariable("JOV_MARIADB_PORT").isEmpty())
        GTEST_SKIP() << "no administrator login to the private MariaDB server";
    const QString password = QStringLiteral("Begrenzt%1").arg(::getpid());
    const testsrv::TMariaDBAccount admin(adminCs, QStringLiteral("jovbegr%1").arg(::getpid()),
                                         password,
                                         {QStringLiteral("CREATE, DROP ON `jovtest\\_%`.*")});
    ASSERT_TRUE(admin.Error().isEmpty()) << admin.Error().toStdString();
    const QString schema = QStringLiteral("jovtest_prog%1").arg(::getpid());
    const QString owner = QStringLiteral("jovprogown%1").arg(::getpid());
    const QString user = QStringLiteral("jovprogdef%1").arg(::getpid());
    auto schemaThere = [&] {
        TADOConnection con;
        con.SetLoginPrompt(false);
        con.SetConnectionString(adminCs);
        con.Open();
        TADOQuery q(&con);
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata "
                                "WHERE SCHEMA_NAME = :S"));
        q.Parameters().ParamByName(QStringLiteral("S")).SetValue(schema);
        q.Open();
        return q.Fields(0).AsInteger() > 0;
    };
    struct Drop
    {
        QString Cs;
        QString Schema;
        ~Drop()
        {
            try {
                TADOConnection con;
                con.SetLoginPrompt(false);
                con.SetConnectionString(Cs);
                con.Open();
                con.Execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(Schema));
            } catch (const std::exception &) {
            }
        }
    } drop{adminCs, schema};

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
    const QString server = QStringLiteral("%1:%2").arg(
        qEnvironmentVariable("JOV_MARIADB_HOST", QStringLiteral("127.0.0.1")),
        qEnvironmentVariable("JOV_MARIADB_PORT"));
    // Datenbank › Katalog anlegen …, the entry below the first.
    auto openCreate = [&] {
        if (!ChooseFromMenu(*program, window, QStringLiteral("alt+b"),
                            {QStringLiteral("Down"), QStringLiteral("Return")}))
            return quint64(0);
        return WaitForBox(*program, window, kWindowMs);
    };
    const quint64 dialog = openCreate();
    ASSERT_NE(dialog, 0u) << "the create dialog did not show";
    EXPECT_EQ(WindowName(dialog), QStringLiteral("Katalog anlegen"));
    const QPoint client = ClientGeometry(dialog).topLeft();
    auto typeInto = [&](const QPoint &field, const QString &text) {
        return Click(client + field) && Key(QStringLiteral("ctrl+a")) && TypeText(text);
    };
    ASSERT_TRUE(typeInto(kCreateHost, server));
    ASSERT_TRUE(typeInto(kCreateAdmin, admin.Name()));
    ASSERT_TRUE(Key(QStringLiteral("Tab")));
    ASSERT_TRUE(TypeText(password));
    ASSERT_TRUE(Click(client + kCreateLogin));
    // The note right after the login.
    quint64 note = 0;
    WaitFor(
        [&] {
            for (quint64 w : program->Windows())
                if (w != window && w != dialog)
                    note = w;
            return note != 0;
        },
        kWindowMs, 250);
    Screenshot(FName + QStringLiteral("_note"));
    ASSERT_NE(note, 0u) << "no note after the login";
    const QString noteText = BoxText(note);
    std::cout << "[          ] the note: " << noteText.toStdString() << std::endl;
    EXPECT_TRUE(noteText.contains(QStringLiteral("Dieses Konto darf die Benutzer des Servers "
                                                 "nicht lesen")))
        << noteText.toStdString();
    EXPECT_TRUE(noteText.contains(QStringLiteral("CREATE USER"))) << noteText.toStdString();
    EXPECT_FALSE(noteText.contains(QStringLiteral("denied"), Qt::CaseInsensitive))
        << noteText.toStdString();
    ASSERT_TRUE(Activate(note));
    ASSERT_TRUE(Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([&] { return !program->Windows().contains(note); }, 10000));

    ASSERT_TRUE(typeInto(kCreateSchema, schema));
    ASSERT_TRUE(typeInto(kCreateOwner, owner));
    ASSERT_TRUE(typeInto(kCreateOwnerPassword, QStringLiteral("Eigner1")));
    ASSERT_TRUE(typeInto(kCreateDefault, user));
    ASSERT_TRUE(typeInto(kCreateDefaultPassword, QStringLiteral("Nutzer1")));
    Screenshot(FName + QStringLiteral("_filled"));
    ASSERT_TRUE(Click(client + kCreateOK));
    ASSERT_TRUE(WaitFor([&] { return program->Windows() == QList<quint64>{window}; }, kWindowMs))
        << "the dialog stays (a box tells why)";

    // The log pane as the user copies it (newest line first, each after its time stamp), once
    // the run has written its end.
    ASSERT_TRUE(Activate(window));
    const QRect main = ClientGeometry(window);
    QString pane;
    WaitFor(
        [&] {
            Click(main.center() + QPoint(0, main.height() / 4));
            Key(QStringLiteral("ctrl+a"));
            Key(QStringLiteral("ctrl+c"));
            pane = ClipboardText();
            return pane.section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("Der Katalog"));
        },
        kWindowMs, 500);
    Screenshot(FName + QStringLiteral("_failed"));
    std::cout << "[          ] the log pane:\n" << pane.toStdString() << std::endl;
    EXPECT_EQ(pane.section(QLatin1Char('\n'), 0, 0).section(QStringLiteral(" : "), 1, -1),
              QStringLiteral("FEHLER : Der Katalog konnte nicht vollständig angelegt werden."))
        << pane.toStdString();
    EXPECT_TRUE(
        pane.contains(QStringLiteral("Benutzer \"%1\" konnte nicht angelegt werden.").arg(owner)))
        << pane.toStdString();
    EXPECT_FALSE(pane.contains(QStringLiteral("Schritt \"\""))) << pane.toStdString();
    EXPECT_FALSE(schemaThere()) << "the schema the run made is still there";

    // Opened again: the server and the administrator as typed, the password asked again.
    const quint64 again = openCreate();
    ASSERT_NE(again, 0u) << "the create dialog did not show again";
    const QPoint client2 = ClientGeometry(again).topLeft();
    Screenshot(FName + QStringLiteral("_again"));
    EXPECT_EQ(FieldText(client2 + kCreateHost), server);
    EXPECT_EQ(FieldText(client2 + kCreateAdmin), admin.Name());
    ASSERT_TRUE(Activate(again));
    ASSERT_TRUE(Key(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitFor([&] { return program->Windows() == QList<quint64>{window}; }, 20000));
    CloseWithAltF4(*program, window, QStringLiteral("JOVAdmin after the failed create"));
}
