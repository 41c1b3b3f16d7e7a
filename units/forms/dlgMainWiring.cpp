// The main window's hook-up to its data layer, by area: the image tool bars, the data layer's
// objects, the filter's requests, the queries' events, the status panes, the views, the trees, the
// side and centre pages, and the state the window starts in.

#include "dlgMain.h"

#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataTree.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLExifData.h"
#include "cJOVDLFilter.h"
#include "cJOVDLFilterInfo.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLQueryParams.h"
#include "cJOVDLSQLiteSetup.h"
#include "cJOVDLWorker.h"
#include "cJOVDLWorkerTaskDBMetaInit.h"
#include "cJOVDLWorkerThreadDB.h"
#include "cJOVVarnok.h"
#include "claActnMenus.h"
#include "claApplication.h"
#include "claComCtrls.h"
#include "claDialogs.h"
#include "claExtCtrls.h"
#include "claImageList.h"
#include "claJOVAnimationPanel.h"
#include "claJOVFilmstreifen.h"
#include "claJOVFilterSelection.h"
#include "claJOVFilterThreadStatus.h"
#include "claJOVImage.h"
#include "claJOVImageInfoScreenFilter.h"
#include "claJOVImageRatingImages.h"
#include "claJOVInfo.h"
#include "claJOVLanguage.h"
#include "claJOVOptionen.h"
#include "claJOVOptionenDataGEN.h"
#include "claJOVOptionenDataJOV.h"
#include "claJOVShapePanel.h"
#include "claJOVThumbButtonImages.h"
#include "claJOVThumbMatrix.h"
#include "claJOVTreeView.h"
#include "claJOVViewLimitationStatus.h"
#include "claJOVViewToolbar.h"
#include "claJOVWorkThreadStatus.h"
#include "claMenus.h"
#include "claStringList.h"
#include "claTrace.h"
#include "claZQRastol.h"
#include "dlgJOVWorkThreadStatus.h"
#include "dlgLogin.h"
#include "dlgVollbild.h"
#include "uGlobal.h"
#include "uMainImages.h"
#include "uSlideShow.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QVariant>

#include "dlgMainConst.h"

using namespace mainwindow;

void TfrmMain::WireDataLayer()
{
    WireViewToolbars();
    CreateDataLayer();
    WireFilterEvents();
    WireQueryEvents();
    WireStatusPanes();
    CheckSQLiteDB();
    WireViews();
    WireTrees();
    WirePages();
    ShowStartState();
}

void TfrmMain::WireViewToolbars()
{
    FImgToolbar->SetImageList(FViewImages.get());
    FImgToolbar->SetDisableImageList(FViewImagesDisabled.get());
    FImgBigToolbar->SetImageList(FViewImages.get());
    FImgBigToolbar->SetDisableImageList(FViewImagesDisabled.get());
    for (TJOVViewToolbar *bar : {FImgToolbar, FImgBigToolbar}) {
        using B = TJOVViewToolbar;
        const TMainImageActions &i = FAcImage;
        const std::pair<B::TButtonId, TAction *> bind[] = {
            {B::btNavFirst, FAcNav.First},   {B::btNavPrev, FAcNav.Prev},
            {B::btNavNext, FAcNav.Next},     {B::btNavLast, FAcNav.Last},
            {B::btRotateLeft, i.RotateLeft}, {B::btRotateRight, i.RotateRight},
            {B::btZoomIn, i.ZoomIn},         {B::btZoomOut, i.ZoomOut},
            {B::btZoom100, i.Zoom100},       {B::btZoomFit, i.ZoomFit},
            {B::btImgOrg, i.ImageOrg},       {B::btImgGray, i.ImageGray},
            {B::btVollBild, i.Vollbild},     {B::btSlideShow, FAcList.Slideshow},
            {B::btUser1, FAcAktiv.Edit}};
        for (const auto &[button, action] : bind)
            bar->SetAction(button, action);
        for (int g = 0; g < B::grCount; ++g)
            bar->SetOptShow(B::TGroupId(g), true);
        bar->SetToolbarPositions();
    }
    FPanFilterStatus->SetWidth(0);
    FPanViewLimitationStatus->SetWidth(0);
}

void TfrmMain::CreateDataLayer()
{
    if (FOptionen) {
        FPageLeft->SetFixed(FOptionen->JOV()->TreeViewPinStatus());
        FPageRight->SetFixed(FOptionen->JOV()->FilterPinStatus());
        FOptionen->SetDLOptionen(FVarnok->Optionen(), FLanguage);
    }
    // The worker writes to the catalogue through the catalogue executor.
    RegisterWorkerThreadDB();
    FWorker = FVarnok->CreateWorker();
    FFilter = FVarnok->CreateFilter();
    FQueryFile = static_cast<TJOVDLQueryFile *>(FVarnok->AddQuery(dsFile));
    FQueryDB = static_cast<TJOVDLQueryDB *>(FVarnok->AddQuery(dsDatabase));
    FQueryFile->SetFilter(FFilter);
    FQueryDB->SetFilter(FFilter);
}

void TfrmMain::WireFilterEvents()
{
    // The filter thread's requests for the items of the current list and their values.
    FHooks.Hook(FFilter->OnFilterStart, [this](TObject *s) { DoOnFilterStart(s); });
    FHooks.Hook(FFilter->OnFilterEnd, [this](TObject *s) { DoOnFilterEnd(s); });
    FHooks.Hook(FFilter->OnFilterCheckStart, [this](TObject *s) { DoOnFilterCheckStart(s); });
    FHooks.Hook(FFilter->OnFilterGetItem,
                [this](TObject *s, int &i, QString &id, TJOVDLFilterInfo *info) {
                    DoOnFilterGetItem(s, i, id, info);
                });
    FHooks.Hook(FFilter->OnFilterGetValue,
                [this](TObject *s, int i, TJOVFilterValueTyp t, QVariant &v) {
                    DoOnFilterGetValue(s, i, int(t), v);
                });
    FHooks.Hook(FFilter->OnFilterUpdateItem,
                [this](TObject *s, int i, const QString &id, TJOVDLFilterInfo *info) {
                    DoOnFilterUpdateItem(s, i, id, info);
                });
}

void TfrmMain::WireQueryEvents()
{
    for (TJOVDLQuery *query :
         {static_cast<TJOVDLQuery *>(FQueryFile), static_cast<TJOVDLQuery *>(FQueryDB)}) {
        FHooks.Hook(query->Data()->OnImage, [this](TObject *) { OnImageUpdate(); });
        FHooks.Hook(query->Data()->OnRefresh, [this](TObject *) { OnImageRefresh(); });
        TJOVDLDataList *list = query->DataList();
        FHooks.Hook(list->OnChange, [this](TObject *) { OnListChange(); });
        FHooks.Hook(list->OnRefresh, [this](TObject *s) { OnListRefresh(s); });
        FHooks.Hook(list->OnUpdateData, [this](TObject *, int i) { OnUpdateData(i); });
        FHooks.Hook(list->OnActiveChange, [this](TObject *) { OnActiveChange(); });
    }
    FHooks.Hook(FQueryDB->OnBeforeImageQuery, [this](TObject *) {
        CheckInfoDataSaved();
        // What is asked for from now on is read after every rating stored so far.
        FRatingsAhead.clear();
    });
    FHooks.Hook(FQueryDB->OnBeforeImageListQuery, [this](TObject *) { CheckInfoDataSaved(); });
    // Whatever asked for the folder list, the status bar and the commands that act on the folder
    // shown follow the folder it lists.
    FHooks.Hook(FQueryFile->OnListedFolder, [this](TObject *) {
        ShowListedFolder();
        EnableDisableTreeFkt();
        // A folder import that waits for its folder's list learns that another list was asked.
        if (!FFolderImportDue.isEmpty())
            QTimer::singleShot(0, this, [this] { RunDueFolderImport(); });
    });
    FHooks.Hook(FQueryFile->OnImageListPendingChange, [this](TObject *) {
        if (!FFolderImportDue.isEmpty() && !FQueryFile->ImageListQueryPending())
            QTimer::singleShot(0, this, [this] { RunDueFolderImport(); });
    });
    // A folder that cannot be listed is told once, after the click or the thread's hand-over that
    // found it out has ended (the box's own loop must not run inside either). A folder import
    // that waited for the list ends with it in the same box: one command, one box.
    FHooks.Hook(FQueryFile->OnListedFolderFailed, [this](TObject *) {
        const QString folder = FQueryFile->ListedFolder();
        const QString reason = FQueryFile->ListedFolderError();
        const QString import = DropDueFolderImport(folder);
        QMetaObject::invokeMethod(
            this,
            [this, folder, reason, import] {
                // The import's outcome is told even when another folder was chosen meanwhile.
                if (import.isEmpty() && (FQueryFile->ListedFolder() != folder ||
                                         FQueryFile->ListedFolderError() != reason))
                    return;
                // A right-click on the folder's row opened its menu: the box takes the menu's
                // place, and the menu comes back once the box is read.
                const bool menu = FFileTree->PopUpMenuOpen();
                if (menu)
                    FFileTree->PopupMenu()->ClosePopup();
                ShowErrorText(import + reason);
                if (menu)
                    FFileTree->ReopenPopUpMenu();
            },
            Qt::QueuedConnection);
    });
    FHooks.Hook(FQueryDB->OnChangeViewLimitation, [this](TObject *) { OnChangeViewLimitation(); });
    FHooks.Hook(FQueryDB->ManualTreeOnAddItem,
                [this](TObject *, TJOVDLDataTreeItem *p, TJOVDLDataTreeItem *n) {
                    FDBTree->RefreshTreeItem(p, n);
                });
    FHooks.Hook(FQueryDB->ManualTreeOnDelItem,
                [this](TObject *, TJOVDLDataTreeItem *item) { FDBTree->RemoveTreeItem(item); });
    FHooks.Hook(FQueryDB->ManualTreeOnUpdateReady, [this](TObject *) {
        if (TreeSheetCatalogue())
            FDBTree->RefreshAktivItem();
        FDBTree->Repaint();
    });
    FHooks.Hook(FQueryDB->DataList()->OnKeywordsChange, [this](TObject *) { OnKeywordChange(); });
    FHooks.Hook(FQueryDB->OnReachableChange,
                [this](TObject *, bool AReachable) { OnCatalogueReachable(AReachable); });
    // A read that found the catalogue's tables gone tells it as a refused change does: once.
    FHooks.Hook(FQueryDB->OnCatalogueGone, [this](TObject *) { OnCatalogueGone(); });
    // While a catalogue list is on its way the grid and the film strip show the busy cursor: what
    // they show is not yet the list of the node the user chose.
    FHooks.Hook(FQueryDB->OnImageListPendingChange, [this](TObject *) {
        const TCursor cursor = FQueryDB->ImageListQueryPending() ? crAppStart : crDefault;
        FThumbMatrix->SetCursor(cursor);
        FFilmstreifen->SetCursor(cursor);
    });
}

void TfrmMain::WireStatusPanes()
{
    FWorkThreadStatus->SetWorker(FWorker);
    // A task the worker gave up (the server stopped answering while the window waited for it,
    // e.g. on closing) is named to the user with its reason; one whose commit answer was lost
    // says that it is not known whether it is stored.
    const auto givenUp = [this](QStringList *AClosingList, const QString &AName,
                                const QString &AParameter, const QString &AReason) {
        // While the close waits, the tasks are named together at its end.
        if (FClosingWait) {
            *AClosingList << WorkerTaskText(AName, AParameter) +
                                 (AReason.isEmpty() ? QString() : QStringLiteral(": ") + AReason);
            return;
        }
        if (!FLanguage || !FLanguage->Errors())
            return;
        QString task = TfrmJOVWorkThreadStatus::TaskNameText(FLanguage, AName);
        if (!AParameter.isEmpty())
            task += QStringLiteral(" (") + AParameter + QLatin1Char(')');
        QString message = FormatText(FLanguage->ErrorText(kErrorTaskGivenUp), {task});
        if (!AReason.isEmpty())
            message += QLatin1Char('\n') + AReason;
        GlobalTrace()->OnError(message, JOVText(FLanguage, kTextErrorBoxTitle),
                               JOVText(FLanguage, kTextErrorBoxIntro),
                               JOVText(FLanguage, kTextErrorBoxButton));
    };
    FHooks.Hook(
        FWorker->OnTaskGivenUp,
        [this, givenUp](const QString &AName, const QString &AParameter, const QString &AReason) {
            givenUp(&FNotDone, AName, AParameter, AReason);
        });
    FHooks.Hook(
        FWorker->OnTaskOutcomeUnknown,
        [this, givenUp](const QString &AName, const QString &AParameter, const QString &AReason) {
            givenUp(&FNotKnown, AName, AParameter, AReason);
        });
    FHooks.Hook(FWorker->OnCatalogueGone, [this] { OnCatalogueGone(); });
    FHooks.Hook(FWorker->OnWorkerStatusChange, [this](TObject *) {
        // While the close waits, its own report names what was not done: the status pane tells
        // no failure of its own then (the user would read it twice).
        if (FClosingWait)
            return;
        FWorkThreadStatus->UpdateStatus();
        // A save of the information view that the worker refused is shown there.
        FInfo->CheckFinishedTasks();
    });
    FFilterThreadStatus->SetFilter(FFilter);
    for (TJOVFilterSelection *f : FFilterSelect) {
        f->SetFilter(FFilter);
        FHooks.Hook(f->OnFilterChange, [this](TObject *) { UpdateImageList(true, false, false); });
        FHooks.Hook(f->OnDisableAllClick, [this](TObject *) {
            for (TJOVFilterSelection *g : FFilterSelect)
                g->DisableAll();
        });
        FHooks.Hook(f->OnDeleteAllClick, [this](TObject *) {
            for (TJOVFilterSelection *g : FFilterSelect)
                g->DeleteAll();
        });
    }
    FWorkThreadStatus->UpdateStatus();
}

void TfrmMain::WireViews()
{
    FCurrent = FQueryFile;
    for (TJOVThumbView *view : {static_cast<TJOVThumbView *>(FThumbMatrix),
                                static_cast<TJOVThumbView *>(FFilmstreifen)}) {
        view->SetRastol(FRastol.get());
        view->SetImageRatings(FStars.get());
        view->SetButtonImageList(FThumbButtons.get());
        view->SetOptShowGray(false);
        view->SetOptShowRating(conRatingNone);
        view->SetAcMarkImage(FAcList.Select);
        view->SetQuery(FCurrent);
    }
    for (TJOVImage *image : {FImgPreview, FImgBigPreview}) {
        image->SetRastol(FRastol.get());
        image->SetImageRatings(FStars.get());
        image->SetOrientation(dlOrientation0);
        image->SetShowFocus(true);
        image->SetShowHeader(true);
        image->SetOptShowRating(conRatingManuell);
        image->AcNavFirst = FAcNav.First;
        image->AcNavPrev = FAcNav.Prev;
        image->AcNavNext = FAcNav.Next;
        image->AcNavLast = FAcNav.Last;
        image->AcNavPageUp = FAcNav.PageUp;
        image->AcNavPageDown = FAcNav.PageDown;
        image->SetQuery(FCurrent);
    }
    // The filter result of the shown image, over the preview and the single image.
    FFilterInfoScreen = new TJOVImageInfoScreenFilter(FImgPreview);
    FImgPreview->SetInfoScreen(FFilterInfoScreen);
    FBigFilterInfoScreen = new TJOVImageInfoScreenFilter(FImgBigPreview);
    FImgBigPreview->SetInfoScreen(FBigFilterInfoScreen);
    FInfo->SetRastol(FRastol.get());
    FInfo->SetNavImageList(FViewImages.get());
    FInfo->SetNavDisableImageList(FViewImagesDisabled.get());
    FInfo->SetNavAcFirst(FAcNav.First);
    FInfo->SetNavAcPrev(FAcNav.Prev);
    FInfo->SetNavAcNext(FAcNav.Next);
    FInfo->SetNavAcLast(FAcNav.Last);
    FInfo->SetImageAcFullScreen(FAcImage.Vollbild);
    FInfo->SetImageShowGray(false);
    FInfo->SetQuery(FCurrent);
    FInfo->SetWorker(FWorker);
    FInfo->SetOnTaskDoneDBSaveImageRating([this](TObject *t) { TaskDoneImageRating(t); });
    FInfo->SetOnTaskDoneDBSaveIPTC([this](TObject *t) { TaskDoneIPTC(t); });
}

void TfrmMain::WireTrees()
{
    FFileTree->SetQuery(FQueryFile);
    FFileTree->SetUseToolbar(true);
    FFileTree->AcRefresh = FAcTree.Refresh;
    FFileTree->AcImportDir = FAcTree.DirImport;
    FHooks.Hook(FFileTree->OnExtendTree, [this](TObject *, TJOVDLDataTreeItem *node) {
        TJOVDLQueryParamsTreeFile level;
        level.SetNode(node);
        level.SetInit(false);
        FQueryFile->DoImageTreeQuery(&level);
    });
    FHooks.Hook(FFileTree->OnChange, [this](TObject *) { EnableDisableTreeFkt(); });
    // A click on the marked folder (the one the list shows) looks at it again when it could not be
    // listed or cannot be now: the user who clicks it learns why it shows no photos.
    FHooks.Hook(FFileTree->OnAktivItemClick, [this](TObject *) { ListBrokenFolderAgain(); });
    FDBTree->SetQuery(FQueryDB);
    FDBTree->SetUseToolbar(true);
    FDBTree->AcRefresh = FAcTree.Refresh;
    FDBTree->AcFotoalbumAdd = FAcTree.FotoalbumAdd;
    FDBTree->AcFotoalbumEdit = FAcTree.FotoAlbumEdit;
    FDBTree->AcFotoalbumDelete = FAcTree.FotoAlbumDelete;
    FHooks.Hook(FDBTree->OnExtendTree, [this](TObject *, TJOVDLDataTreeItem *node) {
        TJOVDLQueryParamsTreeDB level;
        level.SetNode(node);
        level.SetInit(false);
        level.SetRefreshData(false);
        FQueryDB->DoImageTreeQuery(&level);
    });
    FHooks.Hook(FDBTree->OnChange, [this](TObject *) { EnableDisableTreeFkt(); });
    for (TJOVFilterSelection *f : FFilterSelect)
        f->SetQuery(FQueryDB);
}

void TfrmMain::WirePages()
{
    FHooks.Hook(FPageLeft->OnChanging, [this](TObject *, bool &) { CheckInfoDataSaved(); });
    FHooks.Hook(FPageLeft->OnChange, [this](TObject *) { PageLeftOldChange(); });
    FHooks.Hook(FPageLeft->OnFixedChange, [this](TObject *) {
        if (FOptionen)
            FOptionen->JOV()->SetTreeViewPinStatus(FPageLeft->Fixed());
        PlaceClient();
    });
    FHooks.Hook(FPageLeft->OnStateChange, [this](TObject *) { PlaceClient(); });
    FHooks.Hook(FPageRight->OnFixedChange, [this](TObject *) {
        if (FOptionen)
            FOptionen->JOV()->SetFilterPinStatus(FPageRight->Fixed());
        PlaceClient();
    });
    FHooks.Hook(FPageRight->OnStateChange, [this](TObject *) { PlaceClient(); });
    FHooks.Hook(FPageClient->OnChanging, [this](TObject *, bool &) { CheckInfoDataSaved(); });
    FHooks.Hook(FPageClient->OnChange, [this](TObject *) { PageClientChange(); });
}

void TfrmMain::ShowStartState()
{
    EnableDisableDBFunctions();
    EnableDisableImageFkt(0);
    EnableDisableImageListFkt(0);
    EnableDisableTreeFkt();

    LoadFolderTreeRoot();

    for (TJOVTreeView *tree : {FFileTree, FDBTree})
        tree->SetLanguage(FLanguage);
    FThumbMatrix->SetLanguage(FLanguage);
    FFilmstreifen->SetLanguage(FLanguage);
    FImgPreview->SetLanguage(FLanguage);
    FImgBigPreview->SetLanguage(FLanguage);
    FInfo->SetLanguage(FLanguage);
    for (TJOVFilterSelection *f : FFilterSelect)
        f->SetLanguage(FLanguage);
    InitLanguage();
    if (FOptionen) {
        FInfo->SetOptionen(FOptionen);
        FFileTree->SetOptionen(FOptionen);
        FDBTree->SetOptionen(FOptionen);
    }
    FPageLeft->Loaded();
    FPageRight->Loaded();
    FPageClient->Loaded();
    FPageClient->SetActivePage(FTabMatrix);

    // The stored sort order runs its command once the commands have their handlers
    // (WireViewCommands).
    const int view = FOptionen ? std::clamp(int(FOptionen->JOV()->InitView()), 0, 3) : 0;
    FAcView.StartView[view]->SetChecked(true);
    ShowCentreSheet(view);
    LoadOverlayConfig();
    UpdateListPosition();
}
