// What the user sees of a filter pass over a catalogue list on the real MariaDB server, with the
// query's and the filter's threads running and the list server handing the results on: the grid
// and the film strip mark exactly the images that pass (the strip's marker at the top), a partial
// match shows its marker lower down, unticking every filter takes the strips away; the filter
// layer over the viewer shows the active image's result in the top right corner and is empty
// without a ticked filter.

#include "cJOVDLDBFilterDataCacheReader.h"
#include "cJOVDLData.h"
#include "cJOVDLDataCache.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLFilter.h"
#include "cJOVDLFilterInfo.h"
#include "cJOVDLFilterItemUserImageTitel.h"
#include "cJOVDLFilterThread.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryParams.h"
#include "catalogue_seed.h"
#include "claBitmap32.h"
#include "claImage32.h"
#include "claJOVFilmstreifen.h"
#include "claJOVFilterListServer.h"
#include "claJOVFilterSelectionHelper.h"
#include "claJOVImage.h"
#include "claJOVImageInfoScreenFilter.h"
#include "claJOVImageRatingImages.h"
#include "claJOVLanguage.h"
#include "claJOVThumbButtonImages.h"
#include "claJOVThumbMatrix.h"
#include "claJOVThumbnail.h"
#include "claJOVThumbnailRects.h"
#include "claJPEGImage.h"
#include "languagefile.h"
#include "screens.h"
#include "testenv.h"
#include "uJOVGR32Tools.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using testcat::System;
using testcat::TSeededCatalogue;

namespace {

// The three seeded images (A, B, C) and six real photographs titled "Strand 1" to "Strand 3" and
// "Wald 1" to "Wald 3", all on the same day, with their own thumbnails and previews.
struct TPhotoCatalogue : TSeededCatalogue
{
    static inline const char *const kFiles[] = {"mei__JVC_GR-DC2000.jpg",
                                                "mei__Minolta_DiMAGE_X.jpg",
                                                "mei__Casio_EX-S1.jpg",
                                                "mei__HP_PhotoSmart_735.jpg",
                                                "npm-exif-js__DSCN0614_small.jpg",
                                                "mei__Traveler_SX330Z.jpg"};
    static inline const char *const kTitles[] = {"Strand 1", "Strand 2", "Strand 3",
                                                 "Wald 1",   "Wald 2",   "Wald 3"};
    bool HavePhotos = false;

    void Setup(testcat::TTestCatalogue *ACat)
    {
        // Before anything is seeded: missing photos end the test with nothing half made.
        const QString folder = testenv::TestDataFolder();
        TSeededCatalogue::Setup(ACat);
        if (testing::Test::HasFatalFailure())
            return;
        testcat::TCatalogueSeed &seed = *Seed;
        for (int i = 0; i < 6; ++i) {
            const QString file = folder + QStringLiteral("jpeg/camera/") + kFiles[i];
            QFile f(file);
            TBitmap32 full;
            if (!f.open(QIODevice::ReadOnly) || !full.LoadFromFile(file))
                return;
            TBitmap32 small;
            full.SetResamplerClassName(QStringLiteral("TLinearResampler"));
            small.StretchFrom(full, full.Width() * 200 / std::max(1, full.Height()), 200);
            TJPEGImage jpeg;
            jpeg.Assign(small);
            seed.Thumb = jpeg.SaveToBytes();
            seed.Preview = seed.Original = f.readAll();
            seed.AddImage(kTitles[i], {.Titel = QString::fromLatin1(kTitles[i]),
                                       .OrgWidth = full.Width(),
                                       .OrgHeight = full.Height()});
        }
        HavePhotos = true;
    }
};

// The colour of a strip's marker while it stands at the top (the image passes every filter).
TColor32 TopMarker()
{
    return CalcGradientColorVertical(0, TJOVFilterSelectionHelper::kColorAllMatched,
                                     TJOVFilterSelectionHelper::kColorNoneMatched,
                                     TRect{0, 0, 1, 100});
}

// The filter strip of a view's cells.
TRect StripOf(const TJOVThumbView *AView)
{
    TJOVThumbnailRects rects;
    rects.SetWidth(AView->PanelWidth());
    rects.SetHeight(AView->PanelHeight());
    rects.SetVisibleRight(true);
    return rects.RectFilter();
}

class FilterDisplay : public testcat::TSharedSeededSuite<TPhotoCatalogue>
{
protected:
    void SetUp() override
    {
        JOV_SHARED_SEEDED_CATALOGUE(FSeed, 4);
        if (!FSeed->HavePhotos) {
            // The catalogue is shared: only the first test saw why its photos are missing.
            if (!HasFatalFailure())
                FAIL() << "the catalogue has no test photos (see the first failed test)";
            return;
        }
        FSeed->Configure(FOptionen);
        LoadTexts(FLanguage);
        FFilter = std::make_unique<TJOVDLFilter>(&FOptionen);
        FFilter->SetDataCacheReader(std::make_unique<TJOVDLDBFilterDataCacheReader>());
        ASSERT_TRUE(FFilter->ConnectDB());
        FQuery = std::make_unique<TJOVDLQueryDB>(&FOptionen);
        ASSERT_EQ(0, FQuery->ConnectDB());
        FQuery->SetFilter(FFilter.get());

        FForm = std::make_unique<QWidget>();
        FForm->resize(1400, 1000);
        FGrid = new TJOVThumbMatrix(FForm.get());
        FGrid->SetBounds(0, 0, 1060, 680);
        FStrip = new TJOVFilmstreifen(FForm.get());
        FStrip->SetBounds(0, 690, 1400, 170);
        for (TJOVThumbView *view :
             {static_cast<TJOVThumbView *>(FGrid), static_cast<TJOVThumbView *>(FStrip)}) {
            view->SetImageRatings(FStars.get());
            view->SetButtonImageList(FButtons.get());
            view->SetLanguage(&FLanguage);
            view->SetQuery(FQuery.get());
            view->SetOptShowRating(conRatingManuell);
        }
        FViewer = new TJOVImage(FForm.get());
        FViewer->SetLanguage(&FLanguage);
        FViewer->SetQuery(FQuery.get());
        FViewer->SetBounds(1070, 0, 330, 680);
        FLayer = std::make_unique<TJOVImageInfoScreenFilter>(FViewer);
        FViewer->SetInfoScreen(FLayer.get());
        FQuery->Data()->OnImage = [this](TObject *) {
            FViewer->UpdateData();
            FLayer->SetItem(FQuery->DataList()->ActiveItem());
        };
        FQuery->Data()->OnRefresh = [this](TObject *) { FViewer->RefreshData(); };

        // The list's events as the main window binds them; a new list starts a check.
        TJOVDLDataList *list = FQuery->DataList();
        list->OnChange = [this](TObject *) {
            ++FListChanges;
            FGrid->UpdateScrollbar();
            FGrid->Update();
            FStrip->UpdateScrollbar();
            FStrip->UpdateData();
            FFilter->CheckFilter(true);
        };
        list->OnUpdateData = [this](TObject *, int AIndex) {
            for (TJOVThumbView *view :
                 {static_cast<TJOVThumbView *>(FGrid), static_cast<TJOVThumbView *>(FStrip)})
                if (AIndex >= view->MinVisible() && AIndex <= view->MaxVisible())
                    view->UpdateThumbnail(AIndex);
        };
        FServer = std::make_unique<TJOVFilterListServer>(FFilter.get(), FQuery.get());
        FServer->AddThumbView(FGrid);
        FServer->AddThumbView(FStrip);
        FServer->AddInfoScreen(FLayer.get());
        FForm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));

        TJOVDLQueryParamsImageListDB params;
        params.SetTyp(tIDBDatumTag);
        params.SetID((*FSeed->Seed)[QStringLiteral("D")]);
        ASSERT_EQ(0, FQuery->DoImageListQuery(&params));
        ASSERT_TRUE(
            testenv::WaitUntil([&] { return FListChanges > 0 && list->Count() == 9; }, 20000));
        Settle();
        // Every visible thumbnail has arrived.
        ASSERT_TRUE(testenv::WaitUntil(
            [&] {
                for (int i = 0; i < list->Count(); ++i) {
                    const TBitmap32 *picture =
                        FQuery->DataCache()->GetThumbnail(list->Get(i)->Identifier());
                    if (!picture || picture->Empty())
                        return false;
                }
                return true;
            },
            20000));
        FGrid->Repaint();
        FStrip->Repaint();

        FStrand = AddTitleItem(QStringLiteral("strand*"));
        FTwo = AddTitleItem(QStringLiteral("* 2"));
    }

    void TearDown() override
    {
        FServer.reset();
        if (FViewer)
            FViewer->SetInfoScreen(nullptr);
        FLayer.reset();
        FForm.reset();
        FQuery.reset();
        FFilter.reset();
    }

    TJOVDLFilterItemUserImageTitel *AddTitleItem(const QString &APattern)
    {
        auto item = std::make_unique<TJOVDLFilterItemUserImageTitel>();
        item->SetTitel(APattern);
        TJOVDLFilterItemUserImageTitel *kept = item.get();
        FFilter->Add(std::move(item));
        return kept;
    }

    // Waits until no check waits, no pass runs, every image has its result and the views have
    // painted what arrived.
    void Settle()
    {
        ASSERT_TRUE(testenv::WaitUntil(
            [&] {
                if (FFilter->FilterThread()->NewCalc() || FServer->Running() ||
                    FGrid->FilterRebuildPending() || FStrip->FilterRebuildPending())
                    return false;
                for (int i = 0; i < FQuery->DataList()->Count(); ++i)
                    if (FQuery->DataList()->GetRaw(i)->NeedFilterUpdate())
                        return false;
                return true;
            },
            20000));
    }
    void Tick(TJOVDLFilterItemUserImageTitel *AItem, bool AOn)
    {
        AItem->SetChecked(AOn);
        Settle();
    }

    // The titles of the visible cells of a view whose strip shows its marker at the top, sorted
    // and joined by "|"; "-" for a visible cell that shows no strip at all. Cells cut off at the
    // view's edge are left out.
    QString MarkedPassing(TJOVThumbView *AView) const
    {
        QStringList titles;
        const TRect strip = StripOf(AView);
        const int w = strip.Width();
        for (int i = AView->MinVisible(); i <= AView->MaxVisible(); ++i) {
            TJOVDLDataListItem *item = FQuery->DataList()->Get(i);
            if (!item)
                continue;
            const TPoint o = AView->CellOrigin(i);
            if (o.X + strip.Right > AView->Picture().Width() ||
                o.Y + strip.Bottom > AView->Picture().Height())
                continue; // the cell is cut off at the edge
            // The strip's lower end shows the "matches none" colour only while a strip is drawn.
            const TColor32 bottom =
                AView->Picture().Pixel(o.X + strip.Left + w / 2, o.Y + strip.Bottom - 2);
            if (bottom != Color32(TJOVFilterSelectionHelper::kColorNoneMatched)) {
                titles << QStringLiteral("-");
                continue;
            }
            if (AView->Picture().Pixel(o.X + strip.Left + 1, o.Y + strip.Top + 1) == TopMarker())
                titles << item->Titel();
        }
        titles.sort();
        return titles.join(QLatin1Char('|'));
    }
    int VisibleCount(TJOVThumbView *AView) const
    {
        return std::min(AView->MaxVisible(), FQuery->DataList()->Count() - 1) -
               AView->MinVisible() + 1;
    }
    // Makes the image of that title the list's active one and waits until the viewer and the
    // layer show it.
    void ShowInViewer(const QString &ATitel)
    {
        TJOVDLDataList *list = FQuery->DataList();
        list->SetQueryImageOnActiveChange(true);
        list->SetActiveItemIndex(IndexOfTitle(ATitel));
        ASSERT_TRUE(testenv::WaitUntil(
            [&] { return FQuery->Data()->ImageState() != dlImageStateUnknown && FLayer->Item(); },
            20000));
    }
    int IndexOfTitle(const QString &ATitel) const
    {
        for (int i = 0; i < FQuery->DataList()->Count(); ++i)
            if (FQuery->DataList()->Get(i)->Titel() == ATitel)
                return i;
        return -1;
    }

    TPhotoCatalogue *FSeed = nullptr;
    TJOVDLOptionen FOptionen;
    TJOVLanguage FLanguage;
    std::unique_ptr<TJOVDLFilter> FFilter;
    std::unique_ptr<TJOVDLQueryDB> FQuery;
    std::unique_ptr<QWidget> FForm;
    std::unique_ptr<TImageList> FStars = JOVCreateViewStarList();
    std::unique_ptr<TImageList> FButtons = JOVCreateThumbButtonList();
    TJOVThumbMatrix *FGrid = nullptr;   // child of FForm
    TJOVFilmstreifen *FStrip = nullptr; // child of FForm
    TJOVImage *FViewer = nullptr;       // child of FForm
    std::unique_ptr<TJOVImageInfoScreenFilter> FLayer;
    std::unique_ptr<TJOVFilterListServer> FServer;
    TJOVDLFilterItemUserImageTitel *FStrand = nullptr; // owned by the filter
    TJOVDLFilterItemUserImageTitel *FTwo = nullptr;    // owned by the filter
    int FListChanges = 0;
};

TEST_P(FilterDisplay, TheThumbnailsMarkExactlyTheImagesThatPass)
{
    // Nothing ticked: no cell shows a strip.
    ASSERT_EQ(9, VisibleCount(FGrid));
    EXPECT_EQ(QStringLiteral("-|-|-|-|-|-|-|-|-"), MarkedPassing(FGrid));
    EXPECT_EQ(QStringLiteral("-|-|-|-|-|-|-|-"), MarkedPassing(FStrip));

    Tick(FStrand, true);
    EXPECT_EQ(QStringLiteral("Strand 1|Strand 2|Strand 3"), MarkedPassing(FGrid));
    EXPECT_EQ(QStringLiteral("Strand 1|Strand 2|Strand 3"), MarkedPassing(FStrip));

    // Two ticked items: only the image that matches both passes; the other two images of the
    // beach match one of two and show their marker half way down.
    Tick(FTwo, true);
    EXPECT_EQ(QStringLiteral("Strand 2"), MarkedPassing(FGrid));
    EXPECT_EQ(QStringLiteral("Strand 2"), MarkedPassing(FStrip));
    const int half = IndexOfTitle(QStringLiteral("Strand 1"));
    const TRect strip = StripOf(FGrid);
    const int inner = strip.Height() - 2 * (strip.Width() / 2);
    const int p = TJOVFilterSelectionHelper::MarkerPosition(inner, 1, 2);
    const TPoint o = FGrid->CellOrigin(half);
    EXPECT_NE(FGrid->Picture().Pixel(o.X + strip.Left + 1, o.Y + strip.Top + p + 2),
              Color32(TJOVThumbView::kColorBack));
    EXPECT_EQ(FGrid->Picture().Pixel(o.X + strip.Left + 1, o.Y + strip.Top + 1),
              Color32(TJOVThumbView::kColorBack));
    testscreens::Save(FForm.get(), QStringLiteral("TJOVFilterDisplay_thumbs"));

    // Sorted by the number of matches, the cells are rebuilt once the results are in.
    FQuery->DataList()->SetSortOrder(soFilterDesc);
    FGrid->Repaint();
    Tick(FTwo, false);
    EXPECT_EQ(QStringLiteral("Strand 1|Strand 2|Strand 3"), MarkedPassing(FGrid));

    // Unticking the last item takes the strips away.
    Tick(FStrand, false);
    EXPECT_EQ(QStringLiteral("-|-|-|-|-|-|-|-|-"), MarkedPassing(FGrid));
    EXPECT_EQ(QStringLiteral("-|-|-|-|-|-|-|-"), MarkedPassing(FStrip));
}

TEST_P(FilterDisplay, TheLayerOverTheViewerShowsTheActiveImagesResult)
{
    TJOVDLDataList *list = FQuery->DataList();
    ASSERT_NO_FATAL_FAILURE(ShowInViewer(QStringLiteral("Strand 1")));
    ASSERT_EQ(FLayer->Item(), list->ActiveItem());
    // No ticked item: the layer is empty.
    EXPECT_EQ(0, FLayer->InfoLayer()->Bitmap().Width());

    Tick(FStrand, true);
    const TBitmap32 &panel = FLayer->InfoLayer()->Bitmap();
    ASSERT_EQ(TJOVImageInfoScreenFilter::kPanelWidth, panel.Width());
    ASSERT_EQ(TJOVImageInfoScreenFilter::kPanelHeight, panel.Height());
    const int w = FLayer->ImageWidth();
    const TFloatRect at = FLayer->InfoLayer()->Location();
    EXPECT_EQ(w - 46 - 5, int(at.Left));
    EXPECT_EQ(5, int(at.Top));
    EXPECT_EQ(w - 5, int(at.Right));
    EXPECT_EQ(225, int(at.Bottom));
    // Framed in the fill's opposite colour; the marker at the top (the image passes).
    EXPECT_EQ(panel.Pixel(0, 0), Color32(TJOVImageInfoScreenFilter::kColorPanel ^ 0xFFFFFF));
    EXPECT_EQ(panel.Pixel(3, 3), Color32(TJOVImageInfoScreenFilter::kColorPanel));
    const TRect s = TJOVImageInfoScreenFilter::kStripRect;
    EXPECT_EQ(panel.Pixel(s.Left + 1, s.Top + 1), TopMarker());

    // A second ticked item that the image does not match: the marker moves half way down.
    Tick(FTwo, true);
    const int inner = s.Height() - 2 * (s.Width() / 2);
    const int p = TJOVFilterSelectionHelper::MarkerPosition(inner, 1, 2);
    EXPECT_EQ(panel.Pixel(s.Left + 1, s.Top + 1), Color32(TJOVImageInfoScreenFilter::kColorPanel));
    EXPECT_NE(panel.Pixel(s.Left + 1, s.Top + p + 2),
              Color32(TJOVImageInfoScreenFilter::kColorPanel));
    FViewer->RefreshData();
    testscreens::Save(FForm.get(), QStringLiteral("TJOVImageInfoScreenFilter"));

    // The mouse over the layer hides it; off it, the layer shows again.
    QTest::mouseMove(FViewer->GetImage(), QPoint(w - 20, 50));
    EXPECT_FALSE(FLayer->InfoLayer()->Visible());
    QTest::mouseMove(FViewer->GetImage(), QPoint(20, 300));
    EXPECT_TRUE(FLayer->InfoLayer()->Visible());

    // No item (an empty list), or no ticked item: empty again.
    FLayer->SetItem(nullptr);
    EXPECT_EQ(0, FLayer->InfoLayer()->Bitmap().Width());
    FLayer->SetItem(list->ActiveItem());
    EXPECT_EQ(46, FLayer->InfoLayer()->Bitmap().Width());
    Tick(FStrand, false);
    Tick(FTwo, false);
    EXPECT_EQ(0, FLayer->InfoLayer()->Bitmap().Width());
}

// Choosing another tree node empties the list at once, long before the new list arrives: a rebuild
// of the viewer meanwhile (focus, size, a refreshed image) draws an empty layer, as the layer's
// item went with the list.
TEST_P(FilterDisplay, TheLayerLetsGoOfAnItemItsListFreed)
{
    TJOVDLDataList *list = FQuery->DataList();
    ASSERT_NO_FATAL_FAILURE(ShowInViewer(QStringLiteral("Strand 1")));
    Tick(FStrand, true);
    ASSERT_EQ(TJOVImageInfoScreenFilter::kPanelWidth, FLayer->InfoLayer()->Bitmap().Width());

    const int changes = FListChanges;
    TJOVDLQueryParamsImageListDB month;
    month.SetTyp(tIDBDatumMonat);
    month.SetID((*FSeed->Seed)[QStringLiteral("M")]);
    ASSERT_EQ(0, FQuery->DoImageListQuery(&month));
    ASSERT_EQ(0, list->Count());
    FViewer->RefreshData();
    EXPECT_EQ(FLayer->Item(), nullptr);
    EXPECT_EQ(0, FLayer->InfoLayer()->Bitmap().Width());

    // The month's list arrives; its active item gives the layer its strip again.
    ASSERT_TRUE(
        testenv::WaitUntil([&] { return FListChanges > changes && list->Count() == 9; }, 20000));
    Settle();
    list->SetActiveItemIndex(IndexOfTitle(QStringLiteral("Strand 2")));
    ASSERT_TRUE(testenv::WaitUntil([&] { return FLayer->Item() == list->ActiveItem(); }, 20000));
    Settle();
    EXPECT_EQ(TJOVImageInfoScreenFilter::kPanelWidth, FLayer->InfoLayer()->Bitmap().Width());
}

INSTANTIATE_TEST_SUITE_P(Systems, FilterDisplay, testing::Values(System::MariaDB),
                         [](const testing::TestParamInfo<System> &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
