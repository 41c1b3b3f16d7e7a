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
// verweigert."); the
//   system's own text only where no German one is known.
//
// Thread contract: every function may run on any thread.

#include "claException.h"

#include <QByteArray>
#include <QString>

// The reason of a failed file operation for the user, as one German sentence.
QString FileErrorText(int AErrno);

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

// Whether a file is write-protected: no write permission in its mode, or one that this user may
// not write. A symbolic link is judged by itself (it has no protection of its own), so never.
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

// Gives a finished partial file (APart) the name ATarget without ever replacing anything there:
// 0 or the errno (EEXIST when the name is taken). The partial file stays on failure.
int PlaceNoReplace(const QString &APart, const QString &ATarget);
