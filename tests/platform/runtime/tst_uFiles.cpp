#include "uFiles.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <functional>

#include <gtest/gtest.h>

#include <fcntl.h>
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

// The usual temporary folder made first by someone else (another account, open to others, a
// link): never used. Every process of the user takes the same folder inside the user's own data
// folder instead, and none makes a folder for itself alone.
TEST(uFiles, PrivateTempFolderTakenByOthersGivesOneOwnFolderForEveryStart)
{
    const QString normal = GetPrivateTempFolder();
    EXPECT_TRUE(normal.startsWith(qEnvironmentVariable("TMPDIR")));
    EXPECT_TRUE(normal.endsWith(QString("/jov-%1/").arg(::geteuid())));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(normal).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const QByteArray usual = QFile::encodeName(normal.chopped(1));
    const QString elsewhere = testenv::TempFolder() + QStringLiteral("elsewhere");
    QDir().mkpath(elsewhere);
    struct Case
    {
        const char *Name;
        std::function<void()> Squat;
        bool NeedsRoot = false;
    } cases[] = {
        {"open to others", [&] { ::chmod(usual.constData(), 0755); }},
        {"another account's", [&] { ASSERT_EQ(::chown(usual.constData(), 65534, 65534), 0); },
         true},
        {"a link",
         [&] {
             QDir(normal).removeRecursively();
             ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), usual.constData()), 0);
         }},
    };
    const QString own = GetUserDataRoot() + QStringLiteral("jov-tmp/");
    const QDir base(qEnvironmentVariable("TMPDIR"));
    for (const Case &c : cases) {
        if (c.NeedsRoot && ::geteuid() != 0) {
            testenv::LeaveOut(QString::fromUtf8(c.Name),
                              QStringLiteral("another account's folder needs root to make"));
            continue;
        }
        ::unlink(usual.constData());
        QDir(normal).removeRecursively();
        ASSERT_EQ(::mkdir(usual.constData(), 0700), 0) << c.Name;
        c.Squat();
        EXPECT_EQ(GetPrivateTempFolder(), own) << c.Name;
        EXPECT_EQ(GetPrivateTempFolder(), own) << c.Name << ": the same for every start";
        ASSERT_EQ(::stat(QFile::encodeName(own).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << c.Name;
        EXPECT_EQ(base.entryList({QStringLiteral("jov-*-*")}, QDir::Dirs | QDir::Hidden),
                  QStringList())
            << c.Name;
    }
    ::unlink(usual.constData());
}

// Folders that earlier runs made for themselves alone go at the next start, unless a live process
// still uses one.
TEST(uFiles, LeftTemporaryFoldersOfEndedRunsGoAtStart)
{
    // A temporary root of its own: the tidying runs once per root and process.
    const QString root = testenv::TempFolder() + QStringLiteral("tmproot/");
    QDir().mkpath(root);
    const QString prefix = root + QStringLiteral("jov-%1-").arg(::geteuid());
    for (const char *name : {"a1B2c3", "InUse1"})
        ASSERT_EQ(::mkdir(QFile::encodeName(prefix + name).constData(), 0700), 0);
    MakeFile(prefix + "a1B2c3/firebird", "lock");
    QFile held(MakeFile(prefix + "InUse1/offen", "x"));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    // Another account's folder of that pattern is not this user's to remove.
    const bool other = ::geteuid() == 0;
    if (other) {
        ASSERT_EQ(::mkdir(QFile::encodeName(prefix + "Fremd1").constData(), 0700), 0);
        ASSERT_EQ(::chown(QFile::encodeName(prefix + "Fremd1").constData(), 65534, 65534), 0);
    } else {
        testenv::LeaveOut(QStringLiteral("another account's folder"),
                          QStringLiteral("another account's folder needs root to make"));
    }

    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(root));
    EXPECT_EQ(GetPrivateTempFolder(), root + QStringLiteral("jov-%1/").arg(::geteuid()));
    qputenv("TMPDIR", tmpdir);
    EXPECT_FALSE(QFileInfo::exists(prefix + "a1B2c3"));
    EXPECT_TRUE(QFileInfo::exists(prefix + "InUse1/offen"));
    if (other)
        EXPECT_TRUE(QFileInfo::exists(prefix + "Fremd1"));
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

// Names from a folder listing: UTF-8 names stay as Qt reads them; a name with bytes that are not
// UTF-8 gets a name of its own that is told as unusable, shows its bad bytes as "\uFFFD" and leads
// back to exactly its bytes, so that two such names never meet, nor meet the real name that the
// lossy reading gives.
TEST(uFiles, NamesThatAreNotUtf8AreKeptApart)
{
    struct Case
    {
        const char *label;
        QByteArray bytes;
        bool usable;
        QString shown;
    };
    const QString fffd = QString(QChar(QChar::ReplacementCharacter));
    const Case cases[] = {
        {"plain", "a_ok.jpg", true, QStringLiteral("a_ok.jpg")},
        {"UTF-8 umlaut",
         "M\xc3\xbc"
         "nchen.jpg",
         true, QStringLiteral(u"M\u00fcnchen.jpg")},
        // A pair whose low half lies among the values that stand for bad bytes.
        {"UTF-8 outside the basic plane", "\xf0\x9f\x93\xb7.jpg", true,
         QStringLiteral(u"\U0001F4F7.jpg")},
        {"real replacement characters", "b_bad\xef\xbf\xbd\xef\xbf\xbd.jpg", true,
         "b_bad" + fffd + fffd + ".jpg"},
        {"Latin-1 umlaut",
         "M\xfc"
         "nchen.jpg",
         false, "M" + fffd + "nchen.jpg"},
        {"bytes that begin no sequence", "b_bad\xff\xfe.jpg", false,
         "b_bad" + fffd + fffd + ".jpg"},
        {"sequence cut short", "x\xe2\x82.jpg", false, "x" + fffd + fffd + ".jpg"},
        {"overlong slash", "x\xc0\xaf.jpg", false, "x" + fffd + fffd + ".jpg"},
        {"encoded surrogate", "x\xed\xa0\x80.jpg", false, "x" + fffd + fffd + fffd + ".jpg"},
    };
    QSet<QString> names;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString name = FileNameFromBytes(c.bytes);
        EXPECT_EQ(FileNameUsable(name), c.usable);
        EXPECT_EQ(FileNameShown(name), c.shown);
        EXPECT_EQ(FileNameBytes(name), c.bytes);
        if (c.usable)
            EXPECT_EQ(name, QFile::decodeName(c.bytes));
        else
            EXPECT_TRUE(FileNameUnusableText("/x/" + name).contains("„" + c.shown + "“"));
        names << name;
    }
    EXPECT_EQ(names.size(), int(std::size(cases)));
}

// A photo in a folder whose name is Latin-1, beside the folder whose real UTF-8 name is what a
// lossy reading of that name gives, which holds a file of the same name: every file call reaches
// the photo itself, never the one beside it. The photo's own name is usable; the path is no text,
// and what is told of it names the folder.
TEST(uFiles, APhotoInAFolderWhoseNameIsNotUtf8IsReachedAsItself)
{
    const QByteArray base = QFile::encodeName(testenv::TempFolder());
    const QByteArray real = base + "Fotos_\xe4lt";
    const QByteArray decoy = base + "Fotos_\xef\xbf\xbdlt";
    ASSERT_EQ(::mkdir(real.constData(), 0755), 0);
    ASSERT_EQ(::mkdir(decoy.constData(), 0755), 0);
    auto write = [](const QByteArray &APath, const QByteArray &ABytes) {
        const int fd = ::open(APath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool ok =
            fd >= 0 && ::write(fd, ABytes.constData(), size_t(ABytes.size())) == ABytes.size();
        return fd >= 0 && ::close(fd) == 0 && ok;
    };
    auto read = [](const QByteArray &APath) {
        QFile f;
        const int fd = ::open(APath.constData(), O_RDONLY);
        return fd >= 0 && f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)
                   ? f.readAll()
                   : QByteArray("<missing>");
    };
    ASSERT_TRUE(write(real + "/a.jpg", "the photo"));
    ASSERT_TRUE(write(decoy + "/a.jpg", "another file"));

    const QString folder = FileNameFromBytes(real) + "/";
    const QString photo = folder + "a.jpg";
    EXPECT_TRUE(FileNameUsable(photo));
    EXPECT_FALSE(FilePathIsText(photo));
    EXPECT_TRUE(FilePathNotTextText(photo).startsWith(
        QStringLiteral(u"Der Name des Ordners „Fotos_\uFFFDlt“ ist kein gültiger UTF-8-Text")))
        << FilePathNotTextText(photo).toStdString();
    const QString ownName = "/x/M" + FileNameFromBytes("\xfc") + ".jpg";
    EXPECT_EQ(FilePathNotTextText(ownName), FileNameUnusableText(ownName));
    EXPECT_EQ(FilePathNotTextText(QStringLiteral("/a/b.jpg")), QString());

    EXPECT_TRUE(FileExists(photo));
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_EQ(PathKind(folder), TPathKind::Folder);
    EXPECT_EQ(PathKind(folder + "b.jpg"), TPathKind::None);
    EXPECT_TRUE(PathTaken(photo));
    qint64 size = 0;
    QDateTime age;
    ASSERT_TRUE(GetFileSizeAndAge(photo, size, age));
    EXPECT_EQ(size, 9);
    QByteArray data;
    EXPECT_EQ(ReadWholeFile(photo, data, 1 << 20), 0);
    EXPECT_EQ(data, "the photo");

    // Copied out and back in under another name, moved within the folder.
    const QString out = FileNameFromBytes(base) + "kopie.jpg";
    QString why;
    ASSERT_TRUE(CopyFileKeepTime(photo, out, true, &why)) << why.toStdString();
    EXPECT_EQ(read(base + "kopie.jpg"), "the photo");
    ASSERT_TRUE(CopyFileKeepTime(out, folder + "b.jpg", true, &why)) << why.toStdString();
    ASSERT_TRUE(MoveFileNoReplace(folder + "b.jpg", folder + "c.jpg", &why)) << why.toStdString();
    EXPECT_EQ(read(real + "/c.jpg"), "the photo");
    EXPECT_EQ(read(real + "/b.jpg"), "<missing>");
    EXPECT_EQ(read(decoy + "/a.jpg"), "another file");
    EXPECT_EQ(read(decoy + "/c.jpg"), "<missing>");

    // The working folder is named by its own bytes.
    const QString before = GetCurrentFolder();
    ASSERT_EQ(::chdir(real.constData()), 0);
    EXPECT_EQ(GetCurrentFolder(), ExcludeTrailingPathDelimiter(folder));
    ASSERT_EQ(::chdir(QFile::encodeName(before).constData()), 0);
}
