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
#include "dlgSaveFotoIndex.h"
#include "uExport.h"
#include "uExtEditor.h"
#include "uImageCommandItem.h"
#include "uPhotoIndex.h"

#include <QDir>
#include <QShortcut>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
const QLatin1String kModul("JOVSystem.exe");

// The marked catalogue items of a list in storage order.
std::vector<TJOVDLDataListItemDB *> MarkedDBItems(const TJOVDLDataList *AList)
{
    std::vector<TJOVDLDataListItemDB *> marked;
    for (int i = 0; AList && i < AList->Count(); ++i)
        if (auto *item = dynamic_cast<TJOVDLDataListItemDB *>(AList->GetRaw(i));
            item && item->Selected())
            marked.push_back(item);
    return marked;
}

int UseCountIn(const TJOVDLKeywordList *AList, const QString &AKeyword)
{
    const TJOVDLKeywordListItem *found = AList ? AList->Find(AKeyword) : nullptr;
    return found ? found->UseCount() : 0;
}
} // namespace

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
        TfrmKeywordSelect dlg(this, FLanguage, FQueryDB);
        dlg.Init(ksmSingle);
        if (dlg.ShowModal() == mrOk)
            KeywordUpdateOneImage(dlg.DataItem());
    });
}

void TfrmMain::AcSubImageSelectionKeywordExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageSelectionKeywordExecute"), [&] {
        if (FCurrent != FQueryDB || !FQueryDB)
            return;
        TfrmKeywordSelect dlg(this, FLanguage, FQueryDB);
        dlg.Init(ksmMulti);
        // The dialog shows the keywords of the marked images, so the changes go to the marked
        // images, also when only one is marked and another one is shown.
        if (dlg.ShowModal() == mrOk)
            KeywordUpdateMultiImages(dlg.DataItem(), dlg.InitList());
    });
}

void TfrmMain::KeywordUpdateOneImage(const TJOVDLKeywordList *AChosen)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.KeywordUpdateOneImage"), [&] {
        if (!AChosen || !FQueryDB || !FWorker)
            return;
        TJOVDLDataDB *shown = FQueryDB->DataDB();
        const TJOVDLDataListItem *active = FQueryDB->DataList()->ActiveItem();
        if (!shown || shown->ID() <= 0 || !shown->KeywordList() || !active)
            return;
        const QString identifier = active->Identifier();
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
                                        const TJOVDLKeywordList *AInitial)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.KeywordUpdateMultiImages"), [&] {
        if (!AChosen || !FQueryDB || !FWorker)
            return;
        const std::vector<TJOVDLDataListItemDB *> marked = MarkedDBItems(FQueryDB->DataList());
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
            for (const TJOVDLDataListItemDB *item : marked) {
                auto task = std::make_unique<TJOVDLWorkerTaskDBKeywordAdd>(item->Identifier());
                task->SetID(item->ID());
                task->SetKeyword(k->Keyword());
                task->OnTaskDone = [this](TObject *Sender) { TaskDoneAddKeyword(Sender); };
                FWorker->AddTask(std::move(task));
            }
        }
        for (int i = AInitial ? AInitial->Count() - 1 : -1; i >= 0; --i) {
            const TJOVDLKeywordListItem *k = AInitial->Get(i);
            if (k->UseCount() != n || AChosen->Find(k->Keyword()))
                continue;
            for (const TJOVDLDataListItemDB *item : marked) {
                auto task = std::make_unique<TJOVDLWorkerTaskDBKeywordRemove>(item->Identifier());
                task->SetID(item->ID());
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
        const TJOVDLDataDB *shown = FQueryDB->DataDB();
        const TJOVDLDataListItem *active = FQueryDB->DataList()->ActiveItem();
        if (!shown || shown->ID() <= 0 || !active)
            return;
        QueueImageRating(shown->ID(), active->Identifier(), AStars);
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
        // The title is saved together with author and description, so those are sent as the
        // catalogue holds them: the shown image's, or read for an image that is not shown.
        QString autor, description;
        const TJOVDLDataDB *shown = FQueryDB->DataDB();
        if (shown && shown->ID() == item->ID()) {
            autor = shown->Autor();
            description = shown->Description();
        } else {
            TJOVDLDataDB stored(nullptr);
            TJOVDLDBImagePictures pictures;
            if (!FQueryDB->DB() ||
                !FQueryDB->DB()->Image()->SelectImageRow(item->ID(), false, stored, pictures))
                return;
            autor = stored.Autor();
            description = stored.Description();
        }
        auto task = std::make_unique<TJOVDLWorkerTaskDBSaveIPTC>(item->Identifier());
        task->SetImageID(item->ID());
        task->SetTitel(popup->NewTitel());
        task->SetAutor(autor);
        task->SetDescription(description);
        task->OnTaskDone = [this](TObject *Sender) { TaskDoneTitel(Sender); };
        FWorker->AddTask(std::move(task));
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
        TfrmSaveFotoIndex dlg(this, FLanguage, FOptionen->GEN()->LoadThumbSize(),
                              FOptionen->JOV()->FIWidth(), FOptionen->JOV()->FIThumbWidth(),
                              FOptionen->JOV()->FIThumbHeight(),
                              catalogue ? QString() : FShownFolder);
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
        TJOVDLDataList *list = FCurrent->DataList();
        for (int i = 0; i < list->Count(); ++i)
            if (TJOVDLDataListItem *item = list->GetRaw(i); item && item->Selected())
                EditImageExtern(item);
    });
}

bool TfrmMain::EditImageExtern(TJOVDLDataListItem *AItem)
{
    bool started = false;
    TraceGuard(kModul, QStringLiteral("TfrmMain.EditImageExtern"), [&] {
        if (!AItem || !FOptionen)
            return;
        TJOVExtEditor editor(FOptionen->JOV()->EditProgram(), FOptionen->JOV()->EditParams(),
                             FOptionen->GEN()->PathTemp());
        if (const auto *file = dynamic_cast<const TJOVDLDataListItemFile *>(AItem)) {
            started = editor.EditFile(file->DateiName());
        } else if (const auto *db = dynamic_cast<const TJOVDLDataListItemDB *>(AItem)) {
            if (!FQueryDB || !FQueryDB->DB())
                return;
            TJOVDLDB *database = FQueryDB->DB();
            started = editor.EditCatalogueImage(
                db->ID(), [database](int AImageID, const QString &AFolder) {
                    return database->Image()->ExportDBImage(AImageID, AFolder);
                });
            // The copies go when the window goes, also those whose editor did not start.
            FTempFiles << editor.TempFiles();
        }
        if (started)
            FLastEditorProcess = editor.LastProcessID();
    });
    return started;
}
