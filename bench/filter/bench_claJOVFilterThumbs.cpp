// How long the user waits after a filter change until every thumbnail on the screen shows its
// filter state: a catalogue list of 10,000 images on the private MariaDB server, shown in a grid
// of 1920 x 1080 with its thumbnails loaded, the filter thread running, the list server answering
// it and handing each result to the grid. Each change is timed from the tick to
// - "visible": every image on the screen has its new result and its cell shows it;
// - "all": the pass over the whole list has ended and the views have painted what arrived;
// once with the views told of every result and once without views (the pass alone, for the
// price of the painting). A check of the cells after each run counts cells whose strip does not
// show their result (it must be 0). Figures: best and median of the runs, in milliseconds.
//
//   bench_claJOVFilterThumbs [runs]
//
// Needs the private MariaDB server (scripts/services start; source its services.env),
// ODBCSYSINI pointing at the build's bin folder and JOV_SOURCE_DIR pointing at the source tree.

#include "BenchTiming.h"
#include "cJOVDLDBFilterDataCacheReader.h"
#include "cJOVDLDataCache.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLFilter.h"
#include "cJOVDLFilterInfo.h"
#include "cJOVDLFilterItemUserImageTitel.h"
#include "cJOVDLFilterThread.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryParams.h"
#include "catalogue_seed.h"
#include "claBitmap32.h"
#include "claJOVFilterListServer.h"
#include "claJOVFilterSelectionHelper.h"
#include "claJOVImageRatingImages.h"
#include "claJOVThumbButtonImages.h"
#include "claJOVThumbMatrix.h"
#include "claJOVThumbnailRects.h"
#include "claJPEGImage.h"
#include "uJOVGR32Tools.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <set>

using namespace benchtiming;

namespace {

constexpr int kImages = 10000;
constexpr int kWidth = 1920;

struct Host
{
    explicit Host(TJOVDLQueryDB *AQuery, TJOVDLFilter *AFilter) : Query(AQuery), Filter(AFilter)
    {
        Window.resize(kWidth, 1080);
        Grid = new TJOVThumbMatrix(&Window);
        Grid->SetBounds(0, 0, kWidth, 1080);
        for (TJOVThumbView *view : Views()) {
            view->SetImageRatings(Stars.get());
            view->SetButtonImageList(Buttons.get());
            view->SetOptShowRating(conRatingManuell);
            view->SetQuery(AQuery);
        }
        TJOVDLDataList *list = AQuery->DataList();
        list->SetQueryImageOnActiveChange(false);
        list->OnChange = [this](TObject *) {
            ++Changes;
            Grid->UpdateScrollbar();
            Grid->Update();
        };
        list->OnUpdateData = [this](TObject *, int AIndex) {
            for (TJOVThumbView *view : Views())
                if (AIndex >= view->MinVisible() && AIndex <= view->MaxVisible())
                    view->UpdateThumbnail(AIndex);
        };
        Server = std::make_unique<TJOVFilterListServer>(AFilter, AQuery);
        Server->OnItemFiltered = [this](int ARaw) { Arrived.insert(ARaw); };
        Window.show();
    }
    std::vector<TJOVThumbView *> Views() const { return {Grid}; }
    void ShowResults(bool AOn)
    {
        for (TJOVThumbView *view : Views())
            AOn ? Server->AddThumbView(view) : Server->RemoveThumbView(view);
    }

    // The raw indices of the items whose cells lie wholly on the screen.
    std::vector<int> OnScreen() const
    {
        std::set<int> raws;
        const TJOVDLDataList *list = Query->DataList();
        for (TJOVThumbView *view : Views()) {
            const TRect strip = StripOf(view);
            for (int i = view->MinVisible(); i <= std::min(view->MaxVisible(), list->Count() - 1);
                 ++i) {
                const TPoint o = view->CellOrigin(i);
                if (o.X + strip.Right <= view->Picture().Width() &&
                    o.Y + strip.Bottom <= view->Picture().Height())
                    raws.insert(list->SearchItemRaw(list->Get(i)));
            }
        }
        return {raws.begin(), raws.end()};
    }
    static TRect StripOf(const TJOVThumbView *AView)
    {
        TJOVThumbnailRects rects;
        rects.SetWidth(AView->PanelWidth());
        rects.SetHeight(AView->PanelHeight());
        rects.SetVisibleRight(true);
        return rects.RectFilter();
    }
    // The cells on the screen whose strip does not show the item's result.
    int WrongCells() const
    {
        int wrong = 0;
        const TJOVDLDataList *list = Query->DataList();
        const int active = Filter->CountAktiv();
        for (TJOVThumbView *view : Views()) {
            const TRect strip = StripOf(view);
            const int w = strip.Width();
            const int inner = strip.Height() - 2 * (w / 2);
            for (int i = view->MinVisible(); i <= std::min(view->MaxVisible(), list->Count() - 1);
                 ++i) {
                const TPoint o = view->CellOrigin(i);
                if (o.X + strip.Right > view->Picture().Width() ||
                    o.Y + strip.Bottom > view->Picture().Height())
                    continue;
                const TColor32 bottom =
                    view->Picture().Pixel(o.X + strip.Left + w / 2, o.Y + strip.Bottom - 2);
                const bool shown = bottom == Color32(TJOVFilterSelectionHelper::kColorNoneMatched);
                if (active == 0) {
                    wrong += shown ? 1 : 0;
                    continue;
                }
                const int matched = list->Get(i)->FilterInfo()->CountAktiv();
                const int p = TJOVFilterSelectionHelper::MarkerPosition(inner, matched, active);
                const TColor32 marker = CalcGradientColorVertical(
                    p, TJOVFilterSelectionHelper::kColorAllMatched,
                    TJOVFilterSelectionHelper::kColorNoneMatched, TRect{0, 0, 1, inner});
                if (!shown ||
                    view->Picture().Pixel(o.X + strip.Left + 1, o.Y + strip.Top + p + 1) != marker)
                    ++wrong;
            }
        }
        return wrong;
    }
    bool Pending() const { return Grid->FilterRebuildPending(); }

    TJOVDLQueryDB *Query;
    TJOVDLFilter *Filter;
    QWidget Window;
    TJOVThumbMatrix *Grid = nullptr;
    std::unique_ptr<TImageList> Stars = JOVCreateViewStarList();
    std::unique_ptr<TImageList> Buttons = JOVCreateThumbButtonList();
    std::unique_ptr<TJOVFilterListServer> Server;
    std::set<int> Arrived;
    int Changes = 0;
};

// Pumps the synchronised calls and the event loop until the condition holds; -1 on time-out.
double Pump(QElapsedTimer &ATimer, const std::function<bool()> &ADone)
{
    while (!ADone()) {
        if (ATimer.elapsed() > 120000)
            return -1;
        CheckSynchronize(1);
        QCoreApplication::processEvents();
    }
    return ATimer.nsecsElapsed() / 1e6;
}

struct Figures
{
    Samples Visible;
    Samples All;
    int Wrong = 0;
};

// One change: AChange ticks or unticks; the times until the screen and the whole list are done.
void Run(Host &AHost, bool AViews, const std::function<void()> &AChange, Figures &AFigures)
{
    const int passes = AHost.Server->Passes();
    const std::vector<int> screen = AHost.OnScreen();
    AHost.Arrived.clear();
    QElapsedTimer timer;
    timer.start();
    AChange();
    double visible = -1;
    const double all = Pump(timer, [&] {
        if (visible < 0) {
            bool in = true;
            for (int raw : screen)
                if (!AHost.Arrived.count(raw)) {
                    in = false;
                    break;
                }
            if (in && !AHost.Pending())
                visible = timer.nsecsElapsed() / 1e6;
        }
        return AHost.Server->Passes() > passes && !AHost.Server->Running() &&
               !AHost.Filter->FilterThread()->NewCalc() && !AHost.Pending();
    });
    AFigures.Visible.Add(visible);
    AFigures.All.Add(all);
    if (AViews)
        AFigures.Wrong += AHost.WrongCells();
}

void Print(const char *AName, const Figures &AFigures, bool AViews)
{
    std::printf("  %-44s visible %7.1f / %7.1f ms   all %7.1f / %7.1f ms", AName,
                AFigures.Visible.Best(), AFigures.Visible.Median(), AFigures.All.Best(),
                AFigures.All.Median());
    if (AViews)
        std::printf("   wrong cells %d", AFigures.Wrong);
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    testcat::TSeededCatalogue seeded;
    QString error;
    bool skip = false;
    seeded.Owned = testcat::TTestCatalogue::Create(testcat::System::MariaDB, 4, &error, &skip);
    if (!seeded.Owned) {
        std::printf("catalogue: skipped (%s)\n", qPrintable(error));
        return 0;
    }
    seeded.Connect(seeded.Owned.get());
    testcat::TCatalogueSeed &seed = *seeded.Seed;
    // Real camera thumbnails of 200 pixels' height as stored thumbnails.
    const QString camera =
        qEnvironmentVariable("JOV_TESTDATA_DIR", QStringLiteral(JOV_TESTDATA_DIR)) +
        QStringLiteral("/jpeg/camera/");
    const std::vector<QByteArray> stored = testcat::ScaledJpegs(camera, 200);
    if (stored.empty()) {
        std::printf("no camera JPEGs\n");
        return 1;
    }
    QElapsedTimer t;
    t.start();
    seeded.SeedThreeImages();
    seed.AddNumberedImages(3, kImages, stored);
    std::printf("catalogue: %d images seeded in %.1f s\n", kImages, t.elapsed() / 1000.0);

    TJOVDLOptionen options;
    seeded.Configure(options);
    TJOVDLFilter filter(&options);
    filter.SetDataCacheReader(std::make_unique<TJOVDLDBFilterDataCacheReader>());
    filter.ConnectDB();
    auto query = std::make_unique<TJOVDLQueryDB>(&options);
    if (query->ConnectDB() != 0) {
        std::printf("catalogue: query did not connect\n");
        return 1;
    }
    query->SetFilter(&filter);
    Host host(query.get(), &filter);
    TJOVDLQueryParamsImageListDB params;
    params.SetTyp(tIDBDatumJahr);
    params.SetID(seed[QStringLiteral("Y")]);
    query->DoImageListQuery(&params);
    QElapsedTimer wait;
    wait.start();
    const double listed = Pump(wait, [&] {
        TJOVDLDataList *list = query->DataList();
        if (host.Changes == 0 || list->Count() == 0)
            return false;
        for (TJOVThumbView *view : host.Views())
            for (int i = view->MinVisible(); i <= std::min(view->MaxVisible(), list->Count() - 1);
                 ++i) {
                const TBitmap32 *p = query->DataCache()->GetThumbnail(list->Get(i)->Identifier());
                if (!p || p->Empty())
                    return false;
            }
        return true;
    });
    // The list's first check (nothing ticked) runs to its end.
    filter.CheckFilter(true);
    Pump(wait, [&] { return !host.Server->Running() && !filter.FilterThread()->NewCalc(); });
    std::printf("list of %d images with its first screens of thumbnails in %.0f ms; "
                "%d cells on the screen\n",
                query->DataList()->Count(), listed, int(host.OnScreen().size()));

    auto add = [&](const QString &APattern) {
        auto item = std::make_unique<TJOVDLFilterItemUserImageTitel>();
        item->SetTitel(APattern);
        TJOVDLFilterItemUserImageTitel *kept = item.get();
        filter.Add(std::move(item));
        return kept;
    };
    TJOVDLFilterItemUserImageTitel *first = add(QStringLiteral("bild 0*"));
    TJOVDLFilterItemUserImageTitel *second = add(QStringLiteral("*7"));

    std::printf("a filter change over %d images, best / median of %d runs:\n",
                query->DataList()->Count(), runs);
    for (bool views : {true, false}) {
        host.ShowResults(views);
        for (TJOVDLDataListSortOrder order : {soNameAsc, soFilterDesc}) {
            if (!views && order == soFilterDesc)
                continue;
            query->DataList()->SetSortOrder(order);
            for (TJOVThumbView *view : host.Views())
                view->Repaint();
            Figures tickFirst, tickSecond, untickSecond, untickFirst;
            for (int r = 0; r < runs; ++r) {
                Run(
                    host, views, [&] { first->SetChecked(true); }, tickFirst);
                Run(
                    host, views, [&] { second->SetChecked(true); }, tickSecond);
                Run(
                    host, views, [&] { second->SetChecked(false); }, untickSecond);
                Run(
                    host, views, [&] { first->SetChecked(false); }, untickFirst);
            }
            std::printf("%s%s:\n", views ? "thumbnails showing the results" : "without views",
                        views ? order == soNameAsc ? ", sorted by title"
                                                   : ", sorted by matches (cells rebuilt)"
                              : "");
            Print("first item ticked (strips appear)", tickFirst, views);
            Print("second item ticked", tickSecond, views);
            Print("second item unticked", untickSecond, views);
            Print("last item unticked (strips go)", untickFirst, views);
        }
    }
    host.ShowResults(false);
    for (TJOVThumbView *view : host.Views())
        view->SetQuery(nullptr);
    query->DisConnectDB();
    return 0;
}
