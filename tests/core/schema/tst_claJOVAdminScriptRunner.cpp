// The schema script runner: the script file check, the log lines of every outcome, the placeholders
// with their checks and quoting, on an embedded Firebird file and, for the quoting of passwords, on
// the MariaDB server too.

#include "../../platform/db/dbtestenv.h"
#include "claADOException.h"
#include "claJOVAdminScriptRunner.h"
#include "claZQScriptParams.h"
#include "testenv.h"
#include "uJOVAdminSchemaVersion.h"
#include "uJOVAdminScriptSQL.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Name and statement are escaped, so quotes and angle brackets in SQL survive the XML; typ goes in
// as it is. The three texts are passed to a single arg() call, which replaces in one pass: a %1
// inside the statement stays as it is.
QString Instruction(const QString &name, const QString &typ, const QString &sql)
{
    QString escaped = sql.toHtmlEscaped();
    return QStringLiteral("<instruction name=\"%1\" typ=\"%2\"><value>%3</value></instruction>")
        .arg(name.toHtmlEscaped(), typ, escaped);
}

// The defaults are the name and version most of the tests ask the runner for. The instructions are
// already XML and must not be escaped again. The root element has a name of no meaning, since the
// runner does not look at it.
QString Script(const QString &instructions, const QString &name = QStringLiteral("DB_V2"),
               const QString &version = QStringLiteral("1.1"))
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<anyroot><header><name>%1</name>"
               "<version>%2</version></header><instructions>%3</instructions></anyroot>\n")
        .arg(name, version, instructions);
}

// Written as UTF-8, as the XML declaration of Script says. The QFile closes when the function
// returns, so the text is on disk before the runner opens the path. A file of the same name is
// replaced.
QString WriteFile(const QString &name, const QString &text)
{
    const QString path = testenv::TempFolder() + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    return path;
}

// Sets up a runner for a create run on Firebird and collects what it logs, so that a test can
// compare the whole course of a run through Lines(). A database is made only for tests that call
// Firebird().
class ScriptRunner : public testing::Test
{
protected:
    void SetUp() override
    {
        dbtest::PrepareClientEnvironment();
        FParams.SetSchema(QStringLiteral("jovcat"));
        FParams.SetOwnerUser(QStringLiteral("owner1"));
        FParams.SetOwnerPasswort(QStringLiteral("geheim"));
        FParams.SetDefaultUser(QStringLiteral("user1"));
        FParams.SetDefaultPasswort(QStringLiteral("passwort"));
        FRunner.SetProtocol(QStringLiteral("firebird-2"));
        FRunner.SetCreateParams(&FParams);
        // Entries are only ever added, so a test that runs several scripts has to clear FLog
        // between them.
        FRunner.OnLog = [this](TObject *, const TJOVAdminScriptLogEntry &e) { FLog.push_back(e); };
    }

    // Makes and opens a new database on the first call and returns the same connection afterwards.
    // Scripts and checks of one test therefore see the same tables.
    TADOConnection &Firebird()
    {
        if (!FCon) {
            FCon = std::make_unique<TADOConnection>();
            FCon->SetConnectionString(dbtest::FirebirdConnectionString(
                dbtest::NewFirebirdDatabase(testenv::TempFolder())));
            FCon->Open();
        }
        return *FCon;
    }

    // Firebird stores unquoted names in capitals and the comparison here is exact, so the table
    // must be given that way: JOVCAT_T for one created as jovcat_T.
    bool TableExists(const QString &table)
    {
        TADOQuery q(&Firebird());
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T"));
        q.Parameters().ParamByName(QStringLiteral("T")).SetString(table);
        q.Open();
        return q.Fields(0).AsInteger() == 1;
    }

    // The log as "M126 name" / "E171 name" lines (first argument only).
    QStringList Lines() const
    {
        // Trimming is needed because file names are logged with line breaks around them; an entry
        // without arguments leaves the blank after the number.
        QStringList lines;
        for (const auto &e : FLog)
            lines << QStringLiteral("%1%2 %3")
                         .arg(e.Error ? QLatin1Char('E') : QLatin1Char('M'))
                         .arg(e.TextIndex)
                         .arg(e.Args.isEmpty() ? QString() : e.Args.first().toString().trimmed());
        return lines;
    }

    // Declared before the runner, which is given its address in SetUp, and so destroyed after it.
    TZQScriptParams FParams;
    TJOVAdminScriptRunner FRunner;
    std::vector<TJOVAdminScriptLogEntry> FLog;
    std::unique_ptr<TADOConnection> FCon;
};

TEST_F(ScriptRunner, MissingFileLogsStartErrorAndEnd)
{
    // Never opened: without a readable script the run has to end before it needs the database.
    TADOConnection unused;
    const QString file = testenv::TempFolder() + QStringLiteral("nicht_da.xml");
    EXPECT_FALSE(FRunner.ExecuteScript(QStringLiteral("SCHEMA"), file,
                                       QStringLiteral("CREATE_SCHEMA"), QStringLiteral("1.0"),
                                       unused));
    ASSERT_EQ((QStringList{QStringLiteral("M128 CREATE_SCHEMA"), QStringLiteral("E161 ") + file,
                           QStringLiteral("M129 CREATE_SCHEMA")}),
              Lines());
    // Lines() trims, so the line breaks around the file name can only be checked on the raw
    // argument.
    EXPECT_EQ(QStringLiteral("\r\n\r\n") + file + QStringLiteral("\r\n"),
              FLog[1].Args[0].toString());
    // The second argument of the start line is the version that was asked for.
    EXPECT_EQ(QStringLiteral("1.0"), FLog[0].Args[1].toString());
}

TEST_F(ScriptRunner, HeaderMustMatchExactly)
{
    struct Case
    {
        const char *Text;
        bool Ok;
    };
    const QString ok = QStringLiteral("<header><name>DB_V2</name><version>1.1</version></header>");
    // Name and version are compared to the letter: a trailing blank or other capitals are enough
    // for a refusal. A script without the instructions element is refused too, while an empty one
    // is a valid script with nothing to do.
    const Case cases[] = {
        {"<r><header><name>DB_V2</name><version>1.1</version></header><instructions/></r>", true},
        {"<r><header><name>DB_V2</name><version>1.1 </version></header><instructions/></r>", false},
        {"<r><header><name>db_v2</name><version>1.1</version></header><instructions/></r>", false},
        {"<r><header><name>DB_V2</name></header><instructions/></r>", false},
        {"<r><kopf><name>DB_V2</name><version>1.1</version></kopf><instructions/></r>", false},
        {"<r><header><name>DB_V2</name><version>1.1</version></header></r>",
         false}, // no instructions
    };
    TADOConnection unused;
    for (const Case &c : cases) {
        // The count below is that of one run, so the entries of the case before have to go.
        FLog.clear();
        const QString file = WriteFile(QStringLiteral("h.xml"), QLatin1String(c.Text));
        EXPECT_EQ(c.Ok,
                  FRunner.ExecuteScript(QStringLiteral("TABLES_V2"), file, QStringLiteral("DB_V2"),
                                        QStringLiteral("1.1"), unused))
            << c.Text;
        // A good script without steps logs start and end; a refused one has error 162 between the
        // two.
        EXPECT_EQ(c.Ok ? 2 : 3, int(FLog.size())) << c.Text;
        if (!c.Ok) {
            EXPECT_EQ(QStringLiteral("E162 ") + file, Lines().value(1));
        }
    }
}

TEST_F(ScriptRunner, EveryInstructionRunsAfterFailuresAndLogsWithTheTextsOfItsKind)
{
    // The steps mix failures with successes: a syntax error, a step without a statement, a good
    // table, two types the runner has no texts for (one works, one fails) and a generator. Each
    // later success shows that the failure before it did not stop the run.
    const QString file = WriteFile(
        QStringLiteral("s.xml"),
        Script(Instruction(QStringLiteral("T_BAD"), QStringLiteral("CREATE_TABLE"),
                           QStringLiteral("CREATE TABLEX T_BAD (A INTEGER)")) +
               QStringLiteral("<!-- a remark between instructions is no instruction -->") +
               QStringLiteral("<instruction name=\"leer\" typ=\"CREATE_TABLE\"/>") +
               Instruction(QStringLiteral("::SCHEMA::_T"), QStringLiteral("CREATE_TABLE"),
                           QStringLiteral("CREATE TABLE ::SCHEMA::_T (A INTEGER)")) +
               Instruction(QStringLiteral("X"), QStringLiteral("IRGENDWAS"),
                           QStringLiteral("CREATE TABLE X_UNKNOWN_KIND (A INTEGER)")) +
               Instruction(QStringLiteral("Y"), QStringLiteral("NOCHWAS"),
                           QStringLiteral("DROP TABLE GIBTS_NICHT")) +
               Instruction(QStringLiteral("GEN_X"), QStringLiteral("CREATE_GENERATOR"),
                           QStringLiteral("CREATE GENERATOR GEN_X"))));
    // A single failed step makes the result false, even though the last one worked.
    EXPECT_FALSE(FRunner.ExecuteScript(QStringLiteral("TABLES_V2"), file, QStringLiteral("DB_V2"),
                                       QStringLiteral("1.1"), Firebird()));
    // The number depends on the typ: CREATE_TABLE logs 137 or 171, CREATE_GENERATOR 148, an
    // unknown typ 126 or 160. The step without a statement gets 160 although it is a CREATE_TABLE.
    // The placeholder in the third name is filled in the log as well.
    EXPECT_EQ((QStringList{QStringLiteral("M128 DB_V2"), QStringLiteral("E171 T_BAD"),
                           QStringLiteral("E160 leer"), QStringLiteral("M137 jovcat_T"),
                           QStringLiteral("M126 X"), QStringLiteral("E160 Y"),
                           QStringLiteral("M148 GEN_X"), QStringLiteral("M129 DB_V2")}),
              Lines());
    // The second argument of an error is the reason, set off from the name by an empty line.
    EXPECT_EQ(2, FLog[1].Args.size());
    EXPECT_TRUE(FLog[1].Args[1].toString().startsWith(QLatin1String("\r\n\r\n")));
    // A step without a statement is named and says why.
    ASSERT_EQ(2, FLog[2].Args.size());
    EXPECT_TRUE(FLog[2].Args[1].toString().contains(QLatin1String("keine Anweisung")));
    EXPECT_TRUE(TableExists(QStringLiteral("JOVCAT_T")));
    // An unknown typ is no reason to skip the statement; it really ran.
    EXPECT_TRUE(TableExists(QStringLiteral("X_UNKNOWN_KIND")));
}

TEST_F(ScriptRunner, ColonsInStatementsReachTheServerUnchanged)
{
    // The default value looks like a parameter and like the start of a placeholder. Were the
    // statement parsed for parameters, the text would be changed or the step would fail.
    const QString file =
        WriteFile(QStringLiteral("c.xml"),
                  Script(Instruction(
                      QStringLiteral("T"), QStringLiteral("CREATE_TABLE"),
                      QStringLiteral(
                          "CREATE TABLE COLONS (A VARCHAR(20) DEFAULT ':NAME: ::x', B INTEGER)"))));
    ASSERT_TRUE(FRunner.ExecuteScript(QStringLiteral("TABLES_V2"), file, QStringLiteral("DB_V2"),
                                      QStringLiteral("1.1"), Firebird()))
        << Lines().join(QLatin1Char('\n')).toStdString();
    // Leaves out A, so the server fills in the default it has stored, and the query below reads
    // back what arrived.
    Firebird().Execute(QStringLiteral("INSERT INTO COLONS (B) VALUES (1)"));
    TADOQuery q(&Firebird());
    q.SetSQL(QStringLiteral("SELECT A FROM COLONS"));
    q.Open();
    EXPECT_EQ(QStringLiteral(":NAME: ::x"), q.Fields(0).AsString());
}

TEST_F(ScriptRunner, MalformedXmlEndsTheRunWithoutTheEndLine)
{
    // Unlike a missing file or a wrong header, broken XML leaves the runner as an exception. The
    // caller has to catch it, and no end line follows the start line.
    TADOConnection unused;
    const QString file = WriteFile(QStringLiteral("m.xml"), QStringLiteral("<r><header></r>"));
    EXPECT_THROW(FRunner.ExecuteScript(QStringLiteral("SCHEMA"), file,
                                       QStringLiteral("CREATE_SCHEMA"), QStringLiteral("1.0"),
                                       unused),
                 EJOVAdminScriptFile);
    EXPECT_EQ(QStringList{QStringLiteral("M128 CREATE_SCHEMA")}, Lines());
}

TEST_F(ScriptRunner, PlaceholdersByKindLabel)
{
    // The line break is \r\n here and \n in the expected texts: replacing also unifies the line
    // ends.
    const QString text =
        QStringLiteral("S=::SCHEMA:: U=::USERNAME:: P=::PASSWORT::\r\nnext ::SCHEMA::");
    struct Case
    {
        const char *Kind;
        const char *Expected;
    };
    // The kind selects whose name and password are filled in: OWNER the owner's, DEFAULTUSER the
    // default user's. For other kinds the two placeholders stay in the text and only the schema is
    // replaced. The label is case-sensitive, so "owner" counts as another kind. The password
    // arrives as a quoted literal, the names without quotes.
    const Case cases[] = {
        {"OWNER", "S=jovcat U=owner1 P='geheim'\nnext jovcat"},
        {"DEFAULTUSER", "S=jovcat U=user1 P='passwort'\nnext jovcat"},
        {"SCHEMA", "S=jovcat U=::USERNAME:: P=::PASSWORT::\nnext jovcat"},
        {"TABLES_V2", "S=jovcat U=::USERNAME:: P=::PASSWORT::\nnext jovcat"},
        {"owner", "S=jovcat U=::USERNAME:: P=::PASSWORT::\nnext jovcat"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QString::fromUtf8(c.Expected),
                  FRunner.ReplaceScriptPlaceholders(QLatin1String(c.Kind), text))
            << c.Kind;
    // In log labels the password never shows.
    EXPECT_EQ(QStringLiteral("owner1 ***"),
              FRunner.ReplaceScriptPlaceholdersForLog(QStringLiteral("OWNER"),
                                                      QStringLiteral("::USERNAME:: ::PASSWORT::")));

    // A delete run fills the schema only; without run references the text is empty.
    FRunner.SetCreateParams(nullptr);
    // The parameters are the same as before, but set for deleting: even OWNER then gets no name
    // and no password.
    FRunner.SetDeleteParams(&FParams);
    EXPECT_EQ(QStringLiteral("S=jovcat U=::USERNAME:: P=::PASSWORT::\nnext jovcat"),
              FRunner.ReplaceScriptPlaceholders(QStringLiteral("OWNER"), text));
    FRunner.SetDeleteParams(nullptr);
    EXPECT_EQ(QString(), FRunner.ReplaceScriptPlaceholders(QStringLiteral("OWNER"), text));
}

TEST_F(ScriptRunner, HostileNamesAreRefusedBeforeAnythingRuns)
{
    // A name has to start with a plain letter and go on with letters, digits or underscores; these
    // break that rule, or the length limit with 65 characters. "abc\n" is listed because a pattern
    // ending in $ also matches in front of a final line break.
    const QString hostile[] = {QStringLiteral("x; DROP TABLE y"),
                               QStringLiteral("a'b"),
                               QStringLiteral("a`b"),
                               QStringLiteral("a\"b"),
                               QStringLiteral("a b"),
                               QString(),
                               QStringLiteral("1abc"),
                               QStringLiteral("_abc"),
                               QStringLiteral("../etc"),
                               QStringLiteral("k\u00e4se"),
                               QStringLiteral("a-b"),
                               QStringLiteral("a\\b"),
                               QString(65, QLatin1Char('a')),
                               QStringLiteral("abc\n"),
                               QStringLiteral("a::SCHEMA::")};
    for (const QString &name : hostile) {
        EXPECT_FALSE(IsScriptIdentifier(name)) << name.toStdString();
        // SCHEMA tests the name as the schema, OWNER as the user name; each statement contains
        // just the placeholder in question.
        for (const char *kind : {"SCHEMA", "OWNER"}) {
            FLog.clear();
            // For OWNER the schema is a valid one, so the refusal can only come from the user
            // name.
            FParams.SetSchema(
                QLatin1String(kind) == QLatin1String("SCHEMA") ? name : QStringLiteral("jovcat"));
            FParams.SetOwnerUser(name);
            const QString sql = QLatin1String(kind) == QLatin1String("SCHEMA")
                                    ? QStringLiteral("CREATE TABLE ::SCHEMA::_H (A INTEGER)")
                                    : QStringLiteral("CREATE TABLE H_::USERNAME:: (A INTEGER)");
            // An instruction is a complete element, so it can be parsed as a document of its own
            // and handed over as the root.
            QDomDocument doc;
            doc.setContent(Instruction(QStringLiteral("n"), QStringLiteral("CREATE_USER"), sql));
            EXPECT_FALSE(FRunner.ExecuteScriptInstruction(QLatin1String(kind),
                                                          doc.documentElement(), Firebird()));
            // A single instruction logs its own entry only; the start and end lines belong to
            // ExecuteScript.
            ASSERT_EQ(1, int(FLog.size()));
            EXPECT_EQ(165, FLog[0].TextIndex);
            EXPECT_TRUE(
                FLog[0].Args.value(1).toString().contains(QStringLiteral("kein gültiger Name")));
            // The same refusal leaves this method as an exception, while ExecuteScriptInstruction
            // turns it into a log entry and false.
            EXPECT_THROW(FRunner.ReplaceScriptPlaceholders(QLatin1String(kind), sql),
                         EJOVAdminScriptValue);
        }
    }
    TADOQuery q(&Firebird());
    // Counts the tables that are not Firebird's own. COALESCE takes in rows whose flag is NULL,
    // which a plain comparison with 0 would miss.
    q.SetSQL(QStringLiteral(
        "SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    q.Open();
    EXPECT_EQ(0, q.Fields(0).AsInteger()) << "nothing may have run";
    for (const char *name : {"jovcat", "Jov_Cat_2", "a", "jovtest_c123_1_abcdef"})
        EXPECT_TRUE(IsScriptIdentifier(QLatin1String(name))) << name;
}

TEST_F(ScriptRunner, PasswordLiteralsOfEachSystem)
{
    struct Case
    {
        TJOVAdminDBSystem System;
        bool Escapes;
        const char *Password;
        const char *Literal;
    };
    // The password is a'b\c in the first four rows. MySQL doubles the quote, and the backslash too
    // if the session treats it as an escape; Firebird ignores that flag. Oracle puts the password
    // in double quotes and leaves the single quote alone. Without a system the quoting is that
    // with doubled single quotes.
    const Case cases[] = {
        {asMySQL, true, "a'b\\c", "'a''b\\\\c'"},
        {asMySQL, false, "a'b\\c", "'a''b\\c'"},
        {asFirebird, true, "a'b\\c", "'a''b\\c'"},
        {asOracle, true, "a'b\\c", "\"a'b\\c\""},
        {asNone, true, "x'", "'x'''"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QLatin1String(c.Literal),
                  QuoteScriptPassword(c.System, QLatin1String(c.Password), c.Escapes));
    // Between double quotes a double quote has no place, so the password is refused instead of
    // being changed. A null character is refused as well.
    EXPECT_THROW(QuoteScriptPassword(asOracle, QStringLiteral("a\"b")), EJOVAdminScriptValue);
    EXPECT_THROW(QuoteScriptPassword(asMySQL, QStringLiteral("a") + QChar(0)),
                 EJOVAdminScriptValue);
}

// The password literal the runner builds reaches the server as exactly the password, also on a
// MariaDB session that takes backslashes literally.
class PasswordRoundTrip : public testing::TestWithParam<int>
{
};

TEST_P(PasswordRoundTrip, PasswordsWithQuotesAndBackslashesArriveAsTyped)
{
    dbtest::PrepareClientEnvironment();
    const int mode = GetParam(); // 0 Firebird, 1 MariaDB, 2 MariaDB with NO_BACKSLASH_ESCAPES
    QString cs;
    if (mode == 0) {
        cs = dbtest::FirebirdConnectionString(dbtest::NewFirebirdDatabase(testenv::TempFolder()));
    } else {
        // The macro supplies the connection string under the name given to it.
        JOV_REQUIRE_MARIADB(mariadb);
        cs = mariadb;
    }
    TADOConnection con;
    con.SetConnectionString(cs);
    con.Open();
    // Holds for this session only, so it must be set on the connection the runner works with
    // later. CONCAT keeps the modes already in force. The runner is not told of the change by
    // anything in this test.
    if (mode == 2)
        con.Execute(
            QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')"));
    // A name of its own for each run, because the MariaDB database is not made new for the test as
    // the Firebird file is.
    const QString table = dbtest::UniqueTableName("jov_pw");
    con.Execute(QStringLiteral("CREATE TABLE %1 (P VARCHAR(200))").arg(table));

    TZQScriptParams params;
    params.SetSchema(QStringLiteral("jovcat"));
    params.SetOwnerUser(QStringLiteral("owner1"));
    TJOVAdminScriptRunner runner;
    runner.SetProtocol(mode == 0 ? QStringLiteral("firebird-2") : QStringLiteral("mysql-5-2"));
    runner.SetCreateParams(&params);
    QStringList errors;
    // Keeps just the reasons of errors, to be shown if a step below fails.
    runner.OnLog = [&](TObject *, const TJOVAdminScriptLogEntry &e) {
        if (e.Error)
            errors << e.Args.value(1).toString();
    };
    const QString passwords[] = {QStringLiteral("a'b"),
                                 QStringLiteral("a\\b"),
                                 QStringLiteral("\\'"),
                                 QStringLiteral("x\\"),
                                 QStringLiteral("'; DROP TABLE %1; --").arg(table),
                                 QStringLiteral("O'Brien\\\\''"),
                                 QStringLiteral("M\u00fcller\u20ac"),
                                 QStringLiteral(":NAME: %_? ::PASSWORT::")};
    for (const QString &password : passwords) {
        // The runner holds a pointer to params, so the new password counts from the next
        // instruction on.
        params.SetOwnerPasswort(password);
        QDomDocument doc;
        // An INSERT stands in for the CREATE USER of a real script, since a password stored as a
        // column value can be read back. Only the table name goes in through arg(); the password
        // is left to the runner.
        doc.setContent(
            Instruction(QStringLiteral("pw"), QStringLiteral("CREATE_USER"),
                        QStringLiteral("INSERT INTO %1 (P) VALUES (::PASSWORT::)").arg(table)));
        ASSERT_TRUE(
            runner.ExecuteScriptInstruction(QStringLiteral("OWNER"), doc.documentElement(), con))
            << password.toStdString() << errors.join(QLatin1Char('\n')).toStdString();
        TADOQuery q(&con);
        q.SetSQL(QStringLiteral("SELECT P FROM %1").arg(table));
        q.Open();
        ASSERT_EQ(1, q.RecordCount());
        EXPECT_EQ(password, q.Fields(0).AsString());
        // Empties the table again, so the check for exactly one row holds for the next password
        // too.
        con.Execute(QStringLiteral("DELETE FROM %1").arg(table));
    }
    con.Execute(QStringLiteral("DROP TABLE %1").arg(table));
}

// Gtest builds the test names from this function; they must be unique and consist of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Servers, PasswordRoundTrip, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int> &info) {
                             return std::string(info.param == 0   ? "Firebird"
                                                : info.param == 1 ? "MariaDB"
                                                                  : "MariaDBNoBackslashEscapes");
                         });

TEST(ScriptFolders, ProtocolsAndVersionScripts)
{
    struct Folder
    {
        const char *Protocol;
        const char *Folder;
    };
    // Protocols are matched as a whole and with their capitals: several versions share a folder,
    // but MYSQL-5 and the unlisted firebird-3 give an empty name.
    const Folder folders[] = {{"firebird-2", "firebird"},
                              {"mysql-5", "mysql"},
                              {"mysql-5-2", "mysql"},
                              {"mysql-5-3", "mysql"},
                              {"oracle-10g", "oracle"},
                              {"oracle-10g_client", "oracle"},
                              {"oracle-11g", "oracle"},
                              {"oracle-11g_client", "oracle"},
                              {"jov-web-db", ""},
                              {"", ""},
                              {"MYSQL-5", ""},
                              {"firebird-3", ""}};
    for (const Folder &f : folders)
        EXPECT_EQ(QLatin1String(f.Folder),
                  TJOVAdminScriptRunner::GetScriptFolder(QLatin1String(f.Protocol)))
            << f.Protocol;

    struct Version
    {
        int Index;
        const char *Kind;
        const char *File;
        const char *Name;
        const char *HeaderVersion;
    };
    // These are the values ExecuteScript compares with the header of the file. The header version
    // does not rise with the index: 2 and 3 share 1.1, and 4 has 1.0 again. Index -1 stands for
    // the delete script.
    const Version versions[] = {{1, "TABLES_V1", "jov_db_v1.xml", "DB_V1", "1.0"},
                                {2, "TABLES_V2", "jov_db_v2.xml", "DB_V2", "1.1"},
                                {3, "TABLES_V3", "jov_db_v3.xml", "DB_V3", "1.1"},
                                {4, "TABLES_V4", "jov_db_v4.xml", "DB_V4", "1.0"},
                                {-1, "DELETE", "jov_delete.xml", "DELETE_DB", "1.0"}};
    for (const Version &v : versions) {
        // The four results are all QStrings, so swapped arguments would compile. The order is
        // kind, header version, name, file.
        QString kind, headerVersion, name, file;
        ASSERT_TRUE(
            TJOVAdminScriptRunner::GetVersionScript(v.Index, kind, headerVersion, name, file));
        EXPECT_EQ(QLatin1String(v.Kind), kind);
        EXPECT_EQ(QLatin1String(v.File), file);
        EXPECT_EQ(QLatin1String(v.Name), name);
        EXPECT_EQ(QLatin1String(v.HeaderVersion), headerVersion);
    }
    QString a, b, c, d;
    // The neighbours of the valid indices 1 .. 4 and -1.
    for (int index : {0, 5, -2})
        EXPECT_FALSE(TJOVAdminScriptRunner::GetVersionScript(index, a, b, c, d)) << index;
    TJOVAdminScriptRunner runner;
    runner.SetScriptRoot(QStringLiteral("/prog/db"));
    runner.SetProtocol(QStringLiteral("oracle-11g"));
    EXPECT_EQ(QStringLiteral("/prog/db/oracle/"), runner.ScriptPath());
    // Without a folder for the protocol the path is empty, not the bare script root.
    runner.SetProtocol(QStringLiteral("jov-web-db"));
    EXPECT_EQ(QString(), runner.ScriptPath());
}

TEST(FirebirdFile, CreatedOnceAndRefusedForHostileNamesAndExistingFiles)
{
    dbtest::PrepareClientEnvironment();
    TZQScriptParams params;
    params.SetSchemaPfad(testenv::TempFolder());
    params.DB()->SetAdminUser(QStringLiteral("JOV"));
    params.DB()->SetAdminPasswort(QStringLiteral("x"));
    TJOVAdminScriptRunner runner;
    std::vector<TJOVAdminScriptLogEntry> log;
    runner.OnLog = [&](TObject *, const TJOVAdminScriptLogEntry &e) { log.push_back(e); };

    // Taken as a path, this name would put the file one folder above the one set; the check below
    // makes sure nothing appeared there.
    params.SetSchema(QStringLiteral("../jovcat"));
    EXPECT_FALSE(CreateFirebirdDatabaseFile(runner, params, false));
    ASSERT_EQ(1, int(log.size()));
    EXPECT_EQ(164, log[0].TextIndex);
    EXPECT_FALSE(QFile::exists(testenv::TempFolder() + QStringLiteral("../jovcat.fdb")));

    params.SetSchema(QStringLiteral("jovcat"));
    // Uses the same parameters with a plain name, so the refusal before came from the name alone.
    EXPECT_TRUE(CreateFirebirdDatabaseFile(runner, params, false));
    EXPECT_EQ(130, log.back().TextIndex);
    EXPECT_TRUE(QFile::exists(FirebirdDatabaseFile(params)));
    // The file made by the call above must not be overwritten; the second call ends with the same
    // error number as the bad name.
    EXPECT_FALSE(CreateFirebirdDatabaseFile(runner, params, false)); // the file exists
    EXPECT_EQ(164, log.back().TextIndex);
}

} // namespace

namespace {

// Walks one database through the states of the version table, so the order of the steps matters.
// Without the table the version is -1; with a table that does not hold exactly one row it is 1.
// The MySQL call at the end runs on the Firebird connection and expects the exception of the name
// check, not one of the server.
TEST(SchemaVersionRow, MissingEmptyDoubledAndSingleRows)
{
    dbtest::PrepareClientEnvironment();
    TADOConnection con;
    con.SetConnectionString(
        dbtest::FirebirdConnectionString(dbtest::NewFirebirdDatabase(testenv::TempFolder())));
    con.Open();
    const QString protocol = QStringLiteral("firebird-2");
    EXPECT_EQ(-1, GetSchemaVersion(con, protocol, QStringLiteral("jovcat")));
    // This protocol has no script folder either; it gives -1, as a missing table does.
    EXPECT_EQ(-1, GetSchemaVersion(con, QStringLiteral("jov-web-db"), QStringLiteral("jovcat")));
    con.Execute(
        QStringLiteral("CREATE TABLE JOV_VERSION (id INTEGER, majordb INTEGER, minordb INTEGER)"));
    EXPECT_EQ(1, GetSchemaVersion(con, protocol, QStringLiteral("jovcat")));    // no row
    EXPECT_EQ(2, SetSchemaVersion(con, protocol, QStringLiteral("jovcat"), 2)); // inserts (1, 2, 0)
    EXPECT_EQ(2, GetSchemaVersion(con, protocol, QStringLiteral("jovcat")));
    // A value that SetSchemaVersion would not write by itself, so the 7 found below proves that
    // the update leaves minordb alone.
    con.Execute(QStringLiteral("UPDATE JOV_VERSION SET minordb = 7"));
    SetSchemaVersion(con, protocol, QStringLiteral("jovcat"), 3); // updates majordb only
    TADOQuery q(&con);
    q.SetSQL(QStringLiteral("SELECT id, majordb, minordb FROM JOV_VERSION"));
    q.Open();
    ASSERT_EQ(1, q.RecordCount());
    EXPECT_EQ(1, q.Fields(0).AsInteger());
    EXPECT_EQ(3, q.Fields(1).AsInteger());
    EXPECT_EQ(7, q.Fields(2).AsInteger());
    con.Execute(QStringLiteral("INSERT INTO JOV_VERSION (id, majordb, minordb) VALUES (2, 4, 0)"));
    // The rows hold 3 and 4, so the 1 is not read from either of them.
    EXPECT_EQ(1, GetSchemaVersion(con, protocol, QStringLiteral("jovcat"))); // two rows
    // On MySQL the schema becomes a name in the statement: refused unless it is a plain name.
    EXPECT_THROW(SetSchemaVersion(con, QStringLiteral("mysql-5"), QStringLiteral("a`b"), 1),
                 EJOVAdminScriptValue);
}

} // namespace
