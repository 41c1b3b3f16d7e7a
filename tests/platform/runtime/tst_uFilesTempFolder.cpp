// The private temporary folder where TMPDIR names a folder: its way is judged as the data
// folder's, before anything is made there. A way another account may change is not used (the
// user's runtime folder serves, else the data folder's "jov-tmp"), the log gets one note, and
// nothing is made on that way; a way no other account can change (root's folders, the user's own
// links and "..") is used as it is.

#include "envscope.h"
#include "testenv.h"
#include "uAccounts.h"
#include "uFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kOther = 65534; // "nobody", an account that is neither the test's nor root

QByteArray NativeOf(const QString &APath)
{
    return QFile::encodeName(APath);
}

// Names, owners and modes of everything under the folder, to compare before and after.
QStringList Listing(const QString &AFolder)
{
    QStringList entries;
    for (const QFileInfo &info : QDir(AFolder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                             QDir::System | QDir::NoDotAndDotDot)) {
        entries << QStringLiteral("%1 %2 %3")
                       .arg(info.fileName())
                       .arg(info.ownerId())
                       .arg(int(info.permissions()), 0, 16);
        if (info.isDir() && !info.isSymLink())
            for (const QString &inner : Listing(info.filePath()))
                entries << info.fileName() + QLatin1Char('/') + inner;
    }
    return entries;
}

struct TTempCase
{
    const char *Name;
    bool NeedsRoot;
    // Makes what the case needs under ABase (a fresh folder of the test's) and gives TMPDIR.
    std::function<QString(const QString &ABase)> Make;
    // The folder that serves: "tmpdir" (TMPDIR's own jov-<uid>), "runtime" or "data".
    const char *Serves;
    bool WithRuntime;
    const char *Cause; // words of the note; empty when TMPDIR serves
};

QString Folder(const QString &APath, uid_t AOwner, gid_t AGroup, mode_t AMode)
{
    QDir().mkpath(APath);
    if (::chown(NativeOf(APath).constData(), AOwner, AGroup) != 0 ||
        ::chmod(NativeOf(APath).constData(), AMode) != 0)
        ADD_FAILURE() << "cannot set up " << APath.toStdString();
    return APath;
}

} // namespace

TEST(PrivateTempFolder, TheWayToTmpdirIsJudgedBeforeAnythingIsMadeThere)
{
    const bool root = ::geteuid() == 0;
    const uid_t self = ::geteuid();
    const gid_t group = ::getegid();
    const std::vector<TTempCase> cases = {
        {"another account's folder open to all (0777)", true,
         [](const QString &ABase) { return Folder(ABase + "anderer", kOther, kOther, 0777); },
         "runtime", true, "gehört dem Benutzer \"nobody\""},
        {"another account's folder open to all, without a runtime folder", true,
         [](const QString &ABase) { return Folder(ABase + "anderer", kOther, kOther, 0777); },
         "data", false, "gehört dem Benutzer \"nobody\""},
        {"below another account's link in root's sticky folder (1777)", true,
         [](const QString &ABase) {
             Folder(ABase + "st", 0, 0, 01777);
             Folder(ABase + "echt", kOther, kOther, 0755);
             if (::symlink(NativeOf(ABase + "echt").constData(),
                           NativeOf(ABase + "st/tmp").constData()) != 0 ||
                 ::lchown(NativeOf(ABase + "st/tmp").constData(), kOther, kOther) != 0)
                 ADD_FAILURE() << "cannot make the link";
             return ABase + "st/tmp";
         },
         "runtime", true, "die Verknüpfung"},
        {"root's folder open to all (0777)", true,
         [](const QString &ABase) { return Folder(ABase + "offen", 0, 0, 0777); }, "runtime", true,
         "darf jeder Benutzer schreiben"},
        {"the user's own folder open to all (0777)", false,
         [self, group](const QString &ABase) {
             return Folder(ABase + "eigen-offen", self, group, 0777);
         },
         "runtime", true, "darf jeder Benutzer schreiben"},
        {"root's sticky folder open to all (1777)", true,
         [](const QString &ABase) { return Folder(ABase + "st", 0, 0, 01777); }, "tmpdir", true,
         ""},
        {"root's folder (0755) with the user's folder in it", true,
         [self, group](const QString &ABase) {
             Folder(ABase + "verwaltet", 0, 0, 0755);
             Folder(ABase + QStringLiteral("verwaltet/jov-%1").arg(self), self, group, 0700);
             return ABase + "verwaltet";
         },
         "tmpdir", true, ""},
        {"root's folder open to the user's own group alone (2775)", true,
         [group](const QString &ABase) { return Folder(ABase + "team", 0, group, 02775); },
         "tmpdir", true, ""},
        {"the user's link with \".\" and \"..\" in the user's folder", false,
         [self, group](const QString &ABase) {
             Folder(ABase + "privat/echt", self, group, 0700);
             if (::symlink("./echt/../echt", NativeOf(ABase + "privat/tmp").constData()) != 0)
                 ADD_FAILURE() << "cannot make the link";
             return ABase + "privat/../privat/tmp";
         },
         "tmpdir", true, ""},
    };
    int index = 0;
    for (const TTempCase &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.NeedsRoot && !root) {
            std::cout << "[          ] " << c.Name << ": skipped, needs root to make" << std::endl;
            continue;
        }
        const QString base = testenv::TempFolder() + QStringLiteral("fall%1/").arg(index++);
        ASSERT_TRUE(QDir().mkpath(base));
        const QString tmpdir = c.Make(base);
        const QStringList before = Listing(base);
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        const TEnvScope tmp("TMPDIR", NativeOf(tmpdir));
        const TEnvScope run("XDG_RUNTIME_DIR", c.WithRuntime ? NativeOf(runtime) : QByteArray());
        const QString temp = GetPrivateTempFolder();
        const QString own = QStringLiteral("jov-%1/").arg(self);
        const QString serves = QLatin1String(c.Serves);
        const QString expected =
            serves == QLatin1String("tmpdir")    ? IncludeTrailingPathDelimiter(tmpdir) + own
            : serves == QLatin1String("runtime") ? IncludeTrailingPathDelimiter(runtime) + own
                                                 : GetUserDataRoot() + QStringLiteral("jov-tmp/");
        EXPECT_EQ(temp.toStdString(), expected.toStdString());
        struct stat st
        {
        };
        ASSERT_EQ(::lstat(NativeOf(temp.chopped(1)).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, self);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(GetPrivateTempFolder(), temp) << "the same for every call";
        const QString note = TakePrivateTempFolderNote();
        if (serves == QLatin1String("tmpdir")) {
            EXPECT_EQ(note, QString());
            continue;
        }
        // Nothing was made on the way another account may change.
        EXPECT_EQ(Listing(base), before);
        EXPECT_TRUE(note.startsWith(
            QStringLiteral("Der temporäre Ordner \"%1\" (TMPDIR) wird nicht verwendet: Auf dem Weg "
                           "zu \"%1/jov-%2\" kann ein anderer Benutzer \"")
                .arg(tmpdir)
                .arg(self)))
            << note.toStdString();
        EXPECT_TRUE(note.contains(QString::fromUtf8(c.Cause))) << note.toStdString();
        EXPECT_TRUE(note.endsWith(QStringLiteral("Statt seiner dient \"%1\".").arg(temp)))
            << note.toStdString();
        EXPECT_EQ(TakePrivateTempFolderNote(), QString()) << "the note is given once";
    }
}
