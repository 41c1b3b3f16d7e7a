// Every window of JOVAdmin offscreen with its delivered texts, as the program shows it: no caption
// is wider than its control in the font the program draws with. Each window's picture goes to
// build/screens.

#include "adminwin_fixture.h"
#include "captionfit.h"
#ifdef JOV_ADMIN_CAPTIONS_LOGIN
#include "catalogue_fixture.h"
#include "frmAdminAdmLogin.h"
#include "uDBConnectionString.h"
#endif
#include "claJOVAdminDataModul.h"
#include "dlgAdminCreateDatabase.h"
#include "dlgAdminCreateDatabaseFile.h"
#include "dlgAdminDeleteDatabase.h"
#include "dlgAdminLogin.h"
#include "dlgAdminMain.h"
#include "dlgAdminSelectDBMS.h"
#include "dlgAdminUpdateData.h"
#include "dlgAdminUpdateDatabase.h"
#include "dlgAdminUpdateDatabaseFile.h"
#include "screens.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <functional>

// Builds the windows one after another, lets captionfit::CheckWindow measure each, and gathers the
// misfits of all of them in one string that is tested at the end, so a single run can name misfits
// in several windows. The first test takes the windows as they are without a login. The second,
// built only with JOV_ADMIN_CAPTIONS_LOGIN, first logs the catalogue dialogs in to a MariaDB
// server, because schema names and versions have no text to measure before that. Both read the
// settings before they make a window.
TEST(AdminCaptions, NoCaptionOfAnyWindowIsWiderThanItsControl)
{
    admwin::AdminSetting setting;
    ASSERT_TRUE(setting.Read());
    TJOVAdminDataModul modul;
    const QString folder = testenv::TempFolder();
    struct Case
    {
        const char *Name;
        // A factory instead of a finished window: each window is made just before its check and
        // destroyed at the end of its loop pass, so no two windows of the table exist at the same
        // time.
        std::function<std::unique_ptr<QWidget>()> Make;
    };
    // The lambdas hold references to setting, modul and folder, so these three have to be declared
    // before the table and outlive it. Classes listed for both mysql and oracle show other rows or
    // captions for each protocol.
    const Case windows[] = {
        {"TfrmAdminMain",
         [&] {
             return std::make_unique<TfrmAdminMain>(&modul, setting.Optionen.get(),
                                                    setting.Language.get());
         }},
        {"TfrmAdminSelectDBMS", [&] { return std::make_unique<TfrmAdminSelectDBMS>(nullptr); }},
        {"TfrmAdminLogin_mysql",
         [&] { return std::make_unique<TfrmAdminLogin>(nullptr, QStringLiteral("mysql-5")); }},
        {"TfrmAdminLogin_oracle",
         [&] { return std::make_unique<TfrmAdminLogin>(nullptr, QStringLiteral("oracle-11g")); }},
        {"TfrmAdminCreateDatabase_mysql",
         [&] { return std::make_unique<TfrmAdminCreateDatabase>(nullptr, &modul, "mysql-5"); }},
        {"TfrmAdminCreateDatabase_oracle",
         [&] { return std::make_unique<TfrmAdminCreateDatabase>(nullptr, &modul, "oracle-11g"); }},
        {"TfrmAdminCreateDatabaseFile",
         [&] {
             return std::make_unique<TfrmAdminCreateDatabaseFile>(nullptr, "firebird-2", folder);
         }},
        {"TfrmAdminUpdateDatabase",
         [&] { return std::make_unique<TfrmAdminUpdateDatabase>(nullptr, &modul, "mysql-5"); }},
        {"TfrmAdminUpdateDatabaseFile",
         [&] {
             return std::make_unique<TfrmAdminUpdateDatabaseFile>(nullptr, &modul, "firebird-2",
                                                                  false, folder);
         }},
        {"TfrmAdminDeleteDatabase",
         [&] { return std::make_unique<TfrmAdminDeleteDatabase>(nullptr, &modul, "mysql-5"); }},
        {"TfrmAdminUpdateData",
         [&] { return std::make_unique<TfrmAdminUpdateData>(nullptr, &modul); }},
    };
    std::string all;
    for (const Case &w : windows) {
        std::unique_ptr<QWidget> window = w.Make();
        captionfit::CheckWindow(window.get(), QString::fromLatin1(w.Name), all);
        window->hide();
    }
    // The folder picker of the catalogue file dialog, over a folder with two subfolders.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("Kataloge/Alt")));
    // mkpath also makes the parent Kataloge. The path is joined without a separator, so folder has
    // to end with one.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("Kataloge/Neu")));
    TfrmAdminCreateDatabaseFile create(nullptr, "firebird-2", folder);
    create.show();
    // The click is handed over as a callable, so the picker opens only inside CheckFileDialogs.
    // The 2 goes with the two subfolders made above; change them together.
    captionfit::CheckFileDialogs([&] { create.FolderButton()->Click(); },
                                 QStringLiteral("TfrmAdminCreateDatabaseFile_folder"),
                                 folder + QStringLiteral("Kataloge/"), 2, all);

    EXPECT_TRUE(all.empty()) << "captions wider than their controls:\n" << all;
}

#ifdef JOV_ADMIN_CAPTIONS_LOGIN
// The catalogue dialogs after an administrator logged in to the MariaDB server: the schema, user
// and character-set lists filled, a catalogue chosen and its version read. Their texts fit too.
TEST(AdminCaptions, TextsShownAfterAServerLoginFitTheirControls)
{
    const QString adminCs = testcat::TTestCatalogue::MariaDBAdminConnectionString();
    // GTEST_SKIP leaves the test here, so nothing below runs without a login.
    if (adminCs.isEmpty())
        GTEST_SKIP() << "no administrator login to the MariaDB server";
    std::unique_ptr<testcat::TTestCatalogue> catalogue;
    // The catalogue is made before any dialog logs in, because choose() looks for its name in the
    // schema list the login fills.
    JOV_MAKE_CATALOGUE(catalogue, testcat::System::MariaDB, 4);
    admwin::AdminSetting setting;
    ASSERT_TRUE(setting.Read());
    // The login's server and name go into the dialogs; the rest of the connection is the template.
    QString host, user, password;
    TDBConnectionString server;
    // Sorts the entries by upper-cased key. From Driver=X;Server=h;Uid=u;Pwd=p;Database=d the
    // host, user and password go to the three variables, Database is dropped and only Driver=X
    // stays in server.
    for (const auto &item : TDBConnectionString::Parse(adminCs).Items) {
        const QString key = item.first.toUpper();
        if (key == QLatin1String("SERVER"))
            host = item.second;
        else if (key == QLatin1String("UID") || key == QLatin1String("USER"))
            user = item.second;
        else if (key == QLatin1String("PWD") || key == QLatin1String("PASSWORD"))
            password = item.second;
        else if (key != QLatin1String("DATABASE"))
            server.Items.push_back(item);
    }
    // These four placeholders take the place of the entries left out above, so no key stands twice
    // in the template.
    server.Items.emplace_back(QStringLiteral("SERVER"), QStringLiteral("::SERVER::"));
    server.Items.emplace_back(QStringLiteral("DATABASE"), QStringLiteral("::DATABASE::"));
    server.Items.emplace_back(QStringLiteral("UID"), QStringLiteral("::USER::"));
    server.Items.emplace_back(QStringLiteral("PWD"), QStringLiteral("::PASSWORD::"));
    setting.Optionen->ChangeDBODBC(QStringLiteral("mysql-5"));
    setting.Optionen->GEN()->SetDBODBC(server.Build());
    TJOVAdminDataModul modul;
    // The first test does without this step because it never logs in.
    modul.SetOptionen(setting.Optionen.get());
    // Each dialog logs in anew, as after the previous one closed.
    const auto logIn = [&](TFrameAdminAdmLogin *frame) {
        // The data module outlives the single dialogs, so the administrator connection of the
        // previous one can still be open here.
        if (modul.AdminConnected())
            modul.DisConnectAdmin();
        frame->HostEdit()->SetText(host);
        frame->AdminEdit()->SetText(user);
        frame->PasswordEdit()->SetText(password);
        frame->ToggleButton()->Click();
        // The login goes on after the click returns, so the test waits up to 60 seconds for it.
        // The end of Connecting alone does not prove success; the locked name field checked next
        // does.
        EXPECT_TRUE(testenv::WaitUntil([&] { return !frame->Connecting(); }, 60000));
        EXPECT_FALSE(frame->AdminEdit()->Enabled()) << "logged in";
    };
    const auto choose = [&](auto *dialog) {
        TComboBox *combo = dialog->SchemaCombo();
        // If the catalogue is not in the list, the index stays below 0 and the next check reports
        // it. SchemaSelected is then called by hand, as the step that starts reading the version.
        combo->SetItemIndex(combo->IndexOf(catalogue->DatabaseName()));
        EXPECT_GE(combo->ItemIndex(), 0);
        dialog->SchemaSelected();
        EXPECT_TRUE(
            testenv::WaitUntil([&] { return !dialog->LoginFrame()->ReadingVersion(); }, 60000));
    };

    std::string all;
    {
        // The block destroys this dialog before the next one is made. No schema is chosen here;
        // the filled lists are what is measured.
        TfrmAdminCreateDatabase create(nullptr, &modul, "mysql-5");
        create.show();
        logIn(create.LoginFrame());
        captionfit::CheckWindow(&create, QStringLiteral("TfrmAdminCreateDatabase_loggedin"), all);
    }
    {
        TfrmAdminUpdateDatabase update(nullptr, &modul, "mysql-5");
        update.show();
        logIn(update.LoginFrame());
        choose(&update);
        // An empty version label would fit at any width, so the text has to be there before the
        // measuring means anything.
        EXPECT_FALSE(update.CurrentVersionLabel()->Caption().isEmpty());
        captionfit::CheckWindow(&update, QStringLiteral("TfrmAdminUpdateDatabase_loggedin"), all);
    }
    {
        TfrmAdminDeleteDatabase remove(nullptr, &modul, "mysql-5");
        remove.show();
        logIn(remove.LoginFrame());
        choose(&remove);
        EXPECT_FALSE(remove.VersionLabel()->Caption().isEmpty());
        captionfit::CheckWindow(&remove, QStringLiteral("TfrmAdminDeleteDatabase_loggedin"), all);
    }
    EXPECT_TRUE(all.empty()) << "captions wider than their controls:\n" << all;
}
#endif
