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
#include "cJOVDLWorkerTask.h"
#include "cJOVDLWorkerThreadDB.h"
#include "cJOVVarnok.h"
#include "claActnMenus.h"
#include "claApplication.h"
#include "claComCtrls.h"
#include "claDialogs.h"
#include "claExtCtrls.h"
#include "claFileLook.h"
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
#include "claThread.h"
#include "claTrace.h"
#include "claZQRastol.h"
#include "dlgCloseWait.h"
#include "dlgJOVWorkThreadStatus.h"
#include "dlgMainConst.h"
#include "dlgVollbild.h"
#include "uFiles.h"
#include "uGlobal.h"
#include "uMainImages.h"
#include "uSlideShow.h"
#include "uStartup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

static const char *const kModul = "JOVSystem.exe";

using namespace mainimages;
using namespace mainwindow;

namespace {
// How long closing waits for the worker's running task before it shows what it waits for.
constexpr qint64 kCloseWaitGraceMs = 300;

TCentreSheet SheetKind(int AIndex)
{
    switch (AIndex) {
    case kSheetStrip:
        return TCentreSheet::Strip;
    case kSheetImage:
        return TCentreSheet::Single;
    case kSheetInfo:
        return TCentreSheet::Info;
    default:
        return TCentreSheet::Grid;
    }
}
} // namespace

// ---------------------------------------------------------------- creation

TfrmMain::TfrmMain(TJOVOptionen *AOptionen, TJOVLanguage *ALanguage, QWidget *AOwner)
    : TForm(AOwner), FOptionen(AOptionen), FLanguage(ALanguage)
{
    SetFormClassName(QStringLiteral("TfrmMain"));
    setMinimumSize(kMinWidth, kMinHeight);
    SetBounds(0, 0, 1026, 766);
    FRastol = std::make_unique<TZQRastol>();
    FVarnok = std::make_unique<TJOVVarnok>();
    FFolderLooks = std::make_unique<TFileLooks>();
    // The window's own children are laid out once, when everything is made and wired: every
    // layout before would size the panels and their pictures only to size them again.
    DisableAlign();
    CreateActions();
    CreateLayout();
    CreateMenu();
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.FormCreate"), [&] {
        WireDataLayer();
        WireViewCommands();
        WireFileCommands();
        WireTreeCommands();
        WireEditCommands();
    });
    EnableAlign();
    PlaceClient();
}

TfrmMain::~TfrmMain()
{
    // A pending login is given up first (its sessions are aborted, nothing waits for the
    // server); its thread is waited for once the worker has stopped, before the data layer goes.
    FLogin->Cancel();
    // The running task ends (finished or rolled back) while the window can still take its
    // notifications; the tasks queued behind it are dropped.
    if (FWorker)
        FWorker->Shutdown();
    FLogin->Finish();
    // From here on, what the catalogue query's threads still answer finds the window gone.
    *FAlive = false;
    // Looks at folders still on their way are dropped; nobody waits for one that hangs.
    FFolderLooks.reset();
    DestroyViewCommands();
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.FormDestroy"), [&] {
        if (FOptionen) {
            if (FPageLeft)
                FOptionen->JOV()->SetTreeViewPinStatus(FPageLeft->Fixed());
            if (FPageRight)
                FOptionen->JOV()->SetFilterPinStatus(FPageRight->Fixed());
            SaveOverlayConfig();
            if (FOptionen->IniFile())
                FOptionen->WriteJOVConfig();
        }
        // Temporary files go last first; one that cannot be deleted stays on disk.
        while (!FTempFiles.isEmpty())
            QFile::remove(FTempFiles.takeLast());
    });
    // The rest goes with the members, in the order of their declaration backwards: every
    // handler hooked to the data layer and the views (FHooks), then the views (FViewsGo), then
    // the data layer with its threads (FVarnok).
}

void TfrmMain::DestroyViews()
{
    if (FQueryFile)
        FQueryFile->DisConnectDB();
    // The window's own filter panels over the two previews go first, while their viewers' surfaces
    // still hold their layers.
    for (auto [viewer, screen] : {std::pair{FImgPreview, &FFilterInfoScreen},
                                  std::pair{FImgBigPreview, &FBigFilterInfoScreen}}) {
        if (viewer && *screen)
            viewer->SetInfoScreen(nullptr);
        delete *screen;
        *screen = nullptr;
    }
    // The views hold the queries; they go before the data layer with its threads.
    delete FPageClient;
    FPageClient = nullptr;
    delete FPageLeft;
    FPageLeft = nullptr;
    delete FPageRight;
    FPageRight = nullptr;
    delete FPanMainToolbar;
    FPanMainToolbar = nullptr;
}

void TfrmMain::LoadFolderTreeRoot()
{
    TJOVDLQueryParamsTreeFile init;
    init.SetNode(FQueryFile->DataTree()->RootNode());
    init.SetInit(true);
    FQueryFile->DoImageTreeQuery(&init);
    FFileTree->SetTree(FQueryFile->DataTree());
    if (FFileTree->Count() > 1) {
        FFileTree->Expand(1);
        if (TJOVTreeViewItem *row = FFileTree->GetItem(1))
            FFileTree->SetAktivItem(row->Item);
    }
}

void TfrmMain::LoadCatalogueTreeRoot()
{
    TJOVDLQueryParamsTreeDB init;
    init.SetNode(FQueryDB->DataTree()->RootNode());
    init.SetInit(true);
    FQueryDB->DoImageTreeQuery(&init);
    FDBTree->SetTree(FQueryDB->DataTree());
    if (FDBTree->Count() > 0) {
        FDBTree->Expand(0);
        if (TJOVTreeViewItem *row = FDBTree->GetItem(0))
            FDBTree->SetAktivItem(row->Item);
    }
}

void TfrmMain::CheckSQLiteDB()
{
    TJOVDLSQLiteSetup setup;
    setup.SetOptionen(FVarnok->Optionen());
    setup.SetWorker(FWorker);
    setup.GenerateCheckSQLiteWorkerTask([this](TObject *s) { TaskDoneSQLiteCheck(s); });
}

void TfrmMain::TaskDoneSQLiteCheck(TObject *)
{
    // The local file of the folder lists is ready: the folder query works on it from now on.
    if (FQueryFile)
        FQueryFile->ConnectDB();
}

void TfrmMain::InitLanguage()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.InitLanguage"), [&] {
        SetCaption(QLatin1Char(' ') + JOVText(FLanguage, kTextProgramName));
        TMenuItem *menus[] = {FMenuProgram, FMenuView, FMenuTree, FMenuImage, FMenuList, FMenuHelp};
        for (int i = 0; i < 6; ++i)
            menus[i]->SetCaption(JOVText(FLanguage, kTextFirstMenu + i));
        FSubImageAktiv->SetCaption(JOVText(FLanguage, kTextSubActiveImage));
        FSubListAktiv->SetCaption(JOVText(FLanguage, kTextSubActiveImage));
        FSubListSelection->SetCaption(JOVText(FLanguage, kTextSubMarkedImage));
        FSubSort->SetCaption(JOVText(FLanguage, kTextSubSort));
        FSubNavigation->SetCaption(JOVText(FLanguage, kTextSubNavigation));
        FSubStartTree->SetCaption(JOVText(FLanguage, kTextSubStartTree));
        FSubStartView->SetCaption(JOVText(FLanguage, kTextSubStartView));
        FSubRatingImage->SetCaption(JOVText(FLanguage, kTextSubRatingImage));
        FSubRatingThumb->SetCaption(JOVText(FLanguage, kTextSubRatingThumb));
        for (const auto &[name, action] : FActionByName) {
            const int caption = action->property("jovCaption").toInt();
            const int hint = action->property("jovHint").toInt();
            if (caption >= 0)
                action->SetCaption(JOVText(FLanguage, caption));
            if (hint >= 0)
                action->SetHint(JOVText(FLanguage, hint));
        }
        FPageLeft->SetHeaderCaption(JOVText(FLanguage, kTextHeaderLeft));
        FPageRight->SetHeaderCaption(JOVText(FLanguage, kTextHeaderRight));
        TJOVAnimationPanelTabsheet *sheets[] = {FTabFileTree,  FTabDBTree,    FTabMatrix,
                                                FTabStrip,     FTabImage,     FTabInfo,
                                                FTabFilter[0], FTabFilter[1], FTabFilter[2]};
        for (int i = 0; i < 9; ++i) {
            sheets[i]->SetCaption(JOVText(FLanguage, kTextFirstSheet + i));
            sheets[i]->SetTabHint(JOVText(FLanguage, kTextFirstSheetHint + i));
        }
        FStatusBar->Panels(kPanelConnection)->SetText(JOVText(FLanguage, kTextNotConnected));
        FMenuBar->Rebuild();
    });
}

// ---------------------------------------------------------------- layout

bool TfrmMain::CloseQuery()
{
    bool canClose = true;
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.FormCloseQuery"), [&] {
        // The live queue decides (the running task included), not the state last reported.
        if (FWorker && FWorker->WorkerTodoCount() > 0 && FLanguage) {
            const int answer = TDialogs::MessageDlg(FLanguage->ErrorText(kErrorTasksOpenOnClose),
                                                    TMsgDlgType::mtConfirmation, mbYes | mbNo);
            canClose = answer == mrYes;
        }
    });
    if (!canClose || !TForm::CloseQuery())
        return false;
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.FinishWorkerOnClose"),
               [&] { FinishWorkerOnClose(); });
    return true;
}

QString TfrmMain::WorkerTaskText(const QString &AName, const QString &AParameter) const
{
    QString task = FLanguage ? TfrmJOVWorkThreadStatus::TaskNameText(FLanguage, AName) : AName;
    if (!AParameter.isEmpty())
        task += QStringLiteral(" (") + AParameter + QLatin1Char(')');
    return task;
}

void TfrmMain::FinishWorkerOnClose()
{
    if (!FWorker || FWorker->WorkerTodoCount() <= 0)
        return;
    QString running;
    QStringList queued;
    for (int i = 0; TJOVDLWorkerTask *task = FWorker->GetTask(i); ++i) {
        const QString text = WorkerTaskText(task->GetTaskName(), task->GetTaskParameter());
        if (i == 0)
            running = text;
        else
            queued << text;
    }
    FClosingWait = true;
    FNotDone.clear();
    FNotKnown.clear();
    FWorker->BeginShutdown();
    // Outside the wait window's own loop the windows still paint and take the window manager's
    // events, but no key or click reaches them: the closing window starts no new work.
    const auto serve = [this] {
        CheckSynchronize(10);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        FWorker->ServeShutdown();
    };
    // A task that ends at once needs no window of its own.
    QElapsedTimer grace;
    grace.start();
    while (!FWorker->ShutdownWaitDone() && grace.elapsed() < kCloseWaitGraceMs)
        serve();
    bool shown = false;
    if (!FWorker->ShutdownWaitDone()) {
        shown = true;
        TfrmCloseWait wait(this, FWorker, running, queued);
        wait.ShowModal();
        // A window nobody answered (no widgets) leaves the wait to the worker's own bound.
        while (!FWorker->ShutdownWaitDone())
            serve();
    }
    FClosingWait = false;
    // The user agreed to drop the waiting tasks when the close asked; only a running task that
    // was cut (ended now, or the server's bound reached) is news, and with it what waited. A task
    // whose commit was sent but not answered may be stored: it is told apart, never as not done.
    if (!shown || (FNotDone.isEmpty() && FNotKnown.isEmpty()))
        return;
    QString text;
    if (!FNotKnown.isEmpty()) {
        text = QStringLiteral("Bei diesen Aufgaben ist nicht bekannt, ob ihre Änderungen "
                              "gespeichert sind (die Verbindung zum Datenbankserver ist beim "
                              "Speichern abgerissen; bitte nach dem nächsten Start im Katalog "
                              "nachsehen):");
        for (const QString &task : std::as_const(FNotKnown))
            text += QStringLiteral("\n– ") + task;
    }
    if (!FNotDone.isEmpty() || !queued.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("\n\n");
        text += QStringLiteral("Diese Aufgaben wurden nicht ausgeführt; ihre Änderungen sind "
                               "nicht gespeichert:");
        for (const QString &task : std::as_const(FNotDone))
            text += QStringLiteral("\n– ") + task;
        for (const QString &task : std::as_const(queued))
            text += QStringLiteral("\n– ") + task + QStringLiteral(": nicht mehr begonnen");
    }
    TDialogs::MessageDlg(text, TMsgDlgType::mtWarning, mbOK);
}

bool TfrmMain::TreeSheetCatalogue() const
{
    return FPageLeft && FPageLeft->ActivePage() == FTabDBTree;
}

int TfrmMain::CentreSheet() const
{
    if (!FPageClient || !FPageClient->ActivePage())
        return kSheetMatrix;
    return FPageClient->ActivePage()->PageIndex();
}

void TfrmMain::ShowCentreSheet(int AIndex)
{
    TJOVAnimationPanelTabsheet *sheets[] = {FTabMatrix, FTabStrip, FTabImage, FTabInfo};
    if (AIndex < 0 || AIndex > 3)
        return;
    if (FPageClient->ActivePage() != sheets[AIndex]) {
        CheckInfoDataSaved();
        FPageClient->SetActivePage(sheets[AIndex]);
    }
    PageClientChange();
}

void TfrmMain::ShowTreeSheet(bool ACatalogue)
{
    if (ACatalogue && !Connected())
        return;
    TJOVAnimationPanelTabsheet *target = ACatalogue ? FTabDBTree : FTabFileTree;
    if (FPageLeft->ActivePage() != target) {
        CheckInfoDataSaved();
        FPageLeft->SetActivePage(target);
    }
    PageLeftOldChange();
}

// ---------------------------------------------------------------- refresh routines

void TfrmMain::SyncFilterLayers()
{
    // The layers keep a list item: after any change of the list they take its active item anew,
    // so that none keeps an item the list has dropped.
    TJOVDLDataList *list = FCurrent ? FCurrent->DataList() : nullptr;
    TJOVDLDataListItem *active = list && list->Count() > 0 ? list->ActiveItem() : nullptr;
    if (FFilterInfoScreen && FFilterInfoScreen->Item() != active)
        FFilterInfoScreen->SetItem(active);
    if (FBigFilterInfoScreen && FBigFilterInfoScreen->Item() != active)
        FBigFilterInfoScreen->SetItem(active);
}

void TfrmMain::UpdateImageList(bool AContent, bool AScrollbar, bool APosition)
{
    if (!FCurrent)
        return;
    SyncFilterLayers();
    const int active = FCurrent->DataList()->ActiveItemIndex();
    TJOVThumbView *view = ShownThumbView();
    if (!view)
        return;
    if (AScrollbar)
        view->UpdateScrollbar();
    // Scrolling to the active item builds the whole picture as it stands; the content refresh
    // right after it would build the same picture again.
    const int builds = view->Rebuilds();
    if (APosition)
        view->Chanceposition(active);
    if (!AContent || view->Rebuilds() != builds)
        return;
    if (view == FFilmstreifen)
        FFilmstreifen->UpdateData();
    else
        FThumbMatrix->Update();
}

void TfrmMain::UpdateImage()
{
    switch (CentreSheet()) {
    case kSheetStrip:
        FImgPreview->UpdateData();
        break;
    case kSheetImage:
        FImgBigPreview->UpdateData();
        break;
    case kSheetInfo:
        FInfo->UpdateData();
        break;
    default:
        break;
    }
    if (FVollbild && FVollbild->isVisible())
        FVollbild->Image()->UpdateData();
}

void TfrmMain::UpdateListPosition()
{
    if (!FStatusBar)
        return;
    int position = 0, count = 0;
    if (FCurrent) {
        TJOVDLDataList *list = FCurrent->DataList();
        if (list->Count() > 0 && list->ActiveItemIndex() >= 0) {
            position = list->ActiveItemIndex() + 1;
            count = list->Count();
        }
    }
    // The text is filled by position, never used as a format of its own.
    QString text = JOVText(FLanguage, kTextListPosition);
    text.replace(text.indexOf(QLatin1String("%d")), 2, QString::number(position));
    text.replace(text.indexOf(QLatin1String("%d")), 2, QString::number(count));
    if (FQueryDB && FCurrent == FQueryDB && !FQueryDB->ViewLimitation().isEmpty())
        text += QLatin1Char(' ') + JOVText(FLanguage, kTextViewLimited);
    FStatusBar->Panels(kPanelListPosition)->SetText(text);
    if (FVollbild)
        FVollbild->SetListPosition(text);
}

void TfrmMain::UpdateViewLimitationStatus()
{
    int width = 0;
    if (FQueryDB && FCurrent == FQueryDB && !FQueryDB->ViewLimitation().isEmpty())
        width = kViewLimitationWidth;
    if (FPanViewLimitationStatus->Width() != width) {
        FPanViewLimitationStatus->SetWidth(width);
        FPanMainToolbar->Realign();
        FPanMainToolbar->Repaint();
    }
}

void TfrmMain::CheckInfoDataSaved()
{
    if (!FInfo || FInfo->DataSaved() || !FLanguage)
        return;
    const int answer = TDialogs::MessageDlg(FLanguage->ErrorText(kErrorInfoUnsaved),
                                            TMsgDlgType::mtConfirmation, mbYes | mbNo);
    if (answer == mrYes)
        FInfo->EditDataSave();
    else
        FInfo->EditDataCancel();
}

void TfrmMain::LoadOverlayConfig()
{
    if (!FOptionen)
        return;
    const TJOVOptionenDataJOV *o = FOptionen->JOV();
    FImgBigPreview->SetParamStrOverlayLupe(o->BigPrevOverlayLupe());
    FImgBigPreview->SetParamStrOverlayNavigation(o->BigPrevOverlayNavigation());
    FImgBigPreview->SetParamStrOverlayHistogramm(o->BigPrevOverlayHistogramm());
    FImgPreview->SetParamStrOverlayLupe(o->PrevOverlayLupe());
    FImgPreview->SetParamStrOverlayNavigation(o->PrevOverlayNavigation());
    FImgPreview->SetParamStrOverlayHistogramm(o->PrevOverlayHistogramm());
    FInfo->SetImageParamStrOverlayLupe(o->InfoOverlayLupe());
    FInfo->SetImageParamStrOverlayNavigation(o->InfoOverlayNavigation());
    FInfo->SetImageParamStrOverlayHistogramm(o->InfoOverlayHistogramm());
}

void TfrmMain::SaveOverlayConfig()
{
    if (!FOptionen || !FImgPreview || !FImgBigPreview)
        return;
    TJOVOptionenDataJOV *o = FOptionen->JOV();
    o->SetBigPrevOverlayLupe(FImgBigPreview->ParamStrOverlayLupe());
    o->SetBigPrevOverlayNavigation(FImgBigPreview->ParamStrOverlayNavigation());
    o->SetBigPrevOverlayHistogramm(FImgBigPreview->ParamStrOverlayHistogramm());
    o->SetPrevOverlayLupe(FImgPreview->ParamStrOverlayLupe());
    o->SetPrevOverlayNavigation(FImgPreview->ParamStrOverlayNavigation());
    o->SetPrevOverlayHistogramm(FImgPreview->ParamStrOverlayHistogramm());
    if (FOptionen->IniFile())
        FOptionen->WriteJOVOverlayConfig();
}

void TfrmMain::SetRatingView(int AImage, int AThumb, bool AShowMenus)
{
    if (AImage >= 0 && AImage <= 2) {
        FAcView.RatingImage[AImage]->SetChecked(true);
        FImgPreview->SetOptShowRating(TConfigRating(AImage));
        FImgBigPreview->SetOptShowRating(TConfigRating(AImage));
    }
    if (AThumb >= 0 && AThumb <= 2) {
        FAcView.RatingThumb[AThumb]->SetChecked(true);
        FThumbMatrix->SetOptShowRating(TConfigRating(AThumb));
        FFilmstreifen->SetOptShowRating(TConfigRating(AThumb));
    }
    if (FSepRating->Visible() != AShowMenus) {
        FSepRating->SetVisible(AShowMenus);
        FSubRatingImage->SetVisible(AShowMenus);
        FSubRatingThumb->SetVisible(AShowMenus);
        FMenuBar->Rebuild();
    }
}

// ---------------------------------------------------------------- command state

TCommandStateInput TfrmMain::CommandInput() const
{
    TCommandStateInput s;
    s.Connection = FDBConnection;
    s.DBAutoConnect = FOptionen && FOptionen->JOV()->DBAutoConnect();
    s.Current = FCurrent == nullptr    ? TCurrentQuery::None
                : FCurrent == FQueryDB ? TCurrentQuery::Catalogue
                                       : TCurrentQuery::Folder;
    s.TreeSheet = TreeSheetCatalogue() ? TTreeSheet::Catalogue : TTreeSheet::Folder;
    s.FolderShown = !ShownFolder().isEmpty();
    s.CatalogueTreeHasActiveItem = FDBTree && FDBTree->AktivItem() >= 0;
    s.ActiveNode = TActiveNodeKind::None;
    if (FCurrent) {
        if (const TJOVDLDataTreeItem *node = FCurrent->DataTree()->AktItem()) {
            switch (node->ItemTyp()) {
            case tIDBAlbumRoot:
                s.ActiveNode = TActiveNodeKind::AlbumRoot;
                break;
            case tIDBAlbumItem:
                s.ActiveNode = TActiveNodeKind::AlbumItem;
                break;
            case tIDBKeywordKatRoot:
                s.ActiveNode = TActiveNodeKind::KeywordKatRoot;
                break;
            case tIDBKeywordKatItem:
                s.ActiveNode = TActiveNodeKind::KeywordKatItem;
                break;
            default:
                s.ActiveNode = TActiveNodeKind::Other;
                break;
            }
        }
        TJOVDLDataList *list = FCurrent->DataList();
        s.ListCount = list->Count();
        s.ActiveIndex = list->ActiveItemIndex();
        s.MarkedCount = list->SelectionCount();
        s.ActiveMarked = list->ActiveItem() && list->ActiveItem()->Selected();
        s.ImageFullWidthKnown = FCurrent->Data()->BitmapOriginalWidth() != 0;
    }
    s.CentreSheet = SheetKind(CentreSheet());
    s.EditorSet = FOptionen && !FOptionen->JOV()->EditProgram().isEmpty();
    s.ImgMode = FImgMode;
    s.PasteCount = FQueryFile ? FQueryFile->CopyPasteCount() : 0;
    return s;
}

void TfrmMain::ApplyStates(const TCommandStates &AStates)
{
    bool rebuild = false;
    for (const auto &[name, state] : AStates.All()) {
        if (TAction *action = Command(name)) {
            action->SetVisible(state.Visible);
            action->SetEnabled(state.Enabled);
            continue;
        }
        TMenuItem *item = nullptr;
        if (name == QLatin1String("SepImageAktivKeyword"))
            item = FSepImageAktivKeyword;
        else if (name == QLatin1String("SepListAktivKeyword"))
            item = FSepListAktivKeyword;
        else if (name == QLatin1String("SepListSelectionKeyword"))
            item = FSepListSelectionKeyword;
        else if (name == QLatin1String("SubImageSelection"))
            item = FSubListSelection;
        else if (name == QLatin1String("SubImageAktiv"))
            item = FSubListAktiv;
        else if (name == QLatin1String("TabTreeDB"))
            FTabDBTree->SetTabVisible(state.Visible);
        else if (name == QLatin1String("TreeOptEnableDB")) {
            FFileTree->SetOptEnableDB(state.Enabled);
            FDBTree->SetOptEnableDB(state.Enabled);
        }
        if (item && item->Visible() != state.Visible) {
            item->SetVisible(state.Visible);
            rebuild = true;
        }
    }
    if (AStates.SelectionSubMenuCaption >= 0) {
        const QString caption = JOVText(FLanguage, AStates.SelectionSubMenuCaption);
        if (FSubListSelection->Caption() != caption) {
            FSubListSelection->SetCaption(caption);
            rebuild = true;
        }
    }
    if (rebuild)
        FMenuBar->Rebuild();
}

void TfrmMain::EnableDisableDBFunctions()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.EnableDisableDBFunctions"), [&] {
        TCommandStates out;
        ::EnableDisableDBFunctions(CommandInput(), out);
        ApplyStates(out);
    });
}

void TfrmMain::EnableDisableTreeFkt()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.EnableDisableTreeFkt"), [&] {
        TCommandStates out;
        ::EnableDisableTreeFkt(CommandInput(), out);
        ApplyStates(out);
    });
}

void TfrmMain::EnableDisableImageFkt(int AZoom)
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.EnableDisableImageFkt"), [&] {
        TCommandStates out;
        ::EnableDisableImageFkt(CommandInput(), AZoom, out);
        ApplyStates(out);
    });
}

void TfrmMain::EnableDisableImageListFkt(int ASlideShow)
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.EnableDisableImageListFkt"), [&] {
        TCommandStates out;
        ::EnableDisableImageListFkt(CommandInput(), ASlideShow, out);
        ApplyStates(out);
    });
}

void TfrmMain::SetImageListSubMenuCaption()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.SetImageListSubMenuCaption"), [&] {
        TCommandStates out;
        ::SetImageListSubMenuCaption(CommandInput(), out);
        ApplyStates(out);
    });
}

void TfrmMain::PageLeftOldChange()
{
    if (!FQueryFile || !FQueryDB)
        return;
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.PageLeftOldChange"), [&] {
        if (!TreeSheetCatalogue()) {
            GlobalTrace()->DebugWriteMessage(
                QLatin1String(kModul), QStringLiteral("TfrmMain.PageLeftOldChange"),
                QStringLiteral("FileModus aktiv"), QString(), QString());
            FCurrent = FQueryFile;
            SetRatingView(0, 0, false);
        } else {
            GlobalTrace()->DebugWriteMessage(QLatin1String(kModul),
                                             QStringLiteral("TfrmMain.PageLeftOldChange"),
                                             QStringLiteral("DBModus aktiv"), QString(), QString());
            FCurrent = FQueryDB;
            if (FOptionen)
                SetRatingView(FOptionen->JOV()->InitRatingImage(),
                              FOptionen->JOV()->InitRatingThumb(), true);
        }
        ShowListedFolder();
        EnableDisableTreeFkt();
        TJOVDLDataList *list = FCurrent->DataList();
        EnableDisableImageListFkt(list->Count() > 0 && list->ActiveItemIndex() >= 0 ? 1 : 0);
        UpdateViewLimitationStatus();
        FInfo->SetQuery(FCurrent);
        FImgPreview->SetQuery(FCurrent);
        FImgBigPreview->SetQuery(FCurrent);
        FFilmstreifen->SetQuery(FCurrent);
        FThumbMatrix->SetQuery(FCurrent);
        UpdateImageList(true, true, true);
        OnImageUpdate();
        FInfo->UpdateKeywordView();
        FFilter->CheckFilter(true);
    });
}

void TfrmMain::PageClientChange()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.PageClientChange"), [&] {
        UpdateImageList(true, true, true);
        UpdateImage();
        if (CentreSheet() == kSheetStrip)
            FImgPreview->ZoomOptimalSize();
        else if (CentreSheet() == kSheetImage)
            FImgBigPreview->ZoomOptimalSize();
        EnableDisableImageFkt(1);
        SetImageListSubMenuCaption();
        EnableDisableImageListFkt(1);
    });
}

// ---------------------------------------------------------------- command line

QString TfrmMain::ShownFolder() const
{
    return FQueryFile ? FQueryFile->ListedFolder() : QString();
}

void TfrmMain::ShowListedFolder()
{
    // The folder path belongs to folder mode only.
    if (FStatusBar && FStatusBar->PanelCount() > kPanelFolder)
        FStatusBar->Panels(kPanelFolder)
            ->SetText(FCurrent && FCurrent == FQueryFile ? FileNameShown(ShownFolder())
                                                         : QString());
}

QString TfrmMain::StatusText(int APanel) const
{
    return FStatusBar && APanel >= 0 && APanel < FStatusBar->PanelCount()
               ? FStatusBar->Panels(APanel)->Text()
               : QString();
}

namespace {

// A photo file's extension, compared upper-cased: ".jpg" or ".jpeg".
bool IsPhotoExtension(const QString &ASuffix)
{
    const QString ext = ASuffix.toUpper();
    return ext == QLatin1String("JPG") || ext == QLatin1String("JPEG");
}

} // namespace

void TfrmMain::OpenParameters(const QStringList &ANames, const std::vector<TPathKind> &AKinds)
{
    TTraceScope trace(kModul, "TfrmMain.OpenParameters",
                      QLatin1Char('"') + ANames.join(QLatin1String("\" \"")) + QLatin1Char('"'));
    trace.Guard([&] {
        QString open;
        TPathKind openKind = TPathKind::None;
        QStringList missing;
        QStringList notPhotos;
        QStringList unusable;
        for (qsizetype i = 0; i < ANames.size() && i < qsizetype(AKinds.size()); ++i) {
            const QString &param = ANames[i];
            // Only the file's entry was looked at (under the bytes its name stands for): a pipe
            // or a device is never opened. A folder opens whatever its name; a file whose own
            // name is not UTF-8 cannot be worked on.
            const TPathKind kind = AKinds[std::size_t(i)];
            const bool photo =
                kind == TPathKind::File && IsPhotoExtension(ExtractFileExt(param).mid(1));
            if (kind != TPathKind::Folder && !FileNameUsable(param))
                unusable << param;
            else if (kind == TPathKind::None)
                missing << FileNameShown(param);
            else if (kind == TPathKind::Folder || photo) {
                open = param;
                openKind = kind;
            } else
                notPhotos << FileNameShown(param);
        }
        if (!open.isEmpty()) {
            FCommandLineImage = open;
            LoadParamImage(openKind);
        }
        QStringList parts;
        if (!missing.isEmpty())
            parts << TextWithNames(ErrorText(kErrorImageNotFound), missing);
        if (!notPhotos.isEmpty())
            parts << TextWithNames(ErrorText(kErrorNotAJpeg), notPhotos);
        for (const QString &name : std::as_const(unusable))
            parts << FileNameUnusableText(name);
        if (!parts.isEmpty())
            ShowErrorText(parts.join(QLatin1Char('\n')));
    });
}

QString TfrmMain::ErrorText(int AErrorIndex) const
{
    return FLanguage && FLanguage->Errors() ? FLanguage->ErrorText(AErrorIndex) : QString();
}

void TfrmMain::ShowErrorText(const QString &AMessage)
{
    if (!FLanguage || !FLanguage->Errors() || !FLanguage->Strings())
        return;
    GlobalTrace()->OnError(AMessage, JOVText(FLanguage, kTextErrorBoxTitle),
                           JOVText(FLanguage, kTextErrorBoxIntro),
                           JOVText(FLanguage, kTextErrorBoxButton));
}

void TfrmMain::ShowError(int AErrorIndex, const QString &AReason)
{
    QString message = ErrorText(AErrorIndex);
    if (!AReason.isEmpty())
        message += QLatin1Char('\n') + AReason;
    ShowErrorText(message);
}

void TfrmMain::LoadParamImage(TPathKind AKind)
{
    TTraceScope trace(kModul, "TfrmMain.LoadParamImage");
    trace.Guard([&] {
        if (FCommandLineImage.isEmpty())
            return;
        // As its look found it (under the bytes the name stands for, so that a folder whose name
        // is not UTF-8 is reached as itself).
        const TPathKind kind = AKind;
        const QString path = QFileInfo(FCommandLineImage).absoluteFilePath();
        // A folder is shown as it is, without an image to select.
        if (kind == TPathKind::Folder) {
            OpenParamFolder(IncludeTrailingPathDelimiter(path), QString());
            return;
        }
        if (kind == TPathKind::None) {
            ShowError(kErrorImageNotFound, FileNameShown(FCommandLineImage));
            return;
        }
        if (kind != TPathKind::File || !IsPhotoExtension(ExtractFileExt(path).mid(1))) {
            ShowError(kErrorNotAJpeg, FileNameShown(FCommandLineImage));
            return;
        }
        // Paths keep their case: the folder is everything up to and including the last "/".
        OpenParamFolder(path.left(path.lastIndexOf(QLatin1Char('/')) + 1), path);
    });
}

void TfrmMain::OpenParamFolder(const QString &AFolder, const QString &AImage)
{
    // The argument opens in folder mode.
    if (TreeSheetCatalogue())
        ShowTreeSheet(false);
    FFindImage = AImage;
    // The list shows the folder whether the tree reaches it or not. It is asked for first: the
    // walk below may end at once, and must then find the folder shown.
    TJOVDLQueryParamsImageListFile params;
    params.SetPath(AFolder);
    FQueryFile->DoImageListQuery(&params);
    // The folder tree opens down to the folder and marks it (the list shown is that folder's
    // already). A folder the tree does not reach leaves no other folder marked.
    FFileTree->SelectFolder(
        AFolder,
        [this, AFolder](bool AFound) {
            if (!AFound && ShownFolder() == AFolder)
                FFileTree->ClearAktivItem();
            EnableDisableTreeFkt();
        },
        true);
}

// ---------------------------------------------------------------- task-done handlers
