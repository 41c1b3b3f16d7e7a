/*
 * Builds throwaway catalogues for tests, on a MariaDB server or in a Firebird file, and removes
 * them again. Create settles the names and connection strings, then either copies a Firebird
 * template or calls Build, which makes the database and hands the version scripts to RunVersions.
 * UpgradeTo enters at RunVersions too, starting above the version it reads. FLog gathers what the
 * script runner reports, and the error texts are put together from it. FCreated records that there
 * is a database to drop, which Drop checks when the object goes.
 */
#include "catalogue_fixture.h"

#include "../platform/db/dbtestenv.h"
#include "claADOQuery.h"
#include "claZQScriptParams.h"
#include "uDBConnectionString.h"
#include "uFiles.h"
#include "uJOVAdminSchemaVersion.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <map>

#include <pwd.h>
#include <unistd.h>

namespace testcat {

namespace {

// The temporary folder of the process as it started: the test main gives every test a folder of its
// own that goes when the test ends, and a catalogue shared by a suite must outlive its first test.
const QString gStartTempPath = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));

// Firebird catalogues built in this process, by version: a new one of the same version is a copy of
// the file (DDL on Firebird costs some 15 ms a statement even without forced writes).
struct FirebirdTemplates
{
    QTemporaryDir Folder{gStartTempPath + QStringLiteral("/jovcat-templates-XXXXXX")};
    std::map<int, std::pair<QString, std::vector<TJOVAdminScriptLogEntry>>> Files;
};

FirebirdTemplates &Templates()
{
    // Made on first use, so a run with MariaDB alone creates no template folder. It lives until
    // the process ends, when QTemporaryDir removes the folder with its files.
    static FirebirdTemplates templates;
    return templates;
}

const QString kFirebirdUser = QStringLiteral("JOV");
const QString kFirebirdPassword = QStringLiteral("embedded-login");

// Replaces the value of an existing DATABASE item, whatever its case, or appends one when there is
// none. A string with "database=test" therefore keeps its own key and position and gets only the
// new value.
QString WithDatabase(const QString &connectionString, const QString &database)
{
    TDBConnectionString cs = TDBConnectionString::Parse(connectionString);
    bool found = false;
    for (auto &item : cs.Items) {
        if (item.first.compare(QLatin1String("DATABASE"), Qt::CaseInsensitive) == 0) {
            item.second = database;
            found = true;
        }
    }
    if (!found)
        cs.Items.emplace_back(QStringLiteral("DATABASE"), database);
    return cs.Build();
}

// The process id separates test processes running side by side, the counter the catalogues within
// one process, and the random part a process id that comes round again. bounded() stays below
// 0x1000000, so six hex digits hold it: process 4711 may get jovtest_c4711_1_00a3f2 first.
QString UniqueSchemaName()
{
    static int counter = 0;
    return QStringLiteral("jovtest_c%1_%2_%3")
        .arg(getpid())
        .arg(++counter)
        .arg(QRandomGenerator::global()->bounded(0x1000000), 6, 16, QLatin1Char('0'));
}

std::unique_ptr<TADOConnection> Open(const QString &connectionString)
{
    auto connection = std::make_unique<TADOConnection>();
    connection->SetLoginPrompt(false);
    connection->SetConnectionString(connectionString);
    connection->Open();
    return connection;
}

} // namespace

const char *SystemName(System system)
{
    return system == System::MariaDB ? "MariaDB" : "Firebird";
}

QString TTestCatalogue::ScriptRoot()
{
    // The variable counts only if data/db really exists below it; otherwise the program folder is
    // used. Both results end in a separator.
    const QString source = qEnvironmentVariable("JOV_SOURCE_DIR");
    if (!source.isEmpty() && QDir(source + QStringLiteral("/data/db")).exists())
        return source + QStringLiteral("/data/db/");
    return IncludeTrailingPathDelimiter(GetProgramFolder()) + QStringLiteral("db/");
}

QString TTestCatalogue::MariaDBAdminConnectionString()
{
    dbtest::PrepareClientEnvironment();
    QString cs = qEnvironmentVariable("JOV_MARIADB_ADMIN_ODBC");
    if (cs.isEmpty()) {
        const QString socket = qEnvironmentVariable("JOV_MARIADB_SOCKET");
        const passwd *pw = getpwuid(getuid());
        if (socket.isEmpty() || !pw)
            return QString();
        // The server lets the operating-system user who set it up in as root through its socket.
        const QString user =
            getuid() == 0 ? QStringLiteral("root") : QString::fromLocal8Bit(pw->pw_name);
        cs = QStringLiteral("DRIVER={MariaDB Unicode};SERVER=localhost;SOCKET=%1;UID=%2")
                 .arg(socket, user);
    }
    try {
        // Opened only to prove that the login works; the connection is released at the end of the
        // statement. An exception here becomes the empty string by which callers know that there
        // is no administrator access.
        Open(cs);
    } catch (const std::exception &) {
        return QString();
    }
    return cs;
}

std::unique_ptr<TTestCatalogue> TTestCatalogue::Create(System system, int version, QString *error,
                                                       bool *skip)
{
    dbtest::PrepareClientEnvironment();
    if (skip)
        *skip = false;
    // The constructor is private, so std::make_unique cannot reach it. Holding the object from
    // here on means that an early return runs the destructor, and with it Drop.
    std::unique_ptr<TTestCatalogue> catalogue(new TTestCatalogue);
    catalogue->FSystem = system;
    if (system == System::MariaDB) {
        bool noServer = false;
        catalogue->FAdminConnectionString = dbtest::MariaDBConnectionString(&noServer);
        if (noServer) {
            if (skip)
                *skip = true;
            if (error)
                *error = QStringLiteral("no MariaDB server");
            return nullptr;
        }
        if (catalogue->FAdminConnectionString.isEmpty()) {
            if (error)
                *error = QStringLiteral("JOV_MARIADB_ODBC is not set: start the server with "
                                        "'scripts/services start' and source services.env");
            return nullptr;
        }
        catalogue->FSchema = UniqueSchemaName();
        catalogue->FConnectionString =
            WithDatabase(catalogue->FAdminConnectionString, catalogue->FSchema);
    } else {
        catalogue->FFolder =
            std::make_unique<QTemporaryDir>(gStartTempPath + QStringLiteral("/jovcat-XXXXXX"));
        if (!catalogue->FFolder->isValid()) {
            if (error)
                *error = QStringLiteral("no temporary folder");
            return nullptr;
        }
        catalogue->FSchema = QStringLiteral("jovcat");
        // DatabaseName() puts the path together from FFolder and FSchema, so both must be set
        // before this call.
        catalogue->FConnectionString = dbtest::FirebirdConnectionString(catalogue->DatabaseName());
    }
    if (system == System::Firebird) {
        // QFile::copy does not overwrite and may fail; in that case control falls through to a
        // full build. A copy also takes over the template's log, so Log() shows the script run
        // that produced the file although no script ran for this object.
        const auto it = Templates().Files.find(version);
        if (it != Templates().Files.end() &&
            QFile::copy(it->second.first, catalogue->DatabaseName())) {
            catalogue->FLog = it->second.second;
            catalogue->FCreated = true;
            return catalogue;
        }
    }
    if (!catalogue->Build(version, error))
        return nullptr; // the destructor drops what was made
    // The connections of Build and RunVersions were local to them and are gone by now, so the file
    // is copied while this object holds none open. Version 4 becomes v4.fdb. A failed copy is no
    // error: the next catalogue of that version is simply built in full.
    if (system == System::Firebird && Templates().Folder.isValid()) {
        const QString copy = Templates().Folder.filePath(QStringLiteral("v%1.fdb").arg(version));
        if (QFile::copy(catalogue->DatabaseName(), copy))
            Templates().Files[version] = {copy, catalogue->FLog};
    }
    return catalogue;
}

TTestCatalogue::~TTestCatalogue()
{
    Drop();
}

QString TTestCatalogue::Protocol() const
{
    return FSystem == System::MariaDB ? QStringLiteral("mysql-5") : QStringLiteral("firebird-2");
}

QString TTestCatalogue::DatabaseName() const
{
    if (FSystem == System::MariaDB)
        return FSchema;
    return QDir(FFolder->path()).filePath(FSchema + QStringLiteral(".fdb"));
}

std::unique_ptr<TADOConnection> TTestCatalogue::Connect() const
{
    return Open(FConnectionString);
}

int TTestCatalogue::SchemaVersion() const
{
    auto connection = Open(FSystem == System::MariaDB ? FAdminConnectionString : FConnectionString);
    return GetSchemaVersion(*connection, Protocol(), FSchema);
}

bool TTestCatalogue::Build(int version, QString *error)
{
    // The runner is given only the address of params, so params is declared first and outlives it.
    TZQScriptParams params;
    params.SetSchema(FSchema);
    params.SetNewSchema(true);
    TJOVAdminScriptRunner runner;
    runner.SetProtocol(Protocol());
    runner.SetScriptRoot(ScriptRoot());
    runner.SetCreateParams(&params);
    runner.OnLog = [this](TObject *, const TJOVAdminScriptLogEntry &entry) {
        FLog.push_back(entry);
    };
    try {
        std::unique_ptr<TADOConnection> admin;
        // A Firebird file must exist before a connection to it can be opened. On MariaDB the
        // connection names no scratch database yet, since the schema script is what makes it.
        if (FSystem == System::Firebird) {
            params.SetSchemaPfad(FFolder->path() + QLatin1Char('/'));
            params.DB()->SetAdminUser(kFirebirdUser);
            params.DB()->SetAdminPasswort(kFirebirdPassword);
            if (!CreateFirebirdDatabaseFile(runner, params, false)) {
                if (error)
                    *error = QStringLiteral("Firebird file not created: ") +
                             ErrorLines().join(QLatin1Char('\n'));
                return false;
            }
            FCreated = true;
            admin = Open(FConnectionString);
        } else {
            admin = Open(FAdminConnectionString);
        }
        const bool schemaOk = runner.ExecuteScript(TJOVAdminScriptRunner::ScriptSchema, *admin);
        // Set before the result is looked at: a script that failed halfway may already have made
        // the database, and Drop does nothing while this is false.
        FCreated = true;
        if (!schemaOk) {
            if (error)
                *error = QStringLiteral("schema script failed:\n") +
                         ErrorLines().join(QLatin1Char('\n'));
            return false;
        }
    } catch (const std::exception &e) {
        if (error)
            *error = QStringLiteral("catalogue not created: ") + ExceptionMessage(e);
        return false;
    }
    return RunVersions(1, version, error);
}

// Runs the scripts from..to through the catalogue's own connection and records each number through
// the administrator's as soon as its script succeeds. If script 3 of 1..4 fails, the recorded
// version stays 2. With from above to nothing runs and the result is true.
bool TTestCatalogue::RunVersions(int from, int to, QString *error)
{
    TZQScriptParams params;
    params.SetSchema(FSchema);
    TJOVAdminScriptRunner runner;
    runner.SetProtocol(Protocol());
    runner.SetScriptRoot(ScriptRoot());
    runner.SetCreateParams(&params);
    runner.OnLog = [this](TObject *, const TJOVAdminScriptLogEntry &entry) {
        FLog.push_back(entry);
    };
    try {
        auto admin = Open(FSystem == System::MariaDB ? FAdminConnectionString : FConnectionString);
        auto owner = Open(FConnectionString);
        for (int n = from; n <= to; ++n) {
            TJOVAdminScript script;
            // A number without a script counts as a failure as well, and the runner is then not
            // called.
            if (!TJOVAdminScriptRunner::GetVersionScript(n, script) ||
                !runner.ExecuteScript(script, *owner)) {
                if (error)
                    *error = QStringLiteral("version script %1 failed:\n%2")
                                 .arg(n)
                                 .arg(ErrorLines().join(QLatin1Char('\n')));
                return false;
            }
            SetSchemaVersion(*admin, Protocol(), FSchema, n);
        }
    } catch (const std::exception &e) {
        if (error)
            *error = QStringLiteral("version scripts: ") + ExceptionMessage(e);
        return false;
    }
    return true;
}

bool TTestCatalogue::UpgradeTo(int version, QString *error)
{
    int current = 0;
    try {
        current = SchemaVersion();
    } catch (const std::exception &e) {
        if (error)
            *error = ExceptionMessage(e);
        return false;
    }
    // At version 2, UpgradeTo(4) runs scripts 3 and 4, while UpgradeTo(2) runs none and succeeds.
    // New log entries are added behind those of the build.
    return RunVersions(current + 1, version, error);
}

QStringList TTestCatalogue::ErrorLines() const
{
    QStringList lines;
    for (const TJOVAdminScriptLogEntry &entry : FLog) {
        if (!entry.Error)
            continue;
        QStringList args;
        for (const QVariant &arg : entry.Args)
            args << arg.toString().trimmed();
        // Typ and the arguments go in with one arg() call, so a %3 inside the logged text is not
        // taken for a placeholder.
        lines << QStringLiteral("[%1 %2] %3")
                     .arg(entry.TextIndex)
                     .arg(entry.Typ, args.join(QStringLiteral(" | ")));
    }
    return lines;
}

// Called from the destructor, so no exception may leave it. If the delete script reports failure,
// the database is dropped directly by name.
void TTestCatalogue::Drop()
{
    if (!FCreated || FSystem != System::MariaDB)
        return; // a Firebird catalogue goes with its temporary folder
    try {
        TZQScriptParams params;
        params.SetSchema(FSchema);
        TJOVAdminScriptRunner runner;
        runner.SetProtocol(Protocol());
        runner.SetScriptRoot(ScriptRoot());
        runner.SetDeleteParams(&params);
        auto admin = Open(FAdminConnectionString);
        if (!runner.ExecuteScript(TJOVAdminScriptRunner::ScriptDelete, *admin))
            admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(FSchema));
    } catch (const std::exception &) {
        // a scratch database left behind is harmless; its name is never used again
    }
}

} // namespace testcat
