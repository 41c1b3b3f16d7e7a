#include "uFolderTrust.h"

#include "uFilePath.h"
#include "uFileSave.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include <acl/libacl.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------- mounts

// "\040" and its kind in a field of the mount table.
QByteArray MountField(const QByteArray &AField)
{
    QByteArray out;
    for (qsizetype i = 0; i < AField.size(); ++i) {
        if (AField[i] == '\\' && i + 3 < AField.size()) {
            out += char(AField.mid(i + 1, 3).toInt(nullptr, 8));
            i += 3;
        } else {
            out += AField[i];
        }
    }
    return out;
}

// Whether APath lies at or below AFolder (both real paths).
bool Below(const QByteArray &APath, const QByteArray &AFolder)
{
    return AFolder == "/" || APath == AFolder || APath.startsWith(AFolder + '/');
}

// APath (at or below AFolder) as seen from ABase in place of AFolder.
QByteArray Moved(const QByteArray &APath, const QByteArray &AFolder, const QByteArray &ABase)
{
    const QByteArray rest = AFolder == "/" ? APath : APath.mid(AFolder.size());
    QByteArray moved = (ABase == "/" ? QByteArray() : ABase) + (rest == "/" ? QByteArray() : rest);
    return moved.isEmpty() ? QByteArray("/") : moved;
}

// Another way to the folder or file (AReal, a real path; AStat its stat) on a read-only mount
// through which it can be written: its file system mounted writable elsewhere, under a path that
// still leads to it. Empty when there is none: a folder bound read-only onto itself has no such
// way, while root's folder bound read-only elsewhere keeps its own.
QByteArray WritableElsewhere(const QByteArray &AReal, const struct stat &AStat)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return AReal; // not known: judged by its rights
    struct TMount
    {
        QByteArray Root; // the mounted folder, as a path in its file system
        QByteArray Point;
        bool Writable;
    };
    std::vector<TMount> mounts;
    const QByteArray device =
        QByteArray::number(major(AStat.st_dev)) + ':' + QByteArray::number(minor(AStat.st_dev));
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 6 || fields[2] != device)
            continue;
        mounts.push_back(
            {MountField(fields[3]), MountField(fields[4]), fields[5].split(',').contains("rw")});
    }
    // The mount the path lies on: the deepest one, the last mounted of those at one point.
    const TMount *on = nullptr;
    for (const TMount &mount : mounts)
        if (Below(AReal, mount.Point) && (!on || mount.Point.size() >= on->Point.size()))
            on = &mount;
    if (!on)
        return AReal;
    const QByteArray inFileSystem = Moved(AReal, on->Point, on->Root);
    for (const TMount &mount : mounts) {
        if (!mount.Writable || !Below(inFileSystem, mount.Root))
            continue;
        QByteArray way = Moved(inFileSystem, mount.Root, mount.Point);
        struct stat st
        {
        };
        struct statvfs vfs
        {
        };
        if (::stat(way.constData(), &st) == 0 && st.st_dev == AStat.st_dev &&
            st.st_ino == AStat.st_ino && ::statvfs(way.constData(), &vfs) == 0 &&
            (vfs.f_flag & ST_RDONLY) == 0)
            return way;
    }
    return QByteArray();
}

bool OnReadOnlyMount(const QByteArray &APath)
{
    struct statvfs vfs
    {
    };
    return ::statvfs(APath.constData(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0;
}

// ---------------------------------------------------------------- the way

const QString &Elsewhere()
{
    static const QString text = QStringLiteral(" Oder wählen Sie mit XDG_DATA_HOME einen anderen "
                                               "Ort für die Datenordner.");
    return text;
}

// The verdict on an own file in whole sentences (OwnFileWhyNot), empty when it is trusted.
QString OwnFileText(const TTrustVerdict &AVerdict)
{
    if (AVerdict.Trusted())
        return QString();
    // A link's text ends a clause; here it stands as a sentence of its own.
    return AVerdict.Subject == TTrustVerdict::TSubject::Link ? AVerdict.Text() + QLatin1Char('.')
                                                             : AVerdict.Text();
}

// Who besides this user and root may change an entry of the real folder AFolder (AFolderStat its
// stat): make, rename, remove or replace it. AEntryOwner owns the entry (this user for one still
// to be made). The folder's owner may, when it is another account; else whoever may write into
// the folder (OtherWriters), except that the sticky bit leaves them only their own entries.
struct TEntryChangers
{
    bool OwnerOther = false; // the folder is another account's
    TOtherWriters Writers;   // others who may write into the folder and so change the entry
    bool Nobody() const { return !OwnerOther && Writers.Empty(); }
};

TEntryChangers EntryChangers(const QString &AFolder, const struct stat &AFolderStat,
                             uid_t AEntryOwner)
{
    TEntryChangers changers;
    if (!TrustedAccount(AFolderStat.st_uid)) {
        changers.OwnerOther = true;
        return changers;
    }
    if ((AFolderStat.st_mode & S_ISVTX) != 0 && TrustedAccount(AEntryOwner))
        return changers;
    changers.Writers = OtherWriters(AFolder, AFolderStat);
    return changers;
}

// The verdict on the entry APath (AStat its lstat) of the real folder AFolder (AFolderStat its
// stat): who besides this user and root may change it (EntryChangers). Where only links count,
// a link is judged; where every part counts, each part, and a link of another account besides
// (it leads wherever that account wants). (The system itself follows no link of another account
// in a folder open to all when it is set to protect them; the writer of own files reads the links
// itself, so it keeps that rule on its own.) The verdict's way and last-part flag are the
// caller's.
TTrustVerdict JudgePart(TWayRule ARule, const QString &APath, const struct stat &AStat,
                        const QString &AFolder, const struct stat &AFolderStat)
{
    TTrustVerdict verdict;
    verdict.Subject =
        ARule == TWayRule::Links ? TTrustVerdict::TSubject::Link : TTrustVerdict::TSubject::WayPart;
    verdict.Part = APath;
    verdict.Folder = AFolder;
    verdict.PartIsLink = S_ISLNK(AStat.st_mode);
    verdict.PartIsFolder = S_ISDIR(AStat.st_mode);
    verdict.PartOwner = AStat.st_uid;
    verdict.FolderOwner = AFolderStat.st_uid;
    verdict.Sticky = (AFolderStat.st_mode & S_ISVTX) != 0;
    if (ARule == TWayRule::Links && !verdict.PartIsLink)
        return verdict;
    const auto names = [&] {
        verdict.PartOwnerName = AccountName(verdict.PartOwner);
        verdict.FolderOwnerName = AccountName(verdict.FolderOwner);
    };
    const TEntryChangers changers = EntryChangers(AFolder, AFolderStat, AStat.st_uid);
    if (changers.OwnerOther) {
        verdict.Fault = TTrustVerdict::TFault::FolderOfOther;
    } else if (ARule == TWayRule::Everything && verdict.PartIsLink &&
               !TrustedAccount(AStat.st_uid)) {
        verdict.Fault = TTrustVerdict::TFault::LinkOfOther;
        verdict.LinkTarget = QFile::symLinkTarget(APath);
    } else if (!changers.Writers.Empty()) {
        verdict.Fault = TTrustVerdict::TFault::FolderWriters;
        verdict.Writers = changers.Writers;
    } else {
        return verdict;
    }
    names();
    return verdict;
}

// A relative path counts from the working folder.
QStringList PartsOf(const QString &APath)
{
    const QString path =
        APath.startsWith(QLatin1Char('/')) ? APath : JoinedPath(GetCurrentFolder(), APath);
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// ---------------------------------------------------------------- the data folder

// Why the data folder itself (its last part) is not the user's own, empty when it is: the folder
// (or the folder a link names) must belong to the user or to root, and a link counts when the user
// or root made it.
QString DataFolderNotOwnText(const QString &AFolder)
{
    const QByteArray path = Native(AFolder);
    struct stat link
    {
    };
    struct stat st
    {
    };
    if (::lstat(path.constData(), &link) != 0 || ::stat(path.constData(), &st) != 0)
        return FileErrorText(errno);
    if (S_ISLNK(link.st_mode)) {
        const QString target = QFileInfo(AFolder).canonicalFilePath();
        if (!TrustedAccount(link.st_uid))
            return QStringLiteral("\"%1\" ist eine Verknüpfung, die ein anderer Benutzer (\"%3\") "
                                  "angelegt hat (sie zeigt auf \"%2\"). Bitte lassen Sie sie von "
                                  "ihm oder einem Administrator entfernen.")
                       .arg(AFolder, target, AccountName(link.st_uid)) +
                   Elsewhere();
        if (!TrustedAccount(st.st_uid))
            return QStringLiteral("\"%1\" ist eine Verknüpfung auf den Ordner \"%2\", der einem "
                                  "anderen Benutzer (\"%3\") gehört. Bitte richten Sie die "
                                  "Verknüpfung auf einen Ordner Ihres Benutzers.")
                .arg(AFolder, target, AccountName(st.st_uid));
    } else if (!TrustedAccount(st.st_uid)) {
        return QStringLiteral("Der Ordner \"%1\" gehört einem anderen Benutzer (\"%2\"). Bitte "
                              "lassen Sie ihn von ihm oder einem Administrator entfernen.")
                   .arg(AFolder, AccountName(st.st_uid)) +
               Elsewhere();
    }
    return QString();
}

// Why the user's data folder cannot be used once others' rights were taken where they could be,
// empty when it can: this user may not enter it (a folder a run as root left behind, 0700), or
// another account may still plant a file in it (a file system that keeps no rights of its own, a
// folder of root's open to a group). A group of the user's alone is no threat; what cannot be
// saved there is told when a save needs it.
QString DataFolderOpenText(const QString &AFolder)
{
    const QByteArray path = Native(AFolder);
    struct stat st
    {
    };
    if (::stat(path.constData(), &st) != 0)
        return FileErrorText(errno);
    if (::faccessat(AT_FDCWD, path.constData(), R_OK | X_OK, AT_EACCESS) != 0)
        return NoAccessText(AFolder, true);
    const TOtherWriters writers = OtherWriters(AFolder, st);
    if (writers.Empty())
        return QString();
    // The user's folder, read-only here: its rights are taken where it can be written.
    if (st.st_uid == ::geteuid() && !writers.Elsewhere.isEmpty())
        return writers.Text() +
               QStringLiteral(" Auf dem nur lesbar eingebundenen Weg lässt sich %1 dieses Recht "
                              "nicht entziehen; so nehmen Sie es ihnen dort, wo der Ordner "
                              "beschreibbar ist: chmod go-w \"%2\".")
                   .arg(writers.Whom(), writers.Elsewhere);
    if (st.st_uid == ::geteuid())
        return writers.Text() +
               QStringLiteral(" Dieses Recht lässt sich %1 nicht entziehen: Das Dateisystem hält "
                              "keine Rechte. Bitte binden Sie es so ein, dass nur Ihr Benutzer "
                              "darin schreiben darf, oder wählen Sie mit XDG_DATA_HOME einen "
                              "anderen Ort für die Datenordner.")
                   .arg(writers.Whom());
    // Over a read-only mount nobody changes the folder's rights here: where it is written counts.
    if (const QString back = writers.Elsewhere.isEmpty() ? HandBackText(AFolder) : QString();
        !back.isEmpty())
        return writers.Text() +
               QStringLiteral(" Ihr Benutzer kann %1 dieses Recht nicht entziehen. ")
                   .arg(writers.Whom()) +
               back;
    return writers.Text() + QStringLiteral(" Der Ordner gehört dem Benutzer \"%1\"; Ihr Benutzer "
                                           "kann %2 dieses Recht nicht entziehen. Bitte lassen Sie "
                                           "es einen Administrator tun, oder wählen Sie mit "
                                           "XDG_DATA_HOME einen anderen Ort für die Datenordner.")
                                .arg(AccountName(st.st_uid), writers.Whom());
}

// The sentence that brings the delivered settings back, for a settings file the user removes.
QString AgainText(const QString &APath)
{
    return APath.endsWith(QLatin1String(".ini"))
               ? QStringLiteral(" Beim nächsten Start werden die mitgelieferten Einstellungen "
                                "wieder gebracht.")
               : QString();
}

// Why an entry of the data folder (APath, AStat its lstat) may not be read, empty when it may:
// another account owns it, or (a file or folder right in the data folder, ATop) another account
// may write it, or (a link right in the data folder) it leads to a file the program would not
// read as its own (OwnFileWhyNot): what the program reads is judged as what it writes, also
// behind the user's links. AOwnWritable: the cause is only that the entry is the user's and
// others may write it, which the user's chmod mends.
QString PlantedText(const QString &APath, const struct stat &AStat, bool ATop, bool &AOwnWritable)
{
    AOwnWritable = false;
    const bool folder = S_ISDIR(AStat.st_mode);
    const bool link = S_ISLNK(AStat.st_mode);
    const QString what = folder ? QStringLiteral("Der Ordner \"%1\"").arg(APath)
                         : link ? QStringLiteral("Die Verknüpfung \"%1\"").arg(APath)
                                : QStringLiteral("Die Datei \"%1\"").arg(APath);
    const QString it = folder ? QStringLiteral("ihn") : QStringLiteral("sie");
    const QString remove = QStringLiteral("%1 \"%2\"")
                               .arg(folder ? QStringLiteral("rm -r") : QStringLiteral("rm"), APath);
    const QString again = folder ? QString() : AgainText(APath);
    if (!TrustedAccount(AStat.st_uid))
        return what +
               QStringLiteral(" im Datenordner gehört dem Benutzer \"%1\", der %2 dort abgelegt "
                              "haben kann, als er in den Ordner schreiben durfte; das Programm "
                              "liest nichts davon. Bitte entfernen Sie %2 (%3).")
                   .arg(AccountName(AStat.st_uid), it, remove) +
               again;
    if (ATop && link) {
        // A folder behind the link is the user's choice as far as no other account can aim
        // the links; a file is read as the program's own only where it would be written.
        QString real;
        const TTrustVerdict verdict = OwnFileVerdict(APath, &real);
        if (verdict.Trusted() || (!real.isEmpty() && QFileInfo(real).isDir()))
            return QString();
        const QString elsewhere =
            QStringLiteral("richten Sie die Verknüpfung auf eine Datei Ihres Benutzers an einem "
                           "Ort, den nur Ihr Benutzer ändern kann, oder entfernen Sie sie (%1).")
                .arg(remove);
        // The user's own file that others may write (a shared group's umask): the user may take
        // their right.
        const QString way =
            verdict.Fault == TTrustVerdict::TFault::FileWriters && verdict.PartOwner == ::geteuid()
                ? QStringLiteral("Stammt der Inhalt von Ihnen, nehmen Sie %1 das Recht (chmod "
                                 "go-w \"%2\"); sonst ")
                          .arg(verdict.Writers.Whom(), real) +
                      elsewhere
                : QStringLiteral("Bitte ") + elsewhere;
        return what +
               QStringLiteral(" im Datenordner führt zu einer Datei, die das Programm nicht als "
                              "seine eigene liest: %1 %2")
                   .arg(OwnFileText(verdict), way) +
               again;
    }
    if (!ATop || link || (!folder && !S_ISREG(AStat.st_mode)))
        return QString();
    const TOtherWriters writers = OtherWriters(APath, AStat);
    if (writers.Empty())
        return QString();
    QString text = writers.Text() + QStringLiteral(" So kann ein anderer Benutzer %1 verändert "
                                                   "haben; das Programm liest nichts davon. ")
                                        .arg(it);
    if (AStat.st_uid == ::geteuid()) {
        AOwnWritable = true;
        text += QStringLiteral("Stammt der Inhalt von Ihnen, nehmen Sie %1 das Recht (chmod go-w "
                               "\"%2\"); sonst entfernen Sie %3 (%4).")
                    .arg(writers.Whom(), APath, it, remove);
    } else {
        text += QStringLiteral("Bitte entfernen Sie %1 (%2).").arg(it, remove);
    }
    return text + again;
}

// The entries of the user's that others may write, all told at once with one command each way.
QString OwnWritableText(QStringList APaths, const QString &AOne)
{
    if (APaths.size() == 1)
        return AOne;
    APaths.sort();
    QStringList quoted;
    QString again;
    for (const QString &path : std::as_const(APaths)) {
        quoted << QStringLiteral("\"%1\"").arg(path);
        if (again.isEmpty())
            again = AgainText(path);
    }
    const QString last = quoted.takeLast();
    const QString listed = quoted.join(QStringLiteral(", ")) + QStringLiteral(" und ") + last;
    quoted << last;
    const QString all = quoted.join(QLatin1Char(' '));
    return QStringLiteral("Im Datenordner dürfen außer Ihrem Benutzer auch andere Benutzer in "
                          "%1 schreiben. So kann ein anderer Benutzer sie verändert haben; das "
                          "Programm liest nichts davon. Stammen die Inhalte von Ihnen, nehmen Sie "
                          "den anderen Benutzern das Recht (chmod go-w %2); sonst entfernen Sie "
                          "sie (rm -r %2).")
               .arg(listed, all) +
           again;
}

// The first entry of the folder (and of its folders, ADepth levels down: the program keeps its
// catalogue there) that may not be read, with why; empty when there is none. Entries of the
// user's that others may write are gathered into AOwnWritable (AOne: the text of the first), so
// that one start names them all.
QString PlantedInText(const QString &AFolder, int ADepth, bool ATop, QStringList &AOwnWritable,
                      QString &AOne)
{
    DIR *dir = ::opendir(Native(AFolder).constData());
    if (!dir)
        return QString(); // what cannot be listed is told where it is read
    QString found;
    while (found.isEmpty()) {
        const dirent *entry = ::readdir(dir);
        if (!entry)
            break;
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st
        {
        };
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const QString path = JoinedPath(AFolder, FileNameFromBytes(name));
        bool ownWritable = false;
        found = PlantedText(path, st, ATop, ownWritable);
        if (ownWritable) {
            if (AOwnWritable.isEmpty())
                AOne = found;
            AOwnWritable << path;
            found.clear();
            continue;
        }
        if (found.isEmpty() && S_ISDIR(st.st_mode) && ADepth > 0)
            found = PlantedInText(path, ADepth - 1, false, AOwnWritable, AOne);
    }
    ::closedir(dir);
    return found;
}

} // namespace

TOtherWriters OtherWriters(const QString &APath, const struct stat &AStat)
{
    const QByteArray path = Native(APath);
    TOtherWriters writers;
    writers.Path = QFileInfo(APath).canonicalFilePath();
    writers.Folder = S_ISDIR(AStat.st_mode);
    // Nobody writes on a read-only mount, unless the same folder can be written through another
    // way to it: then its rights there count.
    if (OnReadOnlyMount(path)) {
        const QByteArray way = WritableElsewhere(Native(writers.Path), AStat);
        if (way.isEmpty())
            return {};
        writers.Elsewhere = FileNameFromBytes(way);
    }
    if ((AStat.st_mode & S_IWOTH) != 0) {
        writers.Kind = TOtherWriters::TKind::All;
        return writers;
    }
    const auto group = [&](gid_t AGid) {
        const TOtherMember other = OtherMemberOf(AGid);
        // Who else belongs to the group is not known: nobody can say the folder is safe.
        if (other.Error == 0 && other.Name.isEmpty())
            return false;
        writers.Kind = TOtherWriters::TKind::Group;
        writers.Name = GroupName(AGid);
        writers.Member = other.Name;
        writers.LookUpError = other.Error;
        writers.UserInGroup = UserInGroup(AGid);
        return true;
    };
    // With an access list the group bits of the mode are its mask, the limit of every entry
    // but the owner's.
    if ((AStat.st_mode & S_IWGRP) == 0)
        return {};
    // A file system without access lists answers with none; the mode's group then counts.
    acl_t acl = ::acl_get_file(path.constData(), ACL_TYPE_ACCESS);
    if (!acl)
        return group(AStat.st_gid) ? writers : TOtherWriters();
    bool found = false;
    acl_entry_t entry = nullptr;
    for (int more = ::acl_get_entry(acl, ACL_FIRST_ENTRY, &entry); more == 1 && !found;
         more = ::acl_get_entry(acl, ACL_NEXT_ENTRY, &entry)) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        acl_permset_t perms = nullptr;
        if (::acl_get_tag_type(entry, &tag) != 0 || ::acl_get_permset(entry, &perms) != 0 ||
            ::acl_get_perm(perms, ACL_WRITE) != 1)
            continue;
        if (tag == ACL_GROUP_OBJ) {
            found = group(AStat.st_gid);
        } else if (tag == ACL_USER || tag == ACL_GROUP) {
            void *qualifier = ::acl_get_qualifier(entry);
            if (!qualifier)
                continue;
            const id_t id = tag == ACL_USER ? id_t(*static_cast<uid_t *>(qualifier))
                                            : id_t(*static_cast<gid_t *>(qualifier));
            ::acl_free(qualifier);
            if (tag == ACL_GROUP) {
                found = group(gid_t(id));
            } else if (!TrustedAccount(uid_t(id))) {
                writers.Kind = TOtherWriters::TKind::Account;
                writers.Name = AccountName(uid_t(id));
                found = true;
            }
        }
    }
    ::acl_free(acl);
    return found ? writers : TOtherWriters();
}

QString TOtherWriters::Text() const
{
    if (Empty())
        return QString();
    QString into =
        QStringLiteral("%1 \"%2\"")
            .arg(Folder ? QStringLiteral("In den Ordner") : QStringLiteral("In die Datei"), Path);
    if (!Elsewhere.isEmpty())
        into += QStringLiteral(" (hier nur lesbar eingebunden, über \"%1\" aber beschreibbar)")
                    .arg(Elsewhere);
    switch (Kind) {
    case TKind::All:
        return into + QStringLiteral(" darf jeder Benutzer schreiben.");
    case TKind::Account:
        return into + QStringLiteral(" darf auch der Benutzer \"%1\" schreiben.").arg(Name);
    case TKind::Group:
        // Every member of a group the user does not belong to is another account.
        if (!UserInGroup && LookUpError)
            return into + QStringLiteral(" dürfen auch die Mitglieder der Gruppe \"%1\" "
                                         "schreiben, der Ihr Benutzer nicht angehört; wer ihr "
                                         "angehört, konnte die Benutzerverwaltung nicht sagen: %2")
                              .arg(Name, FileErrorText(LookUpError));
        if (!UserInGroup)
            return into + QStringLiteral(" dürfen auch die Mitglieder der Gruppe \"%1\" "
                                         "schreiben, der Ihr Benutzer nicht angehört.")
                              .arg(Name);
        if (LookUpError)
            return into + QStringLiteral(" dürfen auch die Mitglieder der Gruppe \"%1\" "
                                         "schreiben; ob ihr außer Ihrem Benutzer weitere Benutzer "
                                         "angehören, konnte die Benutzerverwaltung nicht sagen: %2")
                              .arg(Name, FileErrorText(LookUpError));
        return into + QStringLiteral(" dürfen auch die Mitglieder der Gruppe \"%1\" schreiben, der "
                                     "außer Ihrem Benutzer weitere Benutzer angehören.")
                          .arg(Name);
    case TKind::Nobody:
        break;
    }
    return QString();
}

QString TOtherWriters::Whom() const
{
    switch (Kind) {
    case TKind::All:
        return QStringLiteral("den anderen Benutzern");
    case TKind::Account:
        return QStringLiteral("dem Benutzer \"%1\"").arg(Name);
    case TKind::Group:
        return QStringLiteral("den Mitgliedern der Gruppe \"%1\"").arg(Name);
    case TKind::Nobody:
        break;
    }
    return QString();
}

QString TTrustVerdict::Text() const
{
    using F = TFault;
    const QString it = PartIsFolder ? QStringLiteral("ihn") : QStringLiteral("sie");
    switch (Subject) {
    case TSubject::Link: {
        const QString aim =
            Last ? QStringLiteral("eine andere Datei") : QStringLiteral("einen anderen Ordner");
        if (Fault == F::FolderOfOther)
            return QStringLiteral("Die Verknüpfung \"%1\" liegt im Ordner \"%2\" des Benutzers "
                                  "\"%3\", der sie jederzeit auf %4 richten kann; ihr wird nicht "
                                  "gefolgt")
                .arg(Part, Folder, FolderOwnerName, aim);
        if (Fault != F::FolderWriters)
            return QString();
        if (Writers.Kind == TOtherWriters::TKind::All && !Sticky)
            return QStringLiteral("Die Verknüpfung \"%1\" liegt im Ordner \"%2\", in dem jeder "
                                  "Benutzer sie jederzeit auf %3 richten kann; ihr wird nicht "
                                  "gefolgt")
                .arg(Part, Folder, aim);
        // The sticky bit left only the link's owner the right to replace it.
        if (Writers.Kind == TOtherWriters::TKind::All)
            return QStringLiteral("Die Verknüpfung \"%1\" gehört dem Benutzer \"%2\", der sie im "
                                  "für alle offenen Ordner \"%3\" jederzeit auf %4 richten kann; "
                                  "ihr wird nicht gefolgt")
                .arg(Part, PartOwnerName, Folder, aim);
        // A group with another member or an access list entry: the same right, told by its cause.
        const QString owner = TrustedAccount(PartOwner)
                                  ? QString()
                                  : QStringLiteral(" des Benutzers \"%1\"").arg(PartOwnerName);
        QString cause = Writers.Text();
        if (cause.endsWith(QLatin1Char('.')))
            cause.chop(1);
        return QStringLiteral("Die Verknüpfung \"%1\"%2 kann jederzeit auf %3 gerichtet werden, "
                              "ihr wird nicht gefolgt: %4")
            .arg(Part, owner, aim, cause);
    }
    case TSubject::WayPart: {
        const QString intro = QStringLiteral("Auf dem Weg zu \"%1\" ").arg(Way);
        if (Fault == F::FolderOfOther)
            return intro +
                   QStringLiteral("liegt der Ordner \"%1\" des Benutzers \"%2\"; er kann darin "
                                  "jederzeit umbenennen und ersetzen, was zum Datenordner führt. "
                                  "Bitte legen Sie den Datenordner an einen Ort Ihres Benutzers.")
                       .arg(Folder, FolderOwnerName) +
                   Elsewhere();
        if (Fault == F::LinkOfOther)
            return intro +
                   QStringLiteral("liegt die Verknüpfung \"%1\" des Benutzers \"%2\" (sie zeigt "
                                  "auf \"%3\"); er kann sie jederzeit auf einen anderen Ordner "
                                  "richten, ihr wird nicht gefolgt. Bitte ersetzen Sie sie durch "
                                  "einen Ordner oder eine Verknüpfung Ihres Benutzers.")
                       .arg(Part, PartOwnerName, LinkTarget) +
                   Elsewhere();
        if (Fault != F::FolderWriters)
            return QString();
        const QString text =
            intro + QStringLiteral("liegt der Ordner \"%1\". ").arg(Folder) + Writers.Text() +
            QStringLiteral(" So kann ein anderer Benutzer dort \"%1\" jederzeit umbenennen und "
                           "durch etwas Eigenes ersetzen. ")
                .arg(QFileInfo(Part).fileName());
        if (FolderOwner == ::geteuid())
            return text + QStringLiteral("Der Ordner gehört Ihrem Benutzer; so nehmen Sie %1 "
                                         "dieses Recht: chmod go-w \"%2\" (und setfacl -b \"%2\", "
                                         "wenn eine Zugriffsliste es gibt).")
                              .arg(Writers.Whom(), Folder);
        return text +
               QStringLiteral("Der Ordner gehört dem Benutzer \"%1\"; bitte lassen Sie einen "
                              "Administrator %2 dieses Recht nehmen.")
                   .arg(FolderOwnerName, Writers.Whom()) +
               Elsewhere();
    }
    case TSubject::OwnFile: {
        const QString what = PartIsFolder ? QStringLiteral("Der Ordner \"%1\"").arg(Part)
                                          : QStringLiteral("Die Datei \"%1\"").arg(Part);
        if (Missing && Fault == F::FolderOfOther)
            return what + QStringLiteral(" ist noch nicht vorhanden; sie würde im Ordner \"%1\" "
                                         "des Benutzers \"%2\" angelegt, der sie jederzeit "
                                         "ersetzen könnte. Das Programm legt dort nichts an.")
                              .arg(Folder, FolderOwnerName);
        if (Missing && Fault == F::FolderWriters)
            return what +
                   QStringLiteral(
                       " ist noch nicht vorhanden; sie würde im Ordner \"%1\" angelegt. ")
                       .arg(Folder) +
                   Writers.Text() +
                   QStringLiteral(" So könnte ein anderer Benutzer sie jederzeit ersetzen; das "
                                  "Programm legt dort nichts an.");
        switch (Fault) {
        case F::FileOfOther:
            return what + QStringLiteral(" gehört dem Benutzer \"%1\", der %2 jederzeit ändern "
                                         "kann; das Programm liest nichts davon.")
                              .arg(PartOwnerName, it);
        case F::FolderOfOther:
            return what + QStringLiteral(" liegt im Ordner \"%1\" des Benutzers \"%2\", der %3 "
                                         "jederzeit ersetzen kann; das Programm liest nichts "
                                         "davon.")
                              .arg(Folder, FolderOwnerName, it);
        case F::FolderWriters:
            return what + QStringLiteral(" liegt im Ordner \"%1\". ").arg(Folder) + Writers.Text() +
                   QStringLiteral(" So kann ein anderer Benutzer %1 jederzeit ersetzen; das "
                                  "Programm liest nichts davon.")
                       .arg(it);
        case F::FileWriters:
            return Writers.Text() + QStringLiteral(" So kann ein anderer Benutzer %1 verändert "
                                                   "haben; das Programm liest nichts davon.")
                                        .arg(it);
        case F::None:
        case F::LinkOfOther:
            break;
        }
        return QString();
    }
    }
    return QString();
}

namespace {

// WalkVerdict, naming AShown as the end of the way in what it tells.
TTrustVerdict Walk(const QString &APath, TWayRule ARule, const QString &AShown, QString &AReal)
{
    QStringList todo = PartsOf(APath);
    QString real = QStringLiteral("/");
    int links = 0;
    const auto judged = [&](TTrustVerdict AVerdict) {
        AVerdict.Way = AShown;
        AReal.clear();
        return AVerdict;
    };
    while (!todo.isEmpty()) {
        const QString part = todo.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // The way so far has no link: its parent is the one the system takes.
            real = QFileInfo(real).path();
            continue;
        }
        QString path = JoinedPath(real, part);
        struct stat st
        {
        };
        struct stat folder
        {
        };
        if (::lstat(Native(path).constData(), &st) != 0 ||
            ::stat(Native(real).constData(), &folder) != 0) {
            const bool missing = errno == ENOENT;
            // A part that is not there: the rest stands as it is (a write there says what is
            // missing). Where every part counts, it would be made as the user's own in the folder
            // reached so far: that folder is judged first, so that nothing is made where another
            // account could change it.
            if (ARule == TWayRule::Everything && missing &&
                ::stat(Native(real).constData(), &folder) == 0) {
                struct stat made = folder;
                made.st_uid = ::geteuid();
                made.st_mode = S_IFDIR | 0700;
                if (TTrustVerdict verdict = JudgePart(ARule, path, made, real, folder);
                    !verdict.Trusted())
                    return judged(verdict);
            }
            todo.prepend(part);
            AReal = JoinedPath(real, todo.join(QLatin1Char('/')));
            return {};
        }
        if (TTrustVerdict verdict = JudgePart(ARule, path, st, real, folder); !verdict.Trusted()) {
            verdict.Last = todo.isEmpty();
            return judged(verdict);
        }
        if (!S_ISLNK(st.st_mode)) {
            real = path;
            continue;
        }
        // As many links as the system follows itself; a longer chain is left to the system, which
        // refuses it.
        char buf[PATH_MAX];
        const ssize_t n =
            ++links > 40 ? -1 : ::readlink(Native(path).constData(), buf, sizeof(buf));
        if (n <= 0 || size_t(n) >= sizeof(buf)) {
            AReal = path;
            return {};
        }
        const QString target = FileNameFromBytes(QByteArray(buf, int(n)));
        // A relative link text counts from the folder the link lies in.
        todo = target.split(QLatin1Char('/'), Qt::SkipEmptyParts) + todo;
        if (target.startsWith(QLatin1Char('/')))
            real = QStringLiteral("/");
    }
    AReal = real;
    return {};
}

} // namespace

TTrustVerdict WalkVerdict(const QString &APath, TWayRule ARule, QString *AReal)
{
    QString real;
    TTrustVerdict verdict = Walk(APath, ARule, APath, real);
    if (AReal)
        *AReal = real;
    return verdict;
}

QString TrustedWay(const QString &APath, TWayRule ARule, QString *AWhyNot)
{
    QString real;
    const TTrustVerdict verdict = WalkVerdict(APath, ARule, &real);
    if (AWhyNot && !verdict.Trusted())
        *AWhyNot = verdict.Text();
    return real;
}

TTrustVerdict OwnFileVerdict(const QString &AFileName, QString *AReal)
{
    QString real;
    TTrustVerdict verdict = WalkVerdict(AFileName, TWayRule::Links, &real);
    if (AReal)
        *AReal = real;
    if (!verdict.Trusted() || real.isEmpty())
        return verdict;
    struct stat st
    {
    };
    struct stat folder
    {
    };
    const QString folderName = QFileInfo(real).path();
    if (::lstat(Native(real).constData(), &st) != 0) {
        // Not there yet: it would be made as the user's own in its folder, which is judged before
        // anything is made there. A folder that is not there either takes nothing (the write says
        // what is missing).
        if (errno != ENOENT || ::stat(Native(folderName).constData(), &folder) != 0)
            return verdict;
        st = {};
        st.st_uid = ::geteuid();
        st.st_mode = S_IFREG | 0600;
        verdict.Missing = true;
    } else if (S_ISLNK(st.st_mode) || ::stat(Native(folderName).constData(), &folder) != 0) {
        // Links in a circle (the open fails): nothing is read that another account put there.
        return verdict;
    }
    verdict.Subject = TTrustVerdict::TSubject::OwnFile;
    verdict.Way = AFileName;
    verdict.Part = real;
    verdict.Folder = folderName;
    verdict.PartIsFolder = S_ISDIR(st.st_mode);
    verdict.PartOwner = st.st_uid;
    verdict.FolderOwner = folder.st_uid;
    verdict.Sticky = (folder.st_mode & S_ISVTX) != 0;
    const TEntryChangers changers = EntryChangers(folderName, folder, st.st_uid);
    if (!TrustedAccount(st.st_uid)) {
        verdict.Fault = TTrustVerdict::TFault::FileOfOther;
    } else if (changers.OwnerOther) {
        verdict.Fault = TTrustVerdict::TFault::FolderOfOther;
    } else if (!changers.Writers.Empty()) {
        verdict.Fault = TTrustVerdict::TFault::FolderWriters;
        verdict.Writers = changers.Writers;
    } else if (!verdict.PartIsFolder && !verdict.Missing) {
        verdict.Writers = OtherWriters(real, st);
        if (!verdict.Writers.Empty())
            verdict.Fault = TTrustVerdict::TFault::FileWriters;
    }
    if (!verdict.Trusted()) {
        verdict.PartOwnerName = AccountName(verdict.PartOwner);
        verdict.FolderOwnerName = AccountName(verdict.FolderOwner);
    }
    return verdict;
}

QString OwnFileWhyNot(const QString &AFileName, QString *AReal)
{
    return OwnFileText(OwnFileVerdict(AFileName, AReal));
}

TTrustVerdict FolderWayVerdict(const QString &AFolder)
{
    // A folder still to be made is judged by the folder it would be made in; one that is there
    // is judged by its own causes apart (DataFolderWhyNot).
    struct stat st
    {
    };
    const bool there = ::lstat(Native(AFolder).constData(), &st) == 0 || errno != ENOENT;
    QString real;
    return Walk(there ? QFileInfo(AFolder).path() : AFolder, TWayRule::Everything, AFolder, real);
}

QString DataFolderWayWhyNot(const QString &AFolder)
{
    return FolderWayVerdict(AFolder).Text();
}

QString DataFolderWhyNot(const QString &AFolder)
{
    // The last part first: its own causes tell most.
    if (QString notOwn = DataFolderNotOwnText(AFolder); !notOwn.isEmpty())
        return notOwn;
    QString why;
    const QString real = TrustedWay(AFolder, TWayRule::Everything, &why);
    if (!why.isEmpty())
        return why;
    if (real.isEmpty())
        return FileErrorText(ENOENT);
    // The folder holds a password: other accounts lose their rights on it. The owner's own rights
    // stay as the user set them; a folder the user made read-only stays read-only.
    MakeOwnerOnly(AFolder);
    if (QString open = DataFolderOpenText(AFolder); !open.isEmpty())
        return open;
    // From here on nobody else can put anything into the folder; what was put there before is
    // not read.
    QStringList ownWritable;
    QString one;
    if (QString planted =
            PlantedInText(ExcludeTrailingPathDelimiter(AFolder), 1, true, ownWritable, one);
        !planted.isEmpty())
        return planted;
    return ownWritable.isEmpty() ? QString() : OwnWritableText(ownWritable, one);
}

QString HandBackText(const QString &APath)
{
    const uid_t user = ::geteuid();
    // The user's own area: the home, and the data root where it lies elsewhere. Only what lies
    // below it is handed back, never the area itself nor what lies above.
    QStringList areas;
    for (const QString &area : {GetUserHomeFolder(), GetUserDataRoot()}) {
        const QString real = area.isEmpty() ? QString() : QFileInfo(area).canonicalFilePath();
        if (!real.isEmpty() && real != QLatin1String("/"))
            areas << real + QLatin1Char('/');
    }
    const auto ownerOf = [](const QString &APathOf, uid_t &AOwner) {
        struct stat st
        {
        };
        if (::stat(Native(APathOf).constData(), &st) != 0)
            return false;
        AOwner = st.st_uid;
        return true;
    };
    // The file itself when it is another account's, else the folder it lies in.
    QString top = QFileInfo(APath).canonicalFilePath();
    uid_t owner = user;
    if (top.isEmpty() || !ownerOf(top, owner) || owner == user) {
        top = QFileInfo(QFileInfo(APath).absolutePath()).canonicalFilePath();
        if (top.isEmpty() || !ownerOf(top, owner))
            return QString();
    }
    QString inside;
    for (const QString &area : std::as_const(areas))
        if (top.startsWith(area) && area.size() > inside.size())
            inside = area;
    if (owner == user || inside.isEmpty())
        return QString();
    // Up to the topmost folder below the area that the same account holds: one command gives
    // back all that such a run made.
    for (QString parent = QFileInfo(top).path(); parent.startsWith(inside);
         parent = QFileInfo(parent).path()) {
        uid_t parentOwner = user;
        if (!ownerOf(parent, parentOwner) || parentOwner != owner)
            break;
        top = parent;
    }
    const bool folder = QFileInfo(top).isDir();
    return QStringLiteral("%1 \"%2\" gehört dem Benutzer \"%3\"; so geben Sie %4 Ihrem Benutzer "
                          "zurück: sudo chown %5%6: \"%2\".")
        .arg(folder ? QStringLiteral("Der Ordner") : QStringLiteral("Die Datei"), top,
             AccountName(owner), folder ? QStringLiteral("ihn") : QStringLiteral("sie"),
             folder ? QStringLiteral("-R ") : QString(), AccountName(user));
}

QString NoAccessText(const QString &AFolder, bool AEnter)
{
    const QString what = AEnter
                             ? QStringLiteral("Ihr Benutzer darf den Ordner \"%1\" nicht öffnen")
                             : QStringLiteral("Ihr Benutzer darf im Ordner \"%1\" nichts anlegen");
    struct stat st
    {
    };
    if (::stat(Native(AFolder).constData(), &st) != 0)
        return what.arg(AFolder) + QLatin1Char('.');
    if (st.st_uid == ::geteuid()) {
        if (!AEnter && OnReadOnlyMount(Native(AFolder)))
            return what.arg(AFolder) + QStringLiteral(": Der Datenträger ist schreibgeschützt.");
        return what.arg(AFolder) +
               QStringLiteral(". Der Ordner gehört Ihrem Benutzer; so erhält er die Rechte darauf "
                              "zurück: chmod u+rwx \"%1\".")
                   .arg(AFolder);
    }
    // The way back names the owner itself.
    if (const QString back = HandBackText(AFolder); !back.isEmpty())
        return what.arg(AFolder) + QStringLiteral(". ") + back;
    return what.arg(AFolder) +
           QStringLiteral("; er gehört dem Benutzer \"%1\".").arg(AccountName(st.st_uid));
}
