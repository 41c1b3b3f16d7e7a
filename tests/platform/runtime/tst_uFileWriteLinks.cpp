// The writer of the program's own files behind symbolic links as users and their dotfile managers
// make them, and in folders shared with other accounts.
//
// A link is followed as the system follows it: a relative link text counts from the folder the
// link lies in as the system reaches it, so ".." after a folder that is itself a link leads where
// the system leads, not where a cleaned-up text would. Each case writes through the name the
// program uses and looks at every file of the place afterwards: the file behind the links got the
// content, every link is still the link it was, nothing else changed, nothing was left beside.
//
// In a folder shared with other accounts (rights 1777) a file the user may write is written in
// place where the system refuses to replace another account's file; a link that another account
// could aim elsewhere at any moment is not followed, and the refusal says so.

#include "claIniFile.h"
#include "testenv.h"
#include "uFileWrite.h"
#include "uFolderTrust.h"
#include "unprivileged.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString &AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString &AFileName, const QByteArray &AData)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(AFileName).path())) << AFileName.toStdString();
    QFile file(AFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << AFileName.toStdString();
    ASSERT_EQ(file.write(AData), AData.size());
}

void Link(const QString &AText, const QString &AAt)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(AAt).path())) << AAt.toStdString();
    ASSERT_EQ(::symlink(QFile::encodeName(AText).constData(), QFile::encodeName(AAt).constData()),
              0)
        << AAt.toStdString();
}

struct stat LstatOf(const QString &APath)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(APath).constData(), &st) != 0)
        st.st_ino = 0;
    return st;
}

// Every name under the place (links not followed), each with what it is: a link's text, a file's
// content, or a folder.
std::map<QString, QByteArray> Everything(const QString &APlace)
{
    std::map<QString, QByteArray> all;
    QDirIterator it(APlace, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = path.mid(APlace.size());
        if (info.isSymLink())
            all[name] = "-> " + QFile::encodeName(info.symLinkTarget());
        else if (info.isDir())
            all[name] = "folder";
        else
            all[name] = ReadAll(path);
    }
    return all;
}

struct TLinkCase
{
    const char *Name;
    // Builds the case in APlace (ends with "/"): the program's data folder is
    // APlace + "home/data/JOVSystem", the file written its "JOVSystem.ini".
    std::function<void(const QString &APlace)> Prepare;
    // Where the content must land, under APlace.
    const char *Real;
};

const QByteArray kOld = "[GLOBAL]\nKonfigTyp=FILE\n";
const QByteArray kFresh = "[GLOBAL]\nKonfigTyp=FILE\n[SQLITE]\nDBFILE=/daten/JOV.db\n";

} // namespace

TEST(FileWriteThroughLinks, EachLinkIsFollowedAsTheSystemFollowsIt)
{
    const std::vector<TLinkCase> cases = {
        {"stow: the data folder a relative link, the file a relative link with \"..\"",
         [](const QString &P) {
             Write(P + "X/real/shared/JOVSystem.ini", kOld);
             ASSERT_TRUE(QDir().mkpath(P + "X/real/JOVSystem"));
             Link("../../X/real/JOVSystem", P + "home/data/JOVSystem");
             Link("../shared/JOVSystem.ini", P + "X/real/JOVSystem/JOVSystem.ini");
         },
         "X/real/shared/JOVSystem.ini"},
        {"the data folder an absolute link, the file a relative link with \"..\"",
         [](const QString &P) {
             Write(P + "X/real/shared/JOVSystem.ini", kOld);
             ASSERT_TRUE(QDir().mkpath(P + "X/real/JOVSystem"));
             Link(P + "X/real/JOVSystem", P + "home/data/JOVSystem");
             Link("../shared/JOVSystem.ini", P + "X/real/JOVSystem/JOVSystem.ini");
         },
         "X/real/shared/JOVSystem.ini"},
        {"the data folder a chain of two links, the file a relative link with \"..\"",
         [](const QString &P) {
             Write(P + "X/real/shared/JOVSystem.ini", kOld);
             ASSERT_TRUE(QDir().mkpath(P + "X/real/JOVSystem"));
             Link("X/real", P + "zwischen");
             Link("../../zwischen/JOVSystem", P + "home/data/JOVSystem");
             Link("../shared/JOVSystem.ini", P + "X/real/JOVSystem/JOVSystem.ini");
         },
         "X/real/shared/JOVSystem.ini"},
        {"a plain data folder, the file an absolute link",
         [](const QString &P) {
             Write(P + "dotfiles/JOVSystem.ini", kOld);
             Link(P + "dotfiles/JOVSystem.ini", P + "home/data/JOVSystem/JOVSystem.ini");
         },
         "dotfiles/JOVSystem.ini"},
        {"a chain of relative links through a folder that is a link",
         [](const QString &P) {
             Write(P + "X/shared/JOVSystem.ini", kOld);
             Link("X/store/dotfiles", P + "dotfiles");
             Link("../../../dotfiles/jov.ini", P + "home/data/JOVSystem/JOVSystem.ini");
             Link("../../shared/JOVSystem.ini", P + "X/store/dotfiles/jov.ini");
         },
         "X/shared/JOVSystem.ini"},
        {"a relative link text that passes a folder link before \"..\"",
         [](const QString &P) {
             Write(P + "X/shared/JOVSystem.ini", kOld);
             ASSERT_TRUE(QDir().mkpath(P + "X/store/tief"));
             Link(P + "X/store/tief", P + "home/data/JOVSystem/ablage");
             Link("ablage/../../shared/JOVSystem.ini", P + "home/data/JOVSystem/JOVSystem.ini");
         },
         "X/shared/JOVSystem.ini"},
        {"an absolute link text that passes a folder link before \"..\"",
         [](const QString &P) {
             Write(P + "X/shared/JOVSystem.ini", kOld);
             ASSERT_TRUE(QDir().mkpath(P + "X/store/tief"));
             Link(P + "X/store/tief", P + "home/data/JOVSystem/ablage");
             Link(P + "home/data/JOVSystem/ablage/../../shared/JOVSystem.ini",
                  P + "home/data/JOVSystem/JOVSystem.ini");
         },
         "X/shared/JOVSystem.ini"},
        {"stow, the file behind the links still missing: it is made where they lead",
         [](const QString &P) {
             ASSERT_TRUE(QDir().mkpath(P + "X/real/shared"));
             ASSERT_TRUE(QDir().mkpath(P + "X/real/JOVSystem"));
             Link("../../X/real/JOVSystem", P + "home/data/JOVSystem");
             Link("../shared/JOVSystem.ini", P + "X/real/JOVSystem/JOVSystem.ini");
         },
         "X/real/shared/JOVSystem.ini"},
    };
    int number = 0;
    for (const TLinkCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString place = testenv::TempFolder() + QStringLiteral("links%1/").arg(++number);
        ASSERT_TRUE(QDir().mkpath(place + QStringLiteral("home/data")));
        ASSERT_NO_FATAL_FAILURE(c.Prepare(place));
        const QString name = place + QStringLiteral("home/data/JOVSystem/JOVSystem.ini");
        const QString real =
            QFileInfo(place).canonicalFilePath() + QLatin1Char('/') + QString::fromUtf8(c.Real);
        const struct stat before = LstatOf(real);
        std::map<QString, QByteArray> expected = Everything(place);
        expected[QString::fromUtf8(c.Real)] = kFresh;

        EXPECT_EQ(FileBehindLinks(name).toStdString(), real.toStdString());
        const TFileWriteResult written = WriteFileWhole(name, kFresh);
        EXPECT_TRUE(written.Ok) << written.Reason.toStdString();
        EXPECT_EQ(ReadAll(name), kFresh);
        // Every link is the link it was, nothing else changed, no partial file is left.
        EXPECT_EQ(Everything(place), expected);
        const struct stat after = LstatOf(real);
        ASSERT_TRUE(S_ISREG(after.st_mode));
        EXPECT_EQ(after.st_mode & 07777, before.st_ino ? before.st_mode & 07777 : 0600u);
    }
}

namespace {

// An account that is neither the test's nor root ("nobody").
constexpr uid_t kOther = 65534;

struct TSharedCase
{
    const char *Name;
    const char *Written; // the name written, under the home
    const char *Real;    // the file behind it, under the home
    bool Saved;
    // For a refusal; "%1" stands for the home.
    const char *Reason;
    // Written into its inode: the system lets nobody but root replace root's file there.
    bool InPlace;
    // Read as the program's own (settings, language file, favourites): only where it would be
    // written, and not where another account may write the file.
    bool Read;
};

} // namespace

// Root makes what other accounts and the administrator would have made in the account's home: a
// folder open to all (1777) with root's files of several rights and links of three owners, a
// folder every account may write (0777, not sticky), and another account's folder with a link.
TEST(FileWriteInASharedFolder, WritableFilesInPlaceLinksOthersMayAimAreNotFollowed)
{
    unpriv::TAccount account;
    QString error;
    ASSERT_TRUE(unpriv::Account(account, &error)) << error.toStdString();
    if (!account.Dropped)
        GTEST_SKIP() << "the files of other accounts need root to make";
    const unpriv::THome home(account);
    ASSERT_TRUE(home.Valid());
    const QString h = home.Path();
    const auto native = [](const QString &APath) { return QFile::encodeName(APath); };
    const auto folder = [&](const QString &APath, uid_t AOwner, gid_t AGroup, mode_t AMode) {
        ASSERT_EQ(::mkdir(native(APath).constData(), 0700), 0) << APath.toStdString();
        ASSERT_EQ(::chown(native(APath).constData(), AOwner, AGroup), 0);
        ASSERT_EQ(::chmod(native(APath).constData(), AMode), 0);
    };
    const auto file = [&](const QString &APath, gid_t AGroup, mode_t AMode) {
        Write(APath, kOld);
        ASSERT_EQ(::chown(native(APath).constData(), 0, AGroup), 0);
        ASSERT_EQ(::chmod(native(APath).constData(), AMode), 0);
    };
    const auto link = [&](const QString &AText, const QString &AAt, uid_t AOwner) {
        Link(AText, AAt);
        ASSERT_EQ(::lchown(native(AAt).constData(), AOwner, AOwner == 0 ? 0 : AOwner), 0);
    };
    folder(h + "st", 0, 0, 01777);
    file(h + "st/JOVSystem.ini", 0, 0666);
    file(h + "st/gruppe.ini", account.Gid, 0660);
    file(h + "st/lesen.ini", 0, 0644);
    link(h + "dot/ziel-eigen.ini", h + "st/eigen.ini", account.Uid);
    link(h + "dot/ziel-wurzel.ini", h + "st/wurzel.ini", 0);
    link(h + "dot/ziel-fremd.ini", h + "st/fremd.ini", kOther);
    folder(h + "offen", 0, 0, 0777);
    link(h + "dot/ziel-offen.ini", h + "offen/eigen.ini", account.Uid);
    folder(h + "anderer", kOther, kOther, 0755);
    link(h + "dot/ziel-anderer.ini", h + "anderer/JOVSystem.ini", kOther);
    // Links on the way to the file count as the last one does: another account's link to its
    // own folder open to all, and root's link to the user's folder, both in a shared folder.
    folder(h + "team", 0, 0, 01777);
    folder(h + "fremd-offen", kOther, kOther, 0777);
    file(h + "fremd-offen/JOVSystem.ini", 0, 0666);
    link(h + "fremd-offen", h + "team/conf", kOther);
    link(h + "dot", h + "team/wurzel", 0);
    // Writers other than "all": root's folder open to a group with another member (2775), the
    // user's folder whose access list lets another account write, the user's folder open to the
    // user's own group alone, and root's folder only root may write.
    folder(h + "gruppe", 0, kOther, 02775);
    link(h + "dot/ziel-gruppe.ini", h + "gruppe/eigen.ini", account.Uid);
    link(h + "dot/ziel-gruppe-fremd.ini", h + "gruppe/fremd.ini", kOther);
    folder(h + "liste", account.Uid, account.Gid, 0755);
    acl_t acl = ::acl_from_text(
        QStringLiteral("u::rwx,u:%1:rwx,g::r-x,m::rwx,o::r-x").arg(kOther).toLatin1().constData());
    ASSERT_NE(acl, nullptr);
    ASSERT_EQ(::acl_set_file(native(h + "liste").constData(), ACL_TYPE_ACCESS, acl), 0);
    ::acl_free(acl);
    link(h + "dot/ziel-liste.ini", h + "liste/eigen.ini", account.Uid);
    folder(h + "privat", account.Uid, account.Gid, 0775);
    link(h + "dot/ziel-privat.ini", h + "privat/eigen.ini", account.Uid);
    folder(h + "verwaltet", 0, 0, 0755);
    link(h + "dot/ziel-verwaltet.ini", h + "verwaltet/wurzel.ini", 0);

    const unpriv::TRunResult run = unpriv::RunTestAsAccount(
        account, home, QStringLiteral("FileWriteInASharedFolder.DISABLED_EachCase"), {}, 60000);
    EXPECT_TRUE(run.Finished) << run.Output.toStdString();
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        << run.Output.toStdString();
}

TEST(FileWriteInASharedFolder, DISABLED_EachCase)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    ASSERT_NE(::geteuid(), 0u) << "rights bind no administrator";
    const QString h = QDir::cleanPath(qEnvironmentVariable("HOME")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(h + "dot"));
    for (const char *target : {"eigen", "wurzel", "fremd", "offen", "anderer", "weg", "gruppe",
                               "gruppe-fremd", "liste", "privat", "verwaltet"}) {
        const QString name = h + QStringLiteral("dot/ziel-%1.ini").arg(QLatin1String(target));
        Write(name, kOld);
        ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0600), 0);
    }
    // The user keeps the settings as a link from the data folder to the shared file.
    Link(h + "st/JOVSystem.ini", h + "data/JOVSystem/JOVSystem.ini");
    Link(h + "team/conf/JOVSystem.ini", h + "data/JOVTeam/JOVSystem.ini");
    Link(h + "team/wurzel/ziel-weg.ini", h + "data/JOVWeg/JOVSystem.ini");

    const std::vector<TSharedCase> cases = {
        {"root's file open to all (0666), behind the user's link", "data/JOVSystem/JOVSystem.ini",
         "st/JOVSystem.ini", true, "", true, false},
        {"root's file the user's group may write (0660)", "st/gruppe.ini", "st/gruppe.ini", true,
         "", true, true},
        {"root's file only root may write (0644)", "st/lesen.ini", "st/lesen.ini", false,
         "Ihr Benutzer hat kein Schreibrecht auf diese Datei", false, true},
        {"the user's own link in the folder open to all", "st/eigen.ini", "dot/ziel-eigen.ini",
         true, "", false, true},
        {"root's link in the folder open to all", "st/wurzel.ini", "dot/ziel-wurzel.ini", true, "",
         false, true},
        {"another account's link in the folder open to all", "st/fremd.ini", "dot/ziel-fremd.ini",
         false,
         "Die Verknüpfung \"%1st/fremd.ini\" gehört dem Benutzer \"nobody\", der sie im für alle "
         "offenen Ordner \"%1st\" jederzeit auf eine andere Datei richten kann; ihr wird nicht "
         "gefolgt",
         false, false},
        {"the user's link in a folder every account may write (0777)", "offen/eigen.ini",
         "dot/ziel-offen.ini", false,
         "Die Verknüpfung \"%1offen/eigen.ini\" liegt im Ordner \"%1offen\", in dem jeder "
         "Benutzer sie jederzeit auf eine andere Datei richten kann; ihr wird nicht gefolgt",
         false, false},
        {"another account's link in that account's folder", "anderer/JOVSystem.ini",
         "dot/ziel-anderer.ini", false,
         "Die Verknüpfung \"%1anderer/JOVSystem.ini\" liegt im Ordner \"%1anderer\" des Benutzers "
         "\"nobody\", der sie jederzeit auf eine andere Datei richten kann; ihr wird nicht "
         "gefolgt",
         false, false},
        {"the user's link through another account's link on the way", "data/JOVTeam/JOVSystem.ini",
         "fremd-offen/JOVSystem.ini", false,
         "Die Verknüpfung \"%1team/conf\" gehört dem Benutzer \"nobody\", der sie im für alle "
         "offenen Ordner \"%1team\" jederzeit auf einen anderen Ordner richten kann; ihr wird "
         "nicht gefolgt",
         false, false},
        {"the user's link through root's link on the way", "data/JOVWeg/JOVSystem.ini",
         "dot/ziel-weg.ini", true, "", false, true},
        {"the user's link in root's folder open to a group with another member (2775)",
         "gruppe/eigen.ini", "dot/ziel-gruppe.ini", false,
         "Die Verknüpfung \"%1gruppe/eigen.ini\" kann jederzeit auf eine andere Datei gerichtet "
         "werden, ihr wird nicht gefolgt: In den Ordner \"%1gruppe\" dürfen auch die Mitglieder "
         "der Gruppe \"nogroup\" schreiben, der Ihr Benutzer nicht angehört",
         false, false},
        {"another account's link in that group folder", "gruppe/fremd.ini",
         "dot/ziel-gruppe-fremd.ini", false,
         "Die Verknüpfung \"%1gruppe/fremd.ini\" des Benutzers \"nobody\" kann jederzeit auf eine "
         "andere Datei gerichtet werden, ihr wird nicht gefolgt: In den Ordner \"%1gruppe\" "
         "dürfen auch die Mitglieder der Gruppe \"nogroup\" schreiben, der Ihr Benutzer nicht "
         "angehört",
         false, false},
        {"the user's link in the user's folder whose access list lets another account write",
         "liste/eigen.ini", "dot/ziel-liste.ini", false,
         "Die Verknüpfung \"%1liste/eigen.ini\" kann jederzeit auf eine andere Datei gerichtet "
         "werden, ihr wird nicht gefolgt: In den Ordner \"%1liste\" darf auch der Benutzer "
         "\"nobody\" schreiben",
         false, false},
        {"the user's link in the user's folder open to the user's own group (0775)",
         "privat/eigen.ini", "dot/ziel-privat.ini", true, "", false, true},
        {"root's link in root's folder (0755)", "verwaltet/wurzel.ini", "dot/ziel-verwaltet.ini",
         true, "", false, true},
    };
    for (const TSharedCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = h + QString::fromUtf8(c.Written);
        const QString real = h + QString::fromUtf8(c.Real);
        const QString realFolder = QFileInfo(real).path() + QLatin1Char('/');
        const struct stat before = LstatOf(real);
        const struct stat linkBefore = LstatOf(name);
        const std::map<QString, QByteArray> shared = Everything(realFolder);
        ASSERT_NE(before.st_ino, 0u);

        const TFileWriteResult written = WriteFileWhole(name, kFresh);
        EXPECT_EQ(written.Ok, c.Saved) << written.Reason.toStdString();
        const QString reason = QString::fromUtf8(c.Reason);
        EXPECT_EQ(written.Reason.toStdString(),
                  (reason.isEmpty() ? reason : reason.arg(h)).toStdString());
        EXPECT_EQ(written.OldKept, !c.Saved);
        EXPECT_EQ(ReadAll(real), c.Saved ? kFresh : kOld);
        // The file keeps its owner and rights (and its inode where it was written in place or not
        // at all); its folder holds what it held.
        const struct stat after = LstatOf(real);
        if (c.InPlace || !c.Saved) {
            EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        }
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        std::map<QString, QByteArray> expected = shared;
        if (c.Saved)
            expected[QFileInfo(real).fileName()] = kFresh;
        EXPECT_EQ(Everything(realFolder), expected);
        EXPECT_EQ(LstatOf(name).st_ino, linkBefore.st_ino) << "the link was replaced";

        // The reader judges what the writer judges, and a file others may write besides: what
        // it refuses it reads nothing of, for the writer's reason where the writer refused.
        const QString readWhyNot = OwnFileWhyNot(name);
        EXPECT_EQ(readWhyNot.isEmpty(), c.Read) << readWhyNot.toStdString();
        if (!c.Saved && !c.Read) {
            EXPECT_EQ(readWhyNot.toStdString(), (reason.arg(h) + QLatin1Char('.')).toStdString());
        }
        EXPECT_EQ(TIniFile(name).ReadSections().isEmpty(), !c.Read);

        // A log kept behind such a link: its lines are added where the file was written, or
        // refused for the same reason.
        if (LstatOf(name).st_ino && S_ISLNK(LstatOf(name).st_mode)) {
            const TFileWriteResult appended = AppendFileWhole(name, "eine Zeile\n");
            EXPECT_EQ(appended.Ok, c.Saved) << appended.Reason.toStdString();
            EXPECT_EQ(appended.Reason.toStdString(), written.Reason.toStdString());
            EXPECT_EQ(ReadAll(real), c.Saved ? kFresh + "eine Zeile\n" : kOld);
        }
    }
}
