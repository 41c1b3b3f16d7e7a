// The local SQLite file: created with its folders and version table, left alone when complete,
// completed when the table is missing, and refused when the file is no usable database.

#include "cJOVDLOptionen.h"
#include "cJOVDLSQLiteCheck.h"
#include "cJOVDLSQLiteSetup.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDone.h"
#include "cJOVDLWorkerTaskSQLiteCheckDB.h"
#include "claTrace.h"
#include "testenv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

int Check(const QString &fileName)
{
    TJOVDLWorkerTaskSQLiteCheckDB task;
    task.SetDBFile(fileName);
    TJOVDLSQLiteCheck check;
    return check.CheckSQLiteDB(&task);
}

// The rows of jov_version as "id,major,minor" texts, or the library's error.
QStringList VersionRows(const QString &fileName)
{
    QStringList rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(fileName).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("cannot open")};
    }
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT id, majordb, minordb FROM jov_version", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        rows << QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            rows << QStringLiteral("%1,%2,%3")
                        .arg(sqlite3_column_int(stmt, 0))
                        .arg(sqlite3_column_int(stmt, 1))
                        .arg(sqlite3_column_int(stmt, 2));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

QByteArray Digest(const QString &fileName)
{
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class SQLiteCheck : public ::testing::Test
{
protected:
    void SetUp() override { GlobalTrace()->SetSilentMode(true); }
    QString Path(const char *rel) { return testenv::TempFolder() + QString::fromLatin1(rel); }
};

TEST_F(SQLiteCheck, FirstStartCreatesFolderFileAndTableSecondStartWritesNothing)
{
    const QString file = Path("data/LocalDB/JOV.db");
    ASSERT_FALSE(QDir(Path("data/LocalDB")).exists());
    // A first start is no error: the error log stays empty.
    const QString errorLog = Path("joverror.log");
    GlobalTrace()->ErrorInitialize(errorLog);
    EXPECT_EQ(Check(file), 0);
    GlobalTrace()->ErrorFree();
    EXPECT_EQ(QFileInfo(errorLog).size(), 0) << "the error log holds an entry";
    EXPECT_EQ(VersionRows(file), QStringList({"1,1,0"}));

    const QByteArray before = Digest(file);
    EXPECT_EQ(Check(file), 0);
    EXPECT_EQ(Digest(file), before);
    EXPECT_EQ(VersionRows(file), QStringList({"1,1,0"}));
}

// The local database holds the user's data like every other file of the data folder: only its
// owner may read it, whatever the process's file creation mask lets through.
TEST_F(SQLiteCheck, CreatedFileIsReadableByItsOwnerOnly)
{
    const mode_t oldMask = ::umask(022);
    const QString file = Path("data/LocalDB/JOV.db");
    const int result = Check(file);
    ::umask(oldMask);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(VersionRows(file), QStringList({"1,1,0"}));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SQLiteCheck, AFileWithoutTheTableGetsTableAndRow)
{
    const QString file = Path("other.db");
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE something (x INTEGER)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(Check(file), 0);
    EXPECT_EQ(VersionRows(file), QStringList({"1,1,0"}));
}

TEST_F(SQLiteCheck, RefusedFiles)
{
    struct Case
    {
        const char *label;
        QString file;
        QByteArray content; // written first when not empty
        int result;
    };
    QDir().mkpath(Path("a-folder.db"));
    const Case cases[] = {
        {"no file name", QString(), {}, 9},
        {"not a database", Path("broken.db"), QByteArray(4096, 'x'), 1},
        {"a folder in place of the file", Path("a-folder.db"), {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        if (!c.content.isEmpty()) {
            QFile f(c.file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        EXPECT_EQ(Check(c.file), c.result);
    }
    // The broken file is left as it was.
    QFile broken(Path("broken.db"));
    ASSERT_TRUE(broken.open(QIODevice::ReadOnly));
    EXPECT_EQ(broken.readAll(), QByteArray(4096, 'x'));
}

TEST_F(SQLiteCheck, SetupQueuesTheCheckOnTheWorker)
{
    TJOVDLOptionen options;
    options.SetSQLiteDBFile(Path("LocalDB/JOV.db"));
    TJOVDLWorker worker(&options);
    TJOVDLSQLiteSetup setup;
    int calls = 0;
    setup.GenerateCheckSQLiteWorkerTask([&](TObject *) { ++calls; }); // no options, no worker
    setup.SetOptionen(&options);
    setup.GenerateCheckSQLiteWorkerTask([&](TObject *) { ++calls; }); // still no worker
    EXPECT_EQ(worker.WorkerTodoCount(), 0);
    setup.SetWorker(&worker);
    setup.GenerateCheckSQLiteWorkerTask([&](TObject *) { ++calls; });
    ASSERT_TRUE(testenv::WaitUntil([&] { return worker.WorkerDoneCount() == 1; }));
    EXPECT_EQ(worker.GetTaskDone(0)->Name(), QStringLiteral("WORKERTASKSQLITECHECKDB"));
    EXPECT_EQ(worker.GetTaskDone(0)->Return(), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(VersionRows(Path("LocalDB/JOV.db")), QStringList({"1,1,0"}));
}

} // namespace
