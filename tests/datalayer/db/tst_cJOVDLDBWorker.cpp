// The catalogue writers on a real MariaDB catalogue and an embedded Firebird catalogue, each call
// inside a transaction as the worker runs it (begin, call, commit; roll back on an exception):
// lookups, albums and meta albums, ratings, titles, categories, keyword sequences with the
// co-occurrence matrix and the keyword-id blob checked against the links, image deletion, exports,
// and row ids read back per connection while another connection inserts.

#include "cJOVDLCalcData.h"
#include "cJOVDLDB.h"
#include "cJOVDLDBSQL.h"
#include "cJOVDLDBWorker.h"
#include "cJOVDLDBWorkerKeywords.h"
#include "cJOVDLDataImageRating.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLMetaDecisionTree.h"
#include "cJOVDLMetaParameter.h"
#include "cJOVDLOptionen.h"
#include "catalogue_fixture.h"
#include "claBitmap32.h"
#include "claJPEGImage.h"
#include "claZQExif.h"
#include "claZQGeneralDB.h"
#include "claZQGeneralDBQuery.h"
#include "testenv.h"
#include "uFileSave.h"
#include "uFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

using testcat::System;

namespace {

const QString kHostile = QStringLiteral("O'Brien\\ 50% :AUTOR: Müller–Grüße");
const QString kUser = QStringLiteral("jov-tester");

const TJOVDLDBSQL &S()
{
    return *GlobalDBSQL();
}

using Pairs = std::map<std::pair<int, int>, int>;

class DBWorker : public testcat::TSharedCatalogueSuite
{
protected:
    void SetUp() override
    {
        JOV_SHARED_CATALOGUE(FCat, 4);
        FDB = Open();
        ASSERT_TRUE(FDB);
    }

    std::unique_ptr<TJOVDLDB> Open()
    {
        FOptionen.SetDBProtocol(FCat->Protocol());
        FOptionen.SetDBDatabase(FCat->DatabaseName());
        FOptionen.SetDBUser(kUser);
        FOptionen.SetClientIdent(QStringLiteral("client 'A'"));
        auto db = std::make_unique<TJOVDLDB>(&FOptionen);
        const int rc = db->Connect(FCat->Driver(), FCat->ConnectionString());
        EXPECT_EQ(rc, 0);
        return rc == 0 ? std::move(db) : nullptr;
    }

    TJOVDLDBWorker *W() const { return FDB->Worker(); }
    TJOVDLDBWorkerKeywords *K() const { return FDB->WorkerKeywords(); }
    TZQGeneralDB &Con() const { return *FDB->Con(); }

    // One writer call the way the worker's executor runs it.
    template <class F> void Tx(F ABody, TJOVDLDB *ADB = nullptr)
    {
        TJOVDLDB *db = ADB ? ADB : FDB.get();
        db->BeginTrans();
        try {
            ABody();
            db->CommitTrans();
        } catch (...) {
            db->RollbackTrans();
            throw;
        }
    }
    template <class F> bool TxFails(F ABody)
    {
        try {
            Tx(ABody);
        } catch (const std::exception &) {
            return true;
        }
        return false;
    }

    int Int(const QString &ASQL, int AID, const QString &AField)
    {
        int value = -1;
        JOVDLSelectOneValue(Con(), TJOVDLSQLStatement(ASQL).AddInteger(QStringLiteral("ID"), AID),
                            AField, value);
        return value;
    }
    QString Text(const QString &ASQL, int AID, const QString &AField)
    {
        QString value;
        JOVDLSelectOneValue(Con(), TJOVDLSQLStatement(ASQL).AddInteger(QStringLiteral("ID"), AID),
                            AField, value);
        return value;
    }
    int Count(const QString &ATable, const QString &AColumn, int AID)
    {
        return Int(
            QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE %2 = :ID:").arg(ATable, AColumn),
            AID, QStringLiteral("N"));
    }

    // A stored image on its own date nodes; the title is set afterwards like the user would.
    int NewImage(const QString &ADay = QStringLiteral("17.05.2031"))
    {
        static int serial = 0;
        const QString fingerprint =
            QStringLiteral("%1%2").arg(int(GetParam())).arg(++serial, 15, 10, QLatin1Char('0'));
        const QString month = ADay.mid(3);
        const QString year = ADay.mid(6);
        int id = -1;
        Tx([&] {
            const int y = W()->CreationTreeAdd(year, -1);
            const int m = W()->CreationTreeAdd(month, y);
            const int d = W()->CreationTreeAdd(ADay, m);
            const int owner = W()->GetUserID(kUser);
            id =
                W()->ImageDataAdd(JpegFile(), QByteArray("preview"), QByteArray("thumb"), 400, 300);
            W()->ImageAddMainData(id, fingerprint, owner, y, m, d, 12345,
                                  QStringLiteral("/fotos/bild.jpg"), 0);
        });
        return id;
    }

    // A 400 x 300 JPEG file in the test's temp folder.
    QString JpegFile()
    {
        if (FJpeg.isEmpty()) {
            TBitmap32 bitmap(400, 300);
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 400; ++x)
                    bitmap.SetPixel(x, y,
                                    0xFF000000u | unsigned(x % 256) << 16 | unsigned(y % 256));
            TJPEGImage jpeg;
            jpeg.Assign(bitmap);
            FJpeg = QDir(testenv::TempFolder()).filePath(QStringLiteral("source.jpg"));
            jpeg.SaveToFile(FJpeg);
        }
        return FJpeg;
    }

    // Links with STATUS > 0 per image.
    std::map<int, std::set<int>> Attached()
    {
        std::map<int, std::set<int>> result;
        auto q = JOVDLOpenSQL(Con(), TJOVDLSQLStatement(QStringLiteral(
                                         "SELECT SCHLAGWORT_ID, IMAGE_ID FROM JOV_SCHLAGWORT_IMAGE "
                                         "WHERE STATUS > 0")));
        for (; !q->Eof(); q->Next())
            result[q->FieldAsInteger(S().FieldImageID())].insert(
                q->FieldAsInteger(S().FieldSchlagwortID()));
        return result;
    }

    std::set<int> KeywordIds(int AImage)
    {
        const QString sql =
            QStringLiteral("SELECT KEYWORD_IDS FROM JOV_IMAGE WHERE IMAGEDATA = :ID:");
        auto q =
            JOVDLOpenSQL(Con(), TJOVDLSQLStatement(sql).AddInteger(QStringLiteral("ID"), AImage));
        std::set<int> ids;
        if (q->Eof() || q->FieldIsNull(S().FieldKeywordIDs()))
            return ids;
        const QByteArray blob = q->FieldAsBytes(S().FieldKeywordIDs());
        TJOVDLKeywordList list;
        list.LoadFromStream(&blob);
        for (int i = 0; i < list.Count(); ++i)
            ids.insert(list.Get(i)->ID());
        EXPECT_EQ(int(ids.size()), list.Count()) << "an id twice in KEYWORD_IDS of " << AImage;
        return ids;
    }

    // The matrix as stored must be what the links give, and every image's KEYWORD_IDS its
    // attached set.
    void ExpectKeywordInvariants()
    {
        const auto attached = Attached();
        Pairs expected;
        for (const auto &[image, keywords] : attached)
            for (int a : keywords)
                for (int b : keywords)
                    if (a != b)
                        ++expected[{a, b}];
        Pairs stored;
        auto q = JOVDLOpenSQL(
            Con(), TJOVDLSQLStatement(QStringLiteral("SELECT SCHLAGWORT1, SCHLAGWORT2, ANZAHL FROM "
                                                     "JOV_SCHLAGWORT_MATRIX")));
        for (; !q->Eof(); q->Next()) {
            const std::pair<int, int> key{q->FieldAsInteger(S().FieldSchlagwort1()),
                                          q->FieldAsInteger(S().FieldSchlagwort2())};
            EXPECT_EQ(stored.count(key), 0u) << "pair stored twice";
            stored[key] = q->FieldAsInteger(S().FieldAnzahl());
        }
        EXPECT_EQ(stored, expected);
        auto images = JOVDLOpenSQL(
            Con(), TJOVDLSQLStatement(QStringLiteral("SELECT IMAGEDATA FROM JOV_IMAGE")));
        std::vector<int> ids;
        for (; !images->Eof(); images->Next())
            ids.push_back(images->FieldAsInteger(S().FieldImageData()));
        for (int image : ids) {
            const auto it = attached.find(image);
            EXPECT_EQ(KeywordIds(image), it == attached.end() ? std::set<int>() : it->second)
                << "image " << image;
        }
    }

    int KeywordID(const QString &ACaption)
    {
        int id = -1;
        JOVDLSelectOneValue(Con(), S().SelectKeywordID(ACaption), S().FieldID(), id);
        return id;
    }

    int Add(int AImage, const QString &AKeyword)
    {
        int rc = -1;
        Tx([&] { rc = K()->KeywordAdd(AImage, K()->KeywordGetID(AKeyword), AKeyword); });
        return rc;
    }

    testcat::TTestCatalogue *FCat = nullptr;
    TJOVDLOptionen FOptionen;
    std::unique_ptr<TJOVDLDB> FDB;
    QString FJpeg;
};

TEST_P(DBWorker, LookupsInsertOnceAndHostileTextsStayExact)
{
    int user = 0, again = 0, source = 0, sourceAgain = 0, autor = 0, m1 = 0, m2 = 0;
    Tx([&] {
        user = W()->GetUserID(kHostile);
        again = W()->GetUserID(kHostile);
        source = W()->SourceIdentGetID(kHostile);
        sourceAgain = W()->SourceIdentGetID(kHostile);
        autor = W()->GetAutorID(kHostile);
        m1 = W()->ExifGetModell(QStringLiteral("e-m1"), QStringLiteral("olympus"));
        m2 = W()->ExifGetModell(QStringLiteral("E-M1"), QStringLiteral("OM System"));
        EXPECT_EQ(W()->SourceIdentGetID(QString()), -1);
    });
    EXPECT_GT(user, 0);
    EXPECT_EQ(again, user);
    EXPECT_EQ(sourceAgain, source);
    EXPECT_EQ(m1, m2) << "one model name, one row, whatever its maker";
    EXPECT_EQ(Text(QStringLiteral("SELECT NAME FROM JOV_USER WHERE ID = :ID:"), user,
                   QStringLiteral("NAME")),
              kHostile);
    EXPECT_EQ(Text(QStringLiteral("SELECT IDENT FROM JOV_SOURCEIDENTS WHERE ID = :ID:"), source,
                   QStringLiteral("IDENT")),
              kHostile);
    EXPECT_EQ(Text(QStringLiteral("SELECT AUTOR FROM JOV_AUTOR WHERE ID = :ID:"), autor,
                   QStringLiteral("AUTOR")),
              kHostile);
    EXPECT_EQ(Text(QStringLiteral("SELECT NAME FROM JOV_EXIF_MODEL WHERE ID = :ID:"), m1,
                   QStringLiteral("NAME")),
              QStringLiteral("E-M1"));
}

TEST_P(DBWorker, IdThatDoesNotComeBackRaisesAndRollsBack)
{
    const QString ghost = QStringLiteral("ghost user");
    W()->SetDBProtocol(QString()); // no way to read an id back
    EXPECT_TRUE(TxFails([&] { W()->GetUserID(ghost); }));
    W()->SetDBProtocol(FCat->Protocol());
    int id = -1;
    EXPECT_FALSE(JOVDLSelectOneValue(Con(), S().SelectUserID(ghost), S().FieldID(), id));

    const int image = NewImage();
    EXPECT_TRUE(TxFails([&] { K()->KeywordAdd(image, -1, QStringLiteral("x")); }));
    EXPECT_TRUE(TxFails([&] { W()->ImageAlbumConnect(image, -1, 1); }));
    EXPECT_TRUE(TxFails([&] { W()->AlbumAdd(0, -1, QStringLiteral("ohne Besitzer"), {}, -1); }));
}

TEST_P(DBWorker, TwoConnectionsInsertingAtOnceGetTheirOwnIds)
{
    std::unique_ptr<TJOVDLDB> other = Open();
    ASSERT_TRUE(other);
    FDB->BeginTrans();
    other->BeginTrans();
    std::vector<std::pair<int, QString>> rows;
    for (int i = 0; i < 3; ++i) {
        const QString a = QStringLiteral("a-%1").arg(i);
        const QString b = QStringLiteral("b-%1").arg(i);
        const int idA = W()->GetUserID(a);
        const int idB = other->Worker()->GetUserID(b);
        // The first connection's last insert is still its own, not the other session's.
        EXPECT_EQ(W()->GetLastInsertID(QStringLiteral("GEN_JOV_USER")), idA);
        EXPECT_NE(idA, idB);
        rows.emplace_back(idA, a);
        rows.emplace_back(idB, b);
    }
    FDB->CommitTrans();
    other->CommitTrans();
    for (const auto &[id, name] : rows)
        EXPECT_EQ(Text(QStringLiteral("SELECT NAME FROM JOV_USER WHERE ID = :ID:"), id,
                       QStringLiteral("NAME")),
                  name);
}

// The same with two threads inserting at the same time, each on its own connection.
TEST_P(DBWorker, TwoThreadsInsertingLookupsGetTheirOwnIds)
{
    constexpr int kRows = 15;
    std::vector<std::pair<int, QString>> rows[2];
    QString errors[2];
    auto run = [&](int AThread) {
        try {
            TJOVDLOptionen optionen;
            optionen.SetDBProtocol(FCat->Protocol());
            optionen.SetDBDatabase(FCat->DatabaseName());
            TJOVDLDB db(&optionen);
            if (db.Connect(FCat->Driver(), FCat->ConnectionString()) != 0)
                throw Exception(QStringLiteral("no catalogue"));
            for (int i = 0; i < kRows; ++i) {
                const QString name = QStringLiteral("t%1-%2").arg(AThread).arg(i);
                db.BeginTrans();
                try {
                    const int id = db.Worker()->GetUserID(name);
                    const int keyword =
                        db.Worker()->InsertWithID(TJOVDLSQLStatement(S().InsertKeyword())
                                                      .AddString(S().FieldCaption(), name)
                                                      .AddInteger(S().FieldOwner(), id)
                                                      .AddInteger(S().FieldSource(), id),
                                                  QStringLiteral("GEN_JOV_SCHLAGWORTE"));
                    db.CommitTrans();
                    rows[AThread].emplace_back(id, name);
                    rows[AThread].emplace_back(-keyword, name);
                } catch (...) {
                    db.RollbackTrans();
                    throw;
                }
            }
        } catch (const std::exception &e) {
            errors[AThread] = ExceptionMessage(e);
        }
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    first.join();
    second.join();
    EXPECT_EQ(errors[0], QString());
    EXPECT_EQ(errors[1], QString());
    for (const auto &list : rows) {
        EXPECT_EQ(list.size(), size_t(2 * kRows));
        for (const auto &[id, name] : list)
            if (id > 0)
                EXPECT_EQ(Text(QStringLiteral("SELECT NAME FROM JOV_USER WHERE ID = :ID:"), id,
                               QStringLiteral("NAME")),
                          name);
            else
                EXPECT_EQ(KeywordID(name), -id);
    }
}

TEST_P(DBWorker, AlbumsKeepTheirTextsAndDeleteDepthFirst)
{
    const QString description = QStringLiteral("Grüße aus Köln – 😀 ") + kHostile;
    const int image = NewImage();
    int top = 0, childA = 0, childB = 0, owner = 0;
    Tx([&] {
        owner = W()->GetUserID(kUser);
        top = W()->AlbumAdd(owner, -1, kHostile, description, -1);
        childA = W()->AlbumAdd(owner, top, QStringLiteral("A"), QString(), -1);
        childB = W()->AlbumAdd(owner, top, QStringLiteral("B"), QStringLiteral("b"), -1);
        W()->ImageAlbumConnect(image, childA, 1);
        W()->ImageAlbumConnect(image, top, 1);
    });
    const QString sql = QStringLiteral("SELECT CAPTION, DISCRIPTION, PARENT_ID FROM JOV_ALBUM "
                                       "WHERE ID = :ID:");
    EXPECT_EQ(Text(sql, top, QStringLiteral("CAPTION")), kHostile);
    EXPECT_EQ(Text(sql, top, QStringLiteral("DISCRIPTION")), description);
    EXPECT_EQ(Int(sql, childB, QStringLiteral("PARENT_ID")), top);

    Tx([&] { W()->AlbumEdit(childB, QStringLiteral("B2"), description, -1); });
    EXPECT_EQ(Text(sql, childB, QStringLiteral("CAPTION")), QStringLiteral("B2"));
    EXPECT_EQ(Text(sql, childB, QStringLiteral("DISCRIPTION")), description);

    Tx([&] { W()->AlbumDelete(top); });
    for (int id : {top, childA, childB}) {
        EXPECT_EQ(Count(QStringLiteral("JOV_ALBUM"), QStringLiteral("ID"), id), 0);
        EXPECT_EQ(Count(QStringLiteral("JOV_ALBUM_IMAGE"), QStringLiteral("ALBUM_ID"), id), 0);
    }
}

// ImageAlbumConnect: (stored status or none, asked status) -> stored status afterwards.
TEST_P(DBWorker, AlbumLinkStatusTable)
{
    struct Case
    {
        int before;
        int asked;
        int after;
    };
    const Case cases[] = {{-1, 1, 1}, {-1, 2, 2}, {-1, 0, 0}, {0, 2, 0}, {0, 0, 0},
                          {0, 1, 1},  {1, 2, 2},  {2, 1, 1},  {1, 0, 0}};
    int album = 0;
    Tx([&] { album = W()->AlbumAdd(W()->GetUserID(kUser), -1, QStringLiteral("S"), {}, -1); });
    for (const Case &c : cases) {
        const int image = NewImage();
        if (c.before >= 0)
            Tx([&] { W()->ImageAlbumConnect(image, album, c.before); });
        Tx([&] { W()->ImageAlbumConnect(image, album, c.asked); });
        int status = -1;
        JOVDLSelectOneValue(Con(), S().SelectAlbumImage(album, image), S().FieldStatus(), status);
        EXPECT_EQ(status, c.after) << c.before << " + " << c.asked;
        EXPECT_EQ(Count(QStringLiteral("JOV_ALBUM_IMAGE"), QStringLiteral("IMAGE_ID"), image), 1);
    }
}

TEST_P(DBWorker, MetaAlbumsAssignOnceAndGoWithTheirLastAlbum)
{
    const QString name = QStringLiteral("Meta ") + kHostile;
    const QString owner = QStringLiteral("Ö'wner\\ %");
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                       "<metadata><name>m</name><elemente>"
                                       "<element typ=\"OWNER\"><o>%1</o></element>"
                                       "</elemente></metadata>")
                            .arg(owner.toHtmlEscaped());
    int meta = 0, album1 = 0, album2 = 0;
    Tx([&] {
        meta = W()->AlbumMetaSaveOrUpdate(name, xml);
        EXPECT_EQ(W()->AlbumMetaSaveOrUpdate(name, xml), meta) << "found by name";
        const int user = W()->GetUserID(kUser);
        album1 = W()->AlbumAdd(user, -1, QStringLiteral("M1"), {}, meta);
        album2 = W()->AlbumAdd(user, -1, QStringLiteral("M2"), {}, meta);
    });
    EXPECT_EQ(Text(QStringLiteral("SELECT DATA FROM JOV_META WHERE ID = :ID:"), meta,
                   QStringLiteral("DATA")),
              xml);

    // A fresh writer reads the stored descriptions into its tree.
    std::unique_ptr<TJOVDLDB> fresh = Open();
    ASSERT_TRUE(fresh);
    Tx([&] { EXPECT_EQ(fresh->Worker()->AlbumMetaInit(), 0); }, fresh.get());
    TJOVDLMetaParameter probe;
    probe.SetOwner(owner);
    EXPECT_TRUE(fresh->Worker()->AlbumMetaDecisionTree()->Search(&probe).contains(meta));

    const int image = NewImage();
    Tx([&] { W()->MetaDoAssignment(image, &probe); });
    for (int album : {album1, album2}) {
        int status = -1;
        JOVDLSelectOneValue(Con(), S().SelectAlbumImage(album, image), S().FieldStatus(), status);
        EXPECT_EQ(status, 2);
    }
    EXPECT_EQ(Count(QStringLiteral("JOV_ALBUM_IMAGE"), QStringLiteral("IMAGE_ID"), image), 2);

    Tx([&] { W()->AlbumDelete(album1); });
    EXPECT_EQ(Count(QStringLiteral("JOV_META"), QStringLiteral("ID"), meta), 1) << "still used";
    Tx([&] { W()->AlbumDelete(album2); });
    EXPECT_EQ(Count(QStringLiteral("JOV_META"), QStringLiteral("ID"), meta), 0);
    EXPECT_FALSE(W()->AlbumMetaDecisionTree()->Search(&probe).contains(meta));
}

TEST_P(DBWorker, RatingKeepsAll36Values)
{
    const int image = NewImage();
    for (int round = 0; round < 2; ++round) { // insert, then update
        TJOVDLDataDBImageRating rating;
        rating.SetRating(round ? 0.25 : 4.75);
        for (int n = 1; n <= 5; ++n) {
            rating.SetSub(n, (n * 3 + round) % 21 / 4.0);
            for (int m = 1; m <= 6; ++m)
                rating.SetSubSub(n, m, (n + m + round) % 6);
        }
        Tx([&] { W()->ImageRatingSave(image, &rating); });
        auto q = JOVDLOpenSQL(
            Con(), TJOVDLSQLStatement(
                       QStringLiteral("SELECT * FROM JOV_IMAGERATING WHERE IMAGE_ID = :ID:"))
                       .AddInteger(QStringLiteral("ID"), image));
        ASSERT_FALSE(q->Eof());
        TJOVDLDataDBImageRating back;
        back.LoadRatingsFromDB(
            q->FieldAsInteger(S().FieldRating()), q->FieldAsInteger(S().FieldSubs()),
            q->FieldAsInteger(S().FieldSubSubs1()), q->FieldAsInteger(S().FieldSubSubs2()),
            q->FieldAsInteger(S().FieldSubSubs3()), q->FieldAsInteger(S().FieldSubSubs4()),
            q->FieldAsInteger(S().FieldSubSubs5()));
        EXPECT_EQ(back.Rating(), rating.Rating());
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(back.Sub(n), rating.Sub(n)) << n;
            for (int m = 1; m <= 6; ++m)
                EXPECT_EQ(back.SubSub(n, m), rating.SubSub(n, m)) << n << "." << m;
        }
        q.reset();
        EXPECT_EQ(Count(QStringLiteral("JOV_IMAGERATING"), QStringLiteral("IMAGE_ID"), image), 1);
    }
}

TEST_P(DBWorker, TitleAuthorDescriptionStoredAsTyped)
{
    const int image = NewImage();
    const QString sql = QStringLiteral("SELECT IMAGENAME, ABSTRACT, AUTOR FROM JOV_IMAGE "
                                       "WHERE IMAGEDATA = :ID:");
    Tx([&] { W()->IPTCSave(image, kHostile, QStringLiteral("Ä ") + kHostile, kHostile + "\n2"); });
    EXPECT_EQ(Text(sql, image, QStringLiteral("IMAGENAME")), kHostile);
    EXPECT_EQ(Text(sql, image, QStringLiteral("ABSTRACT")), kHostile + "\n2");
    const int autor = Int(sql, image, QStringLiteral("AUTOR"));
    EXPECT_EQ(Text(QStringLiteral("SELECT AUTOR FROM JOV_AUTOR WHERE ID = :ID:"), autor,
                   QStringLiteral("AUTOR")),
              QStringLiteral("Ä ") + kHostile);
    // An empty author keeps the stored one.
    Tx([&] { W()->IPTCSave(image, QStringLiteral("t"), QString(), QString()); });
    EXPECT_EQ(Int(sql, image, QStringLiteral("AUTOR")), autor);
    EXPECT_EQ(Text(sql, image, QStringLiteral("IMAGENAME")), QStringLiteral("t"));
}

TEST_P(DBWorker, CategoriesNestConnectAndDelete)
{
    int top = 0, child = 0, keyword = 0;
    Tx([&] {
        top = W()->KeywordCategoryAdd(-1, kHostile, QStringLiteral("c1"));
        child = W()->KeywordCategoryAdd(top, QStringLiteral("Kind"), QStringLiteral("c1"));
        keyword = K()->KeywordGetID(QStringLiteral("Kategorie-Wort"));
        W()->KeywordCategoryConnectKeyword(child, keyword);
        W()->KeywordCategoryConnectKeyword(child, keyword); // stays one row
        W()->KeywordCategoryEdit(top, kHostile + "2", QStringLiteral("c2"));
    });
    EXPECT_EQ(Text(QStringLiteral("SELECT NAME FROM JOV_SCHLAGWORT_KAT WHERE ID = :ID:"), top,
                   QStringLiteral("NAME")),
              kHostile + "2");
    EXPECT_EQ(Int(QStringLiteral("SELECT PARENT_ID FROM JOV_SCHLAGWORT_KAT WHERE ID = :ID:"), child,
                  QStringLiteral("PARENT_ID")),
              top);
    const QString status =
        QStringLiteral("SELECT STATUS FROM JOV_SW_KAT_SW WHERE SCHLAGWORT_KAT_ID = :ID:");
    const QString links = QStringLiteral("JOV_SW_KAT_SW");
    EXPECT_EQ(Count(links, QStringLiteral("SCHLAGWORT_KAT_ID"), child), 1);
    EXPECT_EQ(Int(status, child, QStringLiteral("STATUS")), 1);
    Tx([&] { W()->KeywordCategoryDisconnectKeywords(child); });
    EXPECT_EQ(Int(status, child, QStringLiteral("STATUS")), 0);
    Tx([&] { W()->KeywordCategoryDelete(top); });
    EXPECT_EQ(Count(QStringLiteral("JOV_SCHLAGWORT_KAT"), QStringLiteral("ID"), child), 0);
    EXPECT_EQ(Count(QStringLiteral("JOV_SCHLAGWORT_KAT"), QStringLiteral("ID"), top), 0);
    EXPECT_EQ(Count(links, QStringLiteral("SCHLAGWORT_KAT_ID"), child), 0);
}

TEST_P(DBWorker, KeywordSequencesKeepMatrixAndIdBlobInStep)
{
    const QString a = QStringLiteral("Berg ") + kHostile, b = QStringLiteral("See"),
                  k = QStringLiteral("Käse"), x = QStringLiteral("Wolke");
    const int i1 = NewImage(), i2 = NewImage(), i3 = NewImage();
    EXPECT_EQ(Add(i1, a), 0);
    EXPECT_EQ(Add(i1, b), 0);
    EXPECT_EQ(Add(i2, a), 0);
    EXPECT_EQ(Add(i1, k), 0);
    EXPECT_EQ(Add(i1, k), 8) << "attached already";
    EXPECT_EQ(Add(i3, x), 0);
    EXPECT_EQ(Add(i3, k), 0);
    ExpectKeywordInvariants();
    EXPECT_EQ(KeywordIds(i1), (std::set<int>{KeywordID(a), KeywordID(b), KeywordID(k)}));

    Tx([&] { K()->KeywordRemove(i1, k); });
    ExpectKeywordInvariants();
    Tx([&] { K()->KeywordRemove(i1, QStringLiteral("nie gespeichert")); });
    EXPECT_EQ(KeywordID(QStringLiteral("nie gespeichert")), -1) << "remove inserts nothing";
    EXPECT_EQ(Add(i1, k), 0) << "a detached link attaches again";
    Tx([&] { K()->KeywordRemove(i1, k); });
    EXPECT_EQ(Add(i2, k), 0);
    Tx([&] { K()->KeywordRemove(i2, k); });

    // Merge k into b: i3 carries k and gets b; the detached links of i1 and i2 to k are not
    // moved.
    Tx([&] { K()->KeywordMerge(KeywordID(k), KeywordID(b), b); });
    EXPECT_EQ(KeywordID(k), -1);
    EXPECT_EQ(KeywordIds(i3), (std::set<int>{KeywordID(x), KeywordID(b)}));
    EXPECT_EQ(KeywordIds(i1), (std::set<int>{KeywordID(a), KeywordID(b)}));
    EXPECT_EQ(KeywordIds(i2), (std::set<int>{KeywordID(a)}));
    ExpectKeywordInvariants();

    // A merge with a keyword the catalogue does not hold, or with itself, fails and changes
    // nothing (it would otherwise be reported as done).
    EXPECT_TRUE(TxFails([&] { K()->KeywordMerge(KeywordID(x), -1, QStringLiteral("fehlt")); }));
    EXPECT_TRUE(TxFails([&] { K()->KeywordMerge(-1, KeywordID(b), b); }));
    EXPECT_TRUE(TxFails([&] { K()->KeywordMerge(KeywordID(b), KeywordID(b), b); }));
    EXPECT_EQ(KeywordIds(i3), (std::set<int>{KeywordID(x), KeywordID(b)}));

    // Deleting a rewrites the id lists of i1 and i2.
    Tx([&] { K()->KeywordDelete(KeywordID(a)); });
    EXPECT_EQ(KeywordIds(i2), std::set<int>());
    ExpectKeywordInvariants();

    // A rename onto an existing caption fails and changes nothing.
    const int idX = KeywordID(x);
    EXPECT_TRUE(TxFails([&] { K()->KeywordEdit(x, b); }));
    EXPECT_EQ(KeywordID(x), idX);
    Tx([&] { K()->KeywordEdit(x, QStringLiteral("Wolke 'neu'")); });
    EXPECT_EQ(KeywordID(QStringLiteral("Wolke 'neu'")), idX);

    // Deleting an image's keywords lowers every pair once in each order.
    EXPECT_EQ(Add(i3, QStringLiteral("Dritte")), 0);
    TJOVDLKeywordList removed;
    Tx([&] { K()->KeywordsDeleteComplete(i3, &removed); });
    EXPECT_EQ(removed.Count(), 3);
    EXPECT_EQ(Count(QStringLiteral("JOV_SCHLAGWORT_IMAGE"), QStringLiteral("IMAGE_ID"), i3), 0);
    ExpectKeywordInvariants();

    // A keyword without owner row cannot be made.
    FOptionen.SetClientIdent(QString());
    EXPECT_TRUE(TxFails([&] { K()->KeywordGetID(QStringLiteral("ohne Quelle")); }));
    EXPECT_EQ(KeywordID(QStringLiteral("ohne Quelle")), -1);
}

TEST_P(DBWorker, ImageDeletionLeavesNothingAndDropsEmptyDateNodes)
{
    const QString day =
        GetParam() == System::MariaDB ? QStringLiteral("31.12.1999") : QStringLiteral("30.11.1998");
    const int i1 = NewImage(day), i2 = NewImage(day);
    // A camera file with a GPS block, so that the GPS row is written and must go again.
    TZQExif exif;
    const QDir gpsFolder(QDir(testenv::TestDataFolder()).filePath(QStringLiteral("jpeg/gps")));
    for (const QString &file : gpsFolder.entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
        exif.LoadExifData(gpsFolder.filePath(file));
        if (exif.GPSVersionID() != 0)
            break;
    }
    ASSERT_NE(exif.GPSVersionID(), 0);
    TJOVDLCalcData calc;
    calc.Cleardata();
    calc.SetAverageLightness(120);
    int album = 0;
    Tx([&] {
        W()->ExifInsert(i1, &exif);
        W()->CalcInsert(i1, &calc);
        TJOVDLDataDBImageRating rating;
        rating.FillWith(3);
        W()->ImageRatingSave(i1, &rating);
        album = W()->AlbumAdd(W()->GetUserID(kUser), -1, QStringLiteral("D"), {}, -1);
        W()->ImageAlbumConnect(i1, album, 1);
        W()->OrientationEdit(i1, dlOrientationUnknown);
    });
    EXPECT_EQ(Int(QStringLiteral("SELECT ORIENTATION FROM JOV_IMAGE WHERE IMAGEDATA = :ID:"), i1,
                  QStringLiteral("ORIENTATION")),
              -1);
    // Exposure shares that were not computed store "not computed", never their sum (-2).
    EXPECT_EQ(Int(QStringLiteral("SELECT EXPOSURERATING FROM JOV_CALCVALUES WHERE IMAGE_ID = :ID:"),
                  i1, QStringLiteral("EXPOSURERATING")),
              -1);
    const int gps = Int(QStringLiteral("SELECT GPS FROM JOV_EXIF WHERE IMAGE_ID = :ID:"), i1,
                        QStringLiteral("GPS"));
    ASSERT_GT(gps, 0);
    {
        auto q = JOVDLOpenSQL(
            Con(),
            TJOVDLSQLStatement(QStringLiteral("SELECT a.FNUMBER, a.ISOSPEED, a.SHOOTINGDATE, "
                                              "b.GPSLATITUDE FROM JOV_EXIF a, JOV_EXIF_GPS b WHERE "
                                              "a.GPS = b.ID AND a.IMAGE_ID = :ID:"))
                .AddInteger(QStringLiteral("ID"), i1));
        ASSERT_FALSE(q->Eof());
        EXPECT_DOUBLE_EQ(q->FieldAsFloat(S().FieldFNumber()), exif.FNumber());
        EXPECT_EQ(q->FieldAsInteger(S().FieldIsoSpeed()), exif.IsoSpeed());
        EXPECT_DOUBLE_EQ(q->FieldAsFloat(S().FieldShootingDate()),
                         QDateTimeToTDateTime(exif.ShootingDate()));
        EXPECT_NEAR(q->FieldAsFloat(S().FieldGPSLatitude()), exif.GPSLatitude(), 1e-9);
    }
    EXPECT_EQ(Add(i1, QStringLiteral("Löschwort")), 0);
    EXPECT_EQ(Add(i2, QStringLiteral("Löschwort")), 0);

    int dayID = -1, monthID = -1, yearID = -1;
    JOVDLSelectOneValue(Con(), S().SelectCreationTreeID(day), S().FieldID(), dayID);
    JOVDLSelectOneValue(Con(), S().SelectCreationTreeID(day.mid(3)), S().FieldID(), monthID);
    JOVDLSelectOneValue(Con(), S().SelectCreationTreeID(day.mid(6)), S().FieldID(), yearID);

    auto deleteImage = [&](int AImage, std::vector<int> &AGone) {
        Tx([&] {
            TJOVDLKeywordList keywords;
            K()->KeywordsDeleteComplete(AImage, &keywords);
            W()->ImageDelete(AImage);
            AGone = {W()->CreationTimeDelete(3, dayID), W()->CreationTimeDelete(2, monthID),
                     W()->CreationTimeDelete(1, yearID)};
        });
    };
    std::vector<int> gone;
    deleteImage(i1, gone);
    EXPECT_EQ(gone, (std::vector<int>{-1, -1, -1})) << "the other image still uses them";
    const std::pair<const char *, const char *> rows[] = {{"JOV_IMAGE", "IMAGEDATA"},
                                                          {"JOV_IMAGEDATA", "ID"},
                                                          {"JOV_EXIF", "IMAGE_ID"},
                                                          {"JOV_CALCVALUES", "IMAGE_ID"},
                                                          {"JOV_IMAGERATING", "IMAGE_ID"},
                                                          {"JOV_ALBUM_IMAGE", "IMAGE_ID"},
                                                          {"JOV_SCHLAGWORT_IMAGE", "IMAGE_ID"}};
    for (const auto &[table, column] : rows)
        EXPECT_EQ(Count(QString::fromLatin1(table), QString::fromLatin1(column), i1), 0) << table;
    EXPECT_EQ(Count(QStringLiteral("JOV_EXIF_GPS"), QStringLiteral("ID"), gps), 0);
    ExpectKeywordInvariants();

    deleteImage(i2, gone);
    EXPECT_EQ(gone, (std::vector<int>{dayID, monthID, yearID}));
    for (int node : {dayID, monthID, yearID})
        EXPECT_EQ(Count(QStringLiteral("JOV_CREATIONTREE"), QStringLiteral("ID"), node), 0);
}

// A photo titled with more bytes than a file name may have (2-, 3- and 4-byte characters) is
// exported under its title cut to the byte limit, and the file holds the photo.
TEST_P(DBWorker, ExportUnderALongTitleMakesTheFile)
{
    const int image = NewImage();
    QTemporaryDir root(QDir(testenv::TempFolder()).filePath(QStringLiteral("exportXXXXXX")));
    ASSERT_TRUE(root.isValid());
    const QString out = root.path() + QLatin1Char('/');
    const auto times = [](const QString &AUnit, int ACount) {
        QString s;
        for (int i = 0; i < ACount; ++i)
            s += AUnit;
        return s;
    };
    const QString titles[] = {times(QStringLiteral("ü"), 130) + QStringLiteral(" Hafen"),
                              times(QStringLiteral("港"), 90),
                              times(QStringLiteral("\U0001F30A"), 70)};
    for (const QString &titel : titles) {
        SCOPED_TRACE(titel.toStdString());
        Tx([&] { W()->IPTCSave(image, titel, {}, {}); });
        QString named;
        int rc = -1;
        Tx([&] {
            rc = W()->ExportImage(image, out, esmNormal, -1, ermNearest,
                                  [&](const QString &AName) { named = AName; });
        });
        EXPECT_EQ(rc, 0);
        EXPECT_LE(QFile::encodeName(named).size(), 255);
        EXPECT_GT(QFile::encodeName(named).size(),
                  255 - 4 - 4); // as long as whole characters allow
        EXPECT_TRUE(titel.startsWith(named.chopped(4)));
        QFile written(out + named);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        QFile source(JpegFile());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), source.readAll());
    }
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_P(DBWorker, ExportStaysInItsFolderAndNeverOverwrites)
{
    const int image = NewImage();
    Tx([&] { W()->IPTCSave(image, QStringLiteral("../../etc/pass:wd"), {}, {}); });
    QTemporaryDir root(QDir(testenv::TempFolder()).filePath(QStringLiteral("exportXXXXXX")));
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("out")));
    const QString out = root.path() + QStringLiteral("/out/");
    int rc = -1;
    Tx([&] { rc = W()->ExportImage(image, out, esmFixLong, 100, ermInterpolation); });
    EXPECT_EQ(rc, 0);
    const QStringList files = QDir(out).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first(), QStringLiteral("_.._etc_pass_wd.jpg"));
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("out")});
    TJPEGImage jpeg;
    jpeg.LoadFromFile(QDir(out).filePath(files.first()));
    EXPECT_EQ(jpeg.Width(), 100);
    EXPECT_EQ(jpeg.Height(), 75);
    const QByteArray first = jpeg.SaveToBytes();

    Tx([&] { rc = W()->ExportImage(image, out, esmPercent, 50, ermNearest); });
    EXPECT_EQ(rc, 4);
    jpeg.LoadFromFile(QDir(out).filePath(files.first()));
    EXPECT_EQ(jpeg.SaveToBytes(), first) << "not overwritten";

    // A link planted under the export name is not written through.
    Tx([&] { W()->IPTCSave(image, QStringLiteral("Link"), {}, {}); });
    const QString victim = QDir(root.path()).filePath(QStringLiteral("victim"));
    QFile(victim).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(victim, QDir(out).filePath(QStringLiteral("Link.jpg"))));
    Tx([&] { rc = W()->ExportImage(image, out, esmNormal, -1, ermNearest); });
    EXPECT_EQ(rc, 4);
    EXPECT_EQ(QFileInfo(victim).size(), 0);

    Tx([&] { W()->IPTCSave(image, QStringLiteral("Original.JPEG"), {}, {}); });
    Tx([&] { rc = W()->ExportImage(image, out, esmNormal, -1, ermNearest); });
    EXPECT_EQ(rc, 0);
    QFile original(QDir(out).filePath(QStringLiteral("Original.JPEG")));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QFile source(JpegFile());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), source.readAll());
    EXPECT_TRUE(
        TxFails([&] { W()->ExportImage(image, out + "missing/", esmNormal, -1, ermNearest); }));

    // No room for the export (a file-size limit refuses as a full disk does): nothing under the
    // export's name, no partial file, and the reason in German.
    Tx([&] { W()->IPTCSave(image, QStringLiteral("Voll"), {}, {}); });
    QString reason;
    Tx([&] {
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit limit = old;
        limit.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            W()->ExportImage(image, out, esmNormal, -1, ermNearest);
        } catch (const EFileWriteError &e) {
            reason = e.Reason();
        }
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);
    });
    EXPECT_EQ(reason, QStringLiteral("Die Datei wäre größer, als das System diesem Benutzer "
                                     "erlaubt (Grenze der Dateigröße: 1 KB, ulimit -f)."));
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              3); // the three exports above
    EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("Voll.jpg"))));
}

TEST(DBWorkerExport, FileNamesAndSizes)
{
    const struct
    {
        const char *titel;
        const char *file;
    } names[] = {
        {"Urlaub", "Urlaub.jpg"},          {"a/b\\c", "a_b_c.jpg"}, {"..", "Bild7.jpg"},
        {"  .versteckt", "versteckt.jpg"}, {"x.JPG", "x.JPG"},      {"x.jpeg", "x.jpeg"},
        {"x.jpg.exe", "x.jpg.exe.jpg"},    {"", "Bild7.jpg"},       {"Tab\there", "Tabhere.jpg"},
    };
    for (const auto &n : names)
        EXPECT_EQ(TJOVDLDBWorker::ExportFileName(QString::fromUtf8(n.titel), 7),
                  QString::fromUtf8(n.file))
            << n.titel;
    // Long titles are bounded in bytes with their extension: 255 in all, cut between whole
    // characters of 1 to 4 bytes, and what the cut leaves at the end is trimmed.
    const auto times = [](const QString &AUnit, int ACount) {
        QString s;
        for (int i = 0; i < ACount; ++i)
            s += AUnit;
        return s;
    };
    const struct
    {
        const char *What;
        QString Titel;
        QString File;
    } longNames[] = {
        {"1-byte", QString(300, QLatin1Char('x')), QString(251, QLatin1Char('x')) + ".jpg"},
        {"2-byte", times(QStringLiteral("ü"), 130) + QStringLiteral(" Hafen"),
         times(QStringLiteral("ü"), 125) + ".jpg"},
        {"3-byte", times(QStringLiteral("港"), 90), times(QStringLiteral("港"), 83) + ".jpg"},
        {"4-byte", times(QStringLiteral("\U0001F30A"), 70),
         times(QStringLiteral("\U0001F30A"), 62) + ".jpg"},
        {"own extension", times(QStringLiteral("ü"), 130) + QStringLiteral(".JPEG"),
         times(QStringLiteral("ü"), 125) + ".JPEG"},
        {"blank at the cut", QString(250, QLatin1Char('x')) + QStringLiteral(" Hafen"),
         QString(250, QLatin1Char('x')) + ".jpg"},
    };
    for (const auto &n : longNames) {
        const QString file = TJOVDLDBWorker::ExportFileName(n.Titel, 1);
        EXPECT_EQ(file, n.File) << n.What;
        EXPECT_LE(QFile::encodeName(file).size(), 255) << n.What;
    }

    const struct
    {
        TJOVExportSizeMode mode;
        int p, w, h, nw, nh;
    } sizes[] = {
        {esmFixLong, 1024, 4000, 3000, 1024, 768}, {esmFixLong, 1024, 3000, 4000, 768, 1024},
        {esmFixShort, 300, 4000, 3000, 400, 300},  {esmFixShort, 300, 3000, 4000, 300, 400},
        {esmPercent, 50, 401, 301, 200, 150},      {esmNormal, 5, 40, 30, 40, 30},
    };
    for (const auto &s : sizes) {
        int w = 0, h = 0;
        TJOVDLDBWorker::ExportSize(s.mode, s.p, s.w, s.h, w, h);
        EXPECT_EQ(w, s.nw) << int(s.mode) << " " << s.p;
        EXPECT_EQ(h, s.nh) << int(s.mode) << " " << s.p;
    }
}

INSTANTIATE_TEST_SUITE_P(Systems, DBWorker, testing::Values(System::MariaDB, System::Firebird),
                         [](const testing::TestParamInfo<System> &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
