// Timings of the catalogue query on a MariaDB catalogue of 10,000 images (or --images N; rows
// inserted directly, titles in shuffled order as a catalogue has them, small real JPEG
// thumbnails), with its loader threads running and the main thread pumping their
// synchronised calls as the event loop would: the tree's top levels, an image list of all items
// delivered to the main thread, the thumbnails of the first visible screen (60 items) and of all
// items, and one image. Each step is printed beside its bare statement(s) run through the same
// driver, with the ratio.
//
// The bare statement of the tree and the list is the very SQL text the readers send, run
// straight through the ODBC driver (SQLExecDirect, SQLFetch, every column of every row read once:
// fixed-size values and bounded texts through buffers bound once, long values with SQLGetData)
// and, for comparison, through the platform's TADOQuery (every field of every row read once) and
// with SQLGetData for every value. The ratio is taken against the first, so it holds everything
// the layers above the driver cost. Tree and list run several times, alternating with their bare
// statements, after one round that is not counted; best and median are printed. The thumbnails
// are set beside the statement that reads one image's thumbnail, sent for each image (the cache
// thread reads a batch of them in one statement).
//
//   bench_cJOVDLQueryDB [--steps tree,list,thumbs,image] [--repeat N] [--images N]
//
// Needs the private MariaDB server (scripts/services start; source its services.env) and
// JOV_SOURCE_DIR pointing at the source tree (the catalogue scripts).

#include "BenchTiming.h"
#include "cJOVDLDB.h"
#include "cJOVDLDBImageList.h"
#include "cJOVDLDBSQL.h"
#include "cJOVDLData.h"
#include "cJOVDLDataCache.h"
#include "cJOVDLDataCacheThreadDB.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLDataTreeList.h"
#include "cJOVDLImageListLoadThreadDB.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLSQLBuilder.h"
#include "catalogue_seed.h"
#include "claADOConnection.h"
#include "claADOQuery.h"
#include "claBitmap32.h"
#include "claJPEGImage.h"
#include "claThread.h"
#include "claZQGeneralDBQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

using namespace benchtiming;
using testcat::TCatalogueSeed;
using testcat::TSeededCatalogue;

namespace {
const TJOVDLDBSQL &S()
{
    return *GlobalDBSQL();
}
} // namespace

namespace {

constexpr int kScreen = 60;

void Print(const char *AStep, double AQuery, double ABare)
{
    std::printf("%-34s %10.1f ms   bare %10.1f ms   ratio %5.2f\n", AStep, AQuery, ABare,
                ABare > 0 ? AQuery / ABare : 0.0);
}

// Best and median of a step beside those of its bare statement; the ratio of the medians.
void PrintSamples(const char *AStep, const Samples &AQuery, const Samples &ABare)
{
    std::printf("%-34s best %8.1f median %8.1f ms   bare best %8.1f median %8.1f ms   "
                "ratio %5.2f\n",
                AStep, AQuery.Best(), AQuery.Median(), ABare.Best(), ABare.Median(),
                ABare.Median() > 0 ? AQuery.Median() / ABare.Median() : 0.0);
}

// The bare statement straight through the ODBC driver manager and the MariaDB driver, as a plain
// ODBC program reads it: fixed-size values and texts of a bounded declared length into buffers
// bound once (SQLBindCol), long texts and binaries with SQLGetData; texts as UTF-16. With
// AGetDataOnly every value goes through SQLGetData instead (the textbook loop).
class TRawODBC
{
public:
    explicit TRawODBC(const QString &AConnectionString)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnv);
        SQLSetEnvAttr(FEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, FEnv, &FDbc);
        FOk = SQL_SUCCEEDED(SQLDriverConnectW(FDbc, nullptr, W(AConnectionString), SQL_NTS, nullptr,
                                              0, nullptr, SQL_DRIVER_NOPROMPT));
    }
    ~TRawODBC()
    {
        if (FOk)
            SQLDisconnect(FDbc);
        SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
        SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
    }
    bool Ok() const { return FOk; }

    // Runs the text and reads every column of every row once; the rows read.
    int Read(const QString &ASQL, bool AGetDataOnly = false)
    {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, FDbc, &stmt);
        int rows = 0;
        if (SQL_SUCCEEDED(SQLExecDirectW(stmt, W(ASQL), SQL_NTS))) {
            SQLSMALLINT cols = 0;
            SQLNumResultCols(stmt, &cols);
            std::vector<SQLSMALLINT> types(size_t(cols) + 1, 0);
            std::vector<std::vector<char>> buffers(size_t(cols) + 1);
            std::vector<SQLLEN> indicators(size_t(cols) + 1, 0);
            for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(cols); ++c) {
                SQLLEN type = 0;
                SQLLEN length = 0;
                SQLColAttributeW(stmt, c, SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr, &type);
                SQLColAttributeW(stmt, c, SQL_DESC_LENGTH, nullptr, 0, nullptr, &length);
                types[c] = SQLSMALLINT(type);
                if (!AGetDataOnly)
                    Bind(stmt, c, types[c], length, buffers[c], indicators[c]);
            }
            while (SQL_SUCCEEDED(SQLFetch(stmt))) {
                ++rows;
                for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(cols); ++c)
                    if (buffers[c].empty())
                        ReadValue(stmt, c, types[c]);
                    else
                        FSink += indicators[c];
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return rows;
    }

private:
    static SQLWCHAR *W(const QString &s)
    {
        return const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(s.utf16()));
    }

    static void Bind(SQLHSTMT AStmt, SQLUSMALLINT ACol, SQLSMALLINT AType, SQLLEN ALength,
                     std::vector<char> &ABuffer, SQLLEN &AIndicator)
    {
        SQLSMALLINT cType = 0;
        switch (AType) {
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT:
        case SQL_BIT:
            cType = SQL_C_SBIGINT;
            ABuffer.resize(8);
            break;
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE:
            cType = SQL_C_DOUBLE;
            ABuffer.resize(8);
            break;
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_WCHAR:
        case SQL_WVARCHAR:
            if (ALength > 0 && ALength <= 2000) {
                cType = SQL_C_WCHAR;
                ABuffer.resize(size_t(ALength) * 4 + 4);
            }
            break;
        default:
            break;
        }
        if (cType != 0)
            SQLBindCol(AStmt, ACol, cType, ABuffer.data(), SQLLEN(ABuffer.size()), &AIndicator);
    }

    void ReadValue(SQLHSTMT AStmt, SQLUSMALLINT ACol, SQLSMALLINT AType)
    {
        SQLLEN ind = 0;
        switch (AType) {
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT:
        case SQL_BIT: {
            qint64 v = 0;
            SQLGetData(AStmt, ACol, SQL_C_SBIGINT, &v, sizeof v, &ind);
            FSink += v;
            return;
        }
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE: {
            double v = 0;
            SQLGetData(AStmt, ACol, SQL_C_DOUBLE, &v, sizeof v, &ind);
            FSink += qint64(v);
            return;
        }
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            while (SQL_SUCCEEDED(
                       SQLGetData(AStmt, ACol, SQL_C_BINARY, FBuffer, sizeof FBuffer, &ind)) &&
                   ind != SQL_NULL_DATA) {
                FSink += FBuffer[0];
                if (ind != SQL_NO_TOTAL && ind <= SQLLEN(sizeof FBuffer))
                    break;
            }
            return;
        default:
            while (SQL_SUCCEEDED(
                       SQLGetData(AStmt, ACol, SQL_C_WCHAR, FBuffer, sizeof FBuffer, &ind)) &&
                   ind != SQL_NULL_DATA) {
                FSink += FBuffer[0];
                if (ind != SQL_NO_TOTAL && ind < SQLLEN(sizeof FBuffer))
                    break;
            }
            return;
        }
    }

    SQLHENV FEnv = SQL_NULL_HENV;
    SQLHDBC FDbc = SQL_NULL_HDBC;
    bool FOk = false;
    char FBuffer[65536];
    qint64 FSink = 0;
};

// The bare statement through the platform's ADO-like query: every field of every row read once.
int ReadADO(TADOConnection &ACon, const QString &ASQL)
{
    TADOQuery q(&ACon);
    q.SetParamCheck(false);
    q.SetSQL(ASQL);
    q.Open();
    int rows = 0;
    qint64 sink = 0;
    for (; !q.Eof(); q.Next()) {
        ++rows;
        for (int i = 0; i < q.FieldCount(); ++i) {
            TADOField &f = q.Fields(i);
            switch (f.DataType()) {
            case ftLargeint:
                sink += f.AsLargeInt();
                break;
            case ftFloat:
                sink += qint64(f.AsFloat());
                break;
            case ftBlob:
                sink += f.AsBytes().size();
                break;
            default:
                sink += f.AsString().size();
                break;
            }
        }
    }
    return rows + int(sink & 0);
}

void Seed(TSeededCatalogue &ACatalogue, int AImages)
{
    ACatalogue.SeedThreeImages(); // users, dates, keywords, categories, albums, three images
    TCatalogueSeed &seed = *ACatalogue.Seed;
    seed.Thumb = testcat::SeedJpeg(267, 200, 0xFF8899AA);
    seed.Preview = testcat::SeedJpeg(1067, 800, 0xFF8899AA);
    // Titles in no relation to the ids: in id order they would reach the list already sorted,
    // which a real catalogue never does.
    std::vector<int> titles(size_t(std::max(0, AImages - 3)));
    std::iota(titles.begin(), titles.end(), 3);
    std::shuffle(titles.begin(), titles.end(), std::mt19937(20261214));
    ACatalogue.Con.BeginTrans();
    for (int title : titles) {
        seed.AddImage("new",
                      {.Titel = QStringLiteral("Bild %1").arg(title, 6, 10, QLatin1Char('0'))});
        seed.SetKeywordIds("new", {QStringLiteral("Haus")});
    }
    ACatalogue.Con.CommitTrans();
}

struct Options
{
    QStringList Steps{QStringLiteral("tree"), QStringLiteral("list"), QStringLiteral("thumbs"),
                      QStringLiteral("image")};
    int Repeat = 5;
    int Images = 10000;
    bool Has(const char *AStep) const { return Steps.contains(QString::fromLatin1(AStep)); }
};

Options ParseArgs(const QStringList &AArgs)
{
    Options o;
    for (int i = 1; i + 1 < AArgs.size(); ++i) {
        if (AArgs[i] == QLatin1String("--steps"))
            o.Steps = AArgs[++i].split(QLatin1Char(','));
        else if (AArgs[i] == QLatin1String("--repeat"))
            o.Repeat = qMax(1, AArgs[++i].toInt());
        else if (AArgs[i] == QLatin1String("--images"))
            o.Images = qMax(3, AArgs[++i].toInt());
    }
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Options opt = ParseArgs(app.arguments());
    TSeededCatalogue seed;
    QString error;
    bool skip = false;
    seed.Owned = testcat::TTestCatalogue::Create(testcat::System::MariaDB, 4, &error, &skip);
    if (!seed.Owned) {
        std::fprintf(stderr, "no catalogue: %s\n", qPrintable(error));
        return 1;
    }
    seed.Connect(seed.Owned.get());
    std::printf("seeding %d images ...\n", opt.Images);
    std::printf("seeded in %.1f s\n", TimeMs([&] { Seed(seed, opt.Images); }) / 1000);

    TJOVDLOptionen options;
    seed.Configure(options);
    TJOVDLQueryDB query(&options);
    if (query.ConnectDB() != 0) {
        std::fprintf(stderr, "query did not connect\n");
        return 1;
    }
    TZQGeneralDB &bare = seed.Con;
    TRawODBC raw(seed.Cat->ConnectionString());
    std::unique_ptr<TADOConnection> ado = seed.Cat->Connect();
    if (!raw.Ok() || !ado) {
        std::fprintf(stderr, "bare connections failed\n");
        return 1;
    }
    std::printf("repetitions of tree and list: %d\n", opt.Repeat);

    // The tree's top levels: five fixed nodes, four of them filled by a statement.
    if (opt.Has("tree")) {
        const QStringList treeSQL{S().SelectTreeDateRoot(), S().SelectTreeAlbumRoot(),
                                  S().SelectTreeNoKatKeywords(), S().SelectTreeKeywordKatRoot()};
        TJOVDLQueryParamsTreeDB tree;
        tree.SetNode(query.DataTree()->RootNode());
        tree.SetInit(true);
        tree.SetRefreshData(true);
        Samples treeQuery, treeRaw, treeADO;
        for (int r = 0; r <= opt.Repeat; ++r) { // the first round warms up and is not counted
            const double q = TimeMs([&] { query.DoImageTreeQuery(&tree); });
            const double b = TimeMs([&] {
                for (const QString &sql : treeSQL)
                    raw.Read(sql);
            });
            const double a = TimeMs([&] {
                for (const QString &sql : treeSQL)
                    ReadADO(*ado, sql);
            });
            if (r > 0) {
                treeQuery.Add(q);
                treeRaw.Add(b);
                treeADO.Add(a);
            }
        }
        PrintSamples("tree top levels", treeQuery, treeRaw);
        PrintSamples("  bare through TADOQuery", treeADO, treeRaw);
    }

    // The list of all images, delivered to the main thread.
    TJOVDLSQLBuilder builder(&options);
    const QString listSQL = builder.SQLListDateYear((*seed.Seed)[QStringLiteral("Y")]).Text;
    bool changed = false;
    bool keywords = false;
    query.DataList()->OnChange = [&](TObject *) { changed = true; };
    query.DataList()->OnKeywordsChange = [&](TObject *) { keywords = true; };
    QElapsedTimer timer;
    TJOVDLQueryParamsImageListDB list;
    list.SetTyp(tIDBDatumJahr);
    list.SetID((*seed.Seed)[QStringLiteral("Y")]);
    auto loadList = [&](double *AStatsMs) {
        changed = keywords = false;
        timer.restart();
        query.DoImageListQuery(&list);
        const double ms = WaitMs(timer, [&] { return changed; });
        const double stats = WaitMs(timer, [&] { return keywords; });
        if (AStatsMs)
            *AStatsMs = stats;
        return ms;
    };
    if (opt.Has("list")) {
        Samples listQuery, listStats, listRaw, listADO, listStepped, listGetData;
        int rawRows = 0;
        int adoRows = 0;
        TJOVDLQueryDB stepped(&options, false); // the same work with the threads stepped inline
        stepped.ConnectDB();
        for (int r = 0; r <= opt.Repeat; ++r) { // the first round warms up and is not counted
            double stats = 0;
            const double q = loadList(&stats);
            const double b = TimeMs([&] { rawRows = raw.Read(listSQL); });
            const double a = TimeMs([&] { adoRows = ReadADO(*ado, listSQL); });
            const double g = TimeMs([&] { raw.Read(listSQL, true); });
            stepped.DoImageListQuery(&list);
            const double s = TimeMs([&] { stepped.ListThread()->RunCycle(); });
            if (r > 0) {
                listQuery.Add(q);
                listStats.Add(stats);
                listRaw.Add(b);
                listADO.Add(a);
                listStepped.Add(s);
                listGetData.Add(g);
            }
        }
        stepped.DisConnectDB();
        std::printf("list items on the main thread: %d (bare rows: ODBC %d, TADOQuery %d)\n",
                    query.DataList()->Count(), rawRows, adoRows);
        PrintSamples("image list (change event)", listQuery, listRaw);
        PrintSamples("image list with keyword statistics", listStats, listRaw);
        PrintSamples("  list, thread stepped inline", listStepped, listRaw);
        PrintSamples("  bare through TADOQuery", listADO, listRaw);
        PrintSamples("  bare, SQLGetData for every value", listGetData, listRaw);
    } else if (opt.Has("thumbs") || opt.Has("image")) {
        loadList(nullptr);
    }
    timer.restart();

    if (opt.Has("thumbs") || opt.Has("image")) {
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
            stepped.ListThread()->RunCycle();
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
        double allMs = WaitMs(
            timer, [&] { return all >= total; }, 1800000);
        // The thumbnail statement of one image, sent for each of them.
        QList<int> allIds;
        for (int i = 0; i < query.DataList()->Count(); ++i)
            allIds.append(static_cast<TJOVDLDataListItemDB *>(query.DataList()->Get(i))->ID());
        const double allBare = TimeMs([&] {
            for (int id : allIds) {
                auto q = JOVDLOpenSQL(bare, S().SelectThumbnail(id));
                q->FieldAsBytes(S().FieldThumbnail());
            }
        });
        std::printf("thumbnails handed over: %d of %d\n", all, total);
        Print("thumbnails, all", allMs, allBare);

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
    }
    query.DisConnectDB();
    return 0;
}
