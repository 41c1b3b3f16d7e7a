// The create run with new users, as JOVAdmin does it: schema, owner and default user with their
// rights, the version scripts as the owner. On MariaDB (through the server administrator's socket
// login) the users log in with passwords full of quotes and backslashes; on an embedded Firebird
// file the rights of the owner and of the data role are checked user by user.

#include "../../platform/db/dbtestenv.h"
#include "catalogue_fixture.h"
#include "claADOException.h"
#include "claADOQuery.h"
#include "claJOVAdminScriptRunner.h"
#include "claZQScriptParams.h"
#include "testenv.h"
#include "uDBConnectionString.h"
#include "uJOVAdminSchemaVersion.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Derives the login of another user from an existing connection string and keeps its other
// entries, such as driver and server. The password is set as an item and not pasted into the text,
// because it may hold semicolons and braces.
QString WithLogin(const QString &connectionString, const QString &user, const QString &password,
                  const QString &database)
{
    TDBConnectionString cs = TDBConnectionString::Parse(connectionString);
    std::vector<std::pair<QString, QString>> items;
    for (const auto &item : cs.Items) {
        const QString key = item.first.toUpper();
        // The old login entries have to go, or the string would hold them twice. Keys are compared
        // in upper case, so their spelling does not matter. ROLE is dropped as it belongs to the
        // former user.
        if (key != QLatin1String("UID") && key != QLatin1String("PWD") &&
            key != QLatin1String("DATABASE") && key != QLatin1String("ROLE"))
            items.push_back(item);
    }
    items.emplace_back(QStringLiteral("UID"), user);
    items.emplace_back(QStringLiteral("PWD"), password);
    // With an empty database the result names none at all, as the old entry was left out above.
    if (!database.isEmpty())
        items.emplace_back(QStringLiteral("DATABASE"), database);
    cs.Items = items;
    return cs.Build();
}

// The caller owns the connection. A refused login leaves as an exception, which the test with the
// altered password relies on.
std::unique_ptr<TADOConnection> Open(const QString &cs)
{
    auto con = std::make_unique<TADOConnection>();
    con->SetLoginPrompt(false);
    con->SetConnectionString(cs);
    con->Open();
    return con;
}

// Keeps runs that share a server apart by process id and a random part. The bound is exclusive, so
// the number fits five hex digits: stem jovown, process 1234 and random value 31 give
// jovown1234_0001f.
QString Unique(const char *stem)
{
    return QStringLiteral("%1%2_%3")
        .arg(QLatin1String(stem))
        .arg(getpid())
        .arg(QRandomGenerator::global()->bounded(0x100000), 5, 16, QLatin1Char('0'));
}

// Runs the create run's steps 4 to 8 (without the Firebird file) and collects the error lines.
struct CreateRun
{
    // The runner gets a pointer to these parameters and the log handler captures this, so a
    // CreateRun must not be copied or moved after construction. Tests may fill the parameters
    // later, up to the call that uses them.
    TZQScriptParams Params;
    TJOVAdminScriptRunner Runner;
    QStringList Errors;

    explicit CreateRun(const QString &protocol)
    {
        Runner.SetProtocol(protocol);
        Runner.SetScriptRoot(testcat::TTestCatalogue::ScriptRoot());
        Runner.SetCreateParams(&Params);
        // Keeps just the error entries, as text number and first two arguments, for the failure
        // messages of the tests. value() yields an empty value where an entry has fewer arguments.
        Runner.OnLog = [this](TObject *, const TJOVAdminScriptLogEntry &e) {
            if (e.Error)
                Errors << QStringLiteral("[%1] %2 %3")
                              .arg(e.TextIndex)
                              .arg(e.Args.value(0).toString(),
                                   e.Args.value(1).toString().trimmed());
        };
    }

    // The order matters: the schema comes first, and a user has to exist before the script that
    // gives it rights. The call stands before "&& ok" so that later scripts still run after a
    // failure and their errors are collected too.
    bool Users(TADOConnection &admin)
    {
        bool ok = true;
        if (Params.NewSchema())
            ok = Runner.ExecuteScript(TJOVAdminScriptRunner::ScriptSchema, admin) && ok;
        if (Params.OwnerCreate()) {
            // Only a new user is created; the rights script after it runs for an existing user as
            // well, which the Firebird test depends on.
            if (Params.OwnerIsNewUser())
                ok = Runner.ExecuteScript(TJOVAdminScriptRunner::ScriptUserOwner, admin) && ok;
            ok = Runner.ExecuteScript(TJOVAdminScriptRunner::ScriptOwner, admin) && ok;
        }
        if (Params.DefaultCreate()) {
            if (Params.DefaultIsNewUser())
                ok = Runner.ExecuteScript(TJOVAdminScriptRunner::ScriptUserDefault, admin) && ok;
            ok = Runner.ExecuteScript(TJOVAdminScriptRunner::ScriptDefault, admin) && ok;
        }
        return ok;
    }

    // The scripts run as the owner, while the version is recorded through the administrator's
    // connection. Each script builds on the one before, so the first failure ends the run.
    bool Versions(TADOConnection &owner, TADOConnection &admin)
    {
        for (int n = 1; n <= TJOVAdminScriptRunner::NewestVersion; ++n) {
            TJOVAdminScript script;
            TJOVAdminScriptRunner::GetVersionScript(n, script);
            if (!Runner.ExecuteScript(script, owner))
                return false;
            // Recorded only after the script has succeeded: if script 3 fails, the recorded
            // version stays 2.
            SetSchemaVersion(admin, Runner.Protocol(), Params.Schema(), n);
        }
        return true;
    }
};

TEST(CatalogueUsers, MariaDBOwnerAndDefaultUserLogInWithHostilePasswordsAndGetTheirRights)
{
    dbtest::PrepareClientEnvironment();
    // Introduces userCs, from which the logins of the owner and the default user are derived
    // later.
    JOV_REQUIRE_MARIADB(userCs);
    const QString adminCs = testcat::TTestCatalogue::MariaDBAdminConnectionString();
    if (adminCs.isEmpty())
        GTEST_SKIP() << "no administrator login to the MariaDB server (set JOV_MARIADB_ADMIN_ODBC)";
    auto admin = Open(adminCs);

    CreateRun run(QStringLiteral("mysql-5"));
    run.Params.SetSchema(Unique("jovtest_u"));
    run.Params.SetNewSchema(true);
    run.Params.SetOwnerCreate(true);
    run.Params.SetOwnerIsNewUser(true);
    run.Params.SetOwnerUser(Unique("jovown"));
    // Without the C++ escapes this holds quotes, backslashes, a semicolon and braces. It therefore
    // tests the SQL literal in the script and the connection string at the same time.
    run.Params.SetOwnerPasswort(QStringLiteral("Ow'n\\er;{pw} \\'"));
    run.Params.SetDefaultCreate(true);
    run.Params.SetDefaultIsNewUser(true);
    run.Params.SetDefaultUser(Unique("jovdef"));
    // The backslash at the end would escape the closing quote of the SQL literal if it were put in
    // as it is.
    run.Params.SetDefaultPasswort(QStringLiteral("x' OR '1'='1\\"));
    // Removes the schema and both users even when an ASSERT leaves the test early. It is declared
    // after admin and run, so it is destroyed before them and its references stay valid. The owner
    // and data connections come later still and are closed by then.
    struct Cleanup
    {
        TADOConnection &Admin;
        const TZQScriptParams &P;
        ~Cleanup()
        {
            for (const QString &sql :
                 {QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(P.Schema()),
                  QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(P.OwnerUser()),
                  QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(P.DefaultUser())}) {
                // Each statement has its own try block, so one failure does not keep the others
                // from running and no exception leaves the destructor.
                try {
                    Admin.Execute(sql);
                } catch (const std::exception &) {
                }
            }
        }
    } cleanup{*admin, run.Params};

    ASSERT_TRUE(run.Users(*admin)) << run.Errors.join(QLatin1Char('\n')).toStdString();
    const QString ownerCs =
        WithLogin(userCs, run.Params.OwnerUser(), run.Params.OwnerPasswort(), run.Params.Schema());
    auto owner = Open(ownerCs);
    ASSERT_TRUE(run.Versions(*owner, *admin)) << run.Errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(4, GetSchemaVersion(*admin, run.Runner.Protocol(), run.Params.Schema()));

    // The password is exactly what was typed: a backslash less is another password.
    QString almost = run.Params.OwnerPasswort();
    // Takes out every backslash. MariaDB ignores a backslash before an ordinary letter in a
    // literal, so one left unescaped would be lost from the stored password.
    almost.remove(QLatin1Char('\\'));
    EXPECT_THROW(Open(WithLogin(userCs, run.Params.OwnerUser(), almost, run.Params.Schema())),
                 EDatabaseError);

    auto data = Open(WithLogin(userCs, run.Params.DefaultUser(), run.Params.DefaultPasswort(),
                               run.Params.Schema()));
    data->Execute(QStringLiteral("INSERT INTO JOV_USER (NAME) VALUES ('daten')"));
    // The insert names no ID, so a positive value shows that the server assigned one.
    EXPECT_GT(data->LastInsertId(), 0);
    TADOQuery q(data.get());
    q.SetSQL(QStringLiteral("SELECT * FROM JOV_VERSION"));
    q.Open();
    EXPECT_EQ(4, q.FieldByName(QStringLiteral("MAJORDB")).AsInteger());
    // The default user may work with the data but not change the structure: both creating and
    // dropping a table must be refused.
    EXPECT_THROW(data->Execute(QStringLiteral("CREATE TABLE JOV_EXTRA (A INT)")), EDatabaseError);
    EXPECT_THROW(data->Execute(QStringLiteral("DROP TABLE JOV_USER")), EDatabaseError);

    // The delete script removes the schema again (the users stay, as in JOVAdmin).
    TZQScriptParams del;
    del.SetSchema(run.Params.Schema());
    // The same runner goes over from the create to the delete parameters. run.Params stays filled,
    // because the last check and the cleanup still read their names from it.
    run.Runner.SetCreateParams(nullptr);
    run.Runner.SetDeleteParams(&del);
    // Both sessions in the schema are closed first, as a lock held by an open transaction would
    // make the drop wait.
    data.reset();
    owner.reset();
    EXPECT_TRUE(run.Runner.ExecuteScript(TJOVAdminScriptRunner::ScriptDelete, *admin))
        << run.Errors.join(QLatin1Char('\n')).toStdString();
    // Here -1 stands for a schema without a version, which is expected once it is gone.
    EXPECT_EQ(-1, GetSchemaVersion(*admin, run.Runner.Protocol(), run.Params.Schema()));
}

TEST(CatalogueUsers, FirebirdOwnerBuildsTheCatalogueAndTheDataRoleReadsAndWritesIt)
{
    dbtest::PrepareClientEnvironment();
    CreateRun run(QStringLiteral("firebird-2"));
    run.Params.SetSchema(QStringLiteral("jovusers"));
    run.Params.SetSchemaPfad(testenv::TempFolder());
    run.Params.SetNewSchema(true);
    run.Params.DB()->SetAdminUser(QStringLiteral("JOVADMIN"));
    // The embedded engine does not check passwords, so any text will do.
    run.Params.DB()->SetAdminPasswort(QStringLiteral("x"));
    // Users of the server's security database cannot be made with the embedded engine: the owner
    // and the default user are taken as existing (only their rights are given).
    run.Params.SetOwnerCreate(true);
    run.Params.SetOwnerUser(QStringLiteral("JOVOWNER"));
    run.Params.SetDefaultCreate(true);
    run.Params.SetDefaultUser(QStringLiteral("JOVDATEN"));
    // The file has to exist before the first connect below.
    ASSERT_TRUE(CreateFirebirdDatabaseFile(run.Runner, run.Params, false));
    const QString file = FirebirdDatabaseFile(run.Params);
    // Swaps the user in the test connection string, which must contain exactly "Uid=JOV;" for this
    // to work. With a null role no entry is added, so the session has only the user's own rights.
    auto connect = [&](const char *user, const char *role) {
        QString cs = dbtest::FirebirdConnectionString(file);
        cs.replace(QStringLiteral("Uid=JOV;"), QStringLiteral("Uid=%1;").arg(QLatin1String(user)));
        if (role)
            cs += QStringLiteral("Role=%1;").arg(QLatin1String(role));
        return Open(cs);
    };
    auto admin = connect("JOVADMIN", nullptr);
    ASSERT_TRUE(run.Users(*admin)) << run.Errors.join(QLatin1Char('\n')).toStdString();
    {
        // The block closes the owner's connection before other users try their rights on the new
        // tables.
        auto owner = connect("JOVOWNER", nullptr);
        ASSERT_TRUE(run.Versions(*owner, *admin))
            << run.Errors.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(4, GetSchemaVersion(*admin, run.Runner.Protocol(), run.Params.Schema()));

    auto data = connect("JOVDATEN", "JOV_DATA");
    TADOQuery insert(data.get());
    insert.SetSQL(
        QStringLiteral("INSERT INTO JOV_SCHLAGWORTE (CAPTION) VALUES ('Haus') RETURNING ID"));
    // Opened and not executed, because RETURNING hands the new ID back as a result row. A positive
    // value shows that the default user also gets ids when inserting.
    insert.Open();
    EXPECT_GT(insert.Fields(0).AsInteger(), 0);
    // The condition reads CAPTION, so this needs the right to select as well as the right to
    // update.
    data->Execute(
        QStringLiteral("UPDATE JOV_SCHLAGWORTE SET CAPTION = 'Berg' WHERE CAPTION = 'Haus'"));
    TADOQuery read(data.get());
    read.SetSQL(QStringLiteral("SELECT COUNT(*) FROM JOV_THUMBNAIL"));
    // The count itself does not matter, only that reading is allowed.
    EXPECT_NO_THROW(read.Open());

    // The same user without the role must be refused, which shows that the right to write comes
    // from JOV_DATA and not from the user.
    auto noRole = connect("JOVDATEN", nullptr);
    EXPECT_THROW(noRole->Execute(QStringLiteral("DELETE FROM JOV_SCHLAGWORTE")), EDatabaseError);
    // Naming a role that was not granted does not stop the login; the role just has no effect.
    // That is why the refusal is expected from the statement and not from connect.
    auto stranger = connect("FREMDER", "JOV_DATA");
    EXPECT_THROW(stranger->Execute(QStringLiteral("DELETE FROM JOV_SCHLAGWORTE")), EDatabaseError);
}

} // namespace
