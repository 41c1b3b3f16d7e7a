// The main window's image list and tree after edits, against real catalogues (MariaDB server,
// embedded Firebird): a title and a rating saved in the information view reach the list item (and
// so the grid, the strip, the ticked filters and the image's number in the status bar) once their
// tasks are done, and a save the catalogue refuses is shown in the information view; an imported
// photo's year takes its place among the years of the catalogue tree; the status bar shows the
// folder path in folder mode only.

#include "cJOVDLData.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataTree.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLDataTreeList.h"
#include "cJOVDLFilter.h"
#include "cJOVDLFilterInfo.h"
#include "cJOVDLFilterThread.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLWorker.h"
#include "catalogue_seed.h"
#include "claButtons.h"
#include "claJOVDropDownButton.h"
#include "claJOVFilterSelection.h"
#include "claJOVFilterSelectionParams.h"
#include "claJOVIPTCView.h"
#include "claJOVImageRatingView.h"
#include "claJOVImageRatingViewItem.h"
#include "claJOVInfo.h"
#include "claJOVInfoViewPanelEdit.h"
#include "claJOVLanguage.h"
#include "claJOVTreeView.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "dlgMain.h"
#include "mainwin_fixture.h"
#include "mainwin_handover.h"
#include "screens.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testcat::TSeededCatalogue;

class MainListEdits : public testmain::TMainWindowCatalogue
{
protected:
    static TJOVIPTCView *IPTC(TfrmMain &AMain)
    {
        auto *panel =
            dynamic_cast<TJOVInfoViewPanelIPTC *>(AMain.Info()->ActiveView()->Panel(pkIPTC));
        return panel ? panel->IPTCView() : nullptr;
    }
    static TJOVImageRatingView *Rating(TfrmMain &AMain)
    {
        auto *panel = dynamic_cast<TJOVInfoViewPanelImageRating *>(
            AMain.Info()->ActiveView()->Panel(pkImageRating));
        return panel ? panel->ImageRating() : nullptr;
    }
    // Left click on star AStar (1 to 5) of a rating row.
    static void ClickStar(TJOVImageRatingViewItem *ARow, int AStar)
    {
        const int x = ARow->RatingRect().Left + ARow->Offset() + (AStar - 1) * 32 + 16;
        QTest::mouseClick(ARow, Qt::LeftButton, Qt::NoModifier, QPoint(x, ARow->Height() / 2));
    }
};

TEST_P(MainListEdits, InfoViewEditsReachTheListAndARefusedSaveIsShown)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TJOVDLDataList *list = ShowCatalogueDay(*main);
    ASSERT_NE(nullptr, list);
    main->SetSortOrder(0); // titles ascending: A ("50% ..."), C ("Käse"), B ("Müller")
    ASSERT_TRUE(testenv::WaitUntil([&] { return list->ActiveItemIndex() == 0; }, 10000));
    auto *item = dynamic_cast<TJOVDLDataListItemDB *>(list->ActiveItem());
    ASSERT_NE(nullptr, item);
    ASSERT_EQ(TSeededCatalogue::kTitleA, item->Titel());
    ASSERT_EQ(QStringLiteral("Bild 1 von 3"), main->StatusText(2));
    const QString ident = item->Identifier();

    // A ticked title filter that the new title fits and the old one does not.
    TJOVFilterSelectionPanelItem *row =
        main->FilterSelection(1)->PanelOf(fstUserImageTitel)->Row(0);
    dynamic_cast<TJOVFilterSelectionParamsImageTitel *>(row->Parameter())
        ->Edit()
        ->SetText(QStringLiteral("Neu*"));
    row->SetAktiv(true);
    const auto fits = [&] {
        TJOVDLDataListItem *now = list->FindRaw(ident);
        return now && !main->Filter()->FilterThread()->NewCalc() && !now->NeedFilterUpdate() &&
               now->FilterInfo()->CountAktiv() == 1;
    };
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return !main->Filter()->FilterThread()->NewCalc() && !item->NeedFilterUpdate(); },
        20000));
    EXPECT_FALSE(fits());

    // The image itself has arrived: the editors show and save it.
    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            return main->QueryDB()->ImageQueryReady() &&
                   main->QueryDB()->DataDB()->ID() == item->ID();
        },
        20000));
    main->ShowCentreSheet(3);
    // The description panel opened from its button, as a user does to edit the title.
    TJOVInfoViewPanelVirtual *description = main->Info()->ActiveView()->Panel(pkIPTC);
    if (!description->Visible())
        QTest::mouseClick(description->PanelListItem()->Button(), Qt::LeftButton, {},
                          QPoint(30, 10));
    EXPECT_TRUE(description->Visible());
    TJOVIPTCView *iptc = IPTC(*main);
    TJOVImageRatingView *rating = Rating(*main);
    ASSERT_NE(nullptr, iptc);
    ASSERT_NE(nullptr, rating);
    iptc->EdtTitel()->Editor()->setText(QStringLiteral("Neuer Titel"));
    ClickStar(rating->ItemByIdentifier(1), 5);
    ASSERT_FALSE(main->Info()->DataSaved());
    main->Info()->EditDataSave();
    EXPECT_TRUE(testenv::WaitUntil(
        [&] {
            auto *now = dynamic_cast<TJOVDLDataListItemDB *>(list->FindRaw(ident));
            return now && now->Titel() == QStringLiteral("Neuer Titel") && now->Rating() == 5.0;
        },
        20000))
        << item->Titel().toStdString() << " " << item->Rating();
    EXPECT_TRUE(testenv::WaitUntil(fits, 20000)) << "the filter tests the new title";
    // The new title sorts last: the image's number and the navigation follow it.
    EXPECT_EQ(2, list->ActiveItemIndex());
    EXPECT_EQ(QStringLiteral("Bild 3 von 3"), main->StatusText(2));
    EXPECT_FALSE(main->Command(QStringLiteral("AcNavNext"))->Enabled());
    EXPECT_TRUE(main->Command(QStringLiteral("AcNavPrev"))->Enabled());
    main->ShowCentreSheet(0);
    QApplication::processEvents();
    testscreens::Save(testscreens::Grab(main.get()),
                      QStringLiteral("dlgMain_info_edited_") +
                          QLatin1String(testcat::SystemName(GetParam())));

    // The catalogue cannot be reached: the save is refused, the view says so, the list keeps
    // the stored title.
    main->ShowCentreSheet(3);
    main->Worker()->DisConnectDB();
    iptc->EdtTitel()->Editor()->setText(QStringLiteral("nie gespeichert"));
    main->Info()->EditDataSave();
    EXPECT_TRUE(testenv::WaitUntil(
        [&] { return iptc->StatusText() == QStringLiteral("Fehler bei einer Aufgabe"); }, 20000))
        << iptc->StatusText().toStdString();
    EXPECT_EQ(QStringLiteral("Neuer Titel"), list->FindRaw(ident)->Titel());
    EXPECT_EQ(QStringLiteral("Neuer Titel"), iptc->EdtTitel()->Text());
    QApplication::processEvents();
    testscreens::Save(testscreens::Grab(main.get()),
                      QStringLiteral("dlgMain_info_refused_") +
                          QLatin1String(testcat::SystemName(GetParam())));
}

// A photo of 2002 imported into a catalogue of 2023 and 2024: its year comes first among the
// years, also once the date section was closed and opened again. The folder path stands in the
// status bar in folder mode and leaves it in catalogue mode.
TEST_P(MainListEdits, AnImportedYearTakesItsPlaceAndTheStatusBarFollowsTheMode)
{
    const QString folder = testenv::TempFolder() + QStringLiteral("Import/");
    QDir().mkpath(folder);
    const QString photo = folder + QStringLiteral("2002.jpg");
    ASSERT_TRUE(QFile::copy(
        testenv::TestDataFolder() + QStringLiteral("jpeg/camera/mei__Issue_122.jpg"), photo));
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    EXPECT_TRUE(testmain::HandOver(*main, {photo}));
    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            return main->FindImage().isEmpty() && main->QueryFile()->DataList()->Count() == 1 &&
                   main->QueryFile()->ImageQueryReady() &&
                   main->QueryFile()->Data()->Titel() == QStringLiteral("2002.jpg");
        },
        20000));
    ASSERT_TRUE(testenv::WaitUntil([&] { return main->Worker()->WorkerTodoCount() == 0; }, 20000));
    const int done = main->Worker()->WorkerDoneCount();
    ASSERT_TRUE(main->Command(QStringLiteral("AcSubImageAktivImport"))->Enabled());
    main->Command(QStringLiteral("AcSubImageAktivImport"))->Execute();
    ASSERT_TRUE(
        testenv::WaitUntil([&] { return main->Worker()->WorkerDoneCount() > done; }, 30000));

    EXPECT_EQ(folder, main->StatusText(1));
    main->ShowTreeSheet(true);
    EXPECT_EQ(QString(), main->StatusText(1));
    main->ShowTreeSheet(false);
    EXPECT_EQ(folder, main->StatusText(1));
    main->ShowTreeSheet(true);
    TJOVTreeView *tree = main->DBTree();
    const auto years = [&] {
        QStringList captions;
        int root = -1;
        for (int i = 0; i < tree->Count(); ++i)
            if (tree->GetItem(i)->Item->ItemTyp() == tIDBDatumRoot)
                root = i;
        for (int i = root + 1;
             root >= 0 && i < tree->Count() && tree->GetItem(i)->Level > tree->GetItem(root)->Level;
             ++i)
            if (tree->GetItem(i)->Level == tree->GetItem(root)->Level + 1)
                captions << tree->GetItem(i)->Item->Caption();
        return captions;
    };
    const QStringList sorted{QStringLiteral("2002"), QStringLiteral("2023"),
                             QStringLiteral("2024")};
    EXPECT_TRUE(testenv::WaitUntil([&] { return years() == sorted; }, 10000))
        << years().join(QLatin1Char('|')).toStdString();
    // Closed and opened again, the section shows its nodes in their own order.
    for (int i = 0; i < tree->Count(); ++i)
        if (tree->GetItem(i)->Item->ItemTyp() == tIDBDatumRoot) {
            tree->Collape(i);
            tree->Expand(i);
        }
    EXPECT_EQ(sorted, years());
    QApplication::processEvents();
    testscreens::Save(testscreens::Grab(main.get()),
                      QStringLiteral("dlgMain_imported_year_") +
                          QLatin1String(testcat::SystemName(GetParam())));
}

JOV_MAINWIN_SYSTEMS(MainListEdits);

} // namespace
