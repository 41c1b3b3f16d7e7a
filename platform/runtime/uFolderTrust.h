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

#include "uAccounts.h"

#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

// Who besides this user and root may make or change a file in the folder (or change the file)
// APath names, AStat its stat: nobody (Empty) when nobody may. The first writer found counts: all
// accounts, a group with a member besides the user and root, an account of an access list. A
// group whose members cannot be looked up counts as one with other members (LookUpError).
struct TOtherWriters
{
    enum class TKind { Nobody, All, Group, Account };
    TKind Kind = TKind::Nobody;
    QString Name;        // Group: the group's name; Account: the account's name
    QString Member;      // Group: a member besides the user and root, when one was found
    int LookUpError = 0; // Group: the answer of the look-up of its members that failed
    QString Path;        // the file or folder as the system reaches it
    bool Folder = false;
    // Group: this user belongs to it too.
    bool UserInGroup = true;
    // On a read-only mount: the other way to it through which it can be written.
    QString Elsewhere;
    bool Empty() const { return Kind == TKind::Nobody; }
    // "In den Ordner "…" darf jeder Benutzer schreiben." (empty for nobody)
    QString Text() const;
    // Dative, for "… kann <Whom> dieses Recht nicht entziehen".
    QString Whom() const;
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

// What lets another account change a way or a file the program reads as its own: what is wrong,
// which part, and whose it is. The German texts are made from it in one place (Text).
struct TTrustVerdict
{
    enum class TFault {
        None,
        // The part lies in a folder of another account (FolderOwner), who may replace it.
        FolderOfOther,
        // Every part counts, and the part is a link of another account (PartOwner).
        LinkOfOther,
        // The file read as the program's own belongs to another account (PartOwner).
        FileOfOther,
        // Others may write into the folder the part lies in (Writers), so they may replace it;
        // a sticky folder leaves them only parts of their own (PartOwner).
        FolderWriters,
        // Others may write the file read as the program's own itself (Writers).
        FileWriters,
    };
    // What was asked: a link on the way where only links count (TWayRule::Links), a part of the
    // way where every part counts (TWayRule::Everything), or the file at the way's end that the
    // program reads as its own (OwnFileVerdict).
    enum class TSubject { Link, WayPart, OwnFile };

    TFault Fault = TFault::None;
    TSubject Subject = TSubject::Link;
    QString Way;    // the path asked about, as the texts name it
    QString Part;   // the link, folder or file on the way that another account can change
    QString Folder; // the real folder the part lies in
    bool PartIsLink = false;
    bool PartIsFolder = false;
    bool Last = false;  // the link names the file itself, not a folder on the way
    QString LinkTarget; // a link's text (LinkOfOther)
    // The own file is not there yet: judged by the folder it would be made in (Folder).
    bool Missing = false;
    uid_t PartOwner = 0;
    QString PartOwnerName;
    uid_t FolderOwner = 0;
    QString FolderOwnerName;
    bool Sticky = false; // the folder has the sticky bit
    TOtherWriters Writers;

    bool Trusted() const { return Fault == TFault::None; }
    // Why not, in German (empty when trusted). A link's text ends a clause; a part of the way
    // and an own file are told in whole sentences with the way out.
    QString Text() const;
};

// Walks the way to APath as the system does: every link on the way followed from its own real
// folder, "." and ".." taken as the system takes them. AReal receives the path as the system
// reaches it; a missing part and what follows stand as they are, and a part that cannot be looked
// at ends it. The verdict names the first part another account may change under the rule (where
// every part counts, a missing part is judged by the folder it would be made in); AReal is empty
// then.
TTrustVerdict WalkVerdict(const QString &APath, TWayRule ARule, QString *AReal = nullptr);

// The path as the system reaches it (WalkVerdict); empty when a part is missing or cannot be
// looked at, or when a part of the way is one another account may change under the rule; AWhyNot
// then receives the verdict's text, and stays empty for a missing part.
QString TrustedWay(const QString &APath, TWayRule ARule, QString *AWhyNot = nullptr);

// Whether the program may read the file AFileName as its own (its settings, the language file, a
// layout, the favourites): it is read only where it would be written. Every link on the way is
// one no other account can aim elsewhere (TWayRule::Links), and the file, when there, belongs to
// this user or root, lies in a folder where no other account may replace it, and no other
// account may write it. A file not there yet is judged by the folder it would be made in, before
// anything is made: no other account may replace an entry of the user's there (Missing). AReal
// receives the file as the system reaches it (links followed), empty on a refusal by a link.
TTrustVerdict OwnFileVerdict(const QString &AFileName, QString *AReal = nullptr);
// The verdict's text in whole sentences (naming the link or file and whose it is), empty when the
// program may read the file.
QString OwnFileWhyNot(const QString &AFileName, QString *AReal = nullptr);

// The verdict on the way to a folder of the user's own (made or not) up to the folder it lies in
// (TWayRule::Everything): asked before anything is made on that way. A part still missing is
// judged by the folder it would be made in.
TTrustVerdict FolderWayVerdict(const QString &AFolder);
// Why the way to the user's data folder (root + name, made or not) lets another account change
// it (FolderWayVerdict), empty when it does not.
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
