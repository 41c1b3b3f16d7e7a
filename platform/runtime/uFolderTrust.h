#pragma once

// Who may change the way to the user's own files, and what lies in the user's data folder.
//
// The data folder holds the catalogue's connection and login: whoever may put a file into it, or
// aim a link or rename a folder on the way to it, decides which catalogue the user's photos go to
// and where the user's settings are written. This user and root are trusted (root may do anything
// anyway: an administrator's skeleton, a folder a run with sudo left behind are used as the
// user's own). Every other account is judged by what it can really do:
// - a folder it owns, or may write into (all may write, a group with another member, an access
//   list entry), lets it replace any entry; the sticky bit leaves it only its own entries;
// - a link it made leads wherever it wants;
// - a read-only mount stops nobody who can write the same folder through another way to it.
//
// Thread contract: every function may run on any thread; the account look-ups are the system's
// reentrant ones.

#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

// The login name of an account, or its number when the user database knows none.
QString AccountName(uid_t AUid);
// The home folder the user database gives an account; empty when it gives none.
QString AccountHomeFolder(uid_t AUid);
// This user, or root.
bool TrustedAccount(uid_t AUid);
// Tests: every look-up of the user and group database answers AErrno, as a database that cannot
// be reached does (0: the system answers again).
void SetAccountLookUpFailure(int AErrno);

// Who besides this user and root may make or change a file in the folder (or change the file)
// APath names, AStat its stat: empty when nobody may. A group whose members cannot be looked up
// counts as one with other members, and its text gives the look-up's answer.
struct TOtherWriters
{
    QString Text; // "In den Ordner "…" darf jeder Benutzer schreiben."
    QString Whom; // dative, for "… kann <Whom> dieses Recht nicht entziehen"
    // On a read-only mount: the other way to it through which it can be written.
    QString Elsewhere;
    bool Empty() const { return Text.isEmpty(); }
};
TOtherWriters OtherWriters(const QString &APath, const struct stat &AStat);

// How strictly TrustedWay judges the way.
enum class TWayRule {
    // Only links count: each one on the way must be one no other account can aim elsewhere (it
    // lies in a folder of the user's or root's that no other account may write into, whether as
    // one of all, of a group or of an access list, or in such a folder with the sticky bit and
    // is their own). Folders on the way may be anyone's: the user chose them.
    Links,
    // Every part counts: each folder the way passes through belongs to the user or root, and no
    // other account may change its entries (a sticky folder protects the entries the user or
    // root owns), and each link on the way is the user's or root's.
    Everything,
};

// The path as the system reaches it: every link on the way followed from its own real folder,
// "." and ".." taken as the system takes them. Empty when a part is missing or cannot be looked
// at, or when a part of the way is one another account may change under the rule; AWhyNot then
// says which and why (German, one or more sentences), and stays empty for a missing part.
QString TrustedWay(const QString &APath, TWayRule ARule, QString *AWhyNot = nullptr);

// Why the program may not read the file AFileName as its own (its settings, the language file, a
// layout, the favourites), empty when it may: it is read only where it would be written. Every
// link on the way is one no other account can aim elsewhere (TWayRule::Links), and the file, when
// there, belongs to this user or root, lies in a folder where no other account may replace it,
// and no other account may write it. German, whole sentences naming the link or file and whose
// it is. AReal receives the file as the system reaches it (links followed), empty on a refusal
// by a link.
QString OwnFileWhyNot(const QString &AFileName, QString *AReal = nullptr);

// Why the way to the user's data folder (root + name, made or not) up to the folder it lies in
// lets another account change it (TWayRule::Everything), empty when it does not: asked before
// anything is made on that way. A part still missing is judged by the folder it would be made in.
QString DataFolderWayWhyNot(const QString &AFolder);
// Why the user's data folder (root + name, made already) cannot be trusted, empty when it can.
// Others lose their rights on the folder where the user can take them. Refused: a folder or link
// on the way that another account may change; another account's folder; a folder this user may
// not enter; a folder another account may still write into; and a file or folder in it that
// another account owns, or a file in it that another account may write (it may have been put or
// changed there before: it is not read). Each cause ends with the way out.
QString DataFolderWhyNot(const QString &AFolder);

// The way to give this user back a file or folder that another account holds inside the user's
// home or data root (a run as root with the user's HOME leaves such behind): the topmost folder
// below the home (or below the data root, when that lies elsewhere) that the account holds, its
// owner and the command; empty when the file and its folder are the user's, or outside both.
QString HandBackText(const QString &APath);
// Why this user may not enter the folder (AEnter) or make anything in it, naming the folder and,
// when another account holds it, its owner and the way to take it back.
QString NoAccessText(const QString &AFolder, bool AEnter);
