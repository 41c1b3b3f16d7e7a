/*
 * Takes the file named by a task to a ready database in a fixed order: make it if absent, connect,
 * prove that it reads as SQLite, then look for the version table. A failure before the version
 * step ends the run with a non-zero result. The steps share one database object, so the connection
 * opened here also serves the later queries.
 */
#include "cJOVDLSQLiteCheck.h"

#include "cJOVDLSQLiteCreate.h"
#include "cJOVDLWorkerTaskSQLiteCheckDB.h"
#include "claException.h"
#include "claTrace.h"
#include "uFiles.h"

#include <QFileInfo>

namespace {

const QString kModul = QStringLiteral("Varnok.bpl");
const QString kFunc = QStringLiteral("TJOVDLSQLiteCheck.CheckSQLiteDB");

} // namespace

TJOVDLSQLiteCheck::TJOVDLSQLiteCheck() : FDB(std::make_unique<TJOVDLSQLiteCreate>()) {}

TJOVDLSQLiteCheck::~TJOVDLSQLiteCheck() = default;

int TJOVDLSQLiteCheck::CheckSQLiteDB(TJOVDLWorkerTaskSQLiteCheckDB *ATask)
{
    TTraceScope trace(kModul, kFunc, ATask ? ATask->DBFile() : QStringLiteral("-"));
    // Set before the guarded steps, so that a throw from one of them leaves this value standing.
    int result = wtrException;
    trace.Guard([&] {
        if (!ATask)
            throw EInvalidOperation(QStringLiteral("Keine Aufgabe"));
        FDB->SetDBFilename(ATask->DBFile());
        if (FDB->DBFilename().isEmpty()) {
            result = wtrNoFileName;
            return;
        }
        const QFileInfo info(FDB->DBFilename());
        if (!info.exists()) {
            // Opening a file for writing makes no folders, so they must exist before
            // CreateDatabase runs.
            ForceDirectories(info.absolutePath());
            const int created = FDB->CreateDatabase();
            if (created != 0) {
                result = created;
                return;
            }
        }
        // The folder query connects to the file once this task reports 0; a file that cannot be
        // opened or read as a database must not be reported as ready.
        if (!FDB->Connect())
            throw EInOutError(QStringLiteral("Lokale Datenbank kann nicht geöffnet werden: ") +
                              FDB->DBFilename());
        if (!FDB->IsDatabase())
            throw EInOutError(QStringLiteral("Lokale Datei ist keine SQLite-Datenbank: ") +
                              FDB->DBFilename());
        FDBVersion = FDB->GetDBVersion();
        // Only a 0 leads to the creation, whose plain CREATE TABLE would raise on an existing
        // table.
        if (FDBVersion == 0)
            FDBVersion = FDB->CreateDBVersion1();
        result = wtrDone;
    });
    trace.SetResult(QString::number(result));
    return result;
}
