// JOVAdmin's logins against a server that takes the connection and never answers (a listener of
// the test's own): the administrator's login of the create dialog, the login of the Firebird
// upgrade dialog and the main window's data login each connect beside the window, which keeps
// answering, says where it connects to and has the commands off that would start a second connect
// or a run. Giving the login up (the dialog's cancel or close, the logoff, closing the main window)
// returns at once and tells nothing; a connect that reaches its bound is told once, with its
// reason; and a login to the real MariaDB server works afterwards. The lists a dialog reads after
// its login are read beside the window too, and so are the version of the catalogue chosen in the
// upgrade and delete dialogs (the newest choice wins) and the images of the picture-size update,
// while a second session of the administrator holds the table they read.

#include "../core/catalogue_import.h"
#include "adminwin_fixture.h"
#include "catalogue_fixture.h"
#include "claADOConnection.h"
#include "claADOQuery.h"
#include "claButtons.h"
#include "claComCtrls.h"
#include "claJOVAdminDataModul.h"
#include "claJOVAdminLog.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "dlgAdminCreateDatabase.h"
#include "dlgAdminDeleteDatabase.h"
#include "dlgAdminLogin.h"
#include "dlgAdminMain.h"
#include "dlgAdminUpdateData.h"
#include "dlgAdminUpdateDatabase.h"
#include "dlgAdminUpdateDatabaseFile.h"
#include "frmAdminAdmLogin.h"
#include "silent_server.h"
#include "uDBConnectionString.h"
#include "uJOVAdminUI.h"
#include "window_answers.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <optional>

using admwin::AdminSetting;
using admwin::DialogScript;
using testwin::AnsweringUntil;
using testwin::kAnswerBoundMs;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point AStart)
{
    return std::chrono::duration<double>(Clock::now() - AStart).count();
}

struct Login
{
    QString Host;
    QString Database;
    QString User;
    QString Password;
};

// What a stall case needs of a dialog with a login.
struct StallDialog
{
    TButton *Toggle = nullptr;
    TButton *OK = nullptr;
    TButton *Cancel = nullptr;
    TLabel *Status = nullptr; // says where the login connects to
    std::function<bool()> Connecting;
    std::function<void(const QString &host, const QString &user)> Fill;
};

StallDialog CreateDialogParts(TForm *form)
{
    auto *dialog = static_cast<TfrmAdminCreateDatabase *>(form);
    TFrameAdminAdmLogin *frame = dialog->LoginFrame();
    StallDialog d{frame->ToggleButton(),
                  dialog->OKButton(),
                  dialog->CancelButton(),
                  frame->CaptionLabel(),
                  [frame] { return frame->Connecting(); },
                  {}};
    d.Fill = [frame](const QString &host, const QString &user) {
        frame->HostEdit()->SetText(host);
        frame->AdminEdit()->SetText(user);
        frame->PasswordEdit()->SetText(QStringLiteral("geheim"));
    };
    return d;
}

StallDialog UpdateFileDialogParts(TForm *form)
{
    auto *dialog = static_cast<TfrmAdminUpdateDatabaseFile *>(form);
    StallDialog d{dialog->ToggleButton(),
                  dialog->OKButton(),
                  dialog->CancelButton(),
                  dialog->CurrentVersionLabel(),
                  [dialog] { return dialog->Connecting(); },
                  {}};
    d.Fill = [dialog](const QString &host, const QString &user) {
        dialog->HostEdit()->SetText(host);
        dialog->AdminEdit()->SetText(user);
        dialog->PasswordEdit()->SetText(QStringLiteral("geheim"));
    };
    return d;
}

class AdminStallLogin : public testing::Test
{
protected:
    void SetUp() override
    {
        FConnection = qEnvironmentVariable("JOV_MARIADB_ODBC");
        if (FConnection.isEmpty())
            GTEST_SKIP() << "no MariaDB server";
        ASSERT_GT(FSilent.Port(), 0);
        ASSERT_TRUE(FSetting.Read());
        // The Firebird way through a server needs its configuration folder.
        const QString root = testenv::TempFolder() + QStringLiteral("firebird/");
        QDir().mkpath(root);
        QFile conf(root + QStringLiteral("databases.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.close();
        FModul.SetFirebirdRootDir(root);
        for (const auto &item : TDBConnectionString::Parse(FConnection).Items) {
            const QString key = item.first.toUpper();
            if (key == QLatin1String("SERVER"))
                FReal.Host = item.second;
            else if (key == QLatin1String("DATABASE"))
                FReal.Database = item.second;
            else if (key == QLatin1String("UID"))
                FReal.User = item.second;
            else if (key == QLatin1String("PWD"))
                FReal.Password = item.second;
        }
        UseMariaDB(-1);
        OpenWindow();
    }
    void TearDown() override { FWindow.reset(); }

    void OpenWindow()
    {
        FWindow = std::make_unique<TfrmAdminMain>(&FModul, FSetting.Optionen.get(),
                                                  FSetting.Language.get());
    }
    // The MariaDB template of the test's server, at another port when APort > 0.
    void UseMariaDB(int APort, const QString &AExtra = QString())
    {
        TDBConnectionString cs = TDBConnectionString::Parse(FConnection);
        std::erase_if(cs.Items, [](const auto &item) {
            const QString key = item.first.toUpper();
            return key == QLatin1String("SERVER") || key == QLatin1String("DATABASE") ||
                   key == QLatin1String("UID") || key == QLatin1String("PWD") ||
                   key == QLatin1String("SOCKET") || key == QLatin1String("PORT");
        });
        cs.Items.emplace_back(QStringLiteral("SERVER"), QStringLiteral("::SERVER::"));
        cs.Items.emplace_back(QStringLiteral("PORT"),
                              APort > 0 ? QString::number(APort)
                                        : TDBConnectionString::Parse(FConnection).Value({"PORT"}));
        cs.Items.emplace_back(QStringLiteral("DATABASE"), QStringLiteral("::DATABASE::"));
        cs.Items.emplace_back(QStringLiteral("UID"), QStringLiteral("::USER::"));
        cs.Items.emplace_back(QStringLiteral("PWD"), QStringLiteral("::PASSWORD::"));
        FSetting.Optionen->ChangeDBODBC(QStringLiteral("mysql-5"));
        FModul.SetFirebirdServer(false);
        FSetting.Optionen->GEN()->SetDBODBC(cs.Build() + AExtra);
    }
    // The dialogs log in the administrator's way (it may be its socket file); its login.
    Login UseAdministrator(const QString &AConnection)
    {
        Login admin;
        TDBConnectionString cs;
        for (const auto &item : TDBConnectionString::Parse(AConnection).Items) {
            const QString key = item.first.toUpper();
            if (key == QLatin1String("SERVER"))
                admin.Host = item.second;
            else if (key == QLatin1String("UID"))
                admin.User = item.second;
            else if (key == QLatin1String("PWD"))
                admin.Password = item.second;
            else if (key != QLatin1String("DATABASE"))
                cs.Items.push_back(item);
        }
        for (const auto &[key, slot] :
             {std::pair{"SERVER", "SERVER"}, std::pair{"DATABASE", "DATABASE"},
              std::pair{"UID", "USER"}, std::pair{"PWD", "PASSWORD"}})
            cs.Items.emplace_back(QLatin1String(key),
                                  QStringLiteral("::%1::").arg(QLatin1String(slot)));
        FSetting.Optionen->ChangeDBODBC(QStringLiteral("mysql-5"));
        FModul.SetFirebirdServer(false);
        FSetting.Optionen->GEN()->SetDBODBC(cs.Build());
        return admin;
    }
    void UseFirebirdServer()
    {
        FSetting.Optionen->ChangeDBODBC(QStringLiteral("firebird-2"));
        FModul.SetFirebirdServer(true);
    }
    QString Top(int line = 0) const
    {
        return FWindow->LogPane()->Lines().value(line).section(QStringLiteral(" : "), 1);
    }
    std::string Pane() const { return FWindow->LogPane()->Text().toStdString(); }
    static QString Connecting(const QString &AWhere)
    {
        return QStringLiteral("Verbinde mit %1 …").arg(AWhere);
    }
    // Waits, answering all along, until a connect has reached the silent server.
    bool Reached(QObject &AWindow, int ABefore, int &ASlow) const
    {
        return AnsweringUntil(
            AWindow, [&] { return FSilent.Accepted() > ABefore; }, ASlow);
    }
    // The data login dialog answered with the login.
    void AnswerDataLogin(const Login &ALogin)
    {
        FScript.On(QStringLiteral("TfrmAdminLogin"), [ALogin](TForm *form) {
            auto *dialog = static_cast<TfrmAdminLogin *>(form);
            dialog->HostEdit()->SetText(ALogin.Host);
            dialog->DatabaseEdit()->SetText(ALogin.Database);
            dialog->UsernameEdit()->SetText(ALogin.User);
            dialog->PasswordEdit()->SetText(ALogin.Password);
            dialog->OKButton()->Click();
            return dialog->ModalResult();
        });
    }
    // The data login of the main window to a catalogue of the real server, waited for (bounded).
    void DataLoginTo(const QString &ADatabase)
    {
        UseMariaDB(-1);
        FScript.Clear();
        AnswerDataLogin({FReal.Host, ADatabase, FReal.User, FReal.Password});
        FWindow->AcDatenLogin->Execute();
        EXPECT_TRUE(testenv::WaitUntil([&] { return !FWindow->Connecting(); }, 60000));
        EXPECT_TRUE(FModul.DataConnected()) << Pane();
    }
    // The real server afterwards: the create dialog's login and the data login.
    void ExpectRealLoginsWork()
    {
        UseMariaDB(-1);
        FScript.Clear();
        bool loggedIn = false;
        FScript.On(QStringLiteral("TfrmAdminCreateDatabase"), [&](TForm *form) {
            auto *dialog = static_cast<TfrmAdminCreateDatabase *>(form);
            TFrameAdminAdmLogin *frame = dialog->LoginFrame();
            frame->HostEdit()->SetText(FReal.Host);
            frame->AdminEdit()->SetText(FReal.User);
            frame->PasswordEdit()->SetText(FReal.Password);
            frame->ToggleButton()->Click();
            EXPECT_TRUE(testenv::WaitUntil([&] { return !frame->Connecting(); }, 60000));
            loggedIn = FModul.AdminConnected() && dialog->OKButton()->Enabled();
            return int(mrAbort);
        });
        ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseCreate));
        EXPECT_TRUE(loggedIn) << Pane();
        EXPECT_FALSE(FModul.AdminConnected());
        AnswerDataLogin(FReal);
        FWindow->AcDatenLogin->Execute();
        ASSERT_TRUE(testenv::WaitUntil([&] { return !FWindow->Connecting(); }, 60000));
        EXPECT_EQ(Top(), QStringLiteral("Die Anmeldung am Katalog war erfolgreich.")) << Pane();
        EXPECT_TRUE(FModul.DataConnected());
        FWindow->AcDatenLogoff->Execute();
        EXPECT_FALSE(FModul.DataConnected());
    }

    AdminSetting FSetting;
    TJOVAdminDataModul FModul;
    std::unique_ptr<TfrmAdminMain> FWindow;
    DialogScript FScript;
    testsrv::TSilentServer FSilent;
    QString FConnection;
    Login FReal;
};

struct DialogCase
{
    const char *Name;
    const char *Kind;
    bool Firebird;
    bool Close; // given up by closing the dialog, else by its cancel button
};

const DialogCase kDialogCases[] = {
    {"create dialog, cancel", "TfrmAdminCreateDatabase", false, false},
    {"create dialog, closed", "TfrmAdminCreateDatabase", false, true},
    {"Firebird upgrade dialog, cancel", "TfrmAdminUpdateDatabaseFile", true, false},
    {"Firebird upgrade dialog, closed", "TfrmAdminUpdateDatabaseFile", true, true},
};

} // namespace

// The administrator's login of a dialog: the dialog answers while it connects, the toggle and OK
// are off, Cancel is on; cancelling or closing the dialog gives the login up at once.
TEST_F(AdminStallLogin, ADialogsLoginThatGetsNoAnswerHoldsNoWindowAndIsGivenUpAtOnce)
{
    for (const DialogCase &c : kDialogCases) {
        SCOPED_TRACE(c.Name);
        FScript.Clear();
        QString host;
        if (c.Firebird) {
            UseFirebirdServer();
            host = QStringLiteral("127.0.0.1/%1").arg(FSilent.Port());
        } else {
            UseMariaDB(FSilent.Port());
            host = QStringLiteral("127.0.0.1");
        }
        Clock::time_point givenUp;
        int slow = 0;
        FScript.On(QLatin1String(c.Kind), [&](TForm *form) {
            const StallDialog d =
                c.Firebird ? UpdateFileDialogParts(form) : CreateDialogParts(form);
            d.Fill(host, c.Firebird ? QStringLiteral("SYSDBA") : QStringLiteral("root"));
            const int before = FSilent.Accepted();
            d.Toggle->Click();
            EXPECT_TRUE(d.Connecting());
            EXPECT_FALSE(d.Toggle->Enabled()) << "no second connect";
            EXPECT_FALSE(d.OK->Enabled()) << "no run";
            EXPECT_TRUE(d.Cancel->Enabled());
            EXPECT_EQ(d.Status->Caption(),
                      Connecting(c.Firebird ? host + QStringLiteral(":jov") : host));
            EXPECT_TRUE(Reached(*form, before, slow));
            EXPECT_TRUE(d.Connecting()) << "still waiting for the silent server";
            testscreens::Save(form, QLatin1String(c.Kind) + QStringLiteral("_connecting"));
            givenUp = Clock::now();
            if (c.Close) {
                form->Close();
                return int(mrCancel);
            }
            d.Cancel->Click();
            return form->ModalResult();
        });
        ASSERT_TRUE(admwin::RunCommand(*FWindow, c.Firebird ? FWindow->AcDatabaseUpdate
                                                            : FWindow->AcDatabaseCreate));
        const double took = SecondsSince(givenUp);
        std::cout << c.Name << ": the login was given up after " << took << " s" << std::endl;
        EXPECT_LT(took, 5.0) << "the connect was waited for"; // a hang guard only
        EXPECT_EQ(slow, 0) << slow << " events waited longer than " << kAnswerBoundMs << " ms";
        EXPECT_FALSE(FModul.AdminConnected());
        EXPECT_TRUE(Top().endsWith(QStringLiteral("wurde abgebrochen."))) << Pane();
        EXPECT_TRUE(FScript.Texts().isEmpty()) << FScript.Texts().join(" / ").toStdString();
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(testwin::Answers(*FWindow));
    }
    ExpectRealLoginsWork();
}

// The data login of the main window: it answers while the login connects, every command is off
// but the logoff and the close; the logoff or closing the window gives the login up at once.
TEST_F(AdminStallLogin, TheDataLoginThatGetsNoAnswerHoldsNoWindowAndIsGivenUpAtOnce)
{
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "window closed" : "logoff");
        FScript.Clear();
        UseMariaDB(FSilent.Port());
        AnswerDataLogin({QStringLiteral("127.0.0.1"), QStringLiteral("jovtest"),
                         QStringLiteral("jov"), QStringLiteral("geheim")});
        const int before = FSilent.Accepted();
        FWindow->AcDatenLogin->Execute();
        EXPECT_TRUE(FWindow->Connecting());
        EXPECT_EQ(Top(), Connecting(QStringLiteral("127.0.0.1:jovtest"))) << Pane();
        for (TAction *a :
             {FWindow->AcDatabaseCreate, FWindow->AcDatabaseUpdate, FWindow->AcDatabaseDelete,
              FWindow->AcDatabaseSelectDBMS, FWindow->AcDatenLogin, FWindow->AcDatenUpdate})
            EXPECT_FALSE(a->Enabled()) << a->Caption().toStdString();
        EXPECT_TRUE(FWindow->AcDatenLogoff->Enabled()) << "gives the login up";
        EXPECT_TRUE(FWindow->AcPrgClose->Enabled());
        int slow = 0;
        EXPECT_TRUE(Reached(*FWindow, before, slow));
        EXPECT_TRUE(FWindow->Connecting());
        testscreens::Save(FWindow.get(), QStringLiteral("TfrmAdminMain_connecting"));
        const Clock::time_point start = Clock::now();
        if (close) {
            FWindow->Close();
            FWindow.reset();
        } else {
            FWindow->AcDatenLogoff->Execute();
        }
        const double took = SecondsSince(start);
        std::cout << (close ? "closing the window" : "the logoff") << " gave the login up after "
                  << took << " s" << std::endl;
        EXPECT_LT(took, 5.0) << "the connect was waited for"; // a hang guard only
        if (close) {
            OpenWindow();
        } else {
            EXPECT_FALSE(FWindow->Connecting());
            EXPECT_EQ(Top(), QStringLiteral("Die Anmeldung am Katalog wurde abgebrochen."));
        }
        // The answer of the login given up, when it comes, changes nothing and tells nothing.
        for (int i = 0; i < 5; ++i)
            if (!testwin::Answers(*FWindow))
                ++slow;
        EXPECT_EQ(slow, 0) << slow << " events waited longer than " << kAnswerBoundMs << " ms";
        EXPECT_FALSE(FModul.DataConnected());
        EXPECT_TRUE(FWindow->AcDatenLogin->Enabled());
        EXPECT_FALSE(FWindow->AcDatenLogoff->Enabled());
        EXPECT_FALSE(FWindow->AcDatenUpdate->Enabled());
        EXPECT_TRUE(FWindow->AcDatabaseCreate->Enabled());
        EXPECT_TRUE(FScript.Texts().isEmpty()) << FScript.Texts().join(" / ").toStdString();
    }
    ExpectRealLoginsWork();
}

// A connect that reaches its bound (2 s here): the window answered throughout, the failure is told
// once in an error window with the reason, its line is in the log, and nothing stays connected.
TEST_F(AdminStallLogin, ALoginThatReachesItsBoundIsToldOnceWithItsReason)
{
    UseMariaDB(FSilent.Port(), QStringLiteral(";CONN_TIMEOUT=2"));
    const QString user = QStringLiteral("root");
    struct Case
    {
        const char *Name;
        std::function<void()> Run;
    };
    int slow = 0;
    const Case cases[] = {
        {"create dialog",
         [&] {
             FScript.On(QStringLiteral("TfrmAdminCreateDatabase"), [&](TForm *form) {
                 const StallDialog d = CreateDialogParts(form);
                 d.Fill(QStringLiteral("127.0.0.1"), user);
                 d.Toggle->Click();
                 EXPECT_TRUE(AnsweringUntil(
                     *form, [&] { return !d.Connecting(); }, slow));
                 EXPECT_TRUE(d.Toggle->Enabled()) << "a new login may be tried";
                 EXPECT_FALSE(d.OK->Enabled());
                 return int(mrAbort);
             });
             ASSERT_TRUE(admwin::RunCommand(*FWindow, FWindow->AcDatabaseCreate));
             EXPECT_FALSE(FModul.AdminConnected());
         }},
        {"data login",
         [&] {
             AnswerDataLogin({QStringLiteral("127.0.0.1"), QStringLiteral("jovtest"), user,
                              QStringLiteral("geheim")});
             FWindow->AcDatenLogin->Execute();
             EXPECT_TRUE(AnsweringUntil(
                 *FWindow, [&] { return !FWindow->Connecting(); }, slow));
             EXPECT_EQ(Top(), QStringLiteral("FEHLER : Die Anmeldung am Katalog ist "
                                             "fehlgeschlagen."))
                 << Pane();
             EXPECT_FALSE(FModul.DataConnected());
             EXPECT_TRUE(FWindow->AcDatenLogin->Enabled());
             EXPECT_FALSE(FWindow->AcDatenLogoff->Enabled());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        FScript.Clear();
        slow = 0;
        c.Run();
        EXPECT_EQ(slow, 0) << slow << " events waited longer than " << kAnswerBoundMs << " ms";
        const QStringList texts = FScript.Texts();
        ASSERT_EQ(texts.size(), 1) << texts.join(" / ").toStdString();
        const QString lead =
            QStringLiteral("Die Anmeldung als \"%1\" ist fehlgeschlagen.").arg(user) +
            QStringLiteral("\n\n");
        EXPECT_TRUE(texts[0].startsWith(lead)) << texts[0].toStdString();
        EXPECT_GT(texts[0].size(), lead.size() + 10) << "with the reason";
        EXPECT_TRUE(FWindow->LogPane()->Text().contains(
            QStringLiteral("Anmeldung als \"%1\" fehlgeschlagen.").arg(user)))
            << Pane();
    }
}

namespace {

// A second session of the administrator that holds a table (the one behind the server's list of
// users, a catalogue's version row or its images), so that a read of it waits until Release (or
// the end).
class TableLock
{
public:
    TableLock(const QString &AConnection, const QString &ATable)
    {
        FCon.SetLoginPrompt(false);
        FCon.SetConnectionString(AConnection);
        FCon.Open();
        FCon.Execute(QStringLiteral("LOCK TABLES %1 WRITE").arg(ATable));
    }
    ~TableLock() { Release(); }
    TableLock(const TableLock &) = delete;
    TableLock &operator=(const TableLock &) = delete;

    // Some session of the server waits for a held table, with a statement that holds AText when
    // one is given.
    bool SomeoneWaits(const QString &AText = QString())
    {
        TADOQuery query(&FCon);
        query.SetSQL(QStringLiteral("SELECT COUNT(*) AS N FROM information_schema.PROCESSLIST "
                                    "WHERE STATE LIKE 'Waiting for table metadata lock%' AND "
                                    "LOCATE(:TEXT, INFO) > 0"));
        query.Parameters().ParamByName(QStringLiteral("TEXT")).SetValue(AText);
        query.Open();
        return query.FieldByName(QStringLiteral("N")).AsInteger() > 0;
    }
    void Release()
    {
        if (FCon.Connected())
            FCon.Close();
    }
    // Ends the sessions that wait for the held table with a statement holding AText, as a server
    // that drops them does.
    void EndWaiting(const QString &AText)
    {
        TADOQuery query(&FCon);
        query.SetSQL(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE STATE "
                                    "LIKE 'Waiting for table metadata lock%' AND "
                                    "LOCATE(:TEXT, INFO) > 0"));
        query.Parameters().ParamByName(QStringLiteral("TEXT")).SetValue(AText);
        query.Open();
        QList<qint64> ids;
        for (query.First(); !query.Eof(); query.Next())
            ids << query.FieldByName(QStringLiteral("ID")).AsLargeInt();
        for (const qint64 id : ids)
            FCon.Execute(QStringLiteral("KILL CONNECTION %1").arg(id));
    }

private:
    TADOConnection FCon;
};

struct ListDialogCase
{
    const char *Kind;
    std::function<TFrameAdminAdmLogin *(TForm *)> Frame;
    std::function<TComboBox *(TForm *)> Users;
    std::function<TButton *(TForm *)> OK;
    std::function<TButton *(TForm *)> Cancel;
};

} // namespace

// The lists a dialog shows after the administrator's login are read beside the window: while the
// server keeps the list of users back, the dialog answers and counts as connecting (the toggle and
// OK off); once the server answers, the lists are filled with the login's answer and nothing is
// told. Cancelling the dialog meanwhile gives the held read up at once.
TEST_F(AdminStallLogin, TheListsReadAfterALoginHoldNoWindow)
{
    const QString adminCs = testcat::TTestCatalogue::MariaDBAdminConnectionString();
    if (adminCs.isEmpty())
        GTEST_SKIP() << "no administrator login to the MariaDB server";
    const Login admin = UseAdministrator(adminCs);
    const ListDialogCase cases[] = {
        {"TfrmAdminCreateDatabase",
         [](TForm *f) { return static_cast<TfrmAdminCreateDatabase *>(f)->LoginFrame(); },
         [](TForm *f) { return static_cast<TfrmAdminCreateDatabase *>(f)->NewOwner().User; },
         [](TForm *f) { return static_cast<TfrmAdminCreateDatabase *>(f)->OKButton(); },
         [](TForm *f) { return static_cast<TfrmAdminCreateDatabase *>(f)->CancelButton(); }},
        {"TfrmAdminUpdateDatabase",
         [](TForm *f) { return static_cast<TfrmAdminUpdateDatabase *>(f)->LoginFrame(); },
         [](TForm *f) { return static_cast<TfrmAdminUpdateDatabase *>(f)->Owner().User; },
         [](TForm *f) { return static_cast<TfrmAdminUpdateDatabase *>(f)->OKButton(); },
         [](TForm *f) { return static_cast<TfrmAdminUpdateDatabase *>(f)->CancelButton(); }},
    };
    // Each dialog waits for the list once to the end and once is cancelled meanwhile: the cancel
    // gives the held read up at once, while the server still keeps the list back.
    for (const ListDialogCase &c : cases) {
        for (const bool giveUp : {false, true}) {
            SCOPED_TRACE(std::string(c.Kind) + (giveUp ? ", cancelled" : ", answered"));
            FScript.Clear();
            int slow = 0;
            std::optional<TableLock> lock;
            Clock::time_point givenUp;
            FScript.On(QLatin1String(c.Kind), [&](TForm *form) {
                TFrameAdminAdmLogin *frame = c.Frame(form);
                frame->HostEdit()->SetText(admin.Host);
                frame->AdminEdit()->SetText(admin.User);
                frame->PasswordEdit()->SetText(admin.Password);
                lock.emplace(adminCs, QStringLiteral("mysql.global_priv"));
                frame->ToggleButton()->Click();
                EXPECT_TRUE(AnsweringUntil(
                    *form, [&] { return lock->SomeoneWaits(); }, slow))
                    << "the list of users was never asked for";
                EXPECT_TRUE(frame->Connecting()) << "the read belongs to the login";
                EXPECT_FALSE(frame->ToggleButton()->Enabled());
                EXPECT_FALSE(c.OK(form)->Enabled());
                EXPECT_EQ(c.Users(form)->ItemCount(), 0);
                if (giveUp) {
                    givenUp = Clock::now();
                    c.Cancel(form)->Click();
                    return form->ModalResult();
                }
                lock->Release();
                EXPECT_TRUE(AnsweringUntil(
                    *form, [&] { return !frame->Connecting(); }, slow));
                EXPECT_TRUE(FModul.AdminConnected()) << Pane();
                EXPECT_GT(c.Users(form)->ItemCount(), 0) << "the list came with the login's answer";
                EXPECT_TRUE(c.OK(form)->Enabled());
                EXPECT_EQ(frame->ToggleButton()->Caption(), QStringLiteral("Abmelden"));
                frame->ToggleButton()->Click();
                return int(mrAbort);
            });
            ASSERT_TRUE(admwin::RunCommand(
                *FWindow, QLatin1String(c.Kind) == QLatin1String("TfrmAdminCreateDatabase")
                              ? FWindow->AcDatabaseCreate
                              : FWindow->AcDatabaseUpdate));
            if (giveUp) {
                const double took = SecondsSince(givenUp);
                std::cout << c.Kind << ": the held read was given up after " << took << " s"
                          << std::endl;
                EXPECT_LT(took, 5.0) << "the read was waited for"; // a hang guard only
                EXPECT_TRUE(Top().endsWith(QStringLiteral("wurde abgebrochen."))) << Pane();
            }
            lock.reset();
            EXPECT_EQ(slow, 0) << slow << " events waited longer than " << kAnswerBoundMs << " ms";
            EXPECT_TRUE(FScript.Texts().isEmpty()) << FScript.Texts().join(" / ").toStdString();
            EXPECT_FALSE(FModul.AdminConnected());
        }
    }
}

namespace {

// What a version case needs of the upgrade or the delete dialog.
struct VersionDialog
{
    TFrameAdminAdmLogin *Frame = nullptr;
    TComboBox *Schema = nullptr;
    TLabel *Version = nullptr;
    TButton *OK = nullptr;
    TButton *Cancel = nullptr;
    std::function<void()> Selected; // as the user's choice in the list
    std::function<int()> Known;     // the version the dialog goes on with
};

template <class TDialog>
VersionDialog VersionDialogParts(TForm *form, TLabel *(TDialog::*ALabel)() const)
{
    auto *dialog = static_cast<TDialog *>(form);
    return {dialog->LoginFrame(),
            dialog->SchemaCombo(),
            (dialog->*ALabel)(),
            dialog->OKButton(),
            dialog->CancelButton(),
            [dialog] { dialog->SchemaSelected(); },
            [dialog] { return dialog->Version(); }};
}

struct VersionCase
{
    const char *Name;
    const char *Kind;
    const char *VersionText; // the label's text for a catalogue of version 4
    enum { Answered, Failed, Cancelled, Closed } End;

    bool Upgrade() const { return QLatin1String(Kind) == QLatin1String("TfrmAdminUpdateDatabase"); }
};

const VersionCase kVersionCases[] = {
    {"upgrade dialog, answered", "TfrmAdminUpdateDatabase", "Aktuelle Version: 4",
     VersionCase::Answered},
    {"upgrade dialog, the server drops the read", "TfrmAdminUpdateDatabase",
     "Keine Versionstabelle gefunden", VersionCase::Failed},
    {"upgrade dialog, cancel", "TfrmAdminUpdateDatabase", "", VersionCase::Cancelled},
    {"delete dialog, answered", "TfrmAdminDeleteDatabase", "Version: 4", VersionCase::Answered},
    {"delete dialog, the server drops the read", "TfrmAdminDeleteDatabase",
     "Keine Versionstabelle gefunden", VersionCase::Failed},
    {"delete dialog, closed", "TfrmAdminDeleteDatabase", "", VersionCase::Closed},
};

QString VersionTable(const testcat::TTestCatalogue &ACatalogue)
{
    return QStringLiteral("`%1`.JOV_VERSION").arg(ACatalogue.Schema());
}

// A version case played in its dialog: the administrator logs in, the version rows of both
// catalogues are held, the older catalogue is chosen; then the dialog is given up, or the newest
// catalogue is chosen and the rows are let go one after the other.
struct VersionScript
{
    const VersionCase &Case;
    const QString &AdminCs;
    const Login &Admin;
    const testcat::TTestCatalogue &Older;
    const testcat::TTestCatalogue &Newest;
    int Slow = 0;
    std::optional<TableLock> HoldOlder{};
    std::optional<TableLock> HoldNewest{};
    Clock::time_point GivenUp{};

    int Run(TForm *form)
    {
        const VersionDialog d =
            Case.Upgrade() ? VersionDialogParts(form, &TfrmAdminUpdateDatabase::CurrentVersionLabel)
                           : VersionDialogParts(form, &TfrmAdminDeleteDatabase::VersionLabel);
        d.Frame->HostEdit()->SetText(Admin.Host);
        d.Frame->AdminEdit()->SetText(Admin.User);
        d.Frame->PasswordEdit()->SetText(Admin.Password);
        d.Frame->ToggleButton()->Click();
        EXPECT_TRUE(AnsweringUntil(
            *form, [&] { return !d.Frame->Connecting(); }, Slow));
        HoldOlder.emplace(AdminCs, VersionTable(Older));
        HoldNewest.emplace(AdminCs, VersionTable(Newest));
        d.Schema->SetItemIndex(d.Schema->IndexOf(Older.Schema()));
        d.Selected();
        EXPECT_EQ(d.Version->Caption(), QStringLiteral("Version wird gelesen …"));
        EXPECT_FALSE(d.OK->Enabled()) << "OK waits for the version";
        EXPECT_FALSE(d.Frame->ToggleButton()->Enabled());
        EXPECT_TRUE(d.Cancel->Enabled());
        EXPECT_TRUE(AnsweringUntil(
            *form, [&] { return HoldOlder->SomeoneWaits(VersionTable(Older)); }, Slow))
            << "the version was never asked for";
        testscreens::Save(form, QLatin1String(Case.Kind) + QStringLiteral("_readingversion"));
        if (Case.End == VersionCase::Answered)
            return ChooseTheNewest(d, form);
        if (Case.End == VersionCase::Failed)
            return DropTheRead(d, form);
        GivenUp = Clock::now();
        if (Case.End == VersionCase::Closed) {
            form->Close();
            return int(mrCancel);
        }
        d.Cancel->Click();
        return form->ModalResult();
    }

    // The newer choice waits behind the held read; the older answer, once in, is dropped.
    int ChooseTheNewest(const VersionDialog &d, TForm *form)
    {
        d.Schema->SetItemIndex(d.Schema->IndexOf(Newest.Schema()));
        d.Selected();
        HoldOlder->Release();
        EXPECT_TRUE(AnsweringUntil(
            *form, [&] { return HoldNewest->SomeoneWaits(VersionTable(Newest)); }, Slow));
        EXPECT_EQ(d.Version->Caption(), QStringLiteral("Version wird gelesen …"))
            << "the older catalogue's version was shown";
        EXPECT_EQ(d.Known(), -1);
        EXPECT_FALSE(d.OK->Enabled());
        HoldNewest->Release();
        EXPECT_TRUE(AnsweringUntil(
            *form, [&] { return !d.Frame->ReadingVersion(); }, Slow));
        EXPECT_EQ(d.Version->Caption(), QLatin1String(Case.VersionText));
        EXPECT_EQ(d.Known(), 4);
        EXPECT_TRUE(d.OK->Enabled());
        EXPECT_TRUE(d.Frame->ToggleButton()->Enabled()) << "the logout is possible again";
        return int(mrAbort);
    }

    // The session of the held read ends: the failure is told once, with its reason; no version is
    // known, and the dialog stays usable.
    int DropTheRead(const VersionDialog &d, TForm *form)
    {
        HoldOlder->EndWaiting(VersionTable(Older));
        EXPECT_TRUE(AnsweringUntil(
            *form, [&] { return !d.Frame->ReadingVersion(); }, Slow));
        EXPECT_EQ(d.Version->Caption(), QLatin1String(Case.VersionText));
        EXPECT_EQ(d.Known(), -1);
        EXPECT_EQ(d.OK->Enabled(), Case.Upgrade()) << "the upgrade dialog's check refuses it";
        EXPECT_TRUE(d.Frame->ToggleButton()->Enabled()) << "the logout is possible again";
        return int(mrAbort);
    }
};

} // namespace

// The version of the catalogue chosen in the upgrade or delete dialog is read beside the window:
// while the server keeps the version row back, the dialog answers, its label says it reads, OK is
// off. A newer choice wins: the answer for the catalogue chosen before is dropped when it comes,
// and the newer one's version shows once the server gives it. A read the server drops is told
// once, with its reason. Cancelling or closing the dialog meanwhile gives the held read up at
// once; nothing else is told.
TEST_F(AdminStallLogin, TheVersionReadOfAChosenCatalogueHoldsNoWindowAndTheNewestChoiceWins)
{
    const QString adminCs = testcat::TTestCatalogue::MariaDBAdminConnectionString();
    if (adminCs.isEmpty())
        GTEST_SKIP() << "no administrator login to the MariaDB server";
    std::unique_ptr<testcat::TTestCatalogue> older;
    std::unique_ptr<testcat::TTestCatalogue> newest;
    JOV_MAKE_CATALOGUE(older, testcat::System::MariaDB, 1);
    JOV_MAKE_CATALOGUE(newest, testcat::System::MariaDB, 4);
    const Login admin = UseAdministrator(adminCs);
    for (const VersionCase &c : kVersionCases) {
        SCOPED_TRACE(c.Name);
        FScript.Clear();
        VersionScript script{c, adminCs, admin, *older, *newest};
        FScript.On(QLatin1String(c.Kind), [&](TForm *form) { return script.Run(form); });
        ASSERT_TRUE(admwin::RunCommand(*FWindow, c.Upgrade() ? FWindow->AcDatabaseUpdate
                                                             : FWindow->AcDatabaseDelete));
        if (c.End == VersionCase::Cancelled || c.End == VersionCase::Closed) {
            const double took = SecondsSince(script.GivenUp);
            std::cout << c.Name << ": the held read was given up after " << took << " s"
                      << std::endl;
            EXPECT_LT(took, 5.0) << "the read was waited for"; // a hang guard only
        }
        script.HoldOlder.reset();
        script.HoldNewest.reset();
        EXPECT_TRUE(Top().endsWith(QStringLiteral("wurde abgebrochen."))) << Pane();
        EXPECT_EQ(script.Slow, 0) << script.Slow << " events waited longer than " << kAnswerBoundMs
                                  << " ms";
        const QStringList texts = FScript.Texts();
        if (c.End == VersionCase::Failed) {
            const QString lead = QStringLiteral("Die Version des Katalogs konnte nicht gelesen "
                                                "werden.\n\n");
            ASSERT_EQ(texts.size(), 1) << texts.join(" / ").toStdString();
            EXPECT_TRUE(texts[0].startsWith(lead)) << texts[0].toStdString();
            EXPECT_GT(texts[0].size(), lead.size() + 10) << "with the reason";
        } else {
            EXPECT_TRUE(texts.isEmpty()) << texts.join(" / ").toStdString();
        }
        EXPECT_FALSE(FModul.AdminConnected());
        EXPECT_TRUE(testwin::Answers(*FWindow));
    }
}

namespace {

struct ImageSizeCase
{
    const char *Name;
    bool Abort; // the Abort button while an image is kept back, else the window goes (the program
                // ends meanwhile)
};

const ImageSizeCase kImageSizeCases[] = {
    {"Abort while an image is kept back", true},
    {"the window goes while an image is kept back", false},
};

// How many images of the catalogue have their size.
int Filled(TADOConnection &ACatalogue)
{
    TADOQuery q(&ACatalogue);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM JOV_IMAGEDATA WHERE ORGWIDTH > 0 AND "
                            "ORGHEIGHT > 0"));
    q.Open();
    return q.Fields(0).AsInteger();
}

// An image-size case played in the update window: once the first image has answered, the image
// table is held, so the second waits; then Abort is pressed (and the table let go), or the window
// goes.
struct ImageSizeScript
{
    const ImageSizeCase &Case;
    const QString &AdminCs;
    QString Images; // the held table
    int Slow = 0;
    std::optional<TableLock> Hold{};
    Clock::time_point GivenUp{};

    int Run(TForm *form)
    {
        auto *dialog = static_cast<TfrmAdminUpdateData *>(form);
        dialog->SetPauseMs(0);
        dialog->OnImageDone = [&](TfrmAdminUpdateData *, int handled) {
            if (handled == 1)
                Hold.emplace(AdminCs, Images);
        };
        dialog->StartButton()->Click();
        EXPECT_TRUE(AnsweringUntil(
            *form, [&] { return Hold && Hold->SomeoneWaits(QStringLiteral("ORGIMAGE")); }, Slow))
            << "the second image was never asked for";
        EXPECT_EQ(dialog->ImageBar()->Position(), 1);
        EXPECT_EQ(dialog->ImageLabel()->Caption(), QStringLiteral("Bild 2 von 3"));
        testscreens::Save(form, QStringLiteral("TfrmAdminUpdateData_waiting"));
        if (!Case.Abort) {
            GivenUp = Clock::now();
            return int(mrCancel);
        }
        dialog->AbortButton()->Click();
        for (int i = 0; i < 3; ++i)
            if (!testwin::Answers(*form))
                ++Slow;
        EXPECT_EQ(dialog->ModalResult(), mrNone) << "closed while an image is in hand";
        Hold->Release();
        EXPECT_TRUE(AnsweringUntil(
            *form, [&] { return dialog->ModalResult() != mrNone; }, Slow));
        return dialog->ModalResult();
    }
};

} // namespace

// The picture-size update runs its steps beside the window: while the server keeps the second
// image back, the window answers and shows the first as done. Abort then asks for a stop after the
// image in hand: the window stays until the server has answered, that image is finished, the list
// is closed and the window closes. A window that goes meanwhile (as when the program ends) does
// not wait for the server: the image kept back is given up and not written, the list is closed.
// Afterwards the update on the answering server fills every size.
TEST_F(AdminStallLogin, ThePictureSizeUpdateWaitsForTheServerBesideTheWindow)
{
    const QString adminCs = testcat::TTestCatalogue::MariaDBAdminConnectionString();
    if (adminCs.isEmpty())
        GTEST_SKIP() << "no administrator login to the MariaDB server";
    std::unique_ptr<testcat::TTestCatalogue> cat;
    JOV_MAKE_CATALOGUE(cat, testcat::System::MariaDB, 4);
    const QString jpeg = testenv::TestDataFolder() + QStringLiteral("jpeg/orientation/");
    ASSERT_EQ(admintest::Import(*cat, {jpeg + QStringLiteral("deb-imaging__orientation_6.jpg"),
                                       jpeg + QStringLiteral("deb-imaging__orientation_0.jpg"),
                                       jpeg + QStringLiteral("deb-goexif__f8-exif.jpg")})
                  .size(),
              3u);
    const std::unique_ptr<TADOConnection> con = cat->Connect();
    const QString stopped = QStringLiteral("Das Ergänzen der Bildgrößen wurde abgebrochen.");
    for (const ImageSizeCase &c : kImageSizeCases) {
        SCOPED_TRACE(c.Name);
        con->Execute(QStringLiteral("UPDATE JOV_IMAGEDATA SET ORGWIDTH = NULL, ORGHEIGHT = NULL"));
        DataLoginTo(cat->DatabaseName());
        ImageSizeScript script{c, adminCs,
                               QStringLiteral("`%1`.JOV_IMAGEDATA").arg(cat->DatabaseName())};
        FScript.On(QStringLiteral("TfrmAdminUpdateData"),
                   [&](TForm *form) { return script.Run(form); });
        FWindow->AcDatenUpdate->Execute();
        if (!c.Abort) {
            const double took = SecondsSince(script.GivenUp);
            std::cout << c.Name << ": the window went after " << took << " s" << std::endl;
            EXPECT_LT(took, 5.0) << "the image kept back was waited for"; // a hang guard only
        }
        script.Hold.reset();
        // The lines of a step given up may still come after the window's own line.
        EXPECT_TRUE(testenv::WaitUntil([&] { return FWindow->LogPane()->Text().contains(stopped); },
                                       testwin::kQueueBoundMs))
            << Pane();
        if (c.Abort) {
            EXPECT_EQ(Top(), stopped) << Pane();
        }
        EXPECT_FALSE(FModul.UpdateImageSizeActive()) << "the list is closed";
        EXPECT_EQ(Filled(*con), c.Abort ? 2 : 1)
            << (c.Abort ? "the image in hand is finished" : "the image given up is not written");
        EXPECT_EQ(script.Slow, 0) << script.Slow << " events waited longer than " << kAnswerBoundMs
                                  << " ms";
        EXPECT_TRUE(FScript.Texts().isEmpty()) << FScript.Texts().join(" / ").toStdString();
        FWindow->AcDatenLogoff->Execute();
        EXPECT_FALSE(FModul.DataConnected());
    }

    // The answering server: every size is filled in.
    con->Execute(QStringLiteral("UPDATE JOV_IMAGEDATA SET ORGWIDTH = NULL, ORGHEIGHT = NULL"));
    DataLoginTo(cat->DatabaseName());
    int slow = 0;
    FScript.On(QStringLiteral("TfrmAdminUpdateData"), [&](TForm *form) {
        auto *dialog = static_cast<TfrmAdminUpdateData *>(form);
        dialog->SetPauseMs(0);
        dialog->StartButton()->Click();
        EXPECT_TRUE(AnsweringUntil(
            *form, [&] { return dialog->StartButton()->Visible(); }, slow));
        EXPECT_EQ(dialog->StartButton()->Caption(), QStringLiteral("OK"));
        dialog->StartButton()->Click();
        return dialog->ModalResult();
    });
    FWindow->AcDatenUpdate->Execute();
    EXPECT_EQ(Top(), QStringLiteral("Die Bildgrößen wurden ergänzt.")) << Pane();
    EXPECT_EQ(Filled(*con), 3);
    EXPECT_EQ(slow, 0) << slow << " events waited longer than " << kAnswerBoundMs << " ms";
    FWindow->AcDatenLogoff->Execute();
}
