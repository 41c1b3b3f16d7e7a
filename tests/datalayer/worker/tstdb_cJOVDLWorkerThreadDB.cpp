// The worker's catalogue executor on a real MariaDB catalogue and an embedded Firebird catalogue:
// camera JPEGs imported and read back against the reference table, the fingerprint of a committed
// file, duplicates (also under another name), failures injected after each write, hostile files,
// sizes that give no preview, the pre-check codes, other tasks' transactions, and the executor as
// the worker's registered one.

#include "cJOVDLCalcData.h"
#include "cJOVDLDB.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLSQLStatement.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDone.h"
#include "cJOVDLWorkerTasks.h"
#include "cJOVDLWorkerThreadDB.h"
#include "cJOVDLWorkerThreadDBHelper.h"
#include "cJOVDLWorkerTrace.h"
#include "catalogue_fixture.h"
#include "claJPEGImage.h"
#include "claThread.h"
#include "claZQGeneralDB.h"
#include "claZQGeneralDBQuery.h"
#include "claZQJPEGImage.h"
#include "damagedjpeg.h"
#include "importpictures.h"
#include "localzone.h"
#include "testenv.h"
#include "turnedphotos.h"
#include "uFormat.h"
#include "uJPEGCodec.h"
#include "uZQCRC32.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>

#include <unistd.h>

using testcat::System;

namespace {

const QString kUser = QStringLiteral("jov-importer");
constexpr int kPreviewLimit = 300;
constexpr int kThumbLimit = 80;

QString Data(const QString &ARelative)
{
    return testenv::TestDataFolder() + QStringLiteral("/jpeg/") + ARelative;
}

QString PinnedFixture()
{
    return qEnvironmentVariable("JOV_SOURCE_DIR") +
           QStringLiteral("/tests/core/image/data/jpeg_pinned.jpg");
}

QByteArray ReadAll(const QString &AFile)
{
    QFile f(AFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Write(const QString &AName, const QByteArray &ABytes)
{
    const QString path = testenv::TempFolder() + AName;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(ABytes) != ABytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// The fingerprint written out from its definition, independent of the executor's threads.
QString PlainFingerprint(const TBitmap32 &b)
{
    const QByteArray size = QByteArray::number(b.Width()).rightJustified(5, '0') +
                            QByteArray::number(b.Height()).rightJustified(5, '0');
    QByteArray rows;
    for (int y = 0; y < b.Height(); ++y)
        rows += CRC32ToHex(CalcCRC32Portable(b.ScanLine(y), std::size_t(b.Width()) * 4)).toLatin1();
    return CRC32ToHex(CalcCRC32Portable(size.constData(), std::size_t(size.size()))) +
           CRC32ToHex(CalcCRC32Portable(rows.constData(), std::size_t(rows.size())));
}

// One row of the reference table, by column name.
using TReference = std::map<QString, QString>;

TReference ReferenceOf(const QString &AFile)
{
    QFile f(testenv::TestDataFolder() + QStringLiteral("/reference.tsv"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList header = QString::fromUtf8(f.readLine()).trimmed().split(QLatin1Char('\t'));
    while (!f.atEnd()) {
        const QStringList cells = QString::fromUtf8(f.readLine()).chopped(1).split('\t');
        if (cells.value(0) != AFile)
            continue;
        TReference row;
        for (int i = 0; i < header.size(); ++i)
            row[header[i]] = cells.value(i);
        return row;
    }
    return {};
}

class ImportDB : public testcat::TSharedCatalogueSuite
{
protected:
    void SetUp() override
    {
        JOV_SHARED_CATALOGUE(FCat, 4);
        FOptionen.SetDBProtocol(FCat->Protocol());
        FOptionen.SetDBDatabase(FCat->DatabaseName());
        FOptionen.SetDBODBC(FCat->ConnectionString());
        FOptionen.SetDBUser(kUser);
        FOptionen.SetClientIdent(QStringLiteral("import test"));
        FOptionen.SetLoadImageSize(kPreviewLimit);
        FOptionen.SetCompressionImage(80);
        FOptionen.SetLoadThumbSize(kThumbLimit);
        FOptionen.SetCompressionThumbnail(70);
        FOptionen.SetMetaHistogramCutMin(0.002);
        FOptionen.SetMetaHistogramCutMax(0.002);
        FOptionen.SetMetaConnectAktiv(false);
        FExec = std::make_unique<TJOVDLWorkerThreadDB>(&FOptionen);
        ASSERT_TRUE(FExec->ConnectDB());
        FCon.SetDriver(FCat->Driver());
        FCon.Connect(FCat->ConnectionString());
        Clean();
    }

    void TearDown() override
    {
        if (FExec)
            FExec->DisConnectDB();
        if (FCon.Connected())
            FCon.DisConnect();
    }

    // Every image row of earlier tests goes, so that counts and duplicates start afresh.
    void Clean()
    {
        for (const char *table :
             {"JOV_EXIF", "JOV_CALCVALUES", "JOV_ALBUM_IMAGE", "JOV_SCHLAGWORT_IMAGE", "JOV_IMAGE",
              "JOV_IMAGEDATA", "JOV_EXIF_GPS", "JOV_CREATIONTREE"})
            JOVDLExecSQL(FCon,
                         TJOVDLSQLStatement(QStringLiteral("DELETE FROM ") + QLatin1String(table)));
    }

    int Count(const char *ATable)
    {
        int n = -1;
        JOVDLSelectOneValue(FCon,
                            TJOVDLSQLStatement(QStringLiteral("SELECT COUNT(*) AS N FROM ") +
                                               QLatin1String(ATable)),
                            QStringLiteral("N"), n);
        return n;
    }

    // Rows of every table an import writes.
    QString Counts()
    {
        QStringList parts;
        for (const char *t : {"JOV_IMAGEDATA", "JOV_IMAGE", "JOV_EXIF", "JOV_EXIF_GPS",
                              "JOV_CALCVALUES", "JOV_CREATIONTREE"})
            parts << QStringLiteral("%1=%2").arg(QLatin1String(t)).arg(Count(t));
        return parts.join(' ');
    }

    std::unique_ptr<TJOVDLWorkerTaskDBAddImage>
    Task(const QString &AFile, TJOVDLOrientation AOrientation = dlOrientationUnknown)
    {
        auto task = std::make_unique<TJOVDLWorkerTaskDBAddImage>();
        task->SetFileName(AFile);
        task->SetOrientation(AOrientation);
        return task;
    }

    int Import(const QString &AFile, int *AImageID = nullptr)
    {
        auto task = Task(AFile);
        const int rc = FExec->DoDBAddImage(task.get());
        if (AImageID)
            *AImageID = task->ImageID();
        return rc;
    }

    std::unique_ptr<TZQGeneralDBQuery> Row(const QString &ASQL, int AID)
    {
        auto q = JOVDLOpenSQL(FCon, TJOVDLSQLStatement(ASQL).AddInteger(QStringLiteral("ID"), AID));
        EXPECT_FALSE(q->Eof()) << ASQL.toStdString() << " " << AID;
        return q;
    }

    QString NodeCaption(int AID, int *AParent = nullptr)
    {
        auto q = Row(QStringLiteral("SELECT CAPTION, PARENT_ID FROM JOV_CREATIONTREE "
                                    "WHERE ID = :ID:"),
                     AID);
        if (q->Eof())
            return QString();
        if (AParent)
            *AParent = q->FieldIsNull(QStringLiteral("PARENT_ID"))
                           ? -1
                           : q->FieldAsInteger(QStringLiteral("PARENT_ID"));
        return q->FieldAsString(QStringLiteral("CAPTION"));
    }

    testcat::TTestCatalogue *FCat = nullptr;
    TJOVDLOptionen FOptionen;
    std::unique_ptr<TJOVDLWorkerThreadDB> FExec;
    TZQGeneralDB FCon;
};

// ---------------------------------------------------------------------------------------------

TEST(ImportPictures, PipelineGivesThePicturesOfTheWholePicturePath)
{
    // The import makes preview, thumbnail and work image band by band on several threads, into
    // the memory of the import before, which keeps the size of the largest picture met and
    // serves smaller ones of any width; the pictures and values must be those of the plain path.
    // Files of other sizes and kinds in between (grey, CMYK, progressive, 4:2:2, 24 MP), so that
    // the reused memory holds another picture of another width each time; with a small preview
    // and with the program's usual one, which the 24 MP file gets from a half-scale decode.
    for (const int previewLimit : {kPreviewLimit, 1200}) {
        TJOVDLOptionen options;
        options.SetLoadImageSize(previewLimit);
        options.SetCompressionImage(80);
        options.SetLoadThumbSize(kThumbLimit);
        options.SetCompressionThumbnail(70);
        options.SetMetaHistogramCutMin(0.002);
        options.SetMetaHistogramCutMax(0.002);
        TJOVDLWorkerThreadDBHelper helper(&options);
        for (const char *name :
             {"camera/mei__Olympus_C2040Z.jpg", "color/deb-libjxl__flower_q85_gray.jpg",
              "orientation/exif-samples__portrait_6.jpg", "camera/mei__Olympus_C2040Z.jpg",
              "large/npm-exif__sony-alpha-6000.jpg", "camera/npm-exif-js__dsc_09827.jpg",
              "color/deb-libjxl__flower_q85_422.jpg", "color/deb-jpegdec__tower_grayscale.jpg",
              "color/mei__Multiple_ICC_segments.jpg",
              "progressive/deb-jpegdec__tower_progressive.jpg",
              "large/npm-exif__sony-alpha-6000.jpg"}) {
            SCOPED_TRACE(QStringLiteral("%1, preview %2")
                             .arg(QLatin1String(name))
                             .arg(previewLimit)
                             .toStdString());
            ExpectPipelineAsPlainPath(helper, Data(QLatin1String(name)));
        }
    }
}

TEST(ImportPictures, PipelineGivesThePlainPathsPicturesForEveryReadableTestFile)
{
    // Every test file that decodes without a fault and gives a preview, one after the other on one
    // helper at the program's usual preview size, so that each meets the memory and the scaling
    // of the file before; and the camera photos of a bulk folder when JOV_BULK_JPEG_DIR names one.
    TJOVDLOptionen options;
    options.SetLoadImageSize(1200);
    options.SetCompressionImage(80);
    options.SetLoadThumbSize(200);
    options.SetCompressionThumbnail(70);
    TJOVDLWorkerThreadDBHelper helper(&options);
    int compared = 0;
    for (const QString &folder : {testenv::TestDataFolder() + QStringLiteral("/jpeg"),
                                  qEnvironmentVariable("JOV_BULK_JPEG_DIR")}) {
        if (folder.isEmpty())
            continue;
        QDirIterator it(folder, {"*.jpg", "*.jpeg", "*.JPG"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = f.readAll();
            int pw = 0;
            int ph = 0;
            try {
                TBitmap32 probe;
                const TJPEGInfo info = DecodeJPEG(bytes, jsEighth, probe);
                if (info.WarningCount > 0)
                    continue;
                helper.PreviewSize(info.Width, info.Height, pw, ph);
                int tw = 0;
                int th = 0;
                TJOVDLWorkerThreadDBHelper::ScaledSize(pw, ph, 200, tw, th);
                TJOVDLWorkerThreadDBHelper::WorkImageWidth(pw, ph);
            } catch (const std::exception &) {
                continue; // refused before any picture is made, by either path
            }
            SCOPED_TRACE(file.toStdString());
            ExpectPipelineAsPlainPath(helper, file);
            ++compared;
        }
    }
    EXPECT_GE(compared, 40);
}

TEST_P(ImportDB, CameraFilesAreStoredAsTheReferenceTableGives)
{
    struct Case
    {
        const char *File;
        int Orientation; // stored value expected
    };
    const Case cases[] = {
        {"camera/mei__Olympus_C2040Z.jpg", 0},
        {"camera/npm-exif-js__dsc_09827.jpg", 0},
        {"gps/deb-goexif__sample1.jpg", 0},
        {"orientation/exif-samples__portrait_6.jpg", 90},
        {"orientation/exif-samples__landscape_3.jpg", 180},
        {"progressive/mei__Sony_DSC-P12.jpg", 0},
        {"large/npm-exif__sony-alpha-6000.jpg", 0},
        {"color/deb-libjxl__flower_q85_gray.jpg", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.File);
        const QString file = Data(QLatin1String(c.File));
        const TReference ref = ReferenceOf(QLatin1String(c.File));
        ASSERT_FALSE(ref.empty());
        auto task = Task(file);
        ASSERT_EQ(FExec->DoDBAddImage(task.get()), 0);
        const int id = task->ImageID();
        ASSERT_GT(id, 0);

        // Image data: the file's own bytes, its size, preview and thumbnail of the set heights.
        const int w = ref.at("ImageWidth").toInt();
        const int h = ref.at("ImageHeight").toInt();
        auto data = Row(QStringLiteral("SELECT * FROM JOV_IMAGEDATA WHERE ID = :ID:"), id);
        EXPECT_EQ(data->FieldAsInteger(QStringLiteral("ORGWIDTH")), w);
        EXPECT_EQ(data->FieldAsInteger(QStringLiteral("ORGHEIGHT")), h);
        EXPECT_TRUE(data->FieldAsBytes(QStringLiteral("ORGIMAGE")) == ReadAll(file));
        TJPEGImage preview;
        preview.LoadFromBytes(data->FieldAsBytes(QStringLiteral("PREVIEWIMAGE")));
        const int ph = std::min(kPreviewLimit, h);
        const int pw = int(std::trunc(double(w) / (double(h) / ph)));
        EXPECT_EQ(preview.Height(), ph);
        EXPECT_EQ(preview.Width(), pw);
        TJPEGImage thumb;
        thumb.LoadFromBytes(data->FieldAsBytes(QStringLiteral("THUMBNAIL")));
        const int th = std::min(kThumbLimit, ph);
        EXPECT_EQ(thumb.Height(), th);
        EXPECT_EQ(thumb.Width(), int(std::trunc(double(pw) / (double(ph) / th))));

        // Image row: fingerprint of the decoded picture, name, orientation, owner, date nodes.
        TJPEGImage full;
        full.LoadFromFile(file);
        auto image = Row(QStringLiteral("SELECT * FROM JOV_IMAGE WHERE IMAGEDATA = :ID:"), id);
        EXPECT_EQ(image->FieldAsString(QStringLiteral("FINGERPRINT")),
                  PlainFingerprint(full.Bitmap()));
        EXPECT_EQ(image->FieldAsString(QStringLiteral("IMAGENAME")), QFileInfo(file).fileName());
        EXPECT_EQ(image->FieldAsInteger(QStringLiteral("ORIENTATION")), c.Orientation);
        EXPECT_EQ(image->FieldAsInteger(QStringLiteral("CREATIONDATE_DAY")), task->CreationDayID());
        EXPECT_NE(image->FieldAsInteger(QStringLiteral("CREATIONDATE")), 0);
        const QString original = ref.at("DateTimeOriginal");
        QDate date = QDateTime::fromString(original, QStringLiteral("yyyy:MM:dd HH:mm:ss")).date();
        if (original.isEmpty())
            date = QFileInfo(file).lastModified().date();
        EXPECT_EQ(task->CreationDay(), date.toString(QStringLiteral("dd.MM.yyyy")));
        EXPECT_EQ(task->CreationMonth(), date.toString(QStringLiteral("MM.yyyy")));
        EXPECT_EQ(task->CreationYear(), date.toString(QStringLiteral("yyyy")));
        int parent = 0;
        EXPECT_EQ(NodeCaption(task->CreationDayID(), &parent), task->CreationDay());
        EXPECT_EQ(parent, task->CreationMonthID());
        EXPECT_EQ(NodeCaption(task->CreationMonthID(), &parent), task->CreationMonth());
        EXPECT_EQ(parent, task->CreationYearID());
        auto owner = Row(QStringLiteral("SELECT NAME FROM JOV_USER WHERE ID = :ID:"),
                         image->FieldAsInteger(QStringLiteral("OWNER")));
        EXPECT_EQ(owner->FieldAsString(QStringLiteral("NAME")), kUser);

        // EXIF row with maker, model and exposure values; GPS where the file has it.
        auto exif = JOVDLOpenSQL(
            FCon,
            TJOVDLSQLStatement(QStringLiteral("SELECT E.*, M.NAME AS MODELNAME FROM JOV_EXIF E "
                                              "LEFT JOIN JOV_EXIF_MODEL M ON M.ID = E.MODELL "
                                              "WHERE E.IMAGE_ID = :ID:"))
                .AddInteger(QStringLiteral("ID"), id));
        const bool hasExif = !ref.at("Make").isEmpty() || !ref.at("Orientation").isEmpty();
        EXPECT_EQ(!exif->Eof(), hasExif);
        if (!ref.at("Make").isEmpty() && !exif->Eof()) {
            EXPECT_EQ(exif->FieldAsString(QStringLiteral("MODELNAME")),
                      ref.at("Model").trimmed().toUpper());
            EXPECT_EQ(exif->FieldAsInteger(QStringLiteral("ISOSPEED")), ref.at("ISO").toInt());
            EXPECT_NEAR(exif->FieldAsFloat(QStringLiteral("FNUMBER")), ref.at("FNumber").toDouble(),
                        1e-6);
            EXPECT_NEAR(exif->FieldAsFloat(QStringLiteral("EXPOSURETIME")),
                        ref.at("ExposureTime").toDouble(), 1e-6);
            EXPECT_NEAR(exif->FieldAsFloat(QStringLiteral("FOCALLENGTH")),
                        ref.at("FocalLength").toDouble(), 1e-6);
            // Every position the file carries is kept, also one written without the version tag.
            if (!ref.at("GPSLatitude").isEmpty() && !ref.at("GPSLongitude").isEmpty()) {
                ASSERT_GT(exif->FieldAsInteger(QStringLiteral("GPS")), 0) << qPrintable(file);
                auto gps = Row(QStringLiteral("SELECT * FROM JOV_EXIF_GPS WHERE ID = :ID:"),
                               exif->FieldAsInteger(QStringLiteral("GPS")));
                EXPECT_NEAR(gps->FieldAsFloat(QStringLiteral("GPSLATITUDE")),
                            ref.at("GPSLatitude").toDouble(), 1e-5);
                EXPECT_NEAR(gps->FieldAsFloat(QStringLiteral("GPSLONGITUDE")),
                            ref.at("GPSLongitude").toDouble(), 1e-5);
            }
        }

        // Computed values from the real image-function library.
        auto calc = Row(QStringLiteral("SELECT * FROM JOV_CALCVALUES WHERE IMAGE_ID = :ID:"), id);
        const int lightness = calc->FieldAsInteger(QStringLiteral("AVERAGELIGHTNESS"));
        EXPECT_GE(lightness, 0);
        EXPECT_LE(lightness, 255);
        const double coverage = calc->FieldAsFloat(QStringLiteral("TONALCOVERAGE"));
        EXPECT_GE(coverage, 0.0);
        EXPECT_LE(coverage, 1.0);
        EXPECT_GE(calc->FieldAsFloat(QStringLiteral("EXPOSURERATING")), 0.0);
    }
    EXPECT_EQ(Count("JOV_IMAGE"), int(std::size(cases)));
}

// The camera's clock readings in the hours of the summer-time changes: the picture is filed under
// the day it was taken, with the EXIF date as written, although the skipped hour does not exist
// in local time (the file's own date, years away, must not stand in for it).
TEST_P(ImportDB, ShootingDatesOfTheSummerTimeChangesAreKeptAsWritten)
{
    using namespace testzone;
    TLocalZone zone(kSummerTimeZone);
    ASSERT_TRUE(TLocalZone::SkipsSpringHour());
    struct Case
    {
        const char *Reading;
        QDate Day;
        QTime Time;
    };
    const Case cases[] = {
        {"2014:03:30 02:30:00", kSpringDay, QTime(2, 30)}, // skipped in local time
        {"2014:10:26 02:30:00", kAutumnDay, QTime(2, 30)}, // happens twice in local time
    };
    const QByteArray pinnedReading("2016:01:28 14:05:09");
    const QByteArray pinned = ReadAll(PinnedFixture());
    ASSERT_EQ(pinned.count(pinnedReading), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Reading);
        Clean();
        QByteArray bytes = pinned;
        const QString file = Write(QStringLiteral("sommerzeit.jpg"),
                                   bytes.replace(pinnedReading, QByteArray(c.Reading)));
        QFile stamp(file);
        ASSERT_TRUE(stamp.open(QIODevice::ReadWrite));
        ASSERT_TRUE(stamp.setFileTime(QDateTime(QDate(2020, 6, 1), QTime(12, 0), Qt::UTC),
                                      QFileDevice::FileModificationTime));
        stamp.close();

        auto task = Task(file);
        ASSERT_EQ(FExec->DoDBAddImage(task.get()), 0);
        EXPECT_EQ(task->CreationDay(), c.Day.toString(QStringLiteral("dd.MM.yyyy")));
        EXPECT_EQ(task->CreationMonth(), c.Day.toString(QStringLiteral("MM.yyyy")));
        auto exif =
            Row(QStringLiteral("SELECT * FROM JOV_EXIF WHERE IMAGE_ID = :ID:"), task->ImageID());
        EXPECT_DOUBLE_EQ(exif->FieldAsFloat(QStringLiteral("SHOOTINGDATE")),
                         EncodeDate(c.Day.year(), c.Day.month(), c.Day.day()) +
                             c.Time.msecsSinceStartOfDay() / 86400000.0);
    }
}

TEST_P(ImportDB, PinnedFileGivesItsFingerprintDateNodesAndExifOrientation)
{
    int id = 0;
    auto task = Task(PinnedFixture());
    ASSERT_EQ(FExec->DoDBAddImage(task.get()), 0);
    id = task->ImageID();
    auto image = Row(QStringLiteral("SELECT * FROM JOV_IMAGE WHERE IMAGEDATA = :ID:"), id);
    // Pinned with the decoder's output: a change in the decoder's pixels shows here.
    EXPECT_EQ(image->FieldAsString(QStringLiteral("FINGERPRINT")),
              QStringLiteral("7EE9E95896B0EE9D"));
    EXPECT_EQ(image->FieldAsInteger(QStringLiteral("ORIENTATION")), 90);
    EXPECT_EQ(task->CreationYear(), QStringLiteral("2016"));
    EXPECT_EQ(task->CreationMonth(), QStringLiteral("01.2016"));
    EXPECT_EQ(task->CreationDay(), QStringLiteral("28.01.2016"));

    // The task's orientation wins over the EXIF tag; the nodes are reused, not doubled.
    Clean();
    auto turned = Task(PinnedFixture(), dlOrientation270);
    ASSERT_EQ(FExec->DoDBAddImage(turned.get()), 0);
    auto again = Row(QStringLiteral("SELECT ORIENTATION FROM JOV_IMAGE WHERE IMAGEDATA = :ID:"),
                     turned->ImageID());
    EXPECT_EQ(again->FieldAsInteger(QStringLiteral("ORIENTATION")), 270);
    EXPECT_EQ(Count("JOV_CREATIONTREE"), 3);

    TJPEGImage jpg;
    jpg.LoadFromFile(PinnedFixture());
    EXPECT_EQ(TJOVDLWorkerThreadDBHelper::FingerPrint(jpg.Bitmap()),
              QStringLiteral("7EE9E95896B0EE9D"));
}

TEST_P(ImportDB, SamePictureAgainIsRefusedAlsoUnderAnotherName)
{
    const QString file = Data(QStringLiteral("gps/deb-goexif__sample1.jpg"));
    ASSERT_EQ(Import(file), 0);
    const QString before = Counts();
    const QString renamed = Write(QStringLiteral("renamed copy.jpg"), ReadAll(file));
    for (const QString &f : {file, renamed}) {
        auto task = Task(f);
        EXPECT_EQ(FExec->DoDBAddImage(task.get()), 4) << f.toStdString();
        EXPECT_EQ(task->ImageID(), 0);
        EXPECT_TRUE(task->CreationDay().isEmpty());
    }
    EXPECT_EQ(Counts(), before);
}

// A file of the same name and file date under the same day is only a hint that a picture comes
// again: a different picture under the very same name, date and day is imported whole, and the
// hinted path still refuses the true duplicate, be it the filed file itself or its picture in
// other bytes.
TEST_P(ImportDB, SameNameAndDateOfADifferentPictureIsImported)
{
    const QDateTime stamp(QDate(2019, 7, 3), QTime(10, 20, 30));
    auto picture = [&](const QString &AFolder, TColor32 AColor) {
        TBitmap32 bitmap;
        bitmap.SetSize(640, 480);
        bitmap.Clear(AColor);
        for (int y = 0; y < 480; y += 7)
            bitmap.ScanLine(y)[y] = 0xFF102030; // a picture, not a flat colour
        EXPECT_TRUE(QDir().mkpath(testenv::TempFolder() + AFolder));
        const QString path =
            Write(AFolder + QStringLiteral("/IMG_0001.jpg"), EncodeJPEG(bitmap, 90));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite) &&
                    f.setFileTime(stamp, QFileDevice::FileModificationTime));
        return path;
    };
    const QString first = picture(QStringLiteral("card1"), 0xFF808080);
    const QString second = picture(QStringLiteral("card2"), 0xFF4080C0);

    int firstID = 0;
    ASSERT_EQ(Import(first, &firstID), 0);
    int secondID = 0;
    ASSERT_EQ(Import(second, &secondID), 0);
    EXPECT_NE(secondID, firstID);
    EXPECT_EQ(Count("JOV_IMAGE"), 2);
    EXPECT_EQ(Count("JOV_CREATIONTREE"), 3);
    auto data = Row(QStringLiteral("SELECT * FROM JOV_IMAGEDATA WHERE ID = :ID:"), secondID);
    EXPECT_TRUE(data->FieldAsBytes(QStringLiteral("ORGIMAGE")) == ReadAll(second));
    EXPECT_FALSE(data->FieldAsBytes(QStringLiteral("PREVIEWIMAGE")).isEmpty());
    EXPECT_FALSE(data->FieldAsBytes(QStringLiteral("THUMBNAIL")).isEmpty());

    const QString before = Counts();
    EXPECT_EQ(Import(first), 4);
    EXPECT_EQ(Import(second), 4);
    EXPECT_EQ(Counts(), before);

    // The first picture once more in other bytes (a comment added) under that name and date: not
    // the file that is filed, so the picture's fingerprint decides.
    QByteArray commented = ReadAll(first);
    commented.insert(2, QByteArray::fromHex("FFFE0006") + QByteArray("jov!"));
    ASSERT_TRUE(QDir().mkpath(testenv::TempFolder() + QStringLiteral("card3")));
    const QString third = Write(QStringLiteral("card3/IMG_0001.jpg"), commented);
    {
        QFile f(third);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) &&
                    f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(Import(third), 4);
    EXPECT_EQ(Counts(), before);
}

// The file's bytes, date nodes and owner are written while the picture is still being decoded; a
// duplicate or a failure of the picture threads takes all of them back, and the ids they used up
// leave no trace in the next import.
TEST_P(ImportDB, EarlyWritesOfADuplicateOrAFailedPictureAreTakenBack)
{
    const QString first = Data(QStringLiteral("gps/deb-goexif__sample1.jpg"));
    const QString other = Data(QStringLiteral("camera/mei__Olympus_C2040Z.jpg"));
    int firstID = 0;
    ASSERT_EQ(Import(first, &firstID), 0);
    const QString before = Counts();
    const int users = Count("JOV_USER");

    // A duplicate under another name and owner: no image data, node or user stays.
    FOptionen.SetDBUser(QStringLiteral("someone else"));
    EXPECT_EQ(Import(Write(QStringLiteral("again.jpg"), ReadAll(first))), 4);
    EXPECT_EQ(Counts(), before);
    EXPECT_EQ(Count("JOV_USER"), users);

    // The pictures fail (no thumbnail size) after the early writes of a new picture.
    FOptionen.SetLoadThumbSize(0);
    EXPECT_EQ(Import(other), 1);
    EXPECT_EQ(Counts(), before);
    EXPECT_EQ(Count("JOV_USER"), users);

    // The next import is whole: its own bytes with preview and thumbnail in its image-data row.
    FOptionen.SetLoadThumbSize(kThumbLimit);
    int otherID = 0;
    ASSERT_EQ(Import(other, &otherID), 0);
    EXPECT_GT(otherID, firstID);
    auto data = Row(QStringLiteral("SELECT * FROM JOV_IMAGEDATA WHERE ID = :ID:"), otherID);
    EXPECT_TRUE(data->FieldAsBytes(QStringLiteral("ORGIMAGE")) == ReadAll(other));
    TJPEGImage original;
    original.LoadFromFile(other);
    TJPEGImage preview;
    preview.LoadFromBytes(data->FieldAsBytes(QStringLiteral("PREVIEWIMAGE")));
    EXPECT_EQ(preview.Height(), std::min(kPreviewLimit, original.Height()));
    TJPEGImage thumb;
    thumb.LoadFromBytes(data->FieldAsBytes(QStringLiteral("THUMBNAIL")));
    EXPECT_EQ(thumb.Height(), std::min(kThumbLimit, preview.Height()));
    EXPECT_EQ(Count("JOV_IMAGEDATA"), 2);
    EXPECT_EQ(Count("JOV_IMAGE"), 2);
}

TEST_P(ImportDB, FailureAfterAnyWriteLeavesNoRow)
{
    const QString file = Data(QStringLiteral("gps/deb-goexif__sample1.jpg"));
    for (const char *step : {"ImageDataAdd", "CreationTree", "Owner", "ImageAddMainData",
                             "ExifInsert", "CalcInsert", "MetaDoAssignment"}) {
        SCOPED_TRACE(step);
        FOptionen.SetMetaConnectAktiv(QLatin1String(step) == QLatin1String("MetaDoAssignment"));
        bool reached = false;
        FExec->OnImportStep = [&](const QString &AStep) {
            if (AStep == QLatin1String(step)) {
                reached = true;
                throw std::runtime_error("injected");
            }
        };
        auto task = Task(file);
        EXPECT_EQ(FExec->DoDBAddImage(task.get()), 1);
        EXPECT_TRUE(reached);
        EXPECT_EQ(task->ImageID(), 0);
        EXPECT_EQ(Counts(), QStringLiteral("JOV_IMAGEDATA=0 JOV_IMAGE=0 JOV_EXIF=0 "
                                           "JOV_EXIF_GPS=0 JOV_CALCVALUES=0 JOV_CREATIONTREE=0"));
    }
    // The executor is not left in a transaction: the next import goes through.
    FExec->OnImportStep = nullptr;
    EXPECT_EQ(Import(file), 0);
}

TEST_P(ImportDB, HostileFilesFailWithoutRows)
{
    const QByteArray good = ReadAll(Data(QStringLiteral("camera/mei__Olympus_C2040Z.jpg")));
    ASSERT_FALSE(good.isEmpty());
    // The declared size of the frame set to 65000 x 65000: refused before any picture memory.
    QByteArray absurd = good;
    // The last frame header is the picture's own (the first may be the EXIF thumbnail's).
    const int sof = int(absurd.lastIndexOf(QByteArray("\xFF\xC0", 2)));
    ASSERT_GT(sof, 0);
    for (int i : {5, 7}) {
        absurd[sof + i] = char(0xFD);
        absurd[sof + i + 1] = char(0xE8);
    }

    struct Case
    {
        const char *Name;
        QString File;
        int Expected;
    };
    const std::vector<Case> cases = {
        {"truncated", Write("truncated.jpg", good.left(good.size() * 2 / 3)), 1},
        {"extraneous bytes", Data("broken/mei__issue_121.jpg"), 1},
        {"zero size", Write("empty.jpg", QByteArray()), 1},
        {"absurd declared size", Write("absurd.jpg", absurd), 1},
        {"text", Write("text.jpg", "no picture at all"), 1},
        {"vanished", testenv::TempFolder() + "gone.jpg", 2},
        {"folder", testenv::TempFolder(), 2},
        {"cut-short camera file", Data("broken/mei__User_Comment_Encoding.jpg"), 1},
        {"DNL height", Data("broken/mei__beach.jpg"), 1},
        {"bad Huffman code",
         Write("huffman.jpg", damagedjpeg::WithBadHuffmanCode(
                                  ReadAll(Data(QStringLiteral("camera/mei__Casio_EX-S1.jpg"))))),
         1},
        {"EXIF prefix without picture", Data("broken/deb-goexif__huge_tag_exif.jpg"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Import(c.File), c.Expected);
        EXPECT_EQ(Count("JOV_IMAGEDATA"), 0);
        EXPECT_EQ(Count("JOV_IMAGE"), 0);
        EXPECT_EQ(Count("JOV_CREATIONTREE"), 0);
    }
}

// A photo another program made far larger than the machine's memory (sparse: the rest is a hole)
// is refused before anything of it is read: the catalogue would keep the whole file. The reason
// names its size and the bound.
TEST_P(ImportDB, AFileLargerThanAnyPhotoIsRefusedUnreadWithItsSize)
{
    const QString file =
        Write("riesig.jpg", ReadAll(Data(QStringLiteral("camera/mei__Olympus_C2040Z.jpg"))));
    if (::truncate(QFile::encodeName(file).constData(), qint64(64) << 30) != 0)
        GTEST_SKIP() << "the system refuses a file of 64 GB here";
    ClearWorkerFailure();
    EXPECT_EQ(Import(file), 1);
    EXPECT_EQ(WorkerTaskReason(1).toStdString(),
              "Die Datei ist 64,0 GB groß; in den Katalog nimmt das Programm Fotodateien bis "
              "256 MB auf (er speichert jede ganz), größere schreibt keine Kamera.");
    EXPECT_EQ(Count("JOV_IMAGEDATA"), 0);
    EXPECT_EQ(Count("JOV_IMAGE"), 0);
    QFile::remove(file);
}

TEST_P(ImportDB, SizesThatGiveNoPreviewEndWithOneNotACrash)
{
    const QString file = Data(QStringLiteral("camera/mei__Olympus_C2040Z.jpg"));
    // A picture so flat that a work image 500 high of its shape would need gigabytes: its
    // pictures are bounded to their boxes instead, and it is stored.
    TBitmap32 flat(8000, 2);
    flat.Clear(0xFF808080u);
    const QString flatFile = Write(QStringLiteral("flat.jpg"), EncodeJPEG(flat, 80));
    struct Case
    {
        const char *Name;
        QString File;
        int Preview, Thumb;
    };
    const Case cases[] = {
        {"preview limit 0", file, 0, kThumbLimit},
        {"preview limit -1", file, -1, kThumbLimit},
        {"thumbnail limit 0", file, kPreviewLimit, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        FOptionen.SetLoadImageSize(c.Preview);
        FOptionen.SetLoadThumbSize(c.Thumb);
        EXPECT_EQ(Import(c.File), 1);
        EXPECT_EQ(Count("JOV_IMAGEDATA"), 0);
    }
    // A limit above the picture's height keeps its size; a 1 x 1 picture is enlarged to the work
    // image and stored.
    FOptionen.SetLoadImageSize(100000);
    FOptionen.SetLoadThumbSize(1);
    EXPECT_EQ(Import(file), 0);
    EXPECT_EQ(Import(Data(QStringLiteral("color/deb-libjxl__1x1_exif_xmp.jpg"))), 0);
    FOptionen.SetLoadImageSize(kPreviewLimit);
    FOptionen.SetLoadThumbSize(kThumbLimit);
    EXPECT_EQ(Import(flatFile), 0);
    EXPECT_EQ(Count("JOV_IMAGEDATA"), 3);
}

TEST_P(ImportDB, LibraryMissingStoresNotComputed)
{
    // A program folder without the image-function library: every call fails.
    testenv::MakeProgramFolder({});
    int id = 0;
    ASSERT_EQ(Import(Data(QStringLiteral("camera/npm-exif-js__dsc_09827.jpg")), &id), 0);
    auto calc = Row(QStringLiteral("SELECT * FROM JOV_CALCVALUES WHERE IMAGE_ID = :ID:"), id);
    EXPECT_EQ(calc->FieldAsInteger(QStringLiteral("AVERAGELIGHTNESS")), -1);
    EXPECT_EQ(calc->FieldAsFloat(QStringLiteral("TONALCOVERAGE")), -1.0);
    EXPECT_LT(calc->FieldAsFloat(QStringLiteral("EXPOSURERATING")), 0.0);
}

TEST_P(ImportDB, PreCheckAnswersBeforeAnyTransaction)
{
    const QString file = Data(QStringLiteral("camera/mei__Olympus_C2040Z.jpg"));
    auto empty = Task(QString());
    EXPECT_EQ(FExec->DoDBAddImage(empty.get()), 2);
    auto keyword = std::make_unique<TJOVDLWorkerTaskDBKeywordAdd>();
    EXPECT_EQ(FExec->DoDBKeyWordAdd(keyword.get()), 2); // empty keyword
    FExec->DisConnectDB();
    EXPECT_EQ(Import(file), 3);
    FExec->SetWritable(false);
    EXPECT_EQ(Import(file), 10);
    EXPECT_FALSE(FExec->ConnectDB());
    EXPECT_EQ(FExec->DoDBDummy(nullptr), 0);
    FExec->SetWritable(true);
    ASSERT_TRUE(FExec->ConnectDB());
    EXPECT_EQ(Count("JOV_IMAGEDATA"), 0);
    EXPECT_EQ(Import(file), 0);
}

TEST_P(ImportDB, OtherTasksRunInTheirTransactions)
{
    int id = 0;
    ASSERT_EQ(Import(Data(QStringLiteral("camera/mei__Olympus_C2040Z.jpg")), &id), 0);
    int other = 0;
    ASSERT_EQ(Import(Data(QStringLiteral("camera/npm-exif-js__dsc_09827.jpg")), &other), 0);

    auto add = std::make_unique<TJOVDLWorkerTaskDBKeywordAdd>();
    add->SetID(id);
    add->SetKeyword(QStringLiteral("O'Brien 50%"));
    EXPECT_EQ(FExec->DoDBKeyWordAdd(add.get()), 0);
    EXPECT_EQ(FExec->DoDBKeyWordAdd(add.get()), 8);

    auto album = std::make_unique<TJOVDLWorkerTaskDBAlbumAdd>();
    album->SetName(QStringLiteral("Urlaub"));
    EXPECT_EQ(FExec->DoDBAlbumAdd(album.get()), 0);
    EXPECT_GT(album->ID(), 0);
    auto link = std::make_unique<TJOVDLWorkerTaskDBImageAlbumConnect>();
    link->SetImageID(id);
    link->SetAlbumID(album->ID());
    EXPECT_EQ(FExec->DoDBConnectImageAlbum(link.get()), 0);

    auto turn = std::make_unique<TJOVDLWorkerTaskDBModOrientation>();
    turn->SetImageID(id);
    turn->SetOrientation(dlOrientation180);
    EXPECT_EQ(FExec->DoDBModOrientation(turn.get()), 0);
    EXPECT_EQ(Row(QStringLiteral("SELECT ORIENTATION FROM JOV_IMAGE WHERE IMAGEDATA = :ID:"), id)
                  ->FieldAsInteger(QStringLiteral("ORIENTATION")),
              180);

    // Deleting the image takes its rows, its keyword links and its own day node with it; the
    // other image's nodes stay.
    auto del = std::make_unique<TJOVDLWorkerTaskDBDelImage>();
    del->SetImageID(id);
    EXPECT_EQ(FExec->DoDBDelImage(del.get()), 0);
    ASSERT_EQ(del->KeywordList()->Count(), 1);
    EXPECT_EQ(del->KeywordList()->Get(0)->Keyword(), QStringLiteral("O'Brien 50%"));
    EXPECT_GT(del->CreationDayID(), 0);
    EXPECT_EQ(Count("JOV_IMAGE"), 1);
    EXPECT_EQ(Count("JOV_SCHLAGWORT_IMAGE"), 0);
    EXPECT_EQ(Count("JOV_ALBUM_IMAGE"), 0);

    // A deleted image again: nothing found, nothing written, success.
    auto again = std::make_unique<TJOVDLWorkerTaskDBDelImage>();
    again->SetImageID(id);
    EXPECT_EQ(FExec->DoDBDelImage(again.get()), 0);
    EXPECT_EQ(again->CreationDayID(), -1);
}

TEST_P(ImportDB, ExportsAndThePhotoIndexShowEachPhotoAsTheProgramDoes)
{
    // Each photo is imported as the user imports it; the catalogue keeps its orientation from the
    // EXIF tag, and the user's turn ("Nach rechts drehen") is stored over it.
    const struct
    {
        const char *Label;
        int StoredAs; // the turn the stored picture needs, as an EXIF tag
        int Exif;     // the tag written into the file
        bool TurnedRight;
    } cases[] = {
        {"no EXIF block", 0, 0, false},
        {"tag 1, upright", 1, 1, false},
        {"tag 6, turned right", 6, 6, false},
        {"tag 3, upside down", 3, 3, false},
        {"tag 8, turned left", 8, 8, false},
        {"tag 2, mirrored: shown as stored", 2, 2, false},
        {"lying, tag 1, turned right by the user", 6, 1, true},
    };
    const QString folder = testenv::TempFolder() + QStringLiteral("turned/");
    const QString resized = folder + QStringLiteral("resized/");
    const QString original = folder + QStringLiteral("original/");
    ASSERT_TRUE(QDir().mkpath(resized) && QDir().mkpath(original));
    auto index = std::make_unique<TJOVDLWorkerTaskDBImageIndex>();
    index->SetSaveFileName(folder + QStringLiteral("index.jpg"));
    int shade = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        const QString file = folder + QString::fromUtf8(c.Label) + QStringLiteral(".jpg");
        ASSERT_TRUE(turnedphotos::WriteJpeg(file, c.StoredAs, c.Exif, shade));
        shade += 6;
        int id = -1;
        ASSERT_EQ(Import(file, &id), 0);
        if (c.TurnedRight) {
            auto turn = std::make_unique<TJOVDLWorkerTaskDBModOrientation>();
            turn->SetImageID(id);
            turn->SetOrientation(dlOrientation90);
            ASSERT_EQ(FExec->DoDBModOrientation(turn.get()), 0);
        }
        index->AddItem(QString::number(id), QString::fromUtf8(c.Label));

        // "Feste Länge der langen Seite" 80: the upright 100 x 160 photo at 50 x 80.
        auto small = std::make_unique<TJOVDLWorkerTaskDBExport>();
        small->SetID(id);
        small->SetPath(resized);
        small->SetSizeMode(esmFixLong);
        small->SetParamValue(80);
        small->SetResizeMode(ermInterpolation);
        ASSERT_EQ(FExec->DoDBExport(small.get()), 0);
        TJPEGImage exported;
        exported.LoadFromFile(resized + small->FileName());
        const TBitmap32 picture = exported.Bitmap();
        EXPECT_EQ(picture.Width(), 50);
        EXPECT_EQ(picture.Height(), 80);
        EXPECT_EQ(turnedphotos::Seen(picture), "upright");

        // "Originalgröße": the stored bytes, EXIF block and all.
        auto whole = std::make_unique<TJOVDLWorkerTaskDBExport>();
        whole->SetID(id);
        whole->SetPath(original);
        whole->SetSizeMode(esmNormal);
        whole->SetParamValue(-1);
        ASSERT_EQ(FExec->DoDBExport(whole.get()), 0);
        QFile written(original + whole->FileName());
        QFile source(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll() == source.readAll());
    }

    FOptionen.SetFIWidth(1000);
    FOptionen.SetFIThumbWidth(150);
    FOptionen.SetFIThumbHeight(150);
    ASSERT_EQ(FExec->DoDBImageIndex(index.get()), 0);
    TJPEGImage jpg;
    jpg.LoadFromFile(index->SaveFileName());
    const TBitmap32 sheet = jpg.Bitmap();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].Label);
        const TRect area = turnedphotos::IndexPictureArea(i);
        EXPECT_EQ(turnedphotos::Seen(sheet, turnedphotos::DrawnBox(sheet, area)), "upright");
    }
}

TEST_P(ImportDB, RegisteredExecutorImportsThroughTheWorker)
{
    RegisterWorkerThreadDB();
    {
        TJOVDLWorker worker(&FOptionen);
        ASSERT_TRUE(worker.ConnectDB());
        int doneID = 0;
        QString doneDay;
        auto task = Task(PinnedFixture());
        task->OnTaskDone = [&](TObject *ASender) {
            auto *t = static_cast<TJOVDLWorkerTaskDBAddImage *>(ASender);
            doneID = t->ImageID();
            doneDay = t->CreationDay();
        };
        worker.AddTask(task.release());
        worker.AddTask(Task(PinnedFixture()).release());
        ASSERT_TRUE(testenv::WaitUntil([&] { return worker.WorkerDoneCount() == 2; }, 60000));
        EXPECT_EQ(worker.GetTaskDone(0)->Return(), 0);
        EXPECT_EQ(worker.GetTaskDone(1)->Return(), 4);
        EXPECT_GT(doneID, 0);
        EXPECT_EQ(doneDay, QStringLiteral("28.01.2016"));
        worker.DisConnectDB();
    }
    SetWorkerDBExecutorFactory(nullptr);
    EXPECT_EQ(Count("JOV_IMAGE"), 1);
}

// Queued imports through the worker: once the running import knows its picture is new, the next
// file's decodes start ahead. The probe sees which files were started ahead and holds or fails the
// first import at its main row, i.e. after the next file's decodes were started.
class TAheadProbe
{
public:
    // With AFail the first import's main row fails; otherwise the import holds there until
    // Release.
    void Install(TJOVDLWorkerThreadDB &AExec, const QString &ANext, bool AFail)
    {
        AExec.OnLookAhead = [this](const QString &AFile) {
            std::lock_guard<std::mutex> guard(FLock);
            FAhead << AFile;
        };
        AExec.OnImportStep = [this, ANext, AFail](const QString &AStep) {
            if (AStep != QLatin1String("ImageAddMainData"))
                return;
            std::unique_lock<std::mutex> guard(FLock);
            if (FReached || !FAhead.contains(ANext))
                return;
            FReached = true;
            if (AFail)
                throw std::runtime_error("injected");
            FChanged.wait_for(guard, std::chrono::seconds(60), [&] { return FReleased; });
        };
    }
    bool Reached() const
    {
        std::lock_guard<std::mutex> guard(FLock);
        return FReached;
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> guard(FLock);
            FReleased = true;
        }
        FChanged.notify_all();
    }
    QStringList Ahead() const
    {
        std::lock_guard<std::mutex> guard(FLock);
        return FAhead;
    }

private:
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    bool FReached = false;
    bool FReleased = false;
    QStringList FAhead;
};

class ImportAhead : public ImportDB
{
protected:
    const QString FFirst = Data(QStringLiteral("camera/mei__Olympus_C2040Z.jpg"));
    const QString FNext = Data(QStringLiteral("gps/deb-goexif__sample1.jpg"));
    const QString FLast = Data(QStringLiteral("camera/npm-exif-js__dsc_09827.jpg"));

    // Queues the three files on a worker of its own, all before the first starts; ANextID gets
    // the image id of the second once it is done.
    std::unique_ptr<TJOVDLWorker> QueueThree(TAheadProbe &AProbe, bool AFail, int &ANextID)
    {
        // The main thread's queue of synchronised calls is made before the worker thread that
        // uses it.
        CheckSynchronize(0);
        auto exec = std::make_unique<TJOVDLWorkerThreadDB>(&FOptionen);
        AProbe.Install(*exec, FNext, AFail);
        auto worker = std::make_unique<TJOVDLWorker>(&FOptionen, std::move(exec));
        EXPECT_TRUE(worker->ConnectDB());
        worker->Pause();
        for (const QString &f : {FFirst, FNext, FLast}) {
            auto task = Task(f);
            if (f == FNext)
                task->OnTaskDone = [&ANextID](TObject *ASender) {
                    ANextID = static_cast<TJOVDLWorkerTaskDBAddImage *>(ASender)->ImageID();
                };
            worker->AddTask(task.release());
        }
        worker->Resume();
        return worker;
    }

    // The next file, imported with its work done ahead as image AID, stores what a plain import
    // of it stores.
    void ExpectAsPlainImport(int AID)
    {
        ASSERT_GT(AID, 0);
        const QByteArray stored = Pictures(AID);
        EXPECT_FALSE(stored.isEmpty());
        JOVDLExecSQL(FCon, TJOVDLSQLStatement(QStringLiteral("DELETE FROM JOV_IMAGE WHERE "
                                                             "IMAGEDATA = :ID:"))
                               .AddInteger(QStringLiteral("ID"), AID));
        int plainID = 0;
        ASSERT_EQ(Import(FNext, &plainID), 0);
        EXPECT_TRUE(Pictures(plainID) == stored);
    }

    QByteArray Pictures(int AID)
    {
        auto q = Row(QStringLiteral("SELECT D.PREVIEWIMAGE, D.THUMBNAIL, I.FINGERPRINT FROM "
                                    "JOV_IMAGEDATA D JOIN JOV_IMAGE I ON I.IMAGEDATA = D.ID "
                                    "WHERE D.ID = :ID:"),
                     AID);
        if (q->Eof())
            return QByteArray();
        return q->FieldAsBytes(QStringLiteral("PREVIEWIMAGE")) + '|' +
               q->FieldAsBytes(QStringLiteral("THUMBNAIL")) + '|' +
               q->FieldAsString(QStringLiteral("FINGERPRINT")).toLatin1();
    }
};

// The running import fails after the next file's decodes started: the next import takes them and
// is stored whole; the failed one leaves no row.
TEST_P(ImportAhead, FailureOfTheRunningImportLeavesTheWorkAheadToItsOwnTask)
{
    TAheadProbe probe;
    int nextID = 0;
    {
        auto worker = QueueThree(probe, true, nextID);
        ASSERT_TRUE(testenv::WaitUntil([&] { return worker->WorkerDoneCount() == 3; }, 60000));
        EXPECT_EQ(worker->GetTaskDone(0)->Return(), 1);
        EXPECT_EQ(worker->GetTaskDone(1)->Return(), 0);
        EXPECT_EQ(worker->GetTaskDone(2)->Return(), 0);
        EXPECT_EQ(probe.Ahead(), QStringList({FNext, FLast}));
        worker->DisConnectDB();
    }
    EXPECT_EQ(Count("JOV_IMAGE"), 2);
    EXPECT_EQ(Count("JOV_IMAGEDATA"), 2);
    ExpectAsPlainImport(nextID);
}

// The worker ends while the next file is decoded ahead: the running import finishes, the next
// one writes nothing, its decodes are stopped, and a later import of that file is whole.
TEST_P(ImportAhead, WorkerEndingWithWorkAheadWritesNothingForTheFileNotReached)
{
    TAheadProbe probe;
    int nextID = 0;
    {
        auto worker = QueueThree(probe, false, nextID);
        ASSERT_TRUE(testenv::WaitUntil([&] { return probe.Reached(); }, 60000));
        worker->Pause();
        probe.Release();
        ASSERT_TRUE(testenv::WaitUntil([&] { return worker->WorkerDoneCount() == 1; }, 60000));
        EXPECT_EQ(worker->GetTaskDone(0)->Return(), 0);
        EXPECT_EQ(probe.Ahead(), QStringList({FNext}));
        worker->DisConnectDB();
    }
    EXPECT_EQ(nextID, 0);
    EXPECT_EQ(Count("JOV_IMAGE"), 1);
    EXPECT_EQ(Count("JOV_IMAGEDATA"), 1);
    ASSERT_EQ(Import(FNext, &nextID), 0);
    ExpectAsPlainImport(nextID);
}

INSTANTIATE_TEST_SUITE_P(Systems, ImportAhead, testing::Values(System::MariaDB, System::Firebird),
                         [](const testing::TestParamInfo<System> &AInfo) {
                             return std::string(testcat::SystemName(AInfo.param));
                         });

INSTANTIATE_TEST_SUITE_P(Systems, ImportDB, testing::Values(System::MariaDB, System::Firebird),
                         [](const testing::TestParamInfo<System> &AInfo) {
                             return std::string(testcat::SystemName(AInfo.param));
                         });

} // namespace
