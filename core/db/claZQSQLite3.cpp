/*
 * Opens one SQLite file and runs SQL on it, either at once through Exec or through prepared
 * statements that are bound, stepped and read by column. The database keeps a set of its live
 * statements and each statement points back to it; whichever ends first cuts the link, so neither
 * uses a freed object. A failing open, execution, prepare, bind or step raises ESQLite3Exception
 * with the library's message.
 */
#include "claZQSQLite3.h"

#include <QFile>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Raise(const QString &message)
{
    throw ESQLite3Exception(QStringLiteral("SQLite3 error: ") + message);
}

// Concurrent connections to the local file (several threads each own one) wait for each other
// for a while instead of failing at once.
constexpr int kBusyTimeoutMs = 5000;

// The local database holds the user's catalogue: only its owner may read it. A file left readable
// for others (by an older version, a copy, a wide umask) is narrowed when it is opened, and with it
// the journal files beside it, which the library creates with the database file's permissions.
void RestrictToOwner(const QString &fileName)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
        const QByteArray path = QFile::encodeName(fileName) + suffix;
        struct stat st;
        // lstat does not follow a symbolic link, so a link fails the regular-file test and is left
        // alone, as are files of another user and files already closed to others. Mode 0644 has
        // 044 in the lower bits and becomes 0600.
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid() || (st.st_mode & 077) == 0)
            continue;
        ::chmod(path.constData(), st.st_mode & 0700);
    }
}

} // namespace

TZQSQLite3DB::TZQSQLite3DB() = default;

TZQSQLite3DB::~TZQSQLite3DB()
{
    Close();
}

void TZQSQLite3DB::Open(const QString &fileName)
{
    Close();
    RestrictToOwner(fileName);
    sqlite3 *handle = nullptr;
    const int rc =
        sqlite3_open_v2(fileName.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still returns a handle, which holds the message and has to be
        // closed; the text is copied before that. FHandle stays null, so IsOpen reports false.
        const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle))
                                       : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(handle);
        Raise(message);
    }
    FHandle = handle;
    sqlite3_extended_result_codes(FHandle, 1);
    sqlite3_busy_timeout(FHandle, kBusyTimeoutMs);
}

void TZQSQLite3DB::Close()
{
    if (!FHandle)
        return;
    // Release finalizes the statement and clears its back pointer but leaves the set alone, so
    // this loop stays valid and a later statement destructor does not reach for the closed
    // database.
    for (TZQSQLite3Stmt *stmt : FStatements)
        stmt->Release();
    FStatements.clear();
    if (!sqlite3_get_autocommit(FHandle))
        sqlite3_exec(FHandle, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close_v2(FHandle);
    FHandle = nullptr;
}

void TZQSQLite3DB::RaiseError() const
{
    // The library keeps only the message of its latest call, so this has to follow the failed call
    // directly.
    Raise(FHandle ? QString::fromUtf8(sqlite3_errmsg(FHandle))
                  : QStringLiteral("database is not connected."));
}

void TZQSQLite3DB::CheckOpen() const
{
    if (!FHandle)
        Raise(QStringLiteral("database is not connected."));
}

void TZQSQLite3DB::Exec(const QString &sql)
{
    CheckOpen();
    char *error = nullptr;
    const int rc = sqlite3_exec(FHandle, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // The message comes from the library's allocator; it is copied and freed before Raise
        // throws, since nothing after the throw would free it.
        const QString message =
            error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        Raise(message);
    }
}

bool TZQSQLite3DB::InTransaction() const
{
    // Asks the library instead of keeping a flag, so a BEGIN sent through Exec counts, and a
    // transaction the library ended by itself does not.
    return FHandle && !sqlite3_get_autocommit(FHandle);
}

void TZQSQLite3DB::BeginTransaction()
{
    CheckOpen();
    if (InTransaction())
        Raise(QStringLiteral("a transaction is already open."));
    Exec(QStringLiteral("BEGIN TRANSACTION;"));
}

void TZQSQLite3DB::Commit()
{
    CheckOpen();
    if (!InTransaction())
        Raise(QStringLiteral("no transaction is open."));
    Exec(QStringLiteral("COMMIT;"));
}

void TZQSQLite3DB::Rollback()
{
    CheckOpen();
    // Some errors (a full disk, an interrupted statement) end the transaction inside the library;
    // the caller's rollback then has nothing left to undo and must not fail in its error path.
    if (!InTransaction())
        return;
    Exec(QStringLiteral("ROLLBACK;"));
}

std::unique_ptr<TZQSQLite3Stmt> TZQSQLite3DB::Prepare(const QString &sql)
{
    CheckOpen();
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *handle = nullptr;
    const int rc =
        sqlite3_prepare_v2(FHandle, utf8.constData(), int(utf8.size()), &handle, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(handle);
        RaiseError();
    }
    // Blank or comment-only text compiles without error but yields no statement.
    if (!handle)
        Raise(QStringLiteral("the statement is empty."));
    std::unique_ptr<TZQSQLite3Stmt> stmt(new TZQSQLite3Stmt(this, handle));
    FStatements.insert(stmt.get());
    return stmt;
}

TZQSQLite3Stmt::TZQSQLite3Stmt(TZQSQLite3DB *db, sqlite3_stmt *handle) : FDB(db), FHandle(handle) {}

TZQSQLite3Stmt::~TZQSQLite3Stmt()
{
    // Comes before Release, which clears FDB. After the database closed, FDB is already null and
    // there is no set to leave.
    if (FDB)
        FDB->FStatements.erase(this);
    Release();
}

void TZQSQLite3Stmt::Release()
{
    if (FHandle)
        sqlite3_finalize(FHandle);
    FHandle = nullptr;
    FDB = nullptr;
}

void TZQSQLite3Stmt::CheckValid() const
{
    if (!FHandle || !FDB)
        Raise(QStringLiteral("database is not connected."));
}

void TZQSQLite3Stmt::CheckBind(int rc) const
{
    if (rc != SQLITE_OK)
        FDB->RaiseError();
}

void TZQSQLite3Stmt::BindNull(int index)
{
    CheckValid();
    CheckBind(sqlite3_bind_null(FHandle, index));
}

void TZQSQLite3Stmt::BindText(int index, const QString &value)
{
    CheckValid();
    // The UTF-8 copy dies with this call, so SQLITE_TRANSIENT makes the library take its own.
    const QByteArray utf8 = value.toUtf8();
    CheckBind(sqlite3_bind_text64(FHandle, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                  SQLITE_TRANSIENT, SQLITE_UTF8));
}

void TZQSQLite3Stmt::BindInt64(int index, qint64 value)
{
    CheckValid();
    CheckBind(sqlite3_bind_int64(FHandle, index, sqlite3_int64(value)));
}

void TZQSQLite3Stmt::BindDouble(int index, double value)
{
    CheckValid();
    CheckBind(sqlite3_bind_double(FHandle, index, value));
}

void TZQSQLite3Stmt::BindBlob(int index, const QByteArray &value)
{
    CheckValid();
    // An empty blob stays an empty blob; a null pointer would make it NULL.
    if (value.isEmpty())
        CheckBind(sqlite3_bind_zeroblob(FHandle, index, 0));
    else
        CheckBind(sqlite3_bind_blob64(FHandle, index, value.constData(),
                                      sqlite3_uint64(value.size()), SQLITE_TRANSIENT));
}

int TZQSQLite3Stmt::BindParameterIndex(const QString &name) const
{
    CheckValid();
    // The name includes its prefix, as in ":ID"; 0 means the statement has no such parameter, as
    // positions start at 1.
    return sqlite3_bind_parameter_index(FHandle, name.toUtf8().constData());
}

bool TZQSQLite3Stmt::Step()
{
    CheckValid();
    const int rc = sqlite3_step(FHandle);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    FDB->RaiseError();
}

int TZQSQLite3Stmt::ColumnCount() const
{
    CheckValid();
    return sqlite3_column_count(FHandle);
}

QString TZQSQLite3Stmt::ColumnName(int index) const
{
    CheckValid();
    return QString::fromUtf8(sqlite3_column_name(FHandle, index));
}

int TZQSQLite3Stmt::ColumnType(int index) const
{
    CheckValid();
    // Ask before reading the value: a conversion by ColumnText can leave the type undefined.
    return sqlite3_column_type(FHandle, index);
}

QString TZQSQLite3Stmt::ColumnText(int index) const
{
    CheckValid();
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(FHandle, index));
    // Read after the text call, so that the size counts the UTF-8 bytes just produced.
    const int size = sqlite3_column_bytes(FHandle, index);
    return text ? QString::fromUtf8(text, size) : QString();
}

double TZQSQLite3Stmt::ColumnDouble(int index) const
{
    CheckValid();
    return sqlite3_column_double(FHandle, index);
}

int TZQSQLite3Stmt::ColumnInt(int index) const
{
    CheckValid();
    // Keeps the low 32 bits: a stored 4294967301 reads as 5, while ColumnInt64 returns it whole.
    return sqlite3_column_int(FHandle, index);
}

qint64 TZQSQLite3Stmt::ColumnInt64(int index) const
{
    CheckValid();
    return sqlite3_column_int64(FHandle, index);
}

QByteArray TZQSQLite3Stmt::ColumnBlob(int index) const
{
    CheckValid();
    const void *data = sqlite3_column_blob(FHandle, index);
    const int size = sqlite3_column_bytes(FHandle, index);
    // A NULL column and an empty blob both end here; ColumnType tells them apart.
    if (!data || size <= 0)
        return QByteArray();
    return QByteArray(static_cast<const char *>(data), size);
}
