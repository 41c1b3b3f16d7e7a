// A catalogue file in a folder whose path holds a colon: the embedded engine reads such a name as
// "host:path" (also behind a link), so it can neither make nor open the file there. Both are
// refused at once with the reason in plain German, never with the engine's network error.

#include "claADOConnection.h"
#include "claADOException.h"
#include "dbtestenv.h"
#include "testenv.h"
#include "uFBDatabase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

void ExpectPlainColonRefusal(const QString &AMessage)
{
    EXPECT_TRUE(AMessage.contains(QStringLiteral("Doppelpunkt"))) << AMessage.toStdString();
    EXPECT_FALSE(AMessage.contains(QStringLiteral("network"))) << AMessage.toStdString();
}

TEST(FBColonPath, MakingAndOpeningAFileInAFolderWithAColonAreRefusedPlainly)
{
    dbtest::PrepareClientEnvironment();
    const QString root = testenv::TempFolder();
    // A real catalogue file, made where the path is plain, then found behind a colon: in a folder
    // renamed to hold one, and through a plain link to that folder.
    const QString plain = root + QStringLiteral("ablage");
    ASSERT_TRUE(QDir().mkpath(plain));
    dbtest::NewFirebirdDatabase(plain);
    const QString colon = root + QStringLiteral("Fotos:2024");
    ASSERT_TRUE(QDir().rename(plain, colon));
    const QString link = root + QStringLiteral("verweis");
    ASSERT_TRUE(QFile::link(colon, link));
    const QString files[] = {colon + QStringLiteral("/test.fdb"), link + QStringLiteral("/test.fdb")};
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(QFile::exists(file));
        QString message;
        try {
            TADOConnection con;
            con.SetConnectionString(dbtest::FirebirdConnectionString(file));
            con.Open();
        } catch (const EDatabaseError &e) {
            message = e.Message();
        }
        ExpectPlainColonRefusal(message);
    }
    QString message;
    try {
        dbtest::NewFirebirdDatabase(colon, QStringLiteral("neu.fdb"));
    } catch (const EDatabaseError &e) {
        message = e.Message();
    }
    ExpectPlainColonRefusal(message);
    EXPECT_FALSE(QFile::exists(colon + QStringLiteral("/neu.fdb")));
}

} // namespace
