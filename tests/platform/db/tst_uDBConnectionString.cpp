// Connection strings from settings and plan files, the ":NAME" scanner, and creating Firebird
// files.

#include "claADOParameter.h"
#include "dbtestenv.h"
#include "testenv.h"
#include "uDBConnectionString.h"

#include <QBuffer>
#include <QFile>

namespace {

// Keys are looked up without regard to case, and Value takes several spellings of a key, so PWD
// finds what was stored as Password.
TEST(ADOConnectionString, ParsesBracesBlanksAndRebuildsWhatWasChecked)
{
    // The semicolon inside the braces belongs to the password, so splitting at each semicolon
    // would cut it to "{a". The last piece, "junk", has no equals sign and is gone from what Build
    // returns.
    const TDBConnectionString cs = TDBConnectionString::Parse(QStringLiteral(
        "Driver={MySQL ODBC 5.1 Driver};Server=db;User=u; Password={a;b}}c};Option=3;junk;"));
    EXPECT_EQ(QStringLiteral("MySQL ODBC 5.1 Driver"), cs.Value({"DRIVER"}));
    EXPECT_EQ(QStringLiteral("a;b}c"), cs.Value({"PWD", "PASSWORD"}))
        << "key blanks trimmed, }} is }";
    EXPECT_EQ(QStringLiteral("3"), cs.Value({"option"}));
    // Build writes braces only where the value needs them: the driver name loses its own, while
    // the password a;b}c gets them back with its brace doubled. The order of the keys stays, and
    // the blank before Password goes.
    EXPECT_EQ(
        QStringLiteral("Driver=MySQL ODBC 5.1 Driver;Server=db;User=u;Password={a;b}}c};Option=3;"),
        cs.Build());
    EXPECT_TRUE(IsFirebirdConnectionString(TDBConnectionString::Parse(
        QStringLiteral("Driver={Firebird/InterBase(r) driver};Uid=a;Pwd=b; DbName=h:db;Role=r;"))));
    EXPECT_FALSE(IsFirebirdConnectionString(cs));
}

// Masking keeps the rest of the text as it came, blanks and key spelling included, unlike a Parse
// and Build round trip.
TEST(ADOConnectionString, MaskHidesEveryPasswordForm)
{
    // In the third pair the mask has to run past the semicolon and the doubled brace up to the
    // closing one; stopping at the first semicolon would leave "he}}im}" readable. An empty
    // password is masked too, so the result doesn't tell whether one was set.
    const struct
    {
        const char *in, *out;
    } cases[] = {
        {"DRIVER={x};UID=u;PWD=geheim;PORT=1", "DRIVER={x};UID=u;PWD=***;PORT=1"},
        {"Driver={x};User=u; Password=geheim;Option=3;",
         "Driver={x};User=u; Password=***;Option=3;"},
        {"pwd={ge;he}}im};x=1", "pwd=***;x=1"},
        {"PWD=", "PWD=***"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QString::fromUtf8(c.out), MaskConnectionString(QString::fromUtf8(c.in))) << c.in;
}

// Strings that would make the ODBC manager or the driver load code by path or write files are
// refused before any connection is tried.
TEST(ADOConnectionString, RefusesDriverPathsAndFileWritingKeys)
{
    dbtest::PrepareClientEnvironment();
    const QString saveFile = testenv::TempFolder() + QStringLiteral("saved.dsn");
    // The fourth string gives DRIVER twice, first a name and then a path, so a check of the first
    // value alone would see only the name. The last one names neither a driver nor a DSN.
    const QString cases[] = {
        QStringLiteral("DRIVER=/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so;SERVER=127.0.0.1"),
        QStringLiteral("DRIVER={../../tmp/evil.so};SERVER=127.0.0.1"),
        QStringLiteral("DRIVER={Kein Treiber dieses Namens};SERVER=127.0.0.1"),
        QStringLiteral("DRIVER={MariaDB Unicode};DRIVER=/tmp/evil.so;SERVER=127.0.0.1"),
        QStringLiteral("FILEDSN=/tmp/x.dsn"),
        QStringLiteral("DRIVER={MariaDB Unicode};SERVER=127.0.0.1;SAVEFILE=") + saveFile,
        QStringLiteral("DRIVER={MariaDB Unicode};SERVER=127.0.0.1;PLUGIN_DIR=/tmp"),
        QStringLiteral("DRIVER={MariaDB Unicode};SERVER=127.0.0.1;TRACE=1"),
        QStringLiteral("DRIVER={MariaDB Unicode};SERVER=127.0.0.1;OPTION=7"),
        QStringLiteral("DSN=x;DMConnAttr=[SQL_ATTR_TRACEFILE]=/tmp/t.log"),
        QStringLiteral("SERVER=127.0.0.1;UID=u;PWD=p"),
    };
    for (const QString &cs : cases) {
        TADOConnection con;
        con.SetConnectionString(cs);
        try {
            con.Open();
            // ADD_FAILURE records the failure and lets the loop go on, so one accepted string
            // doesn't hide the results of the others.
            ADD_FAILURE() << "accepted: " << cs.toStdString();
        } catch (const EDatabaseError &e) { // refused by the layer itself, not by a driver
            EXPECT_TRUE(e.SQLState().isEmpty()) << cs.toStdString() << ": " << e.what();
        }
        EXPECT_FALSE(con.Connected());
    }
    EXPECT_FALSE(QFile::exists(saveFile));
}

// The project's driver registry names MariaDB's driver as the stored templates do.
TEST(ADOConnectionString, LegacyDriverNameAndTemplateKeysReachMariaDB)
{
    dbtest::PrepareClientEnvironment();
    JOV_REQUIRE_MARIADB(cs);
    const TDBConnectionString parsed = TDBConnectionString::Parse(cs);
    // The values are put in without braces, so this holds only for settings without a semicolon in
    // them.
    const QString legacy =
        QStringLiteral("Driver={MySQL ODBC 5.1 Driver};Server=%1;Database=%2;User=%3; "
                       "Password=%4;Option=3;Port=%5")
            .arg(parsed.Value({"SERVER"}), parsed.Value({"DATABASE"}), parsed.Value({"UID"}),
                 parsed.Value({"PWD"}), parsed.Value({"PORT"}));
    TADOConnection con;
    con.SetConnectionString(legacy);
    con.Open();
    TADOQuery q(&con);
    // The server is asked for its own values, which shows that the login reached the intended
    // database and not merely that Open returned.
    q.SetSQL(QStringLiteral(
        "SELECT DATABASE() AS DB, @@lower_case_table_names AS LCTN, @@max_allowed_packet AS MAP"));
    q.Open();
    EXPECT_EQ(parsed.Value({"DATABASE"}), q.FieldByName(QStringLiteral("db")).AsString());
    EXPECT_EQ(1, q.FieldByName(QStringLiteral("LCTN")).AsInteger());
    // The lower bound is 64 MiB plus 1 MiB, 68157440 bytes; the LL suffix makes the product
    // 64-bit.
    EXPECT_GE(q.FieldByName(QStringLiteral("MAP")).AsLargeInt(), 64LL * 1024 * 1024 + 1024 * 1024);
}

TEST(ADOParameters, ScannerFindsMarkersOutsideQuotesAndComments)
{
    // Names has one entry per marker in order of appearance, so :ID used twice gives two entries
    // for its two question marks. Outside quotes a double colon becomes a single one and starts no
    // marker (x::int turns into x:int), while '10::30' stays as it is. A colon followed by a blank
    // is plain text, and a doubled quote as in O''Brien doesn't end the literal.
    const struct
    {
        const char *sql, *out;
        std::vector<QString> names;
    } cases[] = {
        {"INSERT INTO T (A, B) VALUES (:A, :B)", "INSERT INTO T (A, B) VALUES (?, ?)", {"A", "B"}},
        {"WHERE X=:X AND Y = ':Y' AND Z = \":Z\"", "WHERE X=? AND Y = ':Y' AND Z = \":Z\"", {"X"}},
        {"SELECT `a:b` FROM T WHERE ID=:ID", "SELECT `a:b` FROM T WHERE ID=?", {"ID"}},
        {"SELECT 1 -- :NOT\nWHERE /* :NOR */ A = :YES",
         "SELECT 1 -- :NOT\nWHERE /* :NOR */ A = ?",
         {"YES"}},
        {"SELECT '10::30', x::int, :\"Mixed Name\"", "SELECT '10::30', x:int, ?", {"Mixed Name"}},
        {"A = :ID OR B = :ID", "A = ? OR B = ?", {"ID", "ID"}},
        {"SELECT ':' || : || :9", "SELECT ':' || : || ?", {"9"}},
        {"WHERE N = 'O''Brien :X' AND M = :M", "WHERE N = 'O''Brien :X' AND M = ?", {"M"}},
    };
    for (const auto &c : cases) {
        const TADOParsedSQL parsed = ParseADOParameters(QString::fromUtf8(c.sql));
        EXPECT_EQ(QString::fromUtf8(c.out), parsed.SQL) << c.sql;
        EXPECT_EQ(c.names, parsed.Names) << c.sql;
    }
}

TEST(ADOParameters, TypedValuesAndStreams)
{
    TADOParameters params;
    TADOParameter &p = params.AddParameter(QStringLiteral("Data"));
    EXPECT_FALSE(p.Assigned());
    // Comparing addresses shows that the lookup ignores case and returns the stored parameter
    // itself, so setting a value through it changes the list.
    EXPECT_EQ(&p, &params.ParamByName(QStringLiteral("DATA")));
    EXPECT_THROW(params.ParamByName(QStringLiteral("other")), EDatabaseError);
    // The data type follows the QVariant's content: an int becomes ftLargeint, and the text "5"
    // stays a text. An invalid QVariant means NULL, and a type without a counterpart, such as a
    // string list, throws.
    p.SetValue(QVariant(5));
    EXPECT_EQ(ftLargeint, p.DataType());
    p.SetValue(QVariant(QStringLiteral("5")));
    EXPECT_EQ(ftWideString, p.DataType());
    p.SetValue(QVariant());
    EXPECT_TRUE(p.IsNull());
    EXPECT_THROW(p.SetValue(QVariant(QStringList())), EDatabaseError);
    // The explicit length keeps the zero byte and the b after it; without it the array would end
    // at "a".
    QByteArray bytes("a\0b", 3);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    // The stream stands at its last byte, yet all three are expected back: LoadFromStream takes
    // the whole stream, not the rest from the current position.
    stream.seek(2);
    p.LoadFromStream(stream);
    EXPECT_EQ(ftBlob, p.DataType());
    EXPECT_EQ(bytes, p.Value().toByteArray());
}

TEST(FirebirdCreate, CreatesTheFileWithPageSizeAndCharacterSet)
{
    dbtest::PrepareClientEnvironment();
    TFBCreateDatabaseParams params;
    params.DatabaseName = testenv::TempFolder() + QStringLiteral("neu.fdb");
    params.User = QStringLiteral("JOV");
    params.Password = QStringLiteral("Geheim-create-77");
    params.PageSize = 16384;
    params.CharacterSet = QStringLiteral("UTF8");
    FBCreateDatabase(params);
    ASSERT_TRUE(QFile::exists(params.DatabaseName));

    TADOConnection con;
    con.SetConnectionString(dbtest::FirebirdConnectionString(params.DatabaseName));
    con.Open();
    TADOQuery q(&con);
    // Page size and character set are read from the database itself, so they show what was really
    // created and not what was asked for.
    q.SetSQL(QStringLiteral(
        "SELECT MON$PAGE_SIZE AS PS, (SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE) AS CS "
        "FROM MON$DATABASE"));
    q.Open();
    EXPECT_EQ(16384, q.FieldByName(QStringLiteral("ps")).AsInteger());
    // Firebird pads names in its system tables with blanks, hence the trim.
    EXPECT_EQ(QStringLiteral("UTF8"), q.FieldByName(QStringLiteral("cs")).AsString().trimmed());
    // Closed before the second attempt, so that it meets a file that merely exists and not one
    // this test still holds open.
    con.Close();

    try {
        FBCreateDatabase(params);
        FAIL() << "an existing file is not overwritten";
    } catch (const EDatabaseError &e) {
        EXPECT_FALSE(e.Message().isEmpty());
        // The parameters carry the password, so the error text must not repeat them unfiltered.
        EXPECT_FALSE(e.Message().contains(params.Password));
    }
}

} // namespace
