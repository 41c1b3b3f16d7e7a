// The thumbnail grid at 1920 x 1080, painted off screen, with its loader threads running and the
// main thread pumping their synchronised calls as the event loop would:
// - full repaint while scrolling: the grid scrolled in steps of 10 pixels through screens whose
//   thumbnails are loaded (each step: visible range to the cache, every visible cell painted,
//   the picture copied to the surface and the surface's paint event run, which puts it on the
//   screen; both parts also apart); the grid's smallest cells (180 pixels high) and, through
//   the grid's own cell painter, 150-pixel cells (168 x 150) tiled over the same area;
// - from a folder chosen (the list request) to the first screen of thumbnails painted, cold (a
//   new query: every thumbnail decoded from its file) and warm (the same folder again), beside the
//   folder query's own time for the same thumbnails without a grid;
// - memory held per 1,000 items (resident set before and after the list and its thumbnails).
//
//   bench_claJOVThumbMatrix [folder of JPEGs]
//
// Without a folder, 1,000 copies of the shared camera JPEGs are made in a temporary folder. The
// catalogue part needs the private MariaDB server (scripts/services start; source its
// services.env) and JOV_SOURCE_DIR pointing at the source tree.

#include "BenchTiming.h"
#include "cJOVDLDataCache.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryFile.h"
#include "claImage32.h"
#include "claJOVImageRatingImages.h"
#include "claJOVScrollbar.h"
#include "claJOVThumbButtonImages.h"
#include "claJOVThumbMatrix.h"
#include "claJOVThumbnail.h"
#include "uJPEGCodec.h"

#ifdef JOV_BENCH_CATALOGUE
#include "BenchCatalogue.h"
#include "cJOVDLQueryDB.h"
#include "catalogue_seed.h"
#include "claBitmap32.h"
#include "claJPEGImage.h"
#endif

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <unistd.h>

using namespace benchtiming;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

double ResidentMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * sysconf(_SC_PAGESIZE) / 1048576.0 : 0;
}

double Percentile(std::vector<double> AValues, double AShare)
{
    if (AValues.empty())
        return 0;
    std::sort(AValues.begin(), AValues.end());
    return AValues[std::min(AValues.size() - 1, std::size_t(AShare * AValues.size()))];
}

// A grid in a window of 1920 x 1080 bound to a query as the main window binds it.
struct Host
{
    explicit Host(TJOVDLQuery *AQuery)
    {
        Window.resize(kWidth, kHeight);
        Grid = new TJOVThumbMatrix(&Window);
        Grid->SetImageRatings(Stars.get());
        Grid->SetButtonImageList(Buttons.get());
        Grid->SetOptShowRating(conRatingManuell);
        Grid->SetBounds(0, 0, kWidth, kHeight);
        // Shown, so that a repaint reaches the screen (the platform's, off screen or X).
        Window.show();
        (void)QTest::qWaitForWindowExposed(&Window);
        // The smallest cells the grid offers: Shift and the wheel away from the user.
        for (int i = 0; i < 10; ++i) {
            const QPointF pos(100, 100);
            QWheelEvent e(pos, pos, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ShiftModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(Grid->Surface(), &e);
        }
        Bind(AQuery);
    }
    void Bind(TJOVDLQuery *AQuery)
    {
        Query = AQuery;
        Grid->SetQuery(AQuery);
        TJOVDLDataList *list = AQuery->DataList();
        list->SetQueryImageOnActiveChange(false);
        list->OnChange = [this](TObject *) {
            ++Changes;
            Grid->UpdateScrollbar();
            Grid->Update();
        };
        list->OnUpdateData = [this](TObject *, int AIndex) {
            if (AIndex >= Grid->MinVisible() && AIndex <= Grid->MaxVisible())
                Grid->UpdateThumbnail(AIndex);
        };
    }
    // Every visible item has a picture (AFinal: its final thumbnail).
    bool ScreenLoaded(bool AFinal, const std::map<QString, int> &AHeights) const
    {
        const TJOVDLDataList *list = Query->DataList();
        const int last = std::min(Grid->MaxVisible(), list->Count() - 1);
        if (list->Count() == 0)
            return false;
        for (int i = Grid->MinVisible(); i <= last; ++i) {
            const TJOVDLDataListItem *item = list->Get(i);
            const TJOVDLImageCacheItem *e = Query->DataCache()->Find(item->Identifier());
            if (!e || e->Thumbnail()->Empty())
                return false;
            if (AFinal && e->State() != dlICThumb) {
                const auto *file = dynamic_cast<const TJOVDLDataListItemFile *>(item);
                const auto h =
                    file ? AHeights.find(QFileInfo(file->DateiName()).fileName()) : AHeights.end();
                if (h == AHeights.end() || h->second > 200 || e->Thumbnail()->Height() != h->second)
                    return false;
            }
        }
        return true;
    }

    // The image lists outlive the window: hiding it as it goes still paints the grid.
    std::unique_ptr<TImageList> Stars = JOVCreateViewStarList();
    std::unique_ptr<TImageList> Buttons = JOVCreateThumbButtonList();
    QWidget Window;
    TJOVThumbMatrix *Grid = nullptr;
    TJOVDLQuery *Query = nullptr;
    int Changes = 0;
};

// The pixels the query's thumbnail cache holds, in MB.
double CacheMB(const TJOVDLQuery *AQuery)
{
    double bytes = 0;
    for (int i = 0; i < AQuery->DataCache()->Count(); ++i) {
        const TBitmap32 *b = AQuery->DataCache()->Get(i)->Thumbnail();
        bytes += double(b->Width()) * b->Height() * 4;
    }
    return bytes / 1048576.0;
}

void PrintMemory(double ABefore, double AAfter, const TJOVDLQuery *AQuery)
{
    const int n = AQuery->DataList()->Count();
    const double cache = CacheMB(AQuery);
    const double items = AAfter - ABefore - cache;
    std::printf("  memory: %.1f MB for %d items and %d cached thumbnails (%.1f MB of pixels):"
                " %.2f MB per 1,000 items besides the thumbnails (the grid's own bitmaps, %.1f MB,"
                " were there before)\n",
                AAfter - ABefore, n, AQuery->DataCache()->Count(), cache, n ? items * 1000 / n : 0,
                2.0 * kWidth * kHeight * 4 / 1048576.0);
}

void PrintMs(const char *AWhat, const std::vector<double> &AMs)
{
    double sum = 0;
    for (double v : AMs)
        sum += v;
    std::printf("  %-44s %7.2f ms mean %7.2f ms median %7.2f ms p95 %7.2f ms max (%zu)\n", AWhat,
                AMs.empty() ? 0 : sum / AMs.size(), Percentile(AMs, 0.5), Percentile(AMs, 0.95),
                AMs.empty() ? 0 : *std::max_element(AMs.begin(), AMs.end()), AMs.size());
}

// Scrolls in 10-pixel steps through the first screens: a first pass lets the cache load what
// becomes visible, the second is timed.
void ScrollRepaints(Host &AHost, const std::map<QString, int> &AHeights)
{
    TJOVThumbMatrix *grid = AHost.Grid;
    const int span =
        std::min(grid->Scrollbar()->Max() - grid->Scrollbar()->PageSize(), 2 * kHeight);
    for (int pos = 0; pos <= span; pos += 100) {
        grid->Scrollbar()->SetPosition(pos);
        QElapsedTimer t;
        t.start();
        WaitMs(
            t, [&] { return AHost.ScreenLoaded(false, AHeights); }, 20000);
    }
    // Each step until the window shows it: the scroll-bar change builds the picture, the
    // surface's paint event (run at once, as the event loop would run it next) puts it on the
    // screen.
    std::vector<double> full, built, shown;
    for (int pos = 0; pos <= span; pos += 10) {
        QElapsedTimer step;
        step.start();
        grid->Scrollbar()->SetPosition(pos);
        const double b = step.nsecsElapsed() / 1e6;
        grid->Surface()->repaint();
        const double all = step.nsecsElapsed() / 1e6;
        built.push_back(b);
        shown.push_back(all - b);
        full.push_back(all);
    }
    std::printf("  grid cells %d x %d, %d per row, %d visible\n", grid->PanelWidth(),
                grid->PanelHeight(), grid->PanelImgPerRow(),
                grid->MaxVisible() - grid->MinVisible() + 1);
    PrintMs("full repaint per scroll step (grid's smallest cells)", full);
    PrintMs("  of which the picture built", built);
    PrintMs("  of which the paint event on the screen", shown);

    // 150-pixel cells: the grid's own painter tiled over the same bitmap, as the grid paints.
    TJOVThumbnail *cell = grid->Thumbnail();
    TBitmap32 *bitmap = cell->Bitmap();
    const int w = 168;
    const int h = 150;
    const int perRow = bitmap->Width() / w;
    const int cellWidth = bitmap->Width() / perRow;
    cell->SetWidth(cellWidth);
    cell->SetHeight(h);
    TJOVDLDataList *list = AHost.Query->DataList();
    AHost.Query->DoDataCacheUpdate(0, perRow * (kHeight / h + 2));
    QElapsedTimer t;
    t.start();
    WaitMs(
        t,
        [&] {
            for (int i = 0; i < std::min(list->Count(), perRow * (kHeight / h + 1)); ++i)
                if (!AHost.Query->DataCache()->GetThumbnail(list->Get(i)->Identifier()) ||
                    AHost.Query->DataCache()->GetThumbnail(list->Get(i)->Identifier())->Empty())
                    return false;
            return true;
        },
        20000);
    std::vector<double> small;
    for (int offset = 0; offset < 300; offset += 10) {
        small.push_back(TimeMs([&] {
            bitmap->Clear(Color32(TJOVThumbView::kColorBack));
            for (int row = offset / h; row <= (offset + bitmap->Height()) / h; ++row)
                for (int col = 0; col < perRow; ++col) {
                    const int index = row * perRow + col;
                    if (TJOVDLDataListItem *item = list->Get(index))
                        cell->PaintImage(col * cellWidth, row * h - offset, item, mNone, false);
                }
            std::memcpy(grid->Surface()->Bitmap().Bits(), bitmap->Bits(),
                        std::size_t(bitmap->Width()) * std::size_t(bitmap->Height()) * 4);
            grid->Surface()->Changed();
            grid->Surface()->repaint();
        }));
    }
    std::printf("  cells %d x %d, %d per row\n", cellWidth, h, perRow);
    PrintMs("full repaint per scroll step (150-pixel cells)", small);
    cell->SetWidth(grid->PanelWidth());
    cell->SetHeight(grid->PanelHeight());
}

std::map<QString, int> Heights(const QString &AFolder)
{
    std::map<QString, int> heights;
    for (const QString &f : QDir(AFolder).entryList({"*.jpg"}, QDir::Files)) {
        QFile file(AFolder + f);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll(); // also warms the page cache
        heights[f] = ReadJPEGHeader(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                    std::size_t(bytes.size()))
                         .Height;
    }
    return heights;
}

// The list request of a folder until the first screen shows pictures, then its final thumbnails;
// milliseconds of both.
std::pair<double, double> VisitFolder(Host &AHost, TJOVDLQueryFile &AQuery, const QString &AFolder,
                                      const std::map<QString, int> &AHeights)
{
    AHost.Changes = 0;
    TJOVDLQueryParamsImageListFile params;
    params.SetPath(AFolder);
    QElapsedTimer t;
    t.start();
    AQuery.DoImageListQuery(&params);
    const double first =
        WaitMs(t, [&] { return AHost.Changes > 0 && AHost.ScreenLoaded(false, AHeights); });
    const double final = WaitMs(t, [&] { return AHost.ScreenLoaded(true, AHeights); });
    return {first, final};
}

// The folder query alone: list, then the same range of thumbnails as the grid asks for (AVisible
// on the screen, ARange reported), without any painting.
std::pair<double, double> QueryAlone(const QString &AFolder, int AVisible, int ARange,
                                     const std::map<QString, int> &AHeights)
{
    TJOVDLOptionen options;
    TJOVDLQueryFile query(&options);
    bool changed = false;
    query.DataList()->OnChange = [&](TObject *) {
        changed = true;
        query.DoDataCacheUpdate(0, ARange - 1);
    };
    TJOVDLQueryParamsImageListFile params;
    params.SetPath(AFolder);
    QElapsedTimer t;
    t.start();
    query.DoImageListQuery(&params);
    auto loaded = [&](bool AFinal) {
        if (!changed)
            return false;
        for (int i = 0; i < std::min(AVisible, query.DataList()->Count()); ++i) {
            const auto *item =
                static_cast<const TJOVDLDataListItemFile *>(query.DataList()->Get(i));
            const TJOVDLImageCacheItem *e = query.DataCache()->Find(item->Identifier());
            if (!e || e->Thumbnail()->Empty())
                return false;
            if (AFinal && e->State() != dlICThumb) {
                const auto h = AHeights.find(QFileInfo(item->DateiName()).fileName());
                if (h == AHeights.end() || h->second > 200 || e->Thumbnail()->Height() != h->second)
                    return false;
            }
        }
        return true;
    };
    const double first = WaitMs(t, [&] { return loaded(false); });
    const double final = WaitMs(t, [&] { return loaded(true); });
    return {first, final};
}

void FolderPart(const QString &AFolder)
{
    const std::map<QString, int> heights = Heights(AFolder);
    std::printf("folder %s: %zu JPEGs\n", qPrintable(AFolder), heights.size());
    // Cold visits alternate with the folder query alone (each with a new query, so that no
    // thumbnail is kept), best of three.
    constexpr int kRounds = 3;
    std::pair<double, double> cold{1e9, 1e9};
    std::pair<double, double> alone{1e9, 1e9};
    TJOVDLOptionen options;
    std::unique_ptr<TJOVDLQueryFile> query;
    std::unique_ptr<Host> host;
    for (int round = 0; round < kRounds; ++round) {
        host.reset();
        query = std::make_unique<TJOVDLQueryFile>(&options);
        host = std::make_unique<Host>(query.get());
        const double before = ResidentMB(); // the grid with its bitmaps is made
        const auto c = VisitFolder(*host, *query, AFolder, heights);
        if (round == 0)
            PrintMemory(before, ResidentMB(), query.get());
        const int visible = std::min(host->Grid->MaxVisible() + 1, query->DataList()->Count());
        const auto a = QueryAlone(AFolder, visible, host->Grid->MaxVisible() + 1, heights);
        cold = {std::min(cold.first, c.first), std::min(cold.second, c.second)};
        alone = {std::min(alone.first, a.first), std::min(alone.second, a.second)};
    }
    std::pair<double, double> warm{1e9, 1e9};
    for (int round = 0; round < kRounds; ++round) {
        const auto w = VisitFolder(*host, *query, AFolder, heights);
        warm = {std::min(warm.first, w.first), std::min(warm.second, w.second)};
    }
    std::printf("  folder chosen to first screen painted       cold %7.1f ms (final %7.1f ms)"
                "   warm %7.1f ms (final %7.1f ms)   best of %d\n",
                cold.first, cold.second, warm.first, warm.second, kRounds);
    std::printf("  folder query alone, same thumbnails        cold %7.1f ms (final %7.1f ms)\n",
                alone.first, alone.second);
    ScrollRepaints(*host, heights);
}

QString MakeFolder(QTemporaryDir &ADir, int ACount)
{
    const QString camera =
        qEnvironmentVariable("JOV_TESTDATA_DIR", QStringLiteral(JOV_TESTDATA_DIR)) +
        QStringLiteral("/jpeg/camera/");
    const QStringList sources = QDir(camera).entryList({"*.jpg"}, QDir::Files, QDir::Name);
    if (sources.isEmpty())
        return QString();
    const QString folder = ADir.path() + QStringLiteral("/kamera/");
    QDir().mkpath(folder);
    for (int i = 0; i < ACount; ++i)
        QFile::copy(camera + sources[i % sources.size()],
                    folder + QStringLiteral("bild_%1_").arg(i, 4, 10, QLatin1Char('0')) +
                        sources[i % sources.size()]);
    return folder;
}

#ifdef JOV_BENCH_CATALOGUE
constexpr int kImages = 10000;

void CataloguePart()
{
    testcat::TSeededCatalogue seeded;
    std::vector<QByteArray> stored;
    if (!benchcatalogue::OpenCameraCatalogue(seeded, stored))
        return;
    testcat::TCatalogueSeed &seed = *seeded.Seed;
    QElapsedTimer t;
    t.start();
    seeded.SeedThreeImages();
    seed.AddNumberedImages(3, kImages, stored);
    std::printf("catalogue: %d images seeded in %.1f s\n", kImages, t.elapsed() / 1000.0);

    TJOVDLOptionen options;
    seeded.Configure(options);
    options.SetViewDuration(600000);
    auto query = std::make_unique<TJOVDLQueryDB>(&options);
    if (query->ConnectDB() != 0) {
        std::printf("catalogue: query did not connect\n");
        return;
    }
    Host host(query.get());
    const double before = ResidentMB(); // the grid with its bitmaps is made
    const std::map<QString, int> none;
    auto visit = [&] {
        host.Changes = 0;
        TJOVDLQueryParamsImageListDB params;
        params.SetTyp(tIDBDatumJahr);
        params.SetID(seed[QStringLiteral("Y")]);
        QElapsedTimer v;
        v.start();
        query->DoImageListQuery(&params);
        return WaitMs(v, [&] { return host.Changes > 0 && host.ScreenLoaded(false, none); });
    };
    const double cold = visit();
    const double after = ResidentMB();
    PrintMemory(before, after, query.get());
    const double warm = visit();
    const int n = query->DataList()->Count();
    std::printf("  year chosen to first screen painted         cold %7.1f ms   warm %7.1f ms"
                " (%d items)\n",
                cold, warm, n);
    ScrollRepaints(host, none);
    host.Grid->SetQuery(nullptr);
    query->DisConnectDB();
}
#endif

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + "/"
                           : qEnvironmentVariableIsSet("JOV_BENCH_SKIP_FOLDER")
                               ? QStringLiteral("-")
                               : MakeFolder(dir, 1000);
    if (folder.isEmpty()) {
        std::fprintf(stderr, "no camera JPEGs\n");
        return 1;
    }
    if (!qEnvironmentVariableIsSet("JOV_BENCH_SKIP_FOLDER"))
        FolderPart(folder);
#ifdef JOV_BENCH_CATALOGUE
    if (!qEnvironmentVariableIsSet("JOV_BENCH_SKIP_CATALOGUE"))
        CataloguePart();
#endif
    return 0;
}
