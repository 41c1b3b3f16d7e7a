#pragma once

// The two real database back-ends the database tests run every case on: the private MariaDB server
// that scripts/services starts (JOV_MARIADB_* in the environment) and a Firebird database file in
// the test's own temp folder, opened with the embedded engine.

#include "claADOConnection.h"
#include "claADOQuery.h"
#include "uFBDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace dbtest {

enum class Backend { MariaDB, Firebird };

inline std::string BackendName(const testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::MariaDB ? "MariaDB" : "Firebird";
}

// Process-wide settings both client libraries read once, before their first call.
inline void PrepareClientEnvironment()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        QString lock = qEnvironmentVariable("JOV_FIREBIRD_LOCK");
        if (lock.isEmpty()) // one folder per user, so processes on the same file share their locks
            lock = QStringLiteral("/tmp/jov-firebird-lock-%1").arg(getuid());
        QDir().mkpath(lock);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    }
    if (qEnvironmentVariableIsEmpty("ODBCSYSINI") && !qEnvironmentVariableIsEmpty("JOV_SOURCE_DIR"))
        qputenv("ODBCSYSINI", QFile::encodeName(qEnvironmentVariable("JOV_SOURCE_DIR") +
                                                QStringLiteral("/data")));
}

// The MariaDB connection string; empty when the test must be skipped. Without a server the test
// fails, unless JOV_ALLOW_NO_SERVER=1 says that skipping is fine.
inline QString MariaDBConnectionString(bool *skip)
{
    *skip = false;
    const QString cs = qEnvironmentVariable("JOV_MARIADB_ODBC");
    if (!cs.isEmpty())
        return cs;
    if (qEnvironmentVariable("JOV_ALLOW_NO_SERVER") == QLatin1String("1"))
        *skip = true;
    return QString();
}

#define JOV_REQUIRE_MARIADB(cs)                                                                    \
    bool jovSkip_ = false;                                                                         \
    const QString cs = dbtest::MariaDBConnectionString(&jovSkip_);                                 \
    if (jovSkip_)                                                                                  \
        GTEST_SKIP() << "no MariaDB server (JOV_ALLOW_NO_SERVER=1)";                               \
    ASSERT_FALSE(cs.isEmpty()) << "JOV_MARIADB_ODBC is not set: start the server with "            \
                                  "'scripts/services start' and source services.env "              \
                                  "(or set JOV_ALLOW_NO_SERVER=1 to skip)"

inline QString FirebirdConnectionString(const QString &file)
{
    // The embedded engine checks no password; the login is there because a server would need one.
    return QStringLiteral(
               "Driver={Firebird/InterBase(r) driver};Uid=JOV;Pwd=embedded-login;DbName=%1;")
        .arg(file);
}

// A fresh Firebird database file in the folder.
inline QString NewFirebirdDatabase(const QString &folder,
                                   const QString &name = QStringLiteral("test.fdb"))
{
    const QString file = QDir(folder).filePath(name);
    TFBCreateDatabaseParams params;
    params.DatabaseName = file;
    params.User = QStringLiteral("JOV");
    params.Password = QStringLiteral("embedded-login");
    params.PageSize = 8192;
    params.ForcedWrites = false;
    FBCreateDatabase(params);
    return file;
}

// A table name of this process (tests of several processes share the one MariaDB database).
inline QString UniqueTableName(const char *stem)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("%1_%2_%3").arg(QLatin1String(stem)).arg(getpid()).arg(++counter);
}

} // namespace dbtest
