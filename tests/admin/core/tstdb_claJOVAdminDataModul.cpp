// JOVAdmin's data module on the real servers: a create run with schema, owner, data user and role
// whose catalogue has the structure of the schema; the step-by-step upgrade of a version-1
// catalogue; the image-size update on imported pictures, with an unreadable picture and a write the
// server refuses; the delete run; a wrong administrator password; a second create of the same name;
// a create that fails part-way (administrators with too few rights) taking back only what it made;
// hostile names and folders; the Firebird alias file; runs that end early still close their
// connections; and no password in any log line.

#include "../../platform/db/dbtestenv.h"
#include "admin_testlang.h"
#include "cJOVDLOptionen.h"
#include "catalogue_expected.h"
#include "catalogue_fixture.h"
#include "catalogue_import.h"
#include "catalogue_inspect.h"
#include "claADOQuery.h"
#include "claIniFile.h"
#include "claJOVAdminDataModul.h"
#include "claJOVAdminImageSizeUpdate.h"
#include "claJOVAdminLog.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataGEN.h"
#include "claJPEGImage.h"
#include "claStringList.h"
#include "claZQScriptParams.h"
#include "mariadb_account.h"
#include "testenv.h"
#include "uDBConnectionString.h"
#include "uFiles.h"
#include "uJOVAdminSchemaVersion.h"
#include "uJOVAdminScriptSQL.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

using testcat::System;

namespace {

const QString kFirebirdAdmin = QStringLiteral("JOV");
const QString kFirebirdPassword = QStringLiteral("embedded-login");
const QString kFirebirdTemplate =
    QStringLiteral("DRIVER={Firebird/InterBase(r) driver};DBNAME=::DATABASE::;UID=::USER::;"
                   "PWD=::PASSWORD::");

QString Unique(const char *stem)
{
    return QStringLiteral("%1%2_%3")
        .arg(QLatin1String(stem))
        .arg(getpid())
        .arg(QRandomGenerator::global()->bounded(0x100000), 5, 16, QLatin1Char('0'));
}

// A template for the data module from a working connection string: its driver and connection
// settings, with server, database, user and password as placeholders. *host and *user get the
// values the string had.
QString TemplateOf(const QString &cs, QString *host, QString *user, QString *password = nullptr)
{
    const TDBConnectionString parsed = TDBConnectionString::Parse(cs);
    TDBConnectionString result;
    for (const auto &item : parsed.Items) {
        const QString key = item.first.toUpper();
        if (key == QLatin1String("SERVER"))
            *host = item.second;
        else if (key == QLatin1String("UID") || key == QLatin1String("USER"))
            *user = item.second;
        else if (key == QLatin1String("PWD") || key == QLatin1String("PASSWORD")) {
            if (password)
                *password = item.second;
        } else if (key != QLatin1String("DATABASE"))
            result.Items.push_back(item);
    }
    result.Items.emplace_back(QStringLiteral("SERVER"), QStringLiteral("::SERVER::"));
    result.Items.emplace_back(QStringLiteral("DATABASE"), QStringLiteral("::DATABASE::"));
    result.Items.emplace_back(QStringLiteral("UID"), QStringLiteral("::USER::"));
    result.Items.emplace_back(QStringLiteral("PWD"), QStringLiteral("::PASSWORD::"));
    return result.Build();
}

std::unique_ptr<TADOConnection> Open(const QString &cs)
{
    auto con = std::make_unique<TADOConnection>();
    con->SetLoginPrompt(false);
    con->SetConnectionString(cs);
    con->Open();
    return con;
}

bool SchemaExists(TADOConnection &con, const QString &schema)
{
    TADOQuery q(&con);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata "
                            "WHERE SCHEMA_NAME = :S"));
    q.Parameters().ParamByName(QStringLiteral("S")).SetValue(schema);
    q.Open();
    return q.Fields(0).AsInteger() == 1;
}

// The data module with the log pane writer and the tool's language texts, recording every line.
class AdminDataModul : public testing::Test
{
protected:
    void SetUp() override
    {
        dbtest::PrepareClientEnvironment();
        FLanguage = admintest::AdminLanguage();
        ASSERT_TRUE(FLanguage);
        FLog.SetLanguage(FLanguage.get());
        FLog.SetLogTo(&FPane);
        FModul.SetLog(&FLog);
        FModul.SetScriptRoot(testcat::TTestCatalogue::ScriptRoot());
        FModul.OnLog = [this](const TJOVAdminScriptLogEntry &e) { FEntries.push_back(e); };
        FFirebirdRoot = testenv::TempFolder() + QStringLiteral("firebird/");
        QDir().mkpath(FFirebirdRoot);
        QFile conf(FFirebirdRoot + QStringLiteral("databases.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(
            "# Aliases\nsecurity.db = $(dir_secDb)/security3.fdb\n{\n\tRemoteAccess = false\n}\n");
        conf.close();
        FModul.SetFirebirdRootDir(FFirebirdRoot);
    }

    void TearDown() override
    {
        // No password may appear in the pane, whatever the test did.
        const QString pane = FPane.toPlainText();
        for (const QString &secret : FSecrets)
            EXPECT_FALSE(pane.contains(secret)) << "password in the log: " << secret.toStdString();
    }

    // MariaDB as the server administrator (root through the server's socket); false to skip.
    bool UseMariaDBAdmin()
    {
        const QString cs = testcat::TTestCatalogue::MariaDBAdminConnectionString();
        if (cs.isEmpty())
            return false;
        FModul.SetProtocol(QStringLiteral("mysql-5"));
        FModul.SetODBCTemplate(TemplateOf(cs, &FHost, &FAdmin));
        FAdminCs = cs;
        return true;
    }

    // MariaDB as the test user, who may create and drop the jovtest_ databases.
    void UseMariaDBUser()
    {
        const QString cs = qEnvironmentVariable("JOV_MARIADB_ODBC");
        FModul.SetProtocol(QStringLiteral("mysql-5"));
        FModul.SetODBCTemplate(TemplateOf(cs, &FHost, &FAdmin, &FAdminPassword));
        FAdminCs = cs;
        FSecrets << FAdminPassword;
    }

    void UseFirebird()
    {
        FModul.SetProtocol(QStringLiteral("firebird-2"));
        FModul.SetODBCTemplate(kFirebirdTemplate);
        FHost.clear();
        FAdmin = kFirebirdAdmin;
        FAdminPassword = kFirebirdPassword;
    }

    void Fill(TZQScriptParams &p)
    {
        p.DB()->SetHostName(FHost);
        p.DB()->SetAdminUser(FAdmin);
        p.DB()->SetAdminPasswort(FAdminPassword);
    }

    int Count(int textIndex, bool error) const
    {
        int n = 0;
        for (const auto &e : FEntries)
            n += e.TextIndex == textIndex && e.Error == error;
        return n;
    }
    QStringList ErrorLines() const
    {
        QStringList lines;
        for (const auto &e : FEntries)
            if (e.Error) {
                QStringList args;
                for (const QVariant &a : e.Args)
                    args << a.toString().trimmed();
                lines << QStringLiteral("[%1] %2").arg(e.TextIndex).arg(args.join(" | "));
            }
        return lines;
    }
    // The header names of the scripts started, in order.
    QStringList ScriptsStarted() const
    {
        QStringList names;
        for (const auto &e : FEntries)
            if (!e.Error && e.TextIndex == TJOVAdminScriptRunner::TextScriptStart)
                names << e.Args.value(0).toString();
        return names;
    }
    std::string Errors() const { return ErrorLines().join(QLatin1Char('\n')).toStdString(); }

    std::unique_ptr<TJOVLanguage> FLanguage;
    QTextDocument FPane;
    TJOVAdminLog FLog;
    TJOVAdminDataModul FModul;
    std::vector<TJOVAdminScriptLogEntry> FEntries;
    QStringList FSecrets;
    QString FFirebirdRoot;
    QString FHost;
    QString FAdmin;
    QString FAdminPassword;
    QString FAdminCs;
};

// Drops what a MariaDB create made, also when the test failed half-way.
struct MariaDBCleanup
{
    QString AdminCs;
    QString Schema;
    QStringList Users;
    ~MariaDBCleanup()
    {
        try {
            auto admin = Open(AdminCs);
            admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(Schema));
            for (const QString &user : Users)
                admin->Execute(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(user));
        } catch (const std::exception &) {
        }
    }
};

// ---------------------------------------------------------------------------------------------

TEST_F(AdminDataModul, MariaDBCreateMakesSchemaUsersAndTheStructureOfTheSchemaThenDeleteDropsIt)
{
    if (!UseMariaDBAdmin())
        GTEST_SKIP() << "no administrator login to the MariaDB server";
    TZQScriptParams p;
    Fill(p);
    p.SetNewSchema(true);
    p.SetSchema(Unique("jovtest_adm"));
    p.SetOwnerCreate(true);
    p.SetOwnerIsNewUser(true);
    p.SetOwnerUser(Unique("jovown"));
    p.SetOwnerPasswort(QStringLiteral("Own;er}{pw='x"));
    p.SetDefaultCreate(true);
    p.SetDefaultIsNewUser(true);
    p.SetDefaultUser(Unique("jovdef"));
    p.SetDefaultPasswort(QStringLiteral("de'f\\ault;pw"));
    FSecrets << p.OwnerPasswort() << p.DefaultPasswort();
    MariaDBCleanup cleanup{FAdminCs, p.Schema(), {p.OwnerUser(), p.DefaultUser()}};

    std::vector<bool> busy;
    FModul.OnBusyChange = [&](bool b) { busy.push_back(b); };
    ASSERT_TRUE(FModul.ConnectAdmin(FHost, QString(), FAdmin, FAdminPassword)) << Errors();
    ASSERT_TRUE(FModul.CreateDatabase(&p)) << Errors();
    EXPECT_EQ((std::vector<bool>{true, false}), busy);
    EXPECT_FALSE(FModul.AdminConnected());
    EXPECT_FALSE(FModul.OwnerCon().Connected());
    EXPECT_EQ((QStringList{"CREATE_SCHEMA", "CREATE_USER", "PRIVILEGES_OWNER", "CREATE_USER",
                           "PRIVILEGES_DEFAULTUSER", "DB_V1", "DB_V2", "DB_V3", "DB_V4"}),
              ScriptsStarted());
    EXPECT_TRUE(ErrorLines().isEmpty()) << Errors();

    // The owner and the data user log in with their passwords (quotes, braces and semicolons kept
    // inside their attribute of the connection string).
    ASSERT_TRUE(FModul.ConnectData(FHost, p.Schema(), p.DefaultUser(), p.DefaultPasswort()))
        << Errors();
    FModul.DataCon().Execute(QStringLiteral("INSERT INTO JOV_USER (NAME) VALUES ('probe')"));
    EXPECT_TRUE(FModul.DisConnectData());
    ASSERT_TRUE(FModul.ConnectOwner(FHost, p.Schema(), p.OwnerUser(), p.OwnerPasswort()));
    FModul.DisConnectOwner();

    // The structure is that of a catalogue built from the schema's scripts.
    ASSERT_TRUE(FModul.ConnectAdmin(FHost, QString(), FAdmin, FAdminPassword));
    EXPECT_EQ(4, FModul.GetSchemaVersion(p.Schema()));
    std::unique_ptr<testcat::TTestCatalogue> reference;
    JOV_MAKE_CATALOGUE(reference, System::MariaDB, 4);
    {
        auto refCon = reference->Connect();
        const QStringList created = catinspect::Structure(
            FModul.AdminCon(), catinspect::Where(System::MariaDB, p.Schema()));
        EXPECT_EQ(catinspect::Structure(*refCon, *reference), created);
        for (const catexpect::Column &c : catexpect::Columns())
            EXPECT_TRUE(created.join('\n').contains(
                QStringLiteral("%1.%2 ").arg(QLatin1String(c.Table), QLatin1String(c.Name))))
                << c.Table << "." << c.Name;
    }
    TStringList schemas;
    FModul.GetSchemas(&schemas);
    EXPECT_GE(schemas.IndexOf(p.Schema().toUpper()), 0);
    EXPECT_LT(schemas.IndexOf(QStringLiteral("INFORMATION_SCHEMA")), 0);
    TStringList users;
    FModul.GetUsers(&users);
    EXPECT_GE(users.IndexOf(p.OwnerUser()), 0);

    // Delete: the schema goes, the administrator's connection stays for the caller.
    TZQScriptParams del;
    Fill(del);
    del.SetSchema(p.Schema());
    FEntries.clear();
    EXPECT_TRUE(FModul.DeleteDatabase(&del)) << Errors();
    EXPECT_EQ((QStringList{"DELETE_DB"}), ScriptsStarted());
    EXPECT_TRUE(FModul.AdminConnected());
    EXPECT_FALSE(SchemaExists(FModul.AdminCon(), p.Schema()));
    EXPECT_EQ(-1, FModul.GetSchemaVersion(p.Schema()));
    FModul.DisConnectAdmin();
}

// A catalogue file without a server (no host): the file, its role and structure, but no alias in
// any configuration and no user in the engine's own user list (a line says why); the data user
// gets its rights inside the file.
TEST_F(AdminDataModul,
       FirebirdFileCreateMakesFileRoleAndStructureNoAliasNoUserAndASecondChangesNothing)
{
    UseFirebird();
    TZQScriptParams p;
    Fill(p);
    p.SetNewSchema(true);
    p.SetSchema(QStringLiteral("jovadm"));
    p.SetSchemaPfad(testenv::TempFolder() + QStringLiteral("daten"));
    QDir().mkpath(p.SchemaPfad());
    p.SetDefaultCreate(true);
    p.SetDefaultIsNewUser(true); // a new user: the file has none of its own, so none is made
    p.SetDefaultUser(QStringLiteral("JOVLESER"));
    const QString file = p.SchemaPfad() + QStringLiteral("/jovadm.fdb");
    auto conf = [&] {
        QFile f(FFirebirdRoot + QStringLiteral("databases.conf"));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    };
    const QString confBefore = conf();

    ASSERT_TRUE(FModul.IsEmbeddedFirebird(p));
    ASSERT_TRUE(FModul.CreateDatabase(&p)) << Errors();
    EXPECT_EQ(p.SchemaPfad(), testenv::TempFolder() + QStringLiteral("daten/"));
    EXPECT_EQ((QStringList{"CREATE_SCHEMA", "PRIVILEGES_DEFAULTUSER", "DB_V1", "DB_V2", "DB_V3",
                           "DB_V4"}),
              ScriptsStarted())
        << "no user script";
    EXPECT_EQ(1, Count(130, false)); // the file
    EXPECT_EQ(0, Count(147, false)) << "no alias";
    EXPECT_EQ(0, Count(181, true));
    EXPECT_EQ(1, Count(222, false)) << "opened by its path: said once";
    EXPECT_EQ(1, Count(221, false)) << "the data user is not created: said once";
    EXPECT_TRUE(ErrorLines().isEmpty()) << Errors();
    EXPECT_EQ(conf(), confBefore) << "no configuration file is written";
    EXPECT_FALSE(FModul.AdminConnected());

    {
        auto con = Open(dbtest::FirebirdConnectionString(file));
        std::unique_ptr<testcat::TTestCatalogue> reference;
        JOV_MAKE_CATALOGUE(reference, System::Firebird, 4);
        auto refCon = reference->Connect();
        EXPECT_EQ(catinspect::Structure(*refCon, *reference),
                  catinspect::Structure(*con, catinspect::Where(System::Firebird, file)));
        EXPECT_EQ(4, GetSchemaVersion(*con, QStringLiteral("firebird-2"), p.Schema()));
        // JOVAdmin's files keep their page size (the program's own catalogue takes a larger one).
        TADOQuery page(con.get());
        page.SetSQL(QStringLiteral("SELECT MON$PAGE_SIZE, MON$FORCED_WRITES FROM MON$DATABASE"));
        page.Open();
        EXPECT_EQ(4096, page.Fields(0).AsInteger());
        EXPECT_EQ(1, page.Fields(1).AsInteger());
        // The data user reads and writes through the role.
        con->Execute(QStringLiteral("INSERT INTO JOV_USER (NAME) VALUES ('vorher')"));
        auto reader = Open(dbtest::FirebirdConnectionString(file).replace(
                               QStringLiteral("Uid=JOV"), QStringLiteral("Uid=JOVLESER")) +
                           QStringLiteral("Role=JOV_DATA;"));
        TADOQuery q(reader.get());
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM JOV_USER"));
        q.Open();
        EXPECT_EQ(1, q.Fields(0).AsInteger());
    }

    // The same name again: a clear error, no script over the existing catalogue, whose row is
    // still there.
    FEntries.clear();
    EXPECT_FALSE(FModul.CreateDatabase(&p));
    EXPECT_EQ(1, Count(164, true)) << Errors();
    EXPECT_TRUE(ScriptsStarted().isEmpty()) << ScriptsStarted().join(' ').toStdString();
    EXPECT_EQ(conf(), confBefore);
    EXPECT_FALSE(FModul.AdminConnected());
    auto con = Open(dbtest::FirebirdConnectionString(file));
    TADOQuery q(con.get());
    q.SetSQL(QStringLiteral("SELECT NAME FROM JOV_USER"));
    q.Open();
    ASSERT_EQ(1, q.RecordCount());
    EXPECT_EQ(QStringLiteral("vorher"), q.Fields(0).AsString());
}

TEST_F(AdminDataModul, MariaDBSecondCreateOfTheSameNameGivesTheServersErrorAndRunsNothingElse)
{
    std::unique_ptr<testcat::TTestCatalogue> cat;
    JOV_MAKE_CATALOGUE(cat, System::MariaDB, 4);
    UseMariaDBUser();
    {
        auto con = cat->Connect();
        con->Execute(QStringLiteral("INSERT INTO JOV_USER (NAME) VALUES ('vorher')"));
    }
    TZQScriptParams p;
    Fill(p);
    p.SetNewSchema(true);
    p.SetSchema(cat->Schema());
    ASSERT_TRUE(FModul.ConnectAdmin(FHost, QString(), FAdmin, FAdminPassword)) << Errors();
    EXPECT_FALSE(FModul.CreateDatabase(&p));
    ASSERT_EQ(1, Count(164, true)) << Errors();
    EXPECT_EQ((QStringList{"CREATE_SCHEMA"}), ScriptsStarted());
    const QString detail = ErrorLines().join('\n');
    EXPECT_TRUE(detail.contains(QStringLiteral("exists"), Qt::CaseInsensitive)) << Errors();
    EXPECT_FALSE(FModul.AdminConnected());
    EXPECT_EQ(4, cat->SchemaVersion());
    auto con = cat->Connect();
    TADOQuery q(con.get());
    q.SetSQL(QStringLiteral("SELECT NAME FROM JOV_USER"));
    q.Open();
    EXPECT_EQ(1, q.RecordCount());
}

bool UserExists(TADOConnection &con, const QString &user)
{
    TADOQuery q(&con);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE User = :U"));
    q.Parameters().ParamByName(QStringLiteral("U")).SetValue(user);
    q.Open();
    return q.Fields(0).AsInteger() > 0;
}

// A create run that fails part-way takes back exactly what it made itself: the schema and the
// users it created, never a schema or user that was there before. The failing step is named, with
// the server's reason, and no error line has an empty step. The administrators are accounts of
// their own with only some rights: CREATE and DROP on the test schemas, and in some cases
// CREATE USER (without GRANT OPTION, so the owner's rights cannot be given).
TEST_F(AdminDataModul, MariaDBCreateThatFailsPartWayTakesBackOnlyWhatItMade)
{
    const QString rootCs = testcat::TTestCatalogue::MariaDBAdminConnectionString();
    if (rootCs.isEmpty())
        GTEST_SKIP() << "no administrator login to the MariaDB server";
    UseMariaDBUser();
    FAdminCs = rootCs;
    const QString password = QStringLiteral("Lim'it%1").arg(getpid());
    FSecrets << password;
    const QString schemaRights = QStringLiteral("CREATE, DROP ON `jovtest\\_%`.*");
    const QString createUser = QStringLiteral("CREATE USER ON *.*");

    enum What { Nothing, SchemaOnly, SchemaAndOwner };
    struct Case
    {
        const char *Name;
        bool MayCreateUsers;
        bool SchemaThere;   // a schema of that name exists before the run
        bool OwnerThere;    // the owner's name is taken by a user who exists before the run
        int FailedText;     // the error text of the failing step
        const char *Reason; // a word of the server's reason
        What Made;          // what the run made and must take back
    };
    const Case cases[] = {
        {"no CREATE USER", false, false, false, 165, "CREATE USER", SchemaOnly},
        {"no GRANT OPTION", true, false, false, 166, "denied", SchemaAndOwner},
        {"schema there before", false, true, false, 164, "exists", Nothing},
        {"owner there before", true, false, true, 165, "jovundo", SchemaOnly},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        FEntries.clear();
        const QString admin = Unique("jovlim");
        QStringList rights{schemaRights};
        if (c.MayCreateUsers)
            rights << createUser;
        testsrv::TMariaDBAccount account(rootCs, admin, password, rights);
        ASSERT_TRUE(account.Error().isEmpty()) << account.Error().toStdString();

        TZQScriptParams p;
        Fill(p);
        p.DB()->SetAdminUser(admin);
        p.DB()->SetAdminPasswort(password);
        p.SetNewSchema(true);
        p.SetSchema(Unique("jovtest_undo"));
        p.SetOwnerCreate(true);
        p.SetOwnerIsNewUser(true);
        p.SetOwnerUser(Unique("jovundo"));
        p.SetOwnerPasswort(QStringLiteral("Own3r'pw"));
        p.SetDefaultCreate(true);
        p.SetDefaultIsNewUser(true);
        p.SetDefaultUser(Unique("jovundodef"));
        p.SetDefaultPasswort(QStringLiteral("Def4ult'pw"));
        FSecrets << p.OwnerPasswort() << p.DefaultPasswort();
        MariaDBCleanup cleanup{rootCs, p.Schema(), {p.OwnerUser(), p.DefaultUser()}};
        auto root = Open(rootCs);
        if (c.SchemaThere) {
            root->Execute(QStringLiteral("CREATE DATABASE `%1`").arg(p.Schema()));
            root->Execute(QStringLiteral("CREATE TABLE `%1`.VORHER (A INTEGER)").arg(p.Schema()));
        }
        if (c.OwnerThere)
            root->Execute(
                QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'x'").arg(p.OwnerUser()));

        ASSERT_TRUE(FModul.ConnectAdmin(FHost, QString(), admin, password)) << Errors();
        EXPECT_FALSE(FModul.CreateDatabase(&p));
        EXPECT_FALSE(FModul.AdminConnected());
        EXPECT_FALSE(FModul.OwnerCon().Connected());

        // The failing step, named, with the server's reason; no step without a name.
        int failed = -1;
        for (int i = 0; i < int(FEntries.size()); ++i)
            if (FEntries[i].Error) {
                EXPECT_FALSE(FEntries[i].Args.value(0).toString().trimmed().isEmpty())
                    << "an error line without its step: " << Errors();
                if (failed < 0)
                    failed = i;
            }
        ASSERT_GE(failed, 0);
        const TJOVAdminScriptLogEntry &first = FEntries[failed];
        EXPECT_EQ(first.TextIndex, c.FailedText) << Errors();
        EXPECT_TRUE(
            first.Args.value(1).toString().contains(QLatin1String(c.Reason), Qt::CaseInsensitive))
            << Errors();
        EXPECT_EQ(Count(c.FailedText, true), 1)
            << "nothing runs after the failed step: " << Errors();

        // Taken back: what the run made, and only that.
        EXPECT_EQ(Count(231, false), c.Made == Nothing ? 0 : 1) << "the take-back is said";
        EXPECT_EQ(SchemaExists(*root, p.Schema()), c.SchemaThere);
        EXPECT_EQ(UserExists(*root, p.OwnerUser()), c.OwnerThere);
        EXPECT_FALSE(UserExists(*root, p.DefaultUser()));
        EXPECT_EQ(Count(143, false), c.Made == Nothing ? 0 : 1) << Errors();
        EXPECT_EQ(Count(229, false), c.Made == SchemaAndOwner ? 1 : 0) << Errors();
        if (c.SchemaThere) {
            TADOQuery q(root.get());
            q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM `%1`.VORHER").arg(p.Schema()));
            q.Open();
            EXPECT_EQ(q.Fields(0).AsInteger(), 0) << "the schema that was there is untouched";
        }
        if (c.OwnerThere)
            root->Execute(QStringLiteral("DROP USER '%1'@'%'").arg(p.OwnerUser()));
    }
}

TEST_F(AdminDataModul, WrongAdministratorPasswordGivesTheLoginErrorAndChangesNothing)
{
    UseMariaDBUser();
    const QString wrong = QStringLiteral("falsch;PWD=") + FAdminPassword;
    FSecrets << wrong;
    EXPECT_FALSE(FModul.ConnectAdmin(FHost, QString(), FAdmin, wrong));
    ASSERT_EQ(1, Count(163, true)) << Errors();
    const auto &e = FEntries.back();
    EXPECT_EQ(FAdmin, e.Args.value(0).toString());
    EXPECT_FALSE(e.Args.value(1).toString().trimmed().isEmpty()); // the server's reason
    EXPECT_FALSE(FModul.AdminConnected());
    EXPECT_TRUE(FPane.toPlainText().contains(QStringLiteral("FEHLER")));

    // A run started anyway makes nothing.
    TZQScriptParams p;
    Fill(p);
    p.DB()->SetAdminPasswort(wrong);
    p.SetNewSchema(true);
    p.SetSchema(Unique("jovtest_wrong"));
    MariaDBCleanup cleanup{FAdminCs, p.Schema(), {}};
    EXPECT_FALSE(FModul.CreateDatabase(&p));
    auto admin = Open(FAdminCs);
    EXPECT_FALSE(SchemaExists(*admin, p.Schema()));
    EXPECT_FALSE(FModul.Busy());
}

// A MariaDB server on a port of its own (the private test server never runs on the default one) is
// reached through its server field "host:port" alone, whether the template names no port or
// another one.
TEST_F(AdminDataModul, AServersPortIsTakenFromItsServerField)
{
    UseMariaDBUser();
    const QString port = qEnvironmentVariable("JOV_MARIADB_PORT");
    ASSERT_FALSE(port.isEmpty());
    ASSERT_NE(port, QStringLiteral("3306"));
    TDBConnectionString withoutPort = TDBConnectionString::Parse(FModul.ODBCTemplate());
    std::erase_if(withoutPort.Items,
                  [](const auto &AItem) { return AItem.first.toUpper() == QLatin1String("PORT"); });
    TDBConnectionString otherPort = withoutPort;
    otherPort.Items.emplace_back(QStringLiteral("PORT"), QStringLiteral("1"));
    for (const QString &templ : {withoutPort.Build(), otherPort.Build()}) {
        FModul.SetODBCTemplate(templ);
        EXPECT_TRUE(
            FModul.ConnectAdmin(FHost + QLatin1Char(':') + port, QString(), FAdmin, FAdminPassword))
            << Errors();
        EXPECT_TRUE(FModul.AdminConnected());
        FModul.DisConnectAdmin();
    }
}

// A server that quotes the statement back in its message would show the password: the log shows
// "***" in its place.
TEST_F(AdminDataModul, APasswordTheServerQuotesBackIsMaskedInTheLog)
{
    UseMariaDBUser();
    const QString root = testenv::TempFolder() + QStringLiteral("db/");
    QDir().mkpath(root + QStringLiteral("mysql"));
    QFile script(root + QStringLiteral("mysql/jov_user.xml"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("<s><header><name>CREATE_USER</name><version>1.0</version></header><instructions>"
                 "<instruction name=\"::USERNAME:: ::PASSWORT::\" typ=\"CREATE_USER\">"
                 "<value>CREATE USER garbled ::PASSWORT:: ::USERNAME::</value></instruction>"
                 "</instructions></s>");
    script.close();
    FModul.SetScriptRoot(root);
    TZQScriptParams p;
    Fill(p);
    p.SetSchema(Unique("jovtest_mask"));
    p.SetDefaultCreate(true);
    p.SetDefaultIsNewUser(true);
    p.SetDefaultUser(QStringLiteral("jovmask"));
    p.SetDefaultPasswort(QStringLiteral("Geheim'Wort42"));
    FSecrets << QStringLiteral("Geheim") << QStringLiteral("Wort42");
    ASSERT_TRUE(FModul.ConnectAdmin(FHost, QString(), FAdmin, FAdminPassword));
    EXPECT_FALSE(FModul.CreateDatabase(&p));
    ASSERT_EQ(1, Count(165, true)) << Errors();
    const QString pane = FPane.toPlainText();
    // The server's echo of the statement is there, with the password masked.
    EXPECT_TRUE(pane.contains(QStringLiteral("near '***"))) << pane.toStdString();
}

TEST_F(AdminDataModul, HostileNamesAndFoldersAreRefusedBeforeAnythingIsChanged)
{
    UseMariaDBUser();
    struct Case
    {
        const char *Protocol;
        const char *Schema;
        const char *Folder;
        const char *Owner;
    };
    const Case cases[] = {
        {"mysql-5", "jovtest_x`; DROP DATABASE jovtest; --", "", ""},
        {"mysql-5", "jovtest x", "", ""},
        {"mysql-5", "", "", ""},
        {"mysql-5", "jovtest_ok", "", "own'@'%' IDENTIFIED BY 'x"},
        {"mysql-5", "jovtest_ok", "", "../owner"},
        {"firebird-2", "../../etc/jov", "/tmp/", ""},
        {"firebird-2", "jov=x", "/tmp/", ""},
        {"firebird-2", "jov", "relative/folder/", ""},
        {"firebird-2", "jov", "/tmp/a\nevil=/etc/passwd\n", ""},
        {"firebird-2", "jov", "/tmp/a#b/", ""},
        {"firebird-2", "jov", "/tmp/../etc/", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Protocol) + " '" + c.Schema + "' '" + c.Folder + "' '" +
                     c.Owner + "'");
        FEntries.clear();
        TZQScriptParams p;
        if (QLatin1String(c.Protocol) == QLatin1String("firebird-2"))
            UseFirebird();
        else
            UseMariaDBUser();
        Fill(p);
        p.SetNewSchema(true);
        p.SetSchema(QString::fromUtf8(c.Schema));
        p.SetSchemaPfad(QString::fromUtf8(c.Folder));
        p.SetOwnerCreate(*c.Owner != '\0');
        p.SetOwnerIsNewUser(true);
        p.SetOwnerUser(QString::fromUtf8(c.Owner));
        p.SetOwnerPasswort(QStringLiteral("pw"));
        EXPECT_FALSE(FModul.CreateDatabase(&p));
        EXPECT_EQ(1, Count(160, true)) << Errors();
        EXPECT_TRUE(ScriptsStarted().isEmpty());
        EXPECT_EQ(0, Count(127, false)); // no login either
        EXPECT_FALSE(FModul.AdminConnected());
        EXPECT_FALSE(FModul.Busy());
    }
    QFile conf(FFirebirdRoot + QStringLiteral("databases.conf"));
    conf.open(QIODevice::ReadOnly);
    EXPECT_FALSE(conf.readAll().contains("jov"));
    EXPECT_FALSE(IsValidPath(QStringLiteral("/a//b")));
    EXPECT_TRUE(IsValidPath(QStringLiteral("/")));
    EXPECT_TRUE(IsValidPath(QStringLiteral("/srv/Bilder Archiv/")));
}

TEST_F(AdminDataModul, UpgradeBringsAVersionOneCatalogueStepByStepToTheNewest)
{
    for (System system : {System::MariaDB, System::Firebird}) {
        SCOPED_TRACE(testcat::SystemName(system));
        FEntries.clear();
        std::unique_ptr<testcat::TTestCatalogue> cat;
        JOV_MAKE_CATALOGUE(cat, system, 1);
        {
            auto con = cat->Connect();
            con->Execute(QStringLiteral(
                "INSERT INTO JOV_IMAGE (IMAGEDATA, FINGERPRINT) VALUES (7, 'AAAAAAAAAAAAAAAA')"));
        }
        TZQScriptParams p;
        QString database;
        if (system == System::MariaDB) {
            UseMariaDBUser();
            p.SetSchema(cat->Schema());
        } else {
            UseFirebird();
            database = cat->DatabaseName(); // the file: no alias in the test
            p.SetSchema(database);
        }
        Fill(p);
        ASSERT_TRUE(FModul.ConnectAdmin(FHost, database, FAdmin, FAdminPassword)) << Errors();
        EXPECT_EQ(1, FModul.GetSchemaVersion(cat->Schema()));
        p.SetVersion(1);
        p.SetOwnerUpdate(false); // the owner logs in with the administrator's login
        ASSERT_TRUE(FModul.UpdateDatabase(&p)) << Errors();
        EXPECT_EQ((QStringList{"DB_V2", "DB_V3", "DB_V4"}), ScriptsStarted());
        EXPECT_FALSE(FModul.AdminConnected());
        EXPECT_FALSE(FModul.OwnerCon().Connected());
        EXPECT_EQ(4, cat->SchemaVersion());

        std::unique_ptr<testcat::TTestCatalogue> fresh;
        JOV_MAKE_CATALOGUE(fresh, system, 4);
        auto con = cat->Connect();
        auto freshCon = fresh->Connect();
        EXPECT_EQ(catinspect::Structure(*freshCon, *fresh), catinspect::Structure(*con, *cat));
        TADOQuery q(con.get());
        q.SetSQL(QStringLiteral("SELECT VIEWCOUNT FROM JOV_IMAGE WHERE IMAGEDATA = 7"));
        q.Open();
        ASSERT_EQ(1, q.RecordCount());

        // At the newest version there is nothing to do: an error line, no script.
        FEntries.clear();
        ASSERT_TRUE(FModul.ConnectAdmin(FHost, database, FAdmin, FAdminPassword));
        p.SetVersion(4);
        EXPECT_FALSE(FModul.UpdateDatabase(&p));
        EXPECT_EQ(1, Count(160, true));
        EXPECT_TRUE(ScriptsStarted().isEmpty());
        EXPECT_FALSE(FModul.AdminConnected());
    }
}

// A run that ends early (a script that is no XML) still closes its connections and is logged.
TEST_F(AdminDataModul, RunEndedByABrokenScriptStillClosesItsConnectionsAndSaysWhy)
{
    std::unique_ptr<testcat::TTestCatalogue> cat;
    JOV_MAKE_CATALOGUE(cat, System::Firebird, 2);
    UseFirebird();
    const QString root = testenv::TempFolder() + QStringLiteral("db/");
    QDir().mkpath(root + QStringLiteral("firebird"));
    for (const QString &name :
         QDir(testcat::TTestCatalogue::ScriptRoot() + QStringLiteral("firebird"))
             .entryList(QDir::Files))
        QFile::copy(testcat::TTestCatalogue::ScriptRoot() + QStringLiteral("firebird/") + name,
                    root + QStringLiteral("firebird/") + name);
    QFile broken(root + QStringLiteral("firebird/jov_db_v4.xml"));
    broken.remove();
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<jovscript><header><name>DB_V4</name>");
    broken.close();
    FModul.SetScriptRoot(root);

    TZQScriptParams p;
    Fill(p);
    p.SetSchema(cat->DatabaseName());
    p.SetVersion(2);
    ASSERT_TRUE(FModul.ConnectAdmin(FHost, cat->DatabaseName(), FAdmin, FAdminPassword));
    EXPECT_FALSE(FModul.UpdateDatabase(&p));
    EXPECT_EQ(1, Count(160, true)) << Errors();
    EXPECT_TRUE(ErrorLines().join('\n').contains(QStringLiteral("jov_db_v4.xml"))) << Errors();
    EXPECT_FALSE(FModul.AdminConnected());
    EXPECT_FALSE(FModul.OwnerCon().Connected());
    EXPECT_FALSE(FModul.Busy());
    EXPECT_EQ(3, cat->SchemaVersion()); // version 3 was reached and recorded before the break
}

TEST_F(AdminDataModul, ASecondRunWhileOneGoesOnIsRefused)
{
    std::unique_ptr<testcat::TTestCatalogue> cat;
    JOV_MAKE_CATALOGUE(cat, System::Firebird, 3);
    UseFirebird();
    TZQScriptParams p;
    Fill(p);
    p.SetSchema(cat->DatabaseName());
    p.SetVersion(3);
    int refused = 0;
    FModul.OnLog = [&](const TJOVAdminScriptLogEntry &) {
        if (FModul.Busy()) {
            TZQScriptParams other;
            refused += !FModul.UpdateDatabase(&other) + !FModul.DeleteDatabase(&other) +
                       !FModul.CreateDatabase(&other);
        }
    };
    ASSERT_TRUE(FModul.ConnectAdmin(FHost, cat->DatabaseName(), FAdmin, FAdminPassword));
    EXPECT_TRUE(FModul.UpdateDatabase(&p));
    EXPECT_GT(refused, 0);
    EXPECT_EQ(0, refused % 3);
    EXPECT_EQ(4, cat->SchemaVersion());
}

TEST_F(AdminDataModul, FirebirdAliasIsEnteredOnceAndAnotherFileForItIsRefused)
{
    const QString conf = FFirebirdRoot + QStringLiteral("databases.conf");
    auto text = [&] {
        QFile f(conf);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    };
    const QString original = text();
    EXPECT_TRUE(FModul.Firebird_AddAlias(FFirebirdRoot, QStringLiteral("jov=/srv/daten/jov.fdb")));
    EXPECT_EQ(original + QStringLiteral("jov=/srv/daten/jov.fdb\n"), text());
    // Again, also written with blanks or another letter case of the alias: nothing new.
    EXPECT_TRUE(FModul.Firebird_AddAlias(FFirebirdRoot, QStringLiteral("jov=/srv/daten/jov.fdb")));
    EXPECT_TRUE(
        FModul.Firebird_AddAlias(FFirebirdRoot, QStringLiteral("JOV = /srv/daten/jov.fdb")));
    EXPECT_EQ(original + QStringLiteral("jov=/srv/daten/jov.fdb\n"), text());
    // The same alias for another file: refused, file unchanged.
    EXPECT_THROW(FModul.Firebird_AddAlias(FFirebirdRoot, QStringLiteral("jov=/srv/other/jov.fdb")),
                 std::exception);
    // A setting inside a database's braces is no alias.
    EXPECT_TRUE(FModul.Firebird_AddAlias(FFirebirdRoot, QStringLiteral("RemoteAccess=/x/r.fdb")));
    EXPECT_EQ(original + QStringLiteral("jov=/srv/daten/jov.fdb\nRemoteAccess=/x/r.fdb\n"), text());

    // Older servers' aliases.conf, where no databases.conf exists.
    const QString old = testenv::TempFolder() + QStringLiteral("fb25/");
    QDir().mkpath(old);
    QFile aliases(old + QStringLiteral("aliases.conf"));
    ASSERT_TRUE(aliases.open(QIODevice::WriteOnly));
    aliases.write("# no newline at the end\nalt = /alt.fdb");
    aliases.close();
    EXPECT_EQ(old + QStringLiteral("aliases.conf"), TJOVAdminDataModul::FirebirdAliasFile(old));
    EXPECT_TRUE(FModul.Firebird_AddAlias(old, QStringLiteral("neu=/neu.fdb")));
    ASSERT_TRUE(aliases.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("# no newline at the end\nalt = /alt.fdb\nneu=/neu.fdb\n"),
              aliases.readAll());
    // No alias file at all.
    EXPECT_THROW(FModul.Firebird_AddAlias(testenv::TempFolder() + QStringLiteral("none/"),
                                          QStringLiteral("a=/a.fdb")),
                 std::exception);
}

TEST_F(AdminDataModul, FirebirdRootComesFromTheSettingElseFromTheDebianPlace)
{
    EXPECT_EQ(FFirebirdRoot, FModul.Firebird_GetRootDir());
    FModul.SetFirebirdRootDir(testenv::TempFolder() + QStringLiteral("missing"));
    EXPECT_EQ(QString(), FModul.Firebird_GetRootDir());
    FModul.SetFirebirdRootDir(QString());
    const QString found = FModul.Firebird_GetRootDir();
    if (QFile::exists(QStringLiteral("/etc/firebird/3.0/databases.conf"))) {
        EXPECT_TRUE(found.startsWith(QStringLiteral("/etc/firebird/"))) << found.toStdString();
    }
    if (!found.isEmpty()) {
        EXPECT_TRUE(QFile::exists(found + QStringLiteral("databases.conf")));
    }
}

// As the tool starts: its settings file in the main program's data folder names the folder; the
// protocol and the template come from the same options.
TEST_F(AdminDataModul, FirebirdRootAndProtocolComeFromTheToolsSettings)
{
    testenv::MakeProgramFolder({QStringLiteral("JOVAdmin.ini"), QStringLiteral("JOVSystem.ini"),
                                QStringLiteral("JOVAdmin_de.lng"), QStringLiteral("odbc.ini"),
                                QStringLiteral("favorits.ini"), QStringLiteral("listen.ini")});
    SetProgramName(QStringLiteral("JOVAdmin"));
    TJOVOptionen options;
    ASSERT_TRUE(options.ReadConfig(QStringLiteral("JOVSystem")));
    options.ChangeDBODBC(QStringLiteral("firebird-2"));
    FModul.SetOptionen(&options);
    FModul.SetFirebirdRootDir(QString());
    EXPECT_EQ(QStringLiteral("firebird-2"), FModul.Protocol());
    EXPECT_EQ(options.GEN()->DBODBC(), FModul.ODBCTemplate());
    EXPECT_TRUE(FModul.ODBCTemplate().contains(QStringLiteral("::DATABASE::")));
    options.IniFile()->WriteString(QStringLiteral("FIREBIRD"), QStringLiteral("ROOTDIR"),
                                   FFirebirdRoot.chopped(1));
    EXPECT_EQ(FFirebirdRoot, FModul.Firebird_GetRootDir());
    options.IniFile()->WriteString(QStringLiteral("FIREBIRD"), QStringLiteral("ROOTDIR"),
                                   testenv::TempFolder() + QStringLiteral("gone"));
    EXPECT_EQ(QString(), FModul.Firebird_GetRootDir());
    FModul.SetOptionen(nullptr);
}

TEST_F(AdminDataModul, ConnectionStringsAreFormattedAsTheDataLayerFormatsThem)
{
    FModul.SetODBCTemplate(QStringLiteral(
        "DRIVER={X};SERVER=::SERVER::;DATABASE=::DATABASE::;UID=::USER::;PWD=::PASSWORD::"));
    const QString host = QStringLiteral("h;DRIVER=/tmp/evil.so");
    const QString password = QStringLiteral("p}w;{x} ");
    TJOVDLOptionen options;
    options.SetDBODBC(FModul.ODBCTemplate());
    options.SetDBHostName(host);
    options.SetDBDatabase(QStringLiteral("db"));
    options.SetDBUser(QStringLiteral("u"));
    options.SetDBPassword(password);
    const QString cs =
        FModul.FormatConnectionString(host, QStringLiteral("db"), QStringLiteral("u"), password);
    EXPECT_EQ(options.FormatODBC(), cs);
    const TDBConnectionString parsed = TDBConnectionString::Parse(cs);
    EXPECT_EQ(1, parsed.CountOf("DRIVER"));
    EXPECT_EQ(host, parsed.Value({"SERVER"}));
    EXPECT_EQ(password, parsed.Value({"PWD"}));

    // The Firebird template names "host:file"; without a host the file alone is the database.
    FModul.SetODBCTemplate(QStringLiteral("DRIVER={Firebird/InterBase(r) driver};"
                                          "DBNAME=::SERVER:::::DATABASE::;UID=::USER::;"
                                          "PWD=::PASSWORD::"));
    const QString file = QStringLiteral("/data/jov.fdb");
    EXPECT_EQ(file, TDBConnectionString::Parse(FModul.FormatConnectionString(
                                                   QString(), file, QStringLiteral("u"), password))
                        .Value({"DBNAME"}));
    EXPECT_EQ(
        QStringLiteral("srv:") + file,
        TDBConnectionString::Parse(FModul.FormatConnectionString(QStringLiteral("srv"), file,
                                                                 QStringLiteral("u"), password))
            .Value({"DBNAME"}));
}

// ---------------------------------------------------------------------------------------------
// Image sizes

QStringList TestPictures()
{
    const QString jpeg = testenv::TestDataFolder() + QStringLiteral("jpeg/");
    return {jpeg + QStringLiteral("orientation/deb-imaging__orientation_6.jpg"),
            jpeg + QStringLiteral("orientation/deb-imaging__orientation_0.jpg"),
            jpeg + QStringLiteral("color/deb-libjxl__flower_small.q85_420_non_interleaved.jpg"),
            jpeg + QStringLiteral("orientation/deb-goexif__f8-exif.jpg")};
}

class AdminImageSize : public AdminDataModul, public testing::WithParamInterface<System>
{
};

TEST_P(AdminImageSize, FillsTheSizesOfImportedPicturesAndReportsEveryFailure)
{
    std::unique_ptr<testcat::TTestCatalogue> cat;
    JOV_MAKE_CATALOGUE(cat, GetParam(), 4);
    const QStringList files = TestPictures();
    const std::vector<int> ids = admintest::Import(*cat, files);
    ASSERT_EQ(4u, ids.size());
    auto con = cat->Connect();
    // The image id is the id of the picture's row in JOV_IMAGEDATA.
    const std::vector<int> &dataIds = ids;
    // As an older catalogue: no sizes; picture 3 holds no JPEG; the server refuses to write
    // picture 4.
    con->Execute(QStringLiteral("UPDATE JOV_IMAGEDATA SET ORGWIDTH = NULL, ORGHEIGHT = NULL"));
    con->Execute(
        QStringLiteral("UPDATE JOV_IMAGEDATA SET ORGWIDTH = 5 WHERE ID = %1").arg(dataIds[1]));
    {
        TADOQuery q(con.get());
        q.SetSQL(QStringLiteral("UPDATE JOV_IMAGEDATA SET ORGIMAGE = :B WHERE ID = :ID"));
        q.Parameters().ParamByName(QStringLiteral("B")).SetValue(QByteArray("\xFF\xD8 no picture"));
        q.Parameters().ParamByName(QStringLiteral("ID")).SetValue(dataIds[2]);
        q.ExecSQL();
    }
    // The refusal: a check that no row may take the fourth picture's size (which the first one
    // does not have).
    TJPEGImage fourth;
    fourth.LoadFromFile(files[3]);
    TJPEGImage first;
    first.LoadFromFile(files[0]);
    ASSERT_NE(QSize(first.OriginalWidth(), first.OriginalHeight()),
              QSize(fourth.OriginalWidth(), fourth.OriginalHeight()));
    con->Execute(QStringLiteral("ALTER TABLE JOV_IMAGEDATA ADD CONSTRAINT JOV_TEST_REFUSE CHECK "
                                "(ORGWIDTH IS NULL OR NOT (ORGWIDTH = %1 AND ORGHEIGHT = %2))")
                     .arg(fourth.OriginalWidth())
                     .arg(fourth.OriginalHeight()));

    if (GetParam() == System::MariaDB)
        UseMariaDBUser();
    else
        UseFirebird();
    ASSERT_TRUE(FModul.ConnectData(FHost, cat->DatabaseName(), FAdmin, FAdminPassword)) << Errors();
    // Picture 2 has a width but no height: it is not listed.
    ASSERT_EQ(3, FModul.UpdateImageSizeStart()) << Errors();
    std::vector<bool> results;
    for (int i = 0; i < 3; ++i)
        results.push_back(FModul.UpdateImageSizeExecute());
    EXPECT_FALSE(FModul.UpdateImageSizeExecute()); // past the end: nothing
    EXPECT_TRUE(FModul.UpdateImageSizeClose());
    EXPECT_FALSE(FModul.UpdateImageSizeActive());
    EXPECT_EQ(1, std::count(results.begin(), results.end(), true));

    // Success lines only for what was stored; error lines with the id for the other two.
    QList<int> stored;
    QList<int> failed;
    for (const auto &e : FEntries) {
        if (e.TextIndex == 157 && !e.Error)
            stored << e.Args.value(0).toInt();
        if (e.TextIndex == 191 && e.Error)
            failed << e.Args.value(0).toInt();
    }
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(QList<int>{dataIds[0]}, stored);
    EXPECT_EQ((QList<int>{dataIds[2], dataIds[3]}), failed);
    EXPECT_EQ(1, Count(156, false));
    EXPECT_EQ(1, Count(158, false));

    auto size = [&](int dataId, bool *isNull) {
        TADOQuery q(con.get());
        q.SetSQL(QStringLiteral("SELECT ORGWIDTH, ORGHEIGHT FROM JOV_IMAGEDATA WHERE ID = :ID"));
        q.Parameters().ParamByName(QStringLiteral("ID")).SetValue(dataId);
        q.Open();
        *isNull = q.Fields(1).IsNull();
        return QSize(q.Fields(0).AsInteger(), q.Fields(1).AsInteger());
    };
    bool isNull = true;
    // The size as stored in the file, not turned by its orientation tag.
    EXPECT_EQ(QSize(first.OriginalWidth(), first.OriginalHeight()), size(dataIds[0], &isNull));
    EXPECT_FALSE(isNull);
    size(dataIds[2], &isNull);
    EXPECT_TRUE(isNull);
    size(dataIds[3], &isNull);
    EXPECT_TRUE(isNull); // the refused write was rolled back
    size(dataIds[1], &isNull);
    EXPECT_TRUE(isNull);

    // A second update lists only what is still missing.
    FEntries.clear();
    EXPECT_EQ(2, FModul.UpdateImageSizeStart());
    EXPECT_TRUE(FModul.UpdateImageSizeClose());
    EXPECT_TRUE(FModul.DisConnectData());
}

// A stop asked for while the update runs ends it after the image in hand; the end is reported only
// after the list is closed. A stop before the start touches nothing.
TEST_F(AdminDataModul, ImageSizeUpdateStopsAfterTheImageInHandAndReportsItsEndAfterClosing)
{
    std::unique_ptr<testcat::TTestCatalogue> cat;
    JOV_MAKE_CATALOGUE(cat, System::Firebird, 4);
    ASSERT_EQ(4u, admintest::Import(*cat, TestPictures()).size());
    cat->Connect()->Execute(
        QStringLiteral("UPDATE JOV_IMAGEDATA SET ORGWIDTH = NULL, ORGHEIGHT = NULL"));
    UseFirebird();
    ASSERT_TRUE(FModul.ConnectData(FHost, cat->DatabaseName(), FAdmin, FAdminPassword));

    {
        TJOVAdminImageSizeUpdate before(&FModul);
        int finished = 0;
        before.OnFinished = [&](TJOVAdminImageSizeUpdate *, bool aborted) {
            EXPECT_TRUE(aborted);
            ++finished;
        };
        FEntries.clear();
        before.RequestAbort();
        before.Run(); // finished: runs no more
        EXPECT_EQ(1, finished);
        EXPECT_TRUE(FEntries.empty());
    }

    TJOVAdminImageSizeUpdate update(&FModul);
    std::vector<std::pair<int, int>> progress;
    int finished = 0;
    update.OnProgress = [&](TJOVAdminImageSizeUpdate *sender, int handled, int count) {
        progress.emplace_back(handled, count);
        if (handled == 1)
            sender->RequestAbort(); // as a click handled between two images
    };
    update.OnFinished = [&](TJOVAdminImageSizeUpdate *sender, bool aborted) {
        EXPECT_TRUE(aborted);
        EXPECT_FALSE(sender->Running());
        EXPECT_FALSE(FModul.UpdateImageSizeActive()); // the list is closed first
        EXPECT_EQ(1, Count(158, false));
        ++finished;
    };
    update.Run();
    EXPECT_EQ(1, finished);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 4}, {1, 4}}), progress);
    EXPECT_EQ(1, update.Handled());
    EXPECT_EQ(0, update.Failed());
    EXPECT_EQ(1, Count(157, false));

    // The rest later: three images, done.
    TJOVAdminImageSizeUpdate rest(&FModul);
    bool restAborted = true;
    rest.OnFinished = [&](TJOVAdminImageSizeUpdate *, bool aborted) { restAborted = aborted; };
    rest.Run();
    EXPECT_FALSE(restAborted);
    EXPECT_EQ(3, rest.Count());
    EXPECT_EQ(3, rest.Handled());
    FModul.DisConnectData();
}

INSTANTIATE_TEST_SUITE_P(Systems, AdminImageSize,
                         testing::Values(System::MariaDB, System::Firebird),
                         [](const testing::TestParamInfo<System> &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
