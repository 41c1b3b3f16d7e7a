// The main window's controls: the tool bar area with its status panes, the status bar, the
// centre with its four sheets and the two side panels, and the centre's place between the side
// panels.

#include "dlgMain.h"

#include "claComCtrls.h"
#include "claExtCtrls.h"
#include "claImageList.h"
#include "claJOVAnimationPanel.h"
#include "claJOVFilmstreifen.h"
#include "claJOVFilterSelection.h"
#include "claJOVFilterThreadStatus.h"
#include "claJOVImage.h"
#include "claJOVInfo.h"
#include "claJOVShapePanel.h"
#include "claJOVThumbMatrix.h"
#include "claJOVTreeView.h"
#include "claJOVViewLimitationStatus.h"
#include "claJOVViewToolbar.h"
#include "claJOVWorkThreadStatus.h"
#include "dlgMainConst.h"

#include <QEvent>
#include <QWindow>

using namespace mainwindow;

namespace {
// The panel is both the sheet's owner and the object it is registered with. The centre's sheets
// are made in the order of TSheet, whose values number them, so a new sheet has to take the same
// place in both.
TJOVAnimationPanelTabsheet *NewSheet(TJOVAnimationPanel *APanel, TColor AColor)
{
    auto *page = new TJOVAnimationPanelTabsheet(APanel);
    page->SetAnimationPanel(APanel);
    page->SetColor(AColor);
    page->SetBorder(1);
    return page;
}

// Keeps a control kSheetMargin pixels inside its sheet on every side, the sheet's colour around it.
void InsetInSheet(TControl *ASheet, TControl *AChild)
{
    // The lambda holds both plain pointers by value because it outlives this call inside the
    // sheet's OnResize. Sheet and child must therefore both exist whenever the sheet is resized.
    const auto place = [ASheet, AChild] {
        // A sheet 600 wide gives a child 588 wide; one narrower than 12 gives width 0, not a
        // negative one.
        AChild->SetBounds(kSheetMargin, kSheetMargin,
                          std::max(0, ASheet->Width() - 2 * kSheetMargin),
                          std::max(0, ASheet->Height() - 2 * kSheetMargin));
    };
    // This takes the sheet's single OnResize slot: a handler assigned later would end the inset.
    // The direct call after it places the child before any resize has come.
    ASheet->OnResize = [place](TObject *) { place(); };
    place();
}
} // namespace

// The tool bar area comes first: PlaceClient reads it without a null test and relies on it being
// there once the status bar and the side panels are.
void TfrmMain::CreateLayout()
{
    CreateToolbarArea();
    FStatusBar = new TStatusBar(this);
    FStatusBar->AddPanel(kStatusConnectionWidth);
    // A starting width, 450 in a window 1000 wide; FitStatusPanels replaces it.
    FStatusBar->AddPanel(Width() - kStatusConnectionWidth - kStatusPositionWidth);
    FStatusBar->AddPanel(kStatusPositionWidth)->SetAlignment(taCenter);
    // The connection's text is the one text that enters the width calculation, so changes of the
    // other two panels need no new fit.
    FStatusBar->OnPanelChange = [this](TObject *, int AIndex) {
        if (AIndex == 0)
            FitStatusPanels();
    };
    // The centre is made before the side panels so that an opening side panel covers it.
    CreateCentre();
    CreateSidePanels();
    Realign();
}

void TfrmMain::CreateToolbarArea()
{
    // One row of 40 pixels, 4 pixels inside the area on every side.
    FPanMainToolbar = new TJOVShapePanel(this);
    FPanMainToolbar->SetAlign(alTop);
    FPanMainToolbar->SetHeight(kToolbarAreaHeight);
    FPanMainToolbar->SetBorderWidth(kToolbarAreaBorder);
    FPanMainToolbar->SetColor(kSideColor);
    FPanToolbarInfos = new TJOVShapePanel(FPanMainToolbar);
    FPanToolbarInfos->SetBounds(0, 4, 175, 40);
    FPanToolbarInfos->SetAlign(alRight);
    FPanToolbarInfos->SetColor(kSideColor);
    FWorkThreadStatus = new TJOVWorkThreadStatus(FPanToolbarInfos);
    FWorkThreadStatus->SetBounds(0, 0, 125, 40);
    // The image lists stay owned by the form, and the controls get plain pointers. The lists must
    // be made before the layout is, or null is handed over here.
    FWorkThreadStatus->SetImageList(FWorkerImages.get());
    FWorkThreadStatus->SetLanguage(FLanguage);
    FWorkThreadStatus->SetColor(kToolbarColor);
    FPanFilterStatus = new TJOVShapePanel(FPanMainToolbar);
    // Width 0 keeps the pane out of sight until DoOnFilterStart finds an active filter and widens
    // it to 125. The status control in it is 119 wide, which leaves 6 pixels free beside it.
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
    // Free space between the tool bar's frame and the panes right of it.
    auto *spacer = new TJOVShapePanel(FPanMainToolbar);
    spacer->SetWidth(kToolbarSpacer);
    spacer->SetAlign(alRight);
    spacer->SetColor(kSideColor);
    FPanToolbar = new TJOVShapePanel(FPanMainToolbar);
    // The tool bar gets what the right-aligned panes leave, so a pane that changes its width needs
    // a Realign of FPanMainToolbar, as DoOnFilterStart does.
    FPanToolbar->SetAlign(alClient);
    FPanToolbar->SetColor(kToolbarColor);
    FPanToolbar->SetBorder(1);
    FPanToolbar->SetBorderColor(kToolbarBorder);
    // The buttons stay inside the frame.
    FPanToolbar->SetBorderWidth(1);
    FToolBar = new TToolBar(FPanToolbar);
    FToolBar->SetBounds(2, 1, 900, 38);
    FToolBar->SetButtonSize(37, 37);
    FToolBar->SetImages(FMainImages.get());
    FToolBar->SetDisabledImages(FMainImagesDisabled.get());
    FToolBar->SetColor(kToolbarColor);
    FToolBar->SetAlign(alClient);
    // Comes last, when the bar has its button size and both image lists.
    CreateToolButtons();
}

void TfrmMain::CreateCentre()
{
    FPanClient = new TJOVShapePanel(this);
    // Has no alignment on purpose: PlaceClient computes its bounds, because the centre reaches
    // partly under the side panels.
    FPanClient->SetColor(kSideColor);
    FPageClient = new TJOVAnimationPanel(FPanClient);
    FPageClient->SetTyp(apClient);
    FPageClient->SetHeaderVisible(false);
    FPageClient->SetColor(kSideColor);
    FPageClient->SetAlign(alClient);
    FTabMatrix = NewSheet(FPageClient, kSheetColor);
    FTabStrip = NewSheet(FPageClient, kSheetColor);
    FTabImage = NewSheet(FPageClient, kSheetColor);
    FTabInfo = NewSheet(FPageClient, kSheetColor);
    // What fills a sheet stays inside the sheet's frame.
    for (TJOVAnimationPanelTabsheet *sheet : {FTabMatrix, FTabStrip, FTabImage, FTabInfo})
        sheet->SetBorderWidth(1);

    FPanMatrix = new TJOVShapePanel(FTabMatrix);
    FPanMatrix->SetColor(kSheetColor);
    InsetInSheet(FTabMatrix, FPanMatrix);
    FThumbMatrix = new TJOVThumbMatrix(FPanMatrix);
    FThumbMatrix->SetAlign(alClient);

    FFilmstreifen = new TJOVFilmstreifen(FTabStrip);
    FFilmstreifen->SetHeight(kStripHeight);
    FFilmstreifen->SetAlign(alBottom);
    // Aligned first: a bar still aligned to the left would take the sheet's whole height.
    FStripSplitter = new TSplitter(FTabStrip);
    // The bar sits against the strip, whose height it changes between 200 and 400.
    FStripSplitter->SetAlign(alBottom);
    FStripSplitter->SetHeight(3);
    FStripSplitter->SetMinSize(kStripMinHeight);
    FStripSplitter->SetMaxSize(kStripMaxHeight);
    FImgToolbar = new TJOVViewToolbar(FTabStrip);
    FImgToolbar->SetHeight(kViewToolbarHeight);
    FImgToolbar->SetAlign(alBottom);
    FImgPreview = new TJOVImage(FTabStrip);
    // Takes the height the three bottom-aligned controls leave: in a sheet 700 high, 700 - 2 for
    // the frame - 265 - 3 - 55 = 375.
    FImgPreview->SetAlign(alClient);

    FImgBigToolbar = new TJOVViewToolbar(FTabImage);
    FImgBigToolbar->SetHeight(kViewToolbarHeight);
    FImgBigToolbar->SetAlign(alBottom);
    FImgBigPreview = new TJOVImage(FTabImage);
    FImgBigPreview->SetAlign(alClient);

    FInfo = new TJOVInfo(FTabInfo);
    FInfo->SetColor(kSheetColor);
    FInfo->SetBorder(0);
    InsetInSheet(FTabInfo, FInfo);
    FInfo->SetOptPersistence(true);
    FInfo->SetOptXMLFileName(QStringLiteral("InfoView.xml"));
}

void TfrmMain::CreateSidePanels()
{
    FPageLeft = new TJOVAnimationPanel(this);
    FPageLeft->SetTyp(apLeft);
    FPageLeft->SetAlign(alLeft);
    FPageLeft->SetWidth(kSideWidth);
    FPageLeft->SetAniSpeed(20);
    FPageLeft->SetColor(kSideColor);
    FTabFileTree = NewSheet(FPageLeft, kSideColor);
    FTabDBTree = NewSheet(FPageLeft, kSideColor);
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
    // The position in this array ties a mode to its sheet and filter selection, in the order in
    // which the language file lists the captions: meta data, user data, calculated. Another mode
    // also needs the loop's count and both member arrays enlarged.
    const TJOVFilterSelectionMode modes[] = {fsmMetaData, fsmUserData, fsmCalcData};
    for (int i = 0; i < 3; ++i) {
        FTabFilter[i] = NewSheet(FPageRight, kSideColor);
        FFilterSelect[i] = new TJOVFilterSelection(FTabFilter[i]);
        FFilterSelect[i]->SetMode(modes[i]);
        FFilterSelect[i]->SetAlign(alClient);
    }
}

void TfrmMain::Resize()
{
    TForm::Resize();
    PlaceClient();
}

// Shows the window maximised with a single layout pass. Until the first expose, alignment is off
// and PlaceClient returns at once, so the sizes passed through on the way cost no layout.
void TfrmMain::ShowMaximizedAtWidth(int AWidth)
{
    // Set before SetWidth, whose resize could otherwise already place the centre.
    FLayoutHeld = true;
    DisableAlign();
    SetWidth(AWidth);
    // The native window is made here so that its first expose is seen.
    create();
    if (QWindow *window = windowHandle())
        window->installEventFilter(this);
    showMaximized();
    // Without a native window no expose will arrive to end the hold, so it ends here.
    if (!windowHandle())
        ReleaseLayout();
}

// The flag lets EnableAlign run once for the DisableAlign that began the hold; further calls do
// nothing.
void TfrmMain::ReleaseLayout()
{
    if (!FLayoutHeld)
        return;
    // Cleared before PlaceClient, which returns while it is set. Alignment comes back first too,
    // since PlaceClient reads the places of aligned controls.
    FLayoutHeld = false;
    if (QWindow *window = windowHandle())
        window->removeEventFilter(this);
    EnableAlign();
    PlaceClient();
}

bool TfrmMain::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (FLayoutHeld && AEvent->type() == QEvent::Expose && AWatched == windowHandle())
        ReleaseLayout();
    // The expose is passed on, not swallowed, so the window still paints.
    return TForm::eventFilter(AWatched, AEvent);
}

void TfrmMain::PlaceClient()
{
    if (FLayoutHeld)
        return;
    // A resize may come before CreateLayout has made these controls.
    if (!FPanClient || !FPageLeft || !FPageRight || !FStatusBar)
        return;
    const int top = FPanMainToolbar->Top() + FPanMainToolbar->Height();
    // The extra pixel lets the centre reach one pixel over the status bar's upper edge.
    const int height = std::max(0, ClientHeight() - top - FStatusBar->Height() + 1);
    const bool left = FPageLeft->Fixed(), right = FPageRight->Fixed();
    const int cw = ClientWidth();
    // x stays at the collapsed panel's 27 pixels unless the left panel is pinned.
    int x = kCollapsed, w = cw - 2 * kCollapsed + 2;
    // In each case the centre's right edge lies 2 pixels past the right panel's left edge. With a
    // client width of 1000 and panels of 325: both pinned, 325 + 352 = 677 against 675; left
    // alone, 325 + 650 = 975 against 973; right alone, 27 + 650 = 677; none, 27 + 948 = 975.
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
    FitStatusPanels();
}

void TfrmMain::FitStatusPanels()
{
    // Where the program connects to is read whole: the connection's panel takes from the folder's
    // what its text needs. What a narrow window still cuts shows whole as the panel's tooltip.
    if (!FStatusBar || FStatusBar->PanelCount() != 3)
        return;
    // In a bar 1000 wide room is 600. A text needing 420 gets 420 and leaves the folder 330; one
    // needing 700 is held at 600 and leaves 150.
    const int room = FStatusBar->Width() - kStatusPositionWidth - kStatusFolderMinWidth;
    // The outer max wins in a narrow bar: at 600 wide room is 200, yet the connection keeps 300
    // and the folder shrinks to 50, below its minimum.
    const int connection = std::max(kStatusConnectionWidth,
                                    std::min(FStatusBar->PanelTextWidth(kPanelConnection), room));
    FStatusBar->Panels(kPanelConnection)->SetWidth(connection);
    FStatusBar->Panels(kPanelFolder)
        ->SetWidth(std::max(0, FStatusBar->Width() - connection - kStatusPositionWidth));
}
