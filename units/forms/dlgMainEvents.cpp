// The main window's answers to its data layer: the current image and list changed, a list item
// got new data, the view limitation or the catalogue server's reachability changed, and the
// filter thread's requests for items and values and its results.

#include "dlgMain.h"

#include "cJOVDLData.h"
#include "cJOVDLDataImageRating.h"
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
#include "dlgMainConst.h"
#include "dlgVollbild.h"
#include "uGlobal.h"
#include "uMainImages.h"
#include "uSlideShow.h"

#include <QFile>
#include <QFileInfo>
#include <QVariant>

static const char *const kModul = "JOVSystem.exe";

using namespace mainwindow;

// ---------------------------------------------------------------- data-layer events

void TfrmMain::OnImageUpdate()
{
    if (!FCurrent)
        return;
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.OnImageUpdate"), [&] {
        LayRatingAhead();
        UpdateImage();
        SyncFilterLayers();
        EnableDisableImageFkt(FCurrent->DataList()->Count() > 0 ? 1 : 0);
        SetImageListSubMenuCaption();
        UpdateListPosition();
    });
}

void TfrmMain::LayRatingAhead()
{
    TJOVDLDataDB *shown = FCurrent == FQueryDB && FQueryDB ? FQueryDB->DataDB() : nullptr;
    if (!shown)
        return;
    // Kept for every answer of the request in hand (the preview, then the full size); the next
    // request drops it.
    if (const auto ahead = FRatingsAhead.find(shown->ID()); ahead != FRatingsAhead.end())
        shown->ImageRating()->CopyFrom(*ahead->second);
}

void TfrmMain::OnImageRefresh()
{
    if (!FCurrent)
        return;
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.OnImageRefresh"), [&] {
        // The same image read again (its full size after the preview) may also have been read
        // before a rating was stored.
        LayRatingAhead();
        if (FCurrent->DataList()->ActiveItem()) {
            FAcImage.RotateLeft->SetEnabled(true);
            FAcImage.RotateRight->SetEnabled(true);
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
    if (!FCurrent)
        return;
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.OnListChange"), [&] {
        TJOVThumbView *view = ShownThumbView();
        const int builds = view ? view->Rebuilds() : 0;
        if (FSubListAktiv && !FSubListAktiv->Visible()) {
            FSubListAktiv->SetVisible(true);
            FSubListSelection->SetVisible(false);
            FMenuBar->Rebuild();
        }
        UpdateImageList(false, true, false);
        EnableDisableTreeFkt();
        TJOVDLDataList *list = FCurrent->DataList();
        FArrivedList = list;
        FArrivedListClears = list->Clears();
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
                        FFollowedImage = item->DateiName();
                        break;
                    }
                }
                FFindImage.clear();
            } else {
                FFollowedImage.clear();
                list->NavFirst();
            }
            FFilter->CheckFilter(true);
        }
        // The active item's change has built the picture of the new list as a whole already
        // (the filter's new check changes nothing shown until its results arrive): it is built
        // once more only when no build has happened since the list changed (the image asked for
        // was not found) or the picture no longer shows the list as it is.
        UpdateImageList(false, true, true);
        if (!view || view->Rebuilds() == builds || view->ShownItemsChanged())
            UpdateImageList(true, false, false);
        FShownActiveIndex = list->ActiveItemIndex();
        UpdateListPosition();
        EnableDisableImageListFkt(list->Count() > 0 ? 1 : 0);
    });
}

void TfrmMain::OnListRefresh(TObject *Sender)
{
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
        FShownActiveIndex = list->ActiveItemIndex();
        EnableDisableImageListFkt(list->Count() > 0 && list->ActiveItemIndex() >= 0 ? 1 : 0);
    }
}

void TfrmMain::ListRefreshGathered()
{
    FListRefreshPending = false;
    // Changes of a list that has since been cleared for a new one (another folder asked for)
    // show nothing: the view keeps the old picture and its scroll bar until the new list
    // arrives and builds it as a whole, instead of showing the half-filled list between.
    if (FCurrent && FCurrent->DataList() == FArrivedList &&
        FArrivedList->Clears() != FArrivedListClears)
        return;
    // The picture changes only where the changes show: the cells of items that moved into, out
    // of or within the visible range, whose title changed or whose item got new data meanwhile
    // (OnUpdateData), are painted anew, each once; the others keep their pictures.
    TJOVThumbView *view = ShownThumbView();
    // The photo asked for on the command line moved in the sort order (its date arrived): when it
    // was in view, the view goes with it, so that it stays in sight while its folder's dates come
    // in.
    const int active = FCurrent ? FCurrent->DataList()->ActiveItemIndex() : -1;
    const bool follow = view && active >= 0 && FShownActiveIndex >= 0 &&
                        active != FShownActiveIndex && FShownActiveIndex >= view->MinVisible() &&
                        FShownActiveIndex <= view->MaxVisible() && ActiveIsFollowedImage();
    UpdateImageList(false, true, follow);
    if (view && (view->ShownItemsChanged() || view->ItemsNoted()))
        view->UpdateChangedCells();
    EnableDisableTreeFkt();
    FollowActiveImage();
}

bool TfrmMain::ActiveIsFollowedImage() const
{
    if (FFollowedImage.isEmpty() || !FCurrent)
        return false;
    const auto *item =
        dynamic_cast<const TJOVDLDataListItemFile *>(FCurrent->DataList()->ActiveItem());
    return item && item->DateiName() == FFollowedImage;
}

TJOVThumbView *TfrmMain::ShownThumbView() const
{
    if (CentreSheet() == kSheetStrip)
        return FFilmstreifen;
    if (CentreSheet() == kSheetMatrix)
        return FThumbMatrix;
    return nullptr;
}

void TfrmMain::OnKeywordChange()
{
    FInfo->UpdateKeywordView();
}

void TfrmMain::OnUpdateData(int AIndex)
{
    TJOVThumbView *view = ShownThumbView();
    if (!view || AIndex < view->MinVisible() || AIndex > view->MaxVisible())
        return;
    // While a gathered list refresh is queued the cells around this one may still move in this
    // turn (the next photos of the same EXIF hand-over): the cell is painted once by that refresh,
    // with whatever the item has by then, instead of now and again there.
    if (FListRefreshPending)
        view->NoteItemChanged(AIndex);
    else
        view->UpdateThumbnail(AIndex);
}

void TfrmMain::OnActiveChange()
{
    if (!FCurrent)
        return;
    TraceGuard(QLatin1String(kModul), QStringLiteral("TfrmMain.OnActiveChange"), [&] {
        SetImageListSubMenuCaption();
        TJOVDLDataList *list = FCurrent->DataList();
        const TJOVDLDataListItem *active = list->ActiveItem();
        // Another photo made active: the one asked for is no longer followed.
        if (!ActiveIsFollowedImage())
            FFollowedImage.clear();
        FAcList.Select->SetCaption(
            JOVText(FLanguage, active && active->Selected() ? kTextMarkRemove : kTextMarkSet));
        UpdateImageList(true, false, true);
        FShownActiveIndex = list->ActiveItemIndex();
        UpdateListPosition();
        EnableDisableImageListFkt(list->Count() > 0 && list->ActiveItemIndex() >= 0 ? 1 : 0);
    });
}

void TfrmMain::OnChangeViewLimitation()
{
    FDBTree->EnableDisableToolbarButtons();
    UpdateViewLimitationStatus();
}

// ---------------------------------------------------------------- filter callbacks

void TfrmMain::DoOnFilterStart(TObject *)
{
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
    FFilterThreadStatus->SetProgress(100);
    FFilterThreadStatus->HideAnimation();
}

void TfrmMain::DoOnFilterCheckStart(TObject *)
{
    if (FCurrent) {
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
    if (!FCurrent)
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
    if (!FCurrent)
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
    // No turn of the event loop here: the filter thread waits until each result is handled, so
    // the loop serves waiting input between two results on its own.
    if (!FCurrent || ARawIndex < 0 || !AFilterInfo)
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
