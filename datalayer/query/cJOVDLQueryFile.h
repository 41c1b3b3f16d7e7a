#pragma once

// The folder query: lists the JPEG files of a folder with their EXIF data, loads the chosen file as
// preview or full-size image, makes thumbnails, fills the folder tree and keeps the cut/copy list.
// It owns three loader threads (image, list, thumbnail) and the tree loader.
//
// A list request first looks at its folder in a watched look (claFileLook.h): a folder on a mount
// that does not answer holds that look only, never the window, nor the list thread (which then
// stays free for the next folder). The list thread gets the folder once it has answered and is
// still the one asked for last. The three loader threads make every call on the file system as a
// watched call: one that does not come back within the bound (the mount stopped after the folder
// answered) is told as its folder or photo not answering, its thread is left to the process, and
// the loader goes on with the next request; while it hangs, its folder is told at once.
//
// Thread contract: every operation, handler and event runs on the main thread; the threads reach
// the query only through their events inside the synchronised call. The destructor stops every
// thread (waiting for it, serving its synchronised calls meanwhile) before any data object goes;
// the three loader threads it tells to stop together and waits for within one bound, shared by
// all three: one that hangs on a file or folder of a mount that stopped answering while it was
// read is left to end with the process, and nothing it makes reaches the query any more.

#include "cJOVDLCopyPasteList.h"
#include "cJOVDLDataCacheThreadFile.h"
#include "cJOVDLImageListLoadThreadFile.h"
#include "cJOVDLImageLoadThreadFile.h"
#include "cJOVDLPhotoFileLooks.h"
#include "cJOVDLQuery.h"
#include "cJOVDLTreeLoadFile.h"
#include "claFileLook.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QObject;

class TJOVDLQueryFile : public TJOVDLQuery
{
public:
    static constexpr int kListQuickAnswerMs = TFileLooks::kQuickAnswerMs;
    static constexpr int kListAnswerBoundMs = TFileLooks::kAnswerBoundMs;
    // How long the destructor waits for the loader threads to stop, for all three together.
    static constexpr int kLoaderStopBoundMs = 1000;

    // ACreateSuspended: the threads are made but not started (tests step them with RunCycle).
    explicit TJOVDLQueryFile(TJOVDLOptionen *aOptionen, bool ACreateSuspended = false);
    ~TJOVDLQueryFile() override;

    // Opens the loaders' own SQLite connections to the options' SQLiteDBFile: 0 when all four are
    // connected, else 3.
    int ConnectDB();
    void DisConnectDB();
    bool Connected() const { return FConnected; }

    bool GetImageQueryReady() const override { return FImageReady; }
    void SetFilter(TJOVDLFilter *Value) override;

    int DoImageQuery(TJOVDLQueryParams *AFilter) override;
    // Shows the item's file in the error state with the reason.
    void DoImageNotRequestable(const TJOVDLDataListItem *AItem) override;
    int DoImageListQuery(TJOVDLQueryParams *AFilter) override;
    // The folder whose list was asked for last, as it was asked for: the folder the list shows
    // (or is on its way to show). Empty before the first list.
    const QString &ListedFolder() const { return FListedFolder; }
    // Raised after every list request that was taken, with ListedFolder already naming its
    // folder: the one place that learns of every folder the list comes to show, whoever asked.
    TNotifyEvent OnListedFolder;
    // Taken are requests of the folder kind (else 1000); a folder is looked at on a look of its
    // own. The list names the folder at once (OnListedFolder) and is empty while the folder is
    // looked at. A folder that cannot be listed shows as an empty list with its reason
    // (OnListedFolderFailed, once); one whose look does not answer within the bound is told so,
    // and is listed when the answer comes after all while it is still the folder asked for; while
    // its look hangs, a new request for it is told so at once. The answer of a folder that a newer
    // request overtook is dropped. 1004 when the folder's look told at once that it is gone.
    //
    // While the folder is read, each call of the list thread on the file system is watched: one
    // that has not come back within the bound (the listing hangs) ends the listing. The user is
    // told once that the folder does not answer, the list holds what was listed so far, and a new
    // request for it is told so at once until that call has come back.
    //
    // True from a list request that was taken until the folder has been read and its list handed
    // over (the pictures' EXIF data may still follow); not while its look has outlasted the bound.
    bool ImageListQueryPending() const { return FListPending; }
    // ImageListQueryPending changed.
    TNotifyEvent OnImageListPendingChange;
    // Why the folder the list names cannot be listed (it is gone, or cannot be read), in German
    // and naming the folder; empty while it lists.
    const QString &ListedFolderError() const { return FListedFolderError; }
    // Raised once when the folder the list names turns out not to be listable, with
    // ListedFolderError set.
    TNotifyEvent OnListedFolderFailed;
    // Why the folder cannot be listed now: the system's answer to opening it for a listing (ENOENT
    // when it is gone, EACCES when it may not be read), 0 when it can be listed.
    static int FolderListError(const QString &AFolder);
    // What the user is told about a folder that cannot be listed for that reason, in German and
    // naming the folder.
    static QString FolderFailureText(const QString &AFolder, int AErrno);
    // What the user is told about a folder whose look did not answer within the bound.
    static QString FolderNotAnsweringText(const QString &AFolder);
    // What the user is told about a folder that was not read as no thread could be made.
    static QString FolderNoThreadText(const QString &AFolder);
    // The looks of list requests wait until RunListLooks runs them (tests step them); a suspended
    // query runs each at once on the calling thread.
    void SetListLooksStepped();
    // Stepped: runs the looks that wait (at most AMost, the oldest first; all for -1), with their
    // answers; how many ran.
    int RunListLooks(int AMost = -1);
    // Stepped: looks of list requests that wait.
    int ListLooksWaiting() const;
    // The bound of a list request's look (tests shorten it); 0 or less takes a look that has not
    // answered when the request returns as not answering at once.
    void SetListAnswerBoundMs(int AMs) { FListAnswerBoundMs = AMs; }
    // The bound a single call of the list thread on the file system may last (tests shorten it);
    // 0 or less keeps kListAnswerBoundMs. Apart from the look's bound, so that a test that
    // shortens the look never takes a slow moment of a loaded machine for a listing that hangs.
    void SetListWatchBoundMs(int AMs);
    // Asks for a level of the folder tree: it is read off the main thread and filed when it
    // comes (cJOVDLTreeLoadFile.h).
    int DoImageTreeQuery(TJOVDLQueryParams *AFilter) override;
    bool ImageTreeQueryPending() const override;
    void AfterImageTreeQuery(std::function<void()> ADone) override;
    // The node's level was asked for and has not answered within its bound (a mount that does
    // not answer); it no longer counts as pending.
    bool ImageTreeLevelNotAnswering(const TJOVDLDataTreeItem *ANode) const;
    // Told of a node whose level came late (after whoever waited for it went on without it), once
    // it has been filed, so that views show it. A listener that returns false is dropped.
    using TLateLevelListener = std::function<bool(TJOVDLDataTreeItem *ANode)>;
    void AddLateLevelListener(TLateLevelListener AListener);
    int DoDataCacheUpdate(int aMin, int aMax) override;

    // A file that arrived in the shown folder (a paste): appended to the list, its EXIF data read.
    void ManualAddImage(const QString &aFileName);

    bool CopyPasteClear();
    // The file is taken as given, without a look at it (the main thread never waits on a mount
    // that does not answer); false, with nothing added, for an empty name only.
    bool CopyPasteAddImageCut(const QString &AIdentifier, const QString &AFileName);
    bool CopyPasteAddImageCopy(const QString &AIdentifier, const QString &AFileName);
    int CopyPasteCount() const;
    bool CopyPasteGetItem(int aIndex, TJOVDLCopyPasteTyp &aTyp, QString &aFileName,
                          QString &AIdentifier) const;
    // An item of that kind holds exactly that file name (case-sensitive).
    bool CopyPasteFind(const QString &aFile, TJOVDLCopyPasteTyp aTyp) const;

    TJOVDLImageLoadThreadFile *ImageThread() const { return FImageThread.get(); }
    TJOVDLImageListLoadThreadFile *ListThread() const { return FListThread.get(); }
    TJOVDLDataCacheThreadFile *ThumbnailThread() const { return FThumbnailThread.get(); }
    TJOVDLTreeLoadFile *TreeLoader() const { return FTreeLoader.get(); }
    // Whether a chosen photo's file is there is looked at off the main thread before the image
    // thread reads it (cJOVDLPhotoFileLooks.h).
    TJOVDLPhotoFileLooks *PhotoLooks() const { return FPhotoLooks.get(); }

private:
    TJOVDLDataFile *FileData() const;
    // A request whose file cannot be read under its name (not UTF-8, or gone) shows that file in
    // the error state with the reason; true when it did.
    bool ShowCheckFailure(const TJOVDLQueryParamsImageFile *AParams, int ACheck);
    // The file asked for shows in the error state with the reason, in place of any other picture.
    void ShowFileError(const QString &AFileName, const QString &AReason);
    bool CopyPasteAdd(const QString &AIdentifier, const QString &AFileName,
                      TJOVDLCopyPasteTyp ATyp);
    // The folder the list names cannot be listed (AErrno says why): its reason is kept and told.
    void ListedFolderFailed(int AErrno);
    // Looks at the folder of the newest list request; ATold: 1004 when it told at once that the
    // folder is gone.
    void LookAtListedFolder(int &ATold);
    // The answer of that look: the folder is listed, or shown as not listable with the reason.
    void ListedFolderAnswered(int AErrno);
    // The folder the list names did not answer within the bound (or could not be looked at): told
    // with AText, and its list ends (ListedFolderSilent tells only).
    void ListedFolderNotAnswering(const QString &AText);
    void ListedFolderSilent(const QString &AText);
    // A new list thread, bound to the query, connected when the query is, started unless the
    // query was made suspended.
    std::unique_ptr<TJOVDLImageListLoadThreadFile> NewListThread();
    // The folder that answered goes to the list thread.
    void HandToListThread();
    // Tells the three loader threads to stop and waits for them within kLoaderStopBoundMs in all;
    // one still running then is left to the process.
    void StopLoaderThreads();
    // The list item of that file (the last over the raw positions) and its raw index.
    TJOVDLDataListItemFile *FindFileItem(const QString &AFileName, int &ARawIndex) const;
    void BindThreads();
    void SetListPending(bool APending);

    void DoThreadImage(TObject *Sender, bool ARefresh);
    void DoThreadImageFailed(TObject *Sender);
    void DoThreadImageAdd(TObject *Sender, std::unique_ptr<TJOVDLDataListItemFile> &AItem);
    void DoThreadImageList(TObject *Sender, bool ARefresh);
    void DoThreadImageGet(TObject *Sender, const QString &AFileName, int &AIndex,
                          TJOVDLDataListItem *&AItem);
    void DoThreadImageUpdate(TObject *Sender, int AIndex, TJOVDLDataListItem *AItem);
    void DoThreadThumbnailGet(TObject *Sender, const QString &AFileName, QString &AIdentifier,
                              TBitmap32 *&ABitmap);
    void DoThreadThumbnailUpdate(TObject *Sender, const QString &AIdentifier, TBitmap32 *ABitmap);

    std::unique_ptr<TJOVDLImageLoadThreadFile> FImageThread;
    std::unique_ptr<TJOVDLImageListLoadThreadFile> FListThread;
    std::unique_ptr<TJOVDLDataCacheThreadFile> FThumbnailThread;
    std::unique_ptr<TJOVDLTreeLoadFile> FTreeLoader;
    std::unique_ptr<TJOVDLPhotoFileLooks> FPhotoLooks;
    std::vector<TLateLevelListener> FLateLevelListeners;
    std::unique_ptr<TJOVDLCopyPasteList> FCopyPasteList;
    bool FImageReady = true;
    bool FConnected = false;
    QString FListedFolder;
    bool FListPending = false;
    QString FListedFolderError;
    int FListGeneration = 0; // list requests taken so far
    int FListAnswerBoundMs = kListAnswerBoundMs;
    int FListWatchBoundMs = kListAnswerBoundMs;
    bool FSuspended = false;
    std::unique_ptr<TFileLooks> FListLooks;
};
