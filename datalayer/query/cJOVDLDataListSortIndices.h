#pragma once

#include "cJOVDLBlockVector.h"
#include "claObject.h"
#include "uJOVDLTypes.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TJOVDLDataListItem;

// The collation of the image list and its indices: the user's locale, case ignored (the order of
// the platform's case-insensitive string lists). Negative when A sorts first. Two identifiers
// (upper-case hexadecimal digits) are compared by their character codes where that gives the
// collation's order, which is checked once per thread.
int JOVDLListCompare(const QString &A, const QString &B);
// The same order, always through the collation.
int JOVDLListCollatorCompare(const QString &A, const QString &B);
// Whether the text is one whose order against every other such text is that of the character
// codes (an identifier, where this thread's collation agrees); JOVDLListCompare of two of them
// equals QString::compare.
bool JOVDLListIsCodeOrderKey(const QString &A);
// The places of the text's characters in the first level of this thread's collation (the letter,
// ignoring accents and case), one byte each, for texts made only of characters that have one such
// place of their own: Latin-1 letters, digits and signs in most locales, checked once per thread
// against the collation by every text of one or two of them. Where the places of two such texts
// differ they decide the collation's order (the first differing place does); where they are
// equal, the collation must be asked. False, and ARanks empty, for any other text.
bool JOVDLListPrimaryRanks(const QString &A, std::string &ARanks);

// One entry of a sort index: the key text under which a list item stands.
class TJOVDLDataListSortIndicesItem : public TObject
{
public:
    TJOVDLDataListSortIndicesItem(TJOVDLDataListItem *AItemLink, const QString &AKey);
    TJOVDLDataListSortIndicesItem(const TJOVDLDataListSortIndicesItem &) = delete;
    TJOVDLDataListSortIndicesItem &operator=(const TJOVDLDataListSortIndicesItem &) = delete;

    TJOVDLDataListItem *ItemLink() const { return FItemLink; }
    void SetItemLink(TJOVDLDataListItem *AItemLink) { FItemLink = AItemLink; }
    const QString &Key() const { return FKey; }
    // Copies the text into the entry's own buffer, which is kept between keys: re-keying an entry
    // allocates only when the new key is longer than any before.
    void SetKey(const QString &AKey);

    // Key order, then the exact text, then the item: a total order even if the collation calls two
    // texts equal.
    static bool Less(const TJOVDLDataListSortIndicesItem *A,
                     const TJOVDLDataListSortIndicesItem *B);

    // The first-level places of the key's first characters, packed so that comparing two heads
    // as numbers compares the places in order (see JOVDLListPrimaryRanks); valid when HasHead.
    using Head = std::array<std::uint64_t, 4>;
    const Head &KeyHead() const { return FHead; }
    bool HasHead() const { return FHasHead; }

    // Where the entry stands: in its index under FKey, and whether its key must be built again.
    bool Filed = false;
    bool Pending = false;

private:
    TJOVDLDataListItem *FItemLink; // not owned
    QString FKey;
    // The places of the key's first 32 characters (zero behind a shorter key), when every
    // character of the key has a place of its own; the rest is looked up when two heads tie.
    Head FHead{};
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
        Record()
            : E{TJOVDLDataListSortIndicesItem(nullptr, QString()),
                TJOVDLDataListSortIndicesItem(nullptr, QString()),
                TJOVDLDataListSortIndicesItem(nullptr, QString())}
        {}
        TJOVDLDataListSortIndicesItem E[3];
    };

    // Enters the item's three keys; an item already entered is re-keyed instead. Returns the
    // item's record (none for no item), valid until the item is deleted or the indices cleared.
    Record *AddIndices(TJOVDLDataListItem *AItem);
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
            bool HasHead;
        };
        QString Key;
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
        int Position(const Entry *AEntry) const;
        Entry *At(int AIndex) const { return FEntries.At(AIndex); }
        void Clear()
        {
            FEntries.Clear();
            FMarked.clear();
        }

    private:
        void Insert(Entry *AEntry);
        // Files the run of entries keyed anew (AScratch.Run) together: the rest keep their
        // order, the run is sorted once and merged in. The run's entries are not filed when this
        // starts; ARefiled of them stood in the index before.
        void Merge(Scratch &AScratch, size_t ARefiled);

        TJOVDLBlockVector<Entry *> FEntries;
        std::vector<Entry *> FMarked;
    };
    static int IndexOfName(TJOVDLDataListSortOrder ASortOrder);
    static bool Descending(TJOVDLDataListSortOrder ASortOrder);
    // Files what is marked, in every index.
    void Flush() const;

    // A record for the item, taken from the pool; its entries are unfiled and unmarked.
    Record *TakeRecord(TJOVDLDataListItem *AItem);

    mutable std::array<Index, 3> FIndex; // title, date, filter
    mutable Scratch FScratch;
    QHash<const TJOVDLDataListItem *, Record *> FRecords; // records not owned: the pool's
    // The records, allocated in chunks so that filing an item allocates nothing of its own; the
    // records of deleted items wait in FFree for the next ones.
    std::vector<std::unique_ptr<Record[]>> FChunks;
    std::vector<Record *> FFree;
};
