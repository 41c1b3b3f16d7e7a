// The filter selections over a seeded catalogue on the real MariaDB server, with the query's and
// the filter's threads running and the list server answering the filter from the image list:
// focal-length, ISO, date and keyword rows each leave exactly the expected images, two ticked rows
// intersect, the status ends at 100 % with the ticked counts, and the rows' own rules (a parameter
// change unticks and renames the item; refilling the camera list keeps the pick; a reset camera
// or owner row clears its list but keeps the values in its item).

#include "cJOVDLDBFilterDataCacheReader.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLFilter.h"
#include "cJOVDLFilterInfo.h"
#include "cJOVDLFilterItemMetaKamera.h"
#include "cJOVDLFilterItemUserOwner.h"
#include "cJOVDLFilterThread.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryParams.h"
#include "cJOVDLReadThreadDB.h"
#include "catalogue_seed.h"
#include "claJOVDualTrackbar.h"
#include "claJOVDualTrackbarISOSpeed.h"
#include "claJOVFilterListServer.h"
#include "claJOVFilterSelection.h"
#include "claJOVFilterSelectionParams.h"
#include "claJOVFilterThreadStatus.h"
#include "claJOVKeywordFilterView.h"
#include "claJOVLanguage.h"
#include "claStdCtrls.h"
#include "claThread.h"
#include "languagefile.h"
#include "screens.h"
#include "testenv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using testcat::System;
using testcat::TSeededCatalogue;

namespace {

bool WaitFor(const std::function<bool()> &ACondition)
{
    QElapsedTimer clock;
    clock.start();
    while (!ACondition()) {
        if (clock.elapsed() > 15000)
            return false;
        CheckSynchronize(5);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The three images with three more photographs in 2024 with camera data of their own (A has
// 50 mm, ISO 400, 17 May 2024; B has none).
struct TFilterCatalogue : TSeededCatalogue
{
    void Setup(testcat::TTestCatalogue *ACat);
};

void TFilterCatalogue::Setup(testcat::TTestCatalogue *ACat)
{
    TSeededCatalogue::Setup(ACat);
    if (testing::Test::HasFatalFailure())
        return;
    testcat::TCatalogueSeed &seed = *Seed;
    struct Photo
    {
        const char *Title;
        double Focal;
        int Iso;
        int Year, Month, Day;
        QList<QString> Keywords;
    };
    const Photo photos[] = {
        {"Weit", 24, 100, 2020, 1, 10, {}},
        {"Portrait", 85, 1600, 2021, 6, 15, {QStringLiteral("Haus")}},
        {"Tele", 200, 6400, 2021, 6, 20, {QStringLiteral("ba")}},
    };
    for (const Photo &p : photos) {
        seed.AddImage(p.Title, {.Titel = QString::fromLatin1(p.Title)});
        seed.AddExif(p.Title, {.Model = "MD",
                               .Date = EncodeDate(p.Year, p.Month, p.Day) + 0.5,
                               .ExposureTime = 0.01,
                               .FNumber = 4,
                               .ExposureProgram = 3,
                               .IsoSpeed = p.Iso,
                               .SubjectDistance = 2,
                               .FocalLength = p.Focal});
        if (!p.Keywords.isEmpty())
            seed.Tag(p.Title, p.Keywords);
    }
}

class FilterSelection : public testcat::TSharedSeededSuite<TFilterCatalogue>
{
protected:
    void SetUp() override
    {
        JOV_SHARED_SEEDED_CATALOGUE(FSeed, 4);
        FSeed->Configure(FOptionen);
        LoadTexts(FLanguage);
        FFilter = std::make_unique<TJOVDLFilter>(&FOptionen);
        FFilter->SetDataCacheReader(std::make_unique<TJOVDLDBFilterDataCacheReader>());
        ASSERT_TRUE(FFilter->ConnectDB());
        FQuery = std::make_unique<TJOVDLQueryDB>(&FOptionen);
        ASSERT_EQ(0, FQuery->ConnectDB());
        FQuery->SetFilter(FFilter.get());

        FForm = std::make_unique<QWidget>();
        FForm->resize(640, 760);
        FStatus = new TJOVFilterThreadStatus(FForm.get());
        FStatus->SetBounds(0, 0, 300, 60);
        FStatus->SetLanguage(&FLanguage);
        FStatus->SetFilter(FFilter.get());
        FServer = std::make_unique<TJOVFilterListServer>(FFilter.get(), FQuery.get(), FStatus);
        for (auto [mode, left] : {std::pair{fsmMetaData, 0}, std::pair{fsmUserData, 320}}) {
            auto *s = new TJOVFilterSelection(FForm.get());
            s->SetBounds(left, 64, 310, 690);
            s->SetMode(mode);
            s->SetFilter(FFilter.get());
            s->SetLanguage(&FLanguage);
            s->SetQuery(FQuery.get());
            (mode == fsmMetaData ? FMeta : FUser) = s;
        }
        FForm->show();

        // The list of 2024: A, B and the three photographs above.
        bool arrived = false;
        FQuery->DataList()->OnChange = [&](TObject *) { arrived = true; };
        TJOVDLQueryParamsImageListDB params;
        params.SetTyp(tIDBDatumJahr);
        params.SetID((*FSeed->Seed)[QStringLiteral("Y")]);
        ASSERT_EQ(0, FQuery->DoImageListQuery(&params));
        ASSERT_TRUE(WaitFor([&] { return arrived && FQuery->DataList()->Count() == 5; }));
        FQuery->DataList()->OnChange = nullptr;
        Settle();
    }
    void TearDown() override
    {
        FServer.reset();
        FForm.reset();
        FQuery.reset();
        FFilter.reset();
    }

    // Waits until no check waits, no pass runs and every image has its result.
    void Settle()
    {
        ASSERT_TRUE(WaitFor([&] {
            if (FFilter->FilterThread()->NewCalc() || FServer->Running())
                return false;
            for (int i = 0; i < FQuery->DataList()->Count(); ++i)
                if (FQuery->DataList()->GetRaw(i)->NeedFilterUpdate())
                    return false;
            return true;
        }));
    }
    // The titles of the images that pass every ticked filter, sorted, joined by "|".
    QString Passing() const
    {
        QStringList titles;
        const int aktiv = FFilter->CountAktiv();
        for (int i = 0; i < FQuery->DataList()->Count(); ++i) {
            TJOVDLDataListItem *item = FQuery->DataList()->GetRaw(i);
            if (item->FilterInfo()->CountAktiv() == aktiv)
                titles << item->Titel();
        }
        titles.sort();
        return titles.join(QLatin1Char('|'));
    }
    TJOVFilterSelectionPanelItem *Row(TJOVFilterSelection *ASelection,
                                      TJOVFilterSelectionTyp ATyp) const
    {
        return ASelection->PanelOf(ATyp)->Row(0);
    }
    template <typename T> T *Editor(TJOVFilterSelection *ASelection, TJOVFilterSelectionTyp ATyp)
    {
        return dynamic_cast<T *>(Row(ASelection, ATyp)->Parameter());
    }
    void Tick(TJOVFilterSelectionPanelItem *ARow, bool AOn)
    {
        ARow->SetAktiv(AOn);
        Settle();
    }

    TFilterCatalogue *FSeed = nullptr;
    TJOVDLOptionen FOptionen;
    TJOVLanguage FLanguage;
    std::unique_ptr<TJOVDLFilter> FFilter;
    std::unique_ptr<TJOVDLQueryDB> FQuery;
    std::unique_ptr<QWidget> FForm;
    TJOVFilterThreadStatus *FStatus = nullptr; // child of FForm
    TJOVFilterSelection *FMeta = nullptr;      // child of FForm
    TJOVFilterSelection *FUser = nullptr;      // child of FForm
    std::unique_ptr<TJOVFilterListServer> FServer;
};

TEST_P(FilterSelection, EachKindOfRowLeavesExactlyTheImagesInItsRange)
{
    const QString all = QStringLiteral("50% O'Brien\\|Müller|Portrait|Tele|Weit");
    EXPECT_EQ(all, Passing()); // nothing ticked: every image passes

    auto *focal = Editor<TJOVFilterSelectionParamsFocalLength>(FMeta, fstMetaFocalLength);
    focal->Selector()->SetLeftValue(20);
    focal->Selector()->SetRightValue(100);
    Tick(Row(FMeta, fstMetaFocalLength), true);
    EXPECT_EQ(QStringLiteral("50% O'Brien\\|Portrait|Weit"), Passing());
    Tick(Row(FMeta, fstMetaFocalLength), false);

    auto *iso = Editor<TJOVFilterSelectionParamsISOSpeed>(FMeta, fstMetaISOSpeed);
    iso->Selector()->SetRightValue(12800);
    iso->Selector()->SetLeftValue(1000);
    Tick(Row(FMeta, fstMetaISOSpeed), true);
    EXPECT_EQ(QStringLiteral("Portrait|Tele"), Passing());
    Tick(Row(FMeta, fstMetaISOSpeed), false);

    auto *date = Editor<TJOVFilterSelectionParamsShootingDate>(FMeta, fstMetaShootingDate);
    date->SetDateEnd(EncodeDate(2021, 6, 30));
    date->SetDateStart(EncodeDate(2021, 6, 1));
    Tick(Row(FMeta, fstMetaShootingDate), true);
    EXPECT_EQ(QStringLiteral("Portrait|Tele"), Passing());
    // The month of the end date, whole: 1 to 30 June.
    date->SetPeriod(TJOVFilterSelectionParamsShootingDate::pMonth);
    EXPECT_FALSE(Row(FMeta, fstMetaShootingDate)->Aktiv()); // a change unticks the row
    Settle();
    Tick(Row(FMeta, fstMetaShootingDate), true);
    EXPECT_EQ(QStringLiteral("Portrait|Tele"), Passing());
    Tick(Row(FMeta, fstMetaShootingDate), false);

    auto *keywords = Editor<TJOVFilterSelectionParamsKeywords>(FUser, fstUserKeywords);
    // Typed into the edit line, then Enter.
    keywords->View()->EditLine()->Edit()->SetText(QStringLiteral("haus"));
    QTest::keyClick(keywords->View()->EditLine()->Edit()->Editor(), Qt::Key_Return);
    EXPECT_EQ(1, keywords->View()->KeywordLineCount());
    Tick(Row(FUser, fstUserKeywords), true);
    EXPECT_EQ(QStringLiteral("50% O'Brien\\|Müller|Portrait"), Passing());
    Tick(Row(FUser, fstUserKeywords), false);
    EXPECT_EQ(all, Passing());
}

TEST_P(FilterSelection, TwoTickedRowsIntersectAndTheStatusEndsAtAHundredPercent)
{
    auto *focal = Editor<TJOVFilterSelectionParamsFocalLength>(FMeta, fstMetaFocalLength);
    focal->Selector()->SetLeftValue(20);
    focal->Selector()->SetRightValue(100);
    auto *keywords = Editor<TJOVFilterSelectionParamsKeywords>(FUser, fstUserKeywords);
    keywords->View()->EditLine()->Edit()->SetText(QStringLiteral("Haus")); // no Enter: it counts
    Tick(Row(FMeta, fstMetaFocalLength), true);
    Tick(Row(FUser, fstUserKeywords), true);
    EXPECT_EQ(QStringLiteral("50% O'Brien\\|Portrait"), Passing());

    EXPECT_EQ(100, FStatus->Progress());
    EXPECT_EQ(QStringLiteral("100 %"), FStatus->ProgressLabel()->Caption());
    EXPECT_EQ(QStringLiteral("1"), FStatus->CountLabel(0)->Caption()); // camera data
    EXPECT_EQ(QStringLiteral("1"), FStatus->CountLabel(1)->Caption()); // user data
    EXPECT_EQ(QStringLiteral("0"), FStatus->CountLabel(2)->Caption()); // computed values
    EXPECT_FALSE(FStatus->Animating());
    testscreens::Save(FForm.get(), QStringLiteral("TJOVFilterSelection"));

    // Unticking all brings every image back.
    FMeta->DisableAll();
    FUser->DisableAll();
    Settle();
    EXPECT_EQ(5, Passing().split(QLatin1Char('|')).size());
}

TEST_P(FilterSelection, ARowsOwnRulesForChangesResetsAndTheCameraList)
{
    // A change of a ticked row unticks it once and files its item under a new ident.
    TJOVFilterSelectionPanelItem *row = Row(FMeta, fstMetaISOSpeed);
    int changes = 0;
    FMeta->OnFilterChange = [&](TObject *) { ++changes; };
    Tick(row, true);
    changes = 0;
    const QString before = row->FilterItem()->Ident();
    Editor<TJOVFilterSelectionParamsISOSpeed>(FMeta, fstMetaISOSpeed)
        ->Selector()
        ->SetLeftValue(100);
    EXPECT_FALSE(row->Aktiv());
    EXPECT_EQ(1, changes);
    EXPECT_NE(before, row->FilterItem()->Ident());
    EXPECT_GE(FFilter->Find(row->FilterItem()->Ident()), 0);
    EXPECT_EQ(-1, FFilter->Find(before));
    Settle();

    // The camera list keeps the pick when it is filled again. The entries come from the catalogue
    // query's read thread.
    auto refilled = [&] {
        return testenv::WaitUntil([&] { return FQuery->ReadThread()->Pending() == 0; });
    };
    auto *camera = Editor<TJOVFilterSelectionParamsKamera>(FMeta, fstMetaKamera);
    camera->Refill();
    ASSERT_TRUE(refilled());
    ASSERT_GE(camera->Combo()->Items().size(), 1);
    camera->Combo()->SetItemIndex(0);
    camera->OnChange(camera);
    auto *kamera =
        dynamic_cast<TJOVDLFilterItemMetaKamera *>(Row(FMeta, fstMetaKamera)->FilterItem());
    EXPECT_EQ(QStringLiteral("CANON"), kamera->Hersteller());
    EXPECT_EQ(QStringLiteral("EOS 5D'"), kamera->Kamera());
    camera->Refill();
    ASSERT_TRUE(refilled());
    EXPECT_EQ(0, camera->Combo()->ItemIndex());

    // Resetting the only row of a list panel clears the list's pick and unticks the row, but its
    // item keeps the picked values (and its ident) until the user picks again.
    struct ListCase
    {
        TJOVFilterSelection *Selection;
        TJOVFilterSelectionTyp Typ;
        std::function<QString(TJOVDLFilterItem *)> Value;
    };
    const ListCase lists[] = {
        {FMeta, fstMetaKamera,
         [](TJOVDLFilterItem *AItem) {
             auto *item = dynamic_cast<TJOVDLFilterItemMetaKamera *>(AItem);
             return item->Hersteller() + QLatin1Char('|') + item->Kamera();
         }},
        {FUser, fstUserOwner,
         [](TJOVDLFilterItem *AItem) {
             return dynamic_cast<TJOVDLFilterItemUserOwner *>(AItem)->Owner();
         }},
    };
    for (const ListCase &c : lists) {
        SCOPED_TRACE(int(c.Typ));
        auto *editor = Editor<TJOVFilterSelectionParamsList>(c.Selection, c.Typ);
        editor->Refill();
        ASSERT_TRUE(refilled());
        ASSERT_GE(editor->Combo()->Items().size(), 1);
        editor->Combo()->SetItemIndex(0);
        editor->OnChange(editor);
        TJOVFilterSelectionPanelItem *listRow = Row(c.Selection, c.Typ);
        const QString picked = c.Value(listRow->FilterItem());
        EXPECT_FALSE(picked.isEmpty());
        Tick(listRow, true);
        const QString ident = listRow->FilterItem()->Ident();
        int unticked = 0;
        c.Selection->OnFilterChange = [&](TObject *) { ++unticked; };
        c.Selection->PanelOf(c.Typ)->DeleteRow(listRow); // the only row: reset
        c.Selection->OnFilterChange = nullptr;
        EXPECT_EQ(1, c.Selection->PanelOf(c.Typ)->RowCount());
        EXPECT_EQ(-1, editor->Combo()->ItemIndex());
        EXPECT_FALSE(listRow->Aktiv());
        EXPECT_FALSE(listRow->FilterItem()->Checked());
        EXPECT_EQ(1, unticked);
        EXPECT_EQ(picked, c.Value(listRow->FilterItem()));
        EXPECT_EQ(ident, listRow->FilterItem()->Ident());
        Settle();
    }

    // Deleting one of two rows leaves one row and one item of that kind in the filter.
    const int items = FFilter->Count();
    FMeta->PanelOf(fstMetaFocalLength)->AddRow();
    EXPECT_EQ(items + 1, FFilter->Count());
    TJOVFilterSelectionPanel *panel = FMeta->PanelOf(fstMetaFocalLength);
    panel->DeleteRow(panel->Row(1));
    EXPECT_EQ(1, panel->RowCount());
    EXPECT_EQ(items, FFilter->Count());
}

INSTANTIATE_TEST_SUITE_P(Systems, FilterSelection, testing::Values(System::MariaDB),
                         [](const testing::TestParamInfo<System> &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
