/*
 * Makes the local database file and answers questions about it through one owned connection.
 * CreateDatabase works on the path alone, with a short-lived SQLite handle of its own; the queries
 * and statements after it go through the shared facade and need Connect first. Exceptions inside
 * the guarded blocks become 1, false or 0, so callers test return values. GetDBVersion comes
 * before CreateDBVersion1, which expects the table to be absent.
 */
#include "cJOVDLSQLiteCreate.h"

#include "cJOVDLWorkerTrace.h"
#include "claTrace.h"
#include "claZQGeneralDB.h"
#include "claZQGeneralDBQuery.h"

#include <QFile>

#include <sqlite3.h>

namespace {

const QString kModul = QStringLiteral("Varnok.bpl");

QString Func(const char *name)
{
    return QStringLiteral("TJOVDLSQLiteCreate.") + QLatin1String(name);
}

// Runs a query only to learn whether it raises; the rows are dropped with the query object.
void RunSelect(TZQGeneralDB &ADB, const QString &ASQL)
{
    std::unique_ptr<TZQGeneralDBQuery> query = ADB.CreateQuery();
    query->SQL().SetText(ASQL);
    ADB.OpenQuery(query.get());
}

} // namespace

TJOVDLSQLiteCreate::TJOVDLSQLiteCreate() : FDB(std::make_unique<TZQGeneralDB>())
{
    FDB->SetDriver(gdSQLite);
}

TJOVDLSQLiteCreate::~TJOVDLSQLiteCreate() = default;

int TJOVDLSQLiteCreate::CreateDatabase()
{
    TTraceScope trace(kModul, Func("CreateDatabase"), FDBFilename);
    // Stays 1 unless the guarded block reaches its last line, so an empty name and a throw at any
    // step give the same answer.
    int result = 1;
    if (!FDBFilename.isEmpty()) {
        WorkerGuard(kModul, Func("CreateDatabase"), [&] {
            // The file is made here, readable by its owner only like every other file of the data
            // folder; the library would make it readable for everyone. Its journal files take
            // the database file's permissions.
            QFile file(FDBFilename);
            // An existing file skips the open, which would otherwise truncate it. A new one stays
            // at zero bytes, which SQLite accepts as an empty database.
            if (!file.exists() &&
                !file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                throw EZQGeneralDBException(file.errorString());
            file.close();
            sqlite3 *handle = nullptr;
            const int rc = sqlite3_open_v2(QFile::encodeName(FDBFilename).constData(), &handle,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            // The text is copied before the close, because it belongs to the handle. SQLite
            // usually hands out a handle even when the open fails; it is null only when no memory
            // could be had for one, and then the code's general text is used.
            const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle))
                                           : QString::fromUtf8(sqlite3_errstr(rc));
            // Closed ahead of the throw, so the handle is released on failure too; closing a null
            // handle does nothing.
            sqlite3_close(handle);
            if (rc != SQLITE_OK)
                throw EZQGeneralDBException(QStringLiteral("SQLite3 error: ") + message);
            result = 0;
        });
    }
    trace.SetResult(QString::number(result));
    return result;
}

bool TJOVDLSQLiteCreate::Connect()
{
    TTraceScope trace(kModul, Func("Connect"), FDBFilename);
    // An open connection is kept as it is: a name set after connecting has no effect here.
    if (!FDB->Connected())
        FDB->Connect(FDBFilename);
    const bool connected = FDB->Connected();
    trace.SetResult(connected ? QStringLiteral("True") : QStringLiteral("False"));
    return connected;
}

bool TJOVDLSQLiteCreate::IsDatabase()
{
    TTraceScope trace(kModul, Func("IsDatabase"), FDBFilename);
    // Without a connection the query is not tried. Reading sqlite_master makes SQLite look at the
    // file's header, which opening alone does not do.
    const bool ok = FDB->Connected() && WorkerGuard(kModul, Func("IsDatabase"), [&] {
                        RunSelect(*FDB, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
                    });
    trace.SetResult(ok ? QStringLiteral("True") : QStringLiteral("False"));
    return ok;
}

// Tells presence, not a number read from the row: the stored majordb and minordb are not looked
// at.
int TJOVDLSQLiteCreate::GetDBVersion()
{
    TTraceScope trace(kModul, Func("GetDBVersion"), QStringLiteral("-"));
    // A new file has no version table yet: that is no error and is not logged as one.
    bool present = false;
    const bool read = WorkerGuard(kModul, Func("GetDBVersion"), [&] {
        std::unique_ptr<TZQGeneralDBQuery> query = FDB->CreateQuery();
        // SQLite keeps a table's name in the case it was created with, so the name is lowered
        // before the comparison.
        query->SQL().SetText(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = "
                                            "'table' AND lower(name) = 'jov_version'"));
        FDB->OpenQuery(query.get());
        present = !query->Eof() && query->FieldAsString(0).toInt() > 0;
        if (present)
            RunSelect(*FDB, QStringLiteral("SELECT * FROM JOV_VERSION"));
    });
    // Both must hold: if the table is listed but its SELECT raises, present is true and read is
    // false, which gives 0.
    const int result = read && present ? 1 : 0;
    trace.SetResult(QString::number(result));
    return result;
}

int TJOVDLSQLiteCreate::CreateDBVersion1()
{
    TTraceScope trace(kModul, Func("CreateDBVersion1"), QStringLiteral("-"));
    const int result =
        WorkerGuard(
            kModul, Func("CreateDBVersion1"),
            [&] {
                FDB->ExecSQL(QStringLiteral(
                    "CREATE TABLE jov_version (id INTEGER, majordb INTEGER, minordb INTEGER)"));
                FDB->ExecSQL(QStringLiteral(
                    "INSERT INTO jov_version (id, majordb, minordb) VALUES (1, 1, 0)"));
            })
            ? 1
            : 0;
    trace.SetResult(QString::number(result));
    return result;
}
