// A catalogue built from the project's script files on MariaDB and on an embedded Firebird file has
// exactly the tables, columns, type classes, defaults, indexes and id behaviour the programs rely
// on; an upgrade from version 1 ends in the same structure as a new catalogue.

#include "catalogue_expected.h"
#include "catalogue_fixture.h"
#include "catalogue_inspect.h"
#include "claADOException.h"
#include "claZQGeneralDB.h"
#include "claZQScriptParams.h"
#include "uJOVAdminSchemaVersion.h"

#include <gtest/gtest.h>

#include <map>

using testcat::System;

namespace {

// Base of the tests that run against a catalogue of version 4, once per database system. The tests
// insert rows and do not delete them, so a new test must not expect empty tables and should use
// texts that no other test inserts.
class CatalogueSchema : public testcat::TSharedCatalogueSuite
{
protected:
    void SetUp() override
    {
        // The catalogue has to be there first, since the connection is made from it. Each test
        // gets its own connection, which goes away with the fixture object.
        JOV_SHARED_CATALOGUE(FCat, 4);
        FCon = FCat->Connect();
    }

    bool IsMariaDB() const { return GetParam() == System::MariaDB; }

    // Inserts one row without ID and returns the id the database gave it, read back the way the
    // writers of that system do.
    qint64 InsertReturningId(const QString &table, const QString &columns, const QString &values)
    {
        // The three parts are pasted into the statement as they are, so text values must bring
        // their own quotes: JOV_USER, NAME and 'idtest' become INSERT INTO JOV_USER (NAME) VALUES
        // ('idtest').
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, values);
        // MariaDB remembers the last assigned id per connection, so it must be asked for on the
        // connection that did the insert and before another insert follows.
        if (IsMariaDB()) {
            FCon->Execute(insert);
            return FCon->LastInsertId();
        }
        // With RETURNING the insert yields a row, so the statement is opened like a query instead
        // of merely being executed.
        TADOQuery q(FCon.get());
        q.SetSQL(insert + QStringLiteral(" RETURNING ID"));
        q.Open();
        return q.Fields(0).AsLargeInt();
    }

    // Returns the first field of the first row as an integer. It also serves for reading a single
    // value, such as VIEWCOUNT or a generator's state, so the statement must yield a row.
    int Count(const QString &sql)
    {
        TADOQuery q(FCon.get());
        q.SetSQL(sql);
        q.Open();
        return q.Fields(0).AsInteger();
    }

    testcat::TTestCatalogue *FCat = nullptr; // not owned
    std::unique_ptr<TADOConnection> FCon;
};

// Reads the version in two independent ways, through the test catalogue and through the facade, so
// that a row only one of them understands is noticed.
TEST_P(CatalogueSchema, VersionRowReadsFourThroughAdminAndFacade)
{
    EXPECT_EQ(4, FCat->SchemaVersion());
    // The catalogue component reads the row through the facade.
    TZQGeneralDB db;
    db.SetDriver(FCat->Driver());
    db.Connect(FCat->ConnectionString());
    int major = 0;
    ASSERT_TRUE(db.SelectOneValue(major, QStringLiteral("SELECT * FROM JOV_VERSION"),
                                  QStringLiteral("MAJORDB")));
    EXPECT_EQ(4, major);
    // Starts at -1 because 0 is the expected answer; a call that left the variable untouched would
    // otherwise pass.
    int minor = -1;
    // The column name is in lower case here on purpose different from MAJORDB above: the value is
    // found only if the lookup by name ignores case.
    ASSERT_TRUE(db.SelectOneValue(minor, QStringLiteral("SELECT * FROM JOV_VERSION"),
                                  QStringLiteral("minordb")));
    EXPECT_EQ(0, minor);
}

// Compares the expected list with the database in both directions and collects the differences, so
// one run shows all deviations instead of stopping at the first.
TEST_P(CatalogueSchema, EveryTableAndColumnHasItsTypeClassAndNothingElseExists)
{
    const auto actual = catinspect::Columns(*FCon, *FCat);
    QStringList missing;
    QStringList wrong;
    QStringList expectedKeys;
    for (const catexpect::Column &c : catexpect::Columns()) {
        const QString key =
            QStringLiteral("%1.%2").arg(QLatin1String(c.Table), QLatin1String(c.Name));
        expectedKeys << key;
        const auto it = actual.find(key);
        if (it == actual.end()) {
            missing << key;
            continue;
        }
        // Type class and length are checked separately, so one column can be reported for both. An
        // expected length of 0 skips the second check.
        if (it->Kind != QLatin1String(catexpect::KindName(c.Type)))
            wrong << key + QStringLiteral(" is ") + it->Kind;
        if (c.Length && it->Length != c.Length)
            wrong << key + QStringLiteral(" has length %1").arg(it->Length);
    }
    // The reverse direction. An additional column can do harm even if no program reads it, because
    // an unqualified name in a join may become ambiguous.
    QStringList extra;
    for (auto it = actual.begin(); it != actual.end(); ++it)
        if (!expectedKeys.contains(it.key()))
            extra << it.key(); // e.g. an ID in a table that must not have one
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(extra.isEmpty()) << extra.join(QLatin1Char(' ')).toStdString();
}

TEST_P(CatalogueSchema, ViewCountIsNotNullWithDefaultZeroAndCounts)
{
    const auto columns = catinspect::Columns(*FCon, *FCat);
    // A missing column gives a default ColumnInfo, which is nullable, so the next check fails
    // instead of passing unnoticed.
    const auto viewCount = columns.value(QStringLiteral("JOV_IMAGE.VIEWCOUNT"));
    EXPECT_FALSE(viewCount.Nullable);
    // Only the end is compared because Firebird reports the default with its keyword, "DEFAULT 0",
    // and MariaDB reports just the value.
    EXPECT_TRUE(viewCount.Default.endsWith(QLatin1String("0"))) << viewCount.Default.toStdString();

    const qint64 id =
        InsertReturningId(QStringLiteral("JOV_IMAGEDATA"), QStringLiteral("ORGWIDTH, ORGHEIGHT"),
                          QStringLiteral("640, 480"));
    // VIEWCOUNT is left out of the column list so that the database has to fill in the default.
    FCon->Execute(QStringLiteral("INSERT INTO JOV_IMAGE (IMAGEDATA, FINGERPRINT, ORIENTATION) "
                                 "VALUES (%1, '00000000DEADBEEF', 0)")
                      .arg(id));
    EXPECT_EQ(
        0, Count(QStringLiteral("SELECT VIEWCOUNT FROM JOV_IMAGE WHERE IMAGEDATA = %1").arg(id)));
    // The increment relies on the column never being NULL, since NULL+1 stays NULL in SQL and the
    // picture would never be counted.
    FCon->Execute(
        QStringLiteral("UPDATE JOV_IMAGE SET VIEWCOUNT = VIEWCOUNT+1 WHERE IMAGEDATA = %1")
            .arg(id));
    EXPECT_EQ(
        1, Count(QStringLiteral("SELECT VIEWCOUNT FROM JOV_IMAGE WHERE IMAGEDATA = %1").arg(id)));
}

// Stores three different byte strings in one image row and reads each back through its own
// relation, which shows that the relations pass on the image id and do not mix up their columns.
TEST_P(CatalogueSchema, TheThreeRelationsShowEveryPictureUnderTheImageId)
{
    TADOQuery insert(FCon.get());
    insert.SetSQL(QStringLiteral("INSERT INTO JOV_IMAGEDATA (THUMBNAIL, PREVIEWIMAGE, ORGIMAGE) "
                                 "VALUES (:T, :P, :O)") +
                  (IsMariaDB() ? QString() : QStringLiteral(" RETURNING ID")));
    // The length is given explicitly because the data contains a zero byte, at which a plain C
    // string would end: two bytes, the five letters and two more bytes make 9. A column or driver
    // that cuts at zero bytes would fail the comparison.
    const QByteArray thumb("\xFF\xD8thumb\0\x01", 9);
    insert.Parameters().ParamByName(QStringLiteral("T")).SetBlob(thumb);
    insert.Parameters().ParamByName(QStringLiteral("P")).SetBlob(QByteArray("preview"));
    // 70000 bytes is more than the 65535 that MariaDB's plain BLOB type can hold, so this value
    // needs the larger column type.
    insert.Parameters().ParamByName(QStringLiteral("O")).SetBlob(QByteArray(70000, 'o'));
    qint64 id = 0;
    if (IsMariaDB()) {
        insert.ExecSQL();
        id = FCon->LastInsertId();
    } else {
        insert.Open();
        id = insert.Fields(0).AsLargeInt();
    }
    struct Case
    {
        const char *Relation;
        const char *Column;
        QByteArray Bytes;
    };
    // The last relation is written in lower case, so the test also requires that relation names
    // are found in either case.
    const Case cases[] = {{"JOV_THUMBNAIL", "THUMBNAIL", thumb},
                          {"JOV_PREVIEWIMAGE", "PREVIEWIMAGE", QByteArray("preview")},
                          {"jov_orgimage", "ORGIMAGE", QByteArray(70000, 'o')}};
    for (const Case &c : cases) {
        TADOQuery q(FCon.get());
        q.SetSQL(QStringLiteral("SELECT * FROM %1 WHERE (ID = %2)")
                     .arg(QLatin1String(c.Relation))
                     .arg(id));
        q.Open();
        // Exactly one row must come back; the assertion stops the test before a field is read from
        // an empty result.
        ASSERT_EQ(1, q.RecordCount()) << c.Relation;
        EXPECT_EQ(c.Bytes, q.FieldByName(QLatin1String(c.Column)).AsBytes()) << c.Relation;
    }
}

// Inserts two rows without an ID into each listed table and expects a positive id followed by a
// larger one. The ids need not be consecutive.
TEST_P(CatalogueSchema, EveryIdTableAssignsNewIdsFromItsGenerator)
{
    struct Case
    {
        const char *Table;
        const char *Columns;
        const char *Values;
    };
    // A null value text marks the two tables whose text column is unique, JOV_META and
    // JOV_SCHLAGWORTE. There a fixed text would make the second insert fail.
    const Case cases[] = {{"JOV_USER", "NAME", "'idtest'"},
                          {"JOV_AUTOR", "AUTOR", "'idtest'"},
                          {"JOV_SOURCEIDENTS", "IDENT", "'idtest'"},
                          {"JOV_META", "NAME", nullptr},
                          {"JOV_ALBUM", "OWNER, CAPTION", "1, 'idtest'"},
                          {"JOV_IMAGEDATA", "ORGWIDTH", "1"},
                          {"JOV_CREATIONTREE", "CAPTION", "'1999'"},
                          {"JOV_EXIF_MANUFAKTURER", "NAME", "'IDTEST'"},
                          {"JOV_EXIF_MODEL", "HERSTELLER, NAME", "1, 'IDTEST'"},
                          {"JOV_EXIF_GPS", "GPSSTATUS", "'A'"},
                          {"JOV_SCHLAGWORT_KAT", "NAME", "'idtest'"},
                          {"JOV_SCHLAGWORTE", "CAPTION", nullptr},
                          {"JOV_SCHLAGWORT_MATRIX", "SCHLAGWORT1, SCHLAGWORT2, ANZAHL", "1, 2, 1"}};
    // Only the number of entries is compared. It catches a table added to IdTables() without a
    // case here, but not one table exchanged for another.
    ASSERT_EQ(catexpect::IdTables().size(), std::size(cases));
    // Static, so the numbering continues when the test runs for the second system in the same
    // process. In the first run JOV_META gets 'idtest1' and 'idtest2', JOV_SCHLAGWORTE 'idtest3'
    // and 'idtest4'.
    static int unique = 0;
    for (const Case &c : cases) {
        const QString table = QLatin1String(c.Table);
        // Called anew for each insert, since every call for a unique column has to produce the
        // next number.
        auto values = [&] { // unique texts where the column is unique
            return c.Values ? QLatin1String(c.Values) : QStringLiteral("'idtest%1'").arg(++unique);
        };
        const qint64 first = InsertReturningId(table, QLatin1String(c.Columns), values());
        const qint64 second = InsertReturningId(table, QLatin1String(c.Columns), values());
        EXPECT_GT(first, 0) << c.Table;
        EXPECT_GT(second, first) << c.Table;
        // Looks the row up by the returned id, so an id that was reported but not stored under
        // that value is noticed.
        EXPECT_EQ(
            1,
            Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = %2").arg(table).arg(second)))
            << c.Table;
        // GEN_ID with a step of 0 reads the generator without advancing it. It must still stand at
        // the second id, so this check has to come before any further insert into the table.
        if (!IsMariaDB()) { // the generator the programs name gave the id
            EXPECT_EQ(
                second,
                Count(
                    QStringLiteral("SELECT GEN_ID(GEN_%1, 0) AS ID FROM rdb$Database").arg(table)))
                << c.Table;
        }
    }
}

// Covers two sides of exact comparison: texts that differ only in case or accents must count as
// different, while truly equal keywords and meta names must be refused.
TEST_P(CatalogueSchema, ExactTextLookupsTellCaseAndAccentsApartAndKeywordsAreUnique)
{
    const qint64 upper = InsertReturningId(QStringLiteral("JOV_SCHLAGWORTE"),
                                           QStringLiteral("CAPTION"), QStringLiteral("'Haus'"));
    const qint64 lower = InsertReturningId(QStringLiteral("JOV_SCHLAGWORTE"),
                                           QStringLiteral("CAPTION"), QStringLiteral("'haus'"));
    EXPECT_NE(upper, lower);
    // The exact repetition has to fail after "haus" was accepted next to "Haus". Together this
    // shows a unique index that distinguishes case.
    EXPECT_THROW(
        FCon->Execute(QStringLiteral("INSERT INTO JOV_SCHLAGWORTE (CAPTION) VALUES ('Haus')")),
        EDatabaseError);
    FCon->Execute(QStringLiteral("INSERT INTO JOV_META (NAME) VALUES ('Urlaub')"));
    EXPECT_THROW(FCon->Execute(QStringLiteral("INSERT INTO JOV_META (NAME) VALUES ('Urlaub')")),
                 EDatabaseError);

    struct Case
    {
        const char *Table;
        const char *Column;
        QStringList Texts;
    };
    // The groups hold texts that a tolerant collation could treat as equal, such as sharp s
    // against ss or an accented letter against the plain one. The second date is written with the
    // letter O in place of two zeros and must not be found as the real date.
    const Case cases[] = {
        {"JOV_SCHLAGWORTE", "CAPTION", {QStringLiteral("Stra\u00dfe"), QStringLiteral("Strasse")}},
        {"JOV_USER",
         "NAME",
         {QStringLiteral("M\u00fcller"), QStringLiteral("Muller"), QStringLiteral("MULLER")}},
        {"JOV_AUTOR",
         "AUTOR",
         {QStringLiteral("Ren\u00e9"), QStringLiteral("rene"), QStringLiteral("Rene")}},
        {"JOV_CREATIONTREE",
         "CAPTION",
         {QStringLiteral("01.02.2003"), QStringLiteral("01.02.2OO3")}},
        {"JOV_SOURCEIDENTS", "IDENT", {QStringLiteral("PC-A"), QStringLiteral("pc-a")}},
    };
    // All texts of a group are inserted before the first lookup, so each search runs while its
    // near-duplicates are present. A collation that equates them would return two or three rows
    // where one is required.
    for (const Case &c : cases) {
        for (const QString &text : c.Texts) {
            TADOQuery q(FCon.get());
            q.SetSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (:V)")
                         .arg(QLatin1String(c.Table), QLatin1String(c.Column)));
            q.Parameters().ParamByName(QStringLiteral("V")).SetString(text);
            q.ExecSQL();
        }
        for (const QString &text : c.Texts) {
            TADOQuery q(FCon.get());
            q.SetSQL(QStringLiteral("SELECT %2 FROM %1 WHERE %2 = :V")
                         .arg(QLatin1String(c.Table), QLatin1String(c.Column)));
            q.Parameters().ParamByName(QStringLiteral("V")).SetString(text);
            q.Open();
            ASSERT_EQ(1, q.RecordCount()) << c.Table << " " << text.toStdString();
            EXPECT_EQ(text, q.Fields(0).AsString());
        }
    }
    // Firebird results carry no collation, so this part applies to MariaDB only. It also covers
    // listed columns for which no rows are tried above, such as the names of camera models.
    if (IsMariaDB()) {
        const auto columns = catinspect::Columns(*FCon, *FCat);
        for (const auto &[table, column] : catexpect::ExactTextColumns())
            EXPECT_EQ(
                QStringLiteral("utf8mb4_bin"),
                columns
                    .value(QStringLiteral("%1.%2").arg(QLatin1String(table), QLatin1String(column)))
                    .Collation)
                << table << "." << column;
    }
}

// Checks the index list for each column that joins and lookups use. A column that merely stands
// second in an index does not count.
TEST_P(CatalogueSchema, FingerprintAndEveryLinkColumnLeadAnIndex)
{
    const QStringList leads = catinspect::IndexLeads(*FCon, *FCat);
    for (const auto &[table, column] : catexpect::IndexedColumns()) {
        const QString key =
            QStringLiteral("%1.%2").arg(QLatin1String(table), QLatin1String(column));
        // Either form is accepted, because this list asks only for an index and a unique one
        // serves lookups just as well.
        EXPECT_TRUE(leads.contains(key) || leads.contains(key + QLatin1Char('!')))
            << key.toStdString();
    }
    // These two must be unique and not just indexed; a plain index would pass the loop above but
    // would let duplicate names in.
    EXPECT_TRUE(leads.contains(QStringLiteral("JOV_SCHLAGWORTE.CAPTION!")));
    EXPECT_TRUE(leads.contains(QStringLiteral("JOV_META.NAME!")));
}

TEST_P(CatalogueSchema, StatementsWhoseNamesRelyOnTheColumnLayoutRun)
{
    // Unqualified names that only resolve when JOV_IMAGE, JOV_EXIF and the link tables have no ID
    // and JOV_SCHLAGWORTE has no STATUS; lower-case names of the image lists; integers in quotes.
    const char *const statements[] = {
        "SELECT SCHLAGWORT_ID,CAPTION,STATUS FROM JOV_SCHLAGWORT_IMAGE a , JOV_SCHLAGWORTE b WHERE "
        "a.SCHLAGWORT_ID = b.id AND a.IMAGE_ID = 1",
        "SELECT ID, CAPTION FROM JOV_SCHLAGWORTE, JOV_SW_KAT_SW WHERE (SCHLAGWORT_ID = ID) AND "
        "(SCHLAGWORT_KAT_ID = 1) AND (STATUS > 0) ORDER BY CAPTION",
        "SELECT ORGIMAGE, ORGIMAGE_FILENAME, IMAGENAME FROM JOV_IMAGEDATA, JOV_IMAGE WHERE "
        "(IMAGEDATA = ID) "
        "AND (ID = 1)",
        "SELECT b.*,c.*,d.NAME AS MODELNAME,e.NAME AS HERSTELLERNAME,a.*,f.*,g.*,h.AUTOR AS "
        "AUTORNAME,i.*,"
        "j.ORGWIDTH,j.ORGHEIGHT,j.THUMBNAIL FROM JOV_IMAGE b LEFT JOIN JOV_EXIF c ON (c.IMAGE_ID = "
        "b.IMAGEDATA) LEFT JOIN JOV_EXIF_MODEL d ON (c.MODELL = d.ID) LEFT JOIN "
        "JOV_EXIF_MANUFAKTURER e ON "
        "(d.HERSTELLER = e.ID) LEFT JOIN JOV_EXIF_GPS g ON (c.GPS = g.ID) LEFT JOIN "
        "JOV_IMAGERATING f ON "
        "(f.IMAGE_ID = b.IMAGEDATA) LEFT JOIN JOV_AUTOR h ON (h.ID = b.AUTOR) LEFT JOIN "
        "JOV_CALCVALUES i ON "
        "(i.IMAGE_ID = b.IMAGEDATA), JOV_PREVIEWIMAGE a, JOV_IMAGEDATA j WHERE (a.ID = "
        "b.IMAGEDATA) AND "
        "(a.ID = '1') AND (j.ID = a.ID)",
        "SELECT COUNT(IMAGEDATA) AS \"COUNT\" FROM JOV_IMAGE WHERE FINGERPRINT = "
        "'0123456789ABCDEF'",
        "select a.imagedata, t.thumbnail from jov_image a left join jov_album_image b on "
        "(b.image_id = a.imagedata) and (b.status > 0), jov_thumbnail t where t.id = a.imagedata",
        "SELECT ID,CAPTION FROM JOV_ALBUM WHERE (PARENT_ID = '1') ORDER BY CAPTION",
        "SELECT ID,NAME AS CAPTION FROM JOV_SCHLAGWORT_KAT WHERE (PARENT_ID IS NULL) ORDER BY "
        "CAPTION",
        "SELECT ID,CAPTION FROM JOV_SCHLAGWORTE WHERE (ID NOT IN (SELECT SCHLAGWORT_ID FROM "
        "JOV_SW_KAT_SW)) "
        "ORDER BY CAPTION",
        "SELECT a.ANZAHL, b.CAPTION, b.ID FROM JOV_SCHLAGWORT_MATRIX a, JOV_SCHLAGWORTE b WHERE "
        "(a.SCHLAGWORT2 = b.ID) AND (a.SCHLAGWORT1 = 1)",
        "SELECT * FROM JOV_ALBUM a LEFT JOIN JOV_META b ON a.META = b.ID WHERE (a.ID = 1)",
        "SELECT MAX(VIEWCOUNT) AS MAXVIEWCOUNT FROM JOV_IMAGE",
    };
    // The tables may be empty for these conditions. What counts is that the server accepts each
    // statement, since an ambiguous or unknown name raises an error when the query is opened.
    for (const char *sql : statements) {
        TADOQuery q(FCon.get());
        // The statements carry their values in the text, so the query is told not to look for
        // parameters before it receives the SQL.
        q.SetParamCheck(false);
        q.SetSQL(QLatin1String(sql));
        EXPECT_NO_THROW(q.Open()) << sql;
    }
}

// Runs each test of the fixture once per system. The function at the end puts the system's name
// into the test name, so a failure shows at once which database it concerns.
INSTANTIATE_TEST_SUITE_P(Systems, CatalogueSchema,
                         testing::Values(System::MariaDB, System::Firebird),
                         [](const testing::TestParamInfo<System> &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

// The upgrade run from version 1, one script at a time, ends in what a new catalogue has.
class CatalogueUpgrade : public testing::TestWithParam<System>
{
};

// Builds an old catalogue, puts a row into it, upgrades it step by step and then compares its
// structure with a freshly made one. The row shows that the upgrade alters existing tables without
// losing their contents.
TEST_P(CatalogueUpgrade, FromVersionOneThroughFourEndsInTheStructureOfANewCatalogue)
{
    std::unique_ptr<testcat::TTestCatalogue> old;
    JOV_MAKE_CATALOGUE(old, GetParam(), 1);
    EXPECT_EQ(1, old->SchemaVersion());
    {
        // The block ends this connection before the upgrade starts, so no open connection of the
        // test can get in the way of structural changes.
        auto con = old->Connect();
        const auto columns = catinspect::Columns(*con, *old);
        // Confirms that the starting point really is the old layout. If the later columns were
        // already there, the upgrade would have little left to prove.
        EXPECT_TRUE(columns.contains(QStringLiteral("JOV_IMAGE.FINGERPRINT")));
        EXPECT_FALSE(columns.contains(QStringLiteral("JOV_IMAGE.VIEWCOUNT")));
        EXPECT_FALSE(columns.contains(QStringLiteral("JOV_EXIF_GPS.ID")));
        // A row of version 1 must survive and get the new columns' defaults.
        con->Execute(QStringLiteral(
            "INSERT INTO JOV_IMAGE (IMAGEDATA, FINGERPRINT) VALUES (7, 'AAAAAAAAAAAAAAAA')"));
    }
    // Goes through versions 2, 3 and 4 one by one and stops at the first failure, because each
    // step builds on the structure left by the one before.
    for (int version = 2; version <= 4; ++version) {
        QString error;
        ASSERT_TRUE(old->UpgradeTo(version, &error)) << error.toStdString();
        EXPECT_EQ(version, old->SchemaVersion());
    }
    std::unique_ptr<testcat::TTestCatalogue> fresh;
    JOV_MAKE_CATALOGUE(fresh, GetParam(), 4);
    auto oldCon = old->Connect();
    auto freshCon = fresh->Connect();
    // Both dumps come from the same system, so details such as collation, default text and trigger
    // names can be compared directly. A version 4 script that differs from the upgrade in just one
    // index makes the lists unequal.
    const QStringList upgraded = catinspect::Structure(*oldCon, *old);
    const QStringList created = catinspect::Structure(*freshCon, *fresh);
    EXPECT_EQ(created, upgraded) << "new:\n"
                                 << created.join(QLatin1Char('\n')).toStdString() << "\nupgraded:\n"
                                 << upgraded.join(QLatin1Char('\n')).toStdString();
    TADOQuery q(oldCon.get());
    q.SetSQL(QStringLiteral("SELECT VIEWCOUNT FROM JOV_IMAGE WHERE IMAGEDATA = 7"));
    q.Open();
    ASSERT_EQ(1, q.RecordCount());
    EXPECT_EQ(0, q.Fields(0).AsInteger());
    // Checked separately from the value, so that a NULL read as the integer 0 cannot pass for the
    // default.
    EXPECT_FALSE(q.Fields(0).IsNull());
}

// Asks for an upgrade to the version already reached, which must succeed and change nothing in the
// version row, and then runs the delete script until no schema version can be read.
TEST_P(CatalogueUpgrade, NothingToDoAtVersionFourAndTheDeleteScriptRemovesTheCatalogue)
{
    std::unique_ptr<testcat::TTestCatalogue> cat;
    JOV_MAKE_CATALOGUE(cat, GetParam(), 4);
    QString error;
    EXPECT_TRUE(cat->UpgradeTo(4, &error)) << error.toStdString();
    EXPECT_EQ(4, cat->SchemaVersion());

    // The runner is given a pointer to these parameters, so they are declared before it and live
    // longer than it does.
    TZQScriptParams params;
    params.SetSchema(cat->Schema());
    TJOVAdminScriptRunner runner;
    runner.SetProtocol(cat->Protocol());
    runner.SetScriptRoot(testcat::TTestCatalogue::ScriptRoot());
    runner.SetDeleteParams(&params);
    QStringList errors;
    // Collects only the error entries, to be shown if the script fails. The second argument is
    // read only when there is one, since an entry may carry fewer.
    runner.OnLog = [&](TObject *, const TJOVAdminScriptLogEntry &e) {
        if (e.Error)
            errors << e.Typ + QLatin1Char(' ') +
                          (e.Args.size() > 1 ? e.Args[1].toString() : QString());
    };
    // On Firebird the script works inside the catalogue's own file, so the normal connection is
    // used and the system tables can be asked afterwards whether any JOV_ relation is left.
    if (GetParam() == System::Firebird) {
        auto con = cat->Connect();
        EXPECT_TRUE(runner.ExecuteScript(TJOVAdminScriptRunner::ScriptDelete, *con))
            << errors.join(QLatin1Char('\n')).toStdString();
        TADOQuery q(con.get());
        q.SetSQL(QStringLiteral(
            "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME STARTING WITH 'JOV_'"));
        q.Open();
        EXPECT_EQ(0, q.Fields(0).AsInteger());
        // -1 is the answer for a database without a catalogue, which sets it apart from every real
        // version number.
        EXPECT_EQ(-1, GetSchemaVersion(*con, cat->Protocol(), cat->Schema()));
    } else {
        auto admin = std::make_unique<TADOConnection>();
        // On MariaDB the script runs over a separate connection whose settings come from the
        // environment, instead of one made by the catalogue that is being removed.
        admin->SetConnectionString(qEnvironmentVariable("JOV_MARIADB_ODBC"));
        admin->Open();
        EXPECT_TRUE(runner.ExecuteScript(TJOVAdminScriptRunner::ScriptDelete, *admin))
            << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(-1, GetSchemaVersion(*admin, cat->Protocol(), cat->Schema()));
    }
}

// The upgrade tests build their catalogues themselves and therefore have a fixture of their own,
// which needs its own instantiation for the two systems.
INSTANTIATE_TEST_SUITE_P(Systems, CatalogueUpgrade,
                         testing::Values(System::MariaDB, System::Firebird),
                         [](const testing::TestParamInfo<System> &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
