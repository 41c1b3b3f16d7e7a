// The folder query with its threads running: results arrive through the main thread's queue, a
// superseded image is never handed over, and shutting down while a thread waits in its
// synchronised call ends cleanly.

#include "cJOVDLQueryFile.h"

#include "FolderTestFiles.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLOptionen.h"
#include "changetick.h"
#include "claFileLook.h"
#include "stoppedmount.h"
#include "testenv.h"
#include "uFiles.h"
#include "uJPEGFile.h"
#include "uMD5.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

#include <csignal>
#include <sys/inotify.h>
#include <sys/stat.h>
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

// How often a file was opened since the last call (inotify; -1 without a watch).
class TOpenCount
{
public:
    explicit TOpenCount(const QString &AFile) : FFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (FFd >= 0 && ::inotify_add_watch(FFd, QFile::encodeName(AFile).constData(), IN_OPEN) < 0)
            FFd = -1;
    }
    ~TOpenCount()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TOpenCount(const TOpenCount &) = delete;
    TOpenCount &operator=(const TOpenCount &) = delete;
    int Take()
    {
        if (FFd < 0)
            return -1;
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(FFd, buffer, sizeof buffer)) > 0;)
            for (char *p = buffer; p < buffer + n;) {
                const auto *e = reinterpret_cast<const inotify_event *>(p);
                opens += (e->mask & IN_OPEN) ? 1 : 0;
                p += sizeof(inotify_event) + e->len;
            }
        return opens;
    }

private:
    int FFd;
};

// A photo whose picture cannot be decoded gets no thumbnail; asked for again while it stays as it
// is (the strip's next step), it is not read again, and the photos after it get theirs.
TEST(FolderQueryThreaded, APhotoThatCannotBeDecodedIsNotReadAgainAtTheNextStep)
{
    const QString folder = MakeFolder("kaputtzelle");
    const QString broken = folder + "a_kaputt.jpg";
    // A JPEG's start and nothing of a picture behind it: read whole, the decoder finds no image.
    ASSERT_TRUE(WriteFile(broken, QByteArray("\xFF\xD8", 2) + QByteArray(4096, '\0')));
    ASSERT_TRUE(WriteFile(folder + "b_gut.jpg", JpegWithExif(320, 240, 1)));
    ASSERT_TRUE(WriteFile(folder + "c_gut.jpg", JpegWithExif(320, 240, 1)));
    // A file changed in the clock's present tick is not judged for good: the tick is let pass.
    ASSERT_TRUE(WaitPastChangeTick(broken));

    TJOVDLOptionen options;
    TJOVDLQueryFile query(&options);
    int changes = 0;
    query.DataList()->OnChange = [&](TObject *) { ++changes; };
    TJOVDLQueryParamsImageListFile params;
    params.SetPath(folder);
    ASSERT_EQ(query.DoImageListQuery(&params), 0);
    ASSERT_TRUE(
        testenv::WaitUntil([&] { return changes == 1 && query.DataList()->Count() == 3; }, 20000));
    const auto thumbnailed = [&](const QString &AName) {
        const TJOVDLImageCacheItem *e = query.DataCache()->Find(CalcIdentifier(folder + AName));
        return e && e->State() == dlICThumb;
    };
    TOpenCount opens(broken);
    ASSERT_GE(opens.Take(), 0) << "no inotify watch";

    query.DoDataCacheUpdate(0, 1);
    int err = 0;
    QString why;
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return thumbnailed("b_gut.jpg") && JPEGFileRefused(broken, err, why); }, 20000));
    EXPECT_GT(opens.Take(), 0);
    EXPECT_EQ(err, EBADMSG);

    // The next step: the broken photo is asked for again before the third one.
    query.DoDataCacheUpdate(0, 2);
    ASSERT_TRUE(testenv::WaitUntil([&] { return thumbnailed("c_gut.jpg"); }, 20000));
    EXPECT_EQ(opens.Take(), 0) << "the photo that cannot be decoded was read again";
    const TJOVDLImageCacheItem *e = query.DataCache()->Find(CalcIdentifier(broken));
    EXPECT_TRUE(!e || e->State() != dlICThumb);

    // Mended by another program: read again and shown.
    ASSERT_TRUE(WriteFile(broken, JpegWithExif(320, 240, 1)));
    query.DoDataCacheUpdate(0, 2);
    EXPECT_TRUE(testenv::WaitUntil([&] { return thumbnailed("a_kaputt.jpg"); }, 20000));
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

// How many threads of this process carry a name that starts so (a loader thread is named after its
// class; the threads it starts inherit its name).
int ThreadsRunning(const QByteArray &AName)
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + "/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith(AName))
            ++count;
    }
    return count;
}

int ListThreadsRunning()
{
    return ThreadsRunning("TJOVDLImageList");
}

// Why a stopped FUSE mount cannot be made here; empty when it can.
QString NoStoppedMount()
{
    if (QString why = TStoppedMount::Usable(); !why.isEmpty())
        return why;
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
        return QStringLiteral("/dev/fuse is not available here");
    return QString();
}

// Lets the mount go on once the guard bound has passed without Done: a query whose end waits for
// a thread that hangs then ends after all, and the test fails instead of hanging.
class TGuardRelease
{
public:
    TGuardRelease(TStoppedMount &AMount, int AMs)
        : FThread([this, &AMount, AMs] {
              std::unique_lock<std::mutex> lock(FLock);
              if (!FDoneChanged.wait_for(lock, std::chrono::milliseconds(AMs),
                                         [this] { return FDone; })) {
                  FReleased = true;
                  AMount.Continue();
              }
          })
    {}
    ~TGuardRelease()
    {
        Done();
        FThread.join();
    }
    void Done()
    {
        std::lock_guard<std::mutex> lock(FLock);
        FDone = true;
        FDoneChanged.notify_all();
    }
    bool Released()
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FReleased;
    }

private:
    std::mutex FLock;
    std::condition_variable FDoneChanged;
    bool FDone = false;
    bool FReleased = false;
    std::thread FThread; // last: it uses the members above
};

} // namespace

// A folder that stops answering while it is listed holds only the call of the listing, on a
// thread of the watched look: the list thread gives the call up, and the query's end waits for
// nothing. When the folder answers again, the call comes back and reaches nothing of the query that
// has gone.
TEST(FolderQueryThreaded, TheEndDoesNotWaitForAListingThatHangs)
{
    if (const QString why = NoStoppedMount(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString source = MakeFolder("quelle");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(WriteFile(source + QString("n%1.jpg").arg(i), JpegWithExif(16, 16, 1)));
    const QString point = MakeFolder("netz");
    TStoppedMount mount;
    ASSERT_TRUE(mount.Mount(source.chopped(1), point.chopped(1), {"da"}));
    const int before = ListThreadsRunning();

    TJOVDLOptionen options;
    auto query = std::make_unique<TJOVDLQueryFile>(&options);
    int changes = 0;
    query->DataList()->OnChange = [&](TObject *) { ++changes; };
    // The folder's look has answered; the mount stops before the listing opens it.
    ASSERT_TRUE(mount.Stop());
    query->ListThread()->SetPfad(point);
    ASSERT_TRUE(testenv::WaitUntil([&] { return query->ListThread()->ListingsStarted() == 1; }));
    ASSERT_TRUE(testenv::WaitUntil([&] { return TFileLooks::Out(point); }));
    QElapsedTimer ended;
    {
        TGuardRelease guard(mount, 10000);
        ended.start();
        query.reset();
        guard.Done();
        ASSERT_FALSE(guard.Released()) << "the end waited for the listing that hangs";
    }
    std::cout << "[ measured ] the end with a listing that hangs took " << ended.elapsed() << " ms"
              << std::endl;
    EXPECT_EQ(ListThreadsRunning(), before) << "the list thread was not ended";
    EXPECT_TRUE(TFileLooks::Out(point)) << "the listing did not hang";

    ASSERT_TRUE(mount.Continue());
    EXPECT_TRUE(testenv::WaitUntil([&] { return !TFileLooks::Out(point); }, 20000))
        << "the call left behind did not come back once the folder answered";
    EXPECT_EQ(changes, 0);
}

// A photo or a thumbnail whose file stops answering while it is read holds only its read, on a
// thread of the watched look: the image and the thumbnail threads give it up, and the query's end
// waits for neither. The thumbnail thread ends as ever and deletes the files of its stored
// pictures; nothing a read that comes back later brings reaches the query that has gone.
TEST(FolderQueryThreaded, TheEndDoesNotWaitForAPhotoOrThumbnailReadThatHangs)
{
    if (const QString why = NoStoppedMount(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString local = MakeFolder("hier");
    ASSERT_TRUE(WriteFile(local + "h0.jpg", JpegWithExif(320, 240, 1)));
    const QString source = MakeFolder("bildquelle");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(WriteFile(source + QString("p%1.jpg").arg(i), JpegWithExif(320, 240, 1)));
    const QString point = MakeFolder("bildnetz");
    TStoppedMount mount;
    ASSERT_TRUE(mount.Mount(source.chopped(1), point.chopped(1), {"da"}));
    const int imageThreads = ThreadsRunning("TJOVDLImageLoad");
    const int thumbnailThreads = ThreadsRunning("TJOVDLDataCache");

    TJOVDLOptionen options;
    auto query = std::make_unique<TJOVDLQueryFile>(&options);
    int changes = 0;
    int updates = 0;
    int images = 0;
    query->DataList()->OnChange = [&](TObject *) { ++changes; };
    query->DataList()->OnUpdateData = [&](TObject *, int) { ++updates; };
    query->Data()->OnImage = [&](TObject *) { ++images; };
    query->Data()->OnRefresh = [&](TObject *) { ++images; };
    TJOVDLQueryParamsImageListFile params;

    // A thumbnail stored first, from a folder that answers: the thumbnail thread has files.
    params.SetPath(local);
    ASSERT_EQ(query->DoImageListQuery(&params), 0);
    ASSERT_TRUE(testenv::WaitUntil([&] { return changes == 1; }, 20000));
    query->DoDataCacheUpdate(0, 0);
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return query->ThumbnailThread()->ContainerItemCount() > 0; }, 20000));
    const QString stored = query->ThumbnailThread()->ContainerFileName();
    ASSERT_FALSE(stored.isEmpty());

    // The folder on the mount is listed with its EXIF data: its files have been looked at.
    updates = 0;
    params.SetPath(point);
    ASSERT_EQ(query->DoImageListQuery(&params), 0);
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return changes == 2 && query->DataList()->Count() == 3 && updates == 3; }, 20000));

    // The mount stops; then a photo and the thumbnails are read from it.
    ASSERT_TRUE(mount.Stop());
    query->ImageThread()->SetRequest(point + "p0.jpg", 0, 0, dlOrientationUnknown);
    ASSERT_TRUE(testenv::SpinUntil([&] { return !query->ImageThread()->RequestWaiting(); }));
    const int reads = query->ThumbnailThread()->FileReadsBegun();
    query->DoDataCacheUpdate(0, 2);
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return query->ThumbnailThread()->FileReadsBegun() > reads; }, 20000));
    ASSERT_TRUE(testenv::WaitUntil([&] { return TFileLooks::Out(point); }));
    const int changesBefore = changes;
    const int updatesBefore = updates;
    const int imagesBefore = images;

    QElapsedTimer ended;
    {
        TGuardRelease guard(mount, 10000);
        ended.start();
        query.reset();
        guard.Done();
        ASSERT_FALSE(guard.Released()) << "the end waited for a read that hangs";
    }
    std::cout << "[ measured ] the end with a photo and a thumbnail read that hang took "
              << ended.elapsed() << " ms" << std::endl;
    EXPECT_EQ(ThreadsRunning("TJOVDLImageLoad"), imageThreads) << "the image thread was left";
    EXPECT_EQ(ThreadsRunning("TJOVDLDataCache"), thumbnailThreads)
        << "the thumbnail thread was left";
    EXPECT_FALSE(QFileInfo::exists(stored)) << "the thumbnail thread left its files";
    EXPECT_TRUE(TFileLooks::Out(point)) << "the reads did not hang";

    ASSERT_TRUE(mount.Continue());
    EXPECT_TRUE(testenv::WaitUntil([&] { return !TFileLooks::Out(point); }, 20000))
        << "a read left behind did not come back once its files answered";
    CheckSynchronize(0);
    EXPECT_EQ(changes, changesBefore);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(images, imagesBefore);
}

// A mount that stops part way through a folder's listing (after the folder answered its look)
// holds the listing's call in a thread of the watched look. The list thread lists the folder
// clicked next at once, whether that click came before the listing's bound (it gives the listing
// up) or after it (the user was told that the folder does not answer). The folder that hangs,
// clicked again, is told (at once once its bound has passed) and starts no further thread; once
// its mount answers and the call has come back, it lists again.
TEST(FolderQueryThreaded, AListingThatHangsPartWayHoldsNoOtherFolder)
{
    if (const QString why = NoStoppedMount(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    struct TCase
    {
        const char *Name;
        bool OtherBeforeTheBound; // the other folder is clicked while the listing hangs, untold
    };
    const TCase cases[] = {{"after", false}, {"before", true}};
    // More names than one read of the folder brings: the listing goes back to the mount after the
    // first hand-over.
    constexpr int kFiles = 3000;
    constexpr int kBoundMs = 2000;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString source = MakeFolder(QStringLiteral("listquelle_%1").arg(c.Name));
        ASSERT_TRUE(QDir().mkpath(source + "viele"));
        for (int i = 0; i < kFiles; ++i)
            ASSERT_TRUE(WriteFile(source + QString("viele/v%1.jpg").arg(i, 4, 10, QChar('0')),
                                  QByteArray("x")));
        const QString other = MakeFolder(QStringLiteral("woanders_%1").arg(c.Name));
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(WriteFile(other + QString("w%1.jpg").arg(i), JpegWithExif(16, 16, 1)));
        const QString point = MakeFolder(QStringLiteral("listnetz_%1").arg(c.Name));
        const QString hanging = point + "viele";
        TStoppedMount mount;
        ASSERT_TRUE(mount.Mount(source.chopped(1), point.chopped(1), {"da"}));
        const int before = ListThreadsRunning();

        TJOVDLOptionen options;
        auto query = std::make_unique<TJOVDLQueryFile>(&options);
        // The looks run when the test says so, on this thread: only while the mount answers.
        query->SetListLooksStepped();
        query->SetListAnswerBoundMs(kBoundMs);
        query->SetListWatchBoundMs(kBoundMs);
        QStringList told;
        query->OnListedFolderFailed = [&](TObject *) { told << query->ListedFolderError(); };
        auto ask = [&](const QString &AFolder) {
            TJOVDLQueryParamsImageListFile params;
            params.SetPath(AFolder);
            return query->DoImageListQuery(&params);
        };
        auto listed = [&](const QString &AFolder, int AFiles) {
            return !query->ImageListQueryPending() && query->ListedFolder() == AFolder &&
                   query->DataList()->Count() == AFiles;
        };
        const QString notAnswering = TJOVDLQueryFile::FolderNotAnsweringText(hanging);

        ASSERT_EQ(ask(hanging), 0);
        ASSERT_EQ(query->RunListLooks(), 1);
        TJOVDLImageListLoadThreadFile *list = query->ListThread();
        // The main thread serves nothing meanwhile: the thread waits in its first hand-over, and
        // the mount stops before it reads on.
        ASSERT_TRUE(testenv::SpinUntil([&] { return list->HandOversStarted() > 0; }));
        ASSERT_TRUE(mount.Stop());
        if (c.OtherBeforeTheBound) {
            // The thread's next call goes to the mount, which does not answer.
            ASSERT_TRUE(testenv::WaitUntil(
                [&] { return TFileLooks::Out(hanging) && list->HandOversStarted() > 0; }, 20000));
            ASSERT_EQ(ask(other), 0);
            ASSERT_EQ(query->RunListLooks(), 1);
            EXPECT_TRUE(query->ImageListQueryPending());
        } else {
            ASSERT_TRUE(testenv::WaitUntil([&] { return !told.isEmpty(); }, 20000));
            EXPECT_EQ(told, QStringList{notAnswering});
            EXPECT_FALSE(query->ImageListQueryPending());
            ASSERT_EQ(ask(other), 0);
            ASSERT_EQ(query->RunListLooks(), 1);
        }
        EXPECT_TRUE(testenv::WaitUntil([&] { return listed(other, 2); }, 20000))
            << "the other folder waited behind the listing that hangs";
        EXPECT_EQ(query->ListThread(), list);
        EXPECT_EQ(told, c.OtherBeforeTheBound ? QStringList() : QStringList{notAnswering});
        EXPECT_EQ(ListThreadsRunning(), before + 1);

        // Clicked again while its listing hangs: told, with no thread of its own. Past the
        // listing's bound it is told at once and no look is asked; before, its (stepped) look is
        // asked and told at its own bound.
        told.clear();
        const int held = TFileLooks::ThreadsHeld();
        ASSERT_EQ(ask(hanging), 0);
        EXPECT_TRUE(testenv::WaitUntil([&] { return !told.isEmpty(); }, 20000));
        EXPECT_EQ(told, QStringList{notAnswering});
        EXPECT_FALSE(query->ImageListQueryPending());
        EXPECT_EQ(query->ListLooksWaiting(), c.OtherBeforeTheBound ? 1 : 0);
        EXPECT_EQ(TFileLooks::ThreadsHeld(), held);

        // The mount answers again: the call left behind comes back, its answers go nowhere, and
        // the folder, still the one asked for, is looked at and lists.
        told.clear();
        ASSERT_TRUE(mount.Continue());
        ASSERT_TRUE(testenv::WaitUntil([&] { return query->ListLooksWaiting() == 1; }, 20000))
            << "the call left behind did not come back once the folder answered";
        EXPECT_EQ(query->RunListLooks(), 1);
        EXPECT_TRUE(testenv::WaitUntil([&] { return listed(hanging, kFiles); }, 30000));
        EXPECT_EQ(told, QStringList());
        // The record clears once the folder's calls are back (the EXIF reads of its files follow
        // the list).
        EXPECT_TRUE(testenv::WaitUntil([&] { return !TFileLooks::Out(hanging); }, 20000));
        query.reset();
        EXPECT_EQ(ListThreadsRunning(), before);
    }
}
