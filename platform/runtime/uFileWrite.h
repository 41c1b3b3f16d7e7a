#pragma once

// Writing the program's own files (settings, lists, layouts, logs) so that a full disk, a file-size
// limit or any other failed write never shortens or empties what was there before.
//
// - WriteFileWhole replaces a file: the new content goes to a partial file beside it (of the short
//   name the photo saver uses, so that a target of any name the file system allows can be
//   written), every write, the flush to the disk and the close are checked, and only a complete
//   file is renamed over the old one. On any failure the partial file goes and the old file stays
//   as it was. The file is the one the name stands for as the user keeps it:
//   - a symbolic link stays a link; the file it points to gets the content (written beside that
//     file and renamed over it), and a link whose file is missing gets that file made. Links are
//     followed as the system follows them (FileBehindLinks), but never one that another account
//     could aim at a file of its choosing;
//   - a file of several names (a hard link) is written in place, so that every name keeps the
//     one content: the room for the new content is taken first, and on a failure half-way the
//     old content is written back;
//   - a file the user may write in a folder that takes no new file (a shared configuration
//     folder, a file an administrator placed), or that the system does not let the user replace
//     (another account's file in a folder open to all), is written in place the same way;
//   - a file without a write right (the user protected it, or it belongs to another account) is
//     never written, and no right is ever added to a file or folder. A refusal names its cause:
//     the file's protection, the missing right on the file, or the folder that takes no new file.
// - AppendFileWhole adds to the end of a file under an exclusive lock: a write that fails half-way
//   is cut off again, so the file keeps exactly what it had.
// - A file that could not be saved is told to the user once per file and run, through the handler
//   the program installs (SetFileNotSavedHandler); without one it is only counted.
//
// Thread contract: the write functions may run on any thread. The handler is called on the thread
// that failed; the program's handler hands the message to the main thread itself.

#include "claException.h"
#include "uFileSave.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

struct stat;

// A file of the program's own that could not be written; the user has been told already.
JOV_DECLARE_EXCEPTION(EFileNotSaved, EInOutError);

struct TFileWriteResult
{
    bool Ok = true;
    int Errno = 0;  // of the call that failed
    QString Reason; // German, for the user and the log; empty when Ok
    // Whether an earlier version of the file is there and stays as it was.
    bool OldKept = false;
    // Whether the failure means no room: a full file system, a quota or a file-size limit.
    bool DiskFull() const;
};

// AMode is used for a new file; an existing file keeps its permissions. The content may be any
// file's, the user's own pictures too.
TFileWriteResult WriteFileWhole(const QString &AFileName, const QByteArray &AData,
                                int AMode = 0600);
TFileWriteResult AppendFileWhole(const QString &AFileName, const QByteArray &AData,
                                 int AMode = 0600);

// Tests: the look at the file's size that AppendFileWhole takes first answers AErrno (0: the
// system answers again).
void SetAppendStatFailure(int AErrno);

// The file a name stands for, as the system reaches it: symbolic links followed to the end, also
// to a file that does not exist yet, a relative link text counted from the real folder its link
// lies in; the result is the real folder of that file and its name. A name in a folder that is not
// there comes back as it stands. A link that another account could aim elsewhere at any moment
// (it lies in that account's folder or in a folder every account may write, or it is another
// account's link in a folder open to all) is not followed: the result is empty and AWhyNot, when
// given, says why (German, ending a clause).
QString FileBehindLinks(const QString &AFileName, QString *AWhyNot = nullptr);

// Opens the file AFileName for the program's own reading or writing (AFlags: the access mode plus
// O_APPEND, O_CREAT, O_NOFOLLOW as wanted; O_CLOEXEC is added) without ever waiting on what stands
// there: a named pipe (FIFO), a device or a socket that another account put in the file's place
// never blocks the call, and only a regular file is kept open. AExpected, when given, is the file
// that was checked before (its lstat): another one under the name now is refused as well. Returns
// the descriptor (it reads and writes as usual), or -1 with errno set and AWhyNot, when given, the
// reason in German (ending a clause).
int OpenRegularFile(const QString &AFileName, int AFlags, int AMode = 0600,
                    QString *AWhyNot = nullptr, const struct stat *AExpected = nullptr);

// What OpenRegularFile tells of the name when something else than a regular file stands there
// (links followed): a folder, a named pipe, a device, a socket; empty when a regular file or
// nothing stands there.
QString NotRegularFileText(const QString &AFileName);

// Why no file can stand under AFileName (a name FileBehindLinks gave), German and ending a
// clause: a chain of links that runs in a circle or is longer than the system follows, or a folder
// on the way that is not there (named: the first one missing). Empty when neither is the case.
QString NoFileThereText(const QString &AFileName);

// What the user is told about a file that was not saved; AWork names the work that was lost
// ("Die Einstellungen", "Das Fehlerprotokoll"), APlural says it is a plural word.
QString FileNotSavedText(const QString &AFileName, const QString &AWork,
                         const TFileWriteResult &AResult, bool APlural = false);

// The handler gets the finished message text; it is called once per file name per run.
using TFileNotSavedHandler = std::function<void(const QString &AText)>;
void SetFileNotSavedHandler(TFileNotSavedHandler AHandler);
// Tells the user once (per file name and run) that AFileName was not saved. Returns the text.
QString NoteFileNotSaved(const QString &AFileName, const QString &AWork,
                         const TFileWriteResult &AResult, bool APlural = false);
// While an object of this class lives, the files not saved (on any thread) are gathered instead of
// told one by one; when it goes, they are told together in one message under AHeading (one file
// alone as its own message). Several may live at once: a note goes to the newest, and one that
// goes while another lives hands its notes on to the newest of the others, so that they are told
// once, together with that one's. Each is made and destroyed on one thread.
class TFileNotSavedGathering
{
public:
    explicit TFileNotSavedGathering(QString AHeading);
    ~TFileNotSavedGathering();
    TFileNotSavedGathering(const TFileNotSavedGathering &) = delete;
    TFileNotSavedGathering &operator=(const TFileNotSavedGathering &) = delete;
    // The message of the notes gathered so far, for the caller to tell in a message of its own
    // (empty when there are none); they are no longer told when this object goes.
    QString TakeText();

private:
    static QString Joined(const QString &AHeading, const QStringList &ATexts);
    friend QString NoteFileNotSaved(const QString &, const QString &, const TFileWriteResult &,
                                    bool);

    QString FHeading;
    QStringList FTexts; // guarded by the notes' lock
};
// Tests: forget which files were told.
void ResetFileNotSavedNotes();
