// Prints rows/s for inserting 1,000 rows with a 20 KB blob in one transaction, and for reading
// them back, through the facade's SQLite back-end and through plain sqlite3 calls, so that the
// cost of parsing, binding and the SQL log line per statement is visible.

#include "claZQGeneralDB.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

// Both insert loops and every rate in Report use this one count, so the two ways stay comparable
// whatever it is set to.
constexpr int kRows = 1000;
const QByteArray kBlob(20 * 1024, '\x5a');

// Leaves an empty file behind, which SQLite takes as a new database. Plain depends on that: it
// opens with SQLITE_OPEN_READWRITE and no create flag, so a missing file would make its open fail.
QString FreshFile(const QTemporaryDir &dir, const char *name)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

void Report(const char *what, qint64 ns)
{
    // For example, 1,000 rows in 50,000,000 ns give 1000 * 1e9 / 5e7 = 20,000 rows/s and 50.0 ms.
    std::printf("%-34s %8.0f rows/s  (%6.1f ms)\n", what, kRows * 1e9 / double(ns),
                double(ns) / 1e6);
}

void Facade(const QString &path)
{
    TZQGeneralDB db;
    db.SetDriver(gdSQLite);
    db.Connect(path);
    db.ExecSQL(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, TITEL TEXT, DATA BLOB)"));
    QElapsedTimer timer;
    // The connection and the table are made before this point; creating the query and the commit
    // are timed.
    timer.start();
    db.BeginTrans();
    auto q = db.CreateQuery();
    q->SQL().Add(QStringLiteral("INSERT INTO T (TITEL, DATA) VALUES (:TITEL:, :DATA:)"));
    for (int i = 0; i < kRows; ++i) {
        q->Params()
            .ParamByName(QStringLiteral("TITEL"))
            ->SetString(QStringLiteral("Bild %1").arg(i));
        q->Params().ParamByName(QStringLiteral("DATA"))->SetBlob(kBlob);
        q->ExecSQL();
    }
    db.CommitTrans();
    Report("facade insert", timer.nsecsElapsed());

    timer.restart();
    auto r = db.CreateQuery();
    r->SQL().Add(QStringLiteral("SELECT TITEL, DATA FROM T"));
    r->Open();
    qint64 bytes = 0;
    while (!r->Eof()) {
        // The sum makes the loop fetch each blob and is checked after the timing: 1,000 * 20,480 =
        // 20,480,000 bytes.
        bytes += r->FieldAsBytes(QStringLiteral("DATA")).size();
        r->Next();
    }
    Report("facade read", timer.nsecsElapsed());
    if (bytes != qint64(kRows) * kBlob.size())
        std::printf("facade read returned %lld bytes\n", static_cast<long long>(bytes));
}

void Plain(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "CREATE TABLE T (ID INTEGER PRIMARY KEY, TITEL TEXT, DATA BLOB)", nullptr,
                 nullptr, nullptr);
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(db, "BEGIN TRANSACTION;", nullptr, nullptr, nullptr);
    for (int i = 0; i < kRows; ++i) {
        sqlite3_stmt *stmt = nullptr;
        // The statement is prepared and finalized for each row, so this figure contains 1,000
        // parses rather than one.
        sqlite3_prepare_v2(db, "INSERT INTO T (TITEL, DATA) VALUES (?1, ?2)", -1, &stmt, nullptr);
        const QByteArray titel = QStringLiteral("Bild %1").arg(i).toUtf8();
        // SQLITE_TRANSIENT has SQLite copy the bytes during the bind, so the copy is part of the
        // time. Parameters are numbered from 1, the result columns further down from 0.
        sqlite3_bind_text(stmt, 1, titel.constData(), int(titel.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(stmt, 2, kBlob.constData(), int(kBlob.size()), SQLITE_TRANSIENT);
        sqlite3_step(stmt);
        sqlite3_finalize(stmt);
    }
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    Report("plain sqlite3 insert", timer.nsecsElapsed());

    timer.restart();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT TITEL, DATA FROM T", -1, &stmt, nullptr);
    qint64 bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // SQLite's blob pointer is valid only until the next step or finalize, hence the copy.
        const QByteArray copy(static_cast<const char *>(sqlite3_column_blob(stmt, 1)),
                              sqlite3_column_bytes(stmt, 1));
        bytes += copy.size();
    }
    sqlite3_finalize(stmt);
    Report("plain sqlite3 read", timer.nsecsElapsed());
    sqlite3_close(db);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Each side gets its own file, so both can create a table T without a clash.
    Facade(FreshFile(dir, "facade.db"));
    Plain(FreshFile(dir, "plain.db"));
    return 0;
}
