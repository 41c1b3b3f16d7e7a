#pragma once

#include "cJOVDLBlockVector.h"
#include "cJOVDLDataListSortIndices.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLQueryOwner.h"
#include "uJOVDLTypes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TJOVDLDataListItem;

// One item of the list got new data; AIndex is its position in the current sort order.
using TOnUpdateDataEvent = std::function<void(TObject *Sender, int AIndex)>;

// A query's current image list. It owns its items and keeps them in identifier order (the raw
// indices, identifiers compared ignoring case), offers them in six sort orders through three sort
// indices, tracks the active item and the selection and carries the keyword statistics of the
// listed images. Making an item active asks the owning query for its image.
//
// Positions without "Raw" are positions in the current sort order.
//
// Thread contract: main thread only. Items come from the loader threads and enter the list only
// inside their synchronised call.
class TJOVDLDataList : public TObject
{
public:
    // AOwner: the query that owns the list (not owned; none for a list without image requests).
    explicit TJOVDLDataList(TJOVDLQueryOwner *AOwner = nullptr);
    ~TJOVDLDataList() override;
    TJOVDLDataList(const TJOVDLDataList &) = delete;
    TJOVDLDataList &operator=(const TJOVDLDataList &) = delete;

    TJOVDLQueryOwner *Owner() const { return FOwner; }

    // Takes the item, binds its sort-value event to the list and files it in the indices; no
    // event. An item whose identifier is already listed is freed and the result is false. None is
    // ignored (false).
    bool Add(std::unique_ptr<TJOVDLDataListItem> AElement);
    // Add for a run of items at once, in one pass over the list instead of one per item; the
    // result is the same as adding them one by one in that order. Returns how many were taken.
    int AddList(std::vector<std::unique_ptr<TJOVDLDataListItem>> AElements);
    // Frees all items; no active item afterwards; no event. The keyword statistics stay.
    void Clear();
    // How often the list was cleared so far: a list asked for anew is cleared before its items
    // arrive, so a changed count tells that the items once shown are gone.
    int Clears() const { return FClears; }
    int Count() const { return FItems.Count() + int(FWaiting.size()); }
    // Frees the item at the raw index. When it was active, the item now at its position becomes
    // active, or the last one, or none (with event and image request); otherwise the active item
    // keeps its place in the new order.
    void DeleteRaw(int AIndex);

    TJOVDLDataListItem *FindRaw(const QString &AIdentifier) const;
    // -1 when absent.
    int FindIndexRaw(const QString &AIdentifier) const;
    // The last position / raw index whose item IsEqual AItem; -1 when none.
    int SearchItem(const TJOVDLDataListItem *AItem) const;
    int SearchItemRaw(const TJOVDLDataListItem *AItem) const;
    // None outside.
    TJOVDLDataListItem *Get(int AIndex) const;
    TJOVDLDataListItem *GetRaw(int AIndex) const;
    // The item's position in the current order, -1 when it is not listed.
    int SortIndexOf(const TJOVDLDataListItem *AItem) const;

    TJOVDLDataListItem *ActiveItem() const { return FActiveItem; }
    // The same item again is ignored; otherwise it becomes active with its position, then
    // OnActiveChange and the image request.
    void SetActiveItem(TJOVDLDataListItem *Value);
    int ActiveItemIndex() const;
    // Below -1 or not below Count is ignored; otherwise the item at the position (none for -1)
    // becomes active, then OnActiveChange (also for the same item) and the image request.
    void SetActiveItemIndex(int Value);
    TJOVDLDataListSortOrder SortOrder() const { return FSortOrder; }
    // Keeps the active item and moves its index to its place in the new order; no event.
    void SetSortOrder(TJOVDLDataListSortOrder Value);
    bool QueryImageOnActiveChange() const { return FQueryImageOnActiveChange; }
    void SetQueryImageOnActiveChange(bool v) { FQueryImageOnActiveChange = v; }
    // Keywords of the listed images with use counts (filled by the catalogue query).
    TJOVDLKeywordList *Keywords() const { return FKeywords.get(); }

    void NavFirst();
    void NavPrev();
    void NavNext();
    void NavLast();
    // Active position + aDiff, clamped to the list.
    void NavGoto(int aDiff);

    // Selection: no events, the callers repaint.
    void SetSelected();
    // Shift-click: with an active item and an item at ANewIndex, every item between both positions
    // gets the opposite of that item's mark.
    void SelectedMulti(int AOldIndex, int ANewIndex);
    void SetSelectedAll();
    void SetSelectedNone();
    void RemoveSelection();
    int SelectionCount() const;
    // Every item is evaluated again by the next filter pass.
    void SetNeedFilterUpdateAll();

    // Bound to every item's sort-value event: re-files the item, keeps the active index and raises
    // OnRefresh. Ignored unless the sender is an item of this list.
    void DoOnChangeSortValue(TObject *ASender, TJOVDLDataListSortIndexName ASortIndexName);

    TNotifyEvent OnActiveChange;   // sender: the list
    TNotifyEvent OnChange;         // sender: the query, after a list request was handed over
    TNotifyEvent OnKeywordsChange; // sender: the catalogue query
    TNotifyEvent OnRefresh;        // items changed in place
    TOnUpdateDataEvent OnUpdateData;

private:
    // An entry of the identifier order, kept by value so that comparing two digests reads no
    // memory beyond the list itself. A digest is kept as its number only (small entries move
    // quickly when one is filed in between), any other identifier as its text.
    struct RawEntry
    {
        std::unique_ptr<TJOVDLDataListItem> Item;
        std::uint64_t Hi = 0; // a digest (32 digits) as a number, when Packed
        std::uint64_t Lo = 0;
        std::unique_ptr<QString> Text; // the identifier as filed, unless Packed
        bool CodeOrder = false;        // compared by character codes with other such identifiers
        bool Packed = false;           // a digest: its number orders it as its character codes do
    };
    // The digests of the items waiting to be filed in the identifier order (see FWaiting): an
    // open table kept at most half full, so that a second delivery of a waiting identifier is
    // refused without a search of the waiting items.
    class WaitingDigests
    {
    public:
        // The digest that marks a free slot; an identifier with this digest is filed at once.
        static bool IsFreeMark(const RawEntry &AEntry)
        {
            return AEntry.Hi == kFree && AEntry.Lo == kFree;
        }
        // False when the digest is there already; it is there afterwards.
        bool Insert(std::uint64_t AHi, std::uint64_t ALo);
        void Clear();

    private:
        static constexpr std::uint64_t kFree = ~std::uint64_t(0);
        std::vector<std::array<std::uint64_t, 2>> FSlots; // {kFree, kFree}: free
        size_t FUsed = 0;
    };
    static RawEntry MakeEntry(const QString &AIdentifier,
                              std::unique_ptr<TJOVDLDataListItem> AItem = nullptr);
    // The identifier as filed; a digest's digits are written into ABuffer.
    static QStringView EntryText(const RawEntry &AEntry, char16_t (&ABuffer)[32]);
    // Negative when A sorts first.
    static int CompareEntries(const RawEntry &A, const RawEntry &B);
    // First raw index whose identifier does not sort below AIdentifier; found when equal.
    bool FindRawKey(const QString &AIdentifier, int &AIndex) const;
    // The same among the filed entries only (FItems), waiting ones left where they are.
    bool FindRawKey(const RawEntry &AProbe, int &AIndex) const;
    // Files the waiting items in the identifier order: a few one by one, many sorted together
    // and merged with the filed ones in one pass.
    void Settle() const;
    // Every item, filed and waiting, in no particular order.
    template <typename F> void ForEachItem(F AVisit) const
    {
        FItems.ForEach([&](const RawEntry &e) { AVisit(e.Item.get()); });
        for (const RawEntry &e : FWaiting)
            AVisit(e.Item.get());
    }
    // Binds the item's events and files it in the sort indices (AIdentCodeOrder: whether its
    // identifier compares by its character codes).
    void Register(TJOVDLDataListItem *AItem, bool AIdentCodeOrder);
    // DoOnChangeSortValue for a listed item whose record is known.
    void ChangeSortValueOf(TJOVDLDataListSortIndices::Record *ARecord,
                           TJOVDLDataListSortIndexName ASortIndexName);
    // After an item's entries were marked: the active index is worked out anew, OnRefresh.
    void SortValueChanged();
    void RequestImage();
    // Frees every item; the identifier order is empty afterwards.
    void FreeItems();

    TJOVDLQueryOwner *FOwner; // not owned
    // Identifier order. Kept in blocks: items handed over in any order are filed in O(log n) each.
    // Filing an item moves half a block of entries on average: small blocks keep that short.
    mutable TJOVDLBlockVector<RawEntry, 128> FItems;
    // Items added one by one whose identifier is a digest wait here, in the order they came,
    // until the identifier order is next read (Settle): then they are sorted once, by their
    // numbers, and merged in. A list handed over in any order so costs one sort of small entries
    // instead of a search and a block move per item. Filing an item whose identifier is no
    // digest files the waiting ones first.
    mutable std::vector<RawEntry> FWaiting;
    mutable WaitingDigests FWaitingDigests;
    std::unique_ptr<TJOVDLDataListSortIndices> FSortIndices;
    std::unique_ptr<TJOVDLKeywordList> FKeywords;
    TJOVDLDataListSortOrder FSortOrder = soNameAsc;
    TJOVDLDataListItem *FActiveItem = nullptr; // not owned: one of the items
    // The active item's position, worked out when asked for after a change moved items (so that a
    // run of changes re-files the indices once, not once per change).
    mutable int FActiveItemIndex = -1;
    mutable bool FActiveItemIndexStale = false;
    bool FQueryImageOnActiveChange = true;
    int FClears = 0;
};
