// The folder query with its threads running: results arrive through the main thread's queue, a
// superseded image is never handed over, and shutting down while a thread waits in its
// synchronised call ends cleanly.

#include "cJOVDLQueryFile.h"

#include "FolderTestFiles.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLOptionen.h"
#include "testenv.h"
#include "uFiles.h"
#include "uMD5.h"

#include <QDir>

#include <gtest/gtest.h>

#include <map>
#include <thread>

using namespace foldertest;

namespace {

QString MakeFolder(const QString &name)
{
    const QString folder = testenv::TempFolder() + name + "/";
    QDir().mkpath(folder);
    return folder;
}

} // namespace

TEST(FolderQueryThreaded, ListsExifAndThumbnailsOfRealFilesBrokenOnesIncluded)
{
    const QString data = testenv::TestDataFolder();
    if (data.isEmpty())
        GTEST_SKIP() << "no test data";
    const QString folder = MakeFolder("kamera");
    const QStringList sources = QDir(data + "jpeg/camera").entryList({"*.jpg"}, QDir::Files);
    ASSERT_GE(sources.size(), 4);
    for (const QString &f : sources)
        ASSERT_TRUE(CopyFile(data + "jpeg/camera/" + f, folder + f));
    const QStringList broken = QDir(data + "jpeg/broken").entryList({"*.jpg"}, QDir::Files);
    for (const QString &f : broken)
        ASSERT_TRUE(CopyFile(data + "jpeg/broken/" + f, folder + "broken_" + f));

    TJOVDLOptionen options;
    TJOVDLQueryFile query(&options);
    int changes = 0;
    int updates = 0;
    query.DataList()->OnChange = [&](TObject *) { ++changes; };
    query.DataList()->OnUpdateData = [&](TObject *, int) { ++updates; };
    TJOVDLQueryParamsImageListFile params;
    params.SetPath(folder);
    ASSERT_EQ(query.DoImageListQuery(&params), 0);
    const int total = int(sources.size() + broken.size());
    ASSERT_TRUE(testenv::WaitUntil([&] { return changes == 1 && updates == total; }, 20000));
    EXPECT_EQ(query.DataList()->Count(), total);

    query.DoDataCacheUpdate(0, total - 1);
    // Every camera file ends with its 200-pixel thumbnail, or, when the picture itself is lower,
    // with the picture unchanged; the broken files cost time but stop nothing.
    std::map<QString, int> heights;
    for (const QString &f : sources) {
        QFile file(folder + f);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        heights[f] = ReadJPEGHeader(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                    std::size_t(bytes.size()))
                         .Height;
    }
    QStringList missing;
    auto finished = [&] {
        missing.clear();
        for (const QString &f : sources) {
            const TJOVDLDataListItem *item = query.DataList()->FindRaw(CalcIdentifier(folder + f));
            const TJOVDLImageCacheItem *e =
                item ? query.DataCache()->Find(item->Identifier()) : nullptr;
            const bool low = heights[f] <= 200;
            const bool done =
                e && (low ? e->Thumbnail()->Height() == heights[f] : e->State() == dlICThumb);
            if (!done)
                missing << f;
        }
        return missing.isEmpty();
    };
    EXPECT_TRUE(testenv::WaitUntil(finished, 30000)) << missing.join(", ").toStdString();
}

TEST(FolderQueryThreaded, ImageSupersededWhileLoadingIsNeverHandedOver)
{
    const QString data = testenv::TestDataFolder();
    if (data.isEmpty())
        GTEST_SKIP() << "no test data";
    const QString large = data + "jpeg/large/npm-exif__sony-alpha-6000.jpg";
    const QString folder = MakeFolder("klein");
    const QString small = folder + "klein.jpg";
    ASSERT_TRUE(WriteFile(small, JpegWithExif(64, 32, 1)));

    TJOVDLOptionen options;
    TJOVDLQueryFile query(&options);
    QStringList handed;
    bool smallAsked = false;
    QStringList handedAfterSmall;
    auto record = [&](TObject *) {
        const QString name = static_cast<TJOVDLDataFile *>(query.Data())->DateiName();
        handed << name;
        if (smallAsked)
            handedAfterSmall << name;
    };
    query.Data()->OnImage = record;
    query.Data()->OnRefresh = record;

    TJOVDLQueryParamsImageFile big;
    big.SetFilename(large);
    big.SetPreviewSize(0); // full size: a long decode
    ASSERT_EQ(query.DoImageQuery(&big), 0);
    // Once the thread has taken the request it is decoding the 24-megapixel file.
    ASSERT_TRUE(testenv::SpinUntil([&] { return !query.ImageThread()->RequestWaiting(); }));
    TJOVDLQueryParamsImageFile next;
    next.SetFilename(small);
    next.SetPreviewSize(0);
    smallAsked = true;
    ASSERT_EQ(query.DoImageQuery(&next), 0);
    ASSERT_TRUE(testenv::WaitUntil([&] { return query.ImageQueryReady(); }, 20000));
    EXPECT_EQ(handedAfterSmall, QStringList{small});
    EXPECT_EQ(static_cast<TJOVDLDataFile *>(query.Data())->DateiName(), small);
    EXPECT_EQ(query.Data()->BitmapOriginal()->Width(), 64);
}

TEST(FolderQueryThreaded, ShutDownWhileTheListThreadWaitsInItsHandOver)
{
    const QString folder = MakeFolder("viele");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(WriteFile(folder + QString("b%1.jpg").arg(i), JpegWithExif(16, 16, 1)));
    TJOVDLOptionen options;
    auto query = std::make_unique<TJOVDLQueryFile>(&options);
    int changes = 0;
    query->DataList()->OnChange = [&](TObject *) { ++changes; };
    TJOVDLQueryParamsImageListFile params;
    params.SetPath(folder);
    ASSERT_EQ(query->DoImageListQuery(&params), 0);
    // The main thread serves nothing meanwhile, so the thread stays in its synchronised call.
    ASSERT_TRUE(testenv::SpinUntil([&] { return query->ListThread()->HandOversStarted() > 0; }));
    query.reset(); // stops every thread; the waiting hand-over is dropped and its items freed
    EXPECT_EQ(changes, 0);
}

TEST(FolderQueryThreaded, ShutDownWhileThumbnailsAreMade)
{
    const QString folder = MakeFolder("daumen");
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(WriteFile(folder + QString("t%1.jpg").arg(i), JpegWithExif(800, 600, 1)));
    TJOVDLOptionen options;
    auto query = std::make_unique<TJOVDLQueryFile>(&options);
    int changes = 0;
    query->DataList()->OnChange = [&](TObject *) { ++changes; };
    TJOVDLQueryParamsImageListFile params;
    params.SetPath(folder);
    query->DoImageListQuery(&params);
    ASSERT_TRUE(testenv::WaitUntil([&] { return changes == 1; }));
    query->DoDataCacheUpdate(0, 5);
    // Stopped once the first thumbnail is stored, while the others are still being made.
    ASSERT_TRUE(
        testenv::WaitUntil([&] { return query->ThumbnailThread()->ContainerItemCount() > 0; }));
    const QString base = query->ThumbnailThread()->ContainerFileName();
    query.reset();
    EXPECT_FALSE(base.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(base));
}
