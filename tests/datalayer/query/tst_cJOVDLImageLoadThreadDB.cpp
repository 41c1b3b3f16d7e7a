// The catalogue query's image and thumbnail threads over seeded catalogues of the real MariaDB
// server and of an embedded Firebird file, stepped with RunCycle on the test thread: the image
// thread, which decodes the picture beside its keyword statement, hands over exactly what the
// image reader reads in one go (pictures pixel for pixel, state, sizes, texts) for previews,
// originals, an image without stored size and an unknown id; the thumbnail thread fills the first
// cell of a new range alone before it reads in full batches, and keeps pixel blocks ready while
// idle.

#include "cJOVDLDB.h"
#include "cJOVDLDBImage.h"
#include "cJOVDLDBKeywords.h"
#include "cJOVDLData.h"
#include "cJOVDLDataCache.h"
#include "cJOVDLDataCacheThreadDB.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLImageListLoadThreadDB.h"
#include "cJOVDLImageLoadThreadDB.h"
#include "cJOVDLQueryDB.h"
#include "catalogue_seed.h"
#include "pictures.h"
#include "uJPEGPixelPool.h"

#include <gtest/gtest.h>

using testcat::System;
using testcat::TSeededCatalogue;

using testpictures::SamePixels;

namespace {

class ImageThreads : public testing::TestWithParam<System>
{
protected:
    void SetUp() override
    {
        FSeed = std::make_unique<TSeededCatalogue>();
        JOV_MAKE_SEEDED_CATALOGUE(*FSeed, GetParam(), 4);
        FSeed->SeedThreeImages();
        FSeed->Configure(FOptionen);
        FOptionen.SetViewDuration(1500);
        FQuery = std::make_unique<TJOVDLQueryDB>(&FOptionen, false);
        ASSERT_EQ(0, FQuery->ConnectDB());
    }

    int Id(const char *AKey) { return (*FSeed->Seed)[QString::fromLatin1(AKey)]; }

    std::unique_ptr<TSeededCatalogue> FSeed;
    TJOVDLOptionen FOptionen;
    std::unique_ptr<TJOVDLQueryDB> FQuery;
};

TEST_P(ImageThreads, TheImageThreadHandsOverWhatTheReaderReads)
{
    // The reader on its own connection, all in one call, as the reference.
    TJOVDLDB reader(&FOptionen);
    ASSERT_EQ(0, reader.Connect(FSeed->Cat->Driver(), FSeed->Cat->ConnectionString()));
    int failed = 0;
    FQuery->ImageThread()->OnImageFailed = [&](TObject *) { ++failed; };
    struct Case
    {
        const char *Image; // C and B are stored upright, so nothing is turned on the hand-over
        int PreviewHeight;
    };
    for (const Case &c : {Case{"C", 800}, Case{"C", 0}, Case{"B", 800}, Case{"B", 0}}) {
        SCOPED_TRACE(std::string(c.Image) + (c.PreviewHeight > 0 ? " preview" : " original"));
        TJOVDLDataDB expected(nullptr);
        reader.Image()->SelectImage(Id(c.Image), c.PreviewHeight <= 0, c.PreviewHeight, &expected);
        reader.Keywords()->SelectKeywords4Image(Id(c.Image), expected.KeywordList());

        TJOVDLQueryParamsImageDB params;
        params.SetID(Id(c.Image));
        params.SetPreviewSize(c.PreviewHeight);
        ASSERT_EQ(0, FQuery->DoImageQuery(&params));
        EXPECT_TRUE(FQuery->ImageThread()->RunCycle());
        ASSERT_TRUE(FQuery->ImageQueryReady());

        const TJOVDLDataDB &got = *FQuery->DataDB();
        EXPECT_EQ(Id(c.Image), got.ID());
        EXPECT_EQ(expected.Titel(), got.Titel());
        EXPECT_EQ(expected.ImageState(), got.ImageState());
        EXPECT_EQ(expected.BitmapOriginalWidth(), got.BitmapOriginalWidth());
        EXPECT_EQ(expected.BitmapOriginalHeight(), got.BitmapOriginalHeight());
        EXPECT_EQ(expected.KeywordList()->Count(), got.KeywordList()->Count());
        EXPECT_EQ(expected.ExifData()->Manufacturer(), got.ExifData()->Manufacturer());
        EXPECT_FALSE(got.BitmapThumb()->Empty());
        EXPECT_TRUE(SamePixels(*expected.BitmapThumb(), *got.BitmapThumb()));
        EXPECT_TRUE(SamePixels(*expected.BitmapPreview(), *got.BitmapPreview()));
        EXPECT_TRUE(SamePixels(*expected.BitmapOriginal(), *got.BitmapOriginal()));
    }
    EXPECT_EQ(0, failed);

    // An unknown id is read as an empty row: the shown image is cleared, no picture, no failure.
    TJOVDLQueryParamsImageDB params;
    params.SetID(999999);
    params.SetPreviewSize(800);
    ASSERT_EQ(0, FQuery->DoImageQuery(&params));
    FQuery->ImageThread()->RunCycle();
    EXPECT_EQ(0, failed);
    EXPECT_TRUE(FQuery->Data()->Titel().isEmpty());
    EXPECT_TRUE(FQuery->Data()->BitmapPreview()->Empty());
    EXPECT_TRUE(FQuery->Data()->BitmapThumb()->Empty());
}

TEST_P(ImageThreads, TheFirstThumbnailOfANewRangeArrivesAloneTheRestInFullBatches)
{
    // 31 images on the day: batches of 1, 16 and the 14 left, the larger ones decoded by helpers.
    for (int i = 0; i < 28; ++i)
        FSeed->Seed->AddImage(nullptr, {.Titel = QStringLiteral("Extra %1").arg(i)});
    TJOVDLQueryParamsImageListDB list;
    list.SetTyp(tIDBDatumTag);
    list.SetID(Id("D"));
    ASSERT_EQ(0, FQuery->DoImageListQuery(&list));
    while (FQuery->ListThread()->RunCycle()) {
    }
    ASSERT_EQ(31, FQuery->DataList()->Count());
    int updates = 0;
    FQuery->DataList()->OnUpdateData = [&](TObject *, int) { ++updates; };
    ASSERT_EQ(0, FQuery->DoDataCacheUpdate(0, 30));
    // The first cell is painted before the next thumbnail is read.
    int before = updates;
    for (const int batch : {1, 16, 14}) {
        EXPECT_TRUE(FQuery->CacheThread()->RunCycle());
        EXPECT_EQ(batch, updates - before);
        before = updates;
    }
    EXPECT_EQ(31, updates);
    EXPECT_FALSE(FQuery->CacheThread()->RunCycle());
    // The thumbnails are the stored ones, decoded (16 x 12).
    for (int i = 0; i < 31; ++i) {
        const TBitmap32 *thumb =
            FQuery->DataCache()->GetThumbnail(FQuery->DataList()->Get(i)->Identifier());
        ASSERT_TRUE(thumb);
        EXPECT_EQ(16, thumb->Width());
        EXPECT_EQ(12, thumb->Height());
    }
    // The reader behind them: the stored bytes; nothing for no id or an unknown one.
    EXPECT_EQ(FSeed->Seed->Thumb, FQuery->DB()->Image()->SelectThumbnailBytes(Id("A")));
    EXPECT_TRUE(FQuery->DB()->Image()->SelectThumbnailBytes(0).isEmpty());
    EXPECT_TRUE(FQuery->DB()->Image()->SelectThumbnailBytes(999999).isEmpty());
    // Several in one statement: each id that has a thumbnail, once.
    const QHash<int, QByteArray> several =
        FQuery->DB()->Image()->SelectThumbnailsBytes({Id("A"), 0, 999999, Id("B"), Id("A")});
    EXPECT_EQ(2, several.size());
    EXPECT_EQ(FSeed->Seed->Thumb, several.value(Id("A")));
    EXPECT_EQ(FSeed->Seed->Thumb, several.value(Id("B")));
    EXPECT_TRUE(FQuery->DB()->Image()->SelectThumbnailsBytes({0, 999999}).isEmpty());
    // A new range starts over with one.
    FQuery->DataCache()->ClearCache();
    updates = 0;
    ASSERT_EQ(0, FQuery->DoDataCacheUpdate(0, 30));
    FQuery->CacheThread()->RunCycle();
    EXPECT_EQ(1, updates);
}

TEST_P(ImageThreads, AnIdleThumbnailThreadKeepsPixelBlocksReadyForTheNextScreen)
{
    TJPEGPixelPool &pool = TJPEGPixelPool::Global();
    pool.Trim();
    // The catalogue's usual thumbnail before any was read; a few blocks per idle cycle, up to a
    // screen and its margin.
    const std::size_t block = TJPEGPixelPool::ClassBytes(267, 200);
    EXPECT_FALSE(FQuery->CacheThread()->RunCycle());
    const std::size_t first = pool.IdleBytes();
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, 20 * block);
    for (int i = 0; i < 100; ++i)
        FQuery->CacheThread()->RunCycle();
    EXPECT_EQ(96 * block, pool.IdleBytes());
    // Without a connection it keeps nothing.
    pool.Trim();
    FQuery->CacheThread()->DisConnectDB();
    FQuery->CacheThread()->RunCycle();
    EXPECT_EQ(0u, pool.IdleBytes());
}

INSTANTIATE_TEST_SUITE_P(Systems, ImageThreads, testing::Values(System::MariaDB, System::Firebird),
                         [](const testing::TestParamInfo<System> &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
