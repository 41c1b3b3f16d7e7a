// Timings of the catalogue query on a MariaDB catalogue of 10,000 images (rows inserted directly,
// small real JPEG thumbnails), with its loader threads running and the main thread pumping their
// synchronised calls as the event loop would: the tree's top levels, an image list of all items
// delivered to the main thread, the thumbnails of the first visible screen (60 items) and of all
// items, and one image. Each step is printed beside its bare statement(s) run through the same
// driver, with the ratio.
//
// Needs the private MariaDB server (scripts/services start; source its services.env) and
// JOV_SOURCE_DIR pointing at the source tree (the catalogue scripts).

#include "QueryDBSeed.h"
#include "cJOVDLDB.h"
#include "cJOVDLDBImageList.h"
#include "cJOVDLDBSQL.h"
#include "cJOVDLData.h"
#include "cJOVDLDataCache.h"
#include "cJOVDLDataCacheThreadDB.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLImageListLoadThreadDB.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLDataTreeList.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLSQLBuilder.h"
#include "claThread.h"
#include "claZQGeneralDBQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

using namespace querydbseed;

namespace {

constexpr int kImages = 10000;
constexpr int kScreen = 60;

// Pumps the main thread's queue until the condition holds; milliseconds taken (-1 on time-out).
double WaitMs(QElapsedTimer &ATimer, const std::function<bool()> &ADone, int ATimeoutMs = 120000)
{
    while (!ADone()) {
        if (ATimer.elapsed() > ATimeoutMs)
            return -1;
        CheckSynchronize(1);
    }
    return ATimer.nsecsElapsed() / 1e6;
}

double TimeMs(const std::function<void()> &ABody)
{
    QElapsedTimer timer;
    timer.start();
    ABody();
    return timer.nsecsElapsed() / 1e6;
}

void Print(const char *AStep, double AQuery, double ABare)
{
    std::printf("%-34s %10.1f ms   bare %10.1f ms   ratio %5.2f\n", AStep, AQuery, ABare,
                ABare > 0 ? AQuery / ABare : 0.0);
}

void Seed(Seeded &ASeed)
{
    ASeed.Seed(); // users, dates, keywords, categories, albums, three images
    ASeed.Thumb = Jpeg(267, 200, 0xFF8899AA);
    ASeed.Preview = Jpeg(1067, 800, 0xFF8899AA);
    QByteArray blob;
    TJOVDLKeywordList ids;
    auto item = std::make_unique<TJOVDLKeywordListItem>();
    item->SetID(ASeed.Id[QStringLiteral("K:Haus")]);
    ids.Add(std::move(item));
    ids.SaveToStream(&blob);
    ASeed.Con.BeginTrans();
    for (int i = 3; i < kImages; ++i) {
        const int id = ASeed.AddImage(QStringLiteral("Bild %1").arg(i, 5, 10, QLatin1Char('0')),
                                      64, 0, QStringLiteral("Y"), QStringLiteral("U1"));
        ASeed.Exec(Seeded::P(S().EditImageKeywordIdent())
                       .AddBlob(S().FieldIdent(), blob)
                       .AddInteger(S().FieldID(), id));
    }
    ASeed.Con.CommitTrans();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Seeded seed;
    QString error;
    bool skip = false;
    seed.Cat = testcat::TTestCatalogue::Create(testcat::System::MariaDB, 4, &error, &skip);
    if (!seed.Cat) {
        std::fprintf(stderr, "no catalogue: %s\n", qPrintable(error));
        return 1;
    }
    seed.Con.SetDriver(seed.Cat->Driver());
    seed.Con.Connect(seed.Cat->ConnectionString());
    std::printf("seeding %d images ...\n", kImages);
    std::printf("seeded in %.1f s\n", TimeMs([&] { Seed(seed); }) / 1000);

    TJOVDLOptionen options;
    seed.Configure(options);
    TJOVDLQueryDB query(&options);
    if (query.ConnectDB() != 0) {
        std::fprintf(stderr, "query did not connect\n");
        return 1;
    }
    TZQGeneralDB &bare = seed.Con;

    // The tree's top levels.
    TJOVDLQueryParamsTreeDB tree;
    tree.SetNode(query.DataTree()->RootNode());
    tree.SetInit(true);
    const double treeMs = TimeMs([&] { query.DoImageTreeQuery(&tree); });
    const double treeBare = TimeMs([&] {
        for (const TJOVDLSQLStatement &st :
             {TJOVDLSQLStatement(S().SelectTreeDateRoot()),
              TJOVDLSQLStatement(S().SelectTreeAlbumRoot()),
              TJOVDLSQLStatement(S().SelectTreeNoKatKeywords()),
              TJOVDLSQLStatement(S().SelectTreeKeywordKatRoot())}) {
            auto q = JOVDLOpenSQL(bare, st);
            for (; !q->Eof(); q->Next())
                q->FieldAsString(S().FieldCaption());
        }
    });
    Print("tree top levels", treeMs, treeBare);

    // The list of all images, delivered to the main thread. The bare statement runs once first,
    // so that both find the server's caches warm.
    TJOVDLSQLBuilder builder(&options);
    auto bareList = [&] {
        auto q = JOVDLOpenSQL(bare, builder.SQLListDateYear(seed.Id[QStringLiteral("Y")]));
        for (; !q->Eof(); q->Next()) {
            q->FieldAsInteger(S().FieldID());
            q->FieldAsString(S().FieldImagename());
        }
    };
    bareList();
    bool changed = false;
    bool keywords = false;
    query.DataList()->OnChange = [&](TObject *) { changed = true; };
    query.DataList()->OnKeywordsChange = [&](TObject *) { keywords = true; };
    QElapsedTimer timer;
    timer.start();
    TJOVDLQueryParamsImageListDB list;
    list.SetTyp(tIDBDatumJahr);
    list.SetID(seed.Id[QStringLiteral("Y")]);
    query.DoImageListQuery(&list);
    const double listMs = WaitMs(timer, [&] { return changed; });
    const double statsMs = WaitMs(timer, [&] { return keywords; });
    const double listBare = TimeMs(bareList);
    std::printf("list items on the main thread: %d\n", query.DataList()->Count());
    Print("image list (change event)", listMs, listBare);
    Print("image list with keyword statistics", statsMs, listBare);

    // Thumbnails: the first screen, then all.
    int screen = 0;
    int all = 0;
    query.DataList()->OnUpdateData = [&](TObject *, int index) {
        ++all;
        if (index < kScreen)
            ++screen;
    };
    timer.restart();
    query.DoDataCacheUpdate(0, kScreen - 1);
    const double screenMs = WaitMs(timer, [&] { return screen >= kScreen; });
    QList<int> firstIds;
    for (int i = 0; i < kScreen; ++i)
        firstIds.append(static_cast<TJOVDLDataListItemDB *>(query.DataList()->Get(i))->ID());
    const double screenBare = TimeMs([&] {
        for (int id : firstIds) {
            auto q = JOVDLOpenSQL(bare, S().SelectThumbnail(id));
            q->FieldAsBytes(S().FieldThumbnail());
        }
    });
    Print("thumbnails, first screen (60)", screenMs, screenBare);
    // What the reading and decoding cost on the calling thread, without the hand-over.
    TJOVDLDB reader(&options);
    reader.Connect(seed.Cat->Driver(), seed.Cat->ConnectionString());
    TJPEGImage jpeg;
    const double screenReader = TimeMs([&] {
        for (int id : firstIds)
            reader.ImageList()->SelectThumbnail(id, &jpeg);
    });
    Print("  the same read + decoded inline", screenReader, screenBare);
    {
        // The same query work with the threads stepped on this thread (no hand-over).
        TJOVDLQueryDB stepped(&options, false);
        stepped.ConnectDB();
        stepped.DoImageListQuery(&list);
        const double steppedList = TimeMs([&] { stepped.ListThread()->RunCycle(); });
        Print("  list, thread stepped inline", steppedList, listBare);
        const double steppedScreen = TimeMs([&] {
            stepped.DoDataCacheUpdate(0, kScreen - 1);
            while (stepped.CacheThread()->RunCycle()) {
            }
        });
        Print("  89 thumbnails, stepped inline", steppedScreen, screenBare);
        stepped.DisConnectDB();
    }
    all = 0;
    timer.restart();
    query.DoDataCacheUpdate(0, query.DataList()->Count() - 1);
    // Entries that already hold their final thumbnail are not asked for again.
    // (states change only on this thread, so the count is exact).
    int total = 0;
    for (int i = 0; i < query.DataCache()->Count(); ++i)
        total += query.DataCache()->Get(i)->State() != dlICThumb ? 1 : 0;
    double allMs = WaitMs(timer, [&] { return all >= total; });
    const double allBare = TimeMs([&] {
        auto q = JOVDLOpenSQL(bare, S().SelectThumbnail(firstIds[0]));
        q->FieldAsBytes(S().FieldThumbnail());
    }) * total;
    std::printf("thumbnails handed over: %d of %d\n", all, total);
    Print("thumbnails, all (bare: 1st x count)", allMs, allBare);

    // One image (the preview).
    bool shown = false;
    query.Data()->OnImage = [&](TObject *) { shown = true; };
    query.Data()->OnRefresh = [&](TObject *) { shown = true; };
    TJOVDLQueryParamsImageDB image;
    image.SetID(firstIds[kScreen / 2]);
    image.SetPreviewSize(800);
    timer.restart();
    query.DoImageQuery(&image);
    const double imageMs = WaitMs(timer, [&] { return shown; });
    const double imageBare = TimeMs([&] {
        auto q = JOVDLOpenSQL(bare, S().SelectImagePreview(firstIds[kScreen / 2]));
        q->FieldAsBytes(S().FieldPreviewImage());
        q->FieldAsBytes(S().FieldThumbnail());
    });
    Print("one image (preview)", imageMs, imageBare);
    query.DisConnectDB();
    return 0;
}
