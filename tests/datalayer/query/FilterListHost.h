#pragma once

// What the main window does for the filter: it keeps the image list, answers the filter thread's
// requests for the next image and its values from the list items (with the window's own answer,
// FilterValueOf), and copies each returned filter info back into its item. The tests use it in
// place of the main window; it also records on which thread every event arrived.

#include "cJOVDLDataListItem.h"
#include "cJOVDLFilter.h"
#include "cJOVDLFilterInfo.h"
#include "cJOVDLFilterItem.h"
#include "claThread.h"

#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class FilterListHost
{
public:
    std::vector<std::unique_ptr<TJOVDLDataListItem>> Items;
    std::map<TJOVFilterValueTyp, int> ValueRequests;
    int ViewCountMax = 10;
    int Starts = 0;
    int Ends = 0;
    int CheckStarts = 0;
    int Updates = 0;
    std::atomic<int> OffMainThread{0};
    // Called after an update was copied back, with the raw index.
    std::function<void(int)> AfterUpdate;

    explicit FilterListHost(TJOVDLFilter &AFilter) : FFilter(AFilter)
    {
        AFilter.OnFilterStart = [this](TObject *) { Note(Starts); };
        AFilter.OnFilterEnd = [this](TObject *) { Note(Ends); };
        // The main window marks every item for a new test when a check starts.
        AFilter.OnFilterCheckStart = [this](TObject *) {
            Note(CheckStarts);
            for (auto &item : Items)
                item->SetNeedFilterUpdate(true);
        };
        AFilter.OnFilterGetItem = [this](TObject *, int &ARawIndex, QString &AIdentifier,
                                         TJOVDLFilterInfo *AInfo) {
            CountThread();
            NextItem(ARawIndex, AIdentifier, AInfo);
        };
        AFilter.OnFilterGetValue = [this](TObject *, int ARawIndex, TJOVFilterValueTyp ATyp,
                                          QVariant &AValue) {
            CountThread();
            ++ValueRequests[ATyp];
            AValue = FilterValueOf(*Items.at(std::size_t(ARawIndex)), ATyp, ViewCountMax);
        };
        AFilter.OnFilterUpdateItem = [this](TObject *, int ARawIndex, const QString &AIdentifier,
                                            TJOVDLFilterInfo *AInfo) {
            Note(Updates);
            if (ARawIndex >= 0 && std::size_t(ARawIndex) < Items.size() &&
                Items[std::size_t(ARawIndex)]->Identifier() == AIdentifier)
                Items[std::size_t(ARawIndex)]->FilterInfo()->CopyFrom(AInfo);
            if (AfterUpdate)
                AfterUpdate(ARawIndex);
        };
    }

    TJOVDLDataListItemDB *AddDB(int AID, const QString &ATitel, double ARating = 0,
                                int AViewCount = 0)
    {
        auto item = std::make_unique<TJOVDLDataListItemDB>(&FFilter);
        item->SetID(AID);
        item->SetTitel(ATitel);
        item->SetRating(ARating);
        item->SetViewCount(AViewCount);
        auto *raw = item.get();
        Items.push_back(std::move(item));
        return raw;
    }

    TJOVDLDataListItemFile *AddFile(const QString &AFileName)
    {
        auto item = std::make_unique<TJOVDLDataListItemFile>(&FFilter);
        item->SetDateiName(AFileName);
        auto *raw = item.get();
        Items.push_back(std::move(item));
        return raw;
    }

    const TJOVDLFilterInfo &Info(std::size_t AIndex) const
    {
        return *Items.at(AIndex)->FilterInfo();
    }
    int TotalValueRequests() const
    {
        int n = 0;
        for (const auto &[typ, count] : ValueRequests)
            n += count;
        return n;
    }

private:
    void Note(int &ACounter)
    {
        CountThread();
        ++ACounter;
    }
    void CountThread()
    {
        if (!IsMainThread())
            ++OffMainThread;
    }

    void NextItem(int &ARawIndex, QString &AIdentifier, TJOVDLFilterInfo *AInfo)
    {
        for (std::size_t i = std::size_t(ARawIndex < 0 ? 0 : ARawIndex); i < Items.size(); ++i) {
            if (!Items[i]->NeedFilterUpdate())
                continue;
            Items[i]->SetNeedFilterUpdate(false);
            ARawIndex = int(i);
            AIdentifier = Items[i]->Identifier();
            AInfo->CopyFrom(Items[i]->FilterInfo());
            return;
        }
        ARawIndex = -1;
        AIdentifier.clear();
    }

    TJOVDLFilter &FFilter;
};
