#pragma once

// The accounts of the system as the user and group databases know them, and the user's own
// folders. One look-up each, through the system's reentrant calls with a buffer that grows as
// the answer needs.
//
// Thread contract: every function may run on any thread. OtherMemberOf walks the user database
// with the system's one cursor when the group's list names nobody else; its walks take turns.

#include <QString>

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

// The name of a group, or its number when the group database knows none.
QString GroupName(gid_t AGid);
// An account other than this user and root that belongs to the group: by the group's list of
// members, or because the group is that account's own. Name empty when there is none (a group of
// the user's alone, as a system with a group per user gives every account); Error set when the
// databases could not be asked: then nobody can say there is none.
struct TOtherMember
{
    QString Name;
    int Error = 0;
};

TOtherMember OtherMemberOf(gid_t AGid);
// Whether this process belongs to the group: its own group or one of its further groups, as the
// system judges its rights.
bool UserInGroup(gid_t AGid);

// The user's home folder, without a trailing "/": $HOME when it names an absolute path, else the
// home the system's user database gives the account (a start from cron, `env -i` or a service
// manager has no HOME). Empty when neither knows one.
QString GetUserHomeFolder();
// $XDG_DATA_HOME when it is an absolute path, else the home folder + "/.local/share": the root of
// the per-user data folders. Empty when no home folder is known.
QString GetUserDataRoot();
// Login name of the user running the program; empty when unknown.
QString GetLoginUserName();
