// The main window's album, keyword-category and tree commands of the catalogue tree.
//
// The commands only collect what the user chose and queue worker tasks; each task's done handler
// (dlgMainTaskDone.cpp) patches the catalogue's tree in memory once the write succeeded. The
// active node is the node of the catalogue tree view's active row: a parent id of -1 stands for
// the top level under the album root or the category root.

#include "dlgMain.h"

#include "dlgMainConst.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBCatalogs.h"
#include "cJOVDLDBKeywords.h"
#include "cJOVDLDataFotoAlbum.h"
#include "cJOVDLDataKeywordCategory.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataTree.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLQueryParams.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBAlbumAdd.h"
#include "cJOVDLWorkerTaskDBAlbumDelete.h"
#include "cJOVDLWorkerTaskDBAlbumEdit.h"
#include "cJOVDLWorkerTaskDBImageAlbumConnect.h"
#include "cJOVDLWorkerTaskDBImageAlbumDisConnect.h"
#include "cJOVDLWorkerTaskDBKeywordCategoryAdd.h"
#include "cJOVDLWorkerTaskDBKeywordCategoryDelete.h"
#include "cJOVDLWorkerTaskDBKeywordCategoryEdit.h"
#include "claDialogs.h"
#include "claJOVLanguage.h"
#include "claJOVTreeView.h"
#include "claMenus.h"
#include "claStringList.h"
#include "claTrace.h"
#include "dlgFotoalbum.h"
#include "dlgFotoalbumSelect.h"
#include "dlgJOVKeywordDialogs.h"
#include "uFormat.h"

#include <QTimer>

#include <memory>
#include <vector>

namespace {
const QLatin1String kModul("JOVSystem.exe");

// The active row's node of a tree view; nullptr without one.
TJOVDLDataTreeItem *ActiveNodeOf(const TJOVTreeView *ATree)
{
    if (!ATree || ATree->AktivItem() < 0)
        return nullptr;
    const TJOVTreeViewItem *row = ATree->GetItem(ATree->AktivItem());
    return row ? row->Item : nullptr;
}

bool IsAlbumNode(const TJOVDLDataTreeItem *ANode)
{
    return ANode && (ANode->ItemTyp() == tIDBAlbumRoot || ANode->ItemTyp() == tIDBAlbumItem);
}

bool IsCategoryNode(const TJOVDLDataTreeItem *ANode)
{
    return ANode &&
           (ANode->ItemTyp() == tIDBKeywordKatRoot || ANode->ItemTyp() == tIDBKeywordKatItem);
}

// The parent id a new album or category gets: -1 under the fixed root, else the node's row id.
int ParentIdOf(const TJOVDLDataTreeItemDB *ANode)
{
    const TJOVDLDataTreeItemTyp typ = ANode->ItemTyp();
    return typ == tIDBAlbumRoot || typ == tIDBKeywordKatRoot ? -1 : ANode->ItemID();
}
} // namespace

using namespace mainwindow;

void TfrmMain::WireTreeCommands()
{
    FAcTree.FotoalbumAdd->OnExecute = [this](TObject *) { AcTreeFotoalbumAddExecute(); };
    FAcTree.FotoAlbumEdit->OnExecute = [this](TObject *) { AcTreeFotoAlbumEditExecute(); };
    FAcTree.FotoAlbumDelete->OnExecute = [this](TObject *) { AcTreeFotoAlbumDeleteExecute(); };
    FAcTree.KeywordCategoryAdd->OnExecute = [this](TObject *) {
        AcTreeKeywordCategoryAddExecute();
    };
    FAcTree.KeywordCategoryEdit->OnExecute = [this](TObject *) {
        AcTreeKeywordCategoryEditExecute();
    };
    FAcTree.KeywordCategoryDelete->OnExecute = [this](TObject *) {
        AcTreeKeywordCategoryDeleteExecute();
    };
    FAcAktiv.Album->OnExecute = [this](TObject *) { AcSubImageAktivAlbumExecute(); };
    FAcSelection.Album->OnExecute = [this](TObject *) { AcSubImageSelectionAlbumExecute(); };
    FAcAktiv.AlbumDel->OnExecute = [this](TObject *) { AcSubImageAktivAlbumDelExecute(); };
    FAcSelection.AlbumDel->OnExecute = [this](TObject *) { AcSubImageSelectionAlbumDelExecute(); };
    FAcTree.Refresh->OnExecute = [this](TObject *) { AcTreeRefreshExecute(); };
    // The catalogue tree's context menu offers the category commands beside the album commands.
    FDBTree->AcKeywordCategoryAdd = FAcTree.KeywordCategoryAdd;
    FDBTree->AcKeywordCategoryEdit = FAcTree.KeywordCategoryEdit;
    FDBTree->AcKeywordCategoryDelete = FAcTree.KeywordCategoryDelete;
}

TJOVDLDataTreeItemDB *TfrmMain::ActiveCatalogueNode() const
{
    return dynamic_cast<TJOVDLDataTreeItemDB *>(ActiveNodeOf(FDBTree));
}

// ---------------------------------------------------------------- albums

void TfrmMain::AcTreeFotoalbumAddExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcTreeFotoalbumAddExecute"), [&] {
        TJOVDLDataTreeItemDB *node = ActiveCatalogueNode();
        if (!IsAlbumNode(node) || !FWorker)
            return;
        // Taken before the dialog runs: a finished task may remove the node meanwhile.
        const int parent = ParentIdOf(node);
        TfrmFotoalbum dialog(this, FLanguage, FOptionen, FQueryDB, FRastol.get());
        dialog.SetMode(famInsert);
        dialog.SetBeschreibung(QString());
        dialog.SetParentAlbum(node);
        if (dialog.ShowModal() != mrOk)
            return;
        auto task = std::make_unique<TJOVDLWorkerTaskDBAlbumAdd>();
        task->SetID(-1);
        task->SetParent(parent);
        task->SetName(dialog.AlbumName());
        task->SetBeschreibung(dialog.Beschreibung());
        task->SetMetaName(dialog.MetaName());
        task->SetMetaData(dialog.MetaData());
        task->OnTaskDone = [this](TObject *ATask) { TaskDoneFotoAlbumAdd(ATask); };
        FWorker->AddTask(std::move(task));
    });
}

void TfrmMain::AcTreeFotoAlbumEditExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcTreeFotoAlbumEditExecute"), [&] {
        TJOVDLDataTreeItemDB *node = ActiveCatalogueNode();
        if (!node || node->ItemTyp() != tIDBAlbumItem || !FWorker)
            return;
        // The album's data come from the read thread; the dialog opens when they are there.
        const int albumID = node->ItemID();
        auto album = std::make_shared<TJOVDLDataFotoAlbum>();
        auto found = std::make_shared<bool>(false);
        FQueryDB->DoReadQuery(
            [albumID, album, found](TJOVDLDB *ADB) {
                *found = ADB->Catalogs()->SelectAlbumData(albumID, album.get());
            },
            [this, albumID, album, found](bool AOk) {
                if (!AOk || !*found)
                    return;
                // The dialog runs from the window's own queue, not inside the read's answer.
                QTimer::singleShot(0, this, [this, albumID, album] {
                    // Another program may have deleted the album meanwhile: then there is nothing
                    // to edit. The user may have gone on to another node while waiting, or the
                    // window may show the folders now (a later start handed one over).
                    TJOVDLDataTreeItemDB *active = ActiveCatalogueNode();
                    if (!TreeSheetCatalogue() || !active || active->ItemTyp() != tIDBAlbumItem ||
                        active->ItemID() != albumID)
                        return;
                    TraceGuard(kModul, QStringLiteral("TfrmMain.AcTreeFotoAlbumEditExecute"),
                               [&] { EditFotoAlbum(active, *album); });
                });
            });
    });
}

void TfrmMain::EditFotoAlbum(TJOVDLDataTreeItemDB *node, const TJOVDLDataFotoAlbum &album)
{
    const int albumID = node->ItemID();
    TfrmFotoalbum dialog(this, FLanguage, FOptionen, FQueryDB, FRastol.get());
    // The dialog proposes the criteria name from what it got before, so the order counts.
    dialog.SetMode(famEdit);
    dialog.SetParentAlbum(node->Parent());
    dialog.SetAlbumName(node->Caption());
    dialog.SetBeschreibung(album.Beschreibung());
    dialog.SetMetaName(album.MetaName());
    dialog.SetMetaData(album.MetaData());
    if (dialog.ShowModal() != mrOk)
        return;
    auto task = std::make_unique<TJOVDLWorkerTaskDBAlbumEdit>();
    task->SetID(albumID);
    task->SetParent(-1); // an edit never moves the album
    task->SetName(dialog.AlbumName());
    task->SetBeschreibung(dialog.Beschreibung());
    task->SetMetaName(dialog.MetaName());
    task->SetMetaData(dialog.MetaData());
    task->OnTaskDone = [this](TObject *ATask) { TaskDoneFotoAlbumEdit(ATask); };
    FWorker->AddTask(std::move(task));
}

void TfrmMain::AcTreeFotoAlbumDeleteExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcTreeFotoAlbumDeleteExecute"), [&] {
        TJOVDLDataTreeItemDB *node = ActiveCatalogueNode();
        if (!node || node->ItemTyp() != tIDBAlbumItem || !FWorker)
            return;
        auto task = std::make_unique<TJOVDLWorkerTaskDBAlbumDelete>();
        task->SetID(node->ItemID());
        task->OnTaskDone = [this](TObject *ATask) { TaskDoneFotoAlbumDelete(ATask); };
        FWorker->AddTask(std::move(task));
    });
}

// ---------------------------------------------------------------- keyword categories

void TfrmMain::AcTreeKeywordCategoryAddExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcTreeKeywordCategoryAddExecute"), [&] {
        TJOVDLDataTreeItemDB *node = ActiveCatalogueNode();
        if (!IsCategoryNode(node) || !FWorker)
            return;
        const int parent = ParentIdOf(node);
        TfrmKeywordCategory dialog(this, FLanguage, FQueryDB);
        dialog.SetMode(kcmInsert);
        dialog.SetParentCategory(node);
        if (dialog.ShowModal() != mrOk)
            return;
        auto task = std::make_unique<TJOVDLWorkerTaskDBKeywordCategoryAdd>();
        task->SetID(-1);
        task->SetParent(parent);
        task->SetCategory(dialog.CategoryName());
        task->Keywords()->CopyFrom(dialog.CategoryKeywords());
        task->OnTaskDone = [this](TObject *ATask) { TaskDoneKeywordCategoryAdd(ATask); };
        FWorker->AddTask(std::move(task));
    });
}

void TfrmMain::AcTreeKeywordCategoryEditExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcTreeKeywordCategoryEditExecute"), [&] {
        TJOVDLDataTreeItemDB *node = ActiveCatalogueNode();
        if (!node || node->ItemTyp() != tIDBKeywordKatItem || !FWorker)
            return;
        // The category's data come from the read thread; the dialog opens when they are there.
        const int categoryID = node->ItemID();
        auto category = std::make_shared<TJOVDLDataKeywordCategory>();
        auto found = std::make_shared<bool>(false);
        FQueryDB->DoReadQuery(
            [categoryID, category, found](TJOVDLDB *ADB) {
                *found = ADB->Keywords()->SelectKeywordCategoryData(categoryID, category.get());
            },
            [this, categoryID, category, found](bool AOk) {
                if (!AOk || !*found)
                    return;
                QTimer::singleShot(0, this, [this, categoryID, category] {
                    TJOVDLDataTreeItemDB *active = ActiveCatalogueNode();
                    if (!TreeSheetCatalogue() || !active ||
                        active->ItemTyp() != tIDBKeywordKatItem || active->ItemID() != categoryID)
                        return;
                    TraceGuard(kModul, QStringLiteral("TfrmMain.AcTreeKeywordCategoryEditExecute"),
                               [&] { EditKeywordCategory(active, *category); });
                });
            });
    });
}

void TfrmMain::EditKeywordCategory(TJOVDLDataTreeItemDB *node,
                                   const TJOVDLDataKeywordCategory &category)
{
    const int categoryID = node->ItemID();
    TfrmKeywordCategory dialog(this, FLanguage, FQueryDB);
    dialog.SetMode(kcmEdit);
    dialog.SetParentCategory(node->Parent());
    dialog.SetCategoryName(node->Caption());
    dialog.SetCategoryKeywords(category.Keywords());
    if (dialog.ShowModal() != mrOk)
        return;
    auto task = std::make_unique<TJOVDLWorkerTaskDBKeywordCategoryEdit>();
    task->SetID(categoryID);
    task->SetParent(-1); // an edit never moves the category
    task->SetCategory(dialog.CategoryName());
    task->Keywords()->CopyFrom(dialog.CategoryKeywords());
    task->OnTaskDone = [this](TObject *ATask) { TaskDoneKeywordCategoryEdit(ATask); };
    FWorker->AddTask(std::move(task));
}

void TfrmMain::AcTreeKeywordCategoryDeleteExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcTreeKeywordCategoryDeleteExecute"), [&] {
        TJOVDLDataTreeItemDB *node = ActiveCatalogueNode();
        if (!node || node->ItemTyp() != tIDBKeywordKatItem || !FWorker)
            return;
        auto task = std::make_unique<TJOVDLWorkerTaskDBKeywordCategoryDelete>();
        task->SetID(node->ItemID());
        task->SetCategory(node->Caption());
        task->OnTaskDone = [this](TObject *ATask) { TaskDoneKeywordCategoryDelete(ATask); };
        FWorker->AddTask(std::move(task));
    });
}

// ---------------------------------------------------------------- album membership

int TfrmMain::PickAlbum()
{
    TfrmFotoalbumSelect picker(this, FLanguage, FOptionen, FQueryDB, FTreeImages.get());
    if (picker.ShowModal() != mrOk)
        return -1;
    return picker.SelectedAlbumID();
}

void TfrmMain::QueueAlbumTasks(const QList<TJOVDLDataListItem *> &AItems, int AAlbumID,
                               bool AConnect)
{
    for (TJOVDLDataListItem *item : AItems) {
        const auto *image = dynamic_cast<const TJOVDLDataListItemDB *>(item);
        if (!image)
            continue;
        if (AConnect) {
            auto task = std::make_unique<TJOVDLWorkerTaskDBImageAlbumConnect>(image->Identifier());
            task->SetImageID(image->ID());
            task->SetAlbumID(AAlbumID);
            task->OnTaskDone = [this](TObject *ATask) { TaskDoneAlbumConnect(ATask); };
            FWorker->AddTask(std::move(task));
        } else {
            auto task =
                std::make_unique<TJOVDLWorkerTaskDBImageAlbumDisConnect>(image->Identifier());
            task->SetImageID(image->ID());
            task->SetAlbumID(AAlbumID);
            task->OnTaskDone = [this](TObject *ATask) { TaskDoneImageAlbumDisConnect(ATask); };
            FWorker->AddTask(std::move(task));
        }
    }
}

namespace {
// The marked items of a list, in list order.
QList<TJOVDLDataListItem *> MarkedItems(const TJOVDLDataList *AList)
{
    QList<TJOVDLDataListItem *> marked;
    for (int i = 0; i < AList->Count(); ++i)
        if (TJOVDLDataListItem *item = AList->Get(i); item && item->Selected())
            marked << item;
    return marked;
}
} // namespace

void TfrmMain::AcSubImageAktivAlbumExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageAktivAlbumExecute"), [&] {
        if (FCurrent != FQueryDB || !FWorker)
            return;
        TJOVDLDataListItem *item = FQueryDB->DataList()->ActiveItem();
        if (!item)
            return;
        const int album = PickAlbum();
        if (album <= 0)
            return;
        // The picker may have run the event loop: the item is taken anew.
        if (TJOVDLDataListItem *active = FQueryDB->DataList()->ActiveItem())
            QueueAlbumTasks({active}, album, true);
    });
}

void TfrmMain::AcSubImageSelectionAlbumExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageSelectionAlbumExecute"), [&] {
        if (FCurrent != FQueryDB || !FWorker || FQueryDB->DataList()->SelectionCount() < 1)
            return;
        const int album = PickAlbum();
        if (album <= 0)
            return;
        QueueAlbumTasks(MarkedItems(FQueryDB->DataList()), album, true);
    });
}

void TfrmMain::AcSubImageAktivAlbumDelExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageAktivAlbumDelExecute"), [&] {
        if (FCurrent != FQueryDB || !FWorker || !FLanguage)
            return;
        TJOVDLDataListItem *item = FQueryDB->DataList()->ActiveItem();
        TJOVDLDataTreeItemDB *node = ActiveCatalogueNode();
        if (!item || !node || node->ItemTyp() != tIDBAlbumItem)
            return;
        QueueAlbumTasks({item}, node->ItemID(), false);
        TDialogs::MessageDlg(FLanguage->ErrorText(kErrorImageLeavesAlbum),
                             TMsgDlgType::mtInformation, mbOK);
    });
}

void TfrmMain::AcSubImageSelectionAlbumDelExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcSubImageSelectionAlbumDelExecute"), [&] {
        if (FCurrent != FQueryDB || !FWorker || !FLanguage)
            return;
        TJOVDLDataTreeItemDB *node = ActiveCatalogueNode();
        const QList<TJOVDLDataListItem *> marked = MarkedItems(FQueryDB->DataList());
        if (!node || node->ItemTyp() != tIDBAlbumItem || marked.isEmpty())
            return;
        QueueAlbumTasks(marked, node->ItemID(), false);
        const QString notice = marked.size() == 1
                                   ? FLanguage->ErrorText(kErrorImageLeavesAlbum)
                                   : Format(FLanguage->ErrorText(kErrorImagesLeaveAlbum),
                                            {QVariant(int(marked.size()))});
        TDialogs::MessageDlg(notice, TMsgDlgType::mtInformation, mbOK);
    });
}

// ---------------------------------------------------------------- tree refresh

void TfrmMain::AcTreeRefreshExecute()
{
    TraceGuard(kModul, QStringLiteral("TfrmMain.AcTreeRefreshExecute"), [&] {
        if (!FCurrent)
            return;
        const bool catalogue = FCurrent == FQueryDB;
        TJOVTreeView *view = catalogue ? FDBTree : FFileTree;
        TJOVDLDataTree *tree = FCurrent->DataTree();
        // What the user had open and active, as copies: the nodes themselves go with the reload.
        std::vector<std::unique_ptr<TJOVDLDataTreeItem>> open;
        view->GetOpenList(open);
        std::unique_ptr<TJOVDLDataTreeItem> active;
        if (catalogue)
            active = std::make_unique<TJOVDLDataTreeItemDB>(nullptr, false);
        else
            active = std::make_unique<TJOVDLDataTreeItemFile>(nullptr, false);
        const bool hadActive = view->AktivItem() >= 0;
        view->GetCopyFromAktivItem(active.get());
        if (catalogue) {
            TJOVDLQueryParamsTreeDB root;
            root.SetNode(tree->RootNode());
            root.SetInit(true);
            FQueryDB->DoImageTreeQuery(&root);
        } else {
            TJOVDLQueryParamsTreeFile root;
            root.SetNode(tree->RootNode());
            root.SetInit(true);
            FQueryFile->DoImageTreeQuery(&root);
        }
        view->SetTree(tree);
        view->SetOpenList(open);
        if (hadActive)
            view->SearchAktivItem(active.get());
        // The catalogue's levels arrive one after the other: the rest follows once the rows are
        // open again (at once for the folder tree).
        view->WhenLoaded([this, view, tree, catalogue] {
            // The found row's node becomes the tree's active node again, without loading its
            // list anew: the list shown is still that node's.
            if (TJOVDLDataTreeItem *node = ActiveNodeOf(view)) {
                const bool query = tree->QueryImageListOnActiveChange();
                tree->SetQueryImageListOnActiveChange(false);
                tree->SetAktItem(node);
                tree->SetQueryImageListOnActiveChange(query);
            }
            if (!catalogue)
                ListBrokenFolderAgain();
            EnableDisableTreeFkt();
            EnableDisableImageFkt(1);
            EnableDisableImageListFkt(1);
            SetImageListSubMenuCaption();
        });
    });
}

void TfrmMain::ListBrokenFolderAgain()
{
    // Listed once more, a folder that was deleted or closed to the user since it was listed (or
    // could not be listed then) shows no stale photos and says why, once, as when it is chosen
    // afresh; one that is back shows its photos. A folder that lists as before keeps its list.
    if (FCurrent != FQueryFile || ShownFolder().isEmpty())
        return;
    const QString folder = FQueryFile->ListedFolder();
    auto listAgain = [this, folder] {
        TJOVDLQueryParamsImageListFile params;
        params.SetPath(folder);
        FQueryFile->DoImageListQuery(&params);
    };
    if (!FQueryFile->ListedFolderError().isEmpty()) {
        listAgain();
        return;
    }
    // Looked at on a thread: the folder may lie on a mount that does not answer.
    LookAtFolder(folder, QString(), [this, folder, listAgain](const QString &AWhy) {
        if (!AWhy.isEmpty() && FCurrent == FQueryFile && ShownFolder() == folder)
            listAgain();
    });
}
