#pragma once

// The folder query's thumbnail thread: makes the 200-pixel thumbnails of the files the query asks
// for. A file's embedded EXIF thumbnail is shown first (and the file queued again); the real
// thumbnail comes from a decode at the smallest sufficient scale, and is kept as a JPEG of quality
// 80 in a blob container, so that a second visit during the program run decodes no image file.
//
// Every read of a file (its EXIF data for the embedded thumbnail, the file as far as its picture
// goes for a decode, uJPEGFile.h) is a watched call (claFileLook.h): the thread or helper waits for
// it within its bound and gives it up when another folder is asked for. A read that outlasts the
// bound leaves that file without its picture, its thread is left to the process, and while it hangs
// the other files of its folder are passed over at once; files of other folders get theirs as ever.
//
// The whole decodes (a file without an embedded thumbnail, or the real thumbnail after the
// provisional one) go to decode helpers beside the thread (one per core, two to four), so that they
// run side by side while the thread hands over the quick pictures of the next files and the
// finished decodes; the thread itself never decodes a whole file, so that a finished picture never
// waits for one. The decodes of cells that show nothing yet come before those of cells with a
// provisional picture. A few files are taken per turn (more with each turn): one synchronised call
// asks what their cells show, and their quick pictures go to the main thread in one queued call
// that the thread does not wait for; finished decodes likewise. A file whose cell has gone by the
// time it is asked about (it left the cache's range) is dropped: nothing is read for it.
//
// The container lies in a fresh folder inside the user's private temporary folder (never a fixed
// name in a shared folder). The thread deletes every file of it when it ends, after its decode
// helpers have ended: a thread that its owner left to the process (it hangs on a file of a mount
// that does not answer) keeps its files while it may still use them and takes them along when it
// ends after all. A thread never started deletes them with its object.
//
// Thread contract:
// - ThumbnailClear, ThumbnailLoad, ThumbnailCancel, ConnectDB, DisConnectDB and the destructor
//   belong to the main thread (ThumbnailClear and ThumbnailLoad may be called from any thread: the
//   list is locked).
// - RunCycle runs on the thread (Execute); tests call it on the main thread, where the hand-overs
//   run inline. The container belongs to whichever of the two runs the cycles; the helpers only
//   decode and compress.
// - OnThumbnailGet and OnThumbnailUpdate fire on the main thread; the picture is drawn into the
//   cache's bitmap only there.
// - After ThumbnailCancel nothing asked for before it is handed over: a running decode stops
//   soon, queued ones are dropped.

#include "cJOVDLDecodeHelpers.h"
#include "cJOVDLFileLoadHelpers.h"
#include "claFileLook.h"
#include "claObject.h"
#include "claThread.h"
#include "claZQThreadStringList.h"

#include "claBitmap32.h"

#include <QByteArray>
#include <QDomDocument>
#include <QHash>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QBuffer;
class TBitmap32;
class TZQDataContainer;
class TZQExif;

using TThumbnailGetEvent = std::function<void(TObject *Sender, const QString &AFileName,
                                              QString &AIdentifier, TBitmap32 *&ABitmap)>;
using TThumbnailUpdateEvent =
    std::function<void(TObject *Sender, const QString &AIdentifier, TBitmap32 *ABitmap)>;

class TJOVDLDataCacheThreadFile : public TThread, public TObject
{
public:
    static constexpr int cMaxFileSize = 50000000;
    static constexpr int cJPEGQuality = 80;

    explicit TJOVDLDataCacheThreadFile(bool CreateSuspended = false);
    // Stops the thread (which ends its helpers and deletes the container's files as it ends).
    ~TJOVDLDataCacheThreadFile() override;

    int ThumbnailHeight() const { return FThumbnailHeight; }
    void SetThumbnailHeight(int v) { FThumbnailHeight = v; }

    void ThumbnailClear() { FLoadList.Clear(); }
    void ThumbnailLoad(const QString &AValue);
    int ThumbnailPending() { return FLoadList.Count(); }
    // Another folder: the load list is emptied and nothing asked for so far is handed over.
    void ThumbnailCancel();

    // The real thumbnail of a JPEG file's bytes: decoded at the scale for the height and, when
    // higher, scaled to it with the nearest-neighbour resampler. A set cancel flag stops the
    // decode (EJPEG); a file that is no JPEG throws EJPEG.
    static void MakeFullThumbnail(const QByteArray &AFile, int AHeight, TBitmap32 &AThumb,
                                  const std::atomic<bool> *ACancel = nullptr);

    bool ConnectDB(const QString &AConnectionString)
    {
        return FConnection.ConnectDB(AConnectionString);
    }
    void DisConnectDB() { FConnection.DisConnectDB(); }

    // The container key of a file: the system's CRC-32 over the file name's bytes, 8 hex digits.
    static QString ContainerKey(const QString &AFileName);
    // The container's base file name; empty until the first thumbnail was stored.
    QString ContainerFileName() const;
    // Thumbnails stored so far.
    int ContainerItemCount() const;
    // Whole decodes queued or running (any thread).
    int DecodesOutstanding() const { return FHelpers.Outstanding(); }
    // Reads of a photo file begun so far, by the thread or its helpers (any thread).
    int FileReadsBegun() const { return FReadsBegun.load(); }
    // The bound of one read of a file (tests shorten it); main thread, before the files are asked
    // for.
    void SetCallBoundMs(int AMs) { FCallBoundMs.store(AMs); }

    // One cycle: works through the files waiting (as long as there are any). Whether one was taken.
    bool RunCycle();

    TThumbnailGetEvent OnThumbnailGet;
    TThumbnailUpdateEvent OnThumbnailUpdate;

protected:
    void Execute() override;

private:
    static constexpr int cPollMs = 10;

    // Decode helpers for the files whose thumbnail needs the whole file decoded (no stored one,
    // no embedded one, or the provisional one shown already): one per core the process may use,
    // at least two and at most four.
    static int DecodeHelperCount();
    // Decodes queued or running at most, per helper; beyond, the thread waits for them before it
    // takes more files, so that a range the user left behind leaves little work in the queue.
    static constexpr int cDecodesPerHelper = 4;
    // Files taken per turn, from the first turn of a cycle to the most: their quick pictures are
    // handed over together. The first cells fill at once; later turns cost fewer calls.
    static constexpr int cFirstRun = 2;
    static constexpr int cRunSize = 32;
    // Hand-overs queued for the main thread at most before the thread waits for it.
    static constexpr int cMaxQueued = 8;

    // The embedded thumbnail of the file's EXIF data, read in a watched call; false when the read
    // failed, did not come back or was given up (another folder), and when the file is one whose
    // picture was refused or could not be decoded and that has not changed since (nothing is read
    // then, and nothing told again: its failure was told when it came).
    bool ReadEmbedded(const QString &AFileName, std::uint64_t AGeneration, QByteArray &AEmbedded);
    // A helper's read of the file (as far as its picture goes) in a watched call, given up when
    // ACancel is set; raises when the file cannot be read, does not answer or the read was given
    // up. AStamp receives what the read saw of the file.
    static void ReadWatched(const QString &AFileName, QByteArray &ABytes,
                            const std::atomic<bool> &ACancel, int ABoundMs, TJPEGFileStamp &AStamp);

    // A file whose thumbnail is made from the file itself: the picture, its compressed bytes
    // for the container, or what failed.
    struct TFull
    {
        QString FileName;
        QString Key;
        std::uint64_t Generation = 0;
        TBitmap32 Thumb;
        QByteArray Bytes;
        QString Error;
    };
    using TFullPtr = std::shared_ptr<TFull>;
    // A picture to hand over now: a stored or an embedded one.
    struct TQuick
    {
        QString FileName;
        TBitmap32 Thumb;
    };

    // Takes up to cRunSize files that are not being decoded already, with the generation they
    // were asked for in; false when none was left. Follows a new folder first: the queued decodes
    // are dropped and those in flight forgotten.
    bool TakeRun(QStringList &AFiles, std::uint64_t &AGeneration, int ARunSize);
    // The stored or embedded pictures of the run are handed over in one call; the files that need
    // a whole decode are given to the helpers.
    void MakeThumbnails(const QStringList &AFiles, std::uint64_t AGeneration);
    // One file of a run: its quick picture (into AQuick) or its decode queued.
    // AShown: the size of the picture its cell shows (empty when none).
    void MakeThumbnail(const QString &AFileName, bool AStored, QBuffer &AStream, QSize AShown,
                       std::uint64_t AGeneration, std::vector<TQuick> &AQuick);
    // ALater: the cell shows a provisional picture already.
    void PostFull(const QString &AFileName, const QString &AKey, std::uint64_t AGeneration,
                  bool ALater);
    // Hands over and stores the decodes that have finished; whether there were any.
    bool HandOverFinished();
    // Queues the pictures for the main thread, which draws them into their cells unless another
    // folder was asked for meanwhile.
    void HandOver(std::vector<TQuick> APictures, std::uint64_t AGeneration);
    // Main thread: the cache bitmap of the file; none when the file has no cache entry.
    TBitmap32 *AskBitmap(const QString &AFileName, QString &AIdentifier);
    // Main thread: the picture into the file's cache bitmap, when it still has one.
    void DrawInto(const QString &AFileName, const TBitmap32 &AThumb);
    // Made on first use; the caller holds FContainerLock.
    TZQDataContainer *Container();
    // The thread's end (or, never started, its object's): running decodes are told to stop, the
    // helpers end, and every file of the container is deleted. Once only.
    void EndOwnWork();
    std::shared_ptr<std::atomic<bool>> CurrentCancel() const;

    int FThumbnailHeight = 200;
    TZQThreadStringList FLoadList;
    TJOVDLFileLoaderConnection FConnection;
    std::atomic<int> FCallBoundMs{TFileLooks::kAnswerBoundMs};
    QDomDocument FIndexDocument;
    std::unique_ptr<TZQDataContainer> FContainer;
    // Guards the container between the thread and the inspectors (ContainerFileName,
    // ContainerItemCount) that other threads may call.
    mutable std::mutex FContainerLock;

    // Counts the folders (ThumbnailCancel); written on the main thread, where every hand-over
    // checks it.
    std::atomic<std::uint64_t> FGeneration{0};
    // The stop flag of the current folder's decodes; replaced by ThumbnailCancel.
    mutable std::mutex FCancelLock;
    std::shared_ptr<std::atomic<bool>> FCancel;
    // Thread side: the generation it works for, and the files given to the helpers whose picture
    // has not been handed over yet.
    std::uint64_t FSeenGeneration = 0;
    QSet<QString> FInFlight;
    // Thread side: the size of the final picture handed over for each file of that generation. A
    // file asked for again whose cell shows a picture of that size has its final one already (a
    // photo smaller than a thumbnail keeps its own size and stays provisional by its height, so
    // every range update asks for it).
    QHash<QString, QSize> FFinalSizes;
    // Decodes that have ended, waiting for the thread.
    std::mutex FFinishedLock;
    std::vector<TFullPtr> FFinished;
    std::atomic<int> FReadsBegun{0};
    // Last member: its threads end before anything their jobs use goes.
    TJOVDLDecodeHelpers FHelpers{DecodeHelperCount()};
};
