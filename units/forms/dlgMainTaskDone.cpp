// The main window's done handlers of worker tasks: after a write nothing is loaded again; the
// handler patches the catalogue's tree in memory, the current list and the views. The worker calls
// a handler on the main thread only for a task that succeeded and frees the task right after it,
// so no handler keeps it. A handler checks the task's class first and does nothing for another.

#include "dlgMain.h"

#include "cJOVDLData.h"
#include "cJOVDLDataImageRating.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataTree.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLFilter.h"
#include "cJOVDLFilterInfo.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLWorkerTaskDBAddImage.h"
#include "cJOVDLWorkerTaskDBAlbumAdd.h"
#include "cJOVDLWorkerTaskDBAlbumDelete.h"
#include "cJOVDLWorkerTaskDBAlbumEdit.h"
#include "cJOVDLWorkerTaskDBDelImage.h"
#include "cJOVDLWorkerTaskDBImageAlbumConnect.h"
#include "cJOVDLWorkerTaskDBImageAlbumDisConnect.h"
#include "cJOVDLWorkerTaskDBKeywordAdd.h"
#include "cJOVDLWorkerTaskDBKeywordCategoryAdd.h"
#include "cJOVDLWorkerTaskDBKeywordCategoryDelete.h"
#include "cJOVDLWorkerTaskDBKeywordCategoryEdit.h"
#include "cJOVDLWorkerTaskDBKeywordRemove.h"
#include "cJOVDLWorkerTaskDBSaveIPTC.h"
#include "cJOVDLWorkerTaskDBSaveImageRating.h"
#include "cJOVDLWorkerTaskFileCopyImage.h"
#include "cJOVDLWorkerTaskFileDelImage.h"
#include "cJOVDLWorkerTaskFileMoveImage.h"
#include "claJOVInfo.h"
#include "claTrace.h"
#include "uFiles.h"

#include <QFileInfo>

namespace {
const QLatin1String kModul("JOVSystem.exe");

// Removes the task's item from the list; true when it was there.
bool RemoveFrom(TJOVDLDataList *AList, const QString &AIdentifier)
{
    const int index = AList->FindIndexRaw(AIdentifier);
    if (index < 0)
        return false;
    AList->DeleteRaw(index);
    return true;
}

// An image whose rating or title changed is tested again by the ticked filters: its results
// under the old values no longer hold.
void Refilter(TJOVDLFilter *AFilter, TJOVDLDataListItem *AItem)
{
    AItem->FilterInfo()->Clear();
    if (AFilter)
        AFilter->CheckFilter(false);
}
} // namespace

void TfrmMain::TaskDoneAddImage(TObject *Sender)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.TaskDoneAddImage"), [&] {
        auto *task = dynamic_cast<TJOVDLWorkerTaskDBAddImage *>(Sender);
        if (!task || !FQueryDB)
            return;
        // An image without a shooting date adds no date node.
        if (task->CreationYear().isEmpty() || task->CreationMonth().isEmpty() ||
            task->CreationDay().isEmpty())
            return;
        FQueryDB->ManualTreeDateAdd(task->CreationYear(), task->CreationMonth(),
                                    task->CreationDay(), task->CreationYearID(),
                                    task->CreationMonthID(), task->CreationDayID());
    });
}

void TfrmMain::TaskDoneDelDBImage(TObject *Sender)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.TaskDoneDelDBImage"), [&] {
        auto *task = dynamic_cast<TJOVDLWorkerTaskDBDelImage *>(Sender);
        if (!task || !FQueryDB || !FCurrent)
            return;
        if (task->CreationYearID() != -1 || task->CreationMonthID() != -1 ||
            task->CreationDayID() != -1)
            FQueryDB->ManualTreeDateDel(task->CreationYearID(), task->CreationMonthID(),
                                        task->CreationDayID());
        FQueryDB->ManualRefreshViewCountMax();
        const auto *item = dynamic_cast<const TJOVDLDataListItemDB *>(
            FCurrent->DataList()->FindRaw(task->Identifier()));
        const int imageId = item ? item->ID() : -1;
        if (!RemoveFrom(FCurrent->DataList(), task->Identifier()))
            return;
        if (imageId >= 0 && task->KeywordList())
            for (int i = 0; i < task->KeywordList()->Count(); ++i)
                FQueryDB->ManualKeywordRemove(imageId, task->KeywordList()->Get(i)->Keyword());
        FQueryDB->AfterManualOperations(WhileAlive([this] { OnKeywordChange(); }));
        UpdateImageList(true, true, true);
        UpdateImage();
    });
}

void TfrmMain::TaskDoneDelFileImage(TObject *Sender)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.TaskDoneDelFileImage"), [&] {
        auto *task = dynamic_cast<TJOVDLWorkerTaskFileDelImage *>(Sender);
        if (!task || !FQueryFile)
            return;
        // The file leaves the folder list even when the catalogue is shown meanwhile.
        if (RemoveFrom(FQueryFile->DataList(), task->Identifier()))
            UpdateImageList(true, true, false);
    });
}

void TfrmMain::TaskDonePasteImage(TObject *Sender)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.TaskDonePasteImage"), [&] {
        QString destination, fileName;
        if (auto *copy = dynamic_cast<TJOVDLWorkerTaskFileCopyImage *>(Sender)) {
            destination = copy->Destination();
            fileName = copy->FileName();
        } else if (auto *move = dynamic_cast<TJOVDLWorkerTaskFileMoveImage *>(Sender)) {
            destination = move->Destination();
            fileName = move->FileName();
        } else {
            return;
        }
        if (FCurrent != FQueryFile)
            return;
        // Only a paste into the folder the list shows adds to its list (paths compared
        // exactly).
        const QString listed = FQueryFile->ListedFolder();
        if (listed.isEmpty() ||
            IncludeTrailingPathDelimiter(listed) != IncludeTrailingPathDelimiter(destination))
            return;
        FQueryFile->ManualAddImage(destination + QFileInfo(fileName).fileName());
        Filter()->CheckFilter(false);
    });
}

void TfrmMain::TaskDoneAlbumConnect(TObject *Sender)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.TaskDoneAlbumConnect"), [&] {
        auto *task = dynamic_cast<TJOVDLWorkerTaskDBImageAlbumConnect *>(Sender);
        if (!task || !FCurrent)
            return;
        const TJOVDLDataTreeItem *node = FCurrent->DataTree()->AktItem();
        if (!node || node->ItemTyp() != tIDBNoAlbum)
            return;
        if (RemoveFrom(FCurrent->DataList(), task->Identifier()))
            UpdateImageList(true, true, false);
    });
}

void TfrmMain::TaskDoneImageAlbumDisConnect(TObject *Sender)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.TaskDoneImageAlbumDisConnect"), [&] {
        auto *task = dynamic_cast<TJOVDLWorkerTaskDBImageAlbumDisConnect *>(Sender);
        if (!task || FCurrent != FQueryDB || !FQueryDB)
            return;
        const auto *node =
            dynamic_cast<const TJOVDLDataTreeItemDB *>(FQueryDB->DataTree()->AktItem());
        if (!node || node->ItemID() != task->AlbumID())
            return;
        if (RemoveFrom(FQueryDB->DataList(), task->Identifier())) {
            UpdateImageList(true, true, true);
            UpdateImage();
        }
    });
}

void TfrmMain::TaskDoneFotoAlbumAdd(TObject *Sender)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.TaskDoneFotoAlbumAdd"), [&] {
        auto *task = dynamic_cast<TJOVDLWorkerTaskDBAlbumAdd *>(Sender);
        if (task && FQueryDB && task->ID() != -1)
            FQueryDB->ManualTreeFotoAlbumAdd(task->ID(), task->Parent(), task->Name());
    });
}

void TfrmMain::TaskDoneFotoAlbumEdit(TObject *Sender)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.TaskDoneFotoAlbumEdit"), [&] {
        auto *task = dynamic_cast<TJOVDLWorkerTaskDBAlbumEdit *>(Sender);
        if (task && FQueryDB && task->ID() != -1)
            FQueryDB->ManualTreeFotoAlbumEdit(task->ID(), task->Parent(), task->Name());
    });
}

void TfrmMain::TaskDoneFotoAlbumDelete(TObject *Sender)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.TaskDoneFotoAlbumDelete"), [&] {
        auto *task = dynamic_cast<TJOVDLWorkerTaskDBAlbumDelete *>(Sender);
        if (task && FQueryDB && task->ID() != -1)
            FQueryDB->ManualTreeFotoAlbumDelete(task->ID());
    });
}

void TfrmMain::TaskDoneKeywordCategoryAdd(TObject *Sender)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.TaskDoneKeywordCategoryAdd"), [&] {
        auto *task = dynamic_cast<TJOVDLWorkerTaskDBKeywordCategoryAdd *>(Sender);
        if (task && FQueryDB && task->ID() != -1)
            FQueryDB->ManualTreeKeywordCategoryAdd(task->ID(), task->Parent(), task->Category(),
                                                   task->Keywords());
    });
}

void TfrmMain::TaskDoneKeywordCategoryEdit(TObject *Sender)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.TaskDoneKeywordCategoryEdit"), [&] {
        auto *task = dynamic_cast<TJOVDLWorkerTaskDBKeywordCategoryEdit *>(Sender);
        if (task && FQueryDB && task->ID() != -1)
            FQueryDB->ManualTreeKeywordCategoryEdit(task->ID(), task->Parent(), task->Category(),
                                                    task->Keywords());
    });
}

void TfrmMain::TaskDoneKeywordCategoryDelete(TObject *Sender)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.TaskDoneKeywordCategoryDelete"), [&] {
        auto *task = dynamic_cast<TJOVDLWorkerTaskDBKeywordCategoryDelete *>(Sender);
        if (task && FQueryDB && task->ID() != -1)
            FQueryDB->ManualTreeKeywordCategoryDelete(task->ID());
    });
}

void TfrmMain::TaskDoneAddKeyword(TObject *Sender)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.TaskDoneAddKeyword"), [&] {
        auto *task = dynamic_cast<TJOVDLWorkerTaskDBKeywordAdd *>(Sender);
        // The statistics count the current list: a keyword of an image not in it is not counted.
        if (!task || !FQueryDB || FCurrent != FQueryDB ||
            FQueryDB->DataList()->FindIndexRaw(task->Identifier()) < 0)
            return;
        FQueryDB->ManualKeywordAdd(task->ID(), task->Keyword());
        FQueryDB->AfterManualOperations(WhileAlive([this] { OnKeywordChange(); }));
    });
}

void TfrmMain::TaskDoneRemoveKeyword(TObject *Sender)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.TaskDoneRemoveKeyword"), [&] {
        auto *task = dynamic_cast<TJOVDLWorkerTaskDBKeywordRemove *>(Sender);
        if (!task || !FQueryDB || FCurrent != FQueryDB ||
            FQueryDB->DataList()->FindIndexRaw(task->Identifier()) < 0)
            return;
        FQueryDB->ManualKeywordRemove(task->ID(), task->Keyword());
        FQueryDB->AfterManualOperations(WhileAlive([this] { OnKeywordChange(); }));
    });
}

void TfrmMain::TaskDoneImageRating(TObject *Sender)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.TaskDoneImageRating"), [&] {
        auto *task = dynamic_cast<TJOVDLWorkerTaskDBSaveImageRating *>(Sender);
        if (!task || !FQueryDB || FCurrent != FQueryDB)
            return;
        if (!task->ImageRating())
            return;
        // Data of the image read before this rating was stored may still be on their way (the
        // image is being loaded, the full size after its preview too): the rating is laid over
        // them when they arrive, so the image shows the rating given last. The next image request
        // drops what is kept: data asked for then are read after the rating was stored and show
        // what the catalogue holds, also a newer rating of another session.
        auto ahead = std::make_shared<TJOVDLDataDBImageRating>();
        ahead->CopyFrom(*task->ImageRating());
        FRatingsAhead[task->ImageID()] = ahead;
        if (TJOVDLDataDB *shown = FQueryDB->DataDB(); shown && shown->ID() == task->ImageID()) {
            shown->ImageRating()->CopyFrom(*task->ImageRating());
            UpdateImage();
        }
        auto *item =
            dynamic_cast<TJOVDLDataListItemDB *>(FQueryDB->DataList()->FindRaw(task->Identifier()));
        if (item && task->ImageRating()) {
            item->SetRating(task->ImageRating()->Rating());
            Refilter(FFilter, item);
            UpdateImageList(true, true, false);
        }
    });
}

void TfrmMain::TaskDoneIPTC(TObject *Sender)
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.TaskDoneIPTC"), [&] {
        auto *task = dynamic_cast<TJOVDLWorkerTaskDBSaveIPTC *>(Sender);
        if (!task || !FQueryDB || FCurrent != FQueryDB)
            return;
        if (TJOVDLDataDB *shown = FQueryDB->DataDB(); shown && shown->ID() == task->ImageID())
            UpdateImage();
        if (TJOVDLDataListItem *item = FQueryDB->DataList()->FindRaw(task->Identifier());
            item && task->Writes(TJOVDLWorkerTaskDBSaveIPTC::ifTitel)) {
            item->SetTitel(task->Titel());
            Refilter(FFilter, item);
            UpdateImageList(true, true, false);
        }
    });
}

void TfrmMain::TaskDoneTitel(TObject *Sender)
{
    // A title edited in place: the shown image and the list item take the title only now that
    // it is stored.
    auto *task = dynamic_cast<TJOVDLWorkerTaskDBSaveIPTC *>(Sender);
    if (!task || FCurrent != FQueryDB || !FQueryDB)
        return;
    if (TJOVDLDataDB *shown = FQueryDB->DataDB(); shown && shown->ID() == task->ImageID())
        shown->SetTitel(task->Titel());
    if (TJOVDLDataListItem *item = FQueryDB->DataList()->FindRaw(task->Identifier())) {
        item->SetTitel(task->Titel());
        Refilter(FFilter, item);
    }
    UpdateImage();
    UpdateImageList(true, true, false);
}
