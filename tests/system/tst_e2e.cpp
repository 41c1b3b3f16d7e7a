// The three programs in turn on one catalogue, on MariaDB and on Firebird (embedded), each driven
// offscreen through its real main window as a user would:
// - JOVAdmin's window creates the catalogue from its create command: on MariaDB with the dialog
//   filled in; on Firebird as an ordinary user (CI runs as root: a throwaway account, see
//   unprivileged.h) with every dialog default, a catalogue file without a server, to which that
//   user's JOVSystem then logs in;
// - JOVSystem's window logs in through its login dialog, shows a folder of camera photos handed
//   over as a later start would, and then works through its menu commands and their dialogs: it
//   imports the folder, adds an album in the catalogue tree, files the photos without an album into
//   it through the album picker, lists the album, gives its first photo four stars by the rating
//   key, types a title and author (with quote, backslash, percent and a :NAME: marker) and adds a
//   keyword in the information view's editors, sets a keyword filter that leaves that photo alone,
//   exports the album's photos through the export dialog and writes a photo index of them through
//   its save dialog;
// - JOVTest (a program of its own, so started as one: e2e_jovtest; on Firebird as the same
//   ordinary user) runs a plan against the same catalogue that stores one generated picture.
// Afterwards the catalogue is read by SQL of its own and must hold exactly that: the imported
// photos plus the workbench's picture, the album with its members, the title and author as typed,
// the rating and the keyword; the export folder holds one JPEG per photo and the index sheet is a
// JPEG. Each main window's picture is saved as build/screens/e2e_<program>_<system>.png. The
// ordinary user's runs write nothing outside that user's own folder.

#include "../admin/ui/adminwin_fixture.h"
#include "../platform/db/dbtestenv.h"
#include "cJOVDLData.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLFilter.h"
#include "cJOVDLFilterInfo.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDone.h"
#include "cJOVVarnok.h"
#include "catalogue_fixture.h"
#include "claADOConnection.h"
#include "claADOQuery.h"
#include "claButtons.h"
#include "claComCtrls.h"
#include "claDialogs.h"
#include "claJOVAdminDataModul.h"
#include "claJOVAdminLog.h"
#include "claJOVAnimationPanel.h"
#include "claJOVFilterSelection.h"
#include "claJOVFilterSelectionParams.h"
#include "claJOVGauge.h"
#include "claJOVIPTCView.h"
#include "claJOVImageRatingView.h"
#include "claJOVImageRatingViewItem.h"
#include "claJOVInfo.h"
#include "claJOVInfoViewPanelEdit.h"
#include "claJOVKeywordEdit.h"
#include "claJOVKeywordFilterView.h"
#include "claJOVKeywordView.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataGEN.h"
#include "claJOVOptionenDataJOV.h"
#include "claJOVTreeView.h"
#include "claJPEGImage.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "claTrace.h"
#include "dlgAdminCreateDatabase.h"
#include "dlgAdminCreateDatabaseFile.h"
#include "dlgAdminMain.h"
#include "dlgExport.h"
#include "dlgFotoalbum.h"
#include "dlgFotoalbumSelect.h"
#include "dlgLogin.h"
#include "dlgMain.h"
#include "dlgSaveFotoIndex.h"
#include "frmAdminAdmLogin.h"
#include "mainwin_handover.h"
#include "mainwin_program.h"
#include "screens.h"
#include "testenv.h"
#include "uDBConnectionString.h"
#include "uFiles.h"
#include "unprivileged.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <unistd.h>

using testcat::System;
using testmain::LoginOf;
using testmain::TLogin;

namespace {

const char *const kPhotos[] = {
    "mei__Olympus_C2040Z.jpg",    "mei__Traveler_SX330Z.jpg", "mei__Casio_EX-S1.jpg",
    "npm-exif-js__dsc_09827.jpg", "mei__JVC_GR-DC2000.jpg",
};
constexpr int kPhotoCount = int(std::size(kPhotos));

// What a user types where the program would be tempted to read markers, quotes or wildcards.
const QString kTitle = QStringLiteral("O'Brien\\ 50% :AUTOR:");
const QString kAuthor = QStringLiteral("Anna 'Nina' Müller\\%_");
const QString kKeyword = QStringLiteral("Strand_100%");
const QString kAlbum = QStringLiteral("Reise 'Süd' 100%");

QString WithDatabase(const QString &AConnection, const QString &ADatabase)
{
    TDBConnectionString cs = TDBConnectionString::Parse(AConnection);
    bool found = false;
    for (auto &item : cs.Items)
        if (item.first.compare(QLatin1String("DATABASE"), Qt::CaseInsensitive) == 0)
            item.second = ADatabase, found = true;
    if (!found)
        cs.Items.emplace_back(QStringLiteral("DATABASE"), ADatabase);
    return cs.Build();
}

// Drops the MariaDB catalogue and its two users when the test ends, however it ends.
struct MariaDBCleanup
{
    QString AdminCs;
    QString Schema;
    QStringList Users;
    ~MariaDBCleanup()
    {
        if (AdminCs.isEmpty())
            return;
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

QString Unique(const char *AStem)
{
    return QStringLiteral("%1%2_%3")
        .arg(QLatin1String(AStem))
        .arg(getpid())
        .arg(QRandomGenerator::global()->bounded(0x100000), 5, 16, QLatin1Char('0'));
}

// Runs the event loop until the condition holds; false after the bound.
bool Wait(const std::function<bool()> &ACondition, int AMs = 30000)
{
    return testenv::WaitUntil(ACondition, AMs);
}

class EndToEnd : public testing::TestWithParam<System>
{
protected:
    void TearDown() override
    {
        TDialogs::SetPresenter(nullptr);
        TTrace::SetErrorWindow(nullptr);
        SetProgramName(QString());
    }

    QString SystemName() const { return QLatin1String(testcat::SystemName(GetParam())); }

    // JOVAdmin: the create command of the main window, its dialog filled in. Leaves the
    // connection string of the new catalogue in FCatalogue (the test user's login on MariaDB).
    void AdminCreates();
    // JOVSystem: everything the user does in the main window, see the file's head.
    void SystemWorks();
    // JOVTest in its own process.
    void WorkbenchRuns();
    // The catalogue and the files hold exactly what was done.
    void CatalogueHoldsIt();
    // The ordinary user's runs wrote nothing outside the user's own folder.
    void UserWroteOnlyItsOwnFiles();

    std::unique_ptr<TADOConnection> Open() const
    {
        auto con = std::make_unique<TADOConnection>();
        con->SetLoginPrompt(false);
        con->SetConnectionString(FCatalogue);
        con->Open();
        return con;
    }
    int Count(const QString &ASql) const
    {
        auto con = Open();
        TADOQuery q(con.get());
        q.SetSQL(ASql);
        q.Open();
        return q.Fields(0).AsInteger();
    }

    QString FCatalogue; // connection string of the catalogue the programs share
    QString FDatabase;  // its name (MariaDB) or file (Firebird)
    QString FProtocol;  // "mysql-5" or "firebird-2"
    MariaDBCleanup FCleanup;
    QString FPhotoFolder;             // the folder of photos the user imports
    std::map<QString, int> FImageIds; // file name -> image id
    int FAlbumId = -1;
    int FTitledId = -1;
    QString FExportFolder;
    QString FIndexFile;
    unpriv::TAccount FAccount; // Firebird: the ordinary user
    std::unique_ptr<unpriv::THome> FHome;
    unpriv::TSnapshot FSystemBefore;
};

void EndToEnd::AdminCreates()
{
    dbtest::PrepareClientEnvironment();
    admwin::AdminSetting setting;
    ASSERT_TRUE(setting.Read());
    TJOVAdminDataModul modul;
    modul.SetScriptRoot(testcat::TTestCatalogue::ScriptRoot());
    const QString firebirdRoot = testenv::TempFolder() + QStringLiteral("firebird/");
    QDir().mkpath(firebirdRoot);
    {
        QFile conf(firebirdRoot + QStringLiteral("databases.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("# Aliases\nsecurity.db = $(dir_secDb)/security3.fdb\n");
    }
    modul.SetFirebirdRootDir(firebirdRoot);
    TfrmAdminMain window(&modul, setting.Optionen.get(), setting.Language.get());
    admwin::DialogScript script;

    if (GetParam() == System::MariaDB) {
        const QString adminCs = testcat::TTestCatalogue::MariaDBAdminConnectionString();
        if (adminCs.isEmpty())
            GTEST_SKIP() << "no administrator login to the MariaDB server";
        bool noServer = false;
        const QString testCs = dbtest::MariaDBConnectionString(&noServer);
        ASSERT_FALSE(testCs.isEmpty()) << "JOV_MARIADB_ODBC is not set";
        const TLogin admin = LoginOf(adminCs);
        setting.Optionen->ChangeDBODBC(QStringLiteral("mysql-5"));
        // Every login of the run (the administrator's, then the new owner's) goes through the
        // settings' template with the four markers, as a user's would.
        TDBConnectionString tpl;
        for (const auto &item : TDBConnectionString::Parse(adminCs).Items) {
            const QString key = item.first.toUpper();
            if (key != QLatin1String("SERVER") && key != QLatin1String("DATABASE") &&
                key != QLatin1String("UID") && key != QLatin1String("PWD"))
                tpl.Items.push_back(item);
        }
        tpl.Items.emplace_back(QStringLiteral("SERVER"), QStringLiteral("::SERVER::"));
        tpl.Items.emplace_back(QStringLiteral("DATABASE"), QStringLiteral("::DATABASE::"));
        tpl.Items.emplace_back(QStringLiteral("UID"), QStringLiteral("::USER::"));
        tpl.Items.emplace_back(QStringLiteral("PWD"), QStringLiteral("::PASSWORD::"));
        setting.Optionen->GEN()->SetDBODBC(tpl.Build());
        FDatabase = Unique("jovtest_e2e");
        const QString owner = Unique("jove2eo");
        const QString user = Unique("jove2ed");
        FCleanup.AdminCs = adminCs;
        FCleanup.Schema = FDatabase;
        FCleanup.Users = {owner, user};
        script.On(QStringLiteral("TfrmAdminCreateDatabase"), [=, this](TForm *form) {
            auto *dialog = static_cast<TfrmAdminCreateDatabase *>(form);
            TFrameAdminAdmLogin *frame = dialog->LoginFrame();
            frame->HostEdit()->SetText(admin.Host);
            frame->AdminEdit()->SetText(admin.User);
            frame->PasswordEdit()->SetText(admin.Password);
            frame->ToggleButton()->Click();
            // The login connects beside the dialog.
            EXPECT_TRUE(testenv::WaitUntil([&] { return !frame->Connecting(); }, 60000));
            dialog->NewSchemaEdit()->SetText(FDatabase);
            dialog->NewOwner().User->SetText(owner);
            dialog->NewOwner().Password->SetText(QStringLiteral("Own'er;pw"));
            dialog->NewDefault().User->SetText(user);
            dialog->NewDefault().Password->SetText(QStringLiteral("us\\er'pw"));
            dialog->OKButton()->Click();
            return dialog->ModalResult();
        });
        FProtocol = QStringLiteral("mysql-5");
        FCatalogue = WithDatabase(testCs, FDatabase);
    } else {
        // An ordinary user makes the catalogue file with JOVAdmin's defaults (the part below,
        // DISABLED_JOVAdminMakesTheCatalogueFile) and hands it on in its own folder.
        QString error;
        ASSERT_TRUE(unpriv::Account(FAccount, &error)) << error.toStdString();
        FHome = std::make_unique<unpriv::THome>(FAccount);
        ASSERT_TRUE(FHome->Valid());
        FSystemBefore.Take(unpriv::TSnapshot::FirebirdSystemFolders());
        FProtocol = QStringLiteral("firebird-2");
        FDatabase = FHome->Path() + QStringLiteral("katalog/jov.fdb");
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("JOV_E2E_CATALOGUE"), FDatabase);
        const unpriv::TRunResult run = unpriv::RunTestAsAccount(
            FAccount, *FHome,
            QStringLiteral("EndToEndAsAUser.DISABLED_JOVAdminMakesTheCatalogueFile"), extra,
            240000);
        ASSERT_TRUE(run.Finished && run.ExitCode == 0) << run.Output.toStdString();
        ASSERT_TRUE(run.Output.contains(QStringLiteral("[  PASSED  ] 1 test")))
            << run.Output.toStdString();
        ASSERT_TRUE(QFile::exists(FDatabase)) << run.Output.toStdString();
        // The file's owner, with the password any login of a server would need.
        FCatalogue = dbtest::FirebirdConnectionString(FDatabase);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JOV_IMAGE")), 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT MAX(MAJORDB) FROM JOV_VERSION")), 4);
        return;
    }

    window.SetBounds(0, 0, 900, 600);
    window.Show();
    ASSERT_TRUE(admwin::RunCommand(window, window.AcDatabaseCreate));
    const QString top = window.LogPane()->Lines().value(0).section(QStringLiteral(" : "), 1);
    EXPECT_EQ(top, QStringLiteral("Der Katalog wurde angelegt."))
        << window.LogPane()->Text().toStdString();
    EXPECT_FALSE(modul.AdminConnected()) << "the administrator's connection ends with the run";
    QApplication::processEvents();
    testscreens::Save(&window, QStringLiteral("e2e_JOVAdmin_") + SystemName());
    if (GetParam() == System::Firebird) {
        ASSERT_TRUE(QFile::exists(FDatabase));
    }
    // The new catalogue is empty and at the newest version.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JOV_IMAGE")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT MAX(MAJORDB) FROM JOV_VERSION")), 4);
    window.Hide();
}

void EndToEnd::SystemWorks()
{
    SetProgramName(QStringLiteral("JOVSystem"));
    testenv::MakeProgramFolder({QStringLiteral("JOVSystem.ini"), QStringLiteral("JOVSystem_de.lng"),
                                QStringLiteral("odbc.ini"), QStringLiteral("listen.ini"),
                                QStringLiteral("favorits.ini")});
    TJOVOptionen options;
    ASSERT_TRUE(options.ReadConfig());
    TJOVLanguage language;
    language.SetJOVOptionen(&options);
    ASSERT_TRUE(language.Init());
    QStringList errors;
    TTrace::SetErrorWindow([&](const QString &msg, const QString &, const QString &,
                               const QString &) { errors << msg; });
    const TLogin login = LoginOf(FCatalogue);
    options.GEN()->SetDBProtocol(FProtocol);
    options.GEN()->SetDBODBC(login.Template);
    options.JOV()->SetDBAutoConnect(false);
    options.JOV()->SetInitView(conInitViewMatrix);

    // The login dialog is answered as the user would; every other dialog by the step that opens
    // it (answer); message boxes get their default answer.
    QStringList notices;
    std::function<int(TForm *)> answer;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        if (auto *dlg = dynamic_cast<TfrmLogin *>(r.Window)) {
            dlg->EdtHost()->SetText(login.Host);
            dlg->EdtDatabase()->SetText(login.Database);
            dlg->EdtUsername()->SetText(login.User);
            dlg->EdtPassword()->SetText(login.Password);
            dlg->BtnOK()->Click();
            return dlg->ModalResult();
        }
        if (auto *form = dynamic_cast<TForm *>(r.Window))
            return answer ? answer(form) : int(mrCancel);
        notices << r.Text;
        return TDialogs::DefaultAnswer(r.Buttons);
    });

    // A folder of camera photos.
    FPhotoFolder = testenv::TempFolder() + QStringLiteral("Urlaub 2024/");
    QDir().mkpath(FPhotoFolder);
    const QString camera = testenv::TestDataFolder() + QStringLiteral("jpeg/camera/");
    for (const char *photo : kPhotos)
        ASSERT_TRUE(QFile::copy(camera + QLatin1String(photo), FPhotoFolder + QLatin1String(photo)))
            << photo;

    TfrmMain main(&options, &language);
    main.SetBounds(0, 0, 1200, 800);
    main.PageLeft()->SetFixed(true);
    main.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    TJOVDLWorker *worker = main.Worker();
    // A command as the menu runs it: shown and enabled.
    auto run = [&](const char *AName) {
        TAction *action = main.Command(QLatin1String(AName));
        EXPECT_TRUE(action && action->Visible() && action->Enabled()) << AName;
        return action && action->Execute();
    };
    // Waits until the worker has done that many more tasks and has nothing left; then every task
    // since must have succeeded.
    auto settled = [&](int ABefore, int ATasks, int AMs = 60000) {
        if (!Wait(
                [&] {
                    return worker->WorkerDoneCount() >= ABefore + ATasks &&
                           worker->WorkerTodoCount() == 0;
                },
                AMs)) {
            ADD_FAILURE() << worker->WorkerDoneCount() - ABefore << " of " << ATasks
                          << " tasks done";
            return false;
        }
        for (int i = ABefore; i < worker->WorkerDoneCount(); ++i)
            EXPECT_EQ(worker->GetTaskDone(i)->Return(), 0) << "task " << i - ABefore;
        return true;
    };

    main.Command(QStringLiteral("ACPrgDBConnect"))->Execute();
    // The connect answers on the window's thread, through its event loop.
    ASSERT_TRUE(testenv::WaitUntil([&] { return !main.Connecting(); }, 60000));
    ASSERT_TRUE(main.Connected()) << errors.join(QLatin1Char('\n')).toStdString();
    // A server catalogue reads "host/database", a catalogue file opened without a server its path.
    const QString where = GetParam() == System::Firebird
                              ? login.Database
                              : login.Host + QLatin1Char('/') + login.Database;
    EXPECT_EQ(main.StatusText(0), QStringLiteral("Verbunden mit ") + where);

    // The folder, handed over as a later start hands over one of its photos.
    EXPECT_TRUE(testmain::HandOver(main, {FPhotoFolder + QLatin1String(kPhotos[0])}));
    TJOVDLDataList *files = main.QueryFile()->DataList();
    ASSERT_TRUE(Wait([&] { return main.FindImage().isEmpty() && files->Count() == kPhotoCount; }))
        << files->Count();
    EXPECT_EQ(main.ShownFolder(), FPhotoFolder);

    // The folder imported by its tree command, done by the window's worker (which may still have
    // work of its own from the login).
    ASSERT_TRUE(Wait([&] { return worker->WorkerTodoCount() == 0; }));
    int before = worker->WorkerDoneCount();
    ASSERT_TRUE(run("AcTreeDirImport"));
    ASSERT_TRUE(settled(before, kPhotoCount, 180000));
    {
        auto con = Open();
        TADOQuery q(con.get());
        q.SetSQL(QStringLiteral("SELECT IMAGEDATA FROM JOV_IMAGE"));
        q.Open();
        for (; !q.Eof(); q.Next())
            FImageIds[QStringLiteral("image %1").arg(q.Fields(0).AsInteger())] =
                q.Fields(0).AsInteger();
    }
    ASSERT_EQ(int(FImageIds.size()), kPhotoCount);

    // Catalogue mode: a new album under the album root, from the tree's command and its dialog.
    main.ShowTreeSheet(true);
    ASSERT_TRUE(main.TreeSheetCatalogue());
    TJOVTreeView *tree = main.DBTree();
    auto rowOf = [&](const std::function<bool(const TJOVDLDataTreeItem *)> &AIs) {
        for (int i = 0; i < tree->Count(); ++i)
            if (AIs(tree->GetItem(i)->Item))
                return i;
        return -1;
    };
    auto rowOfKind = [&](TJOVDLDataTreeItemTyp AKind) {
        return rowOf([&](const TJOVDLDataTreeItem *AItem) { return AItem->ItemTyp() == AKind; });
    };
    auto albumRow = [&] {
        return rowOf([&](const TJOVDLDataTreeItem *AItem) {
            return AItem->ItemTyp() == tIDBAlbumItem && AItem->Caption() == kAlbum;
        });
    };
    // A click on the caption, as the user would.
    auto click = [&](int ARow) {
        tree->ImageMouseUp(mbLeft, tree->GetItem(ARow)->Level * 16 + 60,
                           ARow * TJOVTreeView::kItemHeight - tree->Position() + 11);
        return tree->AktivItem() == ARow;
    };
    const int albumRoot = rowOfKind(tIDBAlbumRoot);
    ASSERT_GE(albumRoot, 0);
    ASSERT_TRUE(click(albumRoot));
    answer = [&](TForm *AForm) {
        auto *dlg = dynamic_cast<TfrmFotoalbum *>(AForm);
        if (!dlg)
            return int(mrCancel);
        dlg->EdtName()->SetText(kAlbum);
        dlg->MemBeschreibung()->SetText(QStringLiteral("Fotos vom Strand"));
        // OK waits for the catalogue's answers about the criteria name, as the modal loop does.
        dlg->BtnOk()->Click();
        testenv::WaitUntil([&] { return dlg->ModalResult() != mrNone; }, 10000);
        return dlg->ModalResult();
    };
    before = worker->WorkerDoneCount();
    ASSERT_TRUE(run("AcTreeFotoalbumAdd"));
    ASSERT_TRUE(settled(before, 1));
    // The user opens the album root, which had no album before.
    tree->Expand(rowOfKind(tIDBAlbumRoot));
    ASSERT_TRUE(Wait([&] { return albumRow() >= 0; })) << "the new album shows in the tree";
    FAlbumId = Count(QStringLiteral("SELECT MAX(ID) FROM JOV_ALBUM"));

    // The photos without an album, all marked and filed into it through the album picker; each
    // leaves that list as it is filed.
    ASSERT_TRUE(click(rowOfKind(tIDBNoAlbum)));
    TJOVDLQueryDB *query = main.QueryDB();
    TJOVDLDataList *list = query->DataList();
    ASSERT_TRUE(Wait([&] { return list->Count() == kPhotoCount && list->ActiveItemIndex() == 0; }))
        << list->Count();
    ASSERT_TRUE(run("AcListMarkAll"));
    ASSERT_EQ(list->SelectionCount(), kPhotoCount);
    answer = [&](TForm *AForm) {
        auto *dlg = dynamic_cast<TfrmFotoalbumSelect *>(AForm);
        if (!dlg)
            return int(mrCancel);
        TJOVTreeView *albums = dlg->TreeAlbum();
        for (int i = 0; i < albums->Count(); ++i)
            if (albums->GetItem(i)->Item->Caption() == kAlbum) {
                albums->ImageMouseUp(mbLeft, albums->GetItem(i)->Level * 16 + 60,
                                     i * TJOVTreeView::kItemHeight - albums->Position() + 11);
                dlg->BtnOk()->Click();
                return dlg->ModalResult();
            }
        ADD_FAILURE() << "the picker offers no album " << kAlbum.toStdString();
        return int(mrCancel);
    };
    before = worker->WorkerDoneCount();
    ASSERT_TRUE(run("AcSubImageSelectionAlbum"));
    ASSERT_TRUE(settled(before, kPhotoCount));
    EXPECT_TRUE(Wait([&] { return list->Count() == 0; })) << list->Count();

    // The album's node lists its photos, the first of them shown.
    ASSERT_TRUE(click(albumRow()));
    ASSERT_TRUE(Wait([&] { return list->Count() == kPhotoCount; })) << list->Count();
    ASSERT_TRUE(Wait([&] { return list->ActiveItemIndex() == 0 && query->ImageQueryReady(); }));
    auto *data = dynamic_cast<TJOVDLDataDB *>(query->Data());
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(Wait([&] { return data->ID() > 0; }));
    FTitledId = data->ID();

    // Four stars by the rating key.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    before = worker->WorkerDoneCount();
    QTest::keyClick(&main, Qt::Key_4, Qt::ControlModifier);
    ASSERT_TRUE(settled(before, 1));

    // Title, author and keyword through the information view's editors.
    main.ShowCentreSheet(3);
    QApplication::processEvents();
    TJOVInfoView *view = main.Info()->ActiveView();
    ASSERT_NE(view, nullptr);
    auto *iptc = dynamic_cast<TJOVInfoViewPanelIPTC *>(view->Panel(pkIPTC));
    auto *rating = dynamic_cast<TJOVInfoViewPanelImageRating *>(view->Panel(pkImageRating));
    auto *keywords = dynamic_cast<TJOVInfoViewPanelKeywords *>(view->Panel(pkKeywords));
    ASSERT_TRUE(iptc && rating && keywords);
    TJOVImageRatingViewItem *stars = rating->ImageRating()->ManRating();
    ASSERT_NE(stars, nullptr);
    EXPECT_DOUBLE_EQ(stars->Value(), 4) << "the information view shows the stars the key gave";
    before = worker->WorkerDoneCount();
    iptc->IPTCView()->EdtTitel()->SetText(kTitle);
    QTest::keyClick(iptc->IPTCView()->EdtTitel(), Qt::Key_End);
    // In catalogue mode the author is picked or typed in the list of the catalogue's authors.
    ASSERT_TRUE(iptc->IPTCView()->CbxAutor()->Visible());
    iptc->IPTCView()->CbxAutor()->SetText(kAuthor);
    EXPECT_FALSE(view->DataSaved());
    view->EditDataSave();
    keywords->KeywordView()->EdtNewKeyword()->SetText(kKeyword);
    keywords->KeywordView()->BtnAddKeyword()->Click();
    ASSERT_TRUE(settled(before, 2));
    EXPECT_TRUE(Wait([&] { return view->DataSaved(); }));
    EXPECT_EQ(data->Titel(), kTitle) << "the shown image took the saved title";

    // A keyword filter set in the window's filter sheet leaves exactly the tagged photo.
    {
        TJOVFilterSelectionPanelItem *row = nullptr;
        for (int i = 0; i < 3 && !row; ++i)
            if (TJOVFilterSelection *selection = main.FilterSelection(i))
                if (TJOVFilterSelectionPanel *panel = selection->PanelOf(fstUserKeywords))
                    row = panel->Row(0);
        ASSERT_NE(row, nullptr) << "the window offers a keyword filter";
        auto *editor = dynamic_cast<TJOVFilterSelectionParamsKeywords *>(row->Parameter());
        ASSERT_NE(editor, nullptr);
        editor->View()->EditLine()->Edit()->SetText(kKeyword);
        QTest::keyClick(editor->View()->EditLine()->Edit()->Editor(), Qt::Key_Return);
        row->SetAktiv(true);
        TJOVDLFilter *filter = main.Filter();
        auto passing = [&] {
            QList<int> ids;
            const int aktiv = filter->CountAktiv();
            for (int i = 0; i < list->Count(); ++i) {
                TJOVDLDataListItem *item = list->GetRaw(i);
                if (item->NeedFilterUpdate())
                    return QList<int>{-1};
                if (item->FilterInfo()->CountAktiv() == aktiv)
                    if (auto *db = dynamic_cast<TJOVDLDataListItemDB *>(item))
                        ids << db->ID();
            }
            return ids;
        };
        EXPECT_TRUE(Wait([&] { return passing() == QList<int>{FTitledId}; }))
            << passing().size() << " pass";
        QApplication::processEvents();
        testscreens::Save(testscreens::Grab(&main),
                          QStringLiteral("e2e_JOVSystem_filter_") + SystemName());
        row->SetAktiv(false);
        EXPECT_TRUE(Wait([&] { return passing().size() == kPhotoCount; }));
    }

    // The album's photos, all marked, exported with a long side of 400 pixels through the export
    // dialog.
    FExportFolder = testenv::TempFolder() + QStringLiteral("Export/");
    QDir().mkpath(FExportFolder);
    main.ShowCentreSheet(0);
    QApplication::processEvents();
    ASSERT_TRUE(run("AcListMarkAll"));
    ASSERT_EQ(list->SelectionCount(), kPhotoCount);
    answer = [&](TForm *AForm) {
        auto *dlg = dynamic_cast<TfrmExport *>(AForm);
        if (!dlg)
            return int(mrCancel);
        dlg->EdtPath()->SetText(FExportFolder);
        dlg->RbFixLong()->SetChecked(true);
        dlg->ScFixLong()->SetValue(400);
        dlg->BtnOK()->Click();
        return dlg->ModalResult();
    };
    before = worker->WorkerDoneCount();
    ASSERT_TRUE(run("AcSubImageSelectionExport"));
    ASSERT_TRUE(settled(before, kPhotoCount));

    // A photo index of them, 800 pixels wide with cells of 150, through its save dialog.
    FIndexFile = testenv::TempFolder() + QStringLiteral("index.jpg");
    answer = [&](TForm *AForm) {
        auto *dlg = dynamic_cast<TfrmSaveFotoIndex *>(AForm);
        if (!dlg)
            return int(mrCancel);
        dlg->SetFolder(testenv::TempFolder());
        dlg->EdtName()->SetText(QStringLiteral("index.jpg"));
        dlg->EdtWidth()->SetValue(800);
        dlg->EdtThumbWidth()->SetValue(150);
        dlg->EdtThumbHeight()->SetValue(150);
        dlg->BtnOK()->Click();
        return dlg->ModalResult();
    };
    before = worker->WorkerDoneCount();
    ASSERT_TRUE(run("AcListFotoIndex"));
    ASSERT_TRUE(settled(before, 1));
    answer = nullptr;

    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    QApplication::processEvents();
    testscreens::Save(testscreens::Grab(&main), QStringLiteral("e2e_JOVSystem_") + SystemName());
    main.Command(QStringLiteral("AcPrgDBDisconnect"))->Execute();
    EXPECT_FALSE(main.Connected());
    TDialogs::SetPresenter(nullptr);
    TTrace::SetErrorWindow(nullptr);
}

void EndToEnd::WorkbenchRuns()
{
    if (FHome) {
        // The ordinary user's catalogue file: the workbench runs as that user too.
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("JOV_E2E_ODBC"), FCatalogue);
        extra.insert(QStringLiteral("JOV_E2E_DATABASE"), FDatabase);
        extra.insert(QStringLiteral("JOV_E2E_SYSTEM"), SystemName());
        const unpriv::TRunResult run = unpriv::RunAsAccount(FAccount, *FHome,
                                                            QCoreApplication::applicationDirPath() +
                                                                QStringLiteral("/e2e_jovtest"),
                                                            {}, extra, 120000);
        ASSERT_TRUE(run.Finished) << run.Output.toStdString();
        EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
        EXPECT_TRUE(run.Output.contains(QStringLiteral("[  PASSED  ] 1 test")))
            << run.Output.toStdString();
        return;
    }
    QProcess workbench;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JOV_E2E_ODBC"), FCatalogue);
    env.insert(QStringLiteral("JOV_E2E_DATABASE"), FDatabase);
    env.insert(QStringLiteral("JOV_E2E_SYSTEM"), SystemName());
    workbench.setProcessEnvironment(env);
    workbench.setProcessChannelMode(QProcess::MergedChannels);
    workbench.start(QCoreApplication::applicationDirPath() + QStringLiteral("/e2e_jovtest"), {});
    ASSERT_TRUE(workbench.waitForStarted(10000));
    ASSERT_TRUE(workbench.waitForFinished(120000)) << "the workbench did not end";
    const QString output = QString::fromLocal8Bit(workbench.readAll());
    ASSERT_EQ(workbench.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(workbench.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

void EndToEnd::CatalogueHoldsIt()
{
    auto con = Open();
    auto ints = [&](const QString &ASql, int AId) {
        TADOQuery q(con.get());
        q.SetSQL(ASql);
        q.Parameters().ParamByName(QStringLiteral("ID")).SetValue(AId);
        q.Open();
        QList<int> values;
        while (!q.Eof()) {
            values << q.Fields(0).AsInteger();
            q.Next();
        }
        std::sort(values.begin(), values.end());
        return values;
    };
    auto text = [&](const QString &ASql, int AId) {
        TADOQuery q(con.get());
        q.SetSQL(ASql);
        q.Parameters().ParamByName(QStringLiteral("ID")).SetValue(AId);
        q.Open();
        return q.Eof() ? QStringLiteral("<none>") : q.Fields(0).AsString();
    };

    // The folder's photos and the workbench's picture, nothing else.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JOV_IMAGE")), kPhotoCount + 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JOV_IMAGEDATA")), kPhotoCount + 1);
    QList<int> imported;
    for (const auto &[file, id] : FImageIds) {
        imported << id;
        EXPECT_EQ(ints(QStringLiteral("SELECT COUNT(*) FROM JOV_IMAGEDATA WHERE ID = :ID AND "
                                      "THUMBNAIL IS NOT NULL AND PREVIEWIMAGE IS NOT NULL"),
                       id),
                  QList<int>{1})
            << file.toStdString() << " is stored with its thumbnail and preview";
    }
    std::sort(imported.begin(), imported.end());

    // One album, holding exactly the imported photos.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JOV_ALBUM")), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT CAPTION FROM JOV_ALBUM WHERE ID = :ID"), FAlbumId),
              kAlbum);
    EXPECT_EQ(
        ints(QStringLiteral("SELECT IMAGE_ID FROM JOV_ALBUM_IMAGE WHERE ALBUM_ID = :ID"), FAlbumId),
        imported);

    // The title exactly as typed, on that one photo only; the author by name.
    EXPECT_EQ(
        text(QStringLiteral("SELECT IMAGENAME FROM JOV_IMAGE WHERE IMAGEDATA = :ID"), FTitledId),
        kTitle);
    {
        TADOQuery q(con.get());
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM JOV_IMAGE WHERE IMAGENAME = :T"));
        q.Parameters().ParamByName(QStringLiteral("T")).SetValue(kTitle);
        q.Open();
        EXPECT_EQ(q.Fields(0).AsInteger(), 1);
    }
    EXPECT_EQ(text(QStringLiteral("SELECT A.AUTOR FROM JOV_AUTOR A JOIN JOV_IMAGE I ON I.AUTOR = "
                                  "A.ID WHERE I.IMAGEDATA = :ID"),
                   FTitledId),
              kAuthor)
        << "image's author id: "
        << text(QStringLiteral("SELECT AUTOR FROM JOV_IMAGE WHERE IMAGEDATA = :ID"), FTitledId)
               .toStdString()
        << ", authors: " << Count(QStringLiteral("SELECT COUNT(*) FROM JOV_AUTOR"));

    // Four stars in quarter stars, for that photo only.
    EXPECT_EQ(
        ints(QStringLiteral("SELECT RATING FROM JOV_IMAGERATING WHERE IMAGE_ID = :ID"), FTitledId),
        QList<int>{16});

    // The keyword as typed, on that photo only.
    EXPECT_EQ(text(QStringLiteral("SELECT S.CAPTION FROM JOV_SCHLAGWORTE S JOIN "
                                  "JOV_SCHLAGWORT_IMAGE X ON X.SCHLAGWORT_ID = S.ID WHERE "
                                  "X.IMAGE_ID = :ID"),
                   FTitledId),
              kKeyword);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JOV_SCHLAGWORT_IMAGE")), 1);

    // One exported JPEG per photo, its long side 400; the index sheet a JPEG 800 wide.
    const QStringList exported =
        QDir(FExportFolder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    EXPECT_EQ(exported.size(), kPhotoCount) << exported.join(QLatin1Char(' ')).toStdString();
    for (const QString &f : exported) {
        TJPEGImage jpg;
        jpg.LoadFromFile(FExportFolder + f);
        EXPECT_EQ(std::max(jpg.Width(), jpg.Height()), 400) << f.toStdString();
    }
    TJPEGImage sheet;
    sheet.LoadFromFile(FIndexFile);
    EXPECT_EQ(sheet.Width(), 800);
    EXPECT_GT(sheet.Height(), 150);
}

TEST_P(EndToEnd, AdminCreatesSystemFillsWorkbenchRunsAndTheCatalogueHoldsExactlyThat)
{
    AdminCreates();
    if (IsSkipped() || HasFatalFailure())
        return;
    SystemWorks();
    if (HasFatalFailure())
        return;
    WorkbenchRuns();
    CatalogueHoldsIt();
    UserWroteOnlyItsOwnFiles();
}

void EndToEnd::UserWroteOnlyItsOwnFiles()
{
    if (!FHome)
        return;
    unpriv::TSnapshot after;
    after.Take(unpriv::TSnapshot::FirebirdSystemFolders());
    EXPECT_EQ(FSystemBefore.Differences(after), QStringList()) << "the system's Firebird folders";
    if (!FAccount.Dropped)
        GTEST_SKIP() << "what the user's part wrote outside its folder shows only for an account "
                        "of its own, which needs root to make";
    EXPECT_EQ(unpriv::FilesOwnedOutside(FAccount, {FHome->Path()}), QStringList())
        << "files of " << FAccount.Name.toStdString() << " outside its own folder";
}

// The ordinary user's JOVAdmin: the settings as they come, the create dialog with its defaults (a
// catalogue file without a server in the user's data folder); the file is then handed on at
// JOV_E2E_CATALOGUE, and the same user's JOVSystem logs in to it there.
TEST(EndToEndAsAUser, DISABLED_JOVAdminMakesTheCatalogueFile)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    const QString target = qEnvironmentVariable("JOV_E2E_CATALOGUE");
    ASSERT_FALSE(target.isEmpty());
    admwin::AdminSetting setting;
    ASSERT_TRUE(setting.Read());
    TJOVAdminDataModul modul;
    modul.SetScriptRoot(testcat::TTestCatalogue::ScriptRoot());
    TfrmAdminMain window(&modul, setting.Optionen.get(), setting.Language.get());
    admwin::DialogScript script;
    ASSERT_EQ(window.Protocol(), "firebird-2");
    script.On(QStringLiteral("TfrmAdminCreateDatabaseFile"), [](TForm *form) {
        auto *dialog = static_cast<TfrmAdminCreateDatabaseFile *>(form);
        dialog->OKButton()->Click();
        return dialog->ModalResult();
    });
    window.SetBounds(0, 0, 900, 600);
    window.Show();
    ASSERT_TRUE(admwin::RunCommand(window, window.AcDatabaseCreate));
    const QString top = window.LogPane()->Lines().value(0).section(QStringLiteral(" : "), 1);
    EXPECT_EQ(top, QStringLiteral("Der Katalog wurde angelegt."))
        << window.LogPane()->Text().toStdString();
    EXPECT_FALSE(modul.AdminConnected());
    QApplication::processEvents();
    testscreens::Save(&window, QStringLiteral("e2e_JOVAdmin_Firebird"));
    // The default is the file of the program's own catalogue, in the user's data folder.
    const QString file = setting.Optionen->OwnCatalogueFile();
    ASSERT_TRUE(file.startsWith(setting.Optionen->AppDataFolder())) << file.toStdString();
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    ASSERT_TRUE(QFile::copy(file, target));
    window.Hide();

    // The same user's JOVSystem logs in to it through its login dialog: no host, the file's path,
    // the owner's name, no password.
    SetProgramName(QStringLiteral("JOVSystem"));
    testenv::MakeProgramFolder({QStringLiteral("JOVSystem.ini"), QStringLiteral("JOVSystem_de.lng"),
                                QStringLiteral("odbc.ini"), QStringLiteral("listen.ini"),
                                QStringLiteral("favorits.ini")});
    TJOVOptionen options;
    ASSERT_TRUE(options.ReadConfig());
    TJOVLanguage language;
    language.SetJOVOptionen(&options);
    ASSERT_TRUE(language.Init());
    QStringList errors;
    TTrace::SetErrorWindow([&](const QString &msg, const QString &, const QString &,
                               const QString &) { errors << msg; });
    options.ChangeDBODBC(QStringLiteral("firebird-2"));
    options.JOV()->SetDBAutoConnect(false);
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        if (auto *dlg = dynamic_cast<TfrmLogin *>(r.Window)) {
            dlg->EdtHost()->SetText(QString());
            dlg->EdtDatabase()->SetText(target);
            dlg->EdtUsername()->SetText(QStringLiteral("JOV"));
            dlg->EdtPassword()->SetText(QString());
            dlg->BtnOK()->Click();
            return dlg->ModalResult();
        }
        return TDialogs::DefaultAnswer(r.Buttons);
    });
    {
        TfrmMain main(&options, &language);
        main.SetBounds(0, 0, 1000, 700);
        main.Show();
        main.Command(QStringLiteral("ACPrgDBConnect"))->Execute();
        EXPECT_TRUE(testenv::WaitUntil([&] { return !main.Connecting(); }, 60000));
        EXPECT_TRUE(main.Connected()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(main.StatusText(0), QStringLiteral("Verbunden mit ") + target);
        main.Command(QStringLiteral("AcPrgDBDisconnect"))->Execute();
        EXPECT_FALSE(main.Connected());
    }
    TDialogs::SetPresenter(nullptr);
    TTrace::SetErrorWindow(nullptr);
    SetProgramName(QString());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Systems, EndToEnd, testing::Values(System::MariaDB, System::Firebird),
                         [](const auto &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
