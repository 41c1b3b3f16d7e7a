// The workbench's synchronous database worker on a real MariaDB catalogue and an embedded Firebird
// catalogue: five camera photos imported, rated, given keywords and an album, then deleted; the
// catalogue read back after each step; the result codes of the refused and rolled-back cases.

#include "cJOVDLDataImageRating.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLMetaDecisionTree.h"
#include "cJOVDLMetaParameter.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLWorkerTasks.h"
#include "cJOVDLWorkerThreadDBDataMod.h"
#include "catalogue_fixture.h"
#include "claADOConnection.h"
#include "claADOQuery.h"
#include "claJPEGImage.h"
#include "claTrace.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using testcat::System;

namespace {

// The separator is added here because TestDataFolder() is joined without a trailing slash;
// TempFolder() below gets the bare file name, so that one has to end in a slash itself.
QString Camera(const char *AName)
{
    return testenv::TestDataFolder() + QStringLiteral("/jpeg/camera/") + QLatin1String(AName);
}

// The tests pick photos by position, so the order matters: the first one, for example, is also the
// one whose size the export test measures. A photo that is still stored makes another import of it
// answer 4, even under another file name, so within one catalogue a photo has to be deleted before
// it is imported again.
const char *const kPhotos[] = {"mei__Olympus_C2040Z.jpg", "npm-exif-js__dsc_09827.jpg",
                               "mei__Casio_EX-S1.jpg", "mei__HP_PhotoSmart_735.jpg",
                               "mei__Issue_122.jpg"};

// Each test writes through FWorker and checks with Count and Text, which read over FRead, so a
// check sees what the worker committed and not the worker's own open state. The image id that Add
// returns is the key of JOV_IMAGEDATA; JOV_IMAGE refers to it in the column IMAGEDATA, the other
// image tables in IMAGE_ID. The tests delete the pictures they import, because one left behind
// would turn a later import of the same photo into a duplicate.
class DataModDB : public testcat::TSharedCatalogueSuite
{
protected:
    // The order counts: FCat has to be set before its connection string is copied into the
    // options, and the options have to be complete before ConnectDB uses them. If an ASSERT here
    // fails, Google Test skips the test body, so no test runs with an unconnected worker.
    void SetUp() override
    {
        JOV_SHARED_CATALOGUE(FCat, 4);
        FOptionen.SetLoadImageSize(1000);
        FOptionen.SetLoadThumbSize(200);
        FOptionen.SetCompressionImage(80);
        FOptionen.SetCompressionThumbnail(80);
        // The protocol name is the same for both database systems; what differs between the two
        // runs is the connection string from FCat.
        FOptionen.SetDBProtocol(QStringLiteral("mysql-5"));
        FOptionen.SetDBODBC(FCat->ConnectionString());
        FOptionen.SetDBUser(QStringLiteral("workbench"));
        FOptionen.SetClientIdent(QStringLiteral("JOVTest"));
        FOptionen.SetFIWidth(600);
        FOptionen.SetFIThumbWidth(150);
        FOptionen.SetFIThumbHeight(150);
        FWorker.SetOptionen(&FOptionen);
        ASSERT_TRUE(FWorker.ConnectDB());
        FRead = FCat->Connect();
        GlobalTrace()->SetSilentMode(true);
        // The result is dropped on purpose: an error noted while connecting must not be taken for
        // one of the test's own when the test reads the trace later.
        GlobalTrace()->GetLastError();
    }

    // The statement must contain the parameter :P and must yield a row, since the first field is
    // read without a look at IsEmpty. COUNT(*) fulfils that even when nothing matches; a plain
    // column, such as ORIENTATION further down, needs a row that exists.
    int Count(const QString &ASql, int AParam)
    {
        TADOQuery q(FRead.get());
        q.SetSQL(ASql);
        q.Parameters().ParamByName(QStringLiteral("P")).SetInteger(AParam);
        q.Open();
        return q.Fields(0).AsInteger();
    }

    QString Text(const QString &ASql, int AParam)
    {
        TADOQuery q(FRead.get());
        q.SetSQL(ASql);
        q.Parameters().ParamByName(QStringLiteral("P")).SetInteger(AParam);
        q.Open();
        return q.IsEmpty() ? QStringLiteral("<none>") : q.Fields(0).AsString();
    }

    // A copy of a photo under another name in the test's folder.
    QString CopyAs(const char *APhoto, const QString &AName)
    {
        const QString target = testenv::TempFolder() + AName;
        // QFile::copy does not overwrite, so a copy left from an earlier run has to go first.
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(Camera(APhoto), target));
        return target;
    }

    // Without AResult the import is expected to succeed and any other code fails the test here;
    // with AResult the caller gets the code and judges it alone. The failure does not end the
    // test, so a caller that depends on the id has to check it is above 0. A refused duplicate
    // leaves the id at 0.
    int Add(const QString &AFile, int *AResult = nullptr)
    {
        TJOVDLWorkerTaskDBAddImage task;
        task.SetFileName(AFile);
        task.SetOrientation(dlOrientationUnknown);
        const int r = FWorker.DataItemAdd(&task);
        if (AResult)
            *AResult = r;
        else
            EXPECT_EQ(r, 0) << AFile.toStdString();
        return task.ImageID();
    }

    // The task is gone when this returns. A test that wants what the deletion reports in it, such
    // as the keyword list, calls DataItemDel with a task of its own.
    int Del(int AImageID)
    {
        TJOVDLWorkerTaskDBDelImage task;
        task.SetImageID(AImageID);
        return FWorker.DataItemDel(&task);
    }

    testcat::TTestCatalogue *FCat = nullptr;
    // Declared before FWorker, which is given its address: members are destroyed in reverse order,
    // so the options outlive the worker.
    TJOVDLOptionen FOptionen;
    TJOVDLWorkerThreadDBDataMod FWorker;
    std::unique_ptr<TADOConnection> FRead;
};

// The whole life of five photos in the catalogue, each step read back on another connection.
TEST_P(DataModDB, FivePhotosAreStoredRatedTaggedFiledAndDeleted)
{
    // Runs parallel to kPhotos. The later steps use it by position: 0 for the preview, 1 for the
    // rating, 2 for the keywords, and 0 to 2 for the album.
    std::vector<int> ids;
    for (const char *photo : kPhotos) {
        const int id = Add(Camera(photo));
        // Ends the test at once, because a gap would shift or invalidate the ids used by position
        // below.
        ASSERT_GT(id, 0) << photo;
        ids.push_back(id);
        // A fresh import is named after its file; saving a title later replaces this name, as the
        // IPTC step in another test shows.
        EXPECT_EQ(Text(QStringLiteral("SELECT IMAGENAME FROM JOV_IMAGE WHERE IMAGEDATA = :P"), id),
                  QString::fromLatin1(photo));
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JOV_EXIF WHERE IMAGE_ID = :P"), id),
                  1);
        EXPECT_EQ(
            Count(QStringLiteral("SELECT COUNT(*) FROM JOV_CALCVALUES WHERE IMAGE_ID = :P"), id),
            1);
    }
    // The preview is 1000 pixels high at most, the thumbnail 200.
    {
        TADOQuery q(FRead.get());
        q.SetSQL(QStringLiteral("SELECT PREVIEWIMAGE, THUMBNAIL FROM JOV_IMAGEDATA WHERE ID = :P"));
        q.Parameters().ParamByName(QStringLiteral("P")).SetInteger(ids[0]);
        q.Open();
        // The limits come from SetLoadImageSize(1000) and SetLoadThumbSize(200) in SetUp. They are
        // upper bounds, so an undecoded picture of height 0 would pass them too; the check for a
        // height above 0 rules that out for the thumbnail.
        TJPEGImage preview, thumb;
        preview.LoadFromBytes(q.Fields(0).AsBytes());
        thumb.LoadFromBytes(q.Fields(1).AsBytes());
        EXPECT_LE(preview.Height(), 1000);
        EXPECT_LE(thumb.Height(), 200);
        EXPECT_GT(thumb.Height(), 0);
    }

    TJOVDLWorkerTaskDBSaveImageRating rating;
    rating.SetImageID(ids[1]);
    rating.ImageRating()->SetRating(3.5);
    EXPECT_EQ(FWorker.ImageRatingSave(&rating), 0);
    rating.ImageRating()->SetRating(4.0);
    EXPECT_EQ(FWorker.ImageRatingSave(&rating), 0); // the second save updates the one row
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM JOV_IMAGERATING WHERE IMAGE_ID = :P"), ids[1]),
        1);

    // Keywords typed with the characters that break pasted SQL are stored as typed.
    const QString tricky = QStringLiteral("O'Brien \\ 100% :NAME:");
    // The apostrophe ends an SQL literal, the backslash is an escape character in MariaDB
    // literals, the percent sign is a LIKE wildcard, and :NAME looks like a query parameter of the
    // same form as :P.
    TJOVDLWorkerTaskDBKeywordAdd kw;
    kw.SetID(ids[2]);
    kw.SetKeyword(tricky);
    EXPECT_EQ(FWorker.KeywordAdd(&kw), 0);
    EXPECT_EQ(FWorker.KeywordAdd(&kw), 8); // attached already
    TJOVDLWorkerTaskDBKeywordAdd second;
    second.SetID(ids[2]);
    second.SetKeyword(QStringLiteral("Strand"));
    EXPECT_EQ(FWorker.KeywordAdd(&second), 0);
    // The look-up gets the same awkward text as the insert, so both have to treat it alike for the
    // id to be found.
    const int trickyID = FWorker.KeywordGetID(tricky);
    ASSERT_GT(trickyID, 0);
    EXPECT_EQ(Text(QStringLiteral("SELECT CAPTION FROM JOV_SCHLAGWORTE WHERE ID = :P"), trickyID),
              tricky);
    // The image now has two keywords, and the first one appears as SCHLAGWORT1 in exactly one pair
    // row. After the image is deleted, the same query has to give 0.
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM JOV_SCHLAGWORT_MATRIX WHERE SCHLAGWORT1 = :P"),
              trickyID),
        1);

    TJOVDLWorkerTaskDBAlbumAdd album;
    // A parent of -1 makes a top-level album; the keyword categories below use the same value.
    album.SetParent(-1);
    album.SetName(QStringLiteral("Urlaub 'Süd'"));
    album.SetBeschreibung(QStringLiteral("Zwei\nZeilen"));
    EXPECT_EQ(FWorker.AlbumAdd(&album), 0);
    ASSERT_GT(album.ID(), 0);
    // Links the first three images, the tagged one among them, so the count is 3 now and 2 once
    // that image is deleted.
    for (int i = 0; i < 3; ++i) {
        TJOVDLWorkerTaskDBImageAlbumConnect link;
        link.SetImageID(ids[std::size_t(i)]);
        link.SetAlbumID(album.ID());
        EXPECT_EQ(FWorker.ImageAlbumConnect(&link), 0);
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JOV_ALBUM_IMAGE WHERE ALBUM_ID = :P AND "
                                   "STATUS = 1"),
                    album.ID()),
              3);

    // Deleting the tagged, filed image takes its keyword links, album link and rows with it.
    TJOVDLWorkerTaskDBDelImage del;
    del.SetImageID(ids[2]);
    EXPECT_EQ(FWorker.DataItemDel(&del), 0);
    // The deletion hands back the keywords the image had, here the awkward one and "Strand".
    EXPECT_EQ(del.KeywordList()->Count(), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JOV_IMAGE WHERE IMAGEDATA = :P"), ids[2]),
              0);
    // This and the next two counts have no STATUS filter: the link rows must be gone, not just
    // marked as inactive.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JOV_SCHLAGWORT_IMAGE WHERE IMAGE_ID = :P"),
                    ids[2]),
              0);
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM JOV_SCHLAGWORT_MATRIX WHERE SCHLAGWORT1 = :P"),
              trickyID),
        0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JOV_ALBUM_IMAGE WHERE ALBUM_ID = :P"),
                    album.ID()),
              2);
    // The image at position 2 was deleted above already, so only the other four are left to
    // remove.
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (i != 2) {
            EXPECT_EQ(Del(ids[i]), 0);
        }
    // Counts from the first imported id upwards, so a stray row with a higher id would show up
    // too, not just the five known ones.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JOV_IMAGEDATA WHERE ID >= :P"), ids[0]),
              0);
    // The second attempt to attach the keyword answered 8 along the way; that refusal must not be
    // left behind as an error either.
    EXPECT_TRUE(GlobalTrace()->GetLastError().Modul.isEmpty());
}

TEST_P(DataModDB, RefusedAndDuplicateImportsAnswerTheirCodes)
{
    // The start value -1 is none of the codes expected here, so a match shows that the worker's
    // answer really arrived.
    int result = -1;
    Add(testenv::TempFolder() + QStringLiteral("fehlt.jpg"), &result);
    EXPECT_EQ(result, 2) << "a missing file is a task that cannot run";

    const QString name = CopyAs(kPhotos[0], QStringLiteral("Peter's Bild.jpg"));
    const int id = Add(name);
    ASSERT_GT(id, 0) << "an apostrophe in the file name is stored as typed";
    EXPECT_EQ(Text(QStringLiteral("SELECT IMAGENAME FROM JOV_IMAGE WHERE IMAGEDATA = :P"), id),
              QStringLiteral("Peter's Bild.jpg"));
    // This copy has the same content as the picture stored above and differs in name only, so the
    // duplicate is recognised by the picture and not by its file name.
    const int again = Add(CopyAs(kPhotos[0], QStringLiteral("copy.jpg")), &result);
    EXPECT_EQ(result, 4);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(Del(id), 0);
    EXPECT_EQ(Del(id), 0) << "an id that is not stored changes nothing";
}

// A write that rolled back never answers 0: the worker is disconnected under each operation.
TEST_P(DataModDB, RolledBackWritesAnswerOne)
{
    FWorker.DisconnectDB();
    // Whether id 1 is stored does not matter. With a connection, deleting an unknown id answers 0,
    // as the test before shows; the 1 here comes from the lost connection.
    TJOVDLWorkerTaskDBDelImage del;
    del.SetImageID(1);
    EXPECT_EQ(FWorker.DataItemDel(&del), 1);
    TJOVDLWorkerTaskDBAlbumAdd add;
    add.SetParent(-1);
    add.SetName(QStringLiteral("x"));
    EXPECT_EQ(FWorker.AlbumAdd(&add), 1);
    TJOVDLWorkerTaskDBAlbumEdit edit;
    edit.SetID(1);
    EXPECT_EQ(FWorker.AlbumEdit(&edit), 1);
    TJOVDLWorkerTaskDBModOrientation turn;
    turn.SetImageID(1);
    turn.SetOrientation(dlOrientation90);
    EXPECT_EQ(FWorker.ModOrientation(&turn), 1);
    TJOVDLWorkerTaskDBAlbumDelete gone;
    gone.SetID(1);
    // Takes away the errors of the operations above, so that the next read can only name the album
    // deletion.
    GlobalTrace()->GetLastError();
    EXPECT_EQ(FWorker.AlbumDelete(&gone), 1);
    EXPECT_EQ(GlobalTrace()->GetLastError().Funktion,
              QStringLiteral("TJOVDLWorkerThreadDBDataMod.AlbumDelete"))
        << "the album deletion's failure reaches the logger";
}

TEST_P(DataModDB, AlbumTreeIsDeletedWithItsLinksAndMeta)
{
    const int image = Add(CopyAs(kPhotos[3], QStringLiteral("album.jpg")));
    // Creates an album and returns its id. A non-empty AMeta gives the album that meta name
    // together with a fixed description; an empty one creates it without meta data.
    auto make = [&](int AParent, const QString &AName, const QString &AMeta) {
        TJOVDLWorkerTaskDBAlbumAdd a;
        a.SetParent(AParent);
        a.SetName(AName);
        a.SetMetaName(AMeta);
        a.SetMetaData(AMeta.isEmpty() ? QString()
                                      : QStringLiteral("<metadata><name>m</name><elemente><element "
                                                       "typ=\"OWNER\"><owner>niemand</owner>"
                                                       "</element></elemente></metadata>"));
        EXPECT_EQ(FWorker.AlbumAdd(&a), 0);
        return a.ID();
    };
    // A chain of three levels in which only the middle album has meta data and only the lowest
    // holds the image. Deleting the top one therefore has to reach two levels down to pass the
    // checks.
    const int top = make(-1, QStringLiteral("Oben"), QString());
    const int mid = make(top, QStringLiteral("Mitte"), QStringLiteral("meta-mitte"));
    const int low = make(mid, QStringLiteral("Unten"), QString());
    TJOVDLWorkerTaskDBImageAlbumConnect link;
    link.SetImageID(image);
    link.SetAlbumID(low);
    EXPECT_EQ(FWorker.ImageAlbumConnect(&link), 0);
    TJOVDLWorkerTaskDBAlbumDelete del;
    del.SetID(top);
    EXPECT_EQ(FWorker.AlbumDelete(&del), 0);
    for (const int id : {top, mid, low})
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JOV_ALBUM WHERE ID = :P"), id), 0);
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM JOV_ALBUM_IMAGE WHERE IMAGE_ID = :P"), image),
        0);
    // Count binds :P in each call, so "ID > 0" serves to count the whole table. A description left
    // by another test in the same catalogue would fail this as well, so tests that store one have
    // to delete its album.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JOV_META WHERE ID > :P"), 0), 0);
    EXPECT_EQ(Del(image), 0);
}

TEST_P(DataModDB, KeywordRemoveDetachesFromOneImageOnly)
{
    const int a = Add(CopyAs(kPhotos[1], QStringLiteral("kw-a.jpg")));
    const int b = Add(CopyAs(kPhotos[2], QStringLiteral("kw-b.jpg")));
    // Attaching the same keyword to a second image is a plain success; the answer 8 is for
    // attaching it twice to one image.
    for (const int id : {a, b}) {
        TJOVDLWorkerTaskDBKeywordAdd add;
        add.SetID(id);
        add.SetKeyword(QStringLiteral("Berg"));
        EXPECT_EQ(FWorker.KeywordAdd(&add), 0);
    }
    TJOVDLWorkerTaskDBKeywordRemove remove;
    remove.SetID(a);
    remove.SetKeyword(QStringLiteral("Berg"));
    EXPECT_EQ(FWorker.KeywordRemove(&remove), 0);
    const int berg = FWorker.KeywordGetID(QStringLiteral("Berg"));
    EXPECT_GT(berg, 0) << "the keyword stays in the catalogue";
    // Only links with STATUS 1 count as attached, so this holds whether the removal deletes the
    // row or marks it.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JOV_SCHLAGWORT_IMAGE WHERE IMAGE_ID = :P "
                                   "AND STATUS = 1"),
                    a),
              0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM JOV_SCHLAGWORT_IMAGE WHERE IMAGE_ID = :P "
                                   "AND STATUS = 1"),
                    b),
              1);
    // A task without a keyword is refused with 2, and the refusal must not leave a transaction
    // open for the deletions that follow.
    TJOVDLWorkerTaskDBKeywordRemove empty;
    empty.SetID(a);
    EXPECT_EQ(FWorker.KeywordRemove(&empty), 2);
    EXPECT_FALSE(FWorker.Con()->InTransaction());
    EXPECT_EQ(Del(a), 0);
    EXPECT_EQ(Del(b), 0);
}

TEST_P(DataModDB, PhotoIndexAnswersZeroWhenSavedAndOneWhenNot)
{
    const int id = Add(CopyAs(kPhotos[4], QStringLiteral("index.jpg")));
    TJOVDLWorkerTaskDBImageIndex task;
    task.AddItem(QString::number(id), QStringLiteral("Olympus"));
    task.SetSaveFileName(testenv::TempFolder() + QStringLiteral("index-out.jpg"));
    EXPECT_EQ(FWorker.BuildImageIndex(&task), 0);
    // QFileInfo reports a size of 0 for a file that does not exist, so this covers both a missing
    // and an empty file.
    EXPECT_TRUE(QFileInfo(task.SaveFileName()).size() > 0);
    TJOVDLWorkerTaskDBImageIndex broken;
    // An id that is not in the catalogue makes the whole index fail with 1.
    broken.AddItem(QStringLiteral("999999"), QStringLiteral("fehlt"));
    broken.SetSaveFileName(testenv::TempFolder() + QStringLiteral("index-broken.jpg"));
    EXPECT_EQ(FWorker.BuildImageIndex(&broken), 1);
    EXPECT_EQ(Del(id), 0);
}

// One picture goes through all the steps, and some depend on earlier ones: the export size is only
// right because the picture was turned before.
TEST_P(DataModDB, TitleCategoriesOrientationExportAndMeta)
{
    const int id = Add(CopyAs(kPhotos[0], QStringLiteral("more.jpg")));
    ASSERT_GT(id, 0);

    TJOVDLWorkerTaskDBSaveIPTC iptc;
    iptc.SetImageID(id);
    // The title is written to IMAGENAME and so replaces the name "more.jpg" from the import.
    iptc.SetTitel(QStringLiteral("Am Strand: 'Sonne' \\ 50%"));
    iptc.SetAutor(QStringLiteral("Anna O'Neill"));
    iptc.SetDescription(QStringLiteral("Zwei\nZeilen"));
    EXPECT_EQ(FWorker.IPTCSave(&iptc), 0);
    EXPECT_EQ(Text(QStringLiteral("SELECT IMAGENAME FROM JOV_IMAGE WHERE IMAGEDATA = :P"), id),
              iptc.Titel());
    // The author has a row of its own; JOV_IMAGE holds only its id, hence the join.
    EXPECT_EQ(Text(QStringLiteral("SELECT a.AUTOR FROM JOV_AUTOR a, JOV_IMAGE i WHERE i.AUTOR = "
                                  "a.ID AND i.IMAGEDATA = :P"),
                   id),
              iptc.Autor());

    TJOVDLWorkerTaskDBModOrientation turn;
    turn.SetImageID(id);
    turn.SetOrientation(dlOrientation270);
    EXPECT_EQ(FWorker.ModOrientation(&turn), 0);
    // The orientation is stored in degrees, so dlOrientation270 reads back as 270. Count serves
    // here to read a plain number column.
    EXPECT_EQ(Count(QStringLiteral("SELECT ORIENTATION FROM JOV_IMAGE WHERE IMAGEDATA = :P"), id),
              270);

    // A category with two keywords; editing it keeps only the new list linked.
    TJOVDLWorkerTaskDBKeywordCategoryAdd cat;
    cat.SetParent(-1);
    cat.SetCategory(QStringLiteral("Orte"));
    for (const char *k : {"Berlin", "Rom"}) {
        // The list takes over the item through std::move, so each keyword needs a new one.
        auto item = std::make_unique<TJOVDLKeywordListItem>();
        item->SetKeyword(QLatin1String(k));
        cat.Keywords()->Add(std::move(item));
    }
    EXPECT_EQ(FWorker.KeywordCategoryAdd(&cat), 0);
    ASSERT_GT(cat.ID(), 0);
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM JOV_SW_KAT_SW WHERE SCHLAGWORT_KAT_ID = :P "
                             "AND STATUS = 1"),
              cat.ID()),
        2);
    TJOVDLWorkerTaskDBKeywordCategoryEdit edit;
    edit.SetID(cat.ID());
    edit.SetCategory(QStringLiteral("Städte"));
    auto rom = std::make_unique<TJOVDLKeywordListItem>();
    rom->SetKeyword(QStringLiteral("Rom"));
    edit.Keywords()->Add(std::move(rom));
    EXPECT_EQ(FWorker.KeywordCategoryEdit(&edit), 0);
    // Of "Berlin" and "Rom" only "Rom" was in the edited list, so one active link is left of two.
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM JOV_SW_KAT_SW WHERE SCHLAGWORT_KAT_ID = :P "
                             "AND STATUS = 1"),
              cat.ID()),
        1);
    // The subcategory is there to show that deleting the parent takes it along. It was created
    // later, so the query from cat.ID() upwards covers both.
    TJOVDLWorkerTaskDBKeywordCategoryAdd sub;
    sub.SetParent(cat.ID());
    sub.SetCategory(QStringLiteral("Viertel"));
    EXPECT_EQ(FWorker.KeywordCategoryAdd(&sub), 0);
    TJOVDLWorkerTaskDBKeywordCategoryDelete gone;
    gone.SetID(cat.ID());
    EXPECT_EQ(FWorker.KeywordCategoryDelete(&gone), 0);
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) FROM JOV_SCHLAGWORT_KAT WHERE ID >= :P"), cat.ID()),
        0);
    EXPECT_GT(FWorker.KeywordGetID(QStringLiteral("Rom")), 0) << "keywords stay";

    // Export at half size, then once more: the target exists.
    const QString folder = testenv::TempFolder() + QStringLiteral("export/");
    ASSERT_TRUE(QDir().mkpath(folder));
    TJOVDLWorkerTaskDBExport out;
    out.SetID(id);
    out.SetPath(folder);
    out.SetSizeMode(esmPercent);
    out.SetParamValue(50);
    out.SetResizeMode(ermInterpolation);
    EXPECT_EQ(FWorker.ExportImage(&out), 0);
    const QStringList files = QDir(folder).entryList(QDir::Files);
    // Ends the test if the folder is not down to one file, since files[0] is read next.
    ASSERT_EQ(files.size(), 1);
    EXPECT_FALSE(files[0].contains(QLatin1Char('/')));
    // Width and height change places through the turn by 270 degrees, and halves are rounded up:
    // an original of 1600 by 1201 would be exported as 601 by 800.
    TJPEGImage original, exported;
    original.LoadFromFile(Camera(kPhotos[0]));
    exported.LoadFromFile(folder + files[0]);
    // Turned a quarter by the user above, the photo is exported as the program shows it.
    EXPECT_EQ(exported.Width(), (original.Height() + 1) / 2);
    EXPECT_EQ(exported.Height(), (original.Width() + 1) / 2);
    EXPECT_EQ(FWorker.ExportImage(&out), 4);

    // A meta description stored with an album is read into a fresh worker's decision tree.
    TJOVDLWorkerTaskDBAlbumAdd album;
    album.SetParent(-1);
    album.SetName(QStringLiteral("Meta"));
    album.SetMetaName(QStringLiteral("nur-anna"));
    album.SetMetaData(QStringLiteral("<metadata><name>nur-anna</name><elemente><element "
                                     "typ=\"OWNER\"><owner>anna</owner></element></elemente>"
                                     "</metadata>"));
    EXPECT_EQ(FWorker.AlbumAdd(&album), 0);
    // A new worker has seen none of the album calls above, so whatever its tree finds after
    // MetaInit was read from the catalogue.
    TJOVDLWorkerThreadDBDataMod fresh;
    fresh.SetOptionen(&FOptionen);
    ASSERT_TRUE(fresh.ConnectDB());
    TJOVDLWorkerTaskDBMetaInit init;
    EXPECT_EQ(fresh.MetaInit(&init), 0);
    // The probe carries the same owner as the stored description, so the search must return at
    // least one hit.
    TJOVDLMetaParameter probe;
    probe.SetOwner(QStringLiteral("anna"));
    EXPECT_FALSE(fresh.MetaDecisionTree()->Search(&probe).isEmpty());
    TJOVDLWorkerTaskDBAlbumDelete del;
    del.SetID(album.ID());
    EXPECT_EQ(FWorker.AlbumDelete(&del), 0);
    EXPECT_EQ(Del(id), 0);
}

// Runs each test once per database system and puts the system's name into the test name, where
// Google Test accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Systems, DataModDB, testing::Values(System::MariaDB, System::Firebird),
                         [](const auto &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
