// The main window against real catalogues on MariaDB and on Firebird (embedded): the login dialog
// connects it, a refused login leaves it in folder mode, the catalogue tree switches the window to
// catalogue mode and lists the images of a date, the folder tree switches it back, and disconnect
// ends catalogue mode. The typed login goes through the settings' connection template as a user's
// would.

#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLFilter.h"
#include "cJOVDLFilterThread.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBAddImage.h"
#include "cJOVVarnok.h"
#include "catalogue_seed.h"
#include "claActnMenus.h"
#include "claButtons.h"
#include "claDialogs.h"
#include "claJOVAnimationPanel.h"
#include "claJOVFilterSelection.h"
#include "claJOVFilterSelectionParams.h"
#include "claJOVFilterThreadStatus.h"
#include "claJOVImageInfoScreenFilter.h"
#include "claJOVInfo.h"
#include "claJOVInfoViewPanelEdit.h"
#include "claJOVKeywordView.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataGEN.h"
#include "claJOVOptionenDataJOV.h"
#include "claJOVTagCloud.h"
#include "claJOVTreeView.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "claStringList.h"
#include "claTrace.h"
#include "dlgLogin.h"
#include "dlgMain.h"
#include "mainwin_fixture.h"
#include "screens.h"
#include "testenv.h"
#include "uFiles.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

using testcat::TSeededCatalogue;

namespace {

// What the user is told, before the reason, when a login fails.
const QString kNotConnected =
    QStringLiteral("Die Verbindung zum Katalog ist nicht zustande gekommen. Bitte Server, "
                   "Datenbank, Benutzer und Kennwort prüfen.");

class MainCatalogue : public testmain::TMainWindowCatalogue
{
};

TEST_P(MainCatalogue, LoginSwitchesToTheCatalogueAndBack)
{
    TfrmMain main(&FOptions, &FLanguage);
    main.SetBounds(0, 0, 1200, 800);
    main.PageLeft()->SetFixed(true);
    main.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    // Aborted: nothing changes and the command is offered again.
    Login(main, FLogin.Database, false);
    EXPECT_EQ(FPresetHost, QStringLiteral("alt")) << "preset from the settings";
    EXPECT_FALSE(main.Connected());
    EXPECT_TRUE(main.Command(QStringLiteral("ACPrgDBConnect"))->Enabled());
    EXPECT_TRUE(FErrors.isEmpty());

    // A catalogue that is not there: the error box of a refused connection, once, with the
    // server's reason on a line of its own; folder mode stays.
    Login(main, FLogin.Database + QStringLiteral("_fehlt"));
    EXPECT_FALSE(main.Connected());
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_TRUE(FErrors[0].startsWith(kNotConnected + QLatin1Char('\n')))
        << FErrors[0].toStdString();
    EXPECT_GT(FErrors[0].size(), kNotConnected.size() + 1) << "no reason";
    EXPECT_EQ(main.StatusText(0), QStringLiteral("Nicht verbunden"));
    EXPECT_TRUE(main.Command(QStringLiteral("ACPrgDBConnect"))->Enabled());
    EXPECT_FALSE(main.Command(QStringLiteral("AcPrgDBDisconnect"))->Enabled());
    EXPECT_FALSE(main.Command(QStringLiteral("AcSubImageAktivImport"))->Visible());
    FErrors.clear();

    // The right one.
    Login(main, FLogin.Database);
    ASSERT_TRUE(main.Connected()) << FErrors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(FErrors.isEmpty());
    // A server catalogue reads "host/database"; an embedded catalogue file reads its path alone.
    const QString where = GetParam() == testcat::System::Firebird
                              ? FLogin.Database
                              : FLogin.Host + QLatin1Char('/') + FLogin.Database;
    EXPECT_EQ(main.StatusText(0), QStringLiteral("Verbunden mit ") + where);
    EXPECT_EQ(FOptions.GEN()->DBDatabase(), FLogin.Database) << "the typed login is kept";
    EXPECT_FALSE(main.Command(QStringLiteral("ACPrgDBConnect"))->Enabled());
    EXPECT_TRUE(main.Command(QStringLiteral("AcPrgDBDisconnect"))->Enabled());
    EXPECT_TRUE(main.Command(QStringLiteral("AcSubImageAktivImport"))->Visible())
        << "folder images may now be imported";
    ASSERT_GT(main.DBTree()->Count(), 1) << "the catalogue tree's first level is loaded";
    EXPECT_EQ(main.CurrentQuery(), static_cast<TJOVDLQuery *>(main.QueryFile()));

    // Camera photos imported by the worker: each import's done handler adds the date nodes the
    // catalogue did not have, and the tree shows them without a reload.
    auto yearRows = [&] {
        QStringList years;
        for (int i = 0; i < main.DBTree()->Count(); ++i)
            if (main.DBTree()->GetItem(i)->Item->ItemTyp() == tIDBDatumJahr)
                years << main.DBTree()->GetItem(i)->Item->Caption();
        return years;
    };
    EXPECT_EQ(yearRows(), (QStringList{QStringLiteral("2023"), QStringLiteral("2024")}));
    const QDir camera(testenv::TestDataFolder() + QStringLiteral("jpeg/camera"));
    const QStringList photos = camera.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    ASSERT_GE(photos.size(), 3);
    for (int i = 0; i < 3; ++i) {
        auto task = std::make_unique<TJOVDLWorkerTaskDBAddImage>();
        task->SetFileName(camera.filePath(photos[i]));
        task->OnTaskDone = [&main](TObject *t) { main.TaskDoneAddImage(t); };
        main.Worker()->AddTask(std::move(task));
    }
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return main.Worker()->WorkerTodoCount() == 0 && yearRows().size() > 2; }, 60000))
        << yearRows().join(QLatin1Char(' ')).toStdString();
    for (const QString &year : yearRows())
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}$")).match(year).hasMatch())
            << year.toStdString();
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join(QLatin1Char('\n')).toStdString();

    // Catalogue mode.
    main.ShowTreeSheet(true);
    ASSERT_TRUE(main.TreeSheetCatalogue());
    EXPECT_EQ(main.CurrentQuery(), static_cast<TJOVDLQuery *>(main.QueryDB()));
    EXPECT_TRUE(main.Command(QStringLiteral("AcTreeFotoalbumAdd"))->Visible());
    EXPECT_FALSE(main.Command(QStringLiteral("AcTreeDirImport"))->Visible());
    EXPECT_FALSE(main.Command(QStringLiteral("AcSubImageAktivCut"))->Visible());
    EXPECT_TRUE(main.Command(QStringLiteral("AcSubImageAktivKeyword"))->Visible());
    for (const char *caption : {"2024", "05.2024"}) {
        const int row = RowOf(main.DBTree(), QLatin1String(caption));
        ASSERT_GE(row, 0) << caption;
        main.DBTree()->Expand(row);
        ASSERT_TRUE(testenv::WaitUntil(
            [&] { return !main.DBTree()->Loading() && main.DBTree()->Count() > row + 1; }, 10000))
            << caption;
    }
    const int day = RowOf(main.DBTree(), QStringLiteral("17.05.2024"));
    ASSERT_GE(day, 0);
    main.DBTree()->ImageMouseUp(mbLeft, main.DBTree()->GetItem(day)->Level * 16 + 60,
                                day * TJOVTreeView::kItemHeight - main.DBTree()->Position() + 11);
    TJOVDLDataList *list = main.QueryDB()->DataList();
    ASSERT_TRUE(testenv::WaitUntil([&] { return list->Count() == 3; }, 20000)) << list->Count();
    ASSERT_TRUE(testenv::WaitUntil([&] { return list->ActiveItemIndex() == 0; }, 10000));
    EXPECT_TRUE(testenv::WaitUntil(
        [&] { return main.StatusText(2) == QStringLiteral("Bild 1 von 3"); }, 10000))
        << main.StatusText(2).toStdString();
    EXPECT_TRUE(main.Command(QStringLiteral("AcNavNext"))->Enabled());
    EXPECT_FALSE(main.Command(QStringLiteral("AcNavPrev"))->Enabled());
    // The filter's automatic rating: views against the most viewed image; before any image was
    // viewed (largest count 0) every image rates 0 instead of a division by zero.
    const int rawA = [&] {
        for (int i = 0; i < list->Count(); ++i)
            if (list->GetRaw(i)->Titel() == TSeededCatalogue::kTitleA)
                return i;
        return -1;
    }();
    ASSERT_GE(rawA, 0);
    struct RatingCase
    {
        int Max;
        double Expected;
    } ratings[] = {{0, 0.0}, {3, 5.0}, {6, 2.5}};
    for (const RatingCase &c : ratings) {
        main.Varnok()->Optionen()->SetViewCountMax(c.Max);
        QVariant value;
        main.DoOnFilterGetValue(nullptr, rawA, vtRatingAuto, value);
        EXPECT_DOUBLE_EQ(value.toDouble(), c.Expected) << "largest view count " << c.Max;
    }
    main.Command(QStringLiteral("AcNavLast"))->Execute();
    EXPECT_TRUE(testenv::WaitUntil(
        [&] { return main.StatusText(2) == QStringLiteral("Bild 3 von 3"); }, 10000));
    // The filter layers over the viewers follow the shown image.
    EXPECT_TRUE(testenv::WaitUntil(
        [&] { return main.FilterInfoScreen()->Item() == list->ActiveItem(); }, 10000));
    EXPECT_EQ(main.BigFilterInfoScreen()->Item(), list->ActiveItem());
    EXPECT_FALSE(main.Command(QStringLiteral("AcNavNext"))->Enabled());
    QApplication::processEvents();
    testscreens::Save(testscreens::Grab(&main), QStringLiteral("dlgMain_catalogue_") +
                                                    QLatin1String(testcat::SystemName(GetParam())));

    // Back to folder mode, then the connection ends.
    main.ShowTreeSheet(false);
    EXPECT_EQ(main.CurrentQuery(), static_cast<TJOVDLQuery *>(main.QueryFile()));
    EXPECT_TRUE(main.Command(QStringLiteral("AcSubImageAktivCut"))->Visible());
    main.ShowTreeSheet(true);
    main.Command(QStringLiteral("AcPrgDBDisconnect"))->Execute();
    EXPECT_FALSE(main.Connected());
    EXPECT_FALSE(main.TreeSheetCatalogue()) << "disconnecting goes back to the folders first";
    EXPECT_EQ(main.StatusText(0), QStringLiteral("Nicht verbunden"));
    EXPECT_EQ(list->Count(), 0);
    EXPECT_TRUE(main.Command(QStringLiteral("ACPrgDBConnect"))->Enabled());
    EXPECT_FALSE(main.Command(QStringLiteral("AcSubImageAktivImport"))->Visible());
}

// A ticked filter row starts a pass over the shown day: the tool bar's filter status counts the
// ticked row, shows the pass's share as it goes and ends at the whole list, its caption never
// covered.
TEST_P(MainCatalogue, TheFilterStatusFollowsAPassToItsEnd)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TJOVDLDataList *list = ShowCatalogueDay(*main);
    ASSERT_TRUE(list);
    TJOVFilterSelectionPanelItem *row = nullptr;
    for (int i = 0; i < 3 && !row; ++i)
        if (TJOVFilterSelectionPanel *panel = main->FilterSelection(i)->PanelOf(fstUserImageTitel))
            row = panel->Row(0);
    ASSERT_TRUE(row);
    auto *title = dynamic_cast<TJOVFilterSelectionParamsImageTitel *>(row->Parameter());
    ASSERT_TRUE(title);
    title->Edit()->SetText(QStringLiteral("Käse"));
    row->SetAktiv(true);
    TJOVFilterThreadStatus *status = main->FilterThreadStatus();
    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            if (main->Filter()->FilterThread()->NewCalc() || status->Animating())
                return false;
            for (int i = 0; i < list->Count(); ++i)
                if (list->GetRaw(i)->NeedFilterUpdate())
                    return false;
            return true;
        },
        20000));
    EXPECT_EQ(status->Progress(), 100);
    EXPECT_EQ(status->CountLabel(1)->Caption(), QStringLiteral("1"));
    EXPECT_FALSE(status->ProgressBar()->Visible());
    EXPECT_EQ(status->Caption()->Width(), status->Width() - 4);
    QApplication::processEvents();
    testscreens::Save(status, QStringLiteral("dlgMain_filter_status"));
}

// The MariaDB driver would cut blanks off both ends of a password: such a login is refused, and
// the user is told why at the login, not only that it failed.
TEST_P(MainCatalogue, APasswordWithBlanksAtAnEndIsRefusedWithTheReason)
{
    if (GetParam() != testcat::System::MariaDB)
        GTEST_SKIP() << "the embedded engine checks no password";
    auto main = OpenMain();
    QStringList shown;
    TDialogs::SetPresenter([&](const TDialogRequest &r, const std::function<int()> &) {
        auto *dlg = dynamic_cast<TfrmLogin *>(r.Window);
        if (!dlg) {
            shown << r.Text;
            return TDialogs::DefaultAnswer(r.Buttons);
        }
        dlg->EdtHost()->SetText(FLogin.Host);
        dlg->EdtDatabase()->SetText(FLogin.Database);
        dlg->EdtUsername()->SetText(FLogin.User);
        dlg->EdtPassword()->SetText(FLogin.Password + QStringLiteral(" "));
        dlg->BtnOK()->Click();
        return dlg->ModalResult();
    });
    main->Command(QStringLiteral("ACPrgDBConnect"))->Execute();
    TDialogs::SetPresenter(nullptr);
    WaitForLogin(*main);
    EXPECT_FALSE(main->Connected());
    EXPECT_EQ(main->StatusText(0), QStringLiteral("Nicht verbunden"));
    const QString told = (shown + FErrors).join(QLatin1Char('\n'));
    EXPECT_TRUE(
        told.contains(QLatin1String("Das Kennwort beginnt oder endet mit einem Leerzeichen")))
        << told.toStdString();
    // The password as typed, without the blank, logs in.
    ASSERT_TRUE(LoginOK(*main));
}

// The keyword cloud of the information view shows the keywords of the listed images once the list
// loader has sent them, which may be well after the images on a slow machine: the window rebuilds
// the cloud on that event, so it never stays empty.
TEST_P(MainCatalogue, TheKeywordCloudFillsWhenTheListsKeywordsArrive)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    // The information sheet with its keyword panel, shown before the list loads: the panel's own
    // rebuild when it is shown cannot fill the cloud.
    main->ShowCentreSheet(3);
    auto *keywords =
        dynamic_cast<TJOVInfoViewPanelKeywords *>(main->Info()->ActiveView()->Panel(pkKeywords));
    ASSERT_NE(keywords, nullptr);
    keywords->Show();
    ASSERT_TRUE(keywords->isVisible());
    TJOVDLDataList *list = ShowCatalogueDay(*main);
    ASSERT_NE(list, nullptr);
    TJOVTagCloud *cloud = keywords->KeywordView()->Cloud();
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return list->Keywords()->Count() > 0 && cloud->ItemCount() > 0; }, 20000))
        << "list keywords " << list->Keywords()->Count() << ", cloud " << cloud->ItemCount();
    EXPECT_EQ(cloud->ItemCount(), list->Keywords()->Count());
    // The shown image's words are marked once its data is there.
    auto marked = [&] {
        int n = 0;
        for (int i = 0; i < cloud->ItemCount(); ++i)
            n += cloud->Item(i)->Active ? 1 : 0;
        return n;
    };
    EXPECT_TRUE(testenv::WaitUntil(
        [&] { return main->QueryDB()->ImageQueryReady() && marked() > 0; }, 20000));
    testscreens::Save(main.get(), QStringLiteral("dlgMain_keywordcloud_") +
                                      QLatin1String(testcat::SystemName(GetParam())));
}

JOV_MAINWIN_SYSTEMS(MainCatalogue);

} // namespace
