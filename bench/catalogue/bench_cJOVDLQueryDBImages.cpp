// Timings of the catalogue query's thumbnails and single image on a MariaDB catalogue of 10,000
// images (rows inserted directly, small real JPEG thumbnails, 1067 x 800 previews), with the
// loader threads running and the main thread pumping their synchronised calls as the event loop
// would. Every step runs several times, alternating with its references, and is printed as best
// and median beside them:
// - the bare statement(s) behind the step through the same driver (the blobs read, nothing
//   decoded);
// - the bare statement(s) plus one plain libjpeg-turbo decode of each picture the step must
//   deliver (straight into B,G,R,A, the library's default settings).
// Steps: the thumbnails of a first visible screen (60 items, a different screen each round), the
// thumbnails of all items, and one image (its preview), each a different image.
//
// Needs the private MariaDB server (scripts/services start; source its services.env) and
// JOV_SOURCE_DIR pointing at the source tree (the catalogue scripts).

#include "BenchTiming.h"
#include "cJOVDLDB.h"
#include "cJOVDLDBImage.h"
#include "cJOVDLDBImageList.h"
#include "cJOVDLDBKeywords.h"
#include "cJOVDLDBSQL.h"
#include "cJOVDLData.h"
#include "cJOVDLDataCache.h"
#include "cJOVDLDataCacheThreadDB.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLImageLoadThreadDB.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryDB.h"
#include "catalogue_seed.h"
#include "claBitmap32.h"
#include "claJPEGImage.h"
#include "claThread.h"
#include "claZQGeneralDBQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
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

constexpr int kImages = 10000;
constexpr int kScreen = 60;
constexpr int kScreenRounds = 7;
constexpr int kImageRounds = 15;
constexpr int kPhotoEvery = 100;

void PrintStep(const char *AStep, const Samples &AQuery, const Samples &ABare,
               const Samples &ADecoded)
{
    std::printf("%s (%zu runs)\n", AStep, AQuery.Ms.size());
    std::printf("  query                %9.1f ms best %9.1f ms median\n", AQuery.Best(),
                AQuery.Median());
    std::printf("  bare statement       %9.1f ms best %9.1f ms median   ratio %5.2f / %5.2f\n",
                ABare.Best(), ABare.Median(), AQuery.Best() / ABare.Best(),
                AQuery.Median() / ABare.Median());
    std::printf("  bare + plain decode  %9.1f ms best %9.1f ms median   ratio %5.2f / %5.2f\n",
                ADecoded.Best(), ADecoded.Median(), AQuery.Best() / ADecoded.Best(),
                AQuery.Median() / ADecoded.Median());
}

void PrintPart(const char *APart, const Samples &ASamples)
{
    std::printf("    %-32s %9.2f ms best %9.2f ms median\n", APart, ASamples.Best(),
                ASamples.Median());
}

// One plain libjpeg-turbo decode into B,G,R,A with the library's defaults; the pixel count, so that
// nothing is optimised away.
std::size_t PlainDecode(const QByteArray &ABytes, std::vector<unsigned char> &ABuffer)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(ABytes.constData()),
                 static_cast<unsigned long>(ABytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t(cinfo.output_width) * 4;
    ABuffer.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = ABuffer.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return ABuffer.size() / 4;
}

// A picture that costs a decoder what a photograph costs: soft gradients under fine noise (a
// single-coloured picture decodes several times faster than any real preview).
QByteArray PhotoLike(int AWidth, int AHeight)
{
    TBitmap32 bitmap;
    bitmap.SetSize(AWidth, AHeight);
    std::uint32_t noise = 12345;
    for (int y = 0; y < AHeight; ++y) {
        TColor32 *row = bitmap.ScanLine(y);
        for (int x = 0; x < AWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 27) - 16;
            auto channel = [&](double AValue) {
                return std::uint32_t(std::clamp(int(AValue) + n, 0, 255));
            };
            const double u = double(x) / AWidth;
            const double v = double(y) / AHeight;
            row[x] = 0xFF000000u | channel(128 + 90 * std::sin(7 * u + 3 * v)) << 16 |
                     channel(120 + 80 * std::cos(5 * v - 2 * u)) << 8 |
                     channel(110 + 70 * std::sin(11 * u * v));
        }
    }
    TJPEGImage jpeg;
    jpeg.Assign(bitmap);
    return jpeg.SaveToBytes();
}

void Seed(TSeededCatalogue &ACatalogue)
{
    ACatalogue.SeedThreeImages(); // users, dates, keywords, categories, albums, three images
    TCatalogueSeed &seed = *ACatalogue.Seed;
    seed.Thumb = PhotoLike(267, 200);
    // Photograph-like previews for every 100th image only (the ones the image rounds show), so
    // that seeding stays short.
    const QByteArray plainPreview = testcat::SeedJpeg(1067, 800, 0xFF8899AA);
    const QByteArray photoPreview = PhotoLike(1067, 800);
    std::printf("stored thumbnail %lld bytes, preview %lld bytes\n",
                static_cast<long long>(seed.Thumb.size()),
                static_cast<long long>(photoPreview.size()));
    ACatalogue.Con.BeginTrans();
    for (int i = 3; i < kImages; ++i) {
        seed.Preview = i % kPhotoEvery == 0 ? photoPreview : plainPreview;
        seed.AddImage("new", {.Titel = QStringLiteral("Bild %1").arg(i, 5, 10, QLatin1Char('0'))});
        seed.SetKeywordIds("new", {QStringLiteral("Haus")});
    }
    ACatalogue.Con.CommitTrans();
}

class Bench
{
public:
    Bench(TSeededCatalogue &ASeed, TJOVDLOptionen &AOptionen, TJOVDLQueryDB &AQuery)
        : FSeed(ASeed), FOptionen(&AOptionen), FQuery(AQuery), FBare(ASeed.Con)
    {}

    void LoadList()
    {
        bool changed = false;
        FQuery.DataList()->OnChange = [&](TObject *) { changed = true; };
        TJOVDLQueryParamsImageListDB list;
        list.SetTyp(tIDBDatumJahr);
        list.SetID((*FSeed.Seed)[QStringLiteral("Y")]);
        FQuery.DoImageListQuery(&list);
        QElapsedTimer timer;
        timer.start();
        WaitMs(timer, [&] { return changed; });
        FQuery.DataList()->OnChange = nullptr;
        for (int i = 0; i < FQuery.DataList()->Count(); ++i) {
            auto *item = static_cast<TJOVDLDataListItemDB *>(FQuery.DataList()->Get(i));
            FIds.append(item->ID());
            const int number = item->Titel().mid(5).toInt();
            if (item->Titel().startsWith(QStringLiteral("Bild ")) && number % kPhotoEvery == 0)
                FPhotoIds.append(item->ID());
        }
        std::printf("list items on the main thread: %lld\n", static_cast<long long>(FIds.size()));
    }

    double BareThumbnails(int AFirst, int ACount, bool ADecode)
    {
        std::vector<unsigned char> buffer;
        return TimeMs([&] {
            for (int i = AFirst; i < AFirst + ACount; ++i) {
                auto q = JOVDLOpenSQL(FBare, S().SelectThumbnail(FIds[i]));
                const QByteArray bytes = q->FieldAsBytes(S().FieldThumbnail());
                if (ADecode)
                    PlainDecode(bytes, buffer);
            }
        });
    }

    // The screen of AFirst .. AFirst + 59 through the query: until its 60 cells were updated, then
    // waits (untimed) for the margin, so that the next round starts with an idle thread.
    double QueryScreen(int AFirst)
    {
        const int half = (kScreen - 1) / 2;
        int visible = 0;
        int margin = 0;
        FQuery.DataList()->OnUpdateData = [&](TObject *, int AIndex) {
            if (AIndex >= AFirst && AIndex < AFirst + kScreen)
                ++visible;
            else
                ++margin;
        };
        QElapsedTimer timer;
        timer.start();
        FQuery.DoDataCacheUpdate(AFirst, AFirst + kScreen - 1);
        const double ms = WaitMs(timer, [&] { return visible >= kScreen; });
        const int expectedMargin =
            std::min(half, AFirst) + std::min(half, int(FIds.size()) - AFirst - kScreen);
        WaitMs(timer, [&] { return margin >= expectedMargin; });
        FQuery.DataList()->OnUpdateData = nullptr;
        return ms;
    }

    void Screens()
    {
        Samples query, bare, decoded;
        for (int round = 0; round < kScreenRounds; ++round) {
            const int first = 100 + round * 300;
            bare.Add(BareThumbnails(first, kScreen, false));
            decoded.Add(BareThumbnails(first, kScreen, true));
            query.Add(QueryScreen(first));
        }
        PrintStep("thumbnails, first screen (60)", query, bare, decoded);
    }

    void AllThumbnails()
    {
        FQuery.DataCache()->ClearCache();
        int all = 0;
        FQuery.DataList()->OnUpdateData = [&](TObject *, int) { ++all; };
        QElapsedTimer timer;
        timer.start();
        FQuery.DoDataCacheUpdate(0, int(FIds.size()) - 1);
        Samples query, bare, decoded;
        query.Add(WaitMs(timer, [&] { return all >= FIds.size(); }));
        FQuery.DataList()->OnUpdateData = nullptr;
        bare.Add(BareThumbnails(0, int(FIds.size()), false));
        decoded.Add(BareThumbnails(0, int(FIds.size()), true));
        std::printf("thumbnails handed over: %d of %lld\n", all,
                    static_cast<long long>(FIds.size()));
        PrintStep("thumbnails, all", query, bare, decoded);
    }

    double BareImage(int AID, bool ADecode)
    {
        std::vector<unsigned char> buffer;
        return TimeMs([&] {
            auto q = JOVDLOpenSQL(FBare, S().SelectImagePreview(AID));
            const QByteArray preview = q->FieldAsBytes(S().FieldPreviewImage());
            q->FieldAsBytes(S().FieldThumbnail());
            if (ADecode)
                PlainDecode(preview, buffer);
        });
    }

    double QueryImage(int AID)
    {
        bool shown = false;
        FQuery.Data()->OnImage = [&](TObject *) { shown = true; };
        FQuery.Data()->OnRefresh = [&](TObject *) { shown = true; };
        TJOVDLQueryParamsImageDB image;
        image.SetID(AID);
        image.SetPreviewSize(800);
        QElapsedTimer timer;
        timer.start();
        FQuery.DoImageQuery(&image);
        const double ms = WaitMs(timer, [&] { return shown; });
        FQuery.Data()->OnImage = nullptr;
        FQuery.Data()->OnRefresh = nullptr;
        return ms;
    }

    void Images()
    {
        Samples query, bare, decoded;
        // One image first through both, so that neither meets a cold statement.
        QueryImage(FPhotoIds[0]);
        BareImage(FPhotoIds[0], true);
        for (int round = 0; round < kImageRounds; ++round) {
            const int id = FPhotoIds[1 + round];
            bare.Add(BareImage(id, false));
            decoded.Add(BareImage(id, true));
            query.Add(QueryImage(id));
        }
        PrintStep("one image (preview 1067 x 800)", query, bare, decoded);
    }

    // Where the image's time goes, each part on this thread over the benchmark's own connection.
    void ImageParts(TJOVDLOptionen &AOptionen)
    {
        TJOVDLDB reader(&AOptionen);
        reader.Connect(FSeed.Cat->Driver(), FSeed.Cat->ConnectionString());
        TJOVDLDataDB data(nullptr);
        Samples select, keywords, plain, stepped;
        std::vector<unsigned char> buffer;
        TJOVDLQueryDB steppedQuery(&AOptionen, false);
        steppedQuery.ConnectDB();
        for (int round = 0; round < kImageRounds; ++round) {
            const int id = FPhotoIds[1 + kImageRounds + round];
            select.Add(TimeMs([&] { reader.Image()->SelectImage(id, false, 800, &data); }));
            keywords.Add(
                TimeMs([&] { reader.Keywords()->SelectKeywords4Image(id, data.KeywordList()); }));
            QByteArray preview;
            {
                auto q = JOVDLOpenSQL(FBare, S().SelectImagePreview(id));
                preview = q->FieldAsBytes(S().FieldPreviewImage());
            }
            plain.Add(TimeMs([&] { PlainDecode(preview, buffer); }));
            TJOVDLQueryParamsImageDB image;
            image.SetID(id);
            image.SetPreviewSize(800);
            stepped.Add(TimeMs([&] {
                steppedQuery.DoImageQuery(&image);
                steppedQuery.ImageThread()->RunCycle();
            }));
        }
        std::printf("  one image, its parts on this thread:\n");
        PrintPart("row with pictures decoded", select);
        PrintPart("keywords statement", keywords);
        PrintPart("plain decode of the preview", plain);
        PrintPart("image thread stepped inline", stepped);
        steppedQuery.DisConnectDB();
    }

private:
    TSeededCatalogue &FSeed;
    TJOVDLOptionen *FOptionen;
    TJOVDLQueryDB &FQuery;
    TZQGeneralDB &FBare;
    QList<int> FIds;
    QList<int> FPhotoIds; // images with a photograph-like preview
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TSeededCatalogue seed;
    QString error;
    bool skip = false;
    seed.Owned = testcat::TTestCatalogue::Create(testcat::System::MariaDB, 4, &error, &skip);
    if (!seed.Owned) {
        std::fprintf(stderr, "no catalogue: %s\n", qPrintable(error));
        return 1;
    }
    seed.Connect(seed.Owned.get());
    std::printf("seeding %d images ...\n", kImages);
    std::printf("seeded in %.1f s\n", TimeMs([&] { Seed(seed); }) / 1000);

    TJOVDLOptionen options;
    seed.Configure(options);
    // An image counts as viewed after two seconds (the rounds are shorter), so that no view count
    // is written between the rounds.
    options.SetViewDuration(2000);
    TJOVDLQueryDB query(&options);
    if (query.ConnectDB() != 0) {
        std::fprintf(stderr, "query did not connect\n");
        return 1;
    }
    Bench bench(seed, options, query);
    bench.LoadList();
    bench.Screens();
    bench.Images();
    bench.ImageParts(options);
    if (!qEnvironmentVariableIsSet("JOV_BENCH_SKIP_ALL"))
        bench.AllThumbnails();
    query.DisConnectDB();
    return 0;
}
