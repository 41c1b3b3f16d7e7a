#include "cJOVDLDataListSortIndices.h"

#include "cJOVDLDataListItem.h"

#include <QDate>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

constexpr std::int64_t kMSecsPerDay = 86400000;

// Two byte strings in the order of their bytes, a shorter one first where it begins the other.
int CompareBytes(const std::uint8_t *A, std::int32_t ASize, const std::uint8_t *B,
                 std::int32_t BSize, std::int32_t AFrom = 0)
{
    const std::int32_t n = std::min(ASize, BSize);
    if (AFrom < n)
        if (const int c = std::memcmp(A + AFrom, B + AFrom, size_t(n - AFrom)))
            return c;
    return ASize < BSize ? -1 : ASize > BSize ? 1 : 0;
}

// The first 32 bytes of a key's bytes in an index of sort keys, packed as a head; behind bytes
// shorter than that the characters of an identifier that compares by its codes (hexadecimal
// digits: one byte each), then zero.
TJOVDLDataListSortIndicesItem::Head PackWeighedHead(const std::uint8_t *ABytes, std::int32_t ASize,
                                                    QStringView AIdent)
{
    std::uint8_t bytes[32] = {};
    const std::int32_t n = std::min<std::int32_t>(ASize, 32);
    std::copy_n(ABytes, n, bytes);
    for (qsizetype i = 0; n + i < 32 && i < AIdent.size(); ++i)
        bytes[n + i] = std::uint8_t(AIdent[i].unicode());
    TJOVDLDataListSortIndicesItem::Head head;
    for (size_t w = 0; w < head.size(); ++w) {
        std::uint64_t v = 0;
        std::memcpy(&v, bytes + 8 * w, sizeof v);
        if constexpr (std::endian::native == std::endian::little)
            v = __builtin_bswap64(v);
        head[w] = v;
    }
    return head;
}

// Two heads of keys' bytes in an index of sort keys (of ASize and BSize bytes, with starts of one
// length; AIdents: both identifiers compare by their codes and stand in the heads behind the
// bytes): the sign where they differ within both keys' bytes, or, behind bytes equal throughout,
// within the identifiers (see JOVDLCompareWeighed); 0 where the rest must decide.
int CompareWeighedHeads(const TJOVDLDataListSortIndicesItem::Head &A, std::int32_t ASize,
                        const TJOVDLDataListSortIndicesItem::Head &B, std::int32_t BSize,
                        bool AIdents)
{
    for (size_t w = 0; w < A.size(); ++w) {
        if (A[w] == B[w])
            continue;
        const auto at = std::int32_t(8 * w) + std::countl_zero(A[w] ^ B[w]) / 8;
        if (at >= std::min(ASize, BSize) && !(AIdents && ASize == BSize))
            return 0; // behind the end of one of them
        return A[w] < B[w] ? -1 : 1;
    }
    return 0;
}

// Two packed heads word by word (a call to memcmp costs more than the four words).
int CompareHeads(const TJOVDLDataListSortIndicesItem::Head &A,
                 const TJOVDLDataListSortIndicesItem::Head &B)
{
    for (size_t i = 0; i < A.size(); ++i)
        if (A[i] != B[i])
            return A[i] < B[i] ? -1 : 1;
    return 0;
}

struct TDecodedDateTime
{
    int year, month, day, hour, minute, second, msec;
};

// Days since 30 December 1899 and the fraction of the day, as the date-time values count.
TDecodedDateTime DecodeDateTime(double v)
{
    double days = std::trunc(v);
    std::int64_t ms = std::llround(std::fabs(v - days) * double(kMSecsPerDay));
    if (ms >= kMSecsPerDay) { // rounded up to the next midnight
        ms -= kMSecsPerDay;
        days += v < 0 ? -1 : 1;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    // From 1 January of the year 1 (day -693593) to 31 December 9999 (day 2958465), the
    // Gregorian calendar counted in whole 400-year cycles; outside, the platform's date.
    if (days >= -693593 && days <= 2958465) {
        // Days since 1 March of the year 0, so that the leap day ends a year.
        const std::int64_t z = std::int64_t(days) + 693593 + 306;
        const std::int64_t era = z / 146097;
        const std::int64_t doe = z - era * 146097; // day of the 400-year cycle
        const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100); // from 1 March
        const std::int64_t mp = (5 * doy + 2) / 153;                      // month from March
        day = int(doy - (153 * mp + 2) / 5 + 1);
        month = int(mp < 10 ? mp + 3 : mp - 9);
        year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
    } else {
        QDate(1899, 12, 30).addDays(std::int64_t(days)).getDate(&year, &month, &day);
    }
    const int t = int(ms);
    return {year, month, day, t / 3600000, t / 60000 % 60, t / 1000 % 60, t % 1000};
}

// At least ADigits digits, as "%.Nd" writes them (a minus sign before the digits), then a dash;
// returns the characters written (at most 13).
int PutDigits(char16_t *AOut, int AValue, int ADigits)
{
    char buffer[16];
    const std::int64_t v = AValue;
    std::uint64_t u = v < 0 ? std::uint64_t(-v) : std::uint64_t(v);
    int n = 0;
    do {
        buffer[n++] = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    while (n < ADigits)
        buffer[n++] = '0';
    int written = 0;
    if (v < 0)
        AOut[written++] = u'-';
    while (n > 0)
        AOut[written++] = char16_t(buffer[--n]);
    AOut[written++] = u'-';
    return written;
}

// What the date and filter keys have before the upper-cased title (see BuildKey), at most 7
// numbers of 13 characters; returns the characters written (none for the title key).
int KeyPrefix(const TJOVDLSortValues *AValues, TJOVDLDataListSortIndexName AIndexName,
              char16_t *AOut)
{
    int size = 0;
    switch (AIndexName) {
    case sinTitel:
        break;
    case sinDate: {
        const TDecodedDateTime d = DecodeDateTime(AValues->Datum());
        // "yyyy-mm-dd-hh-nn-ss-zzzz-", as "%.4d-%.2d-..." would write it.
        if (d.year >= 0 && d.year <= 9999) {
            // Every number fits its width (the year too): two digits at a time.
            auto pair = [&](int AValue) {
                AOut[size++] = char16_t(u'0' + AValue / 10);
                AOut[size++] = char16_t(u'0' + AValue % 10);
            };
            for (const int v : {d.year / 100, d.year % 100, -1, d.month, -1, d.day, -1, d.hour, -1,
                                d.minute, -1, d.second, -1, d.msec / 100, d.msec % 100, -1}) {
                if (v < 0)
                    AOut[size++] = u'-';
                else
                    pair(v);
            }
            break;
        }
        const std::pair<int, int> parts[] = {{d.year, 4},   {d.month, 2},  {d.day, 2}, {d.hour, 2},
                                             {d.minute, 2}, {d.second, 2}, {d.msec, 4}};
        for (const auto &[value, digits] : parts)
            size += PutDigits(AOut + size, value, digits);
        break;
    }
    case sinFilter:
        size = PutDigits(AOut, int(999999 - std::int64_t(AValues->Filter())), 6);
        break;
    }
    return size;
}

// A head from the places of a key's first 32 characters, one byte each in order: byte i goes to
// word i / 8, the earlier bytes into the higher bits.
TJOVDLDataListSortIndicesItem::Head PackHead(const std::uint8_t *APlaces)
{
    TJOVDLDataListSortIndicesItem::Head head;
    for (size_t w = 0; w < head.size(); ++w) {
        std::uint64_t v = 0;
        std::memcpy(&v, APlaces + 8 * w, sizeof v);
        if constexpr (std::endian::native == std::endian::little)
            v = __builtin_bswap64(v);
        head[w] = v;
    }
    return head;
}

// The date and filter keys end in the title key. While the item's title entry stands filed and
// unmarked, its key is the one the item's title and identifier give now (an identifier never
// changes while the item is listed), so those keys are built from it: the title and identifier
// need not be read and upper-cased again, nor their places looked up.
const TJOVDLDataListSortIndicesItem *CurrentTitleEntry(const TJOVDLDataListSortIndicesItem *AEntry,
                                                       TJOVDLDataListSortIndexName AName)
{
    if (AName == sinTitel)
        return nullptr;
    // The entries of an item's record lie in index order, the title entry first.
    const TJOVDLDataListSortIndicesItem *title = AEntry - int(AName);
    return title->Filed && !title->Pending ? title : nullptr;
}

} // namespace

// ---- TJOVDLDataListKeyStore ----------------------------------------------------------------

char16_t *TJOVDLDataListKeyStore::Take(qsizetype ASize, std::int32_t &ABlock)
{
    if (FCurrent < 0 ||
        FBlocks[size_t(FCurrent)].Used + ASize > FBlocks[size_t(FCurrent)].Capacity) {
        // The block written so far stays in use while texts in it are; one without any is spare.
        if (FCurrent >= 0 && FBlocks[size_t(FCurrent)].Live == 0) {
            FBlocks[size_t(FCurrent)].Used = 0;
            FHeld -= FBlocks[size_t(FCurrent)].Capacity;
            FSpare.push_back(FCurrent);
        }
        if (!FSpare.empty()) {
            FCurrent = FSpare.back();
            FSpare.pop_back();
        } else {
            FCurrent = std::int32_t(FBlocks.size());
            FBlocks.emplace_back();
        }
        Block &block = FBlocks[size_t(FCurrent)];
        // A text longer than a block gets a block of its own size, which is not kept spare.
        const qsizetype capacity = std::max(kBlockSize, ASize);
        if (block.Capacity != capacity) {
            block.Text = std::make_unique_for_overwrite<char16_t[]>(size_t(capacity));
            block.Capacity = capacity;
        }
        block.Used = 0;
        block.Live = 0;
        FHeld += capacity;
    }
    Block &block = FBlocks[size_t(FCurrent)];
    char16_t *text = block.Text.get() + block.Used;
    block.Used += ASize;
    block.Live += ASize;
    FLive += ASize;
    ABlock = FCurrent;
    return text;
}

void TJOVDLDataListKeyStore::Release(std::int32_t ABlock, qsizetype ASize)
{
    Block &block = FBlocks[size_t(ABlock)];
    block.Live -= ASize;
    FLive -= ASize;
    if (block.Live > 0)
        return;
    if (ABlock == FCurrent) {
        block.Used = 0; // nothing written in it is used any more: write from its start again
        return;
    }
    FHeld -= block.Capacity;
    block.Used = 0;
    // Spare blocks beyond those in use are freed (and so is a block of one long text).
    if (block.Capacity != kBlockSize || qsizetype(FSpare.size()) * kBlockSize > FHeld) {
        block.Text.reset();
        block.Capacity = 0;
    }
    FSpare.push_back(ABlock);
}

bool TJOVDLDataListKeyStore::Wasteful() const
{
    return FHeld > 2 * FLive + 4 * kBlockSize;
}

void TJOVDLDataListKeyStore::Clear()
{
    FBlocks.clear();
    FSpare.clear();
    FCurrent = -1;
    FLive = 0;
    FHeld = 0;
}

// ---- TJOVDLDataListSortIndicesItem -----------------------------------------------------------

void TJOVDLDataListSortIndicesItem::SetItemLink(TJOVDLDataListItem *AItemLink, bool AIdentCodeOrder)
{
    FItemLink = AItemLink;
    FValues = AItemLink ? AItemLink->SortValues() : nullptr;
    FIdentSize = AItemLink ? std::int32_t(AItemLink->Identifier().size()) : 0;
    FIdentCodeOrder = AItemLink && AIdentCodeOrder;
}

void TJOVDLDataListSortIndicesItem::SetKey(TJOVDLDataListKeyStore &AStore, QStringView AKey,
                                           const Head &AHead, bool AHasHead,
                                           const Collation &ACollation)
{
    const qsizetype size = AKey.size();
    char16_t *text = nullptr;
    std::int32_t block = -1;
    if (size > 0) {
        text = AStore.Take(size, block);
        std::copy_n(AKey.utf16(), size, text);
    }
    // The old text is given back only once the new collation bytes are written: they may come
    // from this entry itself (as may AHead), and a block without live texts may be freed.
    const std::int32_t oldBlock = FBlock;
    const std::int32_t oldSize = FSize;
    FText = text;
    FSize = std::int32_t(size);
    FBlock = block;
    FHead = AHead;
    FHasHead = AHasHead && size > 0;
    PutCollation(AStore, ACollation);
    if (oldBlock >= 0)
        AStore.Release(oldBlock, oldSize);
}

void TJOVDLDataListSortIndicesItem::SetCollation(TJOVDLDataListKeyStore &AStore,
                                                 const Collation &ACollation)
{
    PutCollation(AStore, ACollation);
}

void TJOVDLDataListSortIndicesItem::PutCollation(TJOVDLDataListKeyStore &AStore,
                                                 const Collation &ACollation)
{
    // Taken before the old bytes are given back: ACollation may hold them.
    const char16_t *coll = nullptr;
    std::int32_t collBlock = -1;
    const std::int32_t units = (ACollation.Size + 1) / 2;
    if (units > 0) {
        char16_t *room = AStore.Take(units, collBlock);
        std::memcpy(room, ACollation.Bytes, size_t(ACollation.Size));
        coll = room;
    }
    if (FCollBlock >= 0)
        AStore.Release(FCollBlock, (FCollSize + 1) / 2);
    if (ACollation.Kind == CollationKind::SortKey) {
        // The head holds the first of the key's bytes instead of places.
        FHead = PackWeighedHead(reinterpret_cast<const std::uint8_t *>(coll), ACollation.Size,
                                FIdentCodeOrder ? KeyIdentifier() : QStringView());
        FHasHead = false;
    }
    FColl = coll;
    FCollSize = ACollation.Size;
    FCollBlock = collBlock;
    FCollKind = ACollation.Kind;
    FPrefixSize = ACollation.PrefixSize;
}

void TJOVDLDataListSortIndicesItem::DropKey(TJOVDLDataListKeyStore &AStore)
{
    if (FBlock >= 0)
        AStore.Release(FBlock, FSize);
    if (FCollBlock >= 0)
        AStore.Release(FCollBlock, (FCollSize + 1) / 2);
    FText = nullptr;
    FSize = 0;
    FBlock = -1;
    FHead = Head{};
    FHasHead = false;
    FColl = nullptr;
    FCollSize = 0;
    FCollBlock = -1;
    FCollKind = CollationKind::None;
    FPrefixSize = 0;
}

bool TJOVDLDataListSortIndicesItem::Less(const TJOVDLDataListSortIndicesItem *A,
                                         const TJOVDLDataListSortIndicesItem *B)
{
    int c = 0;
    if (A->FHasHead && B->FHasHead)
        if (const int h = CompareHeads(A->FHead, B->FHead))
            return h < 0;
    const auto *a = reinterpret_cast<const std::uint8_t *>(A->FColl);
    const auto *b = reinterpret_cast<const std::uint8_t *>(B->FColl);
    if (A->FCollKind == CollationKind::SortKey && B->FCollKind == CollationKind::SortKey) {
        if (A->FPrefixSize == B->FPrefixSize)
            if (const int h = CompareWeighedHeads(A->FHead, A->FCollSize, B->FHead, B->FCollSize,
                                                  A->FIdentCodeOrder && B->FIdentCodeOrder))
                return h < 0;
        c = JOVDLCompareWeighed(
            {a, A->FCollSize, A->FPrefixSize, A->KeyIdentifier(), A->FIdentCodeOrder},
            {b, B->FCollSize, B->FPrefixSize, B->KeyIdentifier(), B->FIdentCodeOrder});
        if (c == 0)
            c = JOVDLListCollatorCompare(A->Key(), B->Key());
    } else if (A->FCollKind == CollationKind::Places && B->FCollKind == CollationKind::Places) {
        // Different first-level places decide as the collation would (the first 32 are the
        // heads, equal here); equal ones leave it to the collation (accents, case).
        c = CompareBytes(a, A->FCollSize, b, B->FCollSize, 32);
        if (c == 0 && A->Key() != B->Key())
            c = JOVDLListCollatorCompare(A->Key(), B->Key());
    } else {
        c = JOVDLListCompare(A->Key(), B->Key());
    }
    if (c == 0)
        c = A->Key().compare(B->Key());
    if (c != 0)
        return c < 0;
    return std::less<const TJOVDLDataListItem *>()(A->FItemLink, B->FItemLink);
}

// ---- Index ---------------------------------------------------------------------------------

namespace {

// Keying many entries reads, for each, the entry, the item's sort values, its title and the old
// key, scattered over the heap: waiting for each of them in turn costs more than building the
// key. So the memory of the entries a few steps ahead is asked for early, one link of the chain
// per step, each link read only once the step before brought it in.
void WarmAhead(const std::vector<TJOVDLDataListSortIndicesItem *> &AEntries, size_t AAt,
               TJOVDLDataListSortIndexName AName)
{
    const size_t count = AEntries.size();
    if (AAt + 16 < count)
        __builtin_prefetch(AEntries[AAt + 16]);
    if (AAt + 8 < count) {
        const TJOVDLDataListSortIndicesItem *entry = AEntries[AAt + 8];
        __builtin_prefetch(entry->Values());
        __builtin_prefetch(entry->Key().utf16());
        if (const auto *title = CurrentTitleEntry(entry, AName))
            __builtin_prefetch(title->Key().utf16());
        else if (entry->KeyIdentifier().isNull())
            __builtin_prefetch(entry->ItemLink()->Identifier().constData());
    }
    if (AAt + 4 < count && !CurrentTitleEntry(AEntries[AAt + 4], AName))
        __builtin_prefetch(AEntries[AAt + 4]->Values()->Titel().constData());
}

} // namespace

namespace {
// Up to this many re-keyed entries, or one in 64 of the index, are moved one by one (a search and
// a block move each); more are sorted together and merged in one pass over the index.
constexpr size_t kMoveOneByOne = 32;
} // namespace

void TJOVDLDataListSortIndices::Index::Mark(Entry *AEntry)
{
    if (AEntry->Pending)
        return;
    AEntry->Pending = true;
    FMarked.push_back(AEntry);
}

QStringView TJOVDLDataListSortIndices::Index::BuildEntryKey(const Entry *AEntry,
                                                            TJOVDLDataListSortIndexName AName,
                                                            Scratch &AScratch, Entry::Head &AHead,
                                                            bool &AHasHead)
{
    const TJOVDLSortValues *values = AEntry->Values();
    char16_t prefix[7 * 13];
    const int prefixSize = KeyPrefix(values, AName, prefix);
    const Entry *titleEntry = CurrentTitleEntry(AEntry, AName);
    const QString *title = nullptr;
    QStringView ident;
    qsizetype size = prefixSize;
    if (titleEntry) {
        size += titleEntry->Key().size();
    } else {
        title = &values->Titel();
        // A key already written ends in the identifier: reading it there spares a visit to the
        // item's own text.
        ident = AEntry->KeyIdentifier();
        if (ident.isNull())
            ident = AEntry->ItemLink()->Identifier();
        size += title->size() + 1 + ident.size();
    }
    std::vector<char16_t> &text = AScratch.Text;
    std::vector<std::uint8_t> &places = AScratch.Places;
    if (text.size() < size_t(size))
        text.resize(size_t(size) + 64);
    if (places.size() < size_t(size) + 32)
        places.resize(size_t(size) + 96);
    // The text and the places of its characters are written in one pass.
    const TJOVDLListPrimaryTable &table = JOVDLListPrimaryTable();
    char16_t *out = text.data();
    std::uint8_t *place = places.data();
    bool missing = !table.Usable;
    auto put = [&](char16_t c) {
        *out++ = c;
        const std::uint8_t rank = c < 256 ? table.Rank[c] : 0;
        *place++ = rank;
        missing |= rank == 0;
    };
    for (int i = 0; i < prefixSize; ++i)
        put(prefix[i]);
    if (titleEntry) {
        const QStringView key = titleEntry->Key();
        const Entry::Collation titleColl = titleEntry->KeyCollation();
        if (titleColl.Kind == Entry::CollationKind::Places && titleColl.Size == key.size()) {
            // The places of the title key are kept beside it.
            out = std::copy_n(key.utf16(), key.size(), out);
            place = std::copy_n(titleColl.Bytes, key.size(), place);
        } else {
            for (const QChar ch : key)
                put(ch.unicode());
        }
    } else {
        for (const QChar ch : *title) {
            const char16_t c = ch.unicode();
            put(c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
        }
        put(u'-');
        for (const QChar ch : ident)
            put(ch.unicode());
    }
    std::fill_n(place, 32, std::uint8_t(0));
    AScratch.PrefixSize = prefixSize;
    AHead = PackHead(places.data());
    AHasHead = !missing && size > 0;
    return QStringView(text.data(), size);
}

TJOVDLDataListSortIndicesItem::Collation
TJOVDLDataListSortIndices::Index::CollationOf(const Entry *AEntry,
                                              TJOVDLDataListSortIndexName AName, QStringView AKey,
                                              bool AHasHead, Scratch &AScratch)
{
    const auto prefixSize = std::uint8_t(AScratch.PrefixSize);
    if (!FSortKeys && !AHasHead && JOVDLTitleWeightsUsable())
        UseSortKeys(AScratch);
    if (FSortKeys) {
        // The date and filter keys take the title's weights from the title key, while it is
        // current and has them.
        const Entry *titleEntry = CurrentTitleEntry(AEntry, AName);
        const Entry::Collation title = titleEntry ? titleEntry->KeyCollation() : Entry::Collation{};
        const std::int32_t size =
            title.Kind == Entry::CollationKind::SortKey && title.PrefixSize == 0
                ? JOVDLJoinTitleWeights(AKey.left(prefixSize), title.Bytes, title.Size,
                                        AScratch.SortKey)
                : JOVDLTitleWeights(AKey, prefixSize, AEntry->IdentSize(), AScratch.SortKey);
        return {AScratch.SortKey.data(), size, Entry::CollationKind::SortKey, prefixSize};
    }
    if (AHasHead)
        return {AScratch.Places.data(), std::int32_t(AKey.size()), Entry::CollationKind::Places,
                prefixSize};
    return {nullptr, 0, Entry::CollationKind::None, prefixSize};
}

void TJOVDLDataListSortIndices::Index::UseSortKeys(Scratch &AScratch)
{
    FSortKeys = true;
    // Every key already written gets its bytes: those filed (or standing in the index while a
    // run is filed) and those of the run.
    std::vector<std::uint8_t> bytes;
    auto convert = [&](Entry *e) {
        const Entry::Collation coll = e->KeyCollation();
        if (coll.Kind == Entry::CollationKind::SortKey || e->Key().isEmpty())
            return;
        const std::int32_t size =
            JOVDLTitleWeights(e->Key(), coll.PrefixSize, e->IdentSize(), bytes);
        e->SetCollation(FStore,
                        {bytes.data(), size, Entry::CollationKind::SortKey, coll.PrefixSize});
    };
    FEntries.ForEach(convert);
    for (Entry *e : AScratch.Run)
        convert(e);
}

void TJOVDLDataListSortIndices::Index::Flush(TJOVDLDataListSortIndexName AName, Scratch &AScratch)
{
    if (FMarked.empty())
        return;
    Entry::Head head;
    bool hasHead = false;
    if (FMarked.size() <= kMoveOneByOne || FMarked.size() * 64 <= size_t(FEntries.Count())) {
        // Few: each changed entry leaves its place under the old key and is filed under the new.
        AScratch.Run.clear();
        for (Entry *entry : FMarked) {
            entry->Pending = false;
            const QStringView key = BuildEntryKey(entry, AName, AScratch, head, hasHead);
            if (entry->Filed && key == entry->Key())
                continue;
            if (entry->Filed)
                Remove(entry);
            entry->SetKey(FStore, key, head, hasHead,
                          CollationOf(entry, AName, key, hasHead, AScratch));
            Insert(entry);
        }
        FMarked.clear();
        if (FStore.Wasteful())
            Compact();
        return;
    }
    // Many: the changed entries take their new keys in place (the rest of the index is told
    // apart by being filed, not by its keys) and are merged in as one sorted run.
    std::vector<Entry *> &run = AScratch.Run;
    run.clear();
    size_t refiled = 0;
    const size_t count = FMarked.size();
    for (size_t i = 0; i < count; ++i) {
        WarmAhead(FMarked, i, AName);
        Entry *entry = FMarked[i];
        entry->Pending = false;
        const QStringView key = BuildEntryKey(entry, AName, AScratch, head, hasHead);
        if (entry->Filed && key == entry->Key())
            continue;
        refiled += entry->Filed ? 1 : 0;
        entry->Filed = false;
        entry->SetKey(FStore, key, head, hasHead,
                      CollationOf(entry, AName, key, hasHead, AScratch));
        run.push_back(entry);
    }
    FMarked.clear();
    if (!run.empty())
        Merge(AScratch, refiled);
    if (FStore.Wasteful())
        Compact();
}

void TJOVDLDataListSortIndices::Index::Compact()
{
    // A key written anew keeps its place, its head and its collation bytes: it is the same text.
    std::vector<char16_t> text;
    std::vector<std::uint8_t> bytes;
    FEntries.ForEach([&](Entry *e) {
        const QStringView key = e->Key();
        text.assign(key.utf16(), key.utf16() + key.size());
        Entry::Collation coll = e->KeyCollation();
        bytes.assign(coll.Bytes, coll.Bytes + coll.Size);
        coll.Bytes = bytes.data();
        e->SetKey(FStore, QStringView(text.data(), qsizetype(text.size())), e->KeyHead(),
                  e->HasHead(), coll);
    });
}

void TJOVDLDataListSortIndices::Index::Merge(Scratch &AScratch, size_t ARefiled)
{
    std::vector<Entry *> &run = AScratch.Run;
    // The rest: what stays filed, in its order (the entries of the run left their old places).
    // When every filed entry is in the run (a new title for every item), there is none, and the
    // entries need not be visited to find that out.
    std::vector<Entry *> &merged = AScratch.Merged;
    merged.clear();
    if (size_t(FEntries.Count()) > ARefiled)
        FEntries.ForEach([&](Entry *e) {
            if (e->Filed)
                merged.push_back(e);
        });
    std::vector<Scratch::Sorted> &sorting = AScratch.Sorting;
    sorting.clear();
    for (Entry *entry : run) {
        entry->Filed = true;
        const Entry::Collation coll = entry->KeyCollation();
        const bool weighed = coll.Kind == Entry::CollationKind::SortKey;
        sorting.push_back({entry->KeyHead(), entry, coll.Size,
                           weighed ? coll.PrefixSize : std::uint8_t(0), entry->HasHead(), weighed,
                           entry->IdentCodeOrder()});
    }
    SortFrom(sorting.data(), sorting.data() + sorting.size(), 0);
    for (size_t i = 0; i < sorting.size(); ++i)
        run[i] = sorting[i].E;
    if (merged.empty()) {
        FEntries.Assign(run);
        return;
    }
    const size_t rest = merged.size();
    merged.insert(merged.end(), run.begin(), run.end());
    std::inplace_merge(merged.begin(), merged.begin() + std::ptrdiff_t(rest), merged.end(),
                       &Entry::Less);
    FEntries.Assign(merged);
}

void TJOVDLDataListSortIndices::Index::SortFrom(Scratch::Sorted *AFirst, Scratch::Sorted *ALast,
                                                std::int32_t AFrom)
{
    if (AFrom > 0)
        for (Scratch::Sorted *s = AFirst; s != ALast; ++s) {
            const Entry::Collation coll = s->E->KeyCollation();
            const bool ident = s->Weighed && s->IdentCodeOrder;
            s->Head = PackWeighedHead(coll.Bytes + AFrom, coll.Size - AFrom,
                                      ident ? s->E->KeyIdentifier() : QStringView());
        }
    // Heads of places compare as the places do (a shorter key, filled up with zeros, first);
    // heads within the bytes of sort keys of one start as the bytes do.
    const bool places =
        std::all_of(AFirst, ALast, [](const Scratch::Sorted &s) { return s.HasHead; });
    const bool bytes = !places && std::all_of(AFirst, ALast, [&](const Scratch::Sorted &s) {
        return s.Weighed && s.PrefixSize == AFirst->PrefixSize && s.Size >= AFrom + 32;
    });
    if (!places && !bytes) {
        std::sort(AFirst, ALast, [AFrom](const Scratch::Sorted &a, const Scratch::Sorted &b) {
            if (a.HasHead && b.HasHead) {
                if (const int h = CompareHeads(a.Head, b.Head))
                    return h < 0;
            } else if (a.Weighed && b.Weighed && a.PrefixSize == b.PrefixSize) {
                if (const int h =
                        CompareWeighedHeads(a.Head, a.Size - AFrom, b.Head, b.Size - AFrom,
                                            a.IdentCodeOrder && b.IdentCodeOrder))
                    return h < 0;
            }
            return Entry::Less(a.E, b.E);
        });
        return;
    }
    std::sort(AFirst, ALast, [](const Scratch::Sorted &a, const Scratch::Sorted &b) {
        return CompareHeads(a.Head, b.Head) < 0;
    });
    for (Scratch::Sorted *from = AFirst; from != ALast;) {
        Scratch::Sorted *to = from + 1;
        while (to != ALast && to->Head == from->Head)
            ++to;
        if (to - from > 1) {
            if (bytes || std::any_of(from, to,
                                     [&](const Scratch::Sorted &s) { return s.Size > AFrom + 32; }))
                SortFrom(from, to, AFrom + 32);
            else // places equal throughout: the entries decide
                std::sort(from, to, [](const Scratch::Sorted &a, const Scratch::Sorted &b) {
                    return Entry::Less(a.E, b.E);
                });
        }
        from = to;
    }
}

void TJOVDLDataListSortIndices::Index::Insert(Entry *AEntry)
{
    // Lists mostly arrive in title order: a key then mostly goes at the end.
    int at = FEntries.Count();
    if (at > 0 && !Entry::Less(FEntries.Back(), AEntry))
        at = FEntries.LowerBound([&](const Entry *e) { return Entry::Less(e, AEntry); });
    FEntries.Insert(at, AEntry);
    AEntry->Filed = true;
}

void TJOVDLDataListSortIndices::Index::Forget(Entry *AEntry)
{
    Remove(AEntry);
    AEntry->DropKey(FStore);
    AEntry->Pending = false;
    if (FStore.Wasteful())
        Compact();
}

void TJOVDLDataListSortIndices::Index::Remove(Entry *AEntry)
{
    const int pos = Position(AEntry);
    if (pos >= 0)
        FEntries.Take(pos);
    AEntry->Filed = false;
}

int TJOVDLDataListSortIndices::Index::Position(const Entry *AEntry) const
{
    if (!AEntry->Filed)
        return -1;
    const int at = FEntries.LowerBound([&](const Entry *e) { return Entry::Less(e, AEntry); });
    if (at == FEntries.Count() || FEntries.At(at) != AEntry)
        return -1;
    return at;
}

// ---- TJOVDLDataListSortIndices ---------------------------------------------------------------

TJOVDLDataListSortIndices::TJOVDLDataListSortIndices()
{
    JOVDLListPrimaryTableStart();
}

TJOVDLDataListSortIndices::~TJOVDLDataListSortIndices()
{
    Clear();
}

QString TJOVDLDataListSortIndices::BuildKey(const TJOVDLDataListItem *AItem,
                                            TJOVDLDataListSortIndexName AIndexName)
{
    QString key;
    BuildKey(AItem, AIndexName, key);
    return key;
}

void TJOVDLDataListSortIndices::BuildKey(const TJOVDLDataListItem *AItem,
                                         TJOVDLDataListSortIndexName AIndexName, QString &AKey)
{
    const TJOVDLSortValues *values = AItem->SortValues();
    const QString &title = values->Titel();
    const QString &ident = AItem->Identifier();
    char16_t prefix[7 * 13];
    const int prefixSize = KeyPrefix(values, AIndexName, prefix);
    // Written in place: the buffer of AKey is reused when it is large enough (a flush builds
    // thousands of keys in one buffer).
    const qsizetype size = prefixSize + title.size() + 1 + ident.size();
    if (!AKey.isDetached() || AKey.capacity() < size) {
        AKey = QString();
        AKey.reserve(size + 16);
    }
    AKey.resize(size);
    char16_t *out = reinterpret_cast<char16_t *>(AKey.data());
    out = std::copy_n(prefix, prefixSize, out);
    for (const QChar ch : title) {
        const char16_t c = ch.unicode();
        *out++ = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    }
    *out++ = u'-';
    std::copy_n(reinterpret_cast<const char16_t *>(ident.constData()), ident.size(), out);
}

TJOVDLDataListSortIndices::Record *TJOVDLDataListSortIndices::AddIndices(TJOVDLDataListItem *AItem)
{
    return AItem ? AddIndices(AItem, JOVDLListIsCodeOrderKey(AItem->Identifier())) : nullptr;
}

TJOVDLDataListSortIndices::Record *TJOVDLDataListSortIndices::AddIndices(TJOVDLDataListItem *AItem,
                                                                         bool AIdentCodeOrder)
{
    if (!AItem)
        return nullptr;
    // One search of the table for both: whether the item is known, and the place for it if not.
    Record *&slot = FRecords[AItem];
    if (Record *known = slot) {
        ChangeSortValue(known, sinTitel);
        return known;
    }
    Record *record = TakeRecord(AItem, AIdentCodeOrder);
    slot = record;
    for (int i = 0; i < 3; ++i)
        FIndex[size_t(i)].Mark(&record->E[i]);
    return record;
}

TJOVDLDataListSortIndices::Record *TJOVDLDataListSortIndices::TakeRecord(TJOVDLDataListItem *AItem,
                                                                         bool AIdentCodeOrder)
{
    if (FFree.empty()) {
        constexpr size_t kChunk = 256;
        FChunks.push_back(std::make_unique<Record[]>(kChunk));
        Record *chunk = FChunks.back().get();
        for (size_t i = kChunk; i > 0; --i)
            FFree.push_back(&chunk[i - 1]);
    }
    Record *record = FFree.back();
    FFree.pop_back();
    for (Entry &entry : record->E) {
        entry.SetItemLink(AItem, AIdentCodeOrder);
        entry.Filed = false;
        entry.Pending = false;
    }
    return record;
}

bool TJOVDLDataListSortIndices::ChangeSortValue(TJOVDLDataListItem *AItem,
                                                TJOVDLDataListSortIndexName ASortIndexName)
{
    Record *record = FRecords.value(AItem);
    if (!record)
        return false;
    ChangeSortValue(record, ASortIndexName);
    return true;
}

void TJOVDLDataListSortIndices::ChangeSortValue(Record *ARecord,
                                                TJOVDLDataListSortIndexName ASortIndexName)
{
    for (int i = 0; i < 3; ++i)
        if (ASortIndexName == sinTitel || ASortIndexName == i)
            FIndex[size_t(i)].Mark(&ARecord->E[i]);
}

void TJOVDLDataListSortIndices::Flush() const
{
    for (int i = 0; i < 3; ++i)
        FIndex[size_t(i)].Flush(TJOVDLDataListSortIndexName(i), FScratch);
}

void TJOVDLDataListSortIndices::Delete(const TJOVDLDataListItem *AItem)
{
    Record *record = FRecords.value(AItem);
    if (!record)
        return;
    Flush();
    for (int i = 0; i < 3; ++i)
        FIndex[size_t(i)].Forget(&record->E[i]);
    FRecords.remove(AItem);
    FFree.push_back(record);
}

void TJOVDLDataListSortIndices::Clear()
{
    for (Index &index : FIndex)
        index.Clear();
    FRecords.clear();
    FFree.clear();
    FChunks.clear();
    FScratch = Scratch();
}

int TJOVDLDataListSortIndices::IndexOfName(TJOVDLDataListSortOrder ASortOrder)
{
    switch (ASortOrder) {
    case soNameAsc:
    case soNameDesc:
        return sinTitel;
    case soDateAsc:
    case soDateDesc:
        return sinDate;
    case soFilterAsc:
    case soFilterDesc:
        return sinFilter;
    }
    return sinTitel;
}

bool TJOVDLDataListSortIndices::Descending(TJOVDLDataListSortOrder ASortOrder)
{
    return ASortOrder == soNameDesc || ASortOrder == soDateDesc || ASortOrder == soFilterDesc;
}

TJOVDLDataListItem *TJOVDLDataListSortIndices::Get(int AIndex,
                                                   TJOVDLDataListSortOrder ASortOrder) const
{
    const int count = Count();
    if (AIndex < 0 || AIndex >= count)
        return nullptr;
    const int name = IndexOfName(ASortOrder);
    FIndex[size_t(name)].Flush(TJOVDLDataListSortIndexName(name), FScratch);
    const int at = Descending(ASortOrder) ? count - 1 - AIndex : AIndex;
    return FIndex[size_t(name)].At(at)->ItemLink();
}

int TJOVDLDataListSortIndices::IndexOf(const TJOVDLDataListItem *AItem,
                                       TJOVDLDataListSortOrder ASortOrder) const
{
    const Record *record = FRecords.value(AItem);
    if (!record)
        return -1;
    const int name = IndexOfName(ASortOrder);
    FIndex[size_t(name)].Flush(TJOVDLDataListSortIndexName(name), FScratch);
    const int pos = FIndex[size_t(name)].Position(&record->E[name]);
    if (pos < 0)
        return -1;
    return Descending(ASortOrder) ? Count() - 1 - pos : pos;
}
