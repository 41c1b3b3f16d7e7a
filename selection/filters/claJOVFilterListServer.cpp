/*
 * Connects a filter to a query's image list by installing handlers for the filter's events. The
 * marks in the list drive a pass: the check start sets them, each request for an item takes one
 * away, and a result is stored in its item before views, layers and owner hear of it. The counters
 * exist only for the progress display. The filter must outlive this object, whose destructor
 * removes the handlers.
 */
#include "claJOVFilterListServer.h"

#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLFilter.h"
#include "cJOVDLFilterInfo.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQuery.h"
#include "claJOVFilterThreadStatus.h"
#include "claJOVImageInfoScreenFilter.h"
#include "claJOVThumbView.h"

#include <algorithm>

TJOVFilterListServer::TJOVFilterListServer(TJOVDLFilter *AFilter, TJOVDLQuery *AQuery,
                                           TJOVFilterThreadStatus *AStatus)
    : FFilter(AFilter), FQuery(AQuery), FStatus(AStatus)
{
    FFilter->OnFilterCheckStart = [this](TObject *) {
        FQuery->DataList()->SetNeedFilterUpdateAll();
        FTested = 0;
        FTotal = FQuery->DataList()->Count();
        Progress();
    };
    FFilter->OnFilterStart = [this](TObject *) {
        FRunning = true;
        if (FStatus) {
            FStatus->UpdateStatus();
            if (FFilter->FilterAktiv())
                FStatus->ShowAnimation();
        }
    };
    FFilter->OnFilterEnd = [this](TObject *) {
        FRunning = false;
        // Counted before Progress runs, which reports 100 only when no pass is running and at
        // least one has ended.
        ++FPasses;
        if (FStatus) {
            FStatus->HideAnimation();
            FStatus->UpdateStatus();
        }
        Progress();
        for (const QPointer<TJOVThumbView> &view : FViews)
            if (view)
                view->FilterPassEnded();
        if (OnPassEnd)
            OnPassEnd(this);
    };
    FFilter->OnFilterGetItem = [this](TObject *, int &ARaw, QString &AIdent,
                                      TJOVDLFilterInfo *AInfo) {
        TJOVDLDataList *list = FQuery->DataList();
        // A negative index starts at the front; otherwise the search begins at the given index
        // itself and does not look at earlier items.
        for (int i = ARaw < 0 ? 0 : ARaw; i < list->Count(); ++i) {
            TJOVDLDataListItem *item = list->GetRaw(i);
            if (!item->NeedFilterUpdate())
                continue;
            // Cleared when the item is handed out, not when its result arrives, so the next
            // request does not get the same image again.
            item->SetNeedFilterUpdate(false);
            ARaw = i;
            AIdent = item->Identifier();
            AInfo->CopyFrom(item->FilterInfo());
            return;
        }
        // Tells the filter that no marked item was found; AIdent and AInfo stay untouched.
        ARaw = -1;
    };
    FFilter->OnFilterGetValue = [this](TObject *, int ARaw, TJOVFilterValueTyp ATyp,
                                       QVariant &AValue) {
        if (const TJOVDLDataListItem *item = FQuery->DataList()->GetRaw(ARaw))
            AValue = FilterValueOf(*item, ATyp, FQuery->Optionen()->ViewCountMax());
    };
    FFilter->OnFilterUpdateItem = [this](TObject *, int ARaw, const QString &AIdent,
                                         TJOVDLFilterInfo *AInfo) {
        TJOVDLDataListItem *item = FQuery->DataList()->GetRaw(ARaw);
        // The list may have changed since the item was handed out. A result whose identifier no
        // longer fits is dropped and not counted.
        if (!item || item->Identifier() != AIdent)
            return;
        item->FilterInfo()->CopyFrom(AInfo);
        ++FTested;
        Progress();
        if (OnItemFiltered)
            OnItemFiltered(ARaw);
        // The views go by display place, so the raw index is translated through the item.
        const int shown = FQuery->DataList()->SortIndexOf(item);
        for (const QPointer<TJOVThumbView> &view : FViews)
            if (view)
                view->FilterResultArrived(shown);
        if (item == FQuery->DataList()->ActiveItem())
            for (TJOVImageInfoScreenFilter *layer : FInfoScreens)
                layer->SetItem(item);
        if (OnUpdateData)
            OnUpdateData(shown, item);
    };
}

TJOVFilterListServer::~TJOVFilterListServer()
{
    // The handlers capture this object and must not be called after it is gone.
    FFilter->OnFilterCheckStart = nullptr;
    FFilter->OnFilterStart = nullptr;
    FFilter->OnFilterEnd = nullptr;
    FFilter->OnFilterGetItem = nullptr;
    FFilter->OnFilterGetValue = nullptr;
    FFilter->OnFilterUpdateItem = nullptr;
}

void TJOVFilterListServer::AddThumbView(TJOVThumbView *AView)
{
    if (AView)
        FViews.emplace_back(AView);
}

void TJOVFilterListServer::RemoveThumbView(TJOVThumbView *AView)
{
    // Entries of views that were freed in the meantime are cleared out as well.
    std::erase_if(FViews, [&](const QPointer<TJOVThumbView> &v) { return !v || v == AView; });
}

void TJOVFilterListServer::AddInfoScreen(TJOVImageInfoScreenFilter *ALayer)
{
    if (ALayer)
        FInfoScreens.push_back(ALayer);
}

void TJOVFilterListServer::RemoveInfoScreen(TJOVImageInfoScreenFilter *ALayer)
{
    std::erase(FInfoScreens, ALayer);
}

void TJOVFilterListServer::Progress()
{
    if (!FStatus)
        return;
    // A pass that has ended has tested whatever needed it.
    const int percent = !FRunning && FPasses > 0 ? 100 : FTotal > 0 ? FTested * 100 / FTotal : 0;
    // The division drops the fraction: 3 of 8 images tested in a running pass shows 37.
    FStatus->SetProgress(percent);
}
