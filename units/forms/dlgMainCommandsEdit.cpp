// The main window's keyword, rating and title commands, export, photo index and the external
// editor.
//
// Every change of a catalogue image goes to the worker as a task; nothing shown (the shown image,
// the list item, the views) changes before the task has succeeded: the task's done handler
// patches what is shown. A failed task leaves everything as the catalogue holds it.

#include "dlgMain.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBImage.h"
#include "cJOVDLData.h"
#include "cJOVDLDataImageRating.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBKeywordAdd.h"
#include "cJOVDLWorkerTaskDBKeywordRemove.h"
#include "cJOVDLWorkerTaskDBSaveIPTC.h"
#include "cJOVDLWorkerTaskDBSaveImageRating.h"
#include "cJOVDLWorkerTaskImageIndex.h"
#include "cJOVVarnok.h"
#include "claDialogs.h"
#include "claException.h"
#include "claJOVFilmstreifen.h"
#include "claJOVImage.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataGEN.h"
#include "claJOVOptionenDataJOV.h"
#include "claJOVThumbMatrix.h"
#include "claMenus.h"
#include "claTrace.h"
#include "dlgExport.h"
#include "dlgJOVKeywordDialogs.h"
#include "dlgJOVPopupEditRating.h"
#include "dlgJOVPopupEditTitel.h"
#include "dlgMainConst.h"
#include "dlgSaveFotoIndex.h"
#include "uExport.h"
#include "uExtEditor.h"
#include "uFiles.h"
#include "uGlobal.h"
#include "uImageCommandItem.h"
#include "uMD5.h"
#include "uPhotoIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {
const QLatin1String kModul("JOVSystem.exe");

int UseCountIn(const TJOVDLKeywordList *AList, const QString &AKeyword)
{
    const TJOVDLKeywordListItem *found = AList ? AList->Find(AKeyword) : nullptr;
    return found ? found->UseCount() : 0;
}

QString MessageText(const TJOVLanguage *ALanguage, int AIndex)
{
    return ALanguage ? ALanguage->ErrorText(AIndex) : QString();
}

// Read thread: runs ARead. A failure that left the connection up is the read's own answer
// (false; the reason goes to the error log) and reaches the user as the action's message, not as
// an exception window. A lost connection goes on to the read thread, which opens it anew or
// tells the window that the catalogue cannot be reached.
bool ReadKeepingFailure(TJOVDLDB *ADB, const QString &AFuncname, const std::function<void()> &ARead)
{
    try {
        ARead();
        return true;
    } catch (const std::exception &e) {
        if (!ADB->Connected())
            throw;
        GlobalTrace()->ErrorWriteMessage(kModul, AFuncname,
                                         QStringLiteral("Exception: (") + ExceptionClassName(e) +
                                             QLatin1Char(' ') + ExceptionMessage(e) +
                                             QLatin1Char(')'));
        return false;
    }
}

} // namespace

using namespace mainwindow;

// A catalogue image's copy for the editor, written on the read thread. Until the window takes the
// file over, it goes with this object: a copy whose answer never arrives (the window went
// meanwhile) does not stay behind.
struct TfrmMain::TEditorCopy
{
    enum class TFault { None, Folder, Image };

    QString Program, Params, Folder;
    QString File;
    TFault Fault = TFault::None;

    TEditorCopy() = default;
    TEditorCopy(const TEditorCopy &) = delete;
    TEditorCopy &operator=(const TEditorCopy &) = delete;
    ~TEditorCopy()
    {
        if (!File.isEmpty())
            QFile::remove(File);
    }
    QString Take() { return std::exchange(File, QString()); }

    // Read thread. It may run twice: it starts from scratch.
    void Write(TJOVDLDB *ADB, int AImageID)
    {
        if (!File.isEmpty())
            QFile::remove(Take());
        Fault = TFault::None;
        const QFileInfo folder(Folder);
        if (!folder.isDir() || !folder.isWritable()) {
            Fault = TFault::Folder;
            return;
        }
        ReadKeepingFailure(ADB, QStringLiteral("TfrmMain.EditorCopy"),
                           [&] { File = ADB->Image()->ExportDBImage(AImageID, Folder); });
        if (File.isEmpty())
            Fault = TFault::Image;
    }
};

void TfrmMain::WireEditCommands()
{
    FAcAktiv.Keyword->OnExecute = [this](TObject *) { AcSubImageAktivKeywordExecute(); };
    FAcSelection.Keyword->OnExecute = [this](TObject *) { AcSubImageSelectionKeywordExecute(); };
    for (int stars = 0; stars <= 5; ++stars) {
        TAction *rate = FAcList.Rating[stars];
        rate->OnExecute = [this, stars](TObject *) { SaveImageRating(stars); };
        // The rating commands are in no menu: their keys (Ctrl+0 to Ctrl+5) belong to the window.
        auto *key = new QShortcut(rate->ShortCut(), this);
        key->setContext(Qt::WindowShortcut);
        QObject::connect(key, &QShortcut::activated, this, [rate] { rate->Execute(); });
    }

    FAcAktiv.Export->OnExecute = [this](TObject *) { AcSubImageAktivExportExecute(); };
    FAcSelection.Export->OnExecute = [this](TObject *) { AcSubImageSelectionExportExecute(); };
    FAcList.FotoIndex->OnExecute = [this](TObject *) { AcListFotoIndexExecute(); };
    FAcAktiv.Edit->OnExecute = [this](TObject *) { AcSubImageAktivEditExecute(); };
    FAcSelection.Edit->OnExecute = [this](TObject *) { AcSubImageSelectionEditExecute(); };

    // In-place edits of a rating or a title on a thumbnail or over a shown image.
    auto rating = [this](TObject *Sender, TJOVDLDataListItem *AItem) {
        JOVThumbMatrixChangeRating(Sender, AItem);
    };
    auto titel = [this](TObject *Sender, TJOVDLDataListItem *AItem) {
        JOVThumbMatrixChangeTitel(Sender, AItem);
    };
    FHooks.Hook(FThumbMatrix->OnChangeRating, rating);
    FHooks.Hook(FThumbMatrix->OnChangeTitel, titel);
    FHooks.Hook(FFilmstreifen->OnChangeRating, rating);
    FHooks.Hook(FFilmstreifen->OnChangeTitel, titel);
    FHooks.Hook(FImgPreview->OnChangeRating, rating);
    FHooks.Hook(FImgPreview->OnChangeTitel, titel);
    FHooks.Hook(FImgBigPreview->OnChangeRating, rating);
    FHooks.Hook(FImgBigPreview->OnChangeTitel, titel);
}

// ---- keywords

void TfrmMain::AcSubImageAktivKeywordExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageAktivKeywordExecute"), [&] {
        if (FCurrent != FQueryDB || !FQueryDB)
            return;
        // The dialog offers the keywords the shown image has; they are those of the active image
        // only once its data have arrived.
        const int image = ActiveImageShown();
        if (image <= 0) {
            if (ActiveCatalogueImage())
                ShowErrorOnce(MessageText(FLanguage, kErrorImageNotLoaded));
            return;
        }
        TfrmKeywordSelect dlg(this, FLanguage, FQueryDB);
        dlg.Init(ksmSingle);
        if (dlg.ShowModal() != mrOk)
            return;
        // The list may have moved on while the dialog was open: the changes belong to the image
        // the dialog showed, and go only while it is still the active one.
        if (ActiveImageShown() != image) {
            ShowErrorOnce(MessageText(FLanguage, kErrorImageNotLoaded));
            return;
        }
        KeywordUpdateOneImage(dlg.DataItem());
    });
}

const TJOVDLDataListItemDB *TfrmMain::ActiveCatalogueImage() const
{
    if (!FQueryDB)
        return nullptr;
    const auto *active =
        dynamic_cast<const TJOVDLDataListItemDB *>(FQueryDB->DataList()->ActiveItem());
    return active && active->ID() > 0 ? active : nullptr;
}

int TfrmMain::ActiveImageShown() const
{
    const TJOVDLDataListItemDB *active = ActiveCatalogueImage();
    const TJOVDLDataDB *shown = FQueryDB ? FQueryDB->DataDB() : nullptr;
    return active && shown && shown->ID() == active->ID() ? active->ID() : 0;
}

void TfrmMain::AcSubImageSelectionKeywordExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageSelectionKeywordExecute"), [&] {
        if (FCurrent != FQueryDB || !FQueryDB)
            return;
        TfrmKeywordSelect dlg(this, FLanguage, FQueryDB);
        dlg.Init(ksmMulti);
        // The dialog shows the keywords of the images marked when it opened, so the changes go
        // to those images, also when only one is marked and another one is shown, and also when
        // a list that arrived meanwhile shows other images or marks.
        if (dlg.ShowModal() == mrOk)
            KeywordUpdateMultiImages(dlg.DataItem(), dlg.InitList(), dlg.ImageIds());
    });
}

void TfrmMain::KeywordUpdateOneImage(const TJOVDLKeywordList *AChosen)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.KeywordUpdateOneImage"), [&] {
        if (!AChosen || !FQueryDB || !FWorker)
            return;
        // Only the active image's own keywords are compared and changed.
        TJOVDLDataDB *shown = FQueryDB->DataDB();
        if (ActiveImageShown() <= 0 || !shown->KeywordList())
            return;
        const QString identifier = shown->Identifier();
        const TJOVDLKeywordList *had = shown->KeywordList();
        // Collected first: the done handlers change the shown image's list.
        QStringList removes, adds;
        for (int i = had->Count() - 1; i >= 0; --i)
            if (!AChosen->Find(had->Get(i)->Keyword()))
                removes << had->Get(i)->Keyword();
        for (int i = AChosen->Count() - 1; i >= 0; --i)
            if (!had->Find(AChosen->Get(i)->Keyword()))
                adds << AChosen->Get(i)->Keyword();
        for (const QString &keyword : std::as_const(removes)) {
            auto task = std::make_unique<TJOVDLWorkerTaskDBKeywordRemove>(identifier);
            task->SetID(shown->ID());
            task->SetKeyword(keyword);
            task->OnTaskDone = [this](TObject *Sender) { TaskDoneRemoveKeyword(Sender); };
            FWorker->AddTask(std::move(task));
        }
        for (const QString &keyword : std::as_const(adds)) {
            auto task = std::make_unique<TJOVDLWorkerTaskDBKeywordAdd>(identifier);
            task->SetID(shown->ID());
            task->SetKeyword(keyword);
            task->OnTaskDone = [this](TObject *Sender) { TaskDoneAddKeyword(Sender); };
            FWorker->AddTask(std::move(task));
        }
    });
}

void TfrmMain::KeywordUpdateMultiImages(const TJOVDLKeywordList *AChosen,
                                        const TJOVDLKeywordList *AInitial,
                                        const QList<int> &AImageIds)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.KeywordUpdateMultiImages"), [&] {
        if (!AChosen || !FQueryDB || !FWorker)
            return;
        struct TMarked
        {
            int ID;
            QString Identifier;
        };
        std::vector<TMarked> marked;
        for (int id : AImageIds)
            marked.push_back({id, CalcIdentifier(std::int64_t(id))});
        const int n = int(marked.size());
        if (n == 0)
            return;
        // A keyword every marked image carries now and not every one carried before goes to
        // each of them (the worker ends the add for an image that has it already); a keyword
        // every one carried and none carries now goes from each. A keyword only some carried
        // stays as it is.
        for (int i = AChosen->Count() - 1; i >= 0; --i) {
            const TJOVDLKeywordListItem *k = AChosen->Get(i);
            if (k->UseCount() != n || UseCountIn(AInitial, k->Keyword()) == n)
                continue;
            for (const TMarked &item : marked) {
                auto task = std::make_unique<TJOVDLWorkerTaskDBKeywordAdd>(item.Identifier);
                task->SetID(item.ID);
                task->SetKeyword(k->Keyword());
                task->OnTaskDone = [this](TObject *Sender) { TaskDoneAddKeyword(Sender); };
                FWorker->AddTask(std::move(task));
            }
        }
        for (int i = AInitial ? AInitial->Count() - 1 : -1; i >= 0; --i) {
            const TJOVDLKeywordListItem *k = AInitial->Get(i);
            if (k->UseCount() != n || AChosen->Find(k->Keyword()))
                continue;
            for (const TMarked &item : marked) {
                auto task = std::make_unique<TJOVDLWorkerTaskDBKeywordRemove>(item.Identifier);
                task->SetID(item.ID);
                task->SetKeyword(k->Keyword());
                task->OnTaskDone = [this](TObject *Sender) { TaskDoneRemoveKeyword(Sender); };
                FWorker->AddTask(std::move(task));
            }
        }
    });
}

// ---- rating and title

void TfrmMain::SaveImageRating(int AStars)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.SaveImageRating"), [&] {
        if (FCurrent != FQueryDB || !FQueryDB)
            return;
        // The stars replace every rating of the image, so they need none of its data: they go
        // to the active image at once, also before its data have arrived.
        if (const TJOVDLDataListItemDB *active = ActiveCatalogueImage())
            QueueImageRating(active->ID(), active->Identifier(), AStars);
    });
}

void TfrmMain::QueueImageRating(int AImageID, const QString &AIdentifier, int AStars)
{
    if (!FWorker || AImageID <= 0)
        return;
    auto task = std::make_unique<TJOVDLWorkerTaskDBSaveImageRating>(AIdentifier);
    task->SetImageID(AImageID);
    task->ImageRating()->FillWith(std::clamp(AStars, 0, 5));
    task->OnTaskDone = [this](TObject *Sender) { TaskDoneImageRating(Sender); };
    FWorker->AddTask(std::move(task));
}

void TfrmMain::JOVThumbMatrixChangeRating(TObject *Sender, TJOVDLDataListItem *AItem)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.JOVThumbMatrixChangeRating"), [&] {
        // The rating popup proposes the value; the item keeps the stored one until the task has
        // succeeded.
        const auto *popup = dynamic_cast<const TfrmJOVPopupEditRating *>(Sender);
        const auto *item = dynamic_cast<const TJOVDLDataListItemDB *>(AItem);
        if (!popup || !item || FCurrent != FQueryDB || !FQueryDB)
            return;
        // Any listed image, shown or not, gets its rating saved.
        if (FQueryDB->DataList()->FindRaw(item->Identifier()) != item)
            return;
        QueueImageRating(item->ID(), item->Identifier(), int(std::trunc(popup->NewValue())));
    });
}

void TfrmMain::JOVThumbMatrixChangeTitel(TObject *Sender, TJOVDLDataListItem *AItem)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.JOVThumbMatrixChangeTitel"), [&] {
        const auto *popup = dynamic_cast<const TfrmJOVPopupEditTitel *>(Sender);
        const auto *item = dynamic_cast<const TJOVDLDataListItemDB *>(AItem);
        if (!popup || !item || item->ID() <= 0 || FCurrent != FQueryDB || !FQueryDB || !FWorker)
            return;
        if (FQueryDB->DataList()->FindRaw(item->Identifier()) != item)
            return;
        // Only the title is written: the author and description stay as the catalogue holds
        // them when the task runs, also after edits of them queued before this one.
        auto task = std::make_unique<TJOVDLWorkerTaskDBSaveIPTC>(item->Identifier());
        task->SetImageID(item->ID());
        task->SetFields(TJOVDLWorkerTaskDBSaveIPTC::ifTitel);
        task->SetTitel(popup->NewTitel());
        task->OnTaskDone = [this](TObject *ASender) { TaskDoneTitel(ASender); };
        FWorker->AddTask(std::move(task));
    });
}

bool TfrmMain::ReadFailureToTell() const
{
    // The read thread answered false: without a connection wanted (the user disconnected) there
    // is nothing to say; a server that cannot be reached was named once, and the status says so.
    return FQueryDB && FQueryDB->Connected() && FQueryDB->Reachable();
}

void TfrmMain::ShowErrorOnce(const QString &AText)
{
    if (AText.isEmpty() || FErrorsWaiting.contains(AText))
        return;
    FErrorsWaiting << AText;
    // From the window's own queue, not inside the read's answer.
    QTimer::singleShot(0, this, [this, AText] {
        TraceGuard(kModul, QStringLiteral("TfrmMain.ShowErrorOnce"), [&] {
            GlobalTrace()->OnError(AText, JOVText(FLanguage, kTextErrorBoxTitle),
                                   JOVText(FLanguage, kTextErrorBoxIntro),
                                   JOVText(FLanguage, kTextErrorBoxButton));
        });
        FErrorsWaiting.removeAll(AText);
    });
}

// ---- export

void TfrmMain::AcSubImageAktivExportExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageAktivExportExecute"), [&] {
        if (FCurrent != FQueryDB || !FQueryDB)
            return;
        const TJOVDLDataListItem *active = FQueryDB->DataList()->ActiveItem();
        if (!active)
            return;
        const TImageCommandItem item = ImageCommandItemOf(active);
        TfrmExport dlg(this, FLanguage, FOptionen->GEN()->LoadThumbSize());
        if (dlg.ShowModal() != mrOk)
            return;
        TJOVExport::QueueExports(FWorker, {item}, false, dlg.Settings(), FLanguage);
    });
}

void TfrmMain::AcSubImageSelectionExportExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageSelectionExportExecute"), [&] {
        if (FCurrent != FQueryDB || !FQueryDB || FQueryDB->DataList()->SelectionCount() == 0)
            return;
        TfrmExport dlg(this, FLanguage, FOptionen->GEN()->LoadThumbSize());
        if (dlg.ShowModal() != mrOk)
            return;
        TJOVExport::QueueExports(FWorker, ImageCommandItemsOf(FQueryDB->DataList()), true,
                                 dlg.Settings(), FLanguage);
    });
}

// ---- photo index

void TfrmMain::AcListFotoIndexExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcListFotoIndexExecute"), [&] {
        if (!FCurrent || !FWorker)
            return;
        TJOVDLDataList *list = FCurrent->DataList();
        if (!TJOVPhotoIndex::CheckAllowed(list->SelectionCount(), list->Count(), FLanguage))
            return;
        const bool catalogue = FCurrent == FQueryDB;
        TfrmSaveFotoIndex dlg(
            this, FLanguage, FOptionen->GEN()->LoadThumbSize(), FOptionen->JOV()->FIWidth(),
            FOptionen->JOV()->FIThumbWidth(), FOptionen->JOV()->FIThumbHeight(),
            catalogue || !FilePathIsText(FQueryFile->ListedFolder()) ? QString()
                                                                     : FQueryFile->ListedFolder());
        if (dlg.ShowModal() != mrOk)
            return;
        TJOVPhotoIndex::StoreSizes(FOptionen, FVarnok ? FVarnok->Optionen() : nullptr,
                                   dlg.FIWidth(), dlg.FIThumbWidth(), dlg.FIThumbHeight());
        if (auto task =
                TJOVPhotoIndex::MakeTask(catalogue, ImageCommandItemsOf(list), dlg.FIName()))
            FWorker->AddTask(std::move(task));
    });
}

// ---- external editor

// The copies one editor command asked for: what went wrong is told once the last of them has
// answered, each message once.
struct TfrmMain::TEditorBatch
{
    int Waiting = 1; // the command itself, until it has asked for every copy
    QStringList Messages;
};

void TfrmMain::AcSubImageAktivEditExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageAktivEditExecute"), [&] {
        if (FCurrent)
            if (TJOVDLDataListItem *active = FCurrent->DataList()->ActiveItem())
                EditImageExtern(active);
    });
}

void TfrmMain::AcSubImageSelectionEditExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageSelectionEditExecute"), [&] {
        if (!FCurrent)
            return;
        auto batch = std::make_shared<TEditorBatch>();
        TJOVDLDataList *list = FCurrent->DataList();
        for (int i = 0; i < list->Count(); ++i)
            if (TJOVDLDataListItem *item = list->GetRaw(i); item && item->Selected())
                StartEditor(item, batch);
        EditorBatchAnswered(*batch);
    });
}

bool TfrmMain::EditImageExtern(TJOVDLDataListItem *AItem)
{
    auto batch = std::make_shared<TEditorBatch>();
    const bool started = StartEditor(AItem, batch);
    EditorBatchAnswered(*batch);
    return started;
}

bool TfrmMain::StartEditor(TJOVDLDataListItem *AItem, const std::shared_ptr<TEditorBatch> &ABatch)
{
    bool started = false;
    TraceGuard(kModul, QStringLiteral("TfrmMain.EditImageExtern"), [&] {
        if (!AItem || !FOptionen)
            return;
        if (const auto *file = dynamic_cast<const TJOVDLDataListItemFile *>(AItem)) {
            // The editor is handed the path as text: one that is not a text would lead it to
            // another file or none.
            if (!FilePathIsText(file->DateiName())) {
                const QString message = FilePathNotTextText(file->DateiName());
                if (!ABatch->Messages.contains(message))
                    ABatch->Messages << message;
                return;
            }
            TJOVExtEditor editor(FOptionen->JOV()->EditProgram(), FOptionen->JOV()->EditParams(),
                                 FOptionen->GEN()->PathTemp());
            started = editor.EditFile(file->DateiName());
            if (started)
                FLastEditorProcess = editor.LastProcessID();
        } else if (const auto *db = dynamic_cast<const TJOVDLDataListItemDB *>(AItem)) {
            started = EditCatalogueImageExtern(db->ID(), ABatch);
        }
    });
    return started;
}

bool TfrmMain::EditCatalogueImageExtern(int AImageID, const std::shared_ptr<TEditorBatch> &ABatch)
{
    auto copy = std::make_shared<TEditorCopy>();
    copy->Program = FOptionen->JOV()->EditProgram();
    copy->Params = FOptionen->JOV()->EditParams();
    copy->Folder = FOptionen->GEN()->PathTemp();
    if (AImageID <= 0 || copy->Folder.isEmpty() || !FQueryDB || !FQueryDB->Connected() ||
        !TJOVExtEditor(copy->Program, copy->Params, copy->Folder).CanStart())
        return false;
    ++ABatch->Waiting;
    const bool asked = FQueryDB->DoReadQuery(
        [AImageID, copy](TJOVDLDB *ADB) { copy->Write(ADB, AImageID); },
        [this, alive = FAlive, copy, ABatch](bool AOk) {
            if (!*alive)
                return; // the copy goes with its holder
            TraceGuard(kModul, QStringLiteral("TfrmMain.EditCatalogueImageExtern"), [&] {
                const QString message = EditorCopyArrived(*copy, AOk);
                if (!message.isEmpty() && !ABatch->Messages.contains(message))
                    ABatch->Messages << message;
            });
            EditorBatchAnswered(*ABatch);
        });
    if (!asked)
        --ABatch->Waiting; // stopping: nothing is read any more
    return asked;
}

QString TfrmMain::EditorCopyArrived(TEditorCopy &ACopy, bool AOk)
{
    if (!AOk)
        return ReadFailureToTell() ? MessageText(FLanguage, kErrorEditorNoCopy) : QString();
    if (ACopy.Fault == TEditorCopy::TFault::Folder)
        return FormatText(MessageText(FLanguage, kErrorEditorTempFolder), {ACopy.Folder});
    if (ACopy.Fault != TEditorCopy::TFault::None)
        return MessageText(FLanguage, kErrorEditorNoCopy);
    // The copy goes when the window goes, also when its editor does not start.
    const QString file = ACopy.Take();
    FTempFiles << file;
    TJOVExtEditor editor(ACopy.Program, ACopy.Params, ACopy.Folder);
    if (editor.EditFile(file))
        FLastEditorProcess = editor.LastProcessID();
    return QString();
}

void TfrmMain::EditorBatchAnswered(TEditorBatch &ABatch)
{
    if (--ABatch.Waiting > 0)
        return;
    for (const QString &message : std::as_const(ABatch.Messages))
        ShowErrorOnce(message);
    ABatch.Messages.clear();
}
