// Every column type read back through the query's result reading on both back-ends: values into
// buffers bound once per statement and long values piece by piece must give the same exact values
// row after row: NULL between values, shorter values after longer ones, texts longer than their
// declared length in UTF-16 units (characters beyond the BMP), texts filled to their declared
// length with characters of four UTF-8 bytes (MariaDB hands texts over in UTF-8 where it can),
// texts and binaries longer than any bound buffer, non-ASCII, empty texts and empty blobs, 64-bit
// integers; read all at once and forward only.

#include "dbtestenv.h"
#include "testenv.h"

#include <QDateTime>

#include <functional>
#include <limits>

using dbtest::Backend;

namespace {

struct TColumnCase
{
    const char *Name;
    const char *MariaDBType;
    const char *FirebirdType;
    // Sets the parameter for row r (0, 1 or 2; row 1 is NULL everywhere).
    std::function<void(TADOParameter &, int)> Set;
    // Checks the field of row r.
    std::function<void(const TADOField &, int)> Check;
};

QString Repeat(const QString &AUnit, int ACount)
{
    QString s;
    for (int i = 0; i < ACount; ++i)
        s += AUnit;
    return s;
}

// Row 0 carries the long or extreme value, row 2 a short, empty or small one.
QString TextOf(int ARow, const QString &ALong, const QString &AShort)
{
    return ARow == 0 ? ALong : AShort;
}

std::vector<TColumnCase> Cases()
{
    const QString emoji = Repeat(QStringLiteral("\U0001F600"), 10);            // 20 UTF-16 units
    const QString umlauts = Repeat(QStringLiteral("äöüßÄÖÜ€"), 250);           // 2000 characters
    const QString beyondBound = Repeat(QStringLiteral("Müller-"), 400);        // 2800 characters
    const QString memo = Repeat(QStringLiteral("Zeile ü \U0001F600\n"), 9000); // 100k units
    QByteArray blob(300000, '\0');
    for (int i = 0; i < blob.size(); ++i)
        blob[i] = char(i * 7 % 256);
    auto text = [](QString ALong, QString AShort) {
        return std::pair{[=](TADOParameter &p, int r) { p.SetString(TextOf(r, ALong, AShort)); },
                         [=](const TADOField &f, int r) {
                             EXPECT_EQ(TextOf(r, ALong, AShort), f.AsString())
                                 << f.FieldName().toStdString();
                             EXPECT_FALSE(f.IsNull());
                         }};
    };
    auto integer = [](qint64 AFirst, qint64 ALast) {
        return std::pair{
            [=](TADOParameter &p, int r) {
                p.SetValue(QVariant(qlonglong(r == 0 ? AFirst : ALast)));
            },
            [=](const TADOField &f, int r) { EXPECT_EQ(r == 0 ? AFirst : ALast, f.AsLargeInt()); }};
    };
    auto real = [](double AFirst, double ALast) {
        return std::pair{[=](TADOParameter &p, int r) { p.SetFloat(r == 0 ? AFirst : ALast); },
                         [=](const TADOField &f, int r) {
                             EXPECT_DOUBLE_EQ(r == 0 ? AFirst : ALast, f.AsFloat());
                         }};
    };
    auto stamp = [](QDateTime AFirst, QDateTime ALast) {
        return std::pair{
            [=](TADOParameter &p, int r) { p.SetDateTime(r == 0 ? AFirst : ALast); },
            [=](const TADOField &f, int r) { EXPECT_EQ(r == 0 ? AFirst : ALast, f.AsDateTime()); }};
    };
    auto bytes = [](QByteArray ALong, QByteArray AShort) {
        return std::pair{[=](TADOParameter &p, int r) { p.SetBlob(r == 0 ? ALong : AShort); },
                         [=](const TADOField &f, int r) {
                             EXPECT_EQ(r == 0 ? ALong : AShort, f.AsBytes());
                             EXPECT_FALSE(f.IsNull());
                         }};
    };
    std::vector<TColumnCase> cases;
    auto add = [&](const char *name, const char *maria, const char *fb, auto pair) {
        cases.push_back({name, maria, fb, pair.first, pair.second});
    };
    add("C_SMALL", "SMALLINT", "SMALLINT", integer(-32768, 7));
    add("C_INT", "INTEGER", "INTEGER", integer(std::numeric_limits<int>::min(), 0));
    add("C_BIG", "BIGINT", "BIGINT",
        integer(std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()));
    add("C_DOUBLE", "DOUBLE", "DOUBLE PRECISION", real(1.0 / 3.0, -1e300));
    add("C_DEC", "DECIMAL(12,3)", "DECIMAL(12,3)", real(123456789.125, -0.5));
    add("C_CHAR", "CHAR(3)", "CHAR(3)", text(QStringLiteral("äöü"), QStringLiteral("abc")));
    add("C_EMOJI", "VARCHAR(10)", "VARCHAR(10)", text(emoji, QString()));
    add("C_UMLAUT", "VARCHAR(2000)", "VARCHAR(2000)", text(umlauts, QStringLiteral("ü")));
    // Filled to its declared length with characters of four UTF-8 bytes: the largest bound text.
    add("C_FULL", "VARCHAR(2000)", "VARCHAR(2000)",
        text(Repeat(QStringLiteral("\U0001F4F7"), 2000), QStringLiteral("a\U0001F4F7ä€")));
    add("C_BEYOND", "VARCHAR(3000)", "VARCHAR(3000)", text(beyondBound, QStringLiteral("x")));
    add("C_MEMO", "LONGTEXT", "BLOB SUB_TYPE 1", text(memo, QString()));
    add("C_STAMP", "DATETIME(3)", "TIMESTAMP",
        stamp(QDateTime(QDate(2024, 5, 17), QTime(13, 14, 15, 250)),
              QDateTime(QDate(1900, 1, 1), QTime(0, 0))));
    add("C_BLOB", "LONGBLOB", "BLOB SUB_TYPE 0", bytes(blob, QByteArray()));
    add("C_SHORTBLOB", "VARBINARY(16)", "BLOB SUB_TYPE 0",
        bytes(QByteArray("\0\1\2\xff", 4), QByteArray("x")));
    return cases;
}

class ColumnCase : public testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        dbtest::PrepareClientEnvironment();
        QString cs;
        if (GetParam() == Backend::MariaDB) {
            JOV_REQUIRE_MARIADB(mariadb);
            cs = mariadb;
        } else {
            cs = dbtest::FirebirdConnectionString(
                dbtest::NewFirebirdDatabase(testenv::TempFolder()));
        }
        FTable = dbtest::UniqueTableName("jov_adocolumns");
        Con.SetConnectionString(cs);
        Con.SetLoginPrompt(false);
        Con.Open();
        ASSERT_TRUE(Con.Connected());
    }

    void TearDown() override
    {
        if (FCreated && GetParam() == Backend::MariaDB)
            Con.Execute(QStringLiteral("DROP TABLE %1").arg(FTable));
    }

    QString FTable;
    bool FCreated = false;
    TADOConnection Con;
};

TEST_P(ColumnCase, EveryColumnTypeReadsBackExactlyRowAfterRow)
{
    const bool mariadb = GetParam() == Backend::MariaDB;
    const std::vector<TColumnCase> cases = Cases();
    QStringList columns, definitions, markers;
    for (const TColumnCase &c : cases) {
        columns << QLatin1String(c.Name);
        definitions << QLatin1String(c.Name) + QLatin1Char(' ') +
                           QLatin1String(mariadb ? c.MariaDBType : c.FirebirdType);
        markers << QLatin1Char(':') + QLatin1String(c.Name);
    }
    Con.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, %2)%3")
                    .arg(FTable, definitions.join(QStringLiteral(", ")),
                         mariadb ? QStringLiteral(" CHARACTER SET utf8mb4") : QString()));
    FCreated = true;
    TADOQuery ins(&Con);
    ins.SetSQL(
        QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (:ID, %3)")
            .arg(FTable, columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", "))));
    for (int row = 0; row < 3; ++row) {
        ins.Parameters().ParamByName(QStringLiteral("ID")).SetInteger(row);
        for (const TColumnCase &c : cases) {
            TADOParameter &p = ins.Parameters().ParamByName(QLatin1String(c.Name));
            if (row == 1)
                p.SetNull();
            else
                c.Set(p, row);
        }
        ASSERT_EQ(1, ins.ExecSQL());
    }

    // Twice through the same prepared statement, so that nothing of a first run stays bound; all
    // rows read at once and then forward only, each row as the driver hands it over.
    TADOQuery q(&Con);
    q.SetSQL(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID")
                 .arg(columns.join(QStringLiteral(", ")), FTable));
    for (int run = 0; run < 4; ++run) {
        const bool forward = run >= 2;
        SCOPED_TRACE(forward ? "forward only" : "all rows at once");
        q.SetForwardOnly(forward);
        q.Open();
        ASSERT_EQ(forward ? -1 : 3, q.RecordCount());
        for (int row = 0; row < 3; ++row, q.Next()) {
            ASSERT_FALSE(q.Eof());
            for (size_t i = 0; i < cases.size(); ++i) {
                SCOPED_TRACE(std::string(cases[i].Name) + " row " + std::to_string(row));
                const TADOField &f = q.Fields(int(i));
                if (row == 1) {
                    EXPECT_TRUE(f.IsNull());
                    EXPECT_EQ(QString(), f.AsString());
                    EXPECT_EQ(0, f.AsLargeInt());
                } else {
                    cases[i].Check(f, row);
                }
            }
        }
        EXPECT_TRUE(q.Eof());
    }
}

// Texts are handed over in UTF-8 only where the connection's character set is UTF-8: over a
// Latin-1 connection the same texts still read back exactly (through UTF-16), whatever the table
// stores.
TEST(ODBCTexts, ATextReadsBackExactlyWhateverTheConnectionsCharacterSet)
{
    dbtest::PrepareClientEnvironment();
    JOV_REQUIRE_MARIADB(mariadb);
    const QString table = dbtest::UniqueTableName("jov_adocharset");
    const QString text = QStringLiteral("Müller äöüß ÄÖÜ");
    for (const char *charset : {"", ";CHARSET=utf8mb4", ";CHARSET=latin1"}) {
        SCOPED_TRACE(charset);
        TADOConnection con;
        con.SetConnectionString(mariadb + QLatin1String(charset));
        con.SetLoginPrompt(false);
        con.Open();
        ASSERT_TRUE(con.Connected());
        con.Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, "
                                   "T VARCHAR(40), U CHAR(20)) CHARACTER SET utf8mb4")
                        .arg(table));
        TADOQuery ins(&con);
        ins.SetSQL(QStringLiteral("INSERT INTO %1 (ID, T, U) VALUES (1, :T, :U)").arg(table));
        ins.Parameters().ParamByName(QStringLiteral("T")).SetString(text);
        ins.Parameters().ParamByName(QStringLiteral("U")).SetString(text);
        const int inserted = ins.ExecSQL();
        TADOQuery q(&con);
        q.SetSQL(QStringLiteral("SELECT T, U FROM %1").arg(table));
        q.Open();
        con.Execute(QStringLiteral("DROP TABLE %1").arg(table));
        ASSERT_EQ(1, inserted);
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(text, q.Fields(0).AsString());
        EXPECT_EQ(text, q.Fields(1).AsString());
    }
}

INSTANTIATE_TEST_SUITE_P(Both, ColumnCase, testing::Values(Backend::MariaDB, Backend::Firebird),
                         dbtest::BackendName);

} // namespace
