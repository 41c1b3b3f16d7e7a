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
#include "uFiles.h"

#include <QFile>
#include <QFileInfo>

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

// Anything at that name counts, a dangling link too: a move or copy must not land on it.
bool PathTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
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

int TJOVDLWorkerThreadFile::DoFileMoveImage(TJOVDLWorkerTaskFileMoveImage *ATask)
{
    return RunTraced("DoFileMoveImage", [&] {
        if (!ATask->CheckTask())
            return int(wtrCheckFailed);
        const QString target = TargetOf(ATask, ATask->Destination());
        if (PathTaken(target))
            return int(wtrTargetExists);
        QString why;
        if (MoveFileNoReplace(ATask->FileName(), target, &why))
            return int(wtrDone);
        GlobalTrace()->DebugWriteMessage(kModul, Func("DoFileMoveImage"), why, target,
                                         QString::number(wtrMoveFailed));
        return int(wtrMoveFailed);
    });
}

int TJOVDLWorkerThreadFile::DoFileCopyImage(TJOVDLWorkerTaskFileCopyImage *ATask)
{
    return RunTraced("DoFileCopyImage", [&] {
        if (!ATask->CheckTask())
            return int(wtrCheckFailed);
        const QString target = TargetOf(ATask, ATask->Destination());
        if (PathTaken(target))
            return int(wtrTargetExists);
        QString why;
        if (CopyFileKeepTime(ATask->FileName(), target, true, &why))
            return int(wtrDone);
        GlobalTrace()->DebugWriteMessage(kModul, Func("DoFileCopyImage"), why, target,
                                         QString::number(wtrCopyFailed));
        return int(wtrCopyFailed);
    });
}

int TJOVDLWorkerThreadFile::DoFileDeleteImage(TJOVDLWorkerTaskFileDelImage *ATask)
{
    return RunTraced("DoFileDeleteImage", [&] {
        if (!ATask->CheckTask())
            return int(wtrCheckFailed);
        // A file that stays must not be reported as deleted: the folder view would drop an image
        // that is still there.
        if (::unlink(QFile::encodeName(ATask->FileName()).constData()) != 0)
            throw EInOutError(QStringLiteral("Datei kann nicht gelöscht werden: ") +
                              QString::fromLocal8Bit(std::strerror(errno)));
        return int(wtrDone);
    });
}

int TJOVDLWorkerThreadFile::DoFileImageIndex(TJOVDLWorkerTaskFileImageIndex *ATask)
{
    return RunTraced("DoFileImageIndex", [&] {
        if (!ATask->CheckTask())
            return int(wtrCheckFailed);
        TJOVDLWorkerThreadImageIndex index;
        index.SetOptionen(FOptionen);
        const int count = ATask->GetItemCount();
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
            if (!index.AddImageToImageIndex(i, name, &jpg))
                return int(wtrException);
        }
        return int(index.SaveImageIndex(ATask->SaveFileName()) ? wtrDone : wtrException);
    });
}
