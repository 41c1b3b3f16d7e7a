#pragma once

#include <QString>

class TADOConnection;
class TJOVAdminScriptRunner;
class TZQScriptParams;

// The catalogue's version row (JOV_VERSION: id, majordb, minordb; one row with id 1) as a script
// run reads and writes it on the administrator's connection. The schema name goes into the MySQL
// statements as a name and must pass IsScriptIdentifier (else EJOVAdminScriptValue); the table
// lookup binds it. Database errors are raised to the caller.

// -1 when the version table is missing (or the protocol has no catalogue statements), 1 when it
// does not hold exactly one row, else majordb.
int GetSchemaVersion(TADOConnection &connection, const QString &protocol, const QString &schema);
// Updates majordb of the one row, or inserts (1, version, 0) when there is not exactly one row;
// returns version.
int SetSchemaVersion(TADOConnection &connection, const QString &protocol, const QString &schema,
                     int version);

// The page size of the Firebird files JOVAdmin creates.
constexpr int kFirebirdAdminPageSize = 4096;
// The largest page size the Firebird engine offers. Each page the engine writes with forced writes
// waits for the disk, and a catalogue of photos is mostly large pictures: with four times the page
// size a photo takes about a quarter of the synchronous writes.
constexpr int kFirebirdLargestPageSize = 16384;

// Creates the Firebird database file SchemaPfad + Schema + ".fdb" (database name HostName + ":" +
// file, or the file alone for the embedded engine when HostName is empty) with the administrator's
// login, the page size pageSize and the default character set UTF8, and logs "CREATE_SCHEMA"
// through the runner. The schema must be a plain name (it becomes part of a file name).
// forcedWrites off only for scratch catalogues. True when the file was created.
bool CreateFirebirdDatabaseFile(TJOVAdminScriptRunner &runner, const TZQScriptParams &params,
                                bool forcedWrites = true, int pageSize = kFirebirdAdminPageSize);
// SchemaPfad + Schema + ".fdb".
QString FirebirdDatabaseFile(const TZQScriptParams &params);
