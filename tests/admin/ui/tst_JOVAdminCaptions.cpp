// Every window of JOVAdmin offscreen with its delivered texts, as the program shows it: no caption
// is wider than its control in the font the program draws with. Each window's picture goes to
// build/screens.

#include "adminwin_fixture.h"
#include "captionfit.h"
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

TEST(AdminCaptions, NoCaptionOfAnyWindowIsWiderThanItsControl)
{
    admwin::AdminSetting setting;
    ASSERT_TRUE(setting.Read());
    TJOVAdminDataModul modul;
    const QString folder = testenv::TempFolder();
    struct Case
    {
        const char *Name;
        std::function<std::unique_ptr<QWidget>()> Make;
    };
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
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("Kataloge/Neu")));
    TfrmAdminCreateDatabaseFile create(nullptr, "firebird-2", folder);
    create.show();
    captionfit::CheckFileDialogs([&] { create.FolderButton()->Click(); },
                                 QStringLiteral("TfrmAdminCreateDatabaseFile_folder"),
                                 folder + QStringLiteral("Kataloge/"), 2, all);

    EXPECT_TRUE(all.empty()) << "captions wider than their controls:\n" << all;
}
