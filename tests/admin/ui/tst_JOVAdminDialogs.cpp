// JOVAdmin's dialogs and main window without a database server: the database-system choice and
// its two settings files, the data login rows, the checks of the Firebird create dialog with its
// scripted folder chooser, the refusal of the commands a system does not offer, and the image-size
// window stopped before its start.

#include "adminwin_fixture.h"
#include "claActnMenus.h"
#include "claButtons.h"
#include "claComCtrls.h"
#include "claIniFile.h"
#include "claJOVAdminDataModul.h"
#include "claJOVAdminLog.h"
#include "claJOVShapePanel.h"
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
#include "frmAdminAdmLogin.h"
#include "uJOVAdminUI.h"

#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

using admwin::AdminSetting;
using admwin::DialogScript;

namespace {

// The refusals the user reads, as the German language file words them.
const char *const kAskAdmin = "Bitte geben Sie den Namen und das Passwort des Administrators ein.";
const char *const kAskSchema = "Bitte geben Sie ein Schema an.";
const char *const kSchemaExists = "Ein Schema mit diesem Namen gibt es bereits.";
const char *const kAskFolder = "Bitte geben Sie den Ordner der Datenbankdatei an.";
const char *const kFolderNotAbsolute = "Der Ordner ist kein gültiger absoluter Pfad.";
// The refusal of a database file that is there names it.
QString FileExistsRefusal(const QString &aFile)
{
    // The path goes in exactly as the dialog writes it, since the whole message is compared
    // character by character. Callers therefore build it with a single separator between folder
    // and file name.
    return QStringLiteral("Die Datenbankdatei \"%1\" gibt es bereits; ein vorhandener Katalog wird "
                          "nie überschrieben. Bitte geben Sie einen anderen Namen oder Ordner an.")
        .arg(aFile);
}
const char *const kAskOwner = "Bitte geben Sie den Namen des Eigentümers ein.";
const char *const kAskOwnerPassword = "Bitte geben Sie das Passwort des Eigentümers ein.";
const char *const kAskUser = "Bitte geben Sie den Namen des Standardbenutzers ein.";
const char *const kAskUserPassword = "Bitte geben Sie das Passwort des Standardbenutzers ein.";
const char *const kAskFileOwner =
    "Bitte geben Sie den Namen des Eigentümers der Katalogdatei ein (zum Beispiel JOV).";

// Clicks the dialog's OK: without aRefusal it closes with OK and says nothing; with one it
// stays open and shows exactly that message.
template <class TDialog>
void ExpectOKAnswer(TDialog &aDialog, const DialogScript &aScript, const QString &aRefusal)
{
    // The caller has to set ModalResult to mrNone and clear the script before a repeated call on
    // the same dialog. Otherwise the result or the message of an earlier click would be taken for
    // the answer to this one.
    aDialog.OKButton()->Click();
    if (aRefusal.isEmpty()) {
        EXPECT_EQ(aDialog.ModalResult(), mrOk);
        EXPECT_TRUE(aScript.Texts().isEmpty());
    } else {
        EXPECT_EQ(aDialog.ModalResult(), mrNone) << aRefusal.toStdString();
        EXPECT_EQ(aScript.Texts(), QStringList{aRefusal});
    }
}

// Lets a table of plain constants use the check above: a null pointer becomes the empty string,
// which stands for "accepted". The texts hold umlauts, so they are read as UTF-8.
template <class TDialog>
void ExpectOKAnswer(TDialog &aDialog, const DialogScript &aScript, const char *aRefusal)
{
    ExpectOKAnswer(aDialog, aScript, aRefusal ? QString::fromUtf8(aRefusal) : QString());
}

// GoogleTest makes a new fixture object for each test, so a protocol set in one test's options
// object is not carried into the next. The fatal check in SetUp keeps the test body from running
// with settings that were not read.
class AdminDialogs : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FSetting.Read()); }
    AdminSetting FSetting;
};

} // namespace

// Checks both directions: SetDBMS turns a protocol into the two combo positions, and DBMS() turns
// the positions back into the protocol. No driver lookup is set here, so MySQL shows its full list
// of three drivers.
TEST_F(AdminDialogs, DatabaseSystemAndDriverGiveTheProtocol)
{
    TfrmAdminSelectDBMS dialog(nullptr);
    struct Case
    {
        const char *protocol;
        int dbms;
        int driver;
    };
    // "mysql-5-3" gives system 2 and driver 2, the last of the three MySQL drivers. The empty
    // protocol gives system 0, whose driver list is empty, hence the driver index -1.
    for (const Case &c : {Case{"oracle-11g", 3, 2}, Case{"mysql-5-3", 2, 2},
                          Case{"firebird-2", 1, 0}, Case{"jov-web-db", 4, 0}, Case{"", 0, -1}}) {
        dialog.SetDBMS(QString::fromLatin1(c.protocol));
        EXPECT_EQ(dialog.DBMSCombo()->ItemIndex(), c.dbms) << c.protocol;
        EXPECT_EQ(dialog.DriverCombo()->ItemIndex(), c.driver) << c.protocol;
        EXPECT_EQ(dialog.DBMS(), QString::fromLatin1(c.protocol));
    }
    // The user picks MySQL: its first driver.
    dialog.DBMSCombo()->SetItemIndex(2);
    // The test calls DBMSSelected after each change of the index, as the user's choice would. This
    // call refills the driver list and selects its first entry, which turns position 2 into
    // "mysql-5".
    dialog.DBMSSelected();
    EXPECT_EQ(dialog.DriverCombo()->ItemCount(), 3);
    EXPECT_EQ(dialog.DBMS(), "mysql-5");
    dialog.DBMSCombo()->SetItemIndex(0);
    dialog.DBMSSelected();
    EXPECT_EQ(dialog.DriverCombo()->ItemCount(), 0);
    EXPECT_EQ(dialog.DBMS(), "");
    // An unknown protocol selects nothing new.
    dialog.SetDBMS(QStringLiteral("oracle-11g"));
    // The known protocol is set first so that an ignored call can be told from one that clears the
    // choice: "oracle-11g" has to be still there.
    dialog.SetDBMS(QStringLiteral("db2"));
    EXPECT_EQ(dialog.DBMS(), "oracle-11g");
    dialog.Show();
    testscreens::Save(&dialog, QStringLiteral("TfrmAdminSelectDBMS"));
    // The choice is still "oracle-11g" before this click, so the empty protocol afterwards is the
    // work of Cancel.
    dialog.CancelButton()->Click();
    EXPECT_EQ(dialog.ModalResult(), mrCancel);
    EXPECT_EQ(dialog.DBMS(), "") << "Cancel clears the choice";
}

// Firebird: a catalogue file without a server or a Firebird server, both "firebird-2". With the
// installed drivers known, MySQL and Oracle offer only those, each once; a system without any
// cannot be chosen.
TEST_F(AdminDialogs, DatabaseSystemDialogOffersTheFileWithoutServerAndOnlyInstalledDrivers)
{
    TfrmAdminSelectDBMS dialog(nullptr);
    for (bool server : {false, true}) {
        // Both ways share the protocol "firebird-2", so the protocol alone cannot tell which
        // driver entry to select. The way is therefore set before SetDBMS, which then picks entry
        // 0 for the file or 1 for the server.
        dialog.SetFirebirdServer(server);
        dialog.SetDBMS(QStringLiteral("firebird-2"));
        EXPECT_EQ(dialog.DriverCombo()->ItemCount(), 2);
        EXPECT_EQ(dialog.DriverCombo()->ItemIndex(), server ? 1 : 0);
        EXPECT_EQ(dialog.DriverCombo()->Text(),
                  server ? QStringLiteral("Firebird-Server (Client-Bibliothek)")
                         : QStringLiteral("Katalogdatei (ohne Server)"));
        EXPECT_EQ(dialog.DBMS(), "firebird-2");
        EXPECT_EQ(dialog.FirebirdServer(), server);
    }
    // The loop ended with the server way. Moving only the driver combo, without DBMSSelected, has
    // to be enough, so FirebirdServer() must answer from the combo and not from the value last
    // set.
    dialog.DriverCombo()->SetItemIndex(0);
    EXPECT_FALSE(dialog.FirebirdServer()) << "the user's choice";

    // What the driver manager has: one MariaDB driver under the name all three templates give.
    dialog.SetDriverName([](const QString &protocol) {
        // An empty name means that no driver is installed for the protocol. The lookup gives the
        // same name for each protocol that begins with "mysql", so three entries shrink to one,
        // and that one stands for the first protocol, "mysql-5".
        return protocol.startsWith(QLatin1String("mysql"))
                   ? QStringLiteral("MariaDB Connector/ODBC")
                   : QString();
    });
    dialog.SetDBMS(QStringLiteral("mysql-5"));
    EXPECT_EQ(dialog.DriverCombo()->Items(), QStringList{QStringLiteral("MariaDB Connector/ODBC")});
    EXPECT_EQ(dialog.DBMS(), "mysql-5");
    EXPECT_TRUE(dialog.OKButton()->Enabled());
    dialog.Show();
    testscreens::Save(&dialog, QStringLiteral("TfrmAdminSelectDBMS_installed"));
    // Position 3 is Oracle, for which the lookup returns an empty name. The list then holds only a
    // notice, and that notice must not count as a driver: the protocol is empty and OK is off.
    dialog.DBMSCombo()->SetItemIndex(3);
    dialog.DBMSSelected();
    EXPECT_EQ(dialog.DriverCombo()->Items(),
              QStringList{QStringLiteral("(kein ODBC-Treiber installiert)")});
    EXPECT_EQ(dialog.DBMS(), "");
    EXPECT_FALSE(dialog.OKButton()->Enabled()) << "no Oracle driver: nothing to choose";
    // The lookup gives an empty name for Firebird too, yet Firebird stays available. Its two
    // entries are ways to reach a catalogue and do not depend on an ODBC driver.
    dialog.DBMSCombo()->SetItemIndex(1);
    dialog.DBMSSelected();
    EXPECT_EQ(dialog.DBMS(), "firebird-2");
    EXPECT_TRUE(dialog.OKButton()->Enabled());
    dialog.DBMSCombo()->SetItemIndex(0);
    // DBMS() is empty here just as it was for Oracle without a driver, but OK is on. The button
    // therefore cannot be switched by the empty protocol alone; the chosen system counts as well.
    dialog.DBMSSelected();
    EXPECT_TRUE(dialog.OKButton()->Enabled()) << "no database system at all may be chosen";
}

// Every database system and every driver the dialog offers shows whole in its field.
TEST_F(AdminDialogs, DatabaseSystemDialogShowsEveryEntryWhole)
{
    TfrmAdminSelectDBMS dialog(nullptr);
    dialog.Show();
    // The widths are read from the laid-out controls, so the window has to be on screen before
    // anything is measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The room a list-only combo box gives its text, measured by its style.
    const auto room = [](TComboBox *ABox) {
        // The TComboBox holds the real QComboBox as a child. The style needs its size, its
        // editable state and its frame to work out the text field, which leaves out the arrow
        // button.
        auto *box = ABox->findChild<QComboBox *>();
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        option.frame = box->hasFrame();
        return box->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
            .width();
    };
    const auto needs = [](TComboBox *ABox, const QString &AText) {
        // The 4 pixels are a margin beside the text: an entry 100 pixels wide needs a field of at
        // least 104.
        return ABox->findChild<QComboBox *>()->fontMetrics().horizontalAdvance(AText) + 4;
    };
    // Entries that do not fit are collected instead of failing one by one, so the message at the
    // end lists them together with the width of the driver field.
    QStringList cut;
    for (const QString &system : dialog.DBMSCombo()->Items())
        if (needs(dialog.DBMSCombo(), system) > room(dialog.DBMSCombo()))
            cut << system;
    for (const bool installed : {false, true}) {
        // The lookup stays in place once it is set, so the pass with the full driver lists has to
        // come first. The second pass also measures the notice shown for a system without a
        // driver.
        if (installed)
            dialog.SetDriverName([](const QString &protocol) {
                return protocol.startsWith(QLatin1String("mysql"))
                           ? QStringLiteral("MariaDB Connector/ODBC")
                           : QString();
            });
        // Starts at 1 because position 0 stands for no database system and has no drivers to
        // measure.
        for (int system = 1; system < dialog.DBMSCombo()->ItemCount(); ++system) {
            dialog.DBMSCombo()->SetItemIndex(system);
            dialog.DBMSSelected();
            for (const QString &driver : dialog.DriverCombo()->Items())
                if (needs(dialog.DriverCombo(), driver) > room(dialog.DriverCombo()))
                    cut << driver;
        }
    }
    EXPECT_TRUE(cut.isEmpty()) << "cut in a " << room(dialog.DriverCombo())
                               << " pixel field: " << cut.join(QStringLiteral(" | ")).toStdString();
    // The loop leaves the last system of the list selected, so the dialog is set back to the
    // Firebird file before its picture is taken.
    dialog.SetFirebirdServer(false);
    dialog.SetDBMS(QStringLiteral("firebird-2"));
    testscreens::Save(&dialog, QStringLiteral("TfrmAdminSelectDBMS_file"));
}

// The protocol given to the constructor decides the layout. MySQL shows the database row and
// starts at 12; Oracle hides it and puts the other three rows 38 pixels apart, at 20, 58 and 96.
TEST_F(AdminDialogs, DataLoginShowsThreeRowsOnOracle)
{
    TfrmAdminLogin mysql(nullptr, QStringLiteral("mysql-5"));
    EXPECT_TRUE(mysql.DatabaseEdit()->Visible());
    EXPECT_EQ(mysql.HostEdit()->Top(), 12);
    EXPECT_EQ(mysql.PasswordEdit()->Top(), 104);
    mysql.HostEdit()->SetText(QStringLiteral("db.example"));
    mysql.DatabaseEdit()->SetText(QStringLiteral("jov"));
    mysql.UsernameEdit()->SetText(QStringLiteral("anna"));
    // The quotes and the semicolon have a meaning in SQL and in connection strings. The dialog has
    // to hand the password on exactly as typed; quoting is not its task.
    mysql.PasswordEdit()->SetText(QStringLiteral("geheim'\";"));
    mysql.Show();
    testscreens::Save(&mysql, QStringLiteral("TfrmAdminLogin"));
    mysql.OKButton()->Click();
    EXPECT_EQ(mysql.ModalResult(), mrOk);
    EXPECT_EQ(mysql.Host(), "db.example");
    EXPECT_EQ(mysql.Database(), "jov");
    EXPECT_EQ(mysql.Username(), "anna");
    EXPECT_EQ(mysql.Password(), "geheim'\";");

    TfrmAdminLogin oracle(nullptr, QStringLiteral("oracle-11g"));
    EXPECT_FALSE(oracle.DatabaseEdit()->Visible());
    EXPECT_EQ(oracle.HostEdit()->Top(), 20);
    EXPECT_EQ(oracle.UsernameEdit()->Top(), 58);
    EXPECT_EQ(oracle.PasswordEdit()->Top(), 96);
    oracle.HostEdit()->SetText(QStringLiteral("XE"));
    oracle.OKButton()->Click();
    // The hidden database row has to give an empty name, so a caller can read all four values
    // without asking for the protocol first.
    EXPECT_EQ(oracle.Database(), "");
    EXPECT_EQ(oracle.Host(), "XE");
    oracle.Show();
    testscreens::Save(&oracle, QStringLiteral("TfrmAdminLogin_Oracle"));
    // Cancel gives mrAbort in this dialog, while the choice of the database system gives mrCancel.
    // A caller has to compare with the value of the dialog it opened.
    oracle.CancelButton()->Click();
    EXPECT_EQ(oracle.ModalResult(), mrAbort);
}

// Both ways of the Firebird create dialog check their input one error at a time: through a server
// the administrator's name and password and the default user; for a file without a server only
// the owner's name (no password, no users of its own).
TEST_F(AdminDialogs, FirebirdFileDialogChecksItsInputOneErrorAtATime)
{
    // The folder has no separator at its end, so the test can see that OK adds one to the path in
    // the parameters.
    const QString folder = testenv::TempFolder() + QStringLiteral("kataloge");
    QDir().mkpath(folder);
    QFile existing(folder + QStringLiteral("/alt.fdb"));
    // An empty file is enough, since the dialog is expected to refuse the name because the file
    // exists, whatever it holds.
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    const QString kFileExists = FileExistsRefusal(folder + QStringLiteral("/alt.fdb"));
    struct Case
    {
        QString admin, password, schema, folder, user, userPassword;
        QString error; // empty: accepted
    };
    for (bool server : {true, false}) {
        // Script and dialog are new for each way, but all rows of one way share them. Each row
        // therefore sets the fields it depends on and does not rely on the row before.
        DialogScript script;
        TfrmAdminCreateDatabaseFile dialog(nullptr, QStringLiteral("firebird-2"),
                                           FSetting.Optionen->AppDataFolder(), server);
        // Without a server there is no host to enter, and the owner's name is preset with "JOV".
        // Through a server the host is preset instead, and the administrator's name has to be
        // typed.
        EXPECT_EQ(dialog.HostEdit()->Enabled(), server);
        EXPECT_EQ(dialog.HostEdit()->Text(), server ? "localhost" : "");
        EXPECT_EQ(dialog.AdminEdit()->Text(), server ? "" : "JOV");
        EXPECT_FALSE(dialog.Owner().User->Enabled());
        EXPECT_EQ(dialog.Default().Check->Enabled(), server);
        EXPECT_EQ(dialog.Default().Check->Checked(), server);
        EXPECT_EQ(dialog.FolderEdit()->Text(), FSetting.Optionen->AppDataFolder());
        EXPECT_EQ(dialog.SchemaEdit()->Text(), "jov");
        EXPECT_TRUE(dialog.OKButton()->Enabled()) << "no login needed";

        // Each refused row has a single fault, so its message can only come from that field.
        // "/../x" makes an absolute path that is refused for its ".." part. The accepted row
        // stands last because the parameters are read after the loop.
        const std::vector<Case> serverCases = {
            {"", "pw", "jov", folder, "anna", "x", kAskAdmin},
            {"JOV", "", "jov", folder, "anna", "x", kAskAdmin},
            {"JOV", "pw", "", folder, "anna", "x", kAskSchema},
            {"JOV", "pw", "jov", "", "anna", "x", kAskFolder},
            {"JOV", "pw", "jov", "kataloge/relativ", "anna", "x", kFolderNotAbsolute},
            {"JOV", "pw", "jov", folder + "/../x", "anna", "x", kFolderNotAbsolute},
            {"JOV", "pw", "alt", folder, "anna", "x", kFileExists},
            {"JOV", "pw", "jov", folder, "", "x", kAskUser},
            {"JOV", "pw", "jov", folder, "anna", "", kAskUserPassword},
            {"JOV", "pw", "neu", folder, "anna", "x", {}},
        };
        // A name made of a single blank counts as missing. The last row is accepted with an empty
        // password, which the server way refuses.
        const std::vector<Case> fileCases = {
            {" ", "", "jov", folder, "", "", kAskFileOwner},
            {"JOV", "", "", folder, "", "", kAskSchema},
            {"JOV", "", "alt", folder, "", "", kFileExists},
            {"JOV", "", "neu", folder, "", "", {}},
        };
        for (const Case &c : server ? serverCases : fileCases) {
            script.Clear();
            dialog.SetModalResult(mrNone);
            dialog.AdminEdit()->SetText(c.admin);
            dialog.PasswordEdit()->SetText(c.password);
            dialog.SchemaEdit()->SetText(c.schema);
            dialog.FolderEdit()->SetText(c.folder);
            // The default user is switched off without a server, so its fields are left alone
            // there.
            if (server) {
                dialog.Default().User->SetText(c.user);
                dialog.Default().Password->SetText(c.userPassword);
            }
            ExpectOKAnswer(dialog, script, c.error);
        }
        // Holds what the accepted last row left: the schema "neu" in the folder made above. The
        // same object is read again after the folder button, which has to change its path without
        // another OK.
        TZQScriptParams *p = dialog.Params();
        EXPECT_EQ(p->Schema(), "neu");
        EXPECT_EQ(p->SchemaPfad(), folder + "/") << "the folder ends with a delimiter";
        EXPECT_EQ(p->DB()->AdminUser(), "JOV");
        EXPECT_EQ(p->DB()->HostName(), server ? "localhost" : "");
        // The owner is not created in either way, and the default user only through a server.
        EXPECT_FALSE(p->OwnerCreate());
        EXPECT_EQ(p->DefaultCreate(), server);
        if (server) {
            EXPECT_TRUE(p->DefaultIsNewUser());
            EXPECT_EQ(p->DefaultUser(), "anna");
        }

        // The folder button asks the folder chooser, starting at the folder of the parameters.
        TDialogs::SetPresenter([&](const TDialogRequest &request, const std::function<int()> &) {
            // The presenter answers in place of the real folder dialog: Choose hands over the
            // path, and the returned mrOk makes the dialog take it.
            EXPECT_EQ(request.Kind, "TFolderDialog");
            EXPECT_EQ(request.Caption, QStringLiteral("Ordner der Datenbankdatei wählen"));
            request.Choose(folder + QStringLiteral("/gewählt"));
            return int(mrOk);
        });
        dialog.FolderButton()->Click();
        EXPECT_EQ(dialog.FolderEdit()->Text(), folder + "/gewählt");
        // The button passes the chosen path on unchanged, without a separator at its end. OK is
        // the step that adds one, as seen above.
        EXPECT_EQ(p->SchemaPfad(), folder + "/gewählt");
        // The presenter is set for the whole program and holds references to variables of this
        // test, so it has to be removed before they go.
        TDialogs::SetPresenter(nullptr);
        dialog.Show();
        testscreens::Save(&dialog, server ? QStringLiteral("TfrmAdminCreateDatabaseFile")
                                          : QStringLiteral("TfrmAdminCreateDatabaseFile_noserver"));
    }
}

// The proposed catalogue file is one that is not there yet (after JOVSystem's first start its own
// "jov.fdb" is in the proposed folder): OK with the proposal passes; a file that is there, also a
// link that leads nowhere, is refused by its path and stays as it was.
TEST_F(AdminDialogs, FirebirdFileDialogProposesAFileThatIsNotThereYet)
{
    struct Case
    {
        QStringList there;
        // The plain name is tried first, then the numbers from 2 up, and the first gap wins. With
        // jov, jov2 and jov4 taken the proposal is jov3, not jov5; with only jov2 taken it is jov.
        const char *proposed;
    } cases[] = {
        {{}, "jov"},
        {{"jov.fdb"}, "jov2"},
        {{"jov.fdb", "jov2.fdb", "jov4.fdb"}, "jov3"},
        {{"jov2.fdb"}, "jov"},
        {{"jov.fdb", "jov2.fdb@"}, "jov3"}, // "@": a link to nowhere
    };
    int n = 0;
    for (const Case &c : cases) {
        // A folder of its own for each case (vorschlag1, vorschlag2 and so on) keeps the files of
        // one case from changing the proposal of the next.
        const QString folder = testenv::TempFolder() + QStringLiteral("vorschlag%1/").arg(++n);
        QDir().mkpath(folder);
        for (QString name : c.there) {
            if (name.endsWith(QLatin1Char('@'))) {
                name.chop(1);
                // The target "fehlt" is never made. QFile::exists follows links and returns false
                // for such a link although the name is taken, so that question alone would not be
                // enough to find a free name.
                ASSERT_TRUE(QFile::link(folder + QStringLiteral("fehlt"), folder + name));
                continue;
            }
            QFile f(folder + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The content is compared after both dialogs have run, to show that neither the
            // proposal nor OK wrote to the file.
            f.write("Katalog");
        }
        for (bool server : {false, true}) {
            DialogScript script;
            TfrmAdminCreateDatabaseFile dialog(nullptr, QStringLiteral("firebird-2"), folder,
                                               server);
            EXPECT_EQ(dialog.SchemaEdit()->Text(), QLatin1String(c.proposed)) << c.proposed;
            // Through a server these three fields have to be filled, or OK would refuse one of
            // them instead of judging the file name. The default user's name keeps its preset,
            // which OK accepts.
            if (server) {
                dialog.AdminEdit()->SetText(QStringLiteral("SYSDBA"));
                dialog.PasswordEdit()->SetText(QStringLiteral("pw"));
                dialog.Default().Password->SetText(QStringLiteral("x"));
            }
            if (!c.there.isEmpty()) {
                // Takes the first file of the case and cuts off ".fdb", so "jov.fdb" becomes the
                // schema "jov". This works because no case lists a link first.
                QString name = c.there.value(0);
                name.chop(4);
                dialog.SchemaEdit()->SetText(name);
                ExpectOKAnswer(dialog, script,
                               FileExistsRefusal(folder + name + QStringLiteral(".fdb")));
                script.Clear();
                // The typed name has replaced the proposal, so it is put back by hand before the
                // second OK.
                dialog.SchemaEdit()->SetText(QLatin1String(c.proposed));
            }
            ExpectOKAnswer(dialog, script, QString());
            EXPECT_EQ(dialog.Params()->Schema(), QLatin1String(c.proposed));
        }
        for (const QString &name : c.there) {
            // A link that leads nowhere has no content to compare.
            if (name.endsWith(QLatin1Char('@')))
                continue;
            QFile f(folder + name);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "Katalog") << name.toStdString();
        }
    }
}

// Another folder, chosen with the folder button or typed, gets its own proposal: the first name
// without a file there. A name the user typed stays when the folder changes, and OK refuses it by
// its path when its file is in the new folder.
TEST_F(AdminDialogs, FirebirdFileDialogProposesAFreeNameForTheFolderChosen)
{
    const QString root = testenv::TempFolder() + QStringLiteral("ordnerwahl/");
    // Makes a folder with empty files and returns its path without a separator at the end. It uses
    // EXPECT because the ASSERT macros need a function without a return value, and this lambda
    // returns the path.
    const auto folderWith = [&](const QString &AName, const QStringList &AFiles) {
        QString folder = root + AName;
        EXPECT_TRUE(QDir().mkpath(folder));
        for (const QString &file : AFiles) {
            QFile f(folder + QLatin1Char('/') + file);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        return folder;
    };
    const QString start = folderWith(QStringLiteral("start"), {QStringLiteral("jov.fdb")});
    const QString empty = folderWith(QStringLiteral("leer"), {});
    const QString full =
        folderWith(QStringLiteral("voll"), {QStringLiteral("jov.fdb"), QStringLiteral("jov2.fdb"),
                                            QStringLiteral("meins.fdb")});

    // The steps build on each other and their order matters. Up to the typed name the proposal
    // follows the folder: "voll" has jov and jov2, so it gives jov3. After "meins" is typed the
    // name stays through each change, even in "voll", where meins.fdb exists.
    struct Step
    {
        enum { Choose, TypeFolder, TypeName } What;
        QString Text;     // the folder chosen or typed, or the name typed
        QString Proposed; // the name field afterwards
    } steps[] = {
        {Step::Choose, empty, QStringLiteral("jov")},
        {Step::Choose, full, QStringLiteral("jov3")},
        {Step::TypeFolder, start, QStringLiteral("jov2")},
        {Step::Choose, empty, QStringLiteral("jov")},
        {Step::TypeName, QStringLiteral("meins"), QStringLiteral("meins")},
        {Step::Choose, full, QStringLiteral("meins")},
        {Step::TypeFolder, start, QStringLiteral("meins")},
        {Step::Choose, full, QStringLiteral("meins")},
    };
    for (bool server : {false, true}) {
        // Adds the way to each failure message, since both passes run the same steps.
        SCOPED_TRACE(server ? "server" : "file");
        TfrmAdminCreateDatabaseFile dialog(nullptr, QStringLiteral("firebird-2"), start, server);
        // The starting folder holds jov.fdb, so the first proposal is already the second name.
        EXPECT_EQ(dialog.SchemaEdit()->Text(), QStringLiteral("jov2"));
        for (const Step &s : steps) {
            switch (s.What) {
            case Step::Choose:
                TDialogs::SetPresenter(
                    [&](const TDialogRequest &request, const std::function<int()> &) {
                        // The presenter refers to the step of this loop pass and is removed right
                        // after the click, before that reference ends.
                        request.Choose(s.Text);
                        return int(mrOk);
                    });
                dialog.FolderButton()->Click();
                TDialogs::SetPresenter(nullptr);
                break;
            case Step::TypeFolder:
                // Setting the text counts as typing: the proposal has to change at once, without
                // OK or the folder button.
                dialog.FolderEdit()->SetText(s.Text);
                break;
            case Step::TypeName:
                // From here on the name counts as the user's own, and later folder changes must
                // leave it alone.
                dialog.SchemaEdit()->SetText(s.Text);
                break;
            }
            // A typed name says nothing about the folder field, so only the steps that change the
            // folder compare it.
            if (s.What != Step::TypeName) {
                EXPECT_EQ(dialog.FolderEdit()->Text(), s.Text);
            }
            EXPECT_EQ(dialog.SchemaEdit()->Text(), s.Proposed) << s.Text.toStdString();
        }
        if (server) {
            dialog.AdminEdit()->SetText(QStringLiteral("SYSDBA"));
            dialog.PasswordEdit()->SetText(QStringLiteral("pw"));
            dialog.Default().Password->SetText(QStringLiteral("x"));
        }
        // Made after the steps, so it holds only what the final OK says.
        const DialogScript script;
        // The last step left the folder "voll" and the name "meins", whose file is there. Changing
        // the folder did not complain about it; the refusal comes with OK.
        ExpectOKAnswer(dialog, script, FileExistsRefusal(full + QStringLiteral("/meins.fdb")));
    }
}

// One long session in a single window, whose parts depend on each other. Protocol, Firebird way
// and log carry over: the web database first, then Firebird as a file, then through a server, and
// the choice dialog later expects to be preset with exactly that state.
TEST_F(AdminDialogs, MainWindowRefusesWhatTheSystemDoesNotOfferAndKeepsTheNewestLineOnTop)
{
    DialogScript script;
    TJOVAdminDataModul modul;
    // The folder is never made, so the Firebird configuration is missing here whatever is
    // installed on the machine.
    modul.SetFirebirdRootDir(testenv::TempFolder() + QStringLiteral("kein-firebird/"));
    TfrmAdminMain window(&modul, FSetting.Optionen.get(), FSetting.Language.get());
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.Caption(), QStringLiteral("JOVSystem Administrationstool"));
    // The newest line stands first, so value(0) is the last one written. The part before the first
    // " : " is cut off and only the message is compared.
    EXPECT_EQ(window.LogPane()->Lines().value(0).section(QStringLiteral(" : "), 1),
              QStringLiteral("Das Administrationstool ist bereit."));
    EXPECT_TRUE(window.AcDatenLogin->Enabled());
    EXPECT_FALSE(window.AcDatenLogoff->Enabled());
    // Nobody has logged in to a catalogue yet, so only the login is offered, not the logoff or the
    // update of its data.
    EXPECT_FALSE(window.AcDatenUpdate->Enabled());
    EXPECT_EQ(window.MenuBar()->CategoryCount(), 3);
    EXPECT_EQ(window.MenuBar()->CategoryMenu(1)->actions().size(), 6);
    testscreens::Save(&window, QStringLiteral("TfrmAdminMain"));

    // The web database offers none of the four commands: the refusal, and only the opening line.
    FSetting.Optionen->ChangeDBODBC(QStringLiteral("jov-web-db"));
    // Each command is paired with the line it writes when it starts. That line appears even when
    // the command is refused.
    const std::pair<TAction *, const char *> refused[] = {
        {window.AcDatabaseCreate, "Katalog anlegen"},
        {window.AcDatabaseUpdate, "Katalog aktualisieren"},
        {window.AcDatabaseDelete, "Katalog löschen"},
        {window.AcDatenLogin, "Anmeldung am Katalog"}};
    for (const auto &[action, opening] : refused) {
        script.Clear();
        const int before = window.LogPane()->LineCount();
        action->Execute();
        EXPECT_EQ(
            script.Texts(),
            QStringList{QStringLiteral(
                "Diese Funktion steht für das gewählte Datenbanksystem nicht zur Verfügung.")});
        // Exactly one line more: the refusal goes to the user as a message, and no line about an
        // aborted command follows the opening one.
        EXPECT_EQ(window.LogPane()->LineCount(), before + 1);
        EXPECT_TRUE(window.LogPane()->Lines().value(0).endsWith(QString::fromUtf8(opening)));
    }

    // A Firebird file without a server needs no server configuration: its dialog opens.
    FSetting.Optionen->ChangeDBODBC(QStringLiteral("firebird-2"));
    // The answer has to be registered before the command runs, because Execute opens the dialog
    // and returns only after it closes. The cast is valid because the script calls this function
    // for the class named in the registration.
    script.On(QStringLiteral("TfrmAdminCreateDatabaseFile"), [](TForm *form) {
        static_cast<TfrmAdminCreateDatabaseFile *>(form)->CancelButton()->Click();
        return form->ModalResult();
    });
    window.AcDatabaseCreate->Execute();
    EXPECT_TRUE(window.LogPane()->Lines().value(0).endsWith(
        QStringLiteral("Das Anlegen des Katalogs wurde abgebrochen.")));
    EXPECT_FALSE(window.LogPane()->LineBold(1)) << "no refusal";

    // Through a Firebird server without its configuration folder: error 105, then 104 on top.
    modul.SetFirebirdServer(true);
    window.AcDatabaseCreate->Execute();
    // A copy of the log at this moment, so it has to be fetched again after each further command.
    // The error is written before the abort line and therefore stands below it.
    QStringList lines = window.LogPane()->Lines();
    EXPECT_TRUE(
        lines.value(0).endsWith(QStringLiteral("Das Anlegen des Katalogs wurde abgebrochen.")));
    EXPECT_TRUE(lines.value(1).endsWith(
        QStringLiteral("Die Firebird-Konfiguration (databases.conf) wurde nicht gefunden.")));
    EXPECT_TRUE(window.LogPane()->LineBold(1)) << "an error line is bold";
    EXPECT_FALSE(window.LogPane()->LineBold(0));
    window.AcDatabaseUpdate->Execute();
    lines = window.LogPane()->Lines();
    EXPECT_TRUE(lines.value(0).endsWith(
        QStringLiteral("Die Aktualisierung des Katalogs wurde abgebrochen.")));
    EXPECT_TRUE(lines.value(1).endsWith(
        QStringLiteral("Die Firebird-Konfiguration (databases.conf) wurde nicht gefunden.")));
    // Deleting a Firebird catalogue is not offered.
    script.Clear();
    // The protocol is still "firebird-2", and the server way does not help: the command is refused
    // with the same message as for the web database.
    window.AcDatabaseDelete->Execute();
    EXPECT_EQ(script.Texts(),
              QStringList{QStringLiteral(
                  "Diese Funktion steht für das gewählte Datenbanksystem nicht zur Verfügung.")});

    // Choosing the database system writes it into both settings files.
    script.On(QStringLiteral("TfrmAdminSelectDBMS"), [](TForm *form) {
        auto *dialog = static_cast<TfrmAdminSelectDBMS *>(form);
        EXPECT_EQ(dialog->DBMS(), "firebird-2") << "preset with the configured protocol";
        EXPECT_TRUE(dialog->FirebirdServer()) << "preset with the configured way";
        // Position 4 is the web database. DBMSSelected has to follow, since it fills the driver
        // list from which the protocol is taken.
        dialog->DBMSCombo()->SetItemIndex(4);
        dialog->DBMSSelected();
        dialog->OKButton()->Click();
        return dialog->ModalResult();
    });
    window.AcDatabaseSelectDBMS->Execute();
    lines = window.LogPane()->Lines();
    EXPECT_TRUE(lines.value(0).endsWith(QStringLiteral("Das Datenbanksystem wurde gespeichert.")));
    EXPECT_TRUE(lines.value(1).endsWith(QStringLiteral("Gewähltes Datenbanksystem: jov-web-db")));
    EXPECT_EQ(window.Protocol(), "jov-web-db");
    // Both programs have to work with the same protocol, so both files are read back. The default
    // is empty, so a missing entry fails the comparison too.
    for (const QString &file : {QStringLiteral("JOVAdmin.ini"), QStringLiteral("JOVSystem.ini")}) {
        TIniFile ini(FSetting.Optionen->AppDataFolder() + file);
        EXPECT_EQ(ini.ReadString(QStringLiteral("DATENBANK"), QStringLiteral("PROTOKOLL"), {}),
                  "jov-web-db")
            << file.toStdString();
    }
    // The Firebird file without a server: the protocol and the tool's own setting of the way.
    script.On(QStringLiteral("TfrmAdminSelectDBMS"), [](TForm *form) {
        auto *dialog = static_cast<TfrmAdminSelectDBMS *>(form);
        // This answer takes over from the earlier one for the same dialog. Position 1 selects the
        // first Firebird entry, the file, which has to switch off the server way set further up.
        dialog->DBMSCombo()->SetItemIndex(1);
        dialog->DBMSSelected();
        EXPECT_EQ(dialog->DriverCombo()->Text(), QStringLiteral("Katalogdatei (ohne Server)"));
        dialog->OKButton()->Click();
        return dialog->ModalResult();
    });
    window.AcDatabaseSelectDBMS->Execute();
    EXPECT_EQ(window.Protocol(), "firebird-2");
    EXPECT_FALSE(modul.FirebirdServer());
    // The way is stored as the text "0". A missing entry would give the empty default and fail, so
    // the test shows that the choice was really written.
    EXPECT_EQ(TIniFile(FSetting.Optionen->AppDataFolder() + QStringLiteral("JOVAdmin.ini"))
                  .ReadString(QStringLiteral("FIREBIRD"), QStringLiteral("SERVER"), {}),
              "0");
    // Cancelled: line 100, nothing written.
    script.On(QStringLiteral("TfrmAdminSelectDBMS"), [](TForm *form) {
        static_cast<TfrmAdminSelectDBMS *>(form)->CancelButton()->Click();
        return form->ModalResult();
    });
    window.AcDatabaseSelectDBMS->Execute();
    EXPECT_TRUE(window.LogPane()->Lines().value(0).endsWith(
        QStringLiteral("Die Wahl des Datenbanksystems wurde abgebrochen.")));
    testscreens::Save(&window, QStringLiteral("TfrmAdminMain_log"));

    // Close ends the program: the main window goes.
    window.AcPrgClose->Execute();
    // Execute closes the window but does not destroy it; it is a local variable and can still be
    // asked here.
    EXPECT_FALSE(window.isVisible());
}

// Each dialog's title names what it does, in the user's words: an upgrade says so, on every
// database system.
TEST_F(AdminDialogs, EachDialogsTitleNamesItsCommand)
{
    TJOVAdminDataModul modul;
    const QString folder = testenv::TempFolder();
    struct Case
    {
        // Dialogs of different classes are returned as TForm, which is enough to read the caption.
        // The title has to be set by the constructor, since no dialog is shown here.
        std::function<std::unique_ptr<TForm>()> Make;
        QString Title;
    };
    const Case cases[] = {
        {[&] { return std::make_unique<TfrmAdminCreateDatabase>(nullptr, &modul, "mysql-5"); },
         QStringLiteral("Katalog anlegen")},
        {[&] {
             return std::make_unique<TfrmAdminCreateDatabaseFile>(nullptr, "firebird-2", folder);
         },
         QStringLiteral("Katalog anlegen")},
        {[&] { return std::make_unique<TfrmAdminUpdateDatabase>(nullptr, &modul, "mysql-5"); },
         QStringLiteral("Katalog aktualisieren")},
        {[&] {
             // This dialog stands in the table twice, with false and with true for its way,
             // because the title has to be the same for both.
             return std::make_unique<TfrmAdminUpdateDatabaseFile>(nullptr, &modul, "firebird-2",
                                                                  false, folder);
         },
         QStringLiteral("Katalog aktualisieren")},
        {[&] {
             return std::make_unique<TfrmAdminUpdateDatabaseFile>(nullptr, &modul, "firebird-2",
                                                                  true);
         },
         QStringLiteral("Katalog aktualisieren")},
        {[&] { return std::make_unique<TfrmAdminDeleteDatabase>(nullptr, &modul, "mysql-5"); },
         QStringLiteral("Katalog löschen")},
    };
    for (const Case &c : cases) {
        const std::unique_ptr<TForm> dialog = c.Make();
        // The class name in the message tells which row failed, as several rows share a title.
        EXPECT_EQ(dialog->Caption(), c.Title) << dialog->FormClassName().toStdString();
    }
}

TEST_F(AdminDialogs, ImageSizeWindowStoppedBeforeItsStartTouchesNothing)
{
    TJOVAdminDataModul modul;
    TJOVAdminLog log;
    log.SetLanguage(FSetting.Language.get());
    // Takes the place of the log pane of the main window: whatever the log writes ends up in this
    // document and can be read without a window.
    QTextDocument pane;
    log.SetLogTo(&pane);
    // The data module gets its log before the dialog is made, so anything a run reports would
    // reach the document.
    modul.SetLog(&log);
    TfrmAdminUpdateData dialog(nullptr, &modul);
    dialog.Show();
    testscreens::Save(&dialog, QStringLiteral("TfrmAdminUpdateData"));
    // The flag is already up before a run has begun. The click therefore has no run to stop and
    // closes the window at once with mrAbort.
    EXPECT_TRUE(dialog.AbortFlag());
    dialog.AbortButton()->Click();
    EXPECT_EQ(dialog.ModalResult(), mrAbort);
    EXPECT_FALSE(dialog.ProgressPanel()->Visible());
    EXPECT_TRUE(pane.toPlainText().isEmpty()) << "no list was queried";
}

TEST_F(AdminDialogs, CreateDialogChecksTheNewSchemaAndItsUsers)
{
    DialogScript script;
    TJOVAdminDataModul modul;
    // The same dialog class speaks of tablespaces on Oracle and of schemas on MySQL. The protocol
    // given to the constructor decides the captions and whether a host is preset.
    TfrmAdminCreateDatabase oracle(nullptr, &modul, QStringLiteral("oracle-11g"));
    EXPECT_EQ(oracle.NewPage()->Caption(), QStringLiteral("Neuer Tablespace"));
    EXPECT_EQ(oracle.ExistingPage()->Caption(), QStringLiteral("Vorhandener Tablespace"));
    EXPECT_EQ(oracle.LoginFrame()->HostEdit()->Text(), "") << "no host preset on Oracle";

    TfrmAdminCreateDatabase dialog(nullptr, &modul, QStringLiteral("mysql-5"));
    EXPECT_EQ(dialog.NewPage()->Caption(), QStringLiteral("Neues Schema"));
    EXPECT_EQ(dialog.LoginFrame()->HostEdit()->Text(), "localhost");
    EXPECT_EQ(dialog.NewSchemaEdit()->Text(), "jov");
    EXPECT_FALSE(dialog.OKButton()->Enabled()) << "off until the administrator logs in";
    EXPECT_FALSE(dialog.NewOwner().User->isEnabled());
    // The server's schemas, as the login would list them.
    dialog.ExistingSchemaCombo()->SetItems({QStringLiteral("JOV"), QStringLiteral("archiv")});

    // Unticking the data user empties its password; ticking it again leaves it empty.
    dialog.NewDefault().Password->SetText(QStringLiteral("pw"));
    // The password is filled just before, so the empty field afterwards is the work of the box and
    // not its starting state.
    dialog.NewDefault().Check->SetChecked(false);
    EXPECT_EQ(dialog.NewDefault().Password->Text(), "");
    EXPECT_FALSE(dialog.NewDefault().User->Enabled());
    dialog.NewDefault().Check->SetChecked(true);
    EXPECT_TRUE(dialog.NewDefault().User->Enabled());
    EXPECT_EQ(dialog.NewDefault().Password->Text(), "");

    struct Case
    {
        QString schema, owner, ownerPassword, user, userPassword;
        const char *error; // null: accepted
    };
    // The list filled above holds "JOV" and "archiv". The typed "jov" and "Archiv" differ from
    // them only in case and are still refused, so the comparison has to ignore case. Each later
    // refused row leaves one field empty, and the accepted row stands last for the checks on the
    // parameters.
    const std::vector<Case> cases = {
        {"", "o", "p", "u", "q", kAskSchema},          {"jov", "o", "p", "u", "q", kSchemaExists},
        {"Archiv", "o", "p", "u", "q", kSchemaExists}, {"neu", "", "p", "u", "q", kAskOwner},
        {"neu", "o", "", "u", "q", kAskOwnerPassword}, {"neu", "o", "p", "", "q", kAskUser},
        {"neu", "o", "p", "u", "", kAskUserPassword},  {"neu'; --", "o", "p", "u", "q", nullptr},
    };
    for (const Case &c : cases) {
        script.Clear();
        dialog.SetModalResult(mrNone);
        dialog.NewSchemaEdit()->SetText(c.schema);
        dialog.NewOwner().User->SetText(c.owner);
        dialog.NewOwner().Password->SetText(c.ownerPassword);
        dialog.NewDefault().User->SetText(c.user);
        dialog.NewDefault().Password->SetText(c.userPassword);
        // Nobody has logged in, but the test relies on Click from code still reaching the input
        // check. That is how the rules can be tried without a server.
        ExpectOKAnswer(dialog, script, c.error);
    }
    // Taken as typed: the run checks the name before it changes anything.
    EXPECT_EQ(dialog.Params()->Schema(), "neu'; --");
    EXPECT_TRUE(dialog.Params()->NewSchema());
    EXPECT_TRUE(dialog.Params()->OwnerIsNewUser());

    // The existing-schema page: no schema chosen is error 1; a chosen one clears NewSchema.
    dialog.Pages()->SetActivePage(dialog.ExistingPage());
    // With both users switched off, the missing schema is the only thing OK can refuse on this
    // page.
    dialog.ExistingOwner().Check->SetChecked(false);
    dialog.ExistingDefault().Check->SetChecked(false);
    script.Clear();
    dialog.SetModalResult(mrNone);
    dialog.OKButton()->Click();
    EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("Bitte geben Sie ein Schema an.")});
    // Entry 1 is "archiv" from the list set above. The refused click left ModalResult at mrNone,
    // so the mrOk checked next belongs to the second click.
    dialog.ExistingSchemaCombo()->SetItemIndex(1);
    dialog.OKButton()->Click();
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    EXPECT_FALSE(dialog.Params()->NewSchema());
    EXPECT_EQ(dialog.Params()->Schema(), "archiv");
    // The unticked box has to reach the parameters: the value comes from the active page, not from
    // the owner entered on the page for a new schema.
    EXPECT_FALSE(dialog.Params()->OwnerCreate());
    EXPECT_FALSE(dialog.ExistingOwner().User->isEnabled()) << "still logged out";
}
