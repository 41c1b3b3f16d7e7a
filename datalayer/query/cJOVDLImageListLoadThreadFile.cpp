#include "cJOVDLImageListLoadThreadFile.h"

#include "cJOVDLDataListItem.h"
#include "cJOVDLExifData.h"
#include "claTrace.h"
#include "claZQExif.h"
#include "uFiles.h"
#include "uFormat.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

const char *const kModul = "Varnok.bpl";

qint64 SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TDateTime FileTime(const struct stat &st)
{
    const qint64 ms = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return QDateTimeToTDateTime(QDateTime::fromMSecsSinceEpoch(ms));
}

} // namespace

TJOVDLImageListLoadThreadFile::TJOVDLImageListLoadThreadFile(bool CreateSuspended)
{
    if (!CreateSuspended)
        Start();
}

TJOVDLImageListLoadThreadFile::~TJOVDLImageListLoadThreadFile()
{
    Abort();
    Terminate();
    WaitFor();
}

TJOVDLImageListLoadThreadFile::TFileCall::TFileCall(std::atomic<qint64> &ASince) : FSince(ASince)
{
    FSince.store(SteadyMs() + 1);
}

qint64 TJOVDLImageListLoadThreadFile::FileCallMs() const
{
    const qint64 since = FCallSince.load();
    return since == 0 ? 0 : std::max<qint64>(1, SteadyMs() + 1 - since);
}

QString TJOVDLImageListLoadThreadFile::WorkingFolder() const
{
    std::lock_guard<std::mutex> lock(FWorkingLock);
    return FWorkingFolder;
}

const QStringList &TJOVDLImageListLoadThreadFile::FilePatterns()
{
    static const QStringList patterns = {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")};
    return patterns;
}

bool TJOVDLImageListLoadThreadFile::MatchesPattern(const QString &AName)
{
    const QString pattern = QLatin1Char('*') + ExtractFileExt(AName).toLower();
    return FilePatterns().contains(pattern);
}

void TJOVDLImageListLoadThreadFile::SetPfad(const QString &Value)
{
    FExifLoadList.Clear();
    FAbort.store(false);
    FRequest.Put(IncludeTrailingPathDelimiter(Value));
    Wake();
}

void TJOVDLImageListLoadThreadFile::AddImage(const QString &AValue)
{
    {
        std::lock_guard<std::mutex> lock(FHandAddedLock);
        FHandAdded.emplace_back(AValue, FRequest.Generation());
    }
    Wake();
}

void TJOVDLImageListLoadThreadFile::Abort()
{
    FAbort.store(true);
    FRequest.Supersede();
    FExifLoadList.Clear();
}

void TJOVDLImageListLoadThreadFile::Execute()
{
    // While there is work (a folder, hand-added files, EXIF data still to read) the cycles keep
    // their pace; once a cycle found nothing, the thread sleeps until a request wakes it.
    bool worked = true;
    while (!Terminated()) {
        WaitForWork(worked ? cPollMs : cUntilWoken);
        worked = !Terminated() && RunCycle();
    }
}

bool TJOVDLImageListLoadThreadFile::RunCycle()
{
    bool did = false;
    QString path;
    std::uint64_t generation = 0;
    if (FRequest.Take(path, generation)) {
        ListFolder(path, generation);
        did = true;
    }
    QString added;
    if (TakeHandAdded(added, generation)) {
        AddHandAdded(added, generation);
        did = true;
    }
    if (FExifLoadList.Count() > 0) {
        ExifPass();
        did = true;
    }
    return did;
}

std::unique_ptr<TJOVDLDataListItemFile>
TJOVDLImageListLoadThreadFile::NewItem(const QString &ATitel, const QString &AFile)
{
    auto item = std::make_unique<TJOVDLDataListItemFile>(FFilter.load());
    item->SetTitel(ATitel);
    item->SetOrientation(dlOrientationUnknown);
    item->SetStatus(dlStatusDontCare);
    item->SetDateiName(AFile);
    item->ExifData()->Cleardata();
    return item;
}

void TJOVDLImageListLoadThreadFile::ListFolder(const QString &APath, std::uint64_t AGeneration)
{
    std::vector<std::unique_ptr<TJOVDLDataListItemFile>> batch;
    // Hands the batch over while its folder is still the one asked for; what is left is freed here.
    auto handOver = [&] {
        if (batch.empty() || !FRequest.IsCurrent(AGeneration))
            return;
        ++FHandOvers;
        Synchronize([&] {
            if (!FRequest.IsCurrent(AGeneration))
                return;
            for (auto &item : batch)
                if (OnImageAdd)
                    OnImageAdd(this, item);
        });
        batch.clear();
    };

    {
        std::lock_guard<std::mutex> lock(FWorkingLock);
        FWorkingFolder = APath;
    }
    ++FListings;
    // Under the folder's own bytes: a folder whose name is not UTF-8 lists as itself.
    const QByteArray folder = FileNameBytes(APath);
    DIR *dir = nullptr;
    int openError = 0;
    {
        TFileCall call(FCallSince);
        dir = opendir(folder.constData());
        openError = dir ? 0 : errno;
    }
    if (dir) {
        const int dirFd = dirfd(dir);
        while (!Terminated() && FRequest.IsCurrent(AGeneration)) {
            const dirent *entry = nullptr;
            {
                TFileCall call(FCallSince);
                entry = readdir(dir);
            }
            if (!entry)
                break;
            // A name that is not UTF-8 is listed under a name of its own that leads to no file:
            // the photo shows as not loadable with its reason, and nothing acts on another file.
            const QString name = FileNameFromBytes(QByteArray(entry->d_name));
            if (entry->d_type == DT_DIR || !MatchesPattern(name))
                continue;
            struct stat st;
            int statResult = 0;
            {
                TFileCall call(FCallSince);
                // Follows links: a link to a picture counts, a FIFO or folder of that name does
                // not.
                statResult = fstatat(dirFd, entry->d_name, &st, 0);
            }
            if (statResult != 0 || !S_ISREG(st.st_mode))
                continue;
            const QString file = APath + name;
            auto item = NewItem(FileNameShown(name), file);
            item->SetFileAge(FileTime(st));
            if (FileNameUsable(file))
                FExifLoadList.Add(file);
            batch.push_back(std::move(item));
            if (int(batch.size()) >= cHandOverBatch)
                handOver();
        }
        TFileCall call(FCallSince);
        closedir(dir);
    } else {
        GlobalTrace()->DebugWriteMessage(
            QString::fromLatin1(kModul), QStringLiteral("TJOVDLImageListLoadThreadFile.Execute"),
            QStringLiteral("Ordner nicht lesbar"), FileNameShown(APath), QStringLiteral("-"));
    }
    handOver();
    if (!FRequest.IsCurrent(AGeneration) || Terminated())
        return;
    Synchronize([&] {
        if (!FRequest.IsCurrent(AGeneration))
            return;
        // Told before the (empty) list arrives, so that the views learn why it is empty.
        if (openError != 0 && OnImageListFailed)
            OnImageListFailed(this, openError);
        if (OnImageList)
            OnImageList(this);
    });
}

bool TJOVDLImageListLoadThreadFile::TakeHandAdded(QString &AFileName, std::uint64_t &AGeneration)
{
    std::lock_guard<std::mutex> lock(FHandAddedLock);
    if (FHandAdded.empty())
        return false;
    AFileName = FHandAdded.front().first;
    AGeneration = FHandAdded.front().second;
    FHandAdded.pop_front();
    return true;
}

bool TJOVDLImageListLoadThreadFile::HandAddedWaiting()
{
    std::lock_guard<std::mutex> lock(FHandAddedLock);
    return !FHandAdded.empty();
}

void TJOVDLImageListLoadThreadFile::AddHandAdded(const QString &AFileName,
                                                 std::uint64_t AGeneration)
{
    // A file meant for a folder that is no longer shown is dropped.
    if (!FRequest.IsCurrent(AGeneration))
        return;
    FExifLoadList.Add(AFileName);
    auto item = NewItem(FileNameShown(ExtractFileName(AFileName)), AFileName);
    Synchronize([&] {
        if (!FRequest.IsCurrent(AGeneration))
            return;
        if (OnImageAdd)
            OnImageAdd(this, item);
        if (OnImageListRefresh)
            OnImageListRefresh(this);
    });
}

void TJOVDLImageListLoadThreadFile::UpdateImageData(const QString &AFile, bool AHasExif,
                                                    int AOrientation, const TJOVDLExifData &AValues)
{
    int index = -1;
    TJOVDLDataListItem *item = nullptr;
    if (OnImageGet)
        OnImageGet(this, AFile, index, item);
    if (!item)
        return;
    if (AHasExif) {
        if (item->Orientation() == dlOrientationUnknown)
            item->SetOrientation(OrientationFromExif(AOrientation));
        JOVDLTakeExifValues(AValues, *item->ExifData());
    }
    if (OnImageUpdate)
        OnImageUpdate(this, index, item);
}

void TJOVDLImageListLoadThreadFile::ExifPass()
{
    TZQExif exif;
    // The values of the files read since the last hand-over. A run of files is handed over in one
    // call on the main thread: one wake-up of the main thread (and one picture of the grid at most)
    // per run instead of per photo. A run ends after cExifBatch files or cExifBatchMs, so that
    // the first dates still arrive at once. The call is queued, not waited for: the thread reads
    // the next files while the main thread takes the values in and the window paints; at most
    // cExifQueued runs wait for the main thread.
    struct Read
    {
        QString File;
        bool HasExif = false;
        int Orientation = 0;
        TJOVDLExifData Values;
    };
    // The folder whose files this pass reads: a run arriving after another folder was asked for
    // (or the pass was aborted) finds nothing to change.
    const std::uint64_t generation = FRequest.Generation();
    std::vector<Read> batch;
    batch.reserve(cExifBatch);
    QElapsedTimer started;
    auto handOver = [&] {
        if (batch.empty())
            return;
        ++FExifHandOvers;
        // DoUpdateImageData for each file in turn: on the main thread, where the list lives.
        Queue(
            [this, generation, run = std::move(batch)] {
                if (!FRequest.IsCurrent(generation))
                    return;
                for (const Read &read : run)
                    UpdateImageData(read.File, read.HasExif, read.Orientation, read.Values);
            },
            cExifQueued);
        batch = {};
        batch.reserve(cExifBatch);
    };
    while (!Terminated() && !FAbort.load() && !HandAddedWaiting() && !FRequest.Waiting()) {
        QString file;
        {
            TStringList *list = FExifLoadList.LockList();
            if (list->Count() > 0) {
                file = list->Strings(0);
                list->Delete(0);
            }
            FExifLoadList.UnlockList();
        }
        if (file.isEmpty())
            break;
        if (batch.empty())
            started.start();
        Read &read = batch.emplace_back();
        read.File = file;
        try {
            TFileCall call(FCallSince);
            exif.LoadExifData(file);
            read.HasExif = exif.HasExif();
        } catch (const std::exception &e) {
            GlobalTrace()->DebugWriteMessage(
                QString::fromLatin1(kModul),
                QStringLiteral("TJOVDLImageListLoadThreadFile.Execute"),
                QString::fromUtf8(e.what()), file, QStringLiteral("-"));
            exif.Cleardata();
        }
        if (read.HasExif) {
            read.Orientation = int(exif.Orientation());
            JOVDLCopyExifValues(exif, read.Values, false);
        }
        if (int(batch.size()) >= cExifBatch || started.elapsed() >= cExifBatchMs)
            handOver();
    }
    // What was read is handed over also when the pass stops early; after a new folder request
    // it is dropped on the main thread.
    if (!Terminated())
        handOver();
}
