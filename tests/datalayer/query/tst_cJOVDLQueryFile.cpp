// The folder query stepped on the test thread: each loader's RunCycle runs here and its hand-overs
// run inline, so every step can be checked.

#include "cJOVDLQueryFile.h"

#include "FolderTestFiles.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLOptionen.h"
#include "claFileLook.h"
#include "claZQDataContainer.h"
#include "localzone.h"
#include "rawnames.h"
#include "testenv.h"
#include "uFiles.h"
#include "uFormat.h"
#include "uMD5.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <functional>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <map>

using namespace foldertest;

namespace {

class FolderQuery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = testenv::TempFolder() + QStringLiteral("bilder/");
        ASSERT_TRUE(QDir().mkpath(folder));
        query = std::make_unique<TJOVDLQueryFile>(&options, true);
        query->DataList()->OnChange = [this](TObject *) { ++changes; };
        query->DataList()->OnRefresh = [this](TObject *) { ++refreshes; };
        query->DataList()->OnUpdateData = [this](TObject *, int index) {
            updates.push_back(index);
        };
        query->Data()->OnImage = [this](TObject *) { ++images; };
        query->Data()->OnRefresh = [this](TObject *) { ++imageRefreshes; };
    }

    int ListFolder(const QString &path)
    {
        TJOVDLQueryParamsImageListFile params;
        params.SetPath(path);
        const int result = query->DoImageListQuery(&params);
        while (query->ListThread()->RunCycle()) {
        }
        return result;
    }

    int AskImage(const QString &file, int preview, int thumb = 50,
                 TJOVDLOrientation o = dlOrientationUnknown)
    {
        TJOVDLQueryParamsImageFile params;
        params.SetFilename(file);
        params.SetPreviewSize(preview);
        params.SetThumbSize(thumb);
        params.SetOrientation(o);
        return query->DoImageQuery(&params);
    }

    QSet<QString> Titles() const
    {
        QSet<QString> titles;
        for (int i = 0; i < query->DataList()->Count(); ++i)
            titles << query->DataList()->GetRaw(i)->Titel();
        return titles;
    }

    const TJOVDLImageCacheItem *Entry(const QString &file) const
    {
        const TJOVDLDataListItem *item = query->DataList()->FindRaw(CalcIdentifier(file));
        return item ? query->DataCache()->Find(item->Identifier()) : nullptr;
    }

    // Every item in the cache, then every thumbnail the thread can make.
    void FillThumbnails()
    {
        query->DoDataCacheUpdate(0, query->DataList()->Count() - 1);
        while (query->ThumbnailThread()->RunCycle()) {
        }
    }

    TJOVDLOptionen options;
    QString folder;
    std::unique_ptr<TJOVDLQueryFile> query;
    int changes = 0;
    int refreshes = 0;
    int images = 0;
    int imageRefreshes = 0;
    std::vector<int> updates;
};

// How often each file of a folder is opened, as the kernel reports it: every read of a file (its
// EXIF data with the embedded picture, or the whole file for its real thumbnail) opens it once.
class FileOpens
{
public:
    explicit FileOpens(const QString &AFolder)
        : FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          FWatch(FFd < 0 ? -1
                         : inotify_add_watch(FFd, QFile::encodeName(AFolder).constData(), IN_OPEN))
    {}
    ~FileOpens()
    {
        if (FFd >= 0)
            close(FFd);
    }
    FileOpens(const FileOpens &) = delete;
    FileOpens &operator=(const FileOpens &) = delete;

    bool Watching() const { return FWatch >= 0; }
    // The opens per file name so far.
    const std::map<QString, int> &Counts()
    {
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = read(FFd, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                if (event->len > 0)
                    ++FCounts[QFile::decodeName(event->name)];
                p += sizeof(inotify_event) + event->len;
            }
        }
        return FCounts;
    }

private:
    int FFd;
    int FWatch;
    std::map<QString, int> FCounts;
};

} // namespace

TEST_F(FolderQuery, ListsOnlyJpegRegularFilesWithTheirExifData)
{
    const QByteArray jpeg = JpegWithExif(40, 30, 6);
    for (const char *name : {"a.JPG", "b.jpeg", "c.Jpeg", "d.png", "g.jpg.txt"})
        ASSERT_TRUE(WriteFile(folder + name, jpeg));
    ASSERT_TRUE(QDir().mkpath(folder + "e.jpg"));
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + "f.jpg").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(folder + "a.JPG", folder + "h.jpg")); // a link to a picture counts
    ASSERT_TRUE(QFile::link(folder + "e.jpg", folder + "i.jpg")); // a link to a folder does not

    EXPECT_EQ(ListFolder(folder), 0);
    EXPECT_EQ(Titles(), (QSet<QString>{"a.JPG", "b.jpeg", "c.Jpeg", "h.jpg"}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(query->DataCache()->ViewRangeMin(), -1);
    // One update per file once its EXIF data are in: each was turned by its orientation tag.
    EXPECT_EQ(updates.size(), 4u);
    for (int i = 0; i < query->DataList()->Count(); ++i) {
        auto *item = static_cast<TJOVDLDataListItemFile *>(query->DataList()->GetRaw(i));
        EXPECT_EQ(item->Orientation(), dlOrientation90) << item->Titel().toStdString();
        EXPECT_EQ(item->DateiName(), folder + item->Titel());
        EXPECT_GT(item->FileAge(), 40000.0);
    }
}

TEST_F(FolderQuery, RealCameraFileGetsItsExifValuesAndShootingDate)
{
    const QString data = testenv::TestDataFolder();
    ASSERT_TRUE(CopyFile(data + "jpeg/camera/mei__Issue_122.jpg", folder + "canon.jpg"));
    ListFolder(folder);
    ASSERT_EQ(query->DataList()->Count(), 1);
    const TJOVDLDataListItem *item = query->DataList()->GetRaw(0);
    EXPECT_EQ(item->ExifData()->Manufacturer(), "CANON");
    EXPECT_EQ(item->ExifData()->Modell(), "CANON EOS-1D");
    EXPECT_EQ(item->ExifData()->IsoSpeed(), 400);
    EXPECT_DOUBLE_EQ(item->ExifData()->FocalLength(), 400);
    EXPECT_EQ(TDateTimeToQDateTime(item->ExifData()->ShootingDate()),
              QDateTime(QDate(2002, 1, 19), QTime(16, 47, 42), Qt::UTC));
    // The shooting date became the date the list sorts by.
    EXPECT_DOUBLE_EQ(item->SortValues()->Datum(), item->ExifData()->ShootingDate());
}

// Under a zone with summer time, a picture taken in the hour that spring skips or in the hour
// that autumn repeats is listed with the date the camera wrote, and sorts by it.
TEST_F(FolderQuery, ShootingDatesOfTheSummerTimeChangesAreListedAsWritten)
{
    using namespace testzone;
    const QString data = testenv::TestDataFolder();
    TLocalZone zone(kSummerTimeZone);
    ASSERT_TRUE(TLocalZone::SkipsSpringHour());
    QFile camera(data + "/jpeg/camera/mei__Issue_122.jpg");
    ASSERT_TRUE(camera.open(QIODevice::ReadOnly));
    const QByteArray bytes = camera.readAll();
    const QByteArray written("2002:01:19 16:47:42");
    ASSERT_TRUE(bytes.contains(written));
    const struct
    {
        const char *name;
        const char *reading;
        QDate day;
        QTime time;
    } cases[] = {
        {"fruehling.jpg", "2014:03:30 02:30:00", kSpringDay, QTime(2, 30)},
        {"herbst.jpg", "2014:10:26 02:30:00", kAutumnDay, QTime(2, 30)},
    };
    for (const auto &c : cases)
        ASSERT_TRUE(WriteFile(folder + c.name, QByteArray(bytes).replace(written, c.reading)));
    ListFolder(folder);
    ASSERT_EQ(query->DataList()->Count(), int(std::size(cases)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TJOVDLDataListItem *item =
            query->DataList()->FindRaw(CalcIdentifier(folder + c.name));
        ASSERT_NE(item, nullptr);
        const TDateTime expected = EncodeDate(c.day.year(), c.day.month(), c.day.day()) +
                                   c.time.msecsSinceStartOfDay() / 86400000.0;
        EXPECT_DOUBLE_EQ(item->ExifData()->ShootingDate(), expected);
        EXPECT_DOUBLE_EQ(item->SortValues()->Datum(), expected);
        EXPECT_EQ(TDateTimeToQDateTime(item->ExifData()->ShootingDate()),
                  QDateTime(c.day, c.time, Qt::UTC));
    }
}

TEST_F(FolderQuery, ListRequestChecksAndKeepsTheShownList)
{
    ASSERT_TRUE(WriteFile(folder + "a.jpg", JpegWithExif(20, 20, 1)));
    ListFolder(folder);
    ASSERT_EQ(query->DataList()->Count(), 1);
    int before = 0;
    query->OnBeforeImageListQuery = [&](TObject *) { ++before; };
    EXPECT_EQ(query->DoImageListQuery(nullptr), kQueryWrongParams);
    TJOVDLQueryParamsImageFile wrongClass;
    EXPECT_EQ(query->DoImageListQuery(&wrongClass), kQueryWrongParams);
    EXPECT_EQ(before, 2);
    EXPECT_EQ(query->DataList()->Count(), 1);
    EXPECT_EQ(query->ListedFolder(), folder);
}

// A folder asked for that cannot be listed (gone before it was asked for, or gone by the time the
// thread opens it) shows as an empty list that names that folder and says why, once: never as the
// photos of the folder shown before. The next folder that lists drops the reason.
TEST_F(FolderQuery, AFolderThatCannotBeListedShowsAnEmptyListWithItsReason)
{
    ASSERT_TRUE(WriteFile(folder + "a.jpg", JpegWithExif(20, 20, 1)));
    const QString gone = testenv::TempFolder() + "weg/";
    const QString vanishing = testenv::TempFolder() + "gleich weg/";
    QStringList told;
    query->OnListedFolderFailed = [&](TObject *) { told << query->ListedFolderError(); };
    int listedEvents = 0;
    query->OnListedFolder = [&](TObject *) { ++listedEvents; };
    const struct
    {
        const char *Name;
        QString Folder;
        int Result;
        std::function<void()> BeforeTheThread;
        QString Reason;
    } cases[] = {
        {"gone before it was asked for",
         gone,
         kQueryParamsFolderMissing,
         {},
         QStringLiteral("Der Ordner „%1“ ist nicht mehr vorhanden.").arg(gone)},
        {"gone by the time the thread opens it", vanishing, 0,
         [&] { ASSERT_TRUE(QDir().rmdir(vanishing)); },
         QStringLiteral("Der Ordner „%1“ ist nicht mehr vorhanden.").arg(vanishing)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(c.Folder != vanishing || QDir().mkpath(vanishing));
        EXPECT_EQ(ListFolder(folder), 0);
        ASSERT_EQ(query->DataList()->Count(), 1);
        EXPECT_EQ(query->ListedFolderError(), QString());
        // The shown photo's EXIF pass and thumbnail are still to come when the other is asked for.
        query->DoDataCacheUpdate(0, 0);
        told.clear();
        listedEvents = 0;
        const int changesBefore = changes;
        TJOVDLQueryParamsImageListFile params;
        params.SetPath(c.Folder);
        EXPECT_EQ(query->DoImageListQuery(&params), c.Result);
        if (c.BeforeTheThread)
            c.BeforeTheThread();
        while (query->ListThread()->RunCycle()) {
        }
        while (query->ThumbnailThread()->RunCycle()) {
        }
        EXPECT_EQ(query->DataList()->Count(), 0);
        EXPECT_EQ(query->ListedFolder(), c.Folder);
        EXPECT_EQ(listedEvents, 1);
        EXPECT_EQ(query->ListedFolderError(), c.Reason);
        EXPECT_EQ(told, QStringList{c.Reason});
        EXPECT_GT(changes, changesBefore) << "the views were not told that the list is empty";
    }
    EXPECT_EQ(ListFolder(folder), 0);
    EXPECT_EQ(query->DataList()->Count(), 1);
    EXPECT_EQ(query->ListedFolderError(), QString());
}

// A folder is looked at as a listing would open it: only a name that leads nowhere is told as
// gone; a folder that is there but cannot be opened is told with the system's reason.
TEST(FolderListCheck, TellsAGoneFolderApartFromOneThatCannotBeOpened)
{
    const QString base = testenv::TempFolder() + "pruefen/";
    ASSERT_TRUE(QDir().mkpath(base + "da"));
    ASSERT_TRUE(WriteFile(base + "datei", QByteArray("kein Ordner")));
    ::symlink("schleife", QFile::encodeName(base + "schleife").constData());
    const struct
    {
        const char *Name;
        QString Folder;
        int Error;
        QString Told;
    } cases[] = {
        {"a folder that lists", base + "da/", 0, QString()},
        {"a folder that is gone", base + "weg/", ENOENT,
         QStringLiteral("Der Ordner „%1weg/“ ist nicht mehr vorhanden.").arg(base)},
        {"a file in the folder's place", base + "datei/", ENOTDIR,
         QStringLiteral("Der Ordner „%1datei/“ ist nicht mehr vorhanden.").arg(base)},
        {"a loop of links", base + "schleife/", ELOOP,
         QStringLiteral("Der Ordner „%1schleife/“ kann nicht gelesen werden: Zu viele "
                        "symbolische Verknüpfungen im Pfad.")
             .arg(base)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const int error = TJOVDLQueryFile::FolderListError(c.Folder);
        EXPECT_EQ(error, c.Error);
        EXPECT_EQ(error == 0 ? QString() : TJOVDLQueryFile::FolderFailureText(c.Folder, error),
                  c.Told);
    }
}

// A folder whose name is Latin-1 lists its own photos, whose EXIF data, thumbnails and pictures
// come from the files themselves: never those of the folder whose real name reads alike.
TEST_F(FolderQuery, AFolderWhoseNameIsNotUtf8ListsAndShowsItsOwnPhotos)
{
    const QByteArray base = QFile::encodeName(folder);
    ASSERT_TRUE(rawnames::MakeFolder(base, rawnames::Latin1Folder()));
    ASSERT_TRUE(rawnames::MakeFolder(base, rawnames::DecoyFolder()));
    const QByteArray real = rawnames::Path(base, rawnames::Latin1Folder());
    const QByteArray decoy = rawnames::Path(base, rawnames::DecoyFolder());
    // Turned by 90 degrees, without an embedded picture: the decoy's photo is neither.
    ASSERT_TRUE(rawnames::Write(real, "a.jpg", JpegWithExif(640, 480, 6)));
    ASSERT_TRUE(rawnames::Write(real, "b.jpg", JpegWithExif(320, 240, 1)));
    ASSERT_TRUE(rawnames::Write(decoy, "a.jpg", JpegWithExif(300, 300, 1, SmallThumbnail())));

    const QString path = FileNameFromBytes(real) + "/";
    EXPECT_EQ(ListFolder(path), 0);
    EXPECT_EQ(query->ListedFolder(), path);
    EXPECT_EQ(query->ListedFolderError(), QString());
    EXPECT_EQ(Titles(), (QSet<QString>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(updates.size(), 2u) << "the EXIF pass reads both photos";
    const QString a = path + "a.jpg";
    const TJOVDLDataListItem *item = query->DataList()->FindRaw(CalcIdentifier(a));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(FileNameUsable(static_cast<const TJOVDLDataListItemFile *>(item)->DateiName()));
    EXPECT_EQ(item->Orientation(), dlOrientation90);

    FillThumbnails();
    ASSERT_NE(Entry(a), nullptr);
    EXPECT_EQ(Entry(a)->State(), dlICThumb);
    EXPECT_EQ(Entry(a)->Thumbnail()->Height(), 200);
    EXPECT_EQ(Entry(a)->Thumbnail()->Width(), 266);
    EXPECT_EQ(Entry(path + "b.jpg")->State(), dlICThumb);

    ASSERT_EQ(AskImage(a, 0), 0);
    EXPECT_TRUE(query->ImageThread()->RunCycle());
    EXPECT_EQ(static_cast<TJOVDLDataFile *>(query->Data())->DateiName(), a);
    EXPECT_EQ(query->Data()->ImageState(), dlImageStateOriginal);
    EXPECT_EQ(query->Data()->BitmapOriginal()->Width(), 480);
    EXPECT_EQ(query->Data()->BitmapOriginal()->Height(), 640);

    // The decoy lists its own single photo under another identifier.
    EXPECT_EQ(ListFolder(FileNameFromBytes(decoy) + "/"), 0);
    ASSERT_EQ(query->DataList()->Count(), 1);
    EXPECT_NE(query->DataList()->GetRaw(0)->Identifier(), CalcIdentifier(a));
}

TEST_F(FolderQuery, NewerFolderRequestCutsOffTheOldOne)
{
    const QString other = testenv::TempFolder() + "andere/";
    ASSERT_TRUE(QDir().mkpath(other));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(WriteFile(folder + QString("alt%1.jpg").arg(i), JpegWithExif(20, 20, 6)));
    ASSERT_TRUE(WriteFile(other + "neu.jpg", JpegWithExif(20, 20, 1)));

    // Two requests before the thread runs: only the latest is listed.
    TJOVDLQueryParamsImageListFile first, second;
    first.SetPath(folder);
    second.SetPath(other);
    query->DoImageListQuery(&first);
    query->DoImageListQuery(&second);
    while (query->ListThread()->RunCycle()) {
    }
    EXPECT_EQ(Titles(), QSet<QString>{"neu.jpg"});
    EXPECT_EQ(changes, 1);

    // A request made while the EXIF pass of the old folder runs ends that pass at once: no
    // update of the old folder reaches the list after it.
    changes = 0;
    updates.clear();
    TJOVDLQueryParamsImageListFile again;
    again.SetPath(folder);
    ASSERT_EQ(query->DoImageListQuery(&again), 0);
    int updatesAfterSwitch = 0;
    bool switched = false;
    query->DataList()->OnUpdateData = [&](TObject *, int) {
        if (switched) {
            ++updatesAfterSwitch;
            return;
        }
        switched = true;
        query->DoImageListQuery(&second); // the list is emptied, the old pass must end
    };
    query->ListThread()->RunCycle();
    EXPECT_TRUE(switched);
    EXPECT_EQ(changes, 1);            // the old folder's list was complete before its EXIF pass
    EXPECT_EQ(updatesAfterSwitch, 0); // the old pass stopped
    EXPECT_EQ(query->DataList()->Count(), 0);
    while (query->ListThread()->RunCycle()) {
    }
    EXPECT_EQ(Titles(), QSet<QString>{"neu.jpg"});
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(updatesAfterSwitch, 1); // only the new folder's file
}

// A list request looks at its folder on a look of its own. A look that does not answer within the
// bound is told once by name; the list names the folder, empty, and no longer waits; the list
// thread stays free. While that look hangs, the folder asked for again is told at once, with no
// second look. A folder asked for next lists once its own look answers: the answer of the folder
// it overtook goes nowhere. The late answer of the folder still asked for lists it.
TEST_F(FolderQuery, AFolderWhoseLookDoesNotAnswerHoldsNeitherTheListNorTheNextFolder)
{
    const QString other = testenv::TempFolder() + "andere/";
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(WriteFile(folder + "alt.jpg", JpegWithExif(20, 20, 1)));
    ASSERT_TRUE(WriteFile(other + "neu.jpg", JpegWithExif(20, 20, 1)));
    query->SetListLooksStepped();
    QStringList told;
    query->OnListedFolderFailed = [&](TObject *) { told << query->ListedFolderError(); };
    auto ask = [&](const QString &APath) {
        TJOVDLQueryParamsImageListFile params;
        params.SetPath(APath);
        return query->DoImageListQuery(&params);
    };
    const QString notAnswering =
        QStringLiteral("Der Ordner „%1“ antwortet nicht: Das Laufwerk oder die Freigabe, auf der "
                       "er liegt, reagiert nicht. Bitte später noch einmal versuchen.")
            .arg(folder.chopped(1));

    // The look outlasts its bound (none here).
    query->SetListAnswerBoundMs(0);
    EXPECT_EQ(ask(folder), 0);
    EXPECT_EQ(query->ListLooksWaiting(), 1);
    EXPECT_EQ(told, QStringList{notAnswering});
    EXPECT_EQ(query->ListedFolder(), folder);
    EXPECT_EQ(query->ListedFolderError(), notAnswering);
    EXPECT_FALSE(query->ImageListQueryPending());
    EXPECT_EQ(query->DataList()->Count(), 0);
    EXPECT_FALSE(query->ListThread()->RunCycle()) << "the list thread was given the folder";
    told.clear();
    EXPECT_EQ(ask(folder), 0);
    EXPECT_EQ(told, QStringList{notAnswering});
    EXPECT_EQ(query->ListLooksWaiting(), 1) << "a second look at the folder that hangs";

    // Another folder, its look within the bound: the first look's answer comes first and is
    // dropped, the other folder lists.
    told.clear();
    query->SetListAnswerBoundMs(TJOVDLQueryFile::kListAnswerBoundMs);
    EXPECT_EQ(ask(other), 0);
    EXPECT_TRUE(query->ImageListQueryPending());
    EXPECT_EQ(query->RunListLooks(1), 1);
    EXPECT_FALSE(query->ListThread()->RunCycle()) << "the overtaken folder was listed";
    EXPECT_TRUE(query->ImageListQueryPending());
    EXPECT_EQ(query->RunListLooks(1), 1);
    while (query->ListThread()->RunCycle()) {
    }
    EXPECT_FALSE(query->ImageListQueryPending());
    EXPECT_EQ(Titles(), QSet<QString>{"neu.jpg"});
    EXPECT_EQ(told, QStringList());

    // The folder whose look came back is looked at afresh; told as not answering, it lists when
    // its answer comes after all.
    query->SetListAnswerBoundMs(0);
    EXPECT_EQ(ask(folder), 0);
    EXPECT_EQ(told, QStringList{notAnswering});
    EXPECT_EQ(query->ListLooksWaiting(), 1);
    EXPECT_EQ(query->RunListLooks(), 1);
    EXPECT_TRUE(query->ImageListQueryPending());
    while (query->ListThread()->RunCycle()) {
    }
    EXPECT_EQ(Titles(), QSet<QString>{"alt.jpg"});
    EXPECT_EQ(query->ListedFolderError(), QString());
    EXPECT_EQ(told, QStringList{notAnswering});
}

TEST_F(FolderQuery, HandAddedFileIsAppendedAndItsExifDataFollow)
{
    ASSERT_TRUE(WriteFile(folder + "a.jpg", JpegWithExif(20, 20, 1)));
    ListFolder(folder);
    refreshes = 0;
    updates.clear();
    ASSERT_TRUE(WriteFile(folder + "eingefuegt.jpg", JpegWithExif(20, 20, 8)));
    query->ManualAddImage(folder + "eingefuegt.jpg");
    while (query->ListThread()->RunCycle()) {
    }
    EXPECT_EQ(Titles(), (QSet<QString>{"a.jpg", "eingefuegt.jpg"}));
    EXPECT_EQ(refreshes, 1);
    ASSERT_EQ(updates.size(), 1u);
    const auto *item = query->DataList()->FindRaw(CalcIdentifier(folder + "eingefuegt.jpg"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Orientation(), dlOrientation270);
    EXPECT_EQ(updates[0], query->DataList()->SortIndexOf(item));
}

TEST_F(FolderQuery, ImageIsTurnedByItsOrientation)
{
    // Left half black, right half white, 64 x 32; where the black half ends up after the turn.
    struct Case
    {
        int exif;
        TJOVDLOrientation orientation;
        int width, height;
        bool blackTop, blackLeft;
    };
    const Case cases[] = {
        {1, dlOrientation0, 64, 32, false, true},
        {2, dlOrientationUnknown, 64, 32, false, true}, // mirrored: not turned
        {3, dlOrientation180, 64, 32, false, false},
        {6, dlOrientation90, 32, 64, true, false},
        {8, dlOrientation270, 32, 64, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.exif);
        const QString file = folder + QString("o%1.jpg").arg(c.exif);
        ASSERT_TRUE(WriteFile(file, JpegWithExif(64, 32, c.exif)));
        images = 0;
        ASSERT_EQ(AskImage(file, 0, 16), 0);
        EXPECT_FALSE(query->ImageQueryReady());
        EXPECT_TRUE(query->ImageThread()->RunCycle());
        EXPECT_TRUE(query->ImageQueryReady());
        EXPECT_EQ(images, 1);
        const TJOVDLData *data = query->Data();
        EXPECT_EQ(data->Orientation(), c.orientation);
        EXPECT_EQ(data->ImageState(), dlImageStateOriginal);
        EXPECT_EQ(data->BitmapOriginalWidth(), c.width);
        EXPECT_EQ(data->BitmapOriginalHeight(), c.height);
        const TBitmap32 *picture = data->BitmapOriginal();
        ASSERT_EQ(picture->Width(), c.width);
        ASSERT_EQ(picture->Height(), c.height);
        auto dark = [](TColor32 c) { return (c & 0xFF) < 128; };
        // A pixel in the middle of the top (or left) half against the bottom (or right) half.
        if (c.width == 32) {
            EXPECT_EQ(dark(picture->Pixel(16, 8)), c.blackTop);
            EXPECT_EQ(dark(picture->Pixel(16, 56)), !c.blackTop);
        } else {
            EXPECT_EQ(dark(picture->Pixel(8, 16)), c.blackLeft);
            EXPECT_EQ(dark(picture->Pixel(56, 16)), !c.blackLeft);
        }
        EXPECT_EQ(data->BitmapThumb()->Height(), c.width == 32 ? 32 : 16); // turned with it
        EXPECT_EQ(data->Titel(), QFileInfo(file).fileName());
    }
}

TEST_F(FolderQuery, OrientationOfTheRequestWinsOverTheFile)
{
    const QString file = folder + "r.jpg";
    ASSERT_TRUE(WriteFile(file, JpegWithExif(64, 32, 1)));
    AskImage(file, 0, 16, dlOrientation90);
    EXPECT_EQ(query->Data()->Orientation(), dlOrientation90); // at once
    query->ImageThread()->RunCycle();
    EXPECT_EQ(query->Data()->BitmapOriginal()->Width(), 32);
}

TEST_F(FolderQuery, PreviewUsesAScaledDecodeAndFullSizeRefreshesTheSameImage)
{
    const QString file = folder + "gross.jpg";
    ASSERT_TRUE(WriteFile(file, JpegWithExif(400, 1600, 1)));
    ASSERT_EQ(AskImage(file, 300), 0);
    query->ImageThread()->RunCycle();
    const TJOVDLData *data = query->Data();
    EXPECT_EQ(data->ImageState(), dlImageStatePreview);
    EXPECT_EQ(data->BitmapPreview()->Height(), 400); // 1/4: halving once more would go below 300
    EXPECT_EQ(data->BitmapPreview()->Width(), 100);
    EXPECT_EQ(data->BitmapOriginalHeight(), 1600);
    EXPECT_EQ(images, 1);

    ASSERT_EQ(AskImage(file, 0), 0);
    query->ImageThread()->RunCycle();
    EXPECT_EQ(data->ImageState(), dlImageStateOriginal);
    EXPECT_EQ(data->BitmapOriginal()->Height(), 1600);
    EXPECT_EQ(data->BitmapPreview()->Height(), 400); // the preview stays
    EXPECT_EQ(images, 1);
    EXPECT_EQ(imageRefreshes, 1);

    const QString data2 = testenv::TestDataFolder();
    if (data2.isEmpty())
        return;
    // A real 6000 x 4000 photo asked for 800 pixels: 1/4 of it, 1000 high.
    ASSERT_EQ(AskImage(data2 + "jpeg/large/npm-exif__sony-alpha-6000.jpg", 800), 0);
    query->ImageThread()->RunCycle();
    EXPECT_EQ(data->ImageState(), dlImageStatePreview);
    EXPECT_EQ(data->BitmapPreview()->Height(), 1000);
    EXPECT_EQ(data->BitmapOriginalWidth(), 6000);
    EXPECT_EQ(data->ExifData()->Manufacturer(), "SONY");
    EXPECT_EQ(images, 2);
}

TEST_F(FolderQuery, AFailedLoadEndsTheWaitAndShowsTheFileInTheErrorState)
{
    const QString good = folder + "gut.jpg";
    const QString bad = folder + "kaputt.jpg";
    ASSERT_TRUE(WriteFile(good, JpegWithExif(64, 32, 1)));
    ASSERT_TRUE(WriteFile(bad, QByteArray(5000, 'x')));
    AskImage(good, 0);
    query->ImageThread()->RunCycle();
    ASSERT_EQ(images, 1);
    ASSERT_EQ(AskImage(bad, 0), 0);
    EXPECT_FALSE(query->ImageQueryReady());
    query->ImageThread()->RunCycle();
    EXPECT_TRUE(query->ImageQueryReady());
    // The unreadable file is shown as what it is: its name, no picture, the error state; never
    // the picture before it under its name.
    EXPECT_EQ(images, 2);
    EXPECT_EQ(static_cast<TJOVDLDataFile *>(query->Data())->DateiName(), bad);
    EXPECT_EQ(query->Data()->Titel(), "kaputt.jpg");
    EXPECT_EQ(query->Data()->ImageState(), dlImageStateError);
    EXPECT_TRUE(query->Data()->BitmapPreview()->Empty());
    EXPECT_TRUE(query->Data()->BitmapOriginal()->Empty());
}

// A photo whose name is not UTF-8 is listed with what can be read of its name, gets neither
// EXIF pass nor thumbnail, and asked for it shows in the error state with the reason: never the
// photo shown before it, nor the file whose real name is the lossy reading of its name.
TEST_F(FolderQuery, ANameThatIsNotUtf8ShowsItsErrorStateAndReason)
{
    const QByteArray okPhoto = JpegWithExif(64, 32, 1);
    ASSERT_TRUE(WriteFile(folder + "a_ok.jpg", okPhoto));
    ASSERT_TRUE(rawnames::Write(folder, rawnames::DecoyName(), JpegWithExif(48, 48, 1)));
    struct Case
    {
        QByteArray Name;
        QString Shown;
    };
    const Case cases[] = {{rawnames::Latin1Name(), QStringLiteral(u"M\uFFFDnchen.jpg")},
                          {rawnames::NoUtf8Name(), QStringLiteral(u"b_bad\uFFFD\uFFFD.jpg")}};
    for (const Case &c : cases)
        ASSERT_TRUE(rawnames::Write(folder, c.Name, okPhoto));

    EXPECT_EQ(ListFolder(folder), 0);
    ASSERT_EQ(query->DataList()->Count(), 4);
    EXPECT_EQ(updates.size(), 2u) << "the EXIF pass reads the two files it can reach";
    FillThumbnails();
    QSet<QString> identifiers;
    for (int i = 0; i < query->DataList()->Count(); ++i)
        identifiers << query->DataList()->GetRaw(i)->Identifier();
    EXPECT_EQ(identifiers.size(), 4) << "the decoy and the bad name are two photos";

    for (const Case &c : cases) {
        SCOPED_TRACE(c.Shown.toStdString());
        TJOVDLDataListItemFile *item = nullptr;
        for (int i = 0; i < query->DataList()->Count(); ++i) {
            auto *file = static_cast<TJOVDLDataListItemFile *>(query->DataList()->GetRaw(i));
            if (FileNameBytes(file->DateiName()) == rawnames::Path(folder, c.Name))
                item = file;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Titel(), c.Shown);
        EXPECT_FALSE(FileNameUsable(item->DateiName()));
        const TBitmap32 *thumb = query->DataCache()->GetThumbnail(item->Identifier());
        EXPECT_TRUE(!thumb || thumb->Empty());

        ASSERT_EQ(AskImage(folder + "a_ok.jpg", 0), 0);
        query->ImageThread()->RunCycle();
        ASSERT_EQ(query->Data()->Titel(), "a_ok.jpg");
        const int before = images;
        // Chosen in the list, as the user does: the item builds no request for its name.
        EXPECT_EQ(item->BuildQueryImageParams(800, 50), nullptr);
        query->DataList()->SetActiveItem(item);
        EXPECT_FALSE(query->ImageThread()->RunCycle()) << "nothing is read under that name";
        EXPECT_TRUE(query->ImageQueryReady());
        EXPECT_EQ(images, before + 1);
        const auto *data = static_cast<TJOVDLDataFile *>(query->Data());
        EXPECT_EQ(data->DateiName(), item->DateiName());
        EXPECT_EQ(data->Titel(), c.Shown);
        EXPECT_EQ(data->ImageState(), dlImageStateError);
        EXPECT_TRUE(data->ErrorText().contains("UTF-8")) << data->ErrorText().toStdString();
        EXPECT_TRUE(data->ErrorText().contains(c.Shown)) << data->ErrorText().toStdString();
        EXPECT_TRUE(data->BitmapPreview()->Empty());
        EXPECT_TRUE(data->BitmapOriginal()->Empty());
        EXPECT_TRUE(data->BitmapThumb()->Empty());
    }
    // Asked for directly, the request says why it was refused and shows the same.
    const QString latin1 = FileNameFromBytes(rawnames::Path(folder, rawnames::Latin1Name()));
    EXPECT_EQ(AskImage(latin1, 0), kQueryParamsFileNameUnusable);
    EXPECT_EQ(query->Data()->ImageState(), dlImageStateError);
    EXPECT_EQ(rawnames::Read(folder, rawnames::Latin1Name()), okPhoto);
    EXPECT_EQ(rawnames::Read(folder, rawnames::NoUtf8Name()), okPhoto);
}

// A file that went after it was listed shows in the error state when it is asked for, not under
// the picture shown before it.
TEST_F(FolderQuery, AFileGoneSinceListingShowsTheErrorState)
{
    ASSERT_TRUE(WriteFile(folder + "a.jpg", JpegWithExif(64, 32, 1)));
    AskImage(folder + "a.jpg", 0);
    query->ImageThread()->RunCycle();
    ASSERT_EQ(query->Data()->Titel(), "a.jpg");
    ASSERT_TRUE(WriteFile(folder + "weg.jpg", JpegWithExif(64, 32, 1)));
    EXPECT_EQ(ListFolder(folder), 0);
    ASSERT_TRUE(QFile::remove(folder + "weg.jpg"));
    query->DataList()->SetActiveItem(
        query->DataList()->FindRaw(CalcIdentifier(folder + "weg.jpg")));
    EXPECT_FALSE(query->ImageThread()->RunCycle()) << "the look told it: nothing is read";
    EXPECT_TRUE(query->ImageQueryReady());
    EXPECT_EQ(query->Data()->Titel(), "weg.jpg");
    EXPECT_EQ(query->Data()->ImageState(), dlImageStateError);
    EXPECT_EQ(query->Data()->ErrorText(), "Die Datei ist nicht mehr vorhanden.");
    EXPECT_TRUE(query->Data()->BitmapPreview()->Empty());
    EXPECT_TRUE(query->Data()->BitmapOriginal()->Empty());
}

// Another account swapped listed photos for something else than a file: a link to a device that
// never ends, a named pipe nobody writes into, a link to a file that gives more than its size.
// Asked for, each shows in the error state with what stands there, at once; its thumbnail is
// never made and nothing waits or reads without end.
TEST_F(FolderQuery, APhotoSwappedForSomethingElseThanAFileShowsTheErrorStateWithItsReason)
{
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        ASSERT_TRUE(WriteFile(folder + name, JpegWithExif(64, 32, 1)));
    EXPECT_EQ(ListFolder(folder), 0);
    ASSERT_EQ(query->DataList()->Count(), 4);
    const QByteArray b = QFile::encodeName(folder + "b.jpg");
    const QByteArray c = QFile::encodeName(folder + "c.jpg");
    const QByteArray d = QFile::encodeName(folder + "d.jpg");
    for (const QByteArray &name : {b, c, d})
        ASSERT_EQ(::unlink(name.constData()), 0);
    ASSERT_EQ(::symlink("/dev/zero", b.constData()), 0);
    ASSERT_EQ(::mkfifo(c.constData(), 0666), 0);
    ASSERT_EQ(::symlink("/proc/self/status", d.constData()), 0);

    struct TCase
    {
        const char *File;
        const char *Reason;
    };
    const TCase cases[] = {
        {"b.jpg", "An Stelle der Datei steht ein Gerät; sie wird weder gelesen noch beschrieben."},
        {"c.jpg", "An Stelle der Datei steht eine benannte Pipe (FIFO); sie wird weder gelesen "
                  "noch beschrieben."},
        {"d.jpg", "Die Datei wird länger, während sie gelesen wird; sie wird nicht gelesen."},
    };
    for (const TCase &k : cases) {
        SCOPED_TRACE(k.File);
        query->DataList()->SetActiveItem(
            query->DataList()->FindRaw(CalcIdentifier(folder + k.File)));
        while (query->ImageThread()->RunCycle()) {
        }
        EXPECT_EQ(query->Data()->Titel(), k.File);
        EXPECT_EQ(query->Data()->ImageState(), dlImageStateError);
        EXPECT_EQ(query->Data()->ErrorText().toStdString(), k.Reason);
        EXPECT_TRUE(query->Data()->BitmapPreview()->Empty());
        EXPECT_TRUE(query->Data()->BitmapOriginal()->Empty());
    }
    // The thumbnails: only the photo that is still a photo gets one (at its own size).
    FillThumbnails();
    EXPECT_NE(Entry(folder + "a.jpg")->State(), dlICNone);
    for (const char *name : {"b.jpg", "c.jpg", "d.jpg"})
        EXPECT_EQ(Entry(folder + name)->State(), dlICNone) << name;
}

// A chosen photo's file is looked at on a thread of its own before the image thread reads it.
// While looks are out nothing is read and the caller has returned; a photo chosen in a folder whose
// look is still out waits for that look instead of starting another; of the answers only the
// latest photo's counts, so a photo overtaken by a newer one is never read nor shown.
TEST_F(FolderQuery, APhotoIsReadOnlyOnceItsFileAnsweredAndOnlyTheLatestOne)
{
    const QString other = testenv::TempFolder() + QStringLiteral("andere/");
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(WriteFile(folder + "a.jpg", JpegWithExif(64, 32, 1)));
    ASSERT_TRUE(WriteFile(folder + "b.jpg", JpegWithExif(48, 32, 1)));
    ASSERT_TRUE(WriteFile(other + "c.jpg", JpegWithExif(32, 32, 1)));
    TJOVDLPhotoFileLooks *looks = query->PhotoLooks();
    looks->SetStepped();
    looks->SetAnswerBoundMs(600000);

    EXPECT_EQ(AskImage(folder + "a.jpg", 0), 0);
    EXPECT_EQ(looks->Looks()->Waiting(), 1);
    EXPECT_FALSE(query->ImageQueryReady());
    EXPECT_FALSE(query->ImageThread()->RunCycle()) << "nothing is read before the file answered";
    EXPECT_EQ(AskImage(other + "c.jpg", 0), 0);
    EXPECT_EQ(looks->Looks()->Waiting(), 2) << "another folder gets a look of its own";
    EXPECT_EQ(AskImage(folder + "b.jpg", 0), 0);
    EXPECT_EQ(looks->Looks()->Waiting(), 2) << "the folder of a.jpg has a look out already";

    // a.jpg's folder answers: b.jpg, chosen there meanwhile, gets its own look now.
    EXPECT_EQ(looks->Looks()->RunCycle(1), 1);
    EXPECT_EQ(looks->Looks()->Waiting(), 2);
    EXPECT_FALSE(query->ImageThread()->RunCycle());
    // c.jpg's answer comes after b.jpg was chosen: it goes nowhere.
    EXPECT_EQ(looks->Looks()->RunCycle(1), 1);
    EXPECT_FALSE(query->ImageThread()->RunCycle());
    EXPECT_EQ(images, 0);
    EXPECT_FALSE(query->ImageQueryReady());
    EXPECT_EQ(looks->Looks()->RunCycle(), 1);
    EXPECT_TRUE(query->ImageThread()->RunCycle());
    EXPECT_FALSE(query->ImageThread()->RunCycle());
    EXPECT_EQ(images, 1);
    EXPECT_TRUE(query->ImageQueryReady());
    EXPECT_EQ(static_cast<TJOVDLDataFile *>(query->Data())->DateiName(), folder + "b.jpg");
    EXPECT_NE(query->Data()->ImageState(), dlImageStateError);
}

// A photo whose file does not answer within the bound shows in the error state saying so, once,
// and leaves the image thread free; a photo chosen in that folder meanwhile is told the same at
// once, without a further look. When the folder answers, the photo chosen last is looked at and
// shown after all.
TEST_F(FolderQuery, APhotoWhoseFileDoesNotAnswerIsToldAndShownWhenItAnswers)
{
    ASSERT_TRUE(WriteFile(folder + "a.jpg", JpegWithExif(64, 32, 1)));
    ASSERT_TRUE(WriteFile(folder + "b.jpg", JpegWithExif(48, 32, 1)));
    TJOVDLPhotoFileLooks *looks = query->PhotoLooks();
    looks->SetStepped();
    looks->SetAnswerBoundMs(0);
    QStringList told;
    query->Data()->OnImage = [&](TObject *) { told << query->Data()->ErrorText(); };
    query->Data()->OnRefresh = [&](TObject *) { told << query->Data()->ErrorText(); };

    EXPECT_EQ(AskImage(folder + "a.jpg", 0), 0);
    EXPECT_EQ(told, QStringList{TJOVDLPhotoFileLooks::NotAnsweringText()});
    EXPECT_EQ(query->Data()->Titel(), "a.jpg");
    EXPECT_EQ(query->Data()->ImageState(), dlImageStateError);
    EXPECT_TRUE(query->ImageQueryReady()) << "nobody waits for a photo that does not answer";
    EXPECT_FALSE(query->ImageThread()->RunCycle());

    EXPECT_EQ(AskImage(folder + "b.jpg", 0), 0);
    EXPECT_EQ(looks->Looks()->Waiting(), 1) << "no further look hangs beside the first";
    EXPECT_EQ(told.size(), 2);
    EXPECT_EQ(query->Data()->Titel(), "b.jpg");
    EXPECT_EQ(query->Data()->ErrorText(), TJOVDLPhotoFileLooks::NotAnsweringText());

    looks->SetAnswerBoundMs(600000);
    EXPECT_EQ(looks->Looks()->RunCycle(), 2) << "a.jpg's late answer, then b.jpg's own look";
    EXPECT_TRUE(query->ImageThread()->RunCycle());
    EXPECT_EQ(told.size(), 3);
    EXPECT_EQ(told.last(), QString());
    EXPECT_EQ(static_cast<TJOVDLDataFile *>(query->Data())->DateiName(), folder + "b.jpg");
    EXPECT_NE(query->Data()->ImageState(), dlImageStateError);
    EXPECT_FALSE(query->Data()->BitmapOriginal()->Empty());

    // A request that needs no look (the photo went from the list) drops the answer on its way.
    EXPECT_EQ(AskImage(folder + "a.jpg", 0), 0);
    EXPECT_EQ(query->DoImageQuery(nullptr), 0);
    looks->Looks()->RunCycle();
    EXPECT_FALSE(query->ImageThread()->RunCycle());
    EXPECT_TRUE(static_cast<TJOVDLDataFile *>(query->Data())->DateiName().isEmpty());
}

TEST_F(FolderQuery, OnlyTheLatestImageRequestIsHandedOver)
{
    const QString a = folder + "a.jpg";
    const QString b = folder + "b.jpg";
    ASSERT_TRUE(WriteFile(a, JpegWithExif(64, 32, 1)));
    ASSERT_TRUE(WriteFile(b, JpegWithExif(32, 32, 1)));
    AskImage(a, 0);
    AskImage(b, 0);
    EXPECT_TRUE(query->ImageThread()->RunCycle());
    EXPECT_FALSE(query->ImageThread()->RunCycle()); // a was never taken
    EXPECT_EQ(images, 1);
    EXPECT_EQ(static_cast<TJOVDLDataFile *>(query->Data())->DateiName(), b);

    // A request followed by none (the active item went): nothing comes, the image is cleared.
    AskImage(a, 0);
    int before = 0;
    query->OnBeforeImageQuery = [&](TObject *) { ++before; };
    EXPECT_EQ(query->DoImageQuery(nullptr), 0);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(images, 2);
    EXPECT_TRUE(query->ImageQueryReady());
    EXPECT_TRUE(query->Data()->BitmapOriginal()->Empty());
    query->ImageThread()->RunCycle();
    EXPECT_EQ(images, 2);
    EXPECT_TRUE(static_cast<TJOVDLDataFile *>(query->Data())->DateiName().isEmpty());
}

TEST_F(FolderQuery, ImageRequestChecks)
{
    ASSERT_TRUE(WriteFile(folder + "p.png", JpegWithExif(20, 20, 1)));
    EXPECT_EQ(AskImage(folder + "p.png", 0), kQueryParamsNoJPEGExtension);
    // A missing file passes the request's check; its look tells it.
    EXPECT_EQ(AskImage(folder + "fehlt.jpg", 0), 0);
    EXPECT_EQ(query->Data()->ImageState(), dlImageStateError);
    EXPECT_EQ(query->Data()->ErrorText(), "Die Datei ist nicht mehr vorhanden.");
    TJOVDLQueryParamsImageListFile wrongClass;
    EXPECT_EQ(query->DoImageQuery(&wrongClass), kQueryWrongParams);
    EXPECT_TRUE(query->ImageQueryReady());
    EXPECT_FALSE(query->ImageThread()->RunCycle());
}

TEST_F(FolderQuery, ThumbnailsFromExifFirstThenScaledDecodeCorruptFilesGetNone)
{
    ASSERT_TRUE(WriteFile(folder + "1mit.jpg", JpegWithExif(640, 480, 1, SmallThumbnail())));
    ASSERT_TRUE(WriteFile(folder + "2ohne.jpg", JpegWithExif(1600, 1200, 1)));
    ASSERT_TRUE(WriteFile(folder + "3kaputt.jpg", QByteArray(3000, '\x17')));
    ASSERT_TRUE(WriteFile(folder + "4leer.jpg", QByteArray()));
    ASSERT_TRUE(WriteFile(folder + "5klein.jpg", JpegWithExif(120, 90, 1)));
    // More files without an embedded thumbnail: they are decoded side by side, each into its own
    // picture.
    ASSERT_TRUE(WriteFile(folder + "6hoch.jpg", JpegWithExif(900, 1200, 1)));
    ASSERT_TRUE(WriteFile(folder + "7breit.jpg", JpegWithExif(2000, 1000, 1)));
    ListFolder(folder);
    ASSERT_EQ(query->DataList()->Count(), 7);

    // The state and height of each thumbnail as it arrived.
    std::map<QString, std::vector<std::pair<TJOVDLImageCacheState, int>>> seen;
    query->DataList()->OnUpdateData = [&](TObject *, int index) {
        const TJOVDLDataListItem *item = query->DataList()->Get(index);
        const TJOVDLImageCacheItem *entry = query->DataCache()->Find(item->Identifier());
        seen[item->Titel()].emplace_back(entry->State(), entry->Thumbnail()->Height());
    };
    FillThumbnails();

    using V = std::vector<std::pair<TJOVDLImageCacheState, int>>;
    EXPECT_EQ(seen["1mit.jpg"], (V{{dlICExif, 120}, {dlICThumb, 200}}));
    EXPECT_EQ(seen["2ohne.jpg"], (V{{dlICThumb, 200}}));
    EXPECT_EQ(seen["5klein.jpg"], (V{{dlICExif, 90}})); // smaller than a thumbnail: unchanged
    EXPECT_EQ(seen.count("3kaputt.jpg"), 0u);
    EXPECT_EQ(seen.count("4leer.jpg"), 0u);
    EXPECT_EQ(Entry(folder + "3kaputt.jpg")->State(), dlICNone);
    EXPECT_EQ(seen["6hoch.jpg"], (V{{dlICThumb, 200}}));
    EXPECT_EQ(seen["7breit.jpg"], (V{{dlICThumb, 200}}));
    EXPECT_EQ(Entry(folder + "2ohne.jpg")->Thumbnail()->Width(), 266);  // Trunc(1600 / 6)
    EXPECT_EQ(Entry(folder + "6hoch.jpg")->Thumbnail()->Width(), 150);  // 225 x 300 at 1/4
    EXPECT_EQ(Entry(folder + "7breit.jpg")->Thumbnail()->Width(), 400); // 500 x 250 at 1/4
    EXPECT_EQ(query->ThumbnailThread()->ContainerItemCount(), 5);

    // The container lies in a private folder of its own inside the user's temporary folder.
    const QString base = query->ThumbnailThread()->ContainerFileName();
    EXPECT_TRUE(base.startsWith(GetPrivateTempFolder())) << base.toStdString();
    EXPECT_TRUE(QFileInfo::exists(base));
    EXPECT_NE(QFileInfo(base).absolutePath() + "/", GetPrivateTempFolder());

    // Asked again, the finished ones are not asked for; the provisional and missing ones are.
    query->DoDataCacheUpdate(0, 6);
    EXPECT_EQ(query->ThumbnailThread()->ThumbnailPending(), 3);
    // The small photo's picture is final at its own size: asked for again and again, it is not
    // made again and updates no cell.
    for (int round = 0; round < 2; ++round) {
        while (query->ThumbnailThread()->RunCycle()) {
        }
        EXPECT_EQ(seen["5klein.jpg"].size(), 1u);
        query->DoDataCacheUpdate(0, 6);
    }
    EXPECT_EQ(Entry(folder + "5klein.jpg")->Thumbnail()->Height(), 90);

    query.reset(); // the thread ends: every file of the container goes
    EXPECT_FALSE(QFileInfo::exists(base));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(base).absolutePath()));
}

TEST_F(FolderQuery, SecondVisitTakesTheThumbnailsFromTheContainer)
{
    const QString data = testenv::TestDataFolder();
    QStringList files = {"a.jpg", "b.jpg", "c.jpg"};
    ASSERT_TRUE(WriteFile(folder + "a.jpg", JpegWithExif(800, 600, 1, SmallThumbnail())));
    ASSERT_TRUE(WriteFile(folder + "b.jpg", JpegWithExif(900, 600, 6)));
    if (!data.isEmpty())
        ASSERT_TRUE(CopyFile(data + "jpeg/camera/mei__Traveler_SX330Z.jpg", folder + "c.jpg"));
    else
        ASSERT_TRUE(WriteFile(folder + "c.jpg", JpegWithExif(700, 600, 1)));
    ListFolder(folder);
    FillThumbnails();
    for (const QString &f : files)
        ASSERT_EQ(Entry(folder + f)->State(), dlICThumb) << f.toStdString();
    QMap<QString, QImage> first;
    for (const QString &f : files)
        first[f] = Entry(folder + f)->Thumbnail()->ToImage();

    // Another folder drops the cache entries; the sources turn into junk meanwhile.
    const QString other = testenv::TempFolder() + "leer/";
    ASSERT_TRUE(QDir().mkpath(other));
    ListFolder(other);
    query->DoDataCacheUpdate(0, 0);
    ASSERT_EQ(query->DataCache()->Count(), 0);
    for (const QString &f : files)
        ASSERT_TRUE(WriteFile(folder + f, QByteArray(4096, 'j')));

    ListFolder(folder);
    updates.clear();
    FillThumbnails();
    EXPECT_EQ(updates.size(), 3u);
    for (const QString &f : files) {
        const TJOVDLImageCacheItem *entry = Entry(folder + f);
        EXPECT_EQ(entry->State(), dlICThumb) << f.toStdString();
        // The stored JPEG of quality 80, not the picture itself: close, same size.
        EXPECT_EQ(entry->Thumbnail()->ToImage().size(), first[f].size());
    }
}

// The main window's film strip and its hidden grid both report their ranges to the folder query:
// the strip's few cells, the grid's screenful (the cache then reaches position 37), the strip's
// again. When the strip's report comes while the thread makes the pictures of files only the grid
// needed, those files lose their cache entries between the thread's question and its picture. Each
// photo is still read at most twice (its embedded picture, then the whole file) and the thread
// ends its work, whatever the kind of photo it held.
TEST_F(FolderQuery, FilesThatLeaveTheRangeWhileTheirPicturesAreMadeAreNotReadAgain)
{
    const QString data = testenv::TestDataFolder();
    struct Case
    {
        const char *source; // of the files the thread holds when the range shrinks
        const char *what;
    };
    const Case cases[] = {
        {"camera/mei__Konica_Q-M100_(1).jpg", "tiny embedded picture, smaller than a cell"},
        {"large/mei__Samsung_SM-J327T1.jpg", "turned 90 degrees, embedded picture above a cell"},
        {"large/npm-exif__sony-alpha-6000.jpg", "24 megapixels, embedded picture"},
        {"camera/mei__Olympus_μ_Digital_800.JPG", "no embedded picture"},
    };
    constexpr int kFiles = 40;
    const int strip[2] = {0, 5}; // the strip's visible cells: the cache holds 0 to 7
    const int grid[2] = {0, 25}; // the grid's: the cache holds 0 to 37
    constexpr int kStripLast = 7;
    // Asked for this often, a file is being read in a circle: the thread is stopped.
    constexpr int kTooOften = 50;

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString dir = folder + QString::fromLatin1(c.what).left(12).simplified() + "/";
        ASSERT_TRUE(QDir().mkpath(dir));
        for (int i = 0; i < kFiles; ++i) {
            const char *source = i <= kStripLast ? "camera/mei__Traveler_SX330Z.jpg" : c.source;
            ASSERT_TRUE(CopyFile(data + "jpeg/" + source,
                                 dir + QString("b%1.jpg").arg(i, 4, 10, QLatin1Char('0'))));
        }
        query = std::make_unique<TJOVDLQueryFile>(&options, true);
        ListFolder(dir);
        ASSERT_EQ(query->DataList()->Count(), kFiles);
        TJOVDLDataCacheThreadFile *thread = query->ThumbnailThread();

        // The strip's cells are finished first, as the window shows them after the list.
        query->DoDataCacheUpdate(strip[0], strip[1]);
        query->DoDataCacheUpdate(strip[0], strip[1]);
        while (thread->RunCycle() || thread->DecodesOutstanding() > 0) {
        }

        // The thread's question about a file beyond the strip's range is answered; the strip's
        // report follows at once, before the thread makes that file's picture.
        const TThumbnailGetEvent answer = thread->OnThumbnailGet;
        std::map<QString, int> asked;
        bool stripAgain = false;
        thread->OnThumbnailGet = [&](TObject *s, const QString &f, QString &id, TBitmap32 *&b) {
            answer(s, f, id, b);
            if (++asked[f] > kTooOften)
                thread->Terminate();
            const TJOVDLDataListItem *item = query->DataList()->FindRaw(CalcIdentifier(f));
            if (!stripAgain && item && query->DataList()->SortIndexOf(item) > kStripLast) {
                stripAgain = true;
                query->DoDataCacheUpdate(strip[0], strip[1]);
            }
        };
        FileOpens opens(dir);
        ASSERT_TRUE(opens.Watching());
        query->DoDataCacheUpdate(grid[0], grid[1]);
        query->DoDataCacheUpdate(grid[0], grid[1]);
        while (!thread->Terminated() && (thread->RunCycle() || thread->DecodesOutstanding() > 0)) {
        }
        EXPECT_TRUE(stripAgain);
        EXPECT_FALSE(thread->Terminated())
            << "a file was asked for more than " << kTooOften << " times";
        // The strip reports its range again (as at each repaint): nothing more to read.
        query->DoDataCacheUpdate(strip[0], strip[1]);
        while (!thread->Terminated() && (thread->RunCycle() || thread->DecodesOutstanding() > 0)) {
        }
        EXPECT_FALSE(thread->RunCycle());
        EXPECT_EQ(thread->ThumbnailPending(), 0);
        for (const auto &[file, count] : opens.Counts())
            EXPECT_LE(count, 2) << file.toStdString();
        for (int i = 0; i <= kStripLast; ++i) {
            const TJOVDLDataListItem *item = query->DataList()->Get(i);
            const TJOVDLImageCacheItem *entry = query->DataCache()->Find(item->Identifier());
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->State(), dlICThumb) << item->Titel().toStdString();
        }
        thread->OnThumbnailGet = answer;
        query.reset();
    }
}

TEST(FolderQueryCopyPaste, CutAndCopyEntries)
{
    TJOVDLOptionen options;
    TJOVDLQueryFile query(&options, true);
    const QString file = testenv::TempFolder() + "x.jpg";
    ASSERT_TRUE(WriteFile(file, "x"));
    // The file is not looked at (it may lie on a mount that does not answer): a name whose file
    // is gone is listed as well, and left out by the paste. An empty name is never listed.
    EXPECT_TRUE(query.CopyPasteAddImageCut("ID0", testenv::TempFolder() + "fehlt.jpg"));
    EXPECT_EQ(query.CopyPasteCount(), 1);
    EXPECT_FALSE(query.CopyPasteAddImageCopy("ID9", QString()));
    EXPECT_EQ(query.CopyPasteCount(), 1);
    EXPECT_TRUE(query.CopyPasteClear());
    EXPECT_TRUE(query.CopyPasteAddImageCut("ID1", file));
    EXPECT_TRUE(query.CopyPasteFind(file, cpMove));
    EXPECT_FALSE(query.CopyPasteFind(file, cpCopy));
    EXPECT_FALSE(query.CopyPasteFind(file.toUpper(), cpMove));
    EXPECT_TRUE(query.CopyPasteAddImageCopy("ID2", file));
    EXPECT_TRUE(query.CopyPasteFind(file, cpCopy));
    TJOVDLCopyPasteTyp typ = cpCopy;
    QString name, ident;
    EXPECT_TRUE(query.CopyPasteGetItem(0, typ, name, ident));
    EXPECT_EQ(typ, cpMove);
    EXPECT_EQ(name, file);
    EXPECT_EQ(ident, "ID1");
    EXPECT_FALSE(query.CopyPasteGetItem(-1, typ, name, ident));
    EXPECT_FALSE(query.CopyPasteGetItem(2, typ, name, ident));
    EXPECT_TRUE(query.CopyPasteClear());
    EXPECT_EQ(query.CopyPasteCount(), 0);
}

// A photo's name whose links run in a circle, and a photo of 0 bytes: asked for, each shows the
// error state with its true reason, in the words the import and the file tasks use for it; a
// photo whose name leads nowhere is the one that is "no longer there".
TEST_F(FolderQuery, ALoopOfLinksAndAnEmptyPhotoShowTheirReasonsAsTheImportWordsThem)
{
    ASSERT_EQ(::symlink("schleife.jpg", QFile::encodeName(folder + "schleife.jpg").constData()), 0);
    ASSERT_TRUE(WriteFile(folder + "leer.jpg", QByteArray()));
    struct TCase
    {
        const char *File;
        const char *Reason;
    };
    const TCase cases[] = {
        {"schleife.jpg", "Die Datei kann nicht gelesen werden: Zu viele symbolische Verknüpfungen "
                         "im Pfad."},
        {"leer.jpg", "Die Datei ist leer."},
        {"weg.jpg", "Die Datei ist nicht mehr vorhanden."},
    };
    for (const TCase &k : cases) {
        SCOPED_TRACE(k.File);
        AskImage(folder + k.File, 0);
        while (query->ImageThread()->RunCycle()) {
        }
        EXPECT_TRUE(query->ImageQueryReady());
        EXPECT_EQ(query->Data()->ImageState(), dlImageStateError);
        EXPECT_EQ(query->Data()->ErrorText().toStdString(), k.Reason);
        EXPECT_EQ(TJOVDLPhotoFileLooks::WhyNot(folder + k.File).toStdString(), k.Reason);
    }
}
