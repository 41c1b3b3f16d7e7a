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
#include "dlgLogin.h"
#include "dlgVollbild.h"
#include "uGlobal.h"
#include "uMainImages.h"
#include "uSlideShow.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

static const char *const kModul = "JOVSystem.exe";

using namespace mainimages;

namespace {
constexpr TColor kSideColor = 15263976;
constexpr TColor kSheetColor = 14344679;
constexpr TColor kToolbarColor = 15528952;
constexpr TColor kToolbarBorder = 10132122;
constexpr int kSideWidth = 325;
constexpr int kCollapsed = 27;
constexpr int kFilterStatusWidth = 125;
constexpr int kViewLimitationWidth = 46;

// Sheets of the centre page in page order.
enum { kSheetMatrix, kSheetStrip, kSheetImage, kSheetInfo };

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

bool IsOracle(const QString &AProtocol)
{
    return AProtocol == QLatin1String("oracle-10g") ||
           AProtocol == QLatin1String("oracle-10g_client") ||
           AProtocol == QLatin1String("oracle-11g") ||
           AProtocol == QLatin1String("oracle-11g_client");
}
} // namespace

// ---------------------------------------------------------------- creation

TfrmMain::TfrmMain(TJOVOptionen *AOptionen, TJOVLanguage *ALanguage, QWidget *AOwner)
    : TForm(AOwner), FOptionen(AOptionen), FLanguage(ALanguage)
{
    SetFormClassName(QStringLiteral("TfrmMain"));
    setMinimumSize(1000, 700);
    SetBounds(0, 0, 1026, 766);
    FRastol = std::make_unique<TZQRastol>();
    FVarnok = std::make_unique<TJOVVarnok>();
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
    PlaceClient();
}

TfrmMain::~TfrmMain()
{
    // The running task ends (finished or rolled back) while the window can still take its
    // notifications; the tasks queued behind it are dropped.
    if (FWorker)
        FWorker->Shutdown();
    FDestroying = true;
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
    // Nothing of this window may run after this point: every event of the data layer is cut
    // before the views go, and the views go before the data layer and its threads.
    for (TJOVDLQuery *query :
         {static_cast<TJOVDLQuery *>(FQueryFile), static_cast<TJOVDLQuery *>(FQueryDB)}) {
        if (!query)
            continue;
        query->Data()->OnImage = nullptr;
        query->Data()->OnRefresh = nullptr;
        TJOVDLDataList *list = query->DataList();
        list->OnChange = nullptr;
        list->OnRefresh = nullptr;
        list->OnUpdateData = nullptr;
        list->OnActiveChange = nullptr;
        list->OnKeywordsChange = nullptr;
        query->OnBeforeImageQuery = nullptr;
        query->OnBeforeImageListQuery = nullptr;
    }
    if (FQueryDB) {
        FQueryDB->OnChangeViewLimitation = nullptr;
        FQueryDB->ManualTreeOnAddItem = nullptr;
        FQueryDB->ManualTreeOnDelItem = nullptr;
        FQueryDB->ManualTreeOnUpdateReady = nullptr;
        FQueryDB->OnReachableChange = nullptr;
    }
    if (FFilter) {
        FFilter->OnFilterStart = nullptr;
        FFilter->OnFilterEnd = nullptr;
        FFilter->OnFilterCheckStart = nullptr;
        FFilter->OnFilterGetItem = nullptr;
        FFilter->OnFilterGetValue = nullptr;
        FFilter->OnFilterUpdateItem = nullptr;
    }
    if (FWorker)
        FWorker->OnWorkerStatusChange = nullptr;
    if (FQueryFile)
        FQueryFile->DisConnectDB();
    // The views hold the queries; they go first, then the data layer with its threads.
    delete FPageClient;
    FPageClient = nullptr;
    delete FPageLeft;
    FPageLeft = nullptr;
    delete FPageRight;
    FPageRight = nullptr;
    delete FPanMainToolbar;
    FPanMainToolbar = nullptr;
    FVarnok.reset();
}

TAction *TfrmMain::AddAction(const QString &AName, const QString &ACategory, int ACaption,
                             int AHint, int AImage, int AGroup)
{
    TAction *action = FActions->Add();
    action->setObjectName(AName);
    action->setProperty("jovCategory", ACategory);
    action->setProperty("jovCaption", ACaption);
    action->setProperty("jovHint", AHint);
    action->SetImageIndex(AImage);
    action->SetGroupIndex(AGroup);
    action->SetImages(FMainImages.get());
    FActionByName[AName] = action;
    return action;
}

TAction *TfrmMain::Command(const QString &AName) const
{
    const auto found = FActionByName.find(AName);
    return found == FActionByName.end() ? nullptr : found->second;
}

void TfrmMain::CreateActions()
{
    FMainImages = CreateMainImages(false);
    FMainImagesDisabled = CreateMainImages(true);
    FStars = JOVCreateViewStarList();
    FThumbButtons = JOVCreateThumbButtonList();
    FWorkerImages = CreateWorkerImages();
    FTreeImages = CreateTreeImages();
    FFavoritImages = CreateFavoritImages();
    FFilterStatusImages = CreateFilterStatusImages();
    FActions = std::make_unique<TActionList>();
    FActions->SetImages(FMainImages.get());
    const QString prg = QStringLiteral("Programm");
    AddAction(QStringLiteral("AcPrgClose"), prg, 23, 88, imClose)->OnExecute = [this](TObject *) {
        Close();
    };
    AddAction(QStringLiteral("ACPrgDBConnect"), prg, 24, 89, imConnect)->OnExecute =
        [this](TObject *) { ACPrgDBConnectExecute(); };
    AddAction(QStringLiteral("AcPrgDBDisconnect"), prg, 25, 90, imDisconnect)->OnExecute =
        [this](TObject *) { AcPrgDBDisconnectExecute(); };
    Command(QStringLiteral("AcPrgDBDisconnect"))->SetEnabled(false);
    TAction *metaOn = AddAction(QStringLiteral("AcPrgMetaConnectAktiv"), prg, 26, 91, imMetaOn);
    TAction *metaOff = AddAction(QStringLiteral("AcPrgMetaConnectDeaktiv"), prg, 27, 92, imMetaOff);
    metaOn->SetEnabled(false);
    metaOn->OnExecute = [this, metaOn, metaOff](TObject *) {
        metaOn->SetEnabled(false);
        metaOff->SetEnabled(true);
        FVarnok->Optionen()->SetMetaConnectAktiv(true);
    };
    metaOff->OnExecute = [this, metaOn, metaOff](TObject *) {
        metaOff->SetEnabled(false);
        metaOn->SetEnabled(true);
        FVarnok->Optionen()->SetMetaConnectAktiv(false);
    };

    const QString tree = QStringLiteral("Ansicht_StartTree");
    AddAction(QStringLiteral("AcViewStartTreeFile"), tree, 28, -1, -1, 1);
    AddAction(QStringLiteral("AcViewStartTreeDB"), tree, 29, -1, -1, 1);
    const char *views[] = {"AcViewStartViewMatrix", "AcViewStartViewList", "AcViewStartViewImage",
                           "AcViewStartViewInfo"};
    for (int i = 0; i < 4; ++i)
        AddAction(QLatin1String(views[i]), QStringLiteral("Ansicht_StartView"), 30 + i, -1, -1, 2);
    const char *ratingImage[] = {"AcViewRatingImageNone", "AcViewRatingImageMan",
                                 "AcViewRatingImageAuto"};
    const char *ratingThumb[] = {"AcViewRatingThumbNone", "AcViewRatingThumbMan",
                                 "AcViewRatingThumbAuto"};
    for (int i = 0; i < 3; ++i) {
        AddAction(QLatin1String(ratingImage[i]), QStringLiteral("Ansicht_RatingImage"), 34 + i, -1,
                  -1, 3);
        AddAction(QLatin1String(ratingThumb[i]), QStringLiteral("Ansicht_RatingThumb"), 34 + i, -1,
                  -1, 4);
    }
    Command(QStringLiteral("AcViewRatingThumbNone"))->SetChecked(true);

    const QString baum = QStringLiteral("Baum");
    AddAction(QStringLiteral("AcTreeRefresh"), baum, 37, 102);
    AddAction(QStringLiteral("AcTreeDirImport"), baum, 38, 103)->SetEnabled(false);
    AddAction(QStringLiteral("AcTreeFotoalbumAdd"), baum, 39, 104);
    AddAction(QStringLiteral("AcTreeFotoAlbumEdit"), baum, 40, 105);
    AddAction(QStringLiteral("AcTreeFotoAlbumDelete"), baum, 41, 106);
    AddAction(QStringLiteral("AcTreeKeywordCategoryAdd"), baum, 42, 107);
    AddAction(QStringLiteral("AcTreeKeywordCategoryEdit"), baum, 43, 108);
    AddAction(QStringLiteral("AcTreeKeywordCategoryDelete"), baum, 44, 109);

    const QString bild = QStringLiteral("Bild");
    AddAction(QStringLiteral("AcImgRotateLeft"), bild, 45, 110, imRotateLeft);
    AddAction(QStringLiteral("AcImgRotateRight"), bild, 46, 111, imRotateRight);
    AddAction(QStringLiteral("AcImgZoomIn"), bild, 47, 112, imZoomIn);
    AddAction(QStringLiteral("AcImgZoomOut"), bild, 48, 113, imZoomOut);
    AddAction(QStringLiteral("AcImgZoom100"), bild, 49, 114, imZoom100);
    AddAction(QStringLiteral("AcImgZoomFit"), bild, 50, 115, imZoomFit);
    AddAction(QStringLiteral("AcImgImageOrg"), bild, 51, 116, imColour);
    AddAction(QStringLiteral("AcImgImageGray"), bild, 52, 117, imGray);
    AddAction(QStringLiteral("AcImgVollbild"), bild, 53, 118, imFullScreen);

    const QString liste = QStringLiteral("Bildliste");
    AddAction(QStringLiteral("AcListSelect"), liste, 54, 119);
    AddAction(QStringLiteral("AcListMarkAll"), liste, 56, 121);
    AddAction(QStringLiteral("AcListMarkNone"), liste, 57, 122);
    AddAction(QStringLiteral("AcListSlideshow"), liste, 58, 123, imSlideShow);
    AddAction(QStringLiteral("AcListFotoIndex"), liste, 59, 125);
    AddAction(QStringLiteral("AcListPaste"), liste, 60, 126);

    const QString hilfe = QStringLiteral("Hilfe");
    AddAction(QStringLiteral("AcHilfeDebug"), hilfe, 62, 128);
    AddAction(QStringLiteral("AcHilfeDBLog"), hilfe, 64, 130);
    AddAction(QStringLiteral("AcHilfeInfo"), hilfe, 66, 132);

    const char *sub[] = {"Import",   "Cut",  "Copy",   "Delete", "Album",
                         "AlbumDel", "Edit", "Export", "Keyword"};
    const int subCaption[] = {67, 68, 69, 70, 71, 72, 73, 74, 75};
    for (int i = 0; i < 9; ++i) {
        AddAction(QStringLiteral("AcSubImageAktiv") + QLatin1String(sub[i]),
                  QStringLiteral("ZUB_ImageAktiv"), subCaption[i], subCaption[i] + 66,
                  i == 6 ? imEdit : -1);
        AddAction(QStringLiteral("AcSubImageSelection") + QLatin1String(sub[i]),
                  QStringLiteral("ZUB_ImageSelection"), subCaption[i], subCaption[i] + 66);
    }
    const char *sorts[] = {"AcSubSortNameAsc",   "AcSubSortNameDesc",  "AcSubSortDatumAsc",
                           "AcSubSortDatumDesc", "AcSubSortFilterAsc", "AcSubSortFilterDesc"};
    for (int i = 0; i < 6; ++i)
        AddAction(QLatin1String(sorts[i]), QStringLiteral("ZUB_Sort"), 76 + i, 142 + i,
                  imSortNameAsc + i, 5);
    // The navigation commands carry the names the command state uses.
    const char *navs[] = {"AcNavFirst", "AcNavPrev",   "AcNavNext",
                          "AcNavLast",  "AcNavPageUp", "AcNavPageDown"};
    const int navImages[] = {imNavFirst, imNavPrev, imNavNext, imNavLast, -1, -1};
    for (int i = 0; i < 6; ++i)
        AddAction(QLatin1String(navs[i]), QStringLiteral("ZUB_Navigation"), 82 + i, 148 + i,
                  navImages[i]);
    for (int i = 0; i <= 5; ++i) {
        TAction *a = AddAction(QStringLiteral("AcImageRating%1").arg(i),
                               QStringLiteral("ZUB_Rating"), -1, -1);
        a->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + i)));
    }
    TAction *test = AddAction(QStringLiteral("AcTest"), QString(), -1, -1);
    test->SetHint(QStringLiteral("Knopf für Testfunktionen"));
}

void TfrmMain::CreateMenu()
{
    FMenuBar = new TActionMainMenuBar(this);
    FMenuBar->SetImages(FMainImages.get());
    auto add = [&](TMenuItem *AMenu, const char *AName) {
        TMenuItem *item = AMenu->Add();
        item->SetAction(Command(QLatin1String(AName)));
        return item;
    };
    FMenuProgram = FMenuBar->AddCategory(QString());
    add(FMenuProgram, "ACPrgDBConnect");
    add(FMenuProgram, "AcPrgDBDisconnect");
    FMenuProgram->AddSeparator();
    add(FMenuProgram, "AcPrgMetaConnectAktiv");
    add(FMenuProgram, "AcPrgMetaConnectDeaktiv");
    FMenuProgram->AddSeparator();
    add(FMenuProgram, "AcPrgClose");

    FMenuView = FMenuBar->AddCategory(QString());
    FSubStartTree = FMenuView->Add(QString());
    add(FSubStartTree, "AcViewStartTreeFile");
    add(FSubStartTree, "AcViewStartTreeDB");
    FSubStartView = FMenuView->Add(QString());
    for (const char *n : {"AcViewStartViewMatrix", "AcViewStartViewList", "AcViewStartViewImage",
                          "AcViewStartViewInfo"})
        add(FSubStartView, n);
    FSepRating = FMenuView->AddSeparator();
    FSubRatingImage = FMenuView->Add(QString());
    for (const char *n : {"AcViewRatingImageNone", "AcViewRatingImageMan", "AcViewRatingImageAuto"})
        add(FSubRatingImage, n);
    FSubRatingThumb = FMenuView->Add(QString());
    for (const char *n : {"AcViewRatingThumbNone", "AcViewRatingThumbMan", "AcViewRatingThumbAuto"})
        add(FSubRatingThumb, n);

    FMenuTree = FMenuBar->AddCategory(QString());
    add(FMenuTree, "AcTreeRefresh");
    FMenuTree->AddSeparator();
    add(FMenuTree, "AcTreeDirImport");
    add(FMenuTree, "AcTreeFotoalbumAdd");
    add(FMenuTree, "AcTreeFotoAlbumEdit");
    add(FMenuTree, "AcTreeFotoAlbumDelete");
    FMenuTree->AddSeparator();
    add(FMenuTree, "AcTreeKeywordCategoryAdd");
    add(FMenuTree, "AcTreeKeywordCategoryEdit");
    add(FMenuTree, "AcTreeKeywordCategoryDelete");

    // The ten entries of an image submenu, with the separator before the keywords returned.
    auto imageSub = [&](TMenuItem *AParent, const QString &APrefix, TMenuItem *&ASepKeyword) {
        TMenuItem *s = AParent->Add(QString());
        auto a = [&](const char *AWhat) {
            s->Add()->SetAction(Command(APrefix + QLatin1String(AWhat)));
        };
        a("Import");
        a("Album");
        a("AlbumDel");
        ASepKeyword = s->AddSeparator();
        a("Keyword");
        s->AddSeparator();
        a("Cut");
        a("Copy");
        a("Delete");
        s->AddSeparator();
        a("Edit");
        a("Export");
        return s;
    };
    FMenuImage = FMenuBar->AddCategory(QString());
    FSubImageAktiv = imageSub(FMenuImage, QStringLiteral("AcSubImageAktiv"), FSepImageAktivKeyword);
    FMenuImage->AddSeparator();
    add(FMenuImage, "AcImgRotateLeft");
    add(FMenuImage, "AcImgRotateRight");
    FMenuImage->AddSeparator();
    for (const char *n : {"AcImgZoomIn", "AcImgZoomOut", "AcImgZoom100", "AcImgZoomFit"})
        add(FMenuImage, n);
    FMenuImage->AddSeparator();
    add(FMenuImage, "AcImgImageOrg");
    add(FMenuImage, "AcImgImageGray");
    FMenuImage->AddSeparator();
    add(FMenuImage, "AcImgVollbild");

    FMenuList = FMenuBar->AddCategory(QString());
    FSubListAktiv = imageSub(FMenuList, QStringLiteral("AcSubImageAktiv"), FSepListAktivKeyword);
    FSubListSelection =
        imageSub(FMenuList, QStringLiteral("AcSubImageSelection"), FSepListSelectionKeyword);
    FSubListSelection->SetVisible(false);
    FMenuList->AddSeparator();
    add(FMenuList, "AcListSelect");
    FMenuList->AddSeparator();
    add(FMenuList, "AcListMarkAll");
    add(FMenuList, "AcListMarkNone");
    FMenuList->AddSeparator();
    add(FMenuList, "AcListPaste");
    FMenuList->AddSeparator();
    FSubNavigation = FMenuList->Add(QString());
    for (const char *n : {"AcNavFirst", "AcNavPrev", "AcNavNext", "AcNavLast"})
        add(FSubNavigation, n);
    FSubSort = FMenuList->Add(QString());
    add(FSubSort, "AcSubSortNameAsc");
    add(FSubSort, "AcSubSortNameDesc");
    FSubSort->AddSeparator();
    add(FSubSort, "AcSubSortDatumAsc");
    add(FSubSort, "AcSubSortDatumDesc");
    FSubSort->AddSeparator();
    add(FSubSort, "AcSubSortFilterAsc");
    add(FSubSort, "AcSubSortFilterDesc");
    FMenuList->AddSeparator();
    add(FMenuList, "AcListSlideshow");
    FMenuList->AddSeparator();
    add(FMenuList, "AcListFotoIndex");

    FMenuHelp = FMenuBar->AddCategory(QString());
    add(FMenuHelp, "AcHilfeDebug");
    add(FMenuHelp, "AcHilfeDBLog");
    FMenuHelp->AddSeparator();
    add(FMenuHelp, "AcHilfeInfo");
    FMenuBar->SetAlign(alTop);
    FMenuBar->SendToBack();
    // The menu bar stands above the tool bar area.
    FPanMainToolbar->SetParent(nullptr);
    FPanMainToolbar->SetParent(this);
    Realign();
}

void TfrmMain::CreateLayout()
{
    // ---- tool bar area
    FPanMainToolbar = new TJOVShapePanel(this);
    FPanMainToolbar->SetAlign(alTop);
    FPanMainToolbar->SetHeight(48);
    FPanMainToolbar->SetColor(kSideColor);
    FPanToolbarInfos = new TJOVShapePanel(FPanMainToolbar);
    FPanToolbarInfos->SetBounds(0, 4, 175, 40);
    FPanToolbarInfos->SetAlign(alRight);
    FPanToolbarInfos->SetColor(kSideColor);
    FWorkThreadStatus = new TJOVWorkThreadStatus(FPanToolbarInfos);
    FWorkThreadStatus->SetBounds(0, 0, 125, 40);
    FWorkThreadStatus->SetImageList(FWorkerImages.get());
    FWorkThreadStatus->SetLanguage(FLanguage);
    FWorkThreadStatus->SetColor(kToolbarColor);
    FPanFilterStatus = new TJOVShapePanel(FPanMainToolbar);
    FPanFilterStatus->SetBounds(0, 4, 0, 40);
    FPanFilterStatus->SetAlign(alRight);
    FPanFilterStatus->SetColor(kSideColor);
    FFilterThreadStatus = new TJOVFilterThreadStatus(FPanFilterStatus);
    FFilterThreadStatus->SetBounds(0, 0, 119, 40);
    FFilterThreadStatus->SetImages(FFilterStatusImages.get());
    FFilterThreadStatus->SetLanguage(FLanguage);
    FPanViewLimitationStatus = new TJOVShapePanel(FPanMainToolbar);
    FPanViewLimitationStatus->SetBounds(0, 4, 0, 40);
    FPanViewLimitationStatus->SetAlign(alRight);
    FPanViewLimitationStatus->SetColor(kSideColor);
    FViewLimitationStatus = new TJOVViewLimitationStatus(FPanViewLimitationStatus);
    FViewLimitationStatus->SetBounds(0, 0, 40, 40);
    FViewLimitationStatus->SetLanguage(FLanguage);
    FPanToolbar = new TJOVShapePanel(FPanMainToolbar);
    FPanToolbar->SetAlign(alClient);
    FPanToolbar->SetColor(kToolbarColor);
    FPanToolbar->SetBorder(1);
    FPanToolbar->SetBorderColor(kToolbarBorder);
    FToolBar = new TToolBar(FPanToolbar);
    FToolBar->SetBounds(2, 1, 900, 38);
    FToolBar->SetButtonSize(37, 37);
    FToolBar->SetImages(FMainImages.get());
    FToolBar->SetDisabledImages(FMainImagesDisabled.get());
    FToolBar->SetColor(kToolbarColor);
    FToolBar->SetAlign(alClient);
    auto tool = [&](const char *AName) { FToolBar->AddButton(Command(QLatin1String(AName))); };
    tool("AcPrgClose");
    FToolBar->AddSeparator();
    tool("ACPrgDBConnect");
    tool("AcPrgDBDisconnect");
    FToolBar->AddSeparator();
    tool("AcPrgMetaConnectAktiv");
    tool("AcPrgMetaConnectDeaktiv");
    FToolBar->AddSeparator();
    for (const char *n : {"AcSubSortNameAsc", "AcSubSortNameDesc", "AcSubSortDatumAsc",
                          "AcSubSortDatumDesc", "AcSubSortFilterAsc", "AcSubSortFilterDesc"})
        tool(n);
    FToolBar->AddSeparator();
    for (int i = 0; i < 2; ++i)
        FToolBar->AddButton(Command(QStringLiteral("AcTest")))->SetVisible(false);

    // ---- status bar
    FStatusBar = new TStatusBar(this);
    FStatusBar->AddPanel(300);
    FStatusBar->AddPanel(Width() - 550);
    FStatusBar->AddPanel(250)->SetAlignment(taCenter);

    // ---- centre (made before the side panels so that an opening side panel covers it)
    FPanClient = new TJOVShapePanel(this);
    FPanClient->SetColor(kSideColor);
    FPageClient = new TJOVAnimationPanel(FPanClient);
    FPageClient->SetTyp(apClient);
    FPageClient->SetHeaderVisible(false);
    FPageClient->SetColor(kSideColor);
    FPageClient->SetAlign(alClient);
    auto sheet = [](TJOVAnimationPanel *APanel, TColor AColor) {
        auto *page = new TJOVAnimationPanelTabsheet(APanel);
        page->SetAnimationPanel(APanel);
        page->SetColor(AColor);
        page->SetBorder(1);
        return page;
    };
    FTabMatrix = sheet(FPageClient, kSheetColor);
    FTabStrip = sheet(FPageClient, kSheetColor);
    FTabImage = sheet(FPageClient, kSheetColor);
    FTabInfo = sheet(FPageClient, kSheetColor);

    FPanMatrix = new TJOVShapePanel(FTabMatrix);
    FPanMatrix->SetAlign(alClient);
    FPanMatrix->SetColor(kSheetColor);
    FThumbMatrix = new TJOVThumbMatrix(FPanMatrix);
    FThumbMatrix->SetAlign(alClient);

    FFilmstreifen = new TJOVFilmstreifen(FTabStrip);
    FFilmstreifen->SetHeight(265);
    FFilmstreifen->SetAlign(alBottom);
    FStripSplitter = new TSplitter(FTabStrip);
    FStripSplitter->SetHeight(3);
    FStripSplitter->SetAlign(alBottom);
    FStripSplitter->SetMinSize(200);
    FImgToolbar = new TJOVViewToolbar(FTabStrip);
    FImgToolbar->SetHeight(55);
    FImgToolbar->SetAlign(alBottom);
    FImgPreview = new TJOVImage(FTabStrip);
    FImgPreview->SetAlign(alClient);

    FImgBigToolbar = new TJOVViewToolbar(FTabImage);
    FImgBigToolbar->SetHeight(55);
    FImgBigToolbar->SetAlign(alBottom);
    FImgBigPreview = new TJOVImage(FTabImage);
    FImgBigPreview->SetAlign(alClient);

    FInfo = new TJOVInfo(FTabInfo);
    FInfo->SetAlign(alClient);
    FInfo->SetOptPersistence(true);
    FInfo->SetOptXMLFileName(QStringLiteral("InfoView.xml"));

    // ---- side panels
    FPageLeft = new TJOVAnimationPanel(this);
    FPageLeft->SetTyp(apLeft);
    FPageLeft->SetAlign(alLeft);
    FPageLeft->SetWidth(kSideWidth);
    FPageLeft->SetAniSpeed(20);
    FPageLeft->SetColor(kSideColor);
    FTabFileTree = sheet(FPageLeft, kSideColor);
    FTabDBTree = sheet(FPageLeft, kSideColor);
    FFileTree = new TJOVTreeView(FTabFileTree);
    FFileTree->SetAlign(alClient);
    FDBTree = new TJOVTreeView(FTabDBTree);
    FDBTree->SetAlign(alClient);
    FFileTree->SetImagelist(FTreeImages.get());
    FDBTree->SetImagelist(FTreeImages.get());
    FFileTree->SetToolbarImageList(FFavoritImages.get());
    FDBTree->SetToolbarImageList(FFavoritImages.get());

    FPageRight = new TJOVAnimationPanel(this);
    FPageRight->SetTyp(apRight);
    FPageRight->SetAlign(alRight);
    FPageRight->SetWidth(kSideWidth);
    FPageRight->SetAniSpeed(20);
    FPageRight->SetColor(kSideColor);
    const TJOVFilterSelectionMode modes[] = {fsmMetaData, fsmUserData, fsmCalcData};
    for (int i = 0; i < 3; ++i) {
        FTabFilter[i] = sheet(FPageRight, kSideColor);
        FFilterSelect[i] = new TJOVFilterSelection(FTabFilter[i]);
        FFilterSelect[i]->SetMode(modes[i]);
        FFilterSelect[i]->SetAlign(alClient);
    }
    Realign();
}

void TfrmMain::WireDataLayer()
{
    FImgToolbar->SetImageList(FMainImages.get());
    FImgToolbar->SetDisableImageList(FMainImagesDisabled.get());
    FImgBigToolbar->SetImageList(FMainImages.get());
    FImgBigToolbar->SetDisableImageList(FMainImagesDisabled.get());
    for (TJOVViewToolbar *bar : {FImgToolbar, FImgBigToolbar}) {
        using B = TJOVViewToolbar;
        const std::pair<B::TButtonId, const char *> bind[] = {
            {B::btNavFirst, "AcNavFirst"},        {B::btNavPrev, "AcNavPrev"},
            {B::btNavNext, "AcNavNext"},          {B::btNavLast, "AcNavLast"},
            {B::btRotateLeft, "AcImgRotateLeft"}, {B::btRotateRight, "AcImgRotateRight"},
            {B::btZoomIn, "AcImgZoomIn"},         {B::btZoomOut, "AcImgZoomOut"},
            {B::btZoom100, "AcImgZoom100"},       {B::btZoomFit, "AcImgZoomFit"},
            {B::btImgOrg, "AcImgImageOrg"},       {B::btImgGray, "AcImgImageGray"},
            {B::btVollBild, "AcImgVollbild"},     {B::btSlideShow, "AcListSlideshow"},
            {B::btUser1, "AcSubImageAktivEdit"}};
        for (const auto &[button, name] : bind)
            bar->SetAction(button, Command(QLatin1String(name)));
        for (int g = 0; g < B::grCount; ++g)
            bar->SetOptShow(B::TGroupId(g), true);
        bar->SetToolbarPositions();
    }
    FPanFilterStatus->SetWidth(0);
    FPanViewLimitationStatus->SetWidth(0);

    if (FOptionen) {
        FPageLeft->SetFixed(FOptionen->JOV()->TreeViewPinStatus());
        FPageRight->SetFixed(FOptionen->JOV()->FilterPinStatus());
        FOptionen->SetDLOptionen(FVarnok->Optionen(), FLanguage);
    }
    // The worker writes to the catalogue through the catalogue executor.
    RegisterWorkerThreadDB();
    FWorker = FVarnok->CreateWorker();
    FFilter = FVarnok->CreateFilter();
    FFilter->OnFilterStart = [this](TObject *s) { DoOnFilterStart(s); };
    FFilter->OnFilterEnd = [this](TObject *s) { DoOnFilterEnd(s); };
    FFilter->OnFilterCheckStart = [this](TObject *s) { DoOnFilterCheckStart(s); };
    FFilter->OnFilterGetItem = [this](TObject *s, int &i, QString &id, TJOVDLFilterInfo *info) {
        DoOnFilterGetItem(s, i, id, info);
    };
    FFilter->OnFilterGetValue = [this](TObject *s, int i, TJOVFilterValueTyp t, QVariant &v) {
        DoOnFilterGetValue(s, i, int(t), v);
    };
    FFilter->OnFilterUpdateItem = [this](TObject *s, int i, const QString &id,
                                         TJOVDLFilterInfo *info) {
        DoOnFilterUpdateItem(s, i, id, info);
    };
    FQueryFile = static_cast<TJOVDLQueryFile *>(FVarnok->AddQuery(dsFile));
    FQueryDB = static_cast<TJOVDLQueryDB *>(FVarnok->AddQuery(dsDatabase));
    FQueryFile->SetFilter(FFilter);
    FQueryDB->SetFilter(FFilter);
    for (TJOVDLQuery *query :
         {static_cast<TJOVDLQuery *>(FQueryFile), static_cast<TJOVDLQuery *>(FQueryDB)}) {
        query->Data()->OnImage = [this](TObject *) { OnImageUpdate(); };
        query->Data()->OnRefresh = [this](TObject *) { OnImageRefresh(); };
        TJOVDLDataList *list = query->DataList();
        list->OnChange = [this](TObject *) { OnListChange(); };
        list->OnRefresh = [this](TObject *s) { OnListRefresh(s); };
        list->OnUpdateData = [this](TObject *, int i) { OnUpdateData(i); };
        list->OnActiveChange = [this](TObject *) { OnActiveChange(); };
    }
    FQueryDB->OnBeforeImageQuery = [this](TObject *) { CheckInfoDataSaved(); };
    FQueryDB->OnBeforeImageListQuery = [this](TObject *) { CheckInfoDataSaved(); };
    FQueryDB->OnChangeViewLimitation = [this](TObject *) { OnChangeViewLimitation(); };
    FQueryDB->ManualTreeOnAddItem = [this](TObject *, TJOVDLDataTreeItem *p,
                                           TJOVDLDataTreeItem *n) {
        if (!FDestroying)
            FDBTree->RefreshTreeItem(p, n);
    };
    FQueryDB->ManualTreeOnDelItem = [this](TObject *, TJOVDLDataTreeItem *item) {
        if (!FDestroying)
            FDBTree->RemoveTreeItem(item);
    };
    FQueryDB->ManualTreeOnUpdateReady = [this](TObject *) {
        if (FDestroying)
            return;
        if (TreeSheetCatalogue())
            FDBTree->RefreshAktivItem();
        FDBTree->Repaint();
    };
    FQueryDB->DataList()->OnKeywordsChange = [this](TObject *) { OnKeywordChange(); };
    FQueryDB->OnReachableChange = [this](TObject *, bool AReachable) {
        if (!FDestroying)
            OnCatalogueReachable(AReachable);
    };

    FWorkThreadStatus->SetWorker(FWorker);
    FWorker->OnWorkerStatusChange = [this](TObject *) {
        if (FDestroying)
            return;
        FWorkThreadStatus->UpdateStatus();
        // A save of the information view that the worker refused is shown there.
        FInfo->CheckFinishedTasks();
    };
    FFilterThreadStatus->SetFilter(FFilter);
    for (TJOVFilterSelection *f : FFilterSelect) {
        f->SetFilter(FFilter);
        f->OnFilterChange = [this](TObject *) { UpdateImageList(true, false, false); };
        f->OnDisableAllClick = [this](TObject *) {
            for (TJOVFilterSelection *g : FFilterSelect)
                g->DisableAll();
        };
        f->OnDeleteAllClick = [this](TObject *) {
            for (TJOVFilterSelection *g : FFilterSelect)
                g->DeleteAll();
        };
    }
    FWorkThreadStatus->UpdateStatus();

    CheckSQLiteDB();

    // The views.
    FCurrent = FQueryFile;
    for (TJOVThumbView *view : {static_cast<TJOVThumbView *>(FThumbMatrix),
                                static_cast<TJOVThumbView *>(FFilmstreifen)}) {
        view->SetRastol(FRastol.get());
        view->SetImageRatings(FStars.get());
        view->SetButtonImageList(FThumbButtons.get());
        view->SetOptShowGray(false);
        view->SetOptShowRating(conRatingNone);
        view->SetAcMarkImage(Command(QStringLiteral("AcListSelect")));
        view->OnImageDblClick = [this](TObject *, int) { ShowCentreSheet(kSheetImage); };
        view->SetQuery(FCurrent);
    }
    for (TJOVImage *image : {FImgPreview, FImgBigPreview}) {
        image->SetRastol(FRastol.get());
        image->SetImageRatings(FStars.get());
        image->SetOrientation(dlOrientation0);
        image->SetShowFocus(true);
        image->SetShowHeader(true);
        image->SetOptShowRating(conRatingManuell);
        image->AcNavFirst = Command(QStringLiteral("AcNavFirst"));
        image->AcNavPrev = Command(QStringLiteral("AcNavPrev"));
        image->AcNavNext = Command(QStringLiteral("AcNavNext"));
        image->AcNavLast = Command(QStringLiteral("AcNavLast"));
        image->AcNavPageUp = Command(QStringLiteral("AcNavPageUp"));
        image->AcNavPageDown = Command(QStringLiteral("AcNavPageDown"));
        image->OnZoomChanged = [this](TObject *) { EnableDisableImageFkt(1); };
        image->SetQuery(FCurrent);
    }
    // The filter result of the shown image, over the preview and the single image.
    FFilterInfoScreen = new TJOVImageInfoScreenFilter(FImgPreview);
    FImgPreview->SetInfoScreen(FFilterInfoScreen);
    FBigFilterInfoScreen = new TJOVImageInfoScreenFilter(FImgBigPreview);
    FImgBigPreview->SetInfoScreen(FBigFilterInfoScreen);
    FInfo->SetRastol(FRastol.get());
    FInfo->SetNavImageList(FMainImages.get());
    FInfo->SetNavDisableImageList(FMainImagesDisabled.get());
    FInfo->SetNavAcFirst(Command(QStringLiteral("AcNavFirst")));
    FInfo->SetNavAcPrev(Command(QStringLiteral("AcNavPrev")));
    FInfo->SetNavAcNext(Command(QStringLiteral("AcNavNext")));
    FInfo->SetNavAcLast(Command(QStringLiteral("AcNavLast")));
    FInfo->SetImageAcFullScreen(Command(QStringLiteral("AcImgVollbild")));
    FInfo->SetImageShowGray(false);
    FInfo->SetQuery(FCurrent);
    FInfo->SetWorker(FWorker);
    FInfo->SetOnTaskDoneDBSaveImageRating([this](TObject *t) { TaskDoneImageRating(t); });
    FInfo->SetOnTaskDoneDBSaveIPTC([this](TObject *t) { TaskDoneIPTC(t); });

    FFileTree->SetQuery(FQueryFile);
    FFileTree->SetUseToolbar(true);
    FFileTree->AcRefresh = Command(QStringLiteral("AcTreeRefresh"));
    FFileTree->AcImportDir = Command(QStringLiteral("AcTreeDirImport"));
    FFileTree->OnExtendTree = [this](TObject *, TJOVDLDataTreeItem *node) {
        TJOVDLQueryParamsTreeFile level;
        level.SetNode(node);
        level.SetInit(false);
        FQueryFile->DoImageTreeQuery(&level);
    };
    FFileTree->OnChange = [this](TObject *) {
        if (auto *node = dynamic_cast<TJOVDLDataTreeItemFile *>(FQueryFile->DataTree()->AktItem()))
            FShownFolder = node->ItemPath();
        FStatusBar->Panels(1)->SetText(FShownFolder);
        EnableDisableTreeFkt();
    };
    FDBTree->SetQuery(FQueryDB);
    FDBTree->SetUseToolbar(true);
    FDBTree->AcRefresh = Command(QStringLiteral("AcTreeRefresh"));
    FDBTree->AcFotoalbumAdd = Command(QStringLiteral("AcTreeFotoalbumAdd"));
    FDBTree->AcFotoalbumEdit = Command(QStringLiteral("AcTreeFotoAlbumEdit"));
    FDBTree->AcFotoalbumDelete = Command(QStringLiteral("AcTreeFotoAlbumDelete"));
    FDBTree->OnExtendTree = [this](TObject *, TJOVDLDataTreeItem *node) {
        TJOVDLQueryParamsTreeDB level;
        level.SetNode(node);
        level.SetInit(false);
        level.SetRefreshData(false);
        FQueryDB->DoImageTreeQuery(&level);
    };
    FDBTree->OnChange = [this](TObject *) { EnableDisableTreeFkt(); };
    for (TJOVFilterSelection *f : FFilterSelect)
        f->SetQuery(FQueryDB);

    FPageLeft->OnChanging = [this](TObject *, bool &) { CheckInfoDataSaved(); };
    FPageLeft->OnChange = [this](TObject *) { PageLeftOldChange(); };
    FPageLeft->OnFixedChange = [this](TObject *) {
        if (FOptionen)
            FOptionen->JOV()->SetTreeViewPinStatus(FPageLeft->Fixed());
        PlaceClient();
    };
    FPageLeft->OnStateChange = [this](TObject *) { PlaceClient(); };
    FPageRight->OnFixedChange = [this](TObject *) {
        if (FOptionen)
            FOptionen->JOV()->SetFilterPinStatus(FPageRight->Fixed());
        PlaceClient();
    };
    FPageRight->OnStateChange = [this](TObject *) { PlaceClient(); };
    FPageClient->OnChanging = [this](TObject *, bool &) { CheckInfoDataSaved(); };
    FPageClient->OnChange = [this](TObject *) { PageClientChange(); };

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

    const int sort = FOptionen ? std::clamp(FOptionen->JOV()->AutoSortOrder(), 0, 5) : 0;
    const char *sorts[] = {"AcSubSortNameAsc",   "AcSubSortNameDesc",  "AcSubSortDatumAsc",
                           "AcSubSortDatumDesc", "AcSubSortFilterAsc", "AcSubSortFilterDesc"};
    Command(QLatin1String(sorts[sort]))->Execute();
    const int view = FOptionen ? std::clamp(int(FOptionen->JOV()->InitView()), 0, 3) : 0;
    const char *views[] = {"AcViewStartViewMatrix", "AcViewStartViewList", "AcViewStartViewImage",
                           "AcViewStartViewInfo"};
    Command(QLatin1String(views[view]))->SetChecked(true);
    ShowCentreSheet(view);
    LoadOverlayConfig();
    UpdateListPosition();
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
    if (!FDestroying && FQueryFile)
        FQueryFile->ConnectDB();
}

QString TfrmMain::S(int AIndex) const
{
    if (!FLanguage || !FLanguage->Strings() || AIndex < 0 ||
        AIndex >= FLanguage->Strings()->Count())
        return QString();
    return FLanguage->Strings()->Strings(AIndex);
}

void TfrmMain::InitLanguage()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.InitLanguage"), [&] {
        SetCaption(QLatin1Char(' ') + S(0));
        TMenuItem *menus[] = {FMenuProgram, FMenuView, FMenuTree, FMenuImage, FMenuList, FMenuHelp};
        for (int i = 0; i < 6; ++i)
            menus[i]->SetCaption(S(7 + i));
        FSubImageAktiv->SetCaption(S(13));
        FSubListAktiv->SetCaption(S(13));
        FSubListSelection->SetCaption(S(14));
        FSubSort->SetCaption(S(16));
        FSubNavigation->SetCaption(S(17));
        FSubStartTree->SetCaption(S(19));
        FSubStartView->SetCaption(S(20));
        FSubRatingImage->SetCaption(S(21));
        FSubRatingThumb->SetCaption(S(22));
        for (const auto &[name, action] : FActionByName) {
            const int caption = action->property("jovCaption").toInt();
            const int hint = action->property("jovHint").toInt();
            if (caption >= 0)
                action->SetCaption(S(caption));
            if (hint >= 0)
                action->SetHint(S(hint));
        }
        FPageLeft->SetHeaderCaption(S(154));
        FPageRight->SetHeaderCaption(S(155));
        TJOVAnimationPanelTabsheet *sheets[] = {FTabFileTree,  FTabDBTree,    FTabMatrix,
                                                FTabStrip,     FTabImage,     FTabInfo,
                                                FTabFilter[0], FTabFilter[1], FTabFilter[2]};
        for (int i = 0; i < 9; ++i) {
            sheets[i]->SetCaption(S(156 + i));
            sheets[i]->SetTabHint(S(165 + i));
        }
        FStatusBar->Panels(0)->SetText(S(195));
        FMenuBar->Rebuild();
    });
}

// ---------------------------------------------------------------- layout

void TfrmMain::Resize()
{
    TForm::Resize();
    PlaceClient();
}

void TfrmMain::PlaceClient()
{
    if (!FPanClient || !FPageLeft || !FPageRight || !FStatusBar)
        return;
    const int top = FPanMainToolbar->Top() + FPanMainToolbar->Height();
    const int height = std::max(0, ClientHeight() - top - FStatusBar->Height() + 1);
    const bool left = FPageLeft->Fixed(), right = FPageRight->Fixed();
    const int cw = ClientWidth();
    int x = kCollapsed, w = cw - 2 * kCollapsed + 2;
    if (left && right) {
        x = FPageLeft->Width();
        w = cw - FPageLeft->Width() - FPageRight->Width() + 2;
    } else if (left) {
        x = FPageLeft->Width();
        w = cw - FPageLeft->Width() - (kCollapsed - 2);
    } else if (right) {
        w = cw - FPageRight->Width() - (kCollapsed - 2);
    } else {
        w = cw - 2 * kCollapsed + 2;
    }
    FPanClient->SetBounds(x, top, std::max(0, w), height);
    // Side panels that are not pinned slide over the centre.
    if (!left)
        FPageLeft->BringToFront();
    if (!right)
        FPageRight->BringToFront();
    if (FStatusBar->PanelCount() == 3)
        FStatusBar->Panels(1)->SetWidth(std::max(0, FStatusBar->Width() - 300 - 250));
}

bool TfrmMain::CloseQuery()
{
    bool canClose = true;
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.FormCloseQuery"), [&] {
        if (FWorker && FWorker->WorkerStatus() == wsRun && FWorker->WorkerTodoCount() > 0 &&
            FLanguage) {
            const int answer = TDialogs::MessageDlg(FLanguage->Errors()->Strings(6),
                                                    TMsgDlgType::mtConfirmation, mbYes | mbNo);
            canClose = answer == mrYes;
        }
    });
    return canClose && TForm::CloseQuery();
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
    if (FDestroying || !FCurrent)
        return;
    SyncFilterLayers();
    const int active = FCurrent->DataList()->ActiveItemIndex();
    if (CentreSheet() == kSheetStrip) {
        if (AScrollbar)
            FFilmstreifen->UpdateScrollbar();
        if (APosition)
            FFilmstreifen->Chanceposition(active);
        if (AContent)
            FFilmstreifen->UpdateData();
    } else if (CentreSheet() == kSheetMatrix) {
        if (AScrollbar)
            FThumbMatrix->UpdateScrollbar();
        if (APosition)
            FThumbMatrix->Chanceposition(active);
        if (AContent)
            FThumbMatrix->Update();
    }
}

void TfrmMain::UpdateImage()
{
    if (FDestroying)
        return;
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
    if (FDestroying || !FStatusBar)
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
    QString text = S(198);
    text.replace(text.indexOf(QLatin1String("%d")), 2, QString::number(position));
    text.replace(text.indexOf(QLatin1String("%d")), 2, QString::number(count));
    if (FCurrent == FQueryDB && !FQueryDB->ViewLimitation().isEmpty())
        text += QLatin1Char(' ') + S(197);
    FStatusBar->Panels(2)->SetText(text);
    if (FVollbild)
        FVollbild->SetListPosition(text);
}

void TfrmMain::UpdateViewLimitationStatus()
{
    int width = 0;
    if (FCurrent == FQueryDB && !FQueryDB->ViewLimitation().isEmpty())
        width = kViewLimitationWidth;
    if (FPanViewLimitationStatus->Width() != width) {
        FPanViewLimitationStatus->SetWidth(width);
        FPanMainToolbar->Realign();
        FPanMainToolbar->Repaint();
    }
}

void TfrmMain::CheckInfoDataSaved()
{
    if (FDestroying || !FInfo || FInfo->DataSaved() || !FLanguage)
        return;
    const int answer = TDialogs::MessageDlg(FLanguage->Errors()->Strings(28),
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
    const char *ratingImage[] = {"AcViewRatingImageNone", "AcViewRatingImageMan",
                                 "AcViewRatingImageAuto"};
    const char *ratingThumb[] = {"AcViewRatingThumbNone", "AcViewRatingThumbMan",
                                 "AcViewRatingThumbAuto"};
    if (AImage >= 0 && AImage <= 2) {
        Command(QLatin1String(ratingImage[AImage]))->SetChecked(true);
        FImgPreview->SetOptShowRating(TConfigRating(AImage));
        FImgBigPreview->SetOptShowRating(TConfigRating(AImage));
    }
    if (AThumb >= 0 && AThumb <= 2) {
        Command(QLatin1String(ratingThumb[AThumb]))->SetChecked(true);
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

void TfrmMain::OnSort(int AOrder)
{
    const char *sorts[] = {"AcSubSortNameAsc",   "AcSubSortNameDesc",  "AcSubSortDatumAsc",
                           "AcSubSortDatumDesc", "AcSubSortFilterAsc", "AcSubSortFilterDesc"};
    Command(QLatin1String(sorts[AOrder]))->SetChecked(true);
    if (FOptionen)
        FOptionen->JOV()->SetAutoSortOrder(AOrder);
    for (TJOVDLQuery *q :
         {static_cast<TJOVDLQuery *>(FQueryFile), static_cast<TJOVDLQuery *>(FQueryDB)})
        if (q)
            q->DataList()->SetSortOrder(TJOVDLDataListSortOrder(AOrder));
    UpdateImageList(true, true, true);
    UpdateListPosition();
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
    s.FolderTreeHasActiveItem = FFileTree && FFileTree->AktivItem() >= 0;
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
        const QString caption = S(AStates.SelectionSubMenuCaption);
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

// ---------------------------------------------------------------- catalogue connection

QString TfrmMain::ConnectionText() const
{
    const TJOVDLOptionen *o = FVarnok->Optionen();
    // An Oracle catalogue is named by its host (the service) alone.
    if (IsOracle(o->DBProtocol()))
        return S(196) + QLatin1Char(' ') + o->DBHostName();
    return S(196) + QLatin1Char(' ') + CatalogueLocation(o->DBHostName(), o->DBDatabase());
}

void TfrmMain::OnCatalogueReachable(bool AReachable)
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.OnCatalogueReachable"), [&] {
        if (!Connected())
            return;
        // The session stays: the next use of the catalogue connects anew, without a login.
        FStatusBar->Panels(0)->SetText(AReachable ? ConnectionText() : S(195));
        if (!AReachable)
            ShowError(56);
    });
}

int TfrmMain::ConnectDB()
{
    int result = 3;
    int queryResult = 3;
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.ConnectDB"), [&] {
        queryResult = FQueryDB->ConnectDB();
        const bool ok = queryResult == 0 && FWorker->ConnectDB() && FFilter->ConnectDB();
        if (ok) {
            FDBConnection = TJOVDBConnection::conEnabled;
            result = 0;
            Command(QStringLiteral("ACPrgDBConnect"))->SetEnabled(false);
            Command(QStringLiteral("AcPrgDBDisconnect"))->SetEnabled(true);
            EnableDisableDBFunctions();
            EnableDisableTreeFkt();
            EnableDisableImageListFkt(0);
            LoadCatalogueTreeRoot();
            FWorker->AddTask(std::make_unique<TJOVDLWorkerTaskDBMetaInit>());
        } else {
            FDBConnection = TJOVDBConnection::conDisabled;
            result = queryResult != 0 ? queryResult : 3;
            Command(QStringLiteral("ACPrgDBConnect"))->SetEnabled(true);
            Command(QStringLiteral("AcPrgDBDisconnect"))->SetEnabled(false);
            EnableDisableDBFunctions();
            EnableDisableTreeFkt();
        }
        for (TJOVFilterSelection *f : FFilterSelect)
            f->SetQuery(queryResult == 0 ? FQueryDB : nullptr);
    });
    return result;
}

void TfrmMain::DisConnectDB()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.DisConnectDB"), [&] {
        if (TreeSheetCatalogue())
            ShowTreeSheet(false);
        FQueryDB->DisConnectDB();
        FQueryDB->Data()->Cleardata();
        FQueryDB->DataList()->Clear();
        FWorker->DisConnectDB();
        FFilter->DisConnectDB();
        FDBConnection = TJOVDBConnection::conDisabled;
        FStatusBar->Panels(0)->SetText(S(195));
        EnableDisableDBFunctions();
        // The import commands follow the connection: without a catalogue they are hidden.
        EnableDisableTreeFkt();
        EnableDisableImageFkt(1);
        EnableDisableImageListFkt(1);
        Command(QStringLiteral("ACPrgDBConnect"))->SetEnabled(true);
        Command(QStringLiteral("AcPrgDBDisconnect"))->SetEnabled(false);
        for (TJOVFilterSelection *f : FFilterSelect)
            f->SetQuery(nullptr);
    });
}

void TfrmMain::AutoDBConnect(bool AConnect)
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.AutoDBConnect"), [&] {
        Command(QStringLiteral("AcViewStartTreeFile"))->SetChecked(true);
        if (AConnect && FOptionen && FOptionen->JOV()->DBAutoConnect()) {
            const int result = ConnectDB();
            if (result != 0) {
                FQueryDB->DisConnectDB();
                FWorker->DisConnectDB();
                FStatusBar->Panels(0)->SetText(S(195));
                ShowError(result == 1 ? 13 : result == 2 ? 14 : 11);
            } else {
                FStatusBar->Panels(0)->SetText(ConnectionText());
                if (FCommandLineImage.isEmpty() && FOptionen->JOV()->InitTree() == conInitTreeDB) {
                    Command(QStringLiteral("AcViewStartTreeDB"))->SetChecked(true);
                    ShowTreeSheet(true);
                }
            }
        }
        if (!TreeSheetCatalogue())
            SetRatingView(0, 0, false);
        else if (FOptionen)
            SetRatingView(FOptionen->JOV()->InitRatingImage(), FOptionen->JOV()->InitRatingThumb(),
                          true);
    });
}

void TfrmMain::ACPrgDBConnectExecute()
{
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.ACPrgDBConnectExecute"), [&] {
        TAction *connect = Command(QStringLiteral("ACPrgDBConnect"));
        connect->SetEnabled(false);
        TJOVDLOptionen *dl = FVarnok->Optionen();
        int answer = mrCancel;
        QString host, database, user, password;
        {
            TfrmLogin login(this, dl->DBProtocol(), FLanguage);
            if (FOptionen) {
                login.SetHost(FOptionen->GEN()->DBHostName());
                login.SetDatabase(FOptionen->GEN()->DBDatabase());
                login.SetUsername(FOptionen->JOV()->DBUser());
                login.SetPassword(FOptionen->JOV()->DBPassword());
            }
            answer = login.ShowModal();
            host = login.Host();
            database = login.Database();
            user = login.Username();
            password = login.Password();
        }
        if (answer != mrOk) {
            connect->SetEnabled(true);
            return;
        }
        THourGlass hourglass;
        if (FOptionen) {
            FOptionen->GEN()->SetDBHostName(host);
            FOptionen->GEN()->SetDBDatabase(database);
            FOptionen->JOV()->SetDBUser(user);
            FOptionen->JOV()->SetDBPassword(password);
        }
        dl->SetDBHostName(host);
        dl->SetDBDatabase(database);
        dl->SetDBUser(user);
        dl->SetDBPassword(password);
        const int result = ConnectDB();
        if (result != 0) {
            FQueryDB->DisConnectDB();
            FWorker->DisConnectDB();
            FStatusBar->Panels(0)->SetText(S(195));
            ShowError(result == 1 ? 12 : result == 2 ? 14 : 10);
        } else {
            FStatusBar->Panels(0)->SetText(ConnectionText());
        }
    });
}

void TfrmMain::AcPrgDBDisconnectExecute()
{
    DisConnectDB();
}

void TfrmMain::PageLeftOldChange()
{
    if (!FQueryFile || !FQueryDB || FDestroying)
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
        // The folder path belongs to folder mode only.
        FStatusBar->Panels(1)->SetText(FCurrent == FQueryFile ? FShownFolder : QString());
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
    if (FDestroying)
        return;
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

// ---------------------------------------------------------------- data-layer events

void TfrmMain::OnImageUpdate()
{
    if (FDestroying || !FCurrent)
        return;
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.OnImageUpdate"), [&] {
        UpdateImage();
        SyncFilterLayers();
        EnableDisableImageFkt(FCurrent->DataList()->Count() > 0 ? 1 : 0);
        SetImageListSubMenuCaption();
        UpdateListPosition();
    });
}

void TfrmMain::OnImageRefresh()
{
    if (FDestroying || !FCurrent)
        return;
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.OnImageRefresh"), [&] {
        if (FCurrent->DataList()->ActiveItem()) {
            Command(QStringLiteral("AcImgRotateLeft"))->SetEnabled(true);
            Command(QStringLiteral("AcImgRotateRight"))->SetEnabled(true);
        }
        switch (CentreSheet()) {
        case kSheetStrip:
            FImgPreview->RefreshData();
            break;
        case kSheetImage:
            FImgBigPreview->RefreshData();
            break;
        case kSheetInfo:
            FInfo->RefreshData();
            break;
        default:
            break;
        }
        if (FVollbild && FVollbild->isVisible())
            FVollbild->Image()->RefreshData();
        UpdateListPosition();
    });
}

void TfrmMain::OnListChange()
{
    if (FDestroying || !FCurrent)
        return;
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.OnListChange"), [&] {
        if (FSubListAktiv && !FSubListAktiv->Visible()) {
            FSubListAktiv->SetVisible(true);
            FSubListSelection->SetVisible(false);
            FMenuBar->Rebuild();
        }
        UpdateImageList(false, true, false);
        EnableDisableTreeFkt();
        TJOVDLDataList *list = FCurrent->DataList();
        if (list->Count() == 0) {
            list->SetActiveItemIndex(-1);
        } else {
            if (!FFindImage.isEmpty()) {
                // The image asked for on the command line: found by its file name, compared with
                // its case.
                const QString name = QFileInfo(FFindImage).fileName();
                TJOVDLDataList *folder = FQueryFile->DataList();
                for (int i = 0; i < folder->Count(); ++i) {
                    const auto *item = dynamic_cast<const TJOVDLDataListItemFile *>(folder->Get(i));
                    if (item && (item->DateiName() == FFindImage || item->DateiName() == name)) {
                        folder->SetActiveItemIndex(i);
                        break;
                    }
                }
                FFindImage.clear();
            } else {
                list->NavFirst();
            }
            FFilter->CheckFilter(true);
        }
        UpdateImageList(true, true, true);
        UpdateListPosition();
        EnableDisableImageListFkt(list->Count() > 0 ? 1 : 0);
    });
}

void TfrmMain::OnListRefresh(TObject *Sender)
{
    if (FDestroying)
        return;
    // A list reports its own items' sort values: during a folder's EXIF pass once per photo,
    // during a filter pass once per item. Those are gathered and handled once per event-loop
    // turn; a query's refresh (a view count, a file added by hand) is handled at once.
    if (dynamic_cast<TJOVDLDataList *>(Sender)) {
        if (!FListRefreshPending) {
            FListRefreshPending = true;
            QMetaObject::invokeMethod(
                this, [this] { ListRefreshGathered(); }, Qt::QueuedConnection);
        }
        return;
    }
    UpdateImageList(true, true, false);
    EnableDisableTreeFkt();
    FollowActiveImage();
}

void TfrmMain::FollowActiveImage()
{
    // A changed title or rating may have moved the active image in the sort order: its number
    // and the navigation commands follow it.
    UpdateListPosition();
    if (FCurrent) {
        TJOVDLDataList *list = FCurrent->DataList();
        EnableDisableImageListFkt(list->Count() > 0 && list->ActiveItemIndex() >= 0 ? 1 : 0);
    }
}

void TfrmMain::ListRefreshGathered()
{
    FListRefreshPending = false;
    if (FDestroying)
        return;
    // The picture is built anew only where the changes show: items that moved into, out of or
    // within the visible cells, or a changed title.
    const TJOVThumbView *view = nullptr;
    if (CentreSheet() == kSheetStrip)
        view = FFilmstreifen;
    else if (CentreSheet() == kSheetMatrix)
        view = FThumbMatrix;
    UpdateImageList(view && view->ShownItemsChanged(), true, false);
    EnableDisableTreeFkt();
    FollowActiveImage();
}

void TfrmMain::OnKeywordChange()
{
    if (!FDestroying)
        FInfo->UpdateKeywordView();
}

void TfrmMain::OnUpdateData(int AIndex)
{
    if (FDestroying)
        return;
    if (CentreSheet() == kSheetStrip) {
        if (AIndex >= FFilmstreifen->MinVisible() && AIndex <= FFilmstreifen->MaxVisible())
            FFilmstreifen->UpdateThumbnail(AIndex);
    } else if (CentreSheet() == kSheetMatrix) {
        if (AIndex >= FThumbMatrix->MinVisible() && AIndex <= FThumbMatrix->MaxVisible())
            FThumbMatrix->UpdateThumbnail(AIndex);
    }
}

void TfrmMain::OnActiveChange()
{
    if (FDestroying || !FCurrent)
        return;
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.OnActiveChange"), [&] {
        SetImageListSubMenuCaption();
        TJOVDLDataList *list = FCurrent->DataList();
        const TJOVDLDataListItem *active = list->ActiveItem();
        Command(QStringLiteral("AcListSelect"))
            ->SetCaption(S(active && active->Selected() ? 55 : 54));
        UpdateImageList(true, false, true);
        UpdateListPosition();
        EnableDisableImageListFkt(list->Count() > 0 && list->ActiveItemIndex() >= 0 ? 1 : 0);
    });
}

void TfrmMain::OnChangeViewLimitation()
{
    if (FDestroying)
        return;
    FDBTree->EnableDisableToolbarButtons();
    UpdateViewLimitationStatus();
}

// ---------------------------------------------------------------- filter callbacks

void TfrmMain::DoOnFilterStart(TObject *)
{
    if (FDestroying)
        return;
    const int width = FFilter->CountAktiv() > 0 ? kFilterStatusWidth : 0;
    if (width > 0) {
        FFilterThreadStatus->UpdateStatus();
        FFilterThreadStatus->ShowAnimation();
    }
    if (FPanFilterStatus->Width() != width) {
        FPanFilterStatus->SetWidth(width);
        FPanMainToolbar->Realign();
        FPanMainToolbar->Repaint();
    }
}

void TfrmMain::DoOnFilterEnd(TObject *)
{
    if (FDestroying)
        return;
    FFilterThreadStatus->SetProgress(100);
    FFilterThreadStatus->HideAnimation();
}

void TfrmMain::DoOnFilterCheckStart(TObject *)
{
    if (!FDestroying && FCurrent) {
        FCurrent->DataList()->SetNeedFilterUpdateAll();
        FFilterThreadStatus->SetProgress(0);
    }
}

void TfrmMain::DoOnFilterGetItem(TObject *, int &ARawIndex, QString &AIdentifier,
                                 TJOVDLFilterInfo *AFilterInfo)
{
    const int start = std::max(0, ARawIndex);
    ARawIndex = -1;
    AIdentifier.clear();
    if (FDestroying || !FCurrent)
        return;
    TJOVDLDataList *list = FCurrent->DataList();
    for (int i = start; i < list->Count(); ++i) {
        TJOVDLDataListItem *item = list->GetRaw(i);
        if (item && item->NeedFilterUpdate()) {
            item->SetNeedFilterUpdate(false);
            ARawIndex = i;
            AIdentifier = item->Identifier();
            if (AFilterInfo)
                AFilterInfo->CopyFrom(item->FilterInfo());
            // The list is handed out in its order: the items before this one are tested.
            FFilterThreadStatus->SetProgress(i * 100 / list->Count());
            return;
        }
    }
}

void TfrmMain::DoOnFilterGetValue(TObject *, int ARawIndex, int ATyp, QVariant &AValue)
{
    if (FDestroying || !FCurrent)
        return;
    const TJOVDLDataListItem *item = FCurrent->DataList()->GetRaw(ARawIndex);
    if (!item)
        return;
    // The one answer the tests and benchmarks give too; nothing where the kind has no value.
    const QVariant value =
        FilterValueOf(*item, TJOVFilterValueTyp(ATyp), FCurrent->Optionen()->ViewCountMax());
    if (value.isValid())
        AValue = value;
}

void TfrmMain::DoOnFilterUpdateItem(TObject *, int ARawIndex, const QString &AIdentifier,
                                    TJOVDLFilterInfo *AFilterInfo)
{
    // Input waiting between two results is served first; the window may be gone afterwards.
    QApplication::processEvents();
    if (FDestroying || !FCurrent || ARawIndex < 0 || !AFilterInfo)
        return;
    TJOVDLDataList *list = FCurrent->DataList();
    TJOVDLDataListItem *item = list->GetRaw(ARawIndex);
    // A different identifier: the list changed meanwhile and the result is dropped.
    if (!item || item->Identifier() != AIdentifier)
        return;
    // Marked for a test again since it was handed out (a new pass began, or its title or rating
    // changed): this result was taken under old values, and the new pass tests it again.
    if (item->NeedFilterUpdate())
        return;
    item->FilterInfo()->CopyFrom(AFilterInfo);
    OnUpdateData(list->SortIndexOf(item));
    if (item == list->ActiveItem())
        OnImageRefresh();
}

// ---------------------------------------------------------------- command line

QString TfrmMain::StatusText(int APanel) const
{
    return FStatusBar && APanel >= 0 && APanel < FStatusBar->PanelCount()
               ? FStatusBar->Panels(APanel)->Text()
               : QString();
}

void TfrmMain::HandleParameter(const QString &AParam)
{
    TTraceScope trace(kModul, "TfrmMain.HandleParameter",
                      QLatin1Char('"') + AParam + QLatin1Char('"'));
    trace.Guard([&] {
        // A switch belongs to the start of the program, not to what it shows.
        if (AParam.startsWith(QLatin1Char('-')))
            return;
        FCommandLineImage = AParam;
        LoadParamImage();
    });
}

void TfrmMain::ShowError(int AErrorIndex)
{
    if (!FLanguage || !FLanguage->Errors() || !FLanguage->Strings())
        return;
    GlobalTrace()->OnError(FLanguage->Errors()->Strings(AErrorIndex), S(5), S(6), S(1));
}

void TfrmMain::LoadParamImage()
{
    TTraceScope trace(kModul, "TfrmMain.LoadParamImage");
    trace.Guard([&] {
        if (FCommandLineImage.isEmpty())
            return;
        const QFileInfo info(FCommandLineImage);
        // A folder is shown as it is, without an image to select.
        if (info.isDir()) {
            QString folder = info.absoluteFilePath();
            if (!folder.endsWith(QLatin1Char('/')))
                folder += QLatin1Char('/');
            OpenParamFolder(folder, QString());
            return;
        }
        if (!info.isFile()) {
            ShowError(2);
            return;
        }
        const QString ext = info.suffix().toUpper();
        if (ext != QLatin1String("JPG") && ext != QLatin1String("JPEG")) {
            ShowError(3);
            return;
        }
        // Paths keep their case: the folder is everything up to and including the last "/".
        const QString path = info.absoluteFilePath();
        OpenParamFolder(path.left(path.lastIndexOf(QLatin1Char('/')) + 1), path);
    });
}

void TfrmMain::OpenParamFolder(const QString &AFolder, const QString &AImage)
{
    // The argument opens in folder mode.
    if (TreeSheetCatalogue())
        ShowTreeSheet(false);
    FShownFolder = AFolder;
    FFindImage = AImage;
    FStatusBar->Panels(1)->SetText(FShownFolder);
    // The folder tree opens down to the folder and marks it.
    FFileTree->SelectItem(odfFile, FShownFolder);
    TJOVDLQueryParamsImageListFile params;
    params.SetPath(FShownFolder);
    FQueryFile->DoImageListQuery(&params);
}

// ---------------------------------------------------------------- task-done handlers
