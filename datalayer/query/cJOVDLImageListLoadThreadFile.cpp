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

TDateTime FileTime(qint64 AMs)
{
    return QDateTimeToTDateTime(QDateTime::fromMSecsSinceEpoch(AMs));
}

// An open folder, shared by the watched calls that read it one after the other; closed by the
// call that reads its end, else by whoever lets go of it last (a call that did not come back
// keeps it until it does).
class TOpenFolder
{
public:
    explicit TOpenFolder(DIR *ADir) : FDir(ADir) {}
    ~TOpenFolder() { Close(); }
    TOpenFolder(const TOpenFolder &) = delete;
    TOpenFolder &operator=(const TOpenFolder &) = delete;
    DIR *Dir() const { return FDir; }
    void Close()
    {
        if (FDir)
            closedir(FDir);
        FDir = nullptr;
    }

private:
    DIR *FDir;
};

struct TOpened
{
    std::shared_ptr<TOpenFolder> Folder;
    int Errno = 0;
};

// A file of the folder as one watched call reads it.
struct TListed
{
    QString Name;
    qint64 ChangedMs = 0;
};

struct TChunk
{
    std::vector<TListed> Files;
    bool End = false;
};

// Entries one call reads at most: the thread hands over what it has between the calls.
constexpr int kChunkEntries = 256;

// On a thread of the watched look: the next entries of the folder, the photo files among them.
TChunk ReadChunk(TOpenFolder &AFolder, TLookAt &AAt)
{
    TChunk chunk;
    DIR *dir = AFolder.Dir();
    if (!dir) {
        chunk.End = true;
        return chunk;
    }
    const int dirFd = dirfd(dir);
    for (int n = 0; n < kChunkEntries; ++n) {
        AAt.Step();
        const dirent *entry = readdir(dir);
        if (!entry) {
            chunk.End = true;
            AFolder.Close();
            break;
        }
        // A name that is not UTF-8 is listed under a name of its own that leads to no file: the
        // photo shows as not loadable with its reason, and nothing acts on another file.
        const QString name = FileNameFromBytes(QByteArray(entry->d_name));
        if (entry->d_type == DT_DIR || !TJOVDLImageListLoadThreadFile::MatchesPattern(name))
            continue;
        struct stat st;
        AAt.Step();
        // Follows links: a link to a picture counts, a FIFO or folder of that name does not.
        if (fstatat(dirFd, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        chunk.Files.push_back(
            {name, qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000});
    }
    return chunk;
}

} // namespace

// One file's EXIF values as a watched call reads them.
struct TJOVDLImageListLoadThreadFile::TExifRead
{
    bool HasExif = false;
    int Orientation = 0;
    TJOVDLExifData Values;
    QString Error;
};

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

    ++FListings;
    const int bound = FCallBoundMs.load();
    // A newer folder (or the end) does not wait for a call on this one.
    const auto giveUp = [this, AGeneration] {
        return Terminated() || !FRequest.IsCurrent(AGeneration);
    };
    TOpened opened;
    TCallEnd end = CallWatched<TOpened>(
        APath,
        // Under the folder's own bytes: a folder whose name is not UTF-8 lists as itself.
        [folder = OwnCopy(FileNameBytes(APath))](TLookAt &) {
            TOpened result;
            if (DIR *dir = opendir(folder.constData()))
                result.Folder = std::make_shared<TOpenFolder>(dir);
            else
                result.Errno = errno;
            return result;
        },
        opened, giveUp, bound);
    if (end == TCallEnd::Answered && !opened.Folder)
        GlobalTrace()->DebugWriteMessage(
            QString::fromLatin1(kModul), QStringLiteral("TJOVDLImageListLoadThreadFile.Execute"),
            QStringLiteral("Ordner nicht lesbar"), FileNameShown(APath), QStringLiteral("-"));
    while (end == TCallEnd::Answered && opened.Folder) {
        TChunk chunk;
        end = CallWatched<TChunk>(
            APath, [folder = opened.Folder](TLookAt &AAt) { return ReadChunk(*folder, AAt); },
            chunk, giveUp, bound);
        if (end != TCallEnd::Answered)
            break;
        for (const TListed &listed : chunk.Files) {
            const QString file = APath + listed.Name;
            auto item = NewItem(FileNameShown(listed.Name), file);
            item->SetFileAge(FileTime(listed.ChangedMs));
            if (FileNameUsable(file))
                FExifLoadList.Add(file);
            batch.push_back(std::move(item));
            if (int(batch.size()) >= cHandOverBatch)
                handOver();
        }
        if (chunk.End)
            break;
    }
    if (opened.Folder && opened.Folder.use_count() == 1 && opened.Folder->Dir()) {
        // Left before its end (a newer folder, the end): closed in a watched call too.
        int closed = 0;
        CallWatched<int>(
            APath,
            [held = std::move(opened.Folder)](TLookAt &) {
                held->Close();
                return 0;
            },
            closed, {}, bound);
    }
    handOver();
    if (!FRequest.IsCurrent(AGeneration) || Terminated())
        return;
    const bool silent = end == TCallEnd::NotAnswering || end == TCallEnd::NoThread;
    // The files of a folder that does not answer would each be told so: their values stay out.
    if (silent)
        FExifLoadList.Clear();
    Synchronize([&] {
        if (!FRequest.IsCurrent(AGeneration))
            return;
        // Told before the list arrives, so that the views learn why it is empty or short.
        if (silent && OnImageListNotAnswering)
            OnImageListNotAnswering(this, end == TCallEnd::NoThread);
        if (opened.Errno != 0 && !opened.Folder && OnImageListFailed)
            OnImageListFailed(this, opened.Errno);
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
        TExifRead exif;
        if (!ReadExif(file, exif)) {
            // Given up for a file added by hand or an abort: read again with the next pass,
            // unless the list was emptied meanwhile (another folder).
            if (!FAbort.load() && !FRequest.Waiting()) {
                FExifLoadList.LockList()->Insert(0, file);
                FExifLoadList.UnlockList();
            }
            continue;
        }
        if (batch.empty())
            started.start();
        Read &read = batch.emplace_back();
        read.File = file;
        read.HasExif = exif.HasExif;
        read.Orientation = exif.Orientation;
        read.Values = std::move(exif.Values);
        if (int(batch.size()) >= cExifBatch || started.elapsed() >= cExifBatchMs)
            handOver();
    }
    // What was read is handed over also when the pass stops early; after a new folder request
    // it is dropped on the main thread.
    if (!Terminated())
        handOver();
}

bool TJOVDLImageListLoadThreadFile::ReadExif(const QString &AFile, TExifRead &ARead)
{
    const TCallEnd end = CallWatched<TExifRead>(
        ExtractFilePath(AFile),
        [file = OwnCopy(AFile)](TLookAt &) {
            TExifRead read;
            TZQExif exif;
            try {
                exif.LoadExifData(file);
                read.HasExif = exif.HasExif();
            } catch (const std::exception &e) {
                read.Error = QString::fromUtf8(e.what());
            }
            if (read.HasExif) {
                read.Orientation = int(exif.Orientation());
                JOVDLCopyExifValues(exif, read.Values, false);
            }
            return read;
        },
        ARead,
        [this] {
            return Terminated() || FAbort.load() || HandAddedWaiting() || FRequest.Waiting();
        },
        FCallBoundMs.load());
    QString failure;
    if (end == TCallEnd::Answered)
        failure = ARead.Error;
    else if (end == TCallEnd::NotAnswering)
        failure = QStringLiteral("antwortet nicht");
    else if (end == TCallEnd::NoThread)
        failure = TLookFailure::NoThreadText();
    if (!failure.isEmpty())
        GlobalTrace()->DebugWriteMessage(QString::fromLatin1(kModul),
                                         QStringLiteral("TJOVDLImageListLoadThreadFile.Execute"),
                                         failure, AFile, QStringLiteral("-"));
    // A file whose read failed keeps no values, but is handed over like the others.
    return end == TCallEnd::Answered || end == TCallEnd::NotAnswering || end == TCallEnd::NoThread;
}
