// The main window's filter sheets against real catalogues (MariaDB server, embedded Firebird): a
// day of four images that differ in every filter kind, and one row of each kind set and ticked
// through the window's own sheets, as a user does. Each row leaves exactly the images in its
// range; unticking it brings every image back. A star clicked on a ticked rating row unticks it
// (every image is back) until the user ticks it again under the new stars, as the help page says,
// and the filter sort order the help page names puts the best matches first.

#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLFilter.h"
#include "cJOVDLFilterInfo.h"
#include "cJOVDLFilterThread.h"
#include "cJOVDLQueryDB.h"
#include "catalogue_seed.h"
#include "claJOVDualTrackbar.h"
#include "claJOVDualTrackbarISOSpeed.h"
#include "claJOVDualTrackbarLinear.h"
#include "claJOVFilterSelection.h"
#include "claJOVFilterSelectionParams.h"
#include "claJOVImageRatingSingleStarImage.h"
#include "claJOVKeywordFilterView.h"
#include "claMenus.h"
#include "claStdCtrls.h"
#include "dlgMain.h"
#include "mainwin_fixture.h"
#include "screens.h"
#include "testenv.h"
#include "uFormat.h"
#include "uHelp.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testcat::TSeededCatalogue;

const QString kA = QStringLiteral("50% O'Brien\\"); // 50 mm, ISO 400, 2024, CANON, 2.25 stars
const QString kB = QStringLiteral("Müller");        // no camera data, owner Müller
const QString kC = QStringLiteral("Käse");          // 50 mm, ISO 400, 2024, CANON
const QString kD = QStringLiteral("Tele");          // 200 mm, ISO 1600, June 2021, NIKON, 4.5 stars

// Clicks box ABox (1 to 5) of a star picker as the user does.
void ClickStar(TJOVImageRatingSingleStarImage *APicker, int ABox)
{
    const double box = (APicker->Width() - 12) / 5.0;
    const QPoint at(int((ABox - 1) * (box + 3) + box / 2), APicker->Height() / 2);
    QWidget *surface = APicker->childAt(at);
    ASSERT_NE(nullptr, surface);
    const QPoint local = surface->mapFrom(APicker, at);
    QTest::mousePress(surface, Qt::LeftButton, {}, local);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, local);
}

class MainFilters : public testmain::TMainWindowCatalogue
{
protected:
    void SetUp() override
    {
        TMainWindowCatalogue::SetUp();
        if (HasFatalFailure())
            return;
        // A fourth image of the seed's day that differs from A and C in every kind, and values
        // of the computed kinds for A and D.
        testcat::TCatalogueSeed &s = *FSeed.Seed;
        s.AddImage("D", {.Titel = kD, .OrgWidth = 1600, .OrgHeight = 1200});
        s.AddManufacturer("MK2", QStringLiteral("NIKON"));
        s.AddModel("MD2", "MK2", QStringLiteral("D700"));
        s.AddExif("D", {.Model = "MD2",
                        .Date = EncodeDate(2021, 6, 15) + 0.5,
                        .IsoSpeed = 1600,
                        .FocalLength = 200});
        s.AddRating("D", 18);
        s.AddCalcValues("A", 40, 0, 0);
        s.AddCalcValues("D", 200, 0, 0);
    }

    TJOVFilterSelectionPanelItem *Row(TfrmMain &AMain, TJOVFilterSelectionTyp ATyp) const
    {
        for (int i = 0; i < 3; ++i)
            if (TJOVFilterSelectionPanel *panel = AMain.FilterSelection(i)->PanelOf(ATyp))
                return panel->Row(0);
        return nullptr;
    }

    // The titles of the images of the list that pass every ticked row, sorted, joined by "|".
    static QString Passing(TfrmMain &AMain)
    {
        TJOVDLDataList *list = AMain.QueryDB()->DataList();
        const int aktiv = AMain.Filter()->CountAktiv();
        QStringList titles;
        for (int i = 0; i < list->Count(); ++i)
            if (list->GetRaw(i)->FilterInfo()->CountAktiv() == aktiv)
                titles << list->GetRaw(i)->Titel();
        titles.sort();
        return titles.join(QLatin1Char('|'));
    }

    // Waits until the filter has tested every image and the passing images are AExpected.
    static bool Settled(TfrmMain &AMain, const QString &AExpected)
    {
        return testenv::WaitUntil(
            [&] {
                TJOVDLDataList *list = AMain.QueryDB()->DataList();
                if (AMain.Filter()->FilterThread()->NewCalc())
                    return false;
                for (int i = 0; i < list->Count(); ++i)
                    if (list->GetRaw(i)->NeedFilterUpdate())
                        return false;
                return Passing(AMain) == AExpected;
            },
            20000);
    }
};

template <typename T> T *EditorOf(TJOVFilterSelectionPanelItem *ARow)
{
    return dynamic_cast<T *>(ARow->Parameter());
}

TEST_P(MainFilters, EveryKindOfRowLeavesExactlyTheImagesInItsRange)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    ASSERT_NE(nullptr, ShowCatalogueDay(*main, QStringLiteral("2024"), QStringLiteral("05.2024"),
                                        QStringLiteral("17.05.2024"), 4));
    QStringList every{kA, kB, kC, kD};
    every.sort();
    const QString all = every.join(QLatin1Char('|'));
    ASSERT_TRUE(Settled(*main, all)) << Passing(*main).toStdString();

    // Picks the entry of a catalogue list (camera, owner) as the user does.
    const auto pick = [](TJOVFilterSelectionParamsList *AEditor, const QString &AEntry) {
        // The entries come from the catalogue query's read thread.
        AEditor->Refill();
        testenv::WaitUntil([&] { return AEditor->Combo()->IndexOf(AEntry) >= 0; }, 20000);
        const int index = AEditor->Combo()->IndexOf(AEntry);
        ASSERT_GE(index, 0) << AEntry.toStdString();
        AEditor->Combo()->SetItemIndex(index);
        AEditor->OnChange(AEditor);
    };
    struct Case
    {
        TJOVFilterSelectionTyp Typ;
        std::function<void(TJOVFilterSelectionPanelItem *)> Set;
        QString Expected;
    };
    const Case cases[] = {
        {fstMetaShootingDate,
         [](TJOVFilterSelectionPanelItem *row) {
             auto *e = EditorOf<TJOVFilterSelectionParamsShootingDate>(row);
             e->SetDateEnd(EncodeDate(2021, 6, 30));
             e->SetDateStart(EncodeDate(2021, 6, 1));
         },
         kD},
        {fstMetaFocalLength,
         [](TJOVFilterSelectionPanelItem *row) {
             auto *e = EditorOf<TJOVFilterSelectionParamsFocalLength>(row);
             e->Selector()->SetLeftValue(100);
             e->Selector()->SetRightValue(300);
         },
         kD},
        {fstMetaISOSpeed,
         [](TJOVFilterSelectionPanelItem *row) {
             auto *e = EditorOf<TJOVFilterSelectionParamsISOSpeed>(row);
             e->Selector()->SetRightValue(12800);
             e->Selector()->SetLeftValue(1000);
         },
         kD},
        {fstMetaImageSize,
         [](TJOVFilterSelectionPanelItem *row) {
             auto *e = EditorOf<TJOVFilterSelectionParamsImageSize>(row);
             e->Selector()->SetLeftValue(10); // 1 to 20 megapixels
             e->Selector()->SetRightValue(200);
         },
         kD},
        {fstMetaKamera,
         [&](TJOVFilterSelectionPanelItem *row) {
             pick(EditorOf<TJOVFilterSelectionParamsList>(row),
                  QStringLiteral("NIKON") + TJOVFilterSelectionParamsKamera::kSeparator +
                      QStringLiteral("D700"));
         },
         kD},
        {fstUserOwner,
         [&](TJOVFilterSelectionPanelItem *row) {
             pick(EditorOf<TJOVFilterSelectionParamsList>(row), kB);
         },
         kB},
        {fstUserImageTitel,
         [](TJOVFilterSelectionPanelItem *row) {
             EditorOf<TJOVFilterSelectionParamsImageTitel>(row)->Edit()->SetText(kC);
         },
         kC},
        {fstUserKeywords,
         [](TJOVFilterSelectionPanelItem *row) {
             auto *view = EditorOf<TJOVFilterSelectionParamsKeywords>(row)->View();
             view->EditLine()->Edit()->SetText(kB);
             QTest::keyClick(view->EditLine()->Edit()->Editor(), Qt::Key_Return);
         },
         kA},
        {fstUserRatingMan, // 2.25 and 4.5 stars: the bands of 3 and 5 stars
         [](TJOVFilterSelectionPanelItem *row) {
             ClickStar(EditorOf<TJOVFilterSelectionParamsRating>(row)->Picker(), 5);
         },
         kD},
        {fstCalcRatingAuto, // only A was ever viewed: it is the most viewed image
         [](TJOVFilterSelectionPanelItem *row) {
             auto *picker = EditorOf<TJOVFilterSelectionParamsRating>(row)->Picker();
             ClickStar(picker, 4);
             ClickStar(picker, 5);
         },
         kA},
        {fstCalcAverageLightness,
         [](TJOVFilterSelectionPanelItem *row) {
             auto *e = EditorOf<TJOVFilterSelectionParamsAverageLightness>(row);
             e->Trackbar()->SetRightValue(255);
             e->Trackbar()->SetLeftValue(150);
         },
         kD},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "filter kind " << int(c.Typ));
        TJOVFilterSelectionPanelItem *row = Row(*main, c.Typ);
        ASSERT_NE(nullptr, row);
        c.Set(row);
        row->SetAktiv(true);
        EXPECT_TRUE(Settled(*main, c.Expected)) << Passing(*main).toStdString();
        if (c.Typ == fstMetaShootingDate) {
            main->PageRight()->SetFixed(true);
            QApplication::processEvents();
            testscreens::Save(testscreens::Grab(main.get()),
                              QStringLiteral("dlgMain_filter_date_") +
                                  QLatin1String(testcat::SystemName(GetParam())));
        }
        row->SetAktiv(false);
        EXPECT_TRUE(Settled(*main, all)) << Passing(*main).toStdString();
    }
}

TEST_P(MainFilters, AStarOnATickedRatingRowUnticksItAndTheFilterOrderPutsTheBestFirst)
{
    auto main = OpenMain();
    ASSERT_TRUE(LoginOK(*main));
    TJOVDLDataList *list = ShowCatalogueDay(
        *main, QStringLiteral("2024"), QStringLiteral("05.2024"), QStringLiteral("17.05.2024"), 4);
    ASSERT_NE(nullptr, list);
    QStringList every{kA, kB, kC, kD};
    every.sort();
    const QString all = every.join(QLatin1Char('|'));
    ASSERT_TRUE(Settled(*main, all)) << Passing(*main).toStdString();

    // 4.5 stars (D) in the band of five, 2.25 stars (A) in the band of three.
    TJOVFilterSelectionPanelItem *row = Row(*main, fstUserRatingMan);
    auto *picker = EditorOf<TJOVFilterSelectionParamsRating>(row)->Picker();
    ClickStar(picker, 5);
    EXPECT_FALSE(row->Aktiv()); // an unticked row is not ticked by a star
    row->SetAktiv(true);
    EXPECT_TRUE(Settled(*main, kD)) << Passing(*main).toStdString();
    // A star added unticks the row: every image is back until the row is ticked again.
    ClickStar(picker, 3);
    EXPECT_FALSE(row->Aktiv());
    EXPECT_TRUE(Settled(*main, all)) << Passing(*main).toStdString();
    row->SetAktiv(true);
    EXPECT_TRUE(Settled(*main, kA + QLatin1Char('|') + kD)) << Passing(*main).toStdString();
    ClickStar(picker, 5);
    EXPECT_FALSE(row->Aktiv());
    EXPECT_TRUE(Settled(*main, all)) << Passing(*main).toStdString();
    row->SetAktiv(true);
    EXPECT_TRUE(Settled(*main, kA)) << Passing(*main).toStdString();

    // The help page says so.
    QFile help(TJOVHelp::HelpFile(testenv::BuildProgramFolder()));
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(help.readAll()).simplified();
    EXPECT_TRUE(page.contains(QStringLiteral("Ändern Sie einen Wert eines eingeschalteten Filters "
                                             "(auch einen Stern eines Bewertungsfilters), nimmt "
                                             "das Programm sein Häkchen weg")));

    // The order that the help page says puts the best matches first does so.
    TAction *order = main->Command(QStringLiteral("AcSubSortFilterAsc"));
    order->Execute();
    EXPECT_TRUE(testenv::WaitUntil([&] { return list->Get(0)->Titel() == kA; }, 10000))
        << list->Get(0)->Titel().toStdString();
    const QString caption = QString(order->Caption()).remove(QLatin1Char('&'));
    const QRegularExpression best(QStringLiteral("<span class=\"ui\">([^<]*)</span> stellt die "
                                                 "Bilder, die am besten passen, an den Anfang"));
    const QRegularExpressionMatch match = best.match(page);
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(caption, match.captured(1));

    // The last star taken away: the row is unticked as well.
    ClickStar(picker, 3);
    EXPECT_FALSE(row->Aktiv());
    EXPECT_TRUE(Settled(*main, all)) << Passing(*main).toStdString();
}

JOV_MAINWIN_SYSTEMS(MainFilters);

} // namespace
