#include "cJOVDLQueryFile.h"

#include "cJOVDLDataListItem.h"
#include "cJOVDLOptionen.h"
#include "claFileLook.h"
#include "claTrace.h"
#include "uFileSave.h"
#include "uFileWrite.h"
#include "uFiles.h"
#include "uMD5.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <dirent.h>

namespace {
const char *const kModul = "Varnok.bpl";
constexpr int kNotConnected = 3;

// Runs a handler's event; an exception of the event is logged and goes no further.
template <typename F> bool RaiseLogged(const char *AFunction, F &&AEvent)
{
    return TraceGuard(QString::fromLatin1(kModul), QString::fromLatin1(AFunction), AEvent);
}

// Why no photo file stands under the name, in the words the look at the file uses: something else
// stands in its place (a named pipe, a device, a folder), named as what it is, the name cannot be
// followed (links in a circle), or nothing is there.
QString NoPhotoThereText(const QString &AFileName)
{
    const QString why = TJOVDLPhotoFileLooks::WhyNot(AFileName);
    return why.isEmpty() ? QStringLiteral("Die Datei ist nicht mehr vorhanden.") : why;
}
} // namespace

TJOVDLQueryFile::TJOVDLQueryFile(TJOVDLOptionen *aOptionen, bool ACreateSuspended)
    : TJOVDLQuery(aOptionen, dsFile)
{
    TTraceScope trace(kModul, "TJOVDLQueryFile.Create", QStringLiteral("-"));
    FSuspended = ACreateSuspended;
    FImageThread = std::make_unique<TJOVDLImageLoadThreadFile>(FileData(), true);
    FThumbnailThread = std::make_unique<TJOVDLDataCacheThreadFile>(true);
    FThumbnailThread->SetThumbnailHeight(TJOVDLDataCache::kThumbnailHeight);
    FTreeLoader = std::make_unique<TJOVDLTreeLoadFile>(aOptionen, ACreateSuspended);
    FPhotoLooks = std::make_unique<TJOVDLPhotoFileLooks>(ACreateSuspended);
    FListLooks = std::make_unique<TFileLooks>(ACreateSuspended ? TFileLooks::TMode::Inline
                                                               : TFileLooks::TMode::Threads);
    // A level that comes for a node freed meanwhile (a reload) goes nowhere.
    DataTree()->AddItemFreedListener([this](const TJOVDLDataTreeItem *AItem) {
        if (FTreeLoader)
            FTreeLoader->NodeFreed(AItem);
        return true;
    });
    FTreeLoader->OnLateLevel = [this](TJOVDLDataTreeItem *ANode) {
        // By index: a listener may add another one while it runs.
        for (std::size_t i = 0; i < FLateLevelListeners.size();) {
            TLateLevelListener listener = FLateLevelListeners[i];
            if (listener(ANode))
                ++i;
            else
                FLateLevelListeners.erase(FLateLevelListeners.begin() + std::ptrdiff_t(i));
        }
    };
    FCopyPasteList = std::make_unique<TJOVDLCopyPasteList>(this);
    BindThreads();
    FListThread = NewListThread();
    if (!ACreateSuspended) {
        FImageThread->Start();
        FThumbnailThread->Start();
    }
    trace.SetResult(QStringLiteral("-"));
}

TJOVDLQueryFile::~TJOVDLQueryFile()
{
    TTraceScope trace(kModul, "TJOVDLQueryFile.Destroy", QStringLiteral("-"));
    trace.Guard([&] {
        // Answers of looks still on their way (a photo's, a folder's) go nowhere: the waits
        // below serve the main thread's queue, where they arrive; looks that hang are left to
        // themselves.
        FPhotoLooks.reset();
        FListLooks.reset();
        StopLoaderThreads();
        FTreeLoader.reset();
        FCopyPasteList.reset();
        StopCalcThread();
    });
}

TJOVDLDataFile *TJOVDLQueryFile::FileData() const
{
    return static_cast<TJOVDLDataFile *>(Data());
}

void TJOVDLQueryFile::BindThreads()
{
    FImageThread->OnImage = [this](TObject *s) { DoThreadImage(s, false); };
    FImageThread->OnRefresh = [this](TObject *s) { DoThreadImage(s, true); };
    FImageThread->OnImageFailed = [this](TObject *s) { DoThreadImageFailed(s); };
    FThumbnailThread->OnThumbnailGet = [this](TObject *s, const QString &f, QString &id,
                                              TBitmap32 *&b) { DoThreadThumbnailGet(s, f, id, b); };
    FThumbnailThread->OnThumbnailUpdate = [this](TObject *s, const QString &id, TBitmap32 *b) {
        DoThreadThumbnailUpdate(s, id, b);
    };
}

std::unique_ptr<TJOVDLImageListLoadThreadFile> TJOVDLQueryFile::NewListThread()
{
    auto thread = std::make_unique<TJOVDLImageListLoadThreadFile>(true);
    thread->SetFilter(Filter());
    thread->OnImageAdd = [this](TObject *s, std::unique_ptr<TJOVDLDataListItemFile> &i) {
        DoThreadImageAdd(s, i);
    };
    thread->OnImageList = [this](TObject *s) { DoThreadImageList(s, false); };
    thread->OnImageListRefresh = [this](TObject *s) { DoThreadImageList(s, true); };
    thread->OnImageGet = [this](TObject *s, const QString &f, int &i, TJOVDLDataListItem *&item) {
        DoThreadImageGet(s, f, i, item);
    };
    thread->OnImageUpdate = [this](TObject *s, int i, TJOVDLDataListItem *item) {
        DoThreadImageUpdate(s, i, item);
    };
    thread->OnImageListFailed = [this](TObject *, int AErrno) { ListedFolderFailed(AErrno); };
    thread->OnImageListNotAnswering = [this](TObject *, bool ANoThread) {
        ListedFolderSilent(ANoThread ? FolderNoThreadText(FListedFolder)
                                     : FolderNotAnsweringText(FListedFolder));
    };
    thread->SetCallBoundMs(FListWatchBoundMs);
    if (FConnected && Optionen())
        thread->ConnectDB(Optionen()->SQLiteDBFile());
    if (!FSuspended)
        thread->Start();
    return thread;
}

int TJOVDLQueryFile::ConnectDB()
{
    int result = kNotConnected;
    TTraceScope trace(kModul, "TJOVDLQueryFile.ConnectDB", QStringLiteral("-"));
    trace.Guard([&] {
        FConnected = false;
        const QString file = Optionen() ? Optionen()->SQLiteDBFile() : QString();
        bool ok = FImageThread->ConnectDB(file);
        ok = FListThread->ConnectDB(file) && ok;
        ok = FTreeLoader->ConnectDB(file) && ok;
        ok = FThumbnailThread->ConnectDB(file) && ok;
        FConnected = ok;
        result = ok ? 0 : kNotConnected;
    });
    trace.SetResult(QString::number(result));
    return result;
}

void TJOVDLQueryFile::DisConnectDB()
{
    TTraceScope trace(kModul, "TJOVDLQueryFile.DisConnectDB", QStringLiteral("-"));
    trace.Guard([&] {
        FImageThread->DisConnectDB();
        FListThread->DisConnectDB();
        FTreeLoader->DisConnectDB();
        FThumbnailThread->DisConnectDB();
    });
    FConnected = false;
}

void TJOVDLQueryFile::SetFilter(TJOVDLFilter *Value)
{
    TJOVDLQuery::SetFilter(Value);
    if (FListThread)
        FListThread->SetFilter(Value);
}

int TJOVDLQueryFile::DoImageQuery(TJOVDLQueryParams *AFilter)
{
    int result = kQueryOk;
    TTraceScope trace(kModul, "TJOVDLQueryFile.DoImageQuery", QStringLiteral("-"));
    trace.Guard([&] {
        FireBefore(OnBeforeImageQuery);
        if (!AFilter) {
            // Nothing is coming: the shown image is cleared and nobody waits.
            FPhotoLooks->Drop();
            FImageThread->Abort();
            FImageReady = true;
            FileData()->Cleardata();
            FileData()->SetDateiName(QString());
            if (Data()->OnImage)
                Data()->OnImage(this);
            return;
        }
        TJOVDLQueryParamsImageFile *params = nullptr;
        result = CheckRequest(AFilter, params);
        if (params && result != kQueryOk)
            FPhotoLooks->Drop();
        if (ShowCheckFailure(params, result))
            return;
        if (result != kQueryOk)
            return;
        FImageThread->Abort();
        Data()->SetOrientation(params->Orientation());
        FImageReady = false;
        // The file is looked at first, on a thread of its own: the image thread reads only a file
        // that answered, and is never held by a mount that does not answer.
        const QString file = params->Filename();
        const int preview = params->PreviewSize();
        const int thumb = params->ThumbSize();
        const TJOVDLOrientation orientation = params->Orientation();
        FPhotoLooks->Look(
            file,
            [this, file, preview, thumb, orientation](const QString &AWhy) {
                if (!AWhy.isEmpty()) {
                    ShowFileError(file, AWhy);
                    return;
                }
                FImageThread->Abort();
                FImageReady = false;
                FImageThread->SetRequest(file, preview, thumb, orientation);
            },
            [this, file](const QString &AText) { ShowFileError(file, AText); });
    });
    trace.SetResult(QString::number(result));
    return result;
}

void TJOVDLQueryFile::DoImageNotRequestable(const TJOVDLDataListItem *AItem)
{
    TTraceScope trace(kModul, "TJOVDLQueryFile.DoImageNotRequestable", QStringLiteral("-"));
    trace.Guard([&] {
        const auto *item = dynamic_cast<const TJOVDLDataListItemFile *>(AItem);
        if (!item)
            return;
        FPhotoLooks->Drop();
        TJOVDLQueryParamsImageFile params;
        params.SetFilename(item->DateiName());
        if (!ShowCheckFailure(&params, params.CheckQueryParams()))
            DoImageQuery(nullptr);
    });
}

bool TJOVDLQueryFile::ShowCheckFailure(const TJOVDLQueryParamsImageFile *AParams, int ACheck)
{
    if (!AParams)
        return false;
    if (ACheck == kQueryParamsFileNameUnusable)
        ShowFileError(AParams->Filename(), FileNameUnusableText(AParams->Filename()));
    else if (ACheck == kQueryParamsImageFileMissing)
        ShowFileError(AParams->Filename(), NoPhotoThereText(AParams->Filename()));
    else
        return false;
    return true;
}

void TJOVDLQueryFile::ShowFileError(const QString &AFileName, const QString &AReason)
{
    // The picture asked for cannot come: the one shown before must not stand for it. The file
    // shown before keeps its picture when it is asked for again (its full size) and has gone.
    FImageThread->Abort();
    FImageReady = true;
    TJOVDLDataFile *data = FileData();
    const bool isNew = data->DateiName() != AFileName;
    if (isNew) {
        data->Cleardata();
        data->SetDateiName(AFileName);
        data->SetTitel(FileNameShown(ExtractFileName(AFileName)));
    }
    data->SetImageState(dlImageStateError);
    data->SetErrorText(AReason);
    const TNotifyEvent &event = isNew ? data->OnImage : data->OnRefresh;
    if (event)
        RaiseLogged("TJOVDLQueryFile.ShowFileError", [&] { event(this); });
}

int TJOVDLQueryFile::DoImageListQuery(TJOVDLQueryParams *AFilter)
{
    int result = kQueryOk;
    TTraceScope trace(kModul, "TJOVDLQueryFile.DoImageListQuery", QStringLiteral("-"));
    trace.Guard([&] {
        FireBefore(OnBeforeImageListQuery);
        // The folder itself is not looked at here: it may lie on a mount that does not answer.
        auto *params = dynamic_cast<TJOVDLQueryParamsImageListFile *>(AFilter);
        if (!params) {
            result = kQueryWrongParams;
            return;
        }
        DataList()->Clear();
        // The thumbnails still being made for the folder before are of no use any more, nor is
        // what its listing still hands over.
        FThumbnailThread->ThumbnailCancel();
        FListThread->Abort();
        FListedFolder = params->Path();
        FListedFolderError.clear();
        const int generation = ++FListGeneration;
        SetListPending(true);
        if (OnListedFolder)
            OnListedFolder(this);
        // A handler that asked for another folder meanwhile has overtaken this request.
        if (generation == FListGeneration)
            LookAtListedFolder(result);
    });
    trace.SetResult(QString::number(result));
    return result;
}

namespace {
// The one slot of the list's looks: the folder asked for last.
constexpr int kListSlot = 0;
} // namespace

void TJOVDLQueryFile::LookAtListedFolder(int &ATold)
{
    const QString folder = FListedFolder;
    TLookOptions options;
    options.QuickWaitMs = kListQuickAnswerMs;
    options.BoundMs = FListAnswerBoundMs;
    options.LateAnswer = true; // a folder told as not answering lists when it answers after all
    options.Slot = kListSlot;
    // What the look found within the quick wait, which the request tells at once.
    struct TAtOnce
    {
        bool Looking = true;
        bool Answered = false;
        int Errno = 0;
    };
    auto atOnce = std::make_shared<TAtOnce>();
    FListLooks->Look<int>(
        folder, [folder](TLookAt &) { return FolderListError(folder); },
        [this, atOnce](int &AErrno) {
            if (atOnce->Looking) {
                atOnce->Answered = true;
                atOnce->Errno = AErrno;
            }
            RaiseLogged("TJOVDLQueryFile.ListedFolderAnswered",
                        [&] { ListedFolderAnswered(AErrno); });
        },
        [this](const TLookFailure &AFailure) {
            ListedFolderNotAnswering(AFailure.NoThread() ? FolderNoThreadText(FListedFolder)
                                                         : FolderNotAnsweringText(FListedFolder));
        },
        options);
    atOnce->Looking = false;
    if (atOnce->Answered && (atOnce->Errno == ENOENT || atOnce->Errno == ENOTDIR))
        ATold = kQueryParamsFolderMissing;
}

void TJOVDLQueryFile::ListedFolderAnswered(int AErrno)
{
    if (AErrno != 0) {
        // A folder that has gone is shown as gone: the list must not go on showing the photos
        // of the folder before under its name.
        ListedFolderFailed(AErrno);
        DoThreadImageList(this, false);
        return;
    }
    // Also the late answer of a folder told as not answering: it lists now.
    FListedFolderError.clear();
    SetListPending(true);
    HandToListThread();
}

void TJOVDLQueryFile::HandToListThread()
{
    FListThread->SetPfad(FListedFolder);
}

void TJOVDLQueryFile::ListedFolderSilent(const QString &AText)
{
    FListedFolderError = AText;
    if (OnListedFolderFailed)
        RaiseLogged("TJOVDLQueryFile.ListedFolderSilent", [&] { OnListedFolderFailed(this); });
}

void TJOVDLQueryFile::ListedFolderNotAnswering(const QString &AText)
{
    ListedFolderSilent(AText);
    DoThreadImageList(this, false);
}

void TJOVDLQueryFile::SetListWatchBoundMs(int AMs)
{
    FListWatchBoundMs = AMs > 0 ? AMs : kListAnswerBoundMs;
    FListThread->SetCallBoundMs(FListWatchBoundMs);
}

void TJOVDLQueryFile::SetListLooksStepped()
{
    FListLooks->SetMode(TFileLooks::TMode::Stepped);
}

int TJOVDLQueryFile::RunListLooks(int AMost)
{
    return FListLooks->RunCycle(AMost);
}

int TJOVDLQueryFile::ListLooksWaiting() const
{
    return FListLooks->Waiting();
}

namespace {
// Waits for the told thread until the deadline; one that has not ended by then (it hangs in a call
// on a mount that does not answer) is left to the process.
template <typename T>
void EndWithin(std::unique_ptr<T> &AThread, std::chrono::steady_clock::time_point ADeadline,
               const QString &AWhat, const QString &AWhere)
{
    if (!AThread)
        return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        ADeadline - std::chrono::steady_clock::now());
    if (AThread->WaitFor(int(std::max<std::chrono::milliseconds::rep>(0, left.count())))) {
        AThread.reset();
        return;
    }
    GlobalTrace()->DebugWriteMessage(QString::fromLatin1(kModul),
                                     QStringLiteral("TJOVDLQueryFile.Destroy"), AWhat, AWhere,
                                     QStringLiteral("-"));
    LeaveToProcess(std::move(AThread));
}
} // namespace

void TJOVDLQueryFile::StopLoaderThreads()
{
    // All are told first, so that the wait for one serves no hand-over of another and the three
    // share one bound.
    if (FImageThread) {
        FImageThread->Abort();
        FImageThread->Terminate();
    }
    if (FThumbnailThread)
        FThumbnailThread->Terminate();
    if (FListThread) {
        // Nothing the thread makes from now on refers to the filter, which goes with the query.
        FListThread->SetFilter(nullptr);
        FListThread->Abort();
        FListThread->Terminate();
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kLoaderStopBoundMs);
    const QString photo = FileData() ? FileData()->DateiName() : QString();
    EndWithin(FImageThread, deadline, QStringLiteral("Bildthread antwortet nicht"), photo);
    EndWithin(FThumbnailThread, deadline, QStringLiteral("Vorschaubildthread antwortet nicht"),
              FListedFolder);
    EndWithin(FListThread, deadline, QStringLiteral("Listenthread antwortet nicht"), FListedFolder);
}

int TJOVDLQueryFile::DoImageTreeQuery(TJOVDLQueryParams *AFilter)
{
    int result = kQueryOk;
    TTraceScope trace(kModul, "TJOVDLQueryFile.DoImageTreeQuery", QStringLiteral("-"));
    trace.Guard([&] {
        FireBefore(OnBeforeImageTreeQuery);
        TJOVDLQueryParamsTreeFile *params = nullptr;
        result = CheckRequest(AFilter, params);
        if (result != kQueryOk)
            return;
        result = FTreeLoader->ExpandTree(params);
    });
    trace.SetResult(QString::number(result));
    return result;
}

bool TJOVDLQueryFile::ImageTreeQueryPending() const
{
    return FTreeLoader && FTreeLoader->Pending();
}

void TJOVDLQueryFile::AfterImageTreeQuery(std::function<void()> ADone)
{
    if (FTreeLoader)
        FTreeLoader->AfterLevels(std::move(ADone));
}

bool TJOVDLQueryFile::ImageTreeLevelNotAnswering(const TJOVDLDataTreeItem *ANode) const
{
    return FTreeLoader && FTreeLoader->NotAnswering(ANode);
}

void TJOVDLQueryFile::AddLateLevelListener(TLateLevelListener AListener)
{
    if (AListener)
        FLateLevelListeners.push_back(std::move(AListener));
}

int TJOVDLQueryFile::DoDataCacheUpdate(int aMin, int aMax)
{
    int result = TJOVDLQuery::DoDataCacheUpdate(aMin, aMax);
    if (result != kQueryOk)
        return result;
    TTraceScope trace(kModul, "TJOVDLQueryFile.DoDataCacheUpdate", QStringLiteral("-"));
    trace.Guard([&] {
        FThumbnailThread->ThumbnailClear();
        // Visible before the rest; pictures still missing before provisional ones.
        const std::pair<bool, TJOVDLImageCacheState> passes[] = {
            {true, dlICNone}, {true, dlICExif}, {false, dlICNone}, {false, dlICExif}};
        TJOVDLDataCache *cache = DataCache();
        for (const auto &[visible, state] : passes) {
            for (int i = 0; i < cache->Count(); ++i) {
                const TJOVDLImageCacheItem *entry = cache->Get(i);
                if (!entry || entry->Visible() != visible || entry->State() != state)
                    continue;
                // A name that is not UTF-8 has no picture to make (its bytes would name
                // another file or none).
                auto *item = dynamic_cast<TJOVDLDataListItemFile *>(entry->Item());
                if (item && FileNameUsable(item->DateiName()))
                    FThumbnailThread->ThumbnailLoad(item->DateiName());
            }
        }
    });
    trace.SetResult(QStringLiteral("0"));
    return kQueryOk;
}

void TJOVDLQueryFile::ManualAddImage(const QString &aFileName)
{
    TTraceScope trace(kModul, "TJOVDLQueryFile.ManualAddImage", aFileName);
    trace.Guard([&] { FListThread->AddImage(aFileName); });
}

TJOVDLDataListItemFile *TJOVDLQueryFile::FindFileItem(const QString &AFileName,
                                                      int &ARawIndex) const
{
    // The identifier is the digest of the exact name: one binary search, checked by the name.
    const int index = DataList()->FindIndexRaw(CalcIdentifier(AFileName));
    if (index >= 0) {
        auto *item = dynamic_cast<TJOVDLDataListItemFile *>(DataList()->GetRaw(index));
        if (item && item->DateiName() == AFileName) {
            ARawIndex = index;
            return item;
        }
    }
    for (int i = DataList()->Count() - 1; i >= 0; --i) {
        auto *item = dynamic_cast<TJOVDLDataListItemFile *>(DataList()->GetRaw(i));
        if (item && item->DateiName() == AFileName) {
            ARawIndex = i;
            return item;
        }
    }
    ARawIndex = -1;
    return nullptr;
}

void TJOVDLQueryFile::DoThreadImage(TObject *, bool ARefresh)
{
    const TNotifyEvent &event = ARefresh ? Data()->OnRefresh : Data()->OnImage;
    const bool ok = !event || RaiseLogged("TJOVDLQueryFile.DoThreadImage", [&] { event(this); });
    if (ok)
        FImageReady = true;
}

void TJOVDLQueryFile::DoThreadImageFailed(TObject *)
{
    // The image cannot come: whoever waits for it must not wait forever.
    FImageReady = true;
}

void TJOVDLQueryFile::DoThreadImageAdd(TObject *, std::unique_ptr<TJOVDLDataListItemFile> &AItem)
{
    if (AItem)
        DataList()->Add(std::move(AItem));
}

void TJOVDLQueryFile::SetListPending(bool APending)
{
    if (FListPending == APending)
        return;
    FListPending = APending;
    if (OnImageListPendingChange)
        RaiseLogged("TJOVDLQueryFile.SetListPending", [&] { OnImageListPendingChange(this); });
}

void TJOVDLQueryFile::DoThreadImageList(TObject *, bool ARefresh)
{
    DataCache()->ResetViewRange();
    // The folder's list is whole before anyone hears of it.
    if (!ARefresh)
        SetListPending(false);
    const TNotifyEvent &event = ARefresh ? DataList()->OnRefresh : DataList()->OnChange;
    if (event)
        RaiseLogged("TJOVDLQueryFile.DoThreadImageList", [&] { event(this); });
}

int TJOVDLQueryFile::FolderListError(const QString &AFolder)
{
    if (AFolder.isEmpty())
        return ENOENT;
    DIR *dir = ::opendir(FileNameBytes(AFolder).constData());
    if (!dir)
        return errno;
    ::closedir(dir);
    return 0;
}

QString TJOVDLQueryFile::FolderFailureText(const QString &AFolder, int AErrno)
{
    const QString folder = FileNameShown(AFolder);
    // A name that leads nowhere (no longer, or no longer through folders) is gone; any other
    // refusal leaves the folder where it is.
    return AErrno == ENOENT || AErrno == ENOTDIR
               ? QStringLiteral("Der Ordner „%1“ ist nicht mehr vorhanden.").arg(folder)
               : QStringLiteral("Der Ordner „%1“ kann nicht gelesen werden: %2")
                     .arg(folder, FileErrorText(AErrno));
}

QString TJOVDLQueryFile::FolderNoThreadText(const QString &AFolder)
{
    return QStringLiteral("Der Ordner „%1“ wurde nicht gelesen: %2")
        .arg(FileNameShown(ExcludeTrailingPathDelimiter(AFolder)), TLookFailure::NoThreadText());
}

QString TJOVDLQueryFile::FolderNotAnsweringText(const QString &AFolder)
{
    return QStringLiteral("Der Ordner „%1“ antwortet nicht: Das Laufwerk oder die Freigabe, auf "
                          "der er liegt, reagiert nicht. Bitte später noch einmal versuchen.")
        .arg(FileNameShown(ExcludeTrailingPathDelimiter(AFolder)));
}

void TJOVDLQueryFile::ListedFolderFailed(int AErrno)
{
    FListedFolderError = FolderFailureText(FListedFolder, AErrno);
    if (OnListedFolderFailed)
        RaiseLogged("TJOVDLQueryFile.ListedFolderFailed", [&] { OnListedFolderFailed(this); });
}

void TJOVDLQueryFile::DoThreadImageGet(TObject *, const QString &AFileName, int &AIndex,
                                       TJOVDLDataListItem *&AItem)
{
    AItem = FindFileItem(AFileName, AIndex);
}

void TJOVDLQueryFile::DoThreadImageUpdate(TObject *, int, TJOVDLDataListItem *AItem)
{
    if (DataList()->OnUpdateData && AItem) {
        const int position = DataList()->SortIndexOf(AItem);
        RaiseLogged("TJOVDLQueryFile.DoThreadImageUpdate",
                    [&] { DataList()->OnUpdateData(DataList(), position); });
    }
}

void TJOVDLQueryFile::DoThreadThumbnailGet(TObject *, const QString &AFileName,
                                           QString &AIdentifier, TBitmap32 *&ABitmap)
{
    int index = -1;
    ABitmap = nullptr;
    if (TJOVDLDataListItemFile *item = FindFileItem(AFileName, index)) {
        AIdentifier = item->Identifier();
        ABitmap = DataCache()->GetThumbnail(AIdentifier);
    }
}

void TJOVDLQueryFile::DoThreadThumbnailUpdate(TObject *, const QString &AIdentifier, TBitmap32 *)
{
    TJOVDLImageCacheItem *entry = DataCache()->Find(AIdentifier);
    if (!entry || !entry->Item())
        return;
    DataCache()->ThumbnailUpdateState(AIdentifier);
    if (DataList()->OnUpdateData) {
        const int position = entry->ItemIndex();
        RaiseLogged("TJOVDLQueryFile.DoThreadThumbnailUpdate",
                    [&] { DataList()->OnUpdateData(DataList(), position); });
    }
}

bool TJOVDLQueryFile::CopyPasteClear()
{
    FCopyPasteList->Clear();
    return true;
}

bool TJOVDLQueryFile::CopyPasteAdd(const QString &AIdentifier, const QString &AFileName,
                                   TJOVDLCopyPasteTyp ATyp)
{
    bool result = false;
    TTraceScope trace(kModul, "TJOVDLQueryFile.CopyPasteAdd", AFileName);
    trace.Guard([&] {
        // The file itself is not looked at: it may lie on a mount that does not answer. Whether
        // it is still there is the paste's question, which looks at it off the main thread.
        if (AFileName.isEmpty())
            return;
        auto item = std::make_unique<TJOVDLCopyPasteListItem>(AIdentifier);
        item->SetTyp(ATyp);
        item->SetDateiName(AFileName);
        FCopyPasteList->Add(std::move(item));
        result = true;
    });
    trace.SetResult(result ? QStringLiteral("True") : QStringLiteral("False"));
    return result;
}

bool TJOVDLQueryFile::CopyPasteAddImageCut(const QString &AIdentifier, const QString &AFileName)
{
    return CopyPasteAdd(AIdentifier, AFileName, cpMove);
}

bool TJOVDLQueryFile::CopyPasteAddImageCopy(const QString &AIdentifier, const QString &AFileName)
{
    return CopyPasteAdd(AIdentifier, AFileName, cpCopy);
}

int TJOVDLQueryFile::CopyPasteCount() const
{
    return FCopyPasteList->Count();
}

bool TJOVDLQueryFile::CopyPasteGetItem(int aIndex, TJOVDLCopyPasteTyp &aTyp, QString &aFileName,
                                       QString &AIdentifier) const
{
    const TJOVDLCopyPasteListItem *item = FCopyPasteList->Get(aIndex);
    if (!item)
        return false;
    aTyp = item->Typ();
    aFileName = item->DateiName();
    AIdentifier = item->Identifier();
    return true;
}

bool TJOVDLQueryFile::CopyPasteFind(const QString &aFile, TJOVDLCopyPasteTyp aTyp) const
{
    for (int i = 0; i < FCopyPasteList->Count(); ++i) {
        const TJOVDLCopyPasteListItem *item = FCopyPasteList->Get(i);
        if (item->Typ() == aTyp && item->DateiName() == aFile)
            return true;
    }
    return false;
}
