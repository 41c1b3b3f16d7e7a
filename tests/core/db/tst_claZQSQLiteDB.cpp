/*
 * Runs the database facade and its queries against real SQLite files. Most tests use a fixture
 * that creates an empty file, selects the driver, connects and creates one table, in that order,
 * since connecting needs a driver and an existing file. Values go in through named parameters and
 * come back through the field readers, which lets the tests tell NULL from empty, numbers from
 * texts and errors from the end of the rows. The last tests open connections of their own to check
 * file permissions and failing connects.
 */
#include "claException.h"
#include "claStringList.h"
#include "claTrace.h"
#include "claZQGeneralDB.h"
#include "claZQSQLiteDBConnection.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Apostrophe, backslash, percent sign and a marker-like tail would each change a statement that
// was built by plain text replacement.
const QString kHostileTitle = QStringLiteral("O'Brien\\ 50% :AUTOR:");

// The facade is a member, so each test starts unconnected and SetUp connects it to a newly emptied
// file.
class SQLiteDB : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FFile = testenv::TempFolder() + QStringLiteral("local.db");
        QFile file(FFile);
        // Opening for writing truncates, so a table left at this path cannot make the CREATE TABLE
        // below fail.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // an empty file is an empty database
        file.close();
        FDB.SetDriver(gdSQLite);
        FDB.Connect(FFile);
        ASSERT_TRUE(FDB.Connected());
        // The UNIQUE title gives the rollback test a constraint that fails while the statement
        // runs.
        FDB.ExecSQL(
            QStringLiteral("CREATE TABLE JOV_IMAGE (ID INTEGER PRIMARY KEY, TITEL TEXT UNIQUE, "
                           "AUTOR TEXT, RATING REAL, DATA BLOB)"));
    }

    // Inserts one row through the parameter list; the values are set with the typed setters.
    void Insert(const QString &titel, const QString &autor, const QByteArray &data = QByteArray())
    {
        // The query is local to the call. When ExecSQL raises, the exception passes through to the
        // caller, which the rollback test relies on.
        auto q = FDB.CreateQuery();
        q->SQL().Add(QStringLiteral("INSERT INTO JOV_IMAGE (TITEL, AUTOR, DATA)"));
        q->SQL().Add(QStringLiteral("VALUES (:TITEL:, :AUTOR:, :DATA:)"));
        q->Params().ParamByName(QStringLiteral("TITEL"))->SetString(titel);
        q->Params().ParamByName(QStringLiteral("AUTOR"))->SetString(autor);
        // The default empty array is stored as a blob of length zero and not as NULL, as the blob
        // test checks with typeof.
        q->Params().ParamByName(QStringLiteral("DATA"))->SetBlob(data);
        EXPECT_EQ(q->ExecSQL(), 1);
    }

    int Count()
    {
        // No count can be -1, so a select that gave nothing is not mistaken for an empty table.
        int n = -1;
        FDB.SelectOneValue(n, QStringLiteral("SELECT COUNT(*) AS N FROM JOV_IMAGE"),
                           QStringLiteral("N"));
        return n;
    }

    QString FFile;
    TZQGeneralDB FDB;
};

TEST_F(SQLiteDB, HostileAndUmlautTextsRoundTripAsTyped)
{
    const QStringList titles = {kHostileTitle, QStringLiteral("Grüße aus Köln – ß"),
                                QStringLiteral("a;b'); DROP TABLE JOV_IMAGE; --"),
                                QStringLiteral("line\r\nbreak\ttab"), QStringLiteral(":TITEL:")};
    for (const QString &t : titles)
        Insert(t, t);

    auto q = FDB.CreateQuery();
    q->SQL().Add(
        QStringLiteral("SELECT TITEL, AUTOR FROM JOV_IMAGE WHERE TITEL = :T: ORDER BY ID"));
    // One query object serves each title: setting the parameter and calling Open again runs the
    // statement anew with the new value.
    for (const QString &t : titles) {
        q->Params().ParamByName(QStringLiteral("T"))->SetString(t);
        q->Open();
        ASSERT_FALSE(q->Eof()) << t.toStdString();
        EXPECT_EQ(q->FieldAsString(QStringLiteral("TITEL")), t);
        // Index 1 is AUTOR, the second column of the SELECT, so reading by name and by position
        // are both checked.
        EXPECT_EQ(q->FieldAsString(1), t);
        q->Next();
        EXPECT_TRUE(q->Eof());
    }
    // The count also proves that the title with DROP TABLE in it was stored as data and the table
    // still stands.
    EXPECT_EQ(Count(), titles.size());
}

TEST_F(SQLiteDB, SQLLogShowsTheStatementWithEscapedLiterals)
{
    const QString log = testenv::TempFolder() + QStringLiteral("jovdblog.log");
    // The log is started before the insert and freed before the file is read, so both statements
    // fall within it.
    GlobalTrace()->DBLogInitialize(log);
    Insert(kHostileTitle, QStringLiteral("x"));
    auto q = FDB.CreateQuery();
    q->SQL().Add(QStringLiteral("SELECT * FROM JOV_IMAGE WHERE TITEL = :T:"));
    q->Params().ParamByName(QStringLiteral("T"))->SetString(kHostileTitle);
    // Prepare returns the text with the literals written in. The backslash stays single here, as
    // SQLite gives it no meaning inside a literal.
    EXPECT_EQ(q->Prepare(),
              QStringLiteral("SELECT * FROM JOV_IMAGE WHERE TITEL = 'O''Brien\\ 50% :AUTOR:'"));
    q->Open();
    GlobalTrace()->DBLogFree();

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("TZQSQLiteDBQuery.ExecSQL"))) << text.toStdString();
    // The blob shows up as its placeholder :DATA, so its bytes do not go into the log.
    EXPECT_TRUE(text.contains(QStringLiteral("VALUES ('O''Brien\\ 50% :AUTOR:', 'x', :DATA)")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TZQSQLiteDBQuery.Open"))) << text.toStdString();
}

TEST_F(SQLiteDB, FailingSecondStatementRollsBackTheFirst)
{
    Insert(QStringLiteral("exists"), QStringLiteral("a"));
    FDB.BeginTrans();
    bool failed = false;
    try {
        // This row succeeds inside the transaction; it is the one the rollback has to remove.
        Insert(QStringLiteral("new"), QStringLiteral("b"));
        Insert(QStringLiteral("exists"), QStringLiteral("c")); // violates UNIQUE at the step
        // Not reached: the insert above raises, and control goes to the handler, which rolls back.
        FDB.CommitTrans();
    } catch (const EZQGeneralDBException &e) {
        failed = true;
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("SQLite3 error: "))) << e.what();
        FDB.RollbackTrans();
    }
    EXPECT_TRUE(failed);
    // Only the row from before the transaction is left; without the rollback the count would be 2.
    EXPECT_EQ(Count(), 1);

    // A rolled back transaction must not block the next one, so a second one is begun and
    // committed on the same connection.
    FDB.BeginTrans();
    Insert(QStringLiteral("kept"), QStringLiteral("d"));
    FDB.CommitTrans();
    EXPECT_EQ(Count(), 2);
}

TEST_F(SQLiteDB, TransactionMisuseIsRefused)
{
    EXPECT_THROW(FDB.CommitTrans(), EZQGeneralDBException);
    FDB.BeginTrans();
    // The refused second begin leaves the first transaction open, which is why the rollback below
    // still has something to end.
    EXPECT_THROW(FDB.BeginTrans(), EZQGeneralDBException);
    FDB.RollbackTrans();
    EXPECT_NO_THROW(FDB.RollbackTrans()); // nothing left to undo: the error path stays quiet
}

TEST_F(SQLiteDB, MultiMegabyteBlobWithZeroBytesRoundTrips)
{
    // Only one byte in three is filled at random, so the blob is full of zero bytes and any
    // handling as a C string would cut it short. The fixed seed gives the same data on each run.
    QByteArray blob(5 * 1024 * 1024 + 3, '\0');
    QRandomGenerator rng(7);
    for (qsizetype i = 0; i < blob.size(); i += 3)
        blob[i] = char(rng.bounded(256));
    Insert(QStringLiteral("big"), QStringLiteral("a"), blob);
    Insert(QStringLiteral("empty"), QStringLiteral("a"), QByteArray());

    auto q = FDB.CreateQuery();
    q->SQL().Add(QStringLiteral(
        "SELECT DATA, length(DATA) AS L, typeof(DATA) AS T FROM JOV_IMAGE ORDER BY ID"));
    q->Open();
    ASSERT_FALSE(q->Eof());
    // The length is computed by SQLite itself, so it checks what was stored apart from how the
    // blob is read back.
    EXPECT_EQ(q->FieldAsInteger(QStringLiteral("L")), blob.size());
    std::unique_ptr<QIODevice> stream = q->FieldAsStream(QStringLiteral("DATA"));
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->pos(), blob.size()); // the stream stands at its end until rewound
    // Without the rewind readAll would start at the end and return nothing.
    stream->seek(0);
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of data.
    EXPECT_TRUE(stream->readAll() == blob);
    EXPECT_TRUE(q->FieldAsBytes(0) == blob);

    q->Next();
    ASSERT_FALSE(q->Eof());
    // The type distinguishes a stored empty blob from NULL, which typeof would report as null.
    EXPECT_EQ(q->FieldAsString(QStringLiteral("T")), QStringLiteral("blob"));
    EXPECT_FALSE(q->FieldIsNull(0));
    EXPECT_TRUE(q->FieldAsBytes(0).isEmpty());
}

TEST_F(SQLiteDB, NullAndEmptyStayApart)
{
    auto q = FDB.CreateQuery();
    q->SQL().Add(
        QStringLiteral("INSERT INTO JOV_IMAGE (TITEL, AUTOR, RATING) VALUES (:T:, :A:, :R:)"));
    q->Params().ParamByName(QStringLiteral("T"))->SetString(QStringLiteral("n"));
    // A null QString set as a string is stored as empty text; only SetNull stores NULL. The second
    // run swaps the roles of AUTOR and RATING, so both a text and a number column are seen with
    // and without NULL.
    q->Params().ParamByName(QStringLiteral("A"))->SetString(QString());
    q->Params().ParamByName(QStringLiteral("R"))->SetNull();
    q->ExecSQL();
    q->Params().ParamByName(QStringLiteral("T"))->SetString(QStringLiteral("m"));
    q->Params().ParamByName(QStringLiteral("A"))->SetNull();
    q->Params().ParamByName(QStringLiteral("R"))->SetDouble(2.5);
    q->ExecSQL();

    auto r = FDB.CreateQuery();
    r->SQL().Add(QStringLiteral("SELECT AUTOR, RATING, DATA FROM JOV_IMAGE ORDER BY ID"));
    r->Open();
    EXPECT_FALSE(r->FieldIsNull(QStringLiteral("AUTOR")));
    EXPECT_TRUE(r->FieldIsNull(QStringLiteral("RATING")));
    // DATA is not named in the INSERT, so SQLite fills it with NULL.
    EXPECT_TRUE(r->FieldIsNull(2));
    EXPECT_EQ(r->FieldAsString(0), QString());
    r->Next();
    EXPECT_TRUE(r->FieldIsNull(QStringLiteral("AUTOR")));
    EXPECT_DOUBLE_EQ(r->FieldAsFloat(QStringLiteral("RATING")), 2.5);
}

TEST_F(SQLiteDB, FieldLookupAndMessages)
{
    Insert(QStringLiteral("a"), QStringLiteral("b"));
    auto q = FDB.CreateQuery();
    // Asking for the end before Open raises, rather than answering true as it does for an empty
    // result.
    EXPECT_THROW(q->Eof(), EZQGeneralDBException);
    q->SQL().Add(QStringLiteral("SELECT TITEL FROM JOV_IMAGE"));
    q->Open();
    EXPECT_TRUE(q->FieldExists(QStringLiteral("TITEL")));
    // Field names are matched with their case here, unlike parameter names.
    EXPECT_FALSE(q->FieldExists(QStringLiteral("titel")));
    // The calls are wrapped as functions so that one loop can check the exception text of each.
    // They capture the query by reference and run while it is still open on its first row.
    const struct
    {
        std::function<void()> call;
        const char *message;
    } cases[] = {
        {[&] { q->FieldAsString(QStringLiteral("titel")); }, "Datenbankfeld wurde nicht gefunden!"},
        {[&] { q->FieldAsInteger(1); }, "Datenbankfeld wurde nicht gefunden!"},
        {[&] { q->FieldIsNull(-1); }, "Datenbankfeld wurde nicht gefunden!"},
        {[&] { q->RecordCount(); }, "RecordCount ist bei SQLite nur durch ein FullScan möglich!"},
    };
    for (const auto &c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const EZQGeneralDBException &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }

    // A result without rows is a valid open query: the end is reported at once, and only reading a
    // field raises.
    auto empty = FDB.CreateQuery();
    empty->SQL().Add(QStringLiteral("SELECT TITEL FROM JOV_IMAGE WHERE 1 = 0"));
    empty->Open();
    EXPECT_TRUE(empty->Eof());
    EXPECT_THROW(empty->FieldAsString(0), EZQGeneralDBException);
}

// A column without a type keeps each value as it was stored. Numbers are read by their stored
// type: what does not fit or is no number raises a conversion error instead of reading as a cut
// or half-read value.
TEST_F(SQLiteDB, NumbersThatDoNotFitOrAreNoNumbersRaise)
{
    struct TCase
    {
        const char *stored;            // SQL literal
        std::optional<int> asInteger;  // none: EConvertError
        std::optional<double> asFloat; // none: EConvertError
    };
    // Stored reals with a half go to the even neighbour, so 2.5 gives 2, 3.5 gives 4 and -2.5
    // gives -2, while the text '2.5' is refused as an integer. NULL reads as 0 but empty text
    // raises. Blanks around a number are accepted, and the blob X'3132' is read as the text 12.
    // The values next to the 32-bit limits show that 2147483647 still fits and 2147483648 does
    // not.
    const TCase cases[] = {
        {"NULL", 0, 0.0},
        {"42", 42, 42.0},
        {"2147483647", 2147483647, 2147483647.0},
        {"-2147483648", std::numeric_limits<int>::min(), -2147483648.0},
        {"2147483648", std::nullopt, 2147483648.0},
        {"-2147483649", std::nullopt, -2147483649.0},
        {"9223372036854775807", std::nullopt, 9223372036854775807.0},
        {"2.5", 2, 2.5},
        {"3.5", 4, 3.5},
        {"-2.5", -2, -2.5},
        {"1e300", std::nullopt, 1e300},
        {"'12abc'", std::nullopt, std::nullopt},
        {"''", std::nullopt, std::nullopt},
        {"' 17 '", 17, 17.0},
        {"'2.5'", std::nullopt, 2.5},
        {"'9223372036854775808'", std::nullopt, 9223372036854775808.0},
        {"X'3132'", 12, 12.0},
    };
    FDB.ExecSQL(QStringLiteral("CREATE TABLE T (N INTEGER PRIMARY KEY, V)"));
    // The literals are written into the statement instead of being bound, so SQLite decides the
    // stored type of each. The index goes into N and finds the row again.
    for (size_t i = 0; i < std::size(cases); ++i)
        FDB.ExecSQL(QStringLiteral("INSERT INTO T (N, V) VALUES (%1, %2)")
                        .arg(i)
                        .arg(QLatin1String(cases[i].stored)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TCase &c = cases[i];
        // Adds the stored literal to each failure message, since the checks below are the same for
        // all rows.
        SCOPED_TRACE(c.stored);
        auto q = FDB.CreateQuery();
        q->SQL().Add(QStringLiteral("SELECT V FROM T WHERE N = %1").arg(i));
        q->Open();
        ASSERT_FALSE(q->Eof());
        if (c.asInteger)
            EXPECT_EQ(q->FieldAsInteger(QStringLiteral("V")), *c.asInteger);
        else
            EXPECT_THROW(q->FieldAsInteger(QStringLiteral("V")), EConvertError);
        if (c.asFloat)
            EXPECT_DOUBLE_EQ(q->FieldAsFloat(0), *c.asFloat);
        else
            EXPECT_THROW(q->FieldAsFloat(0), EConvertError);
    }
}

// A NaN cannot be stored (the library would keep NULL in its place): the statement is refused
// and writes nothing. Infinities are numbers and come back.
TEST_F(SQLiteDB, NaNIsRefusedAndInfinityIsKept)
{
    auto q = FDB.CreateQuery();
    q->SQL().Add(QStringLiteral("INSERT INTO JOV_IMAGE (TITEL, RATING) VALUES (:T:, :R:)"));
    q->Params().ParamByName(QStringLiteral("T"))->SetString(QStringLiteral("nan"));
    q->Params().ParamByName(QStringLiteral("R"))->SetDouble(std::nan(""));
    // The title is valid, so only the NaN can cause the refusal, and the count of 0 shows that no
    // row with a NULL rating was written instead.
    EXPECT_THROW(q->ExecSQL(), EConvertError);
    EXPECT_EQ(Count(), 0);
    // The same query runs again after the failure, so a refused value must not leave it unusable.
    q->Params().ParamByName(QStringLiteral("T"))->SetString(QStringLiteral("inf"));
    q->Params().ParamByName(QStringLiteral("R"))->SetDouble(-HUGE_VAL);
    EXPECT_EQ(q->ExecSQL(), 1);
    auto r = FDB.CreateQuery();
    r->SQL().Add(QStringLiteral("SELECT RATING FROM JOV_IMAGE"));
    r->Open();
    EXPECT_EQ(r->FieldAsFloat(0), -HUGE_VAL);
    // Infinity is a number but has no int, so the integer reader raises where the float reader
    // succeeds.
    EXPECT_THROW(r->FieldAsInteger(0), EConvertError);
}

// Texts that only the number parser would take for numbers stay texts; a stored floating-point
// value read as text gives the shortest text that reads back as the same number.
TEST_F(SQLiteDB, WordsAreNoNumbersAndRealsReadAsTheirShortestText)
{
    struct TCase
    {
        const char *stored;            // SQL literal
        const char *asString;          // the text read back
        std::optional<double> asFloat; // none: EConvertError
    };
    // The quoted words stay readable as text but raise as numbers. The text ' 2.5 ' keeps its
    // blanks when read as a string and still counts as 2.5. A real 1.0 is written as 1 without a
    // point, and 0.1 + 0.2 needs 17 digits to read back as the same double.
    const TCase cases[] = {
        {"'nan'", "nan", std::nullopt},
        {"'NaN'", "NaN", std::nullopt},
        {"'inf'", "inf", std::nullopt},
        {"'-Infinity'", "-Infinity", std::nullopt},
        {"' 2.5 '", " 2.5 ", 2.5},
        {"1.0 / 3", "0.3333333333333333", 1.0 / 3},
        {"0.1 + 0.2", "0.30000000000000004", 0.1 + 0.2},
        {"2.5", "2.5", 2.5},
        {"1.0", "1", 1.0},
        {"-1e-300", "-1e-300", -1e-300},
        {"1.7976931348623157e308", "1.7976931348623157e+308", 1.7976931348623157e308},
        {"42", "42", 42.0},
    };
    FDB.ExecSQL(QStringLiteral("CREATE TABLE T (N INTEGER PRIMARY KEY, V)"));
    for (size_t i = 0; i < std::size(cases); ++i)
        FDB.ExecSQL(QStringLiteral("INSERT INTO T (N, V) VALUES (%1, %2)")
                        .arg(i)
                        .arg(QLatin1String(cases[i].stored)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TCase &c = cases[i];
        SCOPED_TRACE(c.stored);
        auto q = FDB.CreateQuery();
        q->SQL().Add(QStringLiteral("SELECT V FROM T WHERE N = %1").arg(i));
        q->Open();
        ASSERT_FALSE(q->Eof());
        const QString text = q->FieldAsString(0);
        EXPECT_EQ(text, QLatin1String(c.asString));
        if (c.asFloat) {
            EXPECT_EQ(q->FieldAsFloat(0), *c.asFloat); // exactly, not nearly
            EXPECT_EQ(text.trimmed().toDouble(), *c.asFloat);
        } else {
            EXPECT_THROW(q->FieldAsFloat(0), EConvertError);
        }
    }
}

TEST_F(SQLiteDB, StepErrorsRaiseInsteadOfLookingLikeTheEnd)
{
    Insert(QStringLiteral("1"), QStringLiteral("a"));
    Insert(QStringLiteral("2"), QStringLiteral("a"));
    auto q = FDB.CreateQuery();
    // abs() of the smallest integer fails at run time, on the second row only.
    q->SQL().Add(QStringLiteral(
        "SELECT CASE WHEN ID = 2 THEN abs(-9223372036854775807 - 1) ELSE ID END AS V "
        "FROM JOV_IMAGE ORDER BY ID"));
    // The two rows get the IDs 1 and 2, so Open delivers a good first row and the error waits for
    // Next.
    q->Open();
    ASSERT_FALSE(q->Eof());
    EXPECT_THROW(q->Next(), EZQGeneralDBException);

    // Here the first row already fails, and Open itself raises, which shows that it fetches the
    // first row.
    auto first = FDB.CreateQuery();
    first->SQL().Add(QStringLiteral("SELECT abs(-9223372036854775807 - 1) AS V"));
    EXPECT_THROW(first->Open(), EZQGeneralDBException);
    // A syntax error is reported when the statement is run, not when the text is added.
    auto bad = FDB.CreateQuery();
    bad->SQL().Add(QStringLiteral("SELEKT 1"));
    EXPECT_THROW(bad->ExecSQL(), EZQGeneralDBException);
}

TEST_F(SQLiteDB, FacadeRules)
{
    // The driver can be changed only while disconnected: it is refused here and accepted at the
    // end of the test, after DisConnect.
    EXPECT_THROW(FDB.SetDriver(gdWebDB), EZQGeneralDBException);
    EXPECT_EQ(FDB.Driver(), gdSQLite);

    int n = 0;
    QString s = QStringLiteral("x");
    EXPECT_FALSE(
        FDB.SelectOneValue(n, QStringLiteral("SELECT ID FROM JOV_IMAGE"), QStringLiteral("ID")));
    // A select without a row returns false and also overwrites the target: the number becomes -1
    // and the string is emptied, so no old value is taken for a result.
    EXPECT_EQ(n, -1);
    EXPECT_FALSE(FDB.SelectOneValue(s, QStringLiteral("SELECT TITEL FROM JOV_IMAGE"),
                                    QStringLiteral("TITEL")));
    EXPECT_TRUE(s.isEmpty());
    Insert(QStringLiteral("b"), QStringLiteral("1"));
    Insert(QStringLiteral("a"), QStringLiteral("2"));
    TStringList list;
    // The old entry has to disappear, as SelectList replaces the contents of the list instead of
    // appending.
    list.Add(QStringLiteral("old"));
    EXPECT_TRUE(FDB.SelectList(&list, QStringLiteral("SELECT TITEL FROM JOV_IMAGE ORDER BY TITEL"),
                               QStringLiteral("TITEL")));
    EXPECT_EQ(list.ToQStringList(), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(FDB.SelectList(nullptr, QStringLiteral("SELECT 1"), QStringLiteral("1")));

    // A query left over after the disconnect raises instead of touching the freed connection.
    auto q = FDB.CreateQuery();
    q->SQL().Add(QStringLiteral("SELECT TITEL FROM JOV_IMAGE"));
    q->Open();
    FDB.DisConnect();
    EXPECT_FALSE(FDB.Connected());
    EXPECT_EQ(FDB.Connection(), nullptr);
    EXPECT_EQ(q->Connection(), nullptr);
    EXPECT_THROW(q->FieldAsString(0), EZQGeneralDBException);
    // Running a detached query does nothing and returns 0, whereas reading a field from it raises.
    EXPECT_EQ(q->ExecSQL(), 0);
    EXPECT_THROW(FDB.CreateQuery(), EZQGeneralDBException);

    FDB.SetDriver(gdWebDB);
    EXPECT_EQ(FDB.Driver(), gdWebDB);
}

// A local database file left readable for others is narrowed to its owner when it is opened, and
// the journal the library then writes beside it follows the file's permissions.
TEST(SQLiteConnect, AnOpenedFileAndItsJournalAreTheOwnersOnly)
{
    for (const QFileDevice::Permissions wide :
         {QFileDevice::Permissions(0x6644), QFileDevice::Permissions(0x6666)}) {
        const QString file = testenv::TempFolder() + QStringLiteral("wide.db");
        // The second round needs a new file; the one from the first round is already narrowed and
        // holds table T.
        QFile::remove(file);
        QFile make(file);
        ASSERT_TRUE(make.open(QIODevice::WriteOnly));
        make.close();
        ASSERT_TRUE(QFile::setPermissions(file, wide));
        TZQGeneralDB db;
        db.SetDriver(gdSQLite);
        db.Connect(file);
        ASSERT_TRUE(db.Connected());
        // Qt reports the rights of the file's owner and of the current user separately. The test
        // owns the file, so both sets are expected, and none for group or others.
        EXPECT_EQ(QFile::permissions(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadUser | QFileDevice::WriteUser);
        db.ExecSQL(QStringLiteral("CREATE TABLE T (V TEXT)"));
        // In its default journal mode SQLite keeps the journal file only while a transaction has
        // changes pending, so the checks must stand between the insert and the commit.
        db.BeginTrans();
        db.ExecSQL(QStringLiteral("INSERT INTO T (V) VALUES ('x')"));
        const QString journal = file + QStringLiteral("-journal");
        ASSERT_TRUE(QFile::exists(journal));
        EXPECT_EQ(QFile::permissions(journal), QFile::permissions(file));
        // The commit comes after the permission checks because it ends the transaction and with it
        // the journal.
        db.CommitTrans();
        db.DisConnect();
    }
}

TEST(SQLiteConnect, MissingFileAndMissingDriver)
{
    TZQGeneralDB db;
    try {
        db.Connect(QStringLiteral("x"));
        ADD_FAILURE();
    } catch (const EZQGeneralDBException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Kein Datenbanktreiber gewählt."));
    }
    // Without a connection there is nothing to create a query on, so this raises instead of
    // returning a null pointer.
    EXPECT_THROW(db.CreateQuery(), EZQGeneralDBException);
    db.SetDriver(gdSQLite);
    try {
        db.Connect(testenv::TempFolder() + QStringLiteral("missing.db"));
        ADD_FAILURE();
    } catch (const EZQGeneralDBException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Datenbankdatei nicht gefunden!"));
    }
    EXPECT_FALSE(db.Connected());
    // SQLite can create a file that does not exist; a mistyped path must give an error and leave
    // no new empty database behind.
    EXPECT_FALSE(QFile::exists(testenv::TempFolder() + QStringLiteral("missing.db")));

    QFile junk(testenv::TempFolder() + QStringLiteral("junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    // Connecting to a file that is no database succeeds here; the error comes with the first
    // statement, so a successful connect does not prove that the file is usable.
    db.Connect(junk.fileName());
    EXPECT_THROW(db.ExecSQL(QStringLiteral("CREATE TABLE T (A)")), EZQGeneralDBException);
}

} // namespace
