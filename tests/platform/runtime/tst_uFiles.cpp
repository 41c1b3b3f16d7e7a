#include "uFiles.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString MakeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    f.close();
    return path;
}

} // namespace

TEST(uFiles, UserDataFolderIsPrivateUnderXdgDataHome)
{
    const QString folder = ForceUserDataFolder("JOVSystem");
    EXPECT_EQ(folder, qEnvironmentVariable("XDG_DATA_HOME") + "/JOVSystem/");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(uFiles, PrivateTempFolderRefusesAFolderThatIsNotPrivate)
{
    const QString normal = GetPrivateTempFolder();
    EXPECT_TRUE(normal.startsWith(qEnvironmentVariable("TMPDIR")));
    EXPECT_TRUE(normal.endsWith(QString("/jov-%1/").arg(::geteuid())));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(normal).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Somebody made the usual folder readable by others (or planted a link): never use it.
    ::chmod(QFile::encodeName(normal).constData(), 0755);
    const QString other = GetPrivateTempFolder();
    EXPECT_NE(other, normal);
    ASSERT_EQ(::stat(QFile::encodeName(other).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(uFiles, CopyKeepsTheTimeAndNeverReplacesWhenAsked)
{
    const QString dir = testenv::TempFolder();
    const QString src = MakeFile(dir + "quelle.jpg", QByteArray("\xFF\xD8\x00\x01", 4));
    QFile f(src);
    f.open(QIODevice::ReadWrite);
    const QDateTime past = QDateTime::fromSecsSinceEpoch(1000000000);
    f.setFileTime(past, QFileDevice::FileModificationTime);
    f.close();

    QString why;
    ASSERT_TRUE(CopyFileKeepTime(src, dir + "kopie.jpg", true, &why)) << why.toStdString();
    QDateTime age;
    ASSERT_TRUE(GetFileAge(dir + "kopie.jpg", age));
    EXPECT_EQ(age, past);
    MakeFile(dir + "da.jpg", "alt");
    EXPECT_FALSE(CopyFileKeepTime(src, dir + "da.jpg", true, &why));
    QFile kept(dir + "da.jpg");
    kept.open(QIODevice::ReadOnly);
    EXPECT_EQ(kept.readAll(), "alt");
    EXPECT_FALSE(CopyFileKeepTime(dir + "fehlt.jpg", dir + "x.jpg", true, &why));
    EXPECT_FALSE(QFile::exists(dir + "x.jpg"));
    EXPECT_EQ(QDir(dir).entryList(QStringList{"*.part"}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST(uFiles, MoveNeverReplacesAnExistingFile)
{
    const QString dir = testenv::TempFolder();
    MakeFile(dir + "a.jpg", "a");
    MakeFile(dir + "b.jpg", "b");
    EXPECT_FALSE(MoveFileNoReplace(dir + "a.jpg", dir + "b.jpg"));
    EXPECT_TRUE(QFile::exists(dir + "a.jpg"));
    EXPECT_TRUE(MoveFileNoReplace(dir + "a.jpg", dir + "c.jpg"));
    EXPECT_FALSE(QFile::exists(dir + "a.jpg"));
    EXPECT_TRUE(QFile::exists(dir + "c.jpg"));
}

TEST(uFiles, GuidsArePlainBracedUpperCase)
{
    static const QRegularExpression form(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
    const QString a = NewGUIDString();
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, NewGUIDString());
}

TEST(uFiles, PathHelpers)
{
    EXPECT_EQ(ExtractFileName("/a/b/Bild.JPG"), "Bild.JPG");
    EXPECT_EQ(ExtractFilePath("/a/b/Bild.JPG"), "/a/b/");
    EXPECT_EQ(ExtractFileExt("/a.b/Bild"), "");
    EXPECT_EQ(ExtractFileExt("/a/Bild.tar.jpeg"), ".jpeg");
    EXPECT_EQ(ChangeFileExt("/a.b/Bild", ".ini"), "/a.b/Bild.ini");
    EXPECT_EQ(ChangeFileExt("JOVSystem.exe", ".ini"), "JOVSystem.ini");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/x"), "/x/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/x//"), "/x");
}

TEST(uFiles, ProgramFolderCanBeOverridden)
{
    SetProgramFolder("/opt/jov");
    EXPECT_EQ(GetProgramFolder(), "/opt/jov/");
    SetProgramFolder(testenv::BuildProgramFolder());
}
