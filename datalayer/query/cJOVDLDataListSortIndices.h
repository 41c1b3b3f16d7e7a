#pragma once

#include "cJOVDLBlockVector.h"
#include "cJOVDLDataListCollation.h"
#include "claObject.h"
#include "uJOVDLTypes.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TJOVDLDataListItem;
class TJOVDLSortValues;

// The key texts of one sort index, written one behind the other into large blocks: filing many
// keys takes a block now and then instead of a buffer per key, and keys written together lie
// together in memory. A block whose texts are all given back is used again; blocks are freed when
// they are not needed any more (Clear, or more spare ones than in use).
class TJOVDLDataListKeyStore
{
public:
    TJOVDLDataListKeyStore() = default;
    TJOVDLDataListKeyStore(const TJOVDLDataListKeyStore &) = delete;
    TJOVDLDataListKeyStore &operator=(const TJOVDLDataListKeyStore &) = delete;

    // Room for a text of ASize (at least one) characters; ABlock receives the number of its block.
    char16_t *Take(qsizetype ASize, std::int32_t &ABlock);
    // A text of ASize characters in block ABlock is no longer used.
    void Release(std::int32_t ABlock, qsizetype ASize);
    // Whether the blocks in use hold much more given-back text than used text: then the keys
    // should be written anew, close together (see Index::Compact).
    bool Wasteful() const;
    void Clear();

private:
    struct Block
    {
        std::unique_ptr<char16_t[]> Text;
        qsizetype Capacity = 0;
        qsizetype Used = 0; // characters handed out, from the start
        qsizetype Live = 0; // of those, characters not given back
    };
    static constexpr qsizetype kBlockSize = 32768;
    std::vector<Block> FBlocks;
    std::vector<std::int32_t> FSpare; // blocks without texts, ready to be used again
    std::int32_t FCurrent = -1;       // the block texts are written into
    qsizetype FLive = 0;              // characters of all texts not given back
    qsizetype FHeld = 0;              // capacity of the blocks in use (not spare)
};

// One entry of a sort index: the key text under which a list item stands (kept in the index's
// key store).
class TJOVDLDataListSortIndicesItem
{
public:
    TJOVDLDataListSortIndicesItem() = default;
    TJOVDLDataListSortIndicesItem(const TJOVDLDataListSortIndicesItem &) = delete;
    TJOVDLDataListSortIndicesItem &operator=(const TJOVDLDataListSortIndicesItem &) = delete;

    TJOVDLDataListItem *ItemLink() const { return FItemLink; }
    // Binds the entry to the item, which keeps its sort values and its identifier while it is
    // listed; the entry has no key yet. AIdentCodeOrder: whether the item's identifier compares
    // by its character codes (JOVDLListIsCodeOrderKey, asked once for the item's three entries).
    void SetItemLink(TJOVDLDataListItem *AItemLink, bool AIdentCodeOrder);
    // The item's sort values (kept beside the item, so that keying reads them without the item).
    const TJOVDLSortValues *Values() const { return FValues; }
    QStringView Key() const { return QStringView(FText, FSize); }
    // The item's identifier as the key ends in it, when the entry has a key (every key ends in
    // the identifier); empty otherwise.
    QStringView KeyIdentifier() const
    {
        return FSize >= FIdentSize && FText ? QStringView(FText + FSize - FIdentSize, FIdentSize)
                                            : QStringView();
    }

    // The first-level places of the key's first characters, packed so that comparing two heads
    // as numbers compares the places in order (see JOVDLListPrimaryRanks); valid when HasHead.
    // A key with collation bytes of kind SortKey has their first 32 bytes here instead, filled
    // up with the identifier where it compares by its codes.
    using Head = std::array<std::uint64_t, 4>;
    // What the bytes kept beside the key are (see Collation).
    enum class CollationKind : std::uint8_t {
        None,    // nothing: two keys are compared by the collation itself
        Places,  // the first-level place of every character of the key, one byte each
        SortKey, // the digits and dashes the key starts with (date, filter value) as they are,
                 // then the collation's first-level weights of the title and its dash
    };
    // The bytes a key is compared by, written beside it.
    struct Collation
    {
        const std::uint8_t *Bytes = nullptr;
        std::int32_t Size = 0;
        CollationKind Kind = CollationKind::None;
        std::uint8_t PrefixSize = 0; // characters before the title
    };
    // Writes the text into AStore as the entry's key, with its head (AHasHead: every character
    // of the text has a place of its own) and its collation bytes; what it held before is given
    // back.
    void SetKey(TJOVDLDataListKeyStore &AStore, QStringView AKey, const Head &AHead, bool AHasHead,
                const Collation &ACollation);
    // Replaces the collation bytes of the key the entry has.
    void SetCollation(TJOVDLDataListKeyStore &AStore, const Collation &ACollation);
    Collation KeyCollation() const
    {
        return {reinterpret_cast<const std::uint8_t *>(FColl), FCollSize, FCollKind, FPrefixSize};
    }
    // Characters of the item's identifier, which ends every key.
    std::int32_t IdentSize() const { return FIdentSize; }
    // Whether the identifier compares with other such identifiers by its character codes.
    bool IdentCodeOrder() const { return FIdentCodeOrder; }
    // Gives the key back to AStore; the entry has an empty key afterwards.
    void DropKey(TJOVDLDataListKeyStore &AStore);

    // Key order, then the exact text, then the item: a total order even if the collation calls two
    // texts equal. Where both keys carry collation bytes of one kind, the bytes decide the key
    // order (the places only where they differ); otherwise the collation is asked.
    static bool Less(const TJOVDLDataListSortIndicesItem *A,
                     const TJOVDLDataListSortIndicesItem *B);

    const Head &KeyHead() const { return FHead; }
    bool HasHead() const { return FHasHead; }

private:
    // Writes the collation bytes into AStore beside the key the entry holds, giving back the
    // ones it held; a sort key's bytes make the head.
    void PutCollation(TJOVDLDataListKeyStore &AStore, const Collation &ACollation);

    TJOVDLDataListItem *FItemLink = nullptr;   // not owned
    const TJOVDLSortValues *FValues = nullptr; // the item's
    const char16_t *FText = nullptr;           // in the key store's block FBlock
    std::int32_t FSize = 0;
    std::int32_t FBlock = -1;
    // The places of the key's first 32 characters (zero behind a shorter key), when every
    // character of the key has a place of its own; the rest is looked up when two heads tie.
    Head FHead{};
    std::int32_t FIdentSize = 0;     // characters of the item's identifier
    const char16_t *FColl = nullptr; // the collation bytes, in the key store's block FCollBlock
    std::int32_t FCollSize = 0;      // in bytes
    std::int32_t FCollBlock = -1;
    CollationKind FCollKind = CollationKind::None;
    std::uint8_t FPrefixSize = 0;
    bool FIdentCodeOrder = false; // the identifier compares with others by its character codes

public:
    // Where the entry stands: in its index under its key, and whether its key must be built again.
    bool Filed = false;
    bool Pending = false;

private:
    bool FHasHead = false;
};

// The three sort indices of an image list (title, date, filter value). Each item stands in every
// index under a key built from its sort values:
//   title:  upper-cased title "-" identifier
//   date:   "yyyy-mm-dd" "-" "hh-nn-ss-zzzz" "-" upper-cased title "-" identifier
//   filter: 999999 minus the filter value as six digits "-" upper-cased title "-" identifier
// (upper-casing changes the letters a-z only). Ascending orders read an index from the front,
// descending ones from the back.
//
// Each entry remembers the key it was filed under, so re-keying after a change finds the old entry
// by what was filed, not by reconstructing old values.
//
// Beside each key lie the bytes it is compared by, worked out once when the key is written: while
// every key of an index is made of characters with a first-level place of their own (Latin-1 in
// most locales), the places of all its characters; once a key with other characters comes in
// (Polish, Cyrillic, Japanese titles), for every key of that index its leading digits and dashes
// and the collation's first-level weights of its title and the dash behind it (worked out once
// per title: the date and filter keys take them from the title key). Comparing two keys then
// mostly compares bytes; the collation is asked only where those bytes cannot decide (equal
// places throughout; one title's weights beginning the other's, as with "A" and "A-B"), or where
// the collation makes no such weights.
//
// Filing is deferred: adding an item or changing its values only marks its entries, and the next
// read of an order (Get, IndexOf) files what is marked in that order's index; Delete files all
// three. An order nobody looks at costs nothing until it is shown. A few marked entries are moved
// one by one; many (a list handed over, a filter pass, a new title for every item) are re-keyed
// together, sorted once and merged with the rest, so that both cost O(n log n). Either way the
// order is the one that filing each change at once gives: the keys decide it alone.
//
// Thread contract: main thread only.
class TJOVDLDataListSortIndices : public TObject
{
public:
    TJOVDLDataListSortIndices();
    ~TJOVDLDataListSortIndices() override;
    TJOVDLDataListSortIndices(const TJOVDLDataListSortIndices &) = delete;
    TJOVDLDataListSortIndices &operator=(const TJOVDLDataListSortIndices &) = delete;

    // The three entries of one item; they stay where they are while the item is listed. Callers
    // keep it only as a handle on the item's entries (see AddIndices).
    struct Record
    {
        TJOVDLDataListSortIndicesItem E[3];
    };

    // Enters the item's three keys; an item already entered is re-keyed instead. Returns the
    // item's record (none for no item), valid until the item is deleted or the indices cleared.
    Record *AddIndices(TJOVDLDataListItem *AItem);
    // The same where the caller knows whether the item's identifier compares by its character
    // codes (JOVDLListIsCodeOrderKey): the identifier is not read for it.
    Record *AddIndices(TJOVDLDataListItem *AItem, bool AIdentCodeOrder);
    // Moves the item to the place its current values give: a title change in all three indices
    // (the title is part of every key), a date or filter change in its own. Unknown items are
    // ignored (false).
    bool ChangeSortValue(TJOVDLDataListItem *AItem, TJOVDLDataListSortIndexName ASortIndexName);
    // The same through the record AddIndices gave for the item: no search for the item.
    void ChangeSortValue(Record *ARecord, TJOVDLDataListSortIndexName ASortIndexName);
    // Removes the item's entries; unknown items are ignored.
    void Delete(const TJOVDLDataListItem *AItem);
    void Clear();
    int Count() const { return int(FRecords.size()); }
    bool Contains(const TJOVDLDataListItem *AItem) const { return FRecords.contains(AItem); }
    // The item at a position of the order, none outside.
    TJOVDLDataListItem *Get(int AIndex, TJOVDLDataListSortOrder ASortOrder) const;
    // The item's position in the order, -1 when it is not entered.
    int IndexOf(const TJOVDLDataListItem *AItem, TJOVDLDataListSortOrder ASortOrder) const;

    // The key of the item in that index, from its current sort values and identifier.
    static QString BuildKey(const TJOVDLDataListItem *AItem,
                            TJOVDLDataListSortIndexName AIndexName);
    // The same key written into AKey, whose buffer is reused.
    static void BuildKey(const TJOVDLDataListItem *AItem, TJOVDLDataListSortIndexName AIndexName,
                         QString &AKey);

private:
    using Entry = TJOVDLDataListSortIndicesItem;
    // Working memory of a flush, kept between flushes (one flush runs at a time): filing a large
    // list again takes no fresh memory.
    struct Scratch
    {
        // An entry of the run with its head beside it, so that sorting mostly reads no entry.
        struct Sorted
        {
            Entry::Head Head;
            Entry *E;
            std::int32_t Size;       // of the key's places or bytes
            std::uint8_t PrefixSize; // when Weighed
            bool HasHead;            // a head of places
            bool Weighed;            // a head of the key's bytes in an index of sort keys
            bool IdentCodeOrder;     // the item's identifier compares by its codes
        };
        // The key being built: its text and the places of its characters (zero behind the
        // text, so that the first 32 always make a head).
        std::vector<char16_t> Text;
        std::vector<std::uint8_t> Places;
        std::vector<std::uint8_t> SortKey; // the bytes of a key in an index of sort keys
        int PrefixSize = 0;                // of the key built last
        std::vector<Entry *> Run;
        std::vector<Sorted> Sorting;
        std::vector<Entry *> Merged;
    };
    // One sorted index: entries in key order (not owned here) and the entries marked for filing.
    class Index
    {
    public:
        void Mark(Entry *AEntry);
        // Files every marked entry under the key its item's values give now.
        void Flush(TJOVDLDataListSortIndexName AName, Scratch &AScratch);
        void Remove(Entry *AEntry);
        // Removes the entry (when filed) and gives its key back: the entry leaves the index.
        void Forget(Entry *AEntry);
        int Position(const Entry *AEntry) const;
        Entry *At(int AIndex) const { return FEntries.At(AIndex); }
        void Clear()
        {
            FEntries.Clear();
            FMarked.clear();
            FStore.Clear();
            FSortKeys = false;
        }

    private:
        // The key the entry's item gives now, written into AScratch (Text, Places); AHasHead
        // tells whether every character has a place. Returns the text.
        static QStringView BuildEntryKey(const Entry *AEntry, TJOVDLDataListSortIndexName AName,
                                         Scratch &AScratch, Entry::Head &AHead, bool &AHasHead);
        // The bytes the key just built is to be compared by (in AScratch). A key without places
        // turns the index to sort keys, first for every key it holds and the run being filed.
        Entry::Collation CollationOf(const Entry *AEntry, TJOVDLDataListSortIndexName AName,
                                     QStringView AKey, bool AHasHead, Scratch &AScratch);
        void UseSortKeys(Scratch &AScratch);
        void Insert(Entry *AEntry);
        // Files the run of entries keyed anew (AScratch.Run) together: the rest keep their
        // order, the run is sorted once and merged in. The run's entries are not filed when this
        // starts; ARefiled of them stood in the index before.
        void Merge(Scratch &AScratch, size_t ARefiled);
        // Sorts entries whose places or bytes agree in their first AFrom: the heads of the next
        // 32 decide where they can. Where every head is all places, or all bytes of sort keys,
        // the entries are sorted by their heads alone, and those with equal heads by the next
        // 32; so a long start shared by many keys costs a pass over them, not the entry's own
        // bytes for every comparison. Otherwise the entries decide where the heads cannot.
        static void SortFrom(Scratch::Sorted *AFirst, Scratch::Sorted *ALast, std::int32_t AFrom);
        // When the store holds much given-back text: every filed key is written anew, in index
        // order, and the blocks it stood in are freed for use.
        void Compact();

        TJOVDLBlockVector<Entry *> FEntries;
        std::vector<Entry *> FMarked;
        TJOVDLDataListKeyStore FStore;
        bool FSortKeys = false; // every key carries the collation's sort key
    };
    static int IndexOfName(TJOVDLDataListSortOrder ASortOrder);
    static bool Descending(TJOVDLDataListSortOrder ASortOrder);
    // Files what is marked, in every index.
    void Flush() const;

    // A record for the item, taken from the pool; its entries are unfiled and unmarked.
    Record *TakeRecord(TJOVDLDataListItem *AItem, bool AIdentCodeOrder);

    mutable std::array<Index, 3> FIndex; // title, date, filter
    mutable Scratch FScratch;
    QHash<const TJOVDLDataListItem *, Record *> FRecords; // records not owned: the pool's
    // The records, allocated in chunks so that filing an item allocates nothing of its own; the
    // records of deleted items wait in FFree for the next ones.
    std::vector<std::unique_ptr<Record[]>> FChunks;
    std::vector<Record *> FFree;
};
