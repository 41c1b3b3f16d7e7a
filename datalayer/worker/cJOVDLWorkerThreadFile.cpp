#include "cJOVDLWorkerThreadFile.h"

#include "cJOVDLOptionen.h"
#include "cJOVDLWorkerTaskFileCopyImage.h"
#include "cJOVDLWorkerTaskFileDelImage.h"
#include "cJOVDLWorkerTaskFileDummy.h"
#include "cJOVDLWorkerTaskFileImageIndex.h"
#include "cJOVDLWorkerTaskFileMoveImage.h"
#include "cJOVDLWorkerThreadImageIndex.h"
#include "cJOVDLWorkerTrace.h"
#include "claException.h"
#include "claTrace.h"
#include "claZQJPEGImage.h"
#include "uFileSave.h"
#include "uFiles.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

const QString kModul = QStringLiteral("Varnok.bpl");

QString Func(const char *name)
{
    return QStringLiteral("TJOVDLWorkerThreadFile.") + QLatin1String(name);
}

// Runs one operation under the trace convention; an exception gives result 1.
int RunTraced(const char *name, const std::function<int()> &body)
{
    TTraceScope trace(kModul, Func(name), QStringLiteral("-"));
    int result = wtrException;
    WorkerGuard(kModul, Func(name), [&] { result = body(); });
    trace.SetResult(QStringLiteral("-"));
    return result;
}

// A result other than done, with what the user reads of it.
int Refused(int AResult, const QString &AReason)
{
    SetWorkerResultReason(AReason);
    return AResult;
}

// Partial files of runs that ended while writing are removed from the folders a task works on.
void TidyFolders(const QString &AFile, const QString &ATarget)
{
    RemoveStalePartFiles(ExtractFilePath(AFile));
    if (!ATarget.isEmpty())
        RemoveStalePartFiles(ExtractFilePath(ATarget));
}

QString TargetOf(const TJOVDLWorkerTaskFileImage *ATask, const QString &ADestination)
{
    // Without its separator the destination would be glued to the file name and the file would
    // land beside the folder under a wrong name.
    return IncludeTrailingPathDelimiter(ADestination) + ExtractFileName(ATask->FileName());
}

} // namespace

TJOVDLWorkerThreadFile::TJOVDLWorkerThreadFile(TJOVDLOptionen *AOptionen) : FOptionen(AOptionen) {}

TJOVDLWorkerThreadFile::~TJOVDLWorkerThreadFile() = default;

TJPEGScale TJOVDLWorkerThreadFile::IndexDecodeScale(int AHeight, int AThumbHeight)
{
    // The sheet never needs more than twice the cell's height; decoding less saves most of the
    // time a camera picture takes.
    TJPEGScale scale = jsFullSize;
    if (AThumbHeight <= 0)
        return scale;
    const TJPEGScale steps[] = {jsHalf, jsQuarter, jsEighth};
    for (TJPEGScale next : steps) {
        const int denominator = JPEGScaleDenominator(scale);
        const qint64 height = (qint64(AHeight) + denominator - 1) / denominator;
        if (qint64(AThumbHeight) * 2 >= height)
            break;
        scale = next;
    }
    return scale;
}

int TJOVDLWorkerThreadFile::DoFileDummy(TJOVDLWorkerTaskFileDummy *)
{
    return RunTraced("DoFileDummy", [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        return int(wtrDone);
    });
}

int TJOVDLWorkerThreadFile::MoveOrCopy(TJOVDLWorkerTaskFileImage *ATask,
                                       const QString &ADestination, bool AMove)
{
    const char *name = AMove ? "DoFileMoveImage" : "DoFileCopyImage";
    return RunTraced(name, [&] {
        if (!ATask->CheckTask())
            return Refused(wtrCheckFailed, ATask->CheckFailureText());
        const QString target = TargetOf(ATask, ADestination);
        TidyFolders(ATask->FileName(), target);
        // Anything at that name counts, a dangling link too: a move or copy must not land on it.
        if (PathTaken(target))
            return Refused(wtrTargetExists,
                           QStringLiteral("Im Zielordner gibt es schon eine Datei dieses Namens."));
        QString why;
        const bool done = AMove ? MoveFileNoReplace(ATask->FileName(), target, &why)
                                : CopyFileKeepTime(ATask->FileName(), target, true, &why);
        if (done)
            return int(wtrDone);
        const int result = AMove ? wtrMoveFailed : wtrCopyFailed;
        GlobalTrace()->DebugWriteMessage(kModul, Func(name), why, target, QString::number(result));
        return Refused(result, (AMove ? QStringLiteral("Verschieben fehlgeschlagen: ")
                                      : QStringLiteral("Kopieren fehlgeschlagen: ")) +
                                   why);
    });
}

int TJOVDLWorkerThreadFile::DoFileMoveImage(TJOVDLWorkerTaskFileMoveImage *ATask)
{
    return MoveOrCopy(ATask, ATask->Destination(), true);
}

int TJOVDLWorkerThreadFile::DoFileCopyImage(TJOVDLWorkerTaskFileCopyImage *ATask)
{
    return MoveOrCopy(ATask, ATask->Destination(), false);
}

int TJOVDLWorkerThreadFile::DoFileDeleteImage(TJOVDLWorkerTaskFileDelImage *ATask)
{
    return RunTraced("DoFileDeleteImage", [&] {
        if (!ATask->CheckTask())
            return Refused(wtrCheckFailed, ATask->CheckFailureText());
        TidyFolders(ATask->FileName(), QString());
        // The user protected this photo against changes: it stays, and the user learns why.
        if (FileWriteProtected(ATask->FileName()))
            throw EInOutError(
                QStringLiteral("Die Datei ist schreibgeschützt und wurde nicht gelöscht."));
        // A file that stays must not be reported as deleted: the folder view would drop an image
        // that is still there.
        if (::unlink(FileNameBytes(ATask->FileName()).constData()) != 0) {
            const int err = errno;
            throw EInOutError(QStringLiteral("Die Datei kann nicht gelöscht werden: ") +
                              FileErrorText(err));
        }
        return int(wtrDone);
    });
}

int TJOVDLWorkerThreadFile::DoFileImageIndex(TJOVDLWorkerTaskFileImageIndex *ATask)
{
    return RunTraced("DoFileImageIndex", [&] {
        if (!ATask->CheckTask())
            return int(wtrCheckFailed);
        const int count = ATask->GetItemCount();
        // A file whose name is not UTF-8 cannot be read: the sheet would miss it.
        for (int i = 0; i < count; ++i) {
            QString item;
            QString name;
            ATask->GetItem(i, item, name);
            if (!FileNameUsable(item))
                return Refused(wtrCheckFailed, FileNameUnusableText(item));
        }
        RemoveStalePartFiles(ExtractFilePath(ATask->SaveFileName()));
        TJOVDLWorkerThreadImageIndex index;
        index.SetOptionen(FOptionen);
        if (!index.NewImageIndex(count))
            return int(wtrException);
        const int thumbHeight = FOptionen ? FOptionen->FIThumbHeight() : 0;
        for (int i = 0; i < count; ++i) {
            QString item;
            QString name;
            ATask->GetItem(i, item, name);
            TZQJPEGImage jpg;
            jpg.LoadFromFile(item);
            jpg.SetScale(IndexDecodeScale(jpg.OriginalHeight(), thumbHeight));
            jpg.DIBNeeded();
            // Each cell shows its photo as the program shows it: turned as the user turned it
            // in the folder (in memory only), else by the file's own EXIF tag.
            TJOVDLOrientation orientation = ATask->GetItemOrientation(i);
            if (orientation == dlOrientationUnknown && jpg.Exif()->HasExif())
                orientation = OrientationFromExif(int(jpg.Exif()->Orientation()));
            if (!index.AddImageToImageIndex(i, name, &jpg, orientation))
                return int(wtrException);
        }
        return int(index.SaveImageIndex(ATask->SaveFileName()) ? wtrDone : wtrException);
    });
}
