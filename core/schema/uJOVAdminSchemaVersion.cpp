/*
 * Reads and writes the version number kept in JOV_VERSION and creates Firebird database files.
 * GetSchemaVersion looks for the table in the server's own catalogue before it opens it;
 * SetSchemaVersion opens it directly, so the table must exist by then. On MySQL the schema name
 * qualifies the table, elsewhere the connection alone decides which table is meant. The version
 * functions let database errors through, whereas creating a file turns them into a log entry and
 * false.
 */
#include "uJOVAdminSchemaVersion.h"

#include "claADOConnection.h"
#include "claADOQuery.h"
#include "claJOVAdminScriptRunner.h"
#include "claZQScriptParams.h"
#include "uFBDatabase.h"
#include "uJOVAdminScriptSQL.h"

namespace {

// SQL cannot bind an identifier as a parameter, so the name is checked before it becomes part of a
// text. It is returned unchanged to allow use inside an expression.
QString CheckedSchema(const QString &schema)
{
    if (!IsScriptIdentifier(schema))
        throw EJOVAdminScriptValue(
            QStringLiteral("\"%1\" ist kein gültiger Schemaname.").arg(schema));
    return schema;
}

// The version table's rows as a query that stands on its first row.
void OpenVersionRow(TADOQuery &query, TJOVAdminDBSystem system, const QString &schema)
{
    query.SetParamCheck(false);
    if (system == asMySQL)
        query.SetSQL(QStringLiteral("SELECT * FROM `%1`.JOV_VERSION").arg(CheckedSchema(schema)));
    else
        query.SetSQL(QStringLiteral("SELECT * FROM JOV_VERSION"));
    query.Open();
}

// Must name the same table as OpenVersionRow; otherwise SetSchemaVersion would count rows in one
// table and write to another.
QString VersionTable(TJOVAdminDBSystem system, const QString &schema)
{
    return system == asMySQL ? QStringLiteral("`%1`.JOV_VERSION").arg(CheckedSchema(schema))
                             : QStringLiteral("JOV_VERSION");
}

} // namespace

int GetSchemaVersion(TADOConnection &connection, const QString &protocol, const QString &schema)
{
    const TJOVAdminDBSystem system = ScriptDBSystem(protocol);
    TADOQuery exists(&connection);
    switch (system) {
    case asMySQL:
        exists.SetSQL(QStringLiteral("SELECT * FROM information_schema.tables "
                                     "WHERE table_schema = :SCHEMA AND table_name = :TABLENAME"));
        exists.Parameters().ParamByName(QStringLiteral("SCHEMA")).SetValue(schema);
        exists.Parameters()
            .ParamByName(QStringLiteral("TABLENAME"))
            .SetValue(QStringLiteral("jov_version"));
        break;
    case asOracle:
        exists.SetSQL(
            QStringLiteral("SELECT * FROM ALL_TABLES "
                           "WHERE tablespace_name = :SCHEMA and table_name = :TABLENAME"));
        // Oracle stores unquoted names in upper case, so "photos" has to be looked up as "PHOTOS".
        exists.Parameters().ParamByName(QStringLiteral("SCHEMA")).SetValue(schema.toUpper());
        exists.Parameters()
            .ParamByName(QStringLiteral("TABLENAME"))
            .SetValue(QStringLiteral("JOV_VERSION"));
        break;
    case asFirebird:
        // The schema plays no part here, because the connection is already to one database file.
        exists.SetSQL(
            QStringLiteral("SELECT * FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'JOV_VERSION'"));
        break;
    case asNone:
        return -1;
    }
    exists.Open();
    // More than one hit also gives -1, not just a missing table.
    if (exists.RecordCount() != 1)
        return -1;
    TADOQuery row(&connection);
    OpenVersionRow(row, system, schema);
    // The table exists but has no single row to read: an empty table gives 1, one row with majordb
    // 3 gives 3.
    if (row.RecordCount() != 1)
        return 1;
    return row.FieldByName(QStringLiteral("majordb")).AsInteger();
}

int SetSchemaVersion(TADOConnection &connection, const QString &protocol, const QString &schema,
                     int version)
{
    const TJOVAdminDBSystem system = ScriptDBSystem(protocol);
    int rows = 0;
    {
        // The inner block destroys the query before the same connection is used for writing.
        TADOQuery row(&connection);
        OpenVersionRow(row, system, schema);
        rows = row.RecordCount();
    }
    const QString table = VersionTable(system, schema);
    // The UPDATE needs no WHERE, as the table holds exactly one row, and it leaves minordb alone.
    // Version 4 for an empty table in MySQL schema "photos" runs INSERT INTO `photos`.JOV_VERSION
    // (id,majordb,minordb) VALUES (1,4,0).
    if (rows == 1)
        connection.Execute(QStringLiteral("UPDATE %1 SET majordb = %2").arg(table).arg(version));
    else
        connection.Execute(QStringLiteral("INSERT INTO %1 (id,majordb,minordb) VALUES (1,%2,0)")
                               .arg(table)
                               .arg(version));
    return version;
}

QString FirebirdDatabaseFile(const TZQScriptParams &params)
{
    // No delimiter is added: "data/" and "photos" give "data/photos.fdb", but "data" would give
    // "dataphotos.fdb".
    return params.SchemaPfad() + params.Schema() + QStringLiteral(".fdb");
}

bool CreateFirebirdDatabaseFile(TJOVAdminScriptRunner &runner, const TZQScriptParams &params,
                                bool forcedWrites, int pageSize)
{
    const QString typ = QStringLiteral("CREATE_SCHEMA");
    try {
        // Inside the try block, so a bad name is logged like a server error and no file is
        // created.
        CheckedSchema(params.Schema());
        const QString file = FirebirdDatabaseFile(params);
        TFBCreateDatabaseParams create;
        // With host "server" and file "/data/photos.fdb" the name becomes
        // "server:/data/photos.fdb".
        create.DatabaseName = params.DB()->HostName().isEmpty()
                                  ? file
                                  : params.DB()->HostName() + QLatin1Char(':') + file;
        create.User = params.DB()->AdminUser();
        create.Password = params.DB()->AdminPasswort();
        create.PageSize = pageSize;
        create.CharacterSet = QStringLiteral("UTF8");
        create.ForcedWrites = forcedWrites;
        FBCreateDatabase(create);
    } catch (const std::exception &e) {
        runner.LogScriptError(
            typ, {params.Schema(), TJOVAdminScriptRunner::DetailText(ExceptionMessage(e))});
        return false;
    }
    runner.LogScriptMessage(typ, {params.Schema()});
    return true;
}
