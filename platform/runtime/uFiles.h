#pragma once

#include "claException.h"

#include <QDateTime>
#include <QString>

// Files and folders: the stand-ins for the shell folders, the temporary folder, file copy, move and
// age, the user name and GUIDs. Folder results always end with "/".

// The folder of the running program, where the delivered files lie. JOV_PROGRAM_FOLDER in the
// environment, or SetProgramFolder, overrides it (tests, the build tree).
QString GetProgramFolder();
void SetProgramFolder(const QString &folder);
// The program's name without folder or extension ("JOVSystem"); SetProgramName overrides it.
QString GetProgramName();
void SetProgramName(const QString &name);

// The user's home folder, without a trailing "/": $HOME when it names an absolute path, else the
// home the system's user database gives the account (a start from cron, `env -i` or a service
// manager has no HOME). Empty when neither knows one.
QString GetUserHomeFolder();
// $XDG_DATA_HOME when it is an absolute path, else the home folder + "/.local/share": the root of
// the per-user data folders. Empty when no home folder is known.
QString GetUserDataRoot();
// Root + name + "/", created with its parents; other accounts lose their rights on the folder where
// the user can take them. Returns an empty string when it cannot be created, or when it cannot be
// trusted (DataFolderWhyNot, uFolderTrust.h: another account can change the way to it or write
// into it, or put something into it before). A folder or link of the user's or of root's is used,
// also where the user may not write into it (read-only, root's): what cannot be saved is told when
// it is saved. whyNot then receives the cause in German, with the way out.
QString ForceUserDataFolder(const QString &name, QString *whyNot = nullptr);
// What a program tells when its data folder (root + name) cannot be made, or is there and cannot be
// used, with the cause.
QString UserDataFolderFailureText(const QString &name, const QString &whyNot);

// Empty when the folder is a real folder (no link) of this user that no other account may enter;
// else why not, in German.
QString PrivateFolderWhyNot(const QString &AFolder);

// A private temporary folder of this user ($TMPDIR or /tmp + "jov-<uid>/"), mode 0700, checked to
// be a real folder owned by the user; when the usual one is taken by someone else a fresh unique
// folder is made instead. Empty on failure.
QString GetPrivateTempFolder();

// Creates the folder with its parents (mode 0700 for the ones it makes). When it cannot, whyNot
// receives the cause in German: the path in the way that is no folder, or the system's answer.
bool ForceDirectories(const QString &folder, QString *whyNot = nullptr);

// Copies a file and gives the copy the source's modification time. With failIfExists an existing
// target is never touched. A failed copy leaves no partial target (uFileSave.h: partial files).
// errorText receives the reason in German.
bool CopyFileKeepTime(const QString &source, const QString &target, bool failIfExists,
                      QString *errorText = nullptr);
// Moves a file without ever replacing an existing target (across file systems: copy, then delete).
// A symbolic link is moved as a link that shows the same file from its new folder (a relative
// link text is rewritten). errorText receives the reason in German.
bool MoveFileNoReplace(const QString &source, const QString &target, QString *errorText = nullptr);
// Modification time of a file; false when it does not exist.
// Every path below reaches the system as the bytes it stands for (FileNameBytes), so that a folder
// or file whose name is not UTF-8 is reached as itself and never as the file its lossy reading
// would name.
bool GetFileAge(const QString &fileName, QDateTime &age);
// Size and modification time of a file (not a folder); false when there is none.
bool GetFileSizeAndAge(const QString &fileName, qint64 &size, QDateTime &age);
bool FileExists(const QString &fileName); // a regular file (or a link to one)
bool DirectoryExists(const QString &folder);
// What a path names, links followed.
enum class TPathKind { None, File, Folder, Other };
TPathKind PathKind(const QString &path);
// Anything has that name, a dangling link too.
bool PathTaken(const QString &path);
// The whole file into data, read as a file: only a regular file (or a link to one) is opened, and
// whatever stands there instead (a named pipe, a device, a socket, a folder) is refused at once,
// never waited on and never read. At most the size the file had when it was opened is read; a file
// that is longer than that (it grows while it is read, or its size does not tell its content)
// is refused, so that what one read holds in memory is bounded by the file's size. Returns 0, or an
// errno (EFBIG for a file that grew; data then empty); AWhyNot, when given, receives the reason in
// German, ending a clause.
int ReadWholeFile(const QString &fileName, QByteArray &data, QString *AWhyNot = nullptr);

// A photo or another file of the user's that could not be read as a file.
class EFileReadError : public EInOutError
{
public:
    EFileReadError(const QString &AFileName, int AErrno, const QString &AReason);
    QString ClassName() const override { return QStringLiteral("EFileReadError"); }
    int Errno() const { return FErrno; }
    // The cause as one German sentence, without the file's name.
    const QString &Reason() const { return FReason; }

private:
    int FErrno;
    QString FReason;
};

// Names from a folder listing are bytes; the program's texts are UTF-8. A name whose bytes are
// not UTF-8 (an old archive's Latin-1 "M\xfcnchen.jpg", "b_bad\xff\xfe.jpg") cannot be turned into
// a text that leads back to the same file. Such a name is kept apart from every real name: each
// byte that is not part of a UTF-8 sequence stands as the lone surrogate U+DC80 + (byte - 0x80),
// which no valid name ever holds. FileNameUsable tells such a name, so that nothing is done to
// the file under a name that is not its own (the bytes Qt would send name another file or none).
QString FileNameFromBytes(const QByteArray &bytes);
// The bytes a name stands for: FileNameFromBytes backwards (UTF-8 for every other name). A digest
// of a file's name is taken over these, so that two names that differ in their bytes differ.
QByteArray FileNameBytes(const QString &fileName);
// A path as every file call of the program hands it to the system: the bytes it stands for.
QByteArray Native(const QString &APath);
// AName in AFolder, with exactly one "/" between them.
QString JoinedPath(const QString &AFolder, const QString &AName);
// The path as the kernel reaches it (every link resolved); empty when it does not exist.
QString CanonicalPath(const QString &path);
// True when the file's own name (after its last "/") is a text, so that the file can be named to
// the user and stored under its name. The folders on its way may be kept under bytes that are not
// UTF-8: the program's file calls hand the system the bytes a path stands for, so the photos of
// such a folder are reached as themselves.
bool FileNameUsable(const QString &fileName);
// True when the whole path is a text: only such a path can leave the program as itself (to
// another program, a later start's hand-over, a settings file).
bool FilePathIsText(const QString &path);
// Why a path that is not a text cannot leave the program, in German, naming the first folder on
// its way whose name is not a text (FileNameUnusableText when that is the file's own name); empty
// for a text.
QString FilePathNotTextText(const QString &path);
// The name as the user reads it: every byte kept apart shows as "\uFFFD".
QString FileNameShown(const QString &fileName);
// Why a file with such a name cannot be shown or worked on, naming the file, in German.
QString FileNameUnusableText(const QString &fileName);

// The process's working folder under the bytes the system names it (a folder whose name is not
// UTF-8 is kept apart as in a listing); empty when unknown.
QString GetCurrentFolder();
// Login name of the user running the program; empty when unknown.
QString GetLoginUserName();
// A new random GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
QString NewGUIDString();

// Path helpers ("/" is the delimiter): Include adds a trailing delimiter when there is none,
// Exclude removes every trailing one except a lone root "/".
QString IncludeTrailingPathDelimiter(const QString &path);
QString ExcludeTrailingPathDelimiter(const QString &path);
QString ExtractFileName(const QString &path);
QString ExtractFilePath(const QString &path); // with trailing "/"
QString ExtractFileExt(const QString &path);  // with the dot, "" when none
QString ChangeFileExt(const QString &path, const QString &ext);
