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
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <thread>

#include <csignal>
#include <unistd.h>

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

namespace {

// How often the query's threads (named after their classes) were put on a processor so far, from
// the system's per-thread scheduler counts.
long long QueryThreadWakeups()
{
    long long sum = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + "/comm"));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("TJOVDL"))
            continue;
        QFile sched(tasks.filePath(tid + "/schedstat"));
        if (sched.open(QIODevice::ReadOnly))
            sum += sched.readAll().trimmed().split(' ').value(2).toLongLong();
    }
    return sum;
}

} // namespace

TEST(FolderQueryThreaded, ItsThreadsSleepOnceNothingIsAsked)
{
    const QString folder = MakeFolder("ruhe");
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(WriteFile(folder + QString("r%1.jpg").arg(i), JpegWithExif(320, 240, 1)));
    TJOVDLOptionen options;
    TJOVDLQueryFile query(&options);
    int changes = 0;
    int updates = 0;
    int images = 0;
    query.DataList()->OnChange = [&](TObject *) { ++changes; };
    query.DataList()->OnUpdateData = [&](TObject *, int) { ++updates; };
    query.Data()->OnImage = [&](TObject *) { ++images; };
    TJOVDLQueryParamsImageListFile params;
    params.SetPath(folder);
    ASSERT_EQ(query.DoImageListQuery(&params), 0);
    ASSERT_TRUE(testenv::WaitUntil([&] { return changes == 1 && updates == 4; }, 20000));
    query.DoDataCacheUpdate(0, 3);
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return query.ThumbnailThread()->ContainerItemCount() == 4; }, 20000));
    TJOVDLQueryParamsImageFile image;
    image.SetFilename(folder + "r0.jpg");
    ASSERT_EQ(query.DoImageQuery(&image), 0);
    ASSERT_TRUE(testenv::WaitUntil([&] { return images == 1; }, 20000));
    ASSERT_GT(QueryThreadWakeups(), 0) << "the threads are not told apart by their names";

    // Once the work is done the threads sleep until they are asked again: within some seconds a
    // stretch of a third of a second passes in which none of them runs (a thread that looks for
    // work on a timer runs many times in it).
    bool quiet = false;
    for (int round = 0; round < 20 && !quiet; ++round) {
        const long long before = QueryThreadWakeups();
        testenv::WaitUntil([] { return false; }, 333);
        quiet = QueryThreadWakeups() == before;
    }
    EXPECT_TRUE(quiet);

    // Asked again, they wake at once.
    image.SetFilename(folder + "r1.jpg");
    ASSERT_EQ(query.DoImageQuery(&image), 0);
    EXPECT_TRUE(testenv::WaitUntil([&] { return images == 2; }, 20000));
}

namespace {

// A folder mounted through bindfs (FUSE) that stops answering as a share whose server went away
// does: every call on it waits until the bindfs process goes on. It goes on and is unmounted when
// the object goes.
class TStoppableMount
{
public:
    TStoppableMount(const QString &ASource, const QString &APoint) : FPoint(APoint)
    {
        FBindfs.setProcessChannelMode(QProcess::ForwardedChannels);
        FBindfs.start(QStringLiteral("bindfs"), {QStringLiteral("-f"), ASource, APoint});
        FMounted = FBindfs.waitForStarted(10000) && testenv::WaitUntil([&] {
                       QFile table(QStringLiteral("/proc/self/mountinfo"));
                       return table.open(QIODevice::ReadOnly) &&
                              table.readAll().contains(" " + QFile::encodeName(APoint) + " ");
                   });
    }
    ~TStoppableMount()
    {
        Go();
        QProcess::execute(QStringLiteral("fusermount"), {QStringLiteral("-u"), FPoint});
        FBindfs.waitForFinished(10000);
    }
    bool Valid() const { return FMounted; }
    bool Stop() const { return ::kill(pid_t(FBindfs.processId()), SIGSTOP) == 0; }
    bool Go() const { return ::kill(pid_t(FBindfs.processId()), SIGCONT) == 0; }

private:
    QString FPoint;
    QProcess FBindfs;
    bool FMounted = false;
};

// How many list threads run in this process.
int ListThreadsRunning()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + "/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("TJOVDLImageList"))
            ++count;
    }
    return count;
}

} // namespace

// A folder that stops answering while it is listed holds the list thread: the query's end waits
// for it within its bound only and leaves it to the process. When the folder answers again, the
// thread left behind ends without reaching anything of the query that has gone.
TEST(FolderQueryThreaded, TheEndDoesNotWaitForAListingThatHangs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting through FUSE needs root";
    if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty())
        GTEST_SKIP() << "bindfs is missing (scripts/setup installs it)";
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "/dev/fuse is not available here";
    const QString source = MakeFolder("quelle");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(WriteFile(source + QString("n%1.jpg").arg(i), JpegWithExif(16, 16, 1)));
    const QString point = MakeFolder("netz");
    TStoppableMount mount(source, point.chopped(1));
    ASSERT_TRUE(mount.Valid());
    const int before = ListThreadsRunning();

    TJOVDLOptionen options;
    auto query = std::make_unique<TJOVDLQueryFile>(&options);
    int changes = 0;
    query->DataList()->OnChange = [&](TObject *) { ++changes; };
    // The folder's look has answered; the mount stops before the listing opens it.
    ASSERT_TRUE(mount.Stop());
    query->ListThread()->SetPfad(point);
    ASSERT_TRUE(testenv::WaitUntil([&] { return query->ListThread()->ListingsStarted() == 1; }));
    QElapsedTimer ended;
    ended.start();
    query.reset();
    std::cout << "[ measured ] the end with a listing that hangs took " << ended.elapsed() << " ms"
              << std::endl;
    EXPECT_EQ(ListThreadsRunning(), before + 1) << "the listing did not hang";

    ASSERT_TRUE(mount.Go());
    EXPECT_TRUE(testenv::WaitUntil([&] { return ListThreadsRunning() == before; }, 20000))
        << "the thread left behind did not end once the folder answered";
    EXPECT_EQ(changes, 0);
}
