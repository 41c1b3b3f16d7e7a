#pragma once

// Writing and placing the user's files (photos, photo indexes, exports) so that nothing that was
// there is ever lost or left half written:
//
// - A file is written under a partial name beside its target, flushed to the disk, and only the
//   whole file takes the target's name (replacing what was there, or never replacing, as asked).
//   On any failure the partial file goes and the old file stays as it was.
// - Partial names are short and of bounded length (".jov-<host>-<pid>-<random>.part"), so every
//   target name that a file system allows can be written, and they name the run that made them:
//   partial files of a run that no longer lives on this machine are removed the first time this
//   run writes into or works on their folder. Files of any other name are never touched.
// - Failures carry the reason in German ("Der Datenträger ist voll.", "Der Zugriff wurde
//   verweigert."); the system's own text only where no German one is known.
//
// Thread contract: every function may run on any thread.

#include "claException.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The reason of a failed file operation for the user, as one German sentence.
QString FileErrorText(int AErrno);

// Why a write past this user's file-size limit failed (ulimit -f), naming the limit: "Die Datei
// wäre größer, als das System diesem Benutzer erlaubt (Grenze der Dateigröße: 64 KB, ulimit -f)".
QString FileSizeLimitText();

// A file of the user's that could not be written; the old file (if any) stays.
class EFileWriteError : public EInOutError
{
public:
    EFileWriteError(const QString &AFileName, int AErrno, const QString &AReason = QString());
    QString ClassName() const override { return QStringLiteral("EFileWriteError"); }
    int Errno() const { return FErrno; }
    // The cause in German ("Der Datenträger ist voll."), without the file's name.
    const QString &Reason() const { return FReason; }

private:
    int FErrno;
    QString FReason;
};

// The small steps of every writer of files, each in this one place.
//
// Writes all of AData to AFd: 0, or the errno of the call that failed (a write that makes no
// progress counts as a full disk).
int WriteAll(int AFd, const QByteArray &AData);
// Flushes what was written to AFd to the disk: 0 or the errno.
int SyncFd(int AFd);
// Flushes a folder, so that a name given in it lasts; a failure here loses nothing.
void SyncFolder(const QString &AFolder);
// Gives the file AFrom the name ATo without ever replacing anything of that name, decided
// atomically: 0 or the errno (EEXIST when the name is taken, EXDEV when the two lie on different
// file systems). A file system that can neither rename without replacing nor give a file a second
// name (exFAT through FUSE) gets the name taken by an empty placeholder made exclusively, and the
// file renamed over it; a failure then removes the placeholder again, never anything else. A
// symbolic link is renamed as the link. AFrom stays on failure.
int RenameNoReplace(const QString &AFrom, const QString &ATo);
// Tests: steps of RenameNoReplace's rename over an empty placeholder. PlaceholderMade runs once
// the placeholder is made, RenameFailed once the rename failed (both get the name, and may put
// another file there as another program would); RenameFails, when not 0, is the answer of the
// rename itself.
struct TPlaceholderSeam
{
    std::function<void(const QString &ATo)> PlaceholderMade;
    std::function<void(const QString &ATo)> RenameFailed;
    int RenameFails = 0;
};
void SetPlaceholderSeam(TPlaceholderSeam ASeam);
// Takes every right of other accounts (group and others) from a file or folder that may hold a
// password or private paths; the owner's own rights stay as the user set them, so a file the user
// protected stays protected. A symbolic link is followed. Not this user's file: left as it is.
void MakeOwnerOnly(const QString &AFileName);

// Why this user may not write the file AFileName: "Die Datei ist schreibgeschützt." when its mode
// gives nobody the write right (the user protected it; this counts even for the administrator),
// "Ihr Benutzer hat kein Schreibrecht auf diese Datei." when it gives the right to others only.
// Empty when it may be written, or when it is not there.
// The name is judged by itself: a symbolic link has no protection of its own (its mode says
// nothing), so a link is never protected. What is judged is always the file that the work would
// change: the photo saver replaces a link and deleting removes it, so the file it points to stays
// untouched and does not count; the writer of own files writes through a link, so it asks about
// the file behind it (FileBehindLinks).
QString FileWriteProtectedText(const QString &AFileName);
bool FileWriteProtected(const QString &AFileName);

// A new, empty partial file beside AFolder's future file (AFolder ends with "/" or not), created
// exclusively with AMode (minus the process's umask). Returns the open descriptor and its path, or
// -1 with errno set.
int CreatePartFile(const QString &AFolder, QString &APath, int AMode = 0666);
// Whether AName (without folder) is a partial file name this program makes.
bool IsPartFileName(const QString &AName);
// Removes the partial files of runs that no longer live from AFolder; only the first call per
// folder and run looks (ARescan looks again). Returns how many were removed.
int RemoveStalePartFiles(const QString &AFolder, bool ARescan = false);

enum class TSaveMode {
    smReplace, // the whole file replaces the target (a link of that name is replaced, not followed)
    smNoReplace // fails with EEXIST when anything has that name; decided atomically
};

// Writes AData as AFileName whole (see above). An existing target keeps its permissions; a
// write-protected target is refused. Returns 0, or the errno of the step that failed (AReason,
// when given, gets the German reason).
int SaveFileWhole(const QString &AFileName, const QByteArray &AData, TSaveMode AMode,
                  QString *AReason = nullptr);
