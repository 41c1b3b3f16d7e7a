// The import through the web back-end: camera JPEGs go through the write worker to the loopback
// peer, which runs the statements on a catalogue of its own (the MySQL catalogue scripts turned
// into SQLite). The checks read what the peer stored straight from its database file: the preview
// in place of the file's bytes, no higher than 600 pixels and compressed at quality 50 whatever the
// settings say, the preview's size as the stored size, and every id as the peer's replies gave it.

#include "cJOVDLOptionen.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDone.h"
#include "cJOVDLWorkerTasks.h"
#include "cJOVDLWorkerThreadDB.h"
#include "claIniFile.h"
#include "claJPEGImage.h"
#include "claZQGeneralDB.h"
#include "claZQGeneralDBQuery.h"
#include "claZQJPEGImage.h"
#include "testenv.h"
#include "uFormat.h"
#include "uJPEGCodec.h"
#include "webdb_catalogue.h"
#include "webdbpeer.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

constexpr int kWebPreviewHeight = 600;
constexpr int kThumbLimit = 80;
constexpr int kFirstImageID = 7001;
constexpr int kFirstNodeID = 301;

QString Data(const QString &ARelative)
{
    return testenv::TestDataFolder() + QStringLiteral("/jpeg/") + ARelative;
}

QByteArray ReadAll(const QString &AFile)
{
    QFile f(AFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The quantisation tables of a JPEG (its DQT segments in file order): they tell the quality that
// the encoder was given.
QByteArray QuantisationTables(const QByteArray &AJpeg)
{
    QByteArray tables;
    int at = 2;
    while (at + 4 <= AJpeg.size() && uchar(AJpeg[at]) == 0xFF) {
        const uchar marker = uchar(AJpeg[at + 1]);
        const int length = (uchar(AJpeg[at + 2]) << 8) | uchar(AJpeg[at + 3]);
        if (marker == 0xDA) // start of scan: no tables follow
            break;
        if (marker == 0xDB)
            tables += AJpeg.mid(at + 4, length - 2);
        at += 2 + length;
    }
    return tables;
}

QByteArray TablesOfQuality(int AQuality)
{
    TBitmap32 picture(16, 16);
    picture.Clear(0xFF808080u);
    return QuantisationTables(EncodeJPEG(picture, AQuality));
}

quint64 Bits(double AValue)
{
    return std::bit_cast<quint64>(AValue);
}

// The catalogue for the peer, with ids far from 1, so that an id that does not come from the
// peer's reply shows.
QStringList CatalogueStatements()
{
    QStringList statements = testweb::CatalogueStatements();
    if (statements.isEmpty())
        return statements;
    statements << QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES "
                                 "('JOV_IMAGEDATA', %1), ('JOV_CREATIONTREE', %2)")
                      .arg(kFirstImageID - 1)
                      .arg(kFirstNodeID - 1);
    return statements;
}

struct TStored
{
    QByteArray OrgImage, Preview, Thumbnail;
    int OrgWidth = 0, OrgHeight = 0;
};

class WebImport : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString dbFile = testenv::TempFolder() + QStringLiteral("webcatalogue.db");
        {
            QFile create(dbFile);
            ASSERT_TRUE(create.open(QIODevice::WriteOnly));
        }
        FCatalogue.SetDriver(gdSQLite);
        FCatalogue.Connect(dbFile);
        ASSERT_TRUE(FCatalogue.Connected());
        const QStringList statements = CatalogueStatements();
        ASSERT_GT(statements.size(), 20);
        for (const QString &sql : statements)
            FCatalogue.ExecSQL(sql);

        FPeer = std::make_unique<TWebDBPeer>(dbFile);
        ASSERT_TRUE(FPeer->Running()) << "python3 peer did not start";

        FOptionen.SetDBProtocol(QStringLiteral("jov-web-db"));
        FOptionen.SetDBODBC(
            TIniFile(qEnvironmentVariable("JOV_SOURCE_DIR") + QStringLiteral("/data/odbc.ini"))
                .ReadString(QStringLiteral("WEBDB"), QStringLiteral("jov-web-db"), QString()));
        FOptionen.SetDBHostName(FPeer->Base());
        FOptionen.SetDBUser(QStringLiteral("web importer"));
        FOptionen.SetDBPassword(QStringLiteral("pass;word"));
        // Settings that the web back-end must not use for its preview.
        FOptionen.SetLoadImageSize(300);
        FOptionen.SetCompressionImage(90);
        FOptionen.SetLoadThumbSize(kThumbLimit);
        FOptionen.SetCompressionThumbnail(70);
        FOptionen.SetMetaHistogramCutMin(0.002);
        FOptionen.SetMetaHistogramCutMax(0.002);
        FOptionen.SetMetaConnectAktiv(false);

        RegisterWorkerThreadDB();
        FWorker = std::make_unique<TJOVDLWorker>(&FOptionen);
        ASSERT_TRUE(FWorker->ConnectDB());
    }

    void TearDown() override
    {
        if (FWorker) {
            FWorker->DisConnectDB();
            FWorker.reset();
        }
        SetWorkerDBExecutorFactory(nullptr);
    }

    // Imports one file through the worker; the result code, and the task's out-values when the
    // import succeeded.
    int Import(const QString &AFile, int &AImageID, int &ADayID)
    {
        AImageID = 0;
        ADayID = 0;
        auto task = std::make_unique<TJOVDLWorkerTaskDBAddImage>();
        task->SetFileName(AFile);
        task->SetOrientation(dlOrientationUnknown);
        task->OnTaskDone = [&](TObject *ASender) {
            auto *done = static_cast<TJOVDLWorkerTaskDBAddImage *>(ASender);
            AImageID = done->ImageID();
            ADayID = done->CreationDayID();
        };
        const int index = FWorker->WorkerDoneCount();
        FWorker->AddTask(std::move(task));
        if (!testenv::WaitUntil([&] { return FWorker->WorkerDoneCount() > index; }, 60000)) {
            ADD_FAILURE() << "import did not end";
            return -1;
        }
        return FWorker->GetTaskDone(index)->Return();
    }

    std::unique_ptr<TZQGeneralDBQuery> Select(const QString &ASQL, int AID)
    {
        auto q = FCatalogue.CreateQuery();
        q->SQL().Add(ASQL);
        q->Params().ParamByName(QStringLiteral("ID"))->SetInteger(AID);
        q->Open();
        return q;
    }

    int Count(const char *ATable)
    {
        int n = -1;
        FCatalogue.SelectOneValue(
            n, QStringLiteral("SELECT COUNT(*) AS N FROM ") + QLatin1String(ATable),
            QStringLiteral("N"));
        return n;
    }

    // The ids the peer answered to the inserts into a table, in the order of the requests.
    QList<int> RepliedIDs(const QString &ATable)
    {
        QList<int> ids;
        for (const QJsonValue &request : FPeer->Log()) {
            const QString doc =
                request[QStringLiteral("fields")][0][QStringLiteral("data")].toString();
            if (request[QStringLiteral("script")].toString() == QLatin1String("execsql.php") &&
                doc.contains(QStringLiteral("<sql>INSERT INTO ") + ATable + QLatin1Char(' ')))
                ids << request[QStringLiteral("reply")].toString().toInt();
        }
        return ids;
    }

    TJOVDLOptionen FOptionen;
    TZQGeneralDB FCatalogue; // the peer's database file, read directly
    std::unique_ptr<TWebDBPeer> FPeer;
    std::unique_ptr<TJOVDLWorker> FWorker;
};

TEST_F(WebImport, PreviewStandsInForTheFileWithTheIdsThePeerGave)
{
    const char *const files[] = {
        "large/npm-exif__sony-alpha-6000.jpg",       // 6000 x 4000
        "large/mei__Apple_iPhone_5.jpg",             // 3264 x 2448, GPS, upside down
        "large/mei__Samsung_SM-J327T1.jpg",          // 2576 x 1932, EXIF orientation 6
        "color/deb-libjxl__flower_q85_gray.jpg",     // grey, no EXIF
        "orientation/exif-samples__landscape_6.jpg", // 450 x 600: exactly the limit
        "gps/deb-goexif__sample1.jpg",               // 500 x 375: below the limit
    };
    const QByteArray quality50 = TablesOfQuality(50);
    ASSERT_NE(quality50, TablesOfQuality(FOptionen.CompressionImage()));
    QSet<int> ids;
    for (const char *name : files) {
        SCOPED_TRACE(name);
        const QString file = Data(QLatin1String(name));
        TZQJPEGImage original;
        original.LoadFromFile(file);
        const int w = original.OriginalWidth();
        const int h = original.OriginalHeight();
        ASSERT_GT(h, 0);

        FPeer->Reset();
        int id = 0;
        int dayID = 0;
        ASSERT_EQ(Import(file, id, dayID), 0);
        EXPECT_EQ(RepliedIDs(QStringLiteral("JOV_IMAGEDATA")), QList<int>{id});
        EXPECT_GE(id, kFirstImageID);
        EXPECT_FALSE(ids.contains(id));
        ids.insert(id);

        auto data = Select(QStringLiteral("SELECT * FROM JOV_IMAGEDATA WHERE ID = :ID:"), id);
        ASSERT_FALSE(data->Eof());
        const QByteArray stored = data->FieldAsBytes(QStringLiteral("ORGIMAGE"));
        const QByteArray preview = data->FieldAsBytes(QStringLiteral("PREVIEWIMAGE"));
        EXPECT_TRUE(stored == preview) << "the preview in place of the file";
        EXPECT_FALSE(stored == ReadAll(file));
        TJPEGImage picture;
        picture.LoadFromBytes(preview);
        const int ph = std::min(kWebPreviewHeight, h);
        const int pw = int(std::trunc(double(w) / (double(h) / ph)));
        EXPECT_EQ(picture.Height(), ph);
        EXPECT_EQ(picture.Width(), pw);
        EXPECT_EQ(data->FieldAsInteger(QStringLiteral("ORGWIDTH")), pw);
        EXPECT_EQ(data->FieldAsInteger(QStringLiteral("ORGHEIGHT")), ph);
        EXPECT_TRUE(QuantisationTables(preview) == quality50) << "compressed at quality 50";
        TJPEGImage thumb;
        thumb.LoadFromBytes(data->FieldAsBytes(QStringLiteral("THUMBNAIL")));
        EXPECT_EQ(thumb.Height(), std::min(kThumbLimit, ph));

        // The image row and its day node carry the ids from the replies.
        auto image = Select(QStringLiteral("SELECT * FROM JOV_IMAGE WHERE IMAGEDATA = :ID:"), id);
        ASSERT_FALSE(image->Eof());
        EXPECT_EQ(image->FieldAsString(QStringLiteral("IMAGENAME")), QFileInfo(file).fileName());
        EXPECT_EQ(image->FieldAsInteger(QStringLiteral("CREATIONDATE_DAY")), dayID);
        // Year, month and day are inserted in this order, the day only when it is new.
        const QList<int> nodes = RepliedIDs(QStringLiteral("JOV_CREATIONTREE"));
        EXPECT_TRUE(nodes.isEmpty() || nodes.last() == dayID);
        EXPECT_GE(dayID, kFirstNodeID);

        // The camera's numbers come back bit for bit.
        const TZQExif *exif = original.Exif();
        auto row = Select(QStringLiteral("SELECT * FROM JOV_EXIF WHERE IMAGE_ID = :ID:"), id);
        ASSERT_EQ(!row->Eof(), exif->HasExif());
        if (exif->HasExif()) {
            EXPECT_EQ(Bits(row->FieldAsFloat(QStringLiteral("SHOOTINGDATE"))),
                      Bits(QDateTimeToTDateTime(exif->ShootingDate())));
            EXPECT_EQ(Bits(row->FieldAsFloat(QStringLiteral("EXPOSURETIME"))),
                      Bits(exif->ExposureTime()));
            EXPECT_EQ(Bits(row->FieldAsFloat(QStringLiteral("FNUMBER"))), Bits(exif->FNumber()));
            if (!row->FieldIsNull(QStringLiteral("GPS"))) {
                auto gps = Select(QStringLiteral("SELECT * FROM JOV_EXIF_GPS WHERE ID = :ID:"),
                                  row->FieldAsInteger(QStringLiteral("GPS")));
                ASSERT_FALSE(gps->Eof());
                EXPECT_EQ(Bits(gps->FieldAsFloat(QStringLiteral("GPSLATITUDE"))),
                          Bits(exif->GPSLatitude()));
                EXPECT_EQ(Bits(gps->FieldAsFloat(QStringLiteral("GPSLONGITUDE"))),
                          Bits(exif->GPSLongitude()));
            }
        }
    }
    EXPECT_EQ(Count("JOV_IMAGEDATA"), int(std::size(files)));

    // The same picture again, also under another name: refused, nothing written.
    const QString again = testenv::TempFolder() + QStringLiteral("O'Brien 50% :NAME:.jpg");
    ASSERT_TRUE(QFile::copy(Data(QLatin1String(files[1])), again));
    for (const QString &file : {Data(QLatin1String(files[1])), again}) {
        int id = 0;
        int dayID = 0;
        EXPECT_EQ(Import(file, id, dayID), 4);
    }
    EXPECT_EQ(Count("JOV_IMAGEDATA"), int(std::size(files)));
    EXPECT_EQ(Count("JOV_IMAGE"), int(std::size(files)));
}

// A name with apostrophe, percent sign and placeholder-like text is stored as it stands.
// A commit the peer refuses (by a failure word or an HTTP error) or never answers (the connection
// drops): the import fails with a German reason, its done handler never runs, and the peer keeps
// nothing of it. A refusal is a failure; a commit without an answer is told as what it is, a
// write whose fate is not known, never as not imported.
TEST_F(WebImport, ACommitRefusedOrUnansweredFailsTheTaskWithItsGermanReason)
{
    const QString file = Data(QStringLiteral("gps/deb-goexif__sample1.jpg"));
    const QString unknown =
        QStringLiteral("Die Verbindung zum Server ist beim Speichern abgerissen. Ob die "
                       "Änderungen gespeichert wurden, ist nicht bekannt; bitte im Katalog "
                       "nachsehen.");
    struct Case
    {
        QByteArray Reply;
        int Status; // 0: the connection drops before any answer
        QString Reason;
        bool OutcomeUnknown;
    };
    const Case cases[] = {
        {"invalid", 200,
         QStringLiteral("Die Änderungen wurden nicht gespeichert: Der Server hat die Transaktion "
                        "abgelehnt (Antwort „invalid“)."),
         false},
        {"false", 200,
         QStringLiteral("Die Änderungen wurden nicht gespeichert: Der Server hat die Transaktion "
                        "abgelehnt (Antwort „false“)."),
         false},
        {"error: deadlock", 500,
         QStringLiteral("Die Änderungen wurden nicht gespeichert: Der Server hat beim Speichern "
                        "mit einem Fehler geantwortet (HTTP-Status 500)."),
         false},
        {"", 0, unknown, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Reply.toStdString() + " status " + std::to_string(c.Status));
        FPeer->Reset();
        FPeer->SetReply(QStringLiteral("committrans.php"), c.Reply, c.Status);
        const int index = FWorker->WorkerDoneCount();
        int id = 0;
        int dayID = 0;
        EXPECT_EQ(Import(file, id, dayID), 1);
        EXPECT_EQ(id, 0) << "the done handler ran for a write the peer did not keep";
        EXPECT_EQ(FWorker->GetTaskDone(index)->Reason(), c.Reason);
        EXPECT_EQ(FWorker->GetTaskDone(index)->OutcomeUnknown(), c.OutcomeUnknown);
        FPeer->Reset(); // the peer drops the transaction it was told to keep open
        EXPECT_EQ(Count("JOV_IMAGEDATA"), 0);
    }
    FPeer->Reset();
    int id = 0;
    int dayID = 0;
    EXPECT_EQ(Import(file, id, dayID), 0) << "the next import goes through";
    EXPECT_GT(id, 0);
    EXPECT_FALSE(FWorker->GetTaskDone(FWorker->WorkerDoneCount() - 1)->OutcomeUnknown());
}

TEST_F(WebImport, HostileFileNameIsStoredAsItStands)
{
    const QString file = testenv::TempFolder() + QStringLiteral("O'Brien 50% :NAME: \"x\".jpg");
    ASSERT_TRUE(QFile::copy(Data(QStringLiteral("camera/mei__Olympus_C2040Z.jpg")), file));
    int id = 0;
    int dayID = 0;
    ASSERT_EQ(Import(file, id, dayID), 0);
    auto image =
        Select(QStringLiteral("SELECT IMAGENAME FROM JOV_IMAGE WHERE IMAGEDATA = :ID:"), id);
    ASSERT_FALSE(image->Eof());
    EXPECT_EQ(image->FieldAsString(QStringLiteral("IMAGENAME")), QFileInfo(file).fileName());
}

} // namespace
