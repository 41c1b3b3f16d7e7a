#pragma once

#include "claException.h"
#include "uAccounts.h"
#include "uFilePath.h"

#include <QDateTime>
#include <QString>

#include <functional>

#include <sys/stat.h>

// Files and folders: the stand-ins for the shell folders, the temporary folder, file copy, move and
// age, the user name and GUIDs. Folder results always end with "/".

// The folder of the running program, where the delivered files lie. JOV_PROGRAM_FOLDER in the
// environment, or SetProgramFolder, overrides it (tests, the build tree).
QString GetProgramFolder();
void SetProgramFolder(const QString &folder);
// The program's name without folder or extension ("JOVSystem"); SetProgramName overrides it.
QString GetProgramName();
void SetProgramName(const QString &name);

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
// be a real folder owned by the user. The way to it is judged first, as the data folder's is:
// where another account may change it, nothing is made there, and the user's runtime folder
// ($XDG_RUNTIME_DIR + "jov-<uid>/", when that folder is the user's own) or else the data folder's
// "jov-tmp/" serves instead, with a note for the log (TakePrivateTempFolderNote). When the usual
// folder is taken by someone else (another account's, a link, open to others), the data folder's
// "jov-tmp/" serves. Empty on failure.
QString GetPrivateTempFolder();
// The note on a temporary folder not used for its way (German, one sentence or two), once per run
// and folder; empty when there is none or it was taken already. For the program's log, once open.
QString TakePrivateTempFolderNote();

// Creates the folder with its parents (mode 0700 for the ones it makes). When it cannot, whyNot
// receives the cause in German: the path in the way that is no folder, or the system's answer.
bool ForceDirectories(const QString &folder, QString *whyNot = nullptr);

// Copies a file and gives the copy the source's modification time. With failIfExists an existing
// target is never touched. A failed copy leaves no partial target (uFileSave.h: partial files).
// A copy is whole or fails: a source that another program changes while it is copied (it ends
// before the size it had when opened, goes on after it, gets other times, or another file takes
// its name) fails the copy, which is dropped. errorText receives the reason in German.
bool CopyFileKeepTime(const QString &source, const QString &target, bool failIfExists,
                      QString *errorText = nullptr);
// Moves a file without ever replacing an existing target (across file systems: a whole copy as
// above, then the source is deleted, only when it is still the very file that was copied as it was
// copied; otherwise the copy goes and the source stays). A symbolic link is moved as a link that
// shows the same file from its new folder (a relative link text is rewritten). errorText receives
// the reason in German.
bool MoveFileNoReplace(const QString &source, const QString &target, QString *errorText = nullptr);
// Tests: FirstBlockCopied runs once the first block of a copy's source is written to the copy
// (it gets the source's name, and may change the source as another program would).
struct TCopySeam
{
    std::function<void(const QString &ASource)> FirstBlockCopied;
};
void SetCopySeam(TCopySeam ASeam);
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
// never waited on and never read. A file larger than AMaxSize when it is opened is refused before
// anything is read (its size costs no memory); the size it had then is read, and a file that is
// longer than that (it grows while it is read, or its size does not tell its content) or ends
// before it (it is written anew meanwhile) is refused, so that data is always one whole file and
// what one read holds in memory is bounded by AMaxSize. Returns 0, or an errno (EFBIG for a file
// above AMaxSize or one that grew, ENODATA for one that shrank; data then empty); AWhyNot, when
// given, receives the reason in German, ending a clause.
int ReadWholeFile(const QString &fileName, QByteArray &data, qint64 AMaxSize,
                  QString *AWhyNot = nullptr);
// Where the content of a file ends, judged from its first bytes (all that is read so far): its
// length when it ends within them, -1 when it goes on behind them.
using TContentEnd = std::function<qint64(const QByteArray &AHead)>;
// ReadWholeFile for a file whose content may end before the file does (what a program put behind
// it, the zeros of a sparse file): the file is read in blocks from its start, each twice the one
// before, and AContentEnd is asked after each block where the content ends; data receives the
// content, and the rest of the file is never read. The whole file is read when its content goes
// on to its end; a file whose content goes on behind AMaxSize is refused (EFBIG) once that much is
// read, whatever size the file claims. AOpened, when given, receives what fstat told of the file
// when it was opened. Errors and reasons as ReadWholeFile.
int ReadFileContent(const QString &fileName, QByteArray &data, qint64 AMaxSize,
                    const TContentEnd &AContentEnd, QString *AWhyNot = nullptr,
                    struct stat *AOpened = nullptr);
// A file's size as the user reads it: whole megabytes (rounded up), from a gigabyte on in
// gigabytes with one decimal ("3,0 GB").
QString FileSizeText(qint64 ABytes);
// Why a photo's file of ASize bytes is not read, with the largest size that is (AMaxSize), in
// German, ending a clause.
QString PhotoFileTooLargeText(qint64 ASize, qint64 AMaxSize);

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

// Why a path that is not a text cannot leave the program, in German, naming the first folder on
// its way whose name is not a text (FileNameUnusableText when that is the file's own name); empty
// for a text.
QString FilePathNotTextText(const QString &path);

// A new random GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
QString NewGUIDString();
