// The one rule over folders and links, as a verdict apart from its wording: who besides the user
// and root may change a part of a way or a file the program reads as its own (all accounts, a
// group with another member, an access list entry, the owner of the folder; the sticky bit leaves
// others only their own entries), which part it is and whose. The walk is judged on real folders
// of real accounts; the German texts are judged from verdicts made by hand.

#include "testenv.h"
#include "uFileSave.h"
#include "uFolderTrust.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An account that is neither the test's nor root ("nobody", its group "nogroup").
constexpr uid_t kOther = 65534;

using TFault = TTrustVerdict::TFault;
using TSubject = TTrustVerdict::TSubject;
using TKind = TOtherWriters::TKind;

// Gives the path in the bytes the system calls expect. The array is a temporary, so its
// constData() may be used only inside the same full expression, as the calls below do; a stored
// pointer would dangle.
QByteArray NativeOf(const QString &APath)
{
    return QFile::encodeName(APath);
}

// What a case expects of the verdict; names "" are not checked.
struct TVerdictCase
{
    const char *Name;
    const char *Path; // under the home
    // Handed to WalkVerdict alone. OwnFileVerdict takes no rule, so in rows with OwnFile set this
    // value has no effect.
    TWayRule Rule;
    bool OwnFile; // asked as a file the program reads as its own
    // TFault::None marks a row the walk must trust. For such a row the loop checks that the text
    // is empty and a real path came back, and reads none of the fields below.
    TFault Fault;
    // Also settles whether a real path is expected: a refused link or way part leaves it empty, a
    // refused own file still gives it.
    TSubject Subject;
    const char *Part;   // under the home ("" when trusted)
    const char *Folder; // under the home
    const char *PartOwnerName;
    // Unlike the other two names, "" is checked here too: it stands for the account running the
    // test, so "liste/l" expects that account's name where "offen/l" expects "root".
    const char *FolderOwnerName;
    bool Sticky;
    TKind Writers;
    const char *WritersName;
};

} // namespace

// Root makes what other accounts and the administrator would have made in the account's home;
// the account judges each part.
TEST(TrustVerdict, TheWalkNamesThePartWhatIsWrongAndWhoseItIs)
{
    unpriv::TAccount account;
    QString error;
    ASSERT_TRUE(unpriv::Account(account, &error)) << error.toStdString();
    // Giving folders to uid 65534 and to root takes chown rights that only root has, so without a
    // separate account to drop to there is nothing to judge.
    if (!account.Dropped)
        GTEST_SKIP() << "the folders of other accounts need root to make";
    const unpriv::THome home(account);
    ASSERT_TRUE(home.Valid());
    // Names are appended to this path with no separator, so it has to end in a slash. The child
    // builds the same prefix from HOME and compares full paths as strings.
    const QString h = home.Path();
    // The chmod comes last because mkdir's mode is cut by the umask and does not carry bits such
    // as the set-group-id one; only so do 01777 and 02775 arrive exactly. An ASSERT in this lambda
    // leaves the lambda alone: the failure is recorded, but the test body goes on.
    const auto folder = [&](const QString &AName, uid_t AOwner, gid_t AGroup, mode_t AMode) {
        ASSERT_EQ(::mkdir(NativeOf(h + AName).constData(), 0700), 0) << AName.toStdString();
        ASSERT_EQ(::chown(NativeOf(h + AName).constData(), AOwner, AGroup), 0);
        ASSERT_EQ(::chmod(NativeOf(h + AName).constData(), AMode), 0);
    };
    // The file stays empty, since owner, mode and place are what is judged. AOwner serves as the
    // group number too. The mode is set after creation so that the umask cannot turn 0666 into
    // 0644.
    const auto file = [&](const QString &AName, uid_t AOwner, mode_t AMode) {
        QFile f(h + AName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << AName.toStdString();
        f.close();
        ASSERT_EQ(::chown(NativeOf(h + AName).constData(), AOwner, AOwner), 0);
        ASSERT_EQ(::chmod(NativeOf(h + AName).constData(), AMode), 0);
    };
    // Each link leads to the same absolute target, so cases differ only in the link's owner and
    // folder. lchown changes the link itself; chown would follow it and give "ziel" to the other
    // account.
    const auto link = [&](const QString &AName, uid_t AOwner) {
        ASSERT_EQ(::symlink(NativeOf(h + "ziel").constData(), NativeOf(h + AName).constData()), 0)
            << AName.toStdString();
        ASSERT_EQ(::lchown(NativeOf(h + AName).constData(), AOwner, AOwner), 0);
    };
    // The common target belongs to the account and nobody else may write it, so a refusal of a
    // link to it comes from the way and not from the file.
    file("ziel", account.Uid, 0600);
    folder("offen", 0, 0, 0777);
    link("offen/l", account.Uid);
    // With the sticky bit an account may rename or remove only its own entries here (the folder's
    // owner and root aside). That is why "st/fremd" is refused and "st/eigen" beside it is
    // trusted, though the folder is open to all.
    folder("st", 0, 0, 01777);
    link("st/fremd", kOther);
    link("st/eigen", account.Uid);
    file("st/fremd.ini", kOther, 0644);
    // Others have no write bit here, so the group 65534 is the sole source of doubt. The verdict
    // has to name that group and one member of it besides the user.
    folder("gruppe", 0, kOther, 02775);
    link("gruppe/l", account.Uid);
    file("gruppe/eigen.ini", account.Uid, 0600);
    // The mode 0755 lets nobody but the owner write. Whatever the verdict finds here must
    // therefore come from the access list set next, which a look at the plain mode would not
    // explain.
    folder("liste", account.Uid, account.Gid, 0755);
    // The entry for uid 65534 counts only as far as the mask allows, so the mask must hold w as
    // well. Once the list is set, the group bits of the mode show the mask: stat reports 0775
    // while the owning group still has only r-x. The row expects the kind Account for this reason,
    // not Group.
    acl_t acl = ::acl_from_text(
        QStringLiteral("u::rwx,u:%1:rwx,g::r-x,m::rwx,o::r-x").arg(kOther).toLatin1().constData());
    ASSERT_NE(acl, nullptr);
    // Needs a file system that keeps POSIX access lists. Where it has none the test stops here, as
    // the "liste/l" row would otherwise find a folder only its owner may write.
    ASSERT_EQ(::acl_set_file(NativeOf(h + "liste").constData(), ACL_TYPE_ACCESS, acl), 0);
    ::acl_free(acl);
    link("liste/l", account.Uid);
    // Nobody but its owner may write here, so the fault is FolderOfOther with no other writers to
    // name: the owner alone is enough to distrust the folder.
    folder("anderer", kOther, kOther, 0755);
    link("anderer/l", kOther);
    // Root counts like the user, so both root's folder and root's link in it are trusted as long
    // as no one else may write there.
    folder("verwaltet", 0, 0, 0755);
    link("verwaltet/l", 0);
    folder("privat", account.Uid, account.Gid, 0700);
    link("privat/l", account.Uid);
    // The folder around this file is closed (0700), which singles out the file's own mode: the
    // expected fault is FileWriters and not FolderWriters.
    file("privat/offen.ini", account.Uid, 0666);
    file("privat/eigen.ini", account.Uid, 0600);
    // The user's folder that the user's own group may write: safe only as long as the group
    // database can say who else belongs to the group.
    folder("eigengruppe", account.Uid, account.Gid, 02770);
    // Not a row of the child's table: whether this one is trusted depends on the machine's group
    // database, so the child judges it separately after the loop.
    link("eigengruppe/l", account.Uid);

    // The child is found by this name alone, so renaming the test below without changing the
    // string would leave nothing to run.
    const unpriv::TRunResult run = unpriv::RunTestAsAccount(
        account, home, QStringLiteral("TrustVerdict.DISABLED_EachPart"), {}, 60000);
    EXPECT_TRUE(run.Finished) << run.Output.toStdString();
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    // An exit code of 0 is not enough, because a run that matched no test or skipped it can end
    // with 0 as well. This line appears only when exactly one test ran and passed.
    EXPECT_TRUE(run.Output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        << run.Output.toStdString();
}

// The half of the test above that runs as the plain account. The DISABLED_ prefix keeps it out of
// an ordinary run, where the folders it expects under HOME do not exist; the parent asks for it by
// name once they are made.
TEST(TrustVerdict, DISABLED_EachPart)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    // The verdict takes the running account as the user. Were that root, the rows that set the
    // user apart from root would lose their meaning.
    ASSERT_NE(::geteuid(), 0u) << "rights bind no administrator";
    // cleanPath drops a trailing slash, so adding one gives exactly one. The paths in the verdicts
    // are compared as strings, and a doubled slash would make each of them differ.
    const QString h = QDir::cleanPath(qEnvironmentVariable("HOME")) + QLatin1Char('/');
    const QString self = AccountName(::geteuid());
    // Under Links only the links on the way are judged, and the subject is Link. Under Everything
    // each part counts, even a folder still to be made, and the subject is WayPart. The same
    // foreign link shows both: "st/fremd" gives FolderWriters under Links, "st/fremd/x" gives
    // LinkOfOther under Everything.
    const TWayRule links = TWayRule::Links;
    const TWayRule every = TWayRule::Everything;
    const TKind none = TKind::Nobody;
    // The rows expect the system to call the number 65534 "nobody" as a user and "nogroup" as a
    // group. Rows that end in TFault::None leave the remaining fields empty, since the loop does
    // not reach them. A new row needs its folder or file made by the parent test first.
    const std::vector<TVerdictCase> cases = {
        {"the user's link in root's folder open to all (0777)", "offen/l", links, false,
         TFault::FolderWriters, TSubject::Link, "offen/l", "offen", "", "root", false, TKind::All,
         ""},
        {"another account's link in root's sticky folder open to all (1777)", "st/fremd", links,
         false, TFault::FolderWriters, TSubject::Link, "st/fremd", "st", "nobody", "root", true,
         TKind::All, ""},
        {"the user's link in that sticky folder", "st/eigen", links, false, TFault::None,
         TSubject::Link, "", "", "", "", false, none, ""},
        {"the user's link in root's folder open to a group with another member (2775)", "gruppe/l",
         links, false, TFault::FolderWriters, TSubject::Link, "gruppe/l", "gruppe", "", "root",
         false, TKind::Group, "nogroup"},
        {"the user's link in the user's folder whose access list lets another account write",
         "liste/l", links, false, TFault::FolderWriters, TSubject::Link, "liste/l", "liste", "", "",
         false, TKind::Account, "nobody"},
        {"another account's link in that account's folder", "anderer/l", links, false,
         TFault::FolderOfOther, TSubject::Link, "anderer/l", "anderer", "nobody", "nobody", false,
         none, ""},
        {"root's link in root's folder (0755)", "verwaltet/l", links, false, TFault::None,
         TSubject::Link, "", "", "", "", false, none, ""},
        {"the user's link in the user's folder (0700)", "privat/l", links, false, TFault::None,
         TSubject::Link, "", "", "", "", false, none, ""},
        {"where every part counts: another account's link in root's sticky folder", "st/fremd/x",
         every, false, TFault::LinkOfOther, TSubject::WayPart, "st/fremd", "st", "nobody", "root",
         true, none, ""},
        {"where every part counts: a folder still to be made in another account's folder",
         "anderer/neu/x", every, false, TFault::FolderOfOther, TSubject::WayPart, "anderer/neu",
         "anderer", "", "nobody", false, none, ""},
        {"where every part counts: a folder still to be made in root's folder open to all",
         "offen/neu", every, false, TFault::FolderWriters, TSubject::WayPart, "offen/neu", "offen",
         "", "root", false, TKind::All, ""},
        {"where every part counts: a folder still to be made in root's sticky folder", "st/neu",
         every, false, TFault::None, TSubject::WayPart, "", "", "", "", false, none, ""},
        {"where every part counts: root's folder (0755)", "verwaltet/neu", every, false,
         TFault::None, TSubject::WayPart, "", "", "", "", false, none, ""},
        {"an own file of another account in a sticky folder", "st/fremd.ini", links, true,
         TFault::FileOfOther, TSubject::OwnFile, "st/fremd.ini", "st", "nobody", "root", true, none,
         ""},
        {"an own file of the user's in a folder a group with another member may write",
         "gruppe/eigen.ini", links, true, TFault::FolderWriters, TSubject::OwnFile,
         "gruppe/eigen.ini", "gruppe", "", "root", false, TKind::Group, "nogroup"},
        {"an own file of the user's that all may write (0666)", "privat/offen.ini", links, true,
         TFault::FileWriters, TSubject::OwnFile, "privat/offen.ini", "privat", "", "", false,
         TKind::All, ""},
        {"an own file of the user's only the user may write", "privat/eigen.ini", links, true,
         TFault::None, TSubject::Link, "", "", "", "", false, none, ""},
        {"an own file behind another account's link in a sticky folder", "st/fremd", links, true,
         TFault::FolderWriters, TSubject::Link, "st/fremd", "st", "nobody", "root", true,
         TKind::All, ""},
    };
    // Keeps an empty name empty instead of turning it into the home folder, which would be a wrong
    // but plausible path in a comparison.
    const auto under = [&](const char *AName) {
        return *AName ? h + QString::fromUtf8(AName) : QString();
    };
    for (const TVerdictCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = h + QString::fromUtf8(c.Path);
        // Declared anew for each case, so that a path from the case before cannot pass for an
        // answer in the isEmpty check.
        QString real;
        const TTrustVerdict v =
            c.OwnFile ? OwnFileVerdict(path, &real) : WalkVerdict(path, c.Rule, &real);
        EXPECT_EQ(int(v.Fault), int(c.Fault)) << v.Text().toStdString();
        // Trusted() has to agree with the fault for each row, since callers may ask either.
        EXPECT_EQ(v.Trusted(), c.Fault == TFault::None);
        // Only a refusal on the way leaves no file; an own file refused is named as reached.
        EXPECT_EQ(real.isEmpty(), c.Fault != TFault::None && c.Subject != TSubject::OwnFile)
            << real.toStdString();
        // A trusted verdict carries no text, and its other fields are not part of what is
        // promised, so the row ends here.
        if (v.Trusted()) {
            EXPECT_EQ(v.Text(), QString());
            continue;
        }
        EXPECT_EQ(int(v.Subject), int(c.Subject));
        // Way repeats the path as it was asked, while Part is the piece found at fault. For
        // "st/fremd/x" Way ends in "x" and Part is "st/fremd".
        EXPECT_EQ(v.Way, path);
        EXPECT_EQ(v.Part, under(c.Part));
        EXPECT_EQ(v.Folder, under(c.Folder));
        if (*c.PartOwnerName) {
            EXPECT_EQ(v.PartOwnerName, QString::fromUtf8(c.PartOwnerName));
        }
        // The folder's owner is checked in each refused row, with the account itself standing in
        // where the row names nobody.
        EXPECT_EQ(v.FolderOwnerName,
                  *c.FolderOwnerName ? QString::fromUtf8(c.FolderOwnerName) : self);
        EXPECT_EQ(v.Sticky, c.Sticky);
        // Compared even where the kind is Nobody: in a fault that rests on ownership alone, such
        // as FolderOfOther, no further writers may be reported.
        EXPECT_EQ(int(v.Writers.Kind), int(c.Writers));
        if (*c.WritersName) {
            EXPECT_EQ(v.Writers.Name, QString::fromUtf8(c.WritersName));
        }
        // A group by itself is no fault; another member of it is. With LookUpError 0 the named
        // member comes from a look-up that worked and not from a failure counted as a refusal.
        if (c.Writers == TKind::Group) {
            EXPECT_FALSE(v.Writers.Member.isEmpty()) << "the other member is named";
            EXPECT_EQ(v.Writers.LookUpError, 0);
        }
        // Only the presence of a text matters here. The wording is compared word for word in the
        // next test, on verdicts that need no other accounts.
        EXPECT_FALSE(v.Text().isEmpty());
    }

    // The user's folder the user's own group may write: another member counts, and so does a
    // group database that cannot say who belongs to the group.
    struct TAnswerAgain
    {
        // Ends the forced look-up failure however the scope is left, even if the verdict throws
        // between setting and clearing it; otherwise later look-ups would go on failing.
        ~TAnswerAgain() { SetAccountLookUpFailure(0); }
    } again;
    // The owner and group are read from the folder itself, because the numbers are needed below as
    // the expected names when no look-up works.
    const struct stat st = [&] {
        struct stat s
        {
        };
        ::stat(NativeOf(h + "eigengruppe").constData(), &s);
        return s;
    }();
    // Asked before any failure is forced, so it is the machine's true answer. It decides what the
    // round with failure 0 may expect.
    const bool othersInGroup = !OtherMemberOf(st.st_gid).Name.isEmpty();
    // 0 stands for a working database. The two errors make sure that a look-up that fails counts
    // as "others may belong to it" and that the code is passed on as it is, EIO as EIO and ENOMEM
    // as ENOMEM.
    for (const int failure : {0, EIO, ENOMEM}) {
        SCOPED_TRACE(failure);
        SetAccountLookUpFailure(failure);
        const TTrustVerdict v = WalkVerdict(h + "eigengruppe/l", links);
        // Cleared before the checks, whose own calls should find a working database. The verdict
        // already holds its names as text by now, so the checks below still see what the failure
        // left in it.
        SetAccountLookUpFailure(0);
        // Only this combination is trusted: the database answers, and nobody else is in the group.
        // If the group does have another member, failure 0 goes on to the checks below and must be
        // refused with LookUpError 0.
        if (failure == 0 && !othersInGroup) {
            EXPECT_TRUE(v.Trusted()) << v.Text().toStdString();
            continue;
        }
        ASSERT_EQ(int(v.Fault), int(TFault::FolderWriters));
        EXPECT_EQ(int(v.Writers.Kind), int(TKind::Group));
        EXPECT_EQ(v.Writers.LookUpError, failure);
        EXPECT_EQ(v.Part, h + "eigengruppe/l");
        if (failure != 0) {
            // Nothing could be looked up: the group and its folder's owner go by their numbers.
            EXPECT_EQ(v.Writers.Name, QString::number(st.st_gid));
            EXPECT_EQ(v.FolderOwnerName, QString::number(st.st_uid));
            // An empty member alone could also mean that nobody else is in the group; LookUpError
            // is what tells the two apart.
            EXPECT_TRUE(v.Writers.Member.isEmpty());
        }
    }
}

// The texts made from verdicts: each fault of each subject, told with whose the part is and the
// way out.
TEST(TrustVerdict, TheTextsAreMadeFromTheVerdict)
{
    // The true user number is used because the texts speak of "Ihrem Benutzer" for the user's own
    // parts, which only works if the verdict's owner is the account running the test.
    const uid_t self = ::geteuid();
    const uid_t other = self + 1; // another account, never root (whose folders read otherwise)
    TOtherWriters all;
    all.Kind = TKind::All;
    all.Path = QStringLiteral("/h/offen");
    all.Folder = true;
    TOtherWriters group;
    group.Kind = TKind::Group;
    group.Name = QStringLiteral("team");
    group.Member = QStringLiteral("o");
    group.Path = QStringLiteral("/h/team");
    group.Folder = true;
    // The same group with the member unknown and an error set. The text then no longer claims that
    // others belong to the group but says that this could not be found out, and adds the error.
    TOtherWriters groupUnknown = group;
    groupUnknown.Member.clear();
    groupUnknown.LookUpError = EIO;
    TOtherWriters account;
    account.Kind = TKind::Account;
    account.Name = QStringLiteral("o");
    account.Path = QStringLiteral("/h/liste");
    account.Folder = true;
    // Elsewhere holds a second path to the same folder. The text then says that the folder is
    // read-only at the path asked but writable through "/w/offen", so the writers still count.
    TOtherWriters readOnly = all;
    readOnly.Elsewhere = QStringLiteral("/w/offen");
    // With Folder false the sentence begins "In die Datei" instead of "In den Ordner".
    TOtherWriters fileAll = all;
    fileAll.Path = QStringLiteral("/h/privat/a.ini");
    fileAll.Folder = false;

    // Fills a verdict by hand without touching the disk, so none of the paths has to exist. The
    // fields not passed in are the same for each case, which leaves a difference in the text to
    // the arguments.
    const auto made = [&](TSubject ASubject, TFault AFault, const char *APart, const char *AFolder,
                          uid_t APartOwner, uid_t AFolderOwner, bool ASticky,
                          const TOtherWriters &AWriters) {
        TTrustVerdict v;
        v.Subject = ASubject;
        v.Fault = AFault;
        v.Way = QStringLiteral("/h/data/JOVSystem");
        v.Part = QString::fromUtf8(APart);
        v.Folder = QString::fromUtf8(AFolder);
        // Set for the subject Link only. The LinkOfOther case is a WayPart and leaves this false,
        // yet its text speaks of a link: there the fault decides the wording.
        v.PartIsLink = ASubject == TSubject::Link;
        v.Last = true;
        // Shows up only in the text of the LinkOfOther case, as "sie zeigt auf".
        v.LinkTarget = QStringLiteral("/h/echt");
        v.PartOwner = APartOwner;
        // The name "u" must not turn up in any of the expected texts: the user's own parts are
        // told as "Ihrem Benutzer" or without an owner, and only "o" is named.
        v.PartOwnerName = APartOwner == self ? QStringLiteral("u") : QStringLiteral("o");
        v.FolderOwner = AFolderOwner;
        v.FolderOwnerName = AFolderOwner == self ? QStringLiteral("u") : QStringLiteral("o");
        v.Sticky = ASticky;
        v.Writers = AWriters;
        return v;
    };
    struct TTextCase
    {
        const char *Name;
        TTrustVerdict Verdict;
        QString Text;
    };
    // Whole texts are compared, so a changed word in a message must be changed here too. A refused
    // link's text ends without a full stop, hence the chopped(1) on the error text. The way out
    // depends on the owner: the user's own folder gets a chmod command, a folder of "o" sends the
    // user to an administrator. In both, "data" is the last name of the part, taken from
    // "/h/offen/data" or "/h/team/data".
    const std::vector<TTextCase> cases = {
        {"nothing wrong", TTrustVerdict(), QString()},
        {"a link in another account's folder",
         made(TSubject::Link, TFault::FolderOfOther, "/h/o/l", "/h/o", other, other, false, {}),
         "Die Verknüpfung \"/h/o/l\" liegt im Ordner \"/h/o\" des Benutzers \"o\", der sie "
         "jederzeit auf eine andere Datei richten kann; ihr wird nicht gefolgt"},
        {"a link in a folder all may write",
         made(TSubject::Link, TFault::FolderWriters, "/h/offen/l", "/h/offen", self, self, false,
              all),
         "Die Verknüpfung \"/h/offen/l\" liegt im Ordner \"/h/offen\", in dem jeder Benutzer sie "
         "jederzeit auf eine andere Datei richten kann; ihr wird nicht gefolgt"},
        {"another account's link in a sticky folder all may write",
         made(TSubject::Link, TFault::FolderWriters, "/h/st/l", "/h/st", other, self, true, all),
         "Die Verknüpfung \"/h/st/l\" gehört dem Benutzer \"o\", der sie im für alle offenen "
         "Ordner \"/h/st\" jederzeit auf eine andere Datei richten kann; ihr wird nicht gefolgt"},
        {"another account's link in a folder a group with another member may write",
         made(TSubject::Link, TFault::FolderWriters, "/h/team/l", "/h/team", other, self, false,
              group),
         "Die Verknüpfung \"/h/team/l\" des Benutzers \"o\" kann jederzeit auf eine andere Datei "
         "gerichtet werden, ihr wird nicht gefolgt: In den Ordner \"/h/team\" dürfen auch die "
         "Mitglieder der Gruppe \"team\" schreiben, der außer Ihrem Benutzer weitere Benutzer "
         "angehören"},
        {"the user's link in a folder an access list opens to another account",
         made(TSubject::Link, TFault::FolderWriters, "/h/liste/l", "/h/liste", self, self, false,
              account),
         "Die Verknüpfung \"/h/liste/l\" kann jederzeit auf eine andere Datei gerichtet werden, "
         "ihr wird nicht gefolgt: In den Ordner \"/h/liste\" darf auch der Benutzer \"o\" "
         "schreiben"},
        {"the user's link in a group's folder whose members could not be looked up",
         made(TSubject::Link, TFault::FolderWriters, "/h/team/l", "/h/team", self, self, false,
              groupUnknown),
         "Die Verknüpfung \"/h/team/l\" kann jederzeit auf eine andere Datei gerichtet werden, ihr "
         "wird nicht gefolgt: In den Ordner \"/h/team\" dürfen auch die Mitglieder der Gruppe "
         "\"team\" schreiben; ob ihr außer Ihrem Benutzer weitere Benutzer angehören, konnte die "
         "Benutzerverwaltung nicht sagen: " +
             FileErrorText(EIO).chopped(1)},
        {"a part of the way in another account's folder",
         made(TSubject::WayPart, TFault::FolderOfOther, "/h/o/data", "/h/o", self, other, false,
              {}),
         "Auf dem Weg zu \"/h/data/JOVSystem\" liegt der Ordner \"/h/o\" des Benutzers \"o\"; er "
         "kann darin jederzeit umbenennen und ersetzen, was zum Datenordner führt. Bitte legen "
         "Sie den Datenordner an einen Ort Ihres Benutzers. Oder wählen Sie mit XDG_DATA_HOME "
         "einen anderen Ort für die Datenordner."},
        {"another account's link on the way",
         made(TSubject::WayPart, TFault::LinkOfOther, "/h/st/data", "/h/st", other, self, true, {}),
         "Auf dem Weg zu \"/h/data/JOVSystem\" liegt die Verknüpfung \"/h/st/data\" des Benutzers "
         "\"o\" (sie zeigt auf \"/h/echt\"); er kann sie jederzeit auf einen anderen Ordner "
         "richten, ihr wird nicht gefolgt. Bitte ersetzen Sie sie durch einen Ordner oder eine "
         "Verknüpfung Ihres Benutzers. Oder wählen Sie mit XDG_DATA_HOME einen anderen Ort für die "
         "Datenordner."},
        {"a part of the way in the user's folder all may write, bound read-only here",
         made(TSubject::WayPart, TFault::FolderWriters, "/h/offen/data", "/h/offen", self, self,
              false, readOnly),
         "Auf dem Weg zu \"/h/data/JOVSystem\" liegt der Ordner \"/h/offen\". In den Ordner "
         "\"/h/offen\" (hier nur lesbar eingebunden, über \"/w/offen\" aber beschreibbar) darf "
         "jeder Benutzer schreiben. So kann ein anderer Benutzer dort \"data\" jederzeit "
         "umbenennen und durch etwas Eigenes ersetzen. Der Ordner gehört Ihrem Benutzer; so "
         "nehmen Sie den anderen Benutzern dieses Recht: chmod go-w \"/h/offen\" (und setfacl -b "
         "\"/h/offen\", wenn eine Zugriffsliste es gibt)."},
        {"a part of the way in root's folder a group may write",
         made(TSubject::WayPart, TFault::FolderWriters, "/h/team/data", "/h/team", self, other,
              false, group),
         "Auf dem Weg zu \"/h/data/JOVSystem\" liegt der Ordner \"/h/team\". In den Ordner "
         "\"/h/team\" dürfen auch die Mitglieder der Gruppe \"team\" schreiben, der außer Ihrem "
         "Benutzer weitere Benutzer angehören. So kann ein anderer Benutzer dort \"data\" "
         "jederzeit umbenennen und durch etwas Eigenes ersetzen. Der Ordner gehört dem Benutzer "
         "\"o\"; bitte lassen Sie einen Administrator den Mitgliedern der Gruppe \"team\" dieses "
         "Recht nehmen. Oder wählen Sie mit XDG_DATA_HOME einen anderen Ort für die "
         "Datenordner."},
        {"an own file of another account",
         made(TSubject::OwnFile, TFault::FileOfOther, "/h/st/a.ini", "/h/st", other, self, true,
              {}),
         "Die Datei \"/h/st/a.ini\" gehört dem Benutzer \"o\", der sie jederzeit ändern kann; das "
         "Programm liest nichts davon."},
        {"an own file in another account's folder",
         made(TSubject::OwnFile, TFault::FolderOfOther, "/h/o/a.ini", "/h/o", self, other, false,
              {}),
         "Die Datei \"/h/o/a.ini\" liegt im Ordner \"/h/o\" des Benutzers \"o\", der sie jederzeit "
         "ersetzen kann; das Programm liest nichts davon."},
        {"an own file in a folder an access list opens to another account",
         made(TSubject::OwnFile, TFault::FolderWriters, "/h/liste/a.ini", "/h/liste", self, self,
              false, account),
         "Die Datei \"/h/liste/a.ini\" liegt im Ordner \"/h/liste\". In den Ordner \"/h/liste\" "
         "darf auch der Benutzer \"o\" schreiben. So kann ein anderer Benutzer sie jederzeit "
         "ersetzen; das Programm liest nichts davon."},
        {"an own file all may write",
         made(TSubject::OwnFile, TFault::FileWriters, "/h/privat/a.ini", "/h/privat", self, self,
              false, fileAll),
         "In die Datei \"/h/privat/a.ini\" darf jeder Benutzer schreiben. So kann ein anderer "
         "Benutzer sie verändert haben; das Programm liest nichts davon."},
    };
    for (const TTextCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Verdict.Text().toStdString(), c.Text.toStdString());
    }
    // Whom() gives the writers in the dative, to fit sentences such as "so nehmen Sie den anderen
    // Benutzern dieses Recht". The forms are checked alone here because the Account one occurs in
    // none of the cases above.
    EXPECT_EQ(all.Whom(), QStringLiteral("den anderen Benutzern"));
    EXPECT_EQ(group.Whom(), QStringLiteral("den Mitgliedern der Gruppe \"team\""));
    EXPECT_EQ(account.Whom(), QStringLiteral("dem Benutzer \"o\""));
    // A freshly made object names no writers, so its text has to be empty.
    EXPECT_EQ(TOtherWriters().Text(), QString());
}

namespace {

// What a case expects of the verdict on an own file not made yet; names "" are not checked.
struct TMissingCase
{
    const char *Name;
    const char *Path; // under the home: the name the program reads and would write
    // With TFault::None the fields below are not read.
    TFault Fault;
    // Where a link leads elsewhere this is the place reached and not the name asked:
    // "daten/zumanderen.ini" expects "anderer/JOVSystem.ini".
    const char *Part;   // under the home: the file as the system would reach it
    const char *Folder; // under the home
    const char *FolderOwnerName;
    TKind Writers;
    // Read only where Writers is Group; the true in the other rows carries no meaning.
    bool UserInGroup;
};

} // namespace

// An own file not made yet (the settings, a layout, the language file behind the user's link) is
// judged by the folder it would be made in, before anything is made: root makes the folders of
// other accounts and root's own in the account's home, the account judges each name.
TEST(TrustVerdict, AnOwnFileNotMadeYetIsJudgedByTheFolderItWouldBeMadeIn)
{
    unpriv::TAccount account;
    QString error;
    ASSERT_TRUE(unpriv::Account(account, &error)) << error.toStdString();
    if (!account.Dropped)
        GTEST_SKIP() << "the folders of other accounts need root to make";
    const unpriv::THome home(account);
    ASSERT_TRUE(home.Valid());
    const QString h = home.Path();
    const auto folder = [&](const QString &AName, uid_t AOwner, gid_t AGroup, mode_t AMode) {
        ASSERT_EQ(::mkdir(NativeOf(h + AName).constData(), 0700), 0) << AName.toStdString();
        ASSERT_EQ(::chown(NativeOf(h + AName).constData(), AOwner, AGroup), 0);
        ASSERT_EQ(::chmod(NativeOf(h + AName).constData(), AMode), 0);
    };
    // The target is stored as given, so a relative one is resolved from the folder the link lies
    // in and not from the working folder. The links belong to the account, which leaves the place
    // they lead to as the thing judged.
    const auto link = [&](const QString &AName, const char *ATarget) {
        ASSERT_EQ(::symlink(ATarget, NativeOf(h + AName).constData()), 0) << AName.toStdString();
        ASSERT_EQ(::lchown(NativeOf(h + AName).constData(), account.Uid, account.Gid), 0);
    };
    // Open to all and owned by another account at once. The ownership is reported first: the rows
    // expect FolderOfOther with no writers, not FolderWriters with All.
    folder("anderer", kOther, kOther, 0777);
    folder("offen", 0, 0, 0777);
    folder("st", 0, 0, 01777);
    folder("verwaltet", 0, 0, 0755);
    folder("fremdgruppe", 0, kOther, 02775);
    // The row for this folder expects trust, which holds only while the account's group has no
    // other member. Its counterpart "fremdgruppe" has the same mode and differs in the group
    // alone.
    folder("eigengruppe", 0, account.Gid, 02775);
    folder("daten", account.Uid, account.Gid, 0700);
    // mkdir makes one level only, so "daten" has to exist before this call.
    folder("daten/echt", account.Uid, account.Gid, 0700);
    // From "daten" this leads to "anderer/JOVSystem.ini" under the home, a file that does not
    // exist: the link is the user's own, the folder behind it is not.
    link("daten/zumanderen.ini", "../anderer/JOVSystem.ini");
    // Resolves to "daten/echt/JOVSystem.ini". The detour through "." and ".." stays within the
    // account's folders, so it must not count against the way.
    link("daten/eigen.ini", "./echt/../echt/JOVSystem.ini");
    // Nothing here makes a folder "fehlt", so even the folder that would hold the file is absent.
    // The row still expects trust and a path for the file.
    link("daten/insleere.ini", "../fehlt/JOVSystem.ini");

    const unpriv::TRunResult run = unpriv::RunTestAsAccount(
        account, home, QStringLiteral("TrustVerdict.DISABLED_EachOwnFileNotMadeYet"), {}, 60000);
    EXPECT_TRUE(run.Finished) << run.Output.toStdString();
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("[  PASSED  ] 1 test")))
        << run.Output.toStdString();
    // The judging made nothing anywhere.
    EXPECT_EQ(QDir(h + "anderer").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
    // The second place a link of this test leads to; a file left here would show that judging had
    // already created what it was asked about.
    EXPECT_EQ(QDir(h + "daten/echt").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
}

// Runs as the account, started by name from the test above. None of the files asked about exists,
// so each verdict rests on the folder that would hold the file once links are followed.
TEST(TrustVerdict, DISABLED_EachOwnFileNotMadeYet)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    ASSERT_NE(::geteuid(), 0u) << "rights bind no administrator";
    const QString h = QDir::cleanPath(qEnvironmentVariable("HOME")) + QLatin1Char('/');
    const QString self = AccountName(::geteuid());
    const TKind none = TKind::Nobody;
    // The refused rows come in by each way a folder can fail: its owner, all accounts, a group.
    // The trusted ones cover the near misses, such as the sticky folder, where a file made by the
    // user could not be replaced by others.
    const std::vector<TMissingCase> cases = {
        {"in another account's folder open to all (0777)", "anderer/JOVSystem.ini",
         TFault::FolderOfOther, "anderer/JOVSystem.ini", "anderer", "nobody", none, true},
        {"behind the user's relative link into another account's folder", "daten/zumanderen.ini",
         TFault::FolderOfOther, "anderer/JOVSystem.ini", "anderer", "nobody", none, true},
        {"in root's folder open to all (0777)", "offen/InfoView.xml", TFault::FolderWriters,
         "offen/InfoView.xml", "offen", "root", TKind::All, true},
        {"in root's folder open to the group of another account, which the user is not in (2775)",
         "fremdgruppe/JOVSystem_de.lng", TFault::FolderWriters, "fremdgruppe/JOVSystem_de.lng",
         "fremdgruppe", "root", TKind::Group, false},
        {"in root's sticky folder open to all (1777)", "st/JOVSystem.ini", TFault::None, "", "", "",
         none, true},
        {"in root's folder (0755)", "verwaltet/JOVSystem.ini", TFault::None, "", "", "", none,
         true},
        {"in root's folder open to the user's own group alone (2775)", "eigengruppe/JOVSystem.ini",
         TFault::None, "", "", "", none, true},
        {"in the user's folder (0700)", "daten/JOVSystem.ini", TFault::None, "", "", "", none,
         true},
        {"behind the user's link with \".\" and \"..\" to the user's folder", "daten/eigen.ini",
         TFault::None, "", "", "", none, true},
        {"behind the user's link into a folder that is not there", "daten/insleere.ini",
         TFault::None, "", "", "", none, true},
    };
    const auto under = [&](const char *AName) {
        return *AName ? h + QString::fromUtf8(AName) : QString();
    };
    for (const TMissingCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = h + QString::fromUtf8(c.Path);
        QString real;
        const TTrustVerdict v = OwnFileVerdict(path, &real);
        EXPECT_EQ(int(v.Fault), int(c.Fault)) << v.Text().toStdString();
        // Holds for refused names as well, unlike a refusal on the way in the walk above: a
        // missing own file still has a place where it would be made.
        EXPECT_FALSE(real.isEmpty()) << "the file is named as the system would reach it";
        if (v.Trusted()) {
            // OwnFileWhyNot has to give the same answer as the verdict: nothing for a trusted file
            // here, and the verdict's own text for a refused one below.
            EXPECT_EQ(OwnFileWhyNot(path), QString());
            continue;
        }
        // Separates a file not made yet from one that exists in the same folder; the text depends
        // on it.
        EXPECT_TRUE(v.Missing);
        EXPECT_EQ(int(v.Subject), int(TSubject::OwnFile));
        EXPECT_EQ(v.Part, under(c.Part));
        EXPECT_EQ(real, under(c.Part));
        EXPECT_EQ(v.Folder, under(c.Folder));
        // The file has no owner yet, so the verdict names the user, who would own it once it is
        // made.
        EXPECT_EQ(v.PartOwnerName, self);
        EXPECT_EQ(v.FolderOwnerName, QString::fromUtf8(c.FolderOwnerName));
        EXPECT_EQ(int(v.Writers.Kind), int(c.Writers));
        // UserInGroup matters only for a group. In "fremdgruppe" it has to be false: the account
        // is not in group 65534, so each member is somebody else.
        if (c.Writers == TKind::Group) {
            EXPECT_EQ(v.Writers.UserInGroup, c.UserInGroup);
        }
        EXPECT_EQ(OwnFileWhyNot(path), v.Text());
        EXPECT_TRUE(v.Text().contains(QStringLiteral("ist noch nicht vorhanden")))
            << v.Text().toStdString();
    }
}

// The texts of a missing own file, and of a group the user does not belong to: every member is
// another account, so the text says that the user is not one of them.
TEST(TrustVerdict, AMissingFileAndAGroupOfOthersAreToldTruly)
{
    TOtherWriters all;
    all.Kind = TKind::All;
    all.Path = QStringLiteral("/h/offen");
    all.Folder = true;
    TOtherWriters others;
    others.Kind = TKind::Group;
    others.Name = QStringLiteral("o");
    others.Member = QStringLiteral("o");
    others.Path = QStringLiteral("/h/gruppe");
    others.Folder = true;
    // This changes the sentence from "der außer Ihrem Benutzer weitere Benutzer angehören" to "der
    // Ihr Benutzer nicht angehört".
    others.UserInGroup = false;
    TOtherWriters othersUnknown = others;
    othersUnknown.Member.clear();
    // With the user outside the group the doubt is only about who its members are, so the text
    // says that and not that others might belong to it besides the user.
    othersUnknown.LookUpError = EIO;

    // Way and Part differ on purpose. The expected texts name the place reached, such as
    // "/h/o/JOVSystem.ini", and not the name asked under "/h/daten".
    const auto missing = [](TFault AFault, const char *AFolder, const TOtherWriters &AWriters) {
        TTrustVerdict v;
        v.Subject = TSubject::OwnFile;
        v.Fault = AFault;
        v.Missing = true;
        v.Way = QStringLiteral("/h/daten/JOVSystem.ini");
        v.Folder = QString::fromUtf8(AFolder);
        v.Part = v.Folder + QStringLiteral("/JOVSystem.ini");
        v.FolderOwnerName = QStringLiteral("o");
        v.Writers = AWriters;
        return v;
    };
    TTrustVerdict link;
    link.Subject = TSubject::Link;
    link.Fault = TFault::FolderWriters;
    link.Part = QStringLiteral("/h/gruppe/l");
    link.Folder = QStringLiteral("/h/gruppe");
    // The owner must be an account other than the one running the test, or the text could leave
    // out "des Benutzers \"o\"". When the test itself runs as 65534, 65533 is taken instead.
    link.PartOwner = ::geteuid() == kOther ? kOther - 1 : kOther;
    link.PartOwnerName = QStringLiteral("o");
    link.Last = true;
    link.Writers = others;
    struct TTextCase
    {
        const char *Name;
        // The text is made when the table is built, since some rows come from a whole verdict and
        // others from the writers alone. Told is the wording expected.
        QString Text;
        QString Told;
    };
    // A missing file is told in the conditional ("würde", "könnte") and ends with nothing being
    // made there, where an existing one ends with nothing being read. The writers' sentence has
    // its own full stop when it stands alone; inside the link's text, which ends without one, it
    // is dropped.
    const std::vector<TTextCase> cases = {
        {"a file not made yet in another account's folder",
         missing(TFault::FolderOfOther, "/h/o", {}).Text(),
         "Die Datei \"/h/o/JOVSystem.ini\" ist noch nicht vorhanden; sie würde im Ordner \"/h/o\" "
         "des Benutzers \"o\" angelegt, der sie jederzeit ersetzen könnte. Das Programm legt dort "
         "nichts an."},
        {"a file not made yet in a folder all may write",
         missing(TFault::FolderWriters, "/h/offen", all).Text(),
         "Die Datei \"/h/offen/JOVSystem.ini\" ist noch nicht vorhanden; sie würde im Ordner "
         "\"/h/offen\" angelegt. In den Ordner \"/h/offen\" darf jeder Benutzer schreiben. So "
         "könnte ein anderer Benutzer sie jederzeit ersetzen; das Programm legt dort nichts an."},
        {"a group the user is not in", others.Text(),
         "In den Ordner \"/h/gruppe\" dürfen auch die Mitglieder der Gruppe \"o\" schreiben, der "
         "Ihr Benutzer nicht angehört."},
        {"a group the user is not in, whose members could not be looked up", othersUnknown.Text(),
         "In den Ordner \"/h/gruppe\" dürfen auch die Mitglieder der Gruppe \"o\" schreiben, der "
         "Ihr Benutzer nicht angehört; wer ihr angehört, konnte die Benutzerverwaltung nicht "
         "sagen: " +
             FileErrorText(EIO)},
        {"another account's link in a folder of that account's group", link.Text(),
         "Die Verknüpfung \"/h/gruppe/l\" des Benutzers \"o\" kann jederzeit auf eine andere "
         "Datei gerichtet werden, ihr wird nicht gefolgt: In den Ordner \"/h/gruppe\" dürfen auch "
         "die Mitglieder der Gruppe \"o\" schreiben, der Ihr Benutzer nicht angehört"},
    };
    for (const TTextCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Text.toStdString(), c.Told.toStdString());
    }
}
