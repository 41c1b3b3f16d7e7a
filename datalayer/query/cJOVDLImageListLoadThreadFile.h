#pragma once

// The folder query's list thread: lists the JPEG files of a folder (one item per file, handed over
// at once so the grid fills), then reads their EXIF data one by one; it also adds single files by
// hand.
//
// Taken are the regular files (or links to them) whose extension is ".jpg" or ".jpeg" in any
// letter case; directories, FIFOs, sockets and devices that carry such a name are not.
//
// Thread contract:
// - SetPfad, AddImage, SetFilter, Abort, ConnectDB, DisConnectDB and the destructor belong to the
//   main thread.
// - RunCycle runs on the thread (Execute); tests call it on the main thread, where the hand-overs
//   run inline.
// - Every event fires on the main thread. Items of a folder request that a newer one superseded are
//   never handed over (they are freed on the thread).
// - Every call on the file system (opening and reading the folder, a file's status, a file's EXIF
//   data) is a watched call (claFileLook.h): the thread waits for it within its bound, and gives
//   it up when its folder is no longer the one asked for. A listing whose call outlasts the bound
//   (a mount that stopped answering part way through) is told as not answering
//   (OnImageListNotAnswering, then the list as far as it came); the call's thread is left to the
//   process, and this thread takes the next folder at once. An EXIF read that outlasts it leaves
//   that file without its values.

#include "cJOVDLFileLoadHelpers.h"
#include "claFileLook.h"
#include "claObject.h"
#include "claThread.h"
#include "claZQThreadStringList.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

class TJOVDLDataListItem;
class TJOVDLDataListItemFile;
class TJOVDLExifData;
class TJOVDLFilter;

// The handler takes the item out of AItem (moves it); an item left there is freed by the thread.
using TImageAddEvent =
    std::function<void(TObject *Sender, std::unique_ptr<TJOVDLDataListItemFile> &AItem)>;
using TImageGetEvent = std::function<void(TObject *Sender, const QString &AFileName, int &AIndex,
                                          TJOVDLDataListItem *&AItem)>;
using TImageUpdateEvent =
    std::function<void(TObject *Sender, int AIndex, TJOVDLDataListItem *AItem)>;
// The folder asked for could not be opened (AErrno says why); its empty list follows.
using TImageListFailedEvent = std::function<void(TObject *Sender, int AErrno)>;
// The folder asked for did not answer within the bound (ANoThread: no thread could be made for
// its listing); the list as far as it came follows.
using TImageListNotAnsweringEvent = std::function<void(TObject *Sender, bool ANoThread)>;

class TJOVDLImageListLoadThreadFile : public TThread, public TObject
{
public:
    explicit TJOVDLImageListLoadThreadFile(bool CreateSuspended = false);
    ~TJOVDLImageListLoadThreadFile() override;

    // A new folder request (a trailing "/" is added); drops the files still waiting for their
    // EXIF pass and the abort.
    void SetPfad(const QString &Value);
    // One file to add to the shown folder's list.
    void AddImage(const QString &AValue);
    // Ends the EXIF pass and drops every waiting request.
    void Abort();
    // Given to every item made from now on (not owned).
    void SetFilter(TJOVDLFilter *AFilter) { FFilter.store(AFilter); }

    bool ConnectDB(const QString &AConnectionString)
    {
        return FConnection.ConnectDB(AConnectionString);
    }
    void DisConnectDB() { FConnection.DisConnectDB(); }

    // Files still waiting for their EXIF pass.
    int ExifPending() { return FExifLoadList.Count(); }

    // Folders whose listing the thread has begun so far.
    int ListingsStarted() const { return FListings.load(); }
    // Hand-overs of listed items begun so far (each a synchronised call).
    int HandOversStarted() const { return FHandOvers.load(); }
    // Hand-overs of the EXIF pass begun so far (each a call queued for the main thread with a run
    // of files).
    int ExifHandOversStarted() const { return FExifHandOvers.load(); }
    // The bound of one call on the file system (tests shorten it); main thread, before the
    // folder is asked for.
    void SetCallBoundMs(int AMs) { FCallBoundMs.store(AMs); }

    // One cycle: a new folder, then one hand-added file, then the EXIF pass (until it is done, an
    // abort, or a hand-added file waits). Whether anything was done.
    bool RunCycle();

    TNotifyEvent OnImageList;
    TNotifyEvent OnImageListRefresh;
    TImageAddEvent OnImageAdd;
    TImageGetEvent OnImageGet;
    TImageUpdateEvent OnImageUpdate;
    TImageListFailedEvent OnImageListFailed;
    TImageListNotAnsweringEvent OnImageListNotAnswering;

    // The patterns the files are matched against.
    static const QStringList &FilePatterns();
    // Whether a name matches one of the patterns by its extension ("*" + lower-cased extension).
    static bool MatchesPattern(const QString &AName);

protected:
    void Execute() override;

private:
    static constexpr int cPollMs = 10;
    // Items handed over per synchronised call while a folder is listed.
    static constexpr int cHandOverBatch = 64;
    // The EXIF pass hands its files over in runs of at most this many, or of what was read
    // within this time.
    static constexpr int cExifBatch = 64;
    static constexpr int cExifBatchMs = 20;
    // Runs of the EXIF pass that may wait for the main thread before the pass waits too.
    static constexpr int cExifQueued = 4;

    void ListFolder(const QString &APath, std::uint64_t AGeneration);
    // One file's EXIF values, read in a watched call; false when the read did not come back.
    struct TExifRead;
    bool ReadExif(const QString &AFile, TExifRead &ARead);
    bool TakeHandAdded(QString &AFileName, std::uint64_t &AGeneration);
    void AddHandAdded(const QString &AFileName, std::uint64_t AGeneration);
    bool HandAddedWaiting();
    void ExifPass();
    // Main thread: one file's EXIF values into its list item (when the list still holds it), then
    // OnImageUpdate.
    void UpdateImageData(const QString &AFile, bool AHasExif, int AOrientation,
                         const TJOVDLExifData &AValues);
    std::unique_ptr<TJOVDLDataListItemFile> NewItem(const QString &ATitel, const QString &AFile);

    TJOVDLRequestSlot<QString> FRequest;
    std::atomic<bool> FAbort{false};
    TZQThreadStringList FExifLoadList;
    std::mutex FHandAddedLock;
    std::deque<std::pair<QString, std::uint64_t>> FHandAdded; // file, folder generation
    std::atomic<TJOVDLFilter *> FFilter{nullptr};
    std::atomic<int> FListings{0};
    std::atomic<int> FHandOvers{0};
    std::atomic<int> FExifHandOvers{0};
    TJOVDLFileLoaderConnection FConnection;
    std::atomic<int> FCallBoundMs{TFileLooks::kAnswerBoundMs};
};
