#include "cJOVDLDataList.h"

#include "cJOVDLDataListItem.h"
#include "cJOVDLOptionen.h"
#include "claTrace.h"

#include <algorithm>
#include <iterator>

namespace {
const char *const kModul = "Varnok.bpl";
} // namespace

TJOVDLDataList::TJOVDLDataList(TJOVDLQueryOwner *AOwner)
    : FOwner(AOwner), FSortIndices(std::make_unique<TJOVDLDataListSortIndices>()),
      FKeywords(std::make_unique<TJOVDLKeywordList>())
{}

TJOVDLDataList::~TJOVDLDataList()
{
    FActiveItem = nullptr;
    FSortIndices->Clear();
    FreeItems();
}

void TJOVDLDataList::FreeItems()
{
    // The items are freed in the order of their addresses, not of their identifiers: an item and
    // the parts it owns were mostly allocated one after the other, so freeing them in that order
    // walks the memory once instead of jumping about it for every item.
    std::vector<RawEntry> entries = FItems.TakeAll();
    std::move(FWaiting.begin(), FWaiting.end(), std::back_inserter(entries));
    FWaiting.clear();
    FWaitingDigests.Clear();
    std::vector<TJOVDLDataListItem *> items;
    items.reserve(entries.size());
    for (RawEntry &entry : entries)
        items.push_back(entry.Item.release());
    entries.clear();
    std::sort(items.begin(), items.end(), std::less<TJOVDLDataListItem *>());
    for (TJOVDLDataListItem *item : items)
        delete item;
}

TJOVDLDataList::RawEntry TJOVDLDataList::MakeEntry(const QString &AIdentifier,
                                                   std::unique_ptr<TJOVDLDataListItem> AItem)
{
    RawEntry entry;
    entry.Item = std::move(AItem);
    // Whether a text may be compared by character codes is settled once per text, not once per
    // comparison. A digest is read in one pass that checks its digits and takes their number.
    if (AIdentifier.size() == 32 && JOVDLListHexIsCodeOrder()) {
        // Upper-case hexadecimal digits of one length order by character codes as their numbers do.
        const char16_t *text = reinterpret_cast<const char16_t *>(AIdentifier.constData());
        bool hex = true;
        auto digits = [&](int from) {
            std::uint64_t v = 0;
            for (int i = from; i < from + 16; ++i) {
                const unsigned digit = unsigned(text[i]) - u'0';
                const unsigned letter = unsigned(text[i]) - u'A';
                hex &= (digit <= 9) | (letter <= 5);
                v = v << 4 | std::uint64_t(digit <= 9 ? digit : letter + 10);
            }
            return v;
        };
        entry.Hi = digits(0);
        entry.Lo = digits(16);
        if (hex) {
            entry.CodeOrder = true;
            entry.Packed = true;
            return entry;
        }
        entry.Hi = entry.Lo = 0;
    }
    entry.CodeOrder = JOVDLListIsCodeOrderKey(AIdentifier);
    entry.Text = std::make_unique<QString>(AIdentifier);
    return entry;
}

QStringView TJOVDLDataList::EntryText(const RawEntry &AEntry, char16_t (&ABuffer)[32])
{
    if (!AEntry.Packed)
        return *AEntry.Text;
    // The digits the number was read from.
    for (int i = 0; i < 32; ++i) {
        const std::uint64_t word = i < 16 ? AEntry.Hi : AEntry.Lo;
        const unsigned digit = unsigned(word >> (4 * (15 - i % 16))) & 0xF;
        ABuffer[i] = char16_t(digit < 10 ? u'0' + digit : u'A' + digit - 10);
    }
    return QStringView(ABuffer, 32);
}

int TJOVDLDataList::CompareEntries(const RawEntry &A, const RawEntry &B)
{
    if (A.Packed && B.Packed) {
        if (A.Hi != B.Hi)
            return A.Hi < B.Hi ? -1 : 1;
        return A.Lo < B.Lo ? -1 : A.Lo > B.Lo ? 1 : 0;
    }
    char16_t bufferA[32];
    char16_t bufferB[32];
    const QStringView a = EntryText(A, bufferA);
    const QStringView b = EntryText(B, bufferB);
    return A.CodeOrder && B.CodeOrder ? a.compare(b) : JOVDLListCollatorCompare(a, b);
}

bool TJOVDLDataList::FindRawKey(const RawEntry &AProbe, int &AIndex) const
{
    AIndex = FItems.LowerBound([&](const RawEntry &e) { return CompareEntries(e, AProbe) < 0; });
    return AIndex < FItems.Count() && CompareEntries(FItems.At(AIndex), AProbe) == 0;
}

bool TJOVDLDataList::FindRawKey(const QString &AIdentifier, int &AIndex) const
{
    return FindRawKey(MakeEntry(AIdentifier), AIndex);
}

bool TJOVDLDataList::WaitingDigests::Insert(std::uint64_t AHi, std::uint64_t ALo)
{
    if ((FUsed + 1) * 2 > FSlots.size()) {
        // Twice the room: the digests are entered again at their new places.
        std::vector<std::array<std::uint64_t, 2>> old(std::max<size_t>(64, FSlots.size() * 2),
                                                      {kFree, kFree});
        old.swap(FSlots);
        FUsed = 0;
        for (const auto &slot : old)
            if (slot[0] != kFree || slot[1] != kFree)
                Insert(slot[0], slot[1]);
    }
    // The digest's bits are well mixed already; the multiplication spreads other identifiers.
    const size_t mask = FSlots.size() - 1;
    for (size_t at = size_t((AHi ^ ALo) * 0x9E3779B97F4A7C15ull >> 20) & mask;;
         at = (at + 1) & mask) {
        auto &slot = FSlots[at];
        if (slot[0] == AHi && slot[1] == ALo)
            return false;
        if (slot[0] == kFree && slot[1] == kFree) {
            slot = {AHi, ALo};
            ++FUsed;
            return true;
        }
    }
}

void TJOVDLDataList::WaitingDigests::Clear()
{
    // A large table is given back: the next items may be a few.
    if (FSlots.size() > 4096)
        FSlots = {};
    else
        std::fill(FSlots.begin(), FSlots.end(), std::array<std::uint64_t, 2>{kFree, kFree});
    FUsed = 0;
}

void TJOVDLDataList::Settle() const
{
    if (FWaiting.empty())
        return;
    const size_t waiting = FWaiting.size();
    if (waiting <= 32 || waiting * 64 <= size_t(FItems.Count())) {
        // Few: each goes to its place (none of them is listed: Add made sure).
        for (RawEntry &entry : FWaiting) {
            int index = 0;
            FindRawKey(entry, index);
            FItems.Insert(index, std::move(entry));
        }
    } else {
        // Many: sorted by their numbers alone (all waiting entries are digests), small entries
        // that name their place among the waiting ones, then moved in that order.
        struct Key
        {
            std::uint64_t Hi, Lo;
            size_t At;
        };
        std::vector<Key> keys;
        keys.reserve(waiting);
        for (size_t i = 0; i < waiting; ++i)
            keys.push_back({FWaiting[i].Hi, FWaiting[i].Lo, i});
        std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
            return a.Hi != b.Hi ? a.Hi < b.Hi : a.Lo < b.Lo;
        });
        std::vector<RawEntry> sorted;
        sorted.reserve(waiting);
        for (const Key &key : keys)
            sorted.push_back(std::move(FWaiting[key.At]));
        if (FItems.Count() == 0) {
            FItems.Assign(std::move(sorted));
        } else {
            std::vector<RawEntry> listed = FItems.TakeAll();
            std::vector<RawEntry> merged;
            merged.reserve(listed.size() + sorted.size());
            std::merge(
                std::make_move_iterator(listed.begin()), std::make_move_iterator(listed.end()),
                std::make_move_iterator(sorted.begin()), std::make_move_iterator(sorted.end()),
                std::back_inserter(merged),
                [](const RawEntry &a, const RawEntry &b) { return CompareEntries(a, b) < 0; });
            FItems.Assign(std::move(merged));
        }
    }
    FWaiting.clear();
    FWaitingDigests.Clear();
}

bool TJOVDLDataList::Add(std::unique_ptr<TJOVDLDataListItem> AElement)
{
    if (!AElement)
        return false;
    static const QString modul = QString::fromLatin1(kModul);
    static const QString funcname = QStringLiteral("TJOVDLDataList.Add");
    // The body captures one reference only: the guard's function object then holds it without an
    // allocation of its own, which counts when a list of many thousand items arrives.
    struct Call
    {
        TJOVDLDataList *List;
        std::unique_ptr<TJOVDLDataListItem> &Element;
        bool Result = false;
    } call{this, AElement};
    TraceGuard(modul, funcname, [&call] {
        TJOVDLDataList &list = *call.List;
        RawEntry entry = MakeEntry(call.Element->Identifier());
        int index = 0;
        // One entry per identifier: a second delivery of the same image is dropped (and freed with
        // AElement when this scope ends), never left without an owner. A digest waits to be
        // filed (see FWaiting); any other identifier is filed at once, after the waiting ones.
        const bool waits = entry.Packed && !WaitingDigests::IsFreeMark(entry);
        if (!waits)
            list.Settle();
        if (list.FItems.Count() > 0 && list.FindRawKey(entry, index))
            return;
        if (waits && !list.FWaitingDigests.Insert(entry.Hi, entry.Lo))
            return;
        TJOVDLDataListItem *item = call.Element.get();
        const bool codeOrder = entry.CodeOrder;
        entry.Item = std::move(call.Element);
        if (waits)
            list.FWaiting.push_back(std::move(entry));
        else
            list.FItems.Insert(index, std::move(entry));
        list.Register(item, codeOrder);
        if (list.FActiveItem)
            list.FActiveItemIndexStale = true;
        call.Result = true;
    });
    return call.Result;
}

void TJOVDLDataList::Register(TJOVDLDataListItem *AItem, bool AIdentCodeOrder)
{
    // The binding keeps the item's record: a change of the item itself (a filter pass sends one
    // for every item) then needs no search for the item among all listed ones. Two pointers
    // only, so that the binding needs no memory of its own.
    TJOVDLDataListSortIndices::Record *record = FSortIndices->AddIndices(AItem, AIdentCodeOrder);
    AItem->OnChangeSortValue = [this, record](TObject *ASender, TJOVDLDataListSortIndexName AName) {
        if (ASender == record->E[0].ItemLink())
            ChangeSortValueOf(record, AName);
        else
            DoOnChangeSortValue(ASender, AName);
    };
}

int TJOVDLDataList::AddList(std::vector<std::unique_ptr<TJOVDLDataListItem>> AElements)
{
    int taken = 0;
    static const QString modul = QString::fromLatin1(kModul);
    static const QString funcname = QStringLiteral("TJOVDLDataList.AddList");
    TraceGuard(modul, funcname, [&] {
        Settle();
        auto less = [](const RawEntry &a, const RawEntry &b) { return CompareEntries(a, b) < 0; };
        // The new entries in identifier order; of equal identifiers the first delivered stays, as
        // Add would keep it, and so does one already listed. What is dropped is freed with the
        // vectors when this scope ends.
        std::vector<RawEntry> fresh;
        fresh.reserve(AElements.size());
        std::vector<TJOVDLDataListItem *> arrived; // delivery order, for the sort indices
        arrived.reserve(AElements.size());
        for (auto &element : AElements) {
            if (!element)
                continue;
            arrived.push_back(element.get());
            const QString &ident = element->Identifier();
            fresh.push_back(MakeEntry(ident, std::move(element)));
        }
        std::stable_sort(fresh.begin(), fresh.end(), less);
        std::vector<RawEntry> dropped;
        size_t kept = 0;
        for (size_t i = 0; i < fresh.size(); ++i) {
            int index = 0;
            if ((kept > 0 && !less(fresh[kept - 1], fresh[i])) || FindRawKey(fresh[i], index))
                dropped.push_back(std::move(fresh[i]));
            else if (kept != i)
                fresh[kept++] = std::move(fresh[i]);
            else
                ++kept;
        }
        fresh.resize(kept);
        if (kept == 0)
            return;
        // One merge of the sorted run with the listed entries.
        std::vector<RawEntry> listed = FItems.TakeAll();
        std::vector<RawEntry> merged;
        merged.reserve(listed.size() + kept);
        std::merge(std::make_move_iterator(listed.begin()), std::make_move_iterator(listed.end()),
                   std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()),
                   std::back_inserter(merged), less);
        FItems.Assign(std::move(merged));
        taken = int(kept);
        // The indices take the items in the order they were delivered, which is mostly their
        // title order: each key then lands right behind the one before.
        for (TJOVDLDataListItem *item : arrived) {
            if (!dropped.empty() &&
                std::any_of(dropped.begin(), dropped.end(),
                            [&](const RawEntry &e) { return e.Item.get() == item; }))
                continue;
            Register(item, JOVDLListIsCodeOrderKey(item->Identifier()));
        }
        if (FActiveItem)
            FActiveItemIndexStale = true;
    });
    return taken;
}

void TJOVDLDataList::Clear()
{
    TTraceScope trace(kModul, "TJOVDLDataList.Clear", QString::number(Count()));
    trace.Guard([&] {
        FActiveItem = nullptr;
        FActiveItemIndex = -1;
        FActiveItemIndexStale = false;
        FSortIndices->Clear();
        FreeItems();
        ++FClears;
    });
    trace.SetResult(QStringLiteral("-"));
}

void TJOVDLDataList::DeleteRaw(int AIndex)
{
    TTraceScope trace(kModul, "TJOVDLDataList.DeleteRaw", QString::number(AIndex));
    trace.Guard([&] {
        if (AIndex < 0 || AIndex >= Count())
            return;
        Settle();
        TJOVDLDataListItem *item = FItems.At(AIndex).Item.get();
        const bool wasActive = item == FActiveItem;
        const int position = FSortIndices->IndexOf(item, FSortOrder);
        FSortIndices->Delete(item);
        RawEntry entry = FItems.Take(AIndex);
        if (wasActive) {
            FActiveItem = nullptr;
            FActiveItemIndex = -1;
            FActiveItemIndexStale = false;
        }
        entry.Item.reset();
        if (!wasActive) {
            FActiveItemIndexStale = true;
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
    Settle();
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
    Settle();
    return FItems.At(AIndex).Item.get();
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
    else
        FOwner->DoImageNotRequestable(FActiveItem);
}

void TJOVDLDataList::SetActiveItemIndex(int Value)
{
    if (Value < -1 || Value >= Count())
        return;
    TTraceScope trace(kModul, "TJOVDLDataList.SetActiveItemIndex", QString::number(Value));
    trace.Guard([&] {
        FActiveItemIndex = Value;
        FActiveItemIndexStale = false;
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
        FActiveItemIndexStale = false;
        if (OnActiveChange)
            OnActiveChange(this);
        RequestImage();
    });
    trace.SetResult(QStringLiteral("-"));
}

int TJOVDLDataList::ActiveItemIndex() const
{
    if (FActiveItemIndexStale) {
        FActiveItemIndex = SortIndexOf(FActiveItem);
        FActiveItemIndexStale = false;
    }
    return FActiveItemIndex;
}

void TJOVDLDataList::SetSortOrder(TJOVDLDataListSortOrder Value)
{
    FSortOrder = Value;
    FActiveItemIndexStale = true;
}

void TJOVDLDataList::NavFirst()
{
    if (Count() > 0)
        SetActiveItemIndex(0);
}

void TJOVDLDataList::NavPrev()
{
    const int active = ActiveItemIndex();
    if (active > 0)
        SetActiveItemIndex(active - 1);
}

void TJOVDLDataList::NavNext()
{
    const int active = ActiveItemIndex();
    if (active < Count() - 1)
        SetActiveItemIndex(active + 1);
}

void TJOVDLDataList::NavLast()
{
    SetActiveItemIndex(Count() - 1);
}

void TJOVDLDataList::NavGoto(int aDiff)
{
    const long long target = std::clamp<long long>(
        static_cast<long long>(ActiveItemIndex()) + aDiff, 0, std::max(0, Count() - 1));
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
    ForEachItem([](TJOVDLDataListItem *item) { item->SetSelected(true); });
}

void TJOVDLDataList::SetSelectedNone()
{
    ForEachItem([](TJOVDLDataListItem *item) { item->SetSelected(false); });
}

void TJOVDLDataList::RemoveSelection()
{
    SetSelectedNone();
}

int TJOVDLDataList::SelectionCount() const
{
    int count = 0;
    ForEachItem([&](const TJOVDLDataListItem *item) { count += item->Selected() ? 1 : 0; });
    return count;
}

void TJOVDLDataList::SetNeedFilterUpdateAll()
{
    ForEachItem([](TJOVDLDataListItem *item) { item->SetNeedFilterUpdate(true); });
}

void TJOVDLDataList::DoOnChangeSortValue(TObject *ASender,
                                         TJOVDLDataListSortIndexName ASortIndexName)
{
    auto *item = dynamic_cast<TJOVDLDataListItem *>(ASender);
    if (!item)
        return;
    static const QString modul = QString::fromLatin1(kModul);
    static const QString funcname = QStringLiteral("TJOVDLDataList.DoOnChangeSortValue");
    // One reference captured (see Add): a filter pass sends this for every listed item.
    struct Call
    {
        TJOVDLDataList *List;
        TJOVDLDataListItem *Item;
        TJOVDLDataListSortIndexName Name;
    } call{this, item, ASortIndexName};
    TraceGuard(modul, funcname, [&call] {
        TJOVDLDataList &list = *call.List;
        if (!list.FSortIndices->ChangeSortValue(call.Item, call.Name))
            return; // not an item of this list
        list.SortValueChanged();
    });
}

void TJOVDLDataList::ChangeSortValueOf(TJOVDLDataListSortIndices::Record *ARecord,
                                       TJOVDLDataListSortIndexName ASortIndexName)
{
    static const QString modul = QString::fromLatin1(kModul);
    static const QString funcname = QStringLiteral("TJOVDLDataList.DoOnChangeSortValue");
    struct Call
    {
        TJOVDLDataList *List;
        TJOVDLDataListSortIndices::Record *Record;
        TJOVDLDataListSortIndexName Name;
    } call{this, ARecord, ASortIndexName};
    TraceGuard(modul, funcname, [&call] {
        call.List->FSortIndices->ChangeSortValue(call.Record, call.Name);
        call.List->SortValueChanged();
    });
}

void TJOVDLDataList::SortValueChanged()
{
    FActiveItemIndexStale = true;
    if (OnRefresh)
        OnRefresh(this);
}
