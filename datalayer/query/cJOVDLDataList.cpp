#include "cJOVDLDataList.h"

#include "cJOVDLDataListItem.h"
#include "cJOVDLOptionen.h"
#include "claTrace.h"

#include <algorithm>

namespace {
const char *const kModul = "Varnok.bpl";
} // namespace

TJOVDLDataList::TJOVDLDataList(TJOVDLQueryOwner *AOwner)
    : FOwner(AOwner), FSortIndices(std::make_unique<TJOVDLDataListSortIndices>()),
      FKeywords(std::make_unique<TJOVDLKeywordList>())
{
}

TJOVDLDataList::~TJOVDLDataList()
{
    FActiveItem = nullptr;
    FSortIndices->Clear();
    FItems.clear();
}

bool TJOVDLDataList::FindRawKey(const QString &AIdentifier, int &AIndex) const
{
    // Whether a text may be compared by character codes is settled once per text, not once per
    // comparison.
    const bool codeOrder = JOVDLListIsCodeOrderKey(AIdentifier);
    auto compare = [&](const RawEntry &e) {
        return e.CodeOrder && codeOrder ? QString::compare(e.Identifier, AIdentifier)
                                        : JOVDLListCollatorCompare(e.Identifier, AIdentifier);
    };
    auto at = std::lower_bound(FItems.begin(), FItems.end(), AIdentifier,
                               [&](const std::unique_ptr<RawEntry> &e, const QString &) {
                                   return compare(*e) < 0;
                               });
    AIndex = int(at - FItems.begin());
    return at != FItems.end() && compare(**at) == 0;
}

bool TJOVDLDataList::Add(std::unique_ptr<TJOVDLDataListItem> AElement)
{
    bool result = false;
    if (!AElement)
        return false;
    static const QString modul = QString::fromLatin1(kModul);
    static const QString funcname = QStringLiteral("TJOVDLDataList.Add");
    TraceGuard(modul, funcname, [&] {
        auto entry = std::make_unique<RawEntry>(RawEntry{
            AElement->Identifier(), JOVDLListIsCodeOrderKey(AElement->Identifier()), nullptr});
        int index = 0;
        // One entry per identifier: a second delivery of the same image is dropped (and freed with
        // AElement when this scope ends), never left without an owner.
        if (FindRawKey(entry->Identifier, index))
            return;
        TJOVDLDataListItem *item = AElement.get();
        entry->Item = std::move(AElement);
        FItems.insert(FItems.begin() + index, std::move(entry));
        item->OnChangeSortValue = [this](TObject *ASender, TJOVDLDataListSortIndexName AName) {
            DoOnChangeSortValue(ASender, AName);
        };
        FSortIndices->AddIndices(item);
        if (FActiveItem)
            FActiveItemIndex = SortIndexOf(FActiveItem);
        result = true;
    });
    return result;
}

void TJOVDLDataList::Clear()
{
    TTraceScope trace(kModul, "TJOVDLDataList.Clear", QString::number(Count()));
    trace.Guard([&] {
        FActiveItem = nullptr;
        FActiveItemIndex = -1;
        FSortIndices->Clear();
        FItems.clear();
    });
    trace.SetResult(QStringLiteral("-"));
}

void TJOVDLDataList::DeleteRaw(int AIndex)
{
    TTraceScope trace(kModul, "TJOVDLDataList.DeleteRaw", QString::number(AIndex));
    trace.Guard([&] {
        if (AIndex < 0 || AIndex >= Count())
            return;
        TJOVDLDataListItem *item = FItems[size_t(AIndex)]->Item.get();
        const bool wasActive = item == FActiveItem;
        const int position = FSortIndices->IndexOf(item, FSortOrder);
        FSortIndices->Delete(item);
        std::unique_ptr<RawEntry> entry = std::move(FItems[size_t(AIndex)]);
        FItems.erase(FItems.begin() + AIndex);
        if (wasActive) {
            FActiveItem = nullptr;
            FActiveItemIndex = -1;
        }
        entry.reset();
        if (!wasActive) {
            FActiveItemIndex = SortIndexOf(FActiveItem);
            return;
        }
        if (Count() == 0)
            SetActiveItemIndex(-1);
        else if (position < Count())
            SetActiveItemIndex(position);
        else
            SetActiveItemIndex(Count() - 1);
    });
    trace.SetResult(QStringLiteral("-"));
}

TJOVDLDataListItem *TJOVDLDataList::FindRaw(const QString &AIdentifier) const
{
    return GetRaw(FindIndexRaw(AIdentifier));
}

int TJOVDLDataList::FindIndexRaw(const QString &AIdentifier) const
{
    int index = -1;
    if (!FindRawKey(AIdentifier, index))
        return -1;
    return index;
}

int TJOVDLDataList::SearchItem(const TJOVDLDataListItem *AItem) const
{
    int result = -1;
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->IsEqual(AItem))
            result = i;
    return result;
}

int TJOVDLDataList::SearchItemRaw(const TJOVDLDataListItem *AItem) const
{
    int result = -1;
    for (int i = 0; i < Count(); ++i)
        if (GetRaw(i)->IsEqual(AItem))
            result = i;
    return result;
}

TJOVDLDataListItem *TJOVDLDataList::Get(int AIndex) const
{
    return FSortIndices->Get(AIndex, FSortOrder);
}

TJOVDLDataListItem *TJOVDLDataList::GetRaw(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    return FItems[size_t(AIndex)]->Item.get();
}

int TJOVDLDataList::SortIndexOf(const TJOVDLDataListItem *AItem) const
{
    if (!AItem)
        return -1;
    return FSortIndices->IndexOf(AItem, FSortOrder);
}

void TJOVDLDataList::RequestImage()
{
    if (!FQueryImageOnActiveChange || !FOwner)
        return;
    if (!FActiveItem) {
        FOwner->DoImageQuery(nullptr); // clears the shown image
        return;
    }
    int size = 0;
    int thumbSize = 0;
    if (const TJOVDLOptionen *options = FOwner->Optionen()) {
        size = options->LoadImageSize();
        thumbSize = options->LoadThumbSize();
    }
    std::unique_ptr<TJOVDLQueryParamsImage> params =
        FActiveItem->BuildQueryImageParams(size, thumbSize);
    if (params)
        FOwner->DoImageQuery(params.get());
}

void TJOVDLDataList::SetActiveItemIndex(int Value)
{
    if (Value < -1 || Value >= Count())
        return;
    TTraceScope trace(kModul, "TJOVDLDataList.SetActiveItemIndex", QString::number(Value));
    trace.Guard([&] {
        FActiveItemIndex = Value;
        FActiveItem = Get(Value);
        if (OnActiveChange)
            OnActiveChange(this);
        RequestImage();
    });
    trace.SetResult(QStringLiteral("-"));
}

void TJOVDLDataList::SetActiveItem(TJOVDLDataListItem *Value)
{
    if (Value == FActiveItem)
        return;
    TTraceScope trace(kModul, "TJOVDLDataList.SetActiveItem", QStringLiteral("-"));
    trace.Guard([&] {
        FActiveItem = Value;
        FActiveItemIndex = SortIndexOf(Value);
        if (OnActiveChange)
            OnActiveChange(this);
        RequestImage();
    });
    trace.SetResult(QStringLiteral("-"));
}

void TJOVDLDataList::SetSortOrder(TJOVDLDataListSortOrder Value)
{
    FSortOrder = Value;
    FActiveItemIndex = SortIndexOf(FActiveItem);
}

void TJOVDLDataList::NavFirst()
{
    if (Count() > 0)
        SetActiveItemIndex(0);
}

void TJOVDLDataList::NavPrev()
{
    if (FActiveItemIndex > 0)
        SetActiveItemIndex(FActiveItemIndex - 1);
}

void TJOVDLDataList::NavNext()
{
    if (FActiveItemIndex < Count() - 1)
        SetActiveItemIndex(FActiveItemIndex + 1);
}

void TJOVDLDataList::NavLast()
{
    SetActiveItemIndex(Count() - 1);
}

void TJOVDLDataList::NavGoto(int aDiff)
{
    const long long target = std::clamp<long long>(static_cast<long long>(FActiveItemIndex) + aDiff,
                                                   0, std::max(0, Count() - 1));
    SetActiveItemIndex(int(target));
}

void TJOVDLDataList::SetSelected()
{
    if (FActiveItem)
        FActiveItem->SetSelected(!FActiveItem->Selected());
}

void TJOVDLDataList::SelectedMulti(int AOldIndex, int ANewIndex)
{
    TJOVDLDataListItem *target = Get(ANewIndex);
    if (!FActiveItem || !target)
        return;
    const bool state = !target->Selected();
    for (int i = std::min(AOldIndex, ANewIndex); i <= std::max(AOldIndex, ANewIndex); ++i)
        if (TJOVDLDataListItem *item = Get(i))
            item->SetSelected(state);
}

void TJOVDLDataList::SetSelectedAll()
{
    for (const auto &entry : FItems)
        entry->Item->SetSelected(true);
}

void TJOVDLDataList::SetSelectedNone()
{
    for (const auto &entry : FItems)
        entry->Item->SetSelected(false);
}

void TJOVDLDataList::RemoveSelection()
{
    SetSelectedNone();
}

int TJOVDLDataList::SelectionCount() const
{
    return int(std::count_if(FItems.begin(), FItems.end(), [](const std::unique_ptr<RawEntry> &e) {
        return e->Item->Selected();
    }));
}

void TJOVDLDataList::SetNeedFilterUpdateAll()
{
    for (const auto &entry : FItems)
        entry->Item->SetNeedFilterUpdate(true);
}

void TJOVDLDataList::DoOnChangeSortValue(TObject *ASender,
                                         TJOVDLDataListSortIndexName ASortIndexName)
{
    auto *item = dynamic_cast<TJOVDLDataListItem *>(ASender);
    if (!item || !FSortIndices->Contains(item))
        return;
    TraceGuard(kModul, "TJOVDLDataList.DoOnChangeSortValue", [&] {
        FSortIndices->ChangeSortValue(item, ASortIndexName);
        FActiveItemIndex = SortIndexOf(FActiveItem);
        if (OnRefresh)
            OnRefresh(this);
    });
}
