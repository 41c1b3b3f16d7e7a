#pragma once

// TJOVDLWorkerThreadDB: the write worker's catalogue executor. It owns the worker's private
// catalogue connection (a TJOVDLDB of its own), checks each database task before it runs and runs
// each in one transaction: commit on success; roll back and result 1 on any exception.
//
// Pre-check of every task but the test task TJOVDLWorkerTaskDBDummy, in this order: 10 when the
// catalogue is set read-only, 3 when the connection is not open, 2 when the task's CheckTask
// fails; no transaction is begun for any of them.
//
// The import (DoDBAddImage) is as fast as its one full-size decode allows: two threads of its own
// decode the file at once, one at full size for the fingerprint, one at a DCT scale for preview,
// thumbnail and image values; meanwhile the worker thread writes, inside the task's transaction,
// the image data with the file's bytes (preview and thumbnail follow once made), the date nodes
// and the owner. Then the fingerprint is checked: for a picture the catalogue holds already the
// transaction is rolled back (4; nothing stays written, though the image data's generator has moved
// on). Otherwise the image row, the EXIF and GPS rows, the preview and thumbnail, the computed
// values and, when the options ask for it, the meta-album links follow. With the web back-end,
// which stores the preview in place of the file, nothing is written before the fingerprint is
// checked. Whatever way an import ends, its decodes are stopped and waited for before it returns;
// only the decodes it started ahead for the import queued behind it (see EndLookAhead) run on,
// until that import takes them or they are stopped and waited for (another file comes next, the
// connection is closed, the worker thread or the executor ends). The threads they run on are kept
// from one import to the next and joined when the executor ends.
// Out-values of a task (new ids, captions, the deleted image's keywords) are set only once its
// transaction is committed.
//
// Programs make this the executor of every worker with RegisterWorkerThreadDB() at start; until
// then a worker gets the stand-in that refuses database tasks.
//
// Thread contract: created and destroyed on the main thread (with the worker thread); ConnectDB,
// DisConnectDB and SetWritable on the main thread while no task runs (the worker thread serialises
// them); the DoDB operations on the worker thread, one at a time. The connection is used by no
// other thread.

#include "cJOVDLWorkerThreadDBBase.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class TCancellation;
class TJOVDLCalcData;
class TJOVDLDB;
class TJOVDLJobThreads;
class TJOVDLOptionen;
class TJOVDLWorkerTask;
class TJOVDLWorkerThreadDBHelper;
class TJOVDLKeywordList;
class TZQJPEGImage;

class TJOVDLWorkerThreadDB : public TJOVDLWorkerThreadDBBase
{
public:
    explicit TJOVDLWorkerThreadDB(TJOVDLOptionen *AOptionen); // not owned
    ~TJOVDLWorkerThreadDB() override;
    TJOVDLWorkerThreadDB(const TJOVDLWorkerThreadDB &) = delete;
    TJOVDLWorkerThreadDB &operator=(const TJOVDLWorkerThreadDB &) = delete;

    // Opens the private connection with the options' driver and connection string, only while
    // writable; true when the catalogue component reports the connection open (whatever its
    // schema check said). Facade exceptions pass to the caller; the executor stays disconnected.
    bool ConnectDB() override;
    void DisConnectDB() override;
    // Open and not lost (a session the server dropped, or one AbortConnection ended, counts as
    // closed). A connection the server lost is opened anew before the next task, as long as the
    // owner has not disconnected: the task that met the loss is not repeated (the server rolled
    // its transaction back with the session). The next task waits for the server to take a new
    // connection (a killed server takes some seconds to start again) as long as the wait after a
    // lost commit answer may last, and runs once it is open; the owner ends that wait at once
    // when it waits for the task (closing, connecting anew) or gives the task up. When the wait
    // ran out, the tasks behind it fail at once (3, saying that the server was not reachable)
    // and a new connection is tried again only every few seconds, until one is open.
    bool Connected() const override;
    bool Writable() const override { return FWritable; }
    void SetWritable(bool AValue) override;
    // Ends the running task's wait for the server at once, a connect try under way included. A
    // wait that had already run past its bound (Stalled) counts as ended by the server's silence,
    // any other as ended by the owner: the task's reason says which.
    void AbortConnection() override;
    // The connection's read bound (its READ_TIMEOUT, else the default of 60 s) and a short
    // margin, so that where the connection holds its own bound that one ends the wait first.
    // After a lost commit answer the wait for that answer goes on through the look on a new
    // connection: it counts from the commit and is held to the same bound.
    bool Stalled() const override;
    qint64 StallBoundMs() const override { return FStallBoundMs.load(); }
    // A commit's answer was lost and the task waits for the server to answer again, to learn
    // whether its work was stored; or the task waits for a new connection before it runs.
    bool WaitingForServer() const override;
    bool WaitingBeforeTask() const override { return FWait.load() == TServerWait::BeforeTask; }
    qint64 ServerWaitMs() const override;
    void OwnerWaitsNow() override;

    int DoDBDummy(TJOVDLWorkerTaskDBDummy *ATask) override;
    int DoDBMetaInit(TJOVDLWorkerTaskDBMetaInit *ATask) override;
    int DoDBAddImage(TJOVDLWorkerTaskDBAddImage *ATask) override;
    int DoDBDelImage(TJOVDLWorkerTaskDBDelImage *ATask) override;
    int DoDBModOrientation(TJOVDLWorkerTaskDBModOrientation *ATask) override;
    int DoDBImageIndex(TJOVDLWorkerTaskDBImageIndex *ATask) override;
    int DoDBExport(TJOVDLWorkerTaskDBExport *ATask) override;
    int DoDBAlbumAdd(TJOVDLWorkerTaskDBAlbumAdd *ATask) override;
    int DoDBAlbumEdit(TJOVDLWorkerTaskDBAlbumEdit *ATask) override;
    int DoDBAlbumDelete(TJOVDLWorkerTaskDBAlbumDelete *ATask) override;
    int DoDBConnectImageAlbum(TJOVDLWorkerTaskDBImageAlbumConnect *ATask) override;
    int DoDBDisConnectImageAlbum(TJOVDLWorkerTaskDBImageAlbumDisConnect *ATask) override;
    int DoDBSaveImageRating(TJOVDLWorkerTaskDBSaveImageRating *ATask) override;
    int DoDBSaveIPTC(TJOVDLWorkerTaskDBSaveIPTC *ATask) override;
    int DoDBKeyWordAdd(TJOVDLWorkerTaskDBKeywordAdd *ATask) override;
    int DoDBKeyWordRemove(TJOVDLWorkerTaskDBKeywordRemove *ATask) override;
    int DoDBKeywordDelete(TJOVDLWorkerTaskDBKeywordDelete *ATask) override;
    int DoDBKeywordEdit(TJOVDLWorkerTaskDBKeywordEdit *ATask) override;
    int DoDBKeywordMerge(TJOVDLWorkerTaskDBKeywordMerge *ATask) override;
    int DoDBKeyWordCategoryAdd(TJOVDLWorkerTaskDBKeywordCategoryAdd *ATask) override;
    int DoDBKeyWordCategoryEdit(TJOVDLWorkerTaskDBKeywordCategoryEdit *ATask) override;
    int DoDBKeyWordCategoryDelete(TJOVDLWorkerTaskDBKeywordCategoryDelete *ATask) override;

    // 10 read-only, 3 not connected (also when the connection was lost), 2 the task's own check
    // failed, else 0. A task refused for want of a connection says so in the error log.
    int PreCheck(const TJOVDLWorkerTask *ATask) const;

    TJOVDLDB *DB() const { return FDB.get(); }
    TJOVDLWorkerThreadDBHelper *Helper() const { return FHelper.get(); }
    TJOVDLOptionen *Optionen() const { return FOptionen; }

    // Why a photo's file of ASize bytes is not imported: the catalogue stores each file whole,
    // and this one is larger than kJPEGMaxFileBytes (uJPEGFile.h).
    static QString ImportTooLargeText(qint64 ASize);

    // Work for the next import ahead of time: once the running import knows that its picture is
    // new, it reads the file of the import queued behind it (NextImportFile) and starts that
    // file's decodes, on the other of two picture helpers, while it writes its own rows. The next
    // import takes them when its file, the file's size and time and the picture settings are
    // still the same; otherwise they are stopped and dropped. Nothing is written ahead: every
    // check and row of that import waits for its own task and transaction. A file that cannot be
    // read ahead is simply read again by its own task, which then fails as it would have.
    void EndLookAhead() override;
    // Test seam: called on the worker thread with the file whose decodes were started ahead.
    std::function<void(const QString &AFileName)> OnLookAhead;

    // Test seam (failure injection): called on the worker thread after each step of an import
    // that writes ("ImageDataAdd", "CreationTree", "Owner", "ImageAddMainData", "ExifInsert",
    // "CalcInsert", "MetaDoAssignment"), before its commit ("Commit") and, when the commit's
    // answer was lost, before the catalogue is looked at ("CommitUnanswered"); an exception it
    // raises ends the task like any other.
    std::function<void(const QString &AStep)> OnImportStep;

private:
    // Where the executor stands with a server that went away. MoveTo is the one place that
    // changes it; the owner's end of a wait is the running task's cancellation (FCancel), which
    // ends the pause between two connect tries and a try under way alike. The moves:
    //   None -> BeforeTask      a task finds the connection lost (ReopenLostConnection)
    //   BeforeTask -> None      a new connection is open
    //   BeforeTask -> RanOut    the bound is reached, or a single later try failed
    //   BeforeTask -> EndedByOwner  the owner gave the task up or waits for it
    //   RanOut, EndedByOwner -> BeforeTask  a single try, every few seconds, without waiting
    //   None -> AfterCommit -> None  a commit's answer was lost and the catalogue is looked at
    //                                (StoredAfterAll; the task's result tells what was learnt)
    //   any -> None             ConnectDB
    enum class TServerWait {
        None,         // no wait: the connection is open, or closed by the owner
        BeforeTask,   // the connection was lost; the task waits for a new one (nothing written)
        AfterCommit,  // a commit's answer was lost; the task waits for a new connection to look
        RanOut,       // the wait before a task ran out: tasks fail at once, a try now and then
        EndedByOwner, // as RanOut, but the owner ended the wait
    };
    void MoveTo(TServerWait AWait);

    static constexpr std::chrono::seconds kReopenPause{5};
    // Between two tries to reach the server again after a commit whose answer was lost.
    static constexpr std::chrono::milliseconds kServerLookPause{250};
    // The longest wait for the old session to be gone from the server before the catalogue is
    // looked at (its commit, when it took one, ends first).
    static constexpr std::chrono::seconds kOldSessionBound{5};
    // Worker thread, before a task: see Connected().
    void ReopenLostConnection(const char *AName);
    // How long a wait for a server that went away may last: as long as the wait for one answer,
    // and at least the default of that bound, since a short read bound says nothing about how
    // long a server takes to start again.
    qint64 ServerComeBackBoundMs() const;
    // Worker thread, as a task begins: a cancellation of its own (an earlier one's end is over).
    void NewCancellation();
    // The running task's wait was ended (by the owner or by the bound).
    bool Cancelled() const;
    // It was ended by the owner before the bound was reached.
    bool OwnerEndedWait() const { return Cancelled() && !FEndedByBound.load(); }

    // What an import hands to its task once committed.
    struct TImportOut
    {
        int ImageID = 0;
        QString Year, Month, Day;
        int YearID = 0, MonthID = 0, DayID = 0;
        int Owner = 0;
        QString FingerPrint; // set once the import's rows are all written
    };
    // The import's steps inside its transaction; wtrDone, or wtrExists for a duplicate.
    int ImportImage(TJOVDLWorkerTaskDBAddImage *ATask, TImportOut &AOut);
    void WriteDateNodesAndOwner(const TZQJPEGImage &AJpg, const QString &AFileName,
                                TImportOut &AOut);
    void WriteExif(int AImageID, const TZQJPEGImage &AJpg);
    // The import's decodes, running beside the worker thread.
    struct TImportDecodes;
    // One file read and its decodes started, for its own task or ahead of it.
    struct TPreparedImport;
    // Reads the file and starts the fingerprint's decode (and with APictures the pictures') on
    // AHelper's memory. A file above kJPEGMaxFileBytes (uJPEGFile.h) is refused unread.
    std::unique_ptr<TPreparedImport> Prepare(const QString &AFileName,
                                             TJOVDLWorkerThreadDBHelper *AHelper, bool APictures);
    // The work done ahead for AFileName when it still fits; any other is stopped and dropped.
    std::unique_ptr<TPreparedImport> TakeLookAhead(const QString &AFileName);
    // Starts the next queued import's file ahead, on the helper the running import (on ABusy)
    // does not use.
    void StartLookAhead(const TJOVDLWorkerThreadDBHelper *ABusy);
    // Starts the scaled decode behind preview, thumbnail and image values; the preview's size.
    void StartPictures(TPreparedImport &AImport);
    // Stores the pictures and image values once decoded (true).
    bool WritePictures(int AImageID, TImportDecodes &ADecodes);
    // Files the image into the meta albums it matches, when that is switched on.
    void AssignMetaAlbums(int AImageID, const QString &AFileName, const TZQJPEGImage &AJpg,
                          const TJOVDLCalcData &ACalc);
    // The error log's line for a task refused for want of a connection.
    void ReportRefusal(const char *AName, int AResult) const;
    // Pre-check, then ASteps inside one transaction; 1 on any exception (rolled back). A step
    // result equal to ARollbackResult is returned with the transaction rolled back. When the
    // connection is lost in the commit, the server may have committed without its answer
    // arriving: with AStored given, a new connection is opened (see StoredAfterAll) and AStored
    // asked what is in the catalogue: the task's result, or -1 when its work is not stored.
    int RunInTransaction(const char *AName, const TJOVDLWorkerTask *ATask,
                         const std::function<int()> &ASteps, int ARollbackResult = -1,
                         const std::function<int()> &AStored = {});
    // After a commit whose answer was lost: waits for the server (it may be starting again) up to
    // the read bound, then for the old session to be gone (its commit, if it took one, is then
    // done), and asks AStored on the new connection: its answer when the work is stored; raises
    // with the reason otherwise (not stored, or the server did not come back, so not known).
    int StoredAfterAll(const char *AName, const std::function<int()> &AStored);
    // Worker thread: opens a new connection, trying again until it is open, the bound is reached
    // or the owner ends the wait (the task's cancellation, which also ends a connect try under
    // way); true when open.
    bool ReachServerAgain(const char *AName, std::chrono::steady_clock::time_point ADeadline);
    // Waits a little for the next try; false when the owner ended the wait or the deadline is
    // reached.
    bool PauseBeforeNextLook(std::chrono::steady_clock::time_point ADeadline);
    // MariaDB/MySQL: the server's id of the connection just opened (0 elsewhere or unknown).
    void NoteSession();
    // Waits (bounded) until the session AOldSession is no longer on the server.
    void WaitForOldSession(qint64 AOldSession);
    // Pre-check, then ASteps without a transaction; 1 on any exception.
    int RunWithoutTransaction(const char *AName, const TJOVDLWorkerTask *ATask,
                              const std::function<int()> &ASteps);
    // Links every stored keyword of AKeywords to the category.
    void ConnectCategoryKeywords(int ACategoryID, const TJOVDLKeywordList *AKeywords);
    int MetaIdOf(const QString &AMetaName, const QString &AMetaData);
    void Step(const char *AStep);

    std::unique_ptr<TJOVDLDB> FDB; // owned
    // The threads of the imports' decodes, kept from one import to the next; declared ahead of
    // the work started ahead, whose end waits for its decodes, so that they go after it.
    std::unique_ptr<TJOVDLJobThreads> FJobs;             // owned
    std::unique_ptr<TJOVDLWorkerThreadDBHelper> FHelper; // owned
    // The second picture helper, for the decodes ahead, with picture memory of its own.
    std::unique_ptr<TJOVDLWorkerThreadDBHelper> FAheadHelper; // owned
    std::unique_ptr<TPreparedImport> FAhead;                  // owned; the work started ahead
    TJOVDLOptionen *FOptionen;                                // not owned
    bool FWritable = true;
    bool FConnected = false;
    // The longest wait for one answer before the task counts as stalled (set by ConnectDB).
    std::atomic<qint64> FStallBoundMs{0};
    // The server's id of the open session (MariaDB/MySQL), for the look after a lost answer.
    qint64 FSessionID = 0;
    std::atomic<TServerWait> FWait{TServerWait::None};
    // Guards the state's moves and the cancellation's exchange against the owner's end.
    mutable std::mutex FLookLock;
    std::condition_variable FLookCond;
    std::atomic<bool> FEndedByBound{false}; // the running task's wait ran out of its bound
    std::unique_ptr<TCancellation> FCancel; // owned; the running task's, under FLookLock
    // When the commit whose answer is awaited was sent (steady clock, ms; 0 none).
    std::atomic<qint64> FCommitSentMs{0};
    // When the last try after a wait that ran out failed.
    std::chrono::steady_clock::time_point FTriedAt{};
};

// Makes TJOVDLWorkerThreadDB the database executor of every worker created from now on (program
// start, on the main thread).
void RegisterWorkerThreadDB();
