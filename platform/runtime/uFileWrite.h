#pragma once

// Writing the program's own files (settings, lists, layouts, logs) so that a full disk, a file-size
// limit or any other failed write never shortens or empties what was there before.
//
// - WriteFileWhole replaces a file: the new content goes to a temporary file beside it, every
//   write, the flush to the disk and the close are checked, and only a complete file is renamed
//   over the old one. On any failure the temporary file goes and the old file stays as it was.
// - AppendFileWhole adds to the end of a file under an exclusive lock: a write that fails half-way
//   is cut off again, so the file keeps exactly what it had.
// - A file that could not be saved is told to the user once per file and run, through the handler
//   the program installs (SetFileNotSavedHandler); without one it is only counted.
//
// Thread contract: the write functions may run on any thread. The handler is called on the thread
// that failed; the program's handler hands the message to the main thread itself.

#include "claException.h"

#include <QByteArray>
#include <QString>

#include <functional>

// A file of the program's own that could not be written; the user has been told already.
JOV_DECLARE_EXCEPTION(EFileNotSaved, EInOutError);

struct TFileWriteResult
{
    bool Ok = true;
    int Errno = 0;  // of the call that failed
    QString Reason; // German, for the user and the log; empty when Ok
    // Whether the failure means no room: a full file system, a quota or a file-size limit.
    bool DiskFull() const;
};

// AMode is used for a new file; an existing file keeps its permissions.
TFileWriteResult WriteFileWhole(const QString &AFileName, const QByteArray &AData,
                                int AMode = 0600);
TFileWriteResult AppendFileWhole(const QString &AFileName, const QByteArray &AData,
                                 int AMode = 0600);

// What the user is told about a file that was not saved; AWork names the work that was lost
// ("Die Einstellungen", "Das Fehlerprotokoll").
QString FileNotSavedText(const QString &AFileName, const QString &AWork,
                         const TFileWriteResult &AResult);

// The handler gets the finished message text; it is called once per file name per run.
using TFileNotSavedHandler = std::function<void(const QString &AText)>;
void SetFileNotSavedHandler(TFileNotSavedHandler AHandler);
// Tells the user once (per file name and run) that AFileName was not saved. Returns the text.
QString NoteFileNotSaved(const QString &AFileName, const QString &AWork,
                         const TFileWriteResult &AResult);
// Tests: forget which files were told.
void ResetFileNotSavedNotes();
