// JOVAdmin end to end on the real servers: the main window's commands with their dialogs filled in
// and answered as a user would. A catalogue created from the window has the structure of the
// schema; a second create of the same name is refused; a version-1 catalogue is upgraded to the
// newest; the image sizes of imported pictures are filled in after a data login; a catalogue is
// deleted after its confirmation, and Enter on that question keeps it; a wrong administrator
// password logs in nobody and changes nothing; a login that may not read the server's user list
// still gets a usable dialog; a create that fails for want of rights leaves no schema, and the next
// dialog keeps what was typed. A Firebird catalogue file without a server is made, opened and
// upgraded with the dialogs' defaults by an ordinary user, and nothing outside that user's folders
// is written; the way through a Firebird server asks for the server and its administrator and, on a
// server of the test's own, makes the file with its alias and its user. While a run goes on every
// command is off, and no password reaches the log pane.

#include "../../platform/db/dbtestenv.h"
#include "../../platform/ui/modalanswer.h"
#include "../core/catalogue_import.h"
#include "../core/catalogue_inspect.h"
#include "adminwin_fixture.h"
#include "catalogue_fixture.h"
#include "claADOQuery.h"
#include "claActnMenus.h"
#include "claButtons.h"
#include "claComCtrls.h"
#include "claJOVAdminDataModul.h"
#include "claJOVAdminLog.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "claZQScriptParams.h"
#include "dlgAdminCreateDatabase.h"
#include "dlgAdminCreateDatabaseFile.h"
#include "dlgAdminDeleteDatabase.h"
#include "dlgAdminLogin.h"
#include "dlgAdminMain.h"
#include "dlgAdminSelectDBMS.h"
#include "dlgAdminUpdateData.h"
#include "dlgAdminUpdateDatabase.h"
#include "dlgAdminUpdateDatabaseFile.h"
#include "firebird_server.h"
#include "frmAdminAdmLogin.h"
#include "mariadb_account.h"
#include "uDBConnectionString.h"
#include "uJOVAdminSchemaVersion.h"
#include "uJOVAdminUI.h"
#include "uMessageBox.h"
#include "unprivileged.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

using admwin::AdminSetting;
using admwin::DialogScript;
using testcat::System;

namespace {

QString Unique(const char *stem)
{
    return QStringLiteral("%1%2_%3")
        .arg(QLatin1String(stem))
        .arg(getpid())
        .arg(QRandomGenerator::global()->bounded(0x100000), 5, 16, QLatin1Char('0'));
}

struct Login
{
    QString Template;
    QString Host;
    QString User;
    QString Password;
};

// A template with placeholders made from a working connection string, and the login it held.
Login LoginOf(const QString &cs)
{
    Login login;
    const TDBConnectionString parsed = TDBConnectionString::Parse(cs);
    TDBConnectionString result;
    for (const auto &item : parsed.Items) {
        const QString key = item.first.toUpper();
        if (key == QLatin1String("SERVER"))
            login.Host = item.second;
        else if (key == QLatin1String("UID") || key == QLatin1String("USER"))
            login.User = item.second;
        else if (key == QLatin1String("PWD") || key == QLatin1String("PASSWORD"))
            login.Password = item.second;
        else if (key != QLatin1String("DATABASE"))
            result.Items.push_back(item);
    }
    result.Items.emplace_back(QStringLiteral("SERVER"), QStringLiteral("::SERVER::"));
    result.Items.emplace_back(QStringLiteral("DATABASE"), QStringLiteral("::DATABASE::"));
    result.Items.emplace_back(QStringLiteral("UID"), QStringLiteral("::USER::"));
    result.Items.emplace_back(QStringLiteral("PWD"), QStringLiteral("::PASSWORD::"));
    login.Template = result.Build();
    return login;
}

// The login connects beside the dialog: this waits (bounded) for the server's answer.
void LogIn(TFrameAdminAdmLogin *frame, const Login &login, const QString &password)
{
    frame->HostEdit()->SetText(login.Host);
    frame->AdminEdit()->SetText(login.User);
    frame->PasswordEdit()->SetText(password);
    frame->ToggleButton()->Click();
    EXPECT_TRUE(testenv::WaitUntil([&] { return !frame->Connecting(); }, 60000));
}

// Chooses a schema in the list of an upgrade or delete dialog as the user does; its version is
// read beside the dialog: this waits (bounded) for the answer.
template <class TDialog> void ChooseSchema(TDialog *dialog, const QString &schema)
{
    TComboBox *combo = dialog->SchemaCombo();
    combo->SetItemIndex(combo->IndexOf(schema));
    dialog->SchemaSelected();
    EXPECT_TRUE(testenv::WaitUntil([&] { return !dialog->LoginFrame()->ReadingVersion(); }, 60000));
}

// A command that logs in beside the window: run, then waited for (bounded) until answered.
void DataLogin(TfrmAdminMain &window)
{
    window.AcDatenLogin->Execute();
    EXPECT_TRUE(testenv::WaitUntil([&] { return !window.Connecting(); }, 60000));
}

class AdminWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        // An ordinary user's run keeps the programs' own Firebird settings.
        if (!unpriv::IsChild())
            dbtest::PrepareClientEnvironment();
        ASSERT_TRUE(FSetting.Read());
        FModul.SetScriptRoot(testcat::TTestCatalogue::ScriptRoot());
        FFirebirdRoot = testenv::TempFolder() + QStringLiteral("firebird/");
        QDir().mkpath(FFirebirdRoot);
        QFile conf(FFirebirdRoot + QStringLiteral("databases.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("# Aliases\nsecurity.db = $(dir_secDb)/security3.fdb\n");
        conf.close();
        FModul.SetFirebirdRootDir(FFirebirdRoot);
        FWindow = std::make_unique<TfrmAdminMain>(&FModul, FSetting.Optionen.get(),
                                                  FSetting.Language.get());
        // While a run writes its lines, every command of the window is off; the lines reach the
        // pane through the window's event loop while the run still goes on.
        FWindow->Log()->OnLine = [this](TJOVAdminLogStyle, const QString &) {
            if (!FWindow->Running())
                return;
            ++FLinesDuringRun;
            for (TAction *a :
                 {FWindow->AcDatabaseCreate, FWindow->AcDatabaseUpdate, FWindow->AcDatabaseDelete,
                  FWindow->AcDatabaseSelectDBMS, FWindow->AcDatenLogin, FWindow->AcPrgClose})
                FCommandOnDuringRun = FCommandOnDuringRun || a->Enabled();
        };
    }
    void TearDown() override
    {
        const QString pane = FWindow->LogPane()->Text();
        for (const QString &secret : FSecrets) {
            if (!secret.isEmpty()) {
                EXPECT_FALSE(pane.contains(secret))
                    << "password in the log: " << secret.toStdString();
            }
        }
        EXPECT_FALSE(FCommandOnDuringRun) << "a command was on while a run went on";
        FWindow.reset();
    }

    void UseMariaDB(const Login &login)
    {
        FSetting.Optionen->ChangeDBODBC(QStringLiteral("mysql-5"));
        FSetting.Optionen->GEN()->SetDBODBC(login.Template);
        FSecrets << login.Password;
    }
    // The newest line of the pane, without its time stamp.
    QString Top(int line = 0) const
    {
        return FWindow->LogPane()->Lines().value(line).section(QStringLiteral(" : "), 1);
    }
    std::string Pane() const { return FWindow->LogPane()->Text().toStdString(); }

    AdminSetting FSetting;
    TJOVAdminDataModul FModul;
    std::unique_ptr<TfrmAdminMain> FWindow;
    DialogScript FScript;
    QString FFirebirdRoot;
    QStringList FSecrets;
    bool FCommandOnDuringRun = false;
    int FLinesDuringRun = 0;
};

struct MariaDBCleanup
{
    QString AdminCs;
    QString Schema;
    QStringList Users;
    ~MariaDBCleanup()
    {
        try {
            TADOConnection admin;
            admin.SetLoginPrompt(false);
            admin.SetConnectionString(AdminCs);
            admin.Open();
            admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(Schema));
            for (const QString &user : Users)
                admin.Execute(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(user));
        } catch (const std::exception &) {
        }
    }
};

} // namespace

TEST_F(AdminWindow, EachMenuOpensWithAltAndItsLetter)
{
    FWindow->Show();
    FWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get(), 5000));
    struct Case
    {
        Qt::Key Letter;
        int Category;
    };
    const Case cases[] = {{Qt::Key_P, 0}, {Qt::Key_B, 1}, {Qt::Key_D, 2}};
    for (const Case &c : cases) {
        QMenu *menu = FWindow->MenuBar()->CategoryMenu(c.Category);
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(FWindow.get(), c.Letter, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000))
            << "menu " << c.Category;
        menu->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 2000));
    }
}

TEST_F(AdminWindow, MariaDBCreateFromTheWindowThenASecondOfTheSameNameThenDelete)
{
    const QString adminCs = testcat::TTestCatalogue::MariaDBAdminConnectionString();
    if (adminCs.isEmpty())
        GTEST_SKIP() << "no administrator login to the MariaDB server";
    const Login admin = LoginOf(adminCs);
    UseMariaDB(admin);
    const QString schema = Unique("jovtest_win");
    const QString owner = Unique("jovown");
    const QString user = Unique("jovdef");
    const QString ownerPassword = QStringLiteral("O'wn;er}pw");
    const QString userPassword = QStringLiteral("us\\er'pw");
    FSecrets << ownerPassword << userPassword;
    MariaDBCleanup cleanup{adminCs, schema, {owner, user}};

    FScript.On(QStringLiteral("TfrmAdminCreateDatabase"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminCreateDatabase *>(form);
        EXPECT_FALSE(dialog->OKButton()->Enabled()) << "off until the administrator logs in";
        EXPECT_FALSE(dialog->NewSchemaEdit()->Enabled());
        LogIn(dialog->LoginFrame(), admin, admin.Password);
        EXPECT_TRUE(dialog->OKButton()->Enabled()) << Pane();
        EXPECT_FALSE(dialog->LoginFrame()->AdminEdit()->Enabled());
        EXPECT_GT(dialog->ExistingSchemaCombo()->ItemCount(), 0);
        dialog->NewSchemaEdit()->SetText(schema);
        dialog->NewOwner().User->SetText(owner);
        dialog->NewOwner().Password->SetText(ownerPassword);
        dialog->NewDefault().User->SetText(user);
        dialog->NewDefault().Password->SetText(userPassword);
        testscreens::Save(form, QStringLiteral("TfrmAdminCreateDatabase_filled"));
        dialog->OKButton()->Click();
        const TZQScriptParams *p = dialog->Params();
        EXPECT_TRUE(p->NewSchema());
        EXPECT_TRUE(p->OwnerIsNewUser()) << "a typed name is a new user";
        EXPECT_EQ(p->DefaultUser(), user);
        return dialog->ModalResult();
    });
    ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseCreate));
    EXPECT_EQ(Top(), QStringLiteral("Der Katalog wurde angelegt.")) << Pane();
    EXPECT_FALSE(FModul.AdminConnected());
    EXPECT_GT(FLinesDuringRun, 10) << "the run's lines were seen with every command off";
    EXPECT_TRUE(FWindow->AcDatabaseCreate->Enabled()) << "the commands are on again";
    EXPECT_TRUE(FWindow->AcDatenLogin->Enabled());
    EXPECT_FALSE(FWindow->AcDatenLogoff->Enabled()) << "each command has its own state again";

    // The catalogue has the structure of one made from the schema's scripts.
    {
        std::unique_ptr<testcat::TTestCatalogue> reference;
        JOV_MAKE_CATALOGUE(reference, System::MariaDB, 4);
        TADOConnection con;
        con.SetLoginPrompt(false);
        con.SetConnectionString(adminCs);
        con.Open();
        auto refCon = reference->Connect();
        EXPECT_EQ(catinspect::Structure(*refCon, *reference),
                  catinspect::Structure(con, catinspect::Where(System::MariaDB, schema)));
    }

    // A second create of the same name (other letter case) is refused in the dialog.
    FScript.Clear();
    FScript.On(QStringLiteral("TfrmAdminCreateDatabase"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminCreateDatabase *>(form);
        LogIn(dialog->LoginFrame(), admin, admin.Password);
        dialog->NewSchemaEdit()->SetText(schema.toUpper());
        dialog->NewOwner().User->SetText(owner);
        dialog->NewOwner().Password->SetText(ownerPassword);
        dialog->NewDefault().User->SetText(user);
        dialog->NewDefault().Password->SetText(userPassword);
        dialog->OKButton()->Click();
        EXPECT_EQ(dialog->ModalResult(), mrNone) << "the dialog stays";
        dialog->CancelButton()->Click();
        return dialog->ModalResult();
    });
    ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseCreate));
    EXPECT_EQ(FScript.Texts(),
              QStringList{QStringLiteral("Ein Schema mit diesem Namen gibt es bereits.")});
    EXPECT_EQ(Top(), QStringLiteral("Das Anlegen des Katalogs wurde abgebrochen."));
    EXPECT_FALSE(FModul.AdminConnected()) << "closed after the dialog";

    // Delete: refused after No, done after Yes.
    FScript.On(QStringLiteral("TfrmAdminDeleteDatabase"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminDeleteDatabase *>(form);
        LogIn(dialog->LoginFrame(), admin, admin.Password);
        TComboBox *combo = dialog->SchemaCombo();
        ChooseSchema(dialog, schema);
        EXPECT_EQ(dialog->VersionLabel()->Caption(), QStringLiteral("Version: 4"));
        EXPECT_TRUE(dialog->OKButton()->Enabled());
        FScript.Confirmations = {mrNo, mrYes};
        dialog->OKButton()->Click();
        EXPECT_EQ(dialog->ModalResult(), mrNone) << "No keeps the dialog open";
        EXPECT_EQ(combo->Text().toLower(), schema.toLower());
        dialog->OKButton()->Click();
        return dialog->ModalResult();
    });
    FScript.Clear();
    ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseDelete));
    EXPECT_EQ(Top(), QStringLiteral("Der Katalog wurde gelöscht.")) << Pane();
    // Asked twice (No, then Yes), each time naming the catalogue.
    ASSERT_EQ(FScript.Texts().size(), 2);
    for (const QString &text : FScript.Texts())
        EXPECT_EQ(text.compare(
                      QStringLiteral(
                          "Soll der Katalog \"%1\" mit allen Daten unwiderruflich gelöscht werden?")
                          .arg(schema),
                      Qt::CaseInsensitive),
                  0)
            << text.toStdString();
    TADOConnection con;
    con.SetLoginPrompt(false);
    con.SetConnectionString(adminCs);
    con.Open();
    TADOQuery q(&con);
    q.SetSQL(
        QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE SCHEMA_NAME = :S"));
    q.Parameters().ParamByName(QStringLiteral("S")).SetValue(schema);
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 0) << "the catalogue is gone";
}

// The question before a catalogue is dropped, shown as the real box: Enter presses "Nein", the
// dialog stays open with the catalogue chosen, and the catalogue is still there after Cancel.
TEST_F(AdminWindow, EnterOnTheQuestionBeforeADeleteKeepsTheCatalogue)
{
    const QString adminCs = testcat::TTestCatalogue::MariaDBAdminConnectionString();
    if (adminCs.isEmpty())
        GTEST_SKIP() << "no administrator login to the MariaDB server";
    std::unique_ptr<testcat::TTestCatalogue> cat;
    JOV_MAKE_CATALOGUE(cat, System::MariaDB, 4);
    const Login admin = LoginOf(adminCs);
    UseMariaDB(admin);
    InstallMessageBox();

    QString question;
    QString focused;
    FScript.OnMessage = [&](const TDialogRequest &request, const std::function<int()> &show) {
        modaltest::AnswerNextModal([&](QWidget *window) {
            auto *box = qobject_cast<QMessageBox *>(window);
            ASSERT_NE(box, nullptr);
            question = box->text();
            if (box->defaultButton())
                focused = box->defaultButton()->text();
            testscreens::Save(window, QStringLiteral("JOVAdmin_delete_question"));
            QTest::keyClick(window, Qt::Key_Return);
        });
        return show();
    };
    int answered = -1;
    FScript.On(QStringLiteral("TfrmAdminDeleteDatabase"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminDeleteDatabase *>(form);
        LogIn(dialog->LoginFrame(), admin, admin.Password);
        TComboBox *combo = dialog->SchemaCombo();
        const int index = combo->Items().indexOf(QRegularExpression(
            QRegularExpression::escape(cat->Schema()), QRegularExpression::CaseInsensitiveOption));
        EXPECT_GE(index, 0) << cat->Schema().toStdString();
        ChooseSchema(dialog, combo->Items().value(index));
        EXPECT_TRUE(dialog->OKButton()->Enabled());
        dialog->OKButton()->Click();
        answered = dialog->ModalResult();
        EXPECT_EQ(combo->Text().toLower(), cat->Schema().toLower()) << "still chosen";
        dialog->CancelButton()->Click();
        return dialog->ModalResult();
    });
    ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseDelete));
    TDialogs::SetMessageBoxImpl(nullptr);

    EXPECT_EQ(answered, mrNone) << "Enter confirmed the delete";
    EXPECT_EQ(focused, QStringLiteral("Nein"));
    EXPECT_TRUE(question.contains(cat->Schema(), Qt::CaseInsensitive)) << question.toStdString();
    EXPECT_EQ(Top(), QStringLiteral("Das Löschen des Katalogs wurde abgebrochen.")) << Pane();
    EXPECT_EQ(cat->SchemaVersion(), 4) << "the catalogue was dropped";
}

TEST_F(AdminWindow, WrongAdministratorPasswordLogsInNobodyAndChangesNothing)
{
    const Login login = LoginOf(qEnvironmentVariable("JOV_MARIADB_ODBC"));
    if (login.Template.isEmpty() || login.User.isEmpty())
        GTEST_SKIP() << "no MariaDB server";
    UseMariaDB(login);
    const QString wrong = QStringLiteral("falsch'; DROP DATABASE x; --");
    FSecrets << wrong;
    FScript.On(QStringLiteral("TfrmAdminCreateDatabase"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminCreateDatabase *>(form);
        LogIn(dialog->LoginFrame(), login, wrong);
        EXPECT_FALSE(dialog->OKButton()->Enabled());
        EXPECT_TRUE(dialog->LoginFrame()->AdminEdit()->Enabled()) << "still logged out";
        EXPECT_TRUE(dialog->LoginFrame()->ToggleButton()->Enabled());
        EXPECT_EQ(dialog->LoginFrame()->ToggleButton()->Caption(), QStringLiteral("Anmelden"));
        EXPECT_EQ(dialog->ExistingSchemaCombo()->ItemCount(), 0);
        testscreens::Save(form, QStringLiteral("TfrmAdminCreateDatabase_wrongpassword"));
        dialog->CancelButton()->Click();
        return dialog->ModalResult();
    });
    ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseCreate));
    EXPECT_EQ(Top(), QStringLiteral("Das Anlegen des Katalogs wurde abgebrochen."));
    EXPECT_FALSE(FModul.AdminConnected());
    // The login failure is in the pane as an error line.
    bool errorLine = false;
    for (int i = 0; i < FWindow->LogPane()->LineCount(); ++i)
        errorLine =
            errorLine || (FWindow->LogPane()->LineBold(i) &&
                          FWindow->LogPane()->Lines().value(i).contains(QStringLiteral("FEHLER")));
    EXPECT_TRUE(errorLine) << Pane();
    // And told once, in one window, with the server's reason.
    const QStringList texts = FScript.Texts();
    ASSERT_EQ(texts.size(), 1) << texts.join(" / ").toStdString();
    const QString lead =
        QStringLiteral("Die Anmeldung als \"%1\" ist fehlgeschlagen.").arg(login.User) +
        QStringLiteral("\n\n");
    EXPECT_TRUE(texts[0].startsWith(lead)) << texts[0].toStdString();
    EXPECT_GT(texts[0].size(), lead.size() + 10) << "with the server's reason";
    EXPECT_FALSE(texts[0].contains(wrong)) << "no password in the window";
}

// An administrator that may make catalogues and users but may not read the server's user list:
// the reason is shown once, the dialog stays logged in with the schemas it could read, an empty
// user list, and the proposed names in every user field (owner "jov_admin", the default user), so
// the user can go on with them; logging out still works. With the list read, each user field
// selects its proposed name when the list holds it and is empty otherwise.
TEST_F(AdminWindow, ALoginThatMayNotReadTheUserListKeepsTheProposedNames)
{
    const QString adminCs = testcat::TTestCatalogue::MariaDBAdminConnectionString();
    const Login server = LoginOf(qEnvironmentVariable("JOV_MARIADB_ODBC"));
    if (adminCs.isEmpty() || server.Template.isEmpty())
        GTEST_SKIP() << "no administrator login to the MariaDB server";
    UseMariaDB(server);
    struct Account
    {
        const char *Kind;
        bool MayReadUsers;
        QString Name;
    } accounts[] = {{"no user list", false, Unique("jovnolist")},
                    {"user list", true, Unique("jovlist")}};
    const QString password = QStringLiteral("Adm1nPw%1").arg(getpid());
    FSecrets << password;
    struct Drop
    {
        QString AdminCs;
        QStringList Names;
        ~Drop()
        {
            try {
                TADOConnection admin;
                admin.SetLoginPrompt(false);
                admin.SetConnectionString(AdminCs);
                admin.Open();
                for (const QString &name : Names)
                    for (const char *host : {"127.0.0.1", "localhost"})
                        admin.Execute(QStringLiteral("DROP USER IF EXISTS '%1'@'%2'")
                                          .arg(name, QLatin1String(host)));
            } catch (const std::exception &) {
            }
        }
    } drop{adminCs, {accounts[0].Name, accounts[1].Name}};
    {
        TADOConnection admin;
        admin.SetLoginPrompt(false);
        admin.SetConnectionString(adminCs);
        admin.Open();
        for (const Account &a : accounts) {
            for (const char *host : {"127.0.0.1", "localhost"}) {
                const QString who = QStringLiteral("'%1'@'%2'").arg(a.Name, QLatin1String(host));
                admin.Execute(
                    QStringLiteral("CREATE USER %1 IDENTIFIED BY '%2'").arg(who, password));
                admin.Execute(QStringLiteral("GRANT CREATE USER ON *.* TO %1").arg(who));
                admin.Execute(
                    QStringLiteral("GRANT ALL PRIVILEGES ON `jovtest\\_%`.* TO %1").arg(who));
                // The test's own database: a schema the account sees in the list.
                admin.Execute(QStringLiteral("GRANT SELECT ON `%1`.* TO %2")
                                  .arg(qEnvironmentVariable("JOV_MARIADB_DATABASE",
                                                            QStringLiteral("jovtest")),
                                       who));
                if (a.MayReadUsers)
                    admin.Execute(QStringLiteral("GRANT SELECT ON mysql.user TO %1").arg(who));
            }
        }
    }
    // Said once, in plain German and without the server's own words: for the create dialog with
    // what it means for the users to be made and the rights that takes.
    const QString lead = QStringLiteral("Dieses Konto darf die Benutzer des Servers nicht lesen");
    for (const Account &a : accounts) {
        Login login = server;
        login.User = a.Name;
        login.Password = password;
        for (const char *kind : {"TfrmAdminCreateDatabase", "TfrmAdminUpdateDatabase"}) {
            SCOPED_TRACE(std::string(a.Kind) + ", " + kind);
            FScript.Clear();
            FScript.On(QLatin1String(kind), [&](TForm *form) {
                TFrameAdminAdmLogin *frame = nullptr;
                TComboBox *schemas = nullptr;
                // Each user field with the name proposed for it.
                std::vector<std::pair<TComboBox *, QString>> users;
                if (auto *create = dynamic_cast<TfrmAdminCreateDatabase *>(form)) {
                    frame = create->LoginFrame();
                    schemas = create->ExistingSchemaCombo();
                    const QString owner = create->Params()->OwnerUser();
                    const QString user = create->Params()->DefaultUser();
                    EXPECT_EQ(owner, QStringLiteral("jov_admin"));
                    EXPECT_FALSE(user.isEmpty());
                    users = {{create->NewOwner().User, owner},
                             {create->ExistingOwner().User, owner},
                             {create->NewDefault().User, user},
                             {create->ExistingDefault().User, user}};
                } else {
                    auto *update = static_cast<TfrmAdminUpdateDatabase *>(form);
                    frame = update->LoginFrame();
                    schemas = update->SchemaCombo();
                    users = {{update->Owner().User, QStringLiteral("jov_admin")}};
                }
                LogIn(frame, login, login.Password);
                const QStringList texts = FScript.Texts();
                if (a.MayReadUsers) {
                    EXPECT_TRUE(texts.isEmpty()) << texts.join(" / ").toStdString();
                } else {
                    EXPECT_EQ(texts.size(), 1) << texts.join(" / ").toStdString();
                    EXPECT_TRUE(texts.value(0).startsWith(lead)) << texts.value(0).toStdString();
                    EXPECT_FALSE(
                        texts.value(0).contains(QLatin1String("denied"), Qt::CaseInsensitive))
                        << "no server text: " << texts.value(0).toStdString();
                    const bool create =
                        QLatin1String(kind) == QLatin1String("TfrmAdminCreateDatabase");
                    EXPECT_EQ(texts.value(0).contains(QLatin1String("CREATE USER")), create)
                        << "the rights a creation of users needs: " << texts.value(0).toStdString();
                }
                EXPECT_EQ(frame->ToggleButton()->Caption(), QStringLiteral("Abmelden"))
                    << "logged in";
                EXPECT_TRUE(frame->ToggleButton()->Enabled());
                EXPECT_FALSE(frame->AdminEdit()->Enabled());
                EXPECT_GT(schemas->ItemCount(), 0) << "the schemas it may see";
                for (const auto &[combo, proposed] : users) {
                    EXPECT_TRUE(combo->Enabled()) << "a name can be typed";
                    if (!a.MayReadUsers) {
                        EXPECT_EQ(combo->ItemCount(), 0);
                        EXPECT_EQ(combo->Text(), proposed) << "the proposal stays";
                        continue;
                    }
                    EXPECT_GT(combo->ItemCount(), 0);
                    const int index = combo->IndexOf(proposed);
                    EXPECT_EQ(combo->ItemIndex(), index) << proposed.toStdString();
                    EXPECT_EQ(combo->Text(), index >= 0 ? proposed : QString())
                        << proposed.toStdString();
                }
                testscreens::Save(form, QLatin1String(kind) +
                                            (a.MayReadUsers ? QStringLiteral("_userlist")
                                                            : QStringLiteral("_nouserlist")));
                frame->ToggleButton()->Click();
                EXPECT_EQ(frame->ToggleButton()->Caption(), QStringLiteral("Anmelden"))
                    << "logged out again";
                EXPECT_TRUE(frame->AdminEdit()->Enabled());
                return int(mrAbort);
            });
            if (QLatin1String(kind) == QLatin1String("TfrmAdminCreateDatabase"))
                ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseCreate));
            else
                ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseUpdate));
            EXPECT_FALSE(FModul.AdminConnected());
        }
    }
}

// "Neue Datenbank" as an account that may create the test schemas but neither make users nor
// read the server's user list: right after the login the dialog says once, in plain German, that
// new users will fail and which rights they take; the run then fails at the owner's creation,
// names that step with the server's reason, and takes back the schema it made. The next dialog
// starts from what was typed (server, administrator, schema, users; no password).
TEST_F(AdminWindow, AFailedCreateLeavesNoSchemaAndTheNextDialogKeepsWhatWasTyped)
{
    const QString adminCs = testcat::TTestCatalogue::MariaDBAdminConnectionString();
    const Login server = LoginOf(qEnvironmentVariable("JOV_MARIADB_ODBC"));
    if (adminCs.isEmpty() || server.Template.isEmpty())
        GTEST_SKIP() << "no administrator login to the MariaDB server";
    UseMariaDB(server);
    Login limited = server;
    limited.User = Unique("jovlimwin");
    limited.Password = QStringLiteral("Lim1tPw%1").arg(getpid());
    FSecrets << limited.Password;
    testsrv::TMariaDBAccount account(adminCs, limited.User, limited.Password,
                                     {QStringLiteral("CREATE, DROP ON `jovtest\\_%`.*")});
    ASSERT_TRUE(account.Error().isEmpty()) << account.Error().toStdString();
    const QString schema = Unique("jovtest_fail");
    const QString owner = Unique("jovownfail");
    const QString user = Unique("jovdeffail");
    const QString ownerPassword = QStringLiteral("Own3r'pw");
    const QString userPassword = QStringLiteral("Us3r'pw");
    FSecrets << ownerPassword << userPassword;
    MariaDBCleanup cleanup{adminCs, schema, {owner, user}};

    FScript.On(QStringLiteral("TfrmAdminCreateDatabase"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminCreateDatabase *>(form);
        LogIn(dialog->LoginFrame(), limited, limited.Password);
        const QStringList texts = FScript.Texts();
        EXPECT_EQ(texts.size(), 1) << texts.join(" / ").toStdString();
        EXPECT_TRUE(texts.value(0).startsWith(
            QStringLiteral("Dieses Konto darf die Benutzer des Servers nicht lesen.")))
            << texts.value(0).toStdString();
        EXPECT_TRUE(dialog->OKButton()->Enabled());
        dialog->NewSchemaEdit()->SetText(schema);
        dialog->NewOwner().User->SetText(owner);
        dialog->NewOwner().Password->SetText(ownerPassword);
        dialog->NewDefault().User->SetText(user);
        dialog->NewDefault().Password->SetText(userPassword);
        dialog->OKButton()->Click();
        return dialog->ModalResult();
    });
    ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseCreate));
    EXPECT_EQ(Top(),
              QStringLiteral("FEHLER : Der Katalog konnte nicht vollständig angelegt werden."))
        << Pane();
    const QString pane = FWindow->LogPane()->Text();
    EXPECT_TRUE(
        pane.contains(QStringLiteral("Benutzer \"%1\" konnte nicht angelegt werden.").arg(owner)))
        << Pane();
    EXPECT_TRUE(pane.contains(QStringLiteral("CREATE USER"))) << "the server's reason: " << Pane();
    EXPECT_FALSE(pane.contains(QStringLiteral("Schritt \"\""))) << Pane();
    EXPECT_TRUE(pane.contains(QStringLiteral("Schema \"%1\" gelöscht.").arg(schema))) << Pane();
    {
        TADOConnection con;
        con.SetLoginPrompt(false);
        con.SetConnectionString(adminCs);
        con.Open();
        TADOQuery q(&con);
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata "
                                "WHERE SCHEMA_NAME = :S"));
        q.Parameters().ParamByName(QStringLiteral("S")).SetValue(schema);
        q.Open();
        EXPECT_EQ(q.Fields(0).AsInteger(), 0) << "the schema the run made is gone";
    }

    // The retry starts from what was typed; the passwords are asked again.
    FScript.Clear();
    FScript.On(QStringLiteral("TfrmAdminCreateDatabase"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminCreateDatabase *>(form);
        TFrameAdminAdmLogin *frame = dialog->LoginFrame();
        EXPECT_EQ(frame->HostEdit()->Text(), limited.Host);
        EXPECT_EQ(frame->AdminEdit()->Text(), limited.User);
        EXPECT_TRUE(frame->PasswordEdit()->Text().isEmpty());
        EXPECT_EQ(dialog->NewSchemaEdit()->Text(), schema);
        EXPECT_EQ(dialog->NewOwner().User->Text(), owner);
        EXPECT_EQ(dialog->NewDefault().User->Text(), user);
        EXPECT_TRUE(dialog->NewOwner().Password->Text().isEmpty());
        testscreens::Save(form, QStringLiteral("TfrmAdminCreateDatabase_retry"));
        // The schema is free again: the retry's login sees no schema of that name.
        LogIn(frame, limited, limited.Password);
        EXPECT_LT(dialog->ExistingSchemaCombo()->IndexOf(schema.toUpper()), 0);
        testscreens::Save(form, QStringLiteral("TfrmAdminCreateDatabase_retry_loggedin"));
        dialog->CancelButton()->Click();
        return dialog->ModalResult();
    });
    ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseCreate));
    EXPECT_EQ(Top(), QStringLiteral("Das Anlegen des Katalogs wurde abgebrochen."));
}

TEST_F(AdminWindow, VersionOneCatalogueIsUpgradedToTheNewestFromTheWindow)
{
    std::unique_ptr<testcat::TTestCatalogue> cat;
    const QString adminCs = testcat::TTestCatalogue::MariaDBAdminConnectionString();
    if (adminCs.isEmpty())
        GTEST_SKIP() << "no administrator login to the MariaDB server";
    JOV_MAKE_CATALOGUE(cat, System::MariaDB, 1);
    // The administrator lists the server's users for the owner list.
    const Login login = LoginOf(adminCs);
    UseMariaDB(login);
    FScript.On(QStringLiteral("TfrmAdminUpdateDatabase"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminUpdateDatabase *>(form);
        EXPECT_FALSE(dialog->OKButton()->Enabled());
        LogIn(dialog->LoginFrame(), login, login.Password);
        EXPECT_TRUE(dialog->OKButton()->Enabled()) << Pane();
        // Nothing chosen: errors 10 and 11 both.
        dialog->OKButton()->Click();
        EXPECT_EQ(FScript.Texts(),
                  (QStringList{QStringLiteral("Bitte wählen Sie ein Schema."),
                               QStringLiteral(
                                   "Das Schema hat keine Versionstabelle und ist kein Katalog.")}));
        ChooseSchema(dialog, cat->Schema());
        EXPECT_EQ(dialog->Version(), 1);
        EXPECT_EQ(dialog->CurrentVersionLabel()->Caption(), QStringLiteral("Aktuelle Version: 1"));
        dialog->Owner().Check->SetChecked(false); // the run logs in as the administrator
        testscreens::Save(form, QStringLiteral("TfrmAdminUpdateDatabase_chosen"));
        dialog->OKButton()->Click();
        return dialog->ModalResult();
    });
    ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseUpdate));
    EXPECT_EQ(Top(), QStringLiteral("Der Katalog wurde aktualisiert.")) << Pane();
    EXPECT_EQ(cat->SchemaVersion(), 4);
    EXPECT_FALSE(FModul.AdminConnected());

    // At the newest version the dialog refuses with error 12.
    FScript.Clear();
    FScript.On(QStringLiteral("TfrmAdminUpdateDatabase"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminUpdateDatabase *>(form);
        LogIn(dialog->LoginFrame(), login, login.Password);
        ChooseSchema(dialog, cat->Schema());
        dialog->OKButton()->Click();
        EXPECT_EQ(dialog->ModalResult(), mrNone);
        // Logging out turns OK off.
        dialog->LoginFrame()->ToggleButton()->Click();
        EXPECT_FALSE(dialog->OKButton()->Enabled());
        dialog->CancelButton()->Click();
        return dialog->ModalResult();
    });
    ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseUpdate));
    EXPECT_EQ(FScript.Texts(),
              QStringList{QStringLiteral("Der Katalog hat bereits die neueste Version.")});
    EXPECT_EQ(Top(), QStringLiteral("Die Aktualisierung des Katalogs wurde abgebrochen."));
}

namespace {} // namespace

TEST_F(AdminWindow, DataLoginThenImageSizesOfImportedPicturesAreFilledIn)
{
    std::unique_ptr<testcat::TTestCatalogue> cat;
    JOV_MAKE_CATALOGUE(cat, System::MariaDB, 4);
    const QString jpeg = testenv::TestDataFolder() + QStringLiteral("jpeg/");
    const std::vector<int> ids = admintest::Import(
        *cat, {jpeg + QStringLiteral("orientation/deb-imaging__orientation_6.jpg"),
               jpeg + QStringLiteral("orientation/deb-imaging__orientation_0.jpg"),
               jpeg + QStringLiteral("orientation/deb-goexif__f8-exif.jpg")});
    ASSERT_EQ(ids.size(), 3u);
    auto con = cat->Connect();
    con->Execute(QStringLiteral("UPDATE JOV_IMAGEDATA SET ORGWIDTH = NULL, ORGHEIGHT = NULL"));
    const Login login = LoginOf(qEnvironmentVariable("JOV_MARIADB_ODBC"));
    UseMariaDB(login);

    FScript.On(QStringLiteral("TfrmAdminLogin"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminLogin *>(form);
        dialog->HostEdit()->SetText(login.Host);
        dialog->DatabaseEdit()->SetText(cat->DatabaseName());
        dialog->UsernameEdit()->SetText(login.User);
        dialog->PasswordEdit()->SetText(login.Password);
        dialog->OKButton()->Click();
        return dialog->ModalResult();
    });
    DataLogin(*FWindow);
    EXPECT_EQ(Top(), QStringLiteral("Die Anmeldung am Katalog war erfolgreich.")) << Pane();
    EXPECT_FALSE(FWindow->AcDatenLogin->Enabled());
    EXPECT_TRUE(FWindow->AcDatenLogoff->Enabled());
    EXPECT_TRUE(FWindow->AcDatenUpdate->Enabled());
    testscreens::Save(FWindow.get(), QStringLiteral("TfrmAdminMain_loggedon"));

    bool commandsOffInside = true;
    FScript.On(QStringLiteral("TfrmAdminUpdateData"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminUpdateData *>(form);
        dialog->SetPauseMs(0);
        commandsOffInside = !FWindow->AcDatenUpdate->Enabled() && !FWindow->AcPrgClose->Enabled();
        dialog->StartButton()->Click();
        // The steps run from the event loop; the window answers meanwhile.
        EXPECT_FALSE(dialog->StartButton()->Visible()) << "the click only begins the update";
        EXPECT_TRUE(testenv::WaitUntil([&] { return dialog->StartButton()->Visible(); }, 60000));
        EXPECT_TRUE(dialog->StartButton()->Visible()) << "done: the button reads OK";
        EXPECT_EQ(dialog->StartButton()->Caption(), QStringLiteral("OK"));
        EXPECT_FALSE(dialog->AbortButton()->Enabled());
        EXPECT_EQ(dialog->OverallBar()->Position(), 2);
        testscreens::Save(form, QStringLiteral("TfrmAdminUpdateData_done"));
        dialog->StartButton()->Click();
        return dialog->ModalResult();
    });
    FWindow->AcDatenUpdate->Execute();
    EXPECT_TRUE(commandsOffInside);
    EXPECT_EQ(Top(), QStringLiteral("Die Bildgrößen wurden ergänzt.")) << Pane();
    EXPECT_TRUE(FWindow->AcDatenUpdate->Enabled());
    TADOQuery q(con.get());
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM JOV_IMAGEDATA WHERE ORGWIDTH IS NULL OR "
                            "ORGHEIGHT IS NULL OR ORGWIDTH <= 0 OR ORGHEIGHT <= 0"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 0) << "every size is filled in";

    // Stopped after the first image: that one is finished, the window closes only after the loop
    // has ended and the list is closed.
    con->Execute(QStringLiteral("UPDATE JOV_IMAGEDATA SET ORGWIDTH = NULL, ORGHEIGHT = NULL"));
    FScript.On(QStringLiteral("TfrmAdminUpdateData"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminUpdateData *>(form);
        dialog->SetPauseMs(0);
        int resultInLoop = -1;
        dialog->OnImageDone = [&](TfrmAdminUpdateData *sender, int handled) {
            // A click while the first image is in hand: the event loop delivers it before the
            // next image.
            if (handled == 1)
                QMetaObject::invokeMethod(
                    sender, [sender] { sender->AbortButton()->Click(); }, Qt::QueuedConnection);
            resultInLoop = std::max(resultInLoop, sender->ModalResult());
        };
        dialog->StartButton()->Click();
        EXPECT_TRUE(testenv::WaitUntil([&] { return dialog->ModalResult() != mrNone; }, 60000));
        EXPECT_EQ(resultInLoop, mrNone) << "no result is set while the loop runs";
        return dialog->ModalResult();
    });
    FWindow->AcDatenUpdate->Execute();
    EXPECT_EQ(Top(), QStringLiteral("Das Ergänzen der Bildgrößen wurde abgebrochen.")) << Pane();
    TADOQuery filled(con.get());
    filled.SetSQL(QStringLiteral("SELECT COUNT(*) FROM JOV_IMAGEDATA WHERE ORGWIDTH > 0"));
    filled.Open();
    EXPECT_EQ(filled.Fields(0).AsInteger(), 1) << "only the image in hand";
    EXPECT_FALSE(FModul.UpdateImageSizeActive()) << "the list is closed";

    FWindow->AcDatenLogoff->Execute();
    EXPECT_EQ(Top(), QStringLiteral("Die Verbindung zum Katalog wurde getrennt."));
    EXPECT_TRUE(FWindow->AcDatenLogin->Enabled());
    EXPECT_FALSE(FWindow->AcDatenLogoff->Enabled());
    EXPECT_FALSE(FWindow->AcDatenUpdate->Enabled());
}

// The database-system dialog offers the drivers the ODBC driver manager has: the MariaDB driver
// under the description of its registration, no Oracle driver (none is installed), and the
// Firebird client library.
TEST_F(AdminWindow, DatabaseSystemDialogOffersTheInstalledDrivers)
{
    EXPECT_EQ(FWindow->InstalledDriver(QStringLiteral("mysql-5")), "MariaDB Connector/ODBC");
    EXPECT_EQ(FWindow->InstalledDriver(QStringLiteral("oracle-11g")), "");
    EXPECT_FALSE(FWindow->InstalledDriver(QStringLiteral("firebird-2")).isEmpty());
    FScript.On(QStringLiteral("TfrmAdminSelectDBMS"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminSelectDBMS *>(form);
        dialog->DBMSCombo()->SetItemIndex(2);
        dialog->DBMSSelected();
        EXPECT_EQ(dialog->DriverCombo()->Items(), QStringList{"MariaDB Connector/ODBC"});
        EXPECT_EQ(dialog->DBMS(), "mysql-5");
        testscreens::Save(form, QStringLiteral("TfrmAdminSelectDBMS_mariadb"));
        dialog->CancelButton()->Click();
        return dialog->ModalResult();
    });
    FWindow->AcDatabaseSelectDBMS->Execute();
    EXPECT_EQ(Top(), QStringLiteral("Die Wahl des Datenbanksystems wurde abgebrochen."));
}

// The way through a Firebird server keeps the server's dialog: a host (at first "localhost"), the
// administrator's name and password, and a default user set up on the server.
TEST_F(AdminWindow, FirebirdThroughAServerAsksForTheServerAndItsAdministrator)
{
    FSetting.Optionen->ChangeDBODBC(QStringLiteral("firebird-2"));
    FModul.SetFirebirdServer(true);
    FScript.On(QStringLiteral("TfrmAdminCreateDatabaseFile"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminCreateDatabaseFile *>(form);
        EXPECT_TRUE(dialog->Server());
        EXPECT_TRUE(dialog->HostEdit()->Enabled());
        EXPECT_EQ(dialog->HostEdit()->Text(), "localhost");
        EXPECT_EQ(dialog->AdminEdit()->Text(), "");
        EXPECT_TRUE(dialog->Default().Check->Checked());
        EXPECT_TRUE(dialog->Default().User->Enabled());
        testscreens::Save(form, QStringLiteral("TfrmAdminCreateDatabaseFile_server"));
        dialog->AdminEdit()->SetText(QStringLiteral("SYSDBA"));
        dialog->OKButton()->Click();
        EXPECT_EQ(FScript.Texts(),
                  QStringList{QStringLiteral(
                      "Bitte geben Sie den Namen und das Passwort des Administrators ein.")})
            << "the server wants a password";
        dialog->CancelButton()->Click();
        return dialog->ModalResult();
    });
    ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseCreate));
    EXPECT_EQ(Top(), QStringLiteral("Das Anlegen des Katalogs wurde abgebrochen.")) << Pane();

    FScript.On(QStringLiteral("TfrmAdminUpdateDatabaseFile"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminUpdateDatabaseFile *>(form);
        EXPECT_TRUE(dialog->HostEdit()->Enabled());
        EXPECT_EQ(dialog->HostEdit()->Text(), "localhost");
        EXPECT_EQ(dialog->AliasEdit()->Text(), "jov") << "a server knows its databases by alias";
        dialog->CancelButton()->Click();
        return dialog->ModalResult();
    });
    ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseUpdate));
    EXPECT_EQ(Top(), QStringLiteral("Die Aktualisierung des Katalogs wurde abgebrochen."))
        << Pane();

    // Without the server's configuration folder both are refused.
    FModul.SetFirebirdRootDir(testenv::TempFolder() + QStringLiteral("kein-firebird/"));
    ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseCreate));
    EXPECT_EQ(Top(), QStringLiteral("Das Anlegen des Katalogs wurde abgebrochen."));
    EXPECT_EQ(Top(1),
              QStringLiteral(
                  "FEHLER : Die Firebird-Konfiguration (databases.conf) wurde nicht gefunden."));
}

// Through a Firebird server of the test's own: the file is made by the server, the alias goes
// into the server's alias file, the default user is created on the server, and the warning about
// the server's restart comes before the success line.
TEST_F(AdminWindow, FirebirdThroughAServerMakesTheFileWithItsAliasAndUser)
{
    testsrv::TFirebirdServer server(testenv::TempFolder() + QStringLiteral("fbserver"));
    if (!server.Running())
        GTEST_SKIP() << server.Error().toStdString();
    FSetting.Optionen->ChangeDBODBC(QStringLiteral("firebird-2"));
    FModul.SetFirebirdServer(true);
    const QString folder = QDir(testenv::TempFolder() + QStringLiteral("fbserver")).absolutePath();
    const QString name = Unique("jovsrv");
    FSecrets << server.Password() << QStringLiteral("Le'ser;pw");
    FScript.On(QStringLiteral("TfrmAdminCreateDatabaseFile"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminCreateDatabaseFile *>(form);
        dialog->HostEdit()->SetText(QStringLiteral("localhost/%1").arg(server.Port()));
        dialog->AdminEdit()->SetText(QStringLiteral("SYSDBA"));
        dialog->PasswordEdit()->SetText(server.Password());
        dialog->SchemaEdit()->SetText(name);
        dialog->FolderEdit()->SetText(folder);
        dialog->Default().User->SetText(QStringLiteral("jovleser"));
        dialog->Default().Password->SetText(QStringLiteral("Le'ser;pw"));
        dialog->OKButton()->Click();
        return dialog->ModalResult();
    });
    ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseCreate));
    EXPECT_EQ(Top(), QStringLiteral("Der Katalog wurde angelegt.")) << Pane();
    EXPECT_EQ(Top(1),
              QStringLiteral("WARNUNG : Der Firebird-Server kennt den neuen Alias erst nach einem "
                             "Neustart; prüfen Sie die Rechte der Datenbankdatei für den Server."));
    EXPECT_TRUE(FWindow->LogPane()->LineItalic(1)) << "a warning line is italic";
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".fdb");
    EXPECT_TRUE(QFile::exists(file));
    QFile conf(FFirebirdRoot + QStringLiteral("databases.conf"));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(conf.readAll()).count(name + QLatin1Char('=') + file), 1)
        << "the alias is entered once";
    EXPECT_FALSE(FModul.AdminConnected());
    // The default user is a user of the server now.
    TADOConnection con;
    con.SetLoginPrompt(false);
    con.SetConnectionString(
        QStringLiteral("Driver={Firebird/InterBase(r) driver};DbName=%1;Uid=jovleser;Pwd={%2};"
                       "Role=JOV_DATA;")
            .arg(server.DatabaseName(name + QStringLiteral(".fdb")), QStringLiteral("Le'ser;pw")));
    con.Open();
    EXPECT_EQ(GetSchemaVersion(con, QStringLiteral("firebird-2"), name), 4);
}

// Run by an ordinary user (CI runs as root: a throwaway account, see unprivileged.h): the part
// below, then the check that nothing outside the account's own folder was written (which only
// that throwaway account can show: a run without root leaves it out).
TEST(AdminWindowAsAUser, FirebirdFileWithTheDialogsDefaultsWritesOnlyTheUsersOwnFiles)
{
    unpriv::TAccount account;
    QString error;
    ASSERT_TRUE(unpriv::Account(account, &error)) << error.toStdString();
    unpriv::THome home(account);
    ASSERT_TRUE(home.Valid());
    unpriv::TSnapshot before;
    before.Take(unpriv::TSnapshot::FirebirdSystemFolders());
    const unpriv::TRunResult run = unpriv::RunTestAsAccount(
        account, home, QStringLiteral("AdminWindow.DISABLED_FirebirdFileWithTheDialogsDefaults"),
        {}, 240000);
    unpriv::TSnapshot after;
    after.Take(unpriv::TSnapshot::FirebirdSystemFolders());
    EXPECT_TRUE(run.Finished) << run.Output.toStdString();
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        << run.Output.toStdString();
    EXPECT_EQ(before.Differences(after), QStringList()) << "the system's Firebird folders";
    if (!account.Dropped)
        GTEST_SKIP() << "what the part wrote outside its folder shows only for an account of its "
                        "own, which needs root to make";
    EXPECT_EQ(unpriv::FilesOwnedOutside(account, {home.Path()}), QStringList())
        << "files of " << account.Name.toStdString() << " outside its own folder";
}

// The ordinary user's part: the settings as they come (a Firebird file without a server), every
// dialog answered with its defaults.
TEST_F(AdminWindow, DISABLED_FirebirdFileWithTheDialogsDefaults)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    EXPECT_EQ(FWindow->Protocol(), "firebird-2");
    EXPECT_FALSE(FModul.FirebirdServer());
    // Every dialog offers JOVSystem's own catalogue, the file its first start makes and opens.
    const QString folder = FSetting.Optionen->AppDataFolder() + QStringLiteral("Katalog/");
    const QString file = folder + QStringLiteral("jov.fdb");
    auto conf = [&] {
        QFile f(FFirebirdRoot + QStringLiteral("databases.conf"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray confBefore = conf();
    auto version = [&] {
        TADOConnection con;
        con.SetLoginPrompt(false);
        con.SetConnectionString(dbtest::FirebirdConnectionString(file));
        con.Open();
        return GetSchemaVersion(con, QStringLiteral("firebird-2"), QStringLiteral("jov"));
    };

    // Create.
    FScript.On(QStringLiteral("TfrmAdminCreateDatabaseFile"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminCreateDatabaseFile *>(form);
        EXPECT_FALSE(dialog->Server());
        EXPECT_FALSE(dialog->HostEdit()->Enabled());
        EXPECT_EQ(dialog->HostEdit()->Text(), "");
        EXPECT_EQ(dialog->AdminEdit()->Text(), "JOV");
        EXPECT_EQ(dialog->PasswordEdit()->Text(), "") << "no password needed";
        EXPECT_EQ(dialog->FolderEdit()->Text(), folder);
        EXPECT_FALSE(dialog->Default().Check->Checked()) << "a file has no users to set up";
        EXPECT_FALSE(dialog->Default().Check->Enabled());
        testscreens::Save(form, QStringLiteral("TfrmAdminCreateDatabaseFile_file"));
        dialog->OKButton()->Click();
        return dialog->ModalResult();
    });
    ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseCreate));
    EXPECT_EQ(Top(), QStringLiteral("Der Katalog wurde angelegt.")) << Pane();
    EXPECT_EQ(
        Top(1),
        QStringLiteral(
            "Der Katalog ist die Datei \"%1\"; JOVSystem öffnet sie ohne Server über diesen Pfad.")
            .arg(file))
        << Pane();
    EXPECT_FALSE(FWindow->LogPane()->Text().contains(
        QStringLiteral("Der Firebird-Server kennt den neuen Alias erst nach einem Neustart; prüfen "
                       "Sie die Rechte der Datenbankdatei für den Server.")))
        << "no server to restart";
    for (int i = 0; i < FWindow->LogPane()->LineCount(); ++i)
        EXPECT_FALSE(FWindow->LogPane()->LineBold(i)) << "no error line: " << Pane();
    ASSERT_TRUE(QFile::exists(file)) << Pane();
    EXPECT_EQ(QFileInfo(file).ownerId(), ::getuid());
    EXPECT_EQ(version(), 4);
    EXPECT_EQ(conf(), confBefore) << "no alias anywhere";
    EXPECT_FALSE(FModul.AdminConnected());

    // Open: the data login.
    FScript.On(QStringLiteral("TfrmAdminLogin"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminLogin *>(form);
        EXPECT_EQ(dialog->DatabaseEdit()->Text(), file);
        EXPECT_EQ(dialog->UsernameEdit()->Text(), "JOV");
        dialog->OKButton()->Click();
        return dialog->ModalResult();
    });
    DataLogin(*FWindow);
    EXPECT_EQ(Top(), QStringLiteral("Die Anmeldung am Katalog war erfolgreich.")) << Pane();
    FWindow->AcDatenLogoff->Execute();
    EXPECT_EQ(Top(), QStringLiteral("Die Verbindung zum Katalog wurde getrennt.")) << Pane();

    // Upgrade: a catalogue of version 1 in the same place.
    {
        std::unique_ptr<testcat::TTestCatalogue> cat;
        JOV_MAKE_CATALOGUE(cat, System::Firebird, 1);
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::copy(cat->DatabaseName(), file));
    }
    EXPECT_EQ(version(), 1);
    FScript.On(QStringLiteral("TfrmAdminUpdateDatabaseFile"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminUpdateDatabaseFile *>(form);
        EXPECT_FALSE(dialog->HostEdit()->Enabled());
        EXPECT_EQ(dialog->AliasEdit()->Text(), file);
        EXPECT_EQ(dialog->AdminEdit()->Text(), "JOV");
        dialog->ToggleButton()->Click();
        EXPECT_TRUE(testenv::WaitUntil([&] { return !dialog->Connecting(); }, 60000));
        EXPECT_EQ(dialog->Version(), 1) << Pane();
        testscreens::Save(form, QStringLiteral("TfrmAdminUpdateDatabaseFile_file"));
        dialog->OKButton()->Click();
        return dialog->ModalResult();
    });
    ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseUpdate));
    EXPECT_EQ(Top(), QStringLiteral("Der Katalog wurde aktualisiert.")) << Pane();
    EXPECT_EQ(version(), 4);
    EXPECT_EQ(conf(), confBefore);
    EXPECT_FALSE(FModul.AdminConnected());
    testscreens::Save(FWindow.get(), QStringLiteral("TfrmAdminMain_file"));
}

// Once the dialog is connected its catalogue is fixed: the alias field stays off from the click
// until the logout, and OK upgrades the catalogue whose version was read, even when the field was
// changed behind the user's back (a second catalogue of version 1 stays as it was).
TEST_F(AdminWindow, FirebirdUpgradeKeepsToTheCatalogueItConnectedTo)
{
    std::unique_ptr<testcat::TTestCatalogue> cat;
    JOV_MAKE_CATALOGUE(cat, System::Firebird, 1);
    std::unique_ptr<testcat::TTestCatalogue> other;
    JOV_MAKE_CATALOGUE(other, System::Firebird, 1);
    FSetting.Optionen->ChangeDBODBC(QStringLiteral("firebird-2"));
    FScript.On(QStringLiteral("TfrmAdminUpdateDatabaseFile"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminUpdateDatabaseFile *>(form);
        dialog->PasswordEdit()->SetText(QStringLiteral("embedded-login"));
        dialog->AliasEdit()->SetText(cat->DatabaseName());
        dialog->ToggleButton()->Click();
        // The answer comes later, on the window's thread.
        EXPECT_FALSE(dialog->AliasEdit()->Enabled()) << "off while the login is under way";
        EXPECT_TRUE(testenv::WaitUntil([&] { return !dialog->Connecting(); }, 60000));
        EXPECT_EQ(dialog->Version(), 1) << Pane();
        EXPECT_TRUE(dialog->OKButton()->Enabled()) << Pane();
        EXPECT_FALSE(dialog->AliasEdit()->Enabled()) << "fixed while connected";
        dialog->AliasEdit()->SetText(other->DatabaseName());
        dialog->OKButton()->Click();
        EXPECT_EQ(dialog->Params()->Schema(), cat->DatabaseName());
        return dialog->ModalResult();
    });
    ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseUpdate));
    EXPECT_EQ(Top(), QStringLiteral("Der Katalog wurde aktualisiert.")) << Pane();
    EXPECT_EQ(cat->SchemaVersion(), 4);
    EXPECT_EQ(other->SchemaVersion(), 1) << "the other catalogue is left alone";

    // After the logout the field is free again and a new login reads the new catalogue's version.
    FScript.On(QStringLiteral("TfrmAdminUpdateDatabaseFile"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminUpdateDatabaseFile *>(form);
        dialog->PasswordEdit()->SetText(QStringLiteral("embedded-login"));
        dialog->AliasEdit()->SetText(cat->DatabaseName());
        dialog->ToggleButton()->Click();
        EXPECT_TRUE(testenv::WaitUntil([&] { return !dialog->Connecting(); }, 60000));
        EXPECT_EQ(dialog->Version(), 4);
        dialog->ToggleButton()->Click(); // logout
        EXPECT_TRUE(dialog->AliasEdit()->Enabled());
        EXPECT_FALSE(dialog->OKButton()->Enabled());
        EXPECT_EQ(dialog->Version(), -1) << "the version read went with the logout";
        dialog->AliasEdit()->SetText(other->DatabaseName());
        dialog->ToggleButton()->Click();
        EXPECT_TRUE(testenv::WaitUntil([&] { return !dialog->Connecting(); }, 60000));
        EXPECT_EQ(dialog->Version(), 1);
        dialog->CancelButton()->Click();
        return dialog->ModalResult();
    });
    admwin::RunCommand(*FWindow, FWindow->AcDatabaseUpdate);
    EXPECT_EQ(other->SchemaVersion(), 1);
}

TEST_F(AdminWindow, FirebirdUpgradeConnectsToTheTypedDatabaseAndBringsItToTheNewest)
{
    std::unique_ptr<testcat::TTestCatalogue> cat;
    JOV_MAKE_CATALOGUE(cat, System::Firebird, 1);
    FSetting.Optionen->ChangeDBODBC(QStringLiteral("firebird-2"));
    FScript.On(QStringLiteral("TfrmAdminUpdateDatabaseFile"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminUpdateDatabaseFile *>(form);
        EXPECT_FALSE(dialog->OKButton()->Enabled());
        EXPECT_EQ(dialog->AliasEdit()->Text(),
                  FSetting.Optionen->AppDataFolder() + QStringLiteral("Katalog/jov.fdb"));
        EXPECT_EQ(dialog->AdminEdit()->Text(), "JOV");
        dialog->PasswordEdit()->SetText(QStringLiteral("embedded-login"));
        // Another database typed before the toggle: that one is opened (the engine of this
        // computer knows the file by its path).
        dialog->AliasEdit()->SetText(cat->DatabaseName());
        dialog->ToggleButton()->Click();
        EXPECT_TRUE(testenv::WaitUntil([&] { return !dialog->Connecting(); }, 60000));
        EXPECT_TRUE(dialog->OKButton()->Enabled()) << Pane();
        EXPECT_EQ(dialog->Version(), 1);
        EXPECT_EQ(dialog->CurrentVersionLabel()->Caption(), QStringLiteral("Aktuelle Version: 1"));
        EXPECT_EQ(dialog->ToggleButton()->Caption(), QStringLiteral("Abmelden"));
        testscreens::Save(form, QStringLiteral("TfrmAdminUpdateDatabaseFile_connected"));
        dialog->OKButton()->Click();
        return dialog->ModalResult();
    });
    ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseUpdate));
    EXPECT_EQ(Top(), QStringLiteral("Der Katalog wurde aktualisiert.")) << Pane();
    EXPECT_EQ(cat->SchemaVersion(), 4);
    EXPECT_FALSE(FModul.AdminConnected()) << "closed after the dialog";
}
